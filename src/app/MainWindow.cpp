#include "app/MainWindow.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/PathTable.h"
#include "project/SaveData.h"
#include "platform/clock.h"
#include "platform/editorlink.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>
#include <string>

std::atomic<int32_t> nNameEntryDone{0};
std::atomic<int32_t> nFileDialogDone{0};
std::atomic<int32_t> nFileDialogResult{0};
cWindowData WindowData;

namespace {
platform::tWindowRect g_rcClient;
std::atomic<bool> g_bPlaceApplied{false};

// What UM_MESSAGE_BOX carries; it lives on the sender's stack while the sender waits.
struct tMessageBoxRequest {
    const std::string& strText;
    const std::string& strCaption;
    uint32_t nType;
};

void SaveWindowPlace()
{
    // Only a place the window had on the screen: one closed before it showed
    // (at its stored or centred place) leaves the stored place as it was; so
    // does one closed before the start put it at its stored place and size,
    // though the start-up dialog showed it.
    if (SystemIni.WindowMode == 0 || !bRunning || !platform::IsMainWindowShown() || !g_bPlaceApplied ||
        platform::IsMainWindowMinimized())
        return;
    platform::tWindowRect rect;
    if (!platform::GetMainWindowRect(rect)) return;
    WindowData.Set(rect.x, rect.y, rect.nWidth, rect.nHeight, platform::IsMainWindowMaximized() ? 1 : 0);
    // Not waited onto the disk: the close is kept quick, and a power cut
    // that loses the window's place loses nothing that matters.
    platform::cUnsyncedSaves unsynced;
    WindowData.SaveFile(PathTable[PATH_WINDOW]); // a failed save is not reported
}

void CloseSequence()
{
    // From here on a box is answered at once: the close waits for the threads,
    // and one that raises a box on its way out must not wait for an answer.
    platform::SetBoxesAnsweredAtOnce(true);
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

void ReportMissing(const char* szWhat) { LogReport("window: not connected: %s", szWhat); }

// The string the name-entry dialog edits: the options' ranking name on the
// options screen, else the play scene's. Null when there is none.
std::string* NameEntryTarget()
{
    if (SceneManager.m_nTitleChoice == 5) return &OptionData.m_strRankName;
    if (AppHooks.GetPlayRankName) return AppHooks.GetPlayRankName();
    ReportMissing("the play scene's ranking name (the name entered is not kept)");
    return nullptr;
}

// After a chosen file: load the stage or the replay, or save the replay.
// The loader or the saver has told a failure in its box and the report log.
// A load only the title asks for closes the player and still counts as
// granted; a replay that cannot be saved leaves the play under way going on,
// the request not granted, as after a cancel. 0 when the collaborator is not built.
int ActOnChosenFile(uint32_t nMsg, platform::WPARAM wParam, const std::string& strPath)
{
    int32_t bOk = 1;
    switch (nMsg) {
    case UM_LOAD_STAGE:
        if (!AppHooks.StartFreeStage) return ReportMissing("starting a free stage (front end)"), 0;
        bOk = AppHooks.StartFreeStage(strPath.c_str());
        break;
    case UM_LOAD_REPLAY:
        if (!AppHooks.LoadReplayFile) return ReportMissing("loading a replay (play)"), 0;
        bOk = AppHooks.LoadReplayFile(strPath.c_str());
        break;
    case UM_SAVE_REPLAY:
        if (!AppHooks.SaveReplayFile) return ReportMissing("saving a replay (play)"), 0;
        bOk = AppHooks.SaveReplayFile(strPath.c_str(), wParam != 0 ? 1 : 0);
        if (!bOk) {
            LogReport("the file chosen, \"%s\", was not saved: the player goes on", strPath.c_str());
            return 0;
        }
        break;
    default: break;
    }
    if (!bOk) platform::PostMainWindowMessage(platform::WM_CLOSE);
    return 1;
}

// The modal frame shared by the four dialog requests, then the request's action.
void RunDialogRequest(uint32_t nMsg, platform::WPARAM wParam)
{
    std::atomic<int32_t>& done = nMsg == UM_NAME_ENTRY ? nNameEntryDone : nFileDialogDone;
    std::string strText;
    std::string* pText = &strText;
    if (nMsg == UM_NAME_ENTRY) {
        pText = NameEntryTarget();
    } else if (nMsg == UM_SAVE_REPLAY) {
        // Without a name to offer there is no dialog.
        if (!AppHooks.MakeReplayFileName) ReportMissing("the replay file name (play)");
        if (!AppHooks.MakeReplayFileName || !AppHooks.MakeReplayFileName(strText)) {
            nFileDialogResult = 0;
            done = 1;
            return;
        }
    }

    int nChosen = 0;
    if (AppHooks.SetDialogMode) AppHooks.SetDialogMode(1);
    SuspendWorkers();
    if (AppHooks.RunRequestDialog) nChosen = AppHooks.RunRequestDialog(nMsg, pText);
    else ReportMissing("the dialogs of the requests");
    if (nChosen < 0) {
        // No dialog could be made: the request ends at once. The box asks for
        // the close, whose stop of each worker lets it go again.
        OutOfMemoryBox();
        if (nMsg != UM_NAME_ENTRY) nFileDialogResult = 0;
        done = 1;
        return;
    }
    if (AppHooks.SetDialogMode) AppHooks.SetDialogMode(0);
    ResumeWorkers();
    if (nMsg == UM_NAME_ENTRY) {
        nNameEntryDone = 1;
        return;
    }
    if (nChosen > 0 && !ActOnChosenFile(nMsg, wParam, strText)) nChosen = 0;
    nFileDialogResult = nChosen > 0 ? 1 : 0;
    done = 1;
}

// UM_BGM: the screen tunes (slots 0 to 3) from the project, the stage's tune
// (slot 4) by its number. A music number outside the tune list follows the
// checked-vector rule: reported, the player closes, and tune 0 stands in.
void ChangeBgm(platform::WPARAM nSlot, platform::LPARAM lParam)
{
    // Without a started music manager (the music option is off) its calls do
    // nothing and no tune is ever opened.
    if (nSlot <= 3) {
        const int32_t s = static_cast<int32_t>(nSlot);
        const int32_t n = SystemData.m_SceneBgm.At(s);
        if (n == 0) {
            Music.Stop();
            return;
        }
        const cBgmDef& bgm = Database.m_vBgm.At(n);
        Music.SetEntry(s, bgm.m_strFile.c_str(), bgm.m_nVolume);
        Music.Play(0, s, SystemData.m_SceneBgmKeep.At(s), 0, 1);
        return;
    }
    const int32_t n = static_cast<int32_t>(lParam);
    SaveData.m_nBgm = n;
    const cBgmDef& bgm = Database.m_vBgm.At(n);
    Music.SetEntry(4, bgm.m_strFile.c_str(), bgm.m_nVolume);
    if (n == 0) Music.Stop();
    else Music.Play(0, 4, SaveData.m_nBgmValue, 0, 1);
}
} // namespace

void SetWindowPlaceApplied(bool bApplied) { g_bPlaceApplied = bApplied; }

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
    case WM_PAINT:
        if (g_nBackEnd == BACKEND_DIRECT3D) return DefWindowProc(nMsg, wParam, lParam);
        if (bRunning && AppHooks.RepaintFrame) AppHooks.RepaintFrame();
        return 0;
    case WM_GETMINMAXINFO:
        if (g_nBackEnd == BACKEND_DIRECT3D) return DefWindowProc(nMsg, wParam, lParam);
        if (tMinMaxInfo* pInfo = reinterpret_cast<tMinMaxInfo*>(lParam)) {
            // The window's smallest and largest client areas.
            pInfo->nMinTrackX = 100;
            pInfo->nMinTrackY = 100;
            pInfo->nMaxTrackX = 640;
            pInfo->nMaxTrackY = 480;
        }
        return 0;
    case WM_PALETTECHANGED:
        // Sent because of this window (whose handle is null here): nothing to do.
        if (wParam == 0) return 0;
        [[fallthrough]];
    case WM_QUERYNEWPALETTE:
        if (g_nBackEnd == BACKEND_DIRECTDRAW && AppHooks.RealizePalette) AppHooks.RealizePalette();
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
        if (wParam <= 4) ChangeBgm(wParam, lParam);
        return 0;
    case UM_RESTORE_DEVICE:
        if (AppHooks.RestoreDevice) AppHooks.RestoreDevice();
        return 0;
    case UM_MESSAGE_BOX: {
        const auto* pBox = reinterpret_cast<const tMessageBoxRequest*>(lParam);
        return platform::ShowMessageBox(pBox->strText, pBox->strCaption, pBox->nType);
    }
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
    SaveData.m_nBgmValue = nLoop;
    // The stage's tune replaces the scene's: the next scene asks for its own again.
    SceneManager.ForgetBgm();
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

int32_t RequestMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)
{
    tMessageBoxRequest box{sjisText, sjisCaption, nType};
    platform::LRESULT nAnswer = platform::SendMainWindowMessage(UM_MESSAGE_BOX, 0, reinterpret_cast<platform::LPARAM>(&box));
    // 0: the window went before the box was shown.
    return nAnswer > 0 ? static_cast<int32_t>(nAnswer) : platform::UnansweredBoxAnswer(nType);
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
