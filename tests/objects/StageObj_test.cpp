#include "objects/StageObj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ObjTestWorld.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/Shot.h"

namespace {
// A stage object that counts the calls reaching its virtual slots.
class cProbeObj : public cStageObj {
public:
    using cStageObj::cStageObj;
    void ApplyScale(int32_t) override { ++nApply; }
    int32_t AdjustYForScale(int32_t, int32_t, int32_t) override
    {
        ++nAdjustY;
        return 0;
    }
    void RefreshBoxX() override { ++nRefreshX; }
    void RefreshBoxY() override { ++nRefreshY; }
    int nApply = 0, nAdjustY = 0, nRefreshX = 0, nRefreshY = 0;
};

// Stage of 20 x 15 cells: stage range x [320, 960), y [320, 800); map extent
// 1280 x 1120; the view may move within x [400, 900), y [352, 768).
struct StageObjTest : ::testing::Test {
    cObjTestWorld t;
    StageObjTest()
    {
        cScrollAxis& ax = t.world.m_ScrollX;
        ax.m_nFirst = 400;
        ax.m_nLast = 900;
        cScrollAxis& ay = t.world.m_ScrollY;
        ay.m_nFirst = 352;
        ay.m_nLast = 768;
    }
    void SetUpObj(cStageObj& obj, int32_t nBoxW, int32_t nBoxH, int32_t nFlyMode = 0)
    {
        obj.Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, nBoxW, nBoxH, 32, 32, 1, nFlyMode, 0);
    }
};
} // namespace

TEST_F(StageObjTest, ClampToStageXByMode)
{
    struct Case {
        int32_t nMode;
        double dX, dWantX;
        int32_t nWantCode;
    } cases[] = {
        // Mode 0: into the scroll range, always code 0.
        {0, 390, 400, 0}, {0, 890, 880, 0}, {0, 500, 500, 0},
        // Mode 1: into the stage range (code 0); off the view inside the stage: 1.
        {1, 300, 320, 0}, {1, 950, 940, 0}, {1, 350, 350, 1}, {1, 890, 890, 1}, {1, 500, 500, 0},
        // Mode 2: stopped at the map edge 3, off the stage 2, off the view 1.
        {2, -5, 0, 3}, {2, 1270, 1260, 3}, {2, 100, 100, 2}, {2, 950, 950, 2}, {2, 350, 350, 1}, {2, 500, 500, 0},
        // Any other mode changes nothing.
        {5, -5, -5, 0},
    };
    for (const Case& c : cases) {
        cProbeObj obj(t.world);
        SetUpObj(obj, 20, 20);
        obj.m_dX = c.dX;
        EXPECT_EQ(obj.ClampToStageX(c.nMode), c.nWantCode) << "mode " << c.nMode << " x " << c.dX;
        EXPECT_EQ(obj.m_dX, c.dWantX) << "mode " << c.nMode << " x " << c.dX;
        // Every mode refreshes the right edge, the box and the columns.
        EXPECT_EQ(obj.m_dRight, c.dWantX + 19);
        EXPECT_EQ(obj.nRefreshX, 1);
        EXPECT_EQ(obj.m_nColL, static_cast<int32_t>(std::trunc(c.dWantX)) >> 5);
        EXPECT_EQ(obj.m_nColR, static_cast<int32_t>(std::trunc(c.dWantX + 19)) >> 5);
    }
    // Mode 5 at x = -5: right 14, columns -5 >> 5 = -1 and 0.
    cProbeObj obj(t.world);
    SetUpObj(obj, 20, 20);
    obj.m_dX = -5;
    obj.ClampToStageX(5);
    EXPECT_EQ(obj.m_nColL, -1);
    EXPECT_EQ(obj.m_nColR, 0);
}

TEST_F(StageObjTest, ClampToStageYByMode)
{
    struct Case {
        int32_t nMode, nHeight;
        double dY, dWantY;
        int32_t nWantCode;
    } cases[] = {
        {0, 20, 340, 352, 0}, {0, 20, 760, 748, 0},
        {1, 20, 300, 320, 0}, {1, 20, 790, 780, 0}, {1, 20, 340, 340, 1}, {1, 20, 760, 760, 4}, {1, 20, 500, 500, 0},
        // Mode 2: top of the map 3, bottom of the map 6, above / below the stage 2 / 5,
        // above / below the view 1 / 4.
        {2, 20, -5, 0, 3}, {2, 20, 1110, 1100, 6}, {2, 20, 100, 100, 2}, {2, 20, 790, 790, 5},
        {2, 20, 340, 340, 1}, {2, 20, 760, 760, 4}, {2, 20, 500, 500, 0},
        // Taller than the 320-dot margin: left where it is, code 0.
        {2, 330, -5, -5, 0}, {2, 330, 1000, 1000, 0},
    };
    for (const Case& c : cases) {
        cProbeObj obj(t.world);
        SetUpObj(obj, 20, c.nHeight);
        obj.m_dY = c.dY;
        EXPECT_EQ(obj.ClampToStageY(c.nMode), c.nWantCode) << "mode " << c.nMode << " y " << c.dY;
        EXPECT_EQ(obj.m_dY, c.dWantY) << "mode " << c.nMode << " y " << c.dY;
        EXPECT_EQ(obj.m_dBottom, c.dWantY + c.nHeight - 1);
        EXPECT_EQ(obj.nRefreshY, 1);
    }
}

// Each class clamps by its own rule through the same slot.
TEST_F(StageObjTest, ClampPerClass)
{
    // A character is kept in the map (mode 2): x 100 is off the stage, code 2.
    cChara chara(t.world);
    SetUpObj(chara, 20, 20);
    chara.m_dX = 100;
    EXPECT_EQ(chara.ClampX(), 2);
    EXPECT_EQ(chara.m_dX, 100);

    // A walking hero is kept in the stage (mode 1), a flying one in the view (mode 0).
    cHero hero(t.world);
    SetUpObj(hero, 20, 20);
    hero.m_dX = 100;
    hero.ClampX();
    EXPECT_EQ(hero.m_dX, 320);
    hero.cStageObj::SetFlyMode(1);
    hero.m_dX = 100;
    hero.ClampX();
    EXPECT_EQ(hero.m_dX, 400);

    // A shot narrower than the margin is only kept inside the map.
    cShot shot(t.world);
    SetUpObj(shot, 16, 16, 1);
    shot.m_dX = -3;
    EXPECT_EQ(shot.ClampShotX(), 3);
    EXPECT_EQ(shot.m_dX, 0);
    shot.m_dX = 100;
    EXPECT_EQ(shot.ClampShotX(), 0);
    EXPECT_EQ(shot.m_dX, 100);
    shot.m_dX = 1270;
    EXPECT_EQ(shot.ClampShotX(), 3);
    EXPECT_EQ(shot.m_dX, 1264);
}

TEST_F(StageObjTest, SetScaleMovesAndCallsTheSlots)
{
    cProbeObj obj(t.world);
    obj.Setup(1, 1, 0, 0, 0, nullptr, 0, 6, 4, 20, 28, 32, 32, 1, 0, 0);
    obj.m_dX = 500;
    obj.m_dY = 500;
    // New = old: nothing, no virtual operation.
    obj.SetScale(3, 3, 1);
    EXPECT_EQ(obj.nApply + obj.nAdjustY + obj.nRefreshX, 0);
    EXPECT_EQ(obj.m_nBoxW, 20);

    // 1 to 2 with base box width 20: x moves left by (2 - 1) x (20 >> 1) = 10,
    // every scaled size doubles, then x is clamped with mode 2.
    obj.SetScale(2, 1, 1);
    EXPECT_EQ(obj.m_dX, 490);
    EXPECT_EQ(obj.m_dRight, 490 + 40 - 1);
    EXPECT_EQ(obj.m_nBoxW, 40);
    EXPECT_EQ(obj.m_nBoxH, 56);
    EXPECT_EQ(obj.m_nDrawOffX, 12);
    EXPECT_EQ(obj.m_nDrawOffY, 8);
    EXPECT_EQ(obj.m_nDrawW, 64);
    EXPECT_EQ(obj.m_nDrawH, 64);
    EXPECT_EQ(obj.nRefreshX, 1);
    EXPECT_EQ(obj.nAdjustY, 1);
    EXPECT_EQ(obj.nApply, 1);
    // The base sizes stay.
    EXPECT_EQ(obj.m_nBaseBoxW, 20);
}

// How each class moves vertically when its scale changes from 1 to 2.
TEST_F(StageObjTest, ScaleChangesPerClass)
{
    // An item grows upward by its unscaled box height plus box offset: 28 + 4.
    cItem item(t.world);
    item.Setup(1, 0, 0, 0, 0, nullptr, 0, 2, 4, 28, 28, 32, 32, 0, 1, 0);
    item.m_dY = 500;
    item.SetScale(2, 1, 1);
    EXPECT_EQ(item.m_dY, 500 - 32);

    // A shot keeps its centre: up by half its unscaled box height.
    cShot shot(t.world);
    shot.Setup(1, 0, 0, 0, 0, nullptr, 0, 0, 0, 16, 16, 16, 16, 0, 1, 0);
    shot.m_dY = 500;
    shot.SetScale(2, 1, 1);
    EXPECT_EQ(shot.m_dY, 500 - 8);

    // A character (box 24 high, picture 32 high drawn 4 dots above the box) with
    // the flag keeps the bottom of its picture, y += 1 x (4 - 32): the picture
    // then spans 464 - 8 .. + 63 = 527, as before (500 - 4 + 31). Without the
    // flag it keeps the bottom of its box, y -= 1 x 24: box bottom 476 + 47 = 523.
    struct Case {
        int32_t bFlag;
        double dWantY, dWantBottom;
    } cases[] = {{1, 472, 519}, {0, 476, 523}};
    for (const Case& c : cases) {
        cChara chara(t.world);
        chara.Setup(nullptr, 0, 0, 0);
        chara.cStageObj::Setup(1, 1, 0, 0, 0, nullptr, 0, 4, 4, 24, 24, 32, 32, 1, 0, 0);
        chara.m_dX = 500;
        chara.m_dY = 500;
        chara.SetScale(2, 1, c.bFlag);
        EXPECT_EQ(chara.m_dY, c.dWantY) << c.bFlag;
        EXPECT_EQ(chara.m_dBottom, c.dWantBottom) << c.bFlag;
    }
}

TEST_F(StageObjTest, SetFlyModeTable)
{
    struct Case {
        int32_t nMode, bFlying, nBlockMode;
    } cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}};
    cProbeObj obj(t.world);
    for (const Case& c : cases) {
        obj.SetFlyMode(c.nMode);
        EXPECT_EQ(obj.m_bFlying, c.bFlying);
        EXPECT_EQ(obj.m_nFlyBlockMode, c.nBlockMode);
    }
    // Any other mode changes nothing, also through the set-up.
    obj.Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 20, 20, 32, 32, 1, 7, 0);
    EXPECT_EQ(obj.m_bFlying, 1);
    EXPECT_EQ(obj.m_nFlyBlockMode, 2);
}

TEST_F(StageObjTest, SetupStoresAndResets)
{
    cProbeObj obj(t.world);
    obj.m_dVx = 3;
    obj.m_dCmdVy = 2;
    obj.m_bActive = 1;
    obj.Setup(7, 1, 2, 3, 44, ShotAnimTables, 1, 5, 6, 20, 22, 32, 30, 5, 2, 70000);
    EXPECT_EQ(obj.m_nId, 7);
    EXPECT_EQ(obj.m_nLifeFrames, 2147483647);
    EXPECT_EQ(obj.m_dVx, 0);
    EXPECT_EQ(obj.m_dCmdVy, 0);
    EXPECT_EQ(obj.m_bActive, 0);
    EXPECT_EQ(obj.m_nBaseDrawOffX, 5);
    EXPECT_EQ(obj.m_nDrawH, 30);
    // The clone value is 16-bit: 70000 wraps to 4464.
    EXPECT_EQ(obj.m_nNumber, 4464);
    // The start sequence plays from its first step.
    EXPECT_EQ(obj.m_Anim.m_nSeq, 1);
    EXPECT_EQ(obj.m_Anim.m_vSeq.size(), 2u);
    // Facing 5 counts as right.
    EXPECT_EQ(obj.FacingSign(), 1);
    obj.m_nFacing = 0;
    EXPECT_EQ(obj.FacingSign(), -1);
}

TEST_F(StageObjTest, MotionPrimitives)
{
    cProbeObj obj(t.world);
    SetUpObj(obj, 20, 20);
    // Deceleration stops exactly at 0: 0.3 - 0.5 gives 0.0, not -0.2.
    obj.m_dDecel = 0.5;
    double d = 0.3;
    obj.Decelerate(d, 1);
    EXPECT_EQ(d, 0.0);
    d = -1.25;
    obj.Decelerate(d, 1);
    EXPECT_EQ(d, -0.75);
    obj.Decelerate(d, 0);
    EXPECT_EQ(d, -0.75);

    // Speed level 1: the limit per sub-step is 6 dots; gravity G / 1.
    obj.m_dX = 500;
    obj.m_dVx = 9;
    obj.MoveStepX(2);
    EXPECT_EQ(obj.m_dVx, 6);
    EXPECT_EQ(obj.m_dX, 506);
    obj.m_dVy = 0;
    obj.ApplyGravity();
    EXPECT_EQ(obj.m_dVy, 0.4);
    obj.SetFlyMode(1);
    obj.ApplyGravity();
    EXPECT_EQ(obj.m_dVy, 0.4);
}

TEST_F(StageObjTest, SplitImpactSpeed)
{
    cObjTestWorld t2(20, 15, 2);
    cProbeObj obj(t2.world);
    double vx = 1.5, vy = 2.5;
    // Power 0 leaves both outputs alone; no direction gives 0, 0.
    obj.SplitImpactSpeed(vx, vy, 0, 1, 1);
    EXPECT_EQ(vx, 1.5);
    EXPECT_EQ(vy, 2.5);
    obj.SplitImpactSpeed(vx, vy, 5, 0, 0);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(vy, 0.0);
    // Power 8 toward (3, -1) at 2 sub-steps: parts 3 x 8 / 4 = 6 and -8 / 4 = -2;
    // speeds (sqrt(1 + 128 x 2 x 6) - 1) / 4 = 9.551... and -(sqrt(1 + 512) - 1) / 4.
    obj.SplitImpactSpeed(vx, vy, 8, 3, -1);
    EXPECT_DOUBLE_EQ(vx, (std::sqrt(1537.0) - 1) / 4);
    EXPECT_DOUBLE_EQ(vy, -(std::sqrt(513.0) - 1) / 4);
    EXPECT_NEAR(vx, 9.5511, 1e-4);
    // Such a speed, losing 1/2 a sub-step, travels about 16 dots per half block:
    // the 6 half blocks above run about 96 dots.
    double dSum = 0;
    for (double s = vx; s > 0; s -= 0.5) dSum += s;
    EXPECT_NEAR(dSum, 96, 3);
}

TEST_F(StageObjTest, ScreenRectangleRules)
{
    // Scroll at (100.7, 50.3); object at (103.5, 57.5), draw offset (4, 6), 32 x 32.
    struct Case {
        int32_t nFlyMode;
        double dAutoX, dAutoY;
        int32_t bAtLimitX, bSync;
        int32_t nLeft, nTop;
    } cases[] = {
        // Walking: trunc((x - 4) - 100) = trunc(-0.5) = 0; trunc((y - 6) - 50) = 1.
        {0, 0.5, 0.5, 0, 1, 0, 1},
        // Flying under a still view: trunc(x) - 100 - 4 = -1; 57 - 50 - 6 = 1.
        {1, 0, 0, 0, 0, -1, 1},
        // Flying, horizontal auto-scroll running: synchronised trunc(x - sx) - 4 =
        // 2 - 4 = -2; unsynchronised the walking rule, 0.
        {1, 0.5, 0, 0, 1, -2, 1},
        {1, 0.5, 0, 0, 0, 0, 1},
        // At its limit the axis counts as still.
        {1, 0.5, 0, 1, 1, -1, 1},
        // Vertical auto-scroll running: trunc(y - sy) - 6 + 1 = 7 - 6 + 1 = 2, synchronised or not.
        {1, 0, 0.5, 0, 0, -1, 2},
        {1, 0, 0.5, 0, 1, -1, 2},
    };
    for (const Case& c : cases) {
        cProbeObj obj(t.world);
        obj.Setup(1, 1, 0, 0, 0, nullptr, 0, 4, 6, 20, 20, 32, 32, 1, c.nFlyMode, 0);
        obj.m_dX = 103.5;
        obj.m_dY = 57.5;
        obj.m_bAutoScrollSync = c.bSync;
        t.world.m_ScrollX.m_dPos = 100.7;
        t.world.m_ScrollY.m_dPos = 50.3;
        t.world.m_ScrollX.m_dAutoSpeed = c.dAutoX;
        t.world.m_ScrollY.m_dAutoSpeed = c.dAutoY;
        t.world.m_ScrollX.m_bAtLimit = c.bAtLimitX;
        obj.UpdateScreenRect();
        EXPECT_EQ(obj.m_rcDraw.left, c.nLeft) << c.nFlyMode << " " << c.dAutoX << " " << c.bSync;
        EXPECT_EQ(obj.m_rcDraw.top, c.nTop) << c.nFlyMode << " " << c.dAutoY;
        EXPECT_EQ(obj.m_rcDraw.right, c.nLeft + 31);
        EXPECT_EQ(obj.m_rcDraw.bottom, c.nTop + 31);
    }
}

// The hero's own rectangle hides the base rule; code that names the base rule keeps it.
TEST_F(StageObjTest, HeroScreenRectangleHidesTheBaseRule)
{
    cHero hero(t.world);
    hero.Setup(nullptr, 0, 0, 0);
    hero.cStageObj::Setup(1, 0, 0, 0, 0, nullptr, 0, 4, 6, 20, 20, 32, 32, 1, 0, 0);
    hero.m_dX = 103.5;
    hero.m_dY = 57.5;
    t.world.m_ScrollX.m_dPos = 100.2;
    t.world.m_ScrollY.m_dPos = 50.3;
    t.world.m_ScrollX.m_bAutoOn = 1;
    // Hero, auto on: trunc(x) - trunc(sx) - 4 = 103 - 100 - 4 = -1.
    hero.UpdateScreenRect();
    EXPECT_EQ(hero.m_rcDraw.left, -1);
    // Base rule of a walker: trunc((x - 4) - 100) = trunc(-0.5) = 0.
    cStageObj& base = hero;
    base.UpdateScreenRect();
    EXPECT_EQ(hero.m_rcDraw.left, 0);
    // Hero, auto off: trunc(x - sx - 4) = trunc(-0.7) = 0.
    t.world.m_ScrollX.m_bAutoOn = 0;
    hero.UpdateScreenRect();
    EXPECT_EQ(hero.m_rcDraw.left, 0);
}

// A hero's clamp moves the view, also when base code calls it through the slot.
TEST(StageObj, HeroClampMovesTheViewFromBaseCode)
{
    // 40 cells wide: the view may move within [320, 1600 - 640].
    cObjTestWorld t(40, 15);
    cHero hero(t.world);
    hero.Setup(nullptr, 0, 0, 0);
    hero.cStageObj::Setup(1, 0, 0, 0, 0, nullptr, 0, 6, 4, 20, 28, 32, 32, 1, 0, 0);
    cCharaBase& base = hero;
    // SetCellX of the character base ends in the virtual ClampX: column 25 is
    // x = (25 + 10) x 32 + 6 + 0.5 = 1126.5; the view centres on the box at
    // 1126.5 - (320 - (20 >> 1)) = 816.5.
    base.SetCellX(25);
    EXPECT_EQ(hero.m_dX, 1126.5);
    EXPECT_EQ(t.world.m_ScrollX.m_dPos, 816.5);
    // Column 0: 326.5 - 310 = 16.5 is held at the first position, 320.
    base.SetCellX(0);
    EXPECT_EQ(t.world.m_ScrollX.m_dPos, 320);
    // Column 38: 1542.5 - 310 = 1232.5 is held at last - 640 = 960.
    base.SetCellX(38);
    EXPECT_EQ(t.world.m_ScrollX.m_dPos, 960);
    // A running automatic scroll keeps the view where it is.
    t.world.m_ScrollX.m_bAutoOn = 1;
    t.world.m_ScrollX.m_dPos = 420;
    base.SetCellX(5);
    EXPECT_EQ(t.world.m_ScrollX.m_dPos, 420);
}

TEST_F(StageObjTest, OnScreenAndInsideStage)
{
    cProbeObj obj(t.world);
    SetUpObj(obj, 20, 20);
    t.world.m_ScrollX.m_dPos = 400;
    t.world.m_ScrollY.m_dPos = 352;
    obj.m_dX = 381;
    obj.m_dY = 400;
    obj.ClampToStageX(-1);
    obj.ClampToStageY(-1);
    // right 400 >= 400: on screen; one dot further left it is not.
    EXPECT_EQ(obj.IsOnScreen(), 1);
    obj.m_dX = 380;
    obj.ClampToStageX(-1);
    EXPECT_EQ(obj.IsOnScreen(), 0);
    EXPECT_EQ(obj.IsOnScreenAxes(1, 0), 1);
    // x + 640 > left: 1040 is just off the right edge.
    obj.m_dX = 1040;
    obj.ClampToStageX(-1);
    EXPECT_EQ(obj.IsOnScreen(), 0);

    // Inside the stage as a whole: within the map; otherwise within the stage range.
    obj.m_dX = 100;
    obj.ClampToStageX(-1);
    EXPECT_EQ(obj.IsInsideStage(1), 1);
    EXPECT_EQ(obj.IsInsideStage(0), 0);
    obj.m_dX = 940; // right 959 < 960
    obj.ClampToStageX(-1);
    EXPECT_EQ(obj.IsInsideStage(0), 1);
    obj.m_dX = 941;
    obj.ClampToStageX(-1);
    EXPECT_EQ(obj.IsInsideStage(0), 0);
}

TEST_F(StageObjTest, CornerTestAgainstBlockCells)
{
    cProbeObj obj(t.world);
    SetUpObj(obj, 20, 20);
    obj.m_nBlockGroup = 2;
    // Box from (500, 510) to (519, 529): columns 15 and 16, rows 15 and 16.
    obj.m_dX = 500;
    obj.m_dY = 510;
    obj.ClampToStageX(-1);
    obj.ClampToStageY(-1);
    EXPECT_EQ(obj.HitsBlockAtCorners(), 0);
    // A block of the object's own group lets it through; another group's does not.
    t.PutBlock(16, 16, 2);
    EXPECT_EQ(obj.HitsBlockAtCorners(), 0);
    t.PutBlock(16, 16, 3);
    EXPECT_EQ(obj.HitsBlockAtCorners(), 1);
    EXPECT_EQ(obj.HitsBlockAtCorners2(99), 1);
    // A cell between the corners is not looked at.
    cObjTestWorld t2;
    cProbeObj wide(t2.world);
    wide.Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 80, 20, 32, 32, 1, 0, 0);
    wide.m_dX = 480; // columns 15 and 17; column 16 is in between
    wide.m_dY = 480;
    wide.ClampToStageX(-1);
    wide.ClampToStageY(-1);
    t2.PutBlock(16, 15);
    EXPECT_EQ(wide.HitsBlockAtCorners(), 0);
    t2.PutBlock(17, 15);
    EXPECT_EQ(wide.HitsBlockAtCorners(), 1);
}

TEST_F(StageObjTest, CopyFromCopiesEveryFieldAcrossClasses)
{
    cShot shot(t.world);
    shot.Setup(9, 1, 2, 3, 4, ShotAnimTables, 1, 5, 6, 7, 8, 16, 16, 1, 1, 3);
    shot.m_dX = 123.25;
    shot.m_Anim.Advance();
    cItem item(t.world);
    item.CopyFrom(shot);
    EXPECT_EQ(item.m_nId, 9);
    EXPECT_EQ(item.m_dX, 123.25);
    EXPECT_EQ(item.m_nBaseBoxH, 8);
    EXPECT_EQ(item.m_Anim.m_nSeq, 1);
    EXPECT_EQ(item.m_Anim.m_nTick, 1);
    EXPECT_EQ(item.m_Anim.m_vSeq, shot.m_Anim.m_vSeq);
}

// Sizes, scales and positions from hostile data wrap or saturate as 32-bit
// values; nothing is undefined (the sanitizers run this) and nothing hangs.
TEST(StageObj, HostileSizesStayDefined)
{
    cObjTestWorld t;
    t.world.m_ScrollX.SetLimits(INT32_MIN, INT32_MIN, 1, 1);
    t.world.m_ScrollX.m_dPos = 1e300;
    t.world.m_ScrollX.Clamp();
    cHero hero(t.world);
    hero.Setup(nullptr, 0, 0, 0);
    hero.cStageObj::Setup(INT32_MAX, 0, 0, 0, 0, nullptr, 0, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX,
                          INT32_MAX, 1, 0, INT32_MIN);
    hero.m_dX = 1e300;
    hero.m_dY = -1e300;
    hero.SetScale(10, 1, 1);
    hero.SetScale(-7, 10, 0);
    hero.ClampX();
    hero.ClampY();
    hero.UpdateScreenRect();
    hero.cStageObj::UpdateScreenRect();
    hero.SetCell(INT32_MAX, INT32_MIN, 1);
    hero.SetScreenCentre(INT32_MIN, INT32_MAX);
    hero.m_nInvincible = INT32_MIN;
    hero.m_Immunity.push_back({1, INT32_MIN});
    hero.TickInvincible();
    EXPECT_EQ(hero.m_nInvincible, 0);
    EXPECT_TRUE(hero.m_Immunity.empty());
    hero.m_Def.m_nMaxHP = INT32_MAX;
    hero.m_nHp = INT32_MAX - 1;
    hero.ChangeHp(INT32_MAX, 0, 1);
    EXPECT_EQ(hero.m_nHp, INT32_MAX);
    hero.ShowHpGauge(INT32_MIN);
    // A negative height has no real jump speed (NaN): the rise truncates to
    // INT32_MIN, and at 1 sub-step the time is INT32_MIN / 1 / 6 + 1.
    EXPECT_EQ(hero.JumpTimeForHbl(-128), INT32_MIN / 6 + 1);
}

// The scroll limits are the stage's cells from the base in dots, worked out
// in 32-bit sums and products: a huge cell number
// from the stage file wraps, and so does the view's last position, last - 640.
TEST(StageObj, ScrollLimitsWrapAsThirtyTwoBitSums)
{
    const struct {
        int32_t nFirst, nLast, bUseFirst, bUseLast;
        int32_t nFirstDots, nLastDots;
        double dPos; // after clamping a view at 100
    } cases[] = {
        {2, 30, 1, 1, 384, 1312, 384},
        // 320 + 67,108,864 x 32 = 320 + 2^31: below every other position.
        {67108864, 0, 1, 0, -2147483328, 1000, 100},
        // 320 + 67,108,863 x 32 wraps below the first: raised to it.
        {0, 67108862, 1, 1, 320, 320, 320},
        // Both wrapped: last - 640 wraps once more, to the top of the range.
        {67108864, 67108862, 1, 1, -2147483328, -2147483328, 2147483328.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFirst << ", " << c.nLast);
        cScrollAxis ax;
        ax.m_nViewSize = 640;
        ax.m_nBaseFirst = 320;
        ax.m_nBaseLast = 1000;
        ax.SetLimits(c.nFirst, c.nLast, c.bUseFirst, c.bUseLast);
        EXPECT_EQ(ax.m_nFirst, c.nFirstDots);
        EXPECT_EQ(ax.m_nLast, c.nLastDots);
        ax.m_dPos = 100;
        ax.Clamp();
        EXPECT_EQ(ax.m_dPos, c.dPos);
    }
}
