#include "stagedata/EdMove.h"

cEdMove::cEdMove()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cEdMove::SetDefaults()
{
    Clear();
    m_bMirrorAngle = 1;
    m_bUseX = 1;
    m_bUseY = 1;
    m_bEndAtTarget = 1;
    m_bMirrorTargetX = 1;
    m_bTurnWithChara = 1;
    m_nSpeed = 10;
    m_dInertiaFactor = 1.0;
}

void cEdMove::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_nTargetMode, 1);
    AddMember(&m_nDirection, 1);
    AddMember(&m_nAngle, 1);
    AddMember(&m_nAngleStep, 1);
    if (nVersion >= 158) AddMember(&m_bMirrorAngle, 1);
    AddMember(&m_bUseX, 1);
    AddMember(&m_bUseY, 1);
    AddMember(&m_nTargetXBlocks, 1);
    AddMember(&m_nTargetYBlocks, 1);
    AddMember(&m_nTargetXDots, 1);
    AddMember(&m_nTargetYDots, 1);
    AddMember(&m_nCoordMode, 1);
    AddMember(&m_bEndAtTarget, 1);
    AddMember(&m_bNoXMove, 1);
    AddMember(&m_bNoYMove, 1);
    AddMember(&m_bMirrorTargetX, 1);
    AddMember(&m_bMirrorTargetY, 1);
    AddMember(&m_bTurnWithChara, 1);
    AddMember(&m_bStopAtTarget, 1);
    if (nVersion >= 162) AddMember(&m_bKeepFacing, 1);
    AddMember(&m_nTimeSpeedMode, 1);
    AddMember(&m_nSpeed, 1);
    AddMember(&m_nSpeedStep, 1);
    AddMember(&m_nDistance, 1);
    AddMember(&m_nDistanceStep, 1);
    if (nVersion >= 159) AddMember(&m_nDistanceUnit, 1);
    AddMember(&m_nRadius, 1);
    AddMember(&m_nRadiusStep, 1);
    AddMember(&m_bInertia, 1);
    AddMember(&m_nInertiaSpeed, 1);
    AddMember(&m_dInertiaFactor, 1);
    if (nVersion >= 162) AddMember(&m_nAnimKind, 1);
    if (nVersion >= 767) AddMember(&m_nTargetSlot, 1);
}

int cEdMove::Load(cDataFile* pFile)
{
    // A part the file ends inside is converted as far as it was read.
    const int bOk = cDataRec::Load(pFile);
    if (nFileVersion < 158) m_bMirrorAngle = 0;
    if (nFileVersion < 159) m_nDistanceUnit = 0;
    if (nFileVersion < 162) {
        m_bKeepFacing = 0;
        m_nAnimKind = 0;
    }
    // The standing animation entered the list as 1 at version 830.
    if (nFileVersion < 830 && m_nAnimKind == 1) m_nAnimKind = 2;
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cEdMove::Save(cDataFile* pFile) { return cDataRec::Save(pFile); }

void MakeEdMove(std::shared_ptr<cEdMove>& pHolder) { pHolder = std::make_shared<cEdMove>(); }

void DeepCopyEdMove(std::shared_ptr<cEdMove>& pTarget, const std::shared_ptr<cEdMove>& pSource)
{
    pTarget.reset();
    if (!pSource) return;
    MakeEdMove(pTarget);
    *pTarget = *pSource;
}
