#include "objects/Shot.h"

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/CharaBase.h"
#include "objects/PlayWorld.h"

cShot::cShot(cPlayWorld& world) : cStageObj(world) {}

cShot::~cShot() { SetLinks(nullptr, nullptr); }

void cShot::SetLinks(cCharaBase* pTarget, cCharaBase* pShooter)
{
    if (m_pTarget) m_pTarget->RemoveShotLink(this, 0);
    if (m_pShooter) m_pShooter->RemoveShotLink(this, kParentSlot);
    m_pTarget = pTarget;
    m_pShooter = pShooter;
    if (m_pTarget) m_pTarget->AddShotLink(this, 0);
    if (m_pShooter) m_pShooter->AddShotLink(this, kParentSlot);
}

void cShot::RefreshBoxX()
{
    m_HitArea.m_dLeft = static_cast<double>(WrapInt32(int64_t{TruncToInt(m_dX)} + m_HitArea.m_nOffX));
    m_HitArea.m_dRight = m_HitArea.m_dLeft + m_HitArea.m_nWidth - 1;
}

void cShot::RefreshBoxY()
{
    m_HitArea.m_dTop = static_cast<double>(WrapInt32(int64_t{TruncToInt(m_dY)} + m_HitArea.m_nOffY));
    m_HitArea.m_dBottom = m_HitArea.m_dTop + m_HitArea.m_nHeight - 1;
}

int32_t cShot::ClampShotX()
{
    const cScrollAxis& ax = ScrollX();
    const int32_t w = m_nBoxW;
    const int32_t nMargin = WrapInt32(int64_t{ax.m_nMargin} * 32);
    int32_t nCode = 0;
    if (m_dX < 0) {
        if (w < nMargin) {
            m_dX = 0;
            nCode = kClampMapEdge;
        }
    } else if (ax.m_nOuterBound <= m_dX + w - 1 && w < nMargin) {
        m_dX = WrapInt32(int64_t{ax.m_nOuterBound} - w);
        nCode = kClampMapEdge;
    }
    m_dRight = m_dX + w - 1;
    RefreshBoxX();
    m_nColL = TruncToInt(m_dX) >> 5;
    m_nColR = TruncToInt(m_dRight) >> 5;
    return nCode;
}

void cShot::ApplyScale(int32_t nScale)
{
    m_HitArea.m_nOffX = WrapInt32(int64_t{m_HitArea.m_nBaseOffX} * nScale);
    m_HitArea.m_nOffY = WrapInt32(int64_t{m_HitArea.m_nBaseOffY} * nScale);
    m_HitArea.m_nWidth = WrapInt32(int64_t{m_HitArea.m_nBaseWidth} * nScale);
    m_HitArea.m_nHeight = WrapInt32(int64_t{m_HitArea.m_nBaseHeight} * nScale);
    ClampShotX();
    ClampToStageY(2);
}

int32_t cShot::AdjustYForScale(int32_t nNew, int32_t nOld, int32_t)
{
    if (nNew == nOld) return 0;
    m_dY -= WrapInt32((int64_t{nNew} - nOld) * (m_nBaseBoxH >> 1));
    return ClampToStageY(2);
}

void cShot::HashState(cStateHash& hash) const
{
    cStageObj::HashState(hash);
    hash.Add(m_nShooterId);
    hash.Add(m_bIsShot);
    hash.Add(m_nRangeLeft);
    hash.Add(m_nLifeLeft);
    hash.Add(m_nTicks);
    hash.Add(m_nFrame);
    hash.Add(m_dAccel);
    hash.Add(m_dMoveSpeed);
    hash.Add(m_dOwnVx);
    hash.Add(m_dOwnVy);
    hash.Add(m_bAccel);
    hash.Add(m_nTurnAt);
    hash.Add(m_nStopAt);
    hash.Add(m_bMoveDone);
    hash.Add(m_dWavePhase);
    hash.Add(m_dWaveAcc);
    hash.Add(m_dWaveSin);
    hash.Add(m_dWaveCos);
    hash.Add(m_HitArea.m_dLeft);
    hash.Add(m_HitArea.m_dTop);
    hash.Add(static_cast<int64_t>(m_HitList.size()));
    hash.Add(m_pTarget ? m_pTarget->m_nId : -1);
    hash.Add(m_pShooter ? m_pShooter->m_nId : -1);
    hash.Add(m_bRemoveRequest);
}
