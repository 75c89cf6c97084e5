#include "gfx/Fill.h"

#include "base/Log.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"

#include <algorithm>

namespace {

struct tFillRecord {
    DDSURFACEDATA* lpSD;
    int32_t x, y, w, h;
    uint32_t dwColor;
};

struct tFillBatch {
    int32_t bOpen = 0;
    std::vector<tFillRecord> vRecords;
    std::vector<platform::tQuadVertex> vVerts;
    std::vector<std::pair<DDSURFACEDATA*, int32_t>> vLastRuns;
} g_fill;

// The rectangle cut to the surface; false when nothing is left.
bool ClipRect(const DDSURFACEDATA* lpSD, int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
    int64_t r = std::min<int64_t>(static_cast<int64_t>(x) + w, lpSD->nWidth);
    int64_t b = std::min<int64_t>(static_cast<int64_t>(y) + h, lpSD->nHeight);
    if (r <= l || b <= t) return false;
    x = static_cast<int32_t>(l);
    y = static_cast<int32_t>(t);
    w = static_cast<int32_t>(r - l);
    h = static_cast<int32_t>(b - t);
    return true;
}

void FillDD(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t nPixel)
{
    if (!lpDD || !lpSD->lpDDData || !lpSD->lpDDData->lpDDSurface) return;
    if (!ClipRect(lpSD, x, y, w, h)) return;
    lpDD->ColorFill(lpSD->lpDDData->lpDDSurface, x, y, x + w, y + h, nPixel);
}

} // namespace

void DDMakeQuad(platform::tQuadVertex v[4], float x0, float y0, float x1, float y1, uint32_t dwDiffuse, float u0,
                float v0, float u1, float v1)
{
    v[0] = {x0, y0, 0.0f, 1.0f, dwDiffuse, u0, v0};
    v[1] = {x0, y1, 0.0f, 1.0f, dwDiffuse, u0, v1};
    v[2] = {x1, y0, 0.0f, 1.0f, dwDiffuse, u1, v0};
    v[3] = {x1, y1, 0.0f, 1.0f, dwDiffuse, u1, v1};
}

void DDBoxFill(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwPalNum)
{
    if (!lpSD) return;
    if (lpDTCon) {
        DDBoxFillARGB(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
        return;
    }
    if (lpDDCon) FillDD(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
}

void DDFillSurface(DDSURFACEDATA* lpSD, uint32_t dwPalNum)
{
    if (lpSD) DDBoxFill(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwPalNum);
}

void DDBoxFillARGB(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwArgb)
{
    if (!lpSD) return;
    if (lpDDCon) {
        FillDD(lpSD, x, y, w, h, dwArgb);
        return;
    }
    if (!lpDTCon || !lpDevice) return;
    DDResolveLinkedSurface(&lpSD);
    DDUseVirBackBuffer(&lpSD);
    DTDATA* dt = lpSD->lpDT;
    if (!dt) return;
    if (dt->bRenderTarget) {
        if (!ClipRect(lpSD, x, y, w, h)) return;
        uint32_t nClear = lpSD == &BackBuffer ? lpDTCon->dwColorKey : lpDTCon->dwTransmit_32;
        if (dt->bColorKey && (DDMode.nBpp == 16 || DDMode.nBpp == 32) && dwArgb == nClear) {
            // Made transparent at once, even inside a batch, rather than blended.
            if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return;
            lpDevice->Clear(x, y, x + w, y + h, nClear);
            if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
            return;
        }
        if (g_fill.bOpen) {
            g_fill.vRecords.push_back({lpSD, x, y, w, h, dwArgb});
            return;
        }
        if (!dt->lpVB) return;
        DDMakeQuad(dt->lpVB->vVerts.data(), x - 0.5f, y - 0.5f, x + w - 0.5f, y + h - 0.5f, dwArgb, 0, 0, 0, 0);
        if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return;
        lpDevice->SetTextureFactor(dwArgb);
        platform::tStageState st;
        st.nColorOp = platform::TOP_SELECTARG2;
        st.nColorArg2 = platform::TA_TFACTOR;
        st.nAlphaOp = platform::TOP_SELECTARG2;
        st.nAlphaArg2 = platform::TA_TFACTOR;
        lpDevice->SetStage(st);
        lpDevice->SetTexture(nullptr);
        lpDevice->DrawQuads(dt->lpVB->vVerts.data(), 1);
        if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
        return;
    }
    // Textures that are no render target are written directly, without blending.
    cDDLock lock;
    if (!lock.Lock(lpSD)) return;
    if (!ClipRect(lpSD, x, y, w, h)) return;
    uint32_t nPixel = dwArgb;
    if (lock.m_nBytes == 2) {
        uint32_t a = dwArgb >> 24, r = (dwArgb >> 16) & 255, g = (dwArgb >> 8) & 255, b = dwArgb & 255;
        nPixel = (a * TexFormat.nAMax / 255) << TexFormat.nAShift | (r * TexFormat.nRMax / 255) << TexFormat.nRShift |
                 (g * TexFormat.nGMax / 255) << TexFormat.nGShift | (b * TexFormat.nBMax / 255) << TexFormat.nBShift;
    }
    for (int32_t j = y; j < y + h; ++j) {
        for (int32_t i = x; i < x + w; ++i) {
            if (lock.m_nBytes == 4) lock.Row32(j)[i] = nPixel;
            else if (lock.m_nBytes == 2) lock.Row16(j)[i] = static_cast<uint16_t>(nPixel);
        }
    }
}

void DDFillSurfaceARGB(DDSURFACEDATA* lpSD, uint32_t dwArgb)
{
    if (lpSD) DDBoxFillARGB(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwArgb);
}

void DDPutPixel(DDSURFACEDATA* lpSD, int32_t x, int32_t y, uint32_t dwPalNum)
{
    if (!lpSD || x < 0 || y < 0 || x >= lpSD->nWidth || y >= lpSD->nHeight) return;
    if (lpDTCon) {
        DDBoxFill(lpSD, x, y, 1, 1, dwPalNum);
        return;
    }
    if (!lpDDCon) return;
    uint32_t nPixel = DDMode.nBpp == 8 || DDMode.nBpp == 16 || DDMode.nBpp == 24 || DDMode.nBpp == 32 ? PalNumToRGB(dwPalNum) : 0;
    FillDD(lpSD, x, y, 1, 1, nPixel);
}

void DDBeginFillBatch()
{
    if (!lpDTCon) return;
    g_fill.bOpen = 1;
    g_fill.vVerts.clear();
    g_fill.vRecords.clear();
}

bool DDFillBatchOpen() { return g_fill.bOpen != 0; }
const std::vector<std::pair<DDSURFACEDATA*, int32_t>>& DDLastFillRuns() { return g_fill.vLastRuns; }

void DDEndFillBatch()
{
    g_fill.vLastRuns.clear();
    if (!lpDTCon || !lpDevice || g_fill.vRecords.empty()) {
        g_fill.bOpen = 0;
        g_fill.vRecords.clear();
        return;
    }
    const auto& v = g_fill.vRecords;
    for (size_t i = 0; i < v.size();) {
        size_t j = i;
        while (j < v.size() && v[j].lpSD == v[i].lpSD) ++j;
        size_t k = j - i;
        g_fill.vVerts.resize(4 * k);
        for (size_t n = 0; n < k; ++n) {
            const tFillRecord& r = v[i + n];
            DDMakeQuad(&g_fill.vVerts[4 * n], r.x - 0.5f, r.y - 0.5f, r.x + r.w - 0.5f, r.y + r.h - 0.5f, r.dwColor, 0,
                       0, static_cast<float>(r.w), static_cast<float>(r.h));
        }
        DDSURFACEDATA* lpTarget = v[i].lpSD;
        if (DDBeginScene() && DDSetRenderTarget(0, lpTarget)) {
            platform::tStageState st;
            st.nColorOp = platform::TOP_SELECTARG2;
            st.nColorArg2 = platform::TA_DIFFUSE;
            st.nAlphaOp = platform::TOP_DISABLE;
            lpDevice->SetStage(st);
            // The bound texture is never sampled; WorkSD cannot be both texture and target.
            lpDevice->SetTexture(lpTarget != &WorkSD && WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
            for (size_t n = 0; n < k; ++n) lpDevice->DrawQuads(&g_fill.vVerts[4 * n], 1);
            g_fill.vLastRuns.emplace_back(lpTarget, static_cast<int32_t>(k));
        }
        g_fill.vVerts.clear();
        if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
        i = j;
    }
    g_fill.bOpen = 0;
    g_fill.vRecords.clear();
}
