// Play progress (story slots, the challenge file, the copy in replays).
#include "PlayerFuzz.h"
#include "project/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    player_fuzz::RoundTrip<cSaveData>(pData, nSize);
    return 0;
}
