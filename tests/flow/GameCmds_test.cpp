// The flow operation, stage clear, game wait and message commands on a world
// whose play services record the windows and holds they ask for.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/CmdTestWorld.h"
#include "flow/GameCmds.h"
#include "project/SaveData.h"
#include "project/WorldMap.h"
#include "support/TestEnv.h"

namespace {

// Kind 33 (screen colour) counts its runs in these tests.
constexpr int32_t kRec = 33;

struct GameCmdsTest : ::testing::Test {
    cCmdTestWorld w{2};
    int32_t m_nRec = 0;

    GameCmdsTest()
    {
        w.engine.Table().SetCmdHandler(kRec, [this](cCharaBase&, cFlowCmd&) { ++m_nRec; });
    }
    void Passes(cCharaBase& c, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) w.Pass(c);
    }
};

// Flow operation: p0 operation, p1 scope, p2 flow ID, p3 object.
cFlowCmd FlowOp(int32_t nOp, int32_t nScope, int32_t nId = 0, int32_t nObject = 0, int32_t bNoWait = 0)
{
    return Cmd(16, {{0, nOp}, {1, nScope}, {2, nId}, {3, nObject}}, 0, bNoWait);
}

// A key-wait message (hold, until the advance key) unless given otherwise.
cFlowCmd Message(std::initializer_list<std::pair<int32_t, int32_t>> params = {{8, 1}})
{
    cFlowCmd cmd = Cmd(19, params);
    cmd.m_strText = "Hello";
    return cmd;
}

} // namespace

// A flow whose last command restarts it ends instead of looping: the restart
// makes the command finish in the same pass, and it is the last one.
TEST_F(GameCmdsTest, RestartAsTheLastCommandEndsTheFlow)
{
    cChara& c = w.AddChara({Flow({Cmd(kRec), FlowOp(0, 0)})});
    Passes(c, 10);
    EXPECT_EQ(m_nRec, 1);
    EXPECT_EQ(c.m_FlowRuns[0].m_bRunning, 0);
}

// Pausing its own flow ends the pass at once (the no-wait command behind it
// does not run); another flow's resume lets it go on behind the pause.
TEST_F(GameCmdsTest, PauseEndsThePassAndResumeGoesOn)
{
    cChara& c = w.AddChara({Flow({FlowOp(2, 0, 0, 0, 1), Cmd(kRec, {}, 0, 1)}, 22, 5),
                            Flow({FlowOp(3, 2, 5)}, 22, 6)});
    Passes(c, 3);
    EXPECT_EQ(m_nRec, 0);
    EXPECT_EQ(c.m_FlowRuns[0].m_bPaused, 1);
    EXPECT_EQ(c.m_FlowRuns[0].m_bRunning, 1);
    w.Start(c, 1);
    w.Pass(c); // the paused flow is passed over; the other resumes it
    EXPECT_EQ(m_nRec, 0);
    EXPECT_EQ(c.m_FlowRuns[0].m_bPaused, 0);
    w.Pass(c);
    EXPECT_EQ(m_nRec, 1);
}

// Restarting a flow of trigger 21 runs its no-wait commands of kind 16 and
// above at once (the waiting one is passed over) and leaves it not running.
TEST_F(GameCmdsTest, RestartingATriggerTwentyOneFlowRunsItAtOnce)
{
    cChara& c = w.AddChara({Flow({Cmd(1, {}, 50), Cmd(kRec, {}, 0, 1), Cmd(kRec, {}, 0, 1)}, 21, 7),
                            Flow({FlowOp(0, 2, 7)}, 22, 8)},
                           400, 400, 0, 1, false);
    w.Start(c, 1);
    w.Pass(c);
    EXPECT_EQ(m_nRec, 2);
    EXPECT_EQ(c.m_FlowRuns[0].m_bRunning, 0);
    EXPECT_EQ(c.m_FlowRuns[1].m_bRunning, 0);
}

// Flows of trigger 21 that each restart every other flow of the character run
// at once inside one another; every level would double the runs down to the
// nesting depth (2^127 of them). Past 100,000 runs inside one the rest are
// skipped, and the pass ends.
TEST_F(GameCmdsTest, FlowsRestartingEachOtherAtOnceEnd)
{
    const cFlow f = Flow({Cmd(kRec, {}, 0, 1), FlowOp(0, 1, 0, 0, 1)}, 21, 7);
    cChara& c = w.AddChara({f, f, f}, 400, 400, 0, 1, false);
    w.Start(c, 0);
    EXPECT_GE(m_nRec, 16);
    EXPECT_LE(m_nRec, cFlowNest::kMaxRuns);
    EXPECT_EQ(w.world.m_nFlowDepth, 0);
    for (const cFlowRun& run : c.m_FlowRuns) EXPECT_EQ(run.m_bRunning, 0);
}

// A restarted flow of trigger 21 of another object runs at once on the
// character that restarted it; when one of its commands removes that very
// flow from its object, the run at once ends there.
TEST_F(GameCmdsTest, FlowRunAtOnceThatRemovesItselfFromItsObject)
{
    cChara& c = w.AddChara({Flow({FlowOp(0, 2, 7, 1), Cmd(kRec, {}, 0, 1)})});
    cChara& other = w.AddChara({Flow({FlowOp(4, 2, 7, 1, 1), Cmd(kRec, {}, 0, 1)}, 21, 7)}, 500, 400, 0, 1, false);
    c.SetTargetSlot(0, &other, 1);
    w.Pass(c);
    EXPECT_TRUE(other.m_FlowRuns.empty());
    EXPECT_EQ(m_nRec, 0);
    w.Pass(c);
    EXPECT_EQ(m_nRec, 1);
}

// The same run at once holds the game (a game wait), and the hold's drawing
// takes the other object out of the world: nothing of it is touched after.
TEST_F(GameCmdsTest, FlowRunAtOnceWhoseObjectGoesDuringAHold)
{
    cChara& c = w.AddChara({Flow({FlowOp(0, 2, 7, 1), Cmd(kRec, {}, 0, 1)})});
    cChara& other =
        w.AddChara({Flow({Cmd(18, {{0, 1}}, 0, 1), Cmd(kRec, {}, 0, 1)}, 21, 7)}, 500, 400, 0, 1, false);
    c.SetTargetSlot(0, &other, 1);
    cChara* pOther = &other;
    w.services.m_fnHold = [this, pOther]() {
        w.world.m_Layers.At(1).remove(pOther);
        w.world.m_Charas.Remove(pOther);
    };
    w.Pass(c);
    EXPECT_EQ(w.services.m_vHolds.size(), 1u);
    EXPECT_EQ(w.world.m_Charas.Size(), 1u);
    EXPECT_EQ(c.Target(0), nullptr);
    EXPECT_EQ(m_nRec, 0);
    w.Pass(c);
    EXPECT_EQ(m_nRec, 1);
}

// A trigger starts a flow of trigger 21, which runs at once and holds the
// game; the hold's drawing takes the character away: the trigger offers
// nothing more of it (its second flow would count).
TEST_F(GameCmdsTest, TriggerWhoseFlowLosesItsCharacterDuringAHold)
{
    cChara& c = w.AddChara({Flow({Cmd(18, {{0, 1}}, 0, 1)}, 21), Flow({Cmd(kRec, {}, 0, 1)}, 21)}, 500, 400, 0, 1,
                           false);
    cChara* p = &c;
    w.services.m_fnHold = [this, p] {
        w.world.m_Layers.At(1).remove(p);
        w.world.m_Charas.Remove(p);
    };
    c.FireTrigger(21);
    EXPECT_EQ(w.services.m_vHolds.size(), 1u);
    EXPECT_EQ(w.world.m_Charas.Count(), 0u);
    EXPECT_EQ(m_nRec, 0);
}

// Flow IDs are bytes: an ID of 200 is found by scope 2 with p2 = 200.
TEST_F(GameCmdsTest, FlowIdsAboveOneHundredTwentySeven)
{
    cChara& c = w.AddChara({Flow({FlowOp(1, 2, 200)}), Flow({Cmd(1, {}, 50)}, 22, 200)}, 400, 400, 0, 1, false);
    w.Start(c, 1);
    w.Start(c, 0);
    w.Pass(c);
    EXPECT_EQ(c.m_FlowRuns[1].m_bRunning, 0);
}

// Deleting flows of another object (scope 2 through target slot 1) removes
// every flow of the ID at once; its own flow goes at the end of its pass,
// without running the rest of it.
TEST_F(GameCmdsTest, DeleteNowOnAnotherObjectAtTheEndOfThePassOnItself)
{
    cChara& other = w.AddChara({Flow({Cmd(1, {}, 50)}, 22, 3), Flow({Cmd(1, {}, 50)}, 22, 4),
                                Flow({Cmd(1, {}, 50)}, 22, 3)},
                               500, 400);
    cChara& c = w.AddChara({Flow({FlowOp(4, 2, 3, 1, 1), FlowOp(4, 0, 0, 0, 1), Cmd(kRec, {}, 0, 1)})});
    c.SetTargetSlot(0, &other, 1);
    w.Pass(c);
    ASSERT_EQ(other.m_FlowRuns.size(), 1u);
    EXPECT_EQ(other.m_FlowRuns[0].m_pFlow->m_nID, 4);
    EXPECT_EQ(m_nRec, 0);
    EXPECT_TRUE(c.m_FlowRuns.empty());
}

// An operation on an empty target slot, or whose conditions fail, does nothing.
TEST_F(GameCmdsTest, EmptySlotOrFailingConditionsDoNothing)
{
    cFlowCmd gated = FlowOp(1, 0);
    gated.m_pCondList = std::make_shared<cCondList>();
    gated.m_pCondList->m_bEnabled = 1;
    gated.m_pCondList->m_nMode = 1; // any of none: false
    cChara& c = w.AddChara({Flow({FlowOp(1, 2, 3, 2), gated, Cmd(kRec)}, 22, 3)});
    Passes(c, 3);
    EXPECT_EQ(m_nRec, 1); // neither stopped the flow
}

TEST(StageClearCmd, WhereToGoNext)
{
    cCmdTestWorld w(2);
    tw_test::cTempGameFolder folder;
    cHero& hero = w.AddHero(400, 400);
    hero.m_nFacing = 1;
    const cSaveData savedProgress = SaveData;
    const int32_t nMapW = WorldMap.m_Width, nMapH = WorldMap.m_Height;
    WorldMap.m_Width = 10;
    WorldMap.m_Height = 8;
    struct tCase {
        std::initializer_list<std::pair<int32_t, int32_t>> params;
        const char* szText;
        int32_t nNextNo;
        const char* szNext;
        size_t nBoxes;
    };
    const tCase cases[] = {
        {{{0, 0}}, "", 4, "", 0},                  // the next numbered stage after stage 3
        {{{0, 1}, {1, 7}}, "", 7, "", 0},          // stage 7
        {{{0, 2}}, "Castle.stg4_003", 3, "Castle.", 0},
        {{{0, 2}}, "", 3, "", 1},                  // no file: the box, the current number
        {{{0, 3}}, "", 0, "", 0},                  // none
        {{{0, 9}}, "", 55, "keep.", 0},            // other values change nothing
    };
    for (const tCase& c : cases) {
        // The number counted is the stage's place in its numbered course,
        // not the stage's index in the game (9 here).
        SaveData.m_nStageNo = 9;
        SaveData.m_nStageSeq = 3;
        w.world.m_nNextStageNo = 55;
        w.world.m_strNextStage = "keep.";
        cFlowCmd cmd = Cmd(17, c.params);
        cmd.m_strText = c.szText;
        EXPECT_EQ(StageClearCmd(hero, cmd), 1);
        EXPECT_EQ(w.world.m_nNextStageNo, c.nNextNo) << c.szText;
        EXPECT_EQ(w.world.m_strNextStage, c.szNext);
        EXPECT_EQ(tw_test::TakeBoxes().size(), c.nBoxes);
    }

    // The world-map position within the map (X = 15 on a map 10 wide is 9),
    // and the next stage's start with the hero's facing for 2.
    SaveData.m_nMapState = 3;
    cFlowCmd cmd = Cmd(17, {{0, 3}, {2, 1}, {3, 15}, {4, 2}, {5, 1}, {6, 4}, {7, 5}, {8, 2}});
    StageClearCmd(hero, cmd);
    EXPECT_EQ(SaveData.m_nMapX, 9);
    EXPECT_EQ(SaveData.m_nMapY, 2);
    EXPECT_EQ(SaveData.m_nMapState, 0);
    EXPECT_EQ(SaveData.m_bNextPos, 1);
    EXPECT_EQ(SaveData.m_nNextX, 4);
    EXPECT_EQ(SaveData.m_nNextY, 5);
    EXPECT_EQ(SaveData.m_nNextDir, 1);
    cFlowCmd noStart = Cmd(17, {{0, 3}});
    StageClearCmd(hero, noStart);
    EXPECT_EQ(SaveData.m_bNextPos, 0);

    // Through the command table the result is the end-of-play request.
    cChara& c = w.AddChara({Flow({Cmd(17, {{0, 3}})})});
    w.world.m_nEndRequest = 0;
    w.Pass(c);
    EXPECT_EQ(w.world.m_nEndRequest, 1);

    SaveData = savedProgress;
    WorldMap.m_Width = nMapW;
    WorldMap.m_Height = nMapH;
}

// The game wait shows an empty window counted while held, waits its frames
// (1.0 s = 60) and takes the window away afterwards.
TEST_F(GameCmdsTest, GameWaitHoldsForItsFrames)
{
    cChara& c = w.AddChara({Flow({Cmd(18, {{0, 10}})})});
    w.Pass(c);
    ASSERT_EQ(w.services.m_vShown.size(), 1u);
    const cMessageSetup& s = w.services.m_vShown[0].m_Setup;
    EXPECT_EQ(s.m_nKind, 0);
    EXPECT_EQ(s.m_strTemplate, "");
    EXPECT_EQ(s.m_bScreenFixed, 1);
    EXPECT_EQ(s.m_nDisplayMode, 2);
    EXPECT_EQ(s.m_nDisplayTime, 60);
    EXPECT_EQ(s.m_bCountWhileHeld, 1);
    ASSERT_EQ(w.services.m_vHolds.size(), 1u);
    const cWaitRec& wait = w.services.m_vHolds[0].m_Wait;
    EXPECT_EQ(wait.m_nKind, 0);
    EXPECT_EQ(wait.m_nDelay, 0);
    EXPECT_EQ(wait.m_nValue, 0);
    EXPECT_EQ(wait.m_nFrames, 60);
    EXPECT_EQ(w.services.m_vHolds[0].m_nOpen, 1);
    EXPECT_EQ(w.services.m_vClosed, std::vector<int32_t>{w.services.m_vShown[0].m_hWin});
}

// A key-wait window opens with sound 11 and ignores the keys for 10 frames;
// one that follows it in the same flow opens without either (and without its
// opening effect); a waiting command between the two breaks the chain.
TEST_F(GameCmdsTest, KeyWaitMessagesInARow)
{
    struct tCase {
        bool bBetween;
        int32_t nSecondDelay;
        size_t nSounds;
    };
    for (const tCase& k : {tCase{false, 0, 1}, tCase{true, 10, 2}}) {
        cCmdTestWorld world(2);
        cSoundRecorder sounds;
        cChara& c = k.bBetween ? world.AddChara({Flow({Message(), Cmd(1), Message()})})
                               : world.AddChara({Flow({Message(), Message()})});
        for (int i = 0; i < 4; ++i) world.Pass(c);
        const auto& holds = world.services.m_vHolds;
        ASSERT_EQ(holds.size(), 2u);
        EXPECT_EQ(holds[0].m_Wait.m_nKind, 1);
        EXPECT_EQ(holds[0].m_Wait.m_nValue, 1);
        EXPECT_EQ(holds[0].m_Wait.m_nDelay, 10);
        EXPECT_EQ(holds[1].m_Wait.m_nDelay, k.nSecondDelay);
        EXPECT_EQ(holds[0].m_nOpen, 1);
        EXPECT_EQ(world.services.m_vShown[0].m_Setup.m_bNoOpening, 0);
        EXPECT_EQ(world.services.m_vShown[1].m_Setup.m_bNoOpening, k.bBetween ? 0 : 1);
        EXPECT_EQ(sounds.m_vPlayed, std::vector<int32_t>(k.nSounds, 11));
        // Each window goes when its hold ends.
        EXPECT_EQ(world.services.m_vClosed.size(), 2u);
        EXPECT_TRUE(world.services.m_Open.empty());
    }
}

// The window's values in the order of its set-up; a timed hold waits the
// duration without sound; a window without the hold flag stays.
TEST_F(GameCmdsTest, MessageSetupAndTimedHold)
{
    cHero& hero = w.AddHero(300, 300);
    hero.m_nId = 77;
    cSoundRecorder sounds;
    cChara& c = w.AddChara({Flow({Message({{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 1}, {6, 2}, {7, 5}, {8, 1},
                                           {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 42}, {14, 1}, {16, 30}}),
                                  Message({{0, 5}, {6, 2}, {17, 1}}), Message({{0, 7}, {6, 1}})})},
                           400, 400, 31);
    for (int i = 0; i < 6; ++i) w.Pass(c);
    const auto& shown = w.services.m_vShown;
    ASSERT_EQ(shown.size(), 3u);
    const cMessageSetup& s = shown[0].m_Setup;
    EXPECT_EQ(s.m_nKind, 1);
    EXPECT_EQ(s.m_strTemplate, "Hello");
    EXPECT_EQ(s.m_nPlacement, 2);
    EXPECT_EQ(s.m_nBlockX, 3);
    EXPECT_EQ(s.m_nBlockY, 4);
    EXPECT_EQ(s.m_nOffsetX, 5);
    EXPECT_EQ(s.m_nOffsetY, 6);
    EXPECT_EQ(s.m_bKeepInside, 1);
    EXPECT_EQ(s.m_nDisplayMode, 2);
    EXPECT_EQ(s.m_nDisplayTime, 30); // 0.5 s
    EXPECT_EQ(s.m_bCountWhileHeld, 1);
    EXPECT_EQ(s.m_bSubstitute, 1);
    EXPECT_EQ(s.m_bScreenFixed, 1);
    EXPECT_EQ(s.m_bLiveUpdate, 1);
    EXPECT_EQ(s.m_bHasId, 1);
    EXPECT_EQ(s.m_nId, 42);
    EXPECT_EQ(s.m_bFrame, 1);
    EXPECT_EQ(s.m_nInterval, 30);
    EXPECT_EQ(s.m_nCharaId, 31);              // placements 1..3: the character
    EXPECT_EQ(shown[1].m_Setup.m_nCharaId, 77); // 4..6: the first hero
    EXPECT_EQ(shown[1].m_Setup.m_nDisplayTime, 1); // no time limit
    EXPECT_EQ(shown[2].m_Setup.m_nCharaId, 0);
    // A timed hold: the duration, no key, no delay, no sound.
    ASSERT_EQ(w.services.m_vHolds.size(), 1u);
    const cWaitRec& wait = w.services.m_vHolds[0].m_Wait;
    EXPECT_EQ(wait.m_nKind, 1);
    EXPECT_EQ(wait.m_nValue, 0);
    EXPECT_EQ(wait.m_nDelay, 0);
    EXPECT_EQ(wait.m_nFrames, 30);
    EXPECT_TRUE(sounds.m_vPlayed.empty());
    // The held window went; the two shown without holding stay.
    EXPECT_EQ(w.services.m_vClosed, std::vector<int32_t>{shown[0].m_hWin});
    EXPECT_EQ(w.services.m_Open.size(), 2u);
}

// Windows found by their ID: closed, set up again in place when the text
// measures the same, or replaced at their place; an ID not shown with the
// close flag, or the close flag without the ID flag, does nothing.
TEST_F(GameCmdsTest, MessagesByTheirId)
{
    struct tCase {
        int32_t nId;
        int32_t bClose;
        int32_t bHasId;
        int32_t bSameSize;
        size_t nShown;       // windows shown by the command
        int32_t bReuse;      // of the one shown
        bool bOldClosed;
    };
    const tCase cases[] = {
        {9, 1, 1, 0, 0, 0, true},  // close it
        {8, 1, 1, 0, 0, 0, false}, // not shown: nothing
        {9, 1, 0, 0, 0, 0, false}, // close without the ID flag: nothing
        {9, 0, 1, 1, 1, 1, false}, // the same size: in place
        {9, 0, 1, 0, 1, 0, false}, // replaced at its place
    };
    for (const tCase& k : cases) {
        cCmdTestWorld world(2);
        cMessageSetup old;
        old.m_bHasId = 1;
        old.m_nId = 9;
        const int32_t hOld = world.services.ShowMessage(old, 0, 0);
        world.services.m_vShown.clear();
        world.services.m_bSameSize = k.bSameSize;
        cChara& c = world.AddChara({Flow({Message({{12, k.bHasId}, {13, k.nId}, {15, k.bClose}})})});
        world.Pass(c);
        ASSERT_EQ(world.services.m_vShown.size(), k.nShown) << k.nId << k.bClose << k.bHasId;
        if (k.nShown) {
            EXPECT_EQ(world.services.m_vShown[0].m_hOld, hOld);
            EXPECT_EQ(world.services.m_vShown[0].m_bReuse, k.bReuse);
        }
        const auto& closed = world.services.m_vClosed;
        EXPECT_EQ(std::count(closed.begin(), closed.end(), hOld) > 0, k.bOldClosed);
    }
}

// After a close during a hold a message does nothing until the scene ends.
TEST_F(GameCmdsTest, NoMessageOnceTheWindowClosed)
{
    w.services.m_bExit = 1;
    cSoundRecorder sounds;
    cChara& c = w.AddChara({Flow({Message()})});
    w.Pass(c);
    EXPECT_TRUE(w.services.m_vShown.empty());
    EXPECT_TRUE(w.services.m_vHolds.empty());
    EXPECT_TRUE(sounds.m_vPlayed.empty());
}

// A held message of a display mode outside 0..2 sets no wait and plays no
// sound: the hold waits for what the last one left.
TEST_F(GameCmdsTest, HeldMessageOfAnUnknownModeKeepsTheLastWait)
{
    for (int32_t nMode : {3, -1}) {
        cCmdTestWorld world(2);
        cSoundRecorder sounds;
        cChara& c = world.AddChara({Flow({Message({{6, nMode}, {8, 1}})})});
        world.world.m_Wait.Set(4, 0, 7, 0);
        world.Pass(c);
        const auto& holds = world.services.m_vHolds;
        ASSERT_EQ(holds.size(), 1u) << nMode;
        EXPECT_EQ(holds[0].m_Wait.m_nKind, 4) << nMode;
        EXPECT_EQ(holds[0].m_Wait.m_nFrames, 7) << nMode;
        EXPECT_TRUE(sounds.m_vPlayed.empty()) << nMode;
    }
}

// The hold's drawing may remove the very character whose flow holds: the
// handler touches neither it nor its command afterwards, and the flow ends
// with it (ASan checks that nothing reads the destroyed character).
TEST_F(GameCmdsTest, CharacterRemovedDuringTheHold)
{
    for (const cFlowCmd& hold : {Cmd(18, {{0, 1}}), Message()}) {
        cCmdTestWorld world(2);
        cChara& c = world.AddChara({Flow({hold, Cmd(kRec)})});
        world.engine.Table().SetCmdHandler(kRec, [this](cCharaBase&, cFlowCmd&) { ++m_nRec; });
        world.services.m_fnHold = [&world, &c] {
            world.world.m_Layers.At(1).remove(&c);
            world.world.m_Charas.Remove(&c);
        };
        c.ProcessFlows(0);
        EXPECT_EQ(world.world.m_Charas.Count(), 0u);
        EXPECT_EQ(world.services.m_vClosed.size(), 1u);
    }
    EXPECT_EQ(m_nRec, 0);
}
