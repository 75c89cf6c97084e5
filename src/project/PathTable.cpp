#include "project/PathTable.h"

#include "base/Log.h"
#include "platform/fs.h"

const char* const PathTable[kPathCount] = {
    "data\\",
    "default\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

const char* const ExtTable[kExtCount] = {"cplt4", "stg4", "plt4", "rkg"};

const char* const StartupFolders[kStartupFolderCount] = {
    "user_data",      "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
    "data",           "data\\database",   "data\\stg4",           "data\\stg4\\old_ver", "data\\work",
    "data\\plt4",     "bmp",              "bmp\\back",            "bmp\\chara_sp",   "bmp\\effect",
    "bmp\\picture",   "bmp\\sword",       "bmp\\convert",         "bmp\\plt",        "bmp\\hbt",
    "wave",           "bgm",
};

const char* GetPath(int32_t n)
{
    if (n >= 0 && n < kPathCount) return PathTable[n];
    LogReport("path table: no entry %d", n);
    return "";
}

const char* GetExt(int32_t n)
{
    if (n >= 0 && n < kExtCount) return ExtTable[n];
    LogReport("extension table: no entry %d", n);
    return "";
}

const char* GetRankFolder(int32_t nGameMode)
{
    if (nGameMode >= 0 && nGameMode <= 2) return PathTable[PATH_RANK_STORY + nGameMode];
    LogReport("ranking folder: no game mode %d", nGameMode);
    return "";
}

const char* GetDatabasePath(int32_t nDatabase)
{
    if (nDatabase >= 0 && nDatabase < kDatabaseFiles) return PathTable[PATH_DB_ANIME_SET + 2 * nDatabase];
    LogReport("database path: no database %d", nDatabase);
    return "";
}

void CreateStartupFolders()
{
    for (const char* szFolder : StartupFolders) platform::CreateDirectory(szFolder);
}
