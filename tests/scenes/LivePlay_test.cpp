// The windowed player itself (not the headless runner) on a virtual X
// server, played from the demo's key script for its first stage: from the
// title through a new story and the map to the stage's clear, back to the
// map, whose auto-save marks the stage cleared, and closed by the script's
// Escape. The script's frames are the game's frames, so the run is the same
// however fast the machine draws.
#include "support/TestEnv.h"

#include "project/SaveData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include "support/Command.h"

using tw_test::CommandOutput;

namespace {

// The number in the report log's line "key script: N frames begun", -1 without it.
long long FramesBegun(const std::string& strReport)
{
    const std::string strKey = "key script: ";
    for (size_t n = strReport.find(strKey); n != std::string::npos; n = strReport.find(strKey, n + 1)) {
        long long nFrames = -1;
        if (std::sscanf(strReport.c_str() + n + strKey.size(), "%lld frames begun", &nFrames) == 1) return nFrames;
    }
    return -1;
}

// Seconds after which the run is taken for a hang; below CTest's time-out of
// 600 s, so that the test itself says so.
constexpr int kHangSeconds = 480;

} // namespace

TEST(LivePlay, TheDemoKeyScriptClearsTheFirstStageUnderXvfb)
{
    int nStatus = -1;
    CommandOutput("command -v xvfb-run >/dev/null", &nStatus);
    ASSERT_EQ(nStatus, 0) << "xvfb-run is missing (scripts/deps installs xvfb and xauth)";

    tw_test::cTempGameFolder folder;
    const std::string strMade = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + folder.Path() + " 2>&1", &nStatus);
    ASSERT_TRUE(folder.Exists("data/System.dat")) << strMade;

    // The X server's display, not the headless driver the tests run under; no
    // sound card. The script ends the run itself at its frame 1200: 20 s when
    // the machine keeps 60 frames a second, several minutes for a sanitized
    // player on a machine busy with other builds. The time limit only stops a
    // run that hangs. Under the sanitizers the leak check is off for this one
    // run: the X client libraries (Xlib, D-Bus, the software GL) keep
    // allocations past the exit that cannot be told apart; the headless runs
    // check the player's own.
    std::string strAsan = "detect_leaks=0";
    if (const char* sz = std::getenv("ASAN_OPTIONS")) strAsan = std::string(sz) + ":" + strAsan;
    const std::string strCommand = "cd '" + folder.Path() +
                                   "' && env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "
                                   "ASAN_OPTIONS='" + strAsan + "' "
                                   "TARNWICK_KEYS='" TARNWICK_DEMO_KEYS "' xvfb-run -a -s '-screen 0 1024x768x24' "
                                   "timeout -s TERM " + std::to_string(kHangSeconds) + " '" TARNWICK_EXE "' 2>&1";
    const std::string strOut = CommandOutput(strCommand, &nStatus);
    const std::string strReport = folder.ReportText();
    EXPECT_EQ(nStatus, 0) << (nStatus == 124 ? "a hang: still running at the time limit\n" : "") << strOut << "\n"
                          << strReport;

    // The script ends with Escape at frame 1200; the close ends the frames soon after.
    const long long nFrames = FramesBegun(strReport);
    EXPECT_GT(nFrames, 1200) << strReport;
    EXPECT_LT(nFrames, 1300) << strReport;

    // The scenes the script went through, in order, as the report names them:
    // the title, the map, the stage, the map again.
    size_t nAt = 0;
    for (const char* sz : {"key script: scene 0 (title) from frame 0\n", "key script: scene 1 (world map) from frame ",
                           "key script: scene 4 (play) from frame ", "Meadow.stg4_834\"\n",
                           "key script: scene 1 (world map) from frame "}) {
        nAt = strReport.find(sz, nAt);
        ASSERT_NE(nAt, std::string::npos) << sz << "\n" << strReport;
    }

    // The map's auto-save after the clear: slot 1 with the first stage cleared.
    cSaveData story;
    ASSERT_TRUE(story.LoadFile("user_data\\story\\Story01.dat")) << strReport;
    EXPECT_EQ(story.m_vStageClear.At(1), 1);
    EXPECT_EQ(story.m_nSlot, 0);
}
