#include "Art.h"

bool WriteArt()
{
    // Every group is written even when one fails, so one message names each bad file.
    bool bOk = WriteScreenArt();
    bOk = WriteSpriteArt() && bOk;
    bOk = WriteTileArt() && bOk;
    bOk = WriteWorldArt() && bOk;
    return bOk;
}
