// The movement part of a flow command (movement and warp commands).
#pragma once
#include <cstdint>
#include <memory>

#include "base/DataRec.h"
#include "stagedata/Step.h"

class cEdMove : public cDataRec {
public:
    cEdMove();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // Defaults of a new part, after clearing.
    void SetDefaults();

    // The values with a step companion, for the per-character number n.
    int32_t GetAngle(int32_t n) const { return StepValue(m_nAngle, m_nAngleStep, n); }
    int32_t GetSpeed(int32_t n) const { return StepValue(m_nSpeed, m_nSpeedStep, n); }
    int32_t GetDistance(int32_t n) const { return StepValue(m_nDistance, m_nDistanceStep, n); }
    int32_t GetRadius(int32_t n) const { return StepValue(m_nRadius, m_nRadiusStep, n); }

    int8_t m_nTargetMode = 0; // 0 by direction, 1 target coordinates (warp: 0..5)
    int8_t m_nDirection = 0;  // direction code 0..12
    int16_t m_nAngle = 0;     // + angle step x n
    int16_t m_nAngleStep = 0;
    int8_t m_bMirrorAngle = 1;
    int8_t m_bUseX = 1;
    int8_t m_bUseY = 1;
    int16_t m_nTargetXBlocks = 0; // target = blocks x 32 + dots
    int16_t m_nTargetYBlocks = 0;
    int16_t m_nTargetXDots = 0;
    int16_t m_nTargetYDots = 0;
    int8_t m_nCoordMode = 0;
    int8_t m_bEndAtTarget = 1;
    int8_t m_bNoXMove = 0;
    int8_t m_bNoYMove = 0;
    int8_t m_bMirrorTargetX = 1;
    int8_t m_bMirrorTargetY = 0;
    int8_t m_bTurnWithChara = 1;
    int8_t m_bStopAtTarget = 0;
    int8_t m_bKeepFacing = 0;
    int8_t m_nTimeSpeedMode = 0;
    int16_t m_nSpeed = 10; // tenths, + speed step x n
    int16_t m_nSpeedStep = 0;
    int16_t m_nDistance = 0; // + distance step x n
    int16_t m_nDistanceStep = 0;
    int8_t m_nDistanceUnit = 0; // 0 half blocks, 1 dots
    int16_t m_nRadius = 0;      // half blocks, + radius step x n
    int16_t m_nRadiusStep = 0;
    int8_t m_bInertia = 0;
    int16_t m_nInertiaSpeed = 0;
    double m_dInertiaFactor = 1.0;
    int8_t m_nAnimKind = 0; // 0 moving, 1 standing, 2 the command's own
    int8_t m_nTargetSlot = 0;
};

void MakeEdMove(std::shared_ptr<cEdMove>& pHolder);
// An empty source empties the target; otherwise the target gets its own copy.
void DeepCopyEdMove(std::shared_ptr<cEdMove>& pTarget, const std::shared_ptr<cEdMove>& pSource);
