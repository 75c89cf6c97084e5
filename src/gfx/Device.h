// The graphics library's device: one back end, chosen at start-up, over the
// software stand-ins of Direct3D 9 (lpDTCon) or DirectDraw 7 (lpDDCon).
// Whichever context pointer is non-null tells every DD function its path.
#pragma once
#include "gfx/Surface.h"
#include "platform/messages.h"
#include "platform/video.h"

#include <cstdint>
#include <functional>
#include <string>

using HRESULT = int32_t;

struct RGBTRIPLE {
    uint8_t rgbtBlue, rgbtGreen, rgbtRed;
};

struct PALETTEENTRY {
    uint8_t peRed, peGreen, peBlue, peFlags;
};
constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_EXPLICIT = 0x02;

// Shifts and maxima (mask >> shift) of red, green, blue and alpha.
struct DDCOLORFORMAT {
    int32_t nRShift, nGShift, nBShift, nAShift;
    int32_t nRMax, nGMax, nBMax, nAMax;
};
extern DDCOLORFORMAT TexFormat;
extern DDCOLORFORMAT BackFormat;

// The Direct3D context.
struct DDDEVICEDATA {
    platform::ePixelFormat fmtBackBuffer = platform::ePixelFormat::None;
    platform::ePixelFormat fmtTexture = platform::ePixelFormat::None;
    platform::tDeviceParams d3dpp;
    uint32_t nAdapter = 0;
    int32_t DeviceType = 0;
    platform::ePixelFormat fmtAdapter = platform::ePixelFormat::None;
    platform::tVideoFacts d3dCaps;
    int32_t bPow2 = 0;
    int32_t bSquareOnly = 0;
    int32_t bDynamicTexture = 0;
    int32_t bVirBackBuffer = 0;
    DDSURFACEDATA* lpRestTarget = nullptr;
    int32_t bCopyVirBackBuffer = 0;
    RGBTRIPLE rgbTransmit = {};
    RGBTRIPLE rgbTransmitSrc = {};
    uint32_t dwTransmit_32 = 0;
    uint32_t dwColorKey = 0;
    uint16_t wTransmit_16 = 0;
    uint16_t wTransmitBack_16 = 0;
    int32_t bInScene = 0;
    uint32_t dwDrawColor = 0xFFFFFFFF;
    int32_t dwColorOp = 4;
    int32_t dwAlphaOp = 4;
    int32_t nTextureId = 0;
    int32_t nFontId = 0;
    std::string strError;
};

// The DirectDraw context.
struct DDDRAWDATA {
    RGBTRIPLE rgbTransmit = {};
    RGBTRIPLE rgbTransmitSrc = {};
    int32_t nFontId = 0;
};

extern DDDEVICEDATA* lpDTCon;
extern DDDRAWDATA* lpDDCon;

// Mode values, set by DDInit.
struct DDMODE {
    int32_t bD3D = 0;
    platform::HWND hWnd = nullptr;
    int32_t nWidth = 0, nHeight = 0;
    int32_t nBpp = 0;
    int32_t bWindowMode = 0;
    int32_t nBackBufferCount = 0;
    int32_t nRefreshRate = 0;
    int32_t bUseRefresh = 0;
    DDSURFACEDATA* lpSurfaceTable = nullptr;
    cSurfaceDesc* lpDescTable = nullptr;
    int32_t nSurfaceCount = 0;
    int32_t bInitialized = 0;
};
extern DDMODE DDMode;
extern int32_t bVSync;
extern int32_t bDDReady;

// Device objects.
extern int32_t lpD3D; // the Direct3D object exists
extern platform::cVideoDevice* lpDevice;
extern platform::cDDDisplay* lpDD;
extern int32_t lpDDClipper;
extern int32_t lpDDPalette;

// Fixed surface records.
extern DDSURFACEDATA BackBuffer;
extern DDSURFACEDATA PrimarySD;
extern DDSURFACEDATA FadeSD;
extern DDSURFACEDATA VirBackBuffer;
extern DDSURFACEDATA WorkSD;

// DirectDraw set-up codes.
enum : int32_t {
    CREATEEX_ERR = 1, SETCOOPLEVEL_ERR = 2, SETDISPLAYMODE_ERR = 3, CREATESURFACE_ERR = 4,
    GETATTACHEDSURFACE_ERR = 5, CREATEPALETTE_ERR = 6, SETPALETTE_ERR = 7, CLIPPER_ERR = 10, SETHWND_ERR = 11,
    SETCLIPPER_ERR = 12,
};
// DDCreateSurfaceFromFile codes beside negative results.
enum : int32_t { LOADIMAGE_ERR = 8, SETCOLORKEY_ERR = 9 };

bool DDInit(int32_t bD3D, platform::HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t bVSyncIn,
            int32_t bWindowMode, int32_t nBackBufferCount, int32_t nRefreshRate, int32_t bUseRefresh,
            DDSURFACEDATA* lpSurfaceTable, cSurfaceDesc* lpDescTable, int32_t nSurfaceCount, int32_t nUnused);
bool DDInitD3D(platform::HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nBackBufferCount);
int32_t DDInitFullScreen(platform::HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nBackBufferCount);
int32_t DDInitWindow(platform::HWND hWnd);
void DDGetPixelFormat();
void DDEnd();
void DDShutdown();
bool DDCheckInitError(int32_t nCode);
void DDSetDefaultRenderStates();
// min + rand() % (max - min + 1) for a and b in either order, from the
// Windows C run-time library's generator (base/Random.h); the span is 64-bit,
// so the full int32 range does not trap.
int32_t DDRandom(int32_t a, int32_t b);
void DDSeedRandom(uint32_t nSeed); // srand
// Direct3D draw states' defaults (the draw colour, colour and alpha operations).
void DDResetDrawStates();

// What the graphics library asks of the window: the window module installs
// these; the defaults keep a cursor count and do nothing else.
struct tDDWindowServices {
    std::function<void(int32_t nCmd)> ShowWindow;                  // SW_* below
    std::function<int32_t(int32_t bShow)> ShowCursor;              // the display count after the call
    std::function<void()> SetFullScreenStyle;                      // WS_EX_TOPMOST, WS_POPUP
    std::function<bool(int32_t nFps, int32_t bMeasure, DDSURFACEDATA* lpSD)> CheckFrameDue;
    std::function<void(uint32_t nMs)> Sleep;
};
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINNOACTIVE = 7;
void DDSetWindowServices(const tDDWindowServices& services);
tDDWindowServices& DDWindowServices();
int32_t DDCursorCount(); // the default ShowCursor's display count (tests)
// One ShowCursor through the services: the display count after it.
int32_t DDShowCursor(int32_t bShow);
// Hides the cursor (until the display count is negative) or shows it (until it is not).
void DDHideCursor();
void DDShowCursorOn();

// Owners of device objects outside TextureList (fonts, digit strips) register
// here: OnLostDevice runs before a Direct3D reset, Restore after every restore.
struct tDDRestoreHook {
    std::function<void()> OnLostDevice;
    std::function<void()> Restore;
};
int32_t DDAddRestoreHook(const tDDRestoreHook& hook);
void DDRemoveRestoreHook(int32_t nId);
void DDRunLostDeviceHooks();
void DDRunRestoreHooks();

// Device-loss restore (window thread, answering UM_RESTORE_DEVICE).
int32_t DDRestoreSurface();
bool DDRestore();
bool DDReloadSurface(DDSURFACEDATA* lpSD, int32_t nBpp);
// Test hooks: simulate a lost device (Direct3D) or lost surfaces (DirectDraw).
void DDSimulateDeviceLoss(bool bResettable);

// Video memory in whole megabytes (truncated), total and free, as the
// DirectDraw object reports it; both 0 without one (the Direct3D back end).
void GetVideoMemory(int32_t* pTotalMB, int32_t* pFreeMB);
