// The headless runner over a stage file with a key script: fade-in, ready,
// play, pause and back, and the end the stage is built for; the same run
// twice gives the same outcome and the same trace.
#include "PlayTestEnv.h"
#include "StartupGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "support/Command.h"

using namespace play_test;

using tw_test::CommandOutput;
using tw_test::JsonField;

namespace {

std::string RunTool(const std::string& strArgs)
{
    return CommandOutput(std::string(TARNWICK_RUN) + " " + strArgs + " 2>/dev/null");
}

} // namespace

// A stage with a 3-second time limit and the start caption. Frames: 0-9 fade
// in (step 10), 10-89 the caption, play from 90; Space at 130 pauses, X at
// 140 goes back; the 180th play frame (280) runs out the time, the hero's
// dying display ends the next frame: a miss, and the stage given at start
// begins again from its ready state.
TEST_F(cPlayTest, RunnerPlaysAStageWithAKeyScript)
{
    MakeStage(20, 15);
    ASSERT_TRUE(tw_game::WriteStartupGame()); // what start-up reads besides the stage
    for (int32_t c = 0; c < 20; ++c) PlaceBlock(c, 3); // the floor under the hero
    Stage.m_bTimeLimit = 1;
    Stage.m_nTimeLimit = 3;
    Stage.m_bReady2 = 1;
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\run.stg4_834") || (m_folder.WriteFile("data/stg4/.keep", ""),
                                                               Stage.SaveFile("data\\stg4\\run.stg4_834")));
    m_folder.WriteFile("keys.txt", "# pause and back\n130 SPACE\n140 X\n200-210 RIGHT+Z\n");
    // For runs by hand (another build's runner over the same stage): a copy of the game folder.
    if (const char* szOut = std::getenv("TW_RUN_FIXTURE_OUT"))
        std::filesystem::copy(m_folder.Path(), szOut, std::filesystem::copy_options::recursive);
    const std::string strArgs = m_folder.Path() + " --stage data\\\\stg4\\\\run.stg4 --keys " + m_folder.Path() +
                                "/keys.txt --frames 300 --trace " + m_folder.Path() + "/trace";
    const std::string strFirst = RunTool(strArgs);
    const std::string strTrace = m_folder.ReadFile("trace");
    EXPECT_EQ(JsonField(strFirst, "scene"), "4");
    EXPECT_EQ(JsonField(strFirst, "frames"), "300");
    EXPECT_EQ(JsonField(strFirst, "end"), "\"frames\"");
    EXPECT_EQ(JsonField(strFirst, "outcome"), "\"miss\"");
    EXPECT_EQ(JsonField(strFirst, "state"), "1");
    EXPECT_EQ(JsonField(strFirst, "time_left"), "3");
    // One trace line every 60 frames and the last.
    EXPECT_EQ(std::count(strTrace.begin(), strTrace.end(), '\n'), 6);

    const std::string strSecond = RunTool(strArgs);
    EXPECT_EQ(strFirst, strSecond);
    EXPECT_EQ(m_folder.ReadFile("trace"), strTrace);

    // Stopped in the pause menu instead: the state says so.
    const std::string strPaused = RunTool(m_folder.Path() + " --stage data\\\\stg4\\\\run.stg4 --keys " +
                                          m_folder.Path() + "/keys.txt --frames 135");
    EXPECT_EQ(JsonField(strPaused, "state"), "3");
    EXPECT_EQ(JsonField(strPaused, "outcome"), "\"none\"");
}

TEST_F(cPlayTest, RunnerEndsOnEscapeAndReportsBadInput)
{
    MakeStage(20, 15);
    ASSERT_TRUE(tw_game::WriteStartupGame()); // what start-up reads besides the stage
    for (int32_t c = 0; c < 20; ++c) PlaceBlock(c, 3);
    m_folder.WriteFile("data/stg4/.keep", "");
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\run.stg4_834"));
    m_folder.WriteFile("esc.txt", "50 ESCAPE\n");
    const std::string strOut = RunTool(m_folder.Path() + " --stage data\\\\stg4\\\\run.stg4 --keys " + m_folder.Path() +
                                       "/esc.txt --frames 500");
    EXPECT_EQ(JsonField(strOut, "end"), "\"close\"");
    EXPECT_EQ(JsonField(strOut, "frames"), "51");
    // A stage that is not there: the loader's failure, no play.
    const std::string strMissing = RunTool(m_folder.Path() + " --stage data\\\\stg4\\\\none.stg4 --frames 5");
    EXPECT_EQ(JsonField(strMissing, "end"), "\"stage_failed\"");
    // A bad key script: nothing runs.
    m_folder.WriteFile("bad.txt", "5 JUMP\n");
    EXPECT_EQ(RunTool(m_folder.Path() + " --keys " + m_folder.Path() + "/bad.txt"), "");
}
