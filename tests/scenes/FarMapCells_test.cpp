// The world map with the token or a node far from the other: a damaged save
// whose token stands near the bottom of 32 bits, a token far left of the
// grid, a node at a far negative cell. The view origin, the background
// picture's place and the nodes' places are worked out in 32 bits and wrap:
// a cell difference times 32 depends only on the difference modulo 2^27, so
// each such map is drawn exactly as a near map whose differences are the
// same modulo 2^27. Played headless with a shot, which draws the map.
#include "FrontEndRun.h"
#include "support/Golden.h"

#include "project/PathTable.h"
#include "project/WorldMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace front_test;

constexpr int32_t k2To27 = 1 << 27;

class cFarMapCellsTest : public cFrontEndTest {
protected:
    // The demo's map with its chips drawing nothing (a cell below 0), so that
    // only the background and the nodes are on the work surface; with or
    // without the background picture; one more node, a copy of the house's,
    // at (x, y) when bExtra.
    void WriteMap(bool bPicture, bool bExtra = false, int32_t x = 0, int32_t y = 0)
    {
        if (m_strDemoMap.empty()) m_strDemoMap = m_folder.ReadFile("data/WorldMap.dat");
        m_folder.WriteFile("data/WorldMap.dat", m_strDemoMap);
        ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
        for (cMapChip& chip : WorldMap.m_Chips) chip.m_Cell = -1;
        WorldMap.m_ShowBackPicture = bPicture ? 1 : 0;
        if (bExtra) {
            cMapNode node = WorldMap.m_Nodes.At(0);
            node.m_X = x;
            node.m_Y = y;
            WorldMap.m_Nodes.push_back(node);
        }
        ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
    }

    // Slot 1 continued with the token at (x, y); the map as frame 44 shows
    // it, then the keys after it. The run's output.
    std::string ShotOfTheMap(int32_t x, int32_t y, const std::string& strFile, const std::string& strKeys = "",
                             int nFrames = 46)
    {
        SaveStory(x, y, x, y, true);
        return Run("12 DOWN\n15 Z\n20 Z\n" + strKeys, nFrames, "--shot 44:" + m_folder.Path() + "/" + strFile);
    }

    platform::tImage Shot(const std::string& strFile) { return tw_test::ReadPng(m_folder.Path() + "/" + strFile); }

    // True when the 32 x 32 cell at (x, y) of the picture holds more than one colour.
    static bool Drawn(const platform::tImage& img, int x, int y)
    {
        if (img.nWidth != 640 || img.nHeight != 480) return false;
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                if ((img.At(x + i, y + j) & 0xFFFFFF) != (img.At(x, y) & 0xFFFFFF)) return true;
        return false;
    }

    std::string m_strDemoMap;
};

// A damaged save whose token stands near the bottom of 32 bits, in one axis
// at a time: the origin (column − 9, row − 7) wraps to INT32_MAX − 4, which is
// −5 modulo 2^27, as the origin of a token at 4 or 2 in that axis. No chip
// lies inside the screen (origin + screen cell wraps below 0); the nodes are
// drawn as for that token (the house at (9, 7), the first stage at (13, 7)).
// A step off the grid stays, and the view follows the token again, wrapping
// the same way.
TEST_F(cFarMapCellsTest, ATokenNearTheBottomOf32BitsWrapsItsViewOrigin)
{
    const struct {
        int32_t x, y, nNearX, nNearY;
        const char *szKey, *szMap;
        int nHouseX, nHouseY, nStageX, nStageY; // where the two nodes are drawn
    } kCases[] = {
        {INT32_MIN + 4, 7, 4, 7, "LEFT", "[-2147483644,7]", 448, 224, 576, 224},
        {9, INT32_MIN + 2, 9, 2, "UP", "[9,-2147483646]", 288, 384, 416, 384},
    };
    WriteMap(false);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szMap);
        const std::string strNear = ShotOfTheMap(c.nNearX, c.nNearY, "near.png");
        EXPECT_EQ(JsonField(strNear, "end"), "\"frames\"") << strNear;
        const std::string strFar = ShotOfTheMap(c.x, c.y, "far.png", std::string("45 ") + c.szKey + "\n", 48);
        EXPECT_EQ(JsonField(strFar, "end"), "\"frames\"") << strFar;
        EXPECT_EQ(JsonField(strFar, "scene"), "1") << strFar;
        EXPECT_EQ(JsonField(strFar, "map"), c.szMap);
        const platform::tImage near = Shot("near.png"), far = Shot("far.png");
        EXPECT_TRUE(Drawn(far, c.nHouseX, c.nHouseY));
        EXPECT_TRUE(Drawn(far, c.nStageX, c.nStageY));
        EXPECT_EQ(far.vPixels, near.vPixels);
    }

    // With the background picture: its source is the origin times 32, which
    // wraps too; the run goes on.
    WriteMap(true);
    const std::string strPicture = ShotOfTheMap(INT32_MIN + 4, INT32_MIN + 2, "picture.png");
    EXPECT_EQ(JsonField(strPicture, "end"), "\"frames\"") << strPicture;
    EXPECT_EQ(Shot("picture.png").nWidth, 640);
}

// A token far left of and above the grid, at (−2^27 + 11, −2^27 + 10): the
// origin (−2^27 + 2, −2^27 + 3) lies below 0, so the background picture's
// top-left corner goes to (−origin × 32), which wraps to (−64, −96), as for
// a token at (11, 10), whose origin (2, 3) takes the picture from (64, 96);
// the nodes are drawn as for that token too.
TEST_F(cFarMapCellsTest, ATokenFarLeftOfTheGridPlacesThePictureByThe32BitOrigin)
{
    WriteMap(true);
    const std::string strNear = ShotOfTheMap(11, 10, "near.png");
    EXPECT_EQ(JsonField(strNear, "end"), "\"frames\"") << strNear;
    const std::string strFar = ShotOfTheMap(-k2To27 + 11, -k2To27 + 10, "far.png");
    EXPECT_EQ(JsonField(strFar, "end"), "\"frames\"") << strFar;
    EXPECT_EQ(Shot("far.png").vPixels, Shot("near.png").vPixels);
}

// A node at the far negative cell (−2^27 + 12, −2^27 + 7), the token at the
// house (9, 7): its place ((x − 0) × 32, (y − 0) × 32) wraps to (384, 224),
// where a node at (12, 7) is drawn.
TEST_F(cFarMapCellsTest, ANodeAtAFarNegativeCellIsDrawnWhereItsPlaceWraps)
{
    WriteMap(false, true, 12, 7);
    const std::string strNear = ShotOfTheMap(9, 7, "near.png");
    EXPECT_EQ(JsonField(strNear, "end"), "\"frames\"") << strNear;
    WriteMap(false, true, -k2To27 + 12, -k2To27 + 7);
    const std::string strFar = ShotOfTheMap(9, 7, "far.png");
    EXPECT_EQ(JsonField(strFar, "end"), "\"frames\"") << strFar;
    const platform::tImage near = Shot("near.png"), far = Shot("far.png");
    EXPECT_TRUE(Drawn(far, 384, 224));
    EXPECT_EQ(far.vPixels, near.vPixels);
}

} // namespace
