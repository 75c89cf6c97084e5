#include "project/PathTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fs.h"
#include "support/TestEnv.h"

namespace {

TEST(PathTable, EntriesOthersReadByNumber)
{
    // The entries other code finds by number, with the texts the files use.
    struct {
        int32_t n;
        const char* szText;
    } const kCases[] = {
        {PATH_DATA, "data\\"},
        {PATH_DEFAULT, "default\\"},
        {PATH_COMMON_PALETTE, "data\\CommonPalette.cplt4"},
        {PATH_WORLD_MAP, "data\\WorldMap.dat"},
        {PATH_DB_ANIME_SET, "data\\database\\AnimeSet.dat"},
        {PATH_DB_BGM, "data\\database\\Bgm.dat"},
        {PATH_SYSTEM, "data\\System.dat"},
        {PATH_CHALLENGE_STAGE, "data\\stg4\\c"},
        {PATH_STORY_SAVE, "user_data\\story\\Story"},
        {PATH_CHALLENGE_SAVE, "user_data\\challenge\\Challenge.dat"},
        {PATH_OPTION, "user_data\\Option.dat"},
        {PATH_USER_DATA, "user_data\\"},
        {PATH_KEY_CONFIG, "user_data\\KeyConfig.dat"},
        {PATH_BOOT, "user_data\\Boot.dat"},
        {PATH_WINDOW, "user_data\\Window.dat"},
    };
    for (const auto& c : kCases) EXPECT_STREQ(GetPath(c.n), c.szText) << c.n;
    EXPECT_STREQ(PathTable[kPathCount - 1], "user_data\\Window.dat");
}

TEST(PathTable, RankingFoldersByGameModeAndDatabasesInLoadOrder)
{
    EXPECT_STREQ(GetRankFolder(0), "user_data\\story\\");
    EXPECT_STREQ(GetRankFolder(1), "user_data\\challenge\\");
    EXPECT_STREQ(GetRankFolder(2), "user_data\\free\\");
    EXPECT_STREQ(GetRankFolder(3), "");
    EXPECT_STREQ(GetRankFolder(-1), "");

    const char* const kDb[kDatabaseFiles] = {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect",
                                             "CharaEffect", "ScrEffect", "Picture", "Sound", "Bgm"};
    for (int32_t i = 0; i < kDatabaseFiles; ++i) {
        EXPECT_EQ(std::string(GetDatabasePath(i)), std::string("data\\database\\") + kDb[i] + ".dat");
        // Each database's "default\" twin follows it.
        EXPECT_EQ(std::string(PathTable[PATH_DB_ANIME_SET + 2 * i + 1]),
                  std::string("default\\database\\") + kDb[i] + ".dat");
    }
    EXPECT_STREQ(GetDatabasePath(10), "");
    EXPECT_STREQ(GetPath(48), "");
    EXPECT_STREQ(GetPath(-1), "");
}

TEST(PathTable, Extensions)
{
    EXPECT_STREQ(GetExt(EXT_COMMON_PALETTE), "cplt4");
    EXPECT_STREQ(GetExt(EXT_STAGE), "stg4");
    EXPECT_STREQ(GetExt(EXT_PALETTE), "plt4");
    EXPECT_STREQ(GetExt(EXT_RANKING), "rkg");
    EXPECT_STREQ(GetExt(4), "");
}

TEST(PathTable, StartupFoldersAllExistAfterwardsWhateverExistedBefore)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("bmp/back/keep.bmp", "x"); // a folder that exists already keeps its contents
    CreateStartupFolders();
    for (const char* szFolder : StartupFolders) EXPECT_TRUE(platform::IsDirectory(szFolder)) << szFolder;
    EXPECT_EQ(folder.ReadFile("bmp/back/keep.bmp"), "x");
    EXPECT_STREQ(StartupFolders[0], "user_data");
    EXPECT_STREQ(StartupFolders[kStartupFolderCount - 1], "bgm");
}

} // namespace
