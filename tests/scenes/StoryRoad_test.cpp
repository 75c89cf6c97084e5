// The demo's story along its road, as a player walks it: what carries from
// one stage to the next (the lives), where the token stands after a stage
// is left for the map, and the tune each scene asks for on the way.
//
// Frames (the demo's, counted from the runner's first): a new story reaches
// the map at 31 and takes keys from 50; "Green Meadow" plays from 165, a
// run into its first pit opens the continue menu at 581, and each "try
// again" plays the stage 506 frames later; its clear route (as the stage
// alone plays it from 90) reaches the flag 996 frames after it starts.
#include "FrontEndRun.h"

#include "project/PathTable.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/WorldMap.h"
#include "project/SystemData.h"

#include <filesystem>
#include <utility>
#include <string>

namespace {

using namespace front_test;

constexpr int kMissCycle = 506;

// New story in slot 1, four steps east onto "Green Meadow" (its menu opens
// at once), "ステージに挑む".
const char kToMeadow[] = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n";

// Into the first pit past the sign (answered), nOffset frames after the
// first play: the continue menu shows 581 + nOffset.
std::string IntoThePit(int nOffset)
{
    return std::to_string(170 + nOffset) + "-" + std::to_string(475 + nOffset) + " RIGHT\n" +
           std::to_string(225 + nOffset) + " Z\n";
}

// Meadow missed twice (each time "try again"), then cleared; its result
// left at 2172, the map from 2183; east and south along the road to
// "Windy Hills" (its menu at once at 2220), started at 2228, played from
// 2329: the sign answered, a jump over the stone pillar onto the spikes,
// where the hero dies at 2864; its dying display ends at 2986.
std::string TheRoadToHills()
{
    return std::string(kToMeadow) + IntoThePit(0) + "590 Z\n" + IntoThePit(kMissCycle) + "1096 Z\n" +
           MeadowClearRoute(75 + 2 * kMissCycle) +
           "2172 Z\n"
           "2202 RIGHT\n2204 RIGHT\n2206 RIGHT\n2208 RIGHT\n2210 DOWN\n2212 DOWN\n"
           "2214 RIGHT\n2216 RIGHT\n2218 RIGHT\n2220 RIGHT\n2224 UP\n2228 Z\n"
           "2330-2870 RIGHT\n2640 Z\n2755-2775 Z\n";
}

class cStoryRoadTest : public cFrontEndTest {
protected:
    // The demo's system record with the story's lives switches changed.
    void SetStoryLives(int32_t bKeep, int32_t bUnlimited)
    {
        cSystemData sys;
        ASSERT_TRUE(sys.LoadFile(GetPath(PATH_SYSTEM)));
        sys.m_StoryKeepLives = bKeep;
        sys.m_InfiniteLives.At(0) = bUnlimited;
        ASSERT_TRUE(sys.SaveFile(GetPath(PATH_SYSTEM)));
    }

    // A new story from the title: slot 1 is free again (a run before this
    // one saved into it).
    std::string RunNewStory(const std::string& strKeys, int nFrames)
    {
        std::filesystem::remove(m_folder.Path() + "/user_data/story/Story01.dat");
        return Run(strKeys, nFrames);
    }
};

} // namespace

// The story starts with three lives; the play takes one as it starts, so
// "Green Meadow" is played with 2 left; two misses leave 0 and the clear
// (530 points, no extra life at 1,000) keeps them. The map then starts
// "Windy Hills" with the lives left plus the life in play: shown 0 + 1 = 1,
// 0 left in play, and its first miss is game over. With the switch off it
// starts with the story's three again (2 in play, 1 after the miss: the
// continue menu); with unlimited lives, 999,999 throughout.
TEST_F(cStoryRoadTest, LivesCarryFromOneStageToTheNext)
{
    struct tCase {
        int32_t bKeep, bUnlimited;
        const char* szShown;     // lives shown as "Windy Hills" starts
        const char* szAfterMiss; // lives left after its first miss
        const char* szState;     // 6 game over, 5 the continue menu
    };
    const tCase kCases[] = {
        {1, 0, "1", "0", "6"},
        {0, 0, "3", "1", "5"},
        {1, 1, "999999", "999999", "5"},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.bKeep) + " " + std::to_string(c.bUnlimited));
        SetStoryLives(c.bKeep, c.bUnlimited);
        const std::string strOut = RunNewStory(TheRoadToHills(), 3000);
        EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
        EXPECT_EQ(JsonField(strOut, "stage_name"), "\"Windy Hills\"");
        EXPECT_EQ(JsonField(strOut, "cleared"), "[1]");
        EXPECT_EQ(JsonField(strOut, "lives_shown"), c.szShown);
        EXPECT_EQ(JsonField(strOut, "lives"), c.szAfterMiss);
        EXPECT_EQ(JsonField(strOut, "state"), c.szState);
    }
}

// A story saved with the largest number of lives left (a hand-edited slot),
// continued with the lives kept: the stage the map starts at once shows
// them plus the life in play as a 32-bit sum does, wrapping to the smallest.
TEST_F(cStoryRoadTest, LivesLeftAtTheLargestNumberWrapWhenTheLifeInPlayIsAdded)
{
    SetStoryLives(1, 0);
    SaveStory(13, 7, 12, 7, false);
    cSaveData save;
    ASSERT_TRUE(save.LoadFile("user_data\\story\\Story01.dat"));
    save.m_nLives = save.m_nLivesShown = INT32_MAX;
    ASSERT_TRUE(save.SaveFile("user_data\\story\\Story01.dat"));
    const std::string strOut = Run("12 DOWN\n15 Z\n20 Z\n", 60);
    EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    EXPECT_EQ(JsonField(strOut, "lives_shown"), "-2147483648");
}

// A miss in "Green Meadow" (2 left in play, 1 after it), the continue
// menu's "map" (the token goes back to the cell it came from, (12, 7)),
// then the stage entered again: shown 1 + 1 = 2, and 1 left in play.
TEST_F(cStoryRoadTest, TheContinueMenusMapKeepsTheLivesLeft)
{
    // The continue menu from 581: down to "map" and decide; the map fades
    // in from 601 and takes keys from 611: a step east onto the stage, its
    // menu, started.
    const std::string strKeys = std::string(kToMeadow) + IntoThePit(0) + "586 DOWN\n590 Z\n" +
                                "615 RIGHT\n619 UP\n623 Z\n";
    const std::string strMap = RunNewStory(strKeys, 614);
    EXPECT_EQ(JsonField(strMap, "scene"), "1") << strMap;
    EXPECT_EQ(JsonField(strMap, "map"), "[12,7]");
    EXPECT_EQ(JsonField(strMap, "lives"), "1");
    const std::string strAgain = RunNewStory(strKeys, 700);
    EXPECT_EQ(JsonField(strAgain, "scene"), "4") << strAgain;
    EXPECT_EQ(JsonField(strAgain, "lives_shown"), "2");
    EXPECT_EQ(JsonField(strAgain, "lives"), "1");
}

// A story saved with the token on "Green Meadow", not cleared: continued,
// the map starts the stage at once (from 51, played from 141) and keeps the
// stage's own cell as the cell the token came from. A miss (the continue
// menu at 557), its "map": the map from 577, taking keys from 587, puts the
// token back on that cell, (13, 7). The stage's menu no longer opens by
// itself there (it opens when the token steps onto the stage), so the
// token can leave the cell, button 2 reaches the save menu and button 1
// opens the stage's menu as on any stage.
TEST_F(cStoryRoadTest, TheTokenPutBackOnAStageThatStartedAtOnceCanLeaveIt)
{
    const std::string strToMap = "12 DOWN\n15 Z\n20 Z\n" + IntoThePit(141 - 165) + "562 DOWN\n566 Z\n";
    struct tCase {
        const char* szKeys;
        const char* szScene, *szFrontState, *szMap;
    };
    const tCase kCases[] = {
        {"", "1", "1", "[13,7]"},           // on the stage's cell, its menu closed
        {"600 LEFT\n", "1", "1", "[12,7]"}, // a step west off it
        {"600 X\n", "2", "1", "[13,7]"},    // the save menu
        {"600 Z\n", "1", "2", "[13,7]"},    // the stage's menu
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szKeys);
        SaveStory(13, 7, 12, 7, false); // again: the map auto-saved the last run's
        const std::string strOut = Run(strToMap + c.szKeys, 650);
        EXPECT_EQ(JsonField(strOut, "scene"), c.szScene) << strOut;
        EXPECT_EQ(JsonField(strOut, "front_state"), c.szFrontState);
        EXPECT_EQ(JsonField(strOut, "map"), c.szMap);
    }
}

// A free-pass stage A on the road's cell before "Green Meadow", (12, 7),
// named after "Windy Hills"'s file, with best scores and rankings of its
// own and of Meadow's: A 700 and a first result of 4000, Meadow 300 and
// 2000. Every arrival of the token on a stage's cell shows that stage
// (current stage, best score, ranking), whatever brought it there: a step
// onto A, a step onto Meadow (its menu opens at once), button 2 on that
// menu (the token back on A, frame 62), and the continue menu's "map"
// after a miss in Meadow (the token put back on A as the map's fade-in
// ends, 610; keys from 611). The story is continued from the home cell so
// the frames are those of a new story.
TEST_F(cStoryRoadTest, EveryArrivalOnAStageShowsIt)
{
    ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
    cMapNode a;
    a.m_X = 12;
    a.m_Y = 7;
    cMapEntry& stage = a.m_Entries.At(0);
    stage.m_Kind = cMapEntry::KIND_STAGE;
    stage.m_FreePass = 1;
    stage.m_ClearFlag = 9;
    stage.m_Caption = "A";
    stage.m_StageFile = "data\\stg4\\Hills.stg4";
    WorldMap.m_Nodes.push_back(a);
    ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));

    cSaveData save;
    save.ResetForNewGame();
    save.m_nMapX = save.m_nMenuCol = 9;
    save.m_nMapY = save.m_nMenuRow = 7;
    save.m_nSlot = 0;
    save.m_nLives = save.m_nLivesShown = cSaveData::kUnlimitedLives;
    save.UpdateBestScore("data\\stg4\\Hills.", "data\\stg4\\Hills.", 0, 0, 0, 700);
    save.UpdateBestScore("data\\stg4\\Meadow.", "data\\stg4\\Meadow.", 0, 0, 0, 300);
    ASSERT_TRUE(save.SaveFile("user_data\\story\\Story01.dat"));
    for (const auto& [szStage, nFirst] : {std::pair{"data\\stg4\\Hills.", 4000}, {"data\\stg4\\Meadow.", 2000}}) {
        cRankFile rank;
        rank.Reset();
        cRankEntry& e = rank.m_vLists.At(0).m_vEntries.At(0);
        e.m_bUsed = 1;
        e.m_strName = "abc";
        e.m_nValue = nFirst;
        ASSERT_TRUE(SaveRanking(rank, 0, szStage, 0, 0, 0)) << szStage;
    }

    const std::string strToMeadow = "12 DOWN\n15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n";
    struct tCase {
        const char* szWhat;
        std::string strKeys;
        int nFrames;
        const char *szMap, *szStage, *szBest, *szRank;
    };
    const tCase kCases[] = {
        {"a step onto A", strToMeadow, 55, "[12,7]", "\"data\\\\stg4\\\\Hills.\"", "700", "4000"},
        {"a step onto Meadow", strToMeadow, 60, "[13,7]", "\"data\\\\stg4\\\\Meadow.\"", "300", "2000"},
        {"Meadow's menu left", strToMeadow + "60 X\n", 64, "[12,7]", "\"data\\\\stg4\\\\Hills.\"", "700", "4000"},
        {"a play left for the map", strToMeadow + "60 UP\n64 Z\n" + IntoThePit(0) + "586 DOWN\n590 Z\n", 614,
         "[12,7]", "\"data\\\\stg4\\\\Hills.\"", "700", "4000"},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        const std::string strOut = Run(c.strKeys, c.nFrames);
        EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
        EXPECT_EQ(JsonField(strOut, "map"), c.szMap);
        EXPECT_EQ(JsonField(strOut, "stage"), c.szStage);
        EXPECT_EQ(JsonField(strOut, "map_best"), c.szBest);
        EXPECT_EQ(JsonField(strOut, "rank_first"), c.szRank);
    }
}

// The tune each scene asks of the music manager (its slot and number; the
// demo's tunes: 1 title, 2 world map, 3 stage). Every scene's request
// carries the keep flag, so a request that repeats the last one is not
// sent; the stage's own tune, played between, makes the next scene's
// request play again. The story: the title (slot 0), the map (slot 1),
// "Green Meadow" (slot 4) cleared as meadow.keys plays it, the map again
// (1171), the save menu (1201; the map's tune goes on, nothing is asked),
// "もどる" to the map (1231, nothing), the save menu (1261) and "タイトルへ"
// confirmed: the title (1300). The challenge: the title, the list (slot
// 2), the course's three parts (each set up anew asks for its tune: the
// demo's stages do not keep a tune), the list again.
TEST_F(cStoryRoadTest, EachSceneAsksForItsTuneAfterAStage)
{
    std::string strStory = ReadDemoKeys("meadow.keys");
    strStory = strStory.substr(0, strStory.find("1200 ESCAPE"));
    strStory += "1190 X\n1215 DOWN\n1217 DOWN\n1219 Z\n"
                "1250 X\n1275 DOWN\n1277 DOWN\n1279 DOWN\n1281 Z\n1285 UP\n1289 Z\n";
    const std::string strStoryOut = RunNewStory(strStory, 1330);
    EXPECT_EQ(JsonField(strStoryOut, "scene"), "0") << strStoryOut;
    EXPECT_EQ(JsonField(strStoryOut, "music"), "[{\"scene\":0,\"slot\":0,\"tune\":1},"
                                               "{\"scene\":1,\"slot\":1,\"tune\":2},"
                                               "{\"scene\":4,\"slot\":4,\"tune\":3},"
                                               "{\"scene\":1,\"slot\":1,\"tune\":2},"
                                               "{\"scene\":0,\"slot\":0,\"tune\":1}]");

    const std::string strChallenge = Run(ReadDemoKeys("challenge.keys"), 2500);
    EXPECT_EQ(JsonField(strChallenge, "scene"), "3") << strChallenge;
    EXPECT_EQ(JsonField(strChallenge, "music"), "[{\"scene\":0,\"slot\":0,\"tune\":1},"
                                                "{\"scene\":3,\"slot\":2,\"tune\":2},"
                                                "{\"scene\":4,\"slot\":4,\"tune\":3},"
                                                "{\"scene\":4,\"slot\":4,\"tune\":3},"
                                                "{\"scene\":4,\"slot\":4,\"tune\":3},"
                                                "{\"scene\":3,\"slot\":2,\"tune\":2}]");
}
