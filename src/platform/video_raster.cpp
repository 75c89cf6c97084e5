// The software device's drawing: the texture stage combiner, the quad and
// triangle rasteriser, and the fast paths that give the combiner's results row
// by row (their row loops are in video_rows.cpp).
#include "platform/video.h"

#include "platform/video_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

using namespace video_detail;

namespace {

inline uint32_t Ch(uint32_t c, int k) { return (c >> k) & 255; }
inline uint32_t Mul(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

uint32_t ApplyOp(int32_t nOp, uint32_t a1, uint32_t a2, uint32_t nBlendAlpha)
{
    switch (nOp) {
    case TOP_SELECTARG1: return a1;
    case TOP_SELECTARG2: return a2;
    case TOP_MODULATE: return Mul(a1, a2);
    case TOP_MODULATE2X: return std::min<uint32_t>(Mul(a1, a2) * 2, 255);
    case TOP_MODULATE4X: return std::min<uint32_t>(Mul(a1, a2) * 4, 255);
    case TOP_ADD: return std::min<uint32_t>(a1 + a2, 255);
    case TOP_ADDSIGNED: return static_cast<uint32_t>(std::clamp<int>(static_cast<int>(a1 + a2) - 128, 0, 255));
    case TOP_SUBTRACT: return a1 > a2 ? a1 - a2 : 0;
    case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDTEXTUREALPHA:
    case TOP_BLENDFACTORALPHA: return (a1 * nBlendAlpha + a2 * (255 - nBlendAlpha) + 127) / 255;
    default: return a1;
    }
}

} // namespace

uint32_t cVideoDevice::Sample(float u, float v) const
{
    if (!m_pTexture) return 0xFFFFFFFF;
    const tPixels& px = m_pTexture->level.px;
    // Texel coordinates snapped to 1/256, so ties fall the same way whatever the float rounding.
    double tu = std::floor(std::floor(static_cast<double>(u) * px.nWidth * 256.0 + 0.5) / 256.0);
    double tv = std::floor(std::floor(static_cast<double>(v) * px.nHeight * 256.0 + 0.5) / 256.0);
    long x = static_cast<long>(tu) % px.nWidth, y = static_cast<long>(tv) % px.nHeight;
    if (x < 0) x += px.nWidth;
    if (y < 0) y += px.nHeight;
    return PixelToArgb(px.fmt, px.Get(static_cast<int>(x), static_cast<int>(y)));
}

namespace {

struct tCombiner {
    tStageState st;
    uint32_t nFactor;
    bool bBlend;
    ePixelFormat fmtTarget;
    bool bTargetAlpha;

    uint32_t Arg(int32_t nArg, uint32_t nTex, uint32_t nDiffuse) const
    {
        switch (nArg & 0xF) {
        case TA_TEXTURE: return nTex;
        case TA_TFACTOR: return nFactor;
        default: return nDiffuse; // diffuse, and current at stage 0
        }
    }

    // The stage output for one texel and diffuse colour.
    uint32_t Stage(uint32_t nTex, uint32_t nDiffuse) const
    {
        uint32_t c1 = Arg(st.nColorArg1, nTex, nDiffuse), c2 = Arg(st.nColorArg2, nTex, nDiffuse);
        uint32_t a1 = Arg(st.nAlphaArg1, nTex, nDiffuse), a2 = Arg(st.nAlphaArg2, nTex, nDiffuse);
        uint32_t nRgb;
        if (st.nColorOp == TOP_DISABLE) {
            nRgb = nDiffuse & 0xFFFFFF;
        } else {
            uint32_t k = st.nColorOp == TOP_BLENDFACTORALPHA ? nFactor >> 24
                         : st.nColorOp == TOP_BLENDTEXTUREALPHA ? nTex >> 24 : nDiffuse >> 24;
            nRgb = ApplyOp(st.nColorOp, Ch(c1, 16), Ch(c2, 16), k) << 16 |
                   ApplyOp(st.nColorOp, Ch(c1, 8), Ch(c2, 8), k) << 8 | ApplyOp(st.nColorOp, Ch(c1, 0), Ch(c2, 0), k);
        }
        uint32_t nA;
        // Alpha switched off: the diffuse alpha passes (opaque for the default white).
        if (st.nAlphaOp == TOP_DISABLE || st.nColorOp == TOP_DISABLE) {
            nA = nDiffuse >> 24;
        } else {
            uint32_t k = st.nAlphaOp == TOP_BLENDFACTORALPHA ? nFactor >> 24
                         : st.nAlphaOp == TOP_BLENDTEXTUREALPHA ? nTex >> 24 : nDiffuse >> 24;
            nA = ApplyOp(st.nAlphaOp, a1 >> 24, a2 >> 24, k);
        }
        return nA << 24 | nRgb;
    }

    // Source-alpha blending onto the target pixel; alpha-keeping targets blend their alpha the same way.
    uint32_t Blend(uint32_t s, uint32_t nDstPixel) const
    {
        if (!bBlend) return ArgbToPixel(fmtTarget, s);
        uint32_t a = s >> 24;
        if (a == 255) return ArgbToPixel(fmtTarget, s);
        uint32_t d = PixelToArgb(fmtTarget, nDstPixel);
        if (a == 0 && !bTargetAlpha) return nDstPixel;
        uint32_t ia = 255 - a;
        uint32_t r = (Ch(s, 16) * a + Ch(d, 16) * ia + 127) / 255;
        uint32_t g = (Ch(s, 8) * a + Ch(d, 8) * ia + 127) / 255;
        uint32_t b = (Ch(s, 0) * a + Ch(d, 0) * ia + 127) / 255;
        uint32_t na = (a * a + Ch(d, 24) * ia + 127) / 255;
        return ArgbToPixel(fmtTarget, na << 24 | r << 16 | g << 8 | b);
    }
};

// Top-left fill rule: pixel centre c is covered when lo <= c < hi.
inline int FirstCovered(double lo) { return static_cast<int>(std::ceil(lo)); }
inline int EndCovered(double hi) { return static_cast<int>(std::ceil(hi)); }

bool FastFormat(ePixelFormat fmt)
{
    switch (fmt) {
    case ePixelFormat::R5G6B5: case ePixelFormat::X1R5G5B5: case ePixelFormat::A1R5G5B5:
    case ePixelFormat::X8R8G8B8: case ePixelFormat::A8R8G8B8: return true;
    default: return false;
    }
}

// The stage as a tLinearStage, where its operations and arguments allow one (false otherwise).
bool LinearOp(int32_t nOp, int32_t nArg1, int32_t nArg2, uint32_t k, int nShift, uint32_t nFactor, uint32_t nDiffuse,
              uint32_t& m, uint32_t& b)
{
    bool t1 = (nArg1 & 0xF) == TA_TEXTURE, t2 = (nArg2 & 0xF) == TA_TEXTURE;
    auto constant = [&](int32_t nArg) { return Ch((nArg & 0xF) == TA_TFACTOR ? nFactor : nDiffuse, nShift); };
    uint32_t c1 = t1 ? 0 : constant(nArg1), c2 = t2 ? 0 : constant(nArg2);
    switch (nOp) {
    case TOP_SELECTARG1: m = t1 ? 255 : 0; b = t1 ? 127 : c1 * 255 + 127; return true;
    case TOP_SELECTARG2: m = t2 ? 255 : 0; b = t2 ? 127 : c2 * 255 + 127; return true;
    case TOP_MODULATE:
        if (t1 && t2) return false;
        m = t1 ? c2 : t2 ? c1 : 0;
        b = t1 || t2 ? 127 : c1 * c2 + 127;
        return true;
    case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDFACTORALPHA:
        m = (t1 ? k : 0) + (t2 ? 255 - k : 0);
        b = (t1 ? 0 : c1 * k) + (t2 ? 0 : c2 * (255 - k)) + 127;
        return true;
    default: return false;
    }
}

bool LinearStage(const tStageState& st, uint32_t nFactor, uint32_t nDiffuse, tLinearStage& ls)
{
    auto k = [&](int32_t nOp) { return nOp == TOP_BLENDFACTORALPHA ? nFactor >> 24 : nDiffuse >> 24; };
    for (int c = 0; c < 3; ++c) {
        if (st.nColorOp == TOP_DISABLE) {
            ls.m[c] = 0;
            ls.b[c] = Ch(nDiffuse, 8 * c) * 255 + 127;
        } else if (!LinearOp(st.nColorOp, st.nColorArg1, st.nColorArg2, k(st.nColorOp), 8 * c, nFactor, nDiffuse,
                             ls.m[c], ls.b[c])) {
            return false;
        }
    }
    if (st.nAlphaOp == TOP_DISABLE || st.nColorOp == TOP_DISABLE) {
        ls.m[3] = 0;
        ls.b[3] = (nDiffuse >> 24) * 255 + 127;
        return true;
    }
    return LinearOp(st.nAlphaOp, st.nAlphaArg1, st.nAlphaArg2, k(st.nAlphaOp), 24, nFactor, nDiffuse, ls.m[3], ls.b[3]);
}

// The sampler's texel index for t already multiplied by n: floor(floor(tn * 256 + 0.5) / 256)
// mod n, in integers once the product is taken (exact while |q| stays far below 2^52, which the
// caller bounds).
inline int TexelOfScaled(double tn, int n)
{
    double q = tn * 256.0 + 0.5;
    if (!(std::fabs(q) < 4.0e15)) {
        long x = static_cast<long>(std::floor(std::floor(q) / 256.0)) % n;
        return static_cast<int>(x < 0 ? x + n : x);
    }
    int64_t k = static_cast<int64_t>(q);
    if (static_cast<double>(k) > q) --k;
    int64_t i = k >> 8; // floor division by 256
    if (i >= 0 && i < n) return static_cast<int>(i);
    i %= n;
    return static_cast<int>(i < 0 ? i + n : i);
}

// The sampler's texel index of t in 0..1 across n texels.
inline int TexelIndex(float t, int n) { return TexelOfScaled(static_cast<double>(t) * n, n); }

// The part drawn of a scaled or wrapped quad may still run straight through.
bool RunsStraight(const int* p, int n)
{
    for (int i = 1; i < n; ++i)
        if (p[i] != p[i - 1] + 1) return false;
    return true;
}

} // namespace

void cVideoDevice::FillAxisTexels(tTexelRun& run, double e0, double e1, double t0, double t1, int pFirst, int pEnd,
                                  int nTex)
{
    const int n = pEnd - pFirst;
    if (run.v.size() < static_cast<size_t>(n)) run.v.resize(static_cast<size_t>(n));
    bool bAll = true;
    for (int p = pFirst; p < pEnd; ++p) {
        const int k = TexelOfScaled((t0 + (p - e0) * (t1 - t0) / (e1 - e0)) * nTex, nTex);
        run.v[static_cast<size_t>(p - pFirst)] = k;
        if (p > pFirst && k != run.v[static_cast<size_t>(p - pFirst - 1)] + 1) bAll = false;
    }
    run.bContig = bAll;
    run.n = n;
    run.nTex = nTex;
    run.t0 = t0;
    run.t1 = t1;
}

// Texel index of each pixel centre p0 .. p1 - 1 along one axis of an axis-aligned quad whose
// edges e0, e1 carry texture coordinates t0, t1: t = t0 + (p - e0) * (t1 - t0) / (e1 - e0) taken
// by the sampler's rule. Quads of a batch mostly repeat the same mapping at other places: when
// the offsets p - e0 are exact (e0 on a 1/2^20 grid, everything well inside 2^24), the same first
// offset, length, coordinates, span and texture size give the same texels, so the last list
// stands. It is worked out for the whole quad, so that one cut by the target's edge finds it too.
// bContig: each index of the range is the one before it plus one (unscaled, unwrapped).
inline const int* cVideoDevice::AxisTexels(tTexelCache& cache, double e0, double e1, double t0, double t1, int p0,
                                           int p1, int nTex, bool bReuse, bool& bContig)
{
    int pFirst = FirstCovered(e0), pEnd = EndCovered(e1);
    // A quad far larger than what is drawn of it: only the part drawn.
    if (static_cast<int64_t>(pEnd) - pFirst > 4096) {
        pFirst = p0;
        pEnd = p1;
    }
    const double dGrid = e0 * 1048576.0;
    const bool bExact = bReuse && std::fabs(e0) < 16777216.0 && pFirst > -16777216 && pEnd < 16777216 &&
                        static_cast<double>(static_cast<int64_t>(dGrid)) == dGrid;
    const double d0 = pFirst - e0, dSpan = e1 - e0;
    const int n = pEnd - pFirst;
    tTexelRun* pRun = nullptr;
    if (bExact)
        for (tTexelRun& run : cache.runs)
            if (run.bExact && run.n == n && run.nTex == nTex && run.d0 == d0 && run.t0 == t0 && run.t1 == t1 &&
                run.dSpan == dSpan) {
                pRun = &run;
                break;
            }
    if (!pRun) {
        // A few mappings are kept: the sprites cut by the target's edge come between whole ones.
        pRun = &cache.runs[cache.nNext];
        cache.nNext = (cache.nNext + 1) % tTexelCache::kRuns;
        FillAxisTexels(*pRun, e0, e1, t0, t1, pFirst, pEnd, nTex);
        pRun->bExact = bExact;
        pRun->d0 = d0;
        pRun->dSpan = dSpan;
    }
    const int* pAt = pRun->v.data() + (p0 - pFirst);
    bContig = pRun->bContig || RunsStraight(pAt, p1 - p0);
    return pAt;
}

void cVideoDevice::DrawOneQuad(const tQuadVertex* v)
{
    tVideoSurface* t = m_pTarget;
    tPixels& dst = t->px;
    tCombiner cb{m_stage, m_nFactor, m_bBlend, dst.fmt, dst.fmt == ePixelFormat::A8R8G8B8 || dst.fmt == ePixelFormat::A1R5G5B5};
    bool bAxis = v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y && v[0].u == v[1].u &&
                 v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v && v[0].dwDiffuse == v[1].dwDiffuse &&
                 v[0].dwDiffuse == v[2].dwDiffuse && v[0].dwDiffuse == v[3].dwDiffuse;
    if (bAxis) {
        double x0 = v[0].x, x1 = v[2].x, y0 = v[0].y, y1 = v[1].y;
        double u0 = v[0].u, u1 = v[2].u, w0 = v[0].v, w1 = v[1].v;
        if (x1 < x0) { std::swap(x0, x1); std::swap(u0, u1); }
        if (y1 < y0) { std::swap(y0, y1); std::swap(w0, w1); }
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        int px0 = std::max(FirstCovered(x0), 0), px1 = std::min(EndCovered(x1), dst.nWidth);
        int py0 = std::max(FirstCovered(y0), 0), py1 = std::min(EndCovered(y1), dst.nHeight);
        if (px1 <= px0 || py1 <= py0) return;
        uint32_t nDiffuse = v[0].dwDiffuse;
        const tPixels* tex = m_pTexture ? &m_pTexture->level.px : nullptr;
        // Texel column of each pixel column, row of each pixel row (the general path works them out afresh).
        const int* pCol = nullptr;
        const int* pRow = nullptr;
        bool bContig = false;
        if (tex) {
            pCol = AxisTexels(m_texelCols, x0, x1, u0, u1, px0, px1, tex->nWidth, !m_bGeneralOnly, bContig);
            bool bRowsContig = false;
            pRow = AxisTexels(m_texelRows, y0, y1, w0, w1, py0, py1, tex->nHeight, !m_bGeneralOnly, bRowsContig);
        }
        bool bWhite = !m_bGeneralOnly && tex && nDiffuse == 0xFFFFFFFF && m_stage.nColorOp == TOP_MODULATE &&
                      m_stage.nColorArg1 == TA_TEXTURE && m_stage.nAlphaOp == TOP_SELECTARG1 &&
                      m_stage.nAlphaArg1 == TA_TEXTURE;
        bool bPlain = bWhite && tex->fmt == ePixelFormat::A8R8G8B8 &&
                      (dst.fmt == ePixelFormat::X8R8G8B8 || dst.fmt == ePixelFormat::A8R8G8B8);
        bool bPlain16 = bWhite && tex->fmt == ePixelFormat::A1R5G5B5 &&
                        (dst.fmt == ePixelFormat::A1R5G5B5 || dst.fmt == ePixelFormat::R5G6B5);
        const int n = px1 - px0;
        const size_t nRows = static_cast<size_t>(py1 - py0);
        if (bPlain && bContig) {
            // The common sprite, texel colour and alpha as they are, all rows in one pass.
            const uint32_t* src = reinterpret_cast<const uint32_t*>(tex->Row(0)) + pCol[0];
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.Row(py0)) + px0;
            const size_t nTexPitch = static_cast<size_t>(tex->nPitch) / 4, nDstPitch = static_cast<size_t>(dst.nPitch) / 4;
            uint32_t nOr = dst.fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
            if (!m_bBlend) {
                CopyOrRows(out, nDstPitch, src, nTexPitch, pRow, nRows, static_cast<size_t>(n), nOr);
                return;
            }
            if (m_vPartialRows.size() < nRows) m_vPartialRows.resize(nRows);
            size_t nPartial = SelectOpaqueSprite(out, nDstPitch, src, nTexPitch, pRow, nRows, static_cast<size_t>(n),
                                                 m_vPartialRows.data());
            // Rows holding other alphas: their opaque texels are in, the rest blend one by one.
            for (size_t r = 0; r < nPartial; ++r) {
                const size_t j = static_cast<size_t>(m_vPartialRows[r]);
                const uint32_t* s = src + static_cast<size_t>(pRow[j]) * nTexPitch;
                uint32_t* o = out + j * nDstPitch;
                for (int x = 0; x < n; ++x) {
                    uint32_t a = s[x] >> 24;
                    if (a != 255 && (a != 0 || cb.bTargetAlpha)) o[x] = cb.Blend(s[x], o[x]);
                }
            }
            return;
        }
        if (bPlain16 && bContig && dst.fmt == ePixelFormat::A1R5G5B5 && m_bBlend) {
            // One-bit alpha: a texel is drawn whole or not at all.
            SelectAlphaBitSprite(reinterpret_cast<uint16_t*>(dst.Row(py0)) + px0, static_cast<size_t>(dst.nPitch) / 2,
                               reinterpret_cast<const uint16_t*>(tex->Row(0)) + pCol[0],
                               static_cast<size_t>(tex->nPitch) / 2, pRow, nRows, static_cast<size_t>(n));
            return;
        }
        // Everything else of the common form -- any constant diffuse colour, the linear stage
        // operations, the usual formats -- goes row by row through the fast combiner.
        tLinearStage ls{};
        bool bFast = !m_bGeneralOnly && !bPlain && !bPlain16 && FastFormat(dst.fmt) &&
                     (!tex || (FastFormat(tex->fmt) && LinearStage(m_stage, m_nFactor, nDiffuse, ls)));
        if (bFast) {
            if (m_vOut.size() < static_cast<size_t>(n)) {
                m_vOut.resize(static_cast<size_t>(n));
                m_vTexels.resize(static_cast<size_t>(n));
            }
            if (!tex) std::fill_n(m_vOut.data(), n, cb.Stage(0xFFFFFFFF, nDiffuse));
        }
        for (int y = py0; y < py1; ++y) {
            int ty = tex ? pRow[y - py0] : 0;
            if (bFast) {
                if (tex) {
                    FetchRow(m_vTexels.data(), *tex, ty, pCol, static_cast<size_t>(n));
                    StageRow(m_vOut.data(), m_vTexels.data(), static_cast<size_t>(n), ls);
                }
                BlendRow(dst, px0, y, m_vOut.data(), static_cast<size_t>(n), m_bBlend);
                continue;
            }
            if (bPlain) {
                // The plain sprite through scaled or wrapped columns.
                const uint32_t* src = reinterpret_cast<const uint32_t*>(tex->Row(ty));
                uint32_t* out = reinterpret_cast<uint32_t*>(dst.Row(y)) + px0;
                uint32_t nOr = dst.fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
                for (int x = 0; x < n; ++x) {
                    uint32_t s = src[pCol[x]];
                    uint32_t a = s >> 24;
                    if (a == 255 || !m_bBlend) out[x] = s | nOr;
                    else if (a != 0 || cb.bTargetAlpha) out[x] = cb.Blend(s, out[x]);
                }
                continue;
            }
            if (bPlain16) {
                static const std::vector<uint16_t> s_to565 = [] {
                    std::vector<uint16_t> vt(65536);
                    for (uint32_t p = 0; p < 65536; ++p)
                        vt[p] = static_cast<uint16_t>(ArgbToPixel(ePixelFormat::R5G6B5, PixelToArgb(ePixelFormat::A1R5G5B5, p)));
                    return vt;
                }();
                const uint16_t* src = reinterpret_cast<const uint16_t*>(tex->Row(ty));
                uint16_t* out = reinterpret_cast<uint16_t*>(dst.Row(y)) + px0;
                bool b565 = dst.fmt == ePixelFormat::R5G6B5;
                for (int x = 0; x < n; ++x) {
                    uint16_t s = src[pCol[x]];
                    if (!(s & 0x8000) && m_bBlend) continue;
                    out[x] = b565 ? s_to565[s] : s;
                }
                continue;
            }
            for (int x = px0; x < px1; ++x) {
                uint32_t nTex = tex ? PixelToArgb(tex->fmt, tex->Get(pCol[x - px0], ty)) : 0xFFFFFFFF;
                dst.Put(x, y, cb.Blend(cb.Stage(nTex, nDiffuse), dst.Get(x, y)));
            }
        }
        return;
    }
    // Any other quad: two triangles with interpolated texture coordinates and colours.
    const int tris[2][3] = {{0, 1, 2}, {1, 3, 2}};
    // Bounded, finite vertices let the rows find their covered span and sample in integers.
    bool bTriFast = !m_bGeneralOnly && FastFormat(dst.fmt) && (!m_pTexture || FastFormat(m_pTexture->level.px.fmt));
    for (int i = 0; i < 4 && bTriFast; ++i)
        bTriFast = std::fabs(v[i].x) <= 1e5f && std::fabs(v[i].y) <= 1e5f && std::fabs(v[i].u) <= 1e4f &&
                   std::fabs(v[i].v) <= 1e4f;
    const tPixels* triTex = m_pTexture ? &m_pTexture->level.px : nullptr;
    const uint32_t* triTab = triTex && PixelFormatBytes(triTex->fmt) == 2 ? ArgbTable16(triTex->fmt) : nullptr;
    uint32_t nTriOr = triTex && triTex->fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
    std::vector<uint32_t> vTexels, vOut;
    std::vector<int> vTx, vTy;
    // The rasteriser below with the same per-pixel arithmetic, but each row visits only its covered
    // span and a constant diffuse colour goes through the fast combiner.
    auto drawTriangleRows = [&](const tQuadVertex& a, const tQuadVertex& b, const tQuadVertex& c, double area, bool tl0,
                                bool tl1, bool tl2, int bx0, int bx1, int by0, int by1) {
        auto edge = [](const tQuadVertex& p, const tQuadVertex& q, double x, double y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        // One edge's test. Every step of it is monotonic in x, so along a row it changes at most once.
        auto inside = [&](int k, int x, int y) {
            double e = k == 0 ? edge(b, c, x, y) / area : k == 1 ? edge(c, a, x, y) / area : edge(a, b, x, y) / area;
            bool tl = k == 0 ? tl0 : k == 1 ? tl1 : tl2;
            return !(e < 0) && !(e == 0 && !tl);
        };
        auto interpolated = [&](double e0, double e1, double e2) {
            uint32_t nDiffuse = 0;
            for (int k = 0; k < 32; k += 8) {
                double ch = e0 * Ch(a.dwDiffuse, k) + e1 * Ch(b.dwDiffuse, k) + e2 * Ch(c.dwDiffuse, k);
                nDiffuse |= static_cast<uint32_t>(std::clamp(std::lround(ch), 0L, 255L)) << k;
            }
            return nDiffuse;
        };
        uint32_t nDiffuse = a.dwDiffuse;
        bool bConst = a.dwDiffuse == b.dwDiffuse && a.dwDiffuse == c.dwDiffuse;
        tLinearStage ls{};
        bool bLinear = bConst && (!triTex || LinearStage(m_stage, m_nFactor, nDiffuse, ls));
        uint32_t nUntextured = cb.Stage(0xFFFFFFFF, nDiffuse);
        tSpanGeo geo{};
        const tQuadVertex* ends[3][2] = {{&b, &c}, {&c, &a}, {&a, &b}};
        for (int k = 0; k < 3; ++k) {
            const tQuadVertex &p = *ends[k][0], &q = *ends[k][1];
            geo.ax[k] = q.x - p.x;
            geo.ay[k] = q.y - p.y;
            geo.px[k] = p.x;
            geo.py[k] = p.y;
        }
        geo.area = area;
        const tQuadVertex* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            geo.tu[k] = corners[k]->u;
            geo.tv[k] = corners[k]->v;
        }
        geo.nW = triTex ? triTex->nWidth : 1;
        geo.nH = triTex ? triTex->nHeight : 1;
        for (int y = by0; y < by1; ++y) {
            int lo = bx0, hi = bx1;
            for (int k = 0; k < 3 && lo < hi; ++k) {
                bool bFirst = inside(k, lo, y), bLast = inside(k, hi - 1, y);
                if (bFirst == bLast) {
                    if (!bFirst) hi = lo;
                    continue;
                }
                int l = lo, h = hi - 1; // inside at l is bFirst, at h it is not
                while (h - l > 1) {
                    int m = l + (h - l) / 2;
                    (inside(k, m, y) == bFirst ? l : h) = m;
                }
                (bFirst ? hi : lo) = h;
            }
            if (lo >= hi) continue;
            size_t n = static_cast<size_t>(hi - lo);
            if (vTexels.size() < n) {
                vTexels.resize(n);
                vOut.resize(n);
            }
            // A constant diffuse colour interpolates to itself while the weights sum to 1 within
            // 1/1000 (each channel then rounds back to its value); rows that stray are done pixel by pixel.
            if (bLinear && triTex) {
                if (vTx.size() < n) {
                    vTx.resize(n);
                    vTy.resize(n);
                }
                if (SpanTexels(vTx.data(), vTy.data(), lo, hi - lo, y, geo)) {
                    for (size_t i = 0; i < n; ++i)
                        vTexels[i] = triTab ? triTab[reinterpret_cast<const uint16_t*>(triTex->Row(vTy[i]))[vTx[i]]]
                                            : reinterpret_cast<const uint32_t*>(triTex->Row(vTy[i]))[vTx[i]] | nTriOr;
                    StageRow(vOut.data(), vTexels.data(), n, ls);
                    BlendRow(dst, lo, y, vOut.data(), n, m_bBlend);
                    continue;
                }
            }
            bool bRowConst = bConst;
            for (int x = lo; x < hi; ++x) {
                double e0 = edge(b, c, x, y) / area, e1 = edge(c, a, x, y) / area, e2 = edge(a, b, x, y) / area;
                uint32_t nTex = 0xFFFFFFFF;
                if (triTex) {
                    float u = static_cast<float>(e0 * a.u + e1 * b.u + e2 * c.u);
                    float w = static_cast<float>(e0 * a.v + e1 * b.v + e2 * c.v);
                    int tx = TexelIndex(u, triTex->nWidth), ty = TexelIndex(w, triTex->nHeight);
                    if (triTab) nTex = triTab[reinterpret_cast<const uint16_t*>(triTex->Row(ty))[tx]];
                    else nTex = reinterpret_cast<const uint32_t*>(triTex->Row(ty))[tx] | nTriOr;
                }
                vTexels[static_cast<size_t>(x - lo)] = nTex;
                if (bConst) {
                    bRowConst = bRowConst && std::fabs(e0 + e1 + e2 - 1.0) < 1e-3;
                    continue;
                }
                dst.Put(x, y, cb.Blend(cb.Stage(nTex, interpolated(e0, e1, e2)), dst.Get(x, y)));
            }
            if (!bConst) continue;
            if (bLinear && bRowConst) {
                if (triTex) StageRow(vOut.data(), vTexels.data(), n, ls);
                else std::fill_n(vOut.data(), n, nUntextured);
                BlendRow(dst, lo, y, vOut.data(), n, m_bBlend);
                continue;
            }
            for (int x = lo; x < hi; ++x) {
                uint32_t nDiff = nDiffuse;
                if (!bRowConst) {
                    double e0 = edge(b, c, x, y) / area, e1 = edge(c, a, x, y) / area, e2 = edge(a, b, x, y) / area;
                    nDiff = interpolated(e0, e1, e2);
                }
                dst.Put(x, y, cb.Blend(cb.Stage(vTexels[static_cast<size_t>(x - lo)], nDiff), dst.Get(x, y)));
            }
        }
    };
    for (const auto& tri : tris) {
        const tQuadVertex &a = v[tri[0]], &b = v[tri[1]], &c = v[tri[2]];
        double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0) continue;
        int bx0 = std::max(FirstCovered(std::min({a.x, b.x, c.x})), 0);
        int bx1 = std::min(EndCovered(std::max({a.x, b.x, c.x})) + 1, dst.nWidth);
        int by0 = std::max(FirstCovered(std::min({a.y, b.y, c.y})), 0);
        int by1 = std::min(EndCovered(std::max({a.y, b.y, c.y})) + 1, dst.nHeight);
        auto edge = [](const tQuadVertex& p, const tQuadVertex& q, double x, double y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        auto topLeft = [area](const tQuadVertex& p, const tQuadVertex& q) {
            double dx = q.x - p.x, dy = q.y - p.y;
            if (area < 0) { dx = -dx; dy = -dy; }
            return (dy == 0 && dx < 0) || dy > 0;
        };
        bool tl0 = topLeft(b, c), tl1 = topLeft(c, a), tl2 = topLeft(a, b);
        if (bTriFast) {
            drawTriangleRows(a, b, c, area, tl0, tl1, tl2, bx0, bx1, by0, by1);
            continue;
        }
        for (int y = by0; y < by1; ++y) {
            for (int x = bx0; x < bx1; ++x) {
                double e0 = edge(b, c, x, y) / area, e1 = edge(c, a, x, y) / area, e2 = edge(a, b, x, y) / area;
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                if ((e0 == 0 && !tl0) || (e1 == 0 && !tl1) || (e2 == 0 && !tl2)) continue;
                float u = static_cast<float>(e0 * a.u + e1 * b.u + e2 * c.u);
                float w = static_cast<float>(e0 * a.v + e1 * b.v + e2 * c.v);
                uint32_t nDiffuse = 0;
                for (int k = 0; k < 32; k += 8) {
                    double ch = e0 * Ch(a.dwDiffuse, k) + e1 * Ch(b.dwDiffuse, k) + e2 * Ch(c.dwDiffuse, k);
                    nDiffuse |= static_cast<uint32_t>(std::clamp(std::lround(ch), 0L, 255L)) << k;
                }
                uint32_t nTex = Sample(u, w);
                dst.Put(x, y, cb.Blend(cb.Stage(nTex, nDiffuse), dst.Get(x, y)));
            }
        }
    }
}

int32_t cVideoDevice::DrawQuads(const tQuadVertex* pVerts, size_t nQuads)
{
    if (!m_pTarget || !m_bInScene) return VID_ERR_INVALIDCALL;
    if (m_pTexture && &m_pTexture->level == m_pTarget) return VID_ERR_INVALIDCALL;
    ++m_nDrawCalls;
    if (m_bLost) return VID_OK;
    for (size_t q = 0; q < nQuads; ++q) DrawOneQuad(pVerts + 4 * q);
    return VID_OK;
}

} // namespace platform
