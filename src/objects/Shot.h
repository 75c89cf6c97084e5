// A shot or a sword stroke on a stage.
//
// Shell: the fields, the links to the homing target and the shooter, the box
// refresh and scale rules, and what hits on characters read. The set-up,
// motion, block test and drawing are added with the shots.
#pragma once
#include <cstdint>
#include <list>

#include "objects/StageObj.h"
#include "stagedata/EdShot.h"

class cCharaBase;

class cShot : public cStageObj {
public:
    explicit cShot(cPlayWorld& world);
    // Leaves the shot links of its target and shooter.
    ~cShot() override;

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

    // What hits on characters read.
    int32_t Power() const { return m_Def.m_nPower; }
    int8_t ImpactPower() const { return m_Def.m_nImpact; }
    int32_t HitEffect() const { return m_Def.m_nEffect; }
    int32_t Scale() const { return m_Def.m_nSize; }
    // A shot flies by its own speed; a sword stroke pushes the way it faces.
    int32_t MovesBySpeed() const { return m_bIsShot; }
    int32_t CreditsOwner() const { return m_bCreditOwner; }
    int32_t CreditFlowId() const { return m_nCreditFlowId; }

    void HashState(cStateHash& hash) const;

    int32_t m_nShooterId = 0;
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
    // Links: cleared by the character when it goes away (its Unlink).
    cCharaBase* m_pTarget = nullptr;
    cCharaBase* m_pShooter = nullptr;
    // Hits credited to the shooter (triggers 18 and 19) with this flow ID.
    int32_t m_bCreditOwner = 0;
    int32_t m_nCreditFlowId = 0;
    int32_t m_bRemoveRequest = 0; // flagged during the contact pass, erased after it
};
