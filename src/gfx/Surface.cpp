#include "gfx/Surface.h"

#include "base/Log.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Messages.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "platform/image.h"

#include <algorithm>
#include <cstring>

std::list<DDSURFACEDATA*> TextureList;

namespace {

void CopyName(char* szDst, const char* szSrc)
{
    std::snprintf(szDst, DD_MAX_PATH, "%s", szSrc ? szSrc : "");
}

bool IsPow2(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The texture loader's colour conversion; the key colour loads as transparent black.
uint32_t LoaderPixel(uint32_t nArgb, uint32_t nKey, platform::ePixelFormat fmt)
{
    if ((nArgb | 0xFF000000u) == nKey && (nArgb >> 24) == 0xFF) return 0;
    uint32_t a = nArgb >> 24, r = (nArgb >> 16) & 255, g = (nArgb >> 8) & 255, b = nArgb & 255;
    if (fmt == platform::ePixelFormat::A1R5G5B5)
        return (a * 1 / 255) << 15 | (r * 31 / 255) << 10 | (g * 31 / 255) << 5 | (b * 31 / 255);
    return nArgb;
}

void FillTextureFromImage(platform::tVideoTexture* pTex, const platform::tImage& img, uint32_t nKey)
{
    platform::tPixels& px = pTex->level.px;
    int w = std::min(img.nWidth, px.nWidth), h = std::min(img.nHeight, px.nHeight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.Put(x, y, LoaderPixel(img.At(x, y), nKey, px.fmt));
}

// The nearest MainPalette entry, for deep pictures shown on an 8-bit screen.
uint8_t NearestPaletteIndex(uint32_t nRgb)
{
    int r = (nRgb >> 16) & 255, g = (nRgb >> 8) & 255, b = nRgb & 255;
    int nBest = 0, nBestDist = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        int dr = MainPalette[i].peRed - r, dg = MainPalette[i].peGreen - g, db = MainPalette[i].peBlue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < nBestDist) { nBestDist = d; nBest = i; }
        if (d == 0) break;
    }
    return static_cast<uint8_t>(nBest);
}

} // namespace

void cSurfaceDesc::Set(const char* szFileName, int32_t bTransIn, int32_t nMemoryTypeIn, int32_t nDTMemoryTypeIn,
                       int32_t bLinked, int32_t bIndexImageIn, int32_t bOptionalIn, int32_t nMirrorW, int32_t nMirrorH,
                       int32_t nW, int32_t nH)
{
    CopyName(szFile, szFileName);
    bTrans = bTransIn;
    nMemoryType = nMemoryTypeIn;
    nDTMemoryType = nDTMemoryTypeIn;
    lpLinked = bLinked;
    bIndexImage = bIndexImageIn;
    bOptional = bOptionalIn;
    nMirrorWidth = nMirrorW;
    nMirrorHeight = nMirrorH;
    nWidth = nW;
    nHeight = nH;
}

// ---------------------------------------------------------------- size rules
void DDRoundTextureSize(int32_t* pWidth, int32_t* pHeight)
{
    if (!lpDTCon) return;
    if (lpDTCon->bPow2) {
        for (int32_t* p : {pWidth, pHeight}) {
            if (*p > 0 && !IsPow2(*p)) {
                int32_t nHigh = 1;
                while (nHigh <= *p / 2) nHigh <<= 1;
                *p = nHigh * 2;
            }
        }
    }
    if (lpDTCon->bSquareOnly) {
        int32_t n = std::max(*pWidth, *pHeight);
        *pWidth = *pHeight = n;
    }
}

bool DDCheckTextureSize(int32_t nWidth, int32_t nHeight)
{
    if (!lpDTCon) return true;
    bool bOk = true;
    if (nWidth > lpDTCon->d3dCaps.nMaxTextureWidth) {
        LogReport(kMsgTooWide, lpDTCon->d3dCaps.nMaxTextureWidth);
        bOk = false;
    }
    if (nHeight > lpDTCon->d3dCaps.nMaxTextureHeight) {
        LogReport(kMsgTooTall, lpDTCon->d3dCaps.nMaxTextureHeight);
        bOk = false;
    }
    return bOk;
}

// ---------------------------------------------------------------- creation
// A record made again without a release first must not leak its texture or stay twice in TextureList.
static void DropOldTexture(DDSURFACEDATA* lpSD, int32_t bRestore)
{
    if (!bRestore && lpSD->lpDT && (lpSD->lpDT->lpTexture || lpSD->lpDT->lpVB)) DDFreeSurface(lpSD);
}

static bool CreateSurfaceD3D(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bTrans, int32_t nMemoryType,
                             int32_t nDTMemoryType, DDSURFACEDATA* lpLinked, int32_t bRestore)
{
    DropOldTexture(lpSD, bRestore);
    if (!lpSD->lpDT) lpSD->lpDT = new DTDATA;
    DTDATA* dt = lpSD->lpDT;
    if (!bRestore) {
        CopyName(lpSD->szName, "OffScreen");
        CopyName(lpSD->szFile, "E");
        dt->nMemType = nDTMemoryType;
        dt->lpSurface = dt->lpSystemSurface = nullptr;
        dt->lpTexture = nullptr;
        dt->bColorKey = bTrans == 1;
        if (!lpLinked) {
            dt->nId = lpDTCon->nTextureId++;
            if (!dt->lpVB) dt->lpVB = lpDevice->CreateVertexBuffer(4);
            if (!dt->lpVB) {
                LogReport("CreateVertexBuffer Err");
                return false;
            }
        }
    }
    if (lpLinked) {
        lpSD->lpLinked = lpLinked;
        lpSD->nWidth = lpSD->nTexWidth = nWidth;
        lpSD->nHeight = lpSD->nTexHeight = nHeight;
        lpSD->nMemoryType = nMemoryType;
        return true;
    }
    int32_t nTexW = nWidth, nTexH = nHeight;
    DDRoundTextureSize(&nTexW, &nTexH);
    if (!DDCheckTextureSize(nTexW, nTexH)) LogReport("%s", kMsgMayFailEmpty);
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
        dt->bRenderTarget = 1;
        HRESULT hr = lpDevice->CreateTexture(nTexW, nTexH, lpDTCon->fmtTexture, platform::ePool::Default, true,
                                             &dt->lpTexture);
        if (hr == platform::VID_ERR_OUTOFVIDEOMEMORY) {
            LogReport("%s", kMsgVramEmpty);
            dt->nMemType = DTMEMORYTYPE_SYSTEM;
        } else if (hr != platform::VID_OK) {
            return false;
        }
    }
    // A reset keeps a system-memory texture; one that video memory could not
    // take during a restore has none yet and is made here, as outside one.
    if (dt->nMemType == DTMEMORYTYPE_SYSTEM && (!bRestore || !dt->lpTexture)) {
        dt->bRenderTarget = 0;
        HRESULT hr = lpDevice->CreateTexture(nTexW, nTexH, lpDTCon->fmtTexture, platform::ePool::SystemMem, false,
                                             &dt->lpTexture);
        if (hr != platform::VID_OK) {
            LogReport("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
            if (!lpDTCon->strError.empty()) ErrorBoxF("%s", lpDTCon->strError.c_str());
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            return false;
        }
    }
    if (!dt->lpTexture) {
        LogReport("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(platform::VID_ERR_INVALIDCALL));
        return false;
    }
    dt->lpSurface = &dt->lpTexture->level;
    dt->d3dDesc = {dt->lpSurface->px.nWidth, dt->lpSurface->px.nHeight, dt->lpSurface->px.fmt, dt->lpTexture->pool};
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT && !bRestore) {
        HRESULT hr = lpDevice->CreateSystemSurface(dt->d3dDesc.Width, dt->d3dDesc.Height, dt->d3dDesc.Format,
                                                   &dt->lpSystemSurface);
        if (hr != platform::VID_OK) {
            LogReport("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
            if (!lpDTCon->strError.empty()) ErrorBoxF("%s", lpDTCon->strError.c_str());
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            return false;
        }
    }
    lpSD->nWidth = nWidth;
    lpSD->nHeight = nHeight;
    lpSD->nTexWidth = dt->d3dDesc.Width;
    lpSD->nTexHeight = dt->d3dDesc.Height;
    if (dt->bRenderTarget) {
        // A new render target starts as the transparent colour, opaque.
        lpDevice->SetRenderTarget(dt->lpSurface);
        lpDevice->Clear(0, 0, dt->d3dDesc.Width, dt->d3dDesc.Height, lpDTCon->dwColorKey);
        if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    }
    if (!bRestore) TextureList.push_back(lpSD);
    return true;
}

static bool CreateSurfaceDD(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bTrans, int32_t nMemoryType)
{
    if (!lpSD->lpDDData) lpSD->lpDDData = new DDDATA;
    DDDATA* dd = lpSD->lpDDData;
    if (dd->lpDDSurface) { // never leak a surface that is made again
        lpDD->ReleaseSurface(dd->lpDDSurface);
        dd->lpDDSurface = nullptr;
    }
    int32_t nType = nMemoryType;
    if (lpDD->CreateSurface(nWidth, nHeight, nType == 1, &dd->lpDDSurface) != platform::VID_OK) {
        if (nType == 1) {
            LogReport("CreateSurface System Err");
            return false;
        }
        if (lpDD->CreateSurface(nWidth, nHeight, true, &dd->lpDDSurface) != platform::VID_OK) {
            LogReport("CreateSurface Video -> System Err");
            return false;
        }
        nType = 1;
    }
    if (bTrans == 1) {
        dd->lpDDSurface->bColorKey = true;
        dd->lpDDSurface->nColorKey = dwTransmitKey;
    }
    lpSD->nWidth = lpSD->nTexWidth = nWidth;
    lpSD->nHeight = lpSD->nTexHeight = nHeight;
    lpSD->nMemoryType = nType;
    DDBoxFill(lpSD, 0, 0, nWidth, nHeight, 0);
    return true;
}

bool DDCreateSurface(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bTrans, int32_t nMemoryType,
                     int32_t nDTMemoryType, DDSURFACEDATA* lpLinked, int32_t bRestore)
{
    if (!lpSD) return false;
    if (lpDTCon && lpDevice) return CreateSurfaceD3D(lpSD, nWidth, nHeight, bTrans, nMemoryType, nDTMemoryType, lpLinked, bRestore);
    if (lpDDCon && lpDD) return CreateSurfaceDD(lpSD, nWidth, nHeight, bTrans, nMemoryType);
    return false;
}

static int32_t CreateFromFileD3D(DDSURFACEDATA* lpSD, const char* szFile, int32_t bTrans, int32_t nBpp,
                                 int32_t nMemoryType, int32_t nDTMemoryType, DDSURFACEDATA* lpLinked,
                                 int32_t bIndexImage, int32_t nMirrorWidth, int32_t nMirrorHeight, int32_t bRestore)
{
    DropOldTexture(lpSD, bRestore);
    if (!lpSD->lpDT) lpSD->lpDT = new DTDATA;
    DTDATA* dt = lpSD->lpDT;
    if (!bRestore) {
        CopyName(lpSD->szName, "OffScreenFromFile");
        CopyName(lpSD->szFile, szFile);
        dt->nMemType = nDTMemoryType;
        dt->lpSurface = dt->lpSystemSurface = nullptr;
        dt->lpTexture = nullptr;
        dt->bColorKey = bTrans == 1;
        if (!lpLinked) {
            dt->nId = lpDTCon->nTextureId++;
            if (!dt->lpVB) dt->lpVB = lpDevice->CreateVertexBuffer(4);
        }
    }
    // The size comes from the BMP reader first: a file that is no BMP fails
    // here, before the texture loader could take it in another format. The
    // line below, which names the file, is the only one written.
    platform::tImage img;
    if (!platform::LoadImageFile(szFile ? szFile : "", img, true)) {
        if (szFile && *szFile) LogReport("LoadImage Err %s", szFile);
        return LOADIMAGE_ERR;
    }
    if (lpLinked) {
        lpSD->lpLinked = lpLinked;
        lpSD->nWidth = lpSD->nTexWidth = img.nWidth;
        lpSD->nHeight = lpSD->nTexHeight = img.nHeight;
    } else {
        int32_t nTexW = img.nWidth, nTexH = img.nHeight;
        DDRoundTextureSize(&nTexW, &nTexH);
        if (!DDCheckTextureSize(nTexW, nTexH)) LogReport(kMsgMayFailFile, szFile);
        const RGBTRIPLE& key = nBpp == 16 ? lpDTCon->rgbTransmitSrc : lpDTCon->rgbTransmit;
        uint32_t nKey = 0xFF000000u | key.rgbtRed << 16 | key.rgbtGreen << 8 | key.rgbtBlue;
        if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) {
            LogDebug(kMsgNoRtFromFile);
            dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
        }
        if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
            dt->bRenderTarget = 0;
            HRESULT hr = lpDevice->CreateTexture(nTexW, nTexH, lpDTCon->fmtTexture, platform::ePool::Managed, false,
                                                 &dt->lpTexture);
            if (hr == platform::VID_ERR_OUTOFVIDEOMEMORY) {
                LogReport(kMsgVramFile, szFile);
                dt->nMemType = DTMEMORYTYPE_SYSTEM;
            } else if (hr != platform::VID_OK) {
                LogReport(kMsgTextureFailed, szFile);
                return hr;
            }
        }
        // A reset keeps a system-memory texture and its pixels; one that video
        // memory could not take during a restore is made and filled here.
        const bool bKept = bRestore && dt->nMemType == DTMEMORYTYPE_SYSTEM && dt->lpTexture;
        if (dt->nMemType == DTMEMORYTYPE_SYSTEM && !bKept) {
            dt->bRenderTarget = 0;
            HRESULT hr = lpDevice->CreateTexture(nTexW, nTexH, lpDTCon->fmtTexture, platform::ePool::SystemMem, false,
                                                 &dt->lpTexture);
            if (hr != platform::VID_OK) {
                LogReport("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), szFile);
                if (!lpDTCon->strError.empty()) ErrorBoxF("%s", lpDTCon->strError.c_str());
                platform::PostMainWindowMessage(platform::WM_CLOSE);
                return hr;
            }
        }
        if (!dt->lpTexture) return platform::VID_ERR_INVALIDCALL;
        if (!bKept) FillTextureFromImage(dt->lpTexture, img, nKey);
        dt->lpSurface = &dt->lpTexture->level;
        dt->d3dDesc = {dt->lpSurface->px.nWidth, dt->lpSurface->px.nHeight, dt->lpSurface->px.fmt, dt->lpTexture->pool};
        lpSD->nWidth = img.nWidth;
        lpSD->nHeight = img.nHeight;
        lpSD->nTexWidth = dt->d3dDesc.Width;
        lpSD->nTexHeight = dt->d3dDesc.Height;
        if (nMirrorWidth || nMirrorHeight) {
            DDSURFACEDATA tmp;
            int32_t r = DDCreateSurfaceFromFile(&tmp, szFile, bTrans, nBpp, nMemoryType, nDTMemoryType, nullptr, 0, 0,
                                                0, 0);
            bool bOk = r == 0 && DDCreateMirror(lpSD, &tmp, nMirrorWidth, nMirrorHeight);
            DDFreeSurface(&tmp);
            if (!bOk) {
                LogReport("CreateMirror Err");
                return 1;
            }
        }
        if (!bRestore) TextureList.push_back(lpSD);
    }
    lpSD->nMirrorWidth = nMirrorWidth;
    lpSD->nMirrorHeight = nMirrorHeight;
    lpSD->nMemoryType = nMemoryType;
    // A mirror view owns no pixels to index.
    if (bIndexImage && !lpLinked) DDBuildIndexImage(&dt->lpIndexImage, lpSD);
    else dt->lpIndexImage.reset();
    return 0;
}

int32_t DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFile, int32_t bTrans, int32_t nBpp,
                                int32_t nMemoryType, int32_t nDTMemoryType, DDSURFACEDATA* lpLinked,
                                int32_t bIndexImage, int32_t nMirrorWidth, int32_t nMirrorHeight, int32_t bRestore)
{
    if (!lpSD) return LOADIMAGE_ERR;
    if (lpDTCon && lpDevice)
        return CreateFromFileD3D(lpSD, szFile, bTrans, nBpp, nMemoryType, nDTMemoryType, lpLinked, bIndexImage,
                                 nMirrorWidth, nMirrorHeight, bRestore);
    if (!lpDDCon || !lpDD) return LOADIMAGE_ERR;
    // A picture that cannot be loaded goes to the debug log only under DirectDraw.
    platform::tImage img;
    if (!platform::LoadImageFile(szFile ? szFile : "", img, true)) {
        LogDebug(szFile ? szFile : "");
        return LOADIMAGE_ERR;
    }
    if (!DDCreateSurface(lpSD, img.nWidth, img.nHeight, bTrans, nMemoryType, 0, nullptr, 0)) return CREATESURFACE_ERR;
    if (!CopyBitmap(lpSD, szFile, nBpp, bIndexImage, nMirrorWidth, nMirrorHeight)) return LOADIMAGE_ERR;
    lpSD->nMirrorWidth = nMirrorWidth;
    lpSD->nWidth = lpSD->nTexWidth = img.nWidth;
    lpSD->nHeight = lpSD->nTexHeight = img.nHeight;
    lpSD->nMirrorHeight = nMirrorHeight;
    CopyName(lpSD->szFile, szFile);
    lpSD->nMemoryType = nMemoryType;
    return 0;
}

bool DDCheckSurfaceError(int32_t nCode)
{
    switch (nCode) {
    case CREATESURFACE_ERR: LogDebug("CREATESURFACE_ERR"); return false;
    case LOADIMAGE_ERR: LogDebug("LOADIMAGE_ERR"); return false;
    case SETCOLORKEY_ERR: LogDebug("SETCOLORKEY_ERR"); return false;
    default: return true;
    }
}

bool DDCreateMirror(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int32_t nMirrorWidth, int32_t nMirrorHeight)
{
    if (!lpDTCon || nMirrorWidth <= 0 || nMirrorHeight != 0) return true;
    if (lpDst->lpDT && lpDst->lpDT->bRenderTarget) {
        lpDevice->SetRenderTarget(lpDst->lpDT->lpSurface);
        lpDevice->Clear(0, 0, lpDst->nTexWidth, lpDst->nTexHeight, lpDTCon->dwTransmit_32);
        if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    }
    for (int32_t k = 0; k < lpSrc->nWidth / nMirrorWidth; ++k)
        DDStretchBlt(lpDst, k * nMirrorWidth, 0, nMirrorWidth, lpSrc->nHeight, lpSrc, (k + 1) * nMirrorWidth, 0,
                     -nMirrorWidth, lpSrc->nHeight, 0);
    return true;
}

// ---------------------------------------------------------------- CopyBitmap
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFile, int32_t nBpp, int32_t bIndexImage, int32_t nMirrorWidth,
                int32_t nMirrorHeight)
{
    if (lpDTCon || !szFile || !*szFile) return true;
    if (!lpDDCon || !lpSD || !lpSD->lpDDData) return false;
    platform::tImage img;
    if (!platform::LoadImageFile(szFile, img, true)) return false;
    int32_t W = img.nWidth, H = img.nHeight;
    // The surface holds the picture it was made for; a file that has grown
    // since (a restore loads it again) is copied as far as the surface goes.
    const platform::tDDSurface* pSurf = lpSD->lpDDData->lpDDSurface;
    const int32_t nSurfW = pSurf ? pSurf->px.nWidth : 0, nSurfH = pSurf ? pSurf->px.nHeight : 0;
    auto mapCol = [&](int32_t x) { return nMirrorWidth > 0 ? nMirrorWidth * (x / nMirrorWidth + 1) - x % nMirrorWidth - 1 : x; };
    auto mapRow = [&](int32_t y) { return nMirrorHeight > 0 ? nMirrorHeight * (y / nMirrorHeight + 1) - y % nMirrorHeight - 1 : y; };

    cDDLock lock;
    if (nBpp == 8) {
        if (!lock.Lock(lpSD)) return false;
        if (lpSD->nWidth != W || lpSD->nHeight != H) {
            LogDebugF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", szFile, lpSD->nWidth, lpSD->nHeight, W, H);
        } else {
            for (int32_t y = 0; y < H; ++y) {
                int32_t dy = mapRow(y);
                if (dy >= H) break;
                uint8_t* out = lock.Row8(dy);
                for (int32_t x = 0; x < W; ++x) {
                    int32_t dx = mapCol(x);
                    if (dx >= W) break;
                    // Indexed pictures keep their indices whatever their depth; deeper ones take the nearest colour.
                    out[dx] = img.vIndices.empty() ? NearestPaletteIndex(img.At(x, y)) : img.vIndices[static_cast<size_t>(y) * W + x];
                }
            }
        }
    } else if (nBpp == 16 && (img.nBitCount == 24 || img.nBitCount == 32)) {
        if (!lock.Lock(lpSD)) return false;
        const RGBTRIPLE& src = lpDDCon->rgbTransmitSrc;
        for (int32_t y = 0; y < H; ++y) {
            int32_t dy = mapRow(y);
            if (dy >= H) break;
            if (dy >= nSurfH) continue;
            uint16_t* out = lock.Row16(dy);
            for (int32_t x = 0; x < W; ++x) {
                int32_t dx = mapCol(x);
                if (dx >= W) break;
                if (dx >= nSurfW) continue;
                uint32_t c = img.At(x, y);
                uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                uint32_t v;
                if (b == src.rgbtBlue && g == src.rgbtGreen && r == src.rgbtRed) {
                    v = dwTransmitKey;
                } else {
                    uint32_t bq = b * TexFormat.nBMax / 255;
                    v = (bq << TexFormat.nBShift) | ((g * TexFormat.nGMax / 255) << TexFormat.nGShift) |
                        ((r * TexFormat.nRMax / 255) << TexFormat.nRShift);
                    if ((v & 0xFFFF) == (dwTransmitKey & 0xFFFF)) {
                        // Only the transparent colour itself may become the key.
                        uint32_t bq2 = bq == static_cast<uint32_t>(TexFormat.nBMax) ? bq - 1 : bq + 1;
                        v = (v & ~(static_cast<uint32_t>(TexFormat.nBMax) << TexFormat.nBShift)) | (bq2 << TexFormat.nBShift);
                    }
                }
                out[dx] = static_cast<uint16_t>(v);
            }
        }
    } else {
        // What GDI's BitBlt/StretchBlt would write: channels truncated to the screen format, whole mirror cells
        // only, and only what lies on the surface.
        if (!lock.Lock(lpSD)) return false;
        int32_t wCopy = nMirrorWidth > 0 ? (W / nMirrorWidth) * nMirrorWidth : W;
        int32_t hCopy = nMirrorHeight > 0 ? (H / nMirrorHeight) * nMirrorHeight : H;
        for (int32_t y = 0; y < hCopy; ++y) {
            int32_t dy = mapRow(y);
            if (dy >= nSurfH) continue;
            for (int32_t x = 0; x < wCopy; ++x) {
                int32_t dx = mapCol(x);
                if (dx >= nSurfW) continue;
                uint32_t c = img.At(x, y);
                uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                if (lock.m_nBytes == 4) {
                    lock.Row32(dy)[dx] = r << 16 | g << 8 | b;
                } else if (lock.m_nBytes == 2) {
                    lock.Row16(dy)[dx] = static_cast<uint16_t>(
                        (r >> (8 - std::min(8, std::max(1, __builtin_popcount(TexFormat.nRMax))))) << TexFormat.nRShift |
                        (g >> (8 - std::min(8, std::max(1, __builtin_popcount(TexFormat.nGMax))))) << TexFormat.nGShift |
                        (b >> (8 - std::min(8, std::max(1, __builtin_popcount(TexFormat.nBMax))))) << TexFormat.nBShift);
                }
            }
        }
    }
    lock.Unlock();
    lpSD->nWidth = std::min(W, nSurfW);
    lpSD->nHeight = std::min(H, nSurfH);
    lpSD->nMirrorWidth = nMirrorWidth;
    lpSD->nMirrorHeight = nMirrorHeight;
    CopyName(lpSD->szFile, szFile);
    if (bIndexImage && (nBpp == 16 || nBpp == 32)) {
        if (!DDBuildIndexImage(&lpSD->lpDDData->lpIndexImage, lpSD)) return false;
    } else {
        lpSD->lpDDData->lpIndexImage.reset();
    }
    return true;
}

// ---------------------------------------------------------------- tables and lists
bool DDLoadSurfaces(DDSURFACEDATA* lpTable, const int32_t* pIndices, int32_t nCount)
{
    if (!lpTable || !pIndices || !DDMode.lpDescTable) return false;
    for (int32_t k = 0; k < nCount; ++k) {
        int32_t i = pIndices[k];
        if (i < 0 || i >= DDMode.nSurfaceCount) continue;
        DDSURFACEDATA* lpSD = &lpTable[i];
        const cSurfaceDesc& d = DDMode.lpDescTable[i];
        // A linked entry shows the record start-up linked it to (the second
        // copies of a sheet and of its mirror both show the sheet); one that
        // was not linked mirrors the record before it.
        DDSURFACEDATA* lpLinked = nullptr;
        if (d.lpLinked) lpLinked = lpSD->lpLinked ? lpSD->lpLinked : (i > 0 ? &lpTable[i - 1] : nullptr);
        DDReleaseSurface(lpSD);
        if (std::strcmp(d.szFile, "E") == 0) {
            if (!DDCreateSurface(lpSD, d.nWidth, d.nHeight, d.bTrans, d.nMemoryType, d.nDTMemoryType, lpLinked, 0) &&
                !d.bOptional) {
                OutOfMemoryBox();
                return false;
            }
        } else {
            int32_t r = DDCreateSurfaceFromFile(lpSD, d.szFile, d.bTrans, DDMode.nBpp, d.nMemoryType, d.nDTMemoryType,
                                                lpLinked, d.bIndexImage, d.nMirrorWidth, d.nMirrorHeight, 0);
            if (!DDCheckSurfaceError(r) && !d.bOptional) {
                ErrorBoxF(kMsgLoadFailed, d.szFile);
                return false;
            }
        }
    }
    return true;
}

static cSurfaceDesc EmptyDesc(int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType, DDSURFACEDATA* lpLinked)
{
    cSurfaceDesc d;
    d.Set("", bTrans, nMemoryType, nDTMemoryType, lpLinked ? 1 : 0, 0, 0, 0, 0, 0, 0);
    return d;
}

bool DDAddSurface(std::vector<DDSURFACEDATA>& vSurfaces, std::vector<cSurfaceDesc>& vDescs, int32_t nWidth,
                  int32_t nHeight, int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType, DDSURFACEDATA* lpLinked)
{
    // Growing the vector moves its records; TextureList follows them by address.
    std::vector<DDSURFACEDATA*> vOld;
    for (auto& sd : vSurfaces) vOld.push_back(&sd);
    size_t nOldCap = vSurfaces.capacity();
    vSurfaces.emplace_back();
    if (vSurfaces.capacity() != nOldCap) {
        for (auto& p : TextureList)
            for (size_t i = 0; i < vOld.size(); ++i)
                if (p == vOld[i]) p = &vSurfaces[i];
    }
    vDescs.push_back(EmptyDesc(bTrans, nMemoryType, nDTMemoryType, lpLinked));
    return DDCreateSurface(&vSurfaces.back(), nWidth, nHeight, bTrans, nMemoryType, nDTMemoryType, lpLinked, 0);
}

bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& lSurfaces, std::list<cSurfaceDesc>& lDescs, int32_t nWidth,
                        int32_t nHeight, int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType,
                        DDSURFACEDATA* lpLinked)
{
    lSurfaces.emplace_back();
    lDescs.push_back(EmptyDesc(bTrans, nMemoryType, nDTMemoryType, lpLinked));
    return DDCreateSurface(&lSurfaces.back(), nWidth, nHeight, bTrans, nMemoryType, nDTMemoryType, lpLinked, 0);
}

bool DDInsertSurface(std::list<DDSURFACEDATA>& lSurfaces, std::list<cSurfaceDesc>& lDescs, int32_t nPos,
                     int32_t nWidth, int32_t nHeight, int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType,
                     DDSURFACEDATA* lpLinked)
{
    if (static_cast<uint32_t>(nPos) >= lSurfaces.size())
        return DDAddSurfaceToList(lSurfaces, lDescs, nWidth, nHeight, bTrans, nMemoryType, nDTMemoryType, lpLinked);
    auto it = std::next(lSurfaces.begin(), nPos);
    auto itDesc = lDescs.begin();
    std::advance(itDesc, std::min<size_t>(static_cast<size_t>(nPos), lDescs.size()));
    auto itNew = lSurfaces.emplace(it);
    lDescs.insert(itDesc, EmptyDesc(bTrans, nMemoryType, nDTMemoryType, lpLinked));
    return DDCreateSurface(&*itNew, nWidth, nHeight, bTrans, nMemoryType, nDTMemoryType, lpLinked, 0);
}

bool DDRemoveSurface(std::list<DDSURFACEDATA>& lSurfaces, std::list<cSurfaceDesc>& lDescs, DDSURFACEDATA* lpSD)
{
    auto itDesc = lDescs.begin();
    for (auto it = lSurfaces.begin(); it != lSurfaces.end(); ++it) {
        if (&*it == lpSD) {
            DDReleaseSurface(lpSD);
            lSurfaces.erase(it);
            if (itDesc != lDescs.end()) lDescs.erase(itDesc);
            return true;
        }
        if (itDesc != lDescs.end()) ++itDesc;
    }
    return false;
}

// ---------------------------------------------------------------- release
void DDFreeSurface(DDSURFACEDATA* lpSD)
{
    if (!lpSD) return;
    if (DTDATA* dt = lpSD->lpDT) {
        if (!lpSD->lpLinked) {
            if (lpDevice) {
                lpDevice->ReleaseTexture(dt->lpTexture);
                lpDevice->ReleaseVertexBuffer(dt->lpVB);
                lpDevice->ReleaseSurface(dt->lpSystemSurface);
            } else {
                delete dt->lpVB; // the device took its textures and surfaces with it
            }
            int32_t nId = dt->nId;
            TextureList.remove_if([&](DDSURFACEDATA* p) { return p == lpSD || (p->lpDT && p->lpDT->nId == nId); });
        }
        delete dt;
        lpSD->lpDT = nullptr;
    }
    if (DDDATA* dd = lpSD->lpDDData) {
        if (lpDD && dd->lpDDSurface) lpDD->ReleaseSurface(dd->lpDDSurface);
        delete dd;
        lpSD->lpDDData = nullptr;
    }
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDFreeSurface(lpSD); }

void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& vSurfaces)
{
    for (auto& sd : vSurfaces) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& lSurfaces)
{
    for (auto& sd : lSurfaces) DDReleaseSurface(&sd);
}

bool DDCheckBitmapSize(int* pTooBig, const char* szFile, int32_t nMaxWidth, int32_t nMaxHeight)
{
    if (lpDTCon) return true;
    platform::tImage img;
    if (!platform::LoadImageFile(szFile ? szFile : "", img, true)) {
        if (pTooBig) *pTooBig = 0;
        return false;
    }
    if (pTooBig) *pTooBig = img.nWidth > nMaxWidth || img.nHeight > nMaxHeight;
    return true;
}

void DDResolveLinkedSurface(DDSURFACEDATA** ppSD)
{
    if (lpDTCon && ppSD && *ppSD && (*ppSD)->lpLinked) *ppSD = (*ppSD)->lpLinked;
}
