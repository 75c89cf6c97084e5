// A shot or a sword stroke on a stage.
//
// A shot is set up from its command's shot definition and one volley of a
// firing pattern (objects/Firing.h), then added to the play's lists
// (objects/ShotList.h). Every sub-step the play frame runs, in this order,
// UpdateMotion (a result of 1 erases the shot), ApplyGravity, MoveY, MoveX and,
// unless it is erased before, HitsBlock. Speeds are per sub-step: the volley's
// speeds per frame divided by the sub-steps b.
//
// Links: the shot points at the character it homes on (m_pTarget) and its
// shooter (m_pShooter); while a link is registered the character keeps the
// reverse link (kind 0 and 4) and clears the pointer when it goes away. The
// shot remembers where its reverse links stand, so they are added once and
// removed without a search.
#pragma once
#include <cstdint>
#include <list>

#include "objects/StageObj.h"
#include "stagedata/EdShot.h"

class cCharaBase;
struct DDSURFACEDATA;

// What a firing pattern hands to the spawn step for one object (also the
// parameters of a shot's set-up).
struct cVolley {
    int16_t m_nClone = 0;     // volley number (0 for summons)
    double m_dSpeed = 0.0;    // dots per frame
    int32_t m_nAngle = 0;     // angle offset of this volley, degrees
    int32_t m_nDistance = 0;  // half blocks
    int32_t m_nLifetime = 0;  // tenths of a second
    double m_dVx = 0.0;       // dots per frame
    double m_dVy = 0.0;
    int32_t m_nX = 0;         // where the object is placed, stage dots
    int32_t m_nY = 0;
    int32_t m_nBaseX = 0;     // first position of a row
    int32_t m_nBaseY = 0;
    int32_t m_nStepX = 0;     // between neighbours of a row
    int32_t m_nStepY = 0;
    int32_t m_nInnerStepX = 0; // between the shots of one thunder line
    int32_t m_nInnerStepY = 0;
    int32_t m_nWidth = 0;     // of the object spawned
    int32_t m_nHeight = 0;
    int32_t m_nOffsetX = 0;   // fire offsets of this volley
    int32_t m_nOffsetY = 0;
    int32_t m_nDir = 0;       // direction index 2, 3, 6..11
};

// Kinds of cShot::Setup (the command kinds).
constexpr int32_t kShotKindShot = 11;
constexpr int32_t kShotKindSword = 12;

// The shot's own fields apart from its links, so that copying a shot copies
// every one of them, those added later included.
struct cShotState {
    int32_t m_nShooterId = 0;     // id of the object that fired it
    int32_t m_bIsShot = 0;
    int32_t m_nRangeLeft = 0;
    int32_t m_nLifeLeft = 0;
    int32_t m_nTicks = 0;
    int32_t m_nFrame = 0;
    double m_dAccel = 0.0;
    double m_dMoveSpeed = 0.0;
    double m_dOwnVx = 0.0;
    double m_dOwnVy = 0.0;
    int32_t m_bAccel = 0;
    int32_t m_nTurnAt = 0;
    int32_t m_nStopAt = 0;
    int32_t m_bMoveDone = 0;
    double m_dWavePhase = 0.0;
    double m_dWaveAcc = 0.0;
    double m_dWaveSin = 0.0;
    double m_dWaveCos = 0.0;
    cHitArea m_HitArea;
    std::list<int32_t> m_HitList;
    cEdShot m_Def;
    // Hits credited to the shooter (triggers 18 and 19) with this flow ID.
    int32_t m_bCreditOwner = 0;
    int32_t m_nCreditFlowId = 0;
    int32_t m_bRemoveRequest = 0; // flagged during the contact pass, erased after it
};

class cShot : public cStageObj, public cShotState {
public:
    explicit cShot(cPlayWorld& world);
    // Leaves its faction list and the shot links of its target and shooter.
    ~cShot() override;

    // Member-wise, the definition and the list of characters hit included;
    // the copy registers its own links with the same target and shooter.
    void CopyShot(const cShot& other);

    // Sets a shot (kind 11) or a sword stroke (kind 12) up. A scale of 0 in
    // the definition is raised to 1 there. The shot is linked to its target
    // (the shooter's target slot named by the homing slot) and its shooter;
    // the spawn step clears the target unless the movement kind uses it.
    void Setup(int32_t nIndex, cCharaBase& shooter, int32_t nKind, cEdShot& def, const cVolley& volley);
    // The stage-object part's own set-up stays reachable.
    using cStageObj::Setup;

    // One sub-step of motion bookkeeping; 1 when the shot is to be removed
    // (lifetime or range used up, or the sword stroke has ended).
    int32_t UpdateMotion();
    // One sub-step of movement; both return 0.
    int32_t MoveX();
    int32_t MoveY();
    // 1 when the shot touches a block that is solid for its group.
    int32_t HitsBlock();
    // Draws the shot; with a null target only the animation advances.
    void Draw(DDSURFACEDATA* lpTarget, int32_t bHold);

    void ApplyScale(int32_t nScale) override;
    // The shot keeps its centre.
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld, int32_t nFlag) override;
    void RefreshBoxX() override;
    void RefreshBoxY() override;

    // The shot's own horizontal clamp: kept in the map while narrower than the margin.
    int32_t ClampShotX();

    // Registers the shot with its homing target (link kind 0) and its shooter
    // (kind 4), replacing earlier links; either may be null.
    void SetLinks(cCharaBase* pTarget, cCharaBase* pShooter);
    // Registers the link to the current target (shooter) unless it is there.
    void LinkTarget();
    void LinkShooter();
    // Forgets the target, its link included.
    void ClearTarget();
    // Where the reverse link of kind 0 (target) or 4 (shooter) stands in that
    // character's shot links, -1 when not registered (kept by cCharaBase).
    int32_t& LinkPos(int32_t nKind) { return nKind == 0 ? m_nTargetLinkPos : m_nShooterLinkPos; }

    // What hits on characters read.
    int32_t Power() const { return m_Def.m_nPower; }
    int8_t ImpactPower() const { return m_Def.m_nImpact; }
    int32_t HitEffect() const { return m_Def.m_nEffect; }
    int32_t Scale() const { return m_Def.m_nSize; }
    // A shot flies by its own speed; a sword stroke pushes the way it faces.
    int32_t MovesBySpeed() const { return m_bIsShot; }
    int32_t CreditsOwner() const { return m_bCreditOwner; }
    int32_t CreditFlowId() const { return m_nCreditFlowId; }
    // The record's settings the contact rules read, by the record's order: the
    // removal switch (72, on in a new record: removed off screen and after a
    // hit), the pierce settings for block characters and for characters (109
    // and 110, one value before version 636), breakable (111) and strength (112).
    int32_t RemovalOn() const { return m_Def.m_nSetting72; }
    int32_t Pierce(int32_t bBlockChara) const { return bBlockChara ? m_Def.m_nSetting109 : m_Def.m_nSetting110; }
    int32_t Breakable() const { return m_Def.m_nSetting111; }
    int32_t Strength() const { return m_Def.m_nSetting112; }
    // The item the shot drops (source, index); 0 when it carries none.
    int32_t DropItem(int32_t& nSource, int32_t& nIndex) const
    {
        if (m_Def.m_nItemSource == 0) return 0;
        nSource = m_Def.m_nItemSource;
        nIndex = m_Def.m_nItem;
        return 1;
    }
    // The shot's acceleration per sub-step (kept in the command speeds).
    double& Ax() { return m_dCmdVx; }
    double& Ay() { return m_dCmdVy; }

    void HashState(cStateHash& hash) const;


    // Links: cleared by the character when it goes away (its Unlink).
    cCharaBase* m_pTarget = nullptr;
    cCharaBase* m_pShooter = nullptr;
    // The faction list the shot is entered in (cShotList), -1 none.
    int32_t m_nFactionList = -1;

private:
    // Acceleration per sub-step from a direction, of magnitude m_dAccel.
    void AimAccel(double dVx, double dVy);
    void RunMoveKind();
    void AimOnce(const cStageObj* pTo);
    void HomeOn(const cStageObj& to);
    void RunWave();
    int32_t RunSword();
    void DrawSword(DDSURFACEDATA* lpTarget);

    int32_t m_nTargetLinkPos = -1;
    int32_t m_nShooterLinkPos = -1;
};
