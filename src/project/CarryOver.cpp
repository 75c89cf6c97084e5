// Carry-over of the hero's status from one stage to the next: which items the
// project carries (m_CarryItems), which a miss drops again (m_CarryClear), and
// the stored values in the play progress, so they survive a save and a restart.
#include "project/SaveData.h"
#include "project/Globals.h"
#include "stagedata/CharaFields.h"
#include "stagedata/Stage.h"

namespace {

// The definition fields of the items carried inside the definition, in one
// direction: to = from.
void CopyDefItem(int32_t nItem, cEdChara& to, const cEdChara& from)
{
    switch (nItem) {
    case cSaveData::CARRY_GRAPHIC:
        to.m_nGraphic = from.m_nGraphic;
        to.m_nGraphicKind = from.m_nGraphicKind;
        DefBaseCell(to) = DefBaseCell(from);
        break;
    case cSaveData::CARRY_ANIMSET: to.m_nAnimSet = from.m_nAnimSet; break;
    case cSaveData::CARRY_LAYER: to.m_nDrawLayer = from.m_nDrawLayer; break;
    case cSaveData::CARRY_TRANSPARENT: DefTransparent(to) = DefTransparent(from); break;
    case cSaveData::CARRY_EFFECT:
        to.m_nCharaEffect = from.m_nCharaEffect;
        to.m_nEffectOption1 = from.m_nEffectOption1;
        to.m_nEffectOption2 = from.m_nEffectOption2;
        break;
    case cSaveData::CARRY_FIXED_DIR: DefFixedDirection(to) = DefFixedDirection(from); break;
    case cSaveData::CARRY_FLY: DefFlyMode(to) = DefFlyMode(from); break;
    case cSaveData::CARRY_INVINCIBLE: DefInvincible(to) = DefInvincible(from); break;
    case cSaveData::CARRY_SCALE: to.m_nScale = from.m_nScale; break;
    case cSaveData::CARRY_SCROLL_SYNC: DefScrollSync(to) = DefScrollSync(from); break;
    case cSaveData::CARRY_SIGHT:
        to.m_nSightShape = from.m_nSightShape;
        to.m_nSight = from.m_nSight;
        break;
    case cSaveData::CARRY_MAX_HP: to.m_nMaxHP = from.m_nMaxHP; break;
    case cSaveData::CARRY_MAX_SP: to.m_nMaxSP = from.m_nMaxSP; break;
    case cSaveData::CARRY_HIT_RANGE: DefHitRange(to) = DefHitRange(from); break;
    case cSaveData::CARRY_POWER: to.m_nPower = from.m_nPower; break;
    case cSaveData::CARRY_IMPACT: to.m_nImpact = from.m_nImpact; break;
    case cSaveData::CARRY_DEFENCE: to.m_nDefence = from.m_nDefence; break;
    case cSaveData::CARRY_IMPACT_RESIST: to.m_nImpactResist = from.m_nImpactResist; break;
    case cSaveData::CARRY_STOP: to.m_nStop = from.m_nStop; break;
    case cSaveData::CARRY_FLOWS: to.m_vFlow = from.m_vFlow; break;
    default: break;
    }
}

} // namespace

void cSaveData::StoreCarryOver(int32_t nHero, const cEdChara& def, int32_t nHp, int32_t nSp, int16_t nEffect,
                               int32_t nEffectValue, int8_t nEffectFlag, int32_t nTimeLeft, int32_t nLives,
                               int32_t nBgm)
{
    m_bCarryValid = 1;
    cCarryRec& rec = m_vCarry.At(nHero);
    for (int32_t nItem = 0; nItem < kCarryItems; ++nItem) {
        if (!SystemData.m_CarryItems.At(nItem)) continue;
        switch (nItem) {
        case CARRY_EFFECT:
            // The running effect goes where the definition keeps its initial one.
            rec.m_Chara.m_nCharaEffect = nEffect;
            rec.m_Chara.m_nEffectOption1 = static_cast<int8_t>(nEffectValue);
            rec.m_Chara.m_nEffectOption2 = nEffectFlag;
            break;
        case CARRY_HP: rec.m_nHp = nHp; break;
        case CARRY_SP: rec.m_nSp = nSp; break;
        case CARRY_TIME: rec.m_nTimeLeft = nTimeLeft; break;
        case CARRY_LIVES: rec.m_nLives = nLives; break;
        case CARRY_BGM: rec.m_nBgm = nBgm; break;
        default: CopyDefItem(nItem, rec.m_Chara, def); break;
        }
        m_vCarryFlag.At(nItem) = 1;
    }
}

void cSaveData::RestoreCarryOver(int32_t nHero, cEdChara& def, cStage& stage)
{
    if (m_bCarryValid != 1) return;
    const cCarryRec& rec = m_vCarry.At(nHero);
    for (int32_t nItem = 0; nItem < kCarryItems; ++nItem) {
        if (nItem == CARRY_HP || nItem == CARRY_SP) continue;
        if (!SystemData.m_CarryItems.At(nItem) || !m_vCarryFlag.At(nItem)) continue;
        switch (nItem) {
        case CARRY_GRAPHIC:
            CopyDefItem(nItem, def, rec.m_Chara);
            if (def.m_nGraphic == 0) def.m_nGraphic = 1;
            break;
        case CARRY_TIME: stage.m_nTimeLimit = rec.m_nTimeLeft; break;
        case CARRY_LIVES: m_nLives = rec.m_nLives; break;
        case CARRY_BGM: stage.m_nBgm = rec.m_nBgm; break;
        default: CopyDefItem(nItem, def, rec.m_Chara); break;
        }
    }
}

void cSaveData::RestoreCarryOver2(int32_t nHero, int32_t& nHp, int32_t& nSp)
{
    if (m_bCarryValid != 1) return;
    const cCarryRec& rec = m_vCarry.At(nHero);
    if (SystemData.m_CarryItems.At(CARRY_HP) && m_vCarryFlag.At(CARRY_HP)) nHp = rec.m_nHp;
    if (SystemData.m_CarryItems.At(CARRY_SP) && m_vCarryFlag.At(CARRY_SP)) nSp = rec.m_nSp;
}

void cSaveData::ClearCarryFlags()
{
    for (int32_t nItem = 0; nItem < kCarryItems; ++nItem)
        if (SystemData.m_CarryClear.At(nItem)) m_vCarryFlag.At(nItem) = 0;
}
