// Replays through the headless runner, as a user records and plays them: a
// scripted play saved with --record and played back with --replay ends in the
// same outcome with the same state-hash trace; a broken replay file plays
// nothing and says why.
#include "KeyMoveFlow.h"
#include "PlayTestEnv.h"
#include "StartupGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "support/Command.h"

using namespace play_test;

using tw_test::CommandOutput;
using tw_test::JsonField;

namespace {

std::string RunTool(const std::string& strArgs, int* pExit = nullptr)
{
    return CommandOutput(std::string(TARNWICK_RUN) + " " + strArgs + " 2>/dev/null", pExit);
}

// The outcome without the front end's record of how the run began (a stage
// named on the command line or the title's replay choice, and the file it played).
std::string PlayOutcome(std::string strJson)
{
    for (const char* szField : {"\"title_choice\":", "\"game_mode\":", "\"stage_file\":"}) {
        const size_t nAt = strJson.find(szField);
        if (nAt == std::string::npos) continue;
        const size_t nEnd = strJson.find_first_of(",}", nAt);
        strJson.erase(nAt, nEnd - nAt + (nEnd < strJson.size() && strJson[nEnd] == ',' ? 1 : 0));
    }
    return strJson;
}

} // namespace

// The stage shows its stage caption for 80 frames, as playback shows the
// replay caption, so both runs reach play on frame 90 (after 10 frames of
// fade-in). The keys walk, jump and turn; the replay run holds other keys,
// which playback ignores.
TEST_F(cPlayTest, RunnerRecordsAPlayAndPlaysItBackToTheSameEnd)
{
    MakeStage(20, 15);
    ASSERT_TRUE(tw_game::WriteStartupGame());
    for (int32_t c = 0; c < 20; ++c) PlaceBlock(c, 3);
    MakeWalker(Stage.m_vChara.At(0));
    Stage.m_bReady1 = 1;
    m_folder.WriteFile("data/stg4/.keep", "");
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\run.stg4_834"));
    m_folder.WriteFile("keys.txt", "100-110 RIGHT\n120-126 Z\n140-150 RIGHT\n170-200 LEFT+X\n230-235 Z\n");
    m_folder.WriteFile("other.txt", "95-280 LEFT+Z+X\n");
    // For runs by hand: a copy of the game folder.
    if (const char* szOut = std::getenv("TW_RUN_FIXTURE_OUT"))
        std::filesystem::copy(m_folder.Path(), szOut, std::filesystem::copy_options::recursive);
    const std::string strDir = m_folder.Path();
    const std::string strStage = strDir + " --stage data\\\\stg4\\\\run.stg4 --frames 300";

    int nExit = -1;
    const std::string strRecorded = RunTool(strStage + " --keys " + strDir + "/keys.txt --trace " + strDir +
                                                "/rec.trace --record user_data\\\\rpl4\\\\run.rpl4_834",
                                            &nExit);
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(JsonField(strRecorded, "end"), "\"frames\"");
    EXPECT_EQ(JsonField(strRecorded, "state"), "2");
    ASSERT_TRUE(m_folder.Exists("user_data/rpl4/run.rpl4_834"));
    // The keys mattered: without them the play ends elsewhere.
    const std::string strIdle = RunTool(strStage);
    EXPECT_NE(JsonField(JsonField(strIdle, "hero"), "x"), JsonField(JsonField(strRecorded, "hero"), "x"));

    const std::string strReplay = strDir + " --replay user_data\\\\rpl4\\\\run.rpl4_834 --frames 300 --keys " +
                                  strDir + "/other.txt --trace " + strDir;
    const std::string strPlayed = RunTool(strReplay + "/play.trace", &nExit);
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(PlayOutcome(strPlayed), PlayOutcome(strRecorded));
    EXPECT_EQ(m_folder.ReadFile("play.trace"), m_folder.ReadFile("rec.trace"));
    // Played twice: the same again.
    EXPECT_EQ(PlayOutcome(RunTool(strReplay + "/again.trace")), PlayOutcome(strRecorded));
    EXPECT_EQ(m_folder.ReadFile("again.trace"), m_folder.ReadFile("rec.trace"));

    // Past its end the replay starts again from the ready state.
    const std::string strLonger = RunTool(strDir + " --replay user_data\\\\rpl4\\\\run.rpl4_834 --frames 320");
    EXPECT_EQ(JsonField(strLonger, "outcome"), "\"replay_restart\"");
    EXPECT_EQ(JsonField(strLonger, "state"), "1");
}

TEST_F(cPlayTest, RunnerRefusesBrokenReplaysAndSaysWhy)
{
    MakeStage(20, 15);
    ASSERT_TRUE(tw_game::WriteStartupGame());
    m_folder.WriteFile("data/stg4/.keep", "");
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\run.stg4_834"));
    const std::string strDir = m_folder.Path();
    int nExit = -1;
    std::string strOut =
        RunTool(strDir + " --stage data\\\\stg4\\\\run.stg4 --frames 200 --record user_data\\\\rpl4\\\\ok.rpl4_834",
                &nExit);
    ASSERT_EQ(nExit, 0);
    const std::string strWhole = m_folder.ReadFile("user_data/rpl4/ok.rpl4_834");
    ASSERT_GT(strWhole.size(), 100u);

    // Cut short, in the play progress at its end or in the middle: refused, nothing plays.
    for (size_t nCut : {strWhole.size() - 1, strWhole.size() / 2}) {
        SCOPED_TRACE(nCut);
        m_folder.WriteFile("user_data/rpl4/cut.rpl4_834", strWhole.substr(0, nCut));
        strOut = RunTool(strDir + " --replay user_data\\\\rpl4\\\\cut.rpl4_834 --frames 50", &nExit);
        EXPECT_EQ(nExit, 1);
        EXPECT_EQ(JsonField(strOut, "end"), "\"replay_failed\"");
        EXPECT_EQ(JsonField(strOut, "frames"), "0");
        const std::string strReport = m_folder.ReadFile("Report_Game.txt");
        EXPECT_NE(strReport.find("user_data\\rpl4\\cut.rpl4_834"), std::string::npos) << strReport;
    }

    // Missing: the same.
    strOut = RunTool(strDir + " --replay user_data\\\\rpl4\\\\none.rpl4_834 --frames 50", &nExit);
    EXPECT_EQ(nExit, 1);
    EXPECT_EQ(JsonField(strOut, "end"), "\"replay_failed\"");

    // A project without replays records nothing; --record says so and saves nothing.
    tw_game::tStartupGame game;
    game.fnSystem = [](cSystemData& sys) { sys.m_ReplayOn = 0; };
    ASSERT_TRUE(tw_game::WriteStartupGame(game));
    strOut = RunTool(strDir + " --stage data\\\\stg4\\\\run.stg4 --frames 200 --record user_data\\\\rpl4\\\\off.rpl4_834",
                     &nExit);
    EXPECT_EQ(nExit, 1);
    EXPECT_NE(JsonField(strOut, "error").find("nothing was recorded"), std::string::npos) << strOut;
    EXPECT_FALSE(m_folder.Exists("user_data/rpl4/off.rpl4_834"));
}
