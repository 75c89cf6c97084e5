#include "gfx/Blit.h"

#include "gfx/Batch.h"
#include "gfx/Fill.h"
#include "gfx/Present.h"

#include <cmath>

// ---------------------------------------------------------------- draw states
void DDSetDrawColor(uint32_t dwArgb)
{
    if (lpDTCon) lpDTCon->dwDrawColor = dwArgb;
}
void DDResetDrawColor() { DDSetDrawColor(0xFFFFFFFF); }
void DDSetColorOp(int32_t nOp)
{
    if (lpDTCon) lpDTCon->dwColorOp = nOp;
}
void DDResetColorOp() { DDSetColorOp(platform::TOP_MODULATE); }
void DDSetAlphaOp(int32_t nOp)
{
    if (lpDTCon) lpDTCon->dwAlphaOp = nOp;
}
void DDResetAlphaOp() { DDSetAlphaOp(platform::TOP_SELECTARG1); }

// ---------------------------------------------------------------- clipping
void DDMirrorSrcRect(DDSURFACEDATA* lpSrcSD, int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh)
{
    if (!lpDTCon || !lpSrcSD || !lpSrcSD->lpLinked) return;
    auto axis = [](int32_t c, int32_t* s, int32_t* n) {
        if (!c) return;
        if (*n == c) {
            *s += *n;
        } else if (*n < c) {
            *s = *s + c - 2 * (*s % c);
        } else {
            return;
        }
        *n = -*n;
    };
    axis(lpSrcSD->nMirrorWidth, sx, sw);
    axis(lpSrcSD->nMirrorHeight, sy, sh);
}

namespace {

// One axis of the unscaled cut.
void ClipSame(int32_t& x, int32_t& w, int32_t& sx, int32_t& sw, int32_t nSrcSize, int32_t nDstSize)
{
    int64_t start = sx, end = static_cast<int64_t>(sx) + sw;
    if (start < 0) start = 0;
    if (end > nSrcSize) end = nSrcSize;
    if (x < 0) {
        start += -static_cast<int64_t>(x);
        x = 0;
    }
    if (x + (end - start) > nDstSize) end = start + (nDstSize - static_cast<int64_t>(x));
    sw = static_cast<int32_t>(end - start);
    sx = static_cast<int32_t>(start);
    w = sw;
}

// One axis of the scaled cut; false when the DirectDraw destination cut leaves nothing.
bool ClipScaled(int32_t& x, int32_t& w, int32_t& sx, int32_t& sw, int32_t nSrcSize, int32_t nDstSize, bool bD3D)
{
    int64_t start = sx, end = static_cast<int64_t>(sx) + sw;
    bool bFlip = bD3D && sw < 0;
    if (bFlip) std::swap(start, end);
    if (start < 0) start = 0;
    if (end > nSrcSize) end = nSrcSize;
    double r = static_cast<double>(end - start) / static_cast<double>(sw);
    if (bFlip) {
        sx = static_cast<int32_t>(end);
        sw = static_cast<int32_t>(start - end);
    } else {
        sx = static_cast<int32_t>(start);
        sw = static_cast<int32_t>(end - start);
    }
    double dw = std::trunc(r * w);
    if (bD3D && dw < 0) dw = -dw;
    w = static_cast<int32_t>(dw);
    if (bD3D) return true;
    if (x < 0) {
        if (x + w < 0 || w == 0) {
            w = 0;
            return false;
        }
        int32_t sx2 = static_cast<int32_t>(std::trunc((-static_cast<double>(x) / w) * sw + sx));
        sw -= sx2 - sx;
        sx = sx2;
        w += x;
        x = 0;
    }
    if (static_cast<int64_t>(x) + w > nDstSize) {
        if (x >= nDstSize || w == 0) {
            w = 0;
            return false;
        }
        sw = static_cast<int32_t>(std::trunc((static_cast<double>(nDstSize - x) / w) * sw));
        w = nDstSize - x;
    }
    return true;
}

bool SameSign(int32_t a, int32_t b) { return a != 0 && (a > 0) == (b > 0); }

} // namespace

int32_t DDClipBlt(DDSURFACEDATA* lpDstSD, int32_t* x, int32_t* y, int32_t* w, int32_t* h, DDSURFACEDATA* lpSrcSD,
                  int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh)
{
    if (!lpDstSD || !lpSrcSD) return 0;
    if (*w <= 0 || *h <= 0 || *sw == 0 || *sh == 0) return 0;
    int32_t sw0 = *sw, sh0 = *sh;
    bool bD3D = lpDTCon != nullptr;
    if (*sw == *w && *sh == *h) {
        ClipSame(*x, *w, *sx, *sw, lpSrcSD->nWidth, lpDstSD->nWidth);
        ClipSame(*y, *h, *sy, *sh, lpSrcSD->nHeight, lpDstSD->nHeight);
    } else {
        if (!ClipScaled(*x, *w, *sx, *sw, lpSrcSD->nWidth, lpDstSD->nWidth, bD3D)) return 0;
        if (!ClipScaled(*y, *h, *sy, *sh, lpSrcSD->nHeight, lpDstSD->nHeight, bD3D)) return 0;
    }
    return SameSign(*sw, sw0) && SameSign(*sh, sh0) && *w > 0 && *h > 0 ? 1 : 0;
}

// ---------------------------------------------------------------- blits
namespace {

// The clear that carries a keyed picture's transparency into its target.
void ClearForOpaqueCopy(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h)
{
    uint32_t nColor;
    if (lpDst == &BackBuffer) {
        if (DDMode.nBpp == 16) {
            // The 16-bit key is a pixel value, not a colour: clear with the colour it stands for.
            nColor = platform::PixelToArgb(platform::ePixelFormat::A1R5G5B5, lpDTCon->wTransmitBack_16);
        } else if (DDMode.nBpp == 32) {
            nColor = lpDTCon->dwColorKey;
        } else {
            return;
        }
    } else if (DDMode.nBpp == 16) {
        nColor = lpDTCon->wTransmit_16;
    } else if (DDMode.nBpp == 32) {
        nColor = lpDTCon->dwTransmit_32;
    } else {
        return;
    }
    lpDevice->Clear(x, y, x + w, y + h, nColor);
}

void SetBlitStage(int32_t nColorOp, int32_t nAlphaOp)
{
    platform::tStageState st;
    st.nColorOp = nColorOp;
    st.nColorArg1 = platform::TA_TEXTURE;
    st.nColorArg2 = platform::TA_DIFFUSE;
    st.nAlphaOp = nAlphaOp;
    st.nAlphaArg1 = platform::TA_TEXTURE;
    st.nAlphaArg2 = platform::TA_DIFFUSE;
    lpDevice->SetStage(st);
}

// The processor path: textures that are no render target, or sources in system memory.
int32_t CopyPixels(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh, int32_t bTrans)
{
    if (DDMode.nBpp != 16 && DDMode.nBpp != 32) return 0;
    cDDLock dst(lpDst), src(lpSrc);
    if (!dst.IsLocked() || !src.IsLocked()) return 0;
    bool bScaled = !(sw == w && sh == h);
    bool b565 = DDMode.nBpp == 16 && DDIsFullScreenBackBuffer(dst.m_lpSD);
    int32_t nDstW = dst.m_lpSD->nWidth, nDstH = dst.m_lpSD->nHeight;
    int32_t nSrcW = src.m_lpSD->nWidth, nSrcH = src.m_lpSD->nHeight;
    for (int32_t j = 0; j < h; ++j) {
        int32_t dy = y + j;
        if (dy < 0 || dy >= nDstH) continue;
        int32_t ry = bScaled ? sy + static_cast<int32_t>(static_cast<float>(j) * static_cast<float>(sh) / static_cast<float>(h)) : sy + j;
        if (ry < 0 || ry >= nSrcH) continue;
        for (int32_t k = 0; k < w; ++k) {
            int32_t dx = x + k;
            if (dx < 0 || dx >= nDstW) continue;
            int32_t rx;
            if (!bScaled) {
                rx = sx + k;
            } else {
                int32_t i = static_cast<int32_t>(static_cast<float>(k) * static_cast<float>(sw) / static_cast<float>(w));
                if (sw > 0) {
                    if (i < 0 || i >= sw) continue;
                    rx = sx + i;
                } else {
                    if (!(sw < i && i <= 0)) continue;
                    rx = sx + i - 1;
                }
            }
            if (rx < 0 || rx >= nSrcW) continue;
            if (dst.m_nBytes == 4) {
                uint32_t p = src.Row32(ry)[rx];
                if (bTrans == 1 && !(p >> 24)) continue;
                dst.Row32(dy)[dx] = p;
            } else {
                uint32_t p = src.Row16(ry)[rx];
                if (bTrans == 1 && !(p & 0xA000)) continue;
                if (b565) {
                    uint32_t r = (p >> TexFormat.nRShift) & TexFormat.nRMax, g = (p >> TexFormat.nGShift) & TexFormat.nGMax,
                             b = (p >> TexFormat.nBShift) & TexFormat.nBMax;
                    p = r << BackFormat.nRShift | (g * 2) << BackFormat.nGShift | b << BackFormat.nBShift;
                }
                dst.Row16(dy)[dx] = static_cast<uint16_t>(p);
            }
        }
    }
    return 1;
}

} // namespace

int32_t DDStretchBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                     int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t bTrans)
{
    DDMirrorSrcRect(lpSrcSD, &sx, &sy, &sw, &sh);
    if (lpDDCon) {
        if (!lpDD || !lpDstSD || !lpSrcSD || !lpDstSD->lpDDData || !lpSrcSD->lpDDData) return 0;
        if (!DDClipBlt(lpDstSD, &x, &y, &w, &h, lpSrcSD, &sx, &sy, &sw, &sh)) return 0;
        return lpDD->Blt(lpDstSD->lpDDData->lpDDSurface, x, y, x + w, y + h, lpSrcSD->lpDDData->lpDDSurface, sx, sy,
                         sx + sw, sy + sh, bTrans == 1);
    }
    if (!lpDTCon || !lpDevice || !lpDstSD || !lpSrcSD) return 0;
    DDResolveLinkedSurface(&lpDstSD);
    DDResolveLinkedSurface(&lpSrcSD);
    DDUseVirBackBuffer(&lpDstSD);
    DDUseVirBackBuffer(&lpSrcSD);
    if (lpDTCon->bCopyVirBackBuffer) {
        lpDstSD = &BackBuffer;
        lpSrcSD = &VirBackBuffer;
    }
    DTDATA* dd = lpDstSD->lpDT;
    DTDATA* ds = lpSrcSD->lpDT;
    if (!dd || !ds) return 0;
    if (!(dd->bRenderTarget && ds->nMemType != DTMEMORYTYPE_SYSTEM))
        return CopyPixels(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, bTrans);

    if (!DDClipBlt(lpDstSD, &x, &y, &w, &h, lpSrcSD, &sx, &sy, &sw, &sh)) return 0;
    if (DDBatchOpen()) {
        DDBatchAppend(lpDstSD, lpSrcSD, x, y, w, h, sx, sy, sw, sh, bTrans);
        return 1;
    }
    if (!ds->lpVB || !ds->lpTexture) return 0;
    float fTexW = static_cast<float>(lpSrcSD->nTexWidth), fTexH = static_cast<float>(lpSrcSD->nTexHeight);
    DDMakeQuad(ds->lpVB->vVerts.data(), x - 0.5f, y - 0.5f, x + w - 0.5f, y + h - 0.5f, lpDTCon->dwDrawColor,
               static_cast<float>(sx) / fTexW, static_cast<float>(sy) / fTexH, static_cast<float>(sx + sw) / fTexW,
               static_cast<float>(sy + sh) / fTexH);
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpDstSD)) return 0;
    if (bTrans == 0 && ds->bColorKey) ClearForOpaqueCopy(lpDstSD, x, y, w, h);
    SetBlitStage(lpDTCon->dwColorOp, lpDTCon->dwAlphaOp);
    lpDevice->SetTexture(ds->lpTexture);
    lpDevice->DrawQuads(ds->lpVB->vVerts.data(), 1);
    return lpDTCon->lpRestTarget && DDSetRenderTarget(0, lpDTCon->lpRestTarget) ? 1 : 0;
}

int32_t DDBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
              int32_t sy, int32_t bTrans)
{
    if (lpDTCon) return DDStretchBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, w, h, bTrans);
    if (!lpDDCon || !lpDD || !lpDstSD || !lpSrcSD || !lpDstSD->lpDDData || !lpSrcSD->lpDDData) return 0;
    int32_t sw = w, sh = h;
    if (!DDClipBlt(lpDstSD, &x, &y, &w, &h, lpSrcSD, &sx, &sy, &sw, &sh)) return 0;
    return lpDD->BltFast(lpDstSD->lpDDData->lpDDSurface, x, y, lpSrcSD->lpDDData->lpDDSurface, sx, sy, sx + sw,
                         sy + sh, bTrans == 1);
}

void DDBltModulate(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                   int32_t sx, int32_t sy, int32_t bTrans, const int32_t states[2])
{
    if (lpDTCon) DDStretchBltModulate(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, w, h, bTrans, states);
    else DDBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, bTrans);
}

void DDStretchBltModulate(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                          int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t bTrans, const int32_t states[2])
{
    if (!lpDTCon) {
        DDStretchBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, bTrans);
        return;
    }
    DDSetDrawColor(static_cast<uint32_t>(states[0]));
    DDSetColorOp(states[1]);
    DDStretchBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, bTrans);
    DDResetDrawColor();
    DDResetColorOp();
}
