// The stage record and the stage file: settings, removal rules, the stage's
// own palettes, the placed blocks, characters and items, background layers and
// stage-variable names. Two live for the whole run: the running stage record
// and the snapshot of its settings that replays store.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "stagedata/BgLayer.h"
#include "stagedata/DefSet.h"
#include "stagedata/EdBlock.h"
#include "stagedata/EdChara.h"
#include "stagedata/EdItem.h"
#include "stagedata/OutRule.h"
#include "stagedata/VarName.h"

constexpr int32_t STAGE_END_MARK = 123456789;

class cStage : public cDataRec {
public:
    static constexpr int32_t kRules = 5;
    static constexpr int32_t kVarNames = 1000; // names of files from 754 on
    // The screen shows 20 x 15 blocks.
    static constexpr int32_t kScreenColumns = 20;
    static constexpr int32_t kScreenRows = 15;

    cStage();
    cStage(const cStage& other) = default;
    cStage& operator=(const cStage& other) = default;
    ~cStage() override = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    void SetDefaults();
    void SetHitAreaDefaults();
    void Normalize();
    // Writes a stage body for a replay: this record's palettes and placements
    // with the snapshot's settings, rules, layers and names.
    int SaveSnapshot(cDataFile* pFile, cStage& snapshot);
    // Index of the first placed hero (type 0 with a graphic), -1 none.
    int32_t FindHero() const;
    int32_t HasHero() const { return FindHero() != -1 ? 1 : 0; }
    // Takes the speed level and derives the per-sub-step constants from it.
    void SetSpeedLevel(int32_t nLevel);

    int ReadLayerList(cDataFile* pFile);
    int ReadVarNameList(cDataFile* pFile);

    std::string m_strName;
    cCheckedVector<cEdBlock> m_vBlock; // placed
    cCheckedVector<cEdChara> m_vChara;
    cCheckedVector<cEdItem> m_vItem;
    cCheckedVector<cEdBlock> m_vBlockPalette; // entry 0 the empty definition
    cCheckedVector<cEdChara> m_vCharaPalette;
    cCheckedVector<cEdItem> m_vItemPalette;
    cCheckedVector<cBgLayer> m_vLayer;
    cCheckedVector<cVarName> m_vVarName; // by stage-variable number

    // Registered members, in file order (numbers as the member table counts them).
    int32_t m_nWidth = 0;            // 1: in blocks
    int32_t m_nStored2 = 0;          // 2
    int32_t m_nStored3 = 0;          // 3
    int32_t m_nHeight = 0;           // 4
    int32_t m_bScrollLimit[4] = {};  // 5-8: left, right, top, bottom on
    int32_t m_nScrollLimit[4] = {};  // 9-12: leftmost/rightmost column, top/lowest row shown
    int32_t m_nFrameRate = 60;       // 13
    int32_t m_bTimeLimit = 0;        // 14
    int32_t m_nTimeLimit = 200;      // 15: seconds
    int32_t m_nTimeWarning = 20;     // 16
    int32_t m_bAutoScrollX = 0;      // 17
    int32_t m_bAutoScrollY = 0;      // 18
    int32_t m_nAutoScrollSpeedX = 0; // 19
    int32_t m_nAutoScrollSpeedY = 0; // 20
    double m_dGravity = 0.4;         // 21: dots per frame squared
    int32_t m_nSpeedLevel = 10;      // 22: 1..19 in the editor; kept as stored
    int32_t m_nContactSteps = 0;     // 23: 0 = every sub-step
    int32_t m_nBgm = 0;              // 24: music database index
    int32_t m_nBgmValue = 0;         // 25 (from 166)
    int32_t m_bKeepTune = 0;         // 26 (from 199)
    int32_t m_bLayeredDraw = 1;      // 27
    int32_t m_bCarryStatus = 0;      // 28
    int32_t m_bStoreStatus = 0;      // 29
    int32_t m_bStatusBar = 1;        // 30 (from 183)
    int32_t m_bNoResultPanel = 0;    // 31 (from 184)
    int32_t m_bReady1 = 0;           // 32
    int32_t m_bReady2 = 1;           // 33 (from 225)
    int32_t m_bClearPicture = 1;     // 34
    int32_t m_bGameOverPicture = 1;  // 35
    int32_t m_nHeroBox[4] = {};      // 36-39 (from 200): width, height of pose 1, of pose 2
    int32_t m_nHeroJudge[8] = {};    // 40-47 (42, 43 from 155)
    int32_t m_bHeroBoxBottom[2] = {}; // 48-49 (from 200)
    int32_t m_nHeroJudgeSet[2] = {};  // 50-51 (from 155)
    int32_t m_nOverlay[8] = {};      // 52-59 (52, 56 from 200)
    int32_t m_nCharaArea[14] = {};   // 60-73
    int32_t m_nItemBox[2] = {};      // 74-75
    int32_t m_nShotBox[8] = {};      // 76-83
    int32_t m_nStored84 = 1;         // 84
    int32_t m_nBoundX = 0;           // 85: horizontal scroll bound - 640
    int32_t m_nBoundY = 0;           // 86
    int32_t m_nSubSteps = 0;         // 87-93 derived by SetSpeedLevel
    double m_dSubSteps = 0;
    double m_dSubStepsSq = 0;
    double m_dSpeedLimit = 0;
    double m_dGravityPerStep = 0;
    double m_dSpeedLimitPerStep = 0;
    int32_t m_nSubSteps8 = 0;
    int32_t m_bContactOnScreen = 1;   // 94
    int32_t m_nCharaShotImmunity = 30; // 95: frames
    int32_t m_nCharaInvincible = 0;   // 96
    int32_t m_nHeroShotImmunity = 30; // 97
    int32_t m_nHeroInvincible = 0;    // 98

    cCheckedVector<int32_t> m_vResultItem; // one switch per result-panel item
    cOutRule m_Rule[kRules]; // ordinary, block-like characters, items, shots of others, of the hero

    // Not stored.
    std::string m_strFileName; // the path the loader used last
    int32_t m_bNewestVersion = 0;
    int32_t m_bLoaded = 0;
    int32_t m_nTimeUnit = 0; // six times the sub-steps
    int32_t m_nBlockFill = 0; // entries announced by the palette being read
    int32_t m_nCharaFill = 0;
    int32_t m_nItemFill = 0;
    bool m_bPlacedBlocksChecked = false; // during Load: the placed blocks were brought into shape as read

private:
    int LoadBody(cDataFile* pFile, int32_t v);
    // Normalize without the placed lists.
    void NormalizeSettingsAndPalettes();
    void ConvertOldVersion(int32_t v);
};

// The sub-steps a frame of a speed level: 11..19 give level - 10, other
// levels that many; a level below 1 (it would divide by zero) gives 1.
int32_t SubStepsOfSpeedLevel(int32_t nLevel);
