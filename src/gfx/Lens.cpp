#include "gfx/Lens.h"

#include "base/Trunc.h"
#include "gfx/EffectPixels.h"
#include "gfx/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A pixel outside the circle.
constexpr int64_t kOutside = INT64_MIN;

// The source offsets of one row of the visited square, dx from dx0 to dx1: the extended-precision
// square root and two divisions a pixel, truncated toward zero.
void RowOffsets(int64_t dy, int64_t dx0, int64_t dx1, int64_t r, int64_t e, long double ldDepth, int64_t* pOx,
                int64_t* pOy)
{
    for (int64_t dx = dx0; dx <= dx1; ++dx, ++pOx, ++pOy) {
        int64_t dist = dx * dx + dy * dy;
        if (dist > r * r) {
            *pOx = kOutside;
            continue;
        }
        long double q = std::sqrt(static_cast<long double>(e - dist));
        *pOx = dx;
        *pOy = dy;
        if (q != 0) {
            *pOx = TruncLongDouble(static_cast<long double>(dx) * ldDepth / q + 0.5L);
            *pOy = TruncLongDouble(static_cast<long double>(dy) * ldDepth / q + 0.5L);
        }
    }
}

// The offsets of the visited part of a lens's square, row after row. They depend only on the
// radius, the depth and that part, which a screen effect keeps from frame to frame, so the last
// few are kept. A part larger than the screen is worked out row by row on every call.
struct tLensOffsets {
    int64_t r = -1, dp = 0, dx0 = 0, dx1 = 0, dy0 = 0, dy1 = 0;
    uint64_t nUsed = 0;
    std::vector<int64_t> vOx, vOy;
};
constexpr int64_t kMaxKeptPixels = 640 * 480;
constexpr size_t kKeptLenses = 4;

const tLensOffsets* KeptOffsets(int64_t r, int64_t dp, int64_t e, int64_t dx0, int64_t dx1, int64_t dy0, int64_t dy1)
{
    const int64_t nW = dx1 - dx0 + 1, nPixels = nW * (dy1 - dy0 + 1);
    if (nPixels > kMaxKeptPixels) return nullptr;
    thread_local std::array<tLensOffsets, kKeptLenses> s_kept;
    thread_local uint64_t s_nClock = 0;
    ++s_nClock;
    tLensOffsets* pOldest = &s_kept[0];
    for (tLensOffsets& t : s_kept) {
        if (t.r == r && t.dp == dp && t.dx0 == dx0 && t.dx1 == dx1 && t.dy0 == dy0 && t.dy1 == dy1) {
            t.nUsed = s_nClock;
            return &t;
        }
        if (t.nUsed < pOldest->nUsed) pOldest = &t;
    }
    tLensOffsets& t = *pOldest;
    t.r = r;
    t.dp = dp;
    t.dx0 = dx0;
    t.dx1 = dx1;
    t.dy0 = dy0;
    t.dy1 = dy1;
    t.nUsed = s_nClock;
    t.vOx.resize(static_cast<size_t>(nPixels));
    t.vOy.resize(static_cast<size_t>(nPixels));
    const long double ldDepth = static_cast<long double>(dp);
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        const size_t nAt = static_cast<size_t>((dy - dy0) * nW);
        RowOffsets(dy, dx0, dx1, r, e, ldDepth, t.vOx.data() + nAt, t.vOy.data() + nAt);
    }
    return &t;
}

} // namespace

bool DDLensBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t radius, int32_t depth, DDSURFACEDATA* lpSrcSD,
               int32_t sx, int32_t sy, int32_t bTrans, int32_t bClear)
{
    if (radius < 0 || depth < 0 || radius > kMaxLensSize || depth > kMaxLensSize) return true;
    if (!lpDstSD || !lpSrcSD || (!lpDTCon && !lpDDCon)) return true;
    int64_t r = radius, dp = depth;
    int64_t E = static_cast<int64_t>(std::sqrt(static_cast<double>(r * r + dp * dp)));
    if (E <= dp) return true;
    int64_t e = E * E;
    cEffectLocks locks(lpDstSD, lpSrcSD);
    if (!locks.Ok()) return true;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    int32_t nBytes = d.m_nBytes;
    if (nBytes != s.m_nBytes || (lpDTCon && nBytes != 2 && nBytes != 4)) return true;
    bool bD3D = lpDTCon != nullptr;
    bool b565 = bD3D && nBytes == 2 && DDIsFullScreenBackBuffer(d.m_lpSD);
    bool bClear32 = bD3D && nBytes == 4 && bClear == 1;
    int32_t nDW = d.m_lpSD->nWidth, nDH = d.m_lpSD->nHeight, nSW = s.m_lpSD->nWidth, nSH = s.m_lpSD->nHeight;
    // Only the part of the square inside the destination is visited: nothing else is written.
    int64_t dy0 = std::max<int64_t>(-r, -static_cast<int64_t>(y)), dy1 = std::min<int64_t>(r, static_cast<int64_t>(nDH) - 1 - y);
    int64_t dx0 = std::max<int64_t>(-r, -static_cast<int64_t>(x)), dx1 = std::min<int64_t>(r, static_cast<int64_t>(nDW) - 1 - x);
    if (dy0 > dy1 || dx0 > dx1) return true;
    const int64_t nW = dx1 - dx0 + 1;
    const tLensOffsets* pKept = KeptOffsets(r, dp, e, dx0, dx1, dy0, dy1);
    std::vector<int64_t> vRowOx, vRowOy;
    if (!pKept) {
        vRowOx.resize(static_cast<size_t>(nW));
        vRowOy.resize(static_cast<size_t>(nW));
    }
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        int32_t ty = static_cast<int32_t>(y + dy);
        const int64_t *pOx = vRowOx.data(), *pOy = vRowOy.data();
        if (pKept) {
            pOx = pKept->vOx.data() + (dy - dy0) * nW;
            pOy = pKept->vOy.data() + (dy - dy0) * nW;
        } else {
            RowOffsets(dy, dx0, dx1, r, e, static_cast<long double>(dp), vRowOx.data(), vRowOy.data());
        }
        for (int64_t i = 0; i < nW; ++i) {
            int32_t tx = static_cast<int32_t>(x + dx0 + i);
            int64_t px = 0, py = 0;
            bool bIn = pOx[i] != kOutside;
            if (bIn) {
                px = sx + pOx[i];
                py = sy + pOy[i];
                bIn = px >= 0 && px < nSW && py >= 0 && py < nSH;
            }
            if (!bIn) {
                if (bClear32) d.Row32(ty)[tx] = 0;
                continue;
            }
            int32_t ix = static_cast<int32_t>(px), iy = static_cast<int32_t>(py);
            if (nBytes == 4) {
                uint32_t p = s.Row32(iy)[ix];
                if (bD3D) {
                    if (!IsClearTexel32(p)) d.Row32(ty)[tx] = p;
                    else if (bClear32) d.Row32(ty)[tx] = 0;
                } else if (p != dwTransmitKey) {
                    d.Row32(ty)[tx] = p;
                }
            } else if (nBytes == 2) {
                uint32_t p = s.Row16(iy)[ix];
                if (bD3D) {
                    if (bTrans == 1 && IsClearTexel16(p)) continue;
                    d.Row16(ty)[tx] = b565 ? TexToBack16(p) : static_cast<uint16_t>(p);
                } else if (p != dwTransmitKey) {
                    d.Row16(ty)[tx] = static_cast<uint16_t>(p);
                }
            } else if (nBytes == 1) {
                uint8_t p = s.Row8(iy)[ix];
                if (p != dwTransmitKey) d.Row8(ty)[tx] = p;
            }
        }
    }
    return true;
}
