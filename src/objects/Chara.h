// Every character on a stage that is not a hero: enemies, friends, moving
// platforms and block characters. Carries one item that the hero receives
// when the character dies.
//
// Shell: the fields, the carried item, the box, scale and clamp rules.
// Spawning, the in-view and wake rules, movement, the flows pass, the jump and
// the item icon are added with the characters.
#pragma once
#include <cstdint>

#include "objects/CharaBase.h"
#include "objects/Item.h"

class cChara : public cCharaBase {
public:
    explicit cChara(cPlayWorld& world);
    ~cChara() override;

    void ApplyScale(int32_t nScale) override;
    void RefreshBoxX() override;
    void RefreshBoxY() override;
    cItem* GetHeldItem() override { return &m_Item; }
    // Kept within the map (the stage edges).
    int32_t ClampX() override;
    int32_t ClampY() override;
    int32_t MoveX() override;
    int32_t MoveY() override;
    int32_t ProcessFlows(int32_t bDying) override;
    void Jump(cFlowCmdRun* pRun) override;

    void HashState(cStateHash& hash) const;

    int32_t m_bInView = 0;
    cItem m_Item;
    int32_t m_nIconFrame = 0;
    int32_t m_bSkipViewX = 0;
    int32_t m_bSkipViewY = 0;
    int32_t m_bAwake = 0;
};
