// Movement commands on a stage in memory: a character with one flow, stepped
// frame by frame as the play frame steps it (flows pass, then the move along
// x and y), and its position after N frames. The expected values are worked
// out from the rules of the commands; each test says how.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "flow/FlowTestWorld.h"
#include "flow/MoveCmds.h"
#include "objects/CharaDef.h"
#include "project/Globals.h"

namespace {

const double k = 1.0 / std::sqrt(2.0);

cFlowCmd MoveCmd(int32_t nKind, int32_t nDir, int32_t nSpeed, int32_t nTime)
{
    cFlowCmd cmd = MakeCmd(nKind, 0, 0, nTime);
    MakeEdMove(cmd.m_pMove);
    cmd.m_pMove->m_nDirection = static_cast<int8_t>(nDir);
    cmd.m_pMove->m_nSpeed = static_cast<int16_t>(nSpeed);
    return cmd;
}

struct MoveWorld : ::testing::Test {
    cFlowTestWorld tw;

    explicit MoveWorld(int32_t nSpeedLevel = 1) : tw(20, 15, nSpeedLevel)
    {
        // Bodies of 32 x 32 dots, so the box is the cell.
        for (int32_t i = 0; i < 4; ++i) tw.stage.m_nCharaArea[i] = 32;
    }

    // A character at (400, 400) with one flow of these commands, started.
    cChara& Mover(std::initializer_list<cFlowCmd> cmds, int32_t nFly = 0, int32_t nFacing = 0)
    {
        cEdChara def;
        def.m_vFlow.clear();
        def.m_vFlow.push_back(MakeFlow(22, cmds));
        DefFlyMode(def) = static_cast<int8_t>(nFly);
        DefFixedDirection(def) = 0; // a new record has it set; these walkers turn as they move
        cChara& chara = tw.world.m_Charas.Emplace(tw.world);
        chara.Spawn(static_cast<int32_t>(tw.world.m_Charas.Size()), def, nullptr, 400, 400, 0);
        Place(chara, 400, 400);
        chara.m_nFacing = nFacing;
        tw.world.m_pCurObj = &chara;
        tw.engine.StartFlow(chara.m_FlowRuns[0]);
        tw.world.m_pCurObj = nullptr;
        return chara;
    }

    static void Place(cChara& chara, double x, double y)
    {
        chara.m_dX = x;
        chara.m_dY = y;
        chara.ClampX();
        chara.ClampY();
        chara.cStageObj::UpdateScreenRect();
    }

    // Play frames: per sub-step the character's flows pass, then its move.
    void Frames(cChara& chara, int32_t n)
    {
        for (int32_t f = 0; f < n; ++f) {
            for (int32_t s = 0; s < tw.stage.m_nSubSteps; ++s) {
                chara.ProcessFlows(0);
                chara.MoveX();
                chara.MoveY();
                chara.cStageObj::UpdateScreenRect();
            }
        }
    }
};

struct MoveWorldLevel2 : MoveWorld {
    MoveWorldLevel2() : MoveWorld(2) {}
};

TEST_F(MoveWorld, StraightMovementByDirection)
{
    // "右" at 10 tenths of a dot per frame: 1 dot a pass at one sub-step per
    // frame; the walker turns right. After 30 frames: x = 400 + 30.
    cChara& right = Mover({MoveCmd(2, 3, 10, 10)});
    Frames(right, 30);
    EXPECT_DOUBLE_EQ(right.m_dX, 430.0);
    EXPECT_DOUBLE_EQ(right.m_dY, 400.0);
    EXPECT_EQ(right.m_nFacing, 1);
    // The command lasts 1.0 s (60 passes): after 90 frames x = 400 + 60.
    Frames(right, 60);
    EXPECT_DOUBLE_EQ(right.m_dX, 460.0);
    EXPECT_FALSE(right.m_FlowRuns[0].m_bRunning);

    // A walker sent "左上" moves left only, at s / sqrt 2 a pass:
    // x = 400 - 30 k after 30 frames, y unchanged.
    cChara& upLeft = Mover({MoveCmd(2, 8, 10, 10)}, 0, 1);
    Frames(upLeft, 30);
    EXPECT_NEAR(upLeft.m_dX, 400 - 30 * k, 1e-9);
    EXPECT_DOUBLE_EQ(upLeft.m_dY, 400.0);
    EXPECT_EQ(upLeft.m_nFacing, 0);
}

TEST_F(MoveWorldLevel2, StraightMovementIsPerFrameWhateverTheSubSteps)
{
    // Two sub-steps a frame: 10 tenths become 0.5 dot a pass, two passes a
    // frame; the 1.0 s command lasts 120 passes. After 30 frames x = 430.
    cChara& chara = Mover({MoveCmd(2, 3, 10, 10)});
    Frames(chara, 30);
    EXPECT_DOUBLE_EQ(chara.m_dX, 430.0);
    EXPECT_EQ(chara.m_FlowRuns[0].m_vCmdRuns[0].m_nTotalFrames, 120);
}

TEST_F(MoveWorld, DiagonalAndAngledFlight)
{
    // Flying "右上" at 20 tenths: (2k, -2k) a pass; after 10 frames
    // x = 400 + 20k, y = 400 - 20k.
    cChara& diag = Mover({MoveCmd(2, 10, 20, 10)}, 1);
    Frames(diag, 10);
    EXPECT_NEAR(diag.m_dX, 400 + 20 * k, 1e-9);
    EXPECT_NEAR(diag.m_dY, 400 - 20 * k, 1e-9);

    // With an angle of 10 the base angle of "右上" (135) becomes 145:
    // (-cos 145, -sin 145) x 2 a pass.
    cFlowCmd angled = MoveCmd(2, 10, 20, 10);
    angled.m_pMove->m_nAngle = 10;
    angled.m_pMove->m_bMirrorAngle = 0;
    cChara& turned = Mover({angled}, 1);
    Frames(turned, 10);
    const double a = 145 * 3.141592653589793 / 180;
    EXPECT_NEAR(turned.m_dX, 400 - 20 * std::cos(a), 1e-9);
    EXPECT_NEAR(turned.m_dY, 400 - 20 * std::sin(a), 1e-9);
}

TEST_F(MoveWorld, TimeFromDistance)
{
    // Toward a point 10 dots to the right (relative) at 2 dots a pass, with
    // time from distance: trunc(10 / 2) = 5 passes, then the flow ends there.
    cFlowCmd toPoint = MoveCmd(2, 0, 20, 0);
    toPoint.m_pMove->m_nTargetMode = 1;
    toPoint.m_pMove->m_nCoordMode = 1;
    toPoint.m_pMove->m_nTargetXDots = 10;
    toPoint.m_pMove->m_bMirrorTargetX = 0;
    cChara& chara = Mover({toPoint});
    Frames(chara, 4);
    EXPECT_DOUBLE_EQ(chara.m_dX, 408.0);
    EXPECT_TRUE(chara.m_FlowRuns[0].m_bRunning);
    Frames(chara, 6);
    EXPECT_DOUBLE_EQ(chara.m_dX, 410.0);
    EXPECT_FALSE(chara.m_FlowRuns[0].m_bRunning);

    // Timing mode 2, time from speed: 4 half blocks = 64 dots at 2 dots a
    // pass last 32 passes; after 40 frames x = 400 - 64 (front of a
    // character facing left).
    cFlowCmd timed = MoveCmd(2, 0, 20, 0);
    timed.m_pMove->m_nTimeSpeedMode = 2;
    timed.m_pMove->m_nDistance = 4;
    cChara& other = Mover({timed});
    EXPECT_EQ(other.m_FlowRuns[0].m_vCmdRuns[0].m_nTotalFrames, 32);
    Frames(other, 40);
    EXPECT_DOUBLE_EQ(other.m_dX, 336.0);

    // Mode 1, speed from time: 64 dots in 0.4 s (24 passes) is 64 / 24 a pass.
    cFlowCmd paced = timed;
    paced.m_pMove->m_nTimeSpeedMode = 1;
    paced.m_nTime = 4;
    cChara& third = Mover({paced});
    EXPECT_DOUBLE_EQ(third.m_FlowRuns[0].m_vCmdRuns[0].m_dSpeed, 64.0 / 24);
    Frames(third, 30);
    EXPECT_NEAR(third.m_dX, 336.0, 1e-9);
}

// Time from a speed of 0: 64 / 0 is out of range, which converts to INT32_MIN,
// and its 32-bit negation stays negative. The command then lasts one pass and
// the flow goes on to the next one, where a time "for ever" would stop it.
TEST_F(MoveWorld, TimeFromASpeedOfZeroLastsOnePass)
{
    cFlowCmd still = MoveCmd(2, 0, 0, 0);
    still.m_pMove->m_nTimeSpeedMode = 2;
    still.m_pMove->m_nDistance = 4;
    cChara& walker = Mover({still, MakeCmd(1, 0, 0, 1)});
    EXPECT_EQ(walker.m_FlowRuns[0].m_vCmdRuns[0].m_nTotalFrames, INT32_MIN);
    Frames(walker, 1);
    EXPECT_EQ(walker.m_FlowRuns[0].m_nCursor, 1);

    // The circle's mode 1 (time from its speed): an arc at speed 0 likewise.
    cFlowCmd arc = MoveCmd(4, 0, 0, 0);
    arc.m_pMove->m_nTimeSpeedMode = 1;
    arc.m_pMove->m_nRadius = 1;
    arc.m_pMove->m_nDistance = 90;
    cChara& circler = Mover({arc, MakeCmd(1, 0, 0, 1)}, 1);
    EXPECT_EQ(circler.m_FlowRuns[0].m_vCmdRuns[0].m_nTotalFrames, INT32_MIN);
    Frames(circler, 1);
    EXPECT_EQ(circler.m_FlowRuns[0].m_nCursor, 1);
}

TEST_F(MoveWorld, GroundTurnBackAtALedgeAndAWall)
{
    // The character's box is 400..431 x 400..431: its feet stand over row
    // (431 + 1.1) / 32 = 13, its left foot in column 12, its right in 13.
    // Ground only under the left foot: the ground ends on the right, it
    // turns left. In that first pass it still went right by its old facing:
    // x = 401; then 1 dot left a pass: x = 399 after 3 frames.
    tw.PutBlock(12, 13);
    cChara& chara = Mover({MoveCmd(3, 0, 10, 50)}, 0, 1);
    Frames(chara, 1);
    EXPECT_EQ(chara.m_nFacing, 0);
    EXPECT_DOUBLE_EQ(chara.m_dX, 401.0);
    Frames(chara, 2);
    EXPECT_DOUBLE_EQ(chara.m_dX, 399.0);

    // A negative speed turns it the other way, unless the project is from
    // before 805.
    cChara& back = Mover({MoveCmd(3, 0, -10, 50)}, 0, 0);
    Frames(back, 1);
    EXPECT_EQ(back.m_nFacing, 1);
    SystemData.m_Legacy805 = 1;
    cChara& old = Mover({MoveCmd(3, 0, -10, 50)}, 0, 1);
    Frames(old, 1);
    EXPECT_EQ(old.m_nFacing, 0);
    SystemData.m_Legacy805 = 0;

    // Against a wall it turns and goes back at once: x = 400 - 1.
    tw.PutBlock(13, 13);
    cChara& walled = Mover({MoveCmd(3, 0, 10, 50)}, 0, 1);
    walled.m_bWallContact = 1;
    Frames(walled, 1);
    EXPECT_EQ(walled.m_nFacing, 0);
    EXPECT_DOUBLE_EQ(walled.m_dX, 399.0);
    EXPECT_EQ(walled.m_bWallContact, 0);

    // A flyer is not moved by it.
    cChara& flyer = Mover({MoveCmd(3, 0, 10, 50)}, 1, 1);
    Frames(flyer, 5);
    EXPECT_DOUBLE_EQ(flyer.m_dX, 400.0);
}

TEST_F(MoveWorld, CircleWithoutRadiusStaysAndAFullTurnComesBack)
{
    // Radius 0: nothing at all.
    cFlowCmd still = MoveCmd(4, 0, 10, 10);
    still.m_pMove->m_nDistance = 360;
    cChara& chara = Mover({still}, 1);
    Frames(chara, 20);
    EXPECT_DOUBLE_EQ(chara.m_dX, 400.0);
    EXPECT_DOUBLE_EQ(chara.m_dY, 400.0);

    // Radius 1 half block (16 dots) from 0 to 360 degrees in 1.0 s: 6 degrees
    // a pass; the steps are 16 x (pi / 30) x cos of the phase, which sum to 0
    // over the whole turn on both axes: back where it started after 60 frames.
    cFlowCmd round = still;
    round.m_pMove->m_nRadius = 1;
    cChara& circler = Mover({round}, 1);
    EXPECT_DOUBLE_EQ(circler.m_FlowRuns[0].m_vCmdRuns[0].m_dSpeed, 6.0);
    Frames(circler, 15);
    EXPECT_LT(circler.m_dX, 400 - 16.0);
    Frames(circler, 45);
    EXPECT_NEAR(circler.m_dX, 400.0, 1e-9);
    EXPECT_NEAR(circler.m_dY, 400.0, 1e-9);
}

// A circle of no time sweeps its whole arc in its one pass: from 0 to 90
// degrees at level 1 the speed is 90 x 1 / 1 / 1 = 90 (a time of 0 stands
// for one pass, not a division by zero), and the character moves.
TEST_F(MoveWorld, CircleOfNoTimeSweepsItsArcInOnePass)
{
    cFlowCmd arc = MoveCmd(4, 0, 10, 0);
    arc.m_pMove->m_nRadius = 1;
    arc.m_pMove->m_nDistance = 90;
    cChara& chara = Mover({arc}, 1);
    EXPECT_DOUBLE_EQ(chara.m_FlowRuns[0].m_vCmdRuns[0].m_dSpeed, 90.0);
    Frames(chara, 1);
    EXPECT_FALSE(std::isnan(chara.m_dX));
    EXPECT_NE(chara.m_dX, 400.0);
}

// A movement or warp command whose movement part is missing from the file
// does nothing at all, installed or run.
TEST_F(MoveWorld, CommandsWithoutTheirMovementPartDoNothing)
{
    for (int32_t nKind : {2, 3, 4, 5, 6, 7, 20}) {
        cFlowCmd cmd = MoveCmd(nKind, 3, 50, 10);
        cmd.m_pMove->m_nTimeSpeedMode = 2;
        cmd.m_pMove.reset();
        cChara& chara = Mover({cmd}, 1);
        Frames(chara, 3);
        EXPECT_DOUBLE_EQ(chara.m_dX, 400.0) << nKind;
        EXPECT_DOUBLE_EQ(chara.m_dY, 400.0) << nKind;
    }
}

TEST_F(MoveWorld, DirectionChangeEveryTenthOfASecond)
{
    // Without the fixed-direction status nothing happens, whatever p0.
    cFlowCmd last = MakeCmd(9, 10, 0, 5);
    cChara& loose = Mover({last}, 0, 0);
    loose.m_nLastDirX = 1;
    Frames(loose, 3);
    EXPECT_EQ(loose.m_nFacing, 0);
    EXPECT_EQ(loose.m_FlowRuns[0].m_vCmdRuns[0].m_nCount, 0);

    // With it, p0 = 10 faces the last horizontal direction, set again every
    // 6 passes: a change after the first pass shows from pass 7 on.
    cChara& chara = Mover({last}, 0, 0);
    DefFixedDirection(chara.m_Def) = 1;
    chara.m_nLastDirX = 1;
    Frames(chara, 1);
    EXPECT_EQ(chara.m_nFacing, 1);
    chara.m_nLastDirX = 0;
    Frames(chara, 5);
    EXPECT_EQ(chara.m_nFacing, 1);
    Frames(chara, 1);
    EXPECT_EQ(chara.m_nFacing, 0);

    // p0 = 2 faces the object of target slot 0; p0 = 3 turns away from it.
    cChara& target = Mover({}, 0, 0);
    Place(target, 300, 400);
    for (int32_t p0 : {2, 3}) {
        cChara& looker = Mover({MakeCmd(9, p0, 0, 5)}, 0, p0 == 2 ? 1 : 0);
        DefFixedDirection(looker.m_Def) = 1;
        looker.SetTargetSlot(0, &target, 1);
        Frames(looker, 1);
        EXPECT_EQ(looker.m_nFacing, p0 == 2 ? 0 : 1) << p0;
    }
}

TEST_F(MoveWorld, ChargeAimsOnceAndHomingEveryPass)
{
    // Both fly at 2 dots a pass toward the object of target slot 0, which
    // stands 100 dots to the right: 10 frames later x = 420. Then the target
    // goes 100 dots up: the charge keeps its way (x = 430 after 5 more frames,
    // y unchanged), the homing turns straight up (y = 400 - 10).
    cChara& target = Mover({}, 1);
    Place(target, 500, 400);
    cChara& charger = Mover({MoveCmd(5, 0, 20, 50)}, 1);
    cChara& homer = Mover({MoveCmd(6, 0, 20, 50)}, 1);
    for (cChara* p : {&charger, &homer}) p->SetTargetSlot(0, &target, 1);
    Frames(charger, 10);
    Frames(homer, 10);
    EXPECT_DOUBLE_EQ(charger.m_dX, 420.0);
    EXPECT_DOUBLE_EQ(homer.m_dX, 420.0);
    EXPECT_EQ(homer.m_nFacing, 1);
    Place(target, 420, 300);
    Frames(charger, 5);
    Frames(homer, 5);
    EXPECT_DOUBLE_EQ(charger.m_dX, 430.0);
    EXPECT_DOUBLE_EQ(charger.m_dY, 400.0);
    EXPECT_NEAR(homer.m_dX, 420.0, 1e-9);
    EXPECT_NEAR(homer.m_dY, 390.0, 1e-9);

    // A homing command whose target is gone does nothing at all.
    homer.SetTargetSlot(0, nullptr, 1);
    Frames(homer, 5);
    EXPECT_NEAR(homer.m_dY, 390.0, 1e-9);
}

TEST_F(MoveWorld, DisablingStopsEverything)
{
    cChara& chara = Mover({MakeCmd(8, 0, 0, 5)}, 1);
    chara.m_dKnockVx = 3;
    chara.m_dCmdVx = 2;
    chara.m_bFixScreenX = 1;
    chara.ProcessFlows(0);
    EXPECT_EQ(chara.m_dKnockVx, 0);
    EXPECT_EQ(chara.m_dCmdVx, 0);
    EXPECT_EQ(chara.m_bFixScreenX, 0);
    EXPECT_EQ(chara.m_bNoGravity, 1);
}

TEST(DirFromInput, KeyIndexToDirection)
{
    cObjTestWorld ow;
    // Facing right: index 0 is the facing; 9 is "front" under the rule and
    // the facing without it.
    EXPECT_EQ(DirFromInput(ow.world, 0, 1, 1), 3);
    EXPECT_EQ(DirFromInput(ow.world, 1, 1, 1), 2);
    EXPECT_EQ(DirFromInput(ow.world, 8, 1, 1), 11);
    EXPECT_EQ(DirFromInput(ow.world, 9, 1, 1), 0);
    EXPECT_EQ(DirFromInput(ow.world, 9, 0, 0), 2);
    // Replays of 778 and 779 play by the rule-clear table, older ones by the rule.
    ow.world.m_nPlaybackVersion = 779;
    EXPECT_EQ(DirFromInput(ow.world, 9, 1, 1), 3);
    ow.world.m_nPlaybackVersion = 700;
    EXPECT_EQ(DirFromInput(ow.world, 9, 0, 1), 0);
}

} // namespace
