#include "sound/Bgm.h"

#include "base/Log.h"
#include "platform/oggplayer.h"
#include "sound/MidiStream.h"

#include <cstdio>
#include <cstring>
#include <new>

// The built-in tunes, played by an entry that was never set.
BGMENTRY BgmOggTable[kBgmEntries] = {
    {"bgm\\Title.ogg", 0}, {"bgm\\WorldMap.ogg", 0}, {"bgm\\Challenge.ogg", 0}, {"bgm\\Option.ogg", 0}, {"bgm\\Stage.ogg", 0},
};
BGMENTRY BgmMidiTable[kBgmEntries] = {
    {"bgm\\Title.mid", 0}, {"bgm\\WorldMap.mid", 0}, {"bgm\\Challenge.mid", 0}, {"bgm\\Option.mid", 0}, {"bgm\\Stage.mid", 0},
};

namespace {

void CopyName(char* szDst, const char* szSrc) { std::snprintf(szDst, kMaxPath, "%s", szSrc ? szSrc : ""); }

bool IsMidExtension(const char* szFile)
{
    char ext[kMaxPath];
    return GetExtension(ext, szFile) && std::strcmp(ext, "mid") == 0;
}

} // namespace

// ---- OGG player -------------------------------------------------------------

int cOggPlayer::Load()
{
    if (m_hModule) platform::FreeVoxModule(m_hModule); // started again without a release
    m_hModule = platform::LoadVoxModule();
    m_pCreateVox = platform::GetCreateVox(m_hModule);
    if (!m_pCreateVox) {
        ErrorBoxF("\x6f\x67\x67\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x81\x49"); // oggの初期化に失敗！
        return 0;
    }
    return 1;
}

int cOggPlayer::CreatePool(int n)
{
    // The objects of an old pool are deleted with it: left alone they would
    // stay in the mixer, and one of them might still be playing.
    for (int i = 0; i < m_nCount && m_ppPool; ++i)
        if (m_ppPool[i]) m_ppPool[i]->Delete();
    delete[] m_ppPool;
    m_ppPool = nullptr;
    m_nPlaying = -1;
    m_nCount = n > 0 ? n : 0;
    if (m_nCount == 0) return 1;
    m_ppPool = new (std::nothrow) platform::cVoxPlayer*[size_t(m_nCount)]();
    if (!m_ppPool || !m_pCreateVox) {
        m_nCount = 0;
        OutOfMemoryBox();
        return 0;
    }
    for (int i = 0; i < m_nCount; ++i) {
        m_ppPool[i] = m_pCreateVox();
        if (!m_ppPool[i]) {
            OutOfMemoryBox();
            return 0;
        }
    }
    return 1;
}

platform::cVoxPlayer* cOggPlayer::Object(int nSlot) const
{
    return (m_ppPool && nSlot >= 0 && nSlot < m_nCount) ? m_ppPool[nSlot] : nullptr;
}

int cOggPlayer::Play(int nSlot, const BGMENTRY* pEntry, int bLoop, int32_t nVolume)
{
    if (!pEntry || !pEntry->file[0]) return 0;
    Stop();
    platform::cVoxPlayer* pObject = Object(nSlot);
    if (!pObject) return 0;
    pObject->Release();
    if (!pObject->Load(pEntry->file)) {
        m_nPlaying = -1;
        return 0;
    }
    if (nVolume < 100) pObject->SetVolume(float(nVolume * 0.01));
    pObject->SetLoop(bLoop ? 2147483647 : 0);
    pObject->Play();
    m_nPlaying = nSlot;
    return 1;
}

void cOggPlayer::Stop()
{
    if (m_nPlaying == -1) return;
    if (platform::cVoxPlayer* pObject = Object(m_nPlaying)) pObject->Stop();
    m_nPlaying = -1;
}

void cOggPlayer::SetVolume(int nSlot, float fValue)
{
    if (platform::cVoxPlayer* pObject = Object(nSlot)) pObject->SetVolume(fValue);
}

int cOggPlayer::Release()
{
    for (int i = 0; i < m_nCount && m_ppPool; ++i)
        if (m_ppPool[i]) m_ppPool[i]->Delete();
    delete[] m_ppPool;
    m_ppPool = nullptr;
    m_nCount = 0;
    m_nPlaying = -1;
    int nResult = platform::FreeVoxModule(m_hModule);
    m_hModule = nullptr;
    m_pCreateVox = nullptr;
    return nResult;
}

// ---- external MIDI player ----------------------------------------------------

int GgsLoad() { return 1; } // never beside the executable on this platform

int GgsUnload() { return 0; }

int cGgsPlayer::Init()
{
    if (GgsLoad()) return 0;
    return 0;
}

void cGgsPlayer::Halt(int) {}

int cGgsPlayer::Play(int, const BGMENTRY*, int, int32_t)
{
    Halt(1);
    return 0; // without the library nothing can be added to its list
}

// ---- music manager -----------------------------------------------------------

cBgm::~cBgm()
{
    Release();
    m_Ogg.Release();
}

int cBgm::Init(int nSlots, BGMENTRY* pOggTable, BGMENTRY* pMidiTable, int nCount)
{
    if (m_Ggs.Init()) {
        m_bGgs = 1;
    } else {
        m_bGgs = 0;
        DeleteMidiPlayers();
        m_vMidi.clear();
    }
    if (!m_Ogg.Load()) return 0;
    m_bInit = 1;
    SetSlotCount(nSlots);
    m_pOggTable = pOggTable;
    m_pMidiTable = pMidiTable;
    m_vKind.assign(size_t(nCount > 0 ? nCount : 0), 0);
    return 1;
}

int cBgm::SetSlotCount(int nSlots)
{
    if (!m_bGgs) {
        size_t n = size_t(nSlots > 0 ? nSlots : 0);
        for (size_t i = n; i < m_vMidi.size(); ++i) delete m_vMidi[i];
        m_vMidi.resize(n, nullptr);
    }
    m_Ogg.CreatePool(nSlots);
    return 1;
}

BGMENTRY& cBgm::OggEntry(int nIndex)
{
    static BGMENTRY spare{};
    if (!m_pOggTable) return spare = BGMENTRY{};
    return m_pOggTable[(nIndex >= 0 && size_t(nIndex) < m_vKind.size()) ? nIndex : 0];
}

BGMENTRY& cBgm::MidiEntry(int nIndex)
{
    static BGMENTRY spare{};
    if (!m_pMidiTable) return spare = BGMENTRY{};
    return m_pMidiTable[(nIndex >= 0 && size_t(nIndex) < m_vKind.size()) ? nIndex : 0];
}

int cBgm::SetEntry(int nIndex, const char* szFileName, int32_t nVolume)
{
    if (!m_bInit) return 1;
    const char* szFile = szFileName ? szFileName : "";
    int& nKind = m_vKind.At(nIndex);
    BGMENTRY& ogg = OggEntry(nIndex);
    BGMENTRY& midi = MidiEntry(nIndex);
    char ext[kMaxPath];
    if (!GetExtension(ext, szFile)) {
        ogg.file[0] = midi.file[0] = '\0';
        ogg.volume = midi.volume = 0;
        nKind = 0;
        return 0;
    }
    if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) {
        if (!ChangeExtension(midi.file, szFile, "mid")) CopyName(midi.file, szFile);
        midi.volume = nVolume;
        nKind = 2;
        return 1;
    }
    if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0) {
        CopyName(ogg.file, szFile);
        ogg.volume = nVolume;
        nKind = 1;
        return 1;
    }
    CopyName(ogg.file, szFile);
    CopyName(midi.file, szFile);
    ogg.volume = midi.volume = nVolume;
    nKind = 0;
    return 0;
}

int cBgm::Play(int nSlot, int nIndex, int bLoop, int bPauseMidi, int bForce)
{
    if (!m_bInit) return 1;
    if (nIndex == m_nCurrent && !bForce) return 1;
    m_nCurrent = nIndex;
    int nKind = m_vKind.At(nIndex);
    if (nKind == 0 || nKind == 1) {
        BGMENTRY& ogg = OggEntry(nIndex);
        if (m_Ogg.Play(nSlot, &ogg, bLoop, ogg.volume)) {
            HaltMidi(nKind == 0 ? bPauseMidi : 0);
            return 1;
        }
    }
    if ((nKind == 0 || nKind == 2) && PlayMidi(nSlot, nIndex, bLoop)) {
        m_Ogg.Stop();
        return 1;
    }
    m_nCurrent = -1;
    m_Ogg.Stop();
    HaltMidi(0);
    return 0;
}

int cBgm::PlayMidi(int nSlot, int nIndex, int bLoop)
{
    BGMENTRY& midi = MidiEntry(nIndex);
    if (m_bGgs) return m_Ggs.Play(nSlot, &midi, bLoop, midi.volume);
    for (cMidiStream* pPlayer : m_vMidi)
        if (pPlayer && pPlayer->GetState() == cMidiStream::STATE_PLAYING) pPlayer->Halt(1);
    DeleteMidiPlayers();
    if (!IsMidExtension(midi.file)) return 0;
    if (m_vMidi.empty()) {
        m_vMidi.At(nSlot); // reports the bad slot; there is no place to keep a player
        return 0;
    }
    cMidiStream*& pPlace = m_vMidi.At(nSlot);
    pPlace = new cMidiStream(midi.file);
    if (!pPlace->HasImage()) return 0; // kept until the next play or release
    pPlace->Resume(bLoop);
    return 1;
}

void cBgm::HaltMidi(int bPause)
{
    if (m_bGgs) {
        m_Ggs.Halt(bPause);
        return;
    }
    for (cMidiStream* pPlayer : m_vMidi)
        if (pPlayer) pPlayer->Halt(bPause);
}

void cBgm::DeleteMidiPlayers()
{
    for (cMidiStream*& pPlayer : m_vMidi) {
        delete pPlayer;
        pPlayer = nullptr;
    }
}

void cBgm::Stop()
{
    if (!m_bInit) return;
    HaltMidi(0);
    m_Ogg.Stop();
}

void cBgm::Release()
{
    if (!m_bInit) return;
    m_Ogg.Release();
    if (m_bGgs) {
        GgsUnload();
    } else {
        DeleteMidiPlayers();
        m_vMidi.clear();
    }
    m_bInit = 0;
}

cMidiStream* cBgm::MidiPlayer(int nSlot)
{
    return (nSlot >= 0 && size_t(nSlot) < m_vMidi.size()) ? m_vMidi[size_t(nSlot)] : nullptr;
}
