// The demo game's first stage, "Green Meadow", played by the headless runner
// as a user would play it: made by the demo maker, started as a stage given
// at start (999,999 lives, a miss retries at once), keys from a script.
//
// The stage (tools/mkdemo/Stages.cpp): the hero at column 5 of the ground
// row, a sign at column 8 whose message holds the game until the decide key,
// a slime at 19 walking at the hero, pits at columns 20-21 and 32-33, a frog,
// a slime and a mushroom further on and the flag at column 61. The hero walks
// 2 dots a frame: play starts at frame 90 (fade-in 10 frames, the start
// caption 80), the sign stops it at frame 140, the hold ends on Z at 150.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>

#include "support/TestEnv.h"
#include "support/Command.h"

using tw_test::CommandOutput;
using tw_test::JsonField;

namespace {

std::string RunQuiet(const std::string& strCommand) { return CommandOutput(strCommand + " 2>/dev/null"); }

// Walks right from the start of play, reads the sign and answers it, jumps
// over both pits (Z held 20 frames from x = 922 and x = 1302) and throws a
// star every 20 frames, which clears the way of the slimes, the frog and the
// mushroom, and one more for the frog as the hero lands past the second pit
// (the frog, hit once, leaps at the hero again); Space pauses on the way and X
// (cancel) goes back to play. The hero reaches the flag with its 3 HP.
const char* const kClearScript =
    "95-1100 RIGHT\n"
    "150 Z        # the sign's message waits for the decide key\n"
    "330-350 Z    # over the first pit\n"
    "522-542 Z    # over the second\n"
    "568 X        # the frog, before it leaps again\n"
    "705 SPACE    # pause\n"
    "712 X        # and back\n";

// Walks right into the first pit: the slime knocks the hero back once on the
// way (2 HP left), then it falls out of the map ("Dead 2"); a miss, and the
// stage from its ready state again, where the hero stands.
const char* const kPitScript =
    "95-400 RIGHT\n"
    "150 Z\n";

class DemoRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strGame = m_folder.Path() + "/demo";
        const std::string strOut = RunQuiet(std::string(TARNWICK_MKDEMO) + " " + m_strGame);
        ASSERT_NE(strOut.find("mkdemo: wrote"), std::string::npos) << strOut;
    }

    std::string Run(const std::string& strKeys, int nFrames, const std::string& strExtra = "")
    {
        m_folder.WriteFile("keys.txt", strKeys);
        return RunQuiet(std::string(TARNWICK_RUN) + " " + m_strGame + " --stage data\\\\stg4\\\\Meadow.stg4 --keys " +
                        m_folder.Path() + "/keys.txt --frames " + std::to_string(nFrames) + " " + strExtra);
    }

    static std::string ClearScript()
    {
        std::string s = kClearScript;
        for (int f = 180; f <= 1000; f += 20) s += std::to_string(f) + " X\n";
        return s;
    }

    tw_test::cTempGameFolder m_folder;
    std::string m_strGame;
};

} // namespace

TEST_F(DemoRunTest, WalkingAndJumpingToTheFlagClearsTheStage)
{
    const std::string strTrace = m_folder.Path() + "/trace";
    const std::string strFirst = Run(ClearScript(), 1040, "--trace " + strTrace);
    EXPECT_EQ(JsonField(strFirst, "scene"), "4") << strFirst;
    EXPECT_EQ(JsonField(strFirst, "end"), "\"frames\"");
    EXPECT_EQ(JsonField(strFirst, "outcome"), "\"clear\"");
    EXPECT_EQ(JsonField(strFirst, "state"), "4");
    EXPECT_EQ(JsonField(strFirst, "hp"), "3");
    EXPECT_EQ(JsonField(strFirst, "lives"), "999999");
    // The flag stands at column 61: x from (61 + 10) x 32 = 2272.
    const double dX = std::stod(JsonField(strFirst, "x"));
    EXPECT_GT(dX, 2240.0);
    EXPECT_LT(dX, 2304.0);
    const std::string strTraceFirst = m_folder.ReadFile("trace");
    EXPECT_EQ(std::count(strTraceFirst.begin(), strTraceFirst.end(), '\n'), 1040 / 60 + 2);

    // The same run again: the same outcome and the same state, frame by frame.
    const std::string strSecond = Run(ClearScript(), 1040, "--trace " + strTrace);
    EXPECT_EQ(strSecond, strFirst);
    EXPECT_EQ(m_folder.ReadFile("trace"), strTraceFirst);
}

TEST_F(DemoRunTest, FallingIntoAPitIsAMissAndTheStageStartsAgain)
{
    const std::string strOut = Run(kPitScript, 700);
    EXPECT_EQ(JsonField(strOut, "outcome"), "\"miss\"") << strOut;
    EXPECT_EQ(JsonField(strOut, "lives"), "999999");
    // Back at the start, with every HP: x = (5 + 10) x 32 + 16 less half the body width.
    EXPECT_EQ(JsonField(strOut, "x"), "488.5");
    EXPECT_EQ(JsonField(strOut, "hp"), "3");
    EXPECT_EQ(JsonField(strOut, "dying"), "0");
    EXPECT_EQ(JsonField(strOut, "state"), "2");
}
