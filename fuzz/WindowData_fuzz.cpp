// The window's place (user_data\Window.dat): a record that loads keeps its
// corner inside the desktop's usable area and saves back to the same bytes.
#include "PlayerFuzz.h"
#include "app/MainWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    player_fuzz::RoundTrip<cWindowData>(pData, nSize);
    return 0;
}
