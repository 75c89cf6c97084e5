// The demo game in 8-bit DirectDraw full screen, where the palette variant of
// the options picks the blend table "bmp\hbt\hbt%02d.dat" at start-up: the
// first stage is played to its flag there by a key script, and a live text
// window without a frame is drawn again when its text changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image.h"
#include "project/OptionData.h"
#include "support/Command.h"
#include "support/Golden.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;
using tw_test::JsonField;

namespace {

// Walks right, answers the sign, jumps both pits and throws a star every 20
// frames and one at 568 for the frog before it leaps again (the demo run's
// clear script, tests/play/DemoRun_test.cpp).
std::string ClearScript()
{
    std::string s = "95-1100 RIGHT\n150 Z\n330-350 Z\n522-542 Z\n568 X\n";
    for (int f = 180; f <= 1000; f += 20) s += std::to_string(f) + " X\n";
    return s;
}

// The demo made in folder/demo, set to 8-bit DirectDraw full screen.
void MakeEightBitDemo(tw_test::cTempGameFolder& folder)
{
    const std::string strMade = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + folder.Path() + "/demo 2>&1");
    ASSERT_NE(strMade.find("mkdemo: wrote"), std::string::npos) << strMade;
    folder.WriteFile("demo/System.ini", tw_test::FullScreenIni(8));
}

TEST(DemoEightBit, TheFirstStageIsClearedAtEightBitsWithAPaletteVariant)
{
    tw_test::cTempGameFolder folder;
    const std::string strGame = folder.Path() + "/demo";
    ASSERT_NO_FATAL_FAILURE(MakeEightBitDemo(folder));
    // The variant chosen in the options: one of the single-family ones.
    cOptionData options;
    options.m_nPalette = 17;
    ASSERT_EQ(options.SaveFile("demo\\user_data\\Option.dat"), 1);
    folder.WriteFile("keys.txt", ClearScript());

    const std::string strShot = folder.Path() + "/shot.png";
    const std::string strOut =
        CommandOutput(std::string(TARNWICK_RUN) + " " + strGame + " --stage data\\\\stg4\\\\Meadow.stg4 --keys " +
                      folder.Path() + "/keys.txt --frames 1040 --shot 400:" + strShot + " 2>/dev/null");
    EXPECT_EQ(JsonField(strOut, "outcome"), "\"clear\"") << strOut << folder.ReadFile("demo/Report_Game.txt");
    EXPECT_EQ(JsonField(strOut, "hp"), "3");
    const std::string strReport = folder.ReadFile("demo/Report_Game.txt");
    EXPECT_NE(strReport.find("Bpp : 8\n"), std::string::npos) << strReport;
    EXPECT_EQ(strReport.find("hbt"), std::string::npos) << strReport; // the table was read
    EXPECT_FALSE(folder.ReadFile("shot.png").empty());
}

// RuleLiveText: play starts at frame 90; its first frame shows two windows
// without a frame on row 3 (y 96) of the sky: "#S1" at x 64, its variable read
// again every 6 frames, and a plain "7" at x 256. A second (60 frames) later
// stage variable 1 becomes 7 and, by the next frame divisible by 6, the live
// window is drawn again with the same size. Its surface is cleared to the
// transparent colour first, so the two windows then look the same over the
// same sky, and the 0 it showed before is gone.
TEST(DemoEightBit, ALiveWindowWithoutAFrameShowsOnlyItsNewText)
{
    tw_test::cTempGameFolder folder;
    ASSERT_NO_FATAL_FAILURE(MakeEightBitDemo(folder));
    const std::string strDir = folder.Path();
    const std::string strOut = CommandOutput(std::string(TARNWICK_RUN) + " " + strDir +
                                             "/demo --stage data\\\\stg4\\\\RuleLiveText.stg4 --frames 221 --shot 140:" +
                                             strDir + "/before.png --shot 220:" + strDir + "/after.png 2>/dev/null");
    const platform::tImage before = tw_test::ReadPng(strDir + "/before.png");
    const platform::tImage after = tw_test::ReadPng(strDir + "/after.png");
    ASSERT_EQ(before.nWidth * before.nHeight, 640 * 480) << strOut;
    ASSERT_EQ(after.nWidth * after.nHeight, 640 * 480) << strOut;
    // The pixels that differ between the two windows' places, 48 x 40 dots from each corner.
    auto differing = [](const platform::tImage& img) {
        int n = 0;
        for (int dy = 0; dy < 40; ++dy)
            for (int dx = 0; dx < 48; ++dx) n += img.At(64 + dx, 96 + dy) != img.At(256 + dx, 96 + dy);
        return n;
    };
    int nInk = 0; // the plain window's text, to compare with
    for (int dy = 0; dy < 40; ++dy)
        for (int dx = 0; dx < 48; ++dx) nInk += after.At(256 + dx, 96 + dy) != after.At(256 + 47, 96 + 39);
    EXPECT_GT(nInk, 10);
    EXPECT_GT(differing(before), 0) << "0 and 7 look alike";
    EXPECT_EQ(differing(after), 0) << "the live window keeps a trace of its old text";
}

} // namespace
