#include "gfx/BlendBlt.h"

#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/EffectPixels.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"

#include <algorithm>
#include <array>

bool DDUsesQuadForm(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc)
{
    return lpDst->lpDT && lpSrc->lpDT && lpDst->lpDT->bRenderTarget && lpSrc->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

bool DDDrawSourceQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, const platform::tStageState& st)
{
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return false;
    lpDevice->SetStage(st);
    lpDevice->SetTexture(lpSrc->lpDT->lpTexture);
    lpDevice->DrawQuads(lpSrc->lpDT->lpVB->vVerts.data(), 1);
    return lpDTCon->lpRestTarget && DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

namespace {

// The Direct3D preamble of both blits: the mirror step and the resolved records.
// Returns false when a surface is missing.
bool PrepareD3D(DDSURFACEDATA*& lpDst, DDSURFACEDATA*& lpSrc, int32_t& sx, int32_t& sy, int32_t w, int32_t h,
                int32_t& w2, int32_t& h2)
{
    if (!lpDevice || !lpDst || !lpSrc) return false;
    w2 = w;
    h2 = h;
    DDMirrorSrcRect(lpSrc, &sx, &sy, &w2, &h2);
    DDResolveLinkedSurface(&lpDst);
    DDResolveLinkedSurface(&lpSrc);
    DDUseVirBackBuffer(&lpDst);
    DDUseVirBackBuffer(&lpSrc);
    return lpDst->lpDT && lpSrc->lpDT;
}

// The source's vertex buffer holds the quad {x, y, w, h} from {sx, sy, w2, h2}; false without one, or
// without the texture (one that could not be made): the quad would draw a box in place of the picture.
bool WriteQuad(DDSURFACEDATA* lpSrc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t w2,
               int32_t h2, uint32_t dwDiffuse)
{
    DTDATA* ds = lpSrc->lpDT;
    if (!ds->lpVB || !ds->lpTexture || lpSrc->nTexWidth <= 0 || lpSrc->nTexHeight <= 0) return false;
    float fTexW = static_cast<float>(lpSrc->nTexWidth), fTexH = static_cast<float>(lpSrc->nTexHeight);
    DDMakeQuad(ds->lpVB->vVerts.data(), x - 0.5f, y - 0.5f, x + w - 0.5f, y + h - 0.5f, dwDiffuse,
               static_cast<float>(sx) / fTexW, static_cast<float>(sy) / fTexH, static_cast<float>(sx + w2) / fTexW,
               static_cast<float>(sy + h2) / fTexH);
    return true;
}

// Walks the pairs (destination (x + i, y + j), source (sx + i, sy + j)) that lie inside both pictures.
// A mirrored source (negative w2 or h2 after the mirror step) is read backwards, as the blit core reads it.
template <class F>
void ForEachPair(cDDLock& d, cDDLock& s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t w2,
                 int32_t h2, F&& f)
{
    int32_t nDW = d.m_lpSD->nWidth, nDH = d.m_lpSD->nHeight, nSW = s.m_lpSD->nWidth, nSH = s.m_lpSD->nHeight;
    int32_t i0 = static_cast<int32_t>(std::max<int64_t>(0, -static_cast<int64_t>(x)));
    int32_t i1 = static_cast<int32_t>(std::min<int64_t>(w, static_cast<int64_t>(nDW) - x));
    int32_t j0 = static_cast<int32_t>(std::max<int64_t>(0, -static_cast<int64_t>(y)));
    int32_t j1 = static_cast<int32_t>(std::min<int64_t>(h, static_cast<int64_t>(nDH) - y));
    for (int32_t j = j0; j < j1; ++j) {
        int64_t ry = h2 < 0 ? static_cast<int64_t>(sy) - 1 - j : static_cast<int64_t>(sy) + j;
        if (ry < 0 || ry >= nSH) continue;
        for (int32_t i = i0; i < i1; ++i) {
            int64_t rx = w2 < 0 ? static_cast<int64_t>(sx) - 1 - i : static_cast<int64_t>(sx) + i;
            if (rx < 0 || rx >= nSW) continue;
            f(x + i, y + j, static_cast<int32_t>(rx), static_cast<int32_t>(ry));
        }
    }
}

inline uint32_t Expand(uint32_t v, int32_t nMax) { return nMax ? v * 255 / static_cast<uint32_t>(nMax) : 0; }
inline uint32_t Reduce(uint32_t v, int32_t nMax) { return v * static_cast<uint32_t>(nMax) / 255; }

// f applied n times, as a table over 0..255: the table of f composed with itself by squaring,
// so any level costs a few compositions rather than n look-ups per pixel.
template <class F>
std::array<uint8_t, 256> Iterate(F&& f, int64_t n)
{
    std::array<uint8_t, 256> result, power;
    for (int v = 0; v < 256; ++v) {
        result[v] = static_cast<uint8_t>(v);
        power[v] = static_cast<uint8_t>(f(v));
    }
    while (n > 0) {
        if (n & 1)
            for (int v = 0; v < 256; ++v) result[v] = power[result[v]];
        std::array<uint8_t, 256> sq;
        for (int v = 0; v < 256; ++v) sq[v] = power[power[v]];
        power = sq;
        n >>= 1;
    }
    return result;
}

int32_t TintAlpha(int32_t level) { return level == 1 ? 128 : level == 2 ? 80 : level == 3 ? 48 : level == 4 ? 16 : 0; }
int32_t TintWeight(int32_t level) { return level == 1 ? 128 : level == 2 ? 64 : level == 3 ? 32 : level == 4 ? 16 : 0; }

void BlendColorD3DPixels(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t sx, int32_t sy, int32_t w2, int32_t h2, int32_t bTrans, const PALETTEENTRY& e,
                         int32_t level)
{
    cEffectLocks locks(lpDst, lpSrc);
    if (!locks.Ok()) return;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    if (d.m_nBytes != s.m_nBytes) return;
    float fA = static_cast<float>(TintWeight(level)) / 255.0f;
    auto mix = [&](uint32_t sv, uint32_t c) -> uint32_t {
        if (level == 1) return (sv + c) / 2;
        return static_cast<uint32_t>(static_cast<float>(sv) * fA + static_cast<float>(c) * (1.0f - fA));
    };
    if (d.m_nBytes == 4) {
        ForEachPair(d, s, x, y, w, h, sx, sy, w2, h2, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint32_t p = s.Row32(ry)[rx];
            if (bTrans == 1 && IsClearTexel32(p)) return;
            d.Row32(dy)[dx] = 0xFF000000u | mix((p >> 16) & 255, e.peRed) << 16 | mix((p >> 8) & 255, e.peGreen) << 8 |
                              mix(p & 255, e.peBlue);
        });
    } else if (d.m_nBytes == 2) {
        uint32_t cr = e.peRed * static_cast<uint32_t>(TexFormat.nRMax) / 255;
        uint32_t cg = e.peGreen * static_cast<uint32_t>(TexFormat.nGMax) / 255;
        uint32_t cb = e.peBlue * static_cast<uint32_t>(TexFormat.nBMax) / 255;
        bool b565 = DDIsFullScreenBackBuffer(d.m_lpSD);
        ForEachPair(d, s, x, y, w, h, sx, sy, w2, h2, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint32_t p = s.Row16(ry)[rx];
            if (bTrans == 1 && IsClearTexel16(p)) return;
            uint32_t sr = FieldOf(p, TexFormat.nRShift, TexFormat.nRMax), sg = FieldOf(p, TexFormat.nGShift, TexFormat.nGMax),
                     sb = FieldOf(p, TexFormat.nBShift, TexFormat.nBMax);
            uint32_t o;
            if (b565) {
                uint32_t g = level == 1 ? sg + cg : 2 * mix(sg, cg);
                o = mix(sr, cr) << BackFormat.nRShift | g << BackFormat.nGShift | mix(sb, cb) << BackFormat.nBShift;
            } else {
                o = mix(sr, cr) << TexFormat.nRShift | mix(sg, cg) << TexFormat.nGShift | mix(sb, cb) << TexFormat.nBShift |
                    TexAlphaBit16();
            }
            d.Row16(dy)[dx] = static_cast<uint16_t>(o);
        });
    }
}

void BlendColorDDPixels(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t sx, int32_t sy, int32_t bTrans, const PALETTEENTRY& e, uint32_t nPalNum, int32_t level)
{
    cEffectLocks locks(lpDst, lpSrc);
    if (!locks.Ok()) return;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    if (d.m_nBytes != s.m_nBytes) return;
    // A negative level runs no tint step: the picture is copied.
    int64_t nSteps = std::max(level, 0);
    if (d.m_nBytes == 1) {
        auto tab = Iterate([&](int m) { return BlendTable[m * 256 + static_cast<int>(nPalNum)]; }, nSteps);
        ForEachPair(d, s, x, y, w, h, sx, sy, w, h, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint8_t m = s.Row8(ry)[rx];
            if (bTrans == 1 && m == dwTransmitKey) return;
            d.Row8(dy)[dx] = tab[m];
        });
    } else if (d.m_nBytes == 2) {
        auto tr = Iterate([&](int v) { return (v + static_cast<int>(Expand(e.peRed, TexFormat.nRMax))) >> 1; }, nSteps);
        auto tg = Iterate([&](int v) { return (v + static_cast<int>(Expand(e.peGreen, TexFormat.nGMax))) >> 1; }, nSteps);
        auto tb = Iterate([&](int v) { return (v + static_cast<int>(Expand(e.peBlue, TexFormat.nBMax))) >> 1; }, nSteps);
        ForEachPair(d, s, x, y, w, h, sx, sy, w, h, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint32_t p = s.Row16(ry)[rx];
            if (bTrans == 1 && p == dwTransmitKey) return;
            uint32_t r = tr[Expand(FieldOf(p, TexFormat.nRShift, TexFormat.nRMax), TexFormat.nRMax)];
            uint32_t g = tg[Expand(FieldOf(p, TexFormat.nGShift, TexFormat.nGMax), TexFormat.nGMax)];
            uint32_t b = tb[Expand(FieldOf(p, TexFormat.nBShift, TexFormat.nBMax), TexFormat.nBMax)];
            d.Row16(dy)[dx] = static_cast<uint16_t>(Reduce(r, TexFormat.nRMax) << TexFormat.nRShift |
                                                    Reduce(g, TexFormat.nGMax) << TexFormat.nGShift |
                                                    Reduce(b, TexFormat.nBMax) << TexFormat.nBShift);
        });
    } else if (d.m_nBytes == 4) {
        auto tr = Iterate([&](int v) { return (v + e.peRed) >> 1; }, nSteps);
        auto tg = Iterate([&](int v) { return (v + e.peGreen) >> 1; }, nSteps);
        auto tb = Iterate([&](int v) { return (v + e.peBlue) >> 1; }, nSteps);
        ForEachPair(d, s, x, y, w, h, sx, sy, w, h, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint32_t p = s.Row32(ry)[rx];
            if (bTrans == 1 && p == dwTransmitKey) return;
            uint32_t& o = d.Row32(dy)[dx];
            o = (o & 0xFF000000u) | static_cast<uint32_t>(tr[(p >> 16) & 255]) << 16 |
                static_cast<uint32_t>(tg[(p >> 8) & 255]) << 8 | tb[p & 255];
        });
    }
}

} // namespace

bool DDBltBlendColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                     int32_t sx, int32_t sy, int32_t bTrans, const PALETTEENTRY* pal, const uint8_t*,
                     uint32_t dwPalNum, int32_t level)
{
    if (level == 0 || !pal || !lpDstSD || !lpSrcSD) return true;
    const PALETTEENTRY& e = pal[dwPalNum & 0xFF];
    if (lpDTCon) {
        if (level < 0) return true;
        int32_t w2, h2;
        if (!PrepareD3D(lpDstSD, lpSrcSD, sx, sy, w, h, w2, h2)) return true;
        if (DDUsesQuadForm(lpDstSD, lpSrcSD)) {
            if (!WriteQuad(lpSrcSD, x, y, w, h, sx, sy, w2, h2, 0xFFFFFFFF)) return true;
            lpDevice->SetTextureFactor(static_cast<uint32_t>(TintAlpha(level)) << 24 |
                                       static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 |
                                       e.peBlue);
            platform::tStageState st;
            st.nColorOp = platform::TOP_BLENDFACTORALPHA;
            st.nColorArg1 = platform::TA_TEXTURE;
            st.nColorArg2 = platform::TA_TFACTOR;
            st.nAlphaOp = platform::TOP_SELECTARG1;
            st.nAlphaArg1 = platform::TA_TEXTURE;
            DDDrawSourceQuad(lpDstSD, lpSrcSD, st);
            return true;
        }
        BlendColorD3DPixels(lpDstSD, lpSrcSD, x, y, w, h, sx, sy, w2, h2, bTrans, e, level);
        return true;
    }
    if (lpDDCon) BlendColorDDPixels(lpDstSD, lpSrcSD, x, y, w, h, sx, sy, bTrans, e, dwPalNum & 0xFF, level);
    return true;
}

bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t bTrans, const uint8_t* blendTable, int32_t level)
{
    if (!lpDstSD || !lpSrcSD) return true;
    if (lpDTCon) {
        int32_t w2, h2;
        if (!PrepareD3D(lpDstSD, lpSrcSD, sx, sy, w, h, w2, h2)) return true;
        if (DDUsesQuadForm(lpDstSD, lpSrcSD)) {
            // 255 - level in the alpha byte, kept to the byte as the colour word holds it.
            uint32_t nAlpha = static_cast<uint32_t>(WrapInt32(int64_t{255} - level)) & 0xFFu;
            if (!WriteQuad(lpSrcSD, x, y, w, h, sx, sy, w2, h2, nAlpha << 24 | 0xFFFFFFu)) return true;
            platform::tStageState st;
            st.nColorOp = platform::TOP_MODULATE;
            st.nColorArg1 = platform::TA_TEXTURE;
            st.nColorArg2 = platform::TA_DIFFUSE;
            st.nAlphaOp = platform::TOP_MODULATE;
            st.nAlphaArg1 = platform::TA_TEXTURE;
            st.nAlphaArg2 = platform::TA_DIFFUSE;
            if (DDDrawSourceQuad(lpDstSD, lpSrcSD, st)) {
                st.nAlphaOp = platform::TOP_SELECTARG1;
                lpDevice->SetStage(st);
            }
            return true;
        }
        cEffectLocks locks(lpDstSD, lpSrcSD);
        if (!locks.Ok()) return true;
        cDDLock& d = locks.Dst();
        cDDLock& s = locks.Src();
        if (d.m_nBytes != s.m_nBytes) return true;
        if (d.m_nBytes == 4) {
            ForEachPair(d, s, x, y, w, h, sx, sy, w2, h2, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
                uint32_t p = s.Row32(ry)[rx];
                if (bTrans == 1 && IsClearTexel32(p)) return;
                uint32_t& o = d.Row32(dy)[dx];
                uint32_t q = o;
                o = 0xFF000000u | (((p >> 16 & 255) + (q >> 16 & 255)) >> 1) << 16 |
                    (((p >> 8 & 255) + (q >> 8 & 255)) >> 1) << 8 | (((p & 255) + (q & 255)) >> 1);
            });
        } else if (d.m_nBytes == 2) {
            bool b565 = DDIsFullScreenBackBuffer(d.m_lpSD);
            const DDCOLORFORMAT& T = TexFormat;
            const DDCOLORFORMAT& B = BackFormat;
            ForEachPair(d, s, x, y, w, h, sx, sy, w2, h2, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
                uint32_t p = s.Row16(ry)[rx];
                if (bTrans == 1 && IsClearTexel16(p)) return;
                uint32_t q = d.Row16(dy)[dx];
                uint32_t sr = FieldOf(p, T.nRShift, T.nRMax), sg = FieldOf(p, T.nGShift, T.nGMax), sb = FieldOf(p, T.nBShift, T.nBMax);
                uint32_t o;
                if (b565) {
                    uint32_t dr = FieldOf(q, B.nRShift, B.nRMax), dg = FieldOf(q, B.nGShift, B.nGMax), db = FieldOf(q, B.nBShift, B.nBMax);
                    o = ((sr + dr) >> 1) << B.nRShift | ((dg + 2 * sg) >> 1) << B.nGShift | ((sb + db) >> 1) << B.nBShift;
                } else {
                    uint32_t dr = FieldOf(q, T.nRShift, T.nRMax), dg = FieldOf(q, T.nGShift, T.nGMax), db = FieldOf(q, T.nBShift, T.nBMax);
                    o = ((sr + dr) >> 1) << T.nRShift | ((sg + dg) >> 1) << T.nGShift | ((sb + db) >> 1) << T.nBShift | TexAlphaBit16();
                }
                d.Row16(dy)[dx] = static_cast<uint16_t>(o);
            });
        }
        return true;
    }
    if (!lpDDCon) return true;
    cEffectLocks locks(lpDstSD, lpSrcSD);
    if (!locks.Ok()) return true;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    if (d.m_nBytes != s.m_nBytes) return true;
    const uint8_t* table = blendTable ? blendTable : BlendTable;
    if (d.m_nBytes == 1) {
        ForEachPair(d, s, x, y, w, h, sx, sy, w, h, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint8_t m = s.Row8(ry)[rx];
            if (bTrans == 1 && m == 0) return;
            uint8_t& o = d.Row8(dy)[dx];
            o = o == 0 ? m : table[o * 256 + m];
        });
    } else if (d.m_nBytes == 2) {
        const DDCOLORFORMAT& T = TexFormat;
        // Each channel widened to 0..255, averaged and narrowed again; the two scalings as tables,
        // which hold the very quotients (a field of a 16-bit format has at most 255 values).
        struct tChannel {
            int32_t nShift, nMax;
            std::array<uint8_t, 256> expand, reduce;
            bool bTables;
            tChannel(int32_t nS, int32_t nM) : nShift(nS), nMax(nM), expand{}, reduce{}, bTables(nM >= 0 && nM < 256)
            {
                if (!bTables) return;
                for (int32_t v = 0; v <= nMax; ++v)
                    expand[static_cast<size_t>(v)] = static_cast<uint8_t>(Expand(static_cast<uint32_t>(v), nMax));
                for (uint32_t v = 0; v < 256; ++v) reduce[v] = static_cast<uint8_t>(Reduce(v, nMax));
            }
            uint32_t Avg(uint32_t a, uint32_t b) const
            {
                const uint32_t fa = FieldOf(a, nShift, nMax), fb = FieldOf(b, nShift, nMax);
                if (bTables) return uint32_t{reduce[(uint32_t{expand[fa]} + expand[fb]) >> 1]} << nShift;
                return Reduce((Expand(fa, nMax) + Expand(fb, nMax)) >> 1, nMax) << nShift;
            }
        };
        const tChannel cr(T.nRShift, T.nRMax), cg(T.nGShift, T.nGMax), cb(T.nBShift, T.nBMax);
        ForEachPair(d, s, x, y, w, h, sx, sy, w, h, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint32_t p = s.Row16(ry)[rx];
            if (bTrans == 1 && p == dwTransmitKey) return;
            uint16_t& o = d.Row16(dy)[dx];
            if (o == dwTransmitKey) {
                o = static_cast<uint16_t>(p);
                return;
            }
            o = static_cast<uint16_t>(cr.Avg(p, o) | cg.Avg(p, o) | cb.Avg(p, o));
        });
    } else if (d.m_nBytes == 4) {
        ForEachPair(d, s, x, y, w, h, sx, sy, w, h, [&](int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
            uint32_t p = s.Row32(ry)[rx];
            if (bTrans == 1 && p == dwTransmitKey) return;
            uint32_t& o = d.Row32(dy)[dx];
            uint32_t q = o;
            if (q == dwTransmitKey) {
                o = (q & 0xFF000000u) | (p & 0xFFFFFFu);
                return;
            }
            o = (q & 0xFF000000u) | (((p >> 16 & 255) + (q >> 16 & 255)) >> 1) << 16 |
                (((p >> 8 & 255) + (q >> 8 & 255)) >> 1) << 8 | (((p & 255) + (q & 255)) >> 1);
        });
    }
    return true;
}

bool DDBltHalf(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
               int32_t sy, int32_t bTrans, const uint8_t* blendTable)
{
    return DDBltAlpha(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, bTrans, blendTable, 128);
}
