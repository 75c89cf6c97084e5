// Project files that name more than the scenes' tables hold: the demo game
// with its world map and "data\System.dat" altered, run headless.
#include "FrontEndRun.h"

#include "project/SystemData.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

using namespace front_test;

// Chip cells and node icons near the ends of 32 bits name picture rows far
// past any picture: the map draws nothing for them and the run goes on (the
// source row times 32 would overflow 32 bits). The shot brings the graphics
// library up, so the map is drawn.
TEST_F(cFrontEndTest, WorldMapCellsPastAnyPictureDrawNothing)
{
    for (const int32_t n : {INT32_MAX, INT32_MAX - 4, INT32_MIN, INT32_MIN / 32 - 1}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
        for (cMapChip& chip : WorldMap.m_Chips) chip.m_Cell = n;
        for (cMapNode& node : WorldMap.m_Nodes)
            for (cMapEntry& entry : node.m_Entries) entry.m_Icon = n;
        ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
        std::filesystem::remove(m_folder.Path() + "/shot.png");
        // New story in slot 1: the map from frame 31.
        const std::string strOut = Run("15 Z\n20 Z\n", 45, "--shot 40:" + m_folder.Path() + "/shot.png");
        EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
        EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
        EXPECT_TRUE(m_folder.Exists("shot.png"));
    }
}

// The save menu has four items, one for each of its states from save to the
// title. A file with six, of which the first two are off and the last four
// on, offers "もどる" and "タイトルへ" only: a fifth item would lead to the
// fade-out (the menu fading into itself), a sixth past the states (the
// player ended).
TEST_F(cFrontEndTest, SaveMenuOffersNoItemPastItsFour)
{
    ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
    SystemData.m_MapMenu.resize(6);
    for (size_t i = 0; i < 6; ++i) SystemData.m_MapMenu[i].m_Enabled = i >= 2 ? 1 : 0;
    SystemData.m_MapMenu[4].m_Caption = "five";
    SystemData.m_MapMenu[5].m_Caption = "six";
    ASSERT_TRUE(SystemData.SaveFile(GetPath(PATH_SYSTEM)));

    // New story in slot 1, the map from frame 31; the save menu from frame 66.
    const std::string strStart = "15 Z\n20 Z\n45 X\n";
    // Three rows down from the first of two: the second, "タイトルへ", asks first.
    const std::string strTitle = Run(strStart + "70 DOWN\n72 DOWN\n74 DOWN\n76 Z\n", 80);
    EXPECT_EQ(JsonField(strTitle, "end"), "\"frames\"") << strTitle;
    EXPECT_EQ(JsonField(strTitle, "scene"), "2") << strTitle;
    EXPECT_EQ(JsonField(strTitle, "front_state"), "5") << strTitle;
    // The first row is "もどる": back on the map.
    const std::string strBack = Run(strStart + "70 Z\n", 100);
    EXPECT_EQ(JsonField(strBack, "end"), "\"frames\"") << strBack;
    EXPECT_EQ(JsonField(strBack, "scene"), "1") << strBack;
}

} // namespace
