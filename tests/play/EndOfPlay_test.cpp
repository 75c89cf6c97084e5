// End of play: the totals and extra lives, the ranking places, the result
// screen with the registration in each mode (name entry, ranking file, the
// ranking list), and the choice of what follows. The expected values are
// worked out from the rules by hand; the ranking file is compared with bytes
// written by the test byte writer.
#include "PlayTestEnv.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/MainWindow.h"
#include "play/Replay.h"
#include "project/OptionData.h"
#include "stagedata/Inherit.h"
#include "project/PathTable.h"
#include "project/PlayerBytes.h"
#include "project/RankFile.h"
#include "project/WorldMap.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "ui/NameEntryDialog.h"
#include "ui/Window.h"

using namespace play_test;

namespace {

constexpr int kVkF3 = 0x72;
constexpr int kVkF1 = 0x70;

// A scene that lists the message windows it is asked for.
class cResultScene : public cCountingScene {
public:
    int32_t ShowMessage(const cMessageSetup& setup, int32_t, int32_t) override
    {
        m_vNotices.push_back(setup);
        return static_cast<int32_t>(m_vNotices.size());
    }
    void CloseMessage(int32_t) override { ++m_nClosed; }
    std::vector<cMessageSetup> m_vNotices;
    int32_t m_nClosed = 0;
};

class cStubDrawer : public platform::cDialogTextDrawer {
public:
    int LineHeight() override { return 12; }
    int Measure(std::string_view s) override { return 6 * static_cast<int>(s.size()); }
    void Draw(platform::tPixels&, int, int, std::string_view, uint32_t) override {}
};

class EndOfPlayTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        m_nQueue = platform::CreateThreadQueue();
        platform::BindThreadQueue(m_nQueue);
        bActive = 1;
        AppHooks.BeginFrame = [this] {
            ++m_nFrames;
            if (m_fnKeys) m_fnKeys(m_nFrames);
            return true;
        };
        AppHooks.PresentFrame = [this] {
            ++m_nPresents;
            return 1;
        };
        // The test thread is the window thread: sounds are recorded, the
        // name-entry request goes through the window procedure to the dialog.
        platform::OpenMainQueue([this](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM l) -> platform::LRESULT {
            if (nMsg == UM_PLAY_SE) m_vSounds.push_back(static_cast<int32_t>(wParam));
            if (nMsg == UM_NAME_ENTRY) {
                ++m_nNameEntries;
                return MainWndProc(nMsg, wParam, l);
            }
            if (nMsg == UM_SAVE_REPLAY) {
                ++m_nReplaySaves;
                return MainWndProc(nMsg, wParam, l);
            }
            return 0;
        });
        InstallPlayHooks();
        AppHooks.RunRequestDialog = [](uint32_t, std::string* pText) {
            cNameEntryDialog dlg(102, nullptr, 1, &WindowList, pText);
            return dlg.DoModal(0) ? 1 : 0;
        };
        platform::SetDialogTextDrawer(std::make_shared<cStubDrawer>());
        TypeName("ABC");
        CreateStartupFolders();
        m_pOldStage = GetRunningStage();
        m_pOldPalette = GetCommonPalette();
        InstallProjectPalettes(); // the next stage loads into the running stage record
        OptionData = cOptionData();
        SystemData.m_ExtraLifeOn = 0;
        RankFile.Reset();
        MakeStage(20, 15);
        for (int32_t c = 0; c < 20; ++c) PlaceBlock(c, 3);
        m_pResult = std::make_unique<cResultScene>();
        m_pResult->SetStage(0, 1);
        lpPlayScene = m_pResult.get();
    }
    void TearDown() override
    {
        lpPlayScene = nullptr;
        m_pResult.reset();
        SetRunningStage(m_pOldStage);
        SetCommonPalette(m_pOldPalette);
        platform::SetDialogScript({});
        platform::SetDialogTextDrawer(nullptr);
        platform::CloseMainQueue();
        platform::SetMainWindowPoster(nullptr);
        AppHooks.BeginFrame = nullptr;
        AppHooks.PresentFrame = nullptr;
        AppHooks.RunRequestDialog = nullptr;
        AppHooks.GetPlayRankName = nullptr;
        AppHooks.AbortPlay = nullptr;
        AppHooks.GetStageFrameRate = nullptr;
        AppHooks.StartStageAtStart = nullptr;
        platform::test_input::ClearOverrides();
        platform::ReleaseThreadQueue(m_nQueue);
        bActive = 0;
        cPlayTest::TearDown();
    }

    // The name-entry dialog gets this text typed and Enter.
    void TypeName(const std::string& strUtf8)
    {
        platform::SetDialogScript([strUtf8](platform::HDLG h, int nPass) {
            if (nPass == 0) {
                platform::InjectText(h, strUtf8);
                platform::PressKey(h, platform::VK_RETURN);
            }
            if (nPass > 50) platform::EndDialog(h, 0);
        });
    }

    // One frame of the game loop: the frame start, controller 0, the scene.
    void Frame()
    {
        AppHooks.BeginFrame();
        UpdateControllerInput();
        m_pResult->Run();
    }

    int32_t CountSound(int32_t n) const { return static_cast<int32_t>(std::count(m_vSounds.begin(), m_vSounds.end(), n)); }

    uint32_t m_nQueue = 0;
    int m_nFrames = 0;
    int m_nPresents = 0;
    int m_nNameEntries = 0;
    int m_nReplaySaves = 0;
    std::vector<int32_t> m_vSounds;
    std::function<void(int)> m_fnKeys;
    std::unique_ptr<cResultScene> m_pResult;
    cStage* m_pOldStage = nullptr;
    cDefSet* m_pOldPalette = nullptr;
};

TEST(ExtraLives, CountedFromTheStepsTheTotalCrossed)
{
    const struct {
        int32_t nOld, nNew, nStep, nWant;
    } kCases[] = {
        {9500, 10700, 5000, 1},   // crosses 10,000
        {0, 10000, 5000, 2},      // 5,000 and 10,000 at once
        {0, 4999, 5000, 0},
        {5000, 5000, 5000, 0},    // nothing scored
        {10700, 9000, 5000, 0},   // the total fell
        {100, 900, 0, 0},         // no step
        {-100, 4900, 5000, 0},    // integer division toward zero: -100 / 5000 is 0
        {INT32_MIN, INT32_MAX, -1, 0}, // a negative step counts downwards: no lives
        {0, INT32_MAX, 1, INT32_MAX},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CountExtraLives(c.nOld, c.nNew, c.nStep), c.nWant) << c.nOld << " -> " << c.nNew << " / " << c.nStep;
}

// The totals grow by this play; extra lives at the score step, each with its
// sound and a 30-frame notice over the hero while the stage stands.
TEST_F(EndOfPlayTest, TotalsAndExtraLives)
{
    const struct {
        const char* szWhat;
        int32_t nOldTotal, nScore, bOn, nStep, nLives, bTimeLimit;
        int32_t nWantLives, nWantNotices;
    } kCases[] = {
        {"one step crossed", 9500, 1200, 1, 5000, 3, 1, 4, 1},
        {"two steps at once", 0, 10000, 1, 5000, 3, 0, 5, 2},
        {"no step crossed", 0, 4999, 1, 5000, 3, 1, 3, 0},
        {"extra lives off", 9500, 1200, 0, 5000, 3, 1, 3, 0},
        {"no score step", 9500, 1200, 1, 0, 3, 1, 3, 0},
        {"unlimited lives", 0, 10000, 1, 5000, 999999, 1, 999999, 0},
        {"at most 99", 9500, 1200, 1, 5000, 99, 1, 99, 1},
        {"above 99 is not cut", 9500, 1200, 1, 5000, 150, 1, 150, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        SystemData.m_ExtraLifeOn = c.bOn;
        SystemData.m_ExtraLifeScore = c.nStep;
        SaveData.m_nLives = c.nLives;
        SaveData.m_nGameScore = c.nOldTotal;
        SaveData.m_nScore = c.nScore;
        SaveData.m_nSumTimeLeft = 40;
        SaveData.m_nSumPlayTime = 1000;
        SaveData.m_nSumHp = 7;
        SaveData.m_nSumSp = 2;
        cPlayWorld& w = m_pResult->m_World;
        w.m_bNoTimeLimit = c.bTimeLimit ? 0 : 1;
        w.m_nTimeLeft = c.bTimeLimit ? 25 : 999;
        w.m_nPlayTime = 1234;
        cHero* pHero = w.PlayerHero();
        ASSERT_NE(pHero, nullptr);
        pHero->m_nHp = 6;
        pHero->m_nSp = 3;
        m_vSounds.clear();
        m_pResult->m_vNotices.clear();
        m_nPresents = 0;
        w.m_nEndRequest = 1;
        m_pResult->EndOfPlay();
        EXPECT_EQ(m_pResult->m_nState, cPlayScene::STATE_RESULT);
        EXPECT_EQ(SaveData.m_nGameScore, c.nOldTotal + c.nScore);
        EXPECT_EQ(SaveData.m_nSumTimeLeft, c.bTimeLimit ? 65 : 40); // a stage without a limit adds nothing
        EXPECT_EQ(SaveData.m_nSumPlayTime, 2234);
        EXPECT_EQ(SaveData.m_nSumHp, 13);
        EXPECT_EQ(SaveData.m_nSumSp, 5);
        EXPECT_EQ(SaveData.m_nLives, c.nWantLives);
        EXPECT_EQ(CountSound(14), 1);
        EXPECT_EQ(CountSound(15), c.nWantNotices);
        ASSERT_EQ(static_cast<int32_t>(m_pResult->m_vNotices.size()), c.nWantNotices);
        for (const cMessageSetup& n : m_pResult->m_vNotices) {
            EXPECT_EQ(n.m_nKind, 3);
            EXPECT_EQ(n.m_nDisplayTime, 30);
            EXPECT_EQ(n.m_nCharaId, pHero->m_nId);
        }
        // Each notice holds the stage for its 30 frames (drawn and shown each frame).
        EXPECT_EQ(m_nPresents, 30 * c.nWantNotices);
    }
}

// The ranking places: only at the end of a course or for a single stage, not
// in test play, for the genres both the game mode and the stage rank.
TEST_F(EndOfPlayTest, RankingPlaces)
{
    m_folder.WriteFile("data/stg4/.keep", "");
    Stage.m_strFileName = "data\\stg4\\walk-1.stg4_834";
    ASSERT_EQ(Stage.SaveFile("data\\stg4\\walk-2.stg4_834"), 1);
    RankFile.Reset();
    InsertRankEntry(RankFile.m_vLists[0], "old", 5000);
    for (int32_t i = 0; i < 20; ++i) InsertRankEntry(RankFile.m_vLists[2], "fast", 100); // play time full of 1.00 s
    const struct {
        const char* szWhat;
        int32_t bRanking, bAtStart, bTest, bNumbered, nNext;
        uint8_t aMode[5], aStage[5];
        int32_t anWant[5];
        int32_t bReached;
    } kCases[] = {
        {"single stage", 1, 0, 0, 0, 0, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, {1, -1, -1, -1, -1}, 1},
        {"both switches needed", 1, 0, 0, 0, 0, {1, 1, 0, 1, 1}, {0, 1, 1, 0, 1}, {-1, 0, -1, -1, 0}, 1},
        {"rankings off", 0, 0, 0, 0, 0, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1}, 0},
        {"off but given at start", 0, 1, 0, 0, 0, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, -1, -1, -1, -1}, 1},
        {"the course goes on", 1, 0, 0, 1, 2, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1}, 0},
        {"the course ends", 1, 0, 0, 1, 3, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, -1, -1, -1, -1}, 1},
        {"test play", 1, 0, 1, 0, 0, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1}, 0},
        {"a full list", 1, 0, 0, 0, 0, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {-1, -1, -1, -1, -1}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        SceneManager.m_nRanking = c.bRanking;
        g_bStageAtStart = c.bAtStart;
        bTestPlay = c.bTest;
        SaveData.m_bNumbered = c.bNumbered;
        SaveData.m_strStage = "data\\stg4\\walk.";
        SaveData.m_nGameScore = 0;
        SaveData.m_nScore = 1000;
        SaveData.m_nSumTimeLeft = SaveData.m_nSumHp = SaveData.m_nSumSp = SaveData.m_nSumPlayTime = 0;
        SystemData.m_RankRules[2].m_Genres.assign(c.aMode, c.aMode + 5);
        Stage.m_vResultItem.assign(c.aStage, c.aStage + 5);
        cPlayWorld& w = m_pResult->m_World;
        w.m_nNextStageNo = c.nNext;
        w.m_nPlayTime = 150; // 1.50 s: slower than every entry of the full list
        w.m_bNoTimeLimit = 1;
        m_pResult->EndOfPlay();
        for (int32_t g = 0; g < 5; ++g) EXPECT_EQ(m_pResult->m_RankPlaces[g], c.anWant[g]) << "genre " << g;
        EXPECT_EQ(m_pResult->m_bPlaceReached, c.bReached);
        EXPECT_EQ(m_pResult->m_bRegistered, 0);
    }
    g_bStageAtStart = 0;
    bTestPlay = 0;
}

// The registration modes on the result screen: 0 and 1 by F3, 2 and 3 by the
// decide button that leaves it; 0 and 2 ask for the name. Registration happens
// once, the ranking list waits for the decide button, and the ranking file
// then holds the entry.
TEST_F(EndOfPlayTest, ResultScreenRegistersInEachMode)
{
    // The old ranking, written field by field: two scores in genre 0.
    std::vector<player_bytes::tRankList> vOld(5);
    const int32_t kHigher[5] = {1, 1, 0, 1, 1};
    for (int32_t g = 0; g < 5; ++g) vOld[g].bHigherBetter = kHigher[g];
    vOld[0].vEntries[0] = {1, 5000, "old"};
    vOld[0].vEntries[1] = {1, 100, "low"};
    std::vector<player_bytes::tRankList> vNew = vOld;
    vNew[0].vEntries[1] = {1, 1000, "ABC"};
    vNew[0].vEntries[2] = {1, 100, "low"};
    const std::string strOld = player_bytes::RankFile(834, vOld);

    const struct {
        int32_t nMode;
        int32_t bF3;          // F3 held from frame 10 to 20
        const char* szName;   // the name in the file; null: nothing registered
        int32_t nNameEntries;
    } kCases[] = {
        {0, 1, "ABC", 1},
        {0, 0, nullptr, 0}, // without F3 leaving registers nothing
        {1, 1, "opt", 0},
        {2, 0, "ABC", 1},   // the decide button that leaves registers
        {2, 1, "ABC", 1},   // F3 does nothing in mode 2
        {3, 0, "opt", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("mode " + std::to_string(c.nMode) + (c.bF3 ? " with F3" : ""));
        m_folder.WriteFile("user_data/free/walk.rkg", strOld);
        OptionData.m_nRankMode = c.nMode;
        OptionData.m_strRankName = "opt";
        SaveData.m_strRankName = "aaa";
        SaveData.m_strStage = "data\\stg4\\walk.";
        SaveData.m_bNumbered = 0;
        SceneManager.m_nRanking = 1;
        SceneManager.m_nTitleChoice = 3;
        SystemData.m_RankRules[2].m_Genres.assign({1, 0, 0, 0, 0});
        Stage.m_vResultItem.assign({1, 1, 1, 1, 1});
        Stage.m_bClearPicture = 1;
        Stage.m_bNoResultPanel = 0;
        LoadRanking(RankFile, SceneManager.m_nGameMode, SaveData);
        SaveData.m_nGameScore = 0;
        SaveData.m_nScore = 1000;
        m_pResult->m_World.m_nEndRequest = 1;
        m_pResult->EndOfPlay();
        ASSERT_EQ(m_pResult->m_bPlaceReached, 1);
        ASSERT_EQ(m_pResult->m_RankPlaces[0], 1);
        m_pResult->m_nSubState = 0;
        m_vSounds.clear();
        m_nNameEntries = 0;
        m_nFrames = 0;
        // F3 held at 10-40: it registers at 10 (the ranking list then runs the
        // frames up to the decide button at 30), later frames of F3 find the
        // results registered. The result screen counts 4 a frame and takes the
        // decide button once above 199: Z at 30 comes too early for it, Z at
        // 100-101 leaves (modes 2 and 3 register there; their list ignores the
        // held press and closes at the press of 130).
        const int32_t bF3 = c.bF3;
        m_fnKeys = [bF3](int n) {
            platform::test_input::SetKey(kVkF3, bF3 && n >= 10 && n <= 40);
            platform::test_input::SetKey('Z', n == 30 || n == 100 || n == 101 || n == 130);
        };
        while (m_pResult->m_nState == cPlayScene::STATE_RESULT && m_nFrames < 300) Frame();
        EXPECT_EQ(m_pResult->m_nState, cPlayScene::STATE_FADEOUT);
        EXPECT_EQ(SceneManager.m_nNextType, SCENE_PLAY); // a single free stage starts again
        EXPECT_EQ(m_nNameEntries, c.nNameEntries);
        const std::string strFile = m_folder.ReadFile("user_data/free/walk.rkg");
        if (c.szName) {
            std::vector<player_bytes::tRankList> vWant = vNew;
            vWant[0].vEntries[1].strName = c.szName;
            EXPECT_EQ(strFile, player_bytes::RankFile(834, vWant));
            EXPECT_EQ(m_pResult->m_bRegistered, 1);
            EXPECT_EQ(CountSound(16), 1);
            EXPECT_EQ(m_nFrames, c.nMode <= 1 ? 100 : 130);
        } else {
            EXPECT_EQ(strFile, strOld);
            EXPECT_EQ(CountSound(16), 0);
            EXPECT_EQ(m_nFrames, 100);
        }
        EXPECT_EQ(SaveData.m_strRankName, c.nNameEntries ? "ABC" : "aaa");
    }
}

// F1 on the result screen saves the replay, and the frame ends there: the
// screen's counter (4 a frame once it has started) does not move while F1 is
// held, and counts on from the first frame without it.
TEST_F(EndOfPlayTest, AReplaySaveEndsTheResultFrame)
{
    SystemData.m_ReplayOn = 1;
    SceneManager.m_nTitleChoice = 3;
    Replay.Reset();
    Replay.RecordFrame(0, 0);
    Stage.m_bClearPicture = 1;
    Stage.m_bNoResultPanel = 0;
    AppHooks.RunRequestDialog = [](uint32_t, std::string*) { return 0; }; // the chooser is cancelled
    cResultScene& scene = *m_pResult;
    scene.m_nState = cPlayScene::STATE_RESULT;
    scene.m_nSubState = 0;
    scene.m_nReadyCount = 77;
    m_fnKeys = [](int n) { platform::test_input::SetKey(kVkF1, n <= 3); };
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m_nReplaySaves, 3);
    EXPECT_EQ(CountSound(1), 3);
    EXPECT_EQ(scene.m_nSubState, 0); // never reached the sub-state step
    EXPECT_EQ(scene.m_nReadyCount, 77);
    Frame();
    EXPECT_EQ(m_nReplaySaves, 3);
    EXPECT_EQ(scene.m_nSubState, 1);
    EXPECT_EQ(scene.m_nReadyCount, 4); // started at 0, then 4 a frame
    SystemData.m_ReplayOn = 0;
    Replay.Reset();
}

// A ranking file that cannot be written is reported; the old file stays whole.
TEST_F(EndOfPlayTest, AFailedRankingWriteKeepsTheOldFile)
{
    std::vector<player_bytes::tRankList> vOld(5);
    vOld[0].vEntries[0] = {1, 5000, "old"};
    const std::string strOld = player_bytes::RankFile(834, vOld);
    m_folder.WriteFile("user_data/free/walk.rkg", strOld);
    OptionData.m_nRankMode = 1;
    SaveData.m_strStage = "data\\stg4\\walk.";
    SceneManager.m_nRanking = 1;
    SystemData.m_RankRules[2].m_Genres.assign({1, 0, 0, 0, 0});
    Stage.m_vResultItem.assign({1, 0, 0, 0, 0});
    LoadRanking(RankFile, SceneManager.m_nGameMode, SaveData);
    SaveData.m_nScore = 9000;
    m_pResult->EndOfPlay();
    ASSERT_EQ(m_pResult->m_bPlaceReached, 1);
    // The new file is written but cannot take the old one's place.
    platform::SetAtomicCommitFailHook([] { return true; });
    m_fnKeys = [](int n) { platform::test_input::SetKey('Z', n == 3); };
    m_pResult->RegisterRanking();
    platform::SetAtomicCommitFailHook(nullptr);
    EXPECT_EQ(m_pResult->m_bRegistered, 1);
    EXPECT_EQ(m_folder.ReadFile("user_data/free/walk.rkg"), strOld);
    EXPECT_NE(m_folder.ReportText().find("ranking: the results of"), std::string::npos);
}

// A cleared challenge stage whose progress cannot be written says so; the old
// file stays whole and the list follows as after a write.
TEST_F(EndOfPlayTest, AFailedChallengeWriteKeepsTheOldFileAndSaysSo)
{
    m_folder.WriteFile("user_data/challenge/Challenge.dat", "old");
    SystemData.m_ChallengeCount = 3;
    SceneManager.m_nTitleChoice = 2;
    SaveData.m_bNumbered = 0;
    SaveData.m_nStageNo = 2;
    SaveData.m_vChallenge.resize(3);
    platform::SetAtomicCommitFailHook([] { return true; });
    const int32_t nNext = m_pResult->DecideAfterPlay();
    platform::SetAtomicCommitFailHook(nullptr);
    EXPECT_EQ(nNext, SCENE_CHALLENGE);
    EXPECT_EQ(m_folder.ReadFile("user_data/challenge/Challenge.dat"), "old");
    EXPECT_NE(m_folder.ReportText().find("challenge: the progress could not be saved; the file is unchanged"),
              std::string::npos)
        << m_folder.ReportText();
}

// The ranking list after a registration: button 4 steps through the genres
// the game mode ranks (with its sound), the decide button closes it; a press
// of the decide button held from before does not close it at once.
TEST_F(EndOfPlayTest, RankingListStepsGenresUntilTheDecideButton)
{
    OptionData.m_nRankMode = 3;
    OptionData.m_strRankName = "opt";
    SaveData.m_strStage = "data\\stg4\\walk.";
    SaveData.m_nRankGenre = 0;
    SceneManager.m_nRanking = 1;
    SystemData.m_RankRules[2].m_On = 1;
    SystemData.m_RankRules[2].m_Genres.assign({1, 0, 1, 0, 1});
    Stage.m_vResultItem.assign({1, 1, 1, 1, 1});
    RankFile.Reset();
    SaveData.m_nScore = 10;
    m_pResult->EndOfPlay();
    ASSERT_EQ(m_pResult->m_bPlaceReached, 1);
    // Z held at the start (the press that left the result screen) until 3,
    // button 4 (V) pressed at 5 and 8, Z again at 12.
    platform::test_input::SetKey('Z', true);
    UpdateControllerInput();
    m_nFrames = 0;
    m_fnKeys = [](int n) {
        platform::test_input::SetKey('Z', n <= 3 || n == 12);
        platform::test_input::SetKey('V', n == 5 || n == 8);
    };
    m_pResult->RegisterRanking();
    EXPECT_EQ(m_nFrames, 12);
    EXPECT_EQ(CountSound(6), 2);
    EXPECT_EQ(SaveData.m_nRankGenre, 4); // 0 -> 2 -> 4
    EXPECT_EQ(m_nPresents, 11);
    // Registered once: a second call changes nothing.
    m_nFrames = 0;
    m_pResult->RegisterRanking();
    EXPECT_EQ(m_nFrames, 0);
    EXPECT_EQ(RankFile.m_vLists[0].m_vEntries[1].m_bUsed, 0);
}

// A scripted clear from the play state: an item whose commands clear the
// stage ends the play; the result screen takes F3, the name entry gets "ABC"
// typed through the window procedure's dialog, the ranking list closes on the
// decide button, the next decide button leaves, and the fade-out starts the
// same free stage again. The ranking file then holds the entry.
TEST_F(EndOfPlayTest, ScriptedClearThroughResultNameEntryAndRanking)
{
    std::string strStarted;
    AppHooks.StartFreeStage = [&](const char* szFile) {
        strStarted = szFile;
        return 1;
    };
    OptionData.m_nRankMode = 0;
    SaveData.SetCurrentStage("data\\stg4\\walk.stg4", 0, 0, 0);
    SceneManager.m_nRanking = 1;
    SystemData.m_RankRules[2].m_Genres.assign({1, 0, 0, 0, 0});
    Stage.m_vResultItem.assign({1, 0, 0, 0, 0});
    Stage.m_strFileName = "data\\stg4\\walk.stg4_834";
    RankFile.Reset();
    cResultScene& scene = *m_pResult;
    cPlayWorld& w = scene.m_World;
    scene.m_nState = cPlayScene::STATE_PLAY;
    Frame();
    cItem& item = w.m_Items.Emplace(w);
    const cRectD box = w.PlayerHero()->m_ItemArea.Rect();
    item.m_nId = 1;
    item.m_bActive = 1;
    item.m_nLifeFrames = INT32_MAX;
    item.m_nBoxW = item.m_nBoxH = 16;
    item.m_dX = box.left;
    item.m_dY = box.top;
    item.m_dRight = box.left + 15;
    item.m_dBottom = box.top + 15;
    scene.m_nItemResult = 1;
    SaveData.m_nScore = 1200;
    Frame();
    ASSERT_EQ(scene.m_nState, cPlayScene::STATE_RESULT);
    EXPECT_EQ(scene.m_nOutcome, OUTCOME_CLEAR);
    ASSERT_EQ(scene.m_RankPlaces[0], 0);

    const int nStart = m_nFrames;
    m_fnKeys = [nStart](int n) {
        platform::test_input::SetKey(kVkF3, n == nStart + 5);
        platform::test_input::SetKey('Z', n == nStart + 20 || n == nStart + 90);
    };
    while (scene.m_nState != cPlayScene::STATE_INIT && m_nFrames < nStart + 200) Frame();
    EXPECT_EQ(m_nNameEntries, 1);
    EXPECT_EQ(SaveData.m_strRankName, "ABC");
    EXPECT_EQ(SceneManager.m_nCurrentType, SCENE_PLAY);
    EXPECT_EQ(strStarted, "data\\stg4\\walk.stg4_834");
    EXPECT_EQ(CountSound(14), 1);
    EXPECT_EQ(CountSound(16), 1);
    std::vector<player_bytes::tRankList> vWant(5);
    const int32_t kHigher[5] = {1, 1, 0, 1, 1};
    for (int32_t g = 0; g < 5; ++g) vWant[g].bHigherBetter = kHigher[g];
    vWant[0].vEntries[0] = {1, 1200, "ABC"};
    EXPECT_EQ(m_folder.ReadFile("user_data/free/walk.rkg"), player_bytes::RankFile(834, vWant));
}

// What follows the play, by the title choice.
TEST_F(EndOfPlayTest, DecideAfterPlay)
{
    m_folder.WriteFile("data/stg4/.keep", "");
    ASSERT_EQ(Stage.SaveFile("data\\stg4\\walk-2.stg4_834"), 1);
    ASSERT_EQ(Stage.SaveFile("data\\stg4\\boss.stg4_834"), 1);
    SystemData.m_ChallengeCount = 5;
    cMapEntry node;
    const struct {
        const char* szWhat;
        int32_t nChoice, bNumbered, nNext, bAtStart, nAfterClear;
        const char* szNamed; // file named by the stage-clear command ("" none)
        int32_t nWant;
        int32_t nWantSeq;
    } kCases[] = {
        {"story: the next file of the course", 0, 1, 2, 0, 0, "", SCENE_PLAY, 2},
        {"story: the course ends", 1, 1, 3, 0, 0, "", SCENE_WORLDMAP, 1},
        {"story: not numbered", 0, 0, 2, 0, 0, "", SCENE_WORLDMAP, 1},
        {"story: node resets the progress", 0, 1, 0, 0, 1, "", SCENE_WORLDMAP, 1},
        {"story: node goes to the title", 1, 1, 0, 0, 2, "", SCENE_TITLE, 1},
        {"story: the file the command named", 0, 1, 1, 0, 0, "data\\stg4\\boss.", SCENE_PLAY, 1},
        {"challenge: the next file", 2, 1, 2, 0, 0, "", SCENE_PLAY, 2},
        {"challenge: the course ends", 2, 1, 3, 0, 0, "", SCENE_CHALLENGE, 1},
        {"free: single stage again", 3, 0, 2, 0, 0, "", SCENE_PLAY, 1},
        {"free: given at start", 3, 1, 2, 1, 0, "", SCENE_PLAY, 1},
        {"free: the next file", 3, 1, 2, 0, 0, "", SCENE_PLAY, 2},
        {"free: the course ends", 3, 1, 3, 0, 0, "", SCENE_TITLE, 1},
        {"replay", 4, 0, 0, 0, 0, "", SCENE_PLAY, 1},
        {"other", 6, 0, 0, 0, 0, "", SCENE_CHALLENGE, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        SaveData.ResetForNewGame();
        SceneManager.m_nTitleChoice = c.nChoice;
        SceneManager.m_nGameMode = c.nChoice <= 1 ? 0 : c.nChoice == 2 ? 1 : c.nChoice == 3 ? 2 : 3;
        g_bStageAtStart = c.bAtStart;
        SaveData.SetCurrentStage("data\\stg4\\walk-1.stg4", 0, 0, 0);
        SaveData.m_bNumbered = c.bNumbered;
        SaveData.m_nStageNo = 3;
        SaveData.m_nStageSeq = 1;
        SaveData.m_nGameScore = 700;
        SaveData.m_nLives = 2;
        SaveData.m_nLivesStart = 5;
        SaveData.m_bNextPos = 1;
        SaveData.m_nChallengeOpen = 3;
        SaveData.m_vChallenge.resize(5);
        SaveData.m_vChallenge[2].m_nBest = 500;
        SaveData.m_nTotalScore = 900;
        node.m_AfterClear = c.nAfterClear;
        SaveData.m_pMapNode = &node;
        const int32_t nResets = SaveData.m_nResetCount;
        curMenu.Reset();
        cPlayWorld& w = m_pResult->m_World;
        w.m_nNextStageNo = c.nNext;
        w.m_strNextStage = c.szNamed;
        Stage.m_strFileName.clear();

        EXPECT_EQ(m_pResult->DecideAfterPlay(), c.nWant);
        EXPECT_EQ(SaveData.m_nStageSeq, c.nWantSeq);
        const bool bNext = c.nWant == SCENE_PLAY && c.nChoice <= 3 && !(c.nChoice == 3 && (!c.bNumbered || c.bAtStart));
        if (bNext) {
            EXPECT_EQ(Stage.m_strFileName, *c.szNamed ? "data\\stg4\\boss.stg4_834" : "data\\stg4\\walk-2.stg4_834");
        }
        // Story: the stage counts as cleared and its best score is kept when the course ends.
        const bool bStoryEnd = c.nChoice <= 1 && !bNext;
        // (a node that resets the progress clears the flags again)
        EXPECT_EQ(SaveData.m_vStageClear[3], bStoryEnd && c.nAfterClear != 1 ? 1 : 0);
        EXPECT_EQ(SaveData.GetBestScore(SaveData.m_strRankKey), bStoryEnd ? 700 : 0);
        EXPECT_EQ(SaveData.m_nResetCount, nResets + (bStoryEnd && c.nAfterClear == 1 ? 1 : 0));
        if (bStoryEnd && c.nAfterClear == 2) {
            EXPECT_EQ(curMenu.m_pCur->nRow, c.nChoice);
        }
        // Challenge: record 3 - 1 cleared with the better score, the next stage open, the file written.
        if (c.nChoice == 2 && !bNext) {
            EXPECT_EQ(SaveData.m_vChallenge[2].m_bCleared, 1);
            EXPECT_EQ(SaveData.m_vChallenge[2].m_nBest, 700);
            EXPECT_EQ(SaveData.m_nTotalScore, 1100);
            EXPECT_EQ(SaveData.m_nChallengeOpen, 4);
            EXPECT_TRUE(m_folder.Exists("user_data/challenge/Challenge.dat"));
        }
        if (c.nChoice == 3 && (!c.bNumbered || c.bAtStart)) {
            EXPECT_EQ(SaveData.m_bNextPos, 0);
        }
        EXPECT_EQ(SaveData.m_nLives, c.nChoice == 4 ? 5 : 2); // a replay starts again from its start
    }
    g_bStageAtStart = 0;
    SaveData.m_pMapNode = nullptr;
}

// The challenge stage reached never passes the project's number of stages.
TEST_F(EndOfPlayTest, ChallengeOpensAtMostTheLastStage)
{
    SystemData.m_ChallengeCount = 3;
    SceneManager.m_nTitleChoice = 2;
    SaveData.m_bNumbered = 0;
    SaveData.m_nStageNo = 3;
    SaveData.m_nChallengeOpen = 3;
    SaveData.m_vChallenge.resize(3);
    EXPECT_EQ(m_pResult->DecideAfterPlay(), SCENE_CHALLENGE);
    EXPECT_EQ(SaveData.m_nChallengeOpen, 3);
    EXPECT_EQ(SaveData.m_vChallenge[2].m_bCleared, 1);
}

// A stage that skips the result screen leaves after 200 counted frames without
// keys; the registration keys do nothing there.
TEST_F(EndOfPlayTest, SkippedResultScreenLeavesOnItsOwn)
{
    Stage.m_bNoResultPanel = 1;
    Stage.m_bClearPicture = 0; // the counter jumps to 200 at once
    SceneManager.m_nRanking = 1;
    SystemData.m_RankRules[2].m_Genres.assign({1, 0, 0, 0, 0});
    Stage.m_vResultItem.assign({1, 0, 0, 0, 0});
    RankFile.Reset();
    SaveData.m_nScore = 5;
    m_pResult->EndOfPlay();
    ASSERT_EQ(m_pResult->m_bPlaceReached, 1);
    m_pResult->m_nSubState = 0;
    m_fnKeys = [](int) { platform::test_input::SetKey(kVkF3, true); };
    Frame(); // sub-state 0: counter 0, then 200
    EXPECT_EQ(m_pResult->m_nState, cPlayScene::STATE_RESULT);
    Frame();
    EXPECT_EQ(m_pResult->m_nState, cPlayScene::STATE_FADEOUT);
    EXPECT_EQ(m_pResult->m_bRegistered, 0);
    EXPECT_EQ(m_nNameEntries, 0);
}

} // namespace

// The result screen's counter grows by 4 a frame while it waits for the
// decide button, past 1,000,000 as anywhere below the sign bit; the last step
// that fits 32 bits is its last (2^31 / 4 frames: about 103 days), so it never
// wraps to a count below its thresholds.
TEST_F(EndOfPlayTest, TheResultCounterStopsShortOfTheSignBit)
{
    cResultScene& scene = *m_pResult;
    Stage.m_bClearPicture = 1;
    Stage.m_bNoResultPanel = 0;
    scene.m_nState = cPlayScene::STATE_RESULT;
    scene.m_nSubState = 1;
    const struct {
        int32_t nFrom;
        std::vector<int32_t> vWant;
    } cases[] = {
        {999998, {1000002, 1000006}},
        {INT32_MAX - 8, {INT32_MAX - 4, INT32_MAX, INT32_MAX}},
        {INT32_MAX - 5, {INT32_MAX - 1, INT32_MAX - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFrom);
        scene.m_nReadyCount = c.nFrom;
        for (int32_t nWant : c.vWant) {
            Frame();
            ASSERT_EQ(scene.m_nState, cPlayScene::STATE_RESULT);
            EXPECT_EQ(scene.m_nReadyCount, nWant);
        }
    }
}
