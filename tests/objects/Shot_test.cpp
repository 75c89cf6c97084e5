// The shot object: its movement kinds at speed levels 1 and 10 (b = 1 and 10
// sub-steps per frame), acceleration, range and lifetime, block tests and
// sword strokes. Expected positions are worked out from the rules (see each
// comment); shots are stepped as the play frame steps them: UpdateMotion,
// ApplyGravity, MoveY, MoveX. No scroll runs, so a shot's screen centre is
// trunc(x) + 8, trunc(y) + 8.
#include "objects/Shot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ShotTestWorld.h"
#include "objects/PlayWorld.h"
#include "objects/ShotDef.h"
#include "project/Database.h"
#include "project/Globals.h"

namespace {
constexpr double kEps = 1e-9;

cEdShot ShotDef(int32_t nMoveKind, int16_t nSpeed)
{
    cEdShot def;
    def.m_nMoveKind = static_cast<int8_t>(nMoveKind);
    def.m_nSpeed = nSpeed;
    return def;
}

struct cLevelCase {
    int32_t nLevel;
    int32_t nSteps;
    double dX;
    double dY;
};
} // namespace

// Kind 0: x = x0 + N x s / b. s = 3 dots per frame (speed 30): three frames
// are 9 dots at either level (30 sums of the double nearest 0.3 at level 10).
TEST(ShotMotion, StraightFliesAtItsVolleySpeed)
{
    for (const cLevelCase& c : {cLevelCase{1, 3, 409.0, 400.0}, cLevelCase{10, 30, 409.0, 400.0}}) {
        cShotTestWorld w(c.nLevel);
        cEdShot def = ShotDef(0, 30);
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 3.0, 0.0, 3.0));
        ASSERT_TRUE(w.Steps(s, c.nSteps));
        EXPECT_NEAR(s.m_dX, c.dX, kEps) << "level " << c.nLevel;
        EXPECT_NEAR(s.m_dY, c.dY, kEps);
        EXPECT_EQ(s.m_nFacing, 1);
    }
}

// Acceleration 30 (tenths) gives m_dAccel = 3 / b and ax = SpeedToStep(3 / b)
// = 3 / b / b / 60: 0.05 at level 1, 0.0005 at level 10. It is added to the
// own speed in the bookkeeping and again in MoveX, so sub-step k moves
// s / b + (k + 1) x ax. Two frames: level 1: 3.1 + 3.15 = 6.25; level 10:
// 20 x 0.3 + 0.0005 x (2 + 3 + ... + 21) = 6 + 0.115.
TEST(ShotMotion, AccelerationCountsTwicePerSubStep)
{
    for (const cLevelCase& c : {cLevelCase{1, 2, 406.25, 400.0}, cLevelCase{10, 20, 406.115, 400.0}}) {
        cShotTestWorld w(c.nLevel);
        cEdShot def = ShotDef(0, 30);
        def.m_nSetting90 = 1;
        def.m_nSetting92 = 30;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 3.0, 0.0, 3.0));
        EXPECT_NEAR(s.m_dCmdVx, 3.0 / c.nLevel / c.nLevel / 60, 1e-15);
        EXPECT_EQ(s.m_dCmdVy, 0.0);
        ASSERT_TRUE(w.Steps(s, c.nSteps));
        EXPECT_NEAR(s.m_dX, c.dX, kEps) << "level " << c.nLevel;
    }
}

// Kind 1 aims once at the hero after parameter 1 half blocks: speed 50 gives
// 5 / b per sub-step and turnAt = trunc(32 / (5 / b)): 6 at level 1, 64 at
// level 10. Flying right until then, the shot is at x = 430 (centre 438) or 432
// (centre 440), y centre 408. The hero's centre is (468, 448): level 1 aims
// along (30, 40), 3-4-5, velocity (3, 4); level 10 along (28, 40) at 0.5. After
// turnAt + 1 further sub-steps: level 1 (430 + 7 x 3, 400 + 7 x 4); level 10
// (432 + 65 x 0.5 x 28 / sqrt(2384), 400 + 65 x 0.5 x 40 / sqrt(2384)).
TEST(ShotMotion, AimAtHeroTurnsOnceAfterItsDistance)
{
    for (const cLevelCase& c : {cLevelCase{1, 13, 451.0, 428.0}, cLevelCase{10, 129, 450.637526191807, 426.6250374168703}}) {
        cShotTestWorld w(c.nLevel);
        w.HeroCentreAt(468, 448);
        cEdShot def = ShotDef(1, 50);
        def.m_nMoveParam[0] = 2;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
        ASSERT_TRUE(w.Steps(s, c.nSteps));
        EXPECT_NEAR(s.m_dX, c.dX, kEps) << "level " << c.nLevel;
        EXPECT_NEAR(s.m_dY, c.dY, kEps);
        EXPECT_EQ(s.m_bMoveDone, 1);
        // Aimed once: the hero moving away changes nothing.
        const double vx = s.m_dOwnVx;
        w.HeroCentreAt(100 + 400, 1200);
        ASSERT_TRUE(w.Steps(s, 3));
        EXPECT_EQ(s.m_dOwnVx, vx);
    }
}

// Kinds 2 and 3 aim the same way at the nearest character of a layer and at
// the shooter's target; a dead target is not aimed at, the kind is done anyway.
TEST(ShotMotion, AimAtNearestAndAtTarget)
{
    cShotTestWorld w(1);
    cChara& near = w.MakeChara(20, 438 + 30 - 16, 408 + 40 - 16); // centre (468, 448)
    cChara& far = w.MakeChara(21, 900, 900);
    w.world.m_Layers[5].push_back(&far);
    w.world.m_Layers[5].push_back(&near);
    cEdShot def = ShotDef(2, 50);
    def.m_nMoveParam[0] = 2;
    def.m_nMoveParam[1] = 5;
    cShot& a = w.Add(def, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    ASSERT_TRUE(w.Steps(a, 7));
    EXPECT_DOUBLE_EQ(a.m_dOwnVx, 3.0);
    EXPECT_DOUBLE_EQ(a.m_dOwnVy, 4.0);

    cEdShot tdef = ShotDef(3, 50);
    tdef.m_nMoveParam[0] = 2;
    w.pShooter->SetTargetSlot(0, &near, 1);
    cShot& b = w.Add(tdef, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    EXPECT_EQ(b.m_pTarget, &near);
    ASSERT_TRUE(w.Steps(b, 7));
    EXPECT_DOUBLE_EQ(b.m_dOwnVx, 3.0);
    EXPECT_DOUBLE_EQ(b.m_dOwnVy, 4.0);

    near.m_bDying = 1;
    cShot& c = w.Add(tdef, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    ASSERT_TRUE(w.Steps(c, 7));
    EXPECT_EQ(c.m_dOwnVx, 5.0);
    EXPECT_EQ(c.m_bMoveDone, 1);
}

// Kind 4 re-aims at the hero every sub-step between turnAt and stopAt: with
// parameter 2 = 3 half blocks stopAt = trunc(48 / 5) = 9 at level 1 (96 at
// level 10, 48 / 0.5). The hero straight below turns the shot straight down
// (0, 5 / b); moved to the right it turns right; after stopAt it flies on.
TEST(ShotMotion, HomingReAimsEveryStepUntilItsStop)
{
    for (int32_t nLevel : {1, 10}) {
        const double v = 5.0 / nLevel;
        cShotTestWorld w(nLevel);
        w.HeroCentreAt(408, 700);
        cEdShot def = ShotDef(4, 50);
        def.m_nMoveParam[1] = 3;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
        ASSERT_TRUE(w.Step(s) == false);
        EXPECT_EQ(s.m_nStopAt, nLevel == 1 ? 9 : 96);
        EXPECT_EQ(s.m_dOwnVx, 0.0);
        EXPECT_DOUBLE_EQ(s.m_dOwnVy, v);
        EXPECT_EQ(s.m_dX, 400.0);
        EXPECT_DOUBLE_EQ(s.m_dY, 400.0 + v);
        w.HeroCentreAt(1500, static_cast<int32_t>(s.m_dY) + 8);
        ASSERT_TRUE(w.Step(s) == false);
        EXPECT_DOUBLE_EQ(s.m_dOwnVx, v);
        EXPECT_NEAR(s.m_dOwnVy, 0.0, 1e-12);
        ASSERT_TRUE(w.Steps(s, s.m_nStopAt - 2));
        EXPECT_EQ(s.m_bMoveDone, 0);
        ASSERT_TRUE(w.Step(s) == false);
        EXPECT_EQ(s.m_bMoveDone, 1);
        w.HeroCentreAt(408, 100);
        ASSERT_TRUE(w.Step(s) == false);
        EXPECT_DOUBLE_EQ(s.m_dOwnVx, v);
    }
}

// A homing kind with parameter 2 = 0 is done at once and never homes; kinds 5
// and 7 home on the nearest of layer parameter 3, searched every step; kind 6
// on the target while it lives.
TEST(ShotMotion, HomingVariants)
{
    cShotTestWorld w(1);
    w.HeroCentreAt(408, 700);
    cEdShot never = ShotDef(4, 50);
    cShot& n = w.Add(never, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    ASSERT_TRUE(w.Steps(n, 2));
    EXPECT_EQ(n.m_bMoveDone, 1);
    EXPECT_EQ(n.m_dOwnVx, 5.0);

    cChara& a = w.MakeChara(20, 392, 684); // centre (408, 700): below
    cChara& b = w.MakeChara(21, 700, 392); // centre (716, 408): right, a little farther
    w.world.m_Layers[3].push_back(&a);
    w.world.m_Layers[3].push_back(&b);
    for (int32_t nKind : {5, 7}) {
        cEdShot def = ShotDef(nKind, 50);
        def.m_nMoveParam[1] = 20;
        def.m_nMoveParam[2] = 3;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
        ASSERT_TRUE(w.Step(s) == false);
        EXPECT_EQ(s.m_dOwnVx, 0.0) << nKind;
        EXPECT_EQ(s.m_dOwnVy, 5.0);
        // The nearer one changes: searched again. From the centre (408, 413)
        // toward b's (716, 408): (308, -5) at speed 5.
        w.PlaceOnScreen(a, 392, 1300);
        ASSERT_TRUE(w.Step(s) == false);
        const double d = std::sqrt(308.0 * 308.0 + 25.0);
        EXPECT_DOUBLE_EQ(s.m_dOwnVx, 308.0 / d * 5.0);
        EXPECT_DOUBLE_EQ(s.m_dOwnVy, -5.0 / d * 5.0);
        w.PlaceOnScreen(a, 392, 684);
    }

    cEdShot tdef = ShotDef(6, 50);
    tdef.m_nMoveParam[1] = 20;
    w.pShooter->SetTargetSlot(0, &a, 1);
    cShot& t = w.Add(tdef, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    ASSERT_TRUE(w.Step(t) == false);
    EXPECT_EQ(t.m_dOwnVy, 5.0);
    a.m_bDying = 1;
    w.PlaceOnScreen(a, 1400, 392);
    ASSERT_TRUE(w.Step(t) == false);
    EXPECT_EQ(t.m_dOwnVy, 5.0); // a dying target is not followed

    // Nobody in the layer searched: no homing step, the shot flies on.
    cEdShot none = ShotDef(5, 50);
    none.m_nMoveParam[1] = 20;
    none.m_nMoveParam[2] = 5;
    cShot& z = w.Add(none, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    ASSERT_TRUE(w.Steps(z, 2));
    EXPECT_EQ(z.m_dOwnVx, 5.0);
    EXPECT_EQ(z.m_dOwnVy, 0.0);
}

// An accelerating homing shot takes the homing velocity at its first homing
// step only; afterwards the acceleration alone is turned toward the target.
TEST(ShotMotion, AcceleratingHomingTurnsItsAcceleration)
{
    cShotTestWorld w(1);
    w.HeroCentreAt(408, 700);
    cEdShot def = ShotDef(4, 50);
    def.m_nMoveParam[1] = 20;
    def.m_nSetting90 = 1;
    def.m_nSetting92 = 60; // m_dAccel 6, ax or ay = 6 / 60 = 0.1
    cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
    ASSERT_TRUE(w.Step(s) == false);
    EXPECT_EQ(s.m_dOwnVx, 0.0);
    EXPECT_DOUBLE_EQ(s.m_dOwnVy, 5.1); // homing (0, 5), then + ay in the bookkeeping
    EXPECT_DOUBLE_EQ(s.m_dCmdVy, 0.1);
    w.HeroCentreAt(1500, static_cast<int32_t>(s.m_dY) + 8);
    ASSERT_TRUE(w.Step(s) == false);
    EXPECT_DOUBLE_EQ(s.m_dCmdVx, 0.1);
    EXPECT_NEAR(s.m_dCmdVy, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(s.m_dOwnVy, 5.1); // kept
    EXPECT_DOUBLE_EQ(s.m_dOwnVx, 0.1);
}

// Kind 9 flies on for trunc(16 x p1 / (s / b)) sub-steps (p1 = 1, s = 4: 4 at
// level 1, 40 at level 10), then falls: gravity g = G / b^2 (G = 0.4) builds
// vy over the k sub-steps since, so y = y0 + g x k (k + 1) / 2 while x goes on
// at s / b. Level 1, 7 sub-steps: k = 3, y = 400 + 0.4 x 6; level 10, 70
// sub-steps: k = 30, y = 400 + 0.004 x 465.
TEST(ShotMotion, FallTurnsGravityOn)
{
    for (const cLevelCase& c : {cLevelCase{1, 7, 428.0, 402.4}, cLevelCase{10, 70, 428.0, 401.86}}) {
        cShotTestWorld w(c.nLevel);
        cEdShot def = ShotDef(9, 40);
        def.m_nMoveParam[0] = 1;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 4.0, 0.0, 4.0));
        ASSERT_TRUE(w.Steps(s, c.nSteps));
        EXPECT_EQ(s.m_bFlying, 0);
        EXPECT_NEAR(s.m_dX, c.dX, kEps) << "level " << c.nLevel;
        EXPECT_NEAR(s.m_dY, c.dY, kEps);
    }
}

// Kind 8: amplitude 1 half block (16 dots), 30 degrees per frame, start angle
// 0, flying right at 5 per frame. The first call adds CircleStep = 16 x r x
// cos(0) / b (r = 30 degrees in radians) across the flight, that is upward
// (the cross direction is -90 degrees); later calls add CircleStepAccel.
// Positions per frame were worked through those formulas with the sign rule
// (a component whose sign flips is 0 for that step) and the speed limit of 6
// per sub-step, which cuts the 8.4 of level 1.
TEST(ShotMotion, WaveWithItsSignRule)
{
    struct cWaveCase {
        int32_t nLevel;
        int32_t nFrame;
        double dY;
        double dOwnVy;
    };
    const cWaveCase cases[] = {
        {1, 1, 394.0, -8.377580409572781},
        {1, 3, 385.61447751806753, -2.385522481932443},
        {1, 4, 385.61447751806753, 0.0}, // the sign flip of this step
        {1, 12, 395.40534795088394, -5.992057927640342},
        {10, 1, 391.99625798976007, -0.7365116162826776},
        {10, 6, 399.3362842077921, 0.8156341812170143},
        {10, 12, 399.3362842077921, -0.8156341812170146},
    };
    for (const cWaveCase& c : cases) {
        cShotTestWorld w(c.nLevel);
        cEdShot def = ShotDef(8, 50);
        def.m_nMoveParam[0] = 1;
        def.m_nMoveParam[1] = 30;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 5.0, 0.0, 5.0));
        ASSERT_TRUE(w.Steps(s, c.nFrame * c.nLevel));
        EXPECT_EQ(s.m_Def.m_nMoveParam[0], 16); // the amplitude became dots
        EXPECT_NEAR(s.m_dX, 400.0 + 5.0 * c.nFrame, kEps) << c.nLevel << " " << c.nFrame;
        EXPECT_NEAR(s.m_dY, c.dY, kEps) << c.nLevel << " " << c.nFrame;
        EXPECT_NEAR(s.m_dOwnVy, c.dOwnVy, kEps);
    }
}

// An angle rate of 0 would divide by zero; the wave then stays straight.
TEST(ShotMotion, WaveWithoutAngleRateFliesStraight)
{
    cShotTestWorld w(3);
    cEdShot def = ShotDef(8, 30);
    def.m_nMoveParam[0] = 4;
    def.m_nMoveParam[2] = 90;
    cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, -3.0, 0.0, 3.0));
    ASSERT_TRUE(w.Steps(s, 30));
    EXPECT_NEAR(s.m_dX, 370.0, kEps);
    EXPECT_EQ(s.m_dY, 400.0);
}

// b = 4, speed 40 per frame (10 per sub-step), distance 2 half blocks: v = 32
// - 16 = 16 dots, 16 / 10 sub-steps is less than one frame, so the shot covers
// the 16 dots in exactly b = 4 sub-steps at 16 / 4 = 4, split by |vx| : |vy|,
// and goes on the fifth update. The diagonal one moves 2 and 2 per sub-step.
TEST(ShotMotion, RangeShorterThanOneFrame)
{
    cShotTestWorld w(4);
    cEdShot def = ShotDef(0, 400);
    def.m_bRangeLimit = 1;
    def.m_nValueA = 2;
    cVolley v = cShotTestWorld::Volley(400, 400, 40.0, 0.0, 40.0);
    v.m_nDistance = 2;
    cShot& s = w.Add(def, v);
    EXPECT_EQ(s.m_nRangeLeft, 4);
    EXPECT_EQ(s.m_dOwnVx, 4.0);
    ASSERT_TRUE(w.Steps(s, 4));
    EXPECT_EQ(s.m_dX, 416.0);
    EXPECT_TRUE(w.Step(s));

    const double d = 40.0 * kInvSqrt2;
    cVolley dv = cShotTestWorld::Volley(400, 400, d, -d, 40.0);
    dv.m_nDistance = 2;
    cShot& diag = w.Add(def, dv);
    EXPECT_DOUBLE_EQ(diag.m_dOwnVx, 2.0);
    EXPECT_DOUBLE_EQ(diag.m_dOwnVy, -2.0);
    ASSERT_TRUE(w.Steps(diag, 4));
    EXPECT_TRUE(w.Step(diag));

    // Without a direction (a start direction outside the table leaves the
    // volley's velocity 0) there is nothing to spread: the shot stays put for
    // its b sub-steps.
    cVolley still = cShotTestWorld::Volley(400, 400, 0.0, 0.0, 40.0);
    still.m_nDistance = 2;
    cShot& z = w.Add(def, still);
    EXPECT_EQ(z.m_nRangeLeft, 4);
    EXPECT_EQ(z.m_dOwnVx, 0.0);
    EXPECT_EQ(z.m_dOwnVy, 0.0);
    ASSERT_TRUE(w.Steps(z, 4));
    EXPECT_EQ(z.m_dX, 400.0);
}

// Range of 4 half blocks at 2 per sub-step: v = 64 - 16 = 48, 24 sub-steps.
// With keep-after-range the shot stops there and stays; synchronised, it then
// moves with the scroll.
TEST(ShotMotion, KeepAfterRangeStopsAndFollowsTheScroll)
{
    cShotTestWorld w(1);
    cEdShot def = ShotDef(0, 20);
    def.m_bRangeLimit = 1;
    def.m_nValueA = 4;
    def.m_bStopAtRangeEnd = 1;
    cVolley v = cShotTestWorld::Volley(400, 400, 2.0, 0.0, 2.0);
    v.m_nDistance = 4;
    cShot& s = w.Add(def, v);
    EXPECT_EQ(s.m_nRangeLeft, 24);
    ASSERT_TRUE(w.Steps(s, 40));
    EXPECT_EQ(s.m_dX, 400.0 + 2 * 24);
    EXPECT_EQ(s.m_Def.m_nMoveKind, 0);

    def.m_bHoming = 1; // the synchronised flag
    cShot& sync = w.Add(def, v);
    w.world.m_ScrollX.m_dAutoSpeed = 0.5;
    ASSERT_TRUE(w.Steps(sync, 24));
    const double x = sync.m_dX;
    ASSERT_TRUE(w.Steps(sync, 10));
    EXPECT_DOUBLE_EQ(sync.m_dX, x + 0.5 * 10);
}

// The lifetime counts b x 6 sub-steps a tenth and is tested before the range;
// a lifetime of 0 goes at the first update.
TEST(ShotMotion, LifetimeBeforeRange)
{
    cShotTestWorld w(2);
    cEdShot def = ShotDef(0, 10);
    def.m_bLifetimeLimit = 1;
    def.m_nValueB = 1; // 12 sub-steps
    def.m_bRangeLimit = 1;
    def.m_nValueA = 64;
    cVolley v = cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0);
    v.m_nLifetime = 1;
    v.m_nDistance = 64;
    cShot& s = w.Add(def, v);
    EXPECT_EQ(s.m_nLifeLeft, 12);
    ASSERT_TRUE(w.Steps(s, 12));
    EXPECT_TRUE(w.Step(s));

    v.m_nLifetime = 0;
    cShot& z = w.Add(def, v);
    EXPECT_TRUE(w.Step(z));
    EXPECT_EQ(w.world.m_Shots.Count(), 0u);
}

// Block tests: a shot up to 32 wide tests only its four corner tiles, a wider
// one every tile under it; the pass-through value 1 (only 1) never hits.
TEST(ShotBlocks, CornersOrEveryTile)
{
    cShotTestWorld w(1);
    cEdShot def = ShotDef(0, 0);
    w.t.PutBlock(11, 13);
    cShot& s = w.Add(def, cShotTestWorld::Volley(340, 384, 0.0, 0.0, 0.0));
    auto Box = [&](int32_t nW, int32_t nH) {
        s.m_nBoxW = nW;
        s.m_nBoxH = nH;
        s.ClampShotX();
        s.ClampToStageY(2);
        return s.HitsBlock();
    };
    // 340..371 x 384..479 covers columns 10, 11 and rows 12..14; its corners
    // are rows 12 and 14, so the block in row 13 is not met at 32 wide.
    EXPECT_EQ(Box(32, 96), 0);
    EXPECT_EQ(Box(33, 96), 1);
    s.m_dY = 400; // rows 12, 14 again as corners: 400..495
    EXPECT_EQ(Box(32, 96), 0);
    s.m_dY = 416; // 416..447 has row 13 as a corner
    EXPECT_EQ(Box(32, 32), 1);
    s.m_Def.m_nSetting108 = 1;
    EXPECT_EQ(Box(32, 32), 0);
    s.m_Def.m_nSetting108 = 2;
    EXPECT_EQ(Box(32, 32), 1);
    // A box far larger than the map is scanned only to just past its edges:
    // it finds the block, and without one it is done at once.
    s.m_Def.m_nSetting108 = 0;
    s.m_dY = 384;
    EXPECT_EQ(Box(2000000000, 2000000000), 1);
    w.world.m_BlockMap.At(w.world.CellIndex(11, 13)).m_nHitType = 0;
    s.m_dX = 0;
    s.m_dY = 0;
    EXPECT_EQ(Box(2000000000, 2000000000), 0);
    // A box that starts 20 columns left of the map (60 columns, margins
    // included) and reaches across it meets a block in the map's column 49:
    // every tile of the map under it is looked at, wherever the box begins.
    w.t.PutBlock(49, 20);
    s.m_dX = -640;
    s.m_dY = 640;
    EXPECT_EQ(Box((20 + 49 + 1) * 32, 32), 1);
    EXPECT_EQ(Box((20 + 49) * 32, 32), 0);
}

// A sword stroke follows its shooter frame by frame: frame 0 of the type in
// front (24 x 8, offset (4, 2) mirrored in x for a shooter facing right), for
// 1 tenth (6 x b ticks, the frame changes once the ticks exceed that); frame 1
// above (8 x 24). The shooter's rectangle is (480, 480)-(511, 511).
TEST(ShotSword, FollowsItsShooterFrameByFrame)
{
    cSwordTypeDef type;
    cSwordFrame f0;
    f0.m_nPosition = 0;
    f0.m_nWidth = 24;
    f0.m_nHeight = 8;
    f0.m_nOffsetX = 4;
    f0.m_nOffsetY = 2;
    f0.m_bMirrorX = 1;
    f0.m_nTime = 1;
    cSwordFrame f1 = f0;
    f1.m_nPosition = 2;
    f1.m_nWidth = 8;
    f1.m_nHeight = 24;
    type.m_vFrame = {f0, f1};
    Database.m_vSword.assign(1, type);

    for (int32_t nFacing : {0, 1}) {
        cShotTestWorld w(1);
        w.pShooter->m_nFacing = nFacing;
        cEdShot def;
        cShot& s = w.Add(def, cVolley{});
        auto p = std::make_unique<cShot>(w.world);
        p->Setup(99, *w.pShooter, kShotKindSword, def, cVolley{});
        cShot& sword = cShotList::Add(w.world, std::move(p));
        cShotList::Erase(w.world, s);
        EXPECT_EQ(sword.m_bIsShot, 0);
        EXPECT_EQ(sword.m_nBoxW, 24);
        ASSERT_EQ(sword.UpdateMotion(), 0);
        // In front: left of a shooter facing left (480 - 24 + 4), right of one
        // facing right (511 + 1 - 4); y = 480 + 32 / 2 - 8 / 2 + 2.
        EXPECT_EQ(sword.m_dX, nFacing ? 508.0 : 460.0);
        EXPECT_EQ(sword.m_dY, 494.0);
        EXPECT_EQ(sword.m_nFacing, nFacing);
        for (int i = 0; i < 6; ++i) ASSERT_EQ(sword.UpdateMotion(), 0);
        EXPECT_EQ(sword.m_nFrame, 1);
        ASSERT_EQ(sword.UpdateMotion(), 0);
        // Above: x = 480 + 16 - 4 (+ or - 4), y = 480 - 24 + 2.
        EXPECT_EQ(sword.m_nBoxH, 24);
        EXPECT_EQ(sword.m_dX, nFacing ? 488.0 : 496.0);
        EXPECT_EQ(sword.m_dY, 458.0);
        // It follows the shooter.
        w.PlaceOnScreen(*w.pShooter, 600, 480);
        ASSERT_EQ(sword.UpdateMotion(), 0);
        EXPECT_EQ(sword.m_dX, nFacing ? 608.0 : 616.0);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(sword.UpdateMotion(), 0);
        EXPECT_EQ(sword.UpdateMotion(), 1); // after the last frame
    }

    // It ends when its shooter is gone.
    cShotTestWorld w(1);
    cEdShot def;
    auto p = std::make_unique<cShot>(w.world);
    p->Setup(99, *w.pShooter, kShotKindSword, def, cVolley{});
    cShot& sword = cShotList::Add(w.world, std::move(p));
    ASSERT_EQ(sword.UpdateMotion(), 0);
    w.world.m_Charas.Remove(w.pShooter);
    EXPECT_EQ(sword.UpdateMotion(), 1);
    Database.m_vSword.clear();
}
