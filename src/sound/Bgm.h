// The background-music manager: one tune at a time from a table of music
// entries, OGG through the OGG player, MIDI through the player's own MIDI
// stream players (the external MIDI player library is never present here).
#pragma once
#include "base/CheckedContainer.h"
#include "base/Paths.h"

#include <cstdint>

namespace platform {
class cVoxPlayer;
struct tVoxModule;
} // namespace platform
class cMidiStream;

// One music entry: file name and volume 0 to 100 (100 = full).
struct BGMENTRY {
    char file[kMaxPath];
    int32_t volume;
};

constexpr int kBgmEntries = 5; // 0 title, 1 world map and save slots, 2 challenge, 3 options, 4 stage
extern BGMENTRY BgmOggTable[kBgmEntries];
extern BGMENTRY BgmMidiTable[kBgmEntries];

class cOggPlayer {
public:
    cOggPlayer() = default;
    cOggPlayer(const cOggPlayer&) = delete;
    cOggPlayer& operator=(const cOggPlayer&) = delete;

    int Load();
    int CreatePool(int n);
    int Play(int nSlot, const BGMENTRY* pEntry, int bLoop, int32_t nVolume);
    void Stop();
    void SetVolume(int nSlot, float fValue);
    int Release();

    // Tests: the player object of a slot (null when none).
    platform::cVoxPlayer* Object(int nSlot) const;
    int PlayingSlot() const { return m_nPlaying; }

private:
    platform::cVoxPlayer** m_ppPool = nullptr;
    int m_nCount = 0;
    int m_nPlaying = -1;
    platform::tVoxModule* m_hModule = nullptr;
    platform::cVoxPlayer* (*m_pCreateVox)() = nullptr;
};

// The external MIDI player library: not available on this platform, so its
// loader always reports it missing and the own stream players play MIDI.
class cGgsPlayer {
public:
    int Init();
    void Halt(int bPause);
    int Play(int nId, const BGMENTRY* pEntry, int bLoop, int32_t nVolume);
};
int GgsLoad();   // 0 loaded, 1 missing
int GgsUnload(); // 0: nothing was loaded

class cBgm {
public:
    cBgm() = default;
    ~cBgm();
    cBgm(const cBgm&) = delete;
    cBgm& operator=(const cBgm&) = delete;

    int Init(int nSlots, BGMENTRY* pOggTable, BGMENTRY* pMidiTable, int nCount);
    int SetSlotCount(int nSlots);
    int SetEntry(int nIndex, const char* szFileName, int32_t nVolume);
    int Play(int nSlot, int nIndex, int bLoop, int bPauseMidi, int bForce);
    void Stop();
    void Release();

    int IsInit() const { return m_bInit; }
    int Current() const { return m_nCurrent; }
    int Kind(int nIndex) { return m_vKind.At(nIndex); }
    // Tests: the players.
    cOggPlayer& OggPlayer() { return m_Ogg; }
    cMidiStream* MidiPlayer(int nSlot);

private:
    int PlayMidi(int nSlot, int nIndex, int bLoop);
    void HaltMidi(int bPause);
    void DeleteMidiPlayers();
    BGMENTRY& OggEntry(int nIndex);
    BGMENTRY& MidiEntry(int nIndex);

    int m_bInit = 0;
    cOggPlayer m_Ogg;
    BGMENTRY* m_pOggTable = nullptr;
    int m_bGgs = 0;
    cGgsPlayer m_Ggs;
    cCheckedVector<cMidiStream*> m_vMidi;
    BGMENTRY* m_pMidiTable = nullptr;
    int m_nCurrent = -1;
    cCheckedVector<int> m_vKind;
};

// The one music manager, Music, is a global object of the project
// (project/Globals.h); the window thread changes its tune on UM_BGM.
