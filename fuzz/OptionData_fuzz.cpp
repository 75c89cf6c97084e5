// The options file (user_data\Option.dat).
#include "PlayerFuzz.h"
#include "project/OptionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    player_fuzz::RoundTrip<cOptionData>(pData, nSize);
    return 0;
}
