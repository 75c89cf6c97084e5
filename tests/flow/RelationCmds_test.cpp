// The warp, target, vanish and item-get commands at speed level 2, on a
// stage of 30 x 20 cells: with its margin of 10 cells the stage runs from dot
// 320 to 1280 across and 320 to 960 down, and the screen shows 640 x 480 dots
// from the view's position (320, 320) unless a test moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "flow/CmdTestWorld.h"
#include "flow/ParamTable.h"
#include "flow/Progress.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "project/SystemData.h"

namespace {

const double k = 1.0 / std::sqrt(2.0);

// A warp: movement part with the mode (straight-movement type), direction
// and distance in half blocks, or target coordinates.
cFlowCmd Warp(int32_t nMode, int32_t nDir, int32_t nDistance, int32_t nCoordMode = 0, int32_t nXBlocks = 0,
              int32_t nXDots = 0, int32_t nYBlocks = 0, int32_t nYDots = 0)
{
    cFlowCmd cmd = Cmd(20);
    MakeEdMove(cmd.m_pMove);
    cEdMove& m = *cmd.m_pMove;
    m.m_nTargetMode = static_cast<int8_t>(nMode);
    m.m_nDirection = static_cast<int8_t>(nDir);
    m.m_nDistance = static_cast<int16_t>(nDistance);
    m.m_nCoordMode = static_cast<int8_t>(nCoordMode);
    m.m_nTargetXBlocks = static_cast<int16_t>(nXBlocks);
    m.m_nTargetXDots = static_cast<int16_t>(nXDots);
    m.m_nTargetYBlocks = static_cast<int16_t>(nYBlocks);
    m.m_nTargetYDots = static_cast<int16_t>(nYDots);
    return cmd;
}

// Runs one command on the character through the command table.
void RunCmd(cCmdTestWorld& w, cCharaBase& c, const cFlowCmd& cmd)
{
    c.m_Def.m_vFlow.clear();
    c.m_Def.m_vFlow.push_back(Flow({cmd}));
    c.SetFlows(c.m_Def.m_vFlow, 0, -1);
    w.Start(c, 0);
    w.Pass(c);
}

// A shot of faction nFaction fired by the shooter, at (x, y).
cShot& AddShot(cCmdTestWorld& w, cCharaBase& shooter, int32_t nFaction, int32_t x, int32_t y)
{
    cEdShot def;
    def.m_nFaction = static_cast<int8_t>(nFaction);
    cVolley v;
    v.m_nX = x;
    v.m_nY = y;
    auto p = std::make_unique<cShot>(w.world);
    p->Setup(w.world.m_nNextShotId++, shooter, kShotKindShot, def, v);
    cShot& s = cShotList::Add(w.world, std::move(p));
    s.ClearTarget();
    s.cStageObj::UpdateScreenRect();
    s.m_bActive = 1;
    s.m_bOnScreen = s.IsOnScreen();
    return s;
}

struct RelationTest : ::testing::Test {
    cCmdTestWorld w{2};
    void Run(cCharaBase& c, const cFlowCmd& cmd) { RunCmd(w, c, cmd); }
    cShot& AddShot(cCharaBase& shooter, int32_t nFaction, int32_t x, int32_t y)
    {
        return ::AddShot(w, shooter, nFaction, x, y);
    }
};

struct cLegacy822 {
    explicit cLegacy822(int32_t v) : m_nSaved(SystemData.m_Legacy822) { SystemData.m_Legacy822 = v; }
    ~cLegacy822() { SystemData.m_Legacy822 = m_nSaved; }
    int32_t m_nSaved;
};

} // namespace

// By direction: 3 half blocks is 48 dots, a diagonal 48/sqrt(2) on each axis.
// A place in a wall, or outside the stage, leaves the character where it was.
TEST_F(RelationTest, WarpByDirectionAndTheWallRevert)
{
    cChara& c = w.AddChara({});
    Run(c, Warp(0, 3, 3));
    EXPECT_EQ(c.m_dX, 448.0);
    EXPECT_EQ(c.m_dY, 400.0);
    EXPECT_EQ(c.m_dRight, 479.0);
    Run(c, Warp(0, 11, 3));
    EXPECT_DOUBLE_EQ(c.m_dX, 448.0 + 48 * k);
    EXPECT_DOUBLE_EQ(c.m_dY, 400.0 + 48 * k);

    w.Place(c, 400, 400);
    // Cells 14 and 15 across, 12 and 13 down are where x = 448 would put it.
    w.t.PutBlock(14, 13);
    Run(c, Warp(0, 3, 3));
    EXPECT_EQ(c.m_dX, 400.0);
    EXPECT_EQ(c.m_dY, 400.0);
    EXPECT_EQ(c.m_dRight, 431.0);
    EXPECT_EQ(c.m_nColR, 13);
    EXPECT_EQ(c.m_rcDraw.left, 80); // the screen rectangle of the old place
    // 20 half blocks left is x = 80, outside the stage (it starts at 320).
    Run(c, Warp(0, 2, 20));
    EXPECT_EQ(c.m_dX, 400.0);
}

// Relative to a target: centred on it, then moved by the direction as the
// target faces it ("front" of a target facing right is right).
TEST_F(RelationTest, WarpNextToTheTarget)
{
    cChara& target = w.AddChara({}, 600, 400);
    target.m_nFacing = 1;
    cChara& c = w.AddChara({});
    c.SetTargetSlot(1, &target, 1);
    Run(c, Warp(2, 0, 2));
    EXPECT_EQ(c.m_dX, 632.0);
    EXPECT_EQ(c.m_dY, 400.0);
    // An empty slot leaves it.
    Run(c, Warp(3, 0, 2));
    EXPECT_EQ(c.m_dX, 632.0);
}

// A warp that moves nothing (a mode outside 0..5, an empty target slot, a
// coordinate mode outside 0..2) still ends as every warp does: a walker in
// the clear stops falling (vertical speed 0; without a warp its flows keep it).
TEST_F(RelationTest, AWarpThatMovesNothingStillStopsAWalkersFall)
{
    cChara& c = w.AddChara({});
    c.m_bFlying = 0;
    const cFlowCmd warps[] = {Warp(6, 0, 2), Warp(-1, 0, 2), Warp(2, 0, 2), Warp(5, 0, 0, 3, 4)};
    for (const cFlowCmd& warp : warps) {
        c.m_dVy = 2.5;
        Run(c, warp);
        EXPECT_EQ(c.m_dX, 400.0);
        EXPECT_EQ(c.m_dY, 400.0);
        EXPECT_EQ(c.m_dVy, 0.0);
    }
}

// By screen coordinates (3 blocks 4 dots, 2 blocks = (100, 64)) with the view
// at (400, 320): a flyer's box is centred on the cell there,
// x = 100 + 400 - 16 + 16.5 = 500.5, y = 64 + 320 - 16 + 16.5 = 384.5; its
// screen position (100, 64) is pinned until a movement command lets go. The
// older rule puts the box corner there: (500, 384).
TEST_F(RelationTest, WarpByScreenCoordinatesPinsTheScreenPosition)
{
    struct tCase {
        int32_t nLegacy;
        double dX, dY;
    };
    for (const tCase& t : {tCase{0, 500.5, 384.5}, tCase{1, 500.0, 384.0}}) {
        cCmdTestWorld world(2);
        cLegacy822 legacy(t.nLegacy);
        world.world.m_ScrollX.m_dPos = 400;
        world.world.m_ScrollY.m_dPos = 320;
        cFlowCmd move = Cmd(2, {}, 1);
        MakeEdMove(move.m_pMove);
        move.m_pMove->m_nDirection = 3;
        cChara& c = world.AddChara({Flow({Warp(5, 0, 0, 2, 3, 4, 2, 0), move})});
        world.Pass(c);
        EXPECT_EQ(c.m_dX, t.dX);
        EXPECT_EQ(c.m_dY, t.dY);
        EXPECT_EQ(c.m_bFixScreenX, 1);
        EXPECT_EQ(c.m_bFixScreenY, 1);
        EXPECT_EQ(c.m_nFixScreenX, 100);
        EXPECT_EQ(c.m_nFixScreenY, 64);
        world.Pass(c);
        EXPECT_EQ(c.m_bFixScreenX, 0);
        EXPECT_EQ(c.m_bFixScreenY, 0);
    }
}

// Stage coordinates (a flyer): x = 10 x 32 + (5 x 32 + 3) - 16 + 16.5 = 483.5;
// relative ones are mirrored for a character facing right.
TEST_F(RelationTest, WarpByStageAndRelativeCoordinates)
{
    cChara& c = w.AddChara({});
    Run(c, Warp(5, 0, 0, 1, 5, 3, 4, 0));
    EXPECT_EQ(c.m_dX, 483.5);
    EXPECT_EQ(c.m_dY, 320.0 + 128 - 16 + 16.5);
    w.Place(c, 600, 400);
    c.m_nFacing = 1;
    Run(c, Warp(5, 0, 0, 0, 1, 0, 0, 8));
    EXPECT_EQ(c.m_dX, 568.0); // mirrored: 32 to the left
    EXPECT_EQ(c.m_dY, 408.0); // y is not mirrored by default
    EXPECT_EQ(c.m_bFixScreenX, 0);
}

// Target with source 3 (the first of a list passing the filters): when none
// passes, keep (p15 = 1) leaves the slot and its back-link, replace (0)
// empties it and the old target forgets this holder; other values do nothing.
TEST_F(RelationTest, TargetKeepAndReplaceWithBackLinks)
{
    cChara& old = w.AddChara({}, 600, 400, 50, 2);
    cChara& c = w.AddChara({});
    c.SetTargetSlot(1, &old, 1);
    const cBackLink link{&c, 1};
    auto Holds = [&](const cChara& t) { return std::count(t.BackLinks().begin(), t.BackLinks().end(), link); };
    // Faction 7 filter: nobody in list 2 passes.
    auto Search = [](int32_t nKeep) {
        return Cmd(21, {{0, 1}, {1, 3}, {2, 2}, {9, 1}, {10, 7}, {15, nKeep}});
    };
    Run(c, Search(1));
    EXPECT_EQ(c.Target(1), &old);
    EXPECT_EQ(Holds(old), 1);
    Run(c, Search(2));
    EXPECT_EQ(c.Target(1), &old);
    Run(c, Search(0));
    EXPECT_EQ(c.Target(1), nullptr);
    EXPECT_EQ(Holds(old), 0);
    // Found: the slot and one back-link, however often it is set.
    Run(c, Cmd(21, {{0, 1}, {1, 3}, {2, 2}}));
    Run(c, Cmd(21, {{0, 1}, {1, 3}, {2, 2}}));
    EXPECT_EQ(c.Target(1), &old);
    EXPECT_EQ(Holds(old), 1);
}

// The sources: the hero, itself, the nearest over all lists, the parent, the
// last child, the last child of a group, a slot of its own.
TEST_F(RelationTest, TargetSources)
{
    cHero& hero = w.AddHero(900, 700);
    cChara& c = w.AddChara({}, 400, 400, 10, 1);
    cChara& far = w.AddChara({}, 700, 400, 11, 3);
    cChara& near = w.AddChara({}, 480, 440, 12, 5);
    cChara& child1 = w.AddChara({}, 800, 600, 13, 4);
    cChara& child2 = w.AddChara({}, 800, 600, 14, 6);
    child1.InitLinks(&c);
    child2.InitLinks(&c);
    c.InitLinks(&far);
    c.SetTargetSlot(2, &near, 1);
    struct tCase {
        std::initializer_list<std::pair<int32_t, int32_t>> params;
        cCharaBase* pExpected;
    };
    const tCase cases[] = {
        {{{1, 0}}, &hero},
        {{{1, 1}}, &c},
        {{{1, 2}, {3, 1}, {4, 1}, {5, 1}}, &near}, // nearest of all lists, itself left out
        {{{1, 2}, {2, 3}, {4, 1}}, &far},          // list 3 only
        {{{1, 4}}, &far},                           // the parent
        {{{1, 5}}, &child2},                        // the most recent child
        {{{1, 6}, {2, 4}}, &child1},                // the last child of group 4
        {{{1, 9}}, &near},                          // its own slot 2
        {{{1, 11}}, nullptr},
    };
    for (const tCase& t : cases) {
        Run(c, Cmd(21, t.params));
        EXPECT_EQ(c.Target(0), t.pExpected);
    }
}

// Vanish mode 0 takes the active characters of a faction on screen, and those
// off screen only with p2; the hero among them gets 0 hit points instead.
TEST_F(RelationTest, VanishCharactersOnAndOffScreen)
{
    for (int32_t bOff : {0, 1}) {
        cCmdTestWorld world(2);
        cHero& hero = world.AddHero(500, 500);
        hero.m_nHp = 10;
        world.world.m_Layers.At(3).push_back(&hero);
        cChara& on = world.AddChara({}, 600, 400, 0, 3);
        cChara& off = world.AddChara({}, 1100, 400, 0, 3);
        cChara& idle = world.AddChara({}, 640, 400, 0, 3);
        idle.m_bActive = 0;
        cChara& other = world.AddChara({}, 640, 400, 0, 2);
        ASSERT_EQ(off.m_bOnScreen, 0);
        cChara& c = world.AddChara({Flow({Cmd(24, {{0, 0}, {1, 3}, {2, bOff}})})});
        world.Pass(c);
        EXPECT_EQ(on.m_bVanished, 1);
        EXPECT_EQ(off.m_bVanished, bOff);
        EXPECT_EQ(idle.m_bVanished, 0);
        EXPECT_EQ(other.m_bVanished, 0);
        EXPECT_EQ(hero.m_nHp, 0);
        EXPECT_EQ(hero.m_bVanished, 0);
        EXPECT_EQ(world.world.m_bStatusChanged, 1);
    }
}

// Vanish mode 1 takes a faction's shots on screen (and off screen with p2);
// while the contact pass walks the shots they are only flagged.
TEST_F(RelationTest, VanishShotsOnAndOffScreen)
{
    cChara& c = w.AddChara({});
    cShot& on = AddShot(c, 2, 500, 400);
    cShot& off = AddShot(c, 2, 1200, 400);
    AddShot(c, 4, 500, 400);
    ASSERT_EQ(off.m_bOnScreen, 0);
    w.world.m_bContactPass = 1;
    Run(c, Cmd(24, {{0, 1}, {1, 2}}));
    EXPECT_EQ(w.world.m_Shots.Count(), 3u);
    EXPECT_EQ(on.m_bRemoveRequest, 1);
    EXPECT_EQ(off.m_bRemoveRequest, 0);
    w.world.m_bContactPass = 0;
    Run(c, Cmd(24, {{0, 1}, {1, 2}}));
    EXPECT_EQ(w.world.m_Shots.Count(), 2u);
    EXPECT_TRUE(w.world.m_Shots.Contains(&off));
    Run(c, Cmd(24, {{0, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(w.world.m_Shots.Count(), 1u);
    EXPECT_EQ(w.world.m_ShotFactions.At(2).size(), 0u);
    EXPECT_EQ(c.ShotLinks().size(), 1u);
}

// Modes 2..5: the summoned children (and theirs) and the own shots.
TEST_F(RelationTest, VanishChildrenAndOwnShots)
{
    struct tCase {
        int32_t nMode;
        bool bChildren, bChildShots, bOwnShot;
    };
    const tCase cases[] = {
        {2, true, false, false},
        {3, false, false, true},
        {4, true, true, true},
        {5, true, true, false},
    };
    for (const tCase& t : cases) {
        cCmdTestWorld cw(2);
        cChara& c = cw.AddChara({});
        cChara& child = cw.AddChara({}, 700, 400);
        cChara& grandchild = cw.AddChara({}, 700, 500);
        child.InitLinks(&c);
        grandchild.InitLinks(&child);
        ::AddShot(cw, c, 1, 500, 400);
        ::AddShot(cw, child, 1, 500, 400);
        ::AddShot(cw, grandchild, 1, 1200, 400); // off screen: shots go wherever they are
        RunCmd(cw, c, Cmd(24, {{0, t.nMode}}));
        EXPECT_EQ(child.m_bVanished, t.bChildren ? 1 : 0) << t.nMode;
        EXPECT_EQ(grandchild.m_bVanished, t.bChildren ? 1 : 0);
        EXPECT_EQ(c.m_bVanished, 0);
        EXPECT_EQ(child.ShotLinks().empty(), t.bChildShots);
        EXPECT_EQ(grandchild.ShotLinks().empty(), t.bChildShots);
        EXPECT_EQ(c.ShotLinks().empty(), t.bOwnShot);
    }
}

// Children are vanished down to 1000 levels of summoning, no further.
TEST_F(RelationTest, VanishChildrenStopsAtAThousandLevels)
{
    cChara& c = w.AddChara({});
    std::vector<cChara*> vChain;
    cCharaBase* pParent = &c;
    for (int i = 0; i < 1002; ++i) {
        cChara& next = w.AddChara({}, 700, 400);
        next.InitLinks(pParent);
        vChain.push_back(&next);
        pParent = &next;
    }
    Run(c, Cmd(24, {{0, 2}}));
    EXPECT_EQ(vChain[0]->m_bVanished, 1);
    EXPECT_EQ(vChain[999]->m_bVanished, 1);
    EXPECT_EQ(vChain[1000]->m_bVanished, 0);
    EXPECT_EQ(vChain[1001]->m_bVanished, 0);
}

// Item get: the item's list runs on the first hero; a stage clear in it makes
// the end-of-play request 1. The hero can hold in turn (a game wait of the
// list); a list that gets its own item again ends.
TEST_F(RelationTest, ItemGetThatClearsTheStage)
{
    const cSaveData savedProgress = SaveData;
    const cCheckedVector<cEdItem> savedItems = CommonPalette.m_vItem;
    cHero& hero = w.AddHero(500, 500);
    auto HeroCmd = [](int32_t nByte, std::initializer_list<std::pair<int32_t, int32_t>> params) {
        cFlowCmd cmd = Cmd(nByte, params);
        cmd.m_nNumbering = cFlowCmd::kShortNumbering;
        return cmd;
    };
    cEdItem clear;
    clear.m_vCmd.push_back(HeroCmd(3, {{0, 1}}));  // game wait 0.1 s
    clear.m_vCmd.push_back(HeroCmd(2, {{0, 3}}));  // stage clear
    cEdItem again;
    again.m_vCmd.push_back(HeroCmd(10, {{0, 0}, {1, 2}})); // gets itself
    CommonPalette.m_vItem.assign(1, cEdItem{});
    CommonPalette.m_vItem.push_back(clear);
    CommonPalette.m_vItem.push_back(again);
    w.t.stage.m_vItemPalette.assign(1, cEdItem{});

    cChara& c = w.AddChara({});
    Run(c, Cmd(25, {{0, 0}, {1, 1}}));
    EXPECT_EQ(w.world.m_nEndRequest, 1);
    ASSERT_EQ(w.services.m_vHolds.size(), 1u);
    EXPECT_EQ(w.services.m_vHolds[0].m_Wait.m_nFrames, 6);

    // An item without commands: the request becomes 0 again; another palette
    // value takes nothing and leaves it.
    Run(c, Cmd(25, {{0, 1}, {1, 0}}));
    EXPECT_EQ(w.world.m_nEndRequest, 0);
    w.world.m_nEndRequest = 1;
    Run(c, Cmd(25, {{0, 2}, {1, 1}}));
    EXPECT_EQ(w.world.m_nEndRequest, 1);

    // A hero with no hit points left: 2.
    hero.m_nHp = 0;
    Run(c, Cmd(25, {{0, 1}, {1, 0}}));
    EXPECT_EQ(w.world.m_nEndRequest, 2);
    hero.m_nHp = 10;

    Run(c, Cmd(25, {{0, 0}, {1, 2}}));
    EXPECT_EQ(w.world.m_nEndRequest, 0);

    CommonPalette.m_vItem = savedItems;
    SaveData = savedProgress;
}

// Item get runs the definition's own list, so an arrange command in it
// changes the definition's next command for good: the list [arrange: graphic
// number plus stage variable 5 (= 5); graphic change to 10] gives the hero
// graphic 15 and leaves the definition's change at 15; a second get, 20.
TEST_F(RelationTest, ItemGetArrangesTheDefinitionsOwnList)
{
    InitParamTable();
    const cCheckedVector<cEdItem> savedItems = CommonPalette.m_vItem;
    cHero& hero = w.AddHero(500, 500);
    w.world.m_StageVars[5] = 5;
    cEdItem item;
    cFlowCmd arrange = Cmd(23, {{0, 26}, {1, 0}, {2, 1}, {3, 1}, {4, 5}});
    cFlowCmd graphic = Cmd(11, {{0, 1}, {1, 10}, {2, 0}});
    arrange.m_nNumbering = graphic.m_nNumbering = cFlowCmd::kShortNumbering;
    item.m_vCmd = {arrange, graphic};
    CommonPalette.m_vItem.assign(1, cEdItem{});
    CommonPalette.m_vItem.push_back(item);

    cChara& c = w.AddChara({});
    Run(c, Cmd(25, {{0, 0}, {1, 1}}));
    EXPECT_EQ(hero.m_nGraphic, 15);
    EXPECT_EQ(CommonPalette.m_vItem[1].m_vCmd[1].m_vParam[1], 15);
    Run(c, Cmd(25, {{0, 0}, {1, 1}}));
    EXPECT_EQ(hero.m_nGraphic, 20);
    EXPECT_EQ(CommonPalette.m_vItem[1].m_vCmd[1].m_vParam[1], 20);

    CommonPalette.m_vItem = savedItems;
}

namespace {

// A command of an item's list (hero numbering).
cFlowCmd HeroCmd(int32_t nByte, std::initializer_list<std::pair<int32_t, int32_t>> params)
{
    cFlowCmd cmd = Cmd(nByte, params);
    cmd.m_nNumbering = cFlowCmd::kShortNumbering;
    return cmd;
}

// The code command of an item's list that counts the lists run in C1.
cFlowCmd CountInC1()
{
    cFlowCmd count = HeroCmd(22, {});
    count.m_strText = "C1 = C1 + 1";
    return count;
}

} // namespace

// An item whose list gets its own item twice would run 2^128 lists within the
// nesting depth alone; past 100,000 runs inside one the rest are skipped.
TEST_F(RelationTest, ItemGetsThatMultiplyEnd)
{
    const cCheckedVector<cEdItem> savedItems = CommonPalette.m_vItem;
    const cCheckedVector<int32_t> savedVars = CommonVars();
    w.AddHero(500, 500);
    cEdItem twice;
    twice.m_vCmd.push_back(CountInC1());
    twice.m_vCmd.push_back(HeroCmd(10, {{0, 0}, {1, 1}}));
    twice.m_vCmd.push_back(HeroCmd(10, {{0, 0}, {1, 1}}));
    CommonPalette.m_vItem.assign(1, cEdItem{});
    CommonPalette.m_vItem.push_back(twice);
    CommonVars().At(1) = 0;

    cChara& c = w.AddChara({});
    Run(c, Cmd(25, {{0, 0}, {1, 1}}));
    EXPECT_GE(CommonVars().At(1), 16);
    EXPECT_LE(CommonVars().At(1), cFlowNest::kMaxRuns);
    EXPECT_EQ(w.world.m_nFlowDepth, 0);

    CommonVars() = savedVars;
    CommonPalette.m_vItem = savedItems;
}

// Long finite nesting runs whole: twenty items each getting the next (twenty
// levels inside the first get), and a flow run before the stage starts that
// gets an item 1,500 times (a loop; 1,500 runs inside the one event).
TEST_F(RelationTest, LongChainsOfItemGetsRunWhole)
{
    const cCheckedVector<cEdItem> savedItems = CommonPalette.m_vItem;
    const cCheckedVector<int32_t> savedVars = CommonVars();
    w.AddHero(500, 500);
    CommonPalette.m_vItem.assign(1, cEdItem{});
    for (int32_t i = 1; i <= 20; ++i) {
        cEdItem item;
        item.m_vCmd.push_back(CountInC1());
        if (i < 20) item.m_vCmd.push_back(HeroCmd(10, {{0, 0}, {1, i + 1}}));
        CommonPalette.m_vItem.push_back(item);
    }
    CommonVars().At(1) = 0;
    cChara& c = w.AddChara({});
    Run(c, Cmd(25, {{0, 0}, {1, 1}}));
    EXPECT_EQ(CommonVars().At(1), 20);

    CommonVars().At(1) = 0;
    cChara& d = w.AddChara({Flow({Cmd(39, {{0, 1500}, {1, 1}}), Cmd(25, {{0, 0}, {1, 20}}, 0, 1)}, 21)}, 600, 400,
                           0, 1, false);
    d.FireTrigger(21);
    EXPECT_EQ(CommonVars().At(1), 1500);
    EXPECT_EQ(w.world.m_nFlowDepth, 0);

    CommonVars() = savedVars;
    CommonPalette.m_vItem = savedItems;
}
