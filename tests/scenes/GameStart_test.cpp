// The new story and the free-stage start over the demo game's records:
// the progress reset, the lives of the mode, the current stage.
#include "FrontEndRun.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "project/PathTable.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "scenes/GameStart.h"
#include "scenes/Scenes.h"
#include "stagedata/Stage.h"

#include <algorithm>

namespace {

using namespace front_test;

class cGameStartTest : public cFrontEndTest {
protected:
    void SetUp() override
    {
        cFrontEndTest::SetUp();
        InstallProjectPalettes();
        ASSERT_TRUE(Database.LoadDatabases());
        ASSERT_TRUE(CommonPalette.LoadFile(GetPath(PATH_COMMON_PALETTE)));
        ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
        ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
    }
    void TearDown() override { g_bStageAtStart = 0; }
};

// Whatever the progress held before, a start leaves a new game's progress.
void SpoilProgress()
{
    SaveData.m_nSlot = 5;
    SaveData.m_vCommonVar.At(3) = 9;
    SaveData.m_vStageClear.At(0) = 0;
    SaveData.m_vStageClear.At(2) = 1;
    SaveData.m_strRankName = "xyz";
}

void ExpectNewGame()
{
    EXPECT_EQ(SaveData.m_nSlot, -1);
    ASSERT_EQ(SaveData.m_vCommonVar.size(), 1001u);
    EXPECT_TRUE(std::all_of(SaveData.m_vCommonVar.begin(), SaveData.m_vCommonVar.end(), [](int32_t n) { return n == 0; }));
    ASSERT_EQ(SaveData.m_vStageClear.size(), 1000u);
    EXPECT_EQ(SaveData.m_vStageClear.At(0), 1);
    EXPECT_EQ(SaveData.m_vStageClear.At(2), 0);
    EXPECT_EQ(SaveData.m_strRankName, "aaa");
    EXPECT_EQ(SaveData.m_nChallengeOpen, 1);
}

TEST_F(cGameStartTest, FreeStageLivesFollowTheModeAndTheStartUp)
{
    struct tCase {
        int32_t bAtStart, bInfinite, nStartLives, nShown, nLives;
    };
    // Three lives in the free mode leave two at the start of play; a stage
    // given at start-up and the mode's unlimited switch give 999,999.
    const tCase kCases[] = {{0, 0, 3, 3, 2}, {1, 0, 3, 999999, 999999}, {0, 1, 3, 999999, 999999}};
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.bAtStart * 10 + c.bInfinite);
        g_bStageAtStart = c.bAtStart;
        SystemData.m_InfiniteLives.At(2) = c.bInfinite;
        SystemData.m_StartLives.At(2) = c.nStartLives;
        SpoilProgress();
        ASSERT_EQ(StartFreeStage("data\\stg4\\Meadow.stg4_834", 0), 1);
        EXPECT_EQ(SaveData.m_nLivesShown, c.nShown);
        EXPECT_EQ(SaveData.m_nLives, c.nLives);
        EXPECT_EQ(SaveData.m_nStageNo, 1);
        EXPECT_EQ(SaveData.m_nStageSeq, 1);
        EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\Meadow.");
        ExpectNewGame();
    }
    // The newest numbered version when asked for it.
    ASSERT_EQ(StartFreeStage("data\\stg4\\Hills.stg4", 1), 1);
    EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\Hills.");
}

// The stage at start-up asks for the newest numbered version of its name
// (the file dialog's stage for the exact file): the running stage keeps which.
TEST_F(cGameStartTest, TheStageAtStartUpIsTheNewestVersion)
{
    const tAppHooks saved = AppHooks;
    InstallSceneHooks();
    char szName[] = "data\\stg4\\Hills.stg4";
    ASSERT_EQ(AppHooks.StartStageAtStart(szName), 1);
    EXPECT_EQ(Stage.m_bNewestVersion, 1);
    EXPECT_EQ(Stage.m_strFileName, "data\\stg4\\Hills.stg4_834");
    ASSERT_EQ(AppHooks.StartFreeStage("data\\stg4\\Hills.stg4_834"), 1);
    EXPECT_EQ(Stage.m_bNewestVersion, 0);
    AppHooks = saved;
}

TEST_F(cGameStartTest, AStageThatDoesNotLoadLeavesTheProgressResetAndNoStage)
{
    SpoilProgress();
    SaveData.m_strStage = "data\\stg4\\Castle.";
    EXPECT_EQ(StartFreeStage("data\\stg4\\Nowhere.stg4_834", 0), 0);
    ExpectNewGame();
    EXPECT_EQ(SaveData.m_strStage, "");
    // No path at all is the empty name: no such file, the same outcome.
    SpoilProgress();
    EXPECT_EQ(StartFreeStage(nullptr, 0), 0);
    ExpectNewGame();
    (void)tw_test::TakeBoxes();
}

TEST_F(cGameStartTest, NewStoryStartsAtTheMapsStartWithTheStoryLives)
{
    SystemData.m_InfiniteLives.At(0) = 0;
    SystemData.m_StartLives.At(0) = 4;
    SpoilProgress();
    SaveData.m_nResetCount = 3;
    NewStoryGame();
    ExpectNewGame();
    EXPECT_EQ(SaveData.m_nMapX, WorldMap.m_StartX);
    EXPECT_EQ(SaveData.m_nMapY, WorldMap.m_StartY);
    EXPECT_EQ(SaveData.m_nResetCount, 0);
    EXPECT_EQ(SaveData.m_nLivesShown, 4);
    EXPECT_EQ(SaveData.m_nLives, 3); // the life in play is not counted
    SystemData.m_InfiniteLives.At(0) = 1;
    NewStoryGame();
    EXPECT_EQ(SaveData.m_nLives, 999999);
}

} // namespace
