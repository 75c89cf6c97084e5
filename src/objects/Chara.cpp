#include "objects/Chara.h"

#include "app/MainWindow.h"
#include "base/Log.h"
#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/BoxSettings.h"
#include "objects/CharaDef.h"
#include "objects/FlowEngine.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

cChara::cChara(cPlayWorld& world) : cCharaBase(world), m_Item(world) {}

cChara::~cChara() = default;

void cChara::ApplyScale(int32_t nScale)
{
    if (!m_Def.m_bBlockLike) {
        cCharaBase::ApplyScale(nScale);
        return;
    }
    // A block character's areas are its whole box.
    for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea}) {
        pArea->m_nOffX = 0;
        pArea->m_nOffY = 0;
        pArea->m_nWidth = m_nBoxW;
        pArea->m_nHeight = m_nBoxH;
    }
    ClampX();
    ClampY();
}

int32_t cChara::ClampX() { return ClampToStageX(2); }

int32_t cChara::ClampY() { return ClampToStageY(2); }

int32_t cChara::MoveX()
{
    TakeSpeedX();
    const int32_t nCode = MoveStepX(2);
    ClampX();
    return nCode == kClampMapEdge ? 4 : nCode;
}

int32_t cChara::MoveY()
{
    const int32_t nCode = StepY(2);
    if (m_bFlying && (nCode == kClampMapEdge || nCode == kClampMapBottom)) return 8;
    return nCode;
}

// ---------------------------------------------------------------------------
// Set-up

void cChara::Spawn(int32_t nIndex, cEdChara& def, const cItem* pItem, double dX, double dY, int32_t nNumber)
{
    const cAreasSeen seen(*this);
    if (def.m_nScale == 0) def.m_nScale = 1;
    Setup(&def, dX, dY, nNumber);
    const cStage& stage = Stage();
    const int32_t bFlying = DefFlyMode(m_Def) != 0;
    int32_t nOffX = 0, nOffY = 0;
    cBoxSize body{32, 32, 0};
    if (!m_Def.m_bBlockLike) {
        body = CharaBodyBox(stage, bFlying);
        nOffX = WrapInt32(int64_t{32} - body.m_nWidth) >> 1;
        nOffY = body.m_bBottom ? WrapInt32(int64_t{32} - body.m_nHeight)
                               : WrapInt32(int64_t{32} - body.m_nHeight) >> 1;
    }
    cStageObj::Setup(nIndex, DefControl(m_Def), DefPlayerNo(m_Def), m_Def.m_nGroupNumber, m_Def.m_nGraphic, nullptr, 0,
                     nOffX, nOffY, body.m_nWidth, body.m_nHeight, 32, 32, DefFacing(m_Def), DefFlyMode(m_Def), nNumber);
    if (m_Def.m_bBlockLike) {
        // Others touch a block character as a block, never through this area.
        m_BodyArea = cHitArea{};
        m_ShotArea = cHitArea{};
        m_ShotArea.m_nWidth = m_ShotArea.m_nBaseWidth = 32;
        m_ShotArea.m_nHeight = m_ShotArea.m_nBaseHeight = 32;
    } else {
        PlaceHitRangeArea(m_BodyArea, stage, DefHitRange(m_Def), 0, m_bFlying, nOffX, nOffY);
        PlaceArea(m_ShotArea, CharaShotRange(stage), nOffX, nOffY);
    }
    SetScale(m_Def.m_nScale, 1, 1);
    m_nNextRunId = 0;
    m_nIconFrame = 0;
    if (pItem) {
        m_Item.CopyFrom(*pItem);
        m_Item.m_Def = pItem->m_Def;
        m_Item.m_bCarried = pItem->m_bCarried;
    } else {
        m_Item.m_Def.m_nGraphic = 0;
    }
    switch (DefInViewMode(m_Def)) {
    case 1: m_bSkipViewX = 0; m_bSkipViewY = 1; break;
    case 2: m_bSkipViewX = 1; m_bSkipViewY = 0; break;
    case 3: m_bSkipViewX = 1; m_bSkipViewY = 1; break;
    default: m_bSkipViewX = 0; m_bSkipViewY = 0; break;
    }
    m_bAwake = 0;
    m_Anim.SetSequence(m_bFlying ? 0 : 1, 1);
    SetFlows(m_Def.m_vFlow, 0, -1);
}

void cChara::SetCell(int32_t nColumn, int32_t nRow)
{
    const cPlayWorld& world = World();
    m_dX = static_cast<double>(int64_t{nColumn + world.m_ScrollX.m_nMargin} * 32 + m_nBaseDrawOffX) + 0.5;
    m_dY = static_cast<double>(int64_t{nRow + world.m_ScrollY.m_nMargin} * 32 + m_nBaseDrawOffY);
    AdjustForScale(m_Def.m_nScale, 1, 1);
    ClampX();
    ClampY();
}

// ---------------------------------------------------------------------------
// Appearance

namespace {
// Sight groups are numbers from the definition: one outside the play scene's
// table is reported by the checked access.
uint8_t& SightGroupFlag(cCheckedVector<uint8_t>& vGroups, const cChara& chara)
{
    return vGroups.At(chara.m_Def.m_nSightGroup);
}
} // namespace

int32_t cChara::CheckInView(cCheckedVector<uint8_t>& vSeenGroups)
{
    if (!IsOnScreenAxes(m_bSkipViewX, m_bSkipViewY)) {
        m_bInView = 0;
        return 0;
    }
    m_bInView = 1;
    if (m_Def.m_bSightMember) SightGroupFlag(vSeenGroups, *this) = 1;
    return 1;
}

int32_t cChara::IsAwake(cCheckedVector<uint8_t>& vSeenGroups)
{
    int32_t bWake = m_bInView;
    if (!bWake && m_Def.m_bSightMember) bWake = SightGroupFlag(vSeenGroups, *this) != 0;
    // A flyer never wakes by falling or by being in the air.
    if (!bWake && !m_bFlying) bWake = m_bFalling || (m_bAwake && m_bInAir);
    if (!bWake) return 0;
    m_bAwake = 1;
    if (DefWakeMode(m_Def) == 1) {
        // Once woken, in view wherever it is.
        m_bSkipViewX = 1;
        m_bSkipViewY = 1;
    }
    cStageObj::UpdateScreenRect();
    return 1;
}

// ---------------------------------------------------------------------------
// Flows and the jump

int32_t cChara::ProcessFlows(int32_t bDying)
{
    BeginFlowPass(0);
    if (m_nRideAux > 0) --m_nRideAux;
    StartFlowAnims();

    cPlayWorld& world = World();
    // A command that holds the game runs a loop whose drawing may remove this
    // very character (its dying display ends): nothing of it is touched then.
    // A vanish request ends the pass at once; the caller removes it.
    cCharaWatch self(world, this);
    if (StepFlowRuns(bDying, 1, &self)) return LeaveFlowPass(world, 1);
    LeaveFlowPass(world, 0);
    EndFlowPass();
    return m_nHp <= 0 ? 1 : 0;
}

void cChara::Jump(cFlowCmdRun* pRun)
{
    if (!pRun || !pRun->m_pCmd) return;
    const cFlowCmd& cmd = *pRun->m_pCmd;
    int32_t& bStarted = pRun->m_bMoveStarted;
    const int32_t bFree = m_bInAir == 0 && m_bHeroAirborne == 0 && m_bKnocked == 0 && m_nLandAux == 0;
    auto Launch = [&](int32_t bSound) {
        bStarted = 1;
        if (bSound) PlayUserSE(cmd.m_nSound);
        m_dVy = pRun->m_dSpeed;
        m_bFalling = 1;
        m_bJumpEnded = 1;
        m_bRiding = 0;
    };
    if (SystemData.m_Legacy749) {
        if (bFree) Launch(1);
        return;
    }
    if (!bStarted) {
        if (bFree) {
            Launch(cmd.m_bSoundOnScreenOnly == 0 || m_bOnScreen);
        } else if (pRun->m_nCount >= 4 * Stage().m_nSubSteps) {
            // Could not take off for 4 frames: the command gives up.
            bStarted = 1;
            m_bHeroAirborne = 0;
            m_bKnocked = 0;
            pRun->m_nRemaining = 0;
        }
        return;
    }
    if (IsStanding()) {
        m_bHeroAirborne = 0;
        m_bKnocked = 0;
        pRun->m_nRemaining = 0;
    }
}

// ---------------------------------------------------------------------------
// Item icon

int32_t cChara::StepItemIcon(int32_t& nX, int32_t& nY)
{
    if (!m_Item.m_bActive || !m_bOnScreen || DefHideItemIcon(m_Def) || m_Item.m_Def.m_bHidden) return 0;
    if (++m_nIconFrame >= 96) m_nIconFrame = 0;
    if (m_nIconFrame < 64) return 0;
    nX = WrapInt32(int64_t{m_rcDraw.left} + (m_nDrawW >> 1) - (m_Item.m_nDrawW >> 2));
    nY = WrapInt32(int64_t{m_rcDraw.top} - (m_Item.m_nDrawH >> 1));
    return 1;
}

int32_t BoxesOverlap(const cStageObj& obj, double dLeft, double dTop, double dRight, double dBottom)
{
    return obj.m_dX <= dRight && obj.m_dRight >= dLeft && obj.m_dY <= dBottom && obj.m_dBottom >= dTop ? 1 : 0;
}

void cChara::HashState(cStateHash& hash) const
{
    cCharaBase::HashState(hash);
    hash.Add(m_bInView);
    m_Item.HashState(hash);
    hash.Add(m_nIconFrame);
    hash.Add(m_bSkipViewX);
    hash.Add(m_bSkipViewY);
    hash.Add(m_bAwake);
    hash.Add(m_bActing);
}
