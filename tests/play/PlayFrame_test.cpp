// The play frame: time, sub-steps, timed removals, item pick-up and the
// frames that end early.
#include "PlayTestEnv.h"

#include "app/FrameTimer.h"
#include "stagedata/CharaFields.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"
#include "platform/messages.h"

using namespace play_test;

namespace {

// A background layer that scrolls by itself one dot a frame: its offset counts
// the frames the play screen was drawn.
void AddFrameCountingLayer()
{
    cBgLayer layer;
    layer.m_bAutoScrollX = 1;
    layer.m_dFactorX = 1.0;
    Stage.m_vLayer = {layer};
    StageSnapshot.m_vLayer = Stage.m_vLayer;
}

double FramesDrawn() { return -Stage.m_vLayer[0].m_dOffsetX; }

} // namespace

// A time limit of 1 second: 59 frames play and are drawn; the 60th reaches 0,
// kills the hero with sound 8 and draws nothing.
TEST_F(cPlayTest, TimeOutKillsTheHeroAndDrawsNothing)
{
    MakeStage(20, 15);
    Stage.m_bTimeLimit = 1;
    Stage.m_nTimeLimit = 1;
    AddFrameCountingLayer();
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    cHero& hero = *scene.m_World.PlayerHero();
    for (int i = 0; i < 59; ++i) scene.Run();
    EXPECT_EQ(FramesDrawn(), 59.0);
    EXPECT_EQ(scene.m_World.m_nTimeLeft, 1);
    EXPECT_EQ(hero.m_bDying, 0);
    scene.Run();
    EXPECT_EQ(scene.m_World.m_nTimeLeft, 0);
    EXPECT_EQ(hero.m_bDying, 1);
    EXPECT_EQ(FramesDrawn(), 59.0);
    EXPECT_EQ(scene.m_World.m_nSubStepCount, 59); // level 1: one sub-step a frame, none in the 60th
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PLAY);
}

// With 60 frames a second, a time limit of 100 reaches 0 after 6,000 frames;
// the time left never exceeds 999 and play time stops at 599,999 hundredths.
TEST_F(cPlayTest, TimeAndPlayTimeCounters)
{
    MakeStage(20, 15);
    Stage.m_bTimeLimit = 1;
    Stage.m_nTimeLimit = 100;
    cPlayScene& scene = Start();
    int nFirstZero = 0;
    for (int i = 1; i <= 6000 && !nFirstZero; ++i)
        if (scene.StepTimeLimit(-1)) nFirstZero = i;
    EXPECT_EQ(nFirstZero, 6000);
    EXPECT_EQ(scene.m_World.m_nTimeLeft, 0);

    scene.m_World.m_nTimeLeft = 998;
    FrameSkipCounter(0, 0);
    for (int i = 0; i < 600; ++i) scene.StepTimeLimit(+1);
    EXPECT_EQ(scene.m_World.m_nTimeLeft, 999);

    // Play time = frames x 100 / 60 (integer division), at most 599,999.
    scene.m_World.m_nPlayFrames = 0;
    scene.m_World.m_nPlayTime = 0;
    for (int i = 0; i < 7; ++i) scene.StepPlayTime();
    EXPECT_EQ(scene.m_World.m_nPlayTime, 11); // 700 / 60
    scene.m_World.m_nPlayFrames = 359998;
    scene.StepPlayTime(); // 359,999 frames: 599,998
    EXPECT_EQ(scene.m_World.m_nPlayTime, 599998);
    scene.StepPlayTime(); // 360,000 frames: 600,000, held at 599,999
    EXPECT_EQ(scene.m_World.m_nPlayTime, 599999);
    scene.StepPlayTime();
    EXPECT_EQ(scene.m_World.m_nPlayFrames, 360000);
}

// Level 13 runs 3 sub-steps a frame, as level 3 does.
TEST_F(cPlayTest, SubStepsPerFrameFollowTheSpeedLevel)
{
    for (int32_t nLevel : {1, 3, 10, 13, 19}) {
        MakeStage(20, 15, 2, 2, nLevel);
        cPlayScene& scene = Start();
        scene.m_nState = cPlayScene::STATE_PLAY;
        scene.Run();
        scene.Run();
        const int32_t N = nLevel > 10 ? nLevel - 10 : nLevel;
        EXPECT_EQ(scene.m_World.m_nSubStepCount, 2 * N) << nLevel;
        EXPECT_EQ(scene.m_World.m_nSubStep, N) << nLevel;
        EXPECT_EQ(scene.m_World.m_nFrameCount, 2) << nLevel;
    }
}

// A character with a limited life loses one each sub-step and goes below 0
// without dying; unlimited lives are never counted.
TEST_F(cPlayTest, TimedRemovalCountsSubSteps)
{
    MakeStage(20, 15, 2, 2, 2);
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    cPlayWorld& w = scene.m_World;
    cChara& brief = AddChara(w, 500, 500, 16, 16, false);
    brief.m_nLifeFrames = 2;
    cChara& forever = AddChara(w, 600, 500, 16, 16, false);
    forever.m_nLifeFrames = INT32_MAX;
    w.m_Layers.At(brief.m_Def.m_nGroupNumber).push_back(&brief);
    scene.Run(); // sub-steps 1 and 2: life 1, then 0
    EXPECT_EQ(w.m_Charas.Count(), 2u);
    scene.Run(); // sub-step 3: -1, removed
    EXPECT_EQ(w.m_Charas.Count(), 1u);
    EXPECT_EQ(w.m_Charas[0], &forever);
    EXPECT_EQ(forever.m_nLifeFrames, INT32_MAX);
    for (const auto& layer : w.m_Layers) EXPECT_EQ(layer.size(), layer == w.m_Layers.At(HeroDef.m_nGroupNumber) ? 1u : 0u);
}

namespace {

cItem& AddItem(cPlayWorld& w, int32_t nId, int8_t nMode, double x, double y)
{
    cItem& item = w.m_Items.Emplace(w);
    item.m_nId = nId;
    item.m_Def.m_nPickUpMode = nMode;
    item.m_bActive = 1;
    item.m_nLifeFrames = INT32_MAX;
    item.m_nBoxW = item.m_nBoxH = 16;
    item.m_dX = x;
    item.m_dY = y;
    item.m_dRight = x + 15;
    item.m_dBottom = y + 15;
    return item;
}

void PlaceItemBox(cHero& hero, double x, double y)
{
    hero.m_ItemArea.m_dLeft = x;
    hero.m_ItemArea.m_dTop = y;
    hero.m_ItemArea.m_dRight = x + 15;
    hero.m_ItemArea.m_dBottom = y + 15;
}

} // namespace

// Mode 1 gives its commands once per touch: again only after the hero has
// left it for a sub-step. Mode 0 gives them once and goes; mode 2 never.
TEST_F(cPlayTest, ItemPickUpModes)
{
    MakeStage(20, 15);
    cCountingScene& scene = Start();
    cPlayWorld& w = scene.m_World;
    cHero& hero = *w.PlayerHero();
    AddItem(w, 7, 1, 500, 500);
    PlaceItemBox(hero, 505, 505);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.HeroTouchItems(hero), 0);
    EXPECT_EQ(scene.m_nApplied, 1);
    PlaceItemBox(hero, 540, 505); // off it for a sub-step
    scene.HeroTouchItems(hero);
    PlaceItemBox(hero, 505, 505);
    scene.HeroTouchItems(hero);
    scene.HeroTouchItems(hero);
    EXPECT_EQ(scene.m_nApplied, 2);
    EXPECT_EQ(w.m_Items.Count(), 1u);

    AddItem(w, 8, 0, 510, 500);
    AddItem(w, 9, 2, 500, 510);
    scene.m_nApplied = 0;
    scene.HeroTouchItems(hero);
    EXPECT_EQ(scene.m_nApplied, 1);
    EXPECT_EQ(scene.m_nLastItem, 8);
    EXPECT_EQ(w.m_Items.Count(), 2u); // the mode-0 item is taken
    scene.HeroTouchItems(hero);
    EXPECT_EQ(scene.m_nApplied, 1);

    // A result from the commands ends the pick-up at once and is returned.
    AddItem(w, 10, 0, 500, 500);
    scene.m_nItemResult = 1;
    EXPECT_EQ(scene.HeroTouchItems(hero), 1);
}

// Through the play frame: a stage-clearing item ends the play with the
// result state, and the frame that ends it draws nothing.
TEST_F(cPlayTest, ItemThatClearsTheStageEndsTheFrame)
{
    MakeStage(20, 15);
    AddFrameCountingLayer();
    cCountingScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    cPlayWorld& w = scene.m_World;
    scene.Run();
    EXPECT_EQ(FramesDrawn(), 1.0);
    const cRectD box = w.PlayerHero()->m_ItemArea.Rect();
    AddItem(w, 1, 0, box.left, box.top);
    scene.m_nItemResult = 1;
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_RESULT);
    EXPECT_EQ(scene.m_nOutcome, OUTCOME_CLEAR);
    EXPECT_EQ(FramesDrawn(), 1.0);
}

// A sight group outside the 60 wake groups is read through the checked
// access: every read reports it and closes the player, and group 0 stands in.
// Here two members of one definition, a second definition of the same group
// and one more, in view for one frame of 3 sub-steps.
TEST_F(cPlayTest, SightGroupOutsideTheTableIsReportedAtEveryRead)
{
    MakeStage(20, 15, 2, 2, 3);
    for (int32_t nCol = 0; nCol < 20; ++nCol) PlaceBlock(nCol, 10);
    cEdChara far;
    far.m_nType = 1;
    far.m_nGraphic = 2;
    far.m_nColumn = 5;
    far.m_nRow = 9;
    far.m_strName = "Far";
    far.m_bSightMember = 1;
    far.m_nSightGroup = 75;
    far.m_nMemberCount = 1; // two members
    far.m_nOffsetStepX = 32;
    cEdChara below = far;
    below.m_strName = "Below";
    below.m_nSightGroup = -1;
    below.m_nMemberCount = 0;
    below.m_nColumn = 12;
    cEdChara inside = below;
    inside.m_strName = "Inside";
    inside.m_nSightGroup = 59;
    inside.m_nColumn = 15;
    cEdChara alsoFar = below;
    alsoFar.m_strName = "AlsoFar";
    alsoFar.m_nSightGroup = 75;
    alsoFar.m_nColumn = 17;
    Stage.m_vChara.insert(Stage.m_vChara.end(), {far, below, inside, alsoFar});
    StageSnapshot = Stage;
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    m_folder.OpenReport(); // the set-up's own appearance passes met them as well
    platform::TakeRecordedMessages();
    scene.Run();
    EXPECT_EQ(scene.m_World.m_nSubStepCount, 3);
    EXPECT_EQ(scene.m_World.m_Charas.Count(), 5u);
    // Each sub-step marks the group of every character in view: three of group 75, one of -1.
    const std::string strReport = m_folder.ReadFile("Report_Game.txt");
    EXPECT_EQ(tw_test::CountOccurrences(strReport, "err V[75] ( 60 , 1 )\n"), 9u);
    EXPECT_EQ(tw_test::CountOccurrences(strReport, "err V[-1] ( 60 , 1 )\n"), 3u);
    EXPECT_EQ(tw_test::CountOccurrences(strReport, "err V["), 12u) << strReport;
    size_t nCloses = 0;
    for (const auto& m : platform::TakeRecordedMessages())
        if (m.nMsg == platform::WM_CLOSE) ++nCloses;
    EXPECT_EQ(nCloses, 12u);
    // Group 0 stands in: marked as seen.
    EXPECT_EQ(scene.m_World.m_WakeGroups.At(0), 1);
}

// Shots that leave the view are removed by the removal rule of their side:
// rule 4 for the player's shots (control byte 0), rule 3 for the others'.
// Rule 3 keeps nothing past the view's right edge (960 here), rule 4 ten
// blocks more (up to 1,280): at x 1,060 the other's shot goes and the
// player's stays.
TEST_F(cPlayTest, ShotsOffTheViewGoByTheRemovalRuleOfTheirSide)
{
    MakeStage(40, 20); // the view stays at x 320, its right edge at 960
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    cPlayWorld& w = scene.m_World;
    ASSERT_EQ(Stage.m_Rule[3].m_nRightMargin, 0);
    ASSERT_EQ(Stage.m_Rule[4].m_nRightMargin, 10);
    auto AddShot = [&](int32_t nControl) -> cShot& {
        auto p = std::make_unique<cShot>(w);
        cShot& s = *p;
        s.m_nControl = nControl;
        s.m_bIsShot = 1;
        s.m_bFlying = 1;
        s.m_Def.m_nSetting72 = 1; // the removal switch
        s.m_nLifeFrames = INT32_MAX;
        s.m_nBoxW = s.m_nBoxH = 16;
        s.m_dX = 1060;
        s.m_dY = 400;
        s.m_dRight = 1075;
        s.m_dBottom = 415;
        return cShotList::Add(w, std::move(p));
    };
    const cShot& players = AddShot(0);
    AddShot(1);
    scene.Run();
    ASSERT_EQ(w.m_ScrollX.m_dPos, 320.0);
    ASSERT_EQ(w.m_Shots.Count(), 1u);
    EXPECT_EQ(w.m_Shots[0], &players);
}

// A character's flows vanish another (the status-changed flag), so its pass
// checks the deaths. There a character listed before it, asleep off the
// view with no hit points, dies, and its death flow vanishes the faction of
// the one whose pass runs: the check removes that one too, and its pass ends
// there (nothing moves a character that is gone); the frame goes on.
TEST_F(cPlayTest, ACharacterTakenAwayByAnotherDeathInItsOwnPassMovesNoMore)
{
    MakeStage(80, 15); // the view covers x 320 .. 960
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    cPlayWorld& w = scene.m_World;
    auto Vanish = [](int32_t nFaction) {
        cFlowCmd cmd;
        cmd.m_nKind = 24;
        cmd.m_vParam.assign(20, 0);
        cmd.m_vParam[1] = nFaction; // mode 0: the characters of that faction
        cmd.m_vParam[2] = 1;        // off the view too
        return cmd;
    };
    auto Place = [&](double x, int8_t nFaction, int32_t nTrigger, const cFlowCmd* pCmd) -> cChara& {
        cEdChara def;
        def.m_vFlow.clear();
        if (pCmd) {
            cFlow flow;
            flow.m_nTrigger = nTrigger;
            flow.m_vCmd.push_back(*pCmd);
            def.m_vFlow.push_back(flow);
        }
        DefFlyMode(def) = 1;
        def.m_nGroupNumber = nFaction; // its faction
        cChara& c = w.m_Charas.Emplace(w);
        c.Spawn(static_cast<int32_t>(w.m_Charas.Size()) + 100, def, nullptr, 0, 0, 0);
        MoveBox(c, x, 400);
        c.m_nHp = 10;
        w.m_Layers.At(nFaction).push_back(&c);
        return c;
    };
    const cFlowCmd vanishFaction1 = Vanish(1);
    const cFlowCmd vanishFaction2 = Vanish(2);
    cChara& dying = Place(2400, 3, 3, &vanishFaction1); // its death flow
    dying.m_nHp = 0;
    Place(500, 1, 0, &vanishFaction2);                  // the one whose pass runs
    const cChara& bystander = Place(600, 4, 0, nullptr);
    Place(700, 2, 0, nullptr); // vanished by the one whose pass runs
    scene.Run();
    EXPECT_EQ(w.m_Charas.Count(), 1u);
    EXPECT_EQ(w.m_Charas[0], &bystander);
}
