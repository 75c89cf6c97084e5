#include "gfx/Blur.h"

#include "base/Log.h"
#include "gfx/EffectPixels.h"
#include "gfx/Palette.h"

#include <algorithm>
#include <vector>

namespace {

// 8ビットぼかしは不可能！
constexpr char kMsgNoBlur8[] = "8\x83r\x83" "b\x83g\x82\xDA\x82\xA9\x82\xB5\x82\xCD\x95s\x89\xC2\x94\\\x81I";

// How one depth and back end reads and writes the channels of a pixel.
struct tChannels {
    bool bD3D;
    int32_t nBytes;   // 2 or 4
    bool bBack565;    // Direct3D destination is the full-screen 5-6-5 back buffer

    bool Clear(uint32_t p) const
    {
        if (bD3D) return nBytes == 2 ? IsClearTexel16(p) : IsClearTexel32(p);
        return p == dwTransmitKey;
    }
    void Split(uint32_t p, uint32_t c[3]) const
    {
        if (nBytes == 4) {
            c[0] = p & 255;
            c[1] = (p >> 8) & 255;
            c[2] = (p >> 16) & 255;
        } else {
            c[0] = FieldOf(p, TexFormat.nBShift, TexFormat.nBMax);
            c[1] = FieldOf(p, TexFormat.nGShift, TexFormat.nGMax);
            c[2] = FieldOf(p, TexFormat.nRShift, TexFormat.nRMax);
        }
    }
    uint32_t Pack(const uint32_t c[3], uint32_t nOld) const
    {
        if (nBytes == 4) return (bD3D ? 0xFF000000u : (nOld & 0xFF000000u)) | c[2] << 16 | c[1] << 8 | c[0];
        if (bD3D && bBack565)
            return c[2] << BackFormat.nRShift | (c[1] * 2) << BackFormat.nGShift | c[0] << BackFormat.nBShift;
        uint32_t p = c[2] << TexFormat.nRShift | c[1] << TexFormat.nGShift | c[0] << TexFormat.nBShift;
        return bD3D ? p | TexAlphaBit16() : p;
    }
};

inline uint32_t Get(const cDDLock& l, int32_t x, int32_t y)
{
    return l.m_nBytes == 4 ? l.Row32(y)[x] : l.Row16(y)[x];
}
inline void Put(const cDDLock& l, int32_t x, int32_t y, uint32_t p)
{
    if (l.m_nBytes == 4) l.Row32(y)[x] = p;
    else l.Row16(y)[x] = static_cast<uint16_t>(p);
}

// The rectangle's columns k (and rows) whose destination pixel exists, and whose source pixel exists.
struct tSpan {
    int32_t lo, hi;
};
tSpan Span(int32_t nStart, int32_t nLength, int32_t nSurface)
{
    int64_t lo = std::max<int64_t>(0, -static_cast<int64_t>(nStart));
    int64_t hi = std::min<int64_t>(nLength, static_cast<int64_t>(nSurface) - nStart);
    return {static_cast<int32_t>(lo), static_cast<int32_t>(std::max(hi, lo))};
}

// Same surface: every mean reads what the earlier pixels have already written.
void BlurInPlace(cEffectLocks& locks, const tChannels& ch, int32_t x, int32_t y, int32_t rx,
                 int32_t ry, int32_t sx, int32_t sy, int32_t bTrans, tSpan kd, tSpan jd, tSpan ks, tSpan js)
{
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    for (int32_t j = jd.lo; j < jd.hi; ++j) {
        for (int32_t k = kd.lo; k < kd.hi; ++k) {
            bool bCentre = k >= ks.lo && k < ks.hi && j >= js.lo && j < js.hi;
            if (bTrans == 1 && (!bCentre || ch.Clear(Get(s, sx + k, sy + j)))) continue;
            uint32_t sum[3] = {0, 0, 0}, n = 0;
            int32_t y0 = std::max(j - ry, js.lo), y1 = std::min(j + ry, js.hi);
            int32_t x0 = std::max(k - rx, ks.lo), x1 = std::min(k + rx, ks.hi);
            for (int32_t yy = y0; yy < y1; ++yy) {
                for (int32_t xx = x0; xx < x1; ++xx) {
                    uint32_t p = Get(s, sx + xx, sy + yy);
                    if (bTrans == 1 && ch.Clear(p)) continue;
                    uint32_t c[3];
                    ch.Split(p, c);
                    sum[0] += c[0];
                    sum[1] += c[1];
                    sum[2] += c[2];
                    ++n;
                }
            }
            if (!n) continue;
            uint32_t m[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
            Put(d, x + k, y + j, ch.Pack(m, Get(d, x + k, y + j)));
        }
    }
}

// The sums of one column or window: blue, green, red and the count of pixels read.
typedef uint32_t tSums __attribute__((vector_size(16)));

// floor(x / n) for every x of a window of n pixels, as a multiply: (x * m) >> 40 with
// m = floor(2^40 / n) + 1 is exact while x * n < 2^40, which holds for channel sums
// (at most 255 n) of windows up to kMaxReciprocal pixels.
constexpr uint32_t kMaxReciprocal = 65535;
constexpr int kReciprocalShift = 40;

// Pixel layout and transparency of one depth and back end, in locals the loops keep in registers.
template <class T>
struct tPixelForm {
    bool bD3D, bBack565;
    uint32_t nKey;
    int32_t nShift[3];
    uint32_t nMask[3];
    int32_t nOut[3];   // where the means go
    uint32_t nGreenMul; // 2 into the 5-6-5 back buffer
    uint32_t nAlpha;    // or-ed into 16-bit Direct3D results

    explicit tPixelForm(const tChannels& ch)
        : bD3D(ch.bD3D), bBack565(ch.bBack565), nKey(dwTransmitKey), nGreenMul(1), nAlpha(0)
    {
        if constexpr (sizeof(T) == 4) {
            for (int i = 0; i < 3; ++i) {
                nShift[i] = nOut[i] = 8 * i;
                nMask[i] = 255;
            }
        } else {
            const int32_t shifts[3] = {TexFormat.nBShift, TexFormat.nGShift, TexFormat.nRShift};
            const int32_t maxes[3] = {TexFormat.nBMax, TexFormat.nGMax, TexFormat.nRMax};
            for (int i = 0; i < 3; ++i) {
                nShift[i] = nOut[i] = shifts[i];
                nMask[i] = static_cast<uint32_t>(maxes[i]);
            }
            if (bD3D && bBack565) {
                nOut[0] = BackFormat.nBShift;
                nOut[1] = BackFormat.nGShift;
                nOut[2] = BackFormat.nRShift;
                nGreenMul = 2;
            } else if (bD3D) {
                nAlpha = TexAlphaBit16();
            }
        }
    }
    bool Clear(uint32_t p) const
    {
        if (!bD3D) return p == nKey;
        return sizeof(T) == 2 ? IsClearTexel16(p) : IsClearTexel32(p);
    }
    // The pixel's channels and a count of 1; nothing for a transparent one when they are left out.
    template <bool kTrans>
    tSums Sums(uint32_t p) const
    {
        tSums v = {(p >> nShift[0]) & nMask[0], (p >> nShift[1]) & nMask[1], (p >> nShift[2]) & nMask[2], 1};
        if (kTrans && Clear(p)) v = tSums{0, 0, 0, 0};
        return v;
    }
    uint32_t Pack(uint32_t b, uint32_t g, uint32_t r, uint32_t nOld) const
    {
        if constexpr (sizeof(T) == 4) return (bD3D ? 0xFF000000u : (nOld & 0xFF000000u)) | r << 16 | g << 8 | b;
        return r << nOut[2] | (g * nGreenMul) << nOut[1] | b << nOut[0] | nAlpha;
    }
};

// Different surfaces: running column sums over the window's rows and prefix sums along the row give
// the same integer sums as reading every window pixel.
template <class T, bool kTrans>
void BlurSliding(cEffectLocks& locks, const tChannels& ch, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t sx,
                 int32_t sy, tSpan kd, tSpan jd, tSpan ks, tSpan js)
{
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    if (ks.hi <= ks.lo || js.hi <= js.lo || kd.hi <= kd.lo || jd.hi <= jd.lo) return;
    const tPixelForm<T> form(ch);
    const int32_t nCols = ks.hi - ks.lo;
    std::vector<tSums> vCol(static_cast<size_t>(nCols), tSums{0, 0, 0, 0});
    std::vector<tSums> vPre(static_cast<size_t>(nCols) + 1, tSums{0, 0, 0, 0});
    tSums* __restrict col = vCol.data();
    tSums* __restrict pre = vPre.data();
    auto row = [&](int32_t r) { return reinterpret_cast<const T*>(s.Row8(sy + r)) + sx + ks.lo; };
    auto rowIn = [&](int32_t r) { return r >= js.lo && r < js.hi; };
    for (int32_t r = jd.lo - ry; r < jd.lo + ry - 1; ++r) {
        if (!rowIn(r)) continue;
        const T* p = row(r);
        for (int32_t c = 0; c < nCols; ++c) col[c] += form.template Sums<kTrans>(p[c]);
    }
    // Exact reciprocals of every count a window can have, when that is a short table.
    const int64_t nMaxCount =
        std::min<int64_t>(2 * int64_t{rx}, nCols) * std::min<int64_t>(2 * int64_t{ry}, js.hi - js.lo);
    const int64_t nPixels = int64_t{kd.hi - kd.lo} * (jd.hi - jd.lo);
    std::vector<uint64_t> vRecip;
    if (nMaxCount <= kMaxReciprocal && nMaxCount <= nPixels) {
        vRecip.resize(static_cast<size_t>(nMaxCount) + 1);
        for (size_t n = 1; n < vRecip.size(); ++n) vRecip[n] = (uint64_t(1) << kReciprocalShift) / n + 1;
    }
    for (int32_t j = jd.lo; j < jd.hi; ++j) {
        // The window's rows move down by one: the row entering is added, the row leaving taken away.
        const int32_t rAdd = j + ry - 1, rSub = j - 1 - ry;
        const bool bAdd = rowIn(rAdd), bSub = j > jd.lo && rowIn(rSub);
        if (bAdd && bSub) {
            const T* pa = row(rAdd);
            const T* ps = row(rSub);
            for (int32_t c = 0; c < nCols; ++c)
                col[c] += form.template Sums<kTrans>(pa[c]) - form.template Sums<kTrans>(ps[c]);
        } else if (bAdd) {
            const T* pa = row(rAdd);
            for (int32_t c = 0; c < nCols; ++c) col[c] += form.template Sums<kTrans>(pa[c]);
        } else if (bSub) {
            const T* ps = row(rSub);
            for (int32_t c = 0; c < nCols; ++c) col[c] -= form.template Sums<kTrans>(ps[c]);
        }
        for (int32_t c = 0; c < nCols; ++c) pre[c + 1] = pre[c] + col[c];
        const bool bRowIn = rowIn(j);
        if (kTrans && !bRowIn) continue;
        const T* pCentre = bRowIn ? row(j) : nullptr; // column k at k - ks.lo
        T* out = reinterpret_cast<T*>(d.Row8(y + j)); // column k at x + k
        for (int32_t k = kd.lo; k < kd.hi; ++k) {
            if (kTrans && (k < ks.lo || k >= ks.hi || form.Clear(pCentre[k - ks.lo]))) continue;
            const int32_t c0 = std::max(k - rx, ks.lo) - ks.lo, c1 = std::min(k + rx, ks.hi) - ks.lo;
            if (c1 <= c0) continue;
            const tSums w = pre[c1] - pre[c0];
            const uint32_t n = w[3];
            if (!n) continue;
            uint32_t m0, m1, m2;
            if (n < vRecip.size()) {
                const uint64_t q = vRecip[n];
                m0 = static_cast<uint32_t>((w[0] * q) >> kReciprocalShift);
                m1 = static_cast<uint32_t>((w[1] * q) >> kReciprocalShift);
                m2 = static_cast<uint32_t>((w[2] * q) >> kReciprocalShift);
            } else {
                m0 = w[0] / n;
                m1 = w[1] / n;
                m2 = w[2] / n;
            }
            T& o = out[x + k];
            o = static_cast<T>(form.Pack(m0, m1, m2, sizeof(T) == 4 ? o : 0));
        }
    }
}

} // namespace

void DDBlur(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry,
            DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans)
{
    if (rx <= 0 || ry <= 0 || w <= 0 || h <= 0) return;
    if (DDMode.nBpp == 8) {
        LogDebug(kMsgNoBlur8);
        return;
    }
    if (DDMode.nBpp != 16 && DDMode.nBpp != 32) return;
    if (!lpDTCon && !lpDDCon) return;
    // The window is cut to the rectangle, so a radius beyond its size changes nothing.
    rx = std::min(rx, w);
    ry = std::min(ry, h);
    cEffectLocks locks(lpDstSD, lpSrcSD);
    if (!locks.Ok()) return;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    if (d.m_nBytes != s.m_nBytes || (d.m_nBytes != 2 && d.m_nBytes != 4)) return;
    tChannels ch{lpDTCon != nullptr, d.m_nBytes, lpDTCon && DDIsFullScreenBackBuffer(d.m_lpSD)};
    // Source pixels outside the source surface are never read, destination pixels outside it never written.
    tSpan kd = Span(x, w, d.m_lpSD->nWidth), jd = Span(y, h, d.m_lpSD->nHeight);
    tSpan ks = Span(sx, w, s.m_lpSD->nWidth), js = Span(sy, h, s.m_lpSD->nHeight);
    // A surface blurred onto itself reads every window pixel (later pixels see the blurred ones).
    if (locks.Same())
        BlurInPlace(locks, ch, x, y, rx, ry, sx, sy, bTrans, kd, jd, ks, js);
    else if (d.m_nBytes == 2 && bTrans == 1)
        BlurSliding<uint16_t, true>(locks, ch, x, y, rx, ry, sx, sy, kd, jd, ks, js);
    else if (d.m_nBytes == 2)
        BlurSliding<uint16_t, false>(locks, ch, x, y, rx, ry, sx, sy, kd, jd, ks, js);
    else if (bTrans == 1)
        BlurSliding<uint32_t, true>(locks, ch, x, y, rx, ry, sx, sy, kd, jd, ks, js);
    else
        BlurSliding<uint32_t, false>(locks, ch, x, y, rx, ry, sx, sy, kd, jd, ks, js);
}

void DDMosaic(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t block, DDSURFACEDATA* lpSrcSD,
              int32_t sx, int32_t sy, int32_t bTrans)
{
    if (block <= 0 || w <= 0 || h <= 0) return;
    if (!lpDTCon && !lpDDCon) return;
    cEffectLocks locks(lpDstSD, lpSrcSD);
    if (!locks.Ok()) return;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    int32_t nBytes = d.m_nBytes;
    if (nBytes != s.m_nBytes || (nBytes != 1 && nBytes != 2 && nBytes != 4)) return;
    if (lpDTCon && nBytes == 1) return;
    bool bD3D = lpDTCon != nullptr;
    bool b565 = bD3D && nBytes == 2 && DDIsFullScreenBackBuffer(d.m_lpSD);
    bool bMean = !bD3D && nBytes != 1;
    tSpan kd = Span(x, w, d.m_lpSD->nWidth), jd = Span(y, h, d.m_lpSD->nHeight);
    tSpan ks = Span(sx, w, s.m_lpSD->nWidth), js = Span(sy, h, s.m_lpSD->nHeight);
    if (kd.hi <= kd.lo || jd.hi <= jd.lo) return;
    // Only blocks that reach the destination surface can change anything.
    int64_t b = block;
    for (int64_t by = jd.lo / b * b; by < jd.hi; by += b) {
        int32_t yEnd = static_cast<int32_t>(std::min<int64_t>(by + b, h));
        for (int64_t bx = kd.lo / b * b; bx < kd.hi; bx += b) {
            int32_t xEnd = static_cast<int32_t>(std::min<int64_t>(bx + b, w));
            int32_t bx32 = static_cast<int32_t>(bx), by32 = static_cast<int32_t>(by);
            uint32_t nColor;
            if (!bMean) {
                if (bx32 < ks.lo || bx32 >= ks.hi || by32 < js.lo || by32 >= js.hi) continue;
                uint32_t p = nBytes == 1 ? s.Row8(sy + by32)[sx + bx32] : Get(s, sx + bx32, sy + by32);
                if (bTrans == 1) {
                    bool bClear = !bD3D ? p == dwTransmitKey : nBytes == 2 ? IsClearTexel16(p) : IsClearTexel32(p);
                    if (bClear) continue;
                }
                if (bD3D && nBytes == 4) p |= 0xFF000000u;
                if (b565) p = TexToBack16(p);
                nColor = p;
            } else {
                // DirectDraw at 16 and 32 bits: the mean of the block, channels at 0..255.
                uint64_t sum[3] = {0, 0, 0}, n = 0;
                int32_t y0 = std::max(by32, js.lo), y1 = std::min(yEnd, js.hi);
                int32_t x0 = std::max(bx32, ks.lo), x1 = std::min(xEnd, ks.hi);
                for (int32_t yy = y0; yy < y1; ++yy) {
                    for (int32_t xx = x0; xx < x1; ++xx) {
                        uint32_t p = Get(s, sx + xx, sy + yy);
                        if (bTrans == 1 && p == dwTransmitKey) continue;
                        if (nBytes == 4) {
                            sum[0] += p & 255;
                            sum[1] += (p >> 8) & 255;
                            sum[2] += (p >> 16) & 255;
                        } else {
                            sum[0] += FieldOf(p, TexFormat.nBShift, TexFormat.nBMax) * 255 / TexFormat.nBMax;
                            sum[1] += FieldOf(p, TexFormat.nGShift, TexFormat.nGMax) * 255 / TexFormat.nGMax;
                            sum[2] += FieldOf(p, TexFormat.nRShift, TexFormat.nRMax) * 255 / TexFormat.nRMax;
                        }
                        ++n;
                    }
                }
                if (!n) continue;
                uint32_t m0 = static_cast<uint32_t>(sum[0] / n), m1 = static_cast<uint32_t>(sum[1] / n),
                         m2 = static_cast<uint32_t>(sum[2] / n);
                if (nBytes == 4) {
                    nColor = m2 << 16 | m1 << 8 | m0;
                } else {
                    nColor = (m2 * TexFormat.nRMax / 255) << TexFormat.nRShift |
                             (m1 * TexFormat.nGMax / 255) << TexFormat.nGShift |
                             (m0 * TexFormat.nBMax / 255) << TexFormat.nBShift;
                }
                if (bTrans == 1 && nColor == (nBytes == 4 ? dwTransmitKey & 0xFFFFFFu : dwTransmitKey)) continue;
            }
            int32_t y0 = std::max(by32, jd.lo), y1 = std::min(yEnd, jd.hi);
            int32_t x0 = std::max(bx32, kd.lo), x1 = std::min(xEnd, kd.hi);
            for (int32_t yy = y0; yy < y1; ++yy) {
                for (int32_t xx = x0; xx < x1; ++xx) {
                    if (nBytes == 1) d.Row8(y + yy)[x + xx] = static_cast<uint8_t>(nColor);
                    else if (nBytes == 2) d.Row16(y + yy)[x + xx] = static_cast<uint16_t>(nColor);
                    else if (bD3D) d.Row32(y + yy)[x + xx] = nColor;
                    else d.Row32(y + yy)[x + xx] = (d.Row32(y + yy)[x + xx] & 0xFF000000u) | nColor;
                }
            }
        }
    }
}
