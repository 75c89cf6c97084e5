#include "objects/Hero.h"

#include <cmath>

#include "app/Input.h"
#include "app/MainWindow.h"
#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/BoxSettings.h"
#include "objects/CharaDef.h"
#include "objects/FlowEngine.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "objects/Units.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

cHero::cHero(cPlayWorld& world) : cCharaBase(world) {}

cHero::~cHero() = default;

namespace {
// The view centred on the hero's box, kept within its scroll range.
void FollowAxis(cScrollAxis& axis, double dPos, int32_t nHalfView, int32_t nSize, int32_t nView)
{
    if (axis.m_bAutoOn) return;
    axis.m_dPos = dPos - (nHalfView - (nSize >> 1));
    if (axis.m_nFirst > axis.m_dPos) axis.m_dPos = axis.m_nFirst;
    else if (!(axis.m_nLast > axis.m_dPos + nView)) axis.m_dPos = static_cast<double>(int64_t{axis.m_nLast} - nView);
}
} // namespace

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

// ---------------------------------------------------------------------------
// Set-up and boxes

void cHero::Spawn(int32_t nIndex, cEdChara& def, double dCentreX, double dCentreY, int32_t nFlag)
{
    if (def.m_nScale == 0) def.m_nScale = 1;
    Setup(&def, dCentreX, dCentreY, nFlag);
    int32_t nOffX = 0, nOffY = 0, nWidth = 0, nHeight = 0;
    GetBodyBox(nOffX, nOffY, nWidth, nHeight);
    cStageObj::Setup(nIndex, DefControl(m_Def), DefPlayerNo(m_Def), m_Def.m_nGroupNumber, m_Def.m_nGraphic, nullptr, 0,
                     nOffX, nOffY, nWidth, nHeight, 32, 32, 1, 0, nFlag);
    m_pInput = &vController.At(DefPlayerNo(m_Def));
    SetFlyMode(DefFlyMode(m_Def), 0, 0, 0);
    SetScale(m_Def.m_nScale, 1, 1);
    m_nFacing = m_nPrevFacing = DefFacing(m_Def);
    m_bPosSaved = 0;
    m_bRestoreOnDeath = 0;
    m_bHeroAirborne = 0;
    m_dFloorStep = 4.0 / Stage().m_dSubSteps;
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bNoJump = 0;
    m_nFloorEffect = 0;
    m_dFloorFactor = 0.0;
    m_bFloorEffect = 0;
    m_nBlockTimer = 0;
    m_nFrames = 0;
    BuildHitAreaOverlay();
    m_TouchedItems.clear();
    SetFlows(m_Def.m_vFlow, 0, -1);
}

void cHero::GetBodyBox(int32_t& nOffX, int32_t& nOffY, int32_t& nWidth, int32_t& nHeight) const
{
    const cBoxSize box = HeroBodyBox(Stage(), m_bFlying);
    nOffX = WrapInt32(int64_t{32} - box.m_nWidth) >> 1;
    nOffY = box.m_bBottom ? WrapInt32(int64_t{32} - box.m_nHeight) : WrapInt32(int64_t{32} - box.m_nHeight) >> 1;
    nWidth = box.m_nWidth;
    nHeight = box.m_nHeight;
}

namespace {
void ScaleAreaBy(cHitArea& area, int32_t s)
{
    area.m_nOffX = WrapInt32(int64_t{area.m_nOffX} * s);
    area.m_nOffY = WrapInt32(int64_t{area.m_nOffY} * s);
    area.m_nWidth = WrapInt32(int64_t{area.m_nWidth} * s);
    area.m_nHeight = WrapInt32(int64_t{area.m_nHeight} * s);
}
} // namespace

void cHero::SetFlyMode(int32_t nMode, int32_t bScale, int32_t bSavePos, int32_t bRestoreOnDeath)
{
    const int32_t bWasFlying = m_bFlying;
    const int32_t nOldMode = DefFlyMode(m_Def);
    DefFlyMode(m_Def) = WrapInt8(nMode);
    cStageObj::SetFlyMode(nMode);
    if (bSavePos) {
        m_bPosSaved = 1;
        m_dSavedX = m_dX;
        m_dSavedY = m_dY;
        m_dSavedRight = m_dRight;
        m_dSavedBottom = m_dBottom;
    }
    if (nOldMode != DefFlyMode(m_Def)) {
        m_nRideAux = 2;
        if (bRestoreOnDeath) m_bRestoreOnDeath = 1;
    }
    if (bWasFlying && !m_bFlying) {
        m_dVx = m_dVy = 0.0;
        m_dCmdVx = m_dCmdVy = 0.0;
    }
    if (m_bFlying && SystemData.m_Legacy818B == 0) {
        m_bInAir = 1;
        m_nLandAux = Stage().m_nSubSteps8;
    }
    int32_t nOffX = 0, nOffY = 0, nWidth = 0, nHeight = 0;
    GetBodyBox(nOffX, nOffY, nWidth, nHeight);
    m_nBoxW = m_nBaseBoxW = nWidth;
    m_nBoxH = m_nBaseBoxH = nHeight;
    m_nDrawW = m_nBaseDrawW = 32;
    m_nDrawH = m_nBaseDrawH = 32;
    m_nDrawOffX = m_nBaseDrawOffX = nOffX;
    m_nDrawOffY = m_nBaseDrawOffY = nOffY;
    const cStage& stage = Stage();
    PlaceHitRangeArea(m_BodyArea, stage, DefHitRange(m_Def), 1, m_bFlying, nOffX, nOffY);
    PlaceArea(m_ShotArea, HeroShotRange(stage), nOffX, nOffY);
    PlaceArea(m_ItemArea, HeroItemBox(stage), nOffX, nOffY);
    if (bScale) {
        const int32_t s = m_Def.m_nScale;
        m_nBoxW = WrapInt32(int64_t{m_nBoxW} * s);
        m_nBoxH = WrapInt32(int64_t{m_nBoxH} * s);
        m_nDrawOffX = WrapInt32(int64_t{m_nDrawOffX} * s);
        m_nDrawOffY = WrapInt32(int64_t{m_nDrawOffY} * s);
        m_nDrawW = WrapInt32(int64_t{m_nDrawW} * s);
        m_nDrawH = WrapInt32(int64_t{m_nDrawH} * s);
        ScaleAreaBy(m_BodyArea, s);
        ScaleAreaBy(m_ShotArea, s);
        ScaleAreaBy(m_ItemArea, s);
    }
    BuildHitAreaOverlay();
}

void cHero::BuildHitAreaOverlay()
{
    const cStage& stage = Stage();
    m_Overlay.clear();
    // Settings are numbered body 0, character area 1, shot area 2, item box 3.
    auto Add = [&](int32_t nKind, int32_t nSetting, int32_t nWidth, int32_t nHeight) {
        cOverlayEntry entry;
        entry.m_nKind = nKind;
        entry.m_nMode = HeroOverlayMode(stage, nSetting);
        entry.m_nColour = WrapInt32(208 + int64_t{4} * HeroOverlayColour(stage, nSetting));
        entry.m_nWidth = nWidth;
        entry.m_nHeight = nHeight;
        m_Overlay.push_back(entry);
    };
    Add(0, 0, m_nBoxW, m_nBoxH);
    Add(2, 3, m_ItemArea.m_nWidth, m_ItemArea.m_nHeight);
    Add(1, 1, m_BodyArea.m_nWidth, m_BodyArea.m_nHeight);
    Add(3, 2, m_ShotArea.m_nWidth, m_ShotArea.m_nHeight);
    // Largest first, so small boxes are drawn on top; an entry moves forward
    // only past strictly smaller ones, so equal areas keep the order above.
    auto Area = [](const cOverlayEntry& e) { return int64_t{e.m_nWidth} * e.m_nHeight; };
    for (size_t i = 1; i < m_Overlay.size(); ++i) {
        const cOverlayEntry entry = m_Overlay[i];
        size_t j = i;
        while (j > 0 && Area(m_Overlay[j - 1]) < Area(entry)) {
            m_Overlay[j] = m_Overlay[j - 1];
            --j;
        }
        m_Overlay[j] = entry;
    }
}

// ---------------------------------------------------------------------------
// Movement

int32_t cHero::MoveX()
{
    TakeSpeedX();
    // The view follows the unclamped step (ClampX), so no stage clamp comes first.
    const double dLimit = Stage().m_dSpeedLimitPerStep;
    if (m_dVx > dLimit) m_dVx = dLimit;
    else if (m_dVx < -dLimit) m_dVx = -dLimit;
    m_dX = m_dX + m_dVx;
    ClampX();
    return 0;
}

void cHero::AdjustCmdSpeedX()
{
    if (!m_bFloorEffect || m_nFloorEffect != 3) return;
    // The floor speeds the walk up or slows it down; it never turns it round.
    const double d = SpeedToStep(Stage(), m_dFloorStep) * (m_dFloorFactor - 1.0);
    if (m_dCmdVx > 0) {
        m_dCmdVx = m_dCmdVx + d;
        if (m_dCmdVx < 0) m_dCmdVx = 0.0;
    } else {
        m_dCmdVx = m_dCmdVx - d;
        if (m_dCmdVx > 0) m_dCmdVx = 0.0;
    }
}

int32_t cHero::MoveY() { return StepY(m_bFlying ? 0 : 2); }

// ---------------------------------------------------------------------------
// Flows and the jump

int32_t cHero::ProcessFlows(int32_t bDying)
{
    BeginFlowPass(1);
    m_bJumpDone = 0;
    if (m_nRideAux > 0 && --m_nRideAux == 0) m_bRestoreOnDeath = 0;
    StartFlowAnims();

    cPlayWorld& world = World();
    if (StepFlowRuns(bDying, 0, nullptr)) return LeaveFlowPass(world, 1);
    LeaveFlowPass(world, 0);

    cFlowEngine& engine = world.FlowEngine();

    for (size_t i = 0; i < m_PendingFlowCmds.size(); ++i) engine.ChangeFlows(*this, m_PendingFlowCmds[i]);
    m_PendingFlowCmds.clear();
    EndFlowPass();
    m_nFrames = WrapInt32(int64_t{m_nFrames} + 1);

    if (!m_bJumpDone) {
        m_nJumpHold = 0;
        m_bJumpReady = 1;
        m_bHeroAirborne = 0;
    }
    return m_nHp <= 0 ? 1 : 0;
}

void cHero::Jump(cFlowCmdRun* pRun)
{
    if (m_bFlying || m_bJumpDone || !pRun || !pRun->m_pCmd) return;
    cPlayWorld& world = World();
    const cStage& stage = Stage();
    cFlowCmd& cmd = *pRun->m_pCmd;
    const int32_t nMode = cmd.m_vParam.At(0);
    const cFlowRun* pFlowRun = world.m_pCurFlowRun;
    const int32_t bKeyConds = pFlowRun && !pFlowRun->m_vKeyConds.empty() && pFlowRun->m_vKeyConds.back();
    int32_t bHold = 0;
    int32_t bKey = 0;
    if (nMode == 0) {
        bHold = 1;
    } else if (bKeyConds && m_pInput) {
        bHold = bKey = KeyCondNow(*m_pInput, *pFlowRun->m_vKeyConds.back());
    }
    if (nMode == 2) {
        // The height follows the walking speed, between two thresholds.
        const double A = std::fabs(m_dCmdVx);
        const double dHi = cmd.m_vParam.At(1) / (10 * stage.m_dSubSteps);
        const double dLo = cmd.m_vParam.At(3) / (10 * stage.m_dSubSteps);
        const int32_t nHigh = cmd.m_vParam.At(2);
        const int32_t nLow = cmd.m_vParam.At(4);
        int32_t nHeight = 0;
        if (A >= dHi) nHeight = nHigh;
        else if (A <= dLo) nHeight = nLow;
        else nHeight = TruncToInt((static_cast<double>(nHigh) - nLow) * A / dHi + nLow);
        pRun->m_dSpeed = JumpSpeedForHeight(static_cast<double>(int64_t{nHeight} * 16));
    }
    const int32_t b = stage.m_nSubSteps;
    int32_t& bStarted = pRun->m_bMoveStarted;
    if ((nMode == 0 || bKey == 1) && m_bNoJump == 0) {
        m_nJumpHold = WrapInt32(int64_t{m_nJumpHold} + 1);
        const int32_t bCanRise = (m_bJumpEnded == 0 || m_bRiding) && m_bJumpReady && m_bHeroAirborne == 0;
        if (m_nJumpHold >= pRun->m_nTotalFrames && bCanRise && (m_dVy < 0 || m_bRiding)) {
            // A fully held jump stops rising; gravity takes over.
            m_bJumpEnded = 1;
            m_bJumpReady = 0;
        } else if (m_bInAir == 0 && m_nJumpHold <= b && bCanRise && m_bKnocked == 0 && !bStarted) {
            m_bFalling = 1;
            if (!m_bRiding) {
                m_dVy = pRun->m_dSpeed;
                bStarted = 1;
                PlayUserSE(cmd.m_nSound);
            } else if (world.m_nSubStep == b) {
                // From a ride only in the frame's last sub-step, and a little
                // stronger (the single-precision 1.02).
                m_dVy = pRun->m_dSpeed * 1.0199999809265137;
                m_bRiding = 0;
                bStarted = 1;
                PlayUserSE(cmd.m_nSound);
            }
        }
    } else {
        if (0 < m_nJumpHold && m_nJumpHold < pRun->m_nTotalFrames && m_bJumpEnded == 0 && m_bHeroAirborne == 0 &&
            m_bNoJump == 0 && m_bKnocked == 0) {
            // Released early: the short hop.
            m_bRiding = 0;
            if (m_dVy < 0) m_dVy = m_dVy * 0.3;
            m_bJumpEnded = 1;
        }
        m_nJumpHold = 0;
        m_bJumpReady = 1;
        m_bHeroAirborne = 0;
    }
    if (IsStanding() && m_dVy >= 0) {
        if (!bKeyConds || bHold == 0) {
            m_nJumpHold = 0;
            m_bJumpReady = 1;
            m_bHeroAirborne = 0;
            m_bKnocked = 0;
        }
        // Without key conditions the command may jump again while it runs;
        // with them it ends once the key is up.
        if (!bKeyConds) bStarted = 0;
        else if (bHold == 0) pRun->m_nRemaining = 0;
    }
    m_bJumpDone = 1;
}

// ---------------------------------------------------------------------------
// Grace, items, commands

int32_t cHero::InFlyModeGrace()
{
    if (m_nRideAux <= 0) return 0;
    if (m_bRestoreOnDeath && m_bPosSaved) {
        m_bRestoreOnDeath = 0;
        m_dX = m_dSavedX;
        m_dY = m_dSavedY;
        m_dRight = m_dSavedRight;
        m_dBottom = m_dSavedBottom;
    }
    return 1;
}

int32_t cHero::IsNewItemContact(int32_t nId) const
{
    for (int32_t n : m_TouchedItems)
        if (n == nId) return 0;
    return 1;
}

int32_t cHero::RunFlowCmds(cCheckedVector<cFlowCmd>& vCmds)
{
    cPlayWorld& world = World();
    cFlowEngine& engine = world.FlowEngine();
    world.m_bHeroCmd = 0;
    // Arrange (hero kind 23) queues entries for the commands after it.
    constexpr int32_t kArrange = 23 + cFlowCmd::kShortKindOffset;
    for (size_t i = 0; i < vCmds.size(); ++i) {
        if (vCmds[i].FullKind() != kArrange) {
            engine.ApplyHeroArrangeList(*this, vCmds[i]);
            m_ArrangeList.clear();
        }
        if (i >= vCmds.size()) break;
        const int32_t nResult = engine.RunHeroCmd(*this, vCmds[i]);
        if (m_nHp <= 0) return 2;
        if (nResult != 0) return nResult;
    }
    return m_nHp <= 0 ? 2 : 0;
}

void cHero::ShowPopupMessage(int32_t nKind, int32_t nGraphic, int32_t nCell)
{
    World().Services().ShowPopupIcon(*this, nKind, nGraphic, nCell);
}

void cHero::SightWindow(int32_t nPicW, int32_t nPicH, int32_t& nSx, int32_t& nSy) const
{
    int64_t sx = (nPicW >> 1) - (m_nDrawW >> 1) - int64_t{m_rcDraw.left};
    int64_t sy = (nPicH >> 1) - (m_nDrawH >> 1) - int64_t{m_rcDraw.top};
    const int32_t nSight = m_Def.m_nSightShape;
    if (nSight == 2 || nSight == 4) {
        // Shifted ahead of the hero by the sight radius.
        const int64_t s = FacingSign();
        sx += s * (m_nDrawW >> 1) - s * m_nSightDots;
    }
    // Within the picture: 0 first, then its far edge.
    if (sx < 0) sx = 0;
    if (sx > int64_t{nPicW} - 640) sx = int64_t{nPicW} - 640;
    if (sy < 0) sy = 0;
    if (sy > int64_t{nPicH} - 480) sy = int64_t{nPicH} - 480;
    nSx = WrapInt32(sx);
    nSy = WrapInt32(sy);
}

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
    hash.Add(m_dSavedRight);
    hash.Add(m_dSavedBottom);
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
