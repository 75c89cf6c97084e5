// The player-controlled character.
//
// Shell: the fields, the box and scale rules, the clamps that make the view
// follow the hero, and the hero's own screen rectangle. Spawning, movement, the
// flows pass, the jump and drawing are added with the hero.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/CheckedContainer.h"
#include "objects/CharaBase.h"
#include "stagedata/FlowCmd.h"

class cInputState;

// One box of the hero's overlay display.
struct cOverlayEntry {
    int32_t m_nKind = 0;   // 0 body box, 1 character hit area, 2 item box, 3 shot hit area
    int32_t m_nMode = 0;   // 0 not drawn, 1 filled, 2 frame
    int32_t m_nColour = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nPhase = 0;
};

class cHero : public cCharaBase {
public:
    explicit cHero(cPlayWorld& world);
    ~cHero() override;

    void ApplyScale(int32_t nScale) override;
    void RefreshBoxX() override;
    void RefreshBoxY() override;
    // The view follows the hero (unless it scrolls by itself), then the hero is
    // kept in the view (flying) or in the stage (walking). Base code that clamps
    // through the virtual slot moves the view too.
    int32_t ClampX() override;
    int32_t ClampY() override;
    int32_t MoveX() override;
    int32_t MoveY() override;
    int32_t ProcessFlows(int32_t bDying) override;
    void Jump(cFlowCmdRun* pRun) override;

    // The hero's own draw rectangle; it hides the stage object's rule, which
    // the places that name that rule still reach as cStageObj::UpdateScreenRect.
    void UpdateScreenRect();

    void HashState(cStateHash& hash) const;

    cInputState* m_pInput = nullptr;
    int32_t m_nJumpHold = 0;
    int32_t m_bJumpReady = 0;
    int32_t m_bNoJump = 0;
    double m_dFloorStep = 0.0;
    int32_t m_bJumpDone = 0;
    int32_t m_nPrevFacing = 0;
    int32_t m_bPosSaved = 0;
    double m_dSavedX = 0.0;
    double m_dSavedY = 0.0;
    double m_dSavedRight = 0.0;
    double m_dSavedBottom = 0.0;
    int32_t m_bRestoreOnDeath = 0;
    std::list<int32_t> m_TouchedItems;
    int32_t m_nFloorEffect = 0;
    double m_dFloorFactor = 0.0;
    int32_t m_bFloorEffect = 0;
    int32_t m_nBlockTimer = 0;
    int32_t m_nFrames = 0;
    cHitArea m_ItemArea;
    std::vector<cOverlayEntry> m_Overlay;
    cCheckedVector<cFlowCmd> m_PendingFlowCmds;
    std::list<cArrangeEntry> m_ArrangeList;
};
