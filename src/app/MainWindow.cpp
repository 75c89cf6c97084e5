#include "app/MainWindow.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "project/PathTable.h"
#include "platform/clock.h"
#include "platform/editorlink.h"
#include "platform/fs.h"
#include "platform/window.h"

#include <cstring>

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
    WindowData.SaveFile(PathTable[PATH_WINDOW]); // a failed save is not reported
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

cWindowData::cWindowData()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

cWindowData& cWindowData::operator=(const cWindowData& other)
{
    cDataRec::operator=(other);
    CopyValues(other);
    return *this;
}

void cWindowData::CopyValues(const cWindowData& other)
{
    Set(other.m_nX, other.m_nY, other.m_nWidth, other.m_nHeight, other.m_bMaximized);
}

void cWindowData::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_nX);
    AddMember(&m_nY);
    AddMember(&m_nWidth);
    AddMember(&m_nHeight);
    AddMember(&m_bMaximized);
}

int cWindowData::Load(cDataFile* pFile)
{
    int nResult = cDataRec::Load(pFile);
    platform::tWindowRect area = platform::GetDesktopWorkArea();
    auto clamp = [](int32_t n, int32_t nMax) { return n < 0 ? 0 : (n > nMax ? nMax : n); };
    m_nX = clamp(m_nX, area.nWidth);
    m_nY = clamp(m_nY, area.nHeight);
    return nResult;
}

void NotifyEditor(int32_t nValue) { platform::SendEditorNotice(0, nValue); }
void NotifyEditorStarted() { platform::SendEditorNotice(1, 1); }
