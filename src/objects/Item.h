// An item on a stage: picked up by the hero, which then runs its commands.
// Also embedded in every other character as the item it carries.
//
// An item flies (items never fall) and passes through blocks; its box is the
// stage's item hit size centred in its 32-dot cell, and it plays a fixed
// two-cell animation. Placed items are set up by the stage set-up, summoned
// ones by the run-time spawner; the pick-up itself is a play rule.
#pragma once
#include <cstdint>

#include "objects/StageObj.h"
#include "stagedata/EdItem.h"

struct DDSURFACEDATA;

class cItem : public cStageObj {
public:
    explicit cItem(cPlayWorld& world);
    ~cItem() override;

    // Member-wise: the stage-object part, the definition and the carried flag.
    void CopyItem(const cItem& other);

    // Sets the item up from a definition (a scale of 0 there is raised to 1).
    // A carried item is active at once and keeps scale 1. Always 0.
    int32_t Setup(int32_t nIndex, cEdItem& def, int32_t bCarried);
    // The stage-object part's own set-up stays reachable.
    using cStageObj::Setup;
    // Places the item on a block-map cell (margins not counted).
    void SetCell(int32_t nColumn, int32_t nRow, int32_t nFlag);
    // Draws the item and its overlay icon; with a null target only the
    // animation advances.
    void Draw(DDSURFACEDATA* lpTarget, int32_t bHold);

    // An item has no hit areas of its own.
    void ApplyScale(int32_t) override {}
    // The item grows upward: its feet stay where they were.
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld, int32_t nFlag) override;

    void HashState(cStateHash& hash) const;

    cEdItem m_Def;
    int32_t m_bCarried = 0;
};
