#include "app/GameLoop.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/FrameTimer.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "base/Text.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/present.h"
#include "platform/video.h"

#include <exception>
#include <string>

int32_t nFrameFps = 0;

namespace {
uint64_t g_nLastFpsLog = 0;
int g_nFpsLines = 0;

void ShowFps(uint32_t nFps, uint32_t nFrameTime)
{
    if (SystemIni.ShowFps == 0) return;
    cAverage16& times = FpsDisplayTimes();
    times.Add(nFrameTime);
    std::string text;
    FormatStr(text, "FPS%2d(%2d)", static_cast<int>(nFps), static_cast<int>(times.Average()));
    if (AppHooks.DrawFps) {
        AppHooks.DrawFps(SystemIni.ShowFps, text.c_str());
        return;
    }
    // Without text output the figure goes to the report log instead: once a
    // second for the first ten lines, then once a minute.
    uint64_t nNow = platform::GetTicks64();
    if (nNow - g_nLastFpsLog >= (g_nFpsLines < 10 ? 1000u : 60000u)) {
        g_nLastFpsLog = nNow;
        ++g_nFpsLines;
        LogReportText(text);
    }
}
} // namespace

uint32_t GameLoop(void*)
{
    for (;;) {
        platform::tPostedMessage msg;
        if (platform::PeekThreadMessage(msg)) {
            if (msg.nMsg == platform::WM_QUIT) return 1;
            continue; // WM_APP of the handshake and anything else: dropped
        }
        if (!bActive) {
            platform::Sleep(1);
            continue;
        }
        if (!SceneManager.RunFrame()) {
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            return 1;
        }
    }
}

int cSceneManager::RunFrame()
{
    // The suspension gate: a modal dialog on the window thread holds the frame here.
    platform::WaitWhileSuspended();
    if (AppHooks.BeginFrame && !AppHooks.BeginFrame()) return 1;
    WaitFrame();
    RestartTimer();
    if (g_nBackEnd == BACKEND_DIRECTDRAW && !RestoreLostSurfaces()) return 0;

    // Controller 0 from the keyboard and joysticks (installed by the input service).
    if (AppHooks.UpdateControllerInput) AppHooks.UpdateControllerInput();

    try {
        SwitchScene(m_nCurrentType);
    } catch (const char* szText) {
        LogFatal("%s", szText ? szText : "");
    } catch (const std::exception& e) {
        LogFatal("%s", e.what());
    }
    if (cScene* pScene = GetCurrentScene()) pScene->Run();

    uint32_t nFps = CountFps(1);
    uint32_t nFrameTime = MeasureFrameTime(1);
    if (lpPlayScene) nFrameFps = static_cast<int32_t>(nFps);
    ShowFps(nFps, nFrameTime);
    PresentFrame();
    return 1;
}

void WaitFrame()
{
    if (g_nBackEnd != BACKEND_DIRECTDRAW) return;
    while (!IsFrameDue(SceneManager.m_nFrameRate)) platform::Sleep(1);
}

void PresentFrame()
{
    if (AppHooks.PresentFrame) {
        if (!AppHooks.PresentFrame() && g_nBackEnd == BACKEND_DIRECT3D && g_nWindowMode)
            platform::SendMainWindowMessage(UM_RESTORE_DEVICE);
        return;
    }
    // No graphics library yet: the placeholder frame, paced as the Direct3D present paces.
    if (g_nBackEnd == BACKEND_DIRECT3D) {
        if (g_bVSync) {
            platform::WaitForVerticalBlank();
        } else {
            while (!CheckFrameDue(SceneManager.m_nFrameRate, 0, nullptr)) platform::Sleep(1);
        }
    }
    if (const uint32_t* pPixels = GetPlaceholderFrame()) platform::PresentFrame({pPixels, 640, 480, 640});
}

int RestoreLostSurfaces()
{
    if (g_nBackEnd != BACKEND_DIRECTDRAW || !AppHooks.RestoreLostSurfaces) return 1;
    return AppHooks.RestoreLostSurfaces();
}
