#include "project/SaveData.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/Text.h"
#include "project/Globals.h"
#include "project/WorldMap.h"

namespace {

// Scores add up as 32-bit integers: wrapping, never undefined.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void SaveIntList(cDataFile* pFile, const cCheckedVector<int32_t>& v)
{
    pFile->WriteInt32(static_cast<int32_t>(v.size()));
    for (int32_t n : v) pFile->WriteInt32(n);
}

// One ranking genre on: 4 goes round to 0 and 0 back to 4; any other genre
// (one a file held outside 0..4) moves by one, as a 32-bit value does.
int32_t NextRankGenre(int32_t g, int32_t nDir)
{
    if (nDir > 0) return g == 4 ? 0 : Add32(g, 1);
    return g == 0 ? 4 : Add32(g, -1);
}

// From g (moved on one genre first with bMove) on to the next genre that
// reads as switched on. False, with g left as it was, when none lies ahead.
bool WalkToRankGenreOn(const cCheckedVector<uint8_t>& vGenres, int32_t& g, int32_t nDir, bool bMove)
{
    const int64_t nSize = static_cast<int64_t>(vGenres.size());
    int32_t n = bMove ? NextRankGenre(g, nDir) : g;
    while (!vGenres.At(n)) {
        if (n >= 0 && (n <= 4 || n < nSize)) {
            n = NextRankGenre(n, nDir);
            continue;
        }
        // Past the list and outside 0..4 every genre reads the first switch,
        // and it is off: moving away from 0..4 nothing lies ahead; moving
        // towards it, the walk goes on where the reads differ again.
        if ((nDir > 0) == (n > 4)) return false;
        n = nDir > 0 ? 0 : static_cast<int32_t>(std::max<int64_t>(nSize, 5) - 1);
    }
    g = n;
    return true;
}

} // namespace

// ---- cCarryRec ----

cCarryRec::cCarryRec()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cCarryRec::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_nHp);
    AddMember(&m_nSp);
    AddMember(&m_nTimeLeft);
    AddMember(&m_nLives);
    AddMember(&m_nBgm);
}

int cCarryRec::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    return m_Chara.Load(pFile) && bOk;
}

int cCarryRec::Save(cDataFile* pFile) { return cDataRec::Save(pFile) && m_Chara.Save(pFile); }

// ---- cScoreEntry ----

cScoreEntry::cScoreEntry()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cScoreEntry::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 759) {
        AddMember(&m_bCourse);
        AddMember(&m_nCourse);
        AddMember(&m_nCoursePart);
    }
    AddMember(&m_nBest);
    AddString(&m_strName);
    if (nVersion >= 759) AddString(&m_strKey);
}

int cScoreEntry::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    if (v < 759) m_strKey = m_strName;
    return bOk;
}

// ---- cChallengeRec ----

cChallengeRec::cChallengeRec()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cChallengeRec::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_bCleared);
    AddMember(&m_nBest);
}

// ---- cSaveData ----

cSaveData::cSaveData()
{
    SetupMembers(DATA_VERSION);
    ResetForNewGame();
}

void cSaveData::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_bCarryValid);
    AddMember(&m_nMapX);
    AddMember(&m_nMapY);
    AddMember(&m_nMapNodeWord);
    AddMember(&m_nResetCount);
    AddString(&m_strStage);
    if (nVersion > 723) AddString(&m_strRankKey);
    if (nVersion > 757) {
        AddMember(&m_bCourse);
        AddMember(&m_nCourse);
        AddMember(&m_nCoursePart);
    }
    AddMember(&m_nStageNo);
    AddMember(&m_nStageSeq);
    AddMember(&m_nLivesShown);
    AddMember(&m_nLives);
    AddMember(&m_nScore);
    AddMember(&m_nGameScore);
    AddMember(&m_nTotalScore);
    AddMember(&m_nSumTimeLeft);
    AddMember(&m_nSumPlayTime);
    if (nVersion > 181) {
        AddMember(&m_nSumHp);
        AddMember(&m_nSumSp);
    }
    AddMember(&m_bNumbered);
    AddMember(&m_nBgm);
    if (nVersion > 165) AddMember(&m_nBgmValue);
    if (nVersion >= 190) {
        if (nVersion > 193) AddMember(&m_nMapState);
        AddMember(&m_bMapReturn);
        if (nVersion > 190) {
            AddMember(&m_nMenuCol);
            AddMember(&m_nMenuRow);
        }
    }
    AddMember(&m_nChallengeOpen);
    AddMember(&m_nSlot);
    if (nVersion > 168) AddMember(&m_bAutoSave);
    AddString(&m_strRankName);
    AddMember(&m_bRankShown);
    AddMember(&m_nRankGenre);
    if (nVersion >= 678) {
        AddMember(&m_bNextPos);
        AddMember(&m_nNextX);
        AddMember(&m_nNextY);
        if (nVersion > 678) AddMember(&m_nNextDir);
    }
}

void cSaveData::ResetForNewGame()
{
    Clear();
    m_vCarryFlag.assign(kCarryItems, 0);
    m_vCarry.assign(1, cCarryRec());
    m_vStageClear.assign(kStageFlags, 0);
    m_vStageClear[0] = 1;
    m_vCommonVar.assign(kCommonVars, 0);
    m_vScores.clear();
    m_vChallenge.clear();
    m_nChallengeOpen = 1;
    m_nSlot = -1;
    m_strRankName = "aaa";
    m_pMapNode = nullptr;
    // The time of the last save is not a registered member: a new game keeps it.
}

int cSaveData::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    SYSTEMTIME time;
    if (pFile->Read(&time, sizeof time)) m_SaveTime = time;
    else bOk = 0;
    // Read on after a cut: every read fails from there, and each list keeps its value.
    // The carry flags are resized to their count (the ones the file does not
    // reach keep their values); the other lists become their count of fresh elements.
    if (v > 500) bOk = LoadValueList(pFile, m_vCarryFlag, eListFill::kKeep) && bOk;
    bOk = !pFile->Failed() && LoadRecordList(pFile, m_vCarry) && bOk;
    bOk = !pFile->Failed() && LoadRecordList(pFile, m_vScores) && bOk;
    bOk = !pFile->Failed() && LoadRecordList(pFile, m_vChallenge) && bOk;
    bOk = !pFile->Failed() && LoadValueList(pFile, m_vStageClear, eListFill::kFresh) && bOk;
    bOk = !pFile->Failed() && LoadValueList(pFile, m_vCommonVar, eListFill::kFresh) && bOk;
    // What a loaded word pointed at in the writer's memory means nothing here.
    m_pMapNode = nullptr;

    if (v < DATA_VERSION) {
        if (v < 166) m_nBgmValue = 1;
        if (v < 169) m_bAutoSave = 0;
        if (v < 182) m_nSumHp = m_nSumSp = 0;
        if (v < 190) m_bMapReturn = 0;
        if (v <= 190) m_nMenuCol = m_nMenuRow = 0;
        if (v < 194) m_nMapState = 0;
        // Old files carry every item.
        if (v <= 500) m_vCarryFlag.assign(kCarryItems, 1);
        if (v < 754) {
            m_vCommonVar.resize(kOldCommonVars);
            m_vCommonVarStart.assign(kOldCommonVars, 0);
        }
        if (v < 804) m_vStageClear.At(0) = 1;
    }
    // The lists stay as long as the file made them (a re-save writes them so);
    // an index past one is reported where it is read.
    Normalize();
    return bOk;
}

int cSaveData::Save(cDataFile* pFile)
{
    Normalize();
    // The file's map-node word has no meaning to a reader.
    m_nMapNodeWord = 0;
    if (!cDataRec::Save(pFile)) return 0;
    pFile->Write(&m_SaveTime, sizeof m_SaveTime);
    SaveIntList(pFile, m_vCarryFlag);
    if (!SaveRecordList(pFile, m_vCarry) || !SaveRecordList(pFile, m_vScores) ||
        !SaveRecordList(pFile, m_vChallenge))
        return 0;
    SaveIntList(pFile, m_vStageClear);
    SaveIntList(pFile, m_vCommonVar);
    return pFile->Failed() ? 0 : 1;
}

void cSaveData::Normalize()
{
    // 1. The token on the map.
    if (m_nMapX >= WorldMap.m_Width) m_nMapX = WorldMap.m_StartX;
    if (m_nMapY >= WorldMap.m_Height) m_nMapY = WorldMap.m_StartY;
    // 2, 3. One record per challenge stage; the progress never beyond the course.
    // A negative or absurd count from a damaged project makes no more records than memory holds.
    m_vChallenge.resize(static_cast<size_t>(std::clamp(SystemData.m_ChallengeCount, 0, kMaxChallenge)));
    if (SystemData.m_ChallengeCount < m_nChallengeOpen) m_nChallengeOpen = SystemData.m_ChallengeCount;
}

void AppendCourseSuffix(std::string& strKey, int32_t bCourse, int32_t nCourse, int32_t nPart)
{
    if (!bCourse) return;
    const bool bDot = !strKey.empty() && strKey.back() == '.';
    if (bDot) strKey.pop_back();
    std::string strCourse, strPart;
    FormatNumber(strCourse, nCourse, 3, 1, 0);
    FormatStr(strPart, "%d", nPart);
    strKey += "_c" + strCourse + "_" + strPart;
    if (bDot) strKey += '.';
}

void cSaveData::SetCurrentStage(const char* szName, int32_t bCourse, int32_t nCourse, int32_t nPart)
{
    m_strStage = szName ? szName : "";
    m_bCourse = bCourse;
    m_nCourse = nCourse;
    m_nCoursePart = nPart;
    m_bNumbered = 0;
    // Only the character right after the hyphen is tested: "-12" counts as "-1".
    const size_t nPair = m_strStage.rfind("-1");
    if (nPair != std::string::npos) {
        m_bNumbered = 1;
        m_strStage.resize(nPair);
        m_strStage += '.';
    } else {
        const size_t nDot = m_strStage.rfind('.');
        if (nDot == std::string::npos) m_strStage.clear();
        else m_strStage.resize(nDot + 1);
    }
    m_strRankKey = m_strStage;
    AppendCourseSuffix(m_strRankKey, m_bCourse, m_nCourse, m_nCoursePart);
}

void cSaveData::UpdateBestScore(const std::string& strName, const std::string& strKey, int32_t bCourse,
                                int32_t nCourse, int32_t nPart, int32_t nScore)
{
    for (cScoreEntry& e : m_vScores) {
        if (e.m_strKey != strKey) continue;
        if (e.m_nBest < nScore) {
            m_nTotalScore = Add32(m_nTotalScore, static_cast<int32_t>(static_cast<uint32_t>(nScore) -
                                                                      static_cast<uint32_t>(e.m_nBest)));
            e.m_nBest = nScore;
        }
        return;
    }
    cScoreEntry e;
    e.m_nBest = nScore;
    e.m_strName = strName;
    e.m_strKey = strKey;
    e.m_bCourse = bCourse;
    e.m_nCourse = nCourse;
    e.m_nCoursePart = nPart;
    m_vScores.push_back(e);
    m_nTotalScore = Add32(m_nTotalScore, nScore);
}

int32_t cSaveData::GetBestScore(const std::string& strKey) const
{
    for (const cScoreEntry& e : m_vScores)
        if (e.m_strKey == strKey) return e.m_nBest;
    return 0;
}

void cSaveData::RecalcTotalScore()
{
    m_nTotalScore = 0;
    for (const cScoreEntry& e : m_vScores)
        if (WorldMap.IsStageOnMap(e.m_strName, e.m_bCourse, e.m_nCourse, e.m_nCoursePart))
            m_nTotalScore = Add32(m_nTotalScore, e.m_nBest);
}

void cSaveData::StoreStageStart()
{
    m_vCommonVarStart = m_vCommonVar;
    m_nLivesStart = m_nLives;
    m_nGameScoreStart = m_nGameScore;
}

void cSaveData::RestoreStageStart(int32_t bAll, int32_t nGameMode, int32_t bStageAtStart)
{
    bool bVars = bAll != 0;
    if (!bAll) {
        if (bStageAtStart) bVars = SystemData.m_StartStageRestoreVars != 0;
        else if (nGameMode == 0) bVars = SystemData.m_StoryRestoreVars != 0;
        else if (nGameMode == 1) bVars = SystemData.m_ChallengeRestoreVars != 0;
        else if (nGameMode == 2) bVars = SystemData.m_FreeRestoreVars != 0;
        else if (nGameMode == 3) bVars = true;
    }
    // A retry before any stage start has no copy: the variables stay as they are.
    if (bVars && !m_vCommonVarStart.empty()) m_vCommonVar = m_vCommonVarStart;
    if (bAll) m_nLives = m_nLivesStart;
    m_nGameScore = m_nGameScoreStart;
}

void cSaveData::ResetProgress()
{
    m_nResetCount = Add32(m_nResetCount, 1);
    std::fill(m_vStageClear.begin(), m_vStageClear.end(), 0);
    m_vStageClear.At(0) = 1;
    m_nMapX = WorldMap.m_StartX;
    m_nMapY = WorldMap.m_StartY;
}

void cSaveData::StepRankGenre(int32_t nGameMode, int32_t nSteps)
{
    const cCheckedVector<uint8_t>& vGenres = SystemData.m_RankRules.At(nGameMode).m_Genres;
    // The genres as the steps below read them: a genre past a short list reads
    // as the list's first one (each such read is reported where it is made).
    int32_t nOn = 0;
    for (int32_t g = 0; g < kRankGenres; ++g) {
        const size_t i = static_cast<size_t>(g) < vGenres.size() ? static_cast<size_t>(g) : 0;
        if (i < vGenres.size() && vGenres[i]) ++nOn;
    }
    if (nOn == 0) return;
    // A step moves to the next genre that reads as on, so within 0..4 the
    // steps repeat after nOn (callers step by 0 or 1).
    const int32_t nStep = nSteps > 0 ? 1 : -1;
    int32_t nCount = nSteps % nOn;
    if (nCount < 0) nCount = -nCount;
    if (nSteps != 0 && nCount == 0) nCount = nOn;
    // A genre that would never come to a switched-on one keeps the value it
    // had (and that a save writes back); its read has been reported.
    int32_t g = m_nRankGenre;
    for (int32_t i = 0; i < nCount; ++i)
        if (!WalkToRankGenreOn(vGenres, g, nStep, true)) return;
    // No step: on to a switched-on genre, staying on one.
    if (nSteps == 0 && !WalkToRankGenreOn(vGenres, g, 1, false)) return;
    m_nRankGenre = g;
}

void cSaveData::ResetForNewPlay(int32_t bReplay)
{
    m_nScore = 0;
    // The lives shown before the stage, which whoever started it set: a story
    // stage from the map carries the lives left over from the last one. A
    // replay plays with the lives in play when it was recorded, which its
    // progress record holds and every loop of it reloads.
    if (!bReplay) m_nLives = m_nLivesShown;
    ResetTotals();
}

void cSaveData::ResetTotals()
{
    m_nGameScore = 0;
    m_nSumTimeLeft = 0;
    m_nSumPlayTime = 0;
    m_nSumHp = 0;
    m_nSumSp = 0;
}

int32_t cSaveData::StageCleared() const { return m_vStageClear.At(m_nStageNo) != 0; }

int32_t cSaveData::PrevChallengeCleared() const { return m_vChallenge.At(m_nStageNo - 1).m_bCleared != 0; }

void cSaveData::ApplyEntryVariable()
{
    if (!m_bCourse) return;
    m_vCommonVar.At(m_nCourse) = m_nCoursePart;
}

int32_t cSaveData::StartPos(int32_t& nColumn, int32_t& nRow, int32_t& nFacing) const
{
    if (!m_bNextPos) return 0;
    nColumn = m_nNextX;
    nRow = m_nNextY;
    nFacing = m_nNextDir;
    return 1;
}

void RotatePlayStartCopies()
{
    SaveDataPrevPlay = SaveDataPlayStart;
    SaveDataPlayStart = SaveData;
}
