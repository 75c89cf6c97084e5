// The shot part of a flow command (shot, sword and summon commands).
#pragma once
#include <cstdint>
#include <memory>

#include "base/DataRec.h"
#include "stagedata/Step.h"

class cEdShot : public cDataRec {
public:
    cEdShot();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    void SetDefaults();
    // Size at least 1, effect inside the effect database.
    void Normalize();

    // Offset of volley i; facing 1 (right) mirrors it when the mirror member is set.
    int32_t GetOffsetX(int32_t i, int32_t nFacing) const;
    int32_t GetOffsetY(int32_t i, int32_t nFacing) const;
    // Per-volley values: the first volley's value plus its step per further volley.
    int32_t GetAngle(int32_t i) const { return StepValue(m_nStartAngle, m_nAngleStep, i); }
    int32_t GetSpeed(int32_t i) const { return StepValue(m_nSpeed, m_nSpeedStep, i); }
    int32_t GetValueA(int32_t i) const { return StepValue(m_nValueA, m_nValueAStep, i); }
    int32_t GetValueB(int32_t i) const { return StepValue(m_nValueB, m_nValueBStep, i); }

    int8_t m_nShots = 0;
    int8_t m_nShotKind = 0; // firing pattern 0..5
    int16_t m_nKindParam[3] = {0, 0, 0};
    int8_t m_nAim = 0; // 0 kind target slot, 1 hero, 2 shooter
    int8_t m_nDirection = 0;
    int8_t m_bAimed = 0;
    int8_t m_nKindTargetSlot = 0;
    int16_t m_nStartAngle = 0;
    int16_t m_nAngleStep = 0;
    int8_t m_bMirrorAngle = 1;
    int16_t m_nSpread = 0;
    int8_t m_nSetting56 = 0;
    int8_t m_nVolleys = 0; // volleys - 1
    int16_t m_nOffsetX = 0;
    int16_t m_nStepX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nStepY = 0;
    int8_t m_bMirrorOffsetX = 1;
    int8_t m_bMirrorOffsetY = 0;
    int16_t m_nGraphic = 0;
    int8_t m_nSetting70 = 0;
    int8_t m_nSetting71 = 0;
    int8_t m_nSetting72 = 1;
    int8_t m_nFaction = 0;
    int8_t m_nSetting74 = 0;
    int8_t m_nSize = 1; // half blocks, at least 1
    int8_t m_nSetting76 = 0;
    int8_t m_nMoveKind = 0; // sword command: the sword type number
    int16_t m_nMoveParam[3] = {0, 0, 0};
    int8_t m_nMoveTargetSlot = 0;
    int8_t m_bHoming = 0;
    int16_t m_nSpeed = 0; // tenths
    int16_t m_nSpeedStep = 0;
    int8_t m_nSetting90 = 0;
    int16_t m_nSetting92 = 0;
    int16_t m_nSetting94 = 0;
    int8_t m_bRangeLimit = 0;
    int16_t m_nValueA = 0; // range in half blocks
    int16_t m_nValueAStep = 0;
    int8_t m_bStopAtRangeEnd = 0;
    int8_t m_bLifetimeLimit = 0;
    int16_t m_nValueB = 0; // lifetime in tenths of a second
    int16_t m_nValueBStep = 0;
    int8_t m_nSetting108 = 0;
    int8_t m_nSetting109 = 0;
    int8_t m_nSetting110 = 0;
    int8_t m_nSetting111 = 0;
    int8_t m_nSetting112 = 0;
    int32_t m_nPower = 0;
    int16_t m_nSetting120 = 0;
    int8_t m_nImpact = 0;
    int16_t m_nEffect = 0; // effect database number, 0 none
    int8_t m_nItemSource = 0; // carried item: 0 none, 1 common, 2 stage palette
    int16_t m_nItem = 0;
    int8_t m_nBlockSummonMode = 0;
    int8_t m_nSummonPalette = 0; // 0 common, 1 stage palette
    int16_t m_nSummonNumber = 0;
    int8_t m_nSummonFactionMode = 0;
    int8_t m_nSetting135 = 0;
    int8_t m_nSetting136 = 0;
    int8_t m_nSetting137 = 0;
    int8_t m_bOppositeFacing = 0;
    int8_t m_nSetting139 = 0;
    int8_t m_nSetting140 = 0;
};

void MakeEdShot(std::shared_ptr<cEdShot>& pHolder);
// An empty source empties the target; otherwise the target gets its own copy.
void DeepCopyEdShot(std::shared_ptr<cEdShot>& pTarget, const std::shared_ptr<cEdShot>& pSource);
