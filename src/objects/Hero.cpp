#include "objects/Hero.h"

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"

cHero::cHero(cPlayWorld& world) : cCharaBase(world) {}

cHero::~cHero() = default;

namespace {
void ScaleArea(cHitArea& area, int32_t s)
{
    area.m_nOffX = WrapInt32(int64_t{area.m_nBaseOffX} * s);
    area.m_nOffY = WrapInt32(int64_t{area.m_nBaseOffY} * s);
    area.m_nWidth = WrapInt32(int64_t{area.m_nBaseWidth} * s);
    area.m_nHeight = WrapInt32(int64_t{area.m_nBaseHeight} * s);
}

void RefreshAreaX(cHitArea& area, int32_t x)
{
    area.m_dLeft = static_cast<double>(WrapInt32(int64_t{x} + area.m_nOffX));
    area.m_dRight = area.m_dLeft + area.m_nWidth - 1;
}

void RefreshAreaY(cHitArea& area, int32_t y)
{
    area.m_dTop = static_cast<double>(WrapInt32(int64_t{y} + area.m_nOffY));
    area.m_dBottom = area.m_dTop + area.m_nHeight - 1;
}

// The view centred on the hero's box, kept within its scroll range.
void FollowAxis(cScrollAxis& axis, double dPos, int32_t nHalfView, int32_t nSize, int32_t nView)
{
    if (axis.m_bAutoOn) return;
    axis.m_dPos = dPos - (nHalfView - (nSize >> 1));
    if (axis.m_nFirst > axis.m_dPos) axis.m_dPos = axis.m_nFirst;
    else if (!(axis.m_nLast > axis.m_dPos + nView)) axis.m_dPos = static_cast<double>(int64_t{axis.m_nLast} - nView);
}
} // namespace

void cHero::ApplyScale(int32_t nScale)
{
    ScaleArea(m_BodyArea, nScale);
    ScaleArea(m_ShotArea, nScale);
    ScaleArea(m_ItemArea, nScale);
    ClampX();
    ClampY();
}

void cHero::RefreshBoxX()
{
    const int32_t x = TruncToInt(m_dX);
    RefreshAreaX(m_BodyArea, x);
    RefreshAreaX(m_ShotArea, x);
    RefreshAreaX(m_ItemArea, x);
}

void cHero::RefreshBoxY()
{
    const int32_t y = TruncToInt(m_dY);
    RefreshAreaY(m_BodyArea, y);
    RefreshAreaY(m_ShotArea, y);
    RefreshAreaY(m_ItemArea, y);
}

int32_t cHero::ClampX()
{
    FollowAxis(World().m_ScrollX, m_dX, 320, m_nBoxW, 640);
    const int32_t nCode = ClampToStageX(m_bFlying ? 0 : 1);
    m_dRight = m_dX + m_nBoxW - 1;
    return nCode;
}

int32_t cHero::ClampY()
{
    FollowAxis(World().m_ScrollY, m_dY, 240, m_nBoxH, 480);
    return ClampToStageY(m_bFlying ? 0 : 1);
}

int32_t cHero::MoveX()
{
    ReportMissing("hero movement");
    return 0;
}

int32_t cHero::MoveY()
{
    ReportMissing("hero movement");
    return 0;
}

int32_t cHero::ProcessFlows(int32_t)
{
    ReportMissing("hero flows pass");
    return m_nHp <= 0 ? 1 : 0;
}

void cHero::Jump(cFlowCmdRun*) { ReportMissing("hero jump"); }

void cHero::UpdateScreenRect()
{
    const cScrollAxis& ax = ScrollX();
    const cScrollAxis& ay = ScrollY();
    auto Edge = [](double dPos, const cScrollAxis& axis, int32_t nOff) {
        if (axis.m_bAutoOn) return WrapInt32(int64_t{TruncToInt(dPos)} - TruncToInt(axis.m_dPos) - nOff);
        return TruncToInt(dPos - axis.m_dPos - nOff);
    };
    m_rcDraw.left = Edge(m_dX, ax, m_nDrawOffX);
    m_rcDraw.top = Edge(m_dY, ay, m_nDrawOffY);
    m_rcDraw.right = WrapInt32(int64_t{m_rcDraw.left} + m_nDrawW - 1);
    m_rcDraw.bottom = WrapInt32(int64_t{m_rcDraw.top} + m_nDrawH - 1);
}

void cHero::HashState(cStateHash& hash) const
{
    cCharaBase::HashState(hash);
    hash.Add(m_nJumpHold);
    hash.Add(m_bJumpReady);
    hash.Add(m_bNoJump);
    hash.Add(m_dFloorStep);
    hash.Add(m_bJumpDone);
    hash.Add(m_nPrevFacing);
    hash.Add(m_bPosSaved);
    hash.Add(m_dSavedX);
    hash.Add(m_dSavedY);
    hash.Add(m_bRestoreOnDeath);
    for (int32_t n : m_TouchedItems) hash.Add(n);
    hash.Add(m_nFloorEffect);
    hash.Add(m_dFloorFactor);
    hash.Add(m_bFloorEffect);
    hash.Add(m_nBlockTimer);
    hash.Add(m_nFrames);
    hash.Add(m_ItemArea.m_dLeft);
    hash.Add(m_ItemArea.m_dTop);
}
