#include "stagedata/EdShot.h"

#include "stagedata/DbRefs.h"

cEdShot::cEdShot()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cEdShot::SetDefaults()
{
    Clear();
    m_bMirrorAngle = 1;
    m_bMirrorOffsetX = 1;
    m_nSetting72 = 1;
    m_nSize = 1;
}

void cEdShot::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_nShots, 1);
    AddMember(&m_nShotKind, 1);
    AddMember(m_nKindParam, 3);

    if (nVersion >= 671) AddMember(&m_nAim, 1);
    AddMember(&m_nDirection, 1);
    AddMember(&m_bAimed, 1);
    if (nVersion >= 767) AddMember(&m_nKindTargetSlot, 1);

    AddMember(&m_nStartAngle, 1);
    AddMember(&m_nAngleStep, 1);
    if (nVersion >= 158) AddMember(&m_bMirrorAngle, 1);
    AddMember(&m_nSpread, 1);
    AddMember(&m_nSetting56, 1);
    AddMember(&m_nVolleys, 1);

    AddMember(&m_nOffsetX, 1);
    AddMember(&m_nStepX, 1);
    AddMember(&m_nOffsetY, 1);
    AddMember(&m_nStepY, 1);
    AddMember(&m_bMirrorOffsetX, 1);
    AddMember(&m_bMirrorOffsetY, 1);
    AddMember(&m_nGraphic, 1);

    AddMember(&m_nSetting70, 1);
    AddMember(&m_nSetting71, 1);
    AddMember(&m_nSetting72, 1);
    AddMember(&m_nFaction, 1);
    AddMember(&m_nSetting74, 1);
    AddMember(&m_nSize, 1);
    AddMember(&m_nSetting76, 1);
    AddMember(&m_nMoveKind, 1);

    AddMember(m_nMoveParam, 3);
    if (nVersion >= 767) AddMember(&m_nMoveTargetSlot, 1);
    if (nVersion >= 211) AddMember(&m_bHoming, 1);
    AddMember(&m_nSpeed, 1);
    AddMember(&m_nSpeedStep, 1);

    if (nVersion >= 213) {
        AddMember(&m_nSetting90, 1);
        AddMember(&m_nSetting92, 1);
        AddMember(&m_nSetting94, 1);
    }

    // Value A is stored before the range switch, although declared after it.
    AddMember(&m_nValueA, 1);
    AddMember(&m_bRangeLimit, 1);
    AddMember(&m_nValueAStep, 1);
    AddMember(&m_bStopAtRangeEnd, 1);
    AddMember(&m_bLifetimeLimit, 1);
    AddMember(&m_nValueB, 1);
    AddMember(&m_nValueBStep, 1);

    AddMember(&m_nSetting108, 1);
    AddMember(&m_nSetting109, 1);
    if (nVersion >= 636) AddMember(&m_nSetting110, 1);
    AddMember(&m_nSetting111, 1);
    AddMember(&m_nSetting112, 1);
    AddMember(&m_nPower, 1);

    AddMember(&m_nSetting120, 1);
    AddMember(&m_nImpact, 1);
    AddMember(&m_nEffect, 1);
    AddMember(&m_nItemSource, 1);
    AddMember(&m_nItem, 1);
    AddMember(&m_nBlockSummonMode, 1);

    AddMember(&m_nSetting135, 1);
    if (nVersion >= 197) AddMember(&m_nSetting136, 1);
    AddMember(&m_nSummonPalette, 1);
    AddMember(&m_nSummonNumber, 1);
    AddMember(&m_nSummonFactionMode, 1);
    AddMember(&m_nSetting137, 1);
    AddMember(&m_bOppositeFacing, 1);
    if (nVersion >= 762) {
        AddMember(&m_nSetting139, 1);
        AddMember(&m_nSetting140, 1);
    }
}

int cEdShot::Load(cDataFile* pFile)
{
    // A part the file ends inside is converted and normalised as far as it was read.
    const int bOk = cDataRec::Load(pFile);
    if (nFileVersion < 834) {
        if (nFileVersion < 158) m_bMirrorAngle = 0;
        if (nFileVersion < 197) m_nSetting136 = m_nSetting135;
        if (nFileVersion < 212) m_bHoming = (m_nMoveKind >= 4 && m_nMoveKind <= 7) ? 1 : 0;
        if (nFileVersion < 213) {
            m_nSetting90 = 0;
            m_nSetting92 = 0;
            m_nSetting94 = 0;
        }
        if (nFileVersion < 636) m_nSetting110 = m_nSetting109;
        if (nFileVersion < 671) m_nAim = 0;
    }
    Normalize();
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cEdShot::Save(cDataFile* pFile)
{
    Normalize();
    return cDataRec::Save(pFile);
}

void cEdShot::Normalize()
{
    if (m_nSize <= 0) m_nSize = 1;
    if (IsDbRefOutOfRange(DB_EFFECT, m_nEffect)) m_nEffect = 0;
}

namespace {
int32_t Negate(int32_t n) { return static_cast<int32_t>(0u - static_cast<uint32_t>(n)); }
} // namespace

int32_t cEdShot::GetOffsetX(int32_t i, int32_t nFacing) const
{
    int32_t n = StepValue(m_nOffsetX, m_nStepX, i);
    return (nFacing == 1 && m_bMirrorOffsetX) ? Negate(n) : n;
}

int32_t cEdShot::GetOffsetY(int32_t i, int32_t nFacing) const
{
    int32_t n = StepValue(m_nOffsetY, m_nStepY, i);
    return (nFacing == 1 && m_bMirrorOffsetY) ? Negate(n) : n;
}

void MakeEdShot(std::shared_ptr<cEdShot>& pHolder) { pHolder = std::make_shared<cEdShot>(); }

void DeepCopyEdShot(std::shared_ptr<cEdShot>& pTarget, const std::shared_ptr<cEdShot>& pSource)
{
    pTarget.reset();
    if (!pSource) return;
    MakeEdShot(pTarget);
    *pTarget = *pSource;
}
