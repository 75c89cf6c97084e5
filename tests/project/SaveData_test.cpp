#include "project/SaveData.h"

#include <gtest/gtest.h>

#include "PlayerBytes.h"
#include "RecIo.h"
#include "project/Globals.h"
#include "project/WorldMap.h"
#include "support/TestEnv.h"

namespace {

using player_bytes::SaveFile;
using player_bytes::tSave;

// Project settings a test changes, put back afterwards.
class SaveDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_nChallengeCount = SystemData.m_ChallengeCount;
        m_vRankRules = SystemData.m_RankRules;
        m_anRestore[0] = SystemData.m_StoryRestoreVars;
        m_anRestore[1] = SystemData.m_ChallengeRestoreVars;
        m_anRestore[2] = SystemData.m_FreeRestoreVars;
        m_anRestore[3] = SystemData.m_StartStageRestoreVars;
        WorldMap.SetDefaults();
    }
    void TearDown() override
    {
        SystemData.m_ChallengeCount = m_nChallengeCount;
        SystemData.m_RankRules = m_vRankRules;
        SystemData.m_StoryRestoreVars = m_anRestore[0];
        SystemData.m_ChallengeRestoreVars = m_anRestore[1];
        SystemData.m_FreeRestoreVars = m_anRestore[2];
        SystemData.m_StartStageRestoreVars = m_anRestore[3];
        WorldMap.SetDefaults();
    }

private:
    int32_t m_nChallengeCount = 0;
    decltype(SystemData.m_RankRules) m_vRankRules;
    int32_t m_anRestore[4] = {};
};

// Every member a distinct value, so a shifted field shows.
tSave Distinct()
{
    tSave s;
    s.bCarryValid = 1, s.nMapX = 3, s.nMapY = 4, s.nMapNode = 0x12345678, s.nResetCount = 5;
    s.strStage = "Forest.", s.strRankKey = "Forest_c002_1.", s.strRankName = "bob";
    s.bCourse = 1, s.nCourse = 2, s.nCoursePart = 1;
    s.nStageNo = 12, s.nStageSeq = 2, s.nLivesShown = 4, s.nLives = 3, s.nScore = 150, s.nGameScore = 2500;
    s.nTotalScore = 9000, s.nSumTime = 77, s.nSumPlay = 8345, s.nSumHp = 21, s.nSumSp = 22, s.bNumbered = 1;
    s.nBgm = 6, s.nBgmValue = 2, s.nMapState = 3, s.bMapReturn = 1, s.nMenuCol = 7, s.nMenuRow = 8;
    s.nChallengeOpen = 9, s.nSlot = 4, s.bAutoSave = 1, s.bRankShown = 1, s.nRankGenre = 2;
    s.bNextPos = 1, s.nNextX = 30, s.nNextY = 31, s.nNextDir = 1;
    const uint16_t anTime[8] = {2009, 11, 3, 24, 21, 5, 59, 123};
    std::copy(anTime, anTime + 8, s.anTime);
    for (int i = 0; i < 25; ++i) s.vCarryFlag[static_cast<size_t>(i)] = i % 2;
    s.vCarry[0].nHp = 31, s.vCarry[0].nSp = 32, s.vCarry[0].nTime = 33, s.vCarry[0].nLives = 34, s.vCarry[0].nBgm = 35;
    s.vCarry[0].chara.mMember[16] = 9; // animation set
    s.vCarry[0].chara.strName = "hero";
    player_bytes::tScore e;
    e.bCourse = 1, e.nCourse = 2, e.nPart = 1, e.nBest = 700, e.strName = "Forest.", e.strKey = "Forest_c002_1.";
    s.vScores = {e};
    s.vChallenge = {{1, 100}, {0, 0}, {1, 300}};
    s.vStageClear[0] = 1, s.vStageClear[12] = 1, s.vStageClear[999] = 1;
    s.vCommonVar[1] = -5, s.vCommonVar[999] = 999, s.vCommonVar[1000] = 1000;
    return s;
}

TEST_F(SaveDataTest, NewRecordWrittenAsTheTableSays)
{
    SystemData.m_ChallengeCount = 40;
    cSaveData rec;
    EXPECT_EQ(rec.m_nChallengeOpen, 1);
    EXPECT_EQ(rec.m_nSlot, -1);
    EXPECT_EQ(rec.m_strRankName, "aaa");
    ASSERT_EQ(rec.m_vCarry.size(), 1u);
    EXPECT_TRUE(rec.m_vChallenge.empty());
    // The bytes of a new game: 35 members, 3 strings, 25 zero flags, one
    // carried record, no scores, 40 challenge records made by saving,
    // 1,000 stage flags starting with 1, 1,001 zero variables.
    tSave s;
    s.vChallenge.assign(40, {0, 0});
    s.vStageClear[0] = 1;
    s.vCarry[0].chara.nCarried = 0; // a new definition carries item 0
    EXPECT_EQ(rec_io::SaveBytes(rec), SaveFile(834, s));
    EXPECT_EQ(rec.m_vChallenge.size(), 40u);
}

TEST_F(SaveDataTest, Version834LoadsEveryField)
{
    SystemData.m_ChallengeCount = 40;
    WorldMap.SetSize(40, 40);
    cSaveData rec;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(834, Distinct())), 1);
    EXPECT_EQ(rec.m_bCarryValid, 1);
    EXPECT_EQ(rec.m_nMapX, 3);
    EXPECT_EQ(rec.m_nMapY, 4);
    EXPECT_EQ(rec.m_pMapNode, nullptr); // the stored word is never a pointer here
    EXPECT_EQ(rec.m_nResetCount, 5);
    EXPECT_EQ(rec.m_strStage, "Forest.");
    EXPECT_EQ(rec.m_strRankKey, "Forest_c002_1.");
    EXPECT_EQ(rec.m_strRankName, "bob");
    EXPECT_EQ(rec.m_bCourse, 1);
    EXPECT_EQ(rec.m_nCourse, 2);
    EXPECT_EQ(rec.m_nCoursePart, 1);
    EXPECT_EQ(rec.m_nStageNo, 12);
    EXPECT_EQ(rec.m_nStageSeq, 2);
    EXPECT_EQ(rec.m_nLivesShown, 4);
    EXPECT_EQ(rec.m_nLives, 3);
    EXPECT_EQ(rec.m_nScore, 150);
    EXPECT_EQ(rec.m_nGameScore, 2500);
    EXPECT_EQ(rec.m_nTotalScore, 9000);
    EXPECT_EQ(rec.m_nSumTimeLeft, 77);
    EXPECT_EQ(rec.m_nSumPlayTime, 8345);
    EXPECT_EQ(rec.m_nSumHp, 21);
    EXPECT_EQ(rec.m_nSumSp, 22);
    EXPECT_EQ(rec.m_bNumbered, 1);
    EXPECT_EQ(rec.m_nBgm, 6);
    EXPECT_EQ(rec.m_nBgmValue, 2);
    EXPECT_EQ(rec.m_nMapState, 3);
    EXPECT_EQ(rec.m_bMapReturn, 1);
    EXPECT_EQ(rec.m_nMenuCol, 7);
    EXPECT_EQ(rec.m_nMenuRow, 8);
    EXPECT_EQ(rec.m_nChallengeOpen, 9);
    EXPECT_EQ(rec.m_nSlot, 4);
    EXPECT_EQ(rec.m_bAutoSave, 1);
    EXPECT_EQ(rec.m_bRankShown, 1);
    EXPECT_EQ(rec.m_nRankGenre, 2);
    EXPECT_EQ(rec.m_bNextPos, 1);
    EXPECT_EQ(rec.m_nNextX, 30);
    EXPECT_EQ(rec.m_nNextY, 31);
    EXPECT_EQ(rec.m_nNextDir, 1);
    EXPECT_EQ(rec.m_SaveTime.wYear, 2009);
    EXPECT_EQ(rec.m_SaveTime.wDay, 24);
    EXPECT_EQ(rec.m_SaveTime.wMilliseconds, 123);
    ASSERT_EQ(rec.m_vCarryFlag.size(), 25u);
    EXPECT_EQ(rec.m_vCarryFlag[3], 1);
    EXPECT_EQ(rec.m_vCarryFlag[4], 0);
    ASSERT_EQ(rec.m_vCarry.size(), 1u);
    EXPECT_EQ(rec.m_vCarry[0].m_nHp, 31);
    EXPECT_EQ(rec.m_vCarry[0].m_nBgm, 35);
    EXPECT_EQ(rec.m_vCarry[0].m_Chara.m_nAnimSet, 9);
    EXPECT_EQ(rec.m_vCarry[0].m_Chara.m_strName, "hero");
    ASSERT_EQ(rec.m_vScores.size(), 1u);
    EXPECT_EQ(rec.m_vScores[0].m_nBest, 700);
    EXPECT_EQ(rec.m_vScores[0].m_strKey, "Forest_c002_1.");
    EXPECT_EQ(rec.m_vScores[0].m_nCourse, 2);
    ASSERT_EQ(rec.m_vChallenge.size(), 40u); // resized to the project's course
    EXPECT_EQ(rec.m_vChallenge[2].m_nBest, 300);
    EXPECT_EQ(rec.m_vChallenge[3].m_bCleared, 0);
    EXPECT_EQ(rec.m_vStageClear.size(), 1000u);
    EXPECT_EQ(rec.m_vStageClear[999], 1);
    EXPECT_EQ(rec.m_vCommonVar.size(), 1001u);
    EXPECT_EQ(rec.m_vCommonVar[1], -5);
    EXPECT_EQ(rec.m_vCommonVar[1000], 1000);

    // Written back: the same bytes, but for the map-node word (0) and the challenge list.
    tSave s = Distinct();
    s.nMapNode = 0;
    s.vChallenge.resize(40, {0, 0});
    EXPECT_EQ(rec_io::SaveBytes(rec), SaveFile(834, s));
}

TEST_F(SaveDataTest, Version803SetsStageFlagZero)
{
    tSave s = Distinct();
    s.vStageClear[0] = 0;
    cSaveData rec;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(803, s)), 1);
    EXPECT_EQ(rec.m_vStageClear[0], 1);
    EXPECT_EQ(rec.m_vCommonVar[1000], 1000); // 803 keeps its 1,001 variables
    cSaveData at804;
    ASSERT_EQ(rec_io::LoadBytes(at804, SaveFile(804, s)), 1);
    EXPECT_EQ(at804.m_vStageClear[0], 0);
}

TEST_F(SaveDataTest, Version753HadAThousandVariables)
{
    tSave s = Distinct();
    cSaveData rec;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(753, s)), 1);
    // Cut to 1,000 as the old game had them, and saved so.
    ASSERT_EQ(rec.m_vCommonVar.size(), 1000u);
    EXPECT_EQ(rec.m_vCommonVar[999], 999);
    EXPECT_EQ(rec.m_vCommonVarStart, cCheckedVector<int32_t>(1000, 0));
    EXPECT_EQ(rec.m_vStageClear[0], 1);
    // 753 holds the key but not the course numbers, and its score entries have no course or key.
    EXPECT_EQ(rec.m_strRankKey, "Forest_c002_1.");
    EXPECT_EQ(rec.m_vScores[0].m_strKey, "Forest.");
    EXPECT_EQ(rec.m_vScores[0].m_nCourse, 0);
}

TEST_F(SaveDataTest, Version700KeepsWhatItLacks)
{
    tSave s = Distinct();
    cSaveData rec;
    rec.m_strRankKey = "before";
    rec.m_bCourse = 1;
    rec.m_nCourse = 77;
    rec.m_nCoursePart = 78;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(700, s)), 1);
    EXPECT_EQ(rec.m_strRankKey, "before");
    EXPECT_EQ(rec.m_nCourse, 77);
    EXPECT_EQ(rec.m_nCoursePart, 78);
    EXPECT_EQ(rec.m_nNextDir, 1); // from 679
    EXPECT_EQ(rec.m_nNextY, 31);
    EXPECT_EQ(rec.m_strStage, "Forest.");
    EXPECT_EQ(rec.m_strRankName, "bob");
    EXPECT_EQ(rec.m_nRankGenre, 2);
}

TEST_F(SaveDataTest, Version500CarriesEverything)
{
    tSave s = Distinct();
    cSaveData rec;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(500, s)), 1);
    EXPECT_EQ(rec.m_vCarryFlag, cCheckedVector<int32_t>(25, 1));
    EXPECT_EQ(rec.m_vCarry[0].m_nSp, 32);
    EXPECT_EQ(rec.m_nNextX, 0); // 678 and later only
    EXPECT_EQ(rec.m_nMapState, 3);
    EXPECT_EQ(rec.m_nMenuRow, 8);
    EXPECT_EQ(rec.m_vStageClear[12], 1);
}

TEST_F(SaveDataTest, OldVersionsClearWhatTheyLack)
{
    // 165: no music value (1), no auto-save, HP/SP sums, map return, menu cell or map state.
    tSave s = Distinct();
    cSaveData rec;
    rec.m_nBgmValue = 9, rec.m_bAutoSave = 1, rec.m_nSumHp = 9, rec.m_bMapReturn = 1, rec.m_nMenuCol = 9;
    rec.m_nMapState = 2;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(165, s)), 1);
    EXPECT_EQ(rec.m_nBgmValue, 1);
    EXPECT_EQ(rec.m_bAutoSave, 0);
    EXPECT_EQ(rec.m_nSumHp, 0);
    EXPECT_EQ(rec.m_bMapReturn, 0);
    EXPECT_EQ(rec.m_nMenuCol, 0);
    EXPECT_EQ(rec.m_nMapState, 0);
    EXPECT_EQ(rec.m_nSlot, 4);
    // 190 holds the map return but no menu cell.
    cSaveData r190;
    r190.m_nMenuCol = 9;
    ASSERT_EQ(rec_io::LoadBytes(r190, SaveFile(190, s)), 1);
    EXPECT_EQ(r190.m_bMapReturn, 1);
    EXPECT_EQ(r190.m_nMenuCol, 0);
    EXPECT_EQ(r190.m_nMapState, 0);
}

// Lists keep the length the file gives them, and are written back so. Of the
// numbers, only the token outside the map and the progress beyond the course
// are corrected; the others stay as the file holds them (their users bound them).
TEST_F(SaveDataTest, ShortListsStayAsTheFileHoldsThem)
{
    SystemData.m_ChallengeCount = 5;
    tSave s = Distinct();
    s.vCarryFlag.resize(3);
    s.vCarry.clear();
    s.vStageClear.resize(10);
    s.vCommonVar.resize(2);
    s.vChallenge.resize(5);
    s.nRankGenre = 7;
    s.nSlot = 99;
    s.nStageNo = 1000;
    s.nMapX = -1;
    s.nMapY = 15;
    s.nMenuCol = 50, s.nMenuRow = -3;
    s.nChallengeOpen = 9;
    cSaveData rec;
    ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(834, s)), 1);
    EXPECT_EQ(rec.m_vCarryFlag.size(), 3u);
    EXPECT_EQ(rec.m_vCarryFlag[1], 1);
    EXPECT_TRUE(rec.m_vCarry.empty());
    EXPECT_EQ(rec.m_vStageClear.size(), 10u);
    EXPECT_EQ(rec.m_vCommonVar.size(), 2u);
    EXPECT_EQ(rec.m_vCommonVar[1], -5);
    EXPECT_EQ(rec.m_nRankGenre, 7);
    EXPECT_EQ(rec.m_nSlot, 99);
    EXPECT_EQ(rec.m_nStageNo, 1000);
    EXPECT_EQ(rec.m_nMapX, -1); // below the width: kept
    EXPECT_EQ(rec.m_nMapY, 7);  // not below the height: the map's start
    EXPECT_EQ(rec.m_nMenuCol, 50);
    EXPECT_EQ(rec.m_nMenuRow, -3);
    EXPECT_EQ(rec.m_vChallenge.size(), 5u);
    EXPECT_EQ(rec.m_nChallengeOpen, 5);
    // Written back: the lists as they were, the numbers as they stand in memory.
    tSave want = s;
    want.nMapNode = 0;
    want.nMapY = 7, want.nChallengeOpen = 5;
    EXPECT_EQ(rec_io::SaveBytes(rec), SaveFile(834, want));

    // No progress at all stays none, and is written back so.
    s.nChallengeOpen = 0;
    cSaveData none;
    ASSERT_EQ(rec_io::LoadBytes(none, SaveFile(834, s)), 1);
    EXPECT_EQ(none.m_nChallengeOpen, 0);
}

// One challenge record per stage of the course, however long; a damaged
// project's count gives no record below 0 and no more than memory holds.
TEST_F(SaveDataTest, ChallengeRecordsFollowTheCourseLength)
{
    const struct {
        int32_t nCount;
        size_t nRecords;
        int32_t nOpen; // from 7 open
    } kCases[] = {{1200, 1200, 7}, {40, 40, 7}, {3, 3, 3}, {0, 0, 0}, {-5, 0, -5},
                  {INT32_MAX, size_t{cSaveData::kMaxChallenge}, 7}};
    for (const auto& c : kCases) {
        SystemData.m_ChallengeCount = c.nCount;
        cSaveData rec;
        rec.m_nChallengeOpen = 7;
        rec.Normalize();
        EXPECT_EQ(rec.m_vChallenge.size(), c.nRecords) << c.nCount;
        EXPECT_EQ(rec.m_nChallengeOpen, c.nOpen) << c.nCount;
    }
}

// A file cut short: read as far as it goes; lists it does not reach keep a
// new game's; the list it ends in keeps its count, the values before the end
// read and the rest 0.
TEST_F(SaveDataTest, TruncatedFileReadsAsFarAsItGoes)
{
    const std::string file = SaveFile(834, Distinct());
    const struct {
        size_t nCut; // bytes cut off the end
        int32_t nStageFlag999, nVar1000;
    } kCases[] = {
        {file.size() - 4, 0, 0}, {file.size() - 60, 0, 0}, {file.size() - 170, 0, 0},
        {4 * 1001 + 4 + 4 * 10, 0, 0}, // inside the stage flags: 990 read
        {8, 1, 0},                     // the last two variables are missing
        {4, 1, 0},
        {1, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCut);
        cSaveData rec;
        EXPECT_EQ(rec_io::LoadBytes(rec, file.substr(0, file.size() - c.nCut)), 0);
        ASSERT_EQ(rec.m_vStageClear.size(), 1000u);
        ASSERT_EQ(rec.m_vCommonVar.size(), 1001u);
        EXPECT_EQ(rec.m_vStageClear[999], c.nStageFlag999);
        EXPECT_EQ(rec.m_vCommonVar[1000], c.nVar1000);
        EXPECT_EQ(rec.m_vCarry.size(), 1u);
        if (c.nStageFlag999 == 1) {
            EXPECT_EQ(rec.m_vStageClear[12], 1);
            EXPECT_EQ(rec.m_vCommonVar[999], c.nCut == 8 ? 0 : 999);
        }
        // Written back with the counts it holds.
        cSaveData back;
        ASSERT_EQ(rec_io::LoadBytes(back, rec_io::SaveBytes(rec)), 1);
        EXPECT_EQ(back.m_vCommonVar.size(), 1001u);
    }
}

// Files of every version from 165 to 834 saved again by this version: the
// registered members of 834 (those the file lacks as a new game has them,
// then the migrations), 1,000 common variables for files before 754 and the
// file's 1,001 from 754, an empty carry list kept empty.
TEST_F(SaveDataTest, EveryVersionIsSavedAgainAsThisVersionWritesIt)
{
    SystemData.m_ChallengeCount = 3;
    tSave s = Distinct();
    s.vCarry.clear();
    s.nMapX = 5, s.nMapY = 6, s.nMenuCol = 7, s.nMenuRow = 8;
    for (int32_t v = 165; v <= 834; ++v) {
        SCOPED_TRACE(v);
        tSave want = player_bytes::ResavedAs834(v, s);
        want.nChallengeOpen = 3; // never beyond the course
        cSaveData rec;
        ASSERT_EQ(rec_io::LoadBytes(rec, SaveFile(v, s)), 1);
        ASSERT_EQ(rec_io::SaveBytes(rec), SaveFile(834, want));
    }
}

TEST_F(SaveDataTest, SetCurrentStage)
{
    struct {
        const char* szName;
        int32_t bCourse, nCourse, nPart;
        const char* szStage;
        const char* szKey;
        int32_t bNumbered;
    } const kCases[] = {
        {"Forest-1.stg4", 0, 0, 0, "Forest.", "Forest.", 1},
        {"Forest-12.stg4", 0, 0, 0, "Forest.", "Forest.", 1}, // only the character after the hyphen counts
        {"Forest-2.stg4", 0, 0, 0, "Forest-2.", "Forest-2.", 0},
        {"Castle.stg4", 0, 0, 0, "Castle.", "Castle.", 0},
        {"Castle-1.stg4", 1, 3, 2, "Castle.", "Castle_c003_2.", 1},
        {"Castle.stg4", 1, 12, 10, "Castle.", "Castle_c012_10.", 0},
        {"Castle.stg4", 0, 3, 2, "Castle.", "Castle.", 0},
        {"data\\stg4\\c01-1.stg4", 0, 0, 0, "data\\stg4\\c01.", "data\\stg4\\c01.", 1},
        {"NoDot", 0, 0, 0, "", "", 0},
        {"NoDot", 1, 1, 1, "", "_c001_1", 0},
        {nullptr, 0, 0, 0, "", "", 0},
    };
    for (const auto& c : kCases) {
        cSaveData rec;
        rec.m_bNumbered = 1 - c.bNumbered;
        rec.SetCurrentStage(c.szName, c.bCourse, c.nCourse, c.nPart);
        const char* szName = c.szName ? c.szName : "(null)";
        EXPECT_EQ(rec.m_strStage, c.szStage) << szName;
        EXPECT_EQ(rec.m_strRankKey, c.szKey) << szName;
        EXPECT_EQ(rec.m_bNumbered, c.bNumbered) << szName;
        EXPECT_EQ(rec.m_nCourse, c.nCourse) << szName;
    }
}

TEST_F(SaveDataTest, BestScoresAndTheTotal)
{
    cSaveData rec;
    rec.UpdateBestScore("A.", "A.", 0, 0, 0, 500);
    rec.UpdateBestScore("B.", "B_c001_1.", 1, 1, 1, 300);
    EXPECT_EQ(rec.m_nTotalScore, 800);
    rec.UpdateBestScore("A.", "A.", 0, 0, 0, 400); // lower: nothing changes
    EXPECT_EQ(rec.m_nTotalScore, 800);
    EXPECT_EQ(rec.GetBestScore("A."), 500);
    rec.UpdateBestScore("A.", "A.", 0, 0, 0, 650);
    EXPECT_EQ(rec.m_nTotalScore, 950);
    EXPECT_EQ(rec.GetBestScore("A."), 650);
    EXPECT_EQ(rec.GetBestScore("a."), 0); // keys compare case-sensitively
    ASSERT_EQ(rec.m_vScores.size(), 2u);

    // Only stages standing on the map count towards the recomputed total.
    WorldMap.m_Nodes.resize(1);
    WorldMap.m_Nodes[0].m_Entries[0].m_StageFile = "B-1.stg4";
    WorldMap.m_Nodes[0].m_Entries[0].m_CourseOn = 1;
    WorldMap.m_Nodes[0].m_Entries[0].m_Course = 1;
    WorldMap.m_Nodes[0].m_Entries[0].m_Part = 1;
    rec.RecalcTotalScore();
    EXPECT_EQ(rec.m_nTotalScore, 300);
}

TEST_F(SaveDataTest, StageStartAndRetry)
{
    SystemData.m_StoryRestoreVars = 0;
    SystemData.m_ChallengeRestoreVars = 1;
    SystemData.m_FreeRestoreVars = 0;
    SystemData.m_StartStageRestoreVars = 1;
    struct {
        int32_t bAll, nMode, bAtStart;
        bool bVars, bLives;
    } const kCases[] = {
        {1, 0, 0, true, true},   {0, 0, 0, false, false}, {0, 1, 0, true, false}, {0, 2, 0, false, false},
        {0, 3, 0, true, false},  {0, 0, 1, true, false},  {0, 2, 1, true, false},
    };
    for (const auto& c : kCases) {
        cSaveData rec;
        rec.m_vCommonVar[5] = 1;
        rec.m_nLives = 3;
        rec.m_nGameScore = 100;
        rec.StoreStageStart();
        rec.m_vCommonVar[5] = 2;
        rec.m_nLives = 1;
        rec.m_nGameScore = 400;
        rec.RestoreStageStart(c.bAll, c.nMode, c.bAtStart);
        EXPECT_EQ(rec.m_vCommonVar[5], c.bVars ? 1 : 2) << c.bAll << c.nMode << c.bAtStart;
        EXPECT_EQ(rec.m_nLives, c.bLives ? 3 : 1) << c.bAll << c.nMode << c.bAtStart;
        EXPECT_EQ(rec.m_nGameScore, 100);
    }
    // Restoring before any stage start (no copy taken) keeps the variables.
    cSaveData fresh;
    fresh.m_vCommonVar[5] = 4;
    fresh.RestoreStageStart(1, 0, 0);
    EXPECT_EQ(fresh.m_vCommonVar.size(), 1001u);
    EXPECT_EQ(fresh.m_vCommonVar[5], 4);
}

TEST_F(SaveDataTest, ResetProgress)
{
    WorldMap.m_StartX = 4;
    WorldMap.m_StartY = 6;
    cSaveData rec;
    rec.m_vStageClear[0] = 0;
    rec.m_vStageClear[9] = 1;
    rec.m_nMapX = 1;
    rec.ResetProgress();
    EXPECT_EQ(rec.m_nResetCount, 1);
    EXPECT_EQ(rec.m_vStageClear[0], 1);
    EXPECT_EQ(rec.m_vStageClear[9], 0);
    EXPECT_EQ(rec.m_nMapX, 4);
    EXPECT_EQ(rec.m_nMapY, 6);
}

TEST_F(SaveDataTest, StepRankGenre)
{
    struct {
        uint8_t anOn[5];
        int32_t nGenre, nSteps, nResult;
    } const kCases[] = {
        {{0, 1, 0, 1, 0}, 3, 1, 1},  {{0, 1, 0, 1, 0}, 3, -1, 1}, {{0, 1, 0, 1, 0}, 1, 1, 3},
        {{0, 1, 0, 1, 0}, 0, 0, 1},  {{0, 1, 0, 1, 0}, 3, 0, 3},  {{0, 1, 0, 1, 0}, 0, 2, 3},
        {{0, 1, 0, 1, 0}, 0, 3, 1},  {{0, 1, 0, 1, 0}, 4, -2, 1}, {{1, 1, 1, 1, 1}, 4, 1, 0},
        {{1, 1, 1, 1, 1}, 0, -1, 4}, {{0, 0, 0, 0, 0}, 2, 1, 2},  {{0, 0, 1, 0, 0}, 2, 1, 2},
        {{0, 1, 0, 1, 0}, 2, 1000001, 3}, {{0, 1, 0, 1, 0}, 2, INT32_MIN, 3},
    };
    for (const auto& c : kCases) {
        SystemData.m_RankRules[1].m_Genres.assign(c.anOn, c.anOn + 5);
        cSaveData rec;
        rec.m_nRankGenre = c.nGenre;
        rec.StepRankGenre(1, c.nSteps);
        EXPECT_EQ(rec.m_nRankGenre, c.nResult) << c.nGenre << " by " << c.nSteps;
    }
    // No such mode: the checked access reports it and mode 0's rule stands in.
    SystemData.m_RankRules[0].m_Genres.assign({0, 0, 0, 0, 1});
    cSaveData rec;
    rec.m_nRankGenre = 2;
    rec.StepRankGenre(9, 1);
    EXPECT_EQ(rec.m_nRankGenre, 4);
}

// A genre a file held outside 0..4: each read of its switch is reported as a
// list read past the end is, and gives the first switch. The steps go on as
// far as they would end; where they would read on for ever, the genre stays
// as it was, so a save writes back what was read.
TEST_F(SaveDataTest, StepRankGenreFromAGenreOutsideTheFive)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    const uint8_t kFirstOff[5] = {0, 1, 0, 1, 0}, kFirstOn[5] = {1, 0, 0, 1, 0};
    struct {
        const uint8_t* pOn;
        int32_t nGenre, nSteps, nResult;
        std::vector<int32_t> vReported;
    } const kCases[] = {
        {kFirstOff, 7, 0, 7, {7}},
        {kFirstOff, 7, 1, 7, {8}},
        {kFirstOn, 7, 0, 7, {7}},
        {kFirstOn, 7, 1, 8, {8}},
        {kFirstOn, 7, 2, 9, {8, 9}},
        {kFirstOn, 7, -1, 6, {6}},
        {kFirstOff, 7, -1, 3, {6}},
        {kFirstOff, -1, 0, 1, {-1}},
        {kFirstOff, -1, 1, 1, {}},
        {kFirstOff, -1, -1, -1, {-2}},
        {kFirstOn, -1, 0, -1, {-1}},
        {kFirstOn, -1, 1, 0, {}},
        {kFirstOff, INT32_MIN, 0, 1, {INT32_MIN}},
        // The neighbours inside: wrapping, nothing reported.
        {kFirstOff, 4, 0, 1, {}},
        {kFirstOff, 4, 1, 1, {}},
        {kFirstOff, 0, -1, 3, {}},
        {kFirstOn, 4, 1, 0, {}},
        {kFirstOn, 0, -1, 3, {}},
    };
    for (const auto& c : kCases) {
        SystemData.m_RankRules[1].m_Genres.assign(c.pOn, c.pOn + 5);
        game.OpenReport();
        cSaveData rec;
        rec.m_nRankGenre = c.nGenre;
        rec.StepRankGenre(1, c.nSteps);
        std::string strLines;
        for (int32_t n : c.vReported) strLines += "err V[" + std::to_string(n) + "] ( 5 , 1 )\n";
        EXPECT_EQ(rec.m_nRankGenre, c.nResult) << c.nGenre << " by " << c.nSteps;
        EXPECT_EQ(game.ReportText(), strLines) << c.nGenre << " by " << c.nSteps;
    }
}

TEST_F(SaveDataTest, CopiesAreWhole)
{
    cSaveData a;
    a.m_vCommonVar[3] = 3;
    a.m_strStage = "S.";
    a.m_vCarry[0].m_Chara.m_nMaxHP = 44;
    cSaveData b;
    b = a;
    a.m_vCommonVar[3] = 4;
    EXPECT_EQ(b.m_vCommonVar[3], 3);
    EXPECT_EQ(b.m_strStage, "S.");
    EXPECT_EQ(b.m_vCarry[0].m_Chara.m_nMaxHP, 44);
    EXPECT_EQ(rec_io::SaveBytes(b).size(), rec_io::SaveBytes(a).size());
}

} // namespace
