// An item on a stage: picked up by the hero, which then runs its commands.
// Also embedded in every other character as the item it carries.
//
// Shell: the stage-object part, the definition copy and the scale rule. The
// set-up, placement and drawing are added with the items.
#pragma once
#include <cstdint>

#include "objects/StageObj.h"
#include "stagedata/EdItem.h"

class cItem : public cStageObj {
public:
    explicit cItem(cPlayWorld& world);
    ~cItem() override;

    // An item has no hit areas of its own.
    void ApplyScale(int32_t) override {}
    // The item grows upward: its feet stay where they were.
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld, int32_t nFlag) override;

    void HashState(cStateHash& hash) const;

    cEdItem m_Def;
    int32_t m_bCarried = 0;
};
