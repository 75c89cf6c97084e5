#include "app/AppServices.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "ui/BootDialog.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"
#include "ui/NameEntryDialog.h"
#include "ui/Window.h"
#include "app/FrameTimer.h"
#include "app/Input.h"
#include "app/KeyConfig.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/ScriptedKeys.h"
#include "app/StageLoader.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "gfx/Device.h"
#include "gfx/DisplayReport.h"
#include "gfx/Messages.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "gfx/Shape.h"
#include "sound/Bgm.h"
#include "sound/SoundEffect.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>
#include <list>
#include <new>
#include <string>
#include <vector>

bool GraphicsReady() { return lpDTCon != nullptr || lpDDCon != nullptr; }

void LogFontCaches()
{
    if (!GraphicsReady()) return;
    if (Fonts[0].m_lpFastFont_FullAdd) LogReport("Font10 : %d", Fonts[0].m_lpFastFont_FullAdd->m_nCount);
    if (Fonts[1].m_lpFastFont_FullAdd) LogReport("Font16 : %d", Fonts[1].m_lpFastFont_FullAdd->m_nCount);
}

namespace {

void InitMusic()
{
    // Five built-in tunes from the title's entry on; the window's UM_BGM sets them from the project.
    Music.Init(1, BgmOggTable, BgmMidiTable, kBgmEntries);
}

int InitSound(int32_t nVolume)
{
    // No box here: a failure to start DirectSound fails start-up with a debug-log line.
    if (!DS_Init(nullptr, 22050, 8, 1)) {
        LogDebug("DS_Init\x8E\xB8\x94s\x81I"); // DS_Init失敗！
        return 0;
    }
    LogDebug("DSCreate");
    DS_LoadSounds(&SoundTable, &SoundDescs, nVolume);
    return 1;
}

void PlaySound(platform::WPARAM nEntry)
{
    // No table without a sound device: every sound is silent then.
    cCheckedVector<DSSOUNDDATA>* pSounds = DS_GetSounds();
    if (!pSounds) return;
    DS_Play(pSounds->At(static_cast<int32_t>(nEntry)), 0);
}

// ---------------------------------------------------------------- graphics

// Palette and transparent colour from the palette picture, with the
// project's transparent colour when its switch is on. A picture that fails
// ends start-up with the box that names it, as the other start-up pictures
// do (a silent end would look like a player closed as asked).
int LoadPaletteAndTransmit()
{
    if (!lpDTCon && !lpDD) return 1; // no DirectDraw palette object
    const char* szFile = Desc_Fixed[FIX_PALETTE].szFile;
    if (!DDLoadPaletteFromFile(MainPalette, szFile, g_nWindowMode)) {
        LogReport("%s : the palette cannot be read from this picture", szFile);
        ErrorBoxF(kMsgLoadFailed, szFile);
        return 0;
    }
    std::memcpy(WorkPalette, MainPalette, sizeof MainPalette);
    const uint8_t r = SystemData.m_KeyColourR, g = SystemData.m_KeyColourG, b = SystemData.m_KeyColourB;
    if (!SystemData.m_FullColour || g_nColorDepth == 16) {
        if (!DDSetTransmit(szFile)) {
            LogReport("%s : the transparent colour cannot be read from this picture", szFile);
            ErrorBoxF(kMsgLoadFailed, szFile);
            return 0;
        }
        // At 16 bits the project's colour is the one that stands for transparency in the picture files.
        if (SystemData.m_FullColour) {
            RGBTRIPLE& src = lpDTCon ? lpDTCon->rgbTransmitSrc : lpDDCon->rgbTransmitSrc;
            src.rgbtRed = r;
            src.rgbtGreen = g;
            src.rgbtBlue = b;
        }
        return 1;
    }
    DDSetTransmitRGB(r, g, b);
    return 1;
}

bool InitGraphicsDevice(int nShowCmd)
{
    bool bOk = DDInit(SystemIni.Direct3D, nullptr, 640, 480, g_nColorDepth, g_bVSync, g_nWindowMode, 1, 60, g_bVSync,
                      Off_Fixed, Desc_Fixed, kFixedSurfaces, 0);
    if (!bOk && SystemIni.Direct3D) {
        DDEnd();
        SystemIni.Direct3D = 0;
        platform::ShowMainWindow(!g_nWindowMode || nShowCmd == 3, !g_nWindowMode);
        bOk = DDInit(0, nullptr, 640, 480, g_nColorDepth, g_bVSync, g_nWindowMode, 1, 60, g_bVSync, Off_Fixed,
                     Desc_Fixed, kFixedSurfaces, 0);
    }
    if (!bOk) return false;
    // The back end in use and the VSync it kept (a display that keeps its rate turns it off).
    g_nBackEnd = lpDTCon ? BACKEND_DIRECT3D : BACKEND_DIRECTDRAW;
    g_bVSync = bVSync;
    return true;
}

int InitGraphics(int nShowCmd)
{
    // From the tables as a new run has them: start-up may run more than once in a process.
    InitSurfaceDescs();
    InitFontDescs();
    InitFontDigitDescs();
    // Unlinked, as a new run has them: only a Direct3D start links them below.
    for (DDSURFACEDATA& sd : Off_Fixed) sd.lpLinked = nullptr;
    if (!InitGraphicsDevice(nShowCmd)) return 0;
    if (lpDTCon) {
        // テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\nSystem.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。
        lpDTCon->strError = "\x83" "e\x83N\x83X\x83`\x83\x83\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I\n\x83r\x83" "f\x83I\x83J\x81[\x83h\x82\xCC\x90\xAB\x94\\\x82\xAA\x8F\\\x95\xAA\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x82\xA9\x82\xE0\x82\xB5\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81" "B\nSystem.ini\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x81uDirect3D=0\x81v\x82\xC9\x95\xCF\x8DX\x82\xB5\x82\xC4" "Direct3D\x82\xF0\x96\xB3\x8C\xF8\x82\xC9\x82\xB7\x82\xEA\x82\xCE\x89\xFC\x91P\x82\xB3\x82\xEA\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B";
        // A mirror or second copy draws from its partner's texture; DirectDraw
        // never reads the links, each record there being a surface of its own.
        LinkSurfaceTable();
    }
    return 1;
}

// Debug.bmp and Symbol.bmp now; the scenes load the rest.
int LoadFixedSurfaces()
{
    int32_t aEntries[] = {FIX_DEBUG, FIX_SYMBOL};
    return DDLoadSurfaces(Off_Fixed, aEntries, 2) ? 1 : 0;
}

// The project's face and the font-cache setting of the back end, then the
// second font's glyph and centring switches from the project.
int CreateFonts()
{
    AdjustFontDescs(SystemData.m_FontFace, lpDTCon ? SystemIni.D3D_FontCache : SystemIni.DD_FontCache);
    if (!DDCreateFonts(Fonts, FontDescs, kFixedFonts)) return 0;
    Fonts[1].bGlyph = SystemData.m_FontSwitch;
    Fonts[1].bCentre = SystemData.m_FontSetting;
    if (!DDCreateDigitSurfaces(Off_FontDigits, Desc_FontDigits, kFixedFonts, Fonts, FontDescs)) return 0;
    return 1;
}

void ReleaseGraphics()
{
    for (Font& f : Fonts) f.Release();
    for (DDSURFACEDATA& sd : Off_FontDigits) DDReleaseSurface(&sd);
    if (g_nWindowMode) DDShutdown();
    else DDEnd();
}

bool StageRateAbove60()
{
    return lpPlayScene && AppHooks.GetStageFrameRate && AppHooks.GetStageFrameRate() > 60;
}

int PresentFrameDD()
{
    if (lpDTCon) return DDFlip(SceneManager.m_nFrameRate, 0, nullptr);
    if (!lpDD) return 1;
    if (g_nWindowMode) {
        if (!StageRateAbove60()) DDWaitForVerticalBlank();
        DDBltToPrimary();
    } else if (!g_bBlitFlag && !StageRateAbove60()) {
        DDFlipPrimary();
    } else {
        DDBltToPrimary();
    }
    return 1;
}

// One lost record: a video-memory picture is read again from its file; one
// made empty has no file to read (that reload does nothing) and is left
// flagged for its owner to draw again. False when the reload fails.
bool RestoreSurface(DDSURFACEDATA& sd)
{
    if (!sd.lpDDData || !sd.lpDDData->lpDDSurface || !sd.lpDDData->lpDDSurface->bLost) return true;
    lpDD->Restore(sd.lpDDData->lpDDSurface);
    if (sd.nMemoryType != 0) return true;
    sd.bLost = 1;
    return DDReloadSurface(&sd, DDMode.nBpp);
}

bool RestoreSurface(std::vector<DDSURFACEDATA>& vSurfaces)
{
    for (DDSURFACEDATA& sd : vSurfaces)
        if (!RestoreSurface(sd)) return false;
    return true;
}

bool RestoreSurface(std::list<DDSURFACEDATA>& lSurfaces)
{
    for (DDSURFACEDATA& sd : lSurfaces)
        if (!RestoreSurface(sd)) return false;
    return true;
}

// DirectDraw: a lost primary restores the device's surfaces, the picture
// collections of the play and the front end, then the digit strips.
int RestoreLostSurfacesDD()
{
    if (lpDTCon || !lpDD || !lpDD->Primary()->bLost) return 1;
    if (!DDRestore()) return 0;
    if (!RestoreSurface(Off_Bmp) || !RestoreSurface(Off_Effect) || !RestoreSurface(Off_Sword) ||
        !RestoreSurface(Off_Picture) || !RestoreSurface(Off_Scene) || !RestoreSurface(Off_Msg))
        return 0;
    for (int i = 0; i < kFixedFonts; ++i) {
        DDSURFACEDATA& sd = Off_FontDigits[i];
        if (!sd.lpDDData || !sd.lpDDData->lpDDSurface || !sd.lpDDData->lpDDSurface->bLost) continue;
        lpDD->Restore(sd.lpDDData->lpDDSurface);
        if (sd.nMemoryType == 0) DDRenderDigitStrip(&sd, Fonts[i]);
    }
    return 1;
}

void DrawFps(int32_t nShowFps, const char* szText)
{
    if (!GraphicsReady()) return;
    if (nShowFps == 2) Fonts[0].Printf(&BackBuffer, 549, 469, "%s", szText);
    else Fonts[1].PrintfWindow(&BackBuffer, 495, 463, 0, 0, "%s", szText);
}

uint32_t PackEntry(const PALETTEENTRY& e)
{
    return uint32_t(e.peFlags) << 24 | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
}

PALETTEENTRY UnpackEntry(uint32_t n)
{
    return {static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n),
            static_cast<uint8_t>(n >> 24)};
}

void InstallGraphics()
{
    AppHooks.InitGraphics = InitGraphics;
    AppHooks.WriteDisplayReport = [] { WriteDisplayReport(1); };
    AppHooks.LoadPalette = LoadPaletteAndTransmit;
    AppHooks.LoadFixedSurfaces = LoadFixedSurfaces;
    AppHooks.CreateFonts = CreateFonts;
    AppHooks.ReleaseGraphics = ReleaseGraphics;
    // The primary shows the frame last presented; the back buffer may be half drawn by now.
    AppHooks.RepaintFrame = [] {
        if (lpDD && lpDD->Primary()) platform::RepaintMainWindow();
    };
    AppHooks.RealizePalette = [] {
        if (lpDD && lpDD->Primary() && lpDD->PaletteAttached()) lpDD->AttachPalette(true);
    };
    AppHooks.PresentFrame = PresentFrameDD;
    AppHooks.RestoreLostSurfaces = RestoreLostSurfacesDD;
    // Only a lost device is restored: a reactivation while the device works
    // would release every texture and the back buffer and then refuse the reset.
    AppHooks.RestoreDevice = [] { DDRestoreSurface(); };
    AppHooks.SetDialogMode = [](int bOn) { DDSetDialogMode(bOn); };
    AppHooks.DrawFps = DrawFps;
    AppHooks.PrintBmpText = [](const void* pSheet, int x, int y, const char* szText) {
        DDPrintBmpText(&BackBuffer, x, y, 8, 16, static_cast<DDSURFACEDATA*>(const_cast<void*>(pSheet)), "%s", szText);
    };
    AppHooks.LoadBlendTable = [](const char* szFile) { return DDLoadBlendTable(BlendTable, szFile) ? 1 : 0; };
    AppHooks.LoadMasterPalette = [](uint32_t* pPalette256) {
        if (!DDLoadPaletteFromFile(MainPalette, Desc_Fixed[FIX_PALETTE].szFile, g_nWindowMode)) return 0;
        for (int i = 0; i < 256; ++i) pPalette256[i] = PackEntry(MainPalette[i]);
        return 1;
    };
    AppHooks.SetPalette = [](const uint32_t* pPalette256, int nFirst, int nCount) {
        for (int i = 0; i < 256; ++i) MainPalette[i] = WorkPalette[i] = UnpackEntry(pPalette256[i]);
        DDSetPaletteEntries(nFirst, nCount, &WorkPalette[nFirst < 0 ? 0 : nFirst & 255]);
    };
    AppHooks.CycleWorkPalette = [] {
        uint32_t aPalette[256];
        for (int i = 0; i < 256; ++i) aPalette[i] = PackEntry(WorkPalette[i]);
        CyclePaletteGroups(aPalette);
        for (int i = 208; i < 240; ++i) WorkPalette[i] = UnpackEntry(aPalette[i]);
        DDSetPaletteEntries(208, 32, &WorkPalette[208]);
    };

    // What the graphics library asks of the window.
    tDDWindowServices services;
    services.ShowWindow = [](int32_t nCmd) {
        // A lost full-screen device is not minimised (SW_SHOWMINNOACTIVE):
        // here nothing loses it (the software device keeps its pixels, and
        // full screen is a desktop-sized window with no display mode to give
        // up), so only a simulated loss asks it. Its restore comes with the
        // next activation either way.
        if (nCmd == SW_SHOWNORMAL && platform::HasMainWindow()) platform::ShowMainWindow(false, g_nWindowMode == 0);
    };
    // The pointer over the window follows the display count: hidden over a
    // full-screen game, shown over its dialogs and boxes and in a window.
    services.ShowCursor = [](int32_t bShow) { return static_cast<int32_t>(platform::ShowCursor(bShow != 0)); };
    services.SetFullScreenStyle = [] {}; // start-up shows a full-screen window over the whole desktop
    services.CheckFrameDue = [](int32_t nFps, int32_t bMeasure, DDSURFACEDATA* lpSD) {
        return CheckFrameDue(nFps, bMeasure, lpSD);
    };
    services.Sleep = [](uint32_t nMs) { platform::Sleep(nMs); };
    DDSetWindowServices(services);
}

} // namespace

// Dialogs run their modal loops on the main thread over the last game frame.
static void InstallDialogs()
{
    platform::tDialogHooks hooks;
    hooks.PumpOnce = platform::PumpWindowOnce;
    hooks.GetBackdrop = [](platform::tPixels& frame) {
        std::vector<uint32_t> vPixels;
        if (!platform::GetLastShownFrame(vPixels)) return false;
        frame.Create(640, 480, platform::ePixelFormat::X8R8G8B8);
        for (int y = 0; y < 480; ++y) std::memcpy(frame.Row(y), &vPixels[static_cast<size_t>(y) * 640], 640 * 4);
        return true;
    };
    // The start-up dialog comes before start-up shows the window; later a
    // dialog is drawn over the picture as the window stands, full screen kept.
    hooks.ShowWindow = [] {
        platform::ShowMainWindow(false, platform::IsMainWindowFullScreen());
        ReportScriptedDialog();
    };
    // Once the player's close has begun no answer is waited for (a window
    // another program destroyed begins it too): every dialog open or asked
    // for ends as its close ends it (cancelled), the ones under a box too, so
    // one close ends every modal level and then the player.
    hooks.IsQuitting = [] { return platform::AreBoxesAnsweredAtOnce(); };
    platform::SetDialogHooks(std::move(hooks));
    // Boxes are drawn in the window once it shows; those of other threads
    // are shown by the window thread while their thread waits.
    platform::SetMessageBoxPresenter([](const std::string& text, const std::string& caption, uint32_t nType) {
        if (!platform::IsMainWindowShown()) return -1;
        if (!platform::IsMainThread()) return static_cast<int>(RequestMessageBox(text, caption, nType));
        return platform::ShowDialogMessageBox(text, caption, nType);
    });

    DialogServices.GetEnglish = [] { return SystemIni.English; };
    DialogServices.GetGameTitle = [] { return std::string(GetGameTitle()); };
    DialogServices.SuspendWorkers = SuspendWorkers;
    DialogServices.ResumeWorkers = ResumeWorkers;
    AppHooks.ChooseDrawMode = ChooseDrawMode;
    AppHooks.RemoveKeyboardHook = UnhookKeyboard;
}

// The dialogs of the window's requests, on the name or path they edit.
int RunRequestDialog(uint32_t nMsg, std::string* pText)
{
    cDialog* pDialog = nullptr;
    switch (nMsg) {
    case UM_NAME_ENTRY: pDialog = new (std::nothrow) cNameEntryDialog(102, nullptr, 1, &WindowList, pText); break;
    case UM_LOAD_STAGE: pDialog = new (std::nothrow) cFileDialog(104, nullptr, 1, &WindowList, pText, 0); break;
    case UM_LOAD_REPLAY: pDialog = new (std::nothrow) cFileDialog(104, nullptr, 1, &WindowList, pText, 1); break;
    case UM_SAVE_REPLAY: pDialog = new (std::nothrow) cFileDialog(104, nullptr, 1, &WindowList, pText, 2); break;
    default: return 0;
    }
    if (!pDialog) return -1;
    platform::LRESULT nResult = pDialog->DoModal(0);
    delete pDialog;
    return nResult ? 1 : 0;
}

void InstallAppServices()
{
    InstallDialogs();
    InstallGraphics();
    InstallStageLoader();
    AppHooks.SeedRandom = DDSeedRandom;
    AppHooks.UpdateControllerInput = [] { UpdateControllerInput(); };
    AppHooks.ReleaseInput = [] { platform::ShutdownInput(); };
    AppHooks.InitMusic = InitMusic;
    AppHooks.InitSound = InitSound;
    AppHooks.ReleaseSound = DS_Release;
    AppHooks.ReleaseMusic = [] { Music.Release(); };
    AppHooks.PlaySound = PlaySound;
    AppHooks.RunRequestDialog = RunRequestDialog;
    AppHooks.GetBlinkStep = [] { return SystemData.m_BlinkStep; };
    AppHooks.IsPaletteCycleOn = [] { return SystemData.m_PaletteBlink != 0; };
    AppHooks.StopBgm = [] {
        if (Music.IsInit()) Music.Stop();
    };
}
