#include "objects/Movement.h"

#include <cmath>

#include "base/Trunc.h"
#include "objects/CharaBase.h"
#include "objects/PlayWorld.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/OutRule.h"
#include "stagedata/Stage.h"

int32_t ScreenCentreX(const cStageObj& obj) { return WrapInt32(int64_t{obj.m_rcDraw.left} + (obj.m_nDrawW >> 1)); }
int32_t ScreenCentreY(const cStageObj& obj) { return WrapInt32(int64_t{obj.m_rcDraw.top} + (obj.m_nDrawH >> 1)); }

int32_t AxisRuns(const cScrollAxis& axis) { return axis.m_dAutoSpeed != 0 && axis.m_bAtLimit == 0 ? 1 : 0; }

double AxisAutoStep(const cScrollAxis& axis) { return axis.m_bAtLimit ? 0.0 : axis.m_dAutoSpeed; }

// ---------------------------------------------------------------------------
// Keep area

int32_t IsOutsideKeepArea(const cStageObj& obj, const cOutRule& rule)
{
    if (obj.m_bOnScreen) return 0;
    const cScrollAxis& ax = obj.ScrollX();
    const cScrollAxis& ay = obj.ScrollY();
    // A margin in blocks times 32 is a 32-bit product, wrapping for a huge
    // margin from the stage file rather than overflowing.
    auto Dots = [](int32_t nBlocks) { return static_cast<double>(WrapInt32(int64_t{nBlocks} * 32)); };
    if (rule.m_bLeft && TruncToInt(ax.m_dPos - Dots(rule.m_nLeftMargin)) >= obj.m_dRight) return 1;
    if (rule.m_bRight && TruncToInt(Dots(rule.m_nRightMargin) + ax.m_dPos + 640) <= obj.m_dX) return 1;
    if (rule.m_bBottom && TruncToInt(Dots(rule.m_nBottomMargin) + ay.m_dPos + 480) <= obj.m_dY) return 1;
    if (rule.m_bTop && TruncToInt(ay.m_dPos - Dots(rule.m_nTopMargin)) >= obj.m_dBottom) return 1;
    // Touching the outermost dot of the map counts as outside, whatever the sides.
    if (obj.m_dX <= 0 || ax.m_nOuterBound - 1 <= obj.m_dRight) return 1;
    if (obj.m_dY <= 0 || ay.m_nOuterBound - 1 <= obj.m_dBottom) return 1;
    return 0;
}

int32_t cCharaBase::IsOutsideKeepArea(const cOutRule& rule) const { return ::IsOutsideKeepArea(*this, rule); }

// ---------------------------------------------------------------------------
// Circles and waves

double CircleStep(const cStage& stage, int32_t nRadius, int32_t nAngleRate, double& dPhase, double dStep,
                  double dOffset)
{
    const double b = stage.m_dSubSteps;
    const double r = nAngleRate * 0.017453292519943295;
    const double dResult = nRadius * r * std::cos(r * (dPhase / b + dOffset)) / b;
    dPhase = dPhase + dStep;
    if (dPhase >= 360 * b) dPhase = dPhase - 360 * b;
    return dResult;
}

double CircleStepAccel(const cStage& stage, int32_t nRadius, int32_t nAngleRate, double& dPhase, double dStep,
                       double dOffset)
{
    const double b = stage.m_dSubSteps;
    const double r = nAngleRate * 0.017453292519943295;
    const double dResult = -(nRadius * r * std::sin(r * (dPhase / b + dOffset)) * (r / b)) / b;
    dPhase = dPhase + dStep;
    if (dPhase >= 360 * b) dPhase = dPhase - 360 * b;
    return dResult;
}

// ---------------------------------------------------------------------------
// Aiming

namespace {
int32_t DirOf(double dVx) { return dVx < 0 ? 1 : dVx > 0 ? 2 : 0; }

// Each axis that scrolls by itself adds (nSign 1) or takes away (-1) its step.
void AddScroll(const cPlayWorld& world, double& dVx, double& dVy, int32_t nSign)
{
    if (AxisRuns(world.m_ScrollX)) dVx = nSign > 0 ? dVx + world.m_ScrollX.m_dAutoSpeed : dVx - world.m_ScrollX.m_dAutoSpeed;
    if (AxisRuns(world.m_ScrollY)) dVy = nSign > 0 ? dVy + world.m_ScrollY.m_dAutoSpeed : dVy - world.m_ScrollY.m_dAutoSpeed;
}

// The velocity of a mover that moves with the scroll, solved so that the
// point is met along the straight line while the view moves: the speed
// relative to the stage keeps the straight speed U. 0 where the solve has no
// answer: without a root the velocity is left as it was, past the root the
// leading axis keeps it.
int32_t SolveSynced(const cPlayWorld& world, double& dVx, double& dVy, double dx, double dy)
{
    const double sx = AxisAutoStep(world.m_ScrollX);
    const double sy = AxisAutoStep(world.m_ScrollY);
    const double U = std::sqrt(dVx * dVx + dVy * dVy);
    const double dNumer = sy * sy * (dx * dx) + sx * sx * (dy * dy) - 2 * sx * sy * dy * dx;
    if (std::fabs(dy) < std::fabs(dx)) {
        const double dx2 = dx * dx;
        const double W = 1 + dy * dy / dx2;
        const double Y = (2 * (dy * dy) * sx - 2 * sy * dy * dx) / dx2;
        const double C = dNumer / dx2 - U * U;
        const double D = Y * Y - 4 * W * C;
        if (D < 0) return 0;
        const double q = (Y + std::sqrt(D)) / (2 * W);
        const double vx = dx >= 0 ? q : -q;
        dVx = vx; // kept even where the solve stops below
        if (sx - vx == 0) return 0;
        const double t = -dx / (sx - vx);
        if (t == 0) return 0;
        dVy = (dy + t * sy) / t;
        return 1;
    } else {
        const double dy2 = dy * dy;
        if (dy2 == 0) return 0;
        const double W = 1 + dx * dx / dy2;
        const double Y = (2 * (dx * dx) * sy - 2 * sx * dy * dx) / dy2;
        const double C = dNumer / dy2 - U * U;
        const double D = Y * Y - 4 * W * C;
        if (D < 0) return 0;
        const double q = (Y + std::sqrt(D)) / (2 * W);
        const double vy = dy >= 0 ? q : -q;
        dVy = vy;
        if (sy - vy == 0) return 0;
        const double t = -dy / (sy - vy);
        if (t == 0) return 0;
        dVx = (dx + t * sx) / t;
        return 1;
    }
}
} // namespace

int32_t AimVelocity(cPlayWorld& world, double& dVx, double& dVy, int32_t& nDir, const cStageObj* pMover,
                    double dFromX, double dFromY, double dToX, double dToY, double dSpeed, int32_t bKeepSynced,
                    int32_t bNoFlee, int32_t bArrive)
{
    const double dx = dToX - dFromX;
    const double dy = dToY - dFromY;
    dVx = 0.0;
    dVy = 0.0;
    const int32_t bLegacy214 = SystemData.m_Legacy214;
    if (!bNoFlee && dSpeed < 0) {
        // Away from the point, diagonally, |speed| in all.
        const double s = -(kInvSqrt2 * dSpeed);
        dVx = dFromX < dToX ? -s : s;
        dVy = dFromY < dToY ? -s : s;
        nDir = DirOf(dVx);
        if (bLegacy214) {
            AddScroll(world, dVx, dVy, 1);
        } else if (pMover) {
            const int32_t bSynced = pMover->m_bAutoScrollSync != 0;
            if (bKeepSynced ? !bSynced : bSynced) AddScroll(world, dVx, dVy, -1);
        }
        return 0;
    }
    double dist = std::sqrt(dx * dx + dy * dy);
    if (dist == 0) dist = 1.0;
    dVx = dx / dist * dSpeed;
    dVy = dy / dist * dSpeed;
    if (bLegacy214) {
        AddScroll(world, dVx, dVy, 1);
    } else if (pMover) {
        const int32_t bSynced = pMover->m_bAutoScrollSync != 0;
        if (!bSynced) {
            AddScroll(world, dVx, dVy, -1);
        } else if (!bKeepSynced && (AxisRuns(world.m_ScrollX) || AxisRuns(world.m_ScrollY))) {
            // Where the solve has no answer the movement returns at once: the
            // direction keeps what it had and no arrival is reported.
            if (!SolveSynced(world, dVx, dVy, dx, dy)) return 0;
        }
    }
    nDir = DirOf(dVx);
    if (bArrive && std::fabs(dx) <= std::fabs(dSpeed) && std::fabs(dy) <= std::fabs(dSpeed)) return 1;
    return 0;
}

int32_t ApproachStepX(cPlayWorld& world, double& dVx, double& dVy, int32_t& nDir, const cStageObj* pMover,
                      double dFromX, double dToX, double dSpeed, int32_t bKeepSynced, int32_t bArrive)
{
    if (dFromX < dToX) {
        dVx = dSpeed;
        nDir = 2;
    } else {
        dVx = -dSpeed;
        nDir = 1;
    }
    if (!bKeepSynced && pMover && pMover->m_bAutoScrollSync && SystemData.m_Legacy214 && AxisRuns(world.m_ScrollX))
        dVx += world.m_ScrollX.m_dAutoSpeed;
    dVy = 0.0;
    return bArrive && std::fabs(dFromX - dToX) < std::fabs(dSpeed) ? 1 : 0;
}

int32_t ApproachStepY(cPlayWorld& world, double& dVx, double& dVy, int32_t& nDir, const cStageObj* pMover,
                      double dFromY, double dToY, double dSpeed, int32_t bKeepSynced, int32_t bArrive)
{
    dVy = dFromY < dToY ? dSpeed : -dSpeed;
    nDir = 0;
    if (!bKeepSynced && pMover && pMover->m_bAutoScrollSync && SystemData.m_Legacy214 && AxisRuns(world.m_ScrollY))
        dVy += world.m_ScrollY.m_dAutoSpeed;
    dVx = 0.0;
    return bArrive && std::fabs(dFromY - dToY) < std::fabs(dSpeed) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Moves of a character toward a point

namespace {
const cEdMove* MoveOf(const cFlowCmdRun& run) { return run.m_pCmd ? run.m_pCmd->m_pMove.get() : nullptr; }
} // namespace

void cCharaBase::GetMoveTarget(double& dX, double& dY, const cFlowCmdRun& run) const
{
    // The record calls them "no y movement" (moves horizontally only) and
    // "no x movement" (vertically only).
    const cEdMove* pMove = MoveOf(run);
    const int32_t bHorizontalOnly = pMove ? pMove->m_bNoYMove : 0;
    const int32_t bVerticalOnly = pMove ? pMove->m_bNoXMove : 0;
    if (bHorizontalOnly) {
        dX = static_cast<double>(int64_t{ScreenCentreX(*this)} + run.m_nTargetX);
    } else if (bVerticalOnly) {
        dY = static_cast<double>(int64_t{ScreenCentreY(*this)} + run.m_nTargetY);
    } else {
        dX = static_cast<double>(int64_t{ScreenCentreX(*this)} + run.m_nTargetX);
        dY = static_cast<double>(int64_t{ScreenCentreY(*this)} + run.m_nTargetY);
    }
}

namespace {
// Stop-on-arrival of the command's movement record. The record holds no
// keep-screen-places member, so the draw rectangles are always refreshed.
int32_t StopsOnArrival(const cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    return pMove && pMove->m_bStopAtTarget ? 1 : 0;
}

void RefreshRects(cCharaBase& chara, cStageObj* pMover)
{
    chara.cStageObj::UpdateScreenRect();
    if (pMover) pMover->cStageObj::UpdateScreenRect();
}
} // namespace

int32_t cCharaBase::MoveTowardXY(cFlowCmdRun& run, cStageObj* pMover, double dToX, double dToY, int32_t bKeepSynced,
                                 int32_t bArrive)
{
    const int32_t nResult = AimVelocity(World(), run.m_dVX, run.m_dVY, run.m_nFaceReq, pMover, ScreenCentreX(*this),
                                        ScreenCentreY(*this), dToX, dToY, run.m_dSpeed, bKeepSynced, 0, bArrive);
    if (nResult == 1 && StopsOnArrival(run)) {
        RefreshRects(*this, pMover);
        return ArriveAt(TruncToInt(dToX), TruncToInt(dToY), &run);
    }
    return nResult;
}

int32_t cCharaBase::MoveTowardX(cFlowCmdRun& run, cStageObj* pMover, double dToX, int32_t bKeepSynced, int32_t bArrive)
{
    const int32_t nResult = ApproachStepX(World(), run.m_dVX, run.m_dVY, run.m_nFaceReq, pMover, ScreenCentreX(*this),
                                          dToX, run.m_dSpeed, bKeepSynced, bArrive);
    if (nResult == 1 && StopsOnArrival(run)) {
        RefreshRects(*this, pMover);
        return ArriveAtX(TruncToInt(dToX), &run);
    }
    return nResult;
}

int32_t cCharaBase::MoveTowardY(cFlowCmdRun& run, cStageObj* pMover, double dToY, int32_t bKeepSynced, int32_t bArrive)
{
    const int32_t nResult = ApproachStepY(World(), run.m_dVX, run.m_dVY, run.m_nFaceReq, pMover, ScreenCentreY(*this),
                                          dToY, run.m_dSpeed, bKeepSynced, bArrive);
    if (nResult == 1 && StopsOnArrival(run)) {
        RefreshRects(*this, pMover);
        return ArriveAtY(TruncToInt(dToY), &run);
    }
    return nResult;
}

int32_t DirFromInput(const cPlayWorld& world, int32_t nIndex, int32_t bRule, int32_t nFacing)
{
    // Replays keep the rule of the version that recorded them.
    if (world.m_nPlaybackVersion == 778 || world.m_nPlaybackVersion == 779) bRule = 0;
    else if (world.m_nPlaybackVersion > 0 && world.m_nPlaybackVersion <= 777) bRule = 1;
    const int32_t nFacingDir = nFacing == 1 ? 3 : 2;
    static const int32_t kTable[10] = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};
    if (nIndex == 0 || (!bRule && nIndex == 9)) return nFacingDir;
    if (nIndex < 0 || nIndex > 9) return nFacingDir;
    return kTable[nIndex];
}
