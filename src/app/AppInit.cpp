#include "app/AppInit.h"

#include "app/AppHooks.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "flow/ParamTable.h"
#include "project/Globals.h"
#include "project/PathTable.h"
#include "stagedata/StageLoad.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/video.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

int32_t g_nBackEnd = BACKEND_NONE;
int32_t g_nWindowMode = 1;
int32_t g_nColorDepth = 32;
int32_t g_bBlitFlag = 0;
int32_t g_bVSync = 0;
int32_t g_bStageAtStart = 0;

const char* GetGameTitle() { return "Tarnwick"; }

namespace {
constexpr int SW_MAXIMIZE = 3;

// The stage named at start, in its newest numbered version. A missing file is
// a report line and the title; a file that cannot be played fails start-up.
bool StartStageAtStart()
{
    char* szName = SystemIni.FreeStage;
    FindNewestVersionFile(szName, szName, kStageFileExt);
    if (!platform::FileExists(szName)) {
        LogBoth("\x81u%s\x81v\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I", szName); // 「%s」の読み込みに失敗しました！
        szName[0] = 0;
        return true;
    }
    if (!AppHooks.StartStageAtStart) {
        LogReport("%s : not played, there is no stage play in this build", szName);
        szName[0] = 0;
        return true;
    }
    if (!AppHooks.StartStageAtStart(szName)) return false;
    g_bStageAtStart = 1;
    SceneManager.m_nGameMode = 2;
    SceneManager.m_nRanking = 1;
    SceneManager.m_nTitleChoice = 3;
    SceneManager.m_nCurrentType = SCENE_PLAY;
    SceneManager.m_nPrevType = SCENE_TITLE;
    return true;
}
} // namespace

bool AppInit(const char* szCmdLine, int nShowCmd)
{
    platform::BeginTimerPeriod(1);
    if (AppHooks.SeedRandom) AppHooks.SeedRandom(platform::GetTicks());
    InitParamTable();

    CreateStartupFolders();
    InstallProjectPalettes();

    SetIniDefaults(SystemIni, kDefaultIniKeys);
    if (!ReadSystemIni("System.ini", SystemIni, kDefaultIniKeys)) {
        LogError("System.ini \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I"); // System.ini の読み込みに失敗しました！
        SetIniDefaults(SystemIni, kDefaultIniKeys);
    }
    // "Direct3D" 2 or more asks with the start-up dialog; until the dialog
    // toolkit installs it, the choice is Direct3D.
    if (SystemIni.Direct3D >= 2) {
        int nMode = AppHooks.ChooseDrawMode ? AppHooks.ChooseDrawMode() : 1;
        if (nMode < 0) return false;
        SystemIni.Direct3D = nMode == 1 ? 1 : 0;
    }

    if (szCmdLine && *szCmdLine) std::snprintf(SystemIni.FreeStage, sizeof SystemIni.FreeStage, "%s", szCmdLine);

    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nFadeStep = 10;

    // Window mode and VSync. This host counts as Windows 6.0 or later, so a
    // full-screen DirectDraw "VSync" of 2 blits.
    if (SystemIni.Direct3D) {
        g_nWindowMode = SystemIni.WindowMode != 0;
        if (SystemIni.VSync >= 2) SystemIni.VSync = 1;
    } else if (SystemIni.WindowMode) {
        g_nWindowMode = 1;
        SystemIni.VSync = 0;
    } else {
        g_nWindowMode = 0;
        if (SystemIni.VSync >= 2) SystemIni.VSync = 0;
    }

    // Colour depth: a 24-bit desktop counts as 32 bits (frames reach the window
    // as 32-bit XRGB); the project's preferred full-screen depth comes with its
    // system record, 32 until then.
    int32_t nDesktop = platform::GetDesktopBitsPerPixel();
    if (SystemIni.Bpp == 0) SystemIni.Bpp = g_nWindowMode ? nDesktop : 32;
    g_nColorDepth = SystemIni.Bpp;
    bool bValid = g_nColorDepth == 16 || g_nColorDepth == 32 || (g_nColorDepth == 8 && !SystemIni.Direct3D && !g_nWindowMode);
    if (g_nWindowMode && g_nColorDepth != nDesktop) bValid = false;
    if (!bValid) {
        if (g_nWindowMode && (g_nColorDepth == 16 || g_nColorDepth == 32))
            ErrorBoxF("%s", "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I\x0A\x83""E\x83""C\x83\x93\x83h\x83""E\x83\x82\x81[\x83h\x82\xC5\x82\xCDSystem.ini\x82\xCC\x90\xDD\x92\xE8\x82\xC6\x89\xE6\x96\xCA\x82\xCC\x90""F\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8D\x87\x82\xED\x82\xB9\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I"); // 画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！
        else
            ErrorBoxF("%s", "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I\x0ASystem.ini\x82\xC6\x89\xE6\x96\xCA\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8C\xA9\x92\xBC\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I"); // 画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！
        return false;
    }
    if (SystemIni.Direct3D && g_nWindowMode && SystemIni.WindowMode == 2) platform::SetMainWindowResizable(true);

    platform::SetMainWindowTitle(GetGameTitle());

    g_bVSync = SystemIni.VSync != 0;
    if (g_nColorDepth == 8) SystemIni.DD_VideoStretch = 0;

    // The graphics service may fall back from Direct3D to DirectDraw and turn
    // VSync off; it sets the back end and VSync in use.
    g_nBackEnd = SystemIni.Direct3D ? BACKEND_DIRECT3D : BACKEND_DIRECTDRAW;
    if (AppHooks.InitGraphics && !AppHooks.InitGraphics()) return false;
    // Without the graphics library the window's presenter paces a VSync present.
    platform::SetPresentVSync(g_nBackEnd == BACKEND_DIRECT3D && g_bVSync);

    if (g_nWindowMode && WindowData.LoadFile(PathTable[PATH_WINDOW])) {
        platform::MoveMainWindow(WindowData.m_nX, WindowData.m_nY);
        if (SystemIni.Direct3D && SystemIni.WindowMode == 2)
            platform::SetMainWindowClientSize(WindowData.m_nWidth, WindowData.m_nHeight);
        if (WindowData.m_bMaximized) nShowCmd = SW_MAXIMIZE;
    }
    if (g_nBackEnd == BACKEND_DIRECT3D || g_nWindowMode)
        platform::ShowMainWindow(nShowCmd == SW_MAXIMIZE, !g_nWindowMode);
    else
        platform::ShowMainWindow(true, true);

    // DirectDraw presents by blit in a window, with VSync off, and on a
    // monitor slower than the frame rate.
    g_bBlitFlag = g_nBackEnd == BACKEND_DIRECTDRAW &&
                  (g_nWindowMode || !g_bVSync || platform::VideoFacts().nRefreshRate < 60) ? 1 : 0;

    if (AppHooks.InitInput && !AppHooks.InitInput()) return false;
    if (AppHooks.InitSound && !AppHooks.InitSound()) return false;

    if (SystemIni.FreeStage[0] && !StartStageAtStart()) return false;

    return true;
}

void AppExit()
{
    platform::EndTimerPeriod(1);
    if (AppHooks.ReleaseSound) AppHooks.ReleaseSound();
    SceneManager.DeleteAllScenes();
    if (AppHooks.ReleaseGraphics) AppHooks.ReleaseGraphics();
    if (AppHooks.RemoveKeyboardHook) AppHooks.RemoveKeyboardHook();
    if (AppHooks.ReleaseInput) AppHooks.ReleaseInput();
}
