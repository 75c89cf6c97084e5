// Miss, continue and game over: UseLife and the decision taken when the
// hero's dying display ends.
#include "PlayTestEnv.h"

#include "platform/input.h"

using namespace play_test;

TEST_F(cPlayTest, UseLifeTable)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    struct tCase {
        int32_t bStageAtStart, nLives, nResult, nLivesAfter;
    };
    const tCase cases[] = {
        {1, 0, 1, 0},           // a stage given at start: always, lives unchanged
        {1, 5, 1, 5},
        {0, 999999, 1, 999999}, // unlimited
        {0, 0, 0, 0},           // none left
        {0, -3, 0, -3},
        {0, 1, 1, 0},
        {0, 4, 1, 3},
    };
    for (const tCase& c : cases) {
        g_bStageAtStart = c.bStageAtStart;
        SaveData.m_nLives = c.nLives;
        EXPECT_EQ(scene.UseLife(), c.nResult) << c.nLives;
        EXPECT_EQ(SaveData.m_nLives, c.nLivesAfter) << c.nLives;
    }
}

namespace {

struct tMissCase {
    const char* szName;
    int32_t nGameMode, nTitleChoice, nLives, bContinueMenu;
    int32_t nState, nOutcome, nLivesAfter;
};

class MissDecision : public cPlayTest, public ::testing::WithParamInterface<tMissCase> {};

} // namespace

// The dying display ends (at once while characters are not drawn yet): the
// miss decides by replay, lives, game mode and the continue-menu switch.
TEST_P(MissDecision, DyingDisplayEndDecidesTheMiss)
{
    const tMissCase& c = GetParam();
    MakeStage(20, 15);
    SceneManager.m_nGameMode = c.nGameMode;
    SceneManager.m_nTitleChoice = c.nTitleChoice;
    SystemData.m_StoryContinueMenu = c.bContinueMenu;
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    SaveData.m_nLives = c.nLives;
    cHero& hero = *scene.m_World.PlayerHero();
    hero.m_bDying = 1;
    scene.DrawPlayerHero(0);
    EXPECT_EQ(scene.m_nState, c.nState) << c.szName;
    EXPECT_EQ(scene.m_nOutcome, c.nOutcome) << c.szName;
    EXPECT_EQ(SaveData.m_nLives, c.nLivesAfter) << c.szName;
    // A retry rebuilt the stage: the hero lives again.
    if (c.nState == cPlayScene::STATE_READY) {
        EXPECT_EQ(scene.m_World.PlayerHero()->m_bDying, 0) << c.szName;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissDecision,
    ::testing::Values(
        tMissCase{"free stage retry", 2, 3, 3, 1, cPlayScene::STATE_READY, OUTCOME_RETRY, 2},
        tMissCase{"no life left", 2, 3, 0, 0, cPlayScene::STATE_GAMEOVER, OUTCOME_GAMEOVER, 0},
        tMissCase{"unlimited lives", 1, 2, 999999, 1, cPlayScene::STATE_READY, OUTCOME_RETRY, 999999},
        tMissCase{"story continue menu", 0, 0, 2, 1, cPlayScene::STATE_CONTINUE, OUTCOME_CONTINUE, 1},
        tMissCase{"story without the menu", 0, 0, 2, 0, cPlayScene::STATE_READY, OUTCOME_RETRY, 1},
        tMissCase{"challenge never asks", 1, 2, 2, 1, cPlayScene::STATE_READY, OUTCOME_RETRY, 1},
        // The replay goes back to the stage start, lives included (3 in this game).
        tMissCase{"replay restarts whatever the lives", 3, 4, 0, 1, cPlayScene::STATE_READY, OUTCOME_REPLAY, 3}));

// With 1 life at the start the first miss is game over: the play's first
// life is taken when it starts.
TEST_F(cPlayTest, OneLifeMeansTheFirstMissIsGameOver)
{
    MakeStage(20, 15);
    SystemData.m_InfiniteLives.assign(4, 0);
    SystemData.m_StartLives.assign(4, 1);
    auto scene = std::make_unique<cCountingScene>();
    scene->Run(); // Init: the first life goes, then the fade-in begins
    EXPECT_EQ(SaveData.m_nLives, 0);
    scene->m_World.PlayerHero()->m_bDying = 1;
    scene->DrawPlayerHero(0);
    EXPECT_EQ(scene->m_nState, cPlayScene::STATE_GAMEOVER);
}

// The game-over state reads the decide button as held, without the one-shot
// filter: a button still held from play leaves at once, to the title.
TEST_F(cPlayTest, GameOverLeavesOnAHeldDecideButton)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_GAMEOVER;
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_GAMEOVER);
    vController.At(0).m_wButton = 1;
    vController.At(0).m_bOneShotLatch = 1;
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_FADEOUT);
    EXPECT_EQ(SceneManager.m_nNextType, SCENE_TITLE);
}

// Hero 0 under the computer's control: its dying display is over at once, in
// every drawing. The miss is decided in play, once; the continue menu, game
// over and a pause over it draw the stage standing, the hero still dying.
TEST_F(cPlayTest, AMissIsDecidedOnceWhileTheHeroStaysDying)
{
    MakeStage(20, 15);
    SceneManager.m_nGameMode = 0;
    SceneManager.m_nTitleChoice = 0;
    SystemData.m_StoryContinueMenu = 1;
    SystemData.m_PauseHidesPlay = 0; // the pause draws the hero too
    cPlayScene& scene = Start();
    ASSERT_EQ(scene.m_World.PlayerHero()->m_nControl, 1);
    struct tCase {
        int32_t nLives, nState, nLivesAfter;
    };
    for (const tCase& c : {tCase{3, cPlayScene::STATE_CONTINUE, 2}, tCase{0, cPlayScene::STATE_GAMEOVER, 0}}) {
        SCOPED_TRACE(c.nLives);
        scene.SetStage(1, 0);
        scene.m_nState = cPlayScene::STATE_PLAY;
        SaveData.m_nLives = c.nLives;
        scene.m_World.PlayerHero()->m_bDying = 1;
        scene.Run();
        EXPECT_EQ(scene.m_nState, c.nState);
        EXPECT_EQ(SaveData.m_nLives, c.nLivesAfter);
        for (int i = 0; i < 120; ++i) scene.Run();
        EXPECT_EQ(scene.m_nState, c.nState);
        EXPECT_EQ(SaveData.m_nLives, c.nLivesAfter);
    }
    // Game over's pause stands too.
    platform::test_input::SetKey(0x20, true);
    scene.Run();
    platform::test_input::SetKey(0x20, false);
    ASSERT_EQ(scene.m_nState, cPlayScene::STATE_PAUSE);
    for (int i = 0; i < 60; ++i) scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PAUSE);
    // The continue menu can be used: "try again" rebuilds the stage, one life taken.
    scene.SetStage(1, 0);
    scene.m_nState = cPlayScene::STATE_PLAY;
    SaveData.m_nLives = 3;
    scene.m_World.PlayerHero()->m_bDying = 1;
    for (int i = 0; i < 30; ++i) scene.Run();
    vController.At(0).m_wButton = 1;
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_READY);
    EXPECT_EQ(SaveData.m_nLives, 2);
    EXPECT_EQ(scene.m_World.PlayerHero()->m_bDying, 0);
}
