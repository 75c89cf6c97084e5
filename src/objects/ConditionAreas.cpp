#include "objects/ConditionAreas.h"

#include <algorithm>

#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Shape.h"
#include "objects/CharaBase.h"
#include "objects/CharaDraw.h"
#include "objects/PlayWorld.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "stagedata/CharaFields.h"
#include "stagedata/Cond.h"

namespace {

constexpr int32_t kAreaCondKind = 7;
// Larger circles are drawn at this size on a work surface and stretched.
constexpr int32_t kWorkCircle = 129;
constexpr int32_t kDirectRadius = 65;

// A judged edge as a screen coordinate; edges far off the screen stay off it.
int32_t ScreenEdge(int64_t n, int32_t nSize) { return static_cast<int32_t>(std::clamp<int64_t>(n, -1, nSize)); }

bool Shown(const cCond& cond, int32_t bTestPlay)
{
    return cond.m_nKind == kAreaCondKind && (cond.m_nLeftKind == 1 || (cond.m_nLeftKind == 2 && bTestPlay));
}

} // namespace

int32_t NextAreaColourStep(int32_t nStep, int32_t bPaletteBlink)
{
    if (bPaletteBlink) return nStep;
    return nStep >= 31 || nStep < 0 ? 0 : nStep + 1;
}

int32_t AreaColour(int32_t nColour, int32_t nStep, int32_t bPaletteBlink)
{
    // The editor offers colours 0..7, the eight blinking groups; another number
    // names the entry it reaches (one past the palette the fill reports).
    return WrapInt32(208 + 4 * int64_t{nColour} + (bPaletteBlink ? 0 : std::clamp(nStep, 0, 31) / 8));
}

int32_t AreaPaletteBlink() { return lpDDCon && DDMode.nBpp == 8 && SystemData.m_PaletteBlink == 1 ? 1 : 0; }

void cStageObj::DrawConditionArea(DDSURFACEDATA* lpTarget, const cCond& cond, int32_t nColour)
{
    if (!lpTarget) return;
    const int32_t d = WrapInt32(int64_t{cond.m_nValue} * 16 + cond.m_nRightIndex);
    const uint32_t dwColour = static_cast<uint32_t>(nColour);
    if (cond.m_nMeasure >= 0 && cond.m_nMeasure <= 5) {
        const tAreaSides a = AreaSides(cond.m_nMeasure, m_nFacing == 1, d);
        int64_t nLow = 0, nHigh = 0;
        if (!a.bVertical) {
            JudgeRange(m_rcDraw.left, m_nDrawW, a.nBelow, a.nAbove, a.bBoth, nLow, nHigh);
            DDBoxFill(lpTarget, ScreenEdge(nLow, 640), 0, 1, 480, dwColour);
            DDBoxFill(lpTarget, ScreenEdge(nHigh, 640), 0, 1, 480, dwColour);
        } else {
            JudgeRange(m_rcDraw.top, m_nDrawH, a.nBelow, a.nAbove, a.bBoth, nLow, nHigh);
            DDBoxFill(lpTarget, 0, ScreenEdge(nLow, 480), 640, 1, dwColour);
            DDBoxFill(lpTarget, 0, ScreenEdge(nHigh, 480), 640, 1, dwColour);
        }
        return;
    }
    if (cond.m_nMeasure != 6 || d < 1 || d > kMaxAreaRadius) return;
    // The circle the test measures: around the centre of the own box.
    const int32_t cx = WrapInt32(int64_t{m_rcDraw.left} + m_nDrawOffX + m_nBoxW / 2);
    const int32_t cy = WrapInt32(int64_t{m_rcDraw.top} + m_nDrawOffY + m_nBoxH / 2);
    // DirectDraw stretches the work circle only where the back end stretches in video memory.
    const bool bStretch = lpDTCon || SheetVideoStretch();
    DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCALE_WORK];
    if (d < kDirectRadius || !bStretch || pWork->nWidth < kWorkCircle || pWork->nHeight < kWorkCircle) {
        DDCircle(lpTarget, cx, cy, d, dwColour);
        return;
    }
    DDBoxFill(pWork, 0, 0, kWorkCircle, kWorkCircle, 0);
    DDCircle(pWork, kWorkCircle / 2, kWorkCircle / 2, kWorkCircle / 2, dwColour);
    DDStretchBlt(lpTarget, cx - d, cy - d, 2 * d, 2 * d, pWork, 0, 0, kWorkCircle, kWorkCircle, 1);
}

void DrawConditionAreas(DDSURFACEDATA* lpTarget, cPlayWorld& world, int32_t bTestPlay, int32_t& nColourStep)
{
    const int32_t bBlink = AreaPaletteBlink();
    const int32_t nStep = nColourStep;
    nColourStep = NextAreaColourStep(nColourStep, bBlink);
    for (size_t nLayer = 0; nLayer < world.m_Layers.size(); ++nLayer) {
        for (cCharaBase* c : world.m_Layers[nLayer]) {
            if (!c || c->m_bDying || !c->IsOnScreen()) continue;
            const bool bHidden = c->m_bHiddenThisFrame || DefTransparent(c->m_Def);
            const bool bLatched = c->m_bAppearLatched != 0;
            auto DrawList = [&](const cCheckedVector<cCond>& vCond) {
                for (const cCond& cond : vCond) {
                    if (!Shown(cond, bTestPlay)) continue;
                    // Right source: also while inactive; right subject: also while hidden or transparent.
                    if (bHidden && !cond.m_nRightSubject) continue;
                    if (!c->m_bActive) {
                        if (!cond.m_nRightSource) continue;
                        c->UpdateScreenRect();
                    }
                    c->DrawConditionArea(lpTarget, cond, AreaColour(cond.m_nItem, nStep, bBlink));
                }
            };
            if (!(c->m_Def.m_bStayOn && bLatched)) DrawList(c->m_Def.m_vCond);
            for (const cFlow& flow : c->m_Def.m_vFlow)
                if (!(flow.m_bStayTrue && bLatched)) DrawList(flow.m_vCond);
        }
    }
}
