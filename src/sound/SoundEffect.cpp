#include "sound/SoundEffect.h"

#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

platform::cSoundDevice* g_lpDS = nullptr;
platform::cSoundBuffer* g_lpDSPrimary = nullptr;
cCheckedVector<DSSOUNDDATA>* g_pSounds = nullptr;
cCheckedVector<DSSOUNDINFO>* g_pInfos = nullptr;

// The window thread and the game thread both play; only the copy rotation needs it.
std::mutex g_playMutex;

// "%s の読み込みに失敗しました！"
constexpr const char* kLoadFailedText = "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5"
                                        "\x82\xDC\x82\xB5\x82\xBD\x81I";
// "%s生成失敗！"
constexpr const char* kCreateFailedText = "%s\x90\xB6\x90\xAC\x8E\xB8\x94s\x81I";
// "%sのメモリ確保失敗！"
constexpr const char* kAllocFailedText = "%s\x82\xCC\x83\x81\x83\x82\x83\x8A\x8Am\x95\xDB\x8E\xB8\x94s\x81I";
// "%sのメモリ共用バッファの生成失敗！"
constexpr const char* kDuplicateFailedText = "%s\x82\xCC\x83\x81\x83\x82\x83\x8A\x8B\xA4\x97p\x83o\x83" "b\x83t"
                                             "\x83@\x82\xCC\x90\xB6\x90\xAC\x8E\xB8\x94s\x81I";

} // namespace

platform::cSoundDevice* DS_GetDevice() { return g_lpDS; }
cCheckedVector<DSSOUNDDATA>* DS_GetSounds() { return g_pSounds; }

bool DS_Init(platform::HWND hWnd, int32_t nRate, int32_t nBits, int32_t nChannels)
{
    g_lpDS = platform::DirectSoundCreate();
    if (!g_lpDS) {
        LogDebug("DIRECTSOUNDCREATE_ERR!");
        return false;
    }
    if (!g_lpDS->SetCooperativeLevel(hWnd, platform::DSSCL_PRIORITY)) {
        LogDebug("SETCOOPERATIVELEVEL_ERR!");
        return false;
    }
    g_lpDSPrimary = g_lpDS->CreateSoundBuffer(
        platform::DSBCAPS_PRIMARYBUFFER | platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_CTRLPAN, 0, nullptr);
    if (!g_lpDSPrimary) {
        LogDebug("CREATESOUNDBUFFER_ERR!");
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = platform::WAVE_FORMAT_PCM;
    format.nChannels = uint16_t(nChannels);
    format.nSamplesPerSec = uint32_t(nRate);
    format.nBlockAlign = uint16_t(nBits / 8 * nChannels);
    format.nAvgBytesPerSec = uint32_t(nRate) * format.nBlockAlign;
    format.wBitsPerSample = uint16_t(nBits);
    g_lpDSPrimary->SetFormat(format); // the mixer runs at the device's own rate
    g_pSounds = nullptr;
    g_pInfos = nullptr;
    return true;
}

bool DS_CreateBuffer(platform::cSoundBuffer** ppOut, const char* szFileName)
{
    if (!g_lpDS) return true;
    WAVEDATA wave;
    std::memset(&wave, 0, sizeof wave);
    if (!ReadWaveFile(szFileName, wave)) {
        LogReport(kLoadFailedText, szFileName);
        return false;
    }
    *ppOut = g_lpDS->CreateSoundBuffer(platform::DSBCAPS_STATIC | platform::DSBCAPS_CTRLFREQUENCY |
                                           platform::DSBCAPS_CTRLPAN | platform::DSBCAPS_CTRLVOLUME |
                                           platform::DSBCAPS_GETCURRENTPOSITION2,
                                       wave.size, &wave.format);
    if (!*ppOut) {
        LogDebugF(kCreateFailedText, szFileName);
        FreeWaveData(wave);
        return false;
    }
    void* pLocked = nullptr;
    uint32_t nLocked = 0;
    if ((*ppOut)->Lock(&pLocked, &nLocked)) {
        std::memcpy(pLocked, wave.data, std::min(nLocked, wave.size));
        (*ppOut)->Unlock();
    }
    FreeWaveData(wave);
    return true;
}

bool DS_DuplicateBuffer(platform::cSoundBuffer** ppOut, platform::cSoundBuffer* pSource)
{
    if (!g_lpDS) return true;
    *ppOut = g_lpDS->DuplicateSoundBuffer(pSource);
    return *ppOut != nullptr;
}

bool DS_CreateSound(DSSOUNDDATA& sound, const char* szFileName, int32_t nCopies, int32_t nVolume)
{
    if (!g_lpDS) return true;
    std::memset(&sound, 0, sizeof sound);
    // Start-up asks for one copy. An array of no copies would have no room for the loaded
    // buffer: it gets one. One of a negative count cannot be allocated.
    if (nCopies == 0) nCopies = 1;
    sound.buffers = nCopies > 0 ? static_cast<platform::cSoundBuffer**>(
                                      std::calloc(size_t(nCopies), sizeof(platform::cSoundBuffer*)))
                                : nullptr;
    if (!sound.buffers) {
        LogDebugF(kAllocFailedText, szFileName);
        return false;
    }
    if (!DS_CreateBuffer(&sound.buffers[0], szFileName)) return false;
    for (int32_t i = 1; i < nCopies; ++i) {
        if (!DS_DuplicateBuffer(&sound.buffers[i], sound.buffers[0])) {
            LogDebugF(kDuplicateFailedText, szFileName);
            // The count is not set yet, so release would not find these: free them here.
            for (int32_t k = i - 1; k >= 0; --k) {
                sound.buffers[k]->Release();
                sound.buffers[k] = nullptr;
            }
            return false;
        }
    }
    sound.copies = nCopies;
    std::snprintf(sound.file, sizeof sound.file, "%s", szFileName);
    if (nVolume != 0)
        for (int32_t i = 0; i < nCopies; ++i) DS_SetVolume(sound, i, nVolume, false);
    return true;
}

int DS_LoadSounds(cCheckedVector<DSSOUNDDATA>* pSounds, cCheckedVector<DSSOUNDINFO>* pInfos, int32_t nVolume)
{
    g_pSounds = pSounds;
    g_pInfos = pInfos;
    if (!pSounds || !pInfos) return 1;
    for (size_t i = 0; i < pSounds->size(); ++i) {
        DSSOUNDDATA& sound = (*pSounds)[i];
        if (sound.buffers) continue;
        const DSSOUNDINFO& info = pInfos->At(int32_t(i));
        // A failed sound stays silent; the others go on loading.
        DS_CreateSound(sound, info.file, info.copies, nVolume != 0 ? nVolume : info.volume);
    }
    return 1;
}

void DS_Play(DSSOUNDDATA& sound, uint32_t dwFlags)
{
    if (!g_lpDS) return;
    std::lock_guard lock(g_playMutex);
    if (!sound.buffers || sound.next < 0 || (sound.copies > 0 && sound.next >= sound.copies)) return;
    platform::cSoundBuffer* pBuffer = sound.buffers[sound.next];
    if (!pBuffer) return;
    pBuffer->Stop();
    pBuffer->SetCurrentPosition(0);
    pBuffer->Play(0, 0, dwFlags);
    if (++sound.next >= sound.copies) sound.next = 0;
}

int32_t DS_GetVolume(const DSSOUNDDATA& sound, int32_t nCopy)
{
    if (!g_lpDS || !sound.buffers || nCopy < 0 || nCopy >= sound.copies || !sound.buffers[nCopy]) return 0;
    return sound.buffers[nCopy]->GetVolume();
}

int32_t DS_SetVolume(DSSOUNDDATA& sound, int32_t nCopy, int32_t nVolume, bool bRelative)
{
    if (!g_lpDS || !sound.buffers || nCopy < 0 || nCopy >= sound.copies || !sound.buffers[nCopy]) return 0;
    int64_t nSet = nVolume;
    if (bRelative) nSet += DS_GetVolume(sound, nCopy);
    nSet = std::clamp<int64_t>(nSet, platform::DSBVOLUME_MIN, platform::DSBVOLUME_MAX);
    sound.buffers[nCopy]->SetVolume(int32_t(nSet));
    return int32_t(nSet);
}

void DS_PlayMoveSound(uint16_t nDirection, int32_t nMode, int32_t n)
{
    if (!g_pSounds) return;
    if ((nMode & 1) && (nDirection & (1 | 2))) DS_Play(g_pSounds->At(n), 0);
    if ((nMode & 2) && (nDirection & (4 | 8))) DS_Play(g_pSounds->At(n), 0);
}

void DS_ReleaseSound(DSSOUNDDATA& sound)
{
    if (!g_lpDS || !sound.buffers) return;
    for (int32_t i = sound.copies - 1; i >= 1; --i) {
        if (sound.buffers[i]) sound.buffers[i]->Release();
        sound.buffers[i] = nullptr;
    }
    if (sound.buffers[0]) sound.buffers[0]->Release();
    sound.buffers[0] = nullptr;
    std::free(sound.buffers);
    sound.buffers = nullptr;
}

void DS_Release()
{
    if (!g_lpDS) return;
    if (g_pSounds)
        for (DSSOUNDDATA& sound : *g_pSounds) DS_ReleaseSound(sound);
    if (g_lpDSPrimary) g_lpDSPrimary->Release();
    g_lpDSPrimary = nullptr;
    g_lpDS->Release();
    g_lpDS = nullptr;
}
