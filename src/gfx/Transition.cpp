#include "gfx/Transition.h"

#include "base/Trunc.h"
#include "gfx/Batch.h"
#include "gfx/Blit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The strips i (0 <= i < n) starting at nOrigin + i * band, band dots long, that can
// reach the destination along the axis they are laid out on: the others draw nothing
// (cut away under DirectDraw, outside the target under Direct3D), so a picture of any
// size costs no more strips than the destination has dots.
struct tStrips {
    int64_t nFirst, nEnd;
};
tStrips StripsInView(DDSURFACEDATA* lpDstSD, bool bColumns, int64_t nOrigin, int64_t band, int64_t n)
{
    if (!lpDstSD || band <= 0 || n <= 0) return {0, 0};
    int64_t nExtent = bColumns ? std::max(lpDstSD->nWidth, lpDstSD->nTexWidth)
                               : std::max(lpDstSD->nHeight, lpDstSD->nTexHeight);
    // Strip i ends after 0 when nOrigin + (i + 1) * band > 0, and starts before the extent when nOrigin + i * band < nExtent.
    int64_t nFirst = std::max<int64_t>(0, FloorDiv(-nOrigin, band));
    int64_t nEnd = std::min<int64_t>(n, FloorDiv(nExtent - nOrigin - 1, band) + 1);
    return {nFirst, std::max(nFirst, nEnd)};
}

} // namespace

void DDWaveBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t periods, double amplitude,
               int32_t phase, int32_t band, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans,
               int32_t bVertical)
{
    if (band <= 0) return;
    int32_t nLength = bVertical ? w : h;
    // An empty picture has no strips (and no step to take).
    double dStep = nLength > 0 ? band * 360.0 / nLength : 0.0;
    int64_t nStrips = nLength > 0 ? (int64_t{nLength} + band - 1) / band : 0;
    const tStrips view = StripsInView(lpDstSD, bVertical != 0, bVertical ? x : y, band, nStrips);
    double s = 0.0;
    DDBeginBatch(0);
    // The running angle counts every strip up to the last one in view.
    for (int64_t i = 0; i < view.nEnd; ++i) {
        int32_t k = static_cast<int32_t>(i * band);
        int32_t nBand = std::min(band, nLength - k);
        s += dStep;
        if (i < view.nFirst) continue;
        int32_t d = TruncToInt(amplitude * std::sin(periods * (phase + s) * kPi / 180.0));
        if (bVertical) DDBlt(lpDstSD, x + k, WrapInt32(int64_t{y} + d), nBand, h, lpSrcSD, WrapInt32(int64_t{sx} + k), sy, bTrans);
        else DDBlt(lpDstSD, WrapInt32(int64_t{x} + d), y + k, w, nBand, lpSrcSD, sx, WrapInt32(int64_t{sy} + k), bTrans);
    }
    DDEndBatch();
}

int32_t DDBlindsBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t band, int32_t offset,
                    DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans, int32_t bVertical)
{
    if (band == 0) return DDBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, bTrans);
    // A negative band gives strips of no size: nothing is drawn.
    int64_t n = band > 0 ? (bVertical ? w : h) / band : 0;
    const tStrips view = StripsInView(lpDstSD, bVertical != 0, bVertical ? x : y, band, n);
    DDBeginBatch(0);
    for (int64_t i = view.nFirst; i < view.nEnd; ++i) {
        int32_t k = static_cast<int32_t>(i * band);
        int64_t d = (i & 1) ? -int64_t{offset} : offset;
        if (bVertical) DDBlt(lpDstSD, x + k, WrapInt32(y + d), band, h, lpSrcSD, WrapInt32(int64_t{sx} + k), sy, bTrans);
        else DDBlt(lpDstSD, WrapInt32(x + d), y + k, w, band, lpSrcSD, sx, WrapInt32(int64_t{sy} + k), bTrans);
    }
    DDEndBatch();
    return 1;
}

int32_t DDCardTurnBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* front,
                      int32_t fx, int32_t fy, DDSURFACEDATA* back, int32_t bx, int32_t by, int32_t sw, int32_t sh,
                      int32_t bTrans, int32_t step, int32_t dir)
{
    if (dir != 0 && dir != 1) return dir - 1;
    int64_t nSize = dir == 0 ? w : h;
    int64_t u = nSize / 2;
    int64_t v = 0;
    bool bBack = false;
    // A card of 1 dot (or none) has no half to turn about (the triangle wave would divide by zero): it shows its
    // front. Steps below 0 continue the turn backwards (floored division) instead of widening the card past w;
    // a negative size keeps the truncating division as it is.
    if (u != 0) {
        int64_t nStep = step;
        int64_t q = u > 0 ? FloorDiv(nStep, u) : nStep / u, r = nStep - q * u;
        v = (q & 1) == 0 ? r : u - r - 1;
        bBack = ((u > 0 ? FloorDiv(nStep + u, nSize) : (nStep + u) / nSize) & 1) != 0;
    }
    DDSURFACEDATA* lpSrc = bBack ? back : front;
    int32_t sx = bBack ? bx : fx, sy = bBack ? by : fy;
    int32_t v32 = static_cast<int32_t>(v);
    DDBeginBatch(0);
    int32_t r = dir == 0 ? DDStretchBlt(lpDstSD, x + v32, y, static_cast<int32_t>(w - 2 * v), h, lpSrc, sx, sy, sw, sh, bTrans)
                         : DDStretchBlt(lpDstSD, x, y + v32, w, static_cast<int32_t>(h - 2 * v), lpSrc, sx, sy, sw, sh, bTrans);
    DDEndBatch();
    return r;
}

void DDSplitBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t gap, int32_t bTrans)
{
    int32_t hw = w / 2, hh = h / 2;
    DDBeginBatch(0);
    DDBlt(lpDstSD, x - gap, y - gap, hw, hh, lpSrcSD, sx, sy, bTrans);
    DDBlt(lpDstSD, x + hw + gap, y - gap, hw, hh, lpSrcSD, sx + hw, sy, bTrans);
    DDBlt(lpDstSD, x - gap, y + hh + gap, hw, hh, lpSrcSD, sx, sy + hh, bTrans);
    DDBlt(lpDstSD, x + hw + gap, y + hh + gap, hw, hh, lpSrcSD, sx + hw, sy + hh, bTrans);
    DDEndBatch();
}

namespace {

// Half-width of the disc at row offset i: trunc(sqrt(r^2 - i^2)), one less where it reaches the radius.
int32_t DiscHalfWidth(int64_t radius, int64_t i)
{
    int64_t t = radius * radius - i * i;
    if (t < 0) return 0;
    int64_t a = static_cast<int64_t>(std::sqrt(static_cast<double>(t)));
    if (a == radius) --a;
    return static_cast<int32_t>(a);
}

// One strip of the disc, cut on both sides to the source columns [nColMin, nColMax).
void DiscStrip(DDSURFACEDATA* lpDst, int32_t cx, int32_t cy, DDSURFACEDATA* lpSrc, int32_t scx, int32_t scy,
               int32_t a, int32_t i, int32_t nRows, int32_t nColMin, int32_t nColMax, int32_t bTrans)
{
    int64_t left = static_cast<int64_t>(scx) - a, right = static_cast<int64_t>(scx) + a;
    int64_t dx = static_cast<int64_t>(cx) - a;
    if (left < nColMin) {
        dx += nColMin - left;
        left = nColMin;
    }
    if (right > nColMax) right = nColMax;
    if (right <= left) return;
    DDBlt(lpDst, static_cast<int32_t>(dx), cy + i, static_cast<int32_t>(right - left), nRows, lpSrc,
          static_cast<int32_t>(left), scy + i, bTrans);
}

} // namespace

int32_t DDDiscBlt(DDSURFACEDATA* lpDstSD, int32_t cx, int32_t cy, int32_t halfW, int32_t halfH, int32_t radius,
                  int32_t band, DDSURFACEDATA* lpSrcSD, int32_t scx, int32_t scy, int32_t bTrans)
{
    if (radius <= 0 || band <= 0) return 0;
    if (!lpDstSD || !lpSrcSD) return 0;
    DDResolveLinkedSurface(&lpDstSD);
    DDResolveLinkedSurface(&lpSrcSD);
    radius = std::min(radius, kMaxDiscRadius);
    halfW = std::max(halfW, 0);
    halfH = std::max(halfH, 0);
    int32_t nColMin = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(scx) - halfW, 0));
    int32_t nColMax = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(scx) + halfW, lpSrcSD->nWidth));
    DDBeginBatch(0);
    if (band == 1) {
        // Rows outside [-halfH, halfH) draw nothing, so the loop starts and ends inside it.
        int32_t nTop = std::min(radius - 1, halfH - 1), nBottom = std::max(-radius, -halfH);
        for (int32_t i = nTop; i >= nBottom; --i)
            DiscStrip(lpDstSD, cx, cy, lpSrcSD, scx, scy, DiscHalfWidth(radius, i), i, 1, nColMin, nColMax, bTrans);
    } else {
        for (int64_t off = static_cast<int64_t>(radius) - band; off >= -radius; off -= band) {
            int64_t top = off, bottom = off + band;
            if (bottom > halfH) {
                top = static_cast<int64_t>(halfH) - band;
                bottom = halfH;
            }
            if (bottom <= -halfH) break;
            if (top < -halfH) top = -halfH;
            if (bottom <= top) continue;
            int32_t a = DiscHalfWidth(radius, off + band / 2);
            DiscStrip(lpDstSD, cx, cy, lpSrcSD, scx, scy, a, static_cast<int32_t>(top), static_cast<int32_t>(bottom - top),
                      nColMin, nColMax, bTrans);
        }
    }
    DDEndBatch();
    return 1;
}
