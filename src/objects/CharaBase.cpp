#include "objects/CharaBase.h"

#include <algorithm>
#include <cmath>

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/CharaDef.h"
#include "objects/FlowEngine.h"
#include "objects/Hero.h"
#include "objects/Movement.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "objects/Shot.h"
#include "objects/Units.h"
#include "project/Globals.h"
#include "project/StepTables.h"
#include "project/SystemData.h"
#include "stagedata/Anim.h"
#include "stagedata/Stage.h"

namespace {
int32_t ClampToInt32(int64_t n)
{
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}

// Opposite signs, each beyond 10^-8.
bool Against(double a, double b) { return (a > 1e-8 && b < -1e-8) || (a < -1e-8 && b > 1e-8); }

// Damage of an attack: power - defence for a positive power, within
// 0..999999; a power of 0 or less as it stands, so a negative one heals.
int32_t DamageOf(int32_t nPower, int32_t nDefence)
{
    if (nPower <= 0) return nPower;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{nPower} - nDefence, 0, 999999));
}
} // namespace

cCharaBaseState::cCharaBaseState()
    : m_GroupRunning(cCharaBase::kFlowGroups, 0), m_GroupStopQueued(cCharaBase::kFlowGroups, 0),
      m_GroupStarted(cCharaBase::kFlowGroups, 0), m_Vars(cCharaBase::kVars, 0)
{
}

cCharaBase::cCharaBase(cPlayWorld& world) : cStageObj(world), m_Targets(kTargetSlots, nullptr) {}

cCharaBase::~cCharaBase() { Unlink(); }

// ---------------------------------------------------------------------------
// Set-up and links

void cCharaBase::Setup(const cEdChara* pDef, double dHomeX, double dHomeY, int32_t nNumber)
{
    m_nNumber = WrapInt16(nNumber);
    // The links of an earlier life are undone both ways, not just forgotten:
    // a holder must never keep a pointer that no reverse link will clear.
    Unlink();
    m_Targets.assign(kTargetSlots, nullptr);
    m_nNextRunId = 0;
    m_GroupRunning.assign(kFlowGroups, 0);
    m_GroupStopQueued.assign(kFlowGroups, 0);
    m_GroupStarted.assign(kFlowGroups, 0);
    m_bStopQueued = 0;
    m_bDeletePending = 0;
    m_dHomeX = dHomeX;
    m_dHomeY = dHomeY;
    m_nScrollReq = m_nScrollMode = m_nScrollPrio = 0;
    m_dKnockVx = m_dKnockVy = 0.0;
    m_bKnocked = 0;
    m_dLastKnockVy = 0.0;
    m_bNoGravity = 0;
    m_nJumpState = -1;
    m_bInAir = 1;
    m_bJumpEnded = m_bFalling = 0;
    m_nJumpAux = 0;
    m_bCeilingHit = 0;
    m_nLandAux = 0;
    m_bHeroAirborne = 0;
    m_pFootBlock = nullptr;
    m_nLandCell = m_nPrevLandCell = -1;
    m_nRideAux = m_nRideAux2 = m_nRideAux3 = 0;
    m_bFixScreenX = m_bFixScreenY = 0;
    m_nFixScreenX = m_nFixScreenY = 0;
    m_bDying = 0;
    m_nDeathFrames = 0;
    ClearContactFlags();
    m_bLeftRide = 0;
    m_bRiding = 0;
    m_nHp = 0;
    m_nSp = 0;
    m_HpGauge = cGauge{};
    m_SpGauge = cGauge{};
    m_Vars.assign(kVars, 0);
    m_bVanished = 0;
    m_bAppearFlag = 0;
    m_bHiddenThisFrame = 0;
    if (pDef) {
        m_Def = *pDef;
        m_nHp = m_Def.m_nMaxHP;
        m_nSp = m_Def.m_nMaxSP;
    }
    m_bAutoScrollSync = DefScrollSync(m_Def);
    m_nSightDots = HblToDot(m_Def.m_nSight);
    m_dDecel = PercentAccelToStep(Stage(), m_Def.m_nStop);
    m_Effect = cCharaEffect{};
    if (m_Def.m_nCharaEffect != 0)
        StartCharaEffect(m_Effect, m_Def.m_nCharaEffect, m_Def.m_nEffectOption1, m_Def.m_nEffectOption2);
    m_nInvincible = 0;
    m_Immunity.clear();
    SetAnimSet(m_Def.m_nAnimSet, 1);
    m_AnimOverrides.clear();
    m_bActsForParent = 0;
    m_nParentFlowId = 0;
    m_bWallContact = 0;
    m_nWallObjId = -1;
    m_dWallObjX = 0.0;
    m_nLastDirX = 0;
}

void cCharaBase::AddBackLinkOnce(cCharaBase* pHolder, int32_t nSlot)
{
    const cBackLink link{pHolder, nSlot};
    if (std::find(m_BackLinks.begin(), m_BackLinks.end(), link) == m_BackLinks.end()) m_BackLinks.push_back(link);
}

void cCharaBase::RemoveBackLink(cCharaBase* pHolder, int32_t nSlot)
{
    std::erase(m_BackLinks, cBackLink{pHolder, nSlot});
}

void cCharaBase::InitLinks(cCharaBase* pParent)
{
    SetTargetSlot(0, World().PlayerHero(), 1);
    if (m_pParent && m_pParent != pParent) m_pParent->RemoveBackLink(this, kParentSlot);
    m_pParent = pParent;
    if (pParent) pParent->AddBackLinkOnce(this, kParentSlot);
}

void cCharaBase::Unlink()
{
    // Holders that point at this character forget it.
    for (const cBackLink& link : m_BackLinks) {
        cCharaBase* pHolder = link.m_pHolder;
        if (!pHolder) continue;
        if (link.m_nSlot >= 0 && link.m_nSlot < kTargetSlots) {
            cCharaBase*& pSlot = pHolder->m_Targets[static_cast<size_t>(link.m_nSlot)];
            if (pSlot == this) pSlot = nullptr;
        } else if (link.m_nSlot == kParentSlot) {
            if (pHolder->m_pParent == this) pHolder->m_pParent = nullptr;
        }
    }
    m_BackLinks.clear();
    // This character's targets and parent forget that it points at them.
    for (int32_t j = 0; j < kTargetSlots; ++j) {
        cCharaBase*& pSlot = m_Targets[static_cast<size_t>(j)];
        if (pSlot) pSlot->RemoveBackLink(this, j);
        pSlot = nullptr;
    }
    if (m_pParent) {
        m_pParent->RemoveBackLink(this, kParentSlot);
        m_pParent = nullptr;
    }
    // Shots that home on it or that it owns.
    for (const cShotLink& link : m_ShotLinks) {
        if (!link.m_pShot) continue;
        cShot& shot = *link.m_pShot;
        if (link.m_nKind == 0 && shot.m_pTarget == this) {
            shot.m_pTarget = nullptr;
            shot.LinkPos(0) = -1;
        } else if (link.m_nKind == kParentSlot && shot.m_pShooter == this) {
            shot.m_pShooter = nullptr;
            shot.LinkPos(kParentSlot) = -1;
        }
    }
    m_ShotLinks.clear();
}

void cCharaBase::SetTargetSlot(int32_t nSlot, cCharaBase* pObj, int32_t bReplace)
{
    if (!bReplace && !pObj) return;
    // A slot outside the four is reported by the checked access, which hands
    // out slot 0: slot 0 is filled, and its reverse link names slot 0 as well
    // (under the wrong number no reverse link would ever clear it again).
    cCharaBase*& pSlot = m_Targets.At(nSlot);
    if (nSlot < 0 || nSlot >= kTargetSlots) nSlot = 0;
    if (pSlot) pSlot->RemoveBackLink(this, nSlot);
    pSlot = nullptr;
    if (!pObj) return;
    pSlot = pObj;
    pObj->AddBackLinkOnce(this, nSlot);
}

cCharaBase* cCharaBase::Target(int32_t nSlot) const { return m_Targets.At(nSlot); }

// The shot keeps where its link stands (cShot::LinkPos), so a link is found
// without a search and a second one is never added. The order of the links is
// not kept: the last one fills the gap of a removed one. Nothing that walks them
// (unlinking, vanishing a character's shots) depends on their order.
void cCharaBase::AddShotLink(cShot* pShot, int32_t nKind)
{
    if (!pShot) return;
    int32_t& nPos = pShot->LinkPos(nKind);
    if (nPos >= 0) return;
    nPos = static_cast<int32_t>(m_ShotLinks.size());
    m_ShotLinks.push_back({pShot, nKind});
}

void cCharaBase::RemoveShotLink(cShot* pShot, int32_t nKind)
{
    if (!pShot) return;
    int32_t& nPos = pShot->LinkPos(nKind);
    if (nPos < 0) return;
    const size_t i = static_cast<size_t>(nPos);
    if (i >= m_ShotLinks.size() || m_ShotLinks[i] != cShotLink{pShot, nKind}) return;
    nPos = -1;
    if (i + 1 < m_ShotLinks.size()) {
        m_ShotLinks[i] = m_ShotLinks.back();
        m_ShotLinks[i].m_pShot->LinkPos(m_ShotLinks[i].m_nKind) = static_cast<int32_t>(i);
    }
    m_ShotLinks.pop_back();
}

cAreasSeen::~cAreasSeen()
{
    auto Same = [](const cRectD& a, const cRectD& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (!Same(m_Body, m_Chara.m_BodyArea.Rect()) || !Same(m_Shot, m_Chara.m_ShotArea.Rect()))
        ++m_Chara.World().m_nAreaMoves;
}

void cCharaBase::CopyState(const cCharaBase& other)
{
    if (&other == this) return;
    const cAreasSeen seen(*this);
    // Member-wise, every field of the run-time state, except the links: a reverse link
    // names its holder and the linked object, so copying another character's
    // reverse links would leave pointers that nothing clears. The copy gets the
    // same targets and parent, registered with them as its own.
    Unlink();
    cStageObj::CopyFrom(other);
    static_cast<cCharaBaseState&>(*this) = static_cast<const cCharaBaseState&>(other);
    RelinkFlowRuns();
    for (int32_t j = 0; j < kTargetSlots; ++j) SetTargetSlot(j, other.m_Targets[static_cast<size_t>(j)], 1);
    m_pParent = other.m_pParent;
    if (m_pParent) m_pParent->AddBackLinkOnce(this, kParentSlot);
}

// ---------------------------------------------------------------------------
// Animation set, placement and areas

void BuildAnimSetSequences(const cAnimSet& set, cAnimSeq& seq)
{
    seq.m_vSeq.clear();
    for (const cAnim& anim : set.m_vAnim) {
        std::vector<AnimStep> vSteps;
        vSteps.reserve(anim.m_vFrame.size() + 1);
        for (const cAnimFrame& frame : anim.m_vFrame)
            vSteps.push_back({frame.m_nCell, TenthsToFrames(frame.m_nTime), 1});
        vSteps.push_back({kAnimLoop, 0, 1});
        seq.AddSequence(std::move(vSteps));
    }
}

void cCharaBase::SetAnimSet(int32_t nSet, int32_t bForce)
{
    if (!bForce && nSet == m_Def.m_nAnimSet) return;
    m_Def.m_nAnimSet = WrapInt16(nSet);
    const int32_t nSeq = m_Anim.m_nSeq;
    m_Anim.Clear();
    BuildAnimSetSequences(GetAnimSetEntry(m_Def.m_nAnimSet), m_Anim);
    m_Anim.m_nSeq = nSeq;
    m_Anim.m_nStep = 0;
    m_Anim.m_nTick = 0;
}

void cCharaBase::SetCell(int32_t nColumn, int32_t nRow, int32_t nFlag)
{
    SetCellX(nColumn);
    SetCellY(nRow, nFlag);
}

void cCharaBase::SetCellX(int32_t nColumn)
{
    const int64_t nDots = (int64_t{nColumn} + World().m_ScrollX.m_nMargin) * 32 + m_nBaseDrawOffX;
    m_dX = WrapInt32(nDots) + 0.5;
    ShiftXForScale(Scale(), 1);
    ClampX();
}

void cCharaBase::SetCellY(int32_t nRow, int32_t nFlag)
{
    const int64_t nDots = (int64_t{nRow} + World().m_ScrollY.m_nMargin) * 32 + m_nBaseDrawOffY;
    m_dY = WrapInt32(nDots);
    AdjustYForScale(Scale(), 1, nFlag);
    ClampY();
}

namespace {
void ScaleArea(cHitArea& area, int32_t nScale)
{
    area.m_nOffX = WrapInt32(int64_t{area.m_nBaseOffX} * nScale);
    area.m_nOffY = WrapInt32(int64_t{area.m_nBaseOffY} * nScale);
    area.m_nWidth = WrapInt32(int64_t{area.m_nBaseWidth} * nScale);
    area.m_nHeight = WrapInt32(int64_t{area.m_nBaseHeight} * nScale);
}
} // namespace

void cCharaBase::ApplyScale(int32_t nScale)
{
    ScaleArea(m_BodyArea, nScale);
    ScaleArea(m_ShotArea, nScale);
    if (cHitArea* pExtra = ExtraArea()) ScaleArea(*pExtra, nScale);
    ClampX();
    ClampY();
}

void cCharaBase::RefreshBoxX()
{
    const cAreasSeen seen(*this);
    const int32_t x = TruncToInt(m_dX);
    for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea, ExtraArea()}) {
        if (!pArea) continue;
        pArea->m_dLeft = static_cast<double>(WrapInt32(int64_t{x} + pArea->m_nOffX));
        pArea->m_dRight = pArea->m_dLeft + pArea->m_nWidth - 1;
    }
}

void cCharaBase::RefreshBoxY()
{
    const cAreasSeen seen(*this);
    const int32_t y = TruncToInt(m_dY);
    for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea, ExtraArea()}) {
        if (!pArea) continue;
        pArea->m_dTop = static_cast<double>(WrapInt32(int64_t{y} + pArea->m_nOffY));
        pArea->m_dBottom = pArea->m_dTop + pArea->m_nHeight - 1;
    }
}

void cCharaBase::SetHitAreaGeometry(int32_t bStand, int32_t nWidth, int32_t nHeight)
{
    const int32_t nOffX = WrapInt32(int64_t{16} - m_nDrawOffX - (nWidth >> 1));
    const int32_t nOffY = bStand ? WrapInt32(int64_t{32} - m_nDrawOffY - nHeight)
                                 : WrapInt32(int64_t{16} - m_nDrawOffY - (nHeight >> 1));
    m_BodyArea.m_nOffX = m_BodyArea.m_nBaseOffX = nOffX;
    m_BodyArea.m_nOffY = m_BodyArea.m_nBaseOffY = nOffY;
    m_BodyArea.m_nWidth = m_BodyArea.m_nBaseWidth = nWidth;
    m_BodyArea.m_nHeight = m_BodyArea.m_nBaseHeight = nHeight;
}

int32_t cCharaBase::AdjustYForScale(int32_t nNew, int32_t nOld, int32_t nFlag)
{
    if (nNew == nOld) return 0;
    const int64_t d = int64_t{nNew} - nOld;
    // Which edge stays put: the picture's bottom or the hit box's bottom.
    // Projects from before 831 chose by the 261 switch instead of the caller's flag.
    const bool bKeepPicture = SystemData.m_Legacy831 == 0 ? nFlag != 0 : SystemData.m_Legacy261 == 0;
    if (bKeepPicture) m_dY += WrapInt32(d * WrapInt32(int64_t{m_nBaseDrawOffY} - m_nBaseDrawH));
    else m_dY -= WrapInt32(d * m_nBaseBoxH);
    return ClampY();
}

void cCharaBase::SetScreenCentre(int32_t x, int32_t y)
{
    SetScreenCentreX(x);
    SetScreenCentreY(y);
}

void cCharaBase::SetScreenCentreX(int32_t x)
{
    const int64_t nCentre = int64_t{m_rcDraw.left} + (m_nDrawW >> 1);
    m_dX += WrapInt32(x - nCentre);
    ClampX();
}

void cCharaBase::SetScreenCentreY(int32_t y)
{
    const int64_t nCentre = int64_t{m_rcDraw.top} + (m_nDrawH >> 1);
    m_dY += WrapInt32(y - nCentre);
    ClampY();
}

namespace {
void StopCmdMove(cFlowCmdRun* pRun)
{
    if (!pRun) return;
    pRun->m_dVX = 0.0;
    pRun->m_dVY = 0.0;
}
} // namespace

// The movement helpers return what these return: the object has arrived.
int32_t cCharaBase::ArriveAt(int32_t x, int32_t y, cFlowCmdRun* pRun)
{
    SetScreenCentre(x, y);
    StopCmdMove(pRun);
    return 1;
}

int32_t cCharaBase::ArriveAtX(int32_t x, cFlowCmdRun* pRun)
{
    SetScreenCentreX(x);
    StopCmdMove(pRun);
    return 1;
}

int32_t cCharaBase::ArriveAtY(int32_t y, cFlowCmdRun* pRun)
{
    SetScreenCentreY(y);
    StopCmdMove(pRun);
    return 1;
}

// ---------------------------------------------------------------------------
// Physics of one sub-step

void cCharaBase::ClearContactFlags() { m_bHitLeft = m_bHitRight = m_bHitTop = m_bHitBottom = 0; }

void cCharaBase::ApplyGravity()
{
    if (m_bFlying || m_bRiding || m_bNoGravity || m_dKnockVy < 0) return;
    m_dVy += Stage().m_dGravityPerStep;
}

int32_t cCharaBase::IsStanding() const
{
    if (m_pFootBlock && m_pFootBlock->GetHitType(m_nBlockGroup) != 0) return 1;
    return m_bRiding ? 1 : 0;
}

void cCharaBase::LandOnBlock()
{
    m_dVy = 0.0;
    m_dCmdVy = 0.0;
    m_bHitBottom = 1;
    m_nLandAux = 0;
    m_bInAir = 0;
    m_bJumpEnded = 0;
    m_bFalling = 0;
    m_bKnocked = 0;
    if (m_nControl != 0) m_bCeilingHit = 0;
    // The bottom onto the last dot above the block.
    m_dY -= (TruncToInt(m_dBottom) & 31) + 1;
    ClampY();
    FireTrigger(9);
    FireTrigger(13);
    FireTrigger(15);
}

void cCharaBase::HitCeiling()
{
    m_bJumpEnded = 1;
    m_bFalling = 1;
    m_bHitTop = 1;
    m_bCeilingHit = 1;
    m_dVy = 0.0;
    m_dCmdVy = 0.0;
    if (SystemData.m_Legacy781 == 0) m_dKnockVy = 0.0;
    // The top onto the first dot below the block.
    m_dY += 32 - (TruncToInt(m_dY) & 31);
    ClampY();
    FireTrigger(9);
    FireTrigger(13);
    FireTrigger(14);
}

void cCharaBase::LeaveRide(int32_t bFlag)
{
    m_bRiding = 0;
    if (m_dKnockVy == 0) m_dVy = 0.0;
    if (bFlag) m_bLeftRide = 1;
}

void cCharaBase::TakeSpeedX()
{
    if (m_dKnockVx != 0) {
        m_dVx = m_dKnockVx;
    } else if (m_dCmdVx != 0) {
        Decelerate(m_dCmdVx, m_bDecelX);
        AdjustCmdSpeedX();
        m_dVx = m_dVx + m_dCmdVx;
    }
}

int32_t cCharaBase::StepY(int32_t nMode)
{
    ApplyKnockbackY();
    if (m_dKnockVy == 0 && m_bFlying && m_dCmdVy != 0) {
        Decelerate(m_dCmdVy, m_bDecelY);
        m_dVy = m_dVy + m_dCmdVy;
    }
    const int32_t nCode = MoveStepY(nMode);
    ClampY();
    if (!m_bFlying && (nCode == kClampBelowStage || nCode == kClampMapBottom)) return 7;
    return nCode;
}

void cCharaBase::SavePrevPos() { m_rcPrev = {m_dX, m_dY, m_dRight, m_dBottom}; }

void cCharaBase::RestorePrevPos()
{
    m_dX = m_rcPrev.left;
    m_dY = m_rcPrev.top;
    m_dRight = m_rcPrev.right;
    m_dBottom = m_rcPrev.bottom;
}

// ---------------------------------------------------------------------------
// The frame's flows pass

void cCharaBase::BeginFlowPass(int32_t bOldFlyerScrolls)
{
    cPlayWorld& world = World();
    world.m_pCurObj = this;
    world.m_bStatusChanged = 0;
    const int32_t bSync = SystemData.m_Legacy214 ? (bOldFlyerScrolls && m_bFlying ? 1 : 0) : m_bAutoScrollSync;
    m_dVx = bSync ? AxisAutoStep(world.m_ScrollX) : 0.0;
    if (m_bFlying) m_dVy = bSync ? AxisAutoStep(world.m_ScrollY) : 0.0;
    m_bNoGravity = 0;
    m_nScrollReq = m_nScrollMode = m_nScrollPrio = 0;
    m_bHiddenThisFrame = 0;
    m_bDecelX = m_bDecelY = 1;
}

int32_t cCharaBase::StepFlowRuns(int32_t bDying, int32_t bVanishEnds, cCharaWatch* pSelf)
{
    cFlowEngine& engine = World().FlowEngine();
    // Where a run stands now, found by its id (the size of the runs when it is gone).
    auto Find = [this](size_t nWas, int32_t nRunId) {
        if (nWas < m_FlowRuns.size() && m_FlowRuns[nWas].m_nRunId == nRunId) return nWas;
        size_t j = 0;
        while (j < m_FlowRuns.size() && m_FlowRuns[j].m_nRunId != nRunId) ++j;
        return j;
    };
    // Walked by index with the size read anew. A handler may install or remove
    // flows of this character while one of its flows is stepped: the stepped
    // run is found again by its id and stopped there, and the walk goes on
    // with the run that followed it, so that no run is stepped twice in a pass
    // or passed over.
    for (size_t i = 0; i < m_FlowRuns.size();) {
        cFlowRun& run = m_FlowRuns[i];
        const int32_t nTrigger = run.m_pFlow ? run.m_pFlow->m_nTrigger : 0;
        if (run.m_bRunning && run.m_vCmdRuns.empty()) engine.StopFlow(run, *this);
        if (!run.m_bRunning || run.m_bPaused || run.m_bStoppedForGood || (bDying && nTrigger != 3)) {
            ++i;
            continue;
        }
        const int32_t nRunId = run.m_nRunId;
        const bool bFollowed = i + 1 < m_FlowRuns.size();
        const int32_t nFollowerId = bFollowed ? m_FlowRuns[i + 1].m_nRunId : 0;
        const int32_t bEnded = engine.StepFlow(run);
        if (pSelf && !pSelf->Alive()) return 1;
        size_t j = Find(i, nRunId);
        if (j < m_FlowRuns.size()) {
            if (bEnded) engine.StopFlow(m_FlowRuns[j], *this);
            ++j;
        } else {
            // Gone: on with the run that followed it (when that is gone too, the next index).
            j = bFollowed ? Find(i, nFollowerId) : m_FlowRuns.size();
            if (j == m_FlowRuns.size()) j = i + 1;
        }
        i = j;
        if (bVanishEnds && m_bVanished) return 1;
        if (!bDying && nTrigger != 3 && m_nHp <= 0) return 1;
    }
    return 0;
}

int32_t cCharaBase::LeaveFlowPass(cPlayWorld& world, int32_t nResult)
{
    world.m_pCurObj = nullptr;
    world.m_pCurFlowRun = nullptr;
    world.m_pCurCmdRun = nullptr;
    return nResult;
}

void cCharaBase::EndFlowPass()
{
    if (m_bDeletePending) {
        for (size_t i = 0; i < m_FlowRuns.size();) {
            const size_t nBefore = m_FlowRuns.size();
            if (m_FlowRuns[i].m_bDeleteRequest) RemoveFlow(static_cast<int32_t>(i));
            if (m_FlowRuns.size() == nBefore) ++i;
        }
        m_bDeletePending = 0;
    }
    if (m_bStopQueued) {
        for (int32_t g = 0; g < kFlowGroups; ++g) {
            if (!m_GroupStopQueued.At(g)) continue;
            m_GroupStopQueued.At(g) = 0;
            m_GroupRunning.At(g) = 0;
        }
        m_bStopQueued = 0;
    }
    if (m_nScrollReq) m_Anim.ChangeSequence(m_nScrollMode, 1);
    else if (m_dCmdVx == 0 && m_dCmdVy == 0) m_Anim.ChangeSequence(m_bFlying ? 2 : 0, 1);
}

// ---------------------------------------------------------------------------
// Hit points and skill points

namespace {
// value += delta within 0..max, a gain limited to what is missing; the delta
// actually applied is left in nDelta.
int32_t ChangeWithin(int32_t nValue, int32_t nMax, int64_t& nDelta)
{
    if (nDelta > 0) nDelta = std::min<int64_t>(nDelta, int64_t{nMax} - nValue);
    int64_t n = nValue + nDelta;
    if (n > nMax) n = nMax;
    if (n < 0) n = 0;
    return static_cast<int32_t>(n);
}

void StartGauge(cGauge& gauge, int32_t nValue, int32_t nMax, int32_t nDelta)
{
    if (nDelta == 0) return;
    gauge.m_nFrames = 120;
    // A maximum of 0 shows an empty gauge instead of dividing by zero; a
    // negative one (from data) divides as it stands, in 64 bits so that the
    // one quotient past 32 bits wraps instead of trapping.
    gauge.m_nLength = nMax != 0 ? WrapInt32(int64_t{WrapInt32(int64_t{nValue} * 50)} / nMax) : 0;
    gauge.m_dChange = nMax != 0 ? static_cast<double>(nDelta) * 50 / nMax : 0.0;
    gauge.m_dDrain = gauge.m_dChange / 60;
}
} // namespace

int32_t cCharaBase::ChangeHp(int32_t nDelta, int32_t bForce, int32_t bGauge)
{
    if (nDelta <= 0 && !bForce && m_Def.m_bInvincible) return 0;
    int64_t nApplied = nDelta;
    const int32_t nHp = ChangeWithin(m_nHp, m_Def.m_nMaxHP, nApplied);
    if (nHp <= 0) {
        m_nHp = 0;
        return 1;
    }
    m_nHp = nHp;
    if (bGauge) ShowHpGauge(ClampToInt32(nApplied));
    return 0;
}

void cCharaBase::ShowHpGauge(int32_t nDelta) { StartGauge(m_HpGauge, m_nHp, m_Def.m_nMaxHP, nDelta); }

int32_t cCharaBase::ChangeSp(int32_t nDelta, int32_t bGauge)
{
    int64_t nApplied = nDelta;
    m_nSp = ChangeWithin(m_nSp, m_Def.m_nMaxSP, nApplied);
    if (bGauge && m_Def.m_nMaxSP > 0) ShowSpGauge(ClampToInt32(nApplied));
    return m_nSp <= 0 ? 1 : 0;
}

void cCharaBase::ShowSpGauge(int32_t nDelta) { StartGauge(m_SpGauge, m_nSp, m_Def.m_nMaxSP, nDelta); }

// ---------------------------------------------------------------------------
// Knock-back

void cCharaBase::ApplyImpact(int8_t nPower, double dDx, double dDy)
{
    if (nPower == 0) return;
    // Reduced by the resistance toward 0 and held within 20, in 8-bit arithmetic.
    const int8_t nResist = m_Def.m_nImpactResist;
    int8_t p = 0;
    if (nPower > 0) {
        p = WrapInt8(nPower - nResist);
        if (p < 0) p = 0;
        if (p > 20) p = 20;
    } else {
        p = WrapInt8(nPower + nResist);
        if (p > 0) p = 0;
        if (p < -20) p = -20;
    }
    SplitImpactSpeed(m_dKnockVx, m_dKnockVy, p, dDx, dDy);
    if (Against(m_dCmdVx, m_dKnockVx)) m_dCmdVx = 0.0;
    if (Against(m_dCmdVy, m_dKnockVy)) m_dCmdVy = 0.0;
    if (Against(m_dVy, m_dKnockVy)) m_dVy = 0.0;
    m_bKnocked = 1;
}

void cCharaBase::ApplyBodyImpact(const cCharaBase& attacker)
{
    const cStage& stage = Stage();
    double dDy = attacker.m_dVy;
    // A walker that is not falling fast pushes straight sideways.
    if (DefFlyMode(attacker.m_Def) == 0 && attacker.m_dVy < stage.m_nSubSteps8 * stage.m_dGravityPerStep) dDy = 0;
    ApplyImpact(attacker.m_Def.m_nImpact, attacker.m_dVx, dDy);
}

void cCharaBase::ApplyShotImpact(const cShot& shot)
{
    if (shot.MovesBySpeed()) ApplyImpact(shot.ImpactPower(), shot.m_dVx, shot.m_dVy);
    else ApplyImpact(shot.ImpactPower(), shot.FacingSign(), 0);
}

void cCharaBase::ApplyKnockbackY()
{
    if (m_dKnockVy != 0) {
        if (m_bFlying) m_dVy += m_dKnockVy;
        else if (m_dKnockVy > 0 && IsStanding()) m_dKnockVy = 0.0;
        else m_dVy = m_dVy - m_dLastKnockVy + m_dKnockVy;
    }
    m_dLastKnockVy = m_dKnockVy;
}

namespace {
// Toward 0 by one dot per frame per frame, exactly 0 where it would cross.
void Decay(double& dSpeed, double dStep)
{
    if (dSpeed > 0) {
        dSpeed -= dStep;
        if (dSpeed < 0) dSpeed = 0.0;
    } else if (dSpeed < 0) {
        dSpeed += dStep;
        if (dSpeed > 0) dSpeed = 0.0;
    }
}
} // namespace

void cCharaBase::DecayKnockbackX() { Decay(m_dKnockVx, 1 / Stage().m_dSubSteps); }
void cCharaBase::DecayKnockbackY() { Decay(m_dKnockVy, 1 / Stage().m_dSubSteps); }

// ---------------------------------------------------------------------------
// Invincibility

void cCharaBase::StartInvincible()
{
    const cStage& stage = Stage();
    m_nInvincible = WrapInt32(int64_t{SettingFor(stage.m_nHeroInvincible, stage.m_nCharaInvincible)} * stage.m_nSubSteps);
}

void cCharaBase::StartInvincibleFrom(int32_t nId)
{
    StartInvincible();
    const cStage& stage = Stage();
    const int64_t nFrames = SettingFor(stage.m_nHeroShotImmunity, stage.m_nCharaShotImmunity);
    m_Immunity.push_back({nId, WrapInt32(nFrames * stage.m_nSubSteps)});
}

void cCharaBase::TickInvincible()
{
    // Down by one, 0 where it would reach 0 or below (never below INT32_MIN).
    m_nInvincible = m_nInvincible <= 1 ? 0 : m_nInvincible - 1;
    for (auto it = m_Immunity.begin(); it != m_Immunity.end();) {
        if (it->m_nSteps <= 1) {
            it = m_Immunity.erase(it);
        } else {
            --it->m_nSteps;
            ++it;
        }
    }
}

int32_t cCharaBase::IsImmuneTo(int32_t nId) const
{
    if (IsInvincible()) return 1;
    for (const cImmunity& entry : m_Immunity)
        if (entry.m_nId == nId) return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Hits and death

int32_t cCharaBase::TakeBodyHit(cCharaBase& attacker)
{
    const int32_t nDamage = DamageOf(attacker.m_Def.m_nPower, m_Def.m_nDefence);
    const int32_t nResult = ChangeHp(WrapInt32(-int64_t{nDamage}), 0, 1);
    if (attacker.m_Def.m_nHitEffect != 0)
        World().Services().StartHitEffect(attacker.m_Def.m_nHitEffect, m_BodyArea.Rect(), attacker.m_BodyArea.Rect(),
                                          attacker.Scale());
    ApplyBodyImpact(attacker);
    return nResult;
}

int32_t cCharaBase::TakeShotHit(cShot& shot)
{
    const int32_t nDamage = DamageOf(shot.Power(), m_Def.m_nDefence);
    const int32_t nResult = ChangeHp(WrapInt32(-int64_t{nDamage}), 0, 1);
    if (shot.HitEffect() != 0)
        World().Services().StartHitEffect(shot.HitEffect(), m_ShotArea.Rect(), shot.BoxRect(), shot.Scale());
    ApplyShotImpact(shot);
    return nResult;
}

void cCharaBase::FireBodyHitTriggers(cCharaBase& attacker)
{
    // Triggers 1 and 18 for damage, 2 and 19 for impact.
    auto Fire = [&](int32_t nOwn, int32_t nCredit) {
        cCharaBase* pParent = attacker.m_pParent;
        if (pParent && attacker.m_bActsForParent) {
            FireTriggerEx(nOwn, pParent, 0);
            pParent->FireTriggerEx(nCredit, this, attacker.m_nParentFlowId);
        } else {
            FireTriggerEx(nOwn, &attacker, 0);
        }
    };
    if (attacker.m_Def.m_nPower != 0) Fire(1, 18);
    if (attacker.m_Def.m_nImpact != 0) Fire(2, 19);
}

void cCharaBase::FireShotHitTriggers(cShot& shot)
{
    auto Fire = [&](int32_t nOwn, int32_t nCredit) {
        cCharaBase* pOwner = shot.m_pShooter;
        FireTriggerEx(nOwn, pOwner, 0);
        if (pOwner && shot.CreditsOwner()) pOwner->FireTriggerEx(nCredit, this, shot.CreditFlowId());
    };
    if (shot.Power() != 0) Fire(1, 18);
    if (shot.ImpactPower() != 0) Fire(2, 19);
}

int32_t cCharaBase::Die()
{
    FireTrigger(3);
    ProcessFlows(1);
    AddGameScore(m_Def.m_nScore);
    int32_t nItemResult = 0;
    if (cItem* pItem = GetHeldItem()) {
        if (cHero* pHero = World().PlayerHero()) nItemResult = World().Services().ApplyItemToHero(*pItem, *pHero);
    }
    if (World().m_nEndRequest == 1 || nItemResult == 1) return 1;
    Unlink();
    m_bDying = 1;
    StartCharaEffect(m_Effect, m_Def.m_nDeathEffect, m_Def.m_nDeathOption, 0);
    return 0;
}

// ---------------------------------------------------------------------------
// Jumps

double cCharaBase::JumpSpeedForHeight(double dHeight) const
{
    const cStage& stage = Stage();
    const double g = stage.m_dGravityPerStep;
    double s0 = (-g - std::sqrt(g * (g + 8 * dHeight))) * 0.5;
    if (m_nControl == 0) s0 *= (0.99 - stage.m_dGravity * 0.025);
    return s0;
}

double cCharaBase::JumpSpeedForHbl(int8_t nHbl) const { return JumpSpeedForHeight(nHbl * 16); }

int32_t cCharaBase::JumpTimeForHbl(int8_t nHbl) const
{
    const int32_t b = Stage().m_nSubSteps;
    return RiseSteps(Stage(), JumpSpeedForHbl(nHbl)) / b / 6 + 1;
}

// ---------------------------------------------------------------------------

void cCharaBase::HashState(cStateHash& hash) const
{
    cStageObj::HashState(hash);
    // Links by the id of what they point at: addresses differ between runs.
    for (const cCharaBase* p : m_Targets) hash.Add(p ? p->m_nId : -1);
    hash.Add(m_pParent ? m_pParent->m_nId : -1);
    hash.Add(static_cast<int64_t>(m_BackLinks.size()));
    hash.Add(static_cast<int64_t>(m_ShotLinks.size()));
    hash.Add(m_bActsForParent);
    hash.Add(m_nParentFlowId);
    hash.Add(m_Def.m_nAnimSet);
    hash.Add(m_Def.m_nScale);
    hash.Add(m_Def.m_nMaxHP);
    hash.Add(m_Def.m_nMaxSP);
    hash.Add(m_nNextRunId);
    for (const cFlowRun& run : m_FlowRuns) run.HashState(hash);
    for (uint8_t n : m_GroupRunning) hash.Add(n);
    for (uint8_t n : m_GroupStopQueued) hash.Add(n);
    for (uint8_t n : m_GroupStarted) hash.Add(n);
    hash.Add(m_bStopQueued);
    hash.Add(m_bDeletePending);
    hash.Add(m_dHomeX);
    hash.Add(m_dHomeY);
    hash.Add(m_nScrollReq);
    hash.Add(m_nScrollMode);
    hash.Add(m_nScrollPrio);
    hash.Add(m_dKnockVx);
    hash.Add(m_dKnockVy);
    hash.Add(m_bKnocked);
    hash.Add(m_dLastKnockVy);
    hash.Add(m_bNoGravity);
    hash.Add(m_nJumpState);
    hash.Add(m_bInAir);
    hash.Add(m_bJumpEnded);
    hash.Add(m_bFalling);
    hash.Add(m_nJumpAux);
    hash.Add(m_bCeilingHit);
    hash.Add(m_nLandAux);
    hash.Add(m_bHeroAirborne);
    hash.Add(static_cast<int32_t>(m_pFootBlock != nullptr));
    hash.Add(m_nLandCell);
    hash.Add(m_nPrevLandCell);
    hash.Add(m_nRideAux);
    hash.Add(m_bFixScreenX);
    hash.Add(m_bFixScreenY);
    hash.Add(m_nFixScreenX);
    hash.Add(m_nFixScreenY);
    hash.Add(m_bDying);
    hash.Add(m_nDeathFrames);
    hash.Add(m_bHitLeft);
    hash.Add(m_bHitRight);
    hash.Add(m_bHitTop);
    hash.Add(m_bHitBottom);
    hash.Add(m_bLeftRide);
    hash.Add(m_bRiding);
    hash.Add(m_nRideAux2);
    hash.Add(m_nRideAux3);
    hash.Add(m_nHp);
    hash.Add(m_HpGauge.m_nFrames);
    hash.Add(m_HpGauge.m_dChange);
    hash.Add(m_nSp);
    hash.Add(m_SpGauge.m_nFrames);
    hash.Add(m_SpGauge.m_dChange);
    for (int32_t n : m_Vars) hash.Add(n);
    hash.Add(m_nInvincible);
    for (const cImmunity& entry : m_Immunity) {
        hash.Add(entry.m_nId);
        hash.Add(entry.m_nSteps);
    }
    for (const cAnimOverride& ov : m_AnimOverrides) {
        ov.m_Seq.HashState(hash);
        hash.Add(ov.m_nRemaining);
        hash.Add(ov.m_nRunId);
        hash.Add(ov.m_bPaused);
    }
    hash.Add(m_Effect.m_nNumber);
    hash.Add(m_Effect.m_nMode);
    hash.Add(m_Effect.m_bLoop);
    hash.Add(m_Effect.m_bReversed);
    hash.Add(m_Effect.m_nCounter);
    hash.Add(m_Effect.m_dValue);
    hash.Add(m_Effect.m_dElapsed);
    hash.Add(m_Effect.m_nWork[0]);
    hash.Add(m_Effect.m_nWork[1]);
    hash.Add(m_bVanished);
    hash.Add(m_bAppearFlag);
    hash.Add(m_nSightDots);
    hash.Add(m_bHiddenThisFrame);
    hash.Add(m_bWallContact);
    hash.Add(m_nWallObjId);
    hash.Add(m_dWallObjX);
    hash.Add(m_nLastDirX);
}
