// The play scene's screen effect: one frame of the running effect over the
// finished play screen. Most kinds copy the back buffer into a work surface,
// clear the screen to colour 16 and draw the copy back distorted. The effect
// steps only while the play is not held; its state advances without pixels too.
#include <cmath>

#include "app/SystemIni.h"
#include "base/Log.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Blur.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Lens.h"
#include "gfx/Present.h"
#include "gfx/Rotate.h"
#include "gfx/Transition.h"
#include "objects/Hero.h"
#include "objects/ProjectLink.h"
#include "objects/PlayWorld.h"
#include "play/Effects.h"
#include "project/Database.h"
#include "project/FixedTables.h"

namespace {

constexpr int32_t kScreenW = 640;
constexpr int32_t kScreenH = 480;
constexpr uint32_t kClearColour = 16;

// sqrt(2), once: the lens covers the screen from any centre.
const double kSqrt2 = std::sqrt(2.0);

// The centre of hero 0's screen rectangle (the screen's without a hero).
void HeroCentre(const cPlayWorld& world, int32_t& cx, int32_t& cy)
{
    cx = kScreenW / 2;
    cy = kScreenH / 2;
    if (const cHero* pHero = world.PlayerHero()) {
        const cRect& rc = pHero->m_rcDraw;
        cx = rc.left + (rc.right - rc.left + 1) / 2;
        cy = rc.top + (rc.bottom - rc.top + 1) / 2;
    }
}

// Rows or columns of the split kinds: ceil(length / count), in floating point.
// A count of 0 (never written by the editor) gives no number, which truncates
// to INT32_MIN: as with any negative band, no strip is drawn.
int32_t SplitBand(int32_t nLength, int32_t nCount)
{
    return TruncToInt(std::ceil(static_cast<double>(nLength) / nCount));
}

// The giant work surface the object drawing chose: 67 with DirectDraw's video stretching, else 68.
DDSURFACEDATA* ZoomSurface()
{
    return &Off_Fixed[lpDDCon && SystemIni.DD_VideoStretch ? FIX_SCREEN_WORK : FIX_SCREEN_WORK2];
}

class cScreenPass {
public:
    cScreenPass(cScreenEffect& effect, const cPlayWorld& world, int32_t bHold, int32_t bPixels)
        : e(effect), w(world), m_bHold(bHold), m_bPixels(bPixels), p(effect.m_pDef ? effect.m_pDef->m_nParam : kNone)
    {
    }

    // One frame of kind nKind; 1 when the effect is over.
    int32_t Run(int32_t nKind, const cPlayEffects::tDrawBgLayers& fnBgLayers)
    {
        switch (nKind) {
        case 1: return Move();
        case 2: case 3: return Shake(nKind == 3);
        case 4: case 5: return Split(nKind == 5);
        case 6: case 7: return Wave(nKind == 7);
        case 8: return Blink(fnBgLayers);
        case 9: return Rotate();
        case 10: return Circle();
        case 11: return Zoom();
        case 12: return Lens();
        case 13: return Mosaic();
        default: return 0;
        }
    }

private:
    static constexpr int32_t kNone[5] = {0, 0, 0, 0, 0};

    // The finished screen into the work surface, the screen cleared; the
    // distortion then draws the copy back with alpha operation 1.
    void Begin(DDSURFACEDATA* pWork)
    {
        if (!m_bPixels) return;
        DDBlt(pWork, 0, 0, kScreenW, kScreenH, &BackBuffer, 0, 0, 0);
        DDBoxFill(&BackBuffer, 0, 0, kScreenW, kScreenH, kClearColour);
        DDSetAlphaOp(1);
    }
    void End()
    {
        if (m_bPixels) DDResetAlphaOp();
    }
    int32_t StepTo(int32_t nStart, int32_t nEnd)
    {
        if (m_bHold) return 0;
        return e.Step(nStart, nEnd, e.m_dStep);
    }

    int32_t Move()
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
        Begin(pWork);
        if (m_bPixels) DDBlt(&BackBuffer, e.m_nWork[0], e.m_nWork[1], kScreenW, kScreenH, pWork, 0, 0, 0);
        End();
        // In floating point, as the step: a running time of 0 (never written
        // by the editor) gives no number, which truncates to INT32_MIN.
        e.m_nWork[0] = TruncToInt((static_cast<double>(p[3]) - p[1]) / p[0] * e.m_dValue + p[1]);
        e.m_nWork[1] = TruncToInt((static_cast<double>(p[4]) - p[2]) / p[0] * e.m_dValue + p[2]);
        return StepTo(0, p[0]);
    }

    int32_t Shake(bool bVertical)
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
        Begin(pWork);
        const double dOffset = e.m_dValue2;
        if (m_bPixels) {
            if (bVertical) {
                DDBoxFill(&BackBuffer, 0, 0, kScreenW, kScreenH, kClearColour);
                DDBlt(&BackBuffer, 0, TruncToInt(dOffset), kScreenW, kScreenH, pWork, 0, 0, 0);
            } else {
                if (dOffset > 0) DDBoxFill(&BackBuffer, 0, 0, TruncToInt(dOffset + 1), kScreenH, kClearColour);
                else if (dOffset < 0)
                    DDBoxFill(&BackBuffer, TruncToInt(dOffset + kScreenW), 0, TruncToInt(1 - dOffset), kScreenH,
                              kClearColour);
                DDBlt(&BackBuffer, TruncToInt(dOffset), 0, kScreenW, kScreenH, pWork, 0, 0, 0);
            }
        }
        End();
        if (m_bHold) return 0;
        // Out to the width and back p2 times over the running time.
        const double c = static_cast<double>(p[2]) * p[1] * 4 / (static_cast<double>(p[0]) * 6);
        if (e.m_nWork[0]) {
            e.m_dValue2 -= c;
            if (e.m_dValue2 <= -p[1]) {
                e.m_dValue2 = -p[1];
                e.m_nWork[0] = 0;
            }
        } else {
            e.m_dValue2 += c;
            if (e.m_dValue2 >= p[1]) {
                e.m_dValue2 = p[1];
                e.m_nWork[0] = 1;
            }
        }
        return StepTo(0, p[0]);
    }

    int32_t Split(bool bVertical)
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
        Begin(pWork);
        if (m_bPixels) {
            const int32_t nBand = SplitBand(bVertical ? kScreenW : kScreenH, p[3]);
            DDBlindsBlt(&BackBuffer, 0, 0, kScreenW, kScreenH, nBand, TruncToInt(e.m_dValue), pWork, 0, 0, 0,
                        bVertical ? 1 : 0);
        }
        End();
        return StepTo(p[1], p[2]);
    }

    int32_t Wave(bool bVertical)
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
        Begin(pWork);
        if (m_bPixels)
            DDWaveBlt(&BackBuffer, 0, 0, kScreenW, kScreenH, p[3], e.m_dValue, e.m_nWork[0], p[4], pWork, 0, 0, 0,
                      bVertical ? 1 : 0);
        End();
        if (m_bHold) return 0;
        e.m_nWork[0] = e.m_nWork[0] >= 359 ? 0 : e.m_nWork[0] + 1;
        return StepTo(p[1], p[2]);
    }

    // The stage blinks: while off, the background layers hide it; the counter
    // turns it on and off once it has reached p1, after the frame is drawn.
    int32_t Blink(const cPlayEffects::tDrawBgLayers& fnBgLayers)
    {
        if (m_bPixels && e.m_nWork[1] == 0) {
            if (fnBgLayers) {
                fnBgLayers(0);
                fnBgLayers(1);
            } else {
                ReportMissing("play screen: background layers for the blinking screen effect");
            }
        }
        if (e.m_nWork[0] >= p[1]) {
            e.m_nWork[0] = 0;
            e.m_nWork[1] = !e.m_nWork[1];
        }
        if (m_bHold) return 0;
        e.m_nWork[0] = WrapInt32(int64_t{e.m_nWork[0]} + 1);
        return StepTo(0, p[0]);
    }

    int32_t Rotate()
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK2];
        Begin(pWork);
        if (m_bPixels)
            DDRotateBlt(&BackBuffer, kScreenW / 2, kScreenH / 2, kScreenW, kScreenH, kScreenW / 2, kScreenH / 2,
                        TruncToInt(e.m_dValue), pWork, 0, 0, 0);
        End();
        return StepTo(p[1], p[2]);
    }

    int32_t Circle()
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
        Begin(pWork);
        if (m_bPixels) {
            int32_t cx, cy;
            HeroCentre(w, cx, cy);
            const int32_t nHalfW = cx >= kScreenW / 2 ? cx : kScreenW - cx;
            const int32_t nHalfH = cy >= kScreenH / 2 ? cy : kScreenH - cy;
            DDDiscBlt(&BackBuffer, cx, cy, nHalfW, nHalfH, TruncToInt(e.m_dValue), p[3], pWork, cx, cy, 0);
        }
        End();
        return StepTo(p[1], p[2]);
    }

    int32_t Zoom()
    {
        DDSURFACEDATA* pWork = ZoomSurface();
        Begin(pWork);
        if (m_bPixels) {
            const double f = e.m_dValue / kScreenW;
            if (f >= 1) {
                const int32_t nW = TruncToInt(kScreenW / f);
                const int32_t nH = TruncToInt(kScreenH / f);
                int32_t cx, cy;
                HeroCentre(w, cx, cy);
                int32_t nLeft = cx - nW / 2;
                int32_t nTop = cy - nH / 2;
                if (nLeft + nW > kScreenW) nLeft = kScreenW - nW;
                if (nLeft < 0) nLeft = 0;
                if (nTop + nH > kScreenH) nTop = kScreenH - nH;
                if (nTop < 0) nTop = 0;
                DDStretchBlt(&BackBuffer, 0, 0, kScreenW, kScreenH, pWork, nLeft, nTop, nW, nH, 1);
            } else if (f > 0) {
                DDStretchBlt(&BackBuffer, TruncToInt((kScreenW - kScreenW * f) / 2),
                             TruncToInt((kScreenH - kScreenH * f) / 2), TruncToInt(kScreenW * f),
                             TruncToInt(kScreenH * f), pWork, 0, 0, kScreenW, kScreenH, 1);
            }
        }
        End();
        return StepTo(p[1], p[2]);
    }

    int32_t Lens()
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK2];
        int32_t cx, cy;
        HeroCentre(w, cx, cy);
        cx = WrapInt32(int64_t{cx} + p[3]);
        cy = WrapInt32(int64_t{cy} + p[4]);
        const int32_t nReach = std::max(cx >= kScreenW / 2 ? cx : kScreenW - cx, cy >= kScreenH / 2 ? cy : kScreenH - cy);
        const int32_t nRadius = TruncToInt(kSqrt2 * nReach);
        if (m_bPixels) {
            const int64_t nSide = int64_t{nRadius} * (DDMode.nBpp == 16 ? 4 : 2);
            const int32_t nFill = static_cast<int32_t>(std::min<int64_t>(nSide, kMaxLensSize));
            DDBoxFill(pWork, 0, 0, nFill, nFill, 0);
        }
        Begin(pWork);
        if (m_bPixels) DDLensBlt(&BackBuffer, cx, cy, nRadius, TruncToInt(e.m_dValue), pWork, cx, cy, 0, 0);
        End();
        return StepTo(p[1], p[2]);
    }

    int32_t Mosaic()
    {
        DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK2];
        Begin(pWork);
        if (m_bPixels) DDMosaic(&BackBuffer, 0, 0, kScreenW, kScreenH, TruncToInt(e.m_dValue), pWork, 0, 0, 0);
        End();
        return StepTo(p[1], p[2]);
    }

    cScreenEffect& e;
    const cPlayWorld& w;
    int32_t m_bHold;
    int32_t m_bPixels;
    const int32_t* p;
};

} // namespace

void cPlayEffects::RunScreenEffect(const cPlayWorld& world, int32_t bHold, int32_t bPixels,
                                   const tDrawBgLayers& fnBgLayers)
{
    cScreenEffect& e = m_Screen;
    if (e.m_nNumber == 0) return;
    const int32_t nKind = Database.m_vScrEffect.At(e.m_nNumber).m_nKind;
    if (nKind == 0) {
        // Draws nothing and never ends by itself.
        if (lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
        return;
    }
    int32_t bEnd;
    if (nKind < 0 || nKind > 13) {
        // Definitions are never checked on loading: a kind this player does not know ends at once.
        LogReport("screen effect %d: unknown kind %d, ended", e.m_nNumber, nKind);
        bEnd = 1;
    } else {
        bEnd = cScreenPass(e, world, bHold, bPixels).Run(nKind, fnBgLayers);
    }
    if (bEnd) {
        e.m_nNumber = 0;
        DDSetVirBackBuffer(0);
    }
}
