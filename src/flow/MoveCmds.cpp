#include "flow/MoveCmds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Input.h"
#include "app/MainWindow.h"
#include "base/Trunc.h"
#include "flow/CmdTable.h"
#include "objects/CharaBase.h"
#include "objects/CharaDef.h"
#include "objects/Chara.h"
#include "objects/FlowRun.h"
#include "objects/Movement.h"
#include "objects/PlayWorld.h"
#include "objects/Units.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;

int32_t SubSteps(const cStage& stage) { return stage.m_nSubSteps > 0 ? stage.m_nSubSteps : 1; }

// The editor's angles and offsets are for a character facing left.
bool IsReversed(const cCharaBase& chara) { return chara.m_nFacing == 1; }

const cEdMove* MoveOf(const cFlowCmdRun& run) { return run.m_pCmd ? run.m_pCmd->m_pMove.get() : nullptr; }

void ClearPins(cCharaBase& chara)
{
    chara.m_bFixScreenX = 0;
    chara.m_bFixScreenY = 0;
}

// Facing requests of the directions: 1 face left, 2 face right, 0 none.
int32_t FaceReqOf(int32_t nDir)
{
    switch (nDir) {
    case 2:
    case 8:
    case 9: return 1;
    case 3:
    case 10:
    case 11: return 2;
    default: return 0;
    }
}

void InitMoveAngle(const cCharaBase& chara, cFlowCmdRun& run, const cEdMove& move)
{
    int64_t a = int64_t{move.m_nAngle} + int64_t{move.m_nAngleStep} * chara.m_nNumber;
    if (move.m_bMirrorAngle && IsReversed(chara)) a = 360 - a;
    // Reduced below 360 from above only: a negative angle stays as it is.
    if (a >= 360) a %= 360;
    run.m_nAngle = static_cast<int32_t>(a);
}

void InitMoveTarget(const cCharaBase& chara, cFlowCmdRun& run, const cEdMove& move)
{
    int32_t x = WrapInt32(int64_t{move.m_nTargetXBlocks} * 32 + move.m_nTargetXDots);
    int32_t y = WrapInt32(int64_t{move.m_nTargetYBlocks} * 32 + move.m_nTargetYDots);
    if (IsReversed(chara)) {
        if (move.m_bMirrorTargetX) x = WrapInt32(-int64_t{x});
        if (move.m_bMirrorTargetY) y = WrapInt32(-int64_t{y});
    }
    run.m_nTargetX = x;
    run.m_nTargetY = y;
}

void VelocityByDir(const cCharaBase& chara, cFlowCmdRun& run, double s, int32_t nDir)
{
    double vx = 0.0;
    double vy = 0.0;
    switch (nDir) {
    case 2: vx = -s; break;
    case 3: vx = s; break;
    case 6: vy = -s; break;
    case 7: vy = s; break;
    case 8: vx = -s * kInvSqrt2; vy = -s * kInvSqrt2; break;
    case 9: vx = -s * kInvSqrt2; vy = s * kInvSqrt2; break;
    case 10: vx = s * kInvSqrt2; vy = -s * kInvSqrt2; break;
    case 11: vx = s * kInvSqrt2; vy = s * kInvSqrt2; break;
    default: break;
    }
    run.m_dVX = vx;
    run.m_dVY = chara.m_bFlying ? vy : 0.0;
    run.m_nFaceReq = DefFixedDirection(chara.m_Def) == 0 ? FaceReqOf(nDir) : 0;
}

void VelocityByAngle(const cCharaBase& chara, cFlowCmdRun& run, double s, int32_t nDir, int32_t nAngle)
{
    int32_t nBase = 0;
    switch (nDir) {
    case 2: nBase = 0; break;
    case 3: nBase = 180; break;
    case 6: nBase = 90; break;
    case 7: nBase = 270; break;
    case 8: nBase = 45; break;
    case 9: nBase = 315; break;
    case 10: nBase = 135; break;
    case 11: nBase = 225; break;
    default: nBase = 0; break;
    }
    const double dTheta = static_cast<double>(int64_t{nBase} + nAngle) * kDegToRad;
    run.m_dVX = -std::cos(dTheta) * s;
    run.m_dVY = chara.m_bFlying ? -std::sin(dTheta) * s : 0.0;
    run.m_nFaceReq = DefFixedDirection(chara.m_Def) == 0 ? FaceReqOf(nDir) : 0;
}

void VelocityToPoint(cCharaBase& chara, cFlowCmdRun& run, const cEdMove& move, double s)
{
    const cPlayWorld& world = chara.World();
    const double dCentreX = ScreenCentreX(chara) + world.m_ScrollX.m_dPos;
    const double dCentreY = ScreenCentreY(chara) + world.m_ScrollY.m_dPos;
    const double tx = run.m_nTargetX;
    const double ty = run.m_nTargetY;
    double dx = 0.0;
    double dy = 0.0;
    switch (move.m_nCoordMode) {
    case 0:
        dx = tx + chara.m_dHomeX - dCentreX;
        dy = ty + chara.m_dHomeY - dCentreY;
        break;
    case 1:
        dx = tx;
        dy = ty;
        break;
    case 2:
        dx = world.m_ScrollX.m_nMargin * 32 + tx + 16 - dCentreX;
        dy = world.m_ScrollY.m_nMargin * 32 + ty + 16 - dCentreY;
        break;
    case 3:
        dx = tx + world.m_ScrollX.m_dPos + 16 - dCentreX;
        dy = ty + world.m_ScrollY.m_dPos + 16 - dCentreY;
        break;
    default:
        // The editor names modes 0..3 only: any other stays where it is.
        break;
    }
    if (!move.m_bUseX) dx = 0.0;
    if (!move.m_bUseY) dy = 0.0;
    const double dist = std::sqrt(dx * dx + dy * dy);
    double vx = 0.0;
    double vy = 0.0;
    if (dist != 0) {
        vx = move.m_bNoXMove ? 0.0 : dx / dist * s;
        vy = move.m_bNoYMove ? 0.0 : dy / dist * s;
    }
    int32_t nFaceReq = 0;
    if (DefFixedDirection(chara.m_Def) == 0) nFaceReq = vx < -1e-8 ? 1 : vx > 1e-8 ? 2 : 0;
    if (move.m_bEndAtTarget && s != 0) {
        run.m_nRemaining = TruncToInt(std::fabs(dist) / std::fabs(s));
        if (move.m_bStopAtTarget && run.m_nRemaining < 1) {
            if (move.m_bUseX && !move.m_bNoXMove) {
                vx = 0.0;
                nFaceReq = 0;
            }
            if (move.m_bUseY && !move.m_bNoYMove) vy = 0.0;
        }
    }
    run.m_dVX = vx;
    run.m_dVY = vy;
    run.m_nFaceReq = nFaceReq;
}

// The character moves toward a point by the no-X and no-Y flags of the move.
void MoveTowardTarget(cCharaBase& chara, cFlowCmdRun& run, const cEdMove& move, cCharaBase& target, double dX,
                      double dY)
{
    const int32_t bArrive = move.m_bStopAtTarget;
    if (!move.m_bNoXMove && !move.m_bNoYMove) chara.MoveTowardXY(run, &target, dX, dY, chara.m_bFlying, bArrive);
    else if (!move.m_bNoXMove) chara.MoveTowardX(run, &target, dX, chara.m_bFlying, bArrive);
    else if (!move.m_bNoYMove) chara.MoveTowardY(run, &target, dY, chara.m_bFlying, bArrive);
    else {
        run.m_dVX = 0.0;
        run.m_dVY = 0.0;
        run.m_nFaceReq = 0;
    }
}

// ---------------------------------------------------------------------------
// Handlers

// Kind 2.
void StraightMove(cCharaBase& chara, cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    if (!pMove) return;
    const cEdMove& move = *pMove;
    ClearPins(chara);
    const double s = run.m_dSpeed;
    if (!run.m_bMoveStarted) {
        run.m_bMoveStarted = 1;
        InitMoveAngle(chara, run, move);
        if (move.m_nTargetMode == 1) InitMoveTarget(chara, run, move);
        if (move.m_nTargetMode == 0) {
            const int32_t nDir = ResolveDirCode(chara, run.m_nDirCode, 0, 1, chara.m_bFlying);
            if (run.m_nAngle != 0) VelocityByAngle(chara, run, s, nDir, run.m_nAngle);
            else VelocityByDir(chara, run, s, nDir);
        } else if (move.m_nTargetMode == 1) {
            VelocityToPoint(chara, run, move, s);
        } else {
            run.m_dVX = 0.0;
            run.m_dVY = 0.0;
            run.m_nFaceReq = 0;
        }
    } else if (move.m_bTurnWithChara && DefFixedDirection(chara.m_Def) == 1 && chara.m_nFacing != run.m_nLastFacing &&
               (move.m_nTargetMode == 0 || SystemData.m_Legacy783 == 1)) {
        run.m_dVX = -run.m_dVX;
        run.m_dVY = -run.m_dVY;
    }
    if (!chara.m_bFlying) run.m_dVY = 0.0;
    if (SystemData.m_Legacy773 == 0) {
        if (move.m_bNoXMove) run.m_dVX = 0.0;
        if (move.m_bNoYMove) run.m_dVY = 0.0;
    }
    ApplyMove(chara, run.m_dVX, run.m_dVY, run.m_nFaceReq, run, move, 0);
    run.m_nLastFacing = chara.m_nFacing;
}

// Kind 3.
void GroundTurnMove(cCharaBase& chara, cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    if (!pMove || chara.m_bFlying) return;
    ClearPins(chara);
    const double s = run.m_dSpeed;
    double vx = chara.FacingSign() * s;
    int32_t nFaceReq = 0;
    if (chara.m_dKnockVx == 0 && chara.m_dKnockVy == 0) {
        cPlayWorld& world = chara.World();
        if (chara.m_bWallContact) {
            nFaceReq = chara.m_nFacing == 1 ? 1 : 2;
            vx = -vx;
            // Pushed by a block character that moves: its move since the
            // contact is added, twice when it pushes against the new way.
            for (size_t i = 0; i < world.m_Charas.Size(); ++i) {
                const cChara* pOther = world.m_Charas[i];
                if (!pOther || pOther->m_nId != chara.m_nWallObjId) continue;
                const double d = pOther->m_dX - chara.m_dWallObjX;
                if ((chara.m_nFacing == 1 && d < 0) || (chara.m_nFacing == 0 && d > 0)) vx += 2 * d;
                else vx += d;
                break;
            }
            chara.m_bWallContact = 0;
        } else {
            // The cells under the left and the right foot.
            int32_t nRow = TruncToInt(chara.m_dBottom + 1.1) >> 5;
            const int32_t nLastRow = world.m_ScrollY.m_nExtent - 1;
            if (nRow > nLastRow) nRow = nLastRow;
            const int32_t nColL = TruncToInt(chara.m_dX) >> 5;
            const int32_t nColR = TruncToInt(chara.m_dRight) >> 5;
            const bool bLeft = world.m_BlockMap.At(world.CellIndex(nColL, nRow)).GetHitType(chara.m_nBlockGroup) != 0;
            const bool bRight = world.m_BlockMap.At(world.CellIndex(nColR, nRow)).GetHitType(chara.m_nBlockGroup) != 0;
            const bool bBySign = SystemData.m_Legacy805 == 0 && s < 0;
            if (bLeft && !bRight) nFaceReq = bBySign ? 2 : 1;
            else if (bRight && !bLeft) nFaceReq = bBySign ? 1 : 2;
        }
    }
    ApplyMove(chara, vx, 0.0, nFaceReq, run, *pMove, 1);
}

// Kind 4.
void CircleMove(cCharaBase& chara, cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    if (!pMove || run.m_nSpan == 0) return;
    const cEdMove& move = *pMove;
    const cStage& stage = chara.Stage();
    ClearPins(chara);
    if (!run.m_bMoveStarted) {
        run.m_bMoveStarted = 1;
        run.m_dPhaseX = run.m_nStartAngle;
        run.m_dPhaseY = run.m_nStartAngle;
    }
    int32_t t = run.m_nDirCode;
    if (t == 2) t = chara.m_nFacing == 1 ? 1 : 0;
    else if (t == 3) t = chara.m_nFacing == 0 ? 1 : 0;
    const double dStep = stage.m_nSubSteps * run.m_dSpeed;
    double vx = 0.0;
    double vy = 0.0;
    if (!move.m_bNoXMove) vx -= CircleStep(stage, run.m_nSpan, 1, run.m_dPhaseX, dStep, 0) * run.m_dSpeed;
    if (chara.m_bFlying && !move.m_bNoYMove)
        vy -= CircleStep(stage, run.m_nSpan, 1, run.m_dPhaseY, dStep, t ? 90 : 270) * run.m_dSpeed;
    ApplyMove(chara, vx, vy, 0, run, move, 0);
}

// Kind 5: aimed once, in the first pass.
void ChargeMove(cCharaBase& chara, cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    if (!pMove) return;
    const cEdMove& move = *pMove;
    ClearPins(chara);
    if (!run.m_bMoveStarted) {
        run.m_bMoveStarted = 1;
        InitMoveAngle(chara, run, move);
        InitMoveTarget(chara, run, move);
        run.m_dVX = 0.0;
        run.m_dVY = 0.0;
        run.m_nFaceReq = 0;
        cCharaBase* pTarget = chara.Target(move.m_nTargetSlot);
        if (!pTarget || pTarget->m_bDying) return;
        const double s = run.m_dSpeed;
        if (chara.m_bFlying) {
            double dX = ScreenCentreX(chara);
            double dY = ScreenCentreY(chara);
            pTarget->GetMoveTarget(dX, dY, run);
            MoveTowardTarget(chara, run, move, *pTarget, dX, dY);
        } else if (move.m_bNoXMove) {
            run.m_dVX = 0.0;
        } else {
            const double dToX = static_cast<double>(int64_t{ScreenCentreX(*pTarget)} + run.m_nTargetX);
            ApproachStepX(chara.World(), run.m_dVX, run.m_dVY, run.m_nFaceReq, pTarget, ScreenCentreX(chara), dToX, s,
                          chara.m_bFlying, 0);
        }
        if (run.m_nAngle != 0) {
            int32_t nTurned = 0;
            if (SystemData.m_Legacy728 == 1) {
                nTurned = WrapInt32(int64_t{run.m_nAngle} + TruncToInt(std::atan2(run.m_dVX, run.m_dVY) / kDegToRad + 90));
                run.m_dVX = s * std::cos(nTurned * kDegToRad);
            } else {
                nTurned = WrapInt32(int64_t{run.m_nAngle} + TruncToInt(std::atan2(run.m_dVY, run.m_dVX) / kDegToRad + 180));
                run.m_dVX = -s * std::cos(nTurned * kDegToRad);
            }
            if (chara.m_bFlying) run.m_dVY = -s * std::sin(nTurned * kDegToRad);
        }
    } else if (!chara.m_bFlying) {
        run.m_dVY = 0.0;
    }
    ApplyMove(chara, run.m_dVX, run.m_dVY, run.m_nFaceReq, run, move, 0);
}

// Kind 6: aimed again every pass, or at where the target was m_nSpan passes ago.
void HomingMove(cCharaBase& chara, cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    if (!pMove) return;
    const cEdMove& move = *pMove;
    cCharaBase* pTarget = chara.Target(move.m_nTargetSlot);
    if (!pTarget || pTarget->m_bDying) return;
    if (!run.m_bMoveStarted) {
        run.m_bMoveStarted = 1;
        InitMoveTarget(chara, run, move);
    }
    ClearPins(chara);
    const int32_t i = run.m_nSpan;
    auto Aim = [&](double dX, double dY) {
        if (chara.m_bFlying) MoveTowardTarget(chara, run, move, *pTarget, dX, dY);
        else chara.MoveTowardX(run, pTarget, dX, chara.m_bFlying, move.m_bStopAtTarget);
    };
    auto Point = [&](double& dX, double& dY) {
        if (chara.m_bFlying) {
            dX = ScreenCentreX(chara);
            dY = ScreenCentreY(chara);
            pTarget->GetMoveTarget(dX, dY, run);
        } else {
            dX = static_cast<double>(int64_t{ScreenCentreX(*pTarget)} + run.m_nTargetX);
            dY = 0.0;
        }
    };
    if (chara.m_bFlying || !move.m_bNoXMove) {
        double dX = 0.0;
        double dY = 0.0;
        if (i == 0) {
            Point(dX, dY);
            Aim(dX, dY);
        } else if (run.m_nCount == 0) {
            run.m_lTrail.clear();
            Point(dX, dY);
            run.m_lTrail.push_back({dX, dY});
            Aim(dX, dY);
        } else if (run.m_nCount % i == 0) {
            if (!run.m_lTrail.empty()) Aim(run.m_lTrail.front().m_dX, run.m_lTrail.front().m_dY);
            Point(dX, dY);
            run.m_lTrail.push_back({dX, dY});
            if (!run.m_lTrail.empty()) run.m_lTrail.pop_front();
        }
    }
    ApplyMove(chara, run.m_dVX, run.m_dVY, run.m_nFaceReq, run, move, 0);
    run.m_nCount = WrapInt32(int64_t{run.m_nCount} + 1);
}

// Kind 7: back onto the screen when it has left it on the side it moves to.
void AvoidOffScreenMove(cCharaBase& chara, cFlowCmdRun& run)
{
    const cEdMove* pMove = MoveOf(run);
    if (!pMove) return;
    ClearPins(chara);
    const cPlayWorld& world = chara.World();
    const bool bRight = chara.m_nFacing == 1;
    int32_t d = run.m_nDirCode;
    switch (d) {
    case 0: d = bRight ? 3 : 2; break;
    case 1: d = bRight ? 2 : 3; break;
    case 4: d = bRight ? 7 : 6; break;
    case 5: d = bRight ? 6 : 7; break;
    default: break;
    }
    const bool bGoLeft = d == 2 || d == 8 || d == 9;
    const bool bGoRight = d == 3 || d == 10 || d == 11;
    const bool bGoUp = d == 6 || d == 8 || d == 10;
    const bool bGoDown = d == 7 || d == 9 || d == 11;
    const double s = run.m_dSpeed;
    const cRect& rc = chara.m_rcDraw;
    double vx = 0.0;
    double vy = 0.0;
    if (!AxisRuns(world.m_ScrollX)) {
        if (bGoLeft && rc.left > 608) vx = -s;
        if (bGoRight && rc.right < 32) vx = s;
        if (bGoUp && rc.top > 448) vy = -s;
        if (bGoDown && rc.bottom < 32) vy = s;
    } else {
        const double c = world.m_ScrollX.m_dAutoSpeed;
        const double e = world.m_ScrollY.m_dAutoSpeed;
        const double sx = world.m_ScrollX.m_dPos;
        const double sy = world.m_ScrollY.m_dPos;
        const double dMaxX = world.m_ScrollX.m_nOuterBound - 640.0;
        const double dMaxY = world.m_ScrollY.m_nOuterBound - 480.0;
        if (bGoLeft && rc.left > 608 - std::fabs(c + 1) && sx > 0 && c + sx <= dMaxX) vx = c - s;
        if (bGoRight && rc.right < std::fabs(c + 1) + 32 && c + sx > 0 && sx < dMaxX) vx = c + s;
        if (bGoUp && rc.top > 448 - std::fabs(e + 1) && sy > 0 && e + sy <= dMaxY) vy = e - s;
        if (bGoDown && rc.bottom < std::fabs(e + 1) + 32 && e + sy > 0 && sy < dMaxY) vy = e + s;
    }
    if (!chara.m_bFlying) vy = 0.0;
    ApplyMove(chara, vx, vy, run.m_nFaceReq, run, *pMove, 0);
    run.m_nCount = WrapInt32(int64_t{run.m_nCount} + 1);
}

// Kind 8.
void DisableMove(cCharaBase& chara, cFlowCmdRun&)
{
    chara.m_dVx = chara.m_dVy = 0.0;
    chara.m_dCmdVx = chara.m_dCmdVy = 0.0;
    chara.m_dKnockVx = chara.m_dKnockVy = 0.0;
    ClearPins(chara);
    // The per-pass flag of the character that stops its movement (and its
    // fall) for this pass.
    chara.m_bNoGravity = 1;
}

// Kind 9: every 0.1 s while it lasts, on a character with a fixed direction.
void ChangeDirection(cCharaBase& chara, cFlowCmdRun& run)
{
    if (!DefFixedDirection(chara.m_Def)) return;
    if (run.m_nCount == 0) {
        if (run.m_pCmd) PlayUserSE(run.m_pCmd->m_nSound);
        const int32_t p0 = run.m_pCmd ? run.m_pCmd->m_vParam.At(0) : 0;
        int32_t nFacing = chara.m_nFacing;
        if (p0 == 0 || p0 == 1) {
            nFacing = p0;
        } else if (p0 >= 2 && p0 <= 9) {
            const cCharaBase* pTarget = chara.Target((p0 - 2) / 2);
            // An empty slot stops the count: the command tries again next pass.
            if (!pTarget) return;
            const bool bTowardRight = ScreenCentreX(*pTarget) > ScreenCentreX(chara);
            const bool bAway = p0 % 2 == 1;
            nFacing = bTowardRight != bAway ? 1 : 0;
        } else if (p0 == 10) {
            nFacing = chara.m_nLastDirX ? 1 : 0;
        } else if (p0 == 11) {
            nFacing = chara.m_nLastDirX ? 0 : 1;
        }
        chara.m_nFacing = nFacing;
    }
    run.m_nCount = WrapInt32(int64_t{run.m_nCount} + 1);
    if (run.m_nCount >= 6 * SubSteps(chara.Stage())) run.m_nCount = 0;
}

// Kind 10.
void JumpCmd(cCharaBase& chara, cFlowCmdRun& run)
{
    ClearPins(chara);
    chara.Jump(&run);
    run.m_nCount = WrapInt32(int64_t{run.m_nCount} + 1);
}

// ---------------------------------------------------------------------------
// Preparation at installation

// A time made positive as a 32-bit negation does it. A speed of 0 gives a
// time out of range, which converts to INT32_MIN and stays negative: such a
// command lasts one pass instead of for ever.
int32_t Positive(int32_t n) { return n >= 0 ? n : WrapInt32(-int64_t{n}); }

void SetupMoveTime(cFlowCmdRun& run, cFlowCmd& cmd, cCharaBase& chara)
{
    if (cmd.m_pMove && cmd.m_pMove->m_nTimeSpeedMode != 0) ResolveMoveTime(run, cmd, chara.m_nNumber);
}

void SetupHoming(cFlowCmdRun& run, cFlowCmd& cmd, cCharaBase& chara)
{
    if (!cmd.m_pMove) return;
    const cEdMove& move = *cmd.m_pMove;
    run.m_nSpan = WrapInt32((int64_t{move.m_nRadius} + int64_t{move.m_nRadiusStep} * chara.m_nNumber) *
                            chara.Stage().m_nSubSteps);
    if (move.m_nTimeSpeedMode != 0) ResolveMoveTime(run, cmd, chara.m_nNumber);
}

void SetupCircle(cFlowCmdRun& run, cFlowCmd& cmd, cCharaBase& chara)
{
    if (!cmd.m_pMove) return;
    const cEdMove& move = *cmd.m_pMove;
    const int64_t c = chara.m_nNumber;
    const int64_t b = chara.Stage().m_nSubSteps;
    int64_t nOffset = 0;
    if (IsReversed(chara)) {
        if (move.m_bMirrorTargetX && (run.m_nDirCode == 0 || run.m_nDirCode == 1)) run.m_nDirCode ^= 1;
        if (move.m_bMirrorTargetY && (run.m_nDirCode == 0 || run.m_nDirCode == 1)) run.m_nDirCode ^= 1;
        if (move.m_bMirrorTargetX) nOffset = 180;
    }
    const int64_t nRadius = std::clamp<int64_t>(int64_t{move.m_nRadius} + int64_t{move.m_nRadiusStep} * c, 0, 20);
    run.m_nSpan = static_cast<int32_t>(nRadius * 16 * b);
    run.m_nStartAngle = WrapInt32((int64_t{move.m_nAngle} + nOffset + int64_t{move.m_nAngleStep} * c) * b);
    run.m_nEndAngle = WrapInt32((int64_t{move.m_nDistance} + nOffset + int64_t{move.m_nDistanceStep} * c) * b);
    const int64_t d = move.m_nAngle < move.m_nDistance ? int64_t{run.m_nEndAngle} - run.m_nStartAngle
                                                       : int64_t{run.m_nStartAngle} - run.m_nEndAngle;
    if (move.m_nTimeSpeedMode == 0) {
        // A circle without time runs one pass: it sweeps the whole arc in it.
        const int32_t nPasses = run.m_nTotalFrames != 0 ? run.m_nTotalFrames : 1;
        run.m_dSpeed = static_cast<double>(d) / nPasses / static_cast<double>(b);
    } else if (move.m_nTimeSpeedMode == 1) {
        run.m_nTotalFrames = Positive(TruncToInt(static_cast<double>(d) / run.m_dSpeed / static_cast<double>(b)));
    }
}

void SetupJump(cFlowCmdRun& run, cFlowCmd& cmd, cCharaBase& chara)
{
    const int8_t nHbl = WrapInt8(cmd.m_vParam.At(2));
    run.m_dSpeed = chara.JumpSpeedForHbl(nHbl);
    // The command lasts as long as the rise to that height.
    cmd.m_nTime = WrapInt16(chara.JumpTimeForHbl(nHbl));
    run.m_nTotalFrames = WrapInt32(int64_t{cmd.m_nTime} * chara.Stage().m_nSubSteps * 6);
}
} // namespace

// ---------------------------------------------------------------------------

int32_t ResolveDirCode(cCharaBase& chara, int32_t nCode, int32_t bLiveInput, int32_t bRule, int32_t bDiagonals)
{
    const bool bRight = chara.m_nFacing == 1;
    switch (nCode) {
    case 0: return bRight ? 3 : 2;
    case 1: return bRight ? 2 : 3;
    case 4: return bRight ? 7 : 6;
    case 5: return bRight ? 6 : 7;
    case 12: {
        cPlayWorld& world = chara.World();
        int32_t nIndex = 0;
        if (bLiveInput) {
            nIndex = cCharaBase::FirstPressedKey(vController.At(0));
        } else if (world.m_pCurFlowRun) {
            nIndex = world.m_pCurFlowRun->m_nStartInput;
        }
        int32_t nDir = DirFromInput(world, nIndex, bRule, chara.m_nFacing);
        if (!bDiagonals) {
            if (nDir == 8 || nDir == 9) nDir = 2;
            else if (nDir == 10 || nDir == 11) nDir = 3;
        }
        return nDir;
    }
    default: return nCode;
    }
}

void ApplyMove(cCharaBase& chara, double dVx, double dVy, int32_t nFaceReq, cFlowCmdRun& run, const cEdMove& move,
               int32_t bOverride)
{
    if ((DefFixedDirection(chara.m_Def) == 0 || bOverride) && !move.m_bKeepFacing) {
        if (nFaceReq == 1) chara.m_nFacing = 0;
        else if (nFaceReq == 2) chara.m_nFacing = 1;
    }
    if (move.m_bInertia) {
        const cStage& stage = chara.Stage();
        auto Accelerate = [&](double& dCmd, double v, int32_t& bDecel) {
            double dStep = 0.0;
            if ((dCmd < 0 && v > 0) || (dCmd > 0 && v < 0)) {
                dStep = SpeedToStep(stage, v) * move.m_dInertiaFactor;
            } else {
                bDecel = 0;
                dStep = SpeedToStep(stage, v);
            }
            dCmd += dStep;
            if (dCmd > run.m_dSpeedLimit) dCmd = run.m_dSpeedLimit;
            if (dCmd < -run.m_dSpeedLimit) dCmd = -run.m_dSpeedLimit;
        };
        Accelerate(chara.m_dCmdVx, dVx, chara.m_bDecelX);
        Accelerate(chara.m_dCmdVy, dVy, chara.m_bDecelY);
    } else {
        chara.m_dVx += dVx;
        chara.m_dVy += dVy;
    }
    // The animation request of the pass: walking over standing.
    switch (move.m_nAnimKind) {
    case 0:
        chara.m_nScrollReq = 1;
        if (chara.m_nScrollPrio <= 2) {
            chara.m_nScrollPrio = 2;
            chara.m_nScrollMode = chara.m_bFlying ? 3 : 1;
        }
        break;
    case 1:
        chara.m_nScrollReq = 1;
        if (chara.m_nScrollPrio <= 1) {
            chara.m_nScrollPrio = 1;
            chara.m_nScrollMode = chara.m_bFlying ? 2 : 0;
        }
        break;
    default: break;
    }
}

void ResolveMoveTime(cFlowCmdRun& run, const cFlowCmd& cmd, int32_t nClone)
{
    if (!cmd.m_pMove) return;
    const cEdMove& move = *cmd.m_pMove;
    int64_t d = move.m_nDistance;
    if (move.m_nDistanceStep != 0) d += int64_t{move.m_nDistanceStep} * nClone;
    if (move.m_nDistanceUnit != 1) d *= 16;
    switch (move.m_nTimeSpeedMode) {
    case 1:
        // A command of no time runs one pass: it covers the distance in it.
        run.m_dSpeed = static_cast<double>(d) / (run.m_nTotalFrames != 0 ? run.m_nTotalFrames : 1);
        break;
    case 2: {
        const int32_t n = TruncToInt(static_cast<double>(d) / run.m_dSpeed);
        run.m_nTotalFrames = SystemData.m_Legacy695 == 0 ? Positive(n) : n;
        break;
    }
    default: break;
    }
}

void RegisterMoveCmds(cActionCmdTable& table)
{
    auto Nothing = [](cCharaBase&, cFlowCmdRun&) {};
    table.SetRunHandler(0, Nothing);
    table.SetRunHandler(1, Nothing);
    // Loops are unrolled when flows are installed.
    table.SetCmdHandler(39, [](cCharaBase&, cFlowCmd&) {});
    table.SetRunHandler(2, StraightMove);
    table.SetRunHandler(3, GroundTurnMove);
    table.SetRunHandler(4, CircleMove);
    table.SetRunHandler(5, ChargeMove);
    table.SetRunHandler(6, HomingMove);
    table.SetRunHandler(7, AvoidOffScreenMove);
    table.SetRunHandler(8, DisableMove);
    table.SetRunHandler(9, ChangeDirection);
    table.SetRunHandler(10, JumpCmd);
    table.SetSetup(2, SetupMoveTime);
    table.SetSetup(3, SetupMoveTime);
    table.SetSetup(5, SetupMoveTime);
    table.SetSetup(7, SetupMoveTime);
    table.SetSetup(6, SetupHoming);
    table.SetSetup(4, SetupCircle);
    table.SetSetup(10, SetupJump);
}
