#include "app/AppServices.h"

#include "app/AppHooks.h"
#include "app/Input.h"
#include "app/KeyConfig.h"
#include "sound/Bgm.h"
#include "sound/SoundEffect.h"
#include "platform/input.h"

namespace {

int InitInput()
{
    for (unsigned i = 0; i < vController.Size(); ++i) {
        vController.At(static_cast<int32_t>(i)).SetKeyRepeat(18, 6);
        vController.At(static_cast<int32_t>(i)).SetButtonMasks();
    }
    if (!ReadKeyConfig("user_data\\KeyConfig.dat", KeyConfig)) SetDefaultKeyConfig(KeyConfig);
    return 1;
}

int InitSound()
{
    // The music option comes with the player's options; until they load, music is on.
    Music.Init(1, BgmOggTable, BgmMidiTable, kBgmEntries);
    // No box here: a failure to start DirectSound fails start-up quietly.
    if (!DS_Init(nullptr, 22050, 8, 1)) return 0;
    return 1;
}

void ReleaseSound()
{
    DS_Release();
    Music.Release();
}

void PlaySound(platform::WPARAM nEntry)
{
    cCheckedVector<DSSOUNDDATA>* pSounds = DS_GetSounds();
    if (!pSounds || pSounds->empty()) return;
    DS_Play(pSounds->At(static_cast<int32_t>(nEntry)), 0);
}

} // namespace

void InstallAppServices()
{
    AppHooks.InitInput = InitInput;
    AppHooks.UpdateControllerInput = [] { UpdateControllerInput(); };
    AppHooks.ReleaseInput = [] { platform::ShutdownInput(); };
    AppHooks.InitSound = InitSound;
    AppHooks.ReleaseSound = ReleaseSound;
    AppHooks.PlaySound = PlaySound;
    AppHooks.StopBgm = [] {
        if (Music.IsInit()) Music.Stop();
    };
}
