// The totals the front end reads from the play progress: the world map's
// score gate and the save menu's total are the total of best scores of the
// stages on the map (recomputed when the map is entered); the challenge
// list's total is the challenge file's total of best scores. None of them is
// the game's score or the score of a play.
#include "FrontEndRun.h"

#include "platform/image.h"

#include <fstream>
#include <iterator>

namespace {

using namespace front_test;

// The scores of a story in slot 1: the best score kept for "Green Meadow",
// the game's score, the play's score and the stored total.
struct tScores {
    int32_t nMeadowBest, nGame, nPlay, nTotal;
};

class cScoreTotalsTest : public cFrontEndTest {
protected:
    // A story in slot 1 with the token at (x, y), come from (nFromX, nFromY).
    void SaveScoredStory(int32_t x, int32_t y, int32_t nFromX, int32_t nFromY, const tScores& s)
    {
        ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
        cSaveData save;
        save.ResetForNewGame();
        save.m_nMapX = x;
        save.m_nMapY = y;
        save.m_nMenuCol = nFromX;
        save.m_nMenuRow = nFromY;
        save.m_nSlot = 0;
        save.m_nLives = save.m_nLivesShown = cSaveData::kUnlimitedLives;
        if (s.nMeadowBest) {
            cScoreEntry e;
            e.m_strName = e.m_strKey = "data\\stg4\\Meadow."; // as the map names its stage
            e.m_nBest = s.nMeadowBest;
            save.m_vScores.push_back(e);
        }
        save.m_nGameScore = s.nGame;
        save.m_nScore = s.nPlay;
        save.m_nTotalScore = s.nTotal;
        ASSERT_TRUE(save.SaveFile("user_data\\story\\Story01.dat"));
    }

    platform::tImage Shot(const std::string& strKeys, int nFrame)
    {
        const std::string strShot = m_folder.Path() + "/shot.png";
        Run(strKeys, nFrame + 1, "--shot " + std::to_string(nFrame) + ":" + strShot);
        std::ifstream f(strShot, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        platform::tImage img;
        std::string strWhy;
        EXPECT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, strWhy)) << strWhy;
        return img;
    }
};

// Pixels of rows y0 to y1 - 1 that differ between two frames, the frame-rate
// box in the corner left out.
int Differ(const platform::tImage& a, const platform::tImage& b, int y0, int y1)
{
    if (a.nWidth != 640 || b.nWidth != 640 || a.nHeight != 480 || b.nHeight != 480) return -1;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 490 && y >= 456)) n += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
    return n;
}

// "Windy Hills" at (21, 9) applies from a total of 500 on (its cleared-flag
// guard taken off); below that its gate stands. The token at (20, 9) steps
// east: onto the stage, whose menu opens, or kept before the gate.
TEST_F(cScoreTotalsTest, TheMapsScoreGateReadsTheTotalOfBestScores)
{
    ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
    cMapNode* pHills = nullptr;
    for (cMapNode& node : WorldMap.m_Nodes)
        if (node.m_X == 21 && node.m_Y == 9) pHills = &node;
    ASSERT_NE(pHills, nullptr);
    ASSERT_EQ(pHills->m_Entries.At(0).m_Kind, cMapEntry::KIND_STAGE);
    pHills->m_Entries.At(0).m_NeedFlag = 0;
    pHills->m_Entries.At(0).m_NeedTotal = 500;
    ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));

    const struct {
        tScores scores;
        const char *szMap, *szState;
    } kCases[] = {
        {{600, 0, 0, 0}, "[21,9]", "2"},       // a best of 600 on the map: the stage
        {{400, 900, 900, 900}, "[20,9]", "1"}, // 400: the gate, whatever the game's and the play's scores
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scores.nMeadowBest);
        SaveScoredStory(20, 9, 19, 9, c.scores);
        const std::string strOut = Run("12 DOWN\n15 Z\n20 Z\n45 RIGHT\n", 48);
        EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
        EXPECT_EQ(JsonField(strOut, "map"), c.szMap);
        EXPECT_EQ(JsonField(strOut, "front_state"), c.szState);
    }
}

// The save menu's total panel (y 260, 16 high) shows while the total of best
// scores is above 0: a best of 700 kept for "Green Meadow" shows it; a game
// and play score of 700 with no best kept (the stored total is recomputed
// to 0) shows the menu as a story without scores does.
TEST_F(cScoreTotalsTest, TheSaveMenusTotalIsTheTotalOfBestScores)
{
    const std::string strKeys = "12 DOWN\n15 Z\n20 Z\n45 X\n"; // continue slot 1; the save menu
    SaveScoredStory(20, 9, 19, 9, {0, 0, 0, 0});
    const platform::tImage none = Shot(strKeys, 80);
    SaveScoredStory(20, 9, 19, 9, {700, 0, 0, 0});
    const platform::tImage best = Shot(strKeys, 80);
    SaveScoredStory(20, 9, 19, 9, {0, 700, 700, 700});
    const platform::tImage game = Shot(strKeys, 80);
    EXPECT_GT(Differ(best, none, 250, 286), 0);
    EXPECT_EQ(Differ(best, none, 0, 250) + Differ(best, none, 286, 480), 0);
    EXPECT_EQ(Differ(game, none, 0, 480), 0);
}

// The challenge list's total (y 88) is the challenge file's total of best
// scores: shown for a total of 500, not for a game or play score of 500.
TEST_F(cScoreTotalsTest, TheChallengeListsTotalIsItsTotalOfBestScores)
{
    const std::string strKeys = "12 DOWN\n14 DOWN\n16 Z\n"; // the challenge list
    auto SaveChallenge = [](int32_t nTotal, int32_t nGame) {
        cSaveData challenge;
        challenge.ResetForNewGame();
        challenge.m_nTotalScore = nTotal;
        challenge.m_nGameScore = challenge.m_nScore = nGame;
        ASSERT_TRUE(challenge.SaveFile("user_data\\challenge\\Challenge.dat"));
    };
    SaveChallenge(0, 0);
    const platform::tImage none = Shot(strKeys, 45);
    SaveChallenge(500, 0);
    const platform::tImage total = Shot(strKeys, 45);
    SaveChallenge(0, 500);
    const platform::tImage game = Shot(strKeys, 45);
    EXPECT_GT(Differ(total, none, 80, 112), 0);
    EXPECT_EQ(Differ(total, none, 0, 80) + Differ(total, none, 112, 480), 0);
    EXPECT_EQ(Differ(game, none, 0, 480), 0);
}

} // namespace
