#include "platform/window.h"

#include "platform/dialog.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/report.h"
#include "platform/text.h"
#include "platform/window_frame.h"
#include "platform/window_x11.h"

#include <SDL.h>
#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
// A presenter waits at most this long for the main thread to take the
// previous frame; then it overwrites it, so a busy or closing window never
// holds up the game thread for long.
constexpr auto kMailboxTimeout = std::chrono::milliseconds(100);

// Main-thread state.
SDL_Window* g_pWindow = nullptr;
SDL_Renderer* g_pRenderer = nullptr;
SDL_Texture* g_pTexture = nullptr;
bool g_bVideoInit = false;
// Read by other threads, whose boxes go to the window once it shows.
std::atomic<bool> g_bShownOnce{false};
bool g_bFullScreen = false;

// The frame mailbox, shared with presenting threads.
struct tMailbox {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<uint32_t> vPixels;
    bool bFull = false;
    bool bOpen = false;
};
tMailbox g_mailbox;
// The frame last shown (under the mailbox lock): the backdrop of dialogs.
std::vector<uint32_t> g_vLastFrame;

bool g_bHasFrame = false;

// The pointer's display count (any thread), and whether SDL was last told to
// hide it (main thread): SDL's cursor calls belong to the thread of its windows.
std::atomic<int> g_nCursorCount{0};
bool g_bCursorHidden = false;

// SIGTERM: once the window is being made, a close waiting for the pump.
std::atomic<bool> g_bWindowBegun{false};
std::atomic<bool> g_bCloseSignal{false};
// A box stands in a window of its own (before the main window, the double-start question).
std::atomic<bool> g_bBoxWindowUp{false};
// Another program destroyed the window: its close was posted once.
bool g_bGoneClosed = false;
// The place the window was made with and given since, until it first shows:
// what SDL keeps of a window gone as it was made is not to be trusted. Also
// the place of a window a manager has yet to frame.
tWindowRect g_rcGiven;
// The size limits last given to SDL (0: none yet): SDL moves a window again
// with every change of them, by the frame it knows, which is none where the
// manager does not publish it.
tMinMaxInfo g_appliedLimits{0, 0, 0, 0};
// The window was given a place since it was made (else it stands centred).
bool g_bPlaced = false;
// The window was given a client size since it was made (a stored one).
bool g_bSizeGiven = false;
// The frame the manager said it will put round the hidden window, asked once
// for the size hints it has: a manager that never answers costs its wait once.
bool g_bFrameAsked = false;
bool g_bFrameKnown = false;
frame_detail::tFrame g_frameAsked;
// How much of the title bar must lie in the work area for the user to reach
// the window and drag it back: a stored place that leaves less is not used.
constexpr int kReachableWidth = 64;
constexpr int kReachableHeight = 16;

void OnCloseSignal(int)
{
    // Before the window there is nothing to close or save: the start simply
    // ends, unless a box stands, which answers it as its close does.
    if (!g_bWindowBegun.load() && !g_bBoxWindowUp.load()) _exit(0);
    g_bCloseSignal = true;
}

// A window another program destroyed takes no more requests.
bool IsWindowUsable() { return g_pWindow && !x11_detail::IsWindowGone(); }

void RenderTexture()
{
    // Asked before every frame, as the system's software GL takes a window
    // gone meanwhile for one of an undefined size (it leaves the failure of
    // its geometry request unchecked) and may clear gigabytes for it: a
    // window another program destroyed is not drawn to once more.
    x11_detail::ProbeWindow();
    if (x11_detail::IsWindowGone()) return;
    // The whole output, as it is now: SDL learns of a new size only from the
    // event that follows it.
    SDL_RenderSetViewport(g_pRenderer, nullptr);
    int nWidth = 0, nHeight = 0;
    SDL_GetRendererOutputSize(g_pRenderer, &nWidth, &nHeight);
    const tFramePlace place = PlaceFrame(nWidth, nHeight, g_bFullScreen);
    const SDL_Rect dest{place.x, place.y, place.nWidth, place.nHeight};
    SDL_SetRenderDrawColor(g_pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(g_pRenderer);
    SDL_RenderCopy(g_pRenderer, g_pTexture, nullptr, &dest);
    SDL_RenderPresent(g_pRenderer);
}

void RenderPixels(const uint32_t* pPixels)
{
    if (!g_pRenderer || !g_pTexture) return;
    SDL_UpdateTexture(g_pTexture, nullptr, pPixels, kFrameWidth * 4);
    g_bHasFrame = true;
    RenderTexture();
}

// Main thread: shows the frame waiting in the mailbox, if any.
bool ShowPendingFrame()
{
    std::vector<uint32_t> vFrame;
    {
        std::lock_guard lock(g_mailbox.mutex);
        if (!g_mailbox.bFull) return false;
        vFrame.swap(g_mailbox.vPixels);
        g_mailbox.bFull = false;
    }
    g_mailbox.cv.notify_all();
    RenderPixels(vFrame.data());
    std::lock_guard lock(g_mailbox.mutex);
    g_vLastFrame.swap(vFrame);
    if (g_mailbox.vPixels.empty()) g_mailbox.vPixels.swap(vFrame); // reuse the older buffer
    return true;
}

bool PresentToWindow(const tFrame& frame)
{
    if (!frame.pPixels || frame.nWidth != kFrameWidth || frame.nHeight != kFrameHeight ||
        frame.nPitch < kFrameWidth)
        return false;
    if (IsMainThread()) {
        // A box or dialog drawn on the main thread shows at once.
        std::vector<uint32_t> v(static_cast<size_t>(kFrameWidth) * kFrameHeight);
        for (int y = 0; y < kFrameHeight; ++y)
            std::memcpy(&v[static_cast<size_t>(y) * kFrameWidth], frame.pPixels + static_cast<size_t>(y) * frame.nPitch,
                        kFrameWidth * 4);
        // A game frame sent from here (the screen's palette changed under a
        // dialog) is the picture dialogs keep under them.
        if (!frame.bOverlay) {
            if (!ShowUnderDialogs(frame)) RenderPixels(v.data());
            std::lock_guard lock(g_mailbox.mutex);
            g_vLastFrame.swap(v);
            return true;
        }
        RenderPixels(v.data());
        return true;
    }
    std::unique_lock lock(g_mailbox.mutex);
    g_mailbox.cv.wait_for(lock, kMailboxTimeout, [] { return !g_mailbox.bFull || !g_mailbox.bOpen; });
    if (!g_mailbox.bOpen) return true; // closing: the frame is dropped
    g_mailbox.vPixels.resize(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        std::memcpy(&g_mailbox.vPixels[static_cast<size_t>(y) * kFrameWidth],
                    frame.pPixels + static_cast<size_t>(y) * frame.nPitch, kFrameWidth * 4);
    g_mailbox.bFull = true;
    return true;
}

void TranslateEvent(const SDL_Event& ev)
{
    switch (ev.type) {
    case SDL_QUIT:
        // SIGTERM, or the last window closed: from here on no box waits.
        SetBoxesAnsweredAtOnce(true);
        PostMainWindowMessage(WM_CLOSE);
        break;
    case SDL_KEYDOWN:
        // Inside a dialog Escape belongs to the dialog, not to closing the player.
        if (ev.key.keysym.sym == SDLK_ESCAPE && !GetActiveDialog()) PostMainWindowMessage(WM_KEYDOWN, VK_ESCAPE);
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            SetBoxesAnsweredAtOnce(true);
            PostMainWindowMessage(WM_CLOSE);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PostMainWindowMessage(WM_ACTIVATEAPP, 1); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PostMainWindowMessage(WM_ACTIVATEAPP, 0); break;
        case SDL_WINDOWEVENT_MOVED: PostMainWindowMessage(WM_MOVE); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: PostMainWindowMessage(WM_SIZE); break;
        case SDL_WINDOWEVENT_HIDDEN:
            // The player never hides its window while it runs: another program
            // may have destroyed it, which SDL reports only as hidden.
            x11_detail::ProbeWindow();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The repaint, through the window procedure (DefWindowProc shows the last frame again).
            if (IsMainQueueOpen()) CallMainWindowProc(WM_PAINT);
            else RepaintMainWindow();
            break;
        default: break;
        }
        break;
    default: break;
    }
}

// Main thread: the count as it is now, to the window system.
void ApplyCursor()
{
    if (!g_bVideoInit) return;
    const bool bHide = g_nCursorCount.load() < 0;
    if (bHide == g_bCursorHidden) return;
    SDL_ShowCursor(bHide ? SDL_DISABLE : SDL_ENABLE);
    g_bCursorHidden = bHide;
}

bool PollWindowEvents()
{
    if (!g_bVideoInit) return false;
    ApplyCursor();
    bool bAny = false;
    if (g_bCloseSignal.exchange(false)) {
        // SIGTERM, as SDL reports it when it holds the signal itself.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        quit.quit.timestamp = SDL_GetTicks();
        DispatchEvent(&quit);
        TranslateEvent(quit);
        bAny = true;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        DispatchEvent(&ev);
        TranslateEvent(ev);
        bAny = true;
    }
    if (x11_detail::IsWindowGone() && !g_bGoneClosed) {
        // As the close box: the player closes and its place is kept; the
        // dialogs see the window gone and end as their close ends them.
        g_bGoneClosed = true;
        ReportLine("another program destroyed the window: the player closes");
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(g_pWindow);
        close.window.timestamp = SDL_GetTicks();
        TranslateEvent(close);
        bAny = true;
    }
    return bAny;
}

void GetBorders(int& nLeft, int& nTop)
{
    int nBottom = 0, nRight = 0;
    nLeft = nTop = 0;
    if (!g_pWindow || SDL_GetWindowBordersSize(g_pWindow, &nTop, &nLeft, &nBottom, &nRight) != 0) nLeft = nTop = 0;
}
} // namespace

// An exit while the window system stands did not come through shutdown: Xlib
// ended the program from inside the pump, for an X error it was handed (which
// the report line names) or, otherwise, for a display connection that broke.
// The game and audio threads still run, so the program leaves at once rather
// than have the static destructors pull their globals away under them.
[[noreturn]] static void LeaveForLostDisplay()
{
    ReportLine("the window system ended the program (the display connection was lost)");
    std::fflush(nullptr);
    std::_Exit(1);
}

static void LeaveWithoutDestructors()
{
    if (!g_bVideoInit) return;
    x11_detail::LeaveIfEndedByError();
    LeaveForLostDisplay();
}

void CatchCloseSignal()
{
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SDL leaves a signal it finds handled alone, so this one stays for the whole run.
    sigaction(SIGTERM, &action, nullptr);
    // The launcher held it back from its first instruction: one sent since
    // then arrives now.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

bool IsCloseSignalPending() { return g_bCloseSignal.load(); }

bool IsCloseAsked()
{
    if (IsCloseSignalPending() || x11_detail::IsWindowGone()) return true;
    if (!g_bVideoInit || !IsMainThread()) return false;
    SDL_PumpEvents();
    SDL_Event ev[32];
    if (SDL_PeepEvents(ev, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    int n = SDL_PeepEvents(ev, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (ev[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    if (GetActiveDialog()) return false; // Escape is the dialog's
    n = SDL_PeepEvents(ev, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < n; ++i)
        if (ev[i].key.keysym.sym == SDLK_ESCAPE) return true;
    return false;
}

void SetBoxWindowUp(bool bUp) { g_bBoxWindowUp = bUp; }

bool CreateMainWindow(int nClientWidth, int nClientHeight, tWndProc proc)
{
    if (g_pWindow) return false;
    g_bWindowBegun = true;
    static std::once_flag s_guard;
    std::call_once(s_guard, [] { std::atexit(LeaveWithoutDestructors); });
    // SDL opens the display here, and Xlib ends the program on a connection
    // that breaks from then on: the report log says so from the first moment.
    x11_detail::CatchLostConnection(LeaveForLostDisplay);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportLine(std::string("SDL video: ") + SDL_GetError());
        return false;
    }
    // With no display SDL falls back to drivers that show nothing; only a
    // driver the environment chose (the tests' dummy one) may run unseen.
    const char* szChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* szDriver = SDL_GetCurrentVideoDriver();
    const std::string strDriver = szDriver ? szDriver : "";
    if ((!szChosen || !*szChosen) && (strDriver == "offscreen" || strDriver == "dummy" || strDriver == "evdev")) {
        ReportLine("SDL video: no display (only the " + strDriver + " driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    g_bVideoInit = true;
    // A video system starts with the pointer shown; the count may say otherwise.
    g_bCursorHidden = false;
    ApplyCursor();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    StartInputWithWindow();
    // Centred as SDL centres it, on the first display.
    SDL_Rect bounds{0, 0, nClientWidth, nClientHeight};
    SDL_GetDisplayBounds(0, &bounds);
    g_rcGiven = {bounds.x + (bounds.w - nClientWidth) / 2, bounds.y + (bounds.h - nClientHeight) / 2, nClientWidth,
                 nClientHeight};
    // Another program may destroy the window from the moment it is made.
    x11_detail::BeginWatch();
    g_bGoneClosed = false;
    g_pWindow = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, nClientWidth, nClientHeight,
                                 SDL_WINDOW_HIDDEN);
    if (!g_pWindow) {
        ReportLine(std::string("SDL window: ") + SDL_GetError());
        x11_detail::UnwatchWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_bVideoInit = false;
        return false;
    }
    x11_detail::WatchWindow(g_pWindow, false);
    SDL_SetWindowMinimumSize(g_pWindow, 100, 100);
    g_pRenderer = SDL_CreateRenderer(g_pWindow, -1, 0);
    if (!g_pRenderer) g_pRenderer = SDL_CreateRenderer(g_pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (g_pRenderer) {
        g_pTexture = SDL_CreateTexture(g_pRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kFrameWidth,
                                       kFrameHeight);
    } else {
        // Headless drivers may have no renderer; frames are then taken and dropped.
        ReportLine(std::string("SDL renderer: ") + SDL_GetError());
    }
    // Only now: an OpenGL renderer makes the window anew under another id.
    x11_detail::WatchWindow(g_pWindow, true);
    frame_detail::SetPlayerClass(g_pWindow);
    g_bShownOnce = false;
    g_bFullScreen = false;
    g_appliedLimits = tMinMaxInfo{0, 0, 0, 0};
    g_bPlaced = false;
    g_bSizeGiven = false;
    g_bFrameAsked = false;
    SetBoxesAnsweredAtOnce(false);
    {
        std::lock_guard lock(g_mailbox.mutex);
        g_mailbox.bOpen = true;
        g_mailbox.bFull = false;
    }
    OpenMainQueue(std::move(proc));
    SetMainWaitPump(PumpWindowOnce);
    SetFramePresenter(PresentToWindow);
    return true;
}

void DestroyMainWindow()
{
    if (IsMainQueueOpen()) CloseMainQueue();
    SetFramePresenter(nullptr);
    SetMainWaitPump(nullptr);
    {
        std::lock_guard lock(g_mailbox.mutex);
        g_mailbox.bOpen = false;
        g_mailbox.bFull = false;
    }
    g_mailbox.cv.notify_all();
    if (g_pTexture) SDL_DestroyTexture(g_pTexture);
    if (g_pRenderer) SDL_DestroyRenderer(g_pRenderer);
    // SDL hides the window first and waits for its unmap only when the server
    // says it is mapped (a gone window reads as unmapped, window_x11.cpp); a
    // mapped window destroyed meanwhile is unmapped on the way.
    if (g_pWindow) SDL_DestroyWindow(g_pWindow);
    x11_detail::UnwatchWindow();
    g_pTexture = nullptr;
    g_pRenderer = nullptr;
    g_pWindow = nullptr;
    g_bHasFrame = false;
    g_bShownOnce = false;
    if (g_bVideoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_bVideoInit = false;
}

int ShowCursor(bool bShow)
{
    const int nCount = g_nCursorCount.fetch_add(bShow ? 1 : -1) + (bShow ? 1 : -1);
    if (IsMainThread()) ApplyCursor();
    return nCount;
}

bool HasMainWindow() { return g_pWindow != nullptr; }
bool IsMainWindowGone() { return x11_detail::IsWindowGone(); }
bool IsMainWindowShown() { return g_bShownOnce; }

void RepaintMainWindow()
{
    if (g_pRenderer && g_pTexture && g_bHasFrame) RenderTexture();
}

LRESULT DefWindowProc(uint32_t nMsg, WPARAM, LPARAM)
{
    if (nMsg == WM_PAINT) RepaintMainWindow();
    return 0;
}

namespace {
// SDL moves a shown window again as it gives it new size limits or a sizing
// frame, by the frame it knows: where the manager publishes none (twm) the
// manager then takes the move for its frame's corner and the window walks.
// A manager that draws another frame for other decorations (icewm) keeps the
// window where it is and moves the frame's corner. The place is noted before
// and put back after.
struct tPlaceKept {
    bool bPutBack = false;
    int x = 0, y = 0;
};

tPlaceKept NotePlaceBeforeSdlMove(bool bNewDecorations)
{
    tPlaceKept kept;
    if (!g_bShownOnce || g_bFullScreen || x11_detail::IsWindowGone()) return kept;
    frame_detail::tFrame frame;
    int nLeft, nTop;
    GetBorders(nLeft, nTop);
    kept.bPutBack = frame_detail::GetOuterCorner(g_pWindow, kept.x, kept.y) == frame_detail::eCorner::Known &&
                    frame_detail::WaitForFrame(g_pWindow, frame) &&
                    (bNewDecorations || frame.nLeft != nLeft || frame.nTop != nTop);
    return kept;
}

void PutPlaceBack(const tPlaceKept& kept)
{
    if (kept.bPutBack && !x11_detail::IsWindowGone()) frame_detail::PutOuterCornerBack(g_pWindow, kept.x, kept.y);
}

// The window procedure says how small and large the window may be made; SDL
// limits the client area, so the sizes asked and applied are client sizes.
void ApplySizeLimits()
{
    if (!g_pWindow) return;
    tMinMaxInfo info;
    if (IsMainQueueOpen()) CallMainWindowProc(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    info.nMinTrackX = info.nMinTrackX > 0 ? info.nMinTrackX : 1;
    info.nMinTrackY = info.nMinTrackY > 0 ? info.nMinTrackY : 1;
    info.nMaxTrackX = info.nMaxTrackX > 0 ? info.nMaxTrackX : kNoSizeLimit;
    info.nMaxTrackY = info.nMaxTrackY > 0 ? info.nMaxTrackY : kNoSizeLimit;
    // Unchanged limits (a dialog shows the window again) are not given again:
    // SDL would move the window by a frame it may not know.
    if (info.nMinTrackX == g_appliedLimits.nMinTrackX && info.nMinTrackY == g_appliedLimits.nMinTrackY &&
        info.nMaxTrackX == g_appliedLimits.nMaxTrackX && info.nMaxTrackY == g_appliedLimits.nMaxTrackY)
        return;
    g_appliedLimits = info;
    g_bFrameAsked = false; // a manager may frame a window that may be sized otherwise
    // A window without a sizing frame whose largest size is free may still be
    // maximised (SDL would hold it to its size).
    const bool bMaximiseOnly = !(SDL_GetWindowFlags(g_pWindow) & SDL_WINDOW_RESIZABLE) &&
                               info.nMaxTrackX == kNoSizeLimit && info.nMaxTrackY == kNoSizeLimit;
    const tPlaceKept kept = NotePlaceBeforeSdlMove(bMaximiseOnly);
    SDL_SetWindowMinimumSize(g_pWindow, info.nMinTrackX, info.nMinTrackY);
    SDL_SetWindowMaximumSize(g_pWindow, info.nMaxTrackX, info.nMaxTrackY);
    if (bMaximiseOnly) {
        int w = 0, h = 0;
        SDL_GetWindowSize(g_pWindow, &w, &h);
        frame_detail::AllowMaximiseOnly(g_pWindow, w, h);
    }
    PutPlaceBack(kept);
}
// Whether the procedure leaves the window's largest size free. One it limits
// (DirectDraw: 640x480) is never maximised by the player, and counts as its
// largest size where a manager maximised it regardless (fluxbox does).
bool IsSizeFree()
{
    auto Free = [](int nMax) { return nMax == 0 || nMax >= kNoSizeLimit; }; // 0: none given
    return Free(g_appliedLimits.nMaxTrackX) && Free(g_appliedLimits.nMaxTrackY);
}
// The frame the hidden window will have, where the manager can tell it.
bool FrameBeforeShowing(frame_detail::tFrame& frame)
{
    if (!g_bFrameAsked) {
        g_bFrameAsked = true;
        g_frameAsked = {};
        g_bFrameKnown = !x11_detail::IsWindowGone() && frame_detail::AskFrameExtents(g_pWindow, g_frameAsked);
    }
    frame = g_frameAsked;
    return g_bFrameKnown;
}

// The frame round the window as far as it is known (none where it is not):
// measured once the window shows, asked of the manager before.
frame_detail::tFrame KnownFrame()
{
    frame_detail::tFrame frame;
    const bool bKnown = g_bShownOnce ? frame_detail::WaitForFrame(g_pWindow, frame) : FrameBeforeShowing(frame);
    return bKnown ? frame : frame_detail::tFrame{};
}

// Whether the user can reach a window whose outer corner is at (x, y) to
// drag it: 64 x 16 px of its title bar (the frame's top, or the window's top
// 16 px where no frame is known) lie in the desktop's work area.
bool IsReachable(int x, int y, int nOuterW, int nTitleH)
{
    const tWindowRect area = GetDesktopWorkArea();
    const int64_t nAcross = std::min<int64_t>(int64_t{x} + nOuterW, int64_t{area.x} + area.nWidth) - std::max(x, area.x);
    const int64_t nDown = std::min<int64_t>(int64_t{y} + std::max(nTitleH, kReachableHeight),
                                            int64_t{area.y} + area.nHeight) -
                          std::max(y, area.y);
    return nAcross >= std::min(kReachableWidth, nOuterW) && nDown >= kReachableHeight;
}

// Whether the window's outer corner is at (x, y) now.
bool StandsAt(int x, int y)
{
    int nX = 0, nY = 0;
    if (!x11_detail::IsWindowGone() && frame_detail::GetOuterCorner(g_pWindow, nX, nY) == frame_detail::eCorner::Known)
        return nX == x && nY == y;
    return g_rcGiven.x == x && g_rcGiven.y == y;
}

void MoveTo(int x, int y)
{
    // Once a close is asked the window is not moved again: the close writes
    // where it stands and waits on nobody.
    if (IsCloseSignalPending()) return;
    int nLeft, nTop;
    GetBorders(nLeft, nTop);
    SDL_SetWindowPosition(g_pWindow, x + nLeft, y + nTop);
    g_rcGiven.x = x;
    g_rcGiven.y = y;
    g_bPlaced = true;
}

// The window made centred by its client area is centred by its outer size
// where the manager can tell the frame it will have (its size limits, which
// decide whether it may be sized, are given by now).
void CentreByOuterSize()
{
    frame_detail::tFrame frame;
    SDL_Rect bounds;
    if (x11_detail::IsWindowGone() || !FrameBeforeShowing(frame) || SDL_GetDisplayBounds(0, &bounds) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_pWindow, &w, &h);
    const int nOuterW = w + frame.nLeft + frame.nRight, nOuterH = h + frame.nTop + frame.nBottom;
    // One larger than the work area keeps its frame's corner in it: the whole
    // title bar stays on the screen, the rest falls off right and bottom.
    const tWindowRect area = GetDesktopWorkArea();
    MoveTo(std::max(area.x, bounds.x + (bounds.w - nOuterW) / 2),
           std::max(area.y, bounds.y + (bounds.h - nOuterH) / 2));
}

// A stored size the manager's frame makes too large for the work area (a
// frame unknown before the window showed: twm) is cut by as much once the
// frame is there.
void CutToWorkAreaOnceFramed()
{
    frame_detail::tFrame frame;
    if (!frame_detail::WaitForFrame(g_pWindow, frame)) return;
    const tWindowRect area = GetDesktopWorkArea();
    int w = 0, h = 0;
    SDL_GetWindowSize(g_pWindow, &w, &h);
    const int nWidth = std::min(w, std::max(1, area.nWidth - frame.nLeft - frame.nRight));
    const int nHeight = std::min(h, std::max(1, area.nHeight - frame.nTop - frame.nBottom));
    if (nWidth == w && nHeight == h) return;
    SDL_SetWindowSize(g_pWindow, nWidth, nHeight);
    g_rcGiven.nWidth = nWidth;
    g_rcGiven.nHeight = nHeight;
}
} // namespace

void ShutdownWindowSystem()
{
    DestroyMainWindow();
    SDL_Quit();
    SetBoxesAnsweredAtOnce(false); // the run is over
}

void SetMainWindowTitle(const std::string& sjisTitle)
{
    if (!IsWindowUsable()) return;
    const std::string strTitle = SjisToUtf8(sjisTitle);
    SDL_SetWindowTitle(g_pWindow, strTitle.c_str());
    x11_detail::SetTitleText(g_pWindow, strTitle.c_str());
}

bool IsMainWindowFullScreen() { return g_pWindow && g_bFullScreen; }

void ShowMainWindow(bool bMaximize, bool bFullScreen)
{
    if (!IsWindowUsable()) return;
    // Showing a hidden window, SDL waits for its map, which a window gone in
    // the meantime never sends.
    std::optional<x11_detail::cWaitGuard> guard;
    if (!(SDL_GetWindowFlags(g_pWindow) & SDL_WINDOW_SHOWN)) guard.emplace();
    // A manager with a full-screen state sizes the window itself.
    const bool bStateManager = bFullScreen && frame_detail::ManagerHasFullScreenState(g_pWindow);
    const bool bToFullScreen = bFullScreen && !g_bFullScreen;
    if (bFullScreen != g_bFullScreen) {
        SDL_Rect r;
        if (bFullScreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g_pWindow), &r) == 0) {
            // The procedure's limits (a window shown before, as for the
            // start-up dialog, took them) are the window's, not the display's.
            SDL_SetWindowMaximumSize(g_pWindow, kNoSizeLimit, kNoSizeLimit);
            g_appliedLimits = tMinMaxInfo{0, 0, 0, 0};
            // Without a window manager the full-screen request alone leaves
            // the X window at its old size: it covers the display first. Not
            // under a manager with the state: a frame standing on the
            // display's corner round a window as large is one fluxbox takes
            // to full screen without moving the window up over the place of
            // its title bar (unless the window's focus comes after).
            if (!bStateManager) {
                SDL_SetWindowPosition(g_pWindow, r.x, r.y);
                SDL_SetWindowSize(g_pWindow, r.w, r.h);
            }
        }
        SDL_SetWindowFullscreen(g_pWindow, bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        g_bFullScreen = bFullScreen;
    }
    if (!bFullScreen) ApplySizeLimits();
    if (!bFullScreen && !g_bShownOnce && !g_bPlaced) CentreByOuterSize();
    // A close asked before the first showing may have kept the window from
    // its stored place: it never shows, and the close writes no place.
    if (!g_bShownOnce && IsCloseSignalPending()) return;
    SDL_ShowWindow(g_pWindow);
    if (!bFullScreen && !bMaximize && !g_bShownOnce && g_bSizeGiven && !x11_detail::IsWindowGone())
        CutToWorkAreaOnceFramed();
    SDL_Rect display;
    // A manager without a full-screen state keeps its frame round the window:
    // the window still covers the display, the frame beyond its edges.
    if (bFullScreen && !x11_detail::IsWindowGone() &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g_pWindow), &display) == 0)
        frame_detail::CoverDisplayWithoutFullScreenState(g_pWindow, display.x, display.y);
    if (bToFullScreen && bStateManager && !x11_detail::IsWindowGone() &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g_pWindow), &display) == 0)
        frame_detail::WaitForFullScreenCover(g_pWindow, display.x, display.y, display.w, display.h);
    if (bMaximize && !bFullScreen && IsSizeFree()) SDL_MaximizeWindow(g_pWindow);
    SDL_RaiseWindow(g_pWindow);
    if (!g_bShownOnce && !x11_detail::IsWindowGone()) {
        g_bShownOnce = true;
        PostMainWindowMessage(WM_ACTIVATEAPP, 1);
    }
}

void MoveMainWindow(int x, int y)
{
    if (!IsWindowUsable()) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_pWindow, &w, &h);
    // A place stored on a larger screen, or at its edge, where the window
    // could not be reached is not used: the window stands centred as at a
    // first start, or where it shows already. A frame only adds to what can
    // be reached, so the manager is asked for it only where that decides.
    if (!IsReachable(x, y, w, 0)) {
        const frame_detail::tFrame frame = KnownFrame();
        if (!IsReachable(x, y, w + frame.nLeft + frame.nRight, frame.nTop)) return;
    }
    // A manager takes a move of a window it framed by rules of its own: one
    // standing where it is asked to stand is left alone.
    if (g_bShownOnce && StandsAt(x, y)) return;
    MoveTo(x, y);
}

void SetMainWindowClientSize(int nWidth, int nHeight)
{
    if (!IsWindowUsable() || IsCloseSignalPending()) return;
    // A size is limited by the procedure's limits as they are now (those
    // asked before the back end was chosen were the DirectDraw window's):
    // one of no size or less is the smallest the limits allow.
    ApplySizeLimits();
    nWidth = std::max(nWidth, 1);
    nHeight = std::max(nHeight, 1);
    // A size stored on a larger screen is cut to the work area, frame
    // included (the picture is stretched over what is left), and the window
    // then moved as little as it takes to lie in it. One that fits but for
    // its frame is cut once the window shows, by the frame it then has.
    const tWindowRect area = GetDesktopWorkArea();
    const frame_detail::tFrame frame =
        nWidth > area.nWidth || nHeight > area.nHeight ? KnownFrame() : frame_detail::tFrame{};
    const int nMaxW = std::max(1, area.nWidth - frame.nLeft - frame.nRight);
    const int nMaxH = std::max(1, area.nHeight - frame.nTop - frame.nBottom);
    const bool bCut = nWidth > nMaxW || nHeight > nMaxH;
    nWidth = std::min(nWidth, nMaxW);
    nHeight = std::min(nHeight, nMaxH);
    SDL_SetWindowSize(g_pWindow, nWidth, nHeight);
    g_rcGiven.nWidth = nWidth;
    g_rcGiven.nHeight = nHeight;
    g_bSizeGiven = true;
    if (!g_bPlaced && !g_bShownOnce) {
        // Not placed: centred by the new size, as SDL centred the window as made.
        SDL_Rect bounds{0, 0, nWidth, nHeight};
        SDL_GetDisplayBounds(0, &bounds);
        SDL_SetWindowPosition(g_pWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        g_rcGiven.x = bounds.x + (bounds.w - nWidth) / 2;
        g_rcGiven.y = bounds.y + (bounds.h - nHeight) / 2;
        return;
    }
    if (!bCut) return;
    int x = g_rcGiven.x, y = g_rcGiven.y;
    if (g_bShownOnce && !x11_detail::IsWindowGone()) frame_detail::GetOuterCorner(g_pWindow, x, y);
    const int nOuterW = nWidth + frame.nLeft + frame.nRight, nOuterH = nHeight + frame.nTop + frame.nBottom;
    const int nFitX = std::max(area.x, std::min(x, area.x + area.nWidth - nOuterW));
    const int nFitY = std::max(area.y, std::min(y, area.y + area.nHeight - nOuterH));
    if (nFitX != x || nFitY != y) MoveTo(nFitX, nFitY);
}

void SetMainWindowResizable(bool bResizable)
{
    if (!IsWindowUsable()) return;
    const tPlaceKept kept = NotePlaceBeforeSdlMove(true);
    SDL_SetWindowResizable(g_pWindow, bResizable ? SDL_TRUE : SDL_FALSE);
    PutPlaceBack(kept);
    g_bFrameAsked = false; // a sizing frame may be another frame
    ApplySizeLimits();
}

bool GetMainWindowRect(tWindowRect& rect)
{
    if (!g_pWindow) return false;
    if (!g_bShownOnce) {
        rect = g_rcGiven; // it never showed, so it never moved
        return true;
    }
    SDL_GetWindowSize(g_pWindow, &rect.nWidth, &rect.nHeight);
    if (!IsSizeFree()) {
        rect.nWidth = std::min(rect.nWidth, g_appliedLimits.nMaxTrackX);
        rect.nHeight = std::min(rect.nHeight, g_appliedLimits.nMaxTrackY);
    }
    // The outer corner: the frame's, found in the window tree where the
    // manager publishes no extents; the place given while it is still to
    // frame it. Of a window another program destroyed, what SDL saw last.
    const auto eCorner = x11_detail::IsWindowGone() ? frame_detail::eCorner::NotX11
                                                    : frame_detail::GetOuterCorner(g_pWindow, rect.x, rect.y);
    if (eCorner == frame_detail::eCorner::Known) return true;
    if (eCorner == frame_detail::eCorner::NotYet) {
        rect.x = g_rcGiven.x;
        rect.y = g_rcGiven.y;
        return true;
    }
    int nLeft, nTop;
    GetBorders(nLeft, nTop);
    SDL_GetWindowPosition(g_pWindow, &rect.x, &rect.y);
    rect.x -= nLeft;
    rect.y -= nTop;
    return true;
}

// SDL takes the unmap of a window another program destroyed for minimising;
// the place it had stands.
bool IsMainWindowMinimized()
{
    return IsWindowUsable() && (SDL_GetWindowFlags(g_pWindow) & SDL_WINDOW_MINIMIZED);
}
bool IsMainWindowMaximized()
{
    return g_pWindow && (SDL_GetWindowFlags(g_pWindow) & SDL_WINDOW_MAXIMIZED) && IsSizeFree();
}

tWindowRect GetDesktopWorkArea()
{
    tWindowRect rect;
    SDL_Rect r;
    if (g_bVideoInit && SDL_GetDisplayUsableBounds(0, &r) == 0) {
        rect.x = r.x;
        rect.y = r.y;
        rect.nWidth = r.w;
        rect.nHeight = r.h;
    } else {
        rect.nWidth = kFrameWidth;
        rect.nHeight = kFrameHeight;
    }
    return rect;
}

int GetDesktopBitsPerPixel()
{
    SDL_DisplayMode mode;
    if (!g_bVideoInit || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    int nBits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return nBits >= 24 ? 32 : nBits;
}

std::string GetVideoDriverName()
{
    const char* szDriver = g_bVideoInit ? SDL_GetCurrentVideoDriver() : nullptr;
    return szDriver ? szDriver : "none";
}

std::string GetVideoLibraryVersion()
{
    SDL_version v;
    SDL_GetVersion(&v);
    return "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

uint32_t GetVideoLibraryVersionNumber()
{
    SDL_version v;
    SDL_GetVersion(&v);
    return static_cast<uint32_t>(SDL_VERSIONNUM(v.major, v.minor, v.patch));
}

void PumpWindowOnce()
{
    PollWindowEvents();
    ServeSentMessages();
    ShowPendingFrame();
}

int RunMessagePump(const std::atomic<int>& bActive)
{
    for (;;) {
        bool bAny = PollWindowEvents();
        bAny |= ServeSentMessages();
        tPostedMessage msg;
        while (TakePostedMessage(msg)) {
            bAny = true;
            CallMainWindowProc(msg.nMsg, msg.wParam, msg.lParam);
            int nCode;
            if (TakeQuitMessage(nCode)) return nCode;
            ServeSentMessages();
        }
        int nCode;
        if (TakeQuitMessage(nCode)) return nCode;
        bAny |= ShowPendingFrame();
        // WaitMessage while inactive; otherwise the 1 ms pause of every pass,
        // cut short when a request arrives.
        WaitMainQueue(!bAny && !bActive ? 10 : 1);
    }
}

} // namespace platform

namespace platform {

bool GetLastShownFrame(std::vector<uint32_t>& vPixels)
{
    std::lock_guard lock(g_mailbox.mutex);
    if (g_vLastFrame.empty()) return false;
    vPixels = g_vLastFrame;
    return true;
}

tFramePlace PlaceFrame(int nClientWidth, int nClientHeight, bool bFullScreen)
{
    tFramePlace place{0, 0, nClientWidth, nClientHeight};
    if (!bFullScreen || nClientWidth <= 0 || nClientHeight <= 0) return place;
    const int64_t nWide = int64_t{nClientWidth} * kFrameHeight, nTall = int64_t{nClientHeight} * kFrameWidth;
    if (nWide > nTall) {
        // Wider than 4:3: bars left and right.
        place.nWidth = static_cast<int>(nTall / kFrameHeight);
        place.x = (nClientWidth - place.nWidth) / 2;
    } else if (nWide < nTall) {
        place.nHeight = static_cast<int>(nWide / kFrameWidth);
        place.y = (nClientHeight - place.nHeight) / 2;
    }
    return place;
}

namespace {
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
} // namespace

void ClientToFramePoint(const tFramePlace& place, int& x, int& y)
{
    if (place.nWidth <= 0 || place.nHeight <= 0) return;
    // The frame pixel shown at the client pixel's centre, as nearest-neighbour
    // sampling picks it.
    x = static_cast<int>(FloorDiv((2 * int64_t{x - place.x} + 1) * kFrameWidth, 2 * int64_t{place.nWidth}));
    y = static_cast<int>(FloorDiv((2 * int64_t{y - place.y} + 1) * kFrameHeight, 2 * int64_t{place.nHeight}));
}

void FrameToClientPoint(const tFramePlace& place, int& x, int& y)
{
    // The client pixel at the middle of the frame pixel's span.
    x = place.x + static_cast<int>(FloorDiv((2 * int64_t{x} + 1) * place.nWidth, 2 * kFrameWidth));
    y = place.y + static_cast<int>(FloorDiv((2 * int64_t{y} + 1) * place.nHeight, 2 * kFrameHeight));
}

namespace {
// The frame's place in the main window as it is now; false for another window.
bool MainWindowPlace(uint32_t nWindowId, tFramePlace& place)
{
    if (!g_pWindow || nWindowId == 0 || nWindowId != SDL_GetWindowID(g_pWindow)) return false;
    int nWidth = 0, nHeight = 0;
    SDL_GetWindowSize(g_pWindow, &nWidth, &nHeight);
    place = PlaceFrame(nWidth, nHeight, g_bFullScreen);
    return place.nWidth > 0 && place.nHeight > 0;
}
} // namespace

bool MainWindowPointToFrame(uint32_t nWindowId, int& x, int& y)
{
    tFramePlace place;
    if (!MainWindowPlace(nWindowId, place)) return false;
    ClientToFramePoint(place, x, y);
    return true;
}

bool FramePointToMainWindow(uint32_t nWindowId, int& x, int& y)
{
    tFramePlace place;
    if (!MainWindowPlace(nWindowId, place)) return false;
    FrameToClientPoint(place, x, y);
    return true;
}

} // namespace platform
