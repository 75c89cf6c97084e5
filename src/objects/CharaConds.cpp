// The conditions that concern a character, for the condition engine (flow/):
// its statuses, its state and the areas around it.
#include <cmath>

#include "base/Trunc.h"
#include "objects/CharaBase.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/CompareOp.h"
#include "objects/PlayWorld.h"
#include "project/Globals.h"
#include "stagedata/Cond.h"
#include "stagedata/Stage.h"

namespace {
// Subjects 1..4 name a target slot (slot 0..3), others the character itself.
bool IsSlotSubject(int32_t nSubject) { return nSubject >= 1 && nSubject <= 4; }
} // namespace

tAreaSides AreaSides(int32_t nMeasure, bool bFacingRight, int32_t d)
{
    tAreaSides a{d, d, 1, nMeasure >= 3 ? 1 : 0};
    if (nMeasure == 1 || nMeasure == 2) {
        // In front (1) or behind (2): one side only.
        const bool bLeftSide = (nMeasure == 1) != bFacingRight;
        a.nBelow = bLeftSide ? d : 0;
        a.nAbove = bLeftSide ? 0 : d;
        a.bBoth = 0;
    } else if (nMeasure == 4 || nMeasure == 5) {
        // 4: above when facing left, below when facing right; 5 the other way.
        const bool bAboveSide = (nMeasure == 4) != bFacingRight;
        a.nBelow = bAboveSide ? d : 0;
        a.nAbove = bAboveSide ? 0 : d;
        a.bBoth = 0;
    }
    return a;
}

int32_t cCharaBase::CheckStatusCond(const cCond& cond)
{
    int32_t nValue = 0;
    if (cond.m_nSubject == 5) {
        switch (cond.m_nItem) {
        case 0: nValue = Stage().m_bAutoScrollX; break;
        case 1: nValue = Stage().m_bAutoScrollY; break;
        default: return 0;
        }
    } else {
        const cCharaBase* pSubject = IsSlotSubject(cond.m_nSubject) ? Target(cond.m_nSubject - 1) : this;
        if (!pSubject) return 0;
        const cEdChara& def = pSubject->m_Def;
        switch (cond.m_nItem) {
        case 1: nValue = DefTransparent(def); break;
        case 2: nValue = DefFixedDirection(def); break;
        case 3: nValue = DefFlyMode(def); break;
        case 4: nValue = def.m_bInvincible; break;
        case 5: nValue = def.m_nScale; break;
        case 6: nValue = DefScrollSync(def); break;
        default: return 0;
        }
    }
    return CompareByOp(nValue, cond.m_nIndex, cond.m_nOperator);
}

int32_t cCharaBase::CheckStateCond(const cCond& cond)
{
    const bool bSlot = IsSlotSubject(cond.m_nSubject);
    cCharaBase* pSubject = bSlot ? Target(cond.m_nSubject - 1) : this;
    const int32_t nWhat = cond.m_nItem;
    // An empty slot fails the tests of an object whatever the mode.
    if (!pSubject && nWhat >= 0 && nWhat <= 3) return 0;
    bool bResult = false;
    switch (nWhat) {
    case 0: bResult = pSubject->m_nFacing == 0; break;
    case 1: bResult = pSubject->m_nFacing == 1; break;
    case 2:
        bResult = !pSubject->m_bFlying && (pSubject->m_bRiding || (!pSubject->m_bFalling && !pSubject->m_bInAir));
        break;
    case 3: bResult = pSubject->m_nControl != 0 ? pSubject->m_bOnScreen != 0 : pSubject->IsOnScreen() != 0; break;
    case 4: bResult = !bSlot || (pSubject && !pSubject->m_bDying); break;
    default: bResult = false; break;
    }
    if (cond.m_nOperator == 1) bResult = !bResult;
    return bResult ? 1 : 0;
}

int32_t cCharaBase::CheckAreaCond(const cCond& cond)
{
    cPlayWorld& world = World();
    cCharaBase* pOther = nullptr;
    if (cond.m_nSubject == 0) pOther = world.PlayerHero();
    else if (IsSlotSubject(cond.m_nSubject)) pOther = Target(cond.m_nSubject - 1);
    // Other subjects name no object.
    if (!pOther) return 0;
    const int32_t d = WrapInt32(int64_t{cond.m_nValue} * 16 + cond.m_nRightIndex);
    cStageObj::UpdateScreenRect();
    const bool bOldReplay = world.m_nPlaybackVersion > 0 && world.m_nPlaybackVersion <= 781;
    if (!(SystemData.m_Legacy782 == 1 || bOldReplay)) pOther->cStageObj::UpdateScreenRect();

    int32_t bTest = 0;
    switch (cond.m_nMeasure) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        const tAreaSides a = AreaSides(cond.m_nMeasure, m_nFacing == 1, d);
        if (!a.bVertical)
            bTest = JudgeArea(m_rcDraw.left, m_nDrawW, pOther->m_rcDraw.left, pOther->m_rcDraw.right,
                              pOther->m_nDrawOffX, a.nBelow, a.nAbove, a.bBoth, 0, *pOther);
        else
            bTest = JudgeArea(m_rcDraw.top, m_nDrawH, pOther->m_rcDraw.top, pOther->m_rcDraw.bottom,
                              pOther->m_nDrawOffY, a.nBelow, a.nAbove, a.bBoth, 1, *pOther);
        break;
    }
    case 6: {
        const double dx = (m_dX + (m_nBoxW / 2)) - (pOther->m_dX + (pOther->m_nBoxW / 2));
        const double dy = (m_dY + (m_nBoxH / 2)) - (pOther->m_dY + (pOther->m_nBoxH / 2));
        bTest = d >= std::sqrt(dx * dx + dy * dy) ? 1 : 0;
        break;
    }
    default: bTest = 0; break;
    }
    switch (cond.m_nOperator) {
    case 0: return bTest;
    case 1: return bTest ? 0 : 1;
    default: return 0;
    }
}

void cStageObj::JudgeRange(int32_t nEdge, int32_t nSize, int32_t nBelow, int32_t nAbove, int32_t bBoth,
                           int64_t& nLow, int64_t& nHigh)
{
    const int64_t e = nEdge;
    const int64_t h = nSize >> 1;
    const int64_t c = e + h;
    if (bBoth) {
        if (nBelow == 0 && nAbove != 0) {
            nLow = c;
            nHigh = c + h + nAbove;
        } else if (nBelow == 0) {
            nLow = e;
            nHigh = c + h;
        } else {
            nLow = e - nBelow;
            nHigh = (nAbove ? c + h : c) + nAbove;
        }
    } else {
        nLow = (nBelow ? e : c) - nBelow;
        nHigh = (nAbove ? c + h : c) + nAbove;
    }
    // The edges are 32-bit sums, wrapping for a huge distance (replays depend on it).
    nLow = WrapInt32(nLow);
    nHigh = WrapInt32(nHigh);
}

int32_t cStageObj::JudgeArea(int32_t nEdge, int32_t nSize, int32_t nOtherLow, int32_t nOtherHigh, int32_t nOtherOff,
                             int32_t nBelow, int32_t nAbove, int32_t bBoth, int32_t bVertical,
                             const cStageObj& other) const
{
    int64_t nLow = 0;
    int64_t nHigh = 0;
    JudgeRange(nEdge, nSize, nBelow, nAbove, bBoth, nLow, nHigh);
    const int64_t nOLow = WrapInt32(int64_t{nOtherLow} + nOtherOff);
    int64_t nOHigh = WrapInt32(int64_t{nOtherHigh} - nOtherOff);
    // Vertically the offset comes off the bottom only where the box ends above
    // the bottom of the picture (or for projects from before 733).
    if (bVertical && !(SystemData.m_Legacy733 == 1 || int64_t{other.m_nBoxH} + nOtherOff < other.m_nDrawH))
        nOHigh = nOtherHigh;
    return nOHigh >= nLow && nHigh >= nOLow ? 1 : 0;
}
