#include "objects/CharaDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Trunc.h"
#include "gfx/BlendBlt.h"
#include "gfx/Blit.h"
#include "gfx/Blur.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Lens.h"
#include "gfx/Palette.h"
#include "gfx/Rotate.h"
#include "gfx/Shape.h"
#include "gfx/Surface.h"
#include "gfx/Transition.h"
#include "objects/Chara.h"
#include "objects/CharaBase.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "project/EffectTables.h"
#include "project/Database.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "stagedata/Anim.h"
#include "stagedata/Stage.h"

namespace {

int32_t g_nOverlaySheet = FIX_MARK + 1;   // 43 with video stretching, else 44
int32_t g_nGiantWork = FIX_SCREEN_WORK2;  // 67 with video stretching, else 68
int32_t g_nObjectWork = FIX_SCREEN_WORK2; // 68 under DirectDraw, 70 under Direct3D
int32_t g_bVideoStretch = 0;

tCharaEffectStep g_fnStep = nullptr;
tBlinkColour g_fnBlink = nullptr;

DDSURFACEDATA* Fixed(int32_t n) { return &Off_Fixed[std::clamp(n, 0, kFixedSurfaces - 1)]; }

bool UnderD3D() { return lpDTCon != nullptr; }

// A surface of a per-stage vector, null outside it (a sheet the project lacks draws nothing).
DDSURFACEDATA* VectorSurface(std::vector<DDSURFACEDATA>& v, int64_t n)
{
    if (n < 0 || n >= static_cast<int64_t>(v.size())) return nullptr;
    return &v[static_cast<size_t>(n)];
}

// The cell size of a bitmap sheet in 32-dot units: 1 unless the entry gives its
// own. Kept to 1..16 so that a row of 16 blocks holds at least one cell (16 / s).
int32_t OwnCellScale(const cCharaBmpDef& def) { return def.m_bOwnCellSize ? std::clamp(def.m_nCellSize, 1, 16) : 1; }

int32_t Slot(const cCharaEffect& e, int32_t k)
{
    if (!e.m_pDef || k < 1 || k > cEffectDef::kParams) return 0;
    return e.m_pDef->m_nParam[k - 1];
}

} // namespace

// ---------------------------------------------------------------------------
// Sheets

void SelectSheetSurfaces(int32_t bVideoStretch)
{
    g_bVideoStretch = !UnderD3D() && bVideoStretch ? 1 : 0;
    g_nOverlaySheet = g_bVideoStretch ? FIX_MARK : FIX_MARK + 1;
    g_nGiantWork = g_bVideoStretch ? FIX_SCREEN_WORK : FIX_SCREEN_WORK2;
    g_nObjectWork = UnderD3D() ? FIX_OBJECT_WORK : FIX_SCREEN_WORK2;
}

int32_t SheetVideoStretch() { return g_bVideoStretch; }

void SelectSheet(cSheetCell& sel, int32_t nType, int32_t nKind, int32_t g, int32_t nBase, int32_t nFacingIn,
                 int32_t nFrame)
{
    sel = cSheetCell{};
    const int32_t nFacing = nFacingIn ? 1 : 0;
    switch (nKind) {
    case kSheetBlock:
        sel.m_pSurface[0] = sel.m_pSurface[2] = Fixed(FIX_BLOCK);
        sel.m_pSurface[1] = sel.m_pSurface[3] = Fixed(FIX_BLOCK + 1);
        sel.m_nSrcX = WrapInt32(int64_t{g / 15} * 32);
        sel.m_nSrcY = WrapInt32(int64_t{g % 15} * 32);
        break;
    case kSheetChara: {
        int32_t nFace = nFacing;
        int32_t nCell = nFrame;
        // Pictures that do not face (an item drawn from a character sheet)
        // keep frames 20 and above on the mirror.
        if (nType != 1 && nCell >= 20) {
            nFace = 1;
            nCell -= 20;
        }
        const int32_t s = g / 15;
        const bool bSheet = g >= 0 && s < 8;
        const int32_t s0 = bSheet ? s : 0;
        sel.m_pSurface[0] = Fixed(FIX_CHARA1 + 2 * s0 + nFace);
        sel.m_pSurface[1] = Fixed(22 + 2 * s0 + nFace);
        sel.m_pSurface[2] = Fixed(FIX_CHARA1 + 2 * s0 + (1 - nFace));
        sel.m_pSurface[3] = Fixed(22 + 2 * s0 + (1 - nFace));
        sel.m_nSrcX = WrapInt32((int64_t{nBase} + nCell) * 32);
        sel.m_nSrcY = WrapInt32(int64_t{g % 15} * 32);
        const DDSURFACEDATA& own = *sel.m_pSurface[0];
        if (!bSheet || sel.m_nSrcX < 0 || sel.m_nSrcX >= own.nWidth || sel.m_nSrcY < 0 || sel.m_nSrcY >= own.nHeight) {
            // A cell off its sheet shows the first cell of sheet 1.
            sel.m_pSurface[0] = sel.m_pSurface[2] = Fixed(FIX_CHARA1);
            sel.m_pSurface[1] = sel.m_pSurface[3] = Fixed(22);
            sel.m_nSrcX = sel.m_nSrcY = 0;
        }
        break;
    }
    case kSheetItem:
        sel.m_pSurface[0] = sel.m_pSurface[2] = Fixed(FIX_ITEM);
        sel.m_pSurface[1] = sel.m_pSurface[3] = Fixed(FIX_ITEM + 1);
        sel.m_nSrcX = WrapInt32(int64_t{g / 15} * 64 + (nType == 2 ? int64_t{nFrame} * 32 : 0));
        sel.m_nSrcY = WrapInt32(int64_t{g % 15} * 32);
        break;
    case kSheetShot:
        sel.m_pSurface[0] = sel.m_pSurface[1] = Fixed(FIX_SHOT_WORK + nFacing);
        sel.m_pSurface[2] = sel.m_pSurface[3] = Fixed(FIX_SHOT_WORK + 1 - nFacing);
        sel.m_nSrcX = WrapInt32(int64_t{g / 30} * 64);
        sel.m_nSrcY = WrapInt32(int64_t{g % 30} * 32);
        break;
    case kSheetExtra: {
        // The bitmap database's sheet g: four surfaces from entry 1 on (plain,
        // mirrored, second copy, its mirror), cells of the entry's own size.
        const int64_t nFirst = (int64_t{g} - 1) * 4;
        sel.m_pSurface[0] = VectorSurface(Off_Bmp, nFirst + nFacing);
        sel.m_pSurface[1] = VectorSurface(Off_Bmp, nFirst + 2 + nFacing);
        sel.m_pSurface[2] = VectorSurface(Off_Bmp, nFirst + 1 - nFacing);
        sel.m_pSurface[3] = VectorSurface(Off_Bmp, nFirst + 3 - nFacing);
        const int32_t nCell = OwnCellScale(Database.m_vCharaBmp.At(g));
        sel.m_bOwnScale = nCell != 1;
        sel.m_nOwnScale = nCell;
        // 16 / s cells to a row, then the next row: the base offset counts
        // cells too, so a pose's offset may carry the cell onto a later row.
        const int64_t nIndex = int64_t{nBase} + nFrame;
        const int64_t nPerRow = 16 / nCell;
        sel.m_nSrcX = WrapInt32(nIndex % nPerRow * 32 * nCell);
        sel.m_nSrcY = WrapInt32(nIndex / nPerRow * 32 * nCell);
        break;
    }
    default:
        break;
    }
    const int32_t nStretch = g_bVideoStretch ? 0 : 1;
    sel.m_pStretch[0] = sel.m_pSurface[nStretch];
    sel.m_pStretch[1] = sel.m_pSurface[2 + nStretch];
}

void DrawSmallIcon(DDSURFACEDATA* lpTarget, int32_t x, int32_t y, int32_t nKind, int32_t g, int32_t nFrame)
{
    if (!lpTarget) return;
    switch (nKind) {
    case kSheetBlock:
        DDStretchBlt(lpTarget, x, y, 16, 16, Fixed(FIX_BLOCK + 1), WrapInt32(int64_t{g / 15} * 32),
                     WrapInt32(int64_t{g % 15} * 32), 32, 32, 1);
        break;
    case kSheetChara:
        if (g < 0 || g / 15 >= 8) return;
        DDStretchBlt(lpTarget, x, y, 16, 16, Fixed(22 + 2 * (g / 15)), WrapInt32(int64_t{nFrame} * 32),
                     WrapInt32(int64_t{g % 15} * 32), 32, 32, 1);
        break;
    case kSheetItem:
        DDBlt(lpTarget, x, y, 16, 16, Fixed(FIX_ITEM_MINI), WrapInt32(int64_t{g / 15} * 32),
              WrapInt32(int64_t{g % 15} * 16), 1);
        break;
    case kSheetShot:
        DDStretchBlt(lpTarget, x, y, 16, 16, Fixed(FIX_SHOT_WORK), WrapInt32(int64_t{g / 30} * 64),
                     WrapInt32(int64_t{g % 30} * 32), 32, 32, 1);
        break;
    case kSheetExtra: {
        // The bitmap sheet's second plain copy (entry g's third surface).
        DDSURFACEDATA* pSurf = &Off_Bmp.At(WrapInt32(int64_t{g} * 4 - 2));
        const int32_t f = OwnCellScale(Database.m_vCharaBmp.At(g));
        const int64_t n = std::max(nFrame, 0);
        const int64_t nPerRow = 16 / f;
        DDStretchBlt(lpTarget, x, y, 16, 16, pSurf, WrapInt32(n % nPerRow * 32 * f), WrapInt32(n / nPerRow * 32 * f),
                     32 * f, 32 * f, 1);
        break;
    }
    default:
        break;
    }
}

cCharaBase* FindCharaOrHeroById(cPlayWorld& world, int32_t nId)
{
    for (size_t i = 0; i < world.m_Heroes.Size(); ++i)
        if (cHero* p = world.m_Heroes[i]; p && p->m_nId == nId) return p;
    for (size_t i = 0; i < world.m_Charas.Size(); ++i)
        if (cChara* p = world.m_Charas[i]; p && p->m_nId == nId) return p;
    return nullptr;
}

void SetCharaEffectStep(tCharaEffectStep fn) { g_fnStep = fn; }
void SetBlinkColourSource(tBlinkColour fn) { g_fnBlink = fn; }

int32_t StepCharaEffect(cCharaEffect& effect)
{
    if (g_fnStep) return g_fnStep(effect);
    return effect.Step();
}

int32_t CharaEffectKind(const cCharaBase& chara)
{
    if (chara.m_Effect.m_nNumber == 0 || !chara.m_Effect.m_pDef) return 0;
    const int32_t nKind = chara.m_Effect.m_pDef->m_nKind;
    // Kinds from data are never checked on load: an unknown one draws plainly.
    return nKind >= 0 && nKind <= 16 ? nKind : 0;
}

int32_t GaugeIsLow(int32_t bSp, int32_t nValue, int32_t nMax) { return SystemData.IsLowValue(bSp ? 3 : 2, nValue, nMax); }

// ---------------------------------------------------------------------------
// Draw modes

namespace {

struct tDrawArgs {
    cCharaBase& c;
    DDSURFACEDATA* lpTarget; // null: nothing is drawn, the effect still runs
    const cSheetCell& sel;
    int32_t bHold;
};

struct tGeometry {
    int32_t l, t, w, h;   // the draw rectangle
    int32_t bw, bh;       // base draw size
    int32_t nScale;       // giant scale
    bool bGiant;
    int32_t cx, cy;       // centre of the draw rectangle
};

tGeometry Geometry(const cCharaBase& c, const cSheetCell& sel)
{
    tGeometry g{};
    g.l = c.m_rcDraw.left;
    g.t = c.m_rcDraw.top;
    g.w = c.m_nDrawW;
    g.h = c.m_nDrawH;
    g.bw = c.m_nBaseDrawW;
    g.bh = c.m_nBaseDrawH;
    g.nScale = std::max<int32_t>(c.Scale(), 1);
    g.bGiant = sel.m_bOwnScale ? g.nScale != sel.m_nOwnScale : g.nScale > 1;
    g.cx = WrapInt32(int64_t{g.l} + g.w / 2);
    g.cy = WrapInt32(int64_t{g.t} + g.h / 2);
    return g;
}

// A picture to read: a surface and the cell's top-left in it.
struct tSource {
    DDSURFACEDATA* pSurf;
    int32_t sx, sy;
};

// Work areas larger than the work surfaces are broken data: nothing is drawn.
bool FitsWork(DDSURFACEDATA* pWork, int32_t w, int32_t h)
{
    return pWork && w > 0 && h > 0 && w <= pWork->nWidth && h <= pWork->nHeight;
}

// The cell stretched to the giant size on a cleared work surface.
tSource GiantSource(const tDrawArgs& a, const tGeometry& g, int32_t nWork)
{
    DDSURFACEDATA* pWork = Fixed(nWork);
    if (!FitsWork(pWork, g.w, g.h)) return {nullptr, 0, 0};
    DDBoxFill(pWork, 0, 0, g.w, g.h, 0);
    const int32_t nOwn = a.sel.m_nOwnScale;
    DDStretchBlt(pWork, 0, 0, g.w, g.h, a.sel.m_pStretch[0], a.sel.m_nSrcX, a.sel.m_nSrcY, g.bw * nOwn, g.bh * nOwn, 1);
    return {pWork, 0, 0};
}

// The cell copied at its size onto a cleared work surface at 0, 0.
tSource WorkCopy(const tDrawArgs& a, const tGeometry& g, int32_t nWork, DDSURFACEDATA* pFrom)
{
    if (g.bGiant) return GiantSource(a, g, nWork);
    DDSURFACEDATA* pWork = Fixed(nWork);
    if (!FitsWork(pWork, g.w, g.h)) return {nullptr, 0, 0};
    DDBoxFill(pWork, 0, 0, g.w, g.h, 0);
    DDBlt(pWork, 0, 0, g.w, g.h, pFrom, a.sel.m_nSrcX, a.sel.m_nSrcY, 1);
    return {pWork, 0, 0};
}

tSource Primary(const tDrawArgs& a) { return {a.sel.m_pSurface[0], a.sel.m_nSrcX, a.sel.m_nSrcY}; }
tSource Secondary(const tDrawArgs& a) { return {a.sel.m_pSurface[1], a.sel.m_nSrcX, a.sel.m_nSrcY}; }

// Every mode from 1 on steps its effect once per call outside a hold.
int32_t Step(const tDrawArgs& a) { return a.bHold ? 0 : StepCharaEffect(a.c.m_Effect); }

// Kinds 6 and 14: the on flag flips every n drawn frames (slot 2).
void StepBlink(const tDrawArgs& a)
{
    if (a.bHold) return;
    cCharaEffect& e = a.c.m_Effect;
    const int32_t n = Slot(e, 2);
    if (++e.m_nWork[0] >= n) {
        e.m_nWork[0] = 0;
        e.m_nWork[1] = e.m_nWork[1] ? 0 : 1;
    }
}

void DrawPlain(const tDrawArgs& a, const tGeometry& g)
{
    if (!a.lpTarget) return;
    const cSheetCell& s = a.sel;
    if (!g.bGiant) {
        if (s.m_bColour)
            DDBltModulate(a.lpTarget, g.l, g.t, g.w, g.h, s.m_pSurface[0], s.m_nSrcX, s.m_nSrcY, 1, s.m_aColour);
        else
            DDBlt(a.lpTarget, g.l, g.t, g.w, g.h, s.m_pSurface[0], s.m_nSrcX, s.m_nSrcY, 1);
        return;
    }
    const int32_t sw = g.bw * s.m_nOwnScale, sh = g.bh * s.m_nOwnScale;
    if (s.m_bColour)
        DDStretchBltModulate(a.lpTarget, g.l, g.t, g.w, g.h, s.m_pStretch[0], s.m_nSrcX, s.m_nSrcY, sw, sh, 1,
                             s.m_aColour);
    else
        DDStretchBlt(a.lpTarget, g.l, g.t, g.w, g.h, s.m_pStretch[0], s.m_nSrcX, s.m_nSrcY, sw, sh, 1);
}

int32_t Mode0(const tDrawArgs& a, const tGeometry& g)
{
    DrawPlain(a, g);
    return 0;
}

int32_t ModeSplit(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const tSource src = g.bGiant ? GiantSource(a, g, g_nGiantWork) : Primary(a);
        const int32_t nGap = WrapInt32(int64_t{TruncToInt(a.c.m_Effect.m_dValue)} * (g.bGiant ? g.nScale : 1));
        if (src.pSurf) DDSplitBlt(a.lpTarget, g.l, g.t, g.w, g.h, src.pSurf, src.sx, src.sy, nGap, 1);
    }
    return Step(a);
}

int32_t ModeBlinds(const tDrawArgs& a, const tGeometry& g, int32_t bVertical)
{
    if (a.lpTarget) {
        const tSource src = g.bGiant ? GiantSource(a, g, g_nGiantWork) : Primary(a);
        const int32_t nDiv = Slot(a.c.m_Effect, 4);
        // A division count of 0 from data has no strips: a plain copy.
        const int32_t nBand = nDiv > 0 ? g.h / nDiv + (g.h % nDiv ? 1 : 0) : 0;
        const int32_t nOffset = WrapInt32(int64_t{TruncToInt(a.c.m_Effect.m_dValue)} * (g.bGiant ? g.nScale : 1));
        if (src.pSurf)
            DDBlindsBlt(a.lpTarget, g.l, g.t, g.w, g.h, nBand, nOffset, src.pSurf, src.sx, src.sy, 1, bVertical);
    }
    return Step(a);
}

int32_t ModeWave(const tDrawArgs& a, const tGeometry& g, int32_t bVertical)
{
    cCharaEffect& e = a.c.m_Effect;
    if (a.lpTarget) {
        const tSource src = g.bGiant ? GiantSource(a, g, g_nGiantWork) : Primary(a);
        const int32_t k = g.bGiant ? g.nScale : 1;
        // The wave goes onto the back buffer whatever the target.
        if (src.pSurf)
            DDWaveBlt(&BackBuffer, g.l, g.t, g.w, g.h, Slot(e, 4), e.m_dValue * k, e.m_nWork[0],
                      WrapInt32(int64_t{Slot(e, 5)} * k), src.pSurf, src.sx, src.sy, 1, bVertical);
    }
    if (!a.bHold && ++e.m_nWork[0] >= 360) e.m_nWork[0] = 0;
    return Step(a);
}

int32_t ModeBlink(const tDrawArgs& a, const tGeometry& g)
{
    if (a.c.m_Effect.m_nWork[1]) DrawPlain(a, g);
    StepBlink(a);
    return Step(a);
}

int32_t ModeRotateB(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const int32_t nWork = UnderD3D() ? FIX_SCREEN_WORK : FIX_SCREEN_WORK2;
        const tSource src = g.bGiant ? GiantSource(a, g, nWork) : Secondary(a);
        if (src.pSurf)
            DDRotateBlt(a.lpTarget, g.cx, g.cy, g.w, g.h, g.w / 2, g.h / 2, TruncToInt(a.c.m_Effect.m_dValue), src.pSurf,
                        src.sx, src.sy, 1);
    }
    return Step(a);
}

int32_t ModeRotateA(const tDrawArgs& a, const tGeometry& g)
{
    if (UnderD3D()) return ModeRotateB(a, g);
    if (a.lpTarget) {
        const int32_t nAngle = TruncToInt(a.c.m_Effect.m_dValue);
        if (!g.bGiant) {
            DDRotateBlt(a.lpTarget, g.cx, g.cy, g.w, g.h, g.w / 2, g.h / 2, nAngle, a.sel.m_pSurface[1], a.sel.m_nSrcX,
                        a.sel.m_nSrcY, 1);
        } else {
            // Turned at the sheet's own size in a square work area, then stretched.
            const int32_t nOwn = a.sel.m_nOwnScale;
            const int32_t cw = g.bw * nOwn, ch = g.bh * nOwn;
            const int32_t nSide = TruncToInt(kSqrt2 * nOwn * g.bw);
            const int32_t nOut = TruncToInt(kSqrt2 * g.w);
            DDSURFACEDATA* pWork = Fixed(g_nGiantWork);
            if (FitsWork(pWork, nSide, nSide)) {
                DDBoxFill(pWork, 0, 0, nSide, nSide, 0);
                DDRotateBlt(pWork, nSide / 2, nSide / 2, cw, ch, cw / 2, ch / 2, nAngle,
                            a.sel.m_pSurface[1], a.sel.m_nSrcX, a.sel.m_nSrcY, 1);
                DDStretchBlt(a.lpTarget, g.cx - nOut / 2, g.cy - nOut / 2, nOut, nOut, pWork, 0, 0, nSide, nSide, 1);
            }
        }
    }
    return Step(a);
}

int32_t ModeCardTurn(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const cSheetCell& s = a.sel;
        if (s.m_bColour) {
            DDSetDrawColor(static_cast<uint32_t>(s.m_aColour[0]));
            DDSetColorOp(s.m_aColour[1]);
        }
        DDCardTurnBlt(a.lpTarget, g.l, g.t, g.w, g.h, s.m_pStretch[0], s.m_nSrcX, s.m_nSrcY, s.m_pStretch[1], s.m_nSrcX,
                      s.m_nSrcY, g.bw * s.m_nOwnScale, g.bh * s.m_nOwnScale, 1, TruncToInt(a.c.m_Effect.m_dValue), 0);
        if (s.m_bColour) {
            DDResetDrawColor();
            DDResetColorOp();
        }
    }
    return Step(a);
}

int32_t ModeDisc(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const cCharaEffect& e = a.c.m_Effect;
        const bool bWork = g.bGiant || UnderD3D();
        const tSource src = bWork ? WorkCopy(a, g, g_nGiantWork, a.sel.m_pSurface[0]) : Primary(a);
        const int32_t k = bWork ? g.nScale : 1;
        const int32_t nRadius = WrapInt32(int64_t{TruncToInt(e.m_dValue)} * k);
        if (src.pSurf)
            DDDiscBlt(a.lpTarget, g.cx, g.cy, g.w / 2, g.h / 2, nRadius, WrapInt32(int64_t{Slot(e, 4)} * k), src.pSurf,
                      src.sx + g.w / 2, src.sy + g.h / 2, 1);
    }
    return Step(a);
}

int32_t ModeZoom(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const double v = a.c.m_Effect.m_dValue;
        if (!g.bGiant) {
            const int32_t e = TruncToInt(v - 32);
            DDStretchBlt(a.lpTarget, g.l - (e >> 1), g.t - (e >> 1), g.w + e, g.h + e, a.sel.m_pSurface[1],
                         a.sel.m_nSrcX, a.sel.m_nSrcY, g.bw, g.bh, 1);
        } else {
            const int32_t e = TruncToInt((v - 32) * g.nScale) >> 1;
            const tSource src = GiantSource(a, g, g_nGiantWork);
            if (src.pSurf)
                DDStretchBlt(a.lpTarget, g.l - (e >> 1), g.t - (e >> 1), g.w + e, g.h + e, src.pSurf, 0, 0, g.w, g.h, 1);
        }
    }
    return Step(a);
}

// Under Direct3D a tinted draw, or one while the virtual back buffer is on,
// puts the pixel effects (lens, mosaic, blur) into the second work surface
// and blits that onto the target: the effects work on pixels, which neither
// the tint nor the redirected back buffer reach.
bool ViaSecondWork(const tDrawArgs& a) { return UnderD3D() && (a.sel.m_bColour || lpDTCon->bVirBackBuffer); }

// The second work surface cleared over w x h, or null when the area does not fit.
DDSURFACEDATA* SecondWork(int32_t w, int32_t h)
{
    DDSURFACEDATA* pWork = Fixed(FIX_SCALE_WORK);
    if (!FitsWork(pWork, w, h)) return nullptr;
    DDBoxFill(pWork, 0, 0, w, h, 0);
    return pWork;
}

// w x h of the second work surface onto the target at (x, y), tinted when the colour flag is set.
void BltSecondWork(const tDrawArgs& a, DDSURFACEDATA* pWork, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (a.sel.m_bColour) DDBltModulate(a.lpTarget, x, y, w, h, pWork, 0, 0, 1, a.sel.m_aColour);
    else DDBlt(a.lpTarget, x, y, w, h, pWork, 0, 0, 1);
}

int32_t ModeLens(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const cCharaEffect& e = a.c.m_Effect;
        const tSource src = WorkCopy(a, g, g_nObjectWork, a.sel.m_pSurface[0]);
        const int32_t k = g.bGiant ? g.nScale : 1;
        const int32_t ox = WrapInt32(int64_t{Slot(e, 4)} * k), oy = WrapInt32(int64_t{Slot(e, 5)} * k);
        const int64_t nBig = std::max(std::llabs(ox), std::llabs(oy)) + (g.w >> 1);
        const int32_t R = TruncToInt(kSqrt2 * static_cast<double>(nBig));
        const int32_t nDepth = WrapInt32(int64_t{TruncToInt(e.m_dValue)} * k);
        const int32_t sx = (g.w >> 1) + ox, sy = (g.h >> 1) + oy;
        DDSURFACEDATA* pWork = nullptr;
        if (src.pSurf && ViaSecondWork(a) && R > 0 && R <= kMaxLensSize) pWork = SecondWork(2 * R, 2 * R);
        if (pWork) {
            DDLensBlt(pWork, R, R, R, nDepth, src.pSurf, sx, sy, 1, 0);
            BltSecondWork(a, pWork, g.cx + ox - R, g.cy + oy - R, 2 * R, 2 * R);
        } else if (src.pSurf) {
            DDLensBlt(a.lpTarget, g.cx + ox, g.cy + oy, R, nDepth, src.pSurf, sx, sy, 1, 0);
        }
    }
    return Step(a);
}

int32_t ModeColour(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const cCharaEffect& e = a.c.m_Effect;
        const tSource src = WorkCopy(a, g, FIX_SCREEN_WORK2, a.sel.m_pSurface[1]);
        if (src.pSurf)
            DDBltBlendColor(a.lpTarget, g.l, g.t, g.w, g.h, src.pSurf, src.sx, src.sy, 1, WorkPalette, BlendTable,
                            static_cast<uint32_t>(Slot(e, 4)), TruncToInt(e.m_dValue));
    }
    return Step(a);
}

int32_t ModeHalf(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget && !a.c.m_Effect.m_nWork[1]) {
        const tSource src = g.bGiant ? GiantSource(a, g, FIX_SCREEN_WORK2) : Secondary(a);
        if (src.pSurf) DDBltHalf(a.lpTarget, g.l, g.t, g.w, g.h, src.pSurf, src.sx, src.sy, 1, BlendTable);
    }
    StepBlink(a);
    return Step(a);
}

// Mosaic and blur read the cell through the object work surface under
// Direct3D (or giant), the secondary record directly under DirectDraw.
tSource PixelSource(const tDrawArgs& a, const tGeometry& g)
{
    if (g.bGiant || UnderD3D()) return WorkCopy(a, g, g_nObjectWork, a.sel.m_pSurface[1]);
    return Secondary(a);
}

int32_t ModeMosaic(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const tSource src = PixelSource(a, g);
        const int32_t nBlock = TruncToInt(a.c.m_Effect.m_dValue);
        DDSURFACEDATA* pWork = src.pSurf && ViaSecondWork(a) ? SecondWork(g.w, g.h) : nullptr;
        if (pWork) {
            DDMosaic(pWork, 0, 0, g.w, g.h, nBlock, src.pSurf, src.sx, src.sy, 1);
            BltSecondWork(a, pWork, g.l, g.t, g.w, g.h);
        } else if (src.pSurf) {
            DDMosaic(a.lpTarget, g.l, g.t, g.w, g.h, nBlock, src.pSurf, src.sx, src.sy, 1);
        }
    }
    return Step(a);
}

int32_t ModeBlur(const tDrawArgs& a, const tGeometry& g)
{
    if (a.lpTarget) {
        const int32_t r = TruncToInt(a.c.m_Effect.m_dValue);
        if (DDMode.nBpp == 8) {
            // The library cannot blur in 8-bit colour: a tint toward colour 31.
            const tSource src = WorkCopy(a, g, FIX_SCREEN_WORK2, a.sel.m_pSurface[1]);
            if (src.pSurf)
                DDBltBlendColor(a.lpTarget, g.l, g.t, g.w, g.h, src.pSurf, src.sx, src.sy, 1, WorkPalette, BlendTable,
                                31, r);
        } else {
            const tSource src = PixelSource(a, g);
            DDSURFACEDATA* pWork = src.pSurf && ViaSecondWork(a) ? SecondWork(g.w, g.h) : nullptr;
            if (pWork) {
                DDBlur(pWork, 0, 0, g.w, g.h, r, r, src.pSurf, src.sx, src.sy, 1);
                BltSecondWork(a, pWork, g.l, g.t, g.w, g.h);
            } else if (src.pSurf) {
                DDBlur(a.lpTarget, g.l, g.t, g.w, g.h, r, r, src.pSurf, src.sx, src.sy, 1);
            }
        }
    }
    return Step(a);
}

// The draw mode of kind n: 1 when the effect has ended.
int32_t RunDrawMode(int32_t nKind, const tDrawArgs& a)
{
    const tGeometry g = Geometry(a.c, a.sel);
    switch (nKind) {
    case 1: return ModeSplit(a, g);
    case 2: return ModeBlinds(a, g, 0);
    case 3: return ModeBlinds(a, g, 1);
    case 4: return ModeWave(a, g, 0);
    case 5: return ModeWave(a, g, 1);
    case 6: return ModeBlink(a, g);
    case 7: return ModeRotateA(a, g);
    case 8: return ModeRotateB(a, g);
    case 9: return ModeCardTurn(a, g);
    case 10: return ModeDisc(a, g);
    case 11: return ModeZoom(a, g);
    case 12: return ModeLens(a, g);
    case 13: return ModeColour(a, g);
    case 14: return ModeHalf(a, g);
    case 15: return ModeMosaic(a, g);
    case 16: return ModeBlur(a, g);
    default: return Mode0(a, g);
    }
}

void ClearEffect(cCharaBase& c) { c.m_Effect.m_nNumber = 0; }

// HP (bSp 0) or SP gauge above a character.
void DrawGauge(cCharaBase& c, DDSURFACEDATA* lpTarget, cGauge& gauge, int32_t bSp)
{
    if (gauge.m_nFrames <= 0 || c.m_bDying) return;
    const int32_t nValue = bSp ? c.m_nSp : c.m_nHp;
    const int32_t nMax = bSp ? c.m_Def.m_nMaxSP : c.m_Def.m_nMaxHP;
    // The alarm colour's entry is read with or without pixels alike.
    const bool bLow = GaugeIsLow(bSp, nValue, nMax) != 0;
    if (lpTarget) {
        DDSURFACEDATA* pAcc = Fixed(FIX_ACCESSORY);
        const int32_t x = WrapInt32(int64_t{c.m_rcDraw.left} + c.m_nDrawW / 2 - 25);
        const int32_t y = WrapInt32(int64_t{c.m_rcDraw.top} - (bSp ? 7 : 3));
        const int32_t sx = bSp ? 64 : 0;
        const bool bTall = pAcc->nHeight > 208;
        const int32_t nBase = bTall ? 208 : 128;
        const int32_t nStep = bTall ? 2 : 16;
        const int32_t nLen = std::clamp(gauge.m_nLength, 0, 50);
        DDBlt(lpTarget, x, y, 50, 2, pAcc, sx, nBase, 1);
        DDBlt(lpTarget, x, y, nLen, 2, pAcc, sx, nBase + (bLow ? 2 : 1) * nStep, 1);
        const double dChange = gauge.m_dChange;
        if (dChange >= 0) {
            const int32_t n = std::clamp(TruncToInt(dChange), 0, 50);
            DDBlt(lpTarget, x + nLen - n, y, n, 2, pAcc, sx, nBase + 4 * nStep, 1);
        } else {
            const int32_t n = std::clamp(TruncToInt(-dChange), 0, 50);
            DDBlt(lpTarget, x + nLen, y, n, 2, pAcc, sx, nBase + 3 * nStep, 1);
        }
    }
    --gauge.m_nFrames;
    if (gauge.m_nFrames >= 60) gauge.m_dChange -= gauge.m_dDrain;
    else gauge.m_dChange = 0.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Characters

void cCharaBase::FrameBase(cSheetCell& sel, int32_t& nBase) const
{
    int64_t n = DefBaseCell(m_Def);
    // The set is read only for an offset that applies.
    if (DefFlyMode(m_Def) != 0) n += GetAnimSetEntry(m_Def.m_nAnimSet).m_nOffset[2];
    if (DefAltPose(m_Def)) n += GetAnimSetEntry(m_Def.m_nAnimSet).m_nOffset[1];
    if (DefInvincible(m_Def)) n += GetAnimSetEntry(m_Def.m_nAnimSet).m_nOffset[0];
    nBase = WrapInt32(n);
    sel.m_bColour = 0;
    const int32_t nColour = DefInvincibleColour(m_Def);
    if (DefInvincible(m_Def) && UnderD3D() && SystemData.m_DrawSwitch287 && nColour > 0 && g_fnBlink &&
        g_fnBlink(nColour, sel.m_aColour[0], sel.m_aColour[1]))
        sel.m_bColour = 1;
}

int32_t cCharaBase::AnimFrame(int32_t bHold)
{
    if (!bHold) {
        m_Anim.Advance();
        for (auto it = m_AnimOverrides.begin(); it != m_AnimOverrides.end();) {
            if (it->m_bPaused) {
                ++it;
                continue;
            }
            if (it->m_Seq.Advance() == kAnimEnd) {
                it = m_AnimOverrides.erase(it);
                continue;
            }
            --it->m_nRemaining;
            ++it;
        }
    }
    const cAnimOverride* pChosen = nullptr;
    double dBest = INFINITY;
    bool bOverdue = false;
    for (const cAnimOverride& o : m_AnimOverrides) {
        if (o.m_bPaused) continue;
        const double r = o.m_nRemaining;
        if (bOverdue) {
            if (r <= 0 && dBest <= 0 && dBest < r) {
                pChosen = &o;
                dBest = r;
            }
        } else if (o.m_bPriority) {
            if (r <= 0 && dBest <= 0) {
                pChosen = &o;
                dBest = r;
                bOverdue = true;
            } else if (r < dBest) {
                pChosen = &o;
                dBest = r;
            }
        } else if (!pChosen) {
            // Nothing chosen yet: the first plain override stands in.
            pChosen = &o;
        }
    }
    return pChosen ? pChosen->m_Seq.CurrentFrame() : m_Anim.CurrentFrame();
}

void cCharaBase::RunEffectOnly(int32_t bHold)
{
    const int32_t nKind = CharaEffectKind(*this);
    if (nKind == 0) return;
    cSheetCell sel;
    if (RunDrawMode(nKind, {*this, nullptr, sel, bHold})) ClearEffect(*this);
}

void cCharaBase::Draw(DDSURFACEDATA* lpTarget, int32_t bHold)
{
    const int32_t nFrame = AnimFrame(bHold);
    if (m_bHiddenThisFrame || DefTransparent(m_Def)) {
        RunEffectOnly(bHold);
        return;
    }
    UpdateScreenRect();
    if (m_bFixScreenX) {
        m_rcDraw.left = m_nFixScreenX;
        m_rcDraw.right = WrapInt32(int64_t{m_nFixScreenX} + m_nDrawW - 1);
    }
    if (m_bFixScreenY) {
        m_rcDraw.top = m_nFixScreenY;
        m_rcDraw.bottom = WrapInt32(int64_t{m_nFixScreenY} + m_nDrawH - 1);
    }
    cSheetCell sel;
    int32_t nBase = 0;
    FrameBase(sel, nBase);
    cSheetCell cell;
    SelectSheet(cell, 1, m_Def.m_nGraphicKind, m_nGraphic, nBase, m_nFacing, nFrame);
    cell.m_bColour = sel.m_bColour;
    cell.m_aColour[0] = sel.m_aColour[0];
    cell.m_aColour[1] = sel.m_aColour[1];
    if (RunDrawMode(CharaEffectKind(*this), {*this, lpTarget, cell, bHold})) ClearEffect(*this);

    // The overlay picture (status "mark").
    if (m_Def.m_bMarkShown == 1 && lpTarget) {
        const int32_t m = m_Def.m_nMarkIcon;
        const int32_t sx = WrapInt32(int64_t{m / 15} * 32), sy = WrapInt32(int64_t{m % 15} * 32);
        if (Scale() <= 1)
            DDBlt(lpTarget, m_rcDraw.left, m_rcDraw.top, 32, 32, Fixed(FIX_MARK), sx, sy, 1);
        else
            DDStretchBlt(lpTarget, m_rcDraw.left, m_rcDraw.top, m_nDrawW, m_nDrawH, Fixed(g_nOverlaySheet), sx, sy,
                         m_nBaseDrawW, m_nBaseDrawH, 1);
    }
}

int32_t cCharaBase::DrawDying(DDSURFACEDATA* lpTarget, int32_t bHold)
{
    cSheetCell sel;
    int32_t nBase = 0;
    FrameBase(sel, nBase);
    cSheetCell cell;
    // The frame Draw would show, overrides included, without advancing anything.
    SelectSheet(cell, 1, m_Def.m_nGraphicKind, m_nGraphic, nBase, m_nFacing, AnimFrame(1));
    cell.m_bColour = sel.m_bColour;
    cell.m_aColour[0] = sel.m_aColour[0];
    cell.m_aColour[1] = sel.m_aColour[1];
    const int32_t nKind = CharaEffectKind(*this);
    if (m_nControl != 0) {
        if (nKind == 0) return 1;
        if (!RunDrawMode(nKind, {*this, lpTarget, cell, bHold})) return 0;
        ClearEffect(*this);
        return 1;
    }
    // The player's character: its death effect, then about a second more.
    if (nKind != 0) {
        if (RunDrawMode(nKind, {*this, lpTarget, cell, bHold})) ClearEffect(*this);
        return 0;
    }
    if (bHold) return 0;
    ++m_nDeathFrames;
    return m_nDeathFrames > Stage().m_nFrameRate ? 1 : 0;
}

void cCharaBase::DrawHpGauge(DDSURFACEDATA* lpTarget) { DrawGauge(*this, lpTarget, m_HpGauge, 0); }
void cCharaBase::DrawSpGauge(DDSURFACEDATA* lpTarget) { DrawGauge(*this, lpTarget, m_SpGauge, 1); }

void cChara::DrawItemIcon(DDSURFACEDATA* lpTarget)
{
    int32_t x = 0, y = 0;
    if (!StepItemIcon(x, y) || !lpTarget) return;
    DrawSmallIcon(lpTarget, x, y, m_Item.m_Def.m_nGraphicKind, m_Item.m_Def.m_nGraphic, m_Item.m_Def.m_nGraphicSub);
}

void cHero::Draw(DDSURFACEDATA* lpTarget, int32_t bHold)
{
    cCharaBase::Draw(lpTarget, bHold);
    // With the 8-bit palette rotation the palette makes the colours blink.
    const bool bPaletteBlink = lpDDCon && DDMode.nBpp == 8 && SystemData.m_PaletteBlink != 0;
    for (cOverlayEntry& e : m_Overlay) {
        if (e.m_nMode == 0) continue;
        const cHitArea* pArea = e.m_nKind == 1 ? &m_BodyArea : e.m_nKind == 2 ? &m_ItemArea : e.m_nKind == 3 ? &m_ShotArea
                                                                                                  : nullptr;
        e.m_nX = WrapInt32(int64_t{m_rcDraw.left} + m_nDrawOffX + (pArea ? pArea->m_nOffX : 0));
        e.m_nY = WrapInt32(int64_t{m_rcDraw.top} + m_nDrawOffY + (pArea ? pArea->m_nOffY : 0));
        const int32_t nColour = bPaletteBlink ? e.m_nColour : WrapInt32(int64_t{e.m_nColour} + (e.m_nPhase >> 3));
        if (lpTarget) {
            if (e.m_nMode == 1) DDBoxFill(lpTarget, e.m_nX, e.m_nY, e.m_nWidth, e.m_nHeight, static_cast<uint32_t>(nColour));
            else if (e.m_nMode == 2)
                DDBoxFrame(lpTarget, e.m_nX, e.m_nY, e.m_nWidth, e.m_nHeight, 1, static_cast<uint32_t>(nColour));
        }
        if (++e.m_nPhase >= 32) e.m_nPhase = 0;
    }
}

void cHero::DrawOverlayPicture(DDSURFACEDATA* lpTarget)
{
    if (!lpTarget || m_Def.m_nSightShape == 0) return;
    DDSURFACEDATA* pMask = Fixed(FIX_SIGHT_MASK);
    int32_t sx = 0, sy = 0;
    SightWindow(pMask->nWidth, pMask->nHeight, sx, sy);
    DDBlt(lpTarget, 0, 0, 640, 480, pMask, sx, sy, 1);
}
