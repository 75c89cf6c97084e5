// Player files cut short, met the way a player meets them, through the
// headless runner over the demo game: a story slot that lost its last bytes
// is still listed, a new story refuses it and leaves its bytes alone, and it
// can be continued and played; a ranking file cut inside its last genre keeps
// its four whole genres through a registration, its old bytes kept beside it.
#include "FrontEndRun.h"

#include "../project/PlayerBytes.h"
#include "project/RankFile.h"

#include <string>
#include <vector>

using namespace front_test;

namespace {

class cDamagedFilesTest : public cFrontEndTest {
protected:
    static constexpr const char* kSlot = "user_data/story/Story01.dat";

    // The story of slot 1 with its last 8 bytes gone (two common variables); its bytes.
    std::string CutTheSlot()
    {
        SaveStoryOnMeadow();
        const std::string strWhole = m_folder.ReadFile(kSlot);
        const std::string strCut = strWhole.substr(0, strWhole.size() - 8);
        m_folder.WriteFile(kSlot, strCut);
        return strCut;
    }
};

// Button 1 on slot 1 of the new-story list: refused, the title stays on the list.
TEST_F(cDamagedFilesTest, ANewStoryRefusesASlotCutShortAndLeavesItsBytes)
{
    const std::string strCut = CutTheSlot();
    const std::string strOut = Run("15 Z\n20 Z\n", 40);
    EXPECT_EQ(JsonField(strOut, "scene"), "0") << strOut;
    EXPECT_EQ(JsonField(strOut, "front_state"), "2"); // still the new story's slot list
    EXPECT_EQ(JsonField(strOut, "slot"), "-1");
    EXPECT_EQ(m_folder.ReadFile(kSlot), strCut);
    EXPECT_FALSE(m_folder.Exists("user_data/story/Story01.dat.damaged"));
}

// Continue lists the slot and plays it: the map with the first stage cleared,
// the stage started; back on the map the auto-save writes the slot, its old
// bytes kept once as Story01.dat.damaged.
TEST_F(cDamagedFilesTest, ASlotCutShortIsContinuedAndPlayed)
{
    const std::string strCut = CutTheSlot();
    const std::string strKeys = "12 DOWN\n15 Z\n" // continue: the slot list
                                "20 Z\n"          // slot 1
                                "45 Z\n50 UP\n54 Z\n"; // the stage's menu, its first choice
    const std::string strPlay = Run(strKeys, 160);
    EXPECT_EQ(JsonField(strPlay, "scene"), "4") << strPlay;
    EXPECT_EQ(JsonField(strPlay, "title_choice"), "1");
    EXPECT_EQ(JsonField(strPlay, "slot"), "0");
    EXPECT_EQ(JsonField(strPlay, "cleared"), "[1]");
    EXPECT_EQ(m_folder.ReadFile(kSlot), strCut); // playing writes nothing

    // Paused on the first play frame, "to the map": the auto-save.
    const std::string strMap = Run(strKeys + "155 SPACE\n158 DOWN\n161 DOWN\n164 Z\n", 230);
    EXPECT_EQ(JsonField(strMap, "scene"), "1") << strMap;
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Story01.dat.damaged"), strCut);
    cSaveData saved;
    bool bWhole = false;
    ASSERT_EQ(saved.LoadFile("user_data\\story\\Story01.dat", &bWhole), 1);
    EXPECT_TRUE(bWhole);
    EXPECT_EQ(saved.m_vCommonVar.size(), 999u); // the variables the cut file held
    EXPECT_NE(m_folder.ReportText().find("Story01.dat.damaged"), std::string::npos);
}

// The first stage's clear route from a new story in slot 1 (the route of the
// demo's story test: the stage's script 75 frames later than alone), then F3
// on the result screen: the ranking registered under the runner's name.
std::string StoryClearAndRegister()
{
    std::string s = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n";
    const struct {
        int nFrom, nTo;
        const char* szKeys;
    } kRoute[] = {{95, 1100, "RIGHT"}, {150, 150, "Z"},     {330, 350, "Z"},
                  {522, 542, "Z"},     {705, 705, "SPACE"}, {712, 712, "X"}};
    for (const auto& l : kRoute)
        s += std::to_string(l.nFrom + 75) + "-" + std::to_string(l.nTo + 75) + " " + l.szKeys + "\n";
    for (int f = 180; f <= 1000; f += 20) s += std::to_string(f + 75) + " X\n";
    return s + "1120 F3\n1160 Z\n";
}

// The stage's ranking, cut inside its last genre (entry 19 of genre 4 ends
// inside its numbers): a registration keeps the five results of each genre,
// the four whole genres and the last one as far as it went, and the old bytes
// are kept beside the file before it is written.
TEST_F(cDamagedFilesTest, ARankingCutInsideItsLastGenreKeepsItsGenresThroughARegistration)
{
    std::vector<player_bytes::tRankList> vOld(5);
    const int32_t kHigher[5] = {1, 1, 0, 1, 1};
    for (int32_t g = 0; g < 5; ++g) {
        vOld[g].bHigherBetter = kHigher[g];
        // Five results no play of the stage beats (time: 1 hundredth).
        for (int32_t i = 0; i < 5; ++i)
            vOld[g].vEntries[i] = {1, kHigher[g] ? 2000000000 - i : 1 + i, "g" + std::to_string(g) + "e" + std::to_string(i)};
    }
    const std::string strWhole = player_bytes::RankFile(834, vOld);
    const std::string strCut = strWhole.substr(0, strWhole.size() - 10);
    const char* const kRanking = "user_data/story/Meadow.rkg";
    m_folder.WriteFile(kRanking, strCut);

    const std::string strOut = Run(StoryClearAndRegister(), 1170, "--name TWK");
    EXPECT_EQ(JsonField(strOut, "outcome"), "\"clear\"") << strOut;
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Meadow.rkg.damaged"), strCut);

    cRankFile rank;
    const std::string strNew = m_folder.ReadFile(kRanking);
    cDataFile* pFile = OpenDataFileReadMemory(strNew.data(), strNew.size(), "Meadow.rkg");
    ASSERT_NE(pFile, nullptr);
    const int bWhole = rank.Load(pFile);
    EXPECT_EQ(CloseDataFile(pFile) && bWhole, 1);
    ASSERT_EQ(rank.m_vLists.size(), 5u);
    int nRegistered = 0;
    for (int32_t g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        const cRankList& list = rank.m_vLists[static_cast<size_t>(g)];
        ASSERT_EQ(list.m_vEntries.size(), 20u);
        EXPECT_EQ(list.m_bHigherBetter, kHigher[g]);
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(list.m_vEntries[static_cast<size_t>(i)].m_strName, vOld[g].vEntries[i].strName);
            EXPECT_EQ(list.m_vEntries[static_cast<size_t>(i)].m_nValue, vOld[g].vEntries[i].nValue);
        }
        if (list.m_vEntries[5].m_bUsed) {
            EXPECT_EQ(list.m_vEntries[5].m_strName, "TWK");
            ++nRegistered;
        }
    }
    EXPECT_GE(nRegistered, 1);
}

} // namespace
