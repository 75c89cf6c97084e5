#include "project/SaveSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sys/stat.h>

#include "PlayerBytes.h"
#include "RecIo.h"
#include "SaveKillRecords.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "project/PathTable.h"
#include "project/Globals.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"

namespace {

using player_bytes::SaveFile;
using player_bytes::tSave;

class SaveSlotsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_vInfinite = SystemData.m_InfiniteLives;
        m_vStart = SystemData.m_StartLives;
        platform::tLocalTime t{2024, 2, 4, 29, 23, 59, 58, 7};
        platform::SetLocalTimeOverride(&t);
        SaveSlots.assign(kSaveSlots, cSaveSlot());
        CreateStartupFolders();
    }
    void TearDown() override
    {
        SystemData.m_InfiniteLives = m_vInfinite;
        SystemData.m_StartLives = m_vStart;
        platform::SetLocalTimeOverride(nullptr);
        platform::SetAtomicCommitFailHook(nullptr);
        SaveSlots.assign(kSaveSlots, cSaveSlot());
    }
    tw_test::cTempGameFolder m_folder;

private:
    decltype(SystemData.m_InfiniteLives) m_vInfinite;
    decltype(SystemData.m_StartLives) m_vStart;
};

TEST_F(SaveSlotsTest, FileNames)
{
    struct {
        int32_t nSlot;
        const char* szName;
    } const kCases[] = {
        {0, "user_data\\story\\Story01.dat"},
        {4, "user_data\\story\\Story05.dat"},
        {98, "user_data\\story\\Story99.dat"},
        // Outside the list: a name no slot of the list has.
        {99, "user_data\\story\\Story100.dat"},
        {-1, "user_data\\story\\Story00.dat"},
        {-2, "user_data\\story\\Story-01.dat"},
        {INT32_MAX, "user_data\\story\\Story-2147483648.dat"},
    };
    for (const auto& c : kCases) {
        std::string strName = "old";
        MakeStoryFileName(strName, c.nSlot);
        EXPECT_EQ(strName, c.szName) << c.nSlot;
    }
}

// A save to a slot outside the list (a slot number from a damaged file) is
// written to the file that slot number names, which no slot of the list
// reads; the list's entry is read through the checked access: reported, the
// player asked to close, entry 0 marked. No slot's game is overwritten.
TEST_F(SaveSlotsTest, ASaveToASlotOutsideTheListWritesItsOwnFileAndAsksToClose)
{
    tSave other;
    other.nScore = 7;
    const std::string strSlot1 = SaveFile(834, other);
    const struct {
        int32_t nSlot;
        const char* szFile;
    } kCases[] = {{99, "Story100.dat"}, {150, "Story151.dat"}, {-1, "Story00.dat"}, {-5, "Story-04.dat"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nSlot);
        m_folder.WriteFile("user_data/story/Story01.dat", strSlot1);
        m_folder.OpenReport();
        platform::TakeRecordedMessages();
        SaveSlots.assign(kSaveSlots, cSaveSlot());
        cSaveData rec;
        rec.m_nScore = 42;
        EXPECT_EQ(rec.SaveToSlot(c.nSlot), 1);
        cSaveData back;
        ASSERT_EQ(rec_io::LoadBytes(back, m_folder.ReadFile(std::string("user_data/story/") + c.szFile)), 1);
        EXPECT_EQ(back.m_nScore, 42);
        EXPECT_EQ(back.m_SaveTime, (SYSTEMTIME{2024, 2, 4, 29, 23, 59, 58, 7}));
        EXPECT_EQ(m_folder.ReadFile("user_data/story/Story01.dat"), strSlot1);
        EXPECT_EQ(m_folder.ReportText(), "err V[" + std::to_string(c.nSlot) + "] ( 99 , " +
                                             std::to_string(sizeof(cSaveSlot)) + " )\n");
        const auto posts = platform::TakeRecordedMessages();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].nMsg, platform::WM_CLOSE);
        EXPECT_EQ(SaveSlots[0].m_bPresent, 1);
        EXPECT_EQ(SaveSlots[0].m_Time.wYear, 2024);
    }
}

TEST_F(SaveSlotsTest, SaveToSlotWritesTheFileAndMarksTheSlot)
{
    cSaveData rec;
    rec.m_nScore = 42;
    ASSERT_EQ(rec.SaveToSlot(4), 1);
    EXPECT_TRUE(m_folder.Exists("user_data/story/Story05.dat"));
    EXPECT_EQ(SaveSlots[4].m_bPresent, 1);
    EXPECT_EQ(SaveSlots[4].m_Time.wYear, 2024);
    EXPECT_EQ(SaveSlots[4].m_Time.wMinute, 59);
    EXPECT_EQ(SaveSlots[3].m_bPresent, 0);
    // The file is the record as written, its time the local time of the save.
    const std::string bytes = m_folder.ReadFile("user_data/story/Story05.dat");
    cSaveData back;
    ASSERT_EQ(rec_io::LoadBytes(back, bytes), 1);
    EXPECT_EQ(back.m_nScore, 42);
    EXPECT_EQ(back.m_SaveTime, (SYSTEMTIME{2024, 2, 4, 29, 23, 59, 58, 7}));
}

TEST_F(SaveSlotsTest, FailedWriteKeepsTheOldFileAndIsNotShownAsSaved)
{
    cSaveData first;
    first.m_nScore = 1;
    ASSERT_EQ(first.SaveToSlot(2), 1);
    const std::string old = m_folder.ReadFile("user_data/story/Story03.dat");
    SaveSlots[2].m_bPresent = 0;
    platform::SetAtomicCommitFailHook([] { return true; });
    cSaveData second;
    second.m_nScore = 2;
    EXPECT_EQ(second.SaveToSlot(2), 0);
    EXPECT_EQ(SaveSlots[2].m_bPresent, 0);
    EXPECT_EQ(second.SaveToSlot(6), 0);
    EXPECT_EQ(SaveSlots[6].m_bPresent, 0);
    // Outside the list the entry is read all the same: reported, nothing marked.
    m_folder.OpenReport();
    EXPECT_EQ(second.SaveToSlot(99), 0);
    EXPECT_NE(m_folder.ReportText().find("err V[99] ( 99 , "), std::string::npos);
    EXPECT_EQ(SaveSlots[0].m_bPresent, 0);
    platform::SetAtomicCommitFailHook(nullptr);
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Story03.dat"), old);
    EXPECT_FALSE(m_folder.Exists("user_data/story/Story07.dat"));
}

// A slot the player made read-only keeps its game, root or not: the save fails
// and the slot is not shown as saved. The slot beside it is still written over.
TEST_F(SaveSlotsTest, AReadOnlySlotKeepsItsGameAndIsNotShownAsSaved)
{
    cSaveData first;
    first.m_nScore = 1;
    ASSERT_EQ(first.SaveToSlot(2), 1);
    ASSERT_EQ(first.SaveToSlot(3), 1);
    const std::string old = m_folder.ReadFile("user_data/story/Story03.dat");
    ASSERT_EQ(::chmod((m_folder.Path() + "/user_data/story/Story03.dat").c_str(), 0444), 0);
    SaveSlots[2].m_bPresent = 0;
    SaveSlots[3].m_bPresent = 0;
    cSaveData second;
    second.m_nScore = 2;
    EXPECT_EQ(second.SaveToSlot(2), 0);
    EXPECT_EQ(SaveSlots[2].m_bPresent, 0);
    EXPECT_TRUE(m_folder.ReadFile("user_data/story/Story03.dat") == old) << "the read-only slot was written over";

    EXPECT_EQ(second.SaveToSlot(3), 1);
    EXPECT_EQ(SaveSlots[3].m_bPresent, 1);
    cSaveData back;
    ASSERT_EQ(rec_io::LoadBytes(back, m_folder.ReadFile("user_data/story/Story04.dat")), 1);
    EXPECT_EQ(back.m_nScore, 2);
}

TEST_F(SaveSlotsTest, ScanOverMissingNewerAndTruncatedFiles)
{
    tSave a;
    a.anTime[0] = 2001, a.anTime[1] = 5, a.anTime[3] = 6, a.anTime[4] = 7, a.anTime[5] = 8;
    tSave b = a;
    b.anTime[0] = 2002;
    const std::string fileA = SaveFile(834, a);
    m_folder.WriteFile("user_data/story/Story01.dat", fileA);
    m_folder.WriteFile("user_data/story/Story03.dat", SaveFile(834, b));
    // Newer than this player: refused.
    std::string newer = SaveFile(834, b);
    newer[0] = static_cast<char>(0x43); // version 835
    newer[1] = 0x03;
    m_folder.WriteFile("user_data/story/Story04.dat", newer);
    // Ends inside the common variables: a game, present with its time.
    m_folder.WriteFile("user_data/story/Story05.dat", fileA.substr(0, fileA.size() - 3000));
    // Ends inside its time: present, and it does not take the time of the slot before.
    m_folder.WriteFile("user_data/story/Story06.dat", fileA.substr(0, 170));
    // Holds no more than its version: present too.
    m_folder.WriteFile("user_data/story/Story07.dat", fileA.substr(0, 4));
    // Shorter than a version: it opens as well, and holds nothing.
    m_folder.WriteFile("user_data/story/Story08.dat", fileA.substr(0, 3));
    m_folder.WriteFile("user_data/story/Story99.dat", SaveFile(500, b));
    // Whatever the list held before: an absent slot is only marked absent
    // (its time is never shown).
    const SYSTEMTIME before{1999, 1, 0, 2, 3, 4, 0, 0};
    SaveSlots[1].m_bPresent = 1;
    SaveSlots[1].m_Time = before;
    ScanSaveSlots(SaveSlots);
    ASSERT_EQ(SaveSlots.size(), 99u);
    for (size_t i = 0; i < 99; ++i) {
        const bool bPresent = i == 0 || i == 2 || i == 4 || i == 5 || i == 6 || i == 7 || i == 98;
        EXPECT_EQ(SaveSlots[i].m_bPresent, bPresent ? 1 : 0) << i;
        if (i == 5 || i == 6 || i == 7) {
            EXPECT_EQ(SaveSlots[i].m_Time, SYSTEMTIME()) << i;
        }
    }
    EXPECT_EQ(SaveSlots[1].m_Time, before);
    EXPECT_EQ(SaveSlots[0].m_Time.wYear, 2001);
    EXPECT_EQ(SaveSlots[0].m_Time.wMinute, 8);
    EXPECT_EQ(SaveSlots[2].m_Time.wYear, 2002);
    EXPECT_EQ(SaveSlots[4].m_Time.wYear, 2001);
    EXPECT_EQ(SaveSlots[98].m_Time.wYear, 2002);

    // No slot files at all: every entry absent.
    std::filesystem::remove_all(m_folder.Path() + "/user_data");
    ScanSaveSlots(SaveSlots);
    for (const cSaveSlot& s : SaveSlots) EXPECT_EQ(s.m_bPresent, 0);
}

// A slot or challenge file cut short is the file's game as far as it goes and
// a new game's where it ends, never a mix with the game held before; a file
// that cannot be opened leaves the record as it was.
TEST_F(SaveSlotsTest, ACutSlotLoadsAsFarAsItGoes)
{
    tSave s;
    s.nScore = 77;
    s.nGameScore = 500;
    s.vCommonVar[9] = 9;
    s.vStageClear[5] = 1;
    const std::string file = SaveFile(834, s);
    // Cut by 8 bytes: the last two common variables are missing.
    m_folder.WriteFile("user_data/story/Story01.dat", file.substr(0, file.size() - 8));
    // Cut inside the stage flags: the common variables are not reached.
    m_folder.WriteFile("user_data/challenge/Challenge.dat", file.substr(0, file.size() - 4 * 1001 - 4 - 2000));
    cSaveData rec;
    rec.m_nScore = 5;
    rec.m_nLives = 3;
    rec.m_vCommonVar[9] = 1;
    rec.m_vCommonVar[1000] = 1;
    rec.m_vStageClear[7] = 1;
    EXPECT_EQ(rec.LoadFromSlot(0), 1);
    EXPECT_EQ(rec.m_nScore, 77);
    EXPECT_EQ(rec.m_nGameScore, 500);
    // The count the file holds; the two variables it does not reach are a new game's.
    ASSERT_EQ(rec.m_vCommonVar.size(), 1001u);
    EXPECT_EQ(rec.m_vCommonVar[1000], 0);
    EXPECT_EQ(rec.m_vCommonVar[9], 9);
    EXPECT_EQ(rec.m_vStageClear[5], 1);
    EXPECT_EQ(rec.m_vStageClear[7], 0);

    cSaveData challenge;
    challenge.m_vCommonVar[9] = 1;
    challenge.m_nScore = 5;
    EXPECT_EQ(challenge.LoadChallenge(), 1);
    EXPECT_EQ(challenge.m_nScore, 77);
    ASSERT_EQ(challenge.m_vStageClear.size(), 1000u); // 2,000 bytes of its flags are there: 500
    EXPECT_EQ(challenge.m_vStageClear[5], 1);
    EXPECT_EQ(challenge.m_vStageClear[999], 0);
    EXPECT_EQ(challenge.m_vCommonVar, cCheckedVector<int32_t>(1001, 0)); // a new game's
    // Missing: the record is unchanged.
    EXPECT_EQ(rec.LoadFromSlot(1), 0);
    EXPECT_EQ(rec.m_nScore, 77);
    // Empty: it opens, and holds nothing of a game: a new game's.
    m_folder.WriteFile("user_data/challenge/Challenge.dat", "");
    EXPECT_EQ(challenge.LoadChallenge(), 1);
    EXPECT_EQ(challenge.m_nScore, 0);

    // Saved again: the old bytes are kept beside the slot once, before its first write.
    ASSERT_EQ(rec.SaveToSlot(0), 1);
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Story01.dat.damaged"), file.substr(0, file.size() - 8));
    EXPECT_NE(m_folder.ReadFile("user_data/story/Story01.dat"), file.substr(0, file.size() - 8));
}

// A whole file of an older version loads over the game held, as any record
// does: what its version lacks keeps its value. Only a file cut short starts
// from a new game.
TEST_F(SaveSlotsTest, AWholeOlderSlotKeepsWhatItsVersionLacks)
{
    tSave s;
    s.strStage = "Forest.";
    s.nScore = 77;
    s.bNextPos = 1, s.nNextX = 5, s.nNextY = 6; // 678 has no facing yet
    for (const int32_t v : {678, 700}) {
        const std::string file = SaveFile(v, s);
        m_folder.WriteFile("user_data/story/Story01.dat", file);
        m_folder.WriteFile("user_data/challenge/Challenge.dat", file);
        for (const int nMode : {0, 1}) {
            cSaveData rec;
            rec.m_strRankKey = "before.";
            rec.m_bCourse = 1, rec.m_nCourse = 77, rec.m_nCoursePart = 78;
            rec.m_nNextDir = 1;
            ASSERT_EQ(nMode == 0 ? rec.LoadFromSlot(0) : rec.LoadChallenge(), 1);
            EXPECT_EQ(rec.m_strStage, "Forest.") << v << " " << nMode;
            EXPECT_EQ(rec.m_nScore, 77) << v << " " << nMode;
            EXPECT_EQ(rec.m_nNextY, 6) << v << " " << nMode;
            EXPECT_EQ(rec.m_strRankKey, "before.") << v << " " << nMode;
            EXPECT_EQ(rec.m_nCourse, 77) << v << " " << nMode;
            EXPECT_EQ(rec.m_nCoursePart, 78) << v << " " << nMode;
            EXPECT_EQ(rec.m_nNextDir, v == 678 ? 1 : 0) << v << " " << nMode;
        }
    }
}

TEST_F(SaveSlotsTest, LivesRuleAfterLoading)
{
    struct {
        int32_t nMode, bInfinite, nStart, nLives, nShown, nLivesAfter, nShownAfter;
    } const kCases[] = {
        {0, 1, 5, 3, 4, 999999, 999999}, // unlimited switched on after the save
        {0, 0, 5, 999999, 999999, 5, 999999}, // switched off again: the mode's start lives
        {0, 0, 5, 3, 4, 3, 4},
        {1, 1, 5, 3, 4, 999999, 999999},
        {1, 0, 6, 999999, 999999, 6, 999999},
    };
    for (const auto& c : kCases) {
        SystemData.m_InfiniteLives.assign(4, 0);
        SystemData.m_StartLives.assign(4, 9);
        SystemData.m_InfiniteLives[static_cast<size_t>(c.nMode)] = c.bInfinite;
        SystemData.m_StartLives[static_cast<size_t>(c.nMode)] = c.nStart;
        tSave s;
        s.nLives = c.nLives;
        s.nLivesShown = c.nShown;
        m_folder.WriteFile("user_data/story/Story01.dat", SaveFile(834, s));
        m_folder.WriteFile("user_data/challenge/Challenge.dat", SaveFile(834, s));
        cSaveData rec;
        ASSERT_EQ(c.nMode == 0 ? rec.LoadFromSlot(0) : rec.LoadChallenge(), 1);
        EXPECT_EQ(rec.m_nLives, c.nLivesAfter) << c.nMode << " " << c.bInfinite << " " << c.nLives;
        EXPECT_EQ(rec.m_nLivesShown, c.nShownAfter) << c.nMode << " " << c.bInfinite << " " << c.nLives;
    }
}

TEST_F(SaveSlotsTest, ChallengeFileRoundTrip)
{
    cSaveData rec;
    rec.m_nChallengeOpen = 3;
    rec.m_nStageNo = 2;
    ASSERT_EQ(rec.SaveChallenge(), 1);
    EXPECT_TRUE(m_folder.Exists("user_data/challenge/Challenge.dat"));
    cSaveData back;
    ASSERT_EQ(back.LoadChallenge(), 1);
    EXPECT_EQ(back.m_nChallengeOpen, 3);
    EXPECT_EQ(back.m_nStageNo, 2);
}

// A new game keeps the time of the last save (it is no registered member):
// a story continued from a slot saved at 2001-05-06 07:08, then a new
// challenge (no challenge file: a new game), writes that time into the
// challenge file.
TEST_F(SaveSlotsTest, ANewGameKeepsTheTimeOfTheLastSave)
{
    tSave saved;
    saved.anTime[0] = 2001, saved.anTime[1] = 5, saved.anTime[3] = 6, saved.anTime[4] = 7, saved.anTime[5] = 8;
    m_folder.WriteFile("user_data/story/Story01.dat", SaveFile(834, saved));
    cSaveData rec;
    ASSERT_EQ(rec.LoadFromSlot(0), 1);
    rec.ResetForNewGame();
    EXPECT_EQ(rec.m_nSlot, -1);
    ASSERT_EQ(rec.SaveChallenge(), 1);
    cSaveData back;
    ASSERT_EQ(back.LoadChallenge(), 1);
    EXPECT_EQ(back.m_SaveTime, (SYSTEMTIME{2001, 5, 0, 6, 7, 8, 0, 0}));
}

// The report says what is true of a challenge file that is not loaded: a first
// challenge finds none, which is not a file that cannot be read. An empty file
// opens, and is a new game's.
TEST_F(SaveSlotsTest, AChallengeFileNotLoadedIsReportedMissingOrUnreadable)
{
    m_folder.OpenReport();
    cSaveData rec;
    EXPECT_EQ(rec.LoadChallenge(), 0);
    m_folder.WriteFile("user_data/challenge/Challenge.dat", "");
    rec.m_nScore = 5;
    EXPECT_EQ(rec.LoadChallenge(), 1);
    EXPECT_EQ(rec.m_nScore, 0);
    std::filesystem::remove(m_folder.Path() + "/user_data/challenge/Challenge.dat");
    std::filesystem::create_directory(m_folder.Path() + "/user_data/challenge/Challenge.dat");
    EXPECT_EQ(rec.LoadChallenge(), 0);
    const std::string strReport = m_folder.ReportText();
    EXPECT_EQ(strReport.rfind("user_data\\challenge\\Challenge.dat is missing\n"
                              "data file \"user_data\\challenge\\Challenge.dat\" is broken at byte 0: the file ends early\n",
                              0),
              0u);
    EXPECT_NE(strReport.find("user_data\\challenge\\Challenge.dat cannot be read\n"), std::string::npos);
}

#ifdef TW_SAVEKILL_HELPER
// A process killed at any moment of a save leaves the old game or the new
// one in the slot, never a mix and never a broken file. The helper forks
// each writer; the test kills it with SIGKILL after a random delay.
TEST_F(SaveSlotsTest, KilledSaveLeavesTheOldOrTheNewFile)
{
    platform::SetLocalTimeOverride(nullptr);
    cSaveData first;
    save_kill::MakeGame(first, 1);
    ASSERT_EQ(first.SaveToSlot(0), 1);
    int nInFile = 1;
    tw_test::cChildProcess helper;
    ASSERT_TRUE(helper.Start({TW_SAVEKILL_HELPER, m_folder.Path()}));
    std::mt19937 rng(20);
    int nOld = 0, nNew = 0;
    // Kill moments span a few writes; on a loaded machine a write takes longer,
    // so the span widens while no write has finished (and narrows while all do).
    unsigned nSpan = 8000;
    for (int i = 0; i < 200; ++i) {
        // The writer saves the game the slot does not hold first, then the two in turn.
        std::string strPid, strSignal;
        ASSERT_TRUE(helper.WriteLine("0 " + std::to_string(3 - nInFile)));
        ASSERT_TRUE(helper.ReadLine(strPid)) << "the helper ended";
        tw_test::SleepMicroseconds(std::uniform_int_distribution<unsigned>(0, nSpan)(rng));
        tw_test::KillProcess(std::stoi(strPid));
        ASSERT_TRUE(helper.ReadLine(strSignal));
        ASSERT_EQ(strSignal, "9") << "the writer ended before it was killed";
        cSaveData rec;
        ASSERT_EQ(rec.LoadFromSlot(0), 1) << "kill " << i;
        const int n = save_kill::WhichGame(rec);
        ASSERT_NE(n, 0) << "kill " << i << ": a game that is neither";
        (n == nInFile ? nOld : nNew) += 1;
        nInFile = n;
        if (i % 10 == 9 && nNew == 0) nSpan = std::min(nSpan * 2, 2000000u);
        if (i % 10 == 9 && nOld == 0) nSpan = std::max(nSpan / 2, 500u);
    }
    EXPECT_GT(nOld, 0);
    EXPECT_GT(nNew, 0);
    // Temporary files of writes cut short lie beside the slot; the slot itself is whole.
    int nCut = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_folder.Path() + "/user_data/story"))
        nCut += e.path().filename().string().rfind(".tw-save-", 0) == 0;
    std::printf("200 kills: %d left the old game, %d a new one; %d writes cut short\n", nOld, nNew, nCut);
}
#endif

} // namespace
