// Every file and folder name of the project and of the player's own files:
// one table of 48 names and one of four extensions. Names are game paths
// (relative to the game folder, "\" separators) as the files have always
// used them; platform/fs maps them to the host.
//
// The tables are constant data, so they exist before any global object is
// constructed and any of them may use a name.
#pragma once
#include <cstdint>

constexpr int32_t kPathCount = 48;
constexpr int32_t kExtCount = 4;

// Entry numbers of PathTable. The order is fixed: the ranking folders are
// found by arithmetic (PATH_RANK_STORY + game mode).
enum ePath : int32_t {
    PATH_DATA = 0,                   // "data\"
    PATH_DEFAULT = 1,                // "default\"
    PATH_OLD_VER = 2,                // "data\stg4\old_ver\"
    PATH_WORK = 3,                   // "data\work\"
    PATH_EDIT_CONFIG = 4,            // editor's own
    PATH_PRJ_OPTION = 5,             // editor's own
    PATH_DEFAULT_PRJ_OPTION = 6,
    PATH_COMMON_PALETTE = 7,         // "data\CommonPalette.cplt4"
    PATH_DEFAULT_COMMON_PALETTE = 8,
    PATH_GVAL_INFO = 9,              // editor's own
    PATH_DEFAULT_GVAL_INFO = 10,
    PATH_DEFAULT_STAGE = 11,         // editor's own
    PATH_DEFAULT_DEFAULT_STAGE = 12,
    PATH_WORLD_MAP = 13,             // "data\WorldMap.dat"
    PATH_DEFAULT_WORLD_MAP = 14,
    // The ten databases, each followed by its "default\" twin, in load order.
    PATH_DB_ANIME_SET = 15,
    PATH_DB_ANIME = 17,
    PATH_DB_BMP_CHARA_EXC = 19,
    PATH_DB_SWORD_TYPE = 21,
    PATH_DB_EFFECT = 23,
    PATH_DB_CHARA_EFFECT = 25,
    PATH_DB_SCR_EFFECT = 27,
    PATH_DB_PICTURE = 29,
    PATH_DB_SOUND = 31,
    PATH_DB_BGM = 33,
    PATH_SYSTEM = 35,                // "data\System.dat"
    PATH_DEFAULT_SYSTEM = 36,
    PATH_CHALLENGE_STAGE = 37,       // "data\stg4\c": stage n is "%s%02d-1.%s" with EXT_STAGE
    PATH_RANK_STORY = 38,            // ranking folders: 38 + game mode 0..2
    PATH_RANK_CHALLENGE = 39,
    PATH_RANK_FREE = 40,
    PATH_STORY_SAVE = 41,            // "user_data\story\Story" (save slots add number and extension)
    PATH_CHALLENGE_SAVE = 42,        // "user_data\challenge\Challenge.dat"
    PATH_OPTION = 43,                // "user_data\Option.dat"
    PATH_USER_DATA = 44,             // "user_data\"
    PATH_KEY_CONFIG = 45,            // "user_data\KeyConfig.dat"
    PATH_BOOT = 46,                  // "user_data\Boot.dat"
    PATH_WINDOW = 47,                // "user_data\Window.dat"
};

// Database n (0 animation sets .. 9 music, load order) lies at PATH_DB_ANIME_SET + 2n.
constexpr int32_t kDatabaseFiles = 10;

enum eExt : int32_t {
    EXT_COMMON_PALETTE = 0, // "cplt4"
    EXT_STAGE = 1,          // "stg4"
    EXT_PALETTE = 2,        // "plt4"
    EXT_RANKING = 3,        // "rkg"
};

extern const char* const PathTable[kPathCount];
extern const char* const ExtTable[kExtCount]; // without the dot

// Entry n of the tables; an entry number outside them is reported and gives "".
const char* GetPath(int32_t n);
const char* GetExt(int32_t n);
// The ranking folder of a game mode (0 story, 1 challenge, 2 free stage);
// "" (reported) for any other mode.
const char* GetRankFolder(int32_t nGameMode);
// The file of database n (0..9, load order); "" (reported) otherwise.
const char* GetDatabasePath(int32_t nDatabase);

// The folders start-up makes once "data\" exists, in order (22 names, no
// trailing "\"), and the making of them: an existing folder or a failure is
// not an error.
constexpr int32_t kStartupFolderCount = 22;
extern const char* const StartupFolders[kStartupFolderCount];
void CreateStartupFolders();
