#include "stagedata/EdChara.h"

#include <algorithm>

#include "stagedata/EdBlock.h"
#include "stagedata/Inherit.h"

namespace {

using tCharaCopy = void (*)(cEdChara& d, const cEdChara& s);

#define TW_COPY(name, body) \
    void name(cEdChara& d, const cEdChara& s) { body; }

TW_COPY(CopyType, d.m_nType = s.m_nType; d.m_nPlayerNo = s.m_nPlayerNo)
TW_COPY(CopyGroupNumber, d.m_nGroupNumber = s.m_nGroupNumber)
TW_COPY(CopyCharaId, d.m_nCharaId = s.m_nCharaId)
TW_COPY(CopyStartFacing, d.m_nStartFacing = s.m_nStartFacing)
TW_COPY(CopyMemberCount, d.m_nMemberCount = s.m_nMemberCount)
TW_COPY(CopyOffsetX, d.m_nOffsetX = s.m_nOffsetX; d.m_nOffsetStepX = s.m_nOffsetStepX; d.m_bMirrorX = s.m_bMirrorX)
TW_COPY(CopyOffsetY, d.m_nOffsetY = s.m_nOffsetY; d.m_nOffsetStepY = s.m_nOffsetStepY; d.m_bMirrorY = s.m_bMirrorY)
TW_COPY(CopyAnimSet, d.m_nAnimSet = s.m_nAnimSet)
TW_COPY(CopyDrawLayer, d.m_nDrawLayer = s.m_nDrawLayer)
TW_COPY(CopyItemIcon, d.m_bItemIconHidden = s.m_bItemIconHidden)
TW_COPY(CopyCharaEffect, d.m_nCharaEffect = s.m_nCharaEffect; d.m_nEffectOption1 = s.m_nEffectOption1;
        d.m_nEffectOption2 = s.m_nEffectOption2)
TW_COPY(CopyDeathEffect, d.m_nDeathEffect = s.m_nDeathEffect; d.m_nDeathOption = s.m_nDeathOption)
TW_COPY(CopyFixedDirection, d.m_bFixedDirection = s.m_bFixedDirection)
TW_COPY(CopyFlyMode, d.m_nFlyMode = s.m_nFlyMode)
TW_COPY(CopyInvincible, d.m_bInvincible = s.m_bInvincible; d.m_nColourVariation = s.m_nColourVariation)
TW_COPY(CopyBlockLike, d.m_bBlockLike = s.m_bBlockLike)
TW_COPY(CopyScale, d.m_nScale = s.m_nScale)
TW_COPY(CopyScrollSync, d.m_bScrollSync = s.m_bScrollSync)
TW_COPY(CopySight, d.m_nSightShape = s.m_nSightShape; d.m_nSight = s.m_nSight)
TW_COPY(CopyMaxHP, d.m_nMaxHP = s.m_nMaxHP)
TW_COPY(CopyMaxSP, d.m_nMaxSP = s.m_nMaxSP)
TW_COPY(CopyBoxType, d.m_nBoxType = s.m_nBoxType)
TW_COPY(CopyPower, d.m_nPower = s.m_nPower)
TW_COPY(CopyImpact, d.m_nImpact = s.m_nImpact)
TW_COPY(CopyHitEffect, d.m_nHitEffect = s.m_nHitEffect)
TW_COPY(CopyDefence, d.m_nDefence = s.m_nDefence)
TW_COPY(CopyImpactResist, d.m_nImpactResist = s.m_nImpactResist)
TW_COPY(CopyStop, d.m_nStop = s.m_nStop)
TW_COPY(CopyWake, d.m_nWakeMode = s.m_nWakeMode; d.m_nWakeOption = s.m_nWakeOption)
TW_COPY(CopySightGroup, d.m_bSightMember = s.m_bSightMember; d.m_nSightGroup = s.m_nSightGroup)
TW_COPY(CopyScore, d.m_nScore = s.m_nScore)
TW_COPY(CopyControl, d.m_nControl = s.m_nControl)

#undef TW_COPY

// The flows: the record owns copies; a result without flows gets one default flow.
void CopyFlows(cEdChara& d, const cEdChara& s)
{
    d.m_vFlow = s.m_vFlow;
    if (d.m_vFlow.empty()) d.m_vFlow.emplace_back();
}

constexpr tCharaCopy CopyName = InheritName<cEdChara>;
constexpr tCharaCopy CopyConds = InheritConds<cEdChara>;
constexpr tCharaCopy CopyGraphic = InheritGraphic<cEdChara>;
constexpr tCharaCopy CopyMark = InheritMark<cEdChara>;

const tCharaCopy CharaInheritTable[cEdChara::kInheritFlags] = {
    CopyName,        CopyType,       CopyGroupNumber, CopyCharaId,     CopyConds,       CopyStartFacing,
    CopyMemberCount,    CopyOffsetX,    CopyOffsetY,     CopyGraphic,     CopyAnimSet,     CopyDrawLayer,
    CopyItemIcon,    CopyCharaEffect, CopyDeathEffect, CopyMark,       CopyFixedDirection,   CopyFlyMode,
    CopyInvincible,  CopyBlockLike,  CopyScale,       CopyScrollSync,   CopySight,       CopyMaxHP,
    CopyMaxSP,       CopyBoxType,    CopyPower,       CopyImpact,      CopyHitEffect,   CopyDefence,
    CopyImpactResist, CopyStop,      CopyWake,        CopySightGroup,  CopyScore,       CopyControl,
    CopyFlows,
};

bool IsEmptyFlow(const cFlow& flow)
{
    return flow.m_nID == 0 && flow.m_nGroup == 0 && flow.m_nTrigger == 0 && flow.m_vCond.empty() &&
           flow.m_vKeyStep.empty() && flow.m_vCmd.empty();
}

} // namespace

void InsertInheritFlag(cSmallBytes& vFlag, size_t nAt)
{
    vFlag.resize(cEdChara::kInheritFlags, 0);
    vFlag.insert(vFlag.begin() + static_cast<std::ptrdiff_t>(nAt), 1);
    vFlag.resize(cEdChara::kInheritFlags);
}

cEdChara::cEdChara()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cEdChara::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_nInheritSource);
    AddMember(&m_nInheritIndex);
    AddMember(&m_nCondMode);
    AddMember(&m_bStayOn);
    AddMember(&m_nStartFacing);
    AddMember(&m_nMemberCount);
    AddMember(&m_nOffsetX);
    AddMember(&m_nOffsetStepX);
    AddMember(&m_nOffsetY);
    AddMember(&m_nOffsetStepY);
    AddMember(&m_bMirrorX);
    AddMember(&m_bMirrorY);
    AddMember(&m_nGraphic);
    AddMember(&m_nGraphicKind);
    AddMember(&m_nGraphicSub);
    AddMember(&m_nAnimSet);
    AddMember(&m_nDrawLayer);
    AddMember(&m_bItemIconHidden);
    AddMember(&m_nCharaEffect);
    if (nVersion >= 196) AddMember(&m_nEffectOption1);
    AddMember(&m_nEffectOption2);
    AddMember(&m_nDeathEffect);
    if (nVersion >= 196) AddMember(&m_nDeathOption);
    AddMember(&m_bMarkShown);
    AddMember(&m_nMarkIcon);
    AddMember(&m_nType);
    AddMember(&m_nPlayerNo);
    AddMember(&m_nGroupNumber);
    AddMember(&m_nCharaId);
    AddMember(&m_nFlyMode);
    AddMember(&m_bFixedDirection);
    AddMember(&m_bInvincible);
    if (nVersion >= 285) AddMember(&m_nColourVariation);
    AddMember(&m_bBlockLike);
    AddMember(&m_nScale);
    if (nVersion >= 210) AddMember(&m_bScrollSync);
    AddMember(&m_nSightShape);
    AddMember(&m_nSight);
    AddMember(&m_nMaxHP);
    AddMember(&m_nMaxSP);
    AddMember(&m_nStop);
    if (nVersion >= 201) AddMember(&m_nBoxType);
    AddMember(&m_nPower);
    AddMember(&m_nImpact);
    AddMember(&m_nHitEffect);
    if (nVersion >= 168) AddMember(&m_nDefence);
    AddMember(&m_nImpactResist);
    AddMember(&m_nScore);
    AddMember(&m_nControl);
    AddMember(&m_bSightMember);
    AddMember(&m_nSightGroup);
    AddMember(&m_nWakeMode);
    AddMember(&m_nWakeOption);
    AddString(&m_strName);
}

void cEdChara::SetDefaults()
{
    m_nCarriedItem = 0;
    Clear();
    m_vInheritFlag.assign(kInheritFlags, 0);
    m_nType = 1;
    m_nGroupNumber = 1;
    m_nDrawLayer = 3;
    m_nEffectOption2 = 1;
    m_nMaxHP = 10;
    m_nDefence = 0;
    m_nGraphicKind = 1;
    m_nGraphic = 0;
    m_nScale = 1;
    m_nStop = 10;
    m_bFixedDirection = 1;
    m_nControl = 1;
}

int cEdChara::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    LoadPlacement(pFile, m_nColumn, m_nRow, &m_nCarriedItem, m_vInheritFlag);
    if (!pFile->Failed()) LoadCondList(pFile, m_vCond);
    if (!pFile->Failed()) LoadFlowList(pFile, m_vFlow);
    if (ShouldRemoveTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);

    if (v < 834) {
        if (v < 168) {
            m_nDefence = 0;
            InsertInheritFlag(m_vInheritFlag, 27);
        }
        if (v < 196) {
            m_nEffectOption1 = 0;
            m_nDeathOption = 0;
        }
        if (v < 201) {
            m_nBoxType = 0;
            InsertInheritFlag(m_vInheritFlag, 24);
        }
        if (v < 206 && m_nBoxType > 1) m_nBoxType = static_cast<int8_t>(m_nBoxType + 1);
        if (v < 210) {
            m_bScrollSync = 0;
            InsertInheritFlag(m_vInheritFlag, 21);
        }
        if (v < 219) ConvertOldShotGraphic(m_nGraphicKind, m_nGraphic);
        if (v < 285) m_nColourVariation = 1;
    }
    InheritParams();
    Normalize();
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cEdChara::Save(cDataFile* pFile)
{
    Normalize();
    if (!cDataRec::Save(pFile)) return 0;
    SavePlacement(pFile, m_nColumn, m_nRow, &m_nCarriedItem, m_vInheritFlag);
    SaveCondList(pFile, m_vCond);
    SaveRecordList(pFile, m_vFlow);
    return pFile->Failed() ? 0 : 1;
}

void cEdChara::Normalize()
{
    if (IsCharaLinkOutOfRange(m_nInheritSource, m_nInheritIndex)) {
        m_nInheritSource = 0;
        m_nInheritIndex = 0;
    }
    if (m_nGraphicKind == 4 && IsDbRefOutOfRange(DB_CHARA_BMP, m_nGraphic)) m_nGraphic = 1;
    if (m_nScale <= 0) m_nScale = 1;
    if (IsDbRefOutOfRange(DB_ANIMSET, m_nAnimSet)) m_nAnimSet = 0;
    if (IsDbRefOutOfRange(DB_CHARA_EFFECT, m_nCharaEffect)) m_nCharaEffect = 0;
    if (IsDbRefOutOfRange(DB_CHARA_EFFECT, m_nDeathEffect)) m_nDeathEffect = 0;
    if (IsDbRefOutOfRange(DB_EFFECT, m_nHitEffect)) m_nHitEffect = 0;
    if (m_nType == 0) {
        m_bBlockLike = 0;
        m_nMemberCount = 0;
    }
    for (auto& flow : m_vFlow) flow.Validate();
    m_vFlow.erase(std::remove_if(m_vFlow.begin(), m_vFlow.end(), IsEmptyFlow), m_vFlow.end());
}

void cEdChara::CheckPaletteRefs()
{
    const tPaletteCounts counts = GetPaletteCounts();
    for (auto& flow : m_vFlow) flow.CheckPaletteRefs(counts);
}

void cEdChara::InheritParams() { ApplyInheritLink(*this, PaletteChara, CharaInheritTable); }

double cEdChara::GetOffsetX(int32_t i, int32_t nDirection) const
{
    double d = static_cast<double>(int64_t{m_nOffsetX} + int64_t{i} * m_nOffsetStepX);
    return nDirection == 1 && m_bMirrorX ? -d : d;
}

double cEdChara::GetOffsetY(int32_t i, int32_t nDirection) const
{
    double d = static_cast<double>(int64_t{m_nOffsetY} + int64_t{i} * m_nOffsetStepY);
    return nDirection == 1 && m_bMirrorY ? -d : d;
}
