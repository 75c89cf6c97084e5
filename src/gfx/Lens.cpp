#include "gfx/Lens.h"

#include "gfx/EffectPixels.h"
#include "gfx/Palette.h"

#include <algorithm>
#include <cmath>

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
    long double ldDepth = static_cast<long double>(dp);
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        int32_t ty = static_cast<int32_t>(y + dy);
        for (int64_t dx = dx0; dx <= dx1; ++dx) {
            int32_t tx = static_cast<int32_t>(x + dx);
            int64_t dist = dx * dx + dy * dy;
            if (dist > r * r) {
                if (bClear32) d.Row32(ty)[tx] = 0;
                continue;
            }
            long double q = std::sqrt(static_cast<long double>(e - dist));
            int64_t ox = dx, oy = dy;
            if (q != 0) {
                ox = static_cast<int64_t>(std::trunc(static_cast<long double>(dx) * ldDepth / q + 0.5L));
                oy = static_cast<int64_t>(std::trunc(static_cast<long double>(dy) * ldDepth / q + 0.5L));
            }
            int64_t px = sx + ox, py = sy + oy;
            bool bIn = px >= 0 && px < nSW && py >= 0 && py < nSH;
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
