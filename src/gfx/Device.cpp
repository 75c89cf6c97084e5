#include "gfx/Device.h"

#include "base/Log.h"
#include "base/Random.h"
#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Messages.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

DDCOLORFORMAT TexFormat = {};
DDCOLORFORMAT BackFormat = {};
DDDEVICEDATA* lpDTCon = nullptr;
DDDRAWDATA* lpDDCon = nullptr;
DDMODE DDMode;
int32_t bVSync = 0;
int32_t bDDReady = 0;
int32_t lpD3D = 0;
platform::cVideoDevice* lpDevice = nullptr;
platform::cDDDisplay* lpDD = nullptr;
int32_t lpDDClipper = 0;
int32_t lpDDPalette = 0;
DDSURFACEDATA BackBuffer;
DDSURFACEDATA PrimarySD;
DDSURFACEDATA FadeSD;
DDSURFACEDATA VirBackBuffer;
DDSURFACEDATA WorkSD;

namespace {

tDDWindowServices g_services;
int32_t g_nCursorCount = 0;
std::map<int32_t, tDDRestoreHook> g_restoreHooks; // by registration id: restores run in registration order
int32_t g_nNextHookId = 1;

void SetFormat(DDCOLORFORMAT& f, int rs, int gs, int bs, int as, int rm, int gm, int bm, int am)
{
    f = {rs, gs, bs, as, rm, gm, bm, am};
}

// The contexts are destroyed at program exit whatever DDEnd did.
struct tContextGuard {
    ~tContextGuard()
    {
        delete lpDTCon;
        lpDTCon = nullptr;
        delete lpDDCon;
        lpDDCon = nullptr;
    }
} g_contextGuard;

} // namespace

// The error boxes' way once the library is up (bDDReady) on a full-screen display.
static int FullScreenMesBox(const char* szText, const char* szCaption, unsigned int nType)
{
    if (!bDDReady || DDMode.bWindowMode) return -1;
    return DDMesBox(szText, szCaption, nType);
}

// ---------------------------------------------------------------- window services
void DDSetWindowServices(const tDDWindowServices& services) { g_services = services; }
tDDWindowServices& DDWindowServices() { return g_services; }
int32_t DDCursorCount() { return g_nCursorCount; }

int32_t DDShowCursor(int32_t bShow)
{
    if (g_services.ShowCursor) return g_services.ShowCursor(bShow);
    g_nCursorCount += bShow ? 1 : -1;
    return g_nCursorCount;
}

// At most 64 calls: a service whose count does not move must not hold the
// thread for ever.
void DDHideCursor()
{
    for (int i = 0; i < 64 && DDShowCursor(0) >= 0; ++i) {}
}

void DDShowCursorOn()
{
    for (int i = 0; i < 64 && DDShowCursor(1) < 0; ++i) {}
}

// ---------------------------------------------------------------- restore hooks
int32_t DDAddRestoreHook(const tDDRestoreHook& hook)
{
    int32_t nId = g_nNextHookId++;
    g_restoreHooks[nId] = hook;
    return nId;
}

void DDRemoveRestoreHook(int32_t nId) { g_restoreHooks.erase(nId); }

void DDRunLostDeviceHooks()
{
    for (auto& [nId, hook] : g_restoreHooks)
        if (hook.OnLostDevice) hook.OnLostDevice();
}

void DDRunRestoreHooks()
{
    for (auto& [nId, hook] : g_restoreHooks)
        if (hook.Restore) hook.Restore();
}

// ---------------------------------------------------------------- set-up
// The Windows C run-time generator, one for the whole process as rand() is;
// start-up seeds it with the time. Play keeps its own.
static cRandom g_random;

void DDSeedRandom(uint32_t nSeed) { g_random.Seed(nSeed); }

int32_t DDRandom(int32_t a, int32_t b) { return g_random.Range(a, b); }

bool DDCheckInitError(int32_t nCode)
{
    const char* szName = nullptr;
    switch (nCode) {
    case CREATEEX_ERR: szName = "CREATEEX_ERR"; break;
    case SETCOOPLEVEL_ERR: szName = "SETCOOPLEVEL_ERR"; break;
    case SETDISPLAYMODE_ERR: szName = "SETDISPLAYMODE_ERR"; break;
    case CREATESURFACE_ERR: szName = "CREATESURFACE_ERR"; break;
    case GETATTACHEDSURFACE_ERR: szName = "GETATTACHEDSURFACE_ERR"; break;
    case CREATEPALETTE_ERR: szName = "CREATEPALETTE_ERR"; break;
    case SETPALETTE_ERR: szName = "SETPALETTE_ERR"; break;
    case CLIPPER_ERR: szName = "CLIPPER_ERR"; break;
    case SETHWND_ERR: szName = "SETHWND_ERR"; break;
    case SETCLIPPER_ERR: szName = "SETCLIPPER_ERR"; break;
    default: return true;
    }
    LogDebug(szName);
    return false;
}

void DDSetDefaultRenderStates()
{
    if (!lpDevice) return;
    // Cull none, no depth test, source-alpha blending, point sampling with wrap.
    lpDevice->SetAlphaBlend(true);
    lpDevice->SetStage(platform::tStageState{});
}

void DDResetDrawStates()
{
    DDResetDrawColor();
    DDResetColorOp();
    DDResetAlphaOp();
}

bool DDInit(int32_t bD3D, platform::HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t bVSyncIn,
            int32_t bWindowMode, int32_t nBackBufferCount, int32_t nRefreshRate, int32_t bUseRefresh,
            DDSURFACEDATA* lpSurfaceTable, cSurfaceDesc* lpDescTable, int32_t nSurfaceCount, int32_t)
{
    DDMode.bD3D = bD3D;
    DDMode.hWnd = hWnd;
    DDMode.nWidth = nWidth;
    DDMode.nHeight = nHeight;
    DDMode.nBpp = nBpp;
    bVSync = bVSyncIn;
    DDMode.bWindowMode = bWindowMode;
    DDMode.nBackBufferCount = nBackBufferCount;
    DDMode.nRefreshRate = nRefreshRate;
    DDMode.bUseRefresh = bUseRefresh;
    DDMode.lpSurfaceTable = lpSurfaceTable;
    DDMode.lpDescTable = lpDescTable;
    DDMode.nSurfaceCount = nSurfaceCount;
    LogReport("VSync : %d", bVSyncIn);

    if (bD3D) {
        if (!DDInitD3D(hWnd, nWidth, nHeight, nBpp, nBackBufferCount)) return false;
    } else if (bWindowMode == 0) {
        if (DDMode.bInitialized) DDShutdown();
        delete lpDDCon;
        lpDDCon = new DDDRAWDATA;
        if (g_services.SetFullScreenStyle) g_services.SetFullScreenStyle();
        if (!DDCheckInitError(DDInitFullScreen(hWnd, nWidth, nHeight, nBpp, nBackBufferCount))) return false;
    } else {
        if (DDMode.bInitialized) DDEnd();
        delete lpDDCon;
        lpDDCon = new DDDRAWDATA;
        if (!DDCheckInitError(DDInitWindow(hWnd))) return false;
    }
    bDDReady = 1;
    DDMode.bInitialized = 1;
    SetMesBoxRoute(FullScreenMesBox);
    return true;
}

bool DDInitD3D(platform::HWND, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t)
{
    platform::tVideoFacts& facts = platform::VideoFacts();
    int32_t nDdiLevel = GetDisplayDDIVersion();
    if (nDdiLevel < 9) {
        LogReport(kMsgDriverNoDx9, nDdiLevel);
        return false;
    }
    lpD3D = 1;
    delete lpDTCon;
    lpDTCon = new DDDEVICEDATA;

    platform::tDeviceParams pp;
    pp.bWindowed = DDMode.bWindowMode != 0;
    if (DDMode.bWindowMode) {
        if (bVSync) {
            // A temporary request for 60 Hz; a display that keeps its rate turns VSync off.
            if (facts.bRefreshFixed) LogReport("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
            else facts.nRefreshRate = 60;
            LogReport("RefreshRate : %d", facts.nRefreshRate);
            if (facts.nRefreshRate != 60) {
                bVSync = 0;
                LogReport("%s", kMsgRefreshFailed);
            }
        }
        pp.nRefresh = 0;
    } else {
        pp.nRefresh = 60;
    }
    pp.bVSync = bVSync != 0;
    lpDTCon->nAdapter = 0;
    lpDTCon->DeviceType = 1; // HAL
    lpDTCon->d3dCaps = facts;
    lpDTCon->bPow2 = facts.bPow2;
    lpDTCon->bSquareOnly = facts.bSquareOnly;
    lpDTCon->bDynamicTexture = facts.bDynamicTextures;

    if (nBpp == 32) {
        lpDTCon->fmtBackBuffer = platform::ePixelFormat::X8R8G8B8;
        lpDTCon->fmtTexture = platform::ePixelFormat::A8R8G8B8;
        SetFormat(TexFormat, 16, 8, 0, 24, 255, 255, 255, 255);
    } else if (nBpp == 16) {
        if (DDMode.bWindowMode) {
            lpDTCon->fmtBackBuffer = platform::ePixelFormat::A1R5G5B5;
            SetFormat(BackFormat, 10, 5, 0, 15, 31, 31, 31, 1);
        } else {
            lpDTCon->fmtBackBuffer = platform::ePixelFormat::R5G6B5;
            SetFormat(BackFormat, 11, 5, 0, 16, 31, 63, 31, 0);
        }
        lpDTCon->fmtTexture = platform::ePixelFormat::A1R5G5B5;
        SetFormat(TexFormat, 10, 5, 0, 15, 31, 31, 31, 1);
    } else {
        return false;
    }
    pp.nWidth = nWidth;
    pp.nHeight = nHeight;
    pp.fmtBack = lpDTCon->fmtBackBuffer;

    delete lpDevice;
    lpDevice = platform::cVideoDevice::Create(pp, true);
    if (lpDevice) {
        LogReport("Device HAL-HARD");
    } else {
        lpDevice = platform::cVideoDevice::Create(pp, false);
        if (!lpDevice) {
            LogDebug("CreateDevice Err");
            return false;
        }
        LogReport("Device HAL-SOFT");
    }
    LogReport("%s", platform::PixelFormatName(lpDTCon->fmtBackBuffer));
    lpDTCon->d3dpp = pp;
    lpDTCon->fmtAdapter = lpDTCon->fmtBackBuffer;

    DDSetDefaultRenderStates();
    DDResetDrawStates();

    if (!BackBuffer.lpDT) {
        BackBuffer.lpDT = new DTDATA;
        BackBuffer.lpDT->nId = 0;
        BackBuffer.lpDT->nMemType = DTMEMORYTYPE_VIDEO_RT;
        BackBuffer.lpDT->bColorKey = 0;
        BackBuffer.lpDT->bRenderTarget = 1;
        BackBuffer.lpDT->lpVB = lpDevice->CreateVertexBuffer(4);
    }
    BackBuffer.lpDT->lpSurface = lpDevice->BackBuffer();
    std::strcpy(BackBuffer.szName, "BackBuffer");
    BackBuffer.nWidth = BackBuffer.nTexWidth = nWidth;
    BackBuffer.nHeight = BackBuffer.nTexHeight = nHeight;
    BackBuffer.nMemoryType = 0;
    lpDTCon->nTextureId = 1;
    lpDTCon->nFontId = 0;

    DDSetVirBackBuffer(0);
    lpDTCon->bCopyVirBackBuffer = 0;
    DDCreateSurface(&VirBackBuffer, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
    std::strcpy(VirBackBuffer.szName, "VirBackBuffer");
    DDCreateSurface(&WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
    std::strcpy(WorkSD.szName, "WorkSD");

    if (!DDMode.bWindowMode) DDHideCursor();
    return true;
}

static void SetDDSize(DDSURFACEDATA& sd, int32_t nWidth, int32_t nHeight, int32_t nMemoryType)
{
    sd.nWidth = sd.nTexWidth = nWidth;
    sd.nHeight = sd.nTexHeight = nHeight;
    sd.nMemoryType = nMemoryType;
}

static void DefaultDDPalette(bool bWindow)
{
    platform::tDDPaletteEntry pal[256];
    for (int i = 0; i < 256; ++i) {
        if (!bWindow) {
            pal[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, PC_RESERVED};
        } else if (i >= 10 && i <= 245) {
            pal[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, PC_RESERVED};
        } else {
            pal[i] = {static_cast<uint8_t>(i), 0, 0, PC_EXPLICIT};
        }
    }
    if (!bWindow) pal[0].b = 255;
    lpDD->SetPaletteEntries(0, 256, pal);
    lpDDPalette = 1;
}

int32_t DDInitFullScreen(platform::HWND, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t)
{
    SetDDSize(PrimarySD, nWidth, nHeight, 0);
    SetDDSize(BackBuffer, nWidth, nHeight, 0);
    SetDDSize(FadeSD, nWidth, nHeight, 1);
    if (nBpp != 8 && nBpp != 16 && nBpp != 32) {
        LogReport("SetDisplayMode Err");
        return SETDISPLAYMODE_ERR;
    }
    delete lpDD;
    lpDD = platform::cDDDisplay::Create(nWidth, nHeight, nBpp, true);
    if (!lpDD) {
        LogReport("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    if (!PrimarySD.lpDDData) PrimarySD.lpDDData = new DDDATA;
    PrimarySD.lpDDData->lpDDSurface = lpDD->Primary();
    // The attached back buffer: a screen-sized surface that the flip shows.
    if (!BackBuffer.lpDDData) BackBuffer.lpDDData = new DDDATA;
    if (lpDD->CreateSurface(nWidth, nHeight, false, &BackBuffer.lpDDData->lpDDSurface) != platform::VID_OK &&
        lpDD->CreateSurface(nWidth, nHeight, true, &BackBuffer.lpDDData->lpDDSurface) != platform::VID_OK) {
        LogReport("GetAttachedSurface Err");
        return GETATTACHEDSURFACE_ERR;
    }
    if (!DDCreateSurface(&FadeSD, nWidth, nHeight, 0, 1, 0, nullptr, 0)) return CREATESURFACE_ERR;
    DefaultDDPalette(false);
    if (nBpp == 8) lpDD->AttachPalette(true);
    else DDGetPixelFormat();
    DDHideCursor();
    return 0;
}

int32_t DDInitWindow(platform::HWND)
{
    int32_t nWidth = DDMode.nWidth, nHeight = DDMode.nHeight; // the client area
    SetDDSize(PrimarySD, nWidth, nHeight, 0);
    SetDDSize(BackBuffer, nWidth, nHeight, 0);
    SetDDSize(FadeSD, nWidth, nHeight, 1);
    int nDesktopBpp = platform::VideoFacts().nDesktopBpp;
    delete lpDD;
    lpDD = platform::cDDDisplay::Create(nWidth, nHeight, nDesktopBpp, false);
    if (!lpDD) {
        LogReport("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    if (!PrimarySD.lpDDData) PrimarySD.lpDDData = new DDDATA;
    PrimarySD.lpDDData->lpDDSurface = lpDD->Primary();
    if (!DDCreateSurface(&BackBuffer, nWidth, nHeight, 0, 0, 0, nullptr, 0)) return CREATESURFACE_ERR;
    if (!DDCreateSurface(&FadeSD, nWidth, nHeight, 0, 1, 0, nullptr, 0)) return CREATESURFACE_ERR;
    DefaultDDPalette(true);
    if (nDesktopBpp <= 8) lpDD->AttachPalette(true);
    else DDGetPixelFormat();
    lpDDClipper = 1;
    DDShowCursorOn();
    return 0;
}

void DDGetPixelFormat()
{
    if (lpDTCon || !lpDD) return;
    uint32_t nMasks[3];
    int nBits;
    if (lpDD->Format() == platform::ePixelFormat::R5G6B5) {
        nMasks[0] = 0xF800; nMasks[1] = 0x07E0; nMasks[2] = 0x001F; nBits = 16;
    } else if (lpDD->Format() == platform::ePixelFormat::X8R8G8B8) {
        nMasks[0] = 0xFF0000; nMasks[1] = 0xFF00; nMasks[2] = 0xFF; nBits = 32;
    } else {
        return;
    }
    int32_t* pShift[3] = {&TexFormat.nRShift, &TexFormat.nGShift, &TexFormat.nBShift};
    int32_t* pMax[3] = {&TexFormat.nRMax, &TexFormat.nGMax, &TexFormat.nBMax};
    for (int k = 0; k < 3; ++k) {
        int nShift = 0;
        while (nShift < nBits && !((nMasks[k] >> nShift) & 1)) ++nShift;
        *pShift[k] = nShift;
        if (nMasks[k]) *pMax[k] = static_cast<int32_t>(nMasks[k] >> nShift);
    }
}

void DDEnd()
{
    if (lpDD) {
        for (int32_t i = 0; DDMode.lpSurfaceTable && i < DDMode.nSurfaceCount; ++i)
            DDReleaseSurface(&DDMode.lpSurfaceTable[i]);
        lpDDClipper = 0;
        lpDDPalette = 0;
        DDReleaseSurface(&BackBuffer);
        DDReleaseSurface(&PrimarySD);
        DDReleaseSurface(&FadeSD);
        if (lpDD->LiveSurfaces()) ShowMesBox(kMsgLeak, "DirectDraw", platform::MB_ICONERROR);
        delete lpDD;
        lpDD = nullptr;
        delete lpDDCon;
        lpDDCon = nullptr;
    }
    if (lpD3D) {
        for (int32_t i = 0; DDMode.lpSurfaceTable && i < DDMode.nSurfaceCount; ++i)
            DDReleaseSurface(&DDMode.lpSurfaceTable[i]);
        DDReleaseSurface(&WorkSD);
        DDReleaseSurface(&VirBackBuffer);
        DDReleaseSurface(&BackBuffer);
        delete lpDevice;
        lpDevice = nullptr;
        lpD3D = 0;
        delete lpDTCon;
        lpDTCon = nullptr;
    }
}

void DDShutdown() { DDEnd(); }

void GetVideoMemory(int32_t* pTotalMB, int32_t* pFreeMB)
{
    uint64_t nTotal = 0, nFree = 0;
    if (lpDD) {
        nTotal = platform::VideoFacts().nVideoMemory;
        nFree = nTotal - std::min(nTotal, platform::VideoMemoryInUse());
    }
    if (pTotalMB) *pTotalMB = static_cast<int32_t>(std::min<uint64_t>(nTotal >> 20, INT32_MAX));
    if (pFreeMB) *pFreeMB = static_cast<int32_t>(std::min<uint64_t>(nFree >> 20, INT32_MAX));
}
