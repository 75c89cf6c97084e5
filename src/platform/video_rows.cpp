// The row loops of the software video: keyed rectangles for the DirectDraw
// blits, and the rasteriser's fast paths (stage, blend, texel spans, sprites).
// Where the processor has them, wider vectors are chosen on first use; the
// results are the same at every level.
#include "platform/video.h"

#include "platform/video_internal.h"

#include <algorithm>
#include <cmath>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// The levels of vector code: 0 SSE2, 1 AVX2, 2 AVX-512. A level's code is compiled for the
// features its list names, and the level is chosen only when the processor has every one of them.
#define TW_LEVEL1_FEATURES "sse3,ssse3,sse4.1,sse4.2,popcnt,avx,avx2"
#define TW_LEVEL2_FEATURES TW_LEVEL1_FEATURES ",avx512f,avx512bw,avx512vl,avx512dq"
int g_nSimdCap = 2; // LimitVideoSimd

// The widest level whose every feature the processor has, at most g_nSimdCap.
int CpuLevel()
{
#if defined(__x86_64__)
    static const int s_nLevel = [] {
        __builtin_cpu_init();
        const bool b1 = __builtin_cpu_supports("sse3") && __builtin_cpu_supports("ssse3") &&
                        __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
                        __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx") &&
                        __builtin_cpu_supports("avx2");
        const bool b2 = b1 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
        return b2 ? 2 : b1 ? 1 : 0;
    }();
    return std::min(s_nLevel, g_nSimdCap);
#else
    return 0;
#endif
}

// Straight loops over one row, branch-free and kept apart so that the compiler vectorises them
// (the select is a mask, not a condition). Each is written once, inline, and compiled into one
// function a level; tLevels<Loop>::Run calls the widest the processor has, at most kTop, so
// LimitVideoSimd reaches every version.
#define TW_ROW_LOOP __attribute__((always_inline)) inline
template <auto kLoop, int kTop = 1>
struct tLevels;
template <class R, class... P, R (*kLoop)(P...), int kTop>
struct tLevels<kLoop, kTop> {
    __attribute__((noinline)) static R Level0(P... a) { return kLoop(a...); }
#if defined(__x86_64__)
    __attribute__((noinline, target(TW_LEVEL1_FEATURES))) static R Level1(P... a) { return kLoop(a...); }
#if defined(__clang__)
    __attribute__((noinline, target(TW_LEVEL2_FEATURES))) static R Level2(P... a) { return kLoop(a...); }
#else
    __attribute__((noinline, target(TW_LEVEL2_FEATURES ",prefer-vector-width=512"))) static R Level2(P... a)
    {
        return kLoop(a...);
    }
#endif
#endif
    static R Run(P... a)
    {
#if defined(__x86_64__)
        const int nLevel = CpuLevel();
        if constexpr (kTop >= 2)
            if (nLevel >= 2) return Level2(a...);
        if (nLevel >= 1) return Level1(a...);
#endif
        return Level0(a...);
    }
};

TW_ROW_LOOP void CopyOr(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n, uint32_t nOr)
{
    for (size_t i = 0; i < n; ++i) d[i] = s[i] | nOr;
}

// A keyed rectangle, a whole blit per call, as a run-length blit treats it: runs of the key
// are skipped, opaque runs stored as they are, and only mixed runs read the target (a select).
// Runs are 32 bytes (16 without AVX2); the last run of a row overlaps the one before it rather
// than going pixel by pixel, since a select done twice gives the same pixels.
template <class T>
void KeyedRowsScalar(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
    for (size_t j = 0; j < nRows; ++j) {
        const T* ps = s + j * nSrcPitch;
        T* pd = d + j * nDstPitch;
        for (size_t i = 0; i < n; ++i)
            if (ps[i] != nKey) pd[i] = ps[i];
    }
}
#if defined(__x86_64__)
// With AVX-512 the mask goes to the store: the target is never read, runs of the key cost no
// write and opaque runs are plain stores, as in a run-length blit. Each row is taken in 64-byte
// steps aligned on the target, its two ends with masked loads and stores.
#define TW_AVX512 __attribute__((target(TW_LEVEL2_FEATURES)))
template <class T>
TW_AVX512 inline __m512i LoadLanes(const T* p, uint64_t k)
{
    if constexpr (sizeof(T) == 1) return _mm512_maskz_loadu_epi8(k, p);
    else if constexpr (sizeof(T) == 2) return _mm512_maskz_loadu_epi16(static_cast<__mmask32>(k), p);
    else return _mm512_maskz_loadu_epi32(static_cast<__mmask16>(k), p);
}
template <class T>
TW_AVX512 inline void StoreLanes(T* p, __m512i v, uint64_t k)
{
    if constexpr (sizeof(T) == 1) _mm512_mask_storeu_epi8(p, k, v);
    else if constexpr (sizeof(T) == 2) _mm512_mask_storeu_epi16(p, static_cast<__mmask32>(k), v);
    else _mm512_mask_storeu_epi32(p, static_cast<__mmask16>(k), v);
}
constexpr uint64_t LaneMask(size_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

// Opaque: not the key.
template <class T>
struct tKeyTest {
    __m512i key;
    TW_AVX512 explicit tKeyTest(T nKey)
    {
        if constexpr (sizeof(T) == 1) key = _mm512_set1_epi8(static_cast<char>(nKey));
        else if constexpr (sizeof(T) == 2) key = _mm512_set1_epi16(static_cast<short>(nKey));
        else key = _mm512_set1_epi32(static_cast<int>(nKey));
    }
    TW_AVX512 uint64_t Opaque(__m512i v)
    {
        if constexpr (sizeof(T) == 1) return _mm512_cmpneq_epi8_mask(v, key);
        else if constexpr (sizeof(T) == 2) return _mm512_cmpneq_epi16_mask(v, key);
        else return _mm512_cmpneq_epi32_mask(v, key);
    }
};
// Opaque: the one-bit alpha set.
struct tAlphaBitTest {
    TW_AVX512 uint64_t Opaque(__m512i v) { return _mm512_movepi16_mask(v); }
};

template <class T, class tTest>
TW_AVX512 inline void MaskedRow(T* pd, const T* ps, size_t n, tTest& test)
{
    constexpr size_t kLanes = 64 / sizeof(T);
    constexpr uint64_t kAll = LaneMask(kLanes);
    size_t i = std::min(((64 - (reinterpret_cast<uintptr_t>(pd) & 63)) & 63) / sizeof(T), n);
    if (i) {
        const uint64_t lanes = LaneMask(i);
        const __m512i v = LoadLanes(ps, lanes);
        if (const uint64_t k = test.Opaque(v) & lanes) StoreLanes(pd, v, k);
    }
    for (; i + kLanes <= n; i += kLanes) {
        const __m512i v = _mm512_loadu_si512(ps + i);
        const uint64_t k = test.Opaque(v);
        if (k == kAll) _mm512_store_si512(pd + i, v);
        else if (k) StoreLanes(pd + i, v, k);
    }
    if (i < n) {
        const uint64_t lanes = LaneMask(n - i);
        const __m512i v = LoadLanes(ps + i, lanes);
        if (const uint64_t k = test.Opaque(v) & lanes) StoreLanes(pd + i, v, k);
    }
}

template <class T>
TW_AVX512 void KeyedRowsAvx512(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
    tKeyTest<T> test(nKey);
    for (size_t j = 0; j < nRows; ++j) MaskedRow(d + j * nDstPitch, s + j * nSrcPitch, n, test);
}
template <class T>
__attribute__((target("avx2"))) void KeyedRowsAvx2(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch,
                                                   size_t nRows, size_t n, T nKey)
{
    constexpr size_t kLanes = 32 / sizeof(T);
    if (n < kLanes) return KeyedRowsScalar(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    __m256i key;
    if constexpr (sizeof(T) == 1) key = _mm256_set1_epi8(static_cast<char>(nKey));
    else if constexpr (sizeof(T) == 2) key = _mm256_set1_epi16(static_cast<short>(nKey));
    else key = _mm256_set1_epi32(static_cast<int>(nKey));
    for (size_t j = 0; j < nRows; ++j) {
        const T* ps = s + j * nSrcPitch;
        T* pd = d + j * nDstPitch;
        for (size_t i = 0;; i = std::min(i + kLanes, n - kLanes)) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ps + i));
            __m256i eq;
            if constexpr (sizeof(T) == 1) eq = _mm256_cmpeq_epi8(v, key);
            else if constexpr (sizeof(T) == 2) eq = _mm256_cmpeq_epi16(v, key);
            else eq = _mm256_cmpeq_epi32(v, key);
            const uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(eq));
            if (m != 0xFFFFFFFFu) {
                if (m) v = _mm256_blendv_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pd + i)), eq);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pd + i), v);
            }
            if (i + kLanes >= n) break;
        }
    }
}
template <class T>
void KeyedRowsSse2(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
    constexpr size_t kLanes = 16 / sizeof(T);
    if (n < kLanes) return KeyedRowsScalar(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    __m128i key;
    if constexpr (sizeof(T) == 1) key = _mm_set1_epi8(static_cast<char>(nKey));
    else if constexpr (sizeof(T) == 2) key = _mm_set1_epi16(static_cast<short>(nKey));
    else key = _mm_set1_epi32(static_cast<int>(nKey));
    for (size_t j = 0; j < nRows; ++j) {
        const T* ps = s + j * nSrcPitch;
        T* pd = d + j * nDstPitch;
        for (size_t i = 0;; i = std::min(i + kLanes, n - kLanes)) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ps + i));
            __m128i eq;
            if constexpr (sizeof(T) == 1) eq = _mm_cmpeq_epi8(v, key);
            else if constexpr (sizeof(T) == 2) eq = _mm_cmpeq_epi16(v, key);
            else eq = _mm_cmpeq_epi32(v, key);
            const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(eq));
            if (m != 0xFFFFu) {
                if (m) {
                    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pd + i));
                    v = _mm_or_si128(_mm_andnot_si128(eq, v), _mm_and_si128(eq, old));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pd + i), v);
            }
            if (i + kLanes >= n) break;
        }
    }
}
#endif
} // namespace

namespace video_detail {

template <class T>
void CopyKeyedRect(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
#if defined(__x86_64__)
    const int nLevel = CpuLevel();
    if (nLevel >= 2) return KeyedRowsAvx512(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    if (nLevel >= 1) return KeyedRowsAvx2(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    return KeyedRowsSse2(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
#else
    return KeyedRowsScalar(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
#endif
}
template void CopyKeyedRect<uint8_t>(uint8_t*, size_t, const uint8_t*, size_t, size_t, size_t, uint8_t);
template void CopyKeyedRect<uint16_t>(uint16_t*, size_t, const uint16_t*, size_t, size_t, size_t, uint16_t);
template void CopyKeyedRect<uint32_t>(uint32_t*, size_t, const uint32_t*, size_t, size_t, size_t, uint32_t);

} // namespace video_detail

namespace {

// ---- fast paths: the general combiner's arithmetic, laid out per row.
// Every formula below is the combiner's own integer expression, so results match it exactly.

// x / 255 for x below 65536, as a multiply the compiler vectorises.
inline uint32_t Div255(uint32_t x) { return (x * 0x8081u) >> 23; }

std::vector<uint32_t> BuildArgbTable(ePixelFormat fmt)
{
    std::vector<uint32_t> v(65536);
    for (uint32_t p = 0; p < 65536; ++p) v[p] = PixelToArgb(fmt, p);
    return v;
}

// Source-alpha blending of ARGB s onto the ARGB destination q (the combiner's Blend past its shortcuts).
inline uint32_t BlendArgb(uint32_t s, uint32_t q)
{
    uint32_t a = s >> 24, ia = 255 - a;
    uint32_t r = Div255((s >> 16 & 255) * a + (q >> 16 & 255) * ia + 127);
    uint32_t g = Div255((s >> 8 & 255) * a + (q >> 8 & 255) * ia + 127);
    uint32_t b = Div255((s & 255) * a + (q & 255) * ia + 127);
    uint32_t na = Div255(a * a + (q >> 24) * ia + 127);
    return na << 24 | r << 16 | g << 8 | b;
}

template <bool kX8>
TW_ROW_LOOP void BlendRow32(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i], p = d[i];
        uint32_t o = BlendArgb(c, kX8 ? p | 0xFF000000u : p);
        if (kX8) {
            // Alpha 0 leaves a target without alpha as it was.
            uint32_t keep = 0u - static_cast<uint32_t>((c >> 24) == 0);
            d[i] = (p & keep) | ((o | 0xFF000000u) & ~keep);
        } else {
            d[i] = o;
        }
    }
}

template <ePixelFormat F>
inline uint32_t Pack16(uint32_t c)
{
    uint32_t a = c >> 24, r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    auto red = [](uint32_t v, uint32_t nMax) { return Div255(v * nMax + 127); };
    if constexpr (F == ePixelFormat::R5G6B5) return red(r, 31) << 11 | red(g, 63) << 5 | red(b, 31);
    else if constexpr (F == ePixelFormat::X1R5G5B5) return 0x8000u | red(r, 31) << 10 | red(g, 31) << 5 | red(b, 31);
    else return red(a, 1) << 15 | red(r, 31) << 10 | red(g, 31) << 5 | red(b, 31);
}

template <ePixelFormat F, bool kBlend>
TW_ROW_LOOP void BlendRow16(uint16_t* __restrict d, const uint32_t* __restrict s, size_t n, const uint32_t* __restrict tab)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (!kBlend) {
            d[i] = static_cast<uint16_t>(Pack16<F>(c));
            continue;
        }
        uint32_t p = d[i];
        uint32_t o = Pack16<F>(BlendArgb(c, tab[p]));
        if (F != ePixelFormat::A1R5G5B5) {
            uint32_t keep = 0u - static_cast<uint32_t>((c >> 24) == 0);
            o = (p & keep) | (o & ~keep);
        }
        d[i] = static_cast<uint16_t>(o);
    }
}

} // namespace

namespace video_detail {

// 16-bit pixels to ARGB, one table per format, built on first use.
const uint32_t* ArgbTable16(ePixelFormat fmt)
{
    switch (fmt) {
    case ePixelFormat::R5G6B5: { static const std::vector<uint32_t> t = BuildArgbTable(fmt); return t.data(); }
    case ePixelFormat::X1R5G5B5: { static const std::vector<uint32_t> t = BuildArgbTable(fmt); return t.data(); }
    case ePixelFormat::A1R5G5B5: { static const std::vector<uint32_t> t = BuildArgbTable(fmt); return t.data(); }
    default: return nullptr;
    }
}

TW_ROW_LOOP void StageRowLoop(uint32_t* __restrict o, const uint32_t* __restrict s, size_t n, tLinearStage ls)
{
    const uint32_t mb = ls.m[0], mg = ls.m[1], mr = ls.m[2], ma = ls.m[3];
    const uint32_t bb = ls.b[0], bg = ls.b[1], br = ls.b[2], ba = ls.b[3];
    for (size_t i = 0; i < n; ++i) {
        uint32_t t = s[i];
        o[i] = Div255((t >> 24) * ma + ba) << 24 | Div255((t >> 16 & 255) * mr + br) << 16 |
               Div255((t >> 8 & 255) * mg + bg) << 8 | Div255((t & 255) * mb + bb);
    }
}
void StageRow(uint32_t* __restrict o, const uint32_t* __restrict s, size_t n, tLinearStage ls)
{
    tLevels<StageRowLoop>::Run(o, s, n, ls);
}

// Writes the stage outputs s (ARGB) over n target pixels from (x, y), blended or not.
void BlendRow(tPixels& dst, int x, int y, const uint32_t* s, size_t n, bool bBlend)
{
    if (PixelFormatBytes(dst.fmt) == 4) {
        uint32_t* d = reinterpret_cast<uint32_t*>(dst.Row(y)) + x;
        bool bX8 = dst.fmt == ePixelFormat::X8R8G8B8;
        if (!bBlend) tLevels<CopyOr>::Run(d, s, n, bX8 ? 0xFF000000u : 0);
        else if (bX8) tLevels<BlendRow32<true>>::Run(d, s, n);
        else tLevels<BlendRow32<false>>::Run(d, s, n);
        return;
    }
    uint16_t* d = reinterpret_cast<uint16_t*>(dst.Row(y)) + x;
    const uint32_t* tab = ArgbTable16(dst.fmt);
    switch (dst.fmt) {
    case ePixelFormat::R5G6B5:
        bBlend ? tLevels<BlendRow16<ePixelFormat::R5G6B5, true>>::Run(d, s, n, tab)
               : tLevels<BlendRow16<ePixelFormat::R5G6B5, false>>::Run(d, s, n, tab);
        break;
    case ePixelFormat::X1R5G5B5:
        bBlend ? tLevels<BlendRow16<ePixelFormat::X1R5G5B5, true>>::Run(d, s, n, tab)
               : tLevels<BlendRow16<ePixelFormat::X1R5G5B5, false>>::Run(d, s, n, tab);
        break;
    default:
        bBlend ? tLevels<BlendRow16<ePixelFormat::A1R5G5B5, true>>::Run(d, s, n, tab)
               : tLevels<BlendRow16<ePixelFormat::A1R5G5B5, false>>::Run(d, s, n, tab);
        break;
    }
}

// Texels of one texture row at the given columns, as ARGB.
void FetchRow(uint32_t* o, const tPixels& tex, int ty, const int* pCol, size_t n)
{
    if (PixelFormatBytes(tex.fmt) == 4) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(tex.Row(ty));
        uint32_t nOr = tex.fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
        for (size_t i = 0; i < n; ++i) o[i] = src[pCol[i]] | nOr;
        return;
    }
    const uint16_t* src = reinterpret_cast<const uint16_t*>(tex.Row(ty));
    const uint32_t* tab = ArgbTable16(tex.fmt);
    for (size_t i = 0; i < n; ++i) o[i] = tab[src[pCol[i]]];
}

namespace {

// std::floor, exactly, in operations a vector has at every level: below 2^52 adding and taking
// back 2^52 rounds the magnitude to an integer, and a step down mends a result above v. Larger
// magnitudes, infinities and NaN are their own floor. (The library's floor is not vectorised
// unless rounding may skip the inexact flag.)
inline double FloorOf(double v)
{
    const double a = std::fabs(v);
    const double n = std::copysign((a + 0x1p52) - 0x1p52, v);
    const double f = n > v ? n - 1.0 : n;
    return a < 0x1p52 ? f : v;
}

// The span's loop, for each level to compile on its own.
TW_ROW_LOOP bool SpanTexelsRow(int* __restrict pTx, int* __restrict pTy, int x0, int n, double y, const tSpanGeo& g)
{
    int nBad = 0;
    const double r0 = g.ax[0] * (y - g.py[0]), r1 = g.ax[1] * (y - g.py[1]), r2 = g.ax[2] * (y - g.py[2]);
    const double fW = g.nW, fH = g.nH;
    for (int i = 0; i < n; ++i) {
        double x = static_cast<double>(x0 + i);
        double e0 = (r0 - g.ay[0] * (x - g.px[0])) / g.area;
        double e1 = (r1 - g.ay[1] * (x - g.px[1])) / g.area;
        double e2 = (r2 - g.ay[2] * (x - g.px[2])) / g.area;
        float u = static_cast<float>(e0 * g.tu[0] + e1 * g.tu[1] + e2 * g.tu[2]);
        float w = static_cast<float>(e0 * g.tv[0] + e1 * g.tv[1] + e2 * g.tv[2]);
        double cu = FloorOf(FloorOf(static_cast<double>(u) * fW * 256.0 + 0.5) / 256.0);
        double cv = FloorOf(FloorOf(static_cast<double>(w) * fH * 256.0 + 0.5) / 256.0);
        double d = e0 + e1 + e2 - 1.0;
        bool bU = (cu >= 0.0) & (cu < fW), bV = (cv >= 0.0) & (cv < fH);
        nBad |= static_cast<int>(!((d < 1e-3) & (d > -1e-3))) | static_cast<int>(!bU) | static_cast<int>(!bV);
        pTx[i] = static_cast<int>(bU ? cu : 0.0);
        pTy[i] = static_cast<int>(bV ? cv : 0.0);
    }
    return nBad == 0;
}

// Plain sprites, a whole quad per call: rows j of n texels from tex + pRow[j] * nTexPitch.
TW_ROW_LOOP void CopyOrRowsLoop(uint32_t* __restrict d, size_t nDstPitch, const uint32_t* __restrict tex,
                                size_t nTexPitch, const int* __restrict pRow, size_t nRows, size_t n, uint32_t nOr)
{
    for (size_t j = 0; j < nRows; ++j) {
        const uint32_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint32_t* o = d + j * nDstPitch;
        for (size_t i = 0; i < n; ++i) o[i] = s[i] | nOr;
    }
}

} // namespace

void CopyOrRows(uint32_t* __restrict d, size_t nDstPitch, const uint32_t* __restrict tex, size_t nTexPitch,
                const int* __restrict pRow, size_t nRows, size_t n, uint32_t nOr)
{
    tLevels<CopyOrRowsLoop>::Run(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, nOr);
}

// Texel columns and rows of n pixels from x0 along row y, with the rasteriser's arithmetic
// laid out so that it vectorises. False when a pixel needs the general path instead: its weights
// do not sum to 1 within 1/1000, or its texel falls outside the texture before wrapping.
bool SpanTexels(int* __restrict pTx, int* __restrict pTy, int x0, int n, double y, const tSpanGeo& g)
{
    return tLevels<SpanTexelsRow, 2>::Run(pTx, pTy, x0, n, y, g);
}

} // namespace video_detail

namespace {

// Keyed pictures hold alpha 0 and 255 only: alpha 255 replaces the target and alpha 0 leaves it,
// a select read once. Rows that hold any other alpha are listed in pPartial (their opaque
// texels written, the others not yet); the result is how many.
TW_ROW_LOOP size_t SelectOpaqueRows(uint32_t* __restrict d, size_t nDstPitch, const uint32_t* __restrict tex,
                                    size_t nTexPitch, const int* __restrict pRow, size_t nRows, size_t n,
                                    int* __restrict pPartial)
{
    size_t nPartial = 0;
    for (size_t j = 0; j < nRows; ++j) {
        const uint32_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint32_t* o = d + j * nDstPitch;
        uint32_t r = 0;
        for (size_t i = 0; i < n; ++i) {
            uint32_t a = s[i], b = o[i];
            uint32_t m = 0u - static_cast<uint32_t>((a >> 24) == 255u);
            o[i] = (a & m) | (b & ~m);
            r |= ((a >> 24) + 1u) & 0xFEu; // zero for alpha 0 and 255 only
        }
        if (r) pPartial[nPartial++] = static_cast<int>(j);
    }
    return nPartial;
}
TW_ROW_LOOP void SelectAlphaBitRows(uint16_t* __restrict d, size_t nDstPitch, const uint16_t* __restrict tex,
                                    size_t nTexPitch, const int* __restrict pRow, size_t nRows, size_t n)
{
    for (size_t j = 0; j < nRows; ++j) {
        const uint16_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint16_t* o = d + j * nDstPitch;
        for (size_t i = 0; i < n; ++i) {
            uint16_t a = s[i], b = o[i];
            uint16_t m = static_cast<uint16_t>(0 - (a >> 15));
            o[i] = static_cast<uint16_t>((a & m) | (b & static_cast<uint16_t>(~m)));
        }
    }
}

#if defined(__x86_64__)
// The same two with the mask on the store, so the target is read by no pixel. A sprite row is
// short: it goes in whole vectors from its start, the last one ending at the row's end (lanes
// stored twice get the same texel), so a row of 17 to 32 dots is two plain loads and two masked
// stores; a row narrower than a vector is one masked load and store. The stores are not
// branched on: an empty mask writes nothing, and a branch per vector costs more than it saves.
template <class T, class tTest>
TW_AVX512 inline void SpriteVector(T* pd, const T* ps, tTest& test)
{
    const __m512i v = _mm512_loadu_si512(ps);
    StoreLanes(pd, v, test.Opaque(v));
}
template <class T, class tTest>
TW_AVX512 inline void SpriteRows(T* d, size_t nDstPitch, const T* tex, size_t nTexPitch, const int* pRow, size_t nRows,
                                 size_t n, tTest& test)
{
    constexpr size_t kLanes = 64 / sizeof(T);
    auto row = [&](size_t j) { return tex + static_cast<size_t>(pRow[j]) * nTexPitch; };
    if (n < kLanes) {
        const uint64_t lanes = LaneMask(n);
        for (size_t j = 0; j < nRows; ++j) {
            const __m512i v = LoadLanes(row(j), lanes);
            StoreLanes(d + j * nDstPitch, v, test.Opaque(v) & lanes);
        }
        return;
    }
    const size_t nLast = n - kLanes;
    if (n == kLanes) {
        for (size_t j = 0; j < nRows; ++j) SpriteVector(d + j * nDstPitch, row(j), test);
    } else if (n <= 2 * kLanes) {
        for (size_t j = 0; j < nRows; ++j) {
            SpriteVector(d + j * nDstPitch, row(j), test);
            SpriteVector(d + j * nDstPitch + nLast, row(j) + nLast, test);
        }
    } else {
        // Long rows: aligned on the target (see MaskedRow), as a keyed blit goes.
        for (size_t j = 0; j < nRows; ++j) MaskedRow(d + j * nDstPitch, row(j), n, test);
    }
}
// Opaque: alpha 255, the texel at or above 0xFF000000. Whether any alpha but 0 and 255 was met
// is gathered in a vector (alpha + 1 keeps a bit of 0xFE then), so no row waits on it.
struct tSpriteAlphaTest {
    __m512i opaque, one, high, partial;
    TW_AVX512 tSpriteAlphaTest()
        : opaque(_mm512_set1_epi32(static_cast<int>(0xFF000000u))), one(_mm512_set1_epi32(0x01000000)),
          high(_mm512_set1_epi32(static_cast<int>(0xFE000000u))), partial(_mm512_setzero_si512())
    {
    }
    TW_AVX512 uint64_t Opaque(__m512i v)
    {
        partial = _mm512_ternarylogic_epi32(partial, _mm512_add_epi32(v, one), high, 0xF8); // partial | (a & b)
        return _mm512_cmpge_epu32_mask(v, opaque);
    }
    TW_AVX512 bool AnyPartial() const { return _mm512_test_epi32_mask(partial, partial) != 0; }
};
TW_AVX512 size_t SelectOpaqueRowsAvx512(uint32_t* d, size_t nDstPitch, const uint32_t* tex, size_t nTexPitch,
                                        const int* pRow, size_t nRows, size_t n, int* pPartial)
{
    tSpriteAlphaTest test;
    SpriteRows(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, test);
    if (!test.AnyPartial()) return 0;
    // Pictures with other alphas: the rows holding them, found again.
    size_t nPartial = 0;
    for (size_t j = 0; j < nRows; ++j) {
        const uint32_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint32_t r = 0;
        for (size_t i = 0; i < n; ++i) r |= ((s[i] >> 24) + 1u) & 0xFEu;
        if (r) pPartial[nPartial++] = static_cast<int>(j);
    }
    return nPartial;
}
TW_AVX512 void SelectAlphaBitRowsAvx512(uint16_t* d, size_t nDstPitch, const uint16_t* tex, size_t nTexPitch,
                                        const int* pRow, size_t nRows, size_t n)
{
    tAlphaBitTest test;
    SpriteRows(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, test);
}
#endif

} // namespace

namespace video_detail {

size_t SelectOpaqueSprite(uint32_t* d, size_t nDstPitch, const uint32_t* tex, size_t nTexPitch, const int* pRow,
                          size_t nRows, size_t n, int* pPartial)
{
#if defined(__x86_64__)
    if (CpuLevel() >= 2) return SelectOpaqueRowsAvx512(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, pPartial);
#endif
    return tLevels<SelectOpaqueRows>::Run(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, pPartial);
}

void SelectAlphaBitSprite(uint16_t* d, size_t nDstPitch, const uint16_t* tex, size_t nTexPitch, const int* pRow,
                          size_t nRows, size_t n)
{
#if defined(__x86_64__)
    if (CpuLevel() >= 2) return SelectAlphaBitRowsAvx512(d, nDstPitch, tex, nTexPitch, pRow, nRows, n);
#endif
    tLevels<SelectAlphaBitRows>::Run(d, nDstPitch, tex, nTexPitch, pRow, nRows, n);
}

} // namespace video_detail

void LimitVideoSimd(int nLevel) { g_nSimdCap = nLevel; }

} // namespace platform
