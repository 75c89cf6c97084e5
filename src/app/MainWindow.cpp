#include "app/MainWindow.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "platform/clock.h"
#include "platform/editorlink.h"
#include "platform/fs.h"
#include "platform/window.h"

#include <cstring>
#include <vector>

std::atomic<int32_t> nNameEntryDone{0};
std::atomic<int32_t> nFileDialogDone{0};
std::atomic<int32_t> nFileDialogResult{0};
std::atomic<int32_t> nStageBgmLoop{0};
cWindowData WindowData;

namespace {
platform::tWindowRect g_rcClient;

void SaveWindowPlace()
{
    if (SystemIni.WindowMode == 0 || !bRunning || platform::IsMainWindowMinimized()) return;
    platform::tWindowRect rect;
    if (!platform::GetMainWindowRect(rect)) return;
    WindowData.Set(rect.x, rect.y, rect.nWidth, rect.nHeight, platform::IsMainWindowMaximized() ? 1 : 0);
    WindowData.SaveFile("user_data\\Window.dat"); // a failed save is not reported
}

void CloseSequence()
{
    SaveWindowPlace();
    if (thPause.HasThread()) {
        LogDebug("WM_CLOSE thPause.m_hThread");
        if (AppHooks.AbortPlay) AppHooks.AbortPlay();
        platform::PostThreadMessage(thPause.GetThreadId(), platform::WM_QUIT);
        return;
    }
    LogDebug("WM_CLOSE \x90\xAC\x8C\xF7\x81I"); // WM_CLOSE 成功！
    platform::BeginThreadShutdown();
    if (AppHooks.StopBgm) AppHooks.StopBgm();
    thLoader.Exit();
    LogDebug("thPause.Exit()");
    thPause.Exit();
    thRanking.Exit();
    thGame.Exit();
    LogDebug("thGame.Exit()");
    DestroyMainWindow();
}

void RunDialogRequest(uint32_t nMsg, platform::WPARAM wParam)
{
    int nChosen = 0;
    if (AppHooks.SetDialogMode) AppHooks.SetDialogMode(1);
    SuspendWorkers();
    if (AppHooks.RunRequestDialog) nChosen = AppHooks.RunRequestDialog(nMsg, wParam);
    if (AppHooks.SetDialogMode) AppHooks.SetDialogMode(0);
    ResumeWorkers();
    if (nChosen < 0) {
        OutOfMemoryBox();
        nChosen = 0;
    }
    if (nMsg == UM_NAME_ENTRY) {
        nNameEntryDone = 1;
        return;
    }
    int32_t nResult = 0;
    if (nChosen > 0) nResult = AppHooks.RunRequestAction ? AppHooks.RunRequestAction(nMsg, wParam) : 1;
    nFileDialogResult = nResult;
    nFileDialogDone = 1;
}
} // namespace

platform::LRESULT MainWndProc(uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    using namespace platform;
    switch (nMsg) {
    case WM_DESTROY:
        LogDebug("WM_DESTROY");
        CloseMainQueue(); // both copies of the window handle are gone: later requests go nowhere
        if (bTestPlay) NotifyEditor(1);
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        GetMainWindowRect(g_rcClient);
        return 0;
    case WM_CLOSE:
        CloseSequence();
        return 0;
    case WM_ACTIVATEAPP:
        if (!bActive && wParam && g_nBackEnd == BACKEND_DIRECT3D && g_nWindowMode == 0)
            SendMainWindowMessage(UM_RESTORE_DEVICE);
        bActive = wParam ? 1 : 0;
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) PostMainWindowMessage(WM_CLOSE);
        return 0;
    case UM_NAME_ENTRY:
    case UM_LOAD_STAGE:
    case UM_LOAD_REPLAY:
    case UM_SAVE_REPLAY:
        RunDialogRequest(nMsg, wParam);
        return 0;
    case UM_PLAY_SE:
        if (AppHooks.PlaySound) AppHooks.PlaySound(wParam);
        return 0;
    case UM_BGM:
        if (wParam <= 4 && AppHooks.ChangeBgm) AppHooks.ChangeBgm(wParam, lParam);
        return 0;
    case UM_RESTORE_DEVICE:
        if (AppHooks.RestoreDevice) AppHooks.RestoreDevice();
        return 0;
    default:
        (void)lParam;
        return 0;
    }
}

void PlaySE(int32_t n) { platform::SendMainWindowMessage(UM_PLAY_SE, static_cast<platform::WPARAM>(n), 0); }

void PlayUserSE(int32_t k)
{
    int16_t n = static_cast<int16_t>(k);
    if (n == 0) return;
    platform::SendMainWindowMessage(UM_PLAY_SE, static_cast<platform::WPARAM>(n + 16), 0);
}

void PlayBGM(int32_t nMusic, int32_t nLoop)
{
    nStageBgmLoop = nLoop;
    platform::SendMainWindowMessage(UM_BGM, 4, nMusic);
}

int32_t RequestDialog(uint32_t nMsg, platform::WPARAM wParam)
{
    std::atomic<int32_t>& done = nMsg == UM_NAME_ENTRY ? nNameEntryDone : nFileDialogDone;
    done = 0;
    platform::SendMainWindowMessage(nMsg, wParam, 0);
    // The window may be gone (the request then went nowhere), or this thread
    // asked to quit: neither may leave the sender waiting for ever.
    while (done == 0 && platform::IsMainQueueOpen() && !platform::IsQuitPosted()) platform::Sleep(1);
    return done ? nFileDialogResult.load() : 0;
}

void DestroyMainWindow()
{
    platform::CallMainWindowProc(platform::WM_DESTROY);
    platform::DestroyMainWindow();
}

void cWindowData::Set(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t bMaximized)
{
    m_nX = x;
    m_nY = y;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bMaximized = bMaximized;
}

namespace {
int32_t GetInt32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
void PutInt32(std::vector<uint8_t>& v, int32_t n)
{
    uint32_t u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
int32_t Clamp(int32_t n, int32_t nMax) { return n < 0 ? 0 : (n > nMax ? nMax : n); }
} // namespace

int cWindowData::LoadFile(const char* szName)
{
    std::vector<uint8_t> v;
    if (!platform::ReadWholeFile(szName, v, 4096) || v.size() < 8) return 0;
    if (GetInt32(&v[0]) > DATA_VERSION_APP) return 0;
    // The members the file holds, in order; a count beyond the five is a
    // broken file whose surplus is ignored.
    int32_t nCount = GetInt32(&v[4]);
    int32_t* apMember[5] = {&m_nX, &m_nY, &m_nWidth, &m_nHeight, &m_bMaximized};
    for (int32_t i = 0; i < nCount && i < 5; ++i) {
        size_t nAt = 8 + 4 * static_cast<size_t>(i);
        if (nAt + 4 > v.size()) break;
        *apMember[i] = GetInt32(&v[nAt]);
    }
    platform::tWindowRect area = platform::GetDesktopWorkArea();
    m_nX = Clamp(m_nX, area.nWidth);
    m_nY = Clamp(m_nY, area.nHeight);
    return 1;
}

int cWindowData::SaveFile(const char* szName) const
{
    std::vector<uint8_t> v;
    PutInt32(v, DATA_VERSION_APP);
    PutInt32(v, 5);
    PutInt32(v, m_nX);
    PutInt32(v, m_nY);
    PutInt32(v, m_nWidth);
    PutInt32(v, m_nHeight);
    PutInt32(v, m_bMaximized);
    PutInt32(v, 0);
    return platform::AtomicWriteFile(szName, v.data(), v.size()) ? 1 : 0;
}

void NotifyEditor(int32_t nValue) { platform::SendEditorNotice(0, nValue); }
void NotifyEditorStarted() { platform::SendEditorNotice(1, 1); }
