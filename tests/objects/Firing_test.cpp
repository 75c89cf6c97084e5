// Firing patterns, aiming, the volley loop with its random spread, the spawn
// step and the summons. The shooter is a computer-controlled character whose
// draw rectangle is (480, 480)-(511, 511), cell 32 x 32, no scroll; shots are
// 16 x 16 (scale 1) at speed 5 per frame, speed level 1, so a shot's own
// velocity is the volley's. Expected rows were worked through the placement
// formulas with K = 1 / sqrt(2) in the rules' order of operations.
#include "objects/Firing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShotTestWorld.h"
#include "objects/Movement.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "project/Globals.h"
#include "stagedata/CharaFields.h"
#include "stagedata/Stage.h"

namespace {
constexpr double kRad = 0.017453292519943278;

struct cFired {
    int32_t x;
    int32_t y;
};

std::vector<cFired> Positions(const cPlayWorld& world)
{
    std::vector<cFired> v;
    for (size_t i = 0; i < world.m_Shots.Size(); ++i)
        if (const cShot* p = world.m_Shots[i]) v.push_back({static_cast<int32_t>(p->m_dX), static_cast<int32_t>(p->m_dY)});
    return v;
}

cEdShot Formation(int8_t nKind, int8_t nShots, int8_t nDirCode, int16_t nParam1 = 1)
{
    cEdShot def;
    def.m_nShotKind = nKind;
    def.m_nShots = nShots;
    def.m_nDirection = nDirCode;
    def.m_nKindParam[0] = nParam1;
    def.m_nSpeed = 50;
    def.m_bMirrorAngle = 0;
    def.m_bMirrorOffsetX = 0;
    return def;
}

void ExpectVelocity(const cShot& s, double vx, double vy)
{
    EXPECT_NEAR(s.m_dOwnVx, vx, 1e-12);
    EXPECT_NEAR(s.m_dOwnVy, vy, 1e-12);
}

class cSpawnRecorder : public cPlayServices {
public:
    struct cCall {
        int32_t nKind, x, y, nValue, nFacing;
    };
    void SpawnChara(int32_t x, int32_t y, int32_t nValue, int32_t nFacing, const cEdShot&, const cEdChara&,
                    cCharaBase*) override
    {
        vCalls.push_back({14, x, y, nValue, nFacing});
    }
    void SpawnItem(int32_t x, int32_t y, const cEdShot&, const cEdItem&) override { vCalls.push_back({15, x, y, 0, 0}); }
    int32_t SpawnBlock(int32_t x, int32_t y, const cEdShot&, const cEdBlock&) override
    {
        vCalls.push_back({13, x, y, 0, 0});
        return 0;
    }
    std::vector<cCall> vCalls;
};
} // namespace

// Straight A: a row of n across the direction, just outside the shooter, gaps
// W = 16 (parameter 1). Right (3): x = trunc(SX + R + 1) = 512, y = SY + CH / 2
// + T - (n - 1) x G - n x SH / 2 = 496 - 16 - 24 = 456, step (0, W + SH).
// Left (2): x = trunc(L + SX + 1 - SW) = 465. Up and down alike across. The
// diagonals from the corner points trunc(496 + (1 - 16 - 8) K - 8) = 471 and
// trunc(496 + 24 K - 8) = 504 (x), 471 and 504 (y), moved back by K x 2 x 16
// and (n - 1) x 16 x K along the row.
TEST(Firing, StraightARowsInEveryDirection)
{
    const double k = 5.0 * kInvSqrt2;
    struct cCase {
        int8_t nDir;
        cFired at[3];
        double vx, vy;
    };
    const cCase cases[] = {
        {2, {{465, 456}, {465, 488}, {465, 520}}, -5, 0},
        {3, {{512, 456}, {512, 488}, {512, 520}}, 5, 0},
        {6, {{456, 464}, {488, 464}, {520, 464}}, 0, -5},
        {7, {{456, 512}, {488, 512}, {520, 512}}, 0, 5},
        {8, {{448, 493}, {480, 461}, {512, 429}}, -k, -k},
        {9, {{448, 481}, {480, 513}, {512, 545}}, -k, k},
        {10, {{481, 448}, {513, 480}, {545, 512}}, k, -k},
        {11, {{481, 526}, {513, 494}, {545, 462}}, k, k},
    };
    for (const cCase& c : cases) {
        cShotTestWorld w(1);
        cEdShot def = Formation(0, 3, c.nDir);
        FireShot(*w.pShooter, def);
        const std::vector<cFired> v = Positions(w.world);
        ASSERT_EQ(v.size(), 3u) << "direction " << int(c.nDir);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(v[i].x, c.at[i].x) << "direction " << int(c.nDir) << " shot " << i;
            EXPECT_EQ(v[i].y, c.at[i].y) << "direction " << int(c.nDir) << " shot " << i;
        }
        ExpectVelocity(*w.world.m_Shots[0], c.vx, c.vy);
    }
}

// Start direction codes resolve by the facing: 0 front, 1 back, 4 and 5 down
// and up for a shooter facing right (up and down facing left).
TEST(Firing, DirectionCodesFollowTheFacing)
{
    cShotTestWorld w(1);
    cChara& c = *w.pShooter;
    const int32_t nLeft[] = {2, 3, 6, 7};
    const int32_t nRight[] = {3, 2, 7, 6};
    const int32_t nCodes[] = {0, 1, 4, 5};
    for (int i = 0; i < 4; ++i) {
        c.m_nFacing = 0;
        EXPECT_EQ(DirIndex(c, nCodes[i]), nLeft[i]);
        c.m_nFacing = 1;
        EXPECT_EQ(DirIndex(c, nCodes[i]), nRight[i]);
    }
    EXPECT_EQ(DirIndex(c, 9), 9);
    EXPECT_EQ(DirAngle(100), 0.0);
}

// Straight B: a column from the shooter's feet upward: y = B - SH + 1 = 496,
// step (0, -W - SH) = (0, -32); x beside the shooter.
TEST(Firing, StraightBGrowsUpFromTheFeet)
{
    cShotTestWorld w(1);
    cEdShot def = Formation(1, 3, 3);
    FireShot(*w.pShooter, def);
    const std::vector<cFired> v = Positions(w.world);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].x, 512);
    EXPECT_EQ(v[0].y, 496);
    EXPECT_EQ(v[1].y, 464);
    EXPECT_EQ(v[2].y, 432);
}

// Fan: from one point (placement A for one shot: (512, 488) to the right),
// angles centred on the direction: 4 shots 10 apart at 165, 175, 185, 195
// (-15, -5, 5, 15 around 180); 3 shots at 170, 180, 190.
TEST(Firing, FanAnglesAroundTheDirection)
{
    for (int8_t n : {4, 3}) {
        cShotTestWorld w(1);
        cEdShot def = Formation(2, n, 3, 10);
        FireShot(*w.pShooter, def);
        ASSERT_EQ(w.world.m_Shots.Count(), static_cast<size_t>(n));
        double h = n == 4 ? 165 : 170;
        for (size_t i = 0; i < w.world.m_Shots.Size(); ++i) {
            const cShot& s = *w.world.m_Shots[i];
            EXPECT_EQ(s.m_dX, 512);
            EXPECT_EQ(s.m_dY, 488);
            ExpectVelocity(s, -std::cos(h * kRad) * 5, -std::sin(h * kRad) * 5);
            h += 10;
        }
    }
}

// Burst: from the shooter's centre less half a shot, (488, 488), n shots 360 /
// n apart from the direction angle (left = 0).
TEST(Firing, BurstAllAround)
{
    cShotTestWorld w(1);
    cEdShot def = Formation(4, 4, 2);
    FireShot(*w.pShooter, def);
    ASSERT_EQ(w.world.m_Shots.Count(), 4u);
    const double angles[] = {0, 90, 180, 270};
    for (size_t i = 0; i < 4; ++i) {
        const cShot& s = *w.world.m_Shots[i];
        EXPECT_EQ(s.m_dX, 488);
        EXPECT_EQ(s.m_dY, 488);
        ExpectVelocity(s, -std::cos(angles[i] * kRad) * 5, -std::sin(angles[i] * kRad) * 5);
    }
}

// Surround: around the target (the hero, drawn at (200, 300)); centre (216 -
// 8, 316 - 8) = (208, 308), radius 6 x 16 = 96. Offsets get + 0.5 and are cut
// toward zero, so +96 stays 96 but -96 + 0.5 becomes -95. Each shot flies
// toward the centre.
TEST(Firing, SurroundTheTarget)
{
    cShotTestWorld w(1);
    w.PlaceOnScreen(*w.pHero, 200, 300);
    cEdShot def = Formation(5, 4, 2, 6);
    def.m_nAim = 1;
    FireShot(*w.pShooter, def);
    const std::vector<cFired> v = Positions(w.world);
    ASSERT_EQ(v.size(), 4u);
    const cFired at[] = {{304, 308}, {208, 404}, {113, 308}, {208, 213}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, at[i].x) << i;
        EXPECT_EQ(v[i].y, at[i].y) << i;
    }
    ExpectVelocity(*w.world.m_Shots[0], -5, 0);
    // No target (aim kind 0 with an empty slot, or a kind outside 0..2): nothing.
    w.pShooter->SetTargetSlot(0, nullptr, 1);
    def.m_nAim = 0;
    FireShot(*w.pShooter, def);
    def.m_nAim = 7;
    FireShot(*w.pShooter, def);
    EXPECT_EQ(w.world.m_Shots.Count(), 4u);
}

// Thunder: down (7) onto the hero at (200, 300): x = SX + 16 + 200 - 8 = 208
// from the top of the screen (y = trunc(SY) = 0); lines W + SH = 32 apart, or
// SH = 16 (edge to edge) with the old rule. Two shots a line, 2 half blocks
// apart: inner step (32, 0) and x moved back by f = 0 + 2 x 8.
TEST(Firing, ThunderFromTheScreenEdge)
{
    struct cCase {
        int32_t bLegacy555;
        int16_t nPerLine, nLineGap;
        std::vector<cFired> at;
    };
    const cCase cases[] = {
        {0, 1, 0, {{208, 0}, {208, 32}, {208, 64}}},
        {1, 1, 0, {{208, 0}, {208, 16}, {208, 32}}},
        {0, 2, 2, {{192, 0}, {224, 0}, {192, 32}, {224, 32}, {192, 64}, {224, 64}}},
    };
    for (const cCase& c : cases) {
        SystemData.m_Legacy555 = c.bLegacy555;
        cShotTestWorld w(1);
        w.PlaceOnScreen(*w.pHero, 200, 300);
        cEdShot def = Formation(3, 3, 7, 1);
        def.m_nAim = 1;
        def.m_nKindParam[1] = c.nPerLine;
        def.m_nKindParam[2] = c.nLineGap;
        FireShot(*w.pShooter, def);
        const std::vector<cFired> v = Positions(w.world);
        ASSERT_EQ(v.size(), c.at.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].x, c.at[i].x) << i;
            EXPECT_EQ(v[i].y, c.at[i].y) << i;
        }
        ExpectVelocity(*w.world.m_Shots[0], 0, 5);
    }
    SystemData.m_Legacy555 = 0;
}

// Turned straight A (rotate flag, volley angle 90 to the right: 270, down): the
// base point goes around the shooter to (488, 512) and the row lies across the
// new direction, 32 apart. cos 270 in these radians is a hair below 0, so the
// "different signs" branch applies and y = trunc(512 - 4.6e-15 x 32) = 511.
TEST(Firing, StraightATurnedAroundTheShooter)
{
    cShotTestWorld w(1);
    cEdShot def = Formation(0, 3, 3);
    def.m_nSetting56 = 1;
    def.m_nStartAngle = 90;
    FireShot(*w.pShooter, def);
    const std::vector<cFired> v = Positions(w.world);
    ASSERT_EQ(v.size(), 3u);
    const cFired at[] = {{520, 511}, {488, 511}, {456, 511}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i].x, at[i].x) << i;
        EXPECT_EQ(v[i].y, at[i].y) << i;
    }
    ExpectVelocity(*w.world.m_Shots[0], -std::cos(270 * kRad) * 5, -std::sin(270 * kRad) * 5);
}

// A volley angle turns the velocity of the plain placement (angled variant);
// the mirror flag makes 30 into 330 for a shooter facing right.
TEST(Firing, VolleyAngleAndMirror)
{
    for (int32_t nFacing : {0, 1}) {
        cShotTestWorld w(1);
        w.pShooter->m_nFacing = nFacing;
        cEdShot def = Formation(0, 1, 3); // always to the right
        def.m_nStartAngle = 30;
        def.m_bMirrorAngle = 1;
        FireShot(*w.pShooter, def);
        ASSERT_EQ(w.world.m_Shots.Count(), 1u);
        const double a = 180 + (nFacing ? 330 : 30);
        ExpectVelocity(*w.world.m_Shots[0], -std::cos(a * kRad) * 5, -std::sin(a * kRad) * 5);
    }
}

// Seeded spread: the play generator seeded with 1 gives 41, 18467, 6334, 26500,
// 19169. Spread 10 draws -10 + value % 21 for every volley and once more after
// the last: +10, -2, +3, (+9). Angles of the three volleys (step 5): 0 + 10,
// 5 - 2, 10 + 3; flying left (direction 2, angle 0) turned by them. The speed
// grows by the speed step (10 tenths) per volley, the clone index counts.
TEST(Firing, SeededSpreadFromThePlayGenerator)
{
    cShotTestWorld w(1);
    w.world.m_Random.Seed(1);
    cEdShot def = Formation(0, 1, 2);
    def.m_nVolleys = 2;
    def.m_nSpread = 10;
    def.m_nAngleStep = 5;
    def.m_nSpeedStep = 10;
    FireShot(*w.pShooter, def);
    ASSERT_EQ(w.world.m_Shots.Count(), 3u);
    const double angles[] = {10, 3, 13};
    double s = 5.0;
    for (size_t i = 0; i < 3; ++i) {
        const cShot& shot = *w.world.m_Shots[i];
        EXPECT_EQ(shot.m_nNumber, static_cast<int16_t>(i));
        ExpectVelocity(shot, -std::cos(angles[i] * kRad) * s, -std::sin(angles[i] * kRad) * s);
        s += 10 * 0.1;
    }
    // Four values were drawn; the fifth comes next.
    EXPECT_EQ(w.world.DDRandom(0, 32767), 19169);
}

// A bound for the shot list in the tests of what happens at it: they need not
// make a million shots first.
struct cShotBudget {
    explicit cShotBudget(size_t n) { cShotList::SetShotBudget(n); }
    ~cShotBudget() { cShotList::SetShotBudget(cShotList::kMaxShots); }
};

// Spawning refused: the later volleys spawn nothing, but each still draws its
// spread. A thunder of 127 lines of 1,000 falls on the hero; its first volley
// fills the shot list (a bound of 4,096 here). Each firing (3 volleys, spread
// 10) draws four values from the generator seeded with 1: 41, 18467, 6334,
// 26500, so 19169 comes next. The second firing finds the list full and
// spawns nothing, and draws the same four.
TEST(Firing, RefusedVolleysStillDrawTheirSpread)
{
    const cShotBudget budget(4096);
    cShotTestWorld w(1);
    w.PlaceOnScreen(*w.pHero, 200, 300);
    cEdShot def = Formation(3, 127, 7, 0);
    def.m_nAim = 1;
    def.m_nKindParam[1] = 1000;
    def.m_nVolleys = 2;
    def.m_nSpread = 10;
    for (const char* szWhen : {"a volley that fills the shot list", "a full shot list"}) {
        SCOPED_TRACE(szWhen);
        w.world.m_Random.Seed(1);
        FireShot(*w.pShooter, def);
        EXPECT_EQ(w.world.m_Shots.Count(), 4096u);
        EXPECT_EQ(w.world.DDRandom(0, 32767), 19169);
    }
}

// A formation kind outside the six patterns fires nothing, and its volleys
// still draw their spread (the same four values as above).
TEST(Firing, FormationKindsOutsideTheSixFireNothing)
{
    for (int8_t nKind : {int8_t{6}, int8_t{127}, int8_t{-1}}) {
        SCOPED_TRACE(int(nKind));
        cShotTestWorld w(1);
        cEdShot def = Formation(nKind, 3, 3);
        def.m_nVolleys = 2;
        def.m_nSpread = 10;
        w.world.m_Random.Seed(1);
        FireShot(*w.pShooter, def);
        EXPECT_EQ(w.world.m_Shots.Count(), 0u);
        EXPECT_EQ(w.world.m_nNextShotId, 0);
        EXPECT_EQ(w.world.DDRandom(0, 32767), 19169);
    }
}

// Volleys: clones 0 fires one; a count of 0 fires nothing in every pattern.
TEST(Firing, VolleyAndShotCounts)
{
    for (int8_t nKind = 0; nKind <= 5; ++nKind) {
        cShotTestWorld w(1);
        cEdShot def = Formation(nKind, 0, 3);
        def.m_nAim = 2;
        def.m_nVolleys = 3;
        FireShot(*w.pShooter, def);
        EXPECT_EQ(w.world.m_Shots.Count(), 0u) << "pattern " << int(nKind);
    }
    cShotTestWorld w(1);
    cEdShot def = Formation(4, 2, 3);
    def.m_nVolleys = 0;
    FireShot(*w.pShooter, def);
    EXPECT_EQ(w.world.m_Shots.Count(), 2u);
    def.m_nVolleys = 2;
    FireShot(*w.pShooter, def);
    EXPECT_EQ(w.world.m_Shots.Count(), 8u);
    EXPECT_EQ(w.world.m_nNextShotId, 8);
}

// The spawn step links every shot to its shooter, and to its target only for
// the target kinds (3 and 6).
TEST(Firing, SpawnStepLinks)
{
    cShotTestWorld w(1);
    cChara& target = w.MakeChara(40, 700, 480);
    w.pShooter->SetTargetSlot(0, &target, 1);
    cEdShot def = Formation(0, 1, 3);
    def.m_nMoveKind = 6;
    FireShot(*w.pShooter, def);
    def.m_nMoveKind = 4;
    FireShot(*w.pShooter, def);
    ASSERT_EQ(w.world.m_Shots.Count(), 2u);
    EXPECT_EQ(w.world.m_Shots[0]->m_pTarget, &target);
    EXPECT_EQ(w.world.m_Shots[1]->m_pTarget, nullptr);
    EXPECT_EQ(target.ShotLinks().size(), 1u);
    EXPECT_EQ(w.pShooter->ShotLinks().size(), 2u);
}

// Aiming: without a target straight ahead (180 facing right, 0 facing left);
// with one, atan2 toward its centre on the stage, + 180 + 0.5 (the caller cuts).
TEST(Firing, AimAngle)
{
    cShotTestWorld w(1);
    cVolley v;
    w.pShooter->SetTargetSlot(0, nullptr, 1);
    w.pShooter->m_nFacing = 1;
    cEdShot def;
    EXPECT_EQ(AimAngle(100, 100, *w.pShooter, def, v), 180.0);
    w.pShooter->m_nFacing = 0;
    EXPECT_EQ(AimAngle(100, 100, *w.pShooter, def, v), 0.0);
    cChara& target = w.MakeChara(40, 184, 184); // centre (200, 200)
    w.pShooter->SetTargetSlot(0, &target, 1);
    EXPECT_EQ(TruncToInt(AimAngle(100, 200, *w.pShooter, def, v)), 180); // to the right
    EXPECT_EQ(TruncToInt(AimAngle(200, 300, *w.pShooter, def, v)), 90);  // up
    EXPECT_DOUBLE_EQ(AimAngle(100, 100, *w.pShooter, def, v), std::atan2(100.0, 100.0) * 57.29577951308232 + 180.5);

    // A target moving with the running scroll: the velocity is solved on the
    // screen and the volley takes its speed.
    w.world.m_ScrollX.m_dAutoSpeed = 1.0;
    target.m_bAutoScrollSync = 1;
    def.m_nSpeed = 50;
    v.m_dSpeed = 5.0;
    double vx = 0, vy = 0;
    int32_t nDir = 0;
    AimVelocity(w.world, vx, vy, nDir, &target, 100, 100, 200, 200, 5.0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(AimAngle(100, 100, *w.pShooter, def, v), std::atan2(vy, vx) * 57.29577951308232 + 180);
    EXPECT_DOUBLE_EQ(v.m_dSpeed, std::sqrt(vx * vx + vy * vy));
}

// An aimed straight A fires toward the target from the first shot's centre.
TEST(Firing, AimedRowFliesAtTheTarget)
{
    cShotTestWorld w(1);
    cChara& target = w.MakeChara(40, 504, 704); // centre (520, 720), straight below (512 + 8)
    w.pShooter->SetTargetSlot(0, &target, 1);
    cEdShot def = Formation(0, 1, 3);
    def.m_bAimed = 1;
    FireShot(*w.pShooter, def);
    ASSERT_EQ(w.world.m_Shots.Count(), 1u);
    // From (520, 496) to (520, 720): atan2(224, 0) = 90 degrees, + 180.5: 270.
    ExpectVelocity(*w.world.m_Shots[0], -std::cos(270 * kRad) * 5, -std::sin(270 * kRad) * 5);
}

// Counts from data cannot run away: 127 lines of 32,767 shots in 128 volleys
// stop at the shot limit, and extreme speeds, ranges, lifetimes and direction
// codes give defined shots.
TEST(Firing, HostileCountsAndValuesStayBounded)
{
    cShotTestWorld w(1);
    w.PlaceOnScreen(*w.pHero, 200, 300);
    cEdShot def = Formation(3, 127, 7, 0);
    def.m_nAim = 1;
    def.m_nKindParam[1] = 32767;
    def.m_nVolleys = 127;
    {
        const cShotBudget budget(4096);
        FireShot(*w.pShooter, def);
        EXPECT_EQ(w.world.m_Shots.Count(), 4096u);
    }
    w.world.m_Shots.Clear();
    for (const cShotFaction& f : w.world.m_ShotFactions) EXPECT_TRUE(f.empty());

    for (int16_t nSpeed : {int16_t{-32768}, int16_t{32767}, int16_t{0}}) {
        cEdShot bad = Formation(0, 2, 100); // direction outside the table
        bad.m_nSpeed = nSpeed;
        bad.m_nSpeedStep = 32767;
        bad.m_nVolleys = -1;             // no volley at all
        FireShot(*w.pShooter, bad);
        bad.m_nVolleys = 3;
        bad.m_bRangeLimit = 1;
        bad.m_nValueA = 32767;
        bad.m_nValueAStep = 32767;
        bad.m_bLifetimeLimit = 1;
        bad.m_nValueB = -32768;
        bad.m_nValueBStep = 32767;
        bad.m_nSetting90 = 1;
        bad.m_nSetting92 = -32768;
        bad.m_nSetting94 = -32768;
        bad.m_nMoveKind = 8;
        bad.m_nMoveParam[0] = 32767;
        bad.m_nMoveParam[1] = 0;
        FireShot(*w.pShooter, bad);
    }
    for (size_t i = 0; i < w.world.m_Shots.Size(); ++i) {
        cShot* s = w.world.m_Shots[i];
        for (int k = 0; k < 5 && s; ++k) {
            if (s->UpdateMotion()) break;
            s->MoveY();
            s->MoveX();
            EXPECT_FALSE(std::isnan(s->m_dX));
            EXPECT_FALSE(std::isnan(s->m_dY));
        }
    }
}

// What one firing or summon makes: thunders of lines of objects that fall on
// the player's hero. Shots up to the shot list's bound: 127 lines of 517 are
// 65,659, all fired. Items up to 2^20: 127 x 1,000 are all made, 127 x
// 32,767 stop there. Characters up to 2^18, the copies of a definition
// counted: 127 x 3,000 single ones stop at 262,144 places, 127 x 100 with 127
// copies each at 2,048. Toggled cells up to 65,536; placed ones have no bound.
// The bounds are per summon: the next one makes as many again.
TEST(Firing, OneFiringOrSummonMakesWhatMemoryHolds)
{
    {
        cShotTestWorld w(1);
        w.PlaceOnScreen(*w.pHero, 200, 300);
        cEdShot def = Formation(3, 127, 7, 0);
        def.m_nAim = 1;
        def.m_nKindParam[1] = 517;
        FireShot(*w.pShooter, def);
        EXPECT_EQ(w.world.m_Shots.Count(), 65659u);
    }
    cShotTestWorld w(1);
    cSpawnRecorder rec;
    w.world.m_pServices = &rec;
    w.t.stage.m_vItemPalette = {cEdItem{}};
    w.t.stage.m_vBlockPalette = {cEdBlock{}};
    cEdChara single;
    DefControl(single) = 1;
    cEdChara group = single;
    group.m_nMemberCount = 127;
    w.t.stage.m_vCharaPalette = {single, group};
    struct {
        int32_t nKind; // 13 toggled blocks, -13 placed blocks, 14 characters, 15 items
        int32_t nNumber;
        int16_t nPerLine;
        size_t nCalls;
    } const kCases[] = {{15, 0, 1000, 127000},  {15, 0, 32767, 1048576}, {14, 0, 3000, 262144},
                        {14, 1, 100, 2048},     {13, 0, 1000, 65536},    {-13, 0, 1000, 127000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.nKind << " x " << c.nPerLine);
        rec.vCalls.clear();
        cEdShot def = Formation(3, 127, 7, 0);
        def.m_nAim = 1;
        def.m_nKindParam[1] = c.nPerLine;
        def.m_nSummonPalette = 1;
        def.m_nSummonNumber = c.nNumber;
        def.m_nBlockSummonMode = c.nKind == 13 ? 2 : 0;
        auto Summon = [&] {
            if (c.nKind == 15) SummonItem(*w.pShooter, def);
            else if (c.nKind == 14) SummonChara(*w.pShooter, def);
            else SummonBlock(*w.pShooter, def);
        };
        Summon();
        EXPECT_EQ(rec.vCalls.size(), c.nCalls);
        if (c.nCalls > 200000) continue;
        Summon();
        EXPECT_EQ(rec.vCalls.size(), 2 * c.nCalls);
    }
    w.world.m_pServices = &NullPlayServices();
}

// Summons: the pattern once at speed 1 with objects of 32 x scale; a
// character only when its definition is computer-controlled; nothing for an
// index outside the palette. Straight A to the right, two characters: x = 512,
// y = 496 - 2 x 16 = 464 and 496.
TEST(Firing, SummonsGoThroughTheSpawners)
{
    cShotTestWorld w(1);
    cSpawnRecorder rec;
    w.world.m_pServices = &rec;
    cEdChara chara;
    DefControl(chara) = 1;
    chara.m_nGroupNumber = 5;
    cEdChara player;
    DefControl(player) = 0;
    w.t.stage.m_vCharaPalette = {chara, player};
    cEdShot def = Formation(0, 2, 3, 0);
    def.m_nSummonPalette = 1;
    SummonChara(*w.pShooter, def);
    ASSERT_EQ(rec.vCalls.size(), 2u);
    EXPECT_EQ(rec.vCalls[0].x, 512);
    EXPECT_EQ(rec.vCalls[0].y, 464);
    EXPECT_EQ(rec.vCalls[1].y, 496);
    EXPECT_EQ(rec.vCalls[0].nValue, 5); // the definition's group
    EXPECT_EQ(rec.vCalls[0].nFacing, 0);

    rec.vCalls.clear();
    w.pShooter->m_nBlockGroup = 3;
    def.m_nSummonFactionMode = 1;
    def.m_bOppositeFacing = 1;
    def.m_nShots = 1;
    SummonChara(*w.pShooter, def);
    ASSERT_EQ(rec.vCalls.size(), 1u);
    EXPECT_EQ(rec.vCalls[0].nValue, 3);
    EXPECT_EQ(rec.vCalls[0].nFacing, 1);
    def.m_nSummonFactionMode = 2;
    def.m_nFaction = 6;
    SummonChara(*w.pShooter, def);
    EXPECT_EQ(rec.vCalls.back().nValue, 6);

    rec.vCalls.clear();
    def.m_nSummonNumber = 1; // the player's own kind of character
    SummonChara(*w.pShooter, def);
    def.m_nSummonNumber = 2; // beyond the palette
    SummonChara(*w.pShooter, def);
    def.m_nSummonNumber = -1;
    SummonChara(*w.pShooter, def);
    EXPECT_TRUE(rec.vCalls.empty());

    cEdItem item;
    w.t.stage.m_vItemPalette = {item};
    def.m_nSummonNumber = 0;
    SummonItem(*w.pShooter, def);
    w.t.stage.m_vBlockPalette.assign(1, cEdBlock{});
    w.world.m_SummonPositions.push_back({1, 1});
    def.m_nBlockSummonMode = 2;
    SummonBlock(*w.pShooter, def);
    ASSERT_EQ(rec.vCalls.size(), 2u);
    EXPECT_EQ(rec.vCalls[0].nKind, 15);
    EXPECT_EQ(rec.vCalls[1].nKind, 13);
    EXPECT_TRUE(w.world.m_SummonPositions.empty()); // a toggle starts afresh
    w.world.m_pServices = &NullPlayServices();
}
