// The front end end to end: the headless runner over the demo game with key
// scripts, from the title through the slot lists, the world map, the save
// menu, the challenge list and the options to a stage in play.
//
// Frame counts: the front-end fades take 10 frames at the demo's step of 10
// (nine steps of 10 degrees, the tenth reports the end); a scene requested at
// the end of a fade starts the next frame. Keys are pressed for one frame
// and released before the next press, so key repeat never comes into it.
#include "FrontEndRun.h"
#include "support/ByteWriter.h"
#include "support/Golden.h"
#include "support/TestEnv.h"

#include "base/DataRec.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/PathTable.h"
#include "project/SaveData.h"
#include "project/SystemData.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using namespace front_test;

// Title (all seven entries, the cursor on the first) -> new story -> the
// empty slot 1 -> the world map: four steps east from the road's end by the
// house onto the first stage, whose entry menu opens at once on
// "やっぱりやめる"; up and button 1 start it: fade-out, the play's fade-in.
TEST_F(cFrontEndTest, NewStoryWalksToTheFirstStageAndPlaysIt)
{
    const std::string strKeys = "15 Z\n"                       // new story: the slot list
                                "20 Z\n"                       // slot 1 is free: the map (frames 21-30 fade out)
                                "50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n" // onto the stage: its menu
                                "60 UP\n64 Z\n";               // "ステージに挑む"
    // The map fades out in frames 65-74, the play fades in from 75 and shows its ready caption from 85.
    const std::string strOut = Run(strKeys, 120);
    EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
    EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    EXPECT_EQ(JsonField(strOut, "state"), "1") << strOut; // the ready caption
    EXPECT_EQ(JsonField(strOut, "title_choice"), "0");
    EXPECT_EQ(JsonField(strOut, "game_mode"), "0");
    EXPECT_EQ(JsonField(strOut, "map"), "[13,7]");
    EXPECT_EQ(JsonField(strOut, "slot"), "0");
    EXPECT_EQ(JsonField(strOut, "auto_save"), "1");
    EXPECT_EQ(JsonField(strOut, "stage_no"), "1"); // the stage's cleared flag
    EXPECT_EQ(JsonField(strOut, "lives_shown"), "3"); // the demo's story starts with three lives
    EXPECT_NE(JsonField(strOut, "stage").find("Meadow."), std::string::npos) << strOut;

    // The same keys stopped on the map before the stage: the token stands on
    // it with its menu open, and nothing was saved (a new story saves only
    // when auto-save fires or the player saves).
    const std::string strMap = Run(strKeys, 62);
    EXPECT_EQ(JsonField(strMap, "scene"), "1") << strMap;
    EXPECT_EQ(JsonField(strMap, "map"), "[13,7]");
    EXPECT_EQ(JsonField(strMap, "front_state"), "2"); // opened by the step, no key pressed
    EXPECT_FALSE(m_folder.Exists("user_data/story/Story01.dat"));

    // Button 2 on the stage's menu steps the token back off the uncleared stage.
    const std::string strBack = Run("15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n62 X\n", 70);
    EXPECT_EQ(JsonField(strBack, "scene"), "1") << strBack;
    EXPECT_EQ(JsonField(strBack, "map"), "[12,7]");
}

// The token never leaves the road: the start (the home node on the road's
// end) has grass above and the house picture west of it, blocking chips
// without a node; east along the road it moves.
TEST_F(cFrontEndTest, TheTokenKeepsToTheRoad)
{
    const std::string strBlocked = Run("15 Z\n20 Z\n50 UP\n52 LEFT\n54 DOWN\n", 60);
    EXPECT_EQ(JsonField(strBlocked, "scene"), "1") << strBlocked;
    EXPECT_EQ(JsonField(strBlocked, "map"), "[9,7]");
    const std::string strRoad = Run("15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 UP\n", 60);
    EXPECT_EQ(JsonField(strRoad, "map"), "[11,7]");
}

// The token never leaves the grid (40 x 17 cells): a story continued with
// it on each edge, on a cell made road (outside the grid the map reads the
// edge's own chip), a step outwards keeps it there. The top is bounded as
// the other three sides: above row 0 it would stand on no cell at all.
TEST_F(cFrontEndTest, TheTokenStaysOnTheGrid)
{
    const struct {
        int32_t x, y;
        const char *szKey, *szMap;
    } kEdges[] = {
        {13, 0, "UP", "[13,0]"},
        {0, 7, "LEFT", "[0,7]"},
        {39, 7, "RIGHT", "[39,7]"},
        {13, 16, "DOWN", "[13,16]"},
    };
    ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
    ASSERT_EQ(WorldMap.m_Width, 40);
    ASSERT_EQ(WorldMap.m_Height, 17);
    int32_t nRoad = -1;
    for (size_t i = 0; i < WorldMap.m_Chips.size() && nRoad < 0; ++i)
        if (!WorldMap.m_Chips[i].m_Blocks) nRoad = static_cast<int32_t>(i);
    ASSERT_GE(nRoad, 0);
    for (const auto& e : kEdges) WorldMap.m_Grid.At(e.x + (e.y << WorldMap.m_PitchShift)) = nRoad;
    ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
    for (const auto& e : kEdges) {
        SCOPED_TRACE(e.szKey);
        SaveStory(e.x, e.y, e.x, e.y, false);
        const std::string strOut = Run(std::string("12 DOWN\n15 Z\n20 Z\n45 ") + e.szKey + "\n", 48);
        EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
        EXPECT_EQ(JsonField(strOut, "map"), e.szMap);
    }
}

// The second stage stands behind a gate (a wall entry) until the first is
// cleared: the token stays before it; once the first is cleared the node is
// the stage, not yet passable, so its menu opens at once and button 2 steps
// the token back to where it came from.
TEST_F(cFrontEndTest, TheGateStopsTheTokenUntilTheStageBeforeIsCleared)
{
    const std::string strKeys = "12 DOWN\n15 Z\n20 Z\n45 RIGHT\n50 X\n"; // continue slot 1; east
    SaveStory(20, 9, 19, 9, false);
    const std::string strGate = Run(strKeys, 48);
    EXPECT_EQ(JsonField(strGate, "scene"), "1") << strGate;
    EXPECT_EQ(JsonField(strGate, "map"), "[20,9]");
    SaveStory(20, 9, 19, 9, true);
    const std::string strStage = Run(strKeys, 48);
    EXPECT_EQ(JsonField(strStage, "map"), "[21,9]") << strStage;
    EXPECT_EQ(JsonField(strStage, "front_state"), "2"); // the stage's menu
    EXPECT_NE(JsonField(strStage, "stage").find("Hills."), std::string::npos);
    const std::string strBack = Run(strKeys, 55);
    EXPECT_EQ(JsonField(strBack, "map"), "[20,9]") << strBack;
    EXPECT_EQ(JsonField(strBack, "front_state"), "1");
}

// A story continued with the token on a stage that is neither cleared nor
// free to pass starts that stage at the end of the map's fade-in.
TEST_F(cFrontEndTest, AContinuedStoryOnAnUnclearedStageStartsIt)
{
    SaveStory(13, 7, 12, 7, false);
    const std::string strOut = Run("12 DOWN\n15 Z\n20 Z\n", 60);
    EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    EXPECT_EQ(JsonField(strOut, "stage_no"), "1");
    EXPECT_NE(JsonField(strOut, "stage").find("Meadow."), std::string::npos);
}

// Continue from slot 1 with the first stage cleared: the map opens on it
// without starting it; button 1 opens its menu (a cleared stage that may be
// replayed), the stage starts; the pause menu's "to the map" (its fourth
// row on a cleared stage) goes back; the map, entered from play with
// auto-save on, writes the slot again.
TEST_F(cFrontEndTest, ContinuedStoryReturnsToTheMapAndAutoSaves)
{
    SaveStoryOnMeadow();
    if (const char* szOut = std::getenv("TW_FRONT_FIXTURE_OUT"))
        std::filesystem::copy(m_folder.Path(), szOut, std::filesystem::copy_options::recursive);
    const std::string strKeys = "12 DOWN\n15 Z\n" // continue: the slot list
                                "20 Z\n"          // slot 1 holds the story
                                "45 Z\n50 UP\n54 Z\n"  // the stage's menu, its first choice
                                "155 SPACE\n158 DOWN\n161 DOWN\n164 Z\n"; // pause on the first play frame, "to the map"
    const std::string strOut = Run(strKeys, 230);
    EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
    EXPECT_EQ(JsonField(strOut, "title_choice"), "1");
    EXPECT_EQ(JsonField(strOut, "map"), "[13,7]"); // a cleared stage keeps the token
    EXPECT_EQ(JsonField(strOut, "cleared"), "[1]");
    cSaveData saved;
    ASSERT_TRUE(saved.LoadFile("user_data\\story\\Story01.dat"));
    EXPECT_NE(saved.m_SaveTime.wYear, 0); // written by the auto-save (the seed had no time)
    EXPECT_EQ(saved.m_nStageNo, 1);
    EXPECT_EQ(saved.m_nSlot, 0);

    // Continue refuses an empty slot: slot 2 leaves the list open.
    const std::string strEmpty = Run("12 DOWN\n15 Z\n18 DOWN\n20 Z\n", 40);
    EXPECT_EQ(JsonField(strEmpty, "scene"), "0") << strEmpty;
}

// From the map, button 2 opens the save menu; "セーブ" -> slot 3 -> confirm
// (the confirmation starts on cancel: up first) writes slot 3; back on the
// map, "タイトルへ" asks and goes back to the title.
TEST_F(cFrontEndTest, SaveMenuWritesTheChosenSlotAndLeavesForTheTitle)
{
    const std::string strKeys = "15 Z\n20 Z\n"         // new story in slot 1: the map from frame 31
                                "45 X\n"                // the save menu (fade-out 46-55, fade-in to 66)
                                "70 Z\n"                // "セーブ": the slot list on slot 1
                                "74 DOWN\n76 DOWN\n78 Z\n" // slot 3
                                "82 UP\n84 Z\n"         // "セーブする"
                                "90 X\n";               // back to the menu
    const std::string strOut = Run(strKeys, 95);
    EXPECT_EQ(JsonField(strOut, "scene"), "2") << strOut;
    EXPECT_EQ(JsonField(strOut, "slot"), "2");
    cSaveData saved;
    ASSERT_TRUE(saved.LoadFile("user_data\\story\\Story03.dat"));
    EXPECT_EQ(saved.m_nSlot, 2);
    EXPECT_EQ(saved.m_nMapX, 9);
    EXPECT_FALSE(m_folder.Exists("user_data/story/Story01.dat"));

    // "タイトルへ" (the fourth entry), confirmed on its first choice.
    const std::string strTitle = Run(strKeys + "100 UP\n104 Z\n108 UP\n112 Z\n", 140);
    EXPECT_EQ(JsonField(strTitle, "scene"), "0") << strTitle;
}

// A slot or the options that cannot be written (a folder stands in the
// file's place) are reported; the front end goes on as after the write.
TEST_F(cFrontEndTest, WritesThatCannotBeMadeAreReported)
{
    const struct {
        const char* szBlocked; // made a folder
        std::string strKeys;
        int nFrames;
        const char* szLine;
    } kCases[] = {
        // The save menu's slot 3 (the keys of the test above).
        {"user_data/story/Story03.dat", "15 Z\n20 Z\n45 X\n70 Z\n74 DOWN\n76 DOWN\n78 Z\n82 UP\n84 Z\n", 90,
         "save slots: slot 3 cannot be written"},
        // A new story in slot 1 onto "Green Meadow", into its first pit, the
        // continue menu's "map": the map, entered from play, auto-saves.
        {"user_data/story/Story01.dat",
         "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n170-475 RIGHT\n225 Z\n586 DOWN\n590 Z\n",
         610, "world map: the auto-save to slot 1 failed"},
        // The options, left at once.
        {"user_data/Option.dat", "12 UP\n14 UP\n16 Z\n40 X\n", 60, "options: user_data\\Option.dat cannot be written"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szLine);
        std::filesystem::create_directories(m_folder.Path() + "/" + c.szBlocked);
        const std::string strOut = Run(c.strKeys, c.nFrames);
        EXPECT_NE(m_folder.ReadFile("Report_Game.txt").find(c.szLine), std::string::npos) << strOut;
        std::filesystem::remove_all(m_folder.Path() + "/" + c.szBlocked);
    }
}

// Auto-save cannot be switched before the story has a slot: a new story
// without slots (the project's switch off would skip the list; here the
// seeded game has none) shows the notice; with a slot, "ON" saves at once.
TEST_F(cFrontEndTest, AutoSaveOnSavesAtOnce)
{
    SaveStoryOnMeadow();
    // Continue slot 1; the map; the save menu; "オートセーブ" with the cursor on ON (auto-save is on); button 1.
    const std::string strOut = Run("12 DOWN\n15 Z\n20 Z\n45 X\n70 DOWN\n72 Z\n76 Z\n", 85);
    EXPECT_EQ(JsonField(strOut, "scene"), "2") << strOut;
    EXPECT_EQ(JsonField(strOut, "auto_save"), "1");
    cSaveData saved;
    ASSERT_TRUE(saved.LoadFile("user_data\\story\\Story01.dat"));
    EXPECT_NE(saved.m_SaveTime.wYear, 0);
    EXPECT_EQ(saved.m_bAutoSave, 1);

    // Switched on from off: the save comes first, so the slot keeps "off"
    // until the next save while the play goes on with it on.
    SaveStory(13, 7, 12, 7, true, false);
    const std::string strOn = Run("12 DOWN\n15 Z\n20 Z\n45 X\n70 DOWN\n72 Z\n76 UP\n80 Z\n", 90);
    EXPECT_EQ(JsonField(strOn, "scene"), "2") << strOn;
    EXPECT_EQ(JsonField(strOn, "auto_save"), "1");
    cSaveData savedOn;
    ASSERT_TRUE(savedOn.LoadFile("user_data\\story\\Story01.dat"));
    EXPECT_NE(savedOn.m_SaveTime.wYear, 0);
    EXPECT_EQ(savedOn.m_bAutoSave, 0);
}

// Title -> challenge: the list of the demo's one course; button 1 starts
// course 1 (data\stg4\c01-1.stg4 in its newest version) with the course's
// numbering on.
TEST_F(cFrontEndTest, ChallengeStartsTheFirstCourse)
{
    const std::string strOut = Run("12 DOWN\n14 DOWN\n16 Z\n40 Z\n", 60);
    EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    EXPECT_EQ(JsonField(strOut, "game_mode"), "1");
    EXPECT_EQ(JsonField(strOut, "stage_no"), "1");
    EXPECT_NE(JsonField(strOut, "stage").find("c01."), std::string::npos) << strOut;
    // Button 2 goes back to the title.
    const std::string strBack = Run("12 DOWN\n14 DOWN\n16 Z\n40 X\n", 60);
    EXPECT_EQ(JsonField(strBack, "scene"), "0") << strBack;
}

// The sound effects of entry nEntry asked for from frame nFrom on, out of the
// runner's "sounds" ([frame, entry] pairs).
int CountSounds(const std::string& strOut, int nEntry, int nFrom)
{
    const size_t nAt = strOut.find("\"sounds\":[");
    if (nAt == std::string::npos) return -1;
    const size_t nEnd = strOut.find("]]", nAt); // a list of none ends at once, "[]"
    const std::string strSounds = strOut.substr(nAt, nEnd == std::string::npos ? 0 : nEnd + 2 - nAt);
    int n = 0;
    for (size_t at = strSounds.find('['); (at = strSounds.find('[', at + 1)) != std::string::npos;) {
        int nFrame = -1, nWhich = -1;
        if (std::sscanf(strSounds.c_str() + at, "[%d,%d]", &nFrame, &nWhich) == 2 && nFrame >= nFrom && nWhich == nEntry)
            ++n;
    }
    return n;
}

// Buttons 3 (C: the ranking panel shown or hidden) and 4 (V: the next genre)
// on the map's stage and on the challenge list act once per press, however
// long the key is held: one press of 1, 5 or 30 frames flips the panel once
// with one sound (6), and steps the genre once, from genre 0 of the demo's
// five to genre 1.
TEST_F(cFrontEndTest, RankingButtonsActOncePerPress)
{
    const struct {
        const char* szWhere;
        const char* szKeys; // to the place, which stands from frame 70
    } places[] = {
        {"the map's stage menu", "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n"},
        {"the challenge list", "12 DOWN\n14 DOWN\n16 Z\n"},
    };
    for (const auto& place : places) {
        for (int nLength : {1, 5, 30}) {
            const std::string strHeld = "70-" + std::to_string(69 + nLength);
            const std::string strPanel = Run(place.szKeys + strHeld + " C\n", 110);
            EXPECT_EQ(JsonField(strPanel, "rank_shown"), "1") << place.szWhere << ", " << nLength << "\n" << strPanel;
            EXPECT_EQ(CountSounds(strPanel, 6, 70), 1) << place.szWhere << ", " << nLength;
            const std::string strGenre = Run(place.szKeys + strHeld + " V\n", 110);
            EXPECT_EQ(JsonField(strGenre, "rank_genre"), "1") << place.szWhere << ", " << nLength << "\n" << strGenre;
            EXPECT_EQ(CountSounds(strGenre, 6, 70), 1) << place.szWhere << ", " << nLength;
        }
        // Two presses flip it back.
        const std::string strTwice = Run(place.szKeys + std::string("70-75 C\n80-90 C\n"), 110);
        EXPECT_EQ(JsonField(strTwice, "rank_shown"), "0") << place.szWhere << "\n" << strTwice;
        EXPECT_EQ(CountSounds(strTwice, 6, 70), 2) << place.szWhere;
    }
}

// Button 3 on the challenge list with the challenge ranking off only clears
// the ranking switch: the panel is not redrawn for it, so the best-score
// heading, hidden while the switch was on, shows with the next redraw (a
// held direction), not at once. Rows 128 to 159 of the screen hold the heading.
TEST_F(cFrontEndTest, RankingButtonWithoutTheRankingLeavesThePanelUntilItsNextRedraw)
{
    ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
    SystemData.m_RankRules.At(1).m_On = 0;
    SystemData.m_ChallengeShowHigh = 1;
    ASSERT_TRUE(SystemData.SaveFile(GetPath(PATH_SYSTEM)));
    cSaveData progress;
    progress.ResetForNewGame();
    progress.m_bRankShown = 1;
    ASSERT_TRUE(progress.SaveChallenge());

    auto Heading = [](const platform::tImage& img) {
        std::vector<uint32_t> v;
        for (int y = 128; y < 160 && img.nWidth == 640 && img.nHeight == 480; ++y)
            for (int x = 0; x < 640; ++x) v.push_back(img.At(x, y) & 0xFFFFFF);
        return v;
    };
    const std::string strShot = m_folder.Path() + "/shot";
    // The list takes keys from frame 37: C at 45, a held DOWN (one course: the cursor stays) at 55.
    const std::string strOut = Run("12 DOWN\n14 DOWN\n16 Z\n45 C\n55 DOWN\n", 62,
                                   "--shot 40:" + strShot + "0.png --shot 50:" + strShot + "1.png --shot 60:" +
                                       strShot + "2.png");
    EXPECT_EQ(JsonField(strOut, "scene"), "3") << strOut;
    EXPECT_EQ(JsonField(strOut, "rank_shown"), "0") << strOut;
    EXPECT_EQ(CountSounds(strOut, 6, 0), 0);
    const platform::tImage before = tw_test::ReadPng(strShot + "0.png");
    const platform::tImage pressed = tw_test::ReadPng(strShot + "1.png");
    const platform::tImage redrawn = tw_test::ReadPng(strShot + "2.png");
    ASSERT_FALSE(Heading(before).empty());
    EXPECT_EQ(Heading(pressed), Heading(before)) << "the panel was redrawn by button 3";
    EXPECT_NE(Heading(redrawn), Heading(before)) << "no heading after the redraw";
}

// Buttons 3 and 4 latch apart from 1 and 2: while C is held (the panel
// flipped once), Z still decides, on the map's stage menu ("ステージに挑む")
// and on the challenge list (course 1): the play starts.
TEST_F(cFrontEndTest, AHeldRankingButtonLeavesTheDecideButtonFree)
{
    const struct {
        const char* szWhere;
        const char* szKeys;
    } places[] = {
        {"the map's stage menu", "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n66-90 C\n70 Z\n"},
        {"the challenge list", "12 DOWN\n14 DOWN\n16 Z\n72-90 C\n76 Z\n"}, // the list from 70
    };
    for (const auto& place : places) {
        const std::string strOut = Run(place.szKeys, 120);
        EXPECT_EQ(JsonField(strOut, "scene"), "4") << place.szWhere << "\n" << strOut;
        EXPECT_EQ(JsonField(strOut, "rank_shown"), "1") << place.szWhere;
        EXPECT_EQ(CountSounds(strOut, 6, 66), 1) << place.szWhere;
    }
}

// A stage that cannot be read, on the map and on the challenge list: its box
// names the file, the scene stays and nothing starts. On the map the stage's
// menu still opens; its first line then only leaves it, and the token steps
// back off the stage it may not pass. On the list the refusal sounds (3).
TEST_F(cFrontEndTest, AStageThatCannotBeReadShowsItsBoxAndTheSceneStays)
{
    const struct {
        const char* szWhere;
        const char* szFilePrefix; // the stage's files in data\stg4, every version
        const char* szKeys;
        const char* szScene;
        const char* szMap;
    } cases[] = {
        {"the map", "Meadow.", "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n", "1", "[12,7]"},
        {"the challenge list", "c01-1.", "12 DOWN\n14 DOWN\n16 Z\n40 Z\n", "3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhere);
        int nRemoved = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_folder.Path() + "/data/stg4"))
            if (e.path().filename().string().rfind(c.szFilePrefix, 0) == 0) nRemoved += std::filesystem::remove(e.path());
        ASSERT_GT(nRemoved, 0);
        m_folder.WriteFile("keys.txt", c.szKeys);
        const std::string strDir = m_folder.Path();
        const std::string strOut = CommandOutput(std::string(TARNWICK_RUN) + " " + strDir + " --keys " + strDir +
                                                 "/keys.txt --frames 80 2>" + strDir + "/stderr.txt");
        const std::string strErr = m_folder.ReadFile("stderr.txt");
        EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut << strErr;
        EXPECT_EQ(JsonField(strOut, "scene"), c.szScene) << strOut;
        EXPECT_EQ(JsonField(strOut, "front_state"), "1") << strOut;
        if (c.szMap) EXPECT_EQ(JsonField(strOut, "map"), c.szMap) << strOut;
        else EXPECT_EQ(CountSounds(strOut, 3, 40), 1) << strOut;
        bool bNamed = false;
        std::istringstream err(strErr);
        for (std::string strLine; std::getline(err, strLine);)
            bNamed |= strLine.rfind("tarnwick-run: box ", 0) == 0 && strLine.find(c.szFilePrefix) != std::string::npos;
        EXPECT_TRUE(bNamed) << strErr;
    }
}

// Title -> free stage: the file dialog (answered by the runner) names a
// stage; it is started as a free stage. Cancelled, the title stays as it was.
TEST_F(cFrontEndTest, FreeStageStartsTheChosenFileAndCancelKeepsTheTitle)
{
    const std::string strKeys = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n";
    const std::string strOut = Run(strKeys, 40, "--choose data\\\\stg4\\\\Meadow.stg4_834");
    EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    EXPECT_EQ(JsonField(strOut, "game_mode"), "2");
    EXPECT_EQ(JsonField(strOut, "title_choice"), "3");
    EXPECT_EQ(JsonField(strOut, "stage_no"), "1");
    EXPECT_NE(JsonField(strOut, "stage").find("Meadow."), std::string::npos) << strOut;

    const std::string strCancel = Run(strKeys, 40);
    EXPECT_EQ(JsonField(strCancel, "scene"), "0") << strCancel;
    EXPECT_EQ(JsonField(strCancel, "title_choice"), "3");
    // Quit posts the window's close.
    const std::string strQuit = Run("12 UP\n14 Z\n", 40);
    EXPECT_EQ(JsonField(strQuit, "end"), "\"close\"") << strQuit;
}

// Title -> options: the volume (third item) up from 7 wraps past 10 to 0 and
// back; the palette is left alone; leaving writes "Option.dat"; an edit
// cancelled with button 2 restores the value before it.
TEST_F(cFrontEndTest, OptionsAreEditedAndWrittenOnLeaving)
{
    const std::string strToOptions = "12 UP\n14 UP\n16 Z\n"; // options: the sixth entry
    // Volume: down twice to the third item, edit, up four times (8, 9, 10, 0), confirm.
    const std::string strKeys = strToOptions + "40 DOWN\n42 DOWN\n44 Z\n46 UP\n48 UP\n50 UP\n52 UP\n54 Z\n"
                                               // the music item: switched off, then cancelled with button 2
                                               "56 UP\n58 Z\n60 DOWN\n62 X\n"
                                               "66 X\n"; // leave for the title
    const std::string strOut = Run(strKeys, 90);
    EXPECT_EQ(JsonField(strOut, "scene"), "0") << strOut;
    cOptionData options;
    ASSERT_TRUE(options.LoadFile("user_data\\Option.dat"));
    EXPECT_EQ(options.m_nVolume, 0);
    EXPECT_EQ(options.m_bMusic, 1);
    EXPECT_EQ(options.m_nPalette, 0);

    // A step pressed on the frame after the confirm, the decide key still
    // held, is taken: the edit reads the repeated direction word from its
    // first frame, and a press passes on the frame it begins.
    const std::string strQuick = Run(strToOptions + "40 DOWN\n42 DOWN\n44-50 Z\n45 UP\n60 Z\n66 X\n", 90);
    EXPECT_EQ(JsonField(strQuick, "scene"), "0") << strQuick;
    ASSERT_TRUE(options.LoadFile("user_data\\Option.dat"));
    EXPECT_EQ(options.m_nVolume, 1); // 0 from the first run, one step up

    // Up and down on one frame: up adds 1, down takes it away again (each
    // wrapping: 1 -> 2 -> 1; 10 -> 0 -> 10).
    const std::string strBoth = Run(strToOptions + "40 DOWN\n42 DOWN\n44 Z\n46 UP+DOWN\n48 Z\n52 X\n", 80);
    EXPECT_EQ(JsonField(strBoth, "scene"), "0") << strBoth;
    ASSERT_TRUE(options.LoadFile("user_data\\Option.dat"));
    EXPECT_EQ(options.m_nVolume, 1);
    options.m_nVolume = 10;
    ASSERT_TRUE(options.SaveFile("user_data\\Option.dat"));
    Run(strToOptions + "40 DOWN\n42 DOWN\n44 Z\n46 UP+DOWN\n48 Z\n52 X\n", 80);
    ASSERT_TRUE(options.LoadFile("user_data\\Option.dat"));
    EXPECT_EQ(options.m_nVolume, 10);

    // The ranking name through the name-entry dialog (answered by the runner).
    const std::string strName = Run(strToOptions + "40 UP\n42 UP\n44 Z\n48 X\n", 70, "--name abc");
    EXPECT_EQ(JsonField(strName, "scene"), "0") << strName;
    ASSERT_TRUE(options.LoadFile("user_data\\Option.dat"));
    EXPECT_EQ(options.m_strRankName, "abc");
}

// A project whose options menu holds eight enabled items lists all eight:
// up from the first row is the eighth, which has no option (decide does
// nothing); up three times is the sixth, "back to the title".
TEST_F(cFrontEndTest, AnOptionsMenuOfEightItemsListsThemAll)
{
    cSystemData sys;
    ASSERT_TRUE(sys.LoadFile(GetPath(PATH_SYSTEM)));
    sys.m_OptionMenu.resize(8);
    for (cCmd& item : sys.m_OptionMenu) item.m_Enabled = 1;
    ASSERT_TRUE(sys.SaveFile(GetPath(PATH_SYSTEM)));
    const std::string strToOptions = "12 UP\n14 UP\n16 Z\n";
    const std::string strEighth = Run(strToOptions + "40 UP\n42 Z\n", 70);
    EXPECT_EQ(JsonField(strEighth, "scene"), "5") << strEighth;
    const std::string strSixth = Run(strToOptions + "40 UP\n42 UP\n44 UP\n46 Z\n", 70);
    EXPECT_EQ(JsonField(strSixth, "scene"), "0") << strSixth;
}

// A hand-edited "Option.dat" with values out of range, run as the player
// runs it, the screens drawn (a shot is asked for: the runner brings the
// graphics up only then). Palette, music and volume: an edited value steps
// from the value the file holds, by one up or down in 32 bits, and wraps
// into its range (above the top to 0, below 0 to the top); leaving writes
// back the edited value and the others as they were.
// The ranking mode is shown as its entry of the project's mode names, read
// with the checked access: a mode outside 0..3 writes its bad-index line as
// the options screen opens and the player closes there, so nothing is
// edited and the file stays as it was; the title before it runs as ever.
TEST_F(cFrontEndTest, OptionsOutOfRangeStepFromTheirValueARankingModeOutsideItsListClosesThePlayer)
{
    const auto Options = [](const std::array<int32_t, 4>& a) {
        return tw_test::cByteWriter().Version(834).Count(4).I32(a[0]).I32(a[1]).I32(a[2]).I32(a[3]).Count(1).Str("me")
            .Data();
    };
    const std::string strShot = "--shot 1:" + m_folder.Path() + "/title.png";
    const std::string strToOptions = "12 UP\n14 UP\n16 Z\n";
    const struct {
        int32_t nRow, nHeld; // the item (palette, music, volume) and the value the file holds
        const char* szKey;
        int32_t nEdited;
    } kCases[] = {
        {2, 11, "UP", 0},         {2, 11, "DOWN", 10},       // 12 above the top; 10 in range
        {2, INT32_MAX, "UP", 10}, {2, INT32_MIN, "DOWN", 0}, // the sum wraps below 0; above the top
        {0, 99, "DOWN", 0},       {1, -1, "DOWN", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nRow) + " " + std::to_string(c.nHeld) + " " + c.szKey);
        std::array<int32_t, 4> aFile = {99, 5, 11, 1};
        aFile[static_cast<size_t>(c.nRow)] = c.nHeld;
        m_folder.WriteFile("user_data/Option.dat", Options(aFile));
        // The options; down to the item's row, edit, one step, keep, leave.
        std::string strKeys = strToOptions;
        int nFrame = 40;
        for (int32_t r = 0; r < c.nRow; ++r, nFrame += 2) strKeys += std::to_string(nFrame) + " DOWN\n";
        strKeys += std::to_string(nFrame) + " Z\n" + std::to_string(nFrame + 2) + " " + c.szKey + "\n" +
                   std::to_string(nFrame + 4) + " Z\n" + std::to_string(nFrame + 8) + " X\n";
        const std::string strOut = Run(strKeys, nFrame + 30, strShot);
        EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
        EXPECT_EQ(JsonField(strOut, "scene"), "0") << strOut;
        EXPECT_EQ(m_folder.ReadFile("Report_Game.txt").find("err "), std::string::npos);
        aFile[static_cast<size_t>(c.nRow)] = c.nEdited;
        EXPECT_EQ(m_folder.ReadFile("user_data/Option.dat"), Options(aFile));
    }

    for (int32_t nMode : {-3, 4}) {
        SCOPED_TRACE(nMode);
        const std::string strFile = Options({99, 5, 11, nMode});
        m_folder.WriteFile("user_data/Option.dat", strFile);
        // The title, then the options' first frame: the line and the close.
        const std::string strOut = Run(strToOptions + "40 Z\n42 UP\n44 Z\n48 X\n", 70, strShot);
        EXPECT_EQ(JsonField(strOut, "end"), "\"close\"") << strOut;
        EXPECT_EQ(JsonField(strOut, "scene"), "5") << strOut;
        EXPECT_LT(std::stoi(JsonField(strOut, "frames")), 40) << strOut;
        const std::string strReport = m_folder.ReadFile("Report_Game.txt");
        const std::string strLine =
            "err V[" + std::to_string(nMode) + "] ( 4 , " + std::to_string(sizeof(std::string)) + " )\n";
        EXPECT_EQ(tw_test::CountOccurrences(strReport, strLine), 1u) << strReport;
        EXPECT_EQ(tw_test::CountOccurrences(strReport, "err "), 1u) << strReport;
        EXPECT_EQ(m_folder.ReadFile("user_data/Option.dat"), strFile);
        // Without the options the title plays on.
        const std::string strTitle = Run("", 60, strShot);
        EXPECT_EQ(JsonField(strTitle, "end"), "\"frames\"") << strTitle;
        EXPECT_EQ(JsonField(strTitle, "scene"), "0") << strTitle;
    }
}

} // namespace
