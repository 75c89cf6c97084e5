// Rankings: for one stage (or course part) and one game mode, five lists of
// the best 20 results, one per genre: 0 game score, 1 time left, 2 play time,
// 3 HP left, 4 SP left. Kept in "rkg" files under the mode's user folder.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "project/PanelOps.h"

struct DDSURFACEDATA;
class cSaveData;

class cRankEntry : public cDataRec {
public:
    cRankEntry();
    cRankEntry(const cRankEntry& other) = default;
    cRankEntry& operator=(const cRankEntry& other) = default;

    void SetupMembers(int32_t nVersion) override;

    int32_t m_bUsed = 0; // the entry holds a result
    std::string m_strName;
    int32_t m_nValue = 0;
};

class cRankList : public cDataRec {
public:
    static constexpr int32_t kEntries = 20;
    static constexpr size_t kDefaultHeldBytes = kEntries * sizeof(cRankEntry);

    cRankList(); // 20 empty entries, lower values first
    cRankList(const cRankList& other) = default;
    cRankList& operator=(const cRankList& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    cCheckedVector<cRankEntry> m_vEntries; // best first
    int32_t m_bHigherBetter = 0;
};

class cRankFile : public cDataRec {
public:
    static constexpr int32_t kGenres = 5;

    cRankFile();
    cRankFile(const cRankFile& other) = default;
    cRankFile& operator=(const cRankFile& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    // Five empty lists; only the play time ranks lower values first.
    void Reset();
    // The genre's list as DrawRanking draws it (a genre outside 0..4 draws genre 0).
    void DrawList(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t nGenre, int32_t nHighlight, int32_t nGameMode,
                  int32_t bEnglish);

    cCheckedVector<cRankList> m_vLists; // one per genre, as many as the file holds

    // The genre's list; a genre the file holds no list for is a bad index
    // (reported, list 0 used).
    cRankList& List(int32_t nGenre);
};

// The ranking file of a stage: "user_data\story\" (or the challenge or free
// folder by game mode 0..2) + the stage name without its folders (in story
// mode with the course suffix) + "rkg". 0 and an empty name for another mode.
int MakeRankFileName(std::string& strName, int32_t nGameMode, const std::string& strStage, int32_t bCourse,
                     int32_t nCourse, int32_t nPart);
// 1 when the file opened: the rank file is read as far as the file goes, over
// five empty lists. Otherwise (no name, missing, newer) it is reset and 0.
int LoadRanking(cRankFile& rank, int32_t nGameMode, const std::string& strStage, int32_t bCourse, int32_t nCourse,
                int32_t nPart);
int SaveRanking(cRankFile& rank, int32_t nGameMode, const std::string& strStage, int32_t bCourse, int32_t nCourse,
                int32_t nPart);
// The same for the stage (and course part) the game is on.
int LoadRanking(cRankFile& rank, int32_t nGameMode, const cSaveData& save);
int SaveRanking(cRankFile& rank, int32_t nGameMode, const cSaveData& save);

// The position a value would take (ties keep the older result ahead), or -1.
int32_t FindRankPos(const cRankList& list, int32_t nValue);
// Inserts a result at its position; the list keeps its length.
void InsertRankEntry(cRankList& list, const std::string& strName, int32_t nValue);
// "mm:ss.hh" of a time in hundredths of a second (8,345 reads 01:23.45).
void FormatFrameTime(std::string& out, int32_t nHundredths);

// One genre's list in a 270 x 350 window with its title, ranks, names and
// values; the genre hint below it when the game mode ranks more than one
// genre; the highlight cell at a row unless nHighlight is -1. bEnglish is
// "English" of "System.ini".
void DrawRanking(const cRankList& list, DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t nGenre,
                 int32_t nHighlight, int32_t nGameMode, int32_t bEnglish);
void LayoutRanking(tPanelOps& vOps, const cRankList& list, int32_t x, int32_t y, int32_t nGenre, int32_t nHighlight,
                   int32_t nGameMode, int32_t bEnglish);
// The values of the play just ended (SaveData), one row per genre that the
// running stage ranks and, unless the stage was given at start, the game
// mode's rule too; anPositions holds the five ranking positions (-1 none),
// whose rows get the highlight cell.
void DrawResultPanel(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const int32_t anPositions[5], int32_t nGameMode,
                     int32_t bStageAtStart);
void LayoutResultPanel(tPanelOps& vOps, int32_t x, int32_t y, const int32_t anPositions[5], int32_t nGameMode,
                       int32_t bStageAtStart);

// The rankings of the mode and stage being played (one for the whole run).
extern cRankFile RankFile;
