// Hostile key configuration bytes: parsed as they stand and used for a few
// frames of controller updates, which must bound every entry, device and code.
#include "app/Input.h"
#include "app/KeyConfig.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ParseKeyConfig(pData, nSize, KeyConfig);
    cInputState ctl;
    ctl.SetButtonMasks();
    ctl.SetKeyRepeat(18, 6);
    for (int f = 0; f < 3; ++f) {
        ctl.UpdateConfigured(nSize > 0 ? pData[0] % 3 : 1, 60);
        ctl.UpdateFixed(0, 3, 60);
        ctl.RepeatDirections();
        ctl.OneShotButtons(nSize > 1 ? pData[1] : 0);
        ctl.RecordHistory();
        ctl.UpdateCommandBuffers();
        (void)ctl.GetHistory(f & 1, nSize > 2 ? int32_t(pData[2]) << 24 : f);
    }
    return 0;
}
