// The player-controlled character: a body box sized by the stage instead of
// the graphic, an item pick-up box, fly modes with a short grace after a
// change, a jump whose height follows how long the key is held, the floor
// speed effect, the view that follows it, and the repeatable items it touches.
// Its drawing (the character drawing, the overlay boxes, the sight picture)
// lives with the play screen's drawing; SightWindow gives where the sight
// picture is read from.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/CheckedContainer.h"
#include "objects/CharaBase.h"
#include "stagedata/FlowCmd.h"

class cFlowCmd;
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

    // Sets the hero up from its placement's definition (a scale of 0 in it is
    // raised to 1); (dCentreX, dCentreY) is its home, nFlag its number. The
    // stage set-up places it on its cell afterwards.
    void Spawn(int32_t nIndex, cEdChara& def, double dCentreX, double dCentreY, int32_t nFlag);
    // The body box inside the 32-dot cell for the current fly state.
    void GetBodyBox(int32_t& nOffX, int32_t& nOffY, int32_t& nWidth, int32_t& nHeight) const;
    // Mode 0 walking, 1..3 flying; every box is rebuilt. A change starts the
    // 2-sub-step grace; bRestoreOnDeath asks to return to the position saved
    // (bSavePos) when the hero dies within it.
    void SetFlyMode(int32_t nMode, int32_t bScale, int32_t bSavePos, int32_t bRestoreOnDeath);
    void BuildHitAreaOverlay();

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

    // Once per sub-step, by the play frame: the landing cell and the facing of
    // the previous sub-step.
    void KeepBlockContact() { m_nPrevLandCell = m_nLandCell; }
    void KeepFacing() { m_nPrevFacing = m_nFacing; }
    // 1 during the grace after a fly-mode change, where a death is skipped;
    // with the restore request the saved position comes back first (once).
    int32_t InFlyModeGrace();

    // The repeatable items the hero is touching.
    int32_t IsNewItemContact(int32_t nId) const;
    void AddItemContact(int32_t nId) { m_TouchedItems.push_back(nId); }
    void ForgetItemContact(int32_t nId) { m_TouchedItems.remove(nId); }

    // Runs a command list on the hero (an item's pick-up commands): 2 when the
    // hero's HP fell to 0, else the first nonzero handler result, else 0.
    int32_t RunFlowCmds(cCheckedVector<cFlowCmd>& vCmds);
    // An icon of a sheet popping up above the hero (the item pick-up icon).
    void ShowPopupMessage(int32_t nKind, int32_t nGraphic, int32_t nCell);
    // Where the 640 x 480 window of a sight picture of nPicW x nPicH lies.
    void SightWindow(int32_t nPicW, int32_t nPicH, int32_t& nSx, int32_t& nSy) const;
    // The 640 x 480 window of the sight mask around the hero (objects/CharaDraw.cpp).
    void DrawOverlayPicture(DDSURFACEDATA* lpTarget);
    // The character drawing, then the overlay of the hero's boxes, whose
    // colours step through their blinking group every 8 frames (also without
    // a target, and in holds). Hides the character base's Draw.
    void Draw(DDSURFACEDATA* lpTarget, int32_t bHold);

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
    // The input locks the play frame applies to the controller (direction
    // word, button word). Nothing in the game's data or rules switches them
    // on, so they stay off.
    int32_t m_bDirLock = 0;
    int32_t m_bButtonLock = 0;
    cHitArea m_ItemArea;
    std::vector<cOverlayEntry> m_Overlay;
    cCheckedVector<cFlowCmd> m_PendingFlowCmds;
    std::list<cArrangeEntry> m_ArrangeList;

protected:
    void AdjustCmdSpeedX() override;
    cHitArea* ExtraArea() override { return &m_ItemArea; }
};
