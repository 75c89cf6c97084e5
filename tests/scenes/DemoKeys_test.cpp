// The demo's key scripts (tools/mkdemo/*.keys), played by the headless
// runner from the title of a freshly made demo, as a newcomer would see them
// with scripts/play --keys: the story's first stage, the challenge course
// through its numbered parts, a continue and a game over. Each run is
// stopped on frames the scripts' comments name, to see the path it took.
#include "FrontEndRun.h"
#include "../play/WatchFile.h"

#include "platform/image.h"
#include "project/SaveData.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace front_test;

class cDemoKeysTest : public cFrontEndTest {
protected:
    // The script's run up to nFrames, in a copy of the demo made afresh.
    std::string Play(const char* szKeys, int nFrames)
    {
        return Run(ReadDemoKeys(szKeys), nFrames);
    }
};

} // namespace

// meadow.keys: a new story, the map, the first stage to its flag, the map
// again (its auto-save marks the stage cleared), Escape at frame 1200.
TEST_F(cDemoKeysTest, MeadowClearsTheFirstStageOfANewStory)
{
    const std::string strOut = Play("meadow.keys", 1400);
    EXPECT_EQ(JsonField(strOut, "end"), "\"close\"") << strOut;
    EXPECT_EQ(JsonField(strOut, "scene"), "1"); // the map
    EXPECT_EQ(JsonField(strOut, "cleared"), "[1]");
    EXPECT_EQ(JsonField(strOut, "game_score"), "530");
    // Three lives in the story, one taken as the play started.
    EXPECT_EQ(JsonField(strOut, "lives_shown"), "3");
    EXPECT_EQ(JsonField(strOut, "lives"), "2");
    cSaveData story;
    ASSERT_TRUE(story.LoadFile("user_data\\story\\Story01.dat"));
    EXPECT_EQ(story.m_vStageClear.At(1), 1);
}

// continue.keys: a miss opens the continue menu (lives left, the story's
// continue menu on); "try again" plays the stage from its start, to its clear.
TEST_F(cDemoKeysTest, ContinueTriesTheStageAgainAndClearsIt)
{
    const std::string strMenu = Play("continue.keys", 590);
    EXPECT_EQ(JsonField(strMenu, "scene"), "4") << strMenu;
    EXPECT_EQ(JsonField(strMenu, "state"), "5"); // the continue menu
    EXPECT_EQ(JsonField(strMenu, "lives"), "1");

    const std::string strAgain = Play("continue.keys", 675);
    EXPECT_EQ(JsonField(strAgain, "state"), "2") << strAgain; // playing again
    EXPECT_EQ(JsonField(strAgain, "x"), "488.5");             // from the stage's start

    const std::string strEnd = Play("continue.keys", 1800);
    EXPECT_EQ(JsonField(strEnd, "end"), "\"close\"") << strEnd;
    EXPECT_EQ(JsonField(strEnd, "scene"), "1");
    EXPECT_EQ(JsonField(strEnd, "cleared"), "[1]");
    EXPECT_EQ(JsonField(strEnd, "lives"), "1");
}

// continue.keys at frame 588, the continue menu on the screen: a two-entry
// text menu with the cursor's gap, centred on x 320. Its texts, "リトライ" and
// "マップへ戻る", are 4 and 6 characters; with the gap the menu is 7 wide, so
// it starts at 320 - 7 x 8 = 264 and is 7 x 16 = 112 dots wide, its frame
// drawn just outside it; the cursor (the 16 x 16 cell at (64, 0) of
// "bmp\Accessory.bmp", transparent where its palette number is 0) stands on
// the gap, at (264, 272), the first row.
TEST_F(cDemoKeysTest, ContinueMenuLeavesTheCursorItsGap)
{
    const std::string strShot = m_folder.Path() + "/menu.png";
    const std::string strOut = Run(ReadDemoKeys("continue.keys"), 589, "--shot 588:" + strShot);
    ASSERT_EQ(JsonField(strOut, "state"), "5") << strOut;
    auto Load = [](const std::string& strPath, bool bPng) {
        std::ifstream f(strPath, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        platform::tImage img;
        std::string strWhy;
        const bool bOk = bPng ? platform::DecodePng(bytes.data(), bytes.size(), img, strWhy)
                              : platform::DecodeBmp(bytes.data(), bytes.size(), img, strWhy);
        EXPECT_TRUE(bOk) << strPath << ": " << strWhy;
        return img;
    };
    const platform::tImage shot = Load(strShot, true);
    const platform::tImage marks = Load(m_folder.Path() + "/bmp/Accessory.bmp", false);
    ASSERT_EQ(shot.nWidth, 640);
    ASSERT_GE(marks.nWidth, 80);
    ASSERT_EQ(marks.vIndices.size(), marks.vPixels.size());
    // Where along row 272 the cursor's opaque pixels all show.
    std::vector<int> vAt;
    for (int x = 200; x < 340; ++x) {
        bool bAll = true;
        for (int j = 0; j < 16 && bAll; ++j)
            for (int i = 0; i < 16 && bAll; ++i) {
                const size_t k = size_t(j) * size_t(marks.nWidth) + size_t(64 + i);
                if (marks.vIndices[k] != 0) bAll = (shot.At(x + i, 272 + j) & 0xFFFFFFu) == (marks.vPixels[k] & 0xFFFFFFu);
            }
        if (bAll) vAt.push_back(x);
    }
    EXPECT_EQ(vAt, std::vector<int>{264});
    // The frame: one column left of the menu and one right of it, on a text row.
    const uint32_t nFrame = shot.At(263, 280);
    int nRight = 264;
    while (nRight < 640 && shot.At(nRight, 280) != nFrame) ++nRight;
    EXPECT_EQ(nRight, 264 + 112);
    EXPECT_EQ(shot.At(263, 300), nFrame);
    EXPECT_NE(shot.At(262, 280), nFrame);
}

// gameover.keys: three misses; the first two offer the continue menu, the
// third leaves no life: game over, and the decide key returns to the title.
TEST_F(cDemoKeysTest, GameOverAfterTheLastLifeReturnsToTheTitle)
{
    struct tStop {
        int nFrame;
        const char* szState;
        const char* szLives;
    };
    for (const tStop& s : {tStop{590, "5", "1"}, tStop{1090, "5", "0"}, tStop{1600, "6", "0"}}) {
        SCOPED_TRACE(s.nFrame);
        const std::string strOut = Play("gameover.keys", s.nFrame);
        EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
        EXPECT_EQ(JsonField(strOut, "state"), s.szState);
        EXPECT_EQ(JsonField(strOut, "lives"), s.szLives);
    }
    const std::string strEnd = Play("gameover.keys", 1800);
    EXPECT_EQ(JsonField(strEnd, "end"), "\"close\"") << strEnd;
    EXPECT_EQ(JsonField(strEnd, "scene"), "0"); // the title
    EXPECT_EQ(JsonField(strEnd, "cleared"), "[]");
}

// The replay of a key script's last play, saved as the run stops at that
// play's end (--record) and played back as the title's replay choice plays it,
// plays as the play did, on its first pass and after it starts again: the
// same hero, characters and shots frame by frame, the same score and the same
// lives. The story starts with three lives, the play takes one as it starts
// and each miss one more: continue.keys's second play runs with 1 (one miss
// before it), gameover.keys's third with 0 (two misses); the replay's
// progress record holds them.
//
// Frames: the recorded play runs nPlayFrames frames from frame nPlayFrom of
// the script (the script's comments). The replay plays from frame 169 (10
// frames of fade-in, 79 of the replay caption, then 80 of the start caption,
// which the demo's stages show after it as after the stage caption), so play
// frame k is frame nPlayFrom + k of the script and 169 + k of the replay. The
// viewer presses what the game reads from the keyboard, not from a replay, on
// the same frames of play: the sign's message 60 frames in (the script's Z at
// nPlayFrom + 60) and continue.keys's pause (its 1286 and 1293).
// continue.keys's play ends with the clear in its last frame; the result
// screen takes the decide key 74 frames in (as the script's 1666 after the
// clear at 1592), fades out in 10 frames, and the replay begins again as a new
// play scene 1,175 frames after the first (921 + 74 + 1 + 10 + 169).
// gameover.keys's play ends as the fallen hero's display ends: the replay
// starts again in the ready state, 159 frames of captions, 418 + 159 = 577
// frames after the first pass.
TEST_F(cDemoKeysTest, AScriptsReplayPlaysWithTheLivesOfItsPlay)
{
    using watch_test::tWatch;
    struct tCase {
        const char* szKeys;
        int nPlayFrom, nPlayFrames, nLoop;
        const char* szViewer;
        const char* szLives;
    };
    const tCase kCases[] = {
        {"continue.keys", 671, 921, 1175, "229 Z\n784 SPACE\n791 X\n1164 Z\n1404 Z\n1959 SPACE\n1966 X\n", "1"},
        {"gameover.keys", 1177, 418, 577, "229 Z\n806 Z\n", "0"},
    };
    constexpr int kReplayPlayFrom = 169;
    const std::string strDir = m_folder.Path();
    // A fresh demo: the story's runs write its save slots.
    auto Afresh = [&] {
        std::filesystem::remove_all(strDir + "/user_data");
        const std::string strMade = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + strDir + " 2>&1");
        return strMade.find("mkdemo: wrote") != std::string::npos;
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szKeys);
        // The state as the play's last frame begins (before the end of a
        // replay's pass decides anything), in the play and in both passes.
        ASSERT_TRUE(Afresh());
        const std::string strPlayed = Run(ReadDemoKeys(c.szKeys), c.nPlayFrom + c.nPlayFrames - 1);
        EXPECT_EQ(JsonField(strPlayed, "lives"), c.szLives) << strPlayed;
        ASSERT_TRUE(Afresh());
        Run(ReadDemoKeys(c.szKeys), c.nPlayFrom + c.nPlayFrames,
            "--record user_data\\\\rpl4\\\\last.rpl4_834 --watch " + strDir + "/rec.watch");
        ASSERT_TRUE(m_folder.Exists("user_data/rpl4/last.rpl4_834"));
        const std::string strReplay = "--replay user_data\\\\rpl4\\\\last.rpl4_834";
        const std::string strFirst = Run(c.szViewer, kReplayPlayFrom + c.nPlayFrames - 1, strReplay);
        const std::string strAgain =
            Run(c.szViewer, kReplayPlayFrom + c.nLoop + c.nPlayFrames - 1, strReplay + " --watch " + strDir + "/replay.watch");
        for (const std::string& strOut : {strFirst, strAgain})
            for (const char* szField : {"state", "hero", "score", "lives", "characters", "shots"})
                EXPECT_EQ(JsonField(strOut, szField), JsonField(strPlayed, szField)) << szField << "\n" << strOut;
        const std::vector<tWatch> vPlay = watch_test::ReadWatch(strDir + "/rec.watch");
        const std::vector<tWatch> vReplay = watch_test::ReadWatch(strDir + "/replay.watch");
        ASSERT_EQ(vPlay.size(), size_t(c.nPlayFrom + c.nPlayFrames));
        ASSERT_EQ(vReplay.size(), size_t(kReplayPlayFrom + c.nLoop + c.nPlayFrames - 1));
        auto Same = [](const tWatch& a, const tWatch& b) {
            auto SameObjs = [](const std::vector<watch_test::tObj>& x, const std::vector<watch_test::tObj>& y) {
                if (x.size() != y.size()) return false;
                for (size_t i = 0; i < x.size(); ++i)
                    if (x[i].nId != y[i].nId || x[i].x != y[i].x || x[i].y != y[i].y || x[i].nHp != y[i].nHp)
                        return false;
                return true;
            };
            return a.nState == b.nState && a.bHero && b.bHero && a.dHeroX == b.dHeroX && a.dHeroY == b.dHeroY &&
                   SameObjs(a.vCharas, b.vCharas) && SameObjs(a.vShots, b.vShots);
        };
        for (int nPass : {0, c.nLoop}) {
            int nFirstDiff = -1;
            for (int k = 0; k < c.nPlayFrames - 1 && nFirstDiff < 0; ++k)
                if (!Same(vPlay[size_t(c.nPlayFrom + k)], vReplay[size_t(kReplayPlayFrom + nPass + k)])) nFirstDiff = k;
            EXPECT_EQ(nFirstDiff, -1) << "the first frame of play that differs, pass from " << kReplayPlayFrom + nPass;
        }
    }
}

// challenge.keys, its first part: the course's first numbered file, and its
// flag's "next numbered stage" loads the second.
TEST_F(cDemoKeysTest, ChallengeFirstPartLeadsToTheSecond)
{
    const std::string strFirst = Play("challenge.keys", 700);
    EXPECT_EQ(JsonField(strFirst, "game_mode"), "1") << strFirst;
    EXPECT_EQ(JsonField(strFirst, "stage_file"), "\"data\\\\stg4\\\\c01-1.stg4_834\"");
    EXPECT_EQ(JsonField(strFirst, "lives"), "2"); // three, one taken as the course started

    const std::string strSecond = Play("challenge.keys", 1000);
    EXPECT_EQ(JsonField(strSecond, "state"), "2") << strSecond;
    EXPECT_EQ(JsonField(strSecond, "stage_file"), "\"data\\\\stg4\\\\c01-2.stg4_834\"");
    EXPECT_EQ(JsonField(strSecond, "game_score"), "240");
}

// challenge.keys to its end: parts 1, 2 and 3 in that order, the extra life
// at 1,000 points in the last part, the challenge list with the course
// cleared and the course's score kept as its best.
TEST_F(cDemoKeysTest, ChallengePlaysTheCourseInOrderToItsEnd)
{
    const struct {
        int nFrame;
        const char* szFile;
    } kParts[] = {{700, "c01-1"}, {1400, "c01-2"}, {2200, "c01-3"}};
    for (const auto& p : kParts) {
        SCOPED_TRACE(p.szFile);
        const std::string strOut = Play("challenge.keys", p.nFrame);
        EXPECT_EQ(JsonField(strOut, "state"), "2") << strOut;
        EXPECT_EQ(JsonField(strOut, "stage_file"), std::string("\"data\\\\stg4\\\\") + p.szFile + ".stg4_834\"");
    }
    const std::string strEnd = Play("challenge.keys", 2500);
    EXPECT_EQ(JsonField(strEnd, "end"), "\"close\"") << strEnd;
    EXPECT_EQ(JsonField(strEnd, "scene"), "3"); // the challenge list
    EXPECT_EQ(JsonField(strEnd, "lives"), "3"); // two left, and the extra life past 1,000 points
    const int nScore = std::stoi(JsonField(strEnd, "game_score"));
    EXPECT_GE(nScore, 1000);
    cSaveData challenge;
    ASSERT_TRUE(challenge.LoadFile("user_data\\challenge\\Challenge.dat"));
    ASSERT_GE(challenge.m_vChallenge.size(), 1u);
    EXPECT_EQ(challenge.m_vChallenge.At(0).m_bCleared, 1);
    EXPECT_EQ(challenge.m_vChallenge.At(0).m_nBest, nScore);
}
