// Project files that name more than the scenes' tables hold: the demo game
// with its world map and "data\System.dat" altered, run headless.
#include "FrontEndRun.h"

#include "project/SystemData.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace front_test;

// Chip cells and node icons far past any picture: the top of their picture
// row (row x 32) is worked out in 32 bits and wraps. Row
// 2^27 + k or -2^27 + k has its top at 2^32 + 32 k or -2^32 + 32 k, both of
// which wrap to 32 k, the top of row k: a map whose chip cells are moved by
// 5 x 2^27 (the row by 2^27, the column kept) and icons by 2^27, or whose
// icons are moved by -2^27, looks exactly as the demo's map. Icon INT32_MIN
// (top -2^36) takes icon 0's picture. Near the ends of 32 bits the top wraps
// past the pictures (icons INT32_MAX, INT32_MAX - 4, INT32_MIN / 32 - 1: -32,
// -160, 2^31 - 32; chip cells INT32_MAX and INT32_MAX - 4: 858993440 and
// 858993408), or the cell is below 0: nothing is drawn, as on a map whose
// chips and icons are -1, and the run goes on. The shot brings the graphics
// library up, so the map is drawn.
constexpr int32_t k2To27 = 1 << 27;
int32_t Same(int32_t n) { return n; }
int32_t Gone(int32_t) { return -1; }

TEST_F(cFrontEndTest, WorldMapCellsFarPastThePicturesTakeTheRowTheirTopWrapsTo)
{
    const std::string strDemoMap = m_folder.ReadFile("data/WorldMap.dat");
    // The map as the new story's first frames show it, every chip cell and
    // icon changed by the two functions.
    auto shot = [&](int32_t (*chipOf)(int32_t), int32_t (*iconOf)(int32_t)) {
        m_folder.WriteFile("data/WorldMap.dat", strDemoMap);
        EXPECT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
        for (cMapChip& chip : WorldMap.m_Chips) chip.m_Cell = chipOf(chip.m_Cell);
        for (cMapNode& node : WorldMap.m_Nodes)
            for (cMapEntry& entry : node.m_Entries) entry.m_Icon = iconOf(entry.m_Icon);
        EXPECT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
        std::filesystem::remove(m_folder.Path() + "/shot.png");
        // New story in slot 1: the map from frame 31.
        const std::string strOut = Run("15 Z\n20 Z\n", 45, "--shot 40:" + m_folder.Path() + "/shot.png");
        EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
        EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
        return tw_test::ReadPng(m_folder.Path() + "/shot.png").vPixels;
    };
    const std::vector<uint32_t> demo = shot(Same, Same), nothing = shot(Gone, Gone),
                                iconZero = shot(Same, [](int32_t) { return 0; });
    ASSERT_EQ(demo.size(), 640u * 480u);
    ASSERT_TRUE(demo != nothing);
    ASSERT_TRUE(demo != iconZero); // the node under the token shows round it

    const struct {
        const char* szName;
        int32_t (*chipOf)(int32_t);
        int32_t (*iconOf)(int32_t);
        const std::vector<uint32_t>* pNear; // the map drawn the same
    } kCases[] = {
        {"rows + 2^27", [](int32_t n) { return n + 5 * k2To27; }, [](int32_t n) { return n + k2To27; }, &demo},
        {"icons - 2^27", Same, [](int32_t n) { return n - k2To27; }, &demo},
        {"icon INT32_MIN", Same, [](int32_t) { return INT32_MIN; }, &iconZero},
        {"INT32_MAX", [](int32_t) { return INT32_MAX; }, [](int32_t) { return INT32_MAX; }, &nothing},
        {"INT32_MAX - 4", [](int32_t) { return INT32_MAX - 4; }, [](int32_t) { return INT32_MAX - 4; }, &nothing},
        {"INT32_MIN / 32 - 1", [](int32_t) { return INT32_MIN / 32 - 1; }, [](int32_t) { return INT32_MIN / 32 - 1; },
         &nothing},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_TRUE(shot(c.chipOf, c.iconOf) == *c.pNear);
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
