#include "gfx/Rotate.h"

#include "gfx/BlendBlt.h"
#include "gfx/Blit.h"
#include "gfx/EffectPixels.h"
#include "gfx/Palette.h"

#include <algorithm>
#include <cmath>

namespace {

void RotateQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t px,
                int32_t py, double dTheta, int32_t sx, int32_t sy, int32_t w2, int32_t h2)
{
    DTDATA* ds = lpSrc->lpDT;
    // Without its texture (one that could not be made) the quad would be a box of the draw colour: nothing.
    if (!ds->lpVB || !ds->lpTexture || lpSrc->nTexWidth <= 0 || lpSrc->nTexHeight <= 0) return;
    float s = static_cast<float>(std::sin(dTheta)), c = static_cast<float>(std::cos(dTheta));
    float fTexW = static_cast<float>(lpSrc->nTexWidth), fTexH = static_cast<float>(lpSrc->nTexHeight);
    float u0 = static_cast<float>(sx) / fTexW, u1 = static_cast<float>(sx + w2) / fTexW;
    float v0 = static_cast<float>(sy) / fTexH, v1 = static_cast<float>(sy + h2) / fTexH;
    // Top-left, bottom-left, top-right, bottom-right, each taken about the pivot and turned.
    const int32_t corners[4][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
    const float tex[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
    platform::tQuadVertex* v = ds->lpVB->vVerts.data();
    for (int i = 0; i < 4; ++i) {
        float u = static_cast<float>(corners[i][0] - px), t = static_cast<float>(corners[i][1] - py);
        v[i] = {(static_cast<float>(x) - 0.5f) + (u * c - t * s), (static_cast<float>(y) - 0.5f) + (u * s + t * c), 0.0f,
                1.0f, lpDTCon->dwDrawColor, tex[i][0], tex[i][1]};
    }
    platform::tStageState st;
    st.nColorOp = lpDTCon->dwColorOp;
    st.nColorArg1 = platform::TA_TEXTURE;
    st.nColorArg2 = platform::TA_DIFFUSE;
    st.nAlphaOp = lpDTCon->dwAlphaOp;
    st.nAlphaArg1 = platform::TA_TEXTURE;
    st.nAlphaArg2 = platform::TA_DIFFUSE;
    DDDrawSourceQuad(lpDst, lpSrc, st);
}

// Under Direct3D a texel is transparent by its alpha (keyed texels are loaded as 0, never as the key
// colour), and the full-screen 16-bit back buffer takes its own 5-6-5 format.
struct tRotateWrite {
    bool bD3D, b565;
    bool Skip(uint32_t p, int nBytes) const
    {
        if (!bD3D) return p == dwTransmitKey;
        return nBytes == 2 ? IsClearTexel16(p) : IsClearTexel32(p);
    }
};

template <class T>
void RotatePixels(cDDLock& d, cDDLock& s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t px, int32_t py, int64_t S,
                  int64_t C, int32_t sx, int32_t sy, int32_t w2, int32_t h2, int32_t bTrans, tRotateWrite wr)
{
    // The turned box of the picture, 2 dots wider on every side.
    int64_t X[4], Y[4];
    const int64_t cu[4] = {0, static_cast<int64_t>(w) - 1, 0, static_cast<int64_t>(w) - 1};
    const int64_t cv[4] = {0, 0, static_cast<int64_t>(h) - 1, static_cast<int64_t>(h) - 1};
    for (int i = 0; i < 4; ++i) {
        int64_t u = cu[i] - px, v = cv[i] - py;
        X[i] = px + ((u * C - v * S) >> 10);
        Y[i] = py + ((u * S + v * C) >> 10);
    }
    int64_t b0 = *std::min_element(X, X + 4) - 2, b1 = *std::max_element(X, X + 4) + 2;
    int64_t d0 = *std::min_element(Y, Y + 4) - 2, d1 = *std::max_element(Y, Y + 4) + 2;
    // Box points whose destination lies outside the destination picture draw nothing: they are not visited.
    int64_t nDW = d.m_lpSD->nWidth, nDH = d.m_lpSD->nHeight, nSW = s.m_lpSD->nWidth, nSH = s.m_lpSD->nHeight;
    b0 = std::max<int64_t>(b0, static_cast<int64_t>(px) - x);
    b1 = std::min<int64_t>(b1, nDW + px - x);
    d0 = std::max<int64_t>(d0, static_cast<int64_t>(py) - y);
    d1 = std::min<int64_t>(d1, nDH + py - y);
    for (int64_t dd = d0; dd < d1; ++dd) {
        int64_t v = dd - py;
        T* out = reinterpret_cast<T*>(d.Row8(static_cast<int32_t>(y + dd - py)));
        for (int64_t b = b0; b < b1; ++b) {
            int64_t u = b - px;
            int64_t pxs = px + ((u * C + v * S) >> 10), pys = py + ((v * C - u * S) >> 10);
            if (pxs < 0 || pxs >= w || pys < 0 || pys >= h) continue;
            // A mirrored source (after the mirror step) is read backwards, as the blit core reads it.
            int64_t rx = w2 < 0 ? sx - 1 - pxs : sx + pxs, ry = h2 < 0 ? sy - 1 - pys : sy + pys;
            if (rx < 0 || rx >= nSW || ry < 0 || ry >= nSH) continue;
            T p = reinterpret_cast<const T*>(s.Row8(static_cast<int32_t>(ry)))[rx];
            if (bTrans == 1 && wr.Skip(p, sizeof(T))) continue;
            out[x + b - px] = wr.b565 ? static_cast<T>(TexToBack16(p)) : p;
        }
    }
}

} // namespace

bool DDRotateBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t px, int32_t py,
                 int32_t angle, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans)
{
    if (!lpDstSD || !lpSrcSD || w <= 0 || h <= 0) return true;
    double dTheta = angle * 0.017453292519943278;
    int32_t w2 = w, h2 = h;
    if (lpDTCon) {
        if (!lpDevice) return true;
        DDMirrorSrcRect(lpSrcSD, &sx, &sy, &w2, &h2);
        DDResolveLinkedSurface(&lpDstSD);
        DDResolveLinkedSurface(&lpSrcSD);
        DDUseVirBackBuffer(&lpDstSD);
        DDUseVirBackBuffer(&lpSrcSD);
        if (!lpDstSD->lpDT || !lpSrcSD->lpDT) return true;
        if (DDUsesQuadForm(lpDstSD, lpSrcSD)) {
            RotateQuad(lpDstSD, lpSrcSD, x, y, w, h, px, py, dTheta, sx, sy, w2, h2);
            return true;
        }
    } else if (!lpDDCon) {
        return true;
    }
    int64_t S = static_cast<int64_t>(std::trunc(std::sin(dTheta) * 1024.0));
    int64_t C = static_cast<int64_t>(std::trunc(std::cos(dTheta) * 1024.0));
    cEffectLocks locks(lpDstSD, lpSrcSD);
    if (!locks.Ok()) return true;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    if (d.m_nBytes != s.m_nBytes) return true;
    tRotateWrite wr{lpDTCon != nullptr, lpDTCon && d.m_nBytes == 2 && DDIsFullScreenBackBuffer(d.m_lpSD)};
    switch (d.m_nBytes) {
    case 1: RotatePixels<uint8_t>(d, s, x, y, w, h, px, py, S, C, sx, sy, w2, h2, bTrans, wr); break;
    case 2: RotatePixels<uint16_t>(d, s, x, y, w, h, px, py, S, C, sx, sy, w2, h2, bTrans, wr); break;
    case 4: RotatePixels<uint32_t>(d, s, x, y, w, h, px, py, S, C, sx, sy, w2, h2, bTrans, wr); break;
    default: break;
    }
    return true;
}
