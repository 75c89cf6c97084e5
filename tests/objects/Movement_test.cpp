#include "objects/Movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ObjTestWorld.h"
#include "objects/Chara.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/OutRule.h"

namespace {
// The legacy switch read by the scroll correction, restored after each test.
struct Legacy214 {
    int32_t nOld = SystemData.m_Legacy214;
    explicit Legacy214(int32_t n) { SystemData.m_Legacy214 = n; }
    ~Legacy214() { SystemData.m_Legacy214 = nOld; }
};
} // namespace

// Stage of 20 x 15 cells: the map is 1280 x 1120 dots; the view at (400, 352).
TEST(KeepArea, RulesAndTheMapBorder)
{
    struct Case {
        const char* szWhat;
        int32_t bLeft, bRight, bTop, bBottom, nMargin;
        double dX, dY;
        int32_t bOnScreen, nWant;
    } cases[] = {
        {"on screen is kept, even at the border", 1, 1, 1, 1, 0, 0, 0, 1, 0},
        {"inside, no sides", 0, 0, 0, 0, 0, 600, 500, 0, 0},
        {"x 0 touches the map's left dot", 0, 0, 0, 0, 0, 0, 500, 0, 1},
        {"x 1 does not", 0, 0, 0, 0, 0, 1, 500, 0, 0},
        {"right edge 1279 touches the last dot", 0, 0, 0, 0, 0, 1260, 500, 0, 1},
        {"right edge 1278 does not", 0, 0, 0, 0, 0, 1259, 500, 0, 0},
        {"y 0", 0, 0, 0, 0, 0, 600, 0, 0, 1},
        {"bottom edge 1119", 0, 0, 0, 0, 0, 600, 1100, 0, 1},
        // Left, margin 2: L = 400 - 64 = 336 >= right edge (x + 19).
        {"left: right edge 336", 1, 0, 0, 0, 2, 317, 500, 0, 1},
        {"left: right edge 337", 1, 0, 0, 0, 2, 318, 500, 0, 0},
        // Right, margin 0: R = 400 + 640 = 1040 <= x.
        {"right margin 0: x reaches 1040", 0, 1, 0, 0, 0, 1040, 500, 0, 1},
        {"right margin 0: x 1039.5", 0, 1, 0, 0, 0, 1039.5, 500, 0, 0},
        // Bottom, margin 1: B = 32 + 352 + 480 = 864 <= y.
        {"bottom: y 864", 0, 0, 0, 1, 1, 600, 864, 0, 1},
        {"bottom: y 863", 0, 0, 0, 1, 1, 600, 863, 0, 0},
        // Top, margin 1: T = 352 - 32 = 320 >= bottom edge (y + 19).
        {"top: bottom edge 320", 0, 0, 1, 0, 1, 600, 301, 0, 1},
        {"top: bottom edge 321", 0, 0, 1, 0, 1, 600, 302, 0, 0},
        // Margin x 32 is a 32-bit product: 67,109,864 x 32 wraps to
        // -2,147,451,648, so L = 400 + 2,147,451,648 >= the right edge.
        {"left: a margin whose product wraps", 1, 0, 0, 0, 67109864, 600, 500, 0, 1},
    };
    cObjTestWorld t;
    t.world.m_ScrollX.m_dPos = 400;
    t.world.m_ScrollY.m_dPos = 352;
    for (const Case& c : cases) {
        cChara obj(t.world);
        obj.cStageObj::Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 20, 20, 32, 32, 1, 1, 0);
        obj.m_dX = c.dX;
        obj.m_dY = c.dY;
        obj.m_dRight = c.dX + 19;
        obj.m_dBottom = c.dY + 19;
        obj.m_bOnScreen = c.bOnScreen;
        cOutRule rule;
        rule.Set(c.bLeft, c.bRight, c.bTop, c.bBottom, c.nMargin, c.nMargin, c.nMargin, c.nMargin);
        EXPECT_EQ(obj.IsOutsideKeepArea(rule), c.nWant) << c.szWhat;
    }
    // The side limits are truncated: with the view at 400.7, L = 400.
    t.world.m_ScrollX.m_dPos = 400.7;
    cChara obj(t.world);
    obj.m_dX = 381;
    obj.m_dY = obj.m_dBottom = 500;
    cOutRule rule;
    rule.Set(1, 0, 0, 0, 0, 0, 0, 0);
    obj.m_dRight = 400;
    EXPECT_EQ(obj.IsOutsideKeepArea(rule), 1);
    obj.m_dRight = 400.5;
    EXPECT_EQ(obj.IsOutsideKeepArea(rule), 0);
}

TEST(CircleStep, ValueAndPhaseWrap)
{
    cObjTestWorld t(20, 15, 2); // b = 2
    const double r = 0.017453292519943295;
    struct Case {
        int32_t nRadius, nRate;
        double dPhase, dStep, dOffset;
        double dWantPhase;
    } cases[] = {
        {10, 1, 0, 2, 0, 2},
        {10, 1, 719, 2, 0, 1},     // just below 360 x b: wraps once
        {10, 1, 0, 1500, 0, 780},  // a step beyond 720 stays above the bound
        {20, 3, 100, 4, 90, 104},
    };
    for (const Case& c : cases) {
        double dPhase = c.dPhase;
        const double rr = c.nRate * r;
        const double dWant = c.nRadius * rr * std::cos(rr * (c.dPhase / 2 + c.dOffset)) / 2;
        EXPECT_DOUBLE_EQ(CircleStep(t.stage, c.nRadius, c.nRate, dPhase, c.dStep, c.dOffset), dWant);
        EXPECT_EQ(dPhase, c.dWantPhase);
        dPhase = c.dPhase;
        const double dWantAccel = -(c.nRadius * rr * std::sin(rr * (c.dPhase / 2 + c.dOffset)) * (rr / 2)) / 2;
        EXPECT_DOUBLE_EQ(CircleStepAccel(t.stage, c.nRadius, c.nRate, dPhase, c.dStep, c.dOffset), dWantAccel);
        EXPECT_EQ(dPhase, c.dWantPhase);
    }
    // A quarter turn per degree of phase at b = 1: radius 10 at phase 0 gives
    // 10 x pi/2 = 15.70796...
    cObjTestWorld t1;
    double dPhase = 0;
    EXPECT_NEAR(CircleStep(t1.stage, 10, 90, dPhase, 1, 0), 15.707963267948966, 1e-12);
}

TEST(AimVelocity, StraightFleeAndArrival)
{
    Legacy214 legacy(0);
    cObjTestWorld t;
    struct Case {
        const char* szWhat;
        double dToX, dToY, dSpeed;
        int32_t bNoFlee;
        double dWantVx, dWantVy;
        int32_t nWantDir, nWant;
    } cases[] = {
        {"3-4-5 within one step", 3, 4, 5, 0, 3, 4, 2, 1},
        {"left and down, far", -30, 40, 5, 0, -3, 4, 1, 0},
        {"on the point: no velocity, arrived", 0, 0, 2, 0, 0, 0, 0, 1},
        {"arrival at equality", 2, 0, 2, 0, 2, 0, 2, 1},
        {"just beyond", 2.5, 0, 2, 0, 2, 0, 2, 0},
        // Flee: |speed| / sqrt 2 on each axis, away from the point; never arrives.
        {"flee", 10, 10, -2, 0, -2 * 0.7071067811865475, -2 * 0.7071067811865475, 1, 0},
        {"flee from the left", -10, 10, -2, 0, 2 * 0.7071067811865475, -2 * 0.7071067811865475, 2, 0},
        // bNoFlee: a negative speed runs straight away.
        {"straight away", 10, 0, -2, 1, -2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        double vx = 9, vy = 9;
        int32_t nDir = 9;
        EXPECT_EQ(AimVelocity(t.world, vx, vy, nDir, nullptr, 0, 0, c.dToX, c.dToY, c.dSpeed, 0, c.bNoFlee, 1), c.nWant)
            << c.szWhat;
        EXPECT_DOUBLE_EQ(vx, c.dWantVx) << c.szWhat;
        EXPECT_DOUBLE_EQ(vy, c.dWantVy) << c.szWhat;
        EXPECT_EQ(nDir, c.nWantDir) << c.szWhat;
    }
}

// The horizontal axis scrolls by itself at 0.5 a sub-step.
TEST(AimVelocity, ScrollCorrection)
{
    cObjTestWorld t;
    t.world.m_ScrollX.m_dAutoSpeed = 0.5;
    cChara synced(t.world), plain(t.world);
    synced.m_bAutoScrollSync = 1;
    struct Case {
        const char* szWhat;
        int32_t bLegacy;
        const cStageObj* pMover;
        int32_t bKeepSynced;
        double dSpeed, dWantVx;
    } cases[] = {
        {"no mover", 0, nullptr, 0, 2, 2},
        {"unsynchronised, keep", 0, &plain, 1, 2, 1.5},
        {"synchronised, keep", 0, &synced, 1, 2, 2},
        {"unsynchronised, no keep", 0, &plain, 0, 2, 1.5},
        {"old projects add the scroll", 1, &plain, 1, 2, 2.5},
        {"old projects, no mover", 1, nullptr, 0, 2, 2.5},
        // Fleeing toward the left (the point lies right): -sqrt 2 each way.
        {"flee, unsynchronised, keep", 0, &plain, 1, -2, -1.4142135623730951 - 0.5},
        {"flee, synchronised, keep", 0, &synced, 1, -2, -1.4142135623730951},
        {"flee, synchronised, no keep", 0, &synced, 0, -2, -1.4142135623730951 - 0.5},
        {"flee, unsynchronised, no keep", 0, &plain, 0, -2, -1.4142135623730951},
    };
    for (const Case& c : cases) {
        Legacy214 legacy(c.bLegacy);
        double vx = 0, vy = 0;
        int32_t nDir = 0;
        AimVelocity(t.world, vx, vy, nDir, c.pMover, 0, 0, 100, 0, c.dSpeed, c.bKeepSynced, 0, 0);
        EXPECT_DOUBLE_EQ(vx, c.dWantVx) << c.szWhat;
    }
    // An axis stopped at its limit does not count.
    Legacy214 legacy(0);
    t.world.m_ScrollX.m_bAtLimit = 1;
    double vx = 0, vy = 0;
    int32_t nDir = 0;
    AimVelocity(t.world, vx, vy, nDir, &plain, 0, 0, 100, 0, 2, 1, 0, 0);
    EXPECT_EQ(vx, 2.0);
}

// A mover that moves with the scroll gets a velocity of the straight speed U
// whose part beyond the scroll points at the target: |v| = U and v - s is
// parallel to (dx, dy). From (0, 0) to (30, 40) at 5 with the view moving 1
// a sub-step to the right: vy = 3.4685, vx = 3.6014 (by the Part's quadratic:
// W = 1.5625, Y = -1.5, C = -24, D = 152.25).
TEST(AimVelocity, SynchronisedMoverSolve)
{
    Legacy214 legacy(0);
    cObjTestWorld t;
    t.world.m_ScrollX.m_dAutoSpeed = 1;
    cChara mover(t.world);
    mover.m_bAutoScrollSync = 1;
    double vx = 0, vy = 0;
    int32_t nDir = 0;
    EXPECT_EQ(AimVelocity(t.world, vx, vy, nDir, &mover, 0, 0, 30, 40, 5, 0, 0, 0), 0);
    const double q = (-1.5 + std::sqrt(152.25)) / (2 * 1.5625);
    EXPECT_NEAR(vy, q, 1e-12);
    EXPECT_NEAR(vx, (30 + 40 / q * 1) / (40 / q), 1e-12);
    EXPECT_NEAR(vx * vx + vy * vy, 25, 1e-9);
    EXPECT_NEAR((vx - 1) * 40, vy * 30, 1e-9);
    EXPECT_EQ(nDir, 2);

    // x-dominant: to (40, 30); the same two properties.
    EXPECT_EQ(AimVelocity(t.world, vx, vy, nDir, &mover, 0, 0, 40, 30, 5, 0, 0, 0), 0);
    EXPECT_NEAR(vx * vx + vy * vy, 25, 1e-9);
    EXPECT_NEAR((vx - 1) * 30, vy * 40, 1e-9);

    // Too slow to catch up with the scroll (speed 0.1): the discriminant is
    // negative and the straight velocity stays; the direction is not written.
    nDir = 7;
    EXPECT_EQ(AimVelocity(t.world, vx, vy, nDir, &mover, 0, 0, 30, 40, 0.1, 0, 0, 1), 0);
    EXPECT_DOUBLE_EQ(vx, 30 / 50.0 * 0.1);
    EXPECT_DOUBLE_EQ(vy, 40 / 50.0 * 0.1);
    EXPECT_EQ(nDir, 7);

    // The scroll as fast as the mover: to (4, 3) at speed 5 with sx = 5 the
    // quadratic gives W = 1.5625, Y = 5.625, C = -10.9375, D = 100, q = 5,
    // so vx = sx and the solve stops there: vx is already 5, vy keeps the
    // straight 3, the direction is not written.
    t.world.m_ScrollX.m_dAutoSpeed = 5;
    nDir = 7;
    EXPECT_EQ(AimVelocity(t.world, vx, vy, nDir, &mover, 0, 0, 4, 3, 5, 0, 0, 1), 0);
    EXPECT_EQ(vx, 5.0);
    EXPECT_EQ(vy, 3.0);
    EXPECT_EQ(nDir, 7);
    // The same along y (to (3, 4), sy = 5): vy = 5, vx keeps 3.
    t.world.m_ScrollX.m_dAutoSpeed = 0;
    t.world.m_ScrollY.m_dAutoSpeed = 5;
    EXPECT_EQ(AimVelocity(t.world, vx, vy, nDir, &mover, 0, 0, 3, 4, 5, 0, 0, 1), 0);
    EXPECT_EQ(vy, 5.0);
    EXPECT_EQ(vx, 3.0);
}

TEST(ApproachStep, StrictArrivalAndDirections)
{
    Legacy214 legacy(0);
    cObjTestWorld t;
    struct Case {
        double dFrom, dTo, dSpeed;
        double dWantV;
        int32_t nWantDirX, nWant;
    } cases[] = {
        {0, 10, 2, 2, 2, 0},
        {10, 0, 2, -2, 1, 0},
        {0, 2, 2, 2, 2, 0},    // equal to the speed: not yet
        {0, 1.5, 2, 2, 2, 1},  // strictly less
        {5, 5, 2, -2, 1, 1},   // on the point: the "else" side
    };
    for (const Case& c : cases) {
        double vx = 9, vy = 9;
        int32_t nDir = 9;
        EXPECT_EQ(ApproachStepX(t.world, vx, vy, nDir, nullptr, c.dFrom, c.dTo, c.dSpeed, 0, 1), c.nWant);
        EXPECT_EQ(vx, c.dWantV);
        EXPECT_EQ(vy, 0.0);
        EXPECT_EQ(nDir, c.nWantDirX);
        vx = vy = 9;
        EXPECT_EQ(ApproachStepY(t.world, vx, vy, nDir, nullptr, c.dFrom, c.dTo, c.dSpeed, 0, 1), c.nWant);
        EXPECT_EQ(vy, c.dWantV);
        EXPECT_EQ(vx, 0.0);
        EXPECT_EQ(nDir, 0);
    }
    // Only old projects add the scroll, and only for a synchronised mover
    // that is not kept synchronised.
    t.world.m_ScrollX.m_dAutoSpeed = 0.5;
    cChara synced(t.world);
    synced.m_bAutoScrollSync = 1;
    double vx = 0, vy = 0;
    int32_t nDir = 0;
    ApproachStepX(t.world, vx, vy, nDir, &synced, 0, 10, 2, 0, 0);
    EXPECT_EQ(vx, 2.0);
    Legacy214 old(1);
    ApproachStepX(t.world, vx, vy, nDir, &synced, 0, 10, 2, 0, 0);
    EXPECT_EQ(vx, 2.5);
    ApproachStepX(t.world, vx, vy, nDir, &synced, 0, 10, 2, 1, 0);
    EXPECT_EQ(vx, 2.0);
}

// The move target is the screen centre (left + 16, top + 16) plus the run's
// offsets, on the axes the movement record lets move.
TEST(MoveTarget, AxesByTheMovementRecord)
{
    cObjTestWorld t;
    cChara c(t.world);
    c.m_rcDraw.left = 100;
    c.m_rcDraw.top = 50;
    c.m_nDrawW = c.m_nDrawH = 32;
    cFlowCmd cmd;
    MakeEdMove(cmd.m_pMove);
    cFlowCmdRun run;
    run.m_pCmd = &cmd;
    run.m_nTargetX = 5;
    run.m_nTargetY = -5;
    struct Case {
        int8_t bNoX, bNoY;
        double dWantX, dWantY;
    } cases[] = {
        {0, 0, 121, 61},
        {0, 1, 121, -1}, // horizontal only: y untouched
        {1, 0, -1, 61},  // vertical only: x untouched
        {1, 1, 121, -1},
    };
    for (const Case& k : cases) {
        cmd.m_pMove->m_bNoXMove = k.bNoX;
        cmd.m_pMove->m_bNoYMove = k.bNoY;
        double x = -1, y = -1;
        c.GetMoveTarget(x, y, run);
        EXPECT_EQ(x, k.dWantX);
        EXPECT_EQ(y, k.dWantY);
    }
}

// Arriving with stop-on-arrival puts the character's centre on the point and
// stops the command's velocity.
TEST(MoveTarget, ArrivalPutsTheCharacterThere)
{
    Legacy214 legacy(0);
    cObjTestWorld t;
    t.world.m_ScrollX.m_dPos = 320;
    t.world.m_ScrollY.m_dPos = 320;
    cChara c(t.world);
    c.cStageObj::Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 1, 0);
    c.m_dX = 420;
    c.m_dY = 420;
    c.ClampX();
    c.ClampY();
    c.cStageObj::UpdateScreenRect();
    // Screen centre (100 + 16, 100 + 16).
    cFlowCmd cmd;
    MakeEdMove(cmd.m_pMove);
    cmd.m_pMove->m_bStopAtTarget = 1;
    cFlowCmdRun run;
    run.m_pCmd = &cmd;
    run.m_dSpeed = 2;
    EXPECT_EQ(c.MoveTowardXY(run, nullptr, 120, 130, 0, 1), 0); // 4, 14 away
    EXPECT_DOUBLE_EQ(run.m_dVY, 14 / std::sqrt(212.0) * 2);
    EXPECT_EQ(c.MoveTowardXY(run, nullptr, 117.5, 117.9, 0, 1), 1);
    EXPECT_EQ(run.m_dVX, 0.0);
    EXPECT_EQ(run.m_dVY, 0.0);
    EXPECT_EQ(c.m_dX, 421); // centre moved to (117, 117)
    EXPECT_EQ(c.m_dY, 421);
    // Without stop-on-arrival the arrival is only reported.
    cmd.m_pMove->m_bStopAtTarget = 0;
    EXPECT_EQ(c.MoveTowardX(run, nullptr, 117.5, 0, 1), 1); // from 116, the rectangle not refreshed
    EXPECT_EQ(c.m_dX, 421);
    EXPECT_EQ(run.m_dVX, 2.0);
}
