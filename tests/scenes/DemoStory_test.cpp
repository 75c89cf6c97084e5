// The demo game played end to end by the headless runner, along a player's
// path: the title, a new story in slot 1, the world map, the first stage
// ("Green Meadow") played to its flag, the result with the ranking's name,
// back to the map, a save into slot 3; then the slot continued, and the
// stage's replay played back to the same state.
//
// Frames: the title takes keys from frame 12; a new story reaches the map at
// frame 31 and the stage's menu after four steps east; the map fades out in
// frames 65-74 and the play fades in from 75, shows its caption from 85 and
// plays from 165 (the stage started by itself plays from 90, so every frame
// of the stage's own script is 75 later here).
#include "FrontEndRun.h"
#include "support/Golden.h"
#include "support/TestEnv.h"

#include "platform/image.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "project/PathTable.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "stagedata/Stage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include "support/Command.h"

using front_test::MeadowClearRoute;
using tw_test::CommandOutput;
using tw_test::JsonField;

namespace {

constexpr int kPlayOffset = 75;
// The last frame of the stage's play before its end (the stage alone); the
// result screen after it depends on the mode (a free stage shows the
// ranking hint, playback does not), so runs are compared up to here.
constexpr int kLastPlayFrame = 1011;
// A replay shows its caption (79 frames) before the start caption, which the
// demo's stages show, where the play showed the start caption alone: its
// frames of play come this much later than the play's.
constexpr int kReplayCaption = 79;
// What a replay's viewer presses, on the play's frames of play: the sign's
// message and the pause.
const char* const kViewerKeys = "229 Z\n784 SPACE\n791 X\n";

// Where two state-hash traces first part, for the failure message: the line
// of each at the first frame they differ, or "" when they are the same.
std::string FirstDifference(const std::string& strA, const std::string& strB)
{
    std::istringstream a(strA), b(strB);
    std::string strLineA, strLineB;
    for (;;) {
        const bool bA = static_cast<bool>(std::getline(a, strLineA));
        const bool bB = static_cast<bool>(std::getline(b, strLineB));
        if (!bA && !bB) return "";
        if (!bA || !bB || strLineA != strLineB)
            return "first difference: \"" + (bA ? strLineA : "(end)") + "\" against \"" + (bB ? strLineB : "(end)") +
                   "\"";
    }
}

void CompareWithGolden(const std::string& strShot, const std::string& strGolden)
{
    tw_test::ComparePngWithGolden(strShot, std::string(TARNWICK_GOLDEN) + "/scenes/" + strGolden);
}

class cDemoStoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_TRUE(m_folder.Exists("data/System.dat")) << strOut;
    }

    std::string Run(const std::string& strKeys, int nFrames, const std::string& strExtra = "")
    {
        return RunWith(TARNWICK_RUN, strKeys, nFrames, strExtra);
    }

    std::string RunWith(const std::string& strRunner, const std::string& strKeys, int nFrames,
                        const std::string& strExtra)
    {
        m_folder.WriteFile("keys.txt", strKeys);
        return CommandOutput(strRunner + " " + m_folder.Path() + " --keys " + m_folder.Path() + "/keys.txt --frames " +
                             std::to_string(nFrames) + " " + strExtra + " 2>/dev/null");
    }

    // New story in slot 1, four steps east onto the first stage, started.
    static std::string ToTheStage()
    {
        return "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n";
    }

    tw_test::cTempGameFolder m_folder;
};

} // namespace

// The whole story path in one run, then the slot continued in another.
TEST_F(cDemoStoryTest, NewStoryClearsTheFirstStageSavesAndContinues)
{
    const std::string strPlay = ToTheStage() + MeadowClearRoute(kPlayOffset);
    const int nAtFlag = kLastPlayFrame + kPlayOffset;

    // The stage's end: cleared at the flag, the result screen from here.
    // What the player sees on the way: the map with the stage's menu open
    // (frame 62) and the clear over the stage at its flag (the last frame).
    const std::string strShots = " --shot 62:" + m_folder.Path() + "/map.png --shot " + std::to_string(nAtFlag - 1) +
                                 ":" + m_folder.Path() + "/clear.png";
    const std::string strClear = Run(strPlay, nAtFlag, "--record user_data\\\\rpl4\\\\story.rpl4_834" + strShots);
    CompareWithGolden(m_folder.Path() + "/map.png", "demo_story_map.png");
    CompareWithGolden(m_folder.Path() + "/clear.png", "demo_story_clear.png");
    EXPECT_EQ(JsonField(strClear, "scene"), "4") << strClear;
    EXPECT_EQ(JsonField(strClear, "outcome"), "\"clear\"") << strClear;
    EXPECT_EQ(JsonField(strClear, "state"), "4");
    EXPECT_EQ(JsonField(strClear, "game_mode"), "0");
    const double dX = std::stod("0" + JsonField(JsonField(strClear, "hero"), "x"));
    EXPECT_GT(dX, 2240.0) << strClear; // the flag at column 61: x from (61 + 10) x 32
    EXPECT_LT(dX, 2304.0);

    // The result takes the decide button 50 frames in; F3 first registers
    // the ranking under the runner's name and shows its list until the
    // decide button; the next one leaves (fade-out 1201-1210). Then the map
    // from frame 1211: the stage cleared, the slot auto-saved; button 2 (the
    // save menu from 1246), "セーブ", slot 3, confirmed.
    const std::string strAfter = strPlay + "1120 F3\n1160 Z\n1200 Z\n"
                                           "1235 X\n1260 Z\n1264 DOWN\n1266 DOWN\n1268 Z\n1272 UP\n1274 Z\n";
    const std::string strSaved = Run(strAfter, 1285, "--name TWK");
    EXPECT_EQ(JsonField(strSaved, "scene"), "2") << strSaved; // the save menu
    EXPECT_EQ(JsonField(strSaved, "cleared"), "[1]");
    EXPECT_EQ(JsonField(strSaved, "slot"), "2");
    cSaveData story;
    ASSERT_TRUE(story.LoadFile("user_data\\story\\Story01.dat"));
    EXPECT_EQ(story.m_vStageClear.At(1), 1);
    cSaveData third;
    ASSERT_TRUE(third.LoadFile("user_data\\story\\Story03.dat"));
    EXPECT_EQ(third.m_vStageClear.At(1), 1);
    EXPECT_EQ(third.m_nSlot, 2);

    // Back at the title another day: continue, slot 3: the map with the stage cleared.
    const std::string strContinued = Run("12 DOWN\n15 Z\n17 DOWN\n19 DOWN\n21 Z\n", 45);
    EXPECT_EQ(JsonField(strContinued, "scene"), "1") << strContinued;
    EXPECT_EQ(JsonField(strContinued, "title_choice"), "1");
    EXPECT_EQ(JsonField(strContinued, "cleared"), "[1]");
    EXPECT_EQ(JsonField(strContinued, "slot"), "2");

    // The story's play as a replay, played back to the same frame of play
    // (75 frames sooner: no title and no map; 79 later: the replay caption),
    // ends in the same state. The viewer answers the sign's message and
    // pauses as the player did: holds and the pause read the keyboard, not
    // the replay.
    ASSERT_TRUE(m_folder.Exists("user_data/rpl4/story.rpl4_834"));
    const std::string strReplay =
        Run(kViewerKeys, kLastPlayFrame + kReplayCaption, "--replay user_data\\\\rpl4\\\\story.rpl4_834");
    EXPECT_EQ(JsonField(strReplay, "outcome"), "\"clear\"") << strReplay;
    EXPECT_EQ(JsonField(strReplay, "hero"), JsonField(strClear, "hero")) << strReplay << "\n" << strClear;
    // The play's state, the lives too: the story shows three before the
    // stage (two left in play), and the replay plays with the two its
    // progress record holds.
    for (const char* szField : {"score", "lives", "time_left", "play_time", "characters", "shots", "random_draws"})
        EXPECT_EQ(JsonField(strReplay, szField), JsonField(strClear, szField)) << szField;
    EXPECT_EQ(JsonField(strClear, "lives"), "2");
}

// The stage alone, recorded, and its replay played twice: the same trace
// frame by frame; a failure names the first frame where they part. The stage
// here shows its stage caption too, so the play's captions (the stage's,
// then the start caption) take as long as the replay's (the replay caption,
// then the start caption) and the two line up frame for frame.
TEST_F(cDemoStoryTest, TheStagesReplayPlaysBackToTheSameTrace)
{
    // The stage file through the record's own load and save, with the
    // project it checks its links against; saved unchanged it is the same bytes.
    InstallProjectPalettes();
    ASSERT_TRUE(Database.LoadDatabases());
    ASSERT_TRUE(CommonPalette.LoadFile(GetPath(PATH_COMMON_PALETTE)));
    ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
    ASSERT_TRUE(Stage.LoadFile("data\\stg4\\Meadow.stg4_834"));
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\Again.stg4_834"));
    ASSERT_EQ(m_folder.ReadFile("data/stg4/Again.stg4_834"), m_folder.ReadFile("data/stg4/Meadow.stg4_834"));
    ASSERT_EQ(Stage.m_bReady2, 1);
    Stage.m_bReady1 = 1;
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\Meadow.stg4_834"));
    Stage = cStage();
    const int nLastFrame = kLastPlayFrame + kReplayCaption;
    const std::string strDir = m_folder.Path();
    const std::string strRecorded = Run(MeadowClearRoute(kReplayCaption), nLastFrame,
                                        "--stage data\\\\stg4\\\\Meadow.stg4 --trace " + strDir +
                                            "/rec.trace --record user_data\\\\rpl4\\\\m.rpl4_834");
    const double dX = std::stod("0" + JsonField(JsonField(strRecorded, "hero"), "x"));
    EXPECT_GT(dX, 2240.0) << strRecorded;
    ASSERT_TRUE(m_folder.Exists("user_data/rpl4/m.rpl4_834"));
    const std::string strRecTrace = m_folder.ReadFile("rec.trace");
    for (const char* szTrace : {"play1.trace", "play2.trace"}) {
        const std::string strPlayed = Run(kViewerKeys, nLastFrame,
                                          "--replay user_data\\\\rpl4\\\\m.rpl4_834 --trace " + strDir + "/" + szTrace);
        EXPECT_EQ(JsonField(strPlayed, "state_hash"), JsonField(strRecorded, "state_hash")) << strPlayed;
        EXPECT_EQ(JsonField(strPlayed, "hero"), JsonField(strRecorded, "hero"));
        const std::string strTrace = m_folder.ReadFile(szTrace);
        EXPECT_EQ(strTrace, strRecTrace) << FirstDifference(strRecTrace, strTrace);
    }
}

// The same stage played by this build's runner and by one built with other
// flags (scripts/test builds an unsanitized -O0 one): the same outcome and
// the same trace, byte for byte.
TEST_F(cDemoStoryTest, AnotherBuildsRunnerGivesTheSameTrace)
{
    const std::string strOther = TARNWICK_OTHER_RUNNER;
    if (strOther.empty())
        GTEST_SKIP() << "no other build's runner: configure with -DTARNWICK_OTHER_RUNNER=PATH (scripts/test does)";
    ASSERT_EQ(access(strOther.c_str(), X_OK), 0) << strOther << " cannot be run";

    const std::string strDir = m_folder.Path();
    const std::string strStage = "--stage data\\\\stg4\\\\Meadow.stg4 --trace " + strDir + "/";
    const std::string strOurs = RunWith(TARNWICK_RUN, MeadowClearRoute(0), kLastPlayFrame, strStage + "ours.trace");
    const std::string strTheirs = RunWith(strOther, MeadowClearRoute(0), kLastPlayFrame, strStage + "theirs.trace");
    EXPECT_EQ(JsonField(strOurs, "outcome"), "\"clear\"") << strOurs;
    EXPECT_EQ(strTheirs, strOurs); // one line each
    const std::string strOurTrace = m_folder.ReadFile("ours.trace");
    ASSERT_FALSE(strOurTrace.empty());
    EXPECT_EQ(m_folder.ReadFile("theirs.trace"), strOurTrace)
        << FirstDifference(strOurTrace, m_folder.ReadFile("theirs.trace"));
}
