// Items: set-up, placement on a cell, growing upward on a scale change, the
// carried item, the fixed animation, the hidden flag and the pick-up commands' loops.
#include "objects/Item.h"

#include <gtest/gtest.h>

#include "ObjTestWorld.h"
#include "objects/PlayWorld.h"

namespace {
struct ItemTest : ::testing::Test {
    cObjTestWorld t{20, 15, 1};
    ItemTest()
    {
        // Item box 20 x 24, centred in the 32-dot cell: offset (6, 4).
        t.stage.m_nItemBox[0] = 20;
        t.stage.m_nItemBox[1] = 24;
    }
};
} // namespace

TEST_F(ItemTest, SetupRaisesScaleZeroAndCentresTheBox)
{
    cItem& item = t.world.m_Items.Emplace(t.world);
    cEdItem def;
    def.m_nScale = 0;
    def.m_nGraphic = 17;
    EXPECT_EQ(item.Setup(5, def, 0), 0);
    EXPECT_EQ(def.m_nScale, 1); // raised in the record passed in
    EXPECT_EQ(item.m_Def.m_nScale, 1);
    EXPECT_EQ(item.m_nId, 5);
    EXPECT_EQ(item.m_nGraphic, 17);
    EXPECT_EQ(item.m_nBaseDrawOffX, 6);
    EXPECT_EQ(item.m_nBaseDrawOffY, 4);
    EXPECT_EQ(item.m_nBoxW, 20);
    EXPECT_EQ(item.m_nDrawW, 32);
    EXPECT_EQ(item.m_bFlying, 1);        // items never fall
    EXPECT_EQ(item.m_nFlyBlockMode, 0);  // and pass through blocks
    EXPECT_EQ(item.m_bActive, 0);
}

// Cell (5, 7) with the margin of 10: x = 15 x 32 + 6 + 0.5, y = 17 x 32 + 4.
// At scale 2 the centre stays in x (x - 10) and the feet on the floor: y goes
// up by the unscaled box height plus offset (24 + 4), so the picture's bottom
// (y - 2 x 4 + 64 - 1 = 575) is where it was at scale 1 (548 - 4 + 31).
TEST_F(ItemTest, PlacedOnACellAndGrowingUpward)
{
    cEdItem def;
    cItem& a = t.world.m_Items.Emplace(t.world);
    a.Setup(0, def, 0);
    a.SetCell(5, 7, 1);
    EXPECT_EQ(a.m_dX, 486.5);
    EXPECT_EQ(a.m_dY, 548.0);

    def.m_nScale = 2;
    cItem& b = t.world.m_Items.Emplace(t.world);
    b.Setup(0, def, 0);
    b.SetCell(5, 7, 1);
    EXPECT_EQ(b.m_dX, 476.5);
    EXPECT_EQ(b.m_dY, 520.0);
    EXPECT_EQ(b.m_dY - b.m_nDrawOffY + b.m_nDrawH - 1, 575.0);
    EXPECT_EQ(b.m_nBoxH, 48);
    // Equal scales change nothing and answer the scale.
    EXPECT_EQ(b.AdjustYForScale(2, 2, 1), 2);
    EXPECT_EQ(b.m_dY, 520.0);
}

TEST_F(ItemTest, CarriedItemIsActiveAndUnscaled)
{
    cEdItem def;
    def.m_nScale = 3;
    cItem& item = t.world.m_Items.Emplace(t.world);
    item.Setup(0, def, 1);
    EXPECT_EQ(item.m_bCarried, 1);
    EXPECT_EQ(item.m_bActive, 1);
    EXPECT_EQ(item.m_nBoxW, 20);
    EXPECT_EQ(item.m_nDrawW, 32);

    cItem copy(t.world);
    copy.CopyItem(item);
    EXPECT_EQ(copy.m_bCarried, 1);
    EXPECT_EQ(copy.m_Def.m_nScale, 3);
    EXPECT_EQ(copy.m_nBoxW, 20);
}

// Cell 0 for 15 ticks, cell 1 for 15, then around; a hidden item draws
// nothing, so its animation does not move either. Drawing with hold keeps it.
TEST_F(ItemTest, FixedAnimationAndHiddenItems)
{
    cEdItem def;
    cItem& item = t.world.m_Items.Emplace(t.world);
    item.Setup(0, def, 0);
    for (int i = 0; i < 14; ++i) item.Draw(nullptr, 0);
    EXPECT_EQ(item.m_Anim.CurrentFrame(), 0);
    item.Draw(nullptr, 0);
    EXPECT_EQ(item.m_Anim.CurrentFrame(), 1);
    item.Draw(nullptr, 1);
    EXPECT_EQ(item.m_Anim.m_nTick, 0);
    for (int i = 0; i < 15; ++i) item.Draw(nullptr, 0);
    EXPECT_EQ(item.m_Anim.CurrentFrame(), 0);

    item.m_Def.m_bHidden = 1;
    const int32_t nTick = item.m_Anim.m_nTick;
    item.Draw(nullptr, 0);
    EXPECT_EQ(item.m_Anim.m_nTick, nTick);
}

// The pick-up commands are ready to run once the item is set up: every loop,
// nested ones too, is replaced by its repeated body; the definition passed in
// keeps its loops.
TEST_F(ItemTest, SetupUnrollsThePickUpCommandsLoops)
{
    auto Cmd = [](int32_t nKind, int32_t nTag, int32_t nBody = 0) {
        cFlowCmd cmd;
        cmd.m_nKind = static_cast<int8_t>(nKind);
        cmd.m_vParam.assign(20, 0);
        cmd.m_vParam[0] = nTag;
        cmd.m_vParam[1] = nBody;
        return cmd;
    };
    // Loop 2 x (A, loop 3 x B), then C.
    cEdItem def;
    def.m_vCmd = cCheckedVector<cFlowCmd>({Cmd(39, 2, 3), Cmd(1, 1), Cmd(39, 3, 1), Cmd(1, 2), Cmd(1, 3)});
    cItem& item = t.world.m_Items.Emplace(t.world);
    item.Setup(0, def, 0);
    std::vector<int32_t> vTags;
    for (const cFlowCmd& cmd : item.m_Def.m_vCmd) vTags.push_back(cmd.m_nKind == 39 ? -1 : cmd.m_vParam[0]);
    EXPECT_EQ(vTags, (std::vector<int32_t>{1, 2, 2, 2, 1, 2, 2, 2, 3}));
    EXPECT_EQ(def.m_vCmd.size(), 5u);
}
