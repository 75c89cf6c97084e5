// A stage file started as a free stage: a new game's progress, the stage
// loaded with its snapshot, the lives of the free mode.
#include "PlayTestEnv.h"

#include "scenes/GameStart.h"

using namespace play_test;

namespace {

class cFreeStageTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        InstallProjectPalettes();
        MakeStage(20, 15, 3, 4);
        m_folder.WriteFile("data/stg4/.keep", "");
        ASSERT_TRUE(Stage.SaveFile("data\\stg4\\free.stg4_834"));
        Stage = cStage();
        StageSnapshot = cStage();
        // What an earlier game left behind.
        SaveData.m_vCommonVar.At(7) = 70;
        SaveData.m_vStageClear.At(3) = 1;
        SaveData.m_nScore = 500;
        tw_test::TakeBoxes();
    }
    void TearDown() override
    {
        SetRunningStage(nullptr);
        SetCommonPalette(nullptr);
        g_bStageAtStart = 0;
        cPlayTest::TearDown();
    }
};

} // namespace

TEST_F(cFreeStageTest, AStageFileStartsAFreshGameWithTheFreeModesLives)
{
    struct tCase {
        const char* szName;
        int32_t bStageAtStart, bInfinite, nStartLives;
        int32_t nShown, nLives;
    };
    const tCase kCases[] = {
        {"three lives: two left besides the one in play", 0, 0, 3, 3, 2},
        {"unlimited lives in the free mode", 0, 1, 3, 999999, 999999},
        {"a stage given at start is always unlimited", 1, 0, 3, 999999, 999999},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        g_bStageAtStart = c.bStageAtStart;
        SystemData.m_InfiniteLives.At(2) = c.bInfinite;
        SystemData.m_StartLives.At(2) = c.nStartLives;
        SaveData.m_vCommonVar.At(7) = 70;
        ASSERT_EQ(StartFreeStage("data\\stg4\\free.stg4_834", 0), 1);
        EXPECT_EQ(SaveData.m_nLivesShown, c.nShown);
        EXPECT_EQ(SaveData.m_nLives, c.nLives);
        // A new game: common variables 0, only stage flag 0 set, stage 1 of 1.
        EXPECT_EQ(SaveData.m_vCommonVar.size(), 1001u);
        EXPECT_EQ(SaveData.m_vCommonVar.At(7), 0);
        EXPECT_EQ(SaveData.m_vStageClear.At(0), 1);
        EXPECT_EQ(SaveData.m_vStageClear.At(3), 0);
        EXPECT_EQ(SaveData.m_nScore, 0);
        EXPECT_EQ(SaveData.m_nStageNo, 1);
        EXPECT_EQ(SaveData.m_nStageSeq, 1);
        EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\free."); // the stage's name without its version
        // The stage, its snapshot (no placements) and its hero.
        EXPECT_EQ(Stage.m_nWidth, 20);
        EXPECT_EQ(StageSnapshot.m_nWidth, 20);
        EXPECT_TRUE(StageSnapshot.m_vChara.empty());
        EXPECT_EQ(HeroDef.m_nColumn, 3);
        EXPECT_EQ(HeroDef.m_nRow, 4);
    }
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST_F(cFreeStageTest, AStageThatFailsToLoadLeavesTheProgressResetAndSaysSo)
{
    EXPECT_EQ(StartFreeStage("data\\stg4\\missing.stg4_834", 0), 0);
    EXPECT_EQ(SaveData.m_vCommonVar.At(7), 0);
    EXPECT_EQ(SaveData.m_nStageNo, 0);
    EXPECT_EQ(SaveData.m_strStage, "");
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
}
