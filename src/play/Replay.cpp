#include "play/Replay.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/AppHooks.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "stagedata/Stage.h"
#include "stagedata/StageLoad.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/text.h"

cReplay Replay;
cReplay ReplayPrev;

namespace {

constexpr int kVkF1 = 0x70;
constexpr int kVkF2 = 0x71;
// Frames between two "nothing recorded" sounds while F1 or F2 stays held.
constexpr int32_t kNoticeFrames = 60;
constexpr int32_t kMaxNumberedName = 999;

int32_t g_nNoticeCooldown = 0;

void WriteInt16List(cDataFile* pFile, const cCheckedVector<int16_t>& v)
{
    pFile->WriteInt32(static_cast<int32_t>(v.size()));
    for (int16_t n : v) {
        const uint16_t u = static_cast<uint16_t>(n);
        const uint8_t b[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
        pFile->Write(b, 2);
    }
}

void WriteInt32List(cDataFile* pFile, const cCheckedVector<int32_t>& v)
{
    pFile->WriteInt32(static_cast<int32_t>(v.size()));
    for (int32_t n : v) pFile->WriteInt32(n);
}

// A stream the player could have written: one run length per word, each at
// least one frame. Anything else would index past the lengths or stand still.
int CheckStream(cDataFile* pFile, const cCheckedVector<int16_t>& vValue, const cCheckedVector<int32_t>& vRun,
                const char* szWhich)
{
    if (vValue.size() != vRun.size()) {
        LogReport("replay \"%s\": %zu %s words but %zu run lengths", pFile->Name().c_str(), vValue.size(), szWhich,
                  vRun.size());
        pFile->Fail("replay streams do not match");
        return 0;
    }
    for (size_t i = 0; i < vRun.size(); ++i) {
        if (vRun[i] >= 1) continue;
        LogReport("replay \"%s\": %s run %zu lasts %d frames", pFile->Name().c_str(), szWhich, i,
                  static_cast<int>(vRun[i]));
        pFile->Fail("replay run length below 1");
        return 0;
    }
    return 1;
}

// What the snapshot keeps of a stage: settings, layers, names, removal rules
// and the result switches; never palettes or placements.
void TakeSnapshot(cStage& snapshot, const cStage& stage)
{
    snapshot.CopyFrom(stage);
    snapshot.m_vLayer = stage.m_vLayer;
    snapshot.m_vVarName = stage.m_vVarName;
    for (int32_t i = 0; i < cStage::kRules; ++i) snapshot.m_Rule[i] = stage.m_Rule[i];
    snapshot.m_vResultItem = stage.m_vResultItem;
    snapshot.m_vBlock.clear();
    snapshot.m_vChara.clear();
    snapshot.m_vItem.clear();
    snapshot.m_vBlockPalette.clear();
    snapshot.m_vCharaPalette.clear();
    snapshot.m_vItemPalette.clear();
}

// The text cut to at most nMax bytes, never inside a two-byte character.
std::string CutSjis(const std::string& s, size_t nMax)
{
    size_t n = 0;
    while (n < s.size()) {
        const size_t nChar = platform::IsSjisLeadByte(static_cast<uint8_t>(s[n])) && n + 1 < s.size() ? 2 : 1;
        if (n + nChar > nMax) break;
        n += nChar;
    }
    return s.substr(0, n);
}

} // namespace

// ---------------------------------------------------------------------------

cReplay::cReplay()
{
    SetupMembers(DATA_VERSION);
    Reset();
}

cReplay::cReplay(const cReplay& other)
    : cDataRec(other), m_nSeed(other.m_nSeed), m_vDirValue(other.m_vDirValue), m_vButtonValue(other.m_vButtonValue),
      m_vDirRun(other.m_vDirRun), m_vButtonRun(other.m_vButtonRun), m_nFileVersion(other.m_nFileVersion)
{
}

cReplay& cReplay::operator=(const cReplay& other)
{
    if (this == &other) return *this;
    cDataRec::operator=(other);
    m_nSeed = other.m_nSeed;
    m_vDirValue = other.m_vDirValue;
    m_vButtonValue = other.m_vButtonValue;
    m_vDirRun = other.m_vDirRun;
    m_vButtonRun = other.m_vButtonRun;
    m_nFileVersion = other.m_nFileVersion;
    return *this;
}

// The seed is the record's one member in every version.
void cReplay::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_nSeed);
}

int cReplay::Load(cDataFile* pFile)
{
    if (!cDataRec::Load(pFile)) return 0;
    // Each stream becomes its count of values, read as far as the file goes.
    if (!LoadValueList(pFile, m_vDirValue, eListFill::kFresh)) return 0;
    if (!LoadValueList(pFile, m_vButtonValue, eListFill::kFresh)) return 0;
    if (!LoadValueList(pFile, m_vDirRun, eListFill::kFresh)) return 0;
    if (!LoadValueList(pFile, m_vButtonRun, eListFill::kFresh)) return 0;
    if (!CheckStream(pFile, m_vDirValue, m_vDirRun, "direction")) return 0;
    if (!CheckStream(pFile, m_vButtonValue, m_vButtonRun, "button")) return 0;
    Rewind();
    return pFile->Failed() ? 0 : 1;
}

int cReplay::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    WriteInt16List(pFile, m_vDirValue);
    WriteInt16List(pFile, m_vButtonValue);
    WriteInt32List(pFile, m_vDirRun);
    WriteInt32List(pFile, m_vButtonRun);
    return pFile->Failed() ? 0 : 1;
}

void cReplay::Reset()
{
    Clear();
    m_vDirValue.clear();
    m_vButtonValue.clear();
    m_vDirRun.clear();
    m_vButtonRun.clear();
    m_nFileVersion = 0;
    Rewind();
}

void cReplay::Rewind()
{
    m_nDirIndex = 0;
    m_nButtonIndex = 0;
    m_nDirUsed = 0;
    m_nButtonUsed = 0;
}

namespace {

// A run that has reached the longest length a file can hold starts a new one
// with the same word (which plays back the same).
void RecordWord(cCheckedVector<int16_t>& vValue, cCheckedVector<int32_t>& vRun, uint16_t wWord)
{
    const int16_t n = static_cast<int16_t>(wWord);
    if (!vValue.empty() && vValue.back() == n && vRun.back() < INT32_MAX) {
        ++vRun.back();
        return;
    }
    vValue.push_back(n);
    vRun.push_back(1);
}

uint16_t PlayWord(const cCheckedVector<int16_t>& vValue, const cCheckedVector<int32_t>& vRun, int32_t& nIndex,
                  int32_t& nUsed)
{
    const size_t i = static_cast<size_t>(nIndex);
    const uint16_t w = static_cast<uint16_t>(vValue[i]);
    if (++nUsed >= vRun[i]) {
        nUsed = 0;
        ++nIndex;
    }
    return w;
}

} // namespace

void cReplay::RecordFrame(uint16_t wDir, uint16_t wButton)
{
    RecordWord(m_vDirValue, m_vDirRun, wDir);
    RecordWord(m_vButtonValue, m_vButtonRun, wButton);
}

int32_t cReplay::PlayFrame(uint16_t& wDir, uint16_t& wButton)
{
    // The lengths are checked against the words when read, and recorded together.
    const size_t nDirs = std::min(m_vDirValue.size(), m_vDirRun.size());
    const size_t nButtons = std::min(m_vButtonValue.size(), m_vButtonRun.size());
    if (m_nDirIndex < 0 || static_cast<size_t>(m_nDirIndex) >= nDirs || m_nButtonIndex < 0 ||
        static_cast<size_t>(m_nButtonIndex) >= nButtons)
        return 1;
    wDir = PlayWord(m_vDirValue, m_vDirRun, m_nDirIndex, m_nDirUsed);
    wButton = PlayWord(m_vButtonValue, m_vButtonRun, m_nButtonIndex, m_nButtonUsed);
    return 0;
}

// ---------------------------------------------------------------------------
// Files

int32_t cReplay::SaveReplayData(cDataFile* pFile, cStage& stage, cStage& snapshot, cSaveData& progress)
{
    if (!stage.SaveSnapshot(pFile, snapshot) || !Save(pFile) || !progress.Save(pFile)) {
        // A half-written replay never replaces a file.
        pFile->Fail("replay not written whole");
        return 0;
    }
    return 1;
}

int32_t cReplay::SaveReplayFile(const char* szName, cStage& stage, cStage& snapshot, cSaveData& progress)
{
    cDataFile* pFile = OpenDataFileWrite(szName);
    if (!pFile) {
        LogReport("replay \"%s\" cannot be created", szName ? szName : "");
        return 0;
    }
    int32_t bOk = SaveReplayData(pFile, stage, snapshot, progress);
    if (!CloseDataFile(pFile)) bOk = 0;
    if (!bOk) LogReport("replay \"%s\" was not saved", szName);
    return bOk;
}

int32_t cReplay::LoadReplayData(cDataFile* pFile, int32_t nVersion, cStage& stage, cStage& snapshot,
                                cSaveData& progress)
{
    if (!stage.Load(pFile)) {
        pFile->Fail("replay: the stage part is broken");
        return 0;
    }
    cReplay rec;
    if (!rec.Load(pFile)) {
        pFile->Fail("replay: the input streams are broken");
        return 0;
    }
    // The progress is read over a copy, so that what the file does not hold
    // stays as it was, and a broken file leaves the progress alone.
    cSaveData readProgress(progress);
    if (nVersion > kLastVersionWithoutProgress && !readProgress.Load(pFile)) {
        pFile->Fail("replay: the play progress is broken");
        return 0;
    }
    if (!stage.HasHero()) {
        LogReport("replay \"%s\": its stage has no hero placed", pFile->Name().c_str());
        pFile->Fail("replay without a hero");
        return 0;
    }
    if (pFile->Failed()) return 0;

    TakeSnapshot(snapshot, stage);
    m_nSeed = rec.m_nSeed;
    m_vDirValue = std::move(rec.m_vDirValue);
    m_vButtonValue = std::move(rec.m_vButtonValue);
    m_vDirRun = std::move(rec.m_vDirRun);
    m_vButtonRun = std::move(rec.m_vButtonRun);
    m_nFileVersion = nVersion;
    Rewind();
    if (nVersion > kLastVersionWithoutProgress) progress = readProgress;
    return 1;
}

int32_t cReplay::LoadReplayFile(const char* szName, cStage& stage, cStage& snapshot, cSaveData& progress)
{
    const std::string strName = szName ? szName : "";
    cDataFile* pFile = OpenDataFileRead(strName.c_str());
    if (!pFile) {
        ReportLoadError(strName);
        return 0;
    }
    const int32_t nVersion = nFileVersion;
    int32_t bOk = LoadReplayData(pFile, nVersion, stage, snapshot, progress);
    if (!CloseDataFile(pFile)) bOk = 0;
    if (!bOk) {
        ReportLoadError(strName);
        return 0;
    }
    // During playback the running stage's file name is the replay's.
    stage.m_strFileName = strName;
    return 1;
}

// ---------------------------------------------------------------------------

int32_t MakeReplayFileName(std::string& strOut, const std::string& strStageFile)
{
    strOut.clear();
    if (strStageFile.empty()) return 1; // an empty name stays empty once made full
    char szStem[kMaxPath] = {};
    std::strncpy(szStem, strStageFile.c_str(), kMaxPath - 1);
    StripDirectory(szStem);
    // The course suffix goes on before the extension is removed, so a stage
    // file with an extension loses it again with the extension.
    std::string strStem = szStem;
    AppendCourseSuffix(strStem, SaveData.m_bCourse, SaveData.m_nCourse, SaveData.m_nCoursePart);
    std::strncpy(szStem, strStem.c_str(), kMaxPath - 1);
    szStem[kMaxPath - 1] = '\0';
    RemoveExtension(szStem);
    strStem = szStem;

    platform::tLocalTime t{};
    platform::GetLocalTime(t);
    std::string strTime, strExt;
    FormatStr(strTime, "__%04d__%02d_%02d__%02d_%02d.", t.nYear, t.nMonth, t.nDay, t.nHour, t.nMinute);
    FormatStr(strExt, "rpl4_%d", DATA_VERSION);
    const std::string strFolder = "user_data\\rpl4\\";
    // The name within the 260-byte path: a stem too long for it is cut, by as
    // much as the name made needs (a numbered one by its " (n)" as well).
    const size_t nFixed = strFolder.size() + strTime.size() + strExt.size() + 1;
    auto NameWithRoom = [&](size_t nSuffix) {
        const size_t nRoom = nFixed + nSuffix < static_cast<size_t>(kMaxPath) ? kMaxPath - nFixed - nSuffix : 0;
        char szName[kMaxPath] = {};
        const std::string strBase = strFolder + CutSjis(strStem, nRoom) + strTime;
        std::strncpy(szName, strBase.c_str(), kMaxPath - 1);
        ChangeExtension(szName, szName, strExt.c_str());
        return std::string(szName);
    };

    std::string strName = NameWithRoom(0);
    for (int32_t n = 2; platform::FileExists(strName) && n <= kMaxNumberedName; ++n) {
        char szNumbered[kMaxPath] = {};
        const std::string strSuffix = " (" + std::to_string(n) + ")";
        MakeNumberedName(szNumbered, NameWithRoom(strSuffix.size()).c_str(), n);
        strName = szNumbered;
    }
    char szFull[kMaxPath] = {};
    std::strncpy(szFull, strName.c_str(), kMaxPath - 1);
    // A game folder too deep for a full path: the chooser takes the name alone anyway.
    strOut = MakeFullPath(szFull) ? szFull : strName;
    return 1;
}

int32_t ReplayPlayback() { return SceneManager.m_nTitleChoice == 4 ? 1 : 0; }

void RotateReplays(uint32_t nSeed)
{
    ReplayPrev = Replay;
    Replay.Reset();
    Replay.m_nSeed = static_cast<int32_t>(nSeed);
}

void ResetReplays()
{
    Replay.Reset();
    ReplayPrev.Reset();
}

// The replay file again, into the running stage, a scratch snapshot (the
// caller restores the settings from the snapshot taken at the first load),
// the replay and the play progress; the cursors start from the beginning.
int32_t ReloadReplayFile(cStage& stage)
{
    cStage scratch;
    const std::string strName = stage.m_strFileName;
    return Replay.LoadReplayFile(strName.c_str(), stage, scratch, SaveData);
}

int32_t PollReplayKeys()
{
    if (ReplayPlayback() || !SystemData.m_ReplayOn) return 0;
    if (g_nNoticeCooldown > 0) --g_nNoticeCooldown;
    int32_t nWhich = 0;
    if (platform::IsKeyHeld(kVkF1)) nWhich = 0;
    else if (platform::IsKeyHeld(kVkF2)) nWhich = 1;
    else return 0;
    const cReplay& replay = nWhich == 0 ? Replay : ReplayPrev;
    if (replay.IsEmpty()) {
        if (g_nNoticeCooldown <= 0) {
            PlaySE(3);
            g_nNoticeCooldown = kNoticeFrames;
        }
        return 0;
    }
    PlaySE(1);
    RequestDialog(UM_SAVE_REPLAY, static_cast<platform::WPARAM>(nWhich));
    return 1;
}

int32_t RequestLoadReplay() { return RequestDialog(UM_LOAD_REPLAY) ? 1 : 0; }

void ReportReplayNotSaved(const char* szName)
{
    std::string strWhy = platform::LastWriteError();
    const bool bEnglish = SystemIni.English == 1;
    // 書き込みできません。
    if (strWhy.empty())
        strWhy = bEnglish ? "It cannot be written."
                          : "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
    // リプレイファイル %s を保存できませんでした。\n%s
    LogError(bEnglish ? "The replay file %s could not be saved.\n%s"
                      : "\x83\x8A\x83\x76\x83\x8C\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB"
                        "\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\n%s",
             szName ? szName : "", strWhy.c_str());
}

void InstallReplayHooks()
{
    AppHooks.LoadReplayFile = [](const char* szPath) {
        return Replay.LoadReplayFile(szPath, Stage, StageSnapshot, SaveData);
    };
    // The play's request: a save that fails is told, and the play goes on.
    AppHooks.SaveReplayFile = [](const char* szPath, int bPrevious) {
        const int32_t bOk = bPrevious ? ReplayPrev.SaveReplayFile(szPath, Stage, StageSnapshot, SaveDataPrevPlay)
                                      : Replay.SaveReplayFile(szPath, Stage, StageSnapshot, SaveDataPlayStart);
        if (!bOk) ReportReplayNotSaved(szPath);
        return bOk;
    };
    AppHooks.MakeReplayFileName = [](std::string& strName) { return MakeReplayFileName(strName, Stage.m_strFileName); };
}
