// Item definitions: an entry of the common or a stage's item palette, or an
// item placed on a stage's map.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/SmallBytes.h"
#include "base/DataRec.h"
#include "stagedata/Cond.h"
#include "stagedata/FlowCmd.h"

class cEdItem : public cDataRec {
public:
    static constexpr int32_t kInheritFlags = 13; // groups of ItemInheritTable
    // Block counts, column and row, and the flag, condition and command counts.
    static constexpr size_t kMinFileBytes = 24;

    cEdItem();
    cEdItem(const cEdItem& other) = default;
    cEdItem& operator=(const cEdItem& other) = default;
    ~cEdItem() override = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    void SetDefaults();
    void Validate();
    void CheckPaletteRefs();
    void InheritParams();

    int16_t m_nColumn = 0;
    int16_t m_nRow = 0;
    int8_t m_nInheritSource = 0;
    int16_t m_nInheritIndex = 0;
    cSmallBytes m_vInheritFlag;
    std::string m_strName;
    cCheckedVector<cCond> m_vCond;
    int8_t m_nCondMode = 0;
    int8_t m_bStayOn = 0;
    // Members 5 and 6, the only unnamed 16-bit pair: where the item stands
    // in dots from its cell when placed or summoned.
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nGraphic = 0;
    int8_t m_nGraphicKind = 2;
    int16_t m_nGraphicSub = 0;
    int8_t m_nSettingC = 6; // member 10: stored and inherited, read by nothing in play
    int8_t m_bHidden = 0; // not drawn; a character carrying it shows no icon of it
    int8_t m_bMarkShown = 0;
    int16_t m_nMarkIcon = 0;
    int8_t m_nPickUpMode = 0; // 0 once, 1 once per touch, 2 never
    int8_t m_bPopUp = 1;
    int8_t m_nScale = 1;
    int16_t m_nSound = 0; // user sound, 0 none
    cCheckedVector<cFlowCmd> m_vCmd; // run for the hero when taken
};
