// WAVE bytes through the reader, and what it accepts through a sound buffer
// and the mixer (offline: no device is opened).
#include "platform/audio.h"
#include "sound/SoundEffect.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static platform::cSoundDevice* pDevice = [] {
        platform::SetAudioOffline(true);
        return platform::DirectSoundCreate();
    }();

    WAVEDATA wave;
    std::memset(&wave, 0, sizeof wave);
    if (!ReadWaveBytes(pData, nSize, "fuzz.wav", wave)) return 0;
    if (wave.size == 0 || !wave.data) __builtin_trap();

    platform::cSoundBuffer* pBuffer = pDevice->CreateSoundBuffer(platform::DSBCAPS_STATIC, wave.size, &wave.format);
    if (pBuffer) {
        void* pLocked = nullptr;
        uint32_t nLocked = 0;
        if (pBuffer->Lock(&pLocked, &nLocked)) {
            std::memcpy(pLocked, wave.data, nLocked < wave.size ? nLocked : wave.size);
            pBuffer->Unlock();
        }
        pBuffer->SetVolume(-600);
        pBuffer->Play(0, 0, nSize & 1 ? platform::DSBPLAY_LOOPING : 0);
        std::vector<int16_t> out(2 * 256);
        platform::RenderAudio(out.data(), 256, 7000 + int(nSize % 50000));
        pBuffer->Release();
    }
    FreeWaveData(wave);
    return 0;
}
