// The demo game in 8-bit DirectDraw full screen, where the palette variant of
// the options picks the blend table "bmp\hbt\hbt%02d.dat" at start-up: the
// first stage is played to its flag there by a key script.
#include <gtest/gtest.h>

#include <string>

#include "project/OptionData.h"
#include "support/Command.h"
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

TEST(DemoEightBit, TheFirstStageIsClearedAtEightBitsWithAPaletteVariant)
{
    tw_test::cTempGameFolder folder;
    const std::string strGame = folder.Path() + "/demo";
    const std::string strMade = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + strGame + " 2>&1");
    ASSERT_NE(strMade.find("mkdemo: wrote"), std::string::npos) << strMade;
    folder.WriteFile("demo/System.ini", "Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\nVSync=0\r\nD3D_FontCache=0\r\n"
                                        "DD_FontCache=1\r\nDD_VideoStretch=0\r\nShowFps=0\r\nFreeStage=\r\n"
                                        "English=0\r\nExit\r\n");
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

} // namespace
