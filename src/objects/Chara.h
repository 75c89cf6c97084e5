// Every character on a stage that is not a hero: enemies, friends, moving
// platforms and block characters. Asleep until it first comes into view (or
// its sight group is seen, or it falls); carries one item that the hero
// receives when the character dies, and shows its icon now and then.
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"

#include "objects/CharaBase.h"
#include "objects/Item.h"

class cChara : public cCharaBase {
public:
    explicit cChara(cPlayWorld& world);
    ~cChara() override;

    // Sets the character up from a definition (a scale of 0 in it is raised
    // to 1), with the item placed on it (copied) or none; (dX, dY) is its home,
    // nNumber its number among those spawned together. The spawner places it
    // and links it afterwards.
    void Spawn(int32_t nIndex, cEdChara& def, const cItem* pItem, double dX, double dY, int32_t nNumber);
    // Places the character on a block-map cell (margins not counted).
    void SetCell(int32_t nColumn, int32_t nRow);

    // The appearance rules of the play frame. In view: on screen along the
    // axes it is not told to ignore; marks its sight group as seen.
    int32_t CheckInView(cCheckedVector<uint8_t>& vSeenGroups);
    // Wakes in view, when its sight group was seen, or (walking) when it falls
    // or was awake and is in the air.
    int32_t IsAwake(cCheckedVector<uint8_t>& vSeenGroups);
    // One frame of the carried item's icon cycle: 1 when the icon shows now,
    // with its top-left in nX, nY (frames 64 to 95 of every 96).
    int32_t StepItemIcon(int32_t& nX, int32_t& nY);
    // The carried item's icon in its cycle (objects/CharaDraw.cpp).
    void DrawItemIcon(DDSURFACEDATA* lpTarget);

    // A block character's areas stay its whole box.
    void ApplyScale(int32_t nScale) override;
    cItem* GetHeldItem() override { return &m_Item; }
    // Kept within the map (the stage edges).
    int32_t ClampX() override;
    int32_t ClampY() override;
    // One sub-step: the clamp's code, a stop at the map edge reported as 4
    // (to be removed).
    int32_t MoveX() override;
    // One sub-step: 7 a walker fell out of the stage, 8 a flyer reached the
    // top or bottom of the map (to be removed); else the clamp's code.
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
    int32_t m_bActing = 0;   // active and awake in this sub-step (the play frame's appearance step)
};

// 1 when the object's box and the rectangle overlap, edges included.
int32_t BoxesOverlap(const cStageObj& obj, double dLeft, double dTop, double dRight, double dBottom);
