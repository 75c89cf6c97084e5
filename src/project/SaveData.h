// The progress of one game: where the player is, lives and scores, the sums
// the rankings compare, best scores per stage, the hero's carried-over status,
// the common variables, and the copies taken at a stage start for retries.
// The same record and file layout serve the 99 story slots, the challenge
// file and the copy inside a replay.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "stagedata/EdChara.h"

class cMapEntry;
class cStage;

// The local time of a save, as the slot files store it: eight 16-bit fields.
struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
    bool operator==(const SYSTEMTIME&) const = default;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// The carried status of one hero: the carried definition values, then HP
// (item 11), SP (12), time left (22), lives (23) and music (24).
class cCarryRec : public cDataRec {
public:
    static constexpr size_t kDefaultHeldBytes = cEdChara::kDefaultHeldBytes;

    cCarryRec();
    cCarryRec(const cCarryRec& other) = default;
    cCarryRec& operator=(const cCarryRec& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    cEdChara m_Chara;
    int32_t m_nHp = 0;
    int32_t m_nSp = 0;
    int32_t m_nTimeLeft = 0;
    int32_t m_nLives = 0;
    int32_t m_nBgm = 0;
};

// The best score of one stage key.
class cScoreEntry : public cDataRec {
public:
    cScoreEntry();
    cScoreEntry(const cScoreEntry& other) = default;
    cScoreEntry& operator=(const cScoreEntry& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    std::string m_strName; // stage name
    std::string m_strKey;  // ranking key (from 759; older files use the name)
    int32_t m_bCourse = 0;
    int32_t m_nCourse = 0;
    int32_t m_nCoursePart = 0;
    int32_t m_nBest = 0;
};

// One stage of the challenge course.
class cChallengeRec : public cDataRec {
public:
    cChallengeRec();
    cChallengeRec(const cChallengeRec& other) = default;
    cChallengeRec& operator=(const cChallengeRec& other) = default;

    void SetupMembers(int32_t nVersion) override;

    int32_t m_bCleared = 0;
    int32_t m_nBest = 0;
};

class cSaveData : public cDataRec {
public:
    static constexpr int32_t kCarryItems = 25;
    static constexpr int32_t kStageFlags = 1000;
    static constexpr int32_t kCommonVars = 1001; // a new game's: variables 0..1000, every number a text may name
    static constexpr int32_t kOldCommonVars = 1000; // what files before 754 are brought to
    // Challenge records kept for a course: far more stages than any project has
    // (each is a stage file of its own), so that a damaged project naming billions
    // makes a list of this many and a challenge file of about a megabyte.
    static constexpr int32_t kMaxChallenge = 1 << 16;
    static constexpr int32_t kUnlimitedLives = 999999;
    static constexpr int32_t kRankGenres = 5;

    // Carry-over items (which status each switch of the project carries).
    enum {
        CARRY_GRAPHIC = 0,
        CARRY_ANIMSET = 1,
        CARRY_LAYER = 2,
        CARRY_TRANSPARENT = 3,
        CARRY_EFFECT = 4,
        CARRY_FIXED_DIR = 5,
        CARRY_FLY = 6,
        CARRY_INVINCIBLE = 7,
        CARRY_SCALE = 8,
        CARRY_SCROLL_SYNC = 9,
        CARRY_SIGHT = 10,
        CARRY_HP = 11,
        CARRY_SP = 12,
        CARRY_MAX_HP = 13,
        CARRY_MAX_SP = 14,
        CARRY_HIT_RANGE = 15,
        CARRY_POWER = 16,
        CARRY_IMPACT = 17,
        CARRY_DEFENCE = 18,
        CARRY_IMPACT_RESIST = 19,
        CARRY_STOP = 20,
        CARRY_FLOWS = 21,
        CARRY_TIME = 22,
        CARRY_LIVES = 23,
        CARRY_BGM = 24,
    };

    cSaveData();
    cSaveData(const cSaveData& other) = default;
    cSaveData& operator=(const cSaveData& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    void ResetForNewGame();
    // The token inside the map, one challenge record per stage of the course
    // and the progress not beyond it (run after loading and before saving).
    void Normalize();

    void SetCurrentStage(const char* szName, int32_t bCourse, int32_t nCourse, int32_t nPart);
    void UpdateBestScore(const std::string& strName, const std::string& strKey, int32_t bCourse, int32_t nCourse,
                         int32_t nPart, int32_t nScore);
    int32_t GetBestScore(const std::string& strKey) const;
    void RecalcTotalScore();

    void StoreStageStart();
    // bAll 0: only the score, and the common variables when the project asks
    // for it for this game mode (0 story, 1 challenge, 2 free, 3 replay) or,
    // with bStageAtStart, for a stage given at start.
    void RestoreStageStart(int32_t bAll, int32_t nGameMode, int32_t bStageAtStart);

    void ResetProgress();
    void StepRankGenre(int32_t nGameMode, int32_t nSteps);

    // What a new play resets: the score, the lives (those shown before the
    // stage; the play takes its first life itself) and the totals. A replay
    // keeps the lives its progress record holds (bReplay).
    void ResetForNewPlay(int32_t bReplay);
    // The game's score and the four sums of the result panel.
    void ResetTotals();
    // Story: the current stage's cleared flag.
    int32_t StageCleared() const;
    // Challenge: whether the record of the previous stage number (counted from 1) is cleared.
    int32_t PrevChallengeCleared() const;
    // The stage's entry variable, kept as the course triple (switch, variable number, value).
    void ApplyEntryVariable();
    // The start position a stage-clear command stored (column, row, facing); 0 without one.
    int32_t StartPos(int32_t& nColumn, int32_t& nRow, int32_t& nFacing) const;

    // Carry-over of the hero's status (CarryOver.cpp). nHero counts from 0.
    void StoreCarryOver(int32_t nHero, const cEdChara& def, int32_t nHp, int32_t nSp, int16_t nEffect,
                        int32_t nEffectValue, int8_t nEffectFlag, int32_t nTimeLeft, int32_t nLives, int32_t nBgm);
    void RestoreCarryOver(int32_t nHero, cEdChara& def, cStage& stage);
    void RestoreCarryOver2(int32_t nHero, int32_t& nHp, int32_t& nSp);
    void ClearCarryFlags();

    // Save slots and the challenge file (SaveSlots.cpp). Slots count from 0.
    // 1 when the file was written; on 0 the old file and the slot list stay.
    int SaveToSlot(int32_t nSlot);
    // 1 when the file opened: the record is the file's game as far as the
    // file goes, a new game's values where it ends early. On 0 (missing or
    // newer) the record is unchanged.
    int LoadFromSlot(int32_t nSlot);
    int LoadChallenge();
    // The challenge progress written to its file (end of a challenge play).
    int SaveChallenge();
    // After loading: unlimited lives or the start lives of the mode (0 story, 1 challenge).
    void ApplyLivesRule(int32_t nMode);

    int32_t m_bCarryValid = 0;
    cCheckedVector<int32_t> m_vCarryFlag;  // per carry item: a value is stored
    cCheckedVector<cCarryRec> m_vCarry;    // per hero index
    int32_t m_nMapX = 0;
    int32_t m_nMapY = 0;
    // The world-map entry whose stage is being played; set by the world-map
    // scene before a story play, read at its end. Never read from a file: a
    // loaded record holds null here and writes 0 in its place.
    const cMapEntry* m_pMapNode = nullptr;
    int32_t m_nMapNodeWord = 0; // the 32-bit word standing for it in the file
    cCheckedVector<int32_t> m_vStageClear;
    int32_t m_nResetCount = 0;
    cCheckedVector<int32_t> m_vCommonVar;
    std::string m_strStage;
    std::string m_strRankKey;  // from 724
    int32_t m_bCourse = 0;     // from 758
    int32_t m_nCourse = 0;
    int32_t m_nCoursePart = 0;
    int32_t m_nStageNo = 0;
    int32_t m_nStageSeq = 0;
    int32_t m_nLivesShown = 0;
    int32_t m_nLives = 0;
    int32_t m_nScore = 0;
    int32_t m_nGameScore = 0;
    int32_t m_nTotalScore = 0;
    int32_t m_nSumTimeLeft = 0;
    int32_t m_nSumPlayTime = 0;
    int32_t m_nSumHp = 0; // from 182
    int32_t m_nSumSp = 0;
    int32_t m_bNumbered = 0;
    int32_t m_nBgm = 0;
    int32_t m_nBgmValue = 0;  // from 166
    int32_t m_nMapState = 0;  // from 194
    int32_t m_bMapReturn = 0; // from 190
    int32_t m_nMenuCol = 0;   // from 191
    int32_t m_nMenuRow = 0;
    cCheckedVector<cScoreEntry> m_vScores;
    int32_t m_nChallengeOpen = 0;
    cCheckedVector<cChallengeRec> m_vChallenge;
    cCheckedVector<int32_t> m_vCommonVarStart;
    int32_t m_nLivesStart = 0;
    int32_t m_nGameScoreStart = 0;
    int32_t m_nSlot = 0;
    int32_t m_bAutoSave = 0; // from 169
    SYSTEMTIME m_SaveTime;
    std::string m_strRankName;
    int32_t m_bRankShown = 0;
    int32_t m_nRankGenre = 0;
    int32_t m_bNextPos = 0; // from 678
    int32_t m_nNextX = 0;
    int32_t m_nNextY = 0;
    int32_t m_nNextDir = 0; // from 679
};

// The key suffix of a stage in a course: with bCourse, "Castle." becomes
// "Castle_c003_2." (course in three digits, then the part).
void AppendCourseSuffix(std::string& strKey, int32_t bCourse, int32_t nCourse, int32_t nPart);

// The current game, the copy taken when the current play started, and the
// same copy for the previous play (the replays of both are written with them).
extern cSaveData SaveData;
extern cSaveData SaveDataPlayStart;
extern cSaveData SaveDataPrevPlay;

// SaveDataPrevPlay := SaveDataPlayStart, SaveDataPlayStart := SaveData (a stage starts).
void RotatePlayStartCopies();
