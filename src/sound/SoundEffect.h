// Sound effects: one sound device, and a table of sounds that each hold a
// buffer loaded from a WAVE file plus duplicates of it, so a sound can ring
// several times at once. Sounds are addressed by their index in the table:
// 0 to 16 are the system sounds, k + 16 is user sound k of the sound database
// (user sound 0 is silence and has no entry).
//
// Without a device every operation does nothing and reports success (or 0).
#pragma once
#include "base/CheckedContainer.h"
#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/wave.h"

#include <cstdint>

using WAVEFORMATEX = platform::WAVEFORMATEX;

// One WAVE file as read: the format, the samples (C heap, owned until
// FreeWaveData) and their byte count.
struct WAVEDATA {
    WAVEFORMATEX format;
    uint8_t* data;
    uint32_t size;
};

// One sound effect; created zeroed.
struct DSSOUNDDATA {
    char file[260];                    // set once the sound is loaded
    platform::cSoundBuffer** buffers;  // copies entries (C heap); 0 is the loaded one
    int32_t copies;
    int32_t next;                      // the copy the next play uses
};

// A bad sound number reports the entry's 284 bytes of its 32-bit layout.
template <>
struct tCheckedElemSize<DSSOUNDDATA> {
    static constexpr size_t value = 284;
};

// What to load for one sound; same index as its DSSOUNDDATA.
struct DSSOUNDINFO {
    char file[260];  // game path, normally under "wave"
    int32_t copies;  // buffers to create
    int32_t volume;  // hundredths of a decibel; 0 leaves full volume
    int32_t flag;    // set by start-up, not read here
};

constexpr int kSystemSoundCount = 17;  // indices 0 to 16
constexpr int kUserSoundBase = 16;     // user sound k is entry k + 16
constexpr int kMoveSound = 0;          // the menus' cursor-move sound

bool DS_Init(platform::HWND hWnd, int32_t nRate, int32_t nBits, int32_t nChannels);
int DS_LoadSounds(cCheckedVector<DSSOUNDDATA>* pSounds, cCheckedVector<DSSOUNDINFO>* pInfos, int32_t nVolume);
bool DS_CreateSound(DSSOUNDDATA& sound, const char* szFileName, int32_t nCopies, int32_t nVolume);
bool DS_CreateBuffer(platform::cSoundBuffer** ppOut, const char* szFileName);
bool DS_DuplicateBuffer(platform::cSoundBuffer** ppOut, platform::cSoundBuffer* pSource);
// Safe from any thread: the copy rotation is locked, the device has its own lock.
void DS_Play(DSSOUNDDATA& sound, uint32_t dwFlags);
int32_t DS_SetVolume(DSSOUNDDATA& sound, int32_t nCopy, int32_t nVolume, bool bRelative);
int32_t DS_GetVolume(const DSSOUNDDATA& sound, int32_t nCopy);
// Direction word bits: 1 left, 2 right, 4 up, 8 down. Mode bit 1: sideways
// moves sound, bit 2: up and down moves sound.
void DS_PlayMoveSound(uint16_t nDirection, int32_t nMode, int32_t n);
void DS_ReleaseSound(DSSOUNDDATA& sound);
void DS_Release();

bool ReadWaveFile(const char* szFileName, WAVEDATA& wave);
// The same from bytes in memory; szFileName only names them in the report.
bool ReadWaveBytes(const uint8_t* pBytes, size_t nSize, const char* szFileName, WAVEDATA& wave);
void FreeWaveData(WAVEDATA& wave);

// The device and the remembered sound table (null when none).
platform::cSoundDevice* DS_GetDevice();
cCheckedVector<DSSOUNDDATA>* DS_GetSounds();
