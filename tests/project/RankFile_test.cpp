#include "project/RankFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "PlayerBytes.h"
#include "RecIo.h"
#include "project/PathTable.h"
#include "support/TestEnv.h"

namespace {

using player_bytes::tRankEntry;
using player_bytes::tRankList;

std::string ReadFixture(const char* szName)
{
    std::ifstream in(std::string(TARNWICK_FIXTURES) + "/project/" + szName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A full list of 20 results with values from nFirst by nStep.
cRankList FullList(int32_t bHigherBetter, int32_t nFirst, int32_t nStep)
{
    cRankList list;
    list.m_bHigherBetter = bHigherBetter;
    for (int32_t i = 0; i < 20; ++i) {
        list.m_vEntries[static_cast<size_t>(i)].m_bUsed = 1;
        list.m_vEntries[static_cast<size_t>(i)].m_strName = "p" + std::to_string(i);
        list.m_vEntries[static_cast<size_t>(i)].m_nValue = nFirst + nStep * i;
    }
    return list;
}

TEST(RankFile, EmptyFileIsTheHandCheckedFixture)
{
    // 4 version + 8 empty blocks + 4 list count + 5 lists x (16 + 20 entries
    // x 20 bytes: member block 12, string block 8 with an empty name of
    // length 1 and no bytes) = 2,096 bytes.
    const std::string fixture = ReadFixture("empty.rkg");
    ASSERT_EQ(fixture.size(), 2096u);
    cRankFile rank;
    EXPECT_EQ(rec_io::SaveBytes(rank), fixture);
    cRankFile back;
    back.m_vLists[0].m_bHigherBetter = 0;
    ASSERT_EQ(rec_io::LoadBytes(back, fixture), 1);
    EXPECT_EQ(back.m_vLists[0].m_bHigherBetter, 1);
    EXPECT_EQ(back.m_vLists[2].m_bHigherBetter, 0);
    EXPECT_EQ(rec_io::SaveBytes(back), fixture);
}

TEST(RankFile, Version180ConvertsToFiveLists)
{
    std::vector<tRankList> vLists(3);
    vLists[0].bHigherBetter = 1;
    vLists[1].bHigherBetter = 0; // lists 0 to 2 keep what the file says
    vLists[2].bHigherBetter = 0;
    vLists[1].vEntries[0] = {1, 4500, "old"};
    cRankFile rank;
    ASSERT_EQ(rec_io::LoadBytes(rank, player_bytes::RankFile(180, vLists)), 1);
    ASSERT_EQ(rank.m_vLists.size(), 5u);
    EXPECT_EQ(rank.m_vLists[0].m_bHigherBetter, 1);
    EXPECT_EQ(rank.m_vLists[1].m_bHigherBetter, 0);
    EXPECT_EQ(rank.m_vLists[1].m_vEntries[0].m_strName, "old");
    EXPECT_EQ(rank.m_vLists[1].m_vEntries[0].m_nValue, 4500);
    for (size_t g = 3; g < 5; ++g) {
        EXPECT_EQ(rank.m_vLists[g].m_bHigherBetter, 1);
        ASSERT_EQ(rank.m_vLists[g].m_vEntries.size(), 20u);
        for (const cRankEntry& e : rank.m_vLists[g].m_vEntries) EXPECT_EQ(e.m_bUsed, 0);
    }
    // Seven lists of 180: the surplus goes.
    vLists.resize(7);
    ASSERT_EQ(rec_io::LoadBytes(rank, player_bytes::RankFile(180, vLists)), 1);
    EXPECT_EQ(rank.m_vLists.size(), 5u);
    EXPECT_EQ(rank.m_vLists[3].m_bHigherBetter, 1);
}

// Files after 180 keep the lists and entries they hold, however many, and
// are written back so; only 180 and before are brought to five lists.
TEST(RankFile, LaterFilesKeepTheirListsAndEntries)
{
    std::vector<tRankList> vLists(2);
    for (auto& l : vLists) l.vEntries.resize(3);
    vLists[0].bHigherBetter = 1;
    vLists[0].vEntries[2] = {1, 9, "x"};
    vLists[1].vEntries.resize(25);
    vLists[1].vEntries[24] = {1, 4, "y"};
    for (int32_t v : {181, 500, 834}) {
        SCOPED_TRACE(v);
        cRankFile rank;
        ASSERT_EQ(rec_io::LoadBytes(rank, player_bytes::RankFile(v, vLists)), 1);
        ASSERT_EQ(rank.m_vLists.size(), 2u);
        EXPECT_EQ(rank.m_vLists[0].m_vEntries.size(), 3u);
        EXPECT_EQ(rank.m_vLists[0].m_vEntries[2].m_strName, "x");
        EXPECT_EQ(rank.m_vLists[1].m_vEntries.size(), 25u);
        EXPECT_EQ(rank.List(1).m_vEntries[24].m_nValue, 4);
        EXPECT_EQ(rec_io::SaveBytes(rank), player_bytes::RankFile(834, vLists));
        // A result entered keeps each list's length.
        InsertRankEntry(rank.List(0), "me", 100);
        EXPECT_EQ(rank.m_vLists[0].m_vEntries.size(), 3u);
        EXPECT_EQ(rank.m_vLists[0].m_vEntries[0].m_strName, "me");
    }
}

// A ranking file cut inside its last genre: the four whole genres keep their
// entries, the last one keeps its count of 20, the entries the file holds
// read (the one it ends in as far as it goes) and the rest empty.
TEST(RankFile, ACutFileKeepsItsWholeGenres)
{
    std::vector<tRankList> vLists(5);
    const int32_t kHigher[5] = {1, 1, 0, 1, 1};
    for (int32_t g = 0; g < 5; ++g) {
        vLists[g].bHigherBetter = kHigher[g];
        for (int32_t i = 0; i < 20; ++i) vLists[g].vEntries[i] = {1, 1000 * g + i, "n" + std::to_string(i)};
    }
    const std::string file = player_bytes::RankFile(834, vLists);
    // An entry is 20 bytes and its name with the 0 byte: "n10" to "n19" 24 in
    // all. Cut by 30: entry 19 not reached, entry 18 ends inside its name's
    // length (its numbers read). Cut by 24: entry 19 not reached. Cut by 1:
    // entry 19 ends inside its name.
    const struct {
        size_t nCut;
        int32_t nValue18, nValue19;
        const char* szName18;
    } kCases[] = {{30, 4018, 0, ""}, {24, 4018, 0, "n18"}, {1, 4018, 4019, "n18"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCut);
        cRankFile rank;
        EXPECT_EQ(rec_io::LoadBytes(rank, file.substr(0, file.size() - c.nCut)), 0);
        ASSERT_EQ(rank.m_vLists.size(), 5u);
        for (int32_t g = 0; g < 4; ++g) {
            ASSERT_EQ(rank.m_vLists[g].m_vEntries.size(), 20u);
            EXPECT_EQ(rank.m_vLists[g].m_bHigherBetter, kHigher[g]);
            EXPECT_EQ(rank.m_vLists[g].m_vEntries[19].m_nValue, 1000 * g + 19);
            EXPECT_EQ(rank.m_vLists[g].m_vEntries[19].m_strName, "n19");
        }
        const auto& vLast = rank.m_vLists[4].m_vEntries;
        ASSERT_EQ(vLast.size(), 20u);
        EXPECT_EQ(vLast[17].m_strName, "n17");
        EXPECT_EQ(vLast[18].m_nValue, c.nValue18);
        EXPECT_EQ(vLast[18].m_strName, c.szName18);
        EXPECT_EQ(vLast[19].m_nValue, c.nValue19);
        EXPECT_EQ(vLast[19].m_strName, "");
    }
}

TEST(RankFile, FindRankPos)
{
    const cRankList up = FullList(1, 2000, -100); // 2000, 1900, ..., 100
    const cRankList down = FullList(0, 100, 100);  // 100, 200, ..., 2000
    cRankList partial = FullList(1, 500, -100);
    for (size_t i = 5; i < 20; ++i) partial.m_vEntries[i].m_bUsed = 0;
    struct {
        const cRankList* pList;
        int32_t nValue, nPos;
    } const kCases[] = {
        {&up, 100, -1},  // equal to the last: the older result stays
        {&up, 101, 19},  // above the last and not above the 19th (200)
        {&up, 200, 19},
        {&up, 201, 18},
        {&up, 5000, 0},
        {&up, 2000, 1},
        {&down, 2000, -1},
        {&down, 1999, 19},
        {&down, 99, 0},
        {&down, 100, 1},
        {&partial, -50, 5}, // the first empty entry
        {&partial, 100, 5},
        {&partial, 450, 1},
    };
    for (const auto& c : kCases) EXPECT_EQ(FindRankPos(*c.pList, c.nValue), c.nPos) << c.nValue;
}

TEST(RankFile, InsertRankEntry)
{
    cRankList list = FullList(1, 2000, -100);
    InsertRankEntry(list, "top", 9999);
    ASSERT_EQ(list.m_vEntries.size(), 20u);
    EXPECT_EQ(list.m_vEntries[0].m_strName, "top");
    EXPECT_EQ(list.m_vEntries[0].m_bUsed, 1);
    for (size_t i = 1; i < 20; ++i) EXPECT_EQ(list.m_vEntries[i].m_strName, "p" + std::to_string(i - 1));
    // A value that does not rank leaves the list as it was.
    const cRankList before = list;
    InsertRankEntry(list, "low", 0);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(list.m_vEntries[i].m_nValue, before.m_vEntries[i].m_nValue);
    // An equal value goes after the older one.
    InsertRankEntry(list, "tie", 1900);
    EXPECT_EQ(list.m_vEntries[2].m_strName, "p1");
    EXPECT_EQ(list.m_vEntries[3].m_strName, "tie");
    // Play time ranks the lower first: 1:05.00 above 1:10.00.
    cRankList times;
    InsertRankEntry(times, "slow", 7000);
    InsertRankEntry(times, "fast", 6500);
    EXPECT_EQ(times.m_vEntries[0].m_strName, "fast");
    EXPECT_EQ(times.m_vEntries[1].m_strName, "slow");
    EXPECT_EQ(times.m_vEntries[2].m_bUsed, 0);
    InsertRankEntry(times, "", 100);
    EXPECT_EQ(times.m_vEntries[0].m_strName, "");
}

TEST(RankFile, FormatFrameTime)
{
    struct {
        int32_t n;
        const char* sz;
    } const kCases[] = {
        {0, "00:00.00"},     {8345, "01:23.45"},     {360000, "60:00.00"}, {599999, "99:59.99"},
        {600000, "100:00.00"}, {6000, "01:00.00"},   {-8345, "-01:-23.-45"}, {-5, "00:00.-05"},
    };
    for (const auto& c : kCases) {
        std::string out;
        FormatFrameTime(out, c.n);
        EXPECT_EQ(out, c.sz) << c.n;
    }
}

TEST(RankFile, FileNames)
{
    struct {
        int32_t nMode;
        const char* szStage;
        int32_t bCourse, nCourse, nPart;
        const char* szName;
    } const kCases[] = {
        {0, "Castle.", 0, 0, 0, "user_data\\story\\Castle.rkg"},
        {0, "Castle.", 1, 3, 2, "user_data\\story\\Castle_c003_2.rkg"},
        {1, "data\\stg4\\c01.", 1, 3, 2, "user_data\\challenge\\c01.rkg"}, // the suffix only in story mode
        {2, "stage\\sub\\Free.", 0, 0, 0, "user_data\\free\\Free.rkg"},
        {2, "../../data/System.", 0, 0, 0, "user_data\\free\\System.rkg"},
        {0, "a\\..\\..\\..\\x.", 0, 0, 0, "user_data\\story\\x.rkg"},
        {3, "Castle.", 0, 0, 0, ""},
        {-1, "Castle.", 0, 0, 0, ""},
    };
    for (const auto& c : kCases) {
        std::string strName = "old";
        EXPECT_EQ(MakeRankFileName(strName, c.nMode, c.szStage, c.bCourse, c.nCourse, c.nPart), *c.szName ? 1 : 0);
        EXPECT_EQ(strName, c.szName) << c.szStage;
    }
    std::string strName;
    EXPECT_EQ(MakeRankFileName(strName, 0, std::string(400, 'a') + ".", 0, 0, 0), 0);
}

TEST(RankFile, LoadAndSaveThroughTheModeFolder)
{
    tw_test::cTempGameFolder folder;
    CreateStartupFolders();
    cRankFile rank;
    InsertRankEntry(rank.m_vLists[0], "me", 1234);
    ASSERT_EQ(SaveRanking(rank, 0, "Castle.", 1, 3, 2), 1);
    EXPECT_TRUE(folder.Exists("user_data/story/Castle_c003_2.rkg"));
    cRankFile back;
    ASSERT_EQ(LoadRanking(back, 0, "Castle.", 1, 3, 2), 1);
    EXPECT_EQ(back.m_vLists[0].m_vEntries[0].m_strName, "me");
    // Another course part has no file yet: empty lists, 0.
    ASSERT_EQ(LoadRanking(back, 0, "Castle.", 1, 3, 1), 0);
    EXPECT_EQ(back.m_vLists[0].m_vEntries[0].m_bUsed, 0);
    EXPECT_EQ(back.m_vLists.size(), 5u);
    // A file cut short is read as far as it goes; saved again, its old bytes are kept beside it.
    const std::string bytes = folder.ReadFile("user_data/story/Castle_c003_2.rkg");
    const std::string cut = bytes.substr(0, bytes.size() - 10);
    folder.WriteFile("user_data/story/Castle_c003_2.rkg", cut);
    ASSERT_EQ(LoadRanking(back, 0, "Castle.", 1, 3, 2), 1);
    EXPECT_EQ(back.m_vLists[0].m_vEntries[0].m_strName, "me");
    ASSERT_EQ(SaveRanking(back, 0, "Castle.", 1, 3, 2), 1);
    EXPECT_EQ(folder.ReadFile("user_data/story/Castle_c003_2.rkg.damaged"), cut);
    // Newer than this player: empty lists, 0.
    std::string newer = bytes;
    newer[0] = '\x43';
    folder.WriteFile("user_data/story/Castle_c003_2.rkg", newer);
    ASSERT_EQ(LoadRanking(back, 0, "Castle.", 1, 3, 2), 0);
    EXPECT_EQ(back.m_vLists[0].m_vEntries[0].m_bUsed, 0);
    EXPECT_EQ(back.m_vLists.size(), 5u);
    // Replay mode has no ranking file.
    EXPECT_EQ(SaveRanking(rank, 3, "Castle.", 0, 0, 0), 0);
}

} // namespace
