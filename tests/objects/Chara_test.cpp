#include "objects/Chara.h"

#include <gtest/gtest.h>

#include "FlowStub.h"
#include "ObjTestWorld.h"
#include "project/Globals.h"

// Stage of 20 x 15 cells with the stage's default boxes for characters other
// than heroes: walking body 16 x 24 on the cell bottom, flying 16 x 16
// centred; hit ranges 12 x 24 (walking, bottom) and 12 x 16; shot range 30 x 30.
namespace {
cEdChara Def(int32_t nFlyMode = 0)
{
    cEdChara def;
    def.m_nGraphic = 1;
    def.m_nFlyMode = static_cast<int8_t>(nFlyMode);
    return def;
}
} // namespace

TEST(CharaSpawn, BoxesAndAreas)
{
    cObjTestWorld t;
    cChara c(t.world);
    cEdChara def = Def();
    def.m_nScale = 0;
    c.Spawn(3, def, nullptr, 100, 200, 2);
    EXPECT_EQ(def.m_nScale, 1); // raised in the record passed in
    EXPECT_EQ(c.m_nId, 3);
    EXPECT_EQ(c.m_nNumber, 2);
    EXPECT_EQ(c.m_nControl, 1);
    EXPECT_EQ(c.m_dHomeX, 100);
    // Body 16 x 24 at ((32 - 16) >> 1, 32 - 24) = (8, 8).
    EXPECT_EQ(c.m_nBoxW, 16);
    EXPECT_EQ(c.m_nBoxH, 24);
    EXPECT_EQ(c.m_nDrawOffX, 8);
    EXPECT_EQ(c.m_nDrawOffY, 8);
    // Hit range 12 x 24 on the bottom: (16 - 8 - 6, 32 - 8 - 24) = (2, 0).
    EXPECT_EQ(c.m_BodyArea.m_nOffX, 2);
    EXPECT_EQ(c.m_BodyArea.m_nOffY, 0);
    EXPECT_EQ(c.m_BodyArea.m_nWidth, 12);
    // Shot range 30 x 30 centred: 16 - 15 - 8 = -7 both ways.
    EXPECT_EQ(c.m_ShotArea.m_nOffX, -7);
    EXPECT_EQ(c.m_ShotArea.m_nOffY, -7);
    EXPECT_EQ(c.m_bAwake, 0);
    EXPECT_EQ(c.m_Item.m_Def.m_nGraphic, 0); // carries nothing

    // A flyer: 16 x 16 centred at (8, 8); hit range 12 x 16 centred (2, 0).
    cChara f(t.world);
    cEdChara fdef = Def(2);
    f.Spawn(4, fdef, nullptr, 0, 0, 0);
    EXPECT_EQ(f.m_bFlying, 1);
    EXPECT_EQ(f.m_nBoxH, 16);
    EXPECT_EQ(f.m_nDrawOffY, 8);
    EXPECT_EQ(f.m_BodyArea.m_nHeight, 16);
    EXPECT_EQ(f.m_BodyArea.m_nOffY, 16 - 8 - 8);
}

// A block character never touches characters through its body area and takes
// shots over its whole cell; after a scale change both areas equal its box.
TEST(CharaSpawn, BlockCharacterAreas)
{
    cObjTestWorld t;
    cChara c(t.world);
    cEdChara def = Def();
    def.m_bBlockLike = 1;
    c.Spawn(1, def, nullptr, 0, 0, 0);
    EXPECT_EQ(c.m_nBoxW, 32);
    EXPECT_EQ(c.m_nDrawOffX, 0);
    EXPECT_EQ(c.m_BodyArea.m_nWidth, 0);
    EXPECT_EQ(c.m_BodyArea.m_nHeight, 0);
    EXPECT_EQ(c.m_ShotArea.m_nWidth, 32);
    EXPECT_EQ(c.m_ShotArea.m_nOffX, 0);
    c.SetScale(2, 1, 1);
    EXPECT_EQ(c.m_BodyArea.m_nWidth, 64);
    EXPECT_EQ(c.m_BodyArea.m_nHeight, 64);
    EXPECT_EQ(c.m_ShotArea.m_nWidth, 64);
    EXPECT_EQ(c.m_BodyArea.m_nOffX, 0);
}

TEST(CharaSpawn, CarriedItemAndCell)
{
    cObjTestWorld t;
    cItem item(t.world);
    item.m_Def.m_nGraphic = 7;
    item.m_bActive = 1;
    item.m_bCarried = 1;
    cChara c(t.world);
    cEdChara def = Def();
    c.Spawn(1, def, &item, 0, 0, 0);
    EXPECT_EQ(c.GetHeldItem(), &c.m_Item);
    EXPECT_EQ(c.m_Item.m_Def.m_nGraphic, 7);
    EXPECT_EQ(c.m_Item.m_bActive, 1);
    // Cell (2, 3) of the stage: x = (2 + 10) x 32 + 8 + 0.5, y = (3 + 10) x 32 + 8.
    c.SetCell(2, 3);
    EXPECT_EQ(c.m_dX, 392.5);
    EXPECT_EQ(c.m_dY, 424);
    EXPECT_EQ(c.m_dBottom, 447);
}

// Results of the moves: the clamp's code, with a stop at the map edge (3)
// reported as 4 for x; below the stage or the map (5, 6) as 7 for a walker,
// the map's top or bottom (3, 6) as 8 for a flyer. The map is 1280 x 1120
// dots, the stage 320..960 x 320..800; 6 dots a sub-step at most.
TEST(CharaMove, ResultCodes)
{
    cObjTestWorld t;
    struct Case {
        const char* szWhat;
        int32_t nFly;
        int32_t bX;
        double dPos, dSpeed;
        int32_t nWant;
        double dWantPos;
    } cases[] = {
        {"inside", 0, 1, 500, 5, 0, 505},
        {"off the stage", 0, 1, 300, -5, 2, 295},
        {"left map edge", 0, 1, 2, -5, 4, 0},
        {"right map edge", 0, 1, 1262, 5, 4, 1264},
        {"speed limit", 0, 1, 500, 20, 0, 506},
        {"walker below the stage", 0, 0, 790, 5, 7, 795},
        {"walker at the map bottom", 0, 0, 1093, 5, 7, 1096},
        {"walker at the map top", 0, 0, 2, -5, 3, 0},
        {"walker above the stage", 0, 0, 300, 1, 2, 301},
        {"flyer at the map top", 2, 0, 2, -5, 8, 0},
        {"flyer at the map bottom", 2, 0, 1100, 5, 8, 1104},
        {"flyer below the stage", 2, 0, 790, 5, 5, 795},
    };
    for (const Case& c : cases) {
        cChara ch(t.world);
        cEdChara def = Def(c.nFly);
        ch.Spawn(1, def, nullptr, 0, 0, 0);
        ch.m_dDecel = 0;
        ch.m_dX = 500;
        ch.m_dY = 500;
        if (c.bX) {
            ch.m_dX = c.dPos;
            ch.m_dCmdVx = c.dSpeed;
            EXPECT_EQ(ch.MoveX(), c.nWant) << c.szWhat;
            EXPECT_EQ(ch.m_dX, c.dWantPos) << c.szWhat;
        } else {
            ch.m_dY = c.dPos;
            if (c.nFly) ch.m_dCmdVy = c.dSpeed;
            else ch.m_dVy = c.dSpeed;
            EXPECT_EQ(ch.MoveY(), c.nWant) << c.szWhat;
            EXPECT_EQ(ch.m_dY, c.dWantPos) << c.szWhat;
        }
    }
    // A knock-back replaces the command's speed.
    cChara ch(t.world);
    cEdChara def = Def();
    ch.Spawn(1, def, nullptr, 0, 0, 0);
    ch.m_dX = 500;
    ch.m_dKnockVx = -3;
    ch.m_dCmdVx = 5;
    ch.MoveX();
    EXPECT_EQ(ch.m_dX, 497);
}

// The view is 640 x 480 at (320, 320); the character is 16 x 24 at (x, y).
TEST(CharaWake, InViewAndWakeRules)
{
    struct Case {
        const char* szWhat;
        int32_t nFly, nInView;
        double dX, dY;
        int32_t bSightMember, bGroupSeen, bFalling, bAwake, bInAir;
        int32_t bWantInView, bWantAwake;
    } cases[] = {
        {"on screen", 0, 0, 500, 500, 0, 0, 0, 0, 0, 1, 1},
        {"off screen, asleep", 0, 0, 2000, 500, 0, 0, 0, 0, 0, 0, 0},
        {"in-view mode 3: anywhere", 0, 3, 2000, 2000, 0, 0, 0, 0, 0, 1, 1},
        {"mode 1: only x counts", 0, 1, 500, 2000, 0, 0, 0, 0, 0, 1, 1},
        {"mode 1 off screen in x", 0, 1, 2000, 500, 0, 0, 0, 0, 0, 0, 0},
        {"mode 2: only y counts", 0, 2, 2000, 500, 0, 0, 0, 0, 0, 1, 1},
        {"its sight group was seen", 0, 0, 2000, 500, 1, 1, 0, 0, 0, 0, 1},
        {"sight group not seen", 0, 0, 2000, 500, 1, 0, 0, 0, 0, 0, 0},
        {"a walker falling", 0, 0, 2000, 500, 0, 0, 1, 0, 0, 0, 1},
        {"a walker awake before, in the air", 0, 0, 2000, 500, 0, 0, 0, 1, 1, 0, 1},
        {"in the air but never awake", 0, 0, 2000, 500, 0, 0, 0, 0, 1, 0, 0},
        {"a flyer falling stays asleep", 2, 0, 2000, 500, 0, 0, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        cObjTestWorld t;
        t.world.m_ScrollX.m_dPos = 320;
        t.world.m_ScrollY.m_dPos = 320;
        cChara ch(t.world);
        cEdChara def = Def(c.nFly);
        def.m_nWakeOption = static_cast<int8_t>(c.nInView);
        def.m_bSightMember = static_cast<int8_t>(c.bSightMember);
        def.m_nSightGroup = 7;
        ch.Spawn(1, def, nullptr, 0, 0, 0);
        ch.m_dX = c.dX;
        ch.m_dY = c.dY;
        ch.m_dRight = c.dX + 15;
        ch.m_dBottom = c.dY + 23;
        ch.m_bFalling = c.bFalling;
        ch.m_bAwake = c.bAwake;
        ch.m_bInAir = c.bInAir;
        t.world.m_WakeGroups.assign(60, 0);
        if (c.bGroupSeen) t.world.m_WakeGroups[7] = 1;
        EXPECT_EQ(ch.CheckInView(t.world.m_WakeGroups), c.bWantInView) << c.szWhat;
        EXPECT_EQ(ch.IsAwake(t.world.m_WakeGroups), c.bWantAwake) << c.szWhat;
        EXPECT_EQ(ch.m_bAwake, c.bWantAwake || c.bAwake) << c.szWhat;
    }
}

TEST(CharaWake, SightGroupsAndWakeMode)
{
    cObjTestWorld t;
    t.world.m_ScrollX.m_dPos = 320;
    t.world.m_ScrollY.m_dPos = 320;
    // A member in view marks its group; another member off screen then wakes.
    cChara seer(t.world), sleeper(t.world);
    cEdChara def = Def();
    def.m_bSightMember = 1;
    def.m_nSightGroup = 12;
    seer.Spawn(1, def, nullptr, 0, 0, 0);
    sleeper.Spawn(2, def, nullptr, 0, 0, 0);
    seer.m_dX = 500;
    seer.m_dY = 500;
    seer.ClampX();
    seer.ClampY();
    sleeper.m_dX = 1200;
    sleeper.m_dY = 500;
    sleeper.ClampX();
    sleeper.ClampY();
    t.world.m_WakeGroups.assign(60, 0);
    EXPECT_EQ(seer.CheckInView(t.world.m_WakeGroups), 1);
    EXPECT_EQ(t.world.m_WakeGroups[12], 1);
    EXPECT_EQ(sleeper.CheckInView(t.world.m_WakeGroups), 0);
    EXPECT_EQ(sleeper.IsAwake(t.world.m_WakeGroups), 1);
    // A sight group beyond the table reads group 0 (the checked access reports it).
    sleeper.m_Def.m_nSightGroup = 60;
    sleeper.m_bInView = 0;
    sleeper.m_bAwake = 0;
    EXPECT_EQ(sleeper.IsAwake(t.world.m_WakeGroups), 0);
    t.world.m_WakeGroups[0] = 1;
    EXPECT_EQ(sleeper.IsAwake(t.world.m_WakeGroups), 1);

    // Wake mode 1: once woken, in view wherever it goes.
    cChara once(t.world);
    cEdChara odef = Def();
    odef.m_nWakeMode = 1;
    once.Spawn(3, odef, nullptr, 0, 0, 0);
    once.m_dX = 500;
    once.m_dY = 500;
    once.ClampX();
    once.ClampY();
    EXPECT_EQ(once.CheckInView(t.world.m_WakeGroups), 1);
    EXPECT_EQ(once.IsAwake(t.world.m_WakeGroups), 1);
    once.m_dX = 1200;
    once.ClampX();
    EXPECT_EQ(once.CheckInView(t.world.m_WakeGroups), 1);
}

// The jump command: it takes off when the character is free; one that cannot
// for 4 frames' worth of sub-steps ends without jumping; once in the air it
// ends on landing.
TEST(CharaJump, TakeOffGiveUpAndLanding)
{
    cObjTestWorld t(20, 15, 2); // b = 2: gives up at a count of 8
    t.PutBlock(15, 20);
    cChara c(t.world);
    cEdChara def = Def();
    c.Spawn(1, def, nullptr, 0, 0, 0);
    cFlowCmd cmd = cFlowStub::JumpCmd(0, 0, 2, 0, 0);
    cFlowCmdRun run;
    run.m_pCmd = &cmd;
    run.m_dSpeed = -3;
    run.m_nRemaining = 100;
    // Not free (in the air since the set-up): nothing until the count reaches 8.
    for (int32_t n = 0; n < 8; ++n) {
        run.m_nCount = n;
        c.Jump(&run);
        EXPECT_EQ(run.m_nRemaining, 100);
    }
    run.m_nCount = 8;
    c.m_bKnocked = 1;
    c.Jump(&run);
    EXPECT_EQ(run.m_nRemaining, 0);
    EXPECT_EQ(run.m_bMoveStarted, 1);
    EXPECT_EQ(c.m_bKnocked, 0);
    EXPECT_EQ(c.m_dVy, 0.0);

    // Free: it takes off at once, once.
    cFlowCmdRun run2;
    run2.m_pCmd = &cmd;
    run2.m_dSpeed = -3;
    run2.m_nRemaining = 100;
    c.m_bInAir = 0;
    c.Jump(&run2);
    EXPECT_EQ(c.m_dVy, -3.0);
    EXPECT_EQ(c.m_bFalling, 1);
    EXPECT_EQ(c.m_bJumpEnded, 1);
    c.m_dVy = -1;
    c.Jump(&run2); // in the air: the command goes on
    EXPECT_EQ(run2.m_nRemaining, 100);
    EXPECT_EQ(c.m_dVy, -1.0);
    c.m_pFootBlock = &t.world.m_BlockMap.At(t.world.CellIndex(15, 20));
    c.Jump(&run2); // standing again: ends
    EXPECT_EQ(run2.m_nRemaining, 0);

    // Projects from before 749 jump whenever free, without the give-up.
    const int32_t nOld = SystemData.m_Legacy749;
    SystemData.m_Legacy749 = 1;
    cFlowCmdRun run3;
    run3.m_pCmd = &cmd;
    run3.m_dSpeed = -2;
    run3.m_nRemaining = 100;
    run3.m_nCount = 50;
    c.m_bInAir = 1;
    c.Jump(&run3);
    EXPECT_EQ(run3.m_nRemaining, 100);
    c.m_bInAir = 0;
    c.Jump(&run3);
    EXPECT_EQ(c.m_dVy, -2.0);
    SystemData.m_Legacy749 = nOld;
}

TEST(CharaFlows, VanishAndDeathEndThePass)
{
    cObjTestWorld t;
    cFlowStub flows(t.world);
    cChara c(t.world);
    cEdChara def = Def();
    c.Spawn(1, def, nullptr, 0, 0, 0);
    cFlowStub::AddFlow(c, cFlowCmd{}, 100);
    cFlowStub::AddFlow(c, cFlowCmd{}, 100);
    EXPECT_EQ(c.ProcessFlows(0), 0);
    EXPECT_EQ(flows.m_nSteps, 2);
    // A vanish request in the first flow: the pass ends at once with 1.
    flows.m_OnStep = [&] { c.m_bVanished = 1; };
    EXPECT_EQ(c.ProcessFlows(0), 1);
    EXPECT_EQ(flows.m_nSteps, 3);
    EXPECT_EQ(t.world.m_pCurObj, nullptr);
    // HP at 0 after a step of a non-death flow ends it too.
    c.m_bVanished = 0;
    flows.m_OnStep = [&] { c.m_nHp = 0; };
    EXPECT_EQ(c.ProcessFlows(0), 1);
    EXPECT_EQ(flows.m_nSteps, 4);
    // Dying: only death flows (trigger 3) run.
    flows.m_OnStep = nullptr;
    c.m_nHp = 5;
    cFlowStub::AddFlow(c, cFlowCmd{}, 100, 3);
    EXPECT_EQ(c.ProcessFlows(1), 0);
    EXPECT_EQ(flows.m_nSteps, 5);
}

// The icon of a carried item shows in frames 64 to 95 of every 96, above the
// character: x = left + 16 - 8, y = top - 16.
TEST(CharaItemIcon, ShowsThirtyTwoFramesOfNinetySix)
{
    cObjTestWorld t;
    cItem item(t.world);
    item.m_bActive = 1;
    item.m_nDrawW = item.m_nDrawH = 32;
    cChara c(t.world);
    cEdChara def = Def();
    c.Spawn(1, def, &item, 0, 0, 0);
    c.m_bOnScreen = 1;
    c.m_rcDraw.left = 100;
    c.m_rcDraw.top = 50;
    int32_t nShown = 0, nFirst = 0, x = 0, y = 0;
    for (int32_t f = 1; f <= 192; ++f) {
        if (c.StepItemIcon(x, y)) {
            if (!nFirst) nFirst = f;
            ++nShown;
        }
    }
    EXPECT_EQ(nShown, 64);
    EXPECT_EQ(nFirst, 64);
    EXPECT_EQ(x, 108);
    EXPECT_EQ(y, 34);
    c.m_Def.m_bItemIconHidden = 1;
    EXPECT_EQ(c.StepItemIcon(x, y), 0);
}

TEST(CharaBoxes, TouchingEdgesOverlap)
{
    cObjTestWorld t;
    cChara c(t.world);
    c.m_dX = 10;
    c.m_dY = 20;
    c.m_dRight = 25;
    c.m_dBottom = 43;
    EXPECT_EQ(BoxesOverlap(c, 25, 43, 30, 50), 1);  // corner to corner
    EXPECT_EQ(BoxesOverlap(c, 0, 0, 10, 20), 1);
    EXPECT_EQ(BoxesOverlap(c, 25.5, 20, 30, 30), 0);
    EXPECT_EQ(BoxesOverlap(c, 0, 0, 9.9, 30), 0);
}
