// The play screen of the demo's showcase stages, drawn by the headless runner
// in Direct3D 32-bit and DirectDraw 16-bit (full screen) and compared with
// reviewed pictures: both background layers tiled, blocks behind and in front,
// the hero, the status bar, the time, the ready caption and the caption line;
// and the same stage seen through the hero's round sight. (Characters in their
// draw modes, pictures and message windows: DrawModes_test.cpp.)
// TARNWICK_UPDATE_GOLDEN=1 rewrites them.
#include "support/Golden.h"
#include "support/TestEnv.h"

#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "support/Command.h"

using tw_test::CommandOutput;

namespace {

std::string RunQuiet(const std::string& strCommand) { return CommandOutput(strCommand + " 2>/dev/null"); }

int RunCommand(const std::string& strCommand)
{
    return std::system((strCommand + " >/dev/null 2>&1").c_str());
}

void CompareWithGolden(const std::string& strShot, const std::string& strGolden)
{
    tw_test::ComparePngWithGolden(strShot, std::string(TARNWICK_GOLDEN) + "/play/" + strGolden);
}

TEST(PlayScreenGolden, ShowcaseStagesPerDrawingMode)
{
    tw_test::cTempGameFolder folder;
    const std::string strGame = folder.Path() + "/demo";
    ASSERT_EQ(RunCommand(std::string(TARNWICK_MKDEMO) + " " + strGame), 0);
    const struct {
        bool bD3D;
        const char* szStage;
        const char* szGolden;
    } cases[] = {
        {true, "Showcase", "showcase_D3D32.png"},
        {false, "Showcase", "showcase_DD16.png"},
        {true, "ShowcaseSight", "showcase_sight_D3D32.png"},
    };
    for (const auto& c : cases) {
        {
            std::ofstream ini(strGame + "/System.ini", std::ios::binary);
            ini << tw_test::DrawingModeIni(c.bD3D);
        }
        // Fade-in, then the ready caption: everything stands where the stage
        // places it (the play itself is tested elsewhere).
        const std::string strShot = folder.Path() + "/shot.png";
        std::remove(strShot.c_str());
        const std::string strCommand = std::string(TARNWICK_RUN) + " " + strGame + " --stage data\\\\stg4\\\\" +
                                       c.szStage + ".stg4 --frames 41 --shot 40:" + strShot;
        EXPECT_EQ(RunCommand(strCommand), 0) << strCommand;
        CompareWithGolden(strShot, c.szGolden);
    }
}

// The hero's box overlay on the overlay showcase: the hero stands in column
// 2 on the floor of row 12 of a stage one screen large, so its 32-dot cell is
// at (64, 352) on the screen. The stage's boxes (walking body 20 x 28 and
// character hit range 16 x 24, both on the cell's bottom; shot range 12 x 12
// and item box 28 x 30, centred) give, by the hero's box rules: body box
// offset (6, 4); character area offset (2, 4) from the box; shot area (4, 6);
// item box (-4, -3). Drawn at draw-rectangle + box offset + area offset: the
// item box frame at (66, 353) 28 x 30, the body frame at (70, 356) 20 x 28,
// the filled character area at (72, 360) 16 x 24 and the shot area frame at
// (74, 362) 12 x 12. The same stage with the overlay off differs from it in
// exactly those pixels.
TEST(PlayScreenGolden, HeroOverlayShowsItsBoxes)
{
    tw_test::cTempGameFolder folder;
    const std::string strGame = folder.Path() + "/demo";
    ASSERT_EQ(RunCommand(std::string(TARNWICK_MKDEMO) + " " + strGame), 0);
    {
        std::ofstream ini(strGame + "/System.ini", std::ios::binary);
        ini << tw_test::DrawingModeIni(true);
    }
    auto Shot = [&](const char* szStage, const std::string& strShot) {
        const std::string strCommand = std::string(TARNWICK_RUN) + " " + strGame + " --stage data\\\\stg4\\\\" +
                                       szStage + ".stg4 --frames 41 --shot 40:" + strShot;
        EXPECT_EQ(RunCommand(strCommand), 0) << strCommand;
        std::ifstream in(strShot, std::ios::binary);
        const std::vector<uint8_t> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        platform::tImage img;
        std::string strWhy;
        EXPECT_TRUE(platform::DecodePng(v.data(), v.size(), img, strWhy)) << strWhy;
        return img;
    };
    const std::string strOn = folder.Path() + "/on.png";
    const platform::tImage on = Shot("ShowcaseOverlay", strOn);
    const platform::tImage off = Shot("ShowcaseOverlayOff", folder.Path() + "/off.png");
    ASSERT_EQ(on.nWidth, 640);
    ASSERT_EQ(on.nHeight, 480);
    ASSERT_EQ(off.nWidth, 640);
    ASSERT_EQ(off.nHeight, 480);

    std::vector<bool> want(640 * 480, false);
    auto Frame = [&](int x, int y, int w, int h) {
        for (int i = 0; i < w; ++i) want[size_t(y * 640 + x + i)] = want[size_t((y + h - 1) * 640 + x + i)] = true;
        for (int j = 0; j < h; ++j) want[size_t((y + j) * 640 + x)] = want[size_t((y + j) * 640 + x + w - 1)] = true;
    };
    Frame(66, 353, 28, 30);
    Frame(70, 356, 20, 28);
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 16; ++i) want[size_t((360 + j) * 640 + 72 + i)] = true;
    Frame(74, 362, 12, 12);
    int nWrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool bDiffers = on.At(x, y) != off.At(x, y);
            if (bDiffers != want[size_t(y * 640 + x)] && ++nWrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") " << (bDiffers ? "drawn" : "not drawn");
        }
    EXPECT_EQ(nWrong, 0);
    CompareWithGolden(strOn, "hero_overlay_D3D32.png");
}

// Drawing steps play state (animations, effects, dying displays, gauges,
// windows, condition latches of visible blocks): a run that draws no pixels
// must end in the same state as one that draws them.
TEST(PlayScreenGolden, RunWithoutPixelsEndsInTheSameState)
{
    tw_test::cTempGameFolder folder;
    const std::string strGame = folder.Path() + "/demo";
    ASSERT_EQ(RunCommand(std::string(TARNWICK_MKDEMO) + " " + strGame), 0);
    {
        std::ofstream ini(strGame + "/System.ini", std::ios::binary);
        ini << tw_test::DrawingModeIni(true);
    }
    {
        std::ofstream keys(folder.Path() + "/keys.txt");
        keys << "100-160 RIGHT\n120-130 Z\n170-240 RIGHT+Z\n";
    }
    const std::string strBase = std::string(TARNWICK_RUN) + " " + strGame +
                                " --stage data\\\\stg4\\\\Meadow.stg4 --frames 260 --keys " + folder.Path() +
                                "/keys.txt";
    const std::string strPlain = RunQuiet(strBase);
    const std::string strDrawn = RunQuiet(strBase + " --shot 259:" + folder.Path() + "/last.png");
    ASSERT_NE(strPlain.find("state_hash"), std::string::npos) << strPlain;
    EXPECT_EQ(strPlain, strDrawn);
}

} // namespace
