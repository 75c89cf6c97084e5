#include "objects/StageObj.h"

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/PlayWorld.h"
#include "stagedata/Stage.h"

namespace {
// Sizes and positions of objects are 32-bit values; sums and products of
// sizes read from data wrap in 32 bits instead of overflowing, so replays
// play the same.
int32_t Sub32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} - b); }
int32_t Mul32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} * b); }
} // namespace

cStageObj::cStageObj(cPlayWorld& world) : m_pWorld(&world) {}

cStageObj::~cStageObj() { m_Anim.Clear(); }

cStage& cStageObj::Stage() const { return m_pWorld->Stage(); }
const cScrollAxis& cStageObj::ScrollX() const { return m_pWorld->m_ScrollX; }
const cScrollAxis& cStageObj::ScrollY() const { return m_pWorld->m_ScrollY; }

void cStageObj::CopyFrom(const cStageObj& other)
{
    static_cast<cStageObjState&>(*this) = static_cast<const cStageObjState&>(other);
}

void cStageObj::Setup(int32_t nId, int32_t nControl, int32_t nPlayerNo, int32_t nBlockGroup, int32_t nGraphic,
                      const AnimStep* const* ppAnimTables, int32_t nStartSeq, int32_t nDrawOffX, int32_t nDrawOffY,
                      int32_t nBoxW, int32_t nBoxH, int32_t nDrawW, int32_t nDrawH, int32_t nFacing,
                      int32_t nFlyMode, int32_t nNumber)
{
    m_nId = nId;
    m_nControl = nControl;
    m_nPlayerNo = nPlayerNo;
    m_nBlockGroup = nBlockGroup;
    m_nGraphic = nGraphic;
    if (ppAnimTables) {
        m_Anim.Load(ppAnimTables);
        m_Anim.SetSequence(nStartSeq, 1);
    }
    m_nDrawOffX = m_nBaseDrawOffX = nDrawOffX;
    m_nDrawOffY = m_nBaseDrawOffY = nDrawOffY;
    m_nBoxW = m_nBaseBoxW = nBoxW;
    m_nBoxH = m_nBaseBoxH = nBoxH;
    m_nDrawW = m_nBaseDrawW = nDrawW;
    m_nDrawH = m_nBaseDrawH = nDrawH;
    m_nFacing = nFacing;
    m_nNumber = WrapInt16(nNumber);
    m_nLifeFrames = 2147483647;
    m_dVx = m_dVy = 0.0;
    m_dCmdVx = m_dCmdVy = 0.0;
    m_bActive = 0;
    m_bOnScreen = 0;
    m_bAppearLatched = 0;
    SetFlyMode(nFlyMode);
}

void cStageObj::SetScale(int32_t nNew, int32_t nOld, int32_t nFlag)
{
    if (nNew == nOld) return;
    m_nBoxW = Mul32(nNew, m_nBaseBoxW);
    m_nBoxH = Mul32(nNew, m_nBaseBoxH);
    m_nDrawOffX = Mul32(nNew, m_nBaseDrawOffX);
    m_nDrawOffY = Mul32(nNew, m_nBaseDrawOffY);
    m_nDrawW = Mul32(nNew, m_nBaseDrawW);
    m_nDrawH = Mul32(nNew, m_nBaseDrawH);
    AdjustForScale(nNew, nOld, nFlag);
    ApplyScale(nNew);
}

void cStageObj::AdjustForScale(int32_t nNew, int32_t nOld, int32_t nFlag)
{
    if (nNew == nOld) return;
    ShiftXForScale(nNew, nOld);
    AdjustYForScale(nNew, nOld, nFlag);
}

void cStageObj::ShiftXForScale(int32_t nNew, int32_t nOld)
{
    // The centre of the box stays where it was.
    m_dX -= Mul32(Sub32(nNew, nOld), m_nBaseBoxW >> 1);
    ClampToStageX(2);
}

void cStageObj::SetFlyMode(int32_t nMode)
{
    switch (nMode) {
    case 0: m_bFlying = 0; m_nFlyBlockMode = 1; break;
    case 1: m_bFlying = 1; m_nFlyBlockMode = 0; break;
    case 2: m_bFlying = 1; m_nFlyBlockMode = 1; break;
    case 3: m_bFlying = 1; m_nFlyBlockMode = 2; break;
    default: break;
    }
}

int32_t cStageObj::ClampToStageX(int32_t nMode)
{
    const cScrollAxis& ax = ScrollX();
    const int32_t w = m_nBoxW;
    const double dEnd = m_dX + w - 1;
    int32_t nCode = 0;
    switch (nMode) {
    case 0:
        if (m_dX < ax.m_nFirst) m_dX = ax.m_nFirst;
        else if (dEnd >= ax.m_nLast) m_dX = Sub32(ax.m_nLast, w);
        break;
    case 1:
        if (m_dX < ax.m_nBaseFirst) m_dX = ax.m_nBaseFirst;
        else if (dEnd >= ax.m_nBaseLast) m_dX = Sub32(ax.m_nBaseLast, w);
        else if (m_dX < ax.m_nFirst || dEnd >= ax.m_nLast) nCode = kClampOffView;
        break;
    case 2:
        if (m_dX < 0) {
            m_dX = 0;
            nCode = kClampMapEdge;
        } else if (dEnd >= ax.m_nOuterBound) {
            m_dX = Sub32(ax.m_nOuterBound, w);
            nCode = kClampMapEdge;
        } else if (m_dX < ax.m_nBaseFirst || dEnd >= ax.m_nBaseLast) {
            nCode = kClampOffStage;
        } else if (m_dX < ax.m_nFirst || dEnd >= ax.m_nLast) {
            nCode = kClampOffView;
        }
        break;
    default: break;
    }
    m_dRight = w + m_dX - 1;
    RefreshBoxX();
    m_nColL = TruncToInt(m_dX) >> 5;
    m_nColR = TruncToInt(m_dRight) >> 5;
    return nCode;
}

int32_t cStageObj::ClampToStageY(int32_t nMode)
{
    const cScrollAxis& ax = ScrollY();
    const int32_t h = m_nBoxH;
    const double dEnd = m_dY + h - 1;
    // An object taller than the margin is never pushed back into the map.
    const int32_t nMarginH = Mul32(ax.m_nMargin, 32);
    int32_t nCode = 0;
    switch (nMode) {
    case 0:
        if (m_dY < ax.m_nFirst) m_dY = ax.m_nFirst;
        else if (dEnd >= ax.m_nLast) m_dY = Sub32(ax.m_nLast, h);
        break;
    case 1:
        if (m_dY < ax.m_nBaseFirst) m_dY = ax.m_nBaseFirst;
        else if (dEnd >= ax.m_nBaseLast) m_dY = Sub32(ax.m_nBaseLast, h);
        else if (m_dY < ax.m_nFirst) nCode = kClampOffView;
        else if (dEnd >= ax.m_nLast) nCode = kClampBelowView;
        break;
    case 2:
        if (m_dY < 0) {
            if (h < nMarginH) {
                m_dY = 0;
                nCode = kClampMapEdge;
            }
        } else if (dEnd >= ax.m_nOuterBound) {
            if (h < nMarginH) {
                m_dY = Sub32(ax.m_nOuterBound, h);
                nCode = kClampMapBottom;
            }
        } else if (m_dY < ax.m_nBaseFirst) {
            nCode = kClampOffStage;
        } else if (dEnd >= ax.m_nBaseLast) {
            nCode = kClampBelowStage;
        } else if (m_dY < ax.m_nFirst) {
            nCode = kClampOffView;
        } else if (dEnd >= ax.m_nLast) {
            nCode = kClampBelowView;
        }
        break;
    default: break;
    }
    m_dBottom = h + m_dY - 1;
    RefreshBoxY();
    m_nRowT = TruncToInt(m_dY) >> 5;
    m_nRowB = TruncToInt(m_dBottom) >> 5;
    return nCode;
}

int32_t cStageObj::MoveStepX(int32_t nMode)
{
    const double dLimit = Stage().m_dSpeedLimitPerStep;
    if (m_dVx > dLimit) m_dVx = dLimit;
    else if (m_dVx < -dLimit) m_dVx = -dLimit;
    m_dX += m_dVx;
    return ClampToStageX(nMode);
}

int32_t cStageObj::MoveStepY(int32_t nMode)
{
    const double dLimit = Stage().m_dSpeedLimitPerStep;
    if (m_dVy > dLimit) m_dVy = dLimit;
    else if (m_dVy < -dLimit) m_dVy = -dLimit;
    m_dY += m_dVy;
    return ClampToStageY(nMode);
}

void cStageObj::ApplyGravity()
{
    if (!m_bFlying) m_dVy += Stage().m_dGravityPerStep;
}

void cStageObj::Decelerate(double& dSpeed, int32_t bOn) const
{
    if (!bOn) return;
    // Toward 0, and exactly 0 where it would change sign.
    if (dSpeed > 0) {
        dSpeed -= m_dDecel;
        if (dSpeed < 0) dSpeed = 0.0;
    } else if (dSpeed < 0) {
        dSpeed += m_dDecel;
        if (dSpeed > 0) dSpeed = 0.0;
    }
}

void cStageObj::SplitImpactSpeed(double& dVx, double& dVy, int8_t nPower, double dDx, double dDy) const
{
    if (nPower == 0) return;
    const double dSum = std::fabs(dDx) + std::fabs(dDy);
    if (dSum == 0) {
        dVx = 0.0;
        dVy = 0.0;
        return;
    }
    const double h = Stage().m_dSubSteps;
    // A speed that decays by 1/h a sub-step and travels 16 dots per half block.
    auto Speed = [h](double p) {
        if (p > 0) return (std::sqrt(1 + 128 * h * p) - 1) / (2 * h);
        if (p < 0) return -(std::sqrt(1 - 128 * h * p) - 1) / (2 * h);
        return 0.0;
    };
    const double px = dDx * nPower / dSum;
    const double py = dDy * nPower / dSum;
    dVx = Speed(px);
    dVy = Speed(py);
}

void cStageObj::UpdateScreenRect()
{
    const cScrollAxis& ax = ScrollX();
    const cScrollAxis& ay = ScrollY();
    // Rule 1, the ground rule: the offset taken off before the scroll is truncated.
    auto Ground = [](double dPos, int32_t nOff, double dScroll) {
        return TruncToInt((dPos - nOff) - TruncToInt(dScroll));
    };
    // Rule 2, a flyer under a still view: each part truncated on its own.
    auto Still = [](double dPos, int32_t nOff, double dScroll) {
        return WrapInt32(int64_t{TruncToInt(dPos)} - TruncToInt(dScroll) - nOff);
    };
    int32_t nLeft = 0;
    int32_t nTop = 0;
    if (!m_bFlying) {
        nLeft = Ground(m_dX, m_nDrawOffX, ax.m_dPos);
        nTop = Ground(m_dY, m_nDrawOffY, ay.m_dPos);
    } else {
        if (ax.m_dAutoSpeed == 0 || ax.m_bAtLimit) nLeft = Still(m_dX, m_nDrawOffX, ax.m_dPos);
        else if (m_bAutoScrollSync) nLeft = WrapInt32(int64_t{TruncToInt(m_dX - ax.m_dPos)} - m_nDrawOffX);
        else nLeft = Ground(m_dX, m_nDrawOffX, ax.m_dPos);
        // Under a running vertical scroll a flyer is drawn one dot lower, synchronised or not.
        if (ay.m_dAutoSpeed == 0 || ay.m_bAtLimit) nTop = Still(m_dY, m_nDrawOffY, ay.m_dPos);
        else nTop = WrapInt32(int64_t{TruncToInt(m_dY - ay.m_dPos)} - m_nDrawOffY + 1);
    }
    m_rcDraw.left = nLeft;
    m_rcDraw.top = nTop;
    m_rcDraw.right = WrapInt32(int64_t{nLeft} + m_nDrawW - 1);
    m_rcDraw.bottom = WrapInt32(int64_t{nTop} + m_nDrawH - 1);
}

int32_t cStageObj::IsOnScreen() const { return IsOnScreenAxes(0, 0); }

int32_t cStageObj::IsOnScreenAxes(int32_t bSkipX, int32_t bSkipY) const
{
    const double sx = ScrollX().m_dPos;
    const double sy = ScrollY().m_dPos;
    if (!bSkipX && !(m_dRight >= sx && sx + 640 > m_dX)) return 0;
    if (!bSkipY && !(m_dBottom >= sy && sy + 480 > m_dY)) return 0;
    return 1;
}

int32_t cStageObj::IsInsideStage(int32_t bWhole) const
{
    const cScrollAxis& ax = ScrollX();
    const cScrollAxis& ay = ScrollY();
    if (bWhole)
        return m_dX >= 0 && m_dRight < ax.m_nOuterBound && m_dY >= 0 && m_dBottom < ay.m_nOuterBound ? 1 : 0;
    return m_dX >= ax.m_nBaseFirst && m_dRight < ax.m_nBaseLast && m_dY >= ay.m_nBaseFirst &&
                   m_dBottom < ay.m_nBaseLast
               ? 1
               : 0;
}

int32_t cStageObj::HitsBlockAtCorners()
{
    cPlayWorld& world = World();
    const int32_t aCol[4] = {m_nColL, m_nColL, m_nColR, m_nColR};
    const int32_t aRow[4] = {m_nRowT, m_nRowB, m_nRowT, m_nRowB};
    for (int i = 0; i < 4; ++i) {
        cBlockCell& cell = world.m_BlockMap.At(world.CellIndex(aCol[i], aRow[i]));
        if (cell.GetHitType(m_nBlockGroup) != 0) return 1;
    }
    return 0;
}

void cStageObj::HashState(cStateHash& hash) const
{
    hash.Add(m_nId);
    hash.Add(m_nLifeFrames);
    hash.Add(m_nFacing);
    hash.Add(m_nNumber);
    hash.Add(m_nGraphic);
    m_Anim.HashState(hash);
    hash.Add(m_rcDraw.left);
    hash.Add(m_rcDraw.top);
    hash.Add(m_rcDraw.right);
    hash.Add(m_rcDraw.bottom);
    hash.Add(m_nDrawOffX);
    hash.Add(m_nDrawOffY);
    hash.Add(m_nDrawW);
    hash.Add(m_nDrawH);
    hash.Add(m_nControl);
    hash.Add(m_nPlayerNo);
    hash.Add(m_nBlockGroup);
    hash.Add(m_dX);
    hash.Add(m_dY);
    hash.Add(m_dRight);
    hash.Add(m_dBottom);
    hash.Add(m_dVx);
    hash.Add(m_dVy);
    hash.Add(m_dCmdVx);
    hash.Add(m_dCmdVy);
    hash.Add(m_dDecel);
    hash.Add(m_bDecelX);
    hash.Add(m_bDecelY);
    hash.Add(m_bAutoScrollSync);
    hash.Add(m_nBoxW);
    hash.Add(m_nBoxH);
    hash.Add(m_bFlying);
    hash.Add(m_nFlyBlockMode);
    hash.Add(m_bActive);
    hash.Add(m_bOnScreen);
    hash.Add(m_bAppearLatched);
}
