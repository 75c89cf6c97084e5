// Ranking files (*.rkg).
#include "PlayerFuzz.h"
#include "project/RankFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    player_fuzz::RoundTrip<cRankFile>(pData, nSize);
    return 0;
}
