// The world map (data\WorldMap.dat): sizes, grid, chips and nodes.
#include "PlayerFuzz.h"
#include "project/WorldMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    player_fuzz::RoundTrip<cWorldMap>(pData, nSize);
    return 0;
}
