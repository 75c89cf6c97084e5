// The DirectDraw display: the primary and its surfaces in video or system
// memory, keyed and stretching blits, colour fills and the screen's palette.
#include "platform/video.h"

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/video_internal.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace video_detail;

namespace {
cDDDisplay* g_pDisplay = nullptr;
} // namespace

cDDDisplay* CurrentDDDisplay() { return g_pDisplay; }

cDDDisplay* cDDDisplay::Create(int nWidth, int nHeight, int nBpp, bool bFullScreen)
{
    if (g_pDisplay || nWidth <= 0 || nHeight <= 0) return nullptr;
    ePixelFormat fmt;
    switch (nBpp) {
    case 8: fmt = ePixelFormat::P8; break;
    case 16: fmt = ePixelFormat::R5G6B5; break;
    case 32: fmt = ePixelFormat::X8R8G8B8; break;
    default: return nullptr;
    }
    auto* d = new cDDDisplay;
    d->m_nBpp = nBpp;
    d->m_fmt = fmt;
    d->m_bFullScreen = bFullScreen;
    d->m_pPrimary = new tDDSurface;
    d->m_pPrimary->px.Create(nWidth, nHeight, fmt);
    d->m_pPrimary->bPrimary = true;
    if (nBpp == 16) {
        BuildLut16(fmt, d->m_lut16);
        d->m_bLut16 = true;
    }
    for (int i = 0; i < 256; ++i) d->m_palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    g_pDisplay = d;
    return d;
}

cDDDisplay::~cDDDisplay()
{
    for (tDDSurface* s : m_vSurfaces) {
        if (!s->bSystemMemory) GiveVideoMemory(SizeOf(s->px));
        delete s;
    }
    delete m_pPrimary;
    if (g_pDisplay == this) g_pDisplay = nullptr;
}

int32_t cDDDisplay::CreateSurface(int nW, int nH, bool bSystemMemory, tDDSurface** ppSurf)
{
    *ppSurf = nullptr;
    if (nW <= 0 || nH <= 0 || nW > 16384 || nH > 16384) return VID_ERR_INVALIDCALL;
    uint64_t nBytes = static_cast<uint64_t>(nW) * nH * PixelFormatBytes(m_fmt);
    if (!bSystemMemory && !TakeVideoMemory(nBytes)) return VID_ERR_OUTOFVIDEOMEMORY;
    auto* s = new tDDSurface;
    s->px.Create(nW, nH, m_fmt);
    s->bSystemMemory = bSystemMemory;
    m_vSurfaces.push_back(s);
    *ppSurf = s;
    return VID_OK;
}

void cDDDisplay::ReleaseSurface(tDDSurface* pSurf)
{
    if (!pSurf || pSurf == m_pPrimary) return;
    if (!pSurf->bSystemMemory) GiveVideoMemory(SizeOf(pSurf->px));
    auto it = std::find(m_vSurfaces.begin(), m_vSurfaces.end(), pSurf);
    if (it == m_vSurfaces.end()) return;
    m_vSurfaces.erase(it);
    delete pSurf;
}

int32_t cDDDisplay::BltFast(tDDSurface* pDst, int x, int y, tDDSurface* pSrc, int sx0, int sy0, int sx1, int sy1,
                            bool bKey)
{
    return Blt(pDst, x, y, x + (sx1 - sx0), y + (sy1 - sy0), pSrc, sx0, sy0, sx1, sy1, bKey);
}

int32_t cDDDisplay::Blt(tDDSurface* pDst, int dx0, int dy0, int dx1, int dy1, tDDSurface* pSrc, int sx0, int sy0,
                        int sx1, int sy1, bool bKey)
{
    if (!pDst || !pSrc) return VID_ERR_INVALIDCALL;
    if (pDst->bLost || pSrc->bLost) return VID_ERR_SURFACELOST;
    int dw = dx1 - dx0, dh = dy1 - dy0, sw = sx1 - sx0, sh = sy1 - sy0;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return VID_ERR_INVALIDCALL;
    bool bUseKey = bKey && pSrc->bColorKey;
    uint32_t nKey = pSrc->nColorKey;
    int nBytes = PixelFormatBytes(pDst->px.fmt);
    bool bSame = dw == sw && dh == sh;
    // Overlapping copies inside one surface read from a snapshot.
    tPixels snapshot;
    const tPixels* src = &pSrc->px;
    if (pSrc == pDst) { snapshot = pSrc->px; src = &snapshot; }
    int nDstW = pDst->px.nWidth, nSrcW = src->nWidth;
    if (bSame) {
        // The rows and columns inside both surfaces, then one pass per depth.
        int j0 = std::max({0, -dy0, -sy0}), j1 = std::min({dh, pDst->px.nHeight - dy0, src->nHeight - sy0});
        int k0 = std::max({0, -dx0, -sx0}), k1 = std::min({dw, nDstW - dx0, nSrcW - sx0});
        if (j1 > j0 && k1 > k0) {
            const size_t nRows = static_cast<size_t>(j1 - j0), n = static_cast<size_t>(k1 - k0);
            const uint8_t* s = src->Row(sy0 + j0) + static_cast<size_t>(sx0 + k0) * static_cast<size_t>(nBytes);
            uint8_t* d = pDst->px.Row(dy0 + j0) + static_cast<size_t>(dx0 + k0) * static_cast<size_t>(nBytes);
            const size_t nSrcPitch = static_cast<size_t>(src->nPitch), nDstPitch = static_cast<size_t>(pDst->px.nPitch);
            if (!bUseKey) {
                for (size_t j = 0; j < nRows; ++j)
                    std::memcpy(d + j * nDstPitch, s + j * nSrcPitch, n * static_cast<size_t>(nBytes));
            } else if (nBytes == 4) {
                CopyKeyedRect<uint32_t>(reinterpret_cast<uint32_t*>(d), nDstPitch / 4,
                                        reinterpret_cast<const uint32_t*>(s), nSrcPitch / 4, nRows, n, nKey);
            } else if (nBytes == 2) {
                CopyKeyedRect<uint16_t>(reinterpret_cast<uint16_t*>(d), nDstPitch / 2,
                                        reinterpret_cast<const uint16_t*>(s), nSrcPitch / 2, nRows, n,
                                        static_cast<uint16_t>(nKey));
            } else {
                CopyKeyedRect<uint8_t>(d, nDstPitch, s, nSrcPitch, nRows, n, static_cast<uint8_t>(nKey));
            }
        }
    }
    for (int j = 0; j < dh && !bSame; ++j) {
        int y = dy0 + j;
        int syy = sy0 + static_cast<int>(static_cast<int64_t>(j) * sh / dh);
        if (y < 0 || y >= pDst->px.nHeight || syy < 0 || syy >= src->nHeight) continue;
        const uint8_t* s = src->Row(syy);
        uint8_t* d = pDst->px.Row(y);
        for (int k = 0; k < dw; ++k) {
            int x = dx0 + k;
            int sxx = sx0 + static_cast<int>(static_cast<int64_t>(k) * sw / dw);
            if (x < 0 || x >= nDstW || sxx < 0 || sxx >= nSrcW) continue;
            uint32_t p;
            if (nBytes == 4) {
                std::memcpy(&p, s + 4 * sxx, 4);
                if (bUseKey && p == nKey) continue;
                std::memcpy(d + 4 * x, &p, 4);
            } else if (nBytes == 2) {
                uint16_t q;
                std::memcpy(&q, s + 2 * sxx, 2);
                if (bUseKey && q == (nKey & 0xFFFF)) continue;
                std::memcpy(d + 2 * x, &q, 2);
            } else {
                if (bUseKey && s[sxx] == (nKey & 0xFF)) continue;
                d[x] = s[sxx];
            }
        }
    }
    // A blit onto the primary surface is what the screen shows.
    if (pDst->bPrimary) {
        ++m_nPresents;
        SendFrame(pDst->px, m_palette, m_lut16, m_vFrame);
    }
    return VID_OK;
}

int32_t cDDDisplay::ColorFill(tDDSurface* pDst, int x0, int y0, int x1, int y1, uint32_t nPixel)
{
    if (!pDst) return VID_ERR_INVALIDCALL;
    if (pDst->bLost) return VID_ERR_SURFACELOST;
    pDst->px.Fill(x0, y0, x1, y1, nPixel);
    return VID_OK;
}

void cDDDisplay::SetPaletteEntries(int nFirst, int nCount, const tDDPaletteEntry* pEntries)
{
    for (int i = 0; i < nCount && nFirst + i < 256; ++i)
        if (nFirst + i >= 0) m_palette[nFirst + i] = pEntries[i];
    // The palette is the screen's, so a change shows at once. The game's next
    // flip shows it; but while a dialog runs on the window thread the game
    // waits, so the picture on screen goes out again through the new colours.
    if (m_nBpp == 8 && m_bPaletteAttached && m_nPresents > 0 && !m_pPrimary->bLost && IsMainThread() &&
        GetActiveDialog()) {
        std::vector<uint32_t> vFrame;
        SendFrame(m_pPrimary->px, m_palette, m_lut16, vFrame);
    }
}

int32_t cDDDisplay::Flip(const tDDSurface* pBack)
{
    if (!pBack) return VID_ERR_INVALIDCALL;
    if (m_pPrimary->bLost || pBack->bLost) return VID_ERR_SURFACELOST;
    WaitForVerticalBlank();
    if (pBack != m_pPrimary) m_pPrimary->px.vData = pBack->px.vData;
    ++m_nPresents;
    SendFrame(pBack->px, m_palette, m_lut16, m_vFrame);
    return VID_OK;
}

void cDDDisplay::SimulateLoss()
{
    m_pPrimary->bLost = true;
    std::fill(m_pPrimary->px.vData.begin(), m_pPrimary->px.vData.end(), 0xCD);
    for (tDDSurface* s : m_vSurfaces) {
        if (s->bSystemMemory) continue;
        s->bLost = true;
        std::fill(s->px.vData.begin(), s->px.vData.end(), 0xCD);
    }
}

int32_t cDDDisplay::Restore(tDDSurface* pSurf)
{
    if (!pSurf) return VID_ERR_INVALIDCALL;
    pSurf->bLost = false;
    return VID_OK;
}

} // namespace platform
