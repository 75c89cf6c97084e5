#include "platform/window_x11.h"

#include "platform/report.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <xcb/xcb.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL reads what XGetWindowAttributes fills in without asking whether it
// did: on a window another program destroyed as it was made it takes its own
// stack for the window's place and visual, and follows that visual. This
// copy of the call stands before the library's for every caller in the
// program (SDL calls the library by name): it still says the call failed,
// and leaves the attributes of a window that is not there zeroed, on the
// display's default screen, visual and colour map.
extern "C" Status XGetWindowAttributes(Display* pDisplay, Window window, XWindowAttributes* pAttrs)
{
    using tFn = Status (*)(Display*, Window, XWindowAttributes*);
    static const tFn s_fnLibrary = reinterpret_cast<tFn>(dlsym(RTLD_NEXT, "XGetWindowAttributes"));
    if (!s_fnLibrary) return 0;
    const Status nStatus = s_fnLibrary(pDisplay, window, pAttrs);
    if (!nStatus && pAttrs) {
        *pAttrs = XWindowAttributes{};
        const int nScreen = DefaultScreen(pDisplay);
        pAttrs->screen = ScreenOfDisplay(pDisplay, nScreen);
        pAttrs->root = RootWindow(pDisplay, nScreen);
        pAttrs->visual = DefaultVisual(pDisplay, nScreen);
        pAttrs->depth = DefaultDepth(pDisplay, nScreen);
        pAttrs->colormap = DefaultColormap(pDisplay, nScreen);
        pAttrs->map_state = IsUnmapped;
    }
    return nStatus;
}
#endif

namespace platform::x11_detail {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// Xlib calls the handler from inside whichever call reads the error (on the
// main thread); the handler and the wait guards' helpers only read and set these.
bool g_bCatching = false; // main thread: the handler stands for SDL's video
bool g_bWatching = false; // main thread: the main window is watched
std::atomic<Display*> g_pDisplay{nullptr};
std::atomic<unsigned long> g_nWindowId{0}; // 0 until the window is kept
std::atomic<bool> g_bGone{false};
std::atomic<int> g_nGlxFirstError{-1};
XErrorHandler g_fnPrevious = nullptr;
bool g_bFocusRefusalSaid = false; // main thread
// What an error handed on to the handler there was, which ends the program,
// was (main thread; "" while none is).
std::string g_strEnding;

// How often a wait guard's helper asks after the window while SDL waits.
constexpr auto kWaitTick = std::chrono::milliseconds(20);

// The errors a request on a window that no longer exists gets: the core
// protocol's, and those of GLX when frames go through OpenGL.
bool IsGoneWindowError(const XErrorEvent& e)
{
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    const int nGlxFirst = g_nGlxFirstError.load();
    if (nGlxFirst < 0) return false;
    const int nGlx = e.error_code - nGlxFirst;
    return nGlx == 2 /* GLXBadDrawable */ || nGlx == 5 /* GLXBadCurrentWindow */ ||
           nGlx == 11 /* GLXBadCurrentDrawable */ || nGlx == 12 /* GLXBadWindow */;
}

// What follows a drawable known gone: the GL rasteriser frees the GC it
// asked for on it (that GC was never made), and the GL library says it
// cannot bind a context to it (GLXBadContext).
bool IsAfterGoneError(const XErrorEvent& e)
{
    const int nGlxFirst = g_nGlxFirstError.load();
    return e.error_code == BadGC || (nGlxFirst >= 0 && e.error_code == nGlxFirst);
}

// SDL gives its own window the focus itself as it shows it when it found no
// window manager as its video started (and as it changes a shown window's
// decorations). A manager starting meanwhile may hold the window unmapped,
// or mapped in a frame it has not mapped yet, and the server refuses the
// focus for a window that is not viewable: the request does nothing, and the
// manager gives the focus as it shows the window.
bool IsFocusRefused(const XErrorEvent& e) { return e.request_code == X_SetInputFocus && e.error_code == BadMatch; }

// "BadMatch (invalid parameter attributes) on X_SetInputFocus": the error and
// the request as Xlib's own message names them.
std::string DescribeError(Display* pDisplay, const XErrorEvent& e)
{
    char aError[160] = {};
    XGetErrorText(pDisplay, e.error_code, aError, sizeof aError);
    const std::string strMajor = std::to_string(e.request_code);
    char aRequest[160] = {};
    XGetErrorDatabaseText(pDisplay, "XRequest", strMajor.c_str(), "", aRequest, sizeof aRequest);
    const std::string strRequest =
        aRequest[0] ? aRequest : "request " + strMajor + ", minor " + std::to_string(e.minor_code);
    return std::string(aError) + " on " + strRequest;
}

int OnXError(Display* pDisplay, XErrorEvent* pError)
{
    // The handler is the process's: a connection of another (a system box's) is not ours to judge.
    const Display* pOurs = g_pDisplay.load();
    const bool bOurs = !pOurs || pDisplay == pOurs;
    if (bOurs && g_bWatching && IsGoneWindowError(*pError)) {
        const unsigned long nWindow = g_nWindowId.load();
        // Until the window is kept, the windows SDL works on are the start's,
        // and losing any of them is losing the window. Once ours is gone, the
        // errors on stray ids are that loss too: in full screen SDL walks up
        // from the gone window (XQueryTree) and goes on with the parent the
        // failed query never filled in.
        if (nWindow == 0 || pError->resourceid == nWindow || g_bGone) {
            g_bGone = true;
            return 0;
        }
    }
    if (bOurs && g_bWatching && g_bGone && IsAfterGoneError(*pError)) return 0;
    if (bOurs && IsFocusRefused(*pError)) {
        if (!g_bFocusRefusalSaid) {
            g_bFocusRefusalSaid = true;
            ReportLine("window: the window system refused the focus for the window before it showed (" +
                       DescribeError(pDisplay, *pError) + "); the window manager gives it as it shows it");
        }
        return 0;
    }
    // The handler there was (SDL's, then Xlib's) ends the program: its exit says why.
    g_strEnding = DescribeError(pDisplay, *pError);
    const int nResult = g_fnPrevious ? g_fnPrevious(pDisplay, pError) : 0;
    g_strEnding.clear(); // it let the program go on
    return nResult;
}

// A round trip: false when the window no longer exists.
bool WindowExists(Display* pDisplay, Window window)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(pDisplay, window, &attrs) != 0;
}

void (*g_fnLeaveForLostDisplay)() = nullptr;

int OnLostConnection(Display*)
{
    g_fnLeaveForLostDisplay();
    std::_Exit(1); // not reached: the program leaves there
}

} // namespace

void CatchLostConnection(void (*fnLeave)())
{
    g_fnLeaveForLostDisplay = fnLeave;
    XSetIOErrorHandler(OnLostConnection);
}

void LeaveIfEndedByError()
{
    if (g_strEnding.empty()) return;
    ReportLine("the window system ended the program (" + g_strEnding + ")");
    std::fflush(nullptr);
    std::_Exit(1);
}

void CatchXErrors()
{
    const char* szDriver = SDL_GetCurrentVideoDriver();
    if (g_bCatching || !szDriver || std::strcmp(szDriver, "x11") != 0) return;
    // Xlib's handler ends the program by exit(): without the main window
    // nothing else would write the line.
    static std::once_flag s_guard;
    std::call_once(s_guard, [] { std::atexit(LeaveIfEndedByError); });
    g_bFocusRefusalSaid = false;
    g_fnPrevious = XSetErrorHandler(OnXError);
    g_bCatching = true;
}

void KnowDisplay(SDL_Window* pWindow)
{
    if (!g_bCatching || g_pDisplay.load()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* pDisplay = info.info.x11.display;
    int nOpcode = 0, nEvent = 0, nError = 0;
    g_nGlxFirstError = XQueryExtension(pDisplay, "GLX", &nOpcode, &nEvent, &nError) ? nError : -1;
    g_pDisplay = pDisplay;
}

void ReleaseXErrors()
{
    if (!g_bCatching) return;
    // The errors of requests still on their way (SDL's own clean-up of a gone
    // window, a focus refused) are taken while the handler stands: SDL's
    // closing of the display would hand them to Xlib's.
    if (Display* pDisplay = g_pDisplay.load()) XSync(pDisplay, False);
    XSetErrorHandler(g_fnPrevious);
    g_bCatching = false;
    g_pDisplay = nullptr;
    g_nGlxFirstError = -1;
    g_fnPrevious = nullptr;
}

void BeginWatch()
{
    CatchXErrors();
    if (!g_bCatching || g_bWatching) return;
    g_bGone = false;
    g_nWindowId = 0;
    g_bWatching = true;
}

void WatchWindow(SDL_Window* pWindow, bool bKept)
{
    if (!g_bWatching) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    KnowDisplay(pWindow);
    if (!bKept) return;
    Display* pDisplay = info.info.x11.display;
    // A round trip: the start's errors still on their way are taken as the
    // start's. The root's mask gains OwnerGrabButton, which makes no events
    // of its own: a wait guard's answers come to this connection under it,
    // and to no other client. Then the kept window is asked after once, as
    // one destroyed before now sent no error.
    const Window root = DefaultRootWindow(pDisplay);
    XWindowAttributes rootAttrs;
    if (XGetWindowAttributes(pDisplay, root, &rootAttrs))
        XSelectInput(pDisplay, root, rootAttrs.your_event_mask | OwnerGrabButtonMask);
    g_nWindowId = info.info.x11.window;
    ProbeWindow();
}

void SetTitleText(SDL_Window* pWindow, const char* szUtf8)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* pDisplay = info.info.x11.display;
    // The player runs in the C locale, where Xlib still writes any character
    // into compound text by the character sets that hold it.
    char* aList[] = {const_cast<char*>(szUtf8)};
    XTextProperty text{};
    if (Xutf8TextListToTextProperty(pDisplay, aList, 1, XStdICCTextStyle, &text) < Success) return;
    XSetWMName(pDisplay, info.info.x11.window, &text);
    XSetWMIconName(pDisplay, info.info.x11.window, &text);
    XFree(text.value);
    XFlush(pDisplay);
}

void ProbeWindow()
{
    Display* pDisplay = g_pDisplay.load();
    const unsigned long nWindow = g_nWindowId.load();
    if (!pDisplay || !nWindow || g_bGone) return;
    if (!WindowExists(pDisplay, static_cast<Window>(nWindow))) g_bGone = true;
}

bool IsWindowGone() { return g_bGone; }

void UnwatchWindow()
{
    if (!g_bWatching) return;
    ReleaseXErrors(); // its last errors are taken while the window is still watched
    g_bWatching = false;
    g_nWindowId = 0;
}

struct cWaitGuard::tState {
    std::mutex mutex;
    std::condition_variable cv;
    bool bDone = false;
    std::thread helper;
};

namespace {
// The helper of a wait guard. SDL's connection is no use to it: Xlib keeps
// it locked while SDL waits in it. On a connection of its own, opened only
// once the call has lasted a tick, it asks after the window now and then,
// and once the window is gone answers SDL's wait with the window's map as
// the root's substructure reports it. That comes to SDL's connection alone
// (the root's OwnerGrabButton), where SDL's wait finds it whether it began
// already or not, and SDL's dispatch would take it for the root's and let it
// be. Plain XCB: no reply or error of this connection passes through Xlib's
// handler, which is the process's.
void AnswerWhileGuarded(cWaitGuard::tState& s, std::string strDisplay, xcb_window_t root, xcb_window_t window)
{
    xcb_connection_t* pConnection = nullptr;
    std::unique_lock lock(s.mutex);
    while (!s.cv.wait_for(lock, kWaitTick, [&s] { return s.bDone; })) {
        lock.unlock();
        if (!pConnection) pConnection = xcb_connect(strDisplay.c_str(), nullptr);
        if (xcb_connection_has_error(pConnection)) {
            ReportLine("window: no second connection to the display; a wait for the window's map goes unanswered");
            break;
        }
        xcb_generic_error_t* pError = nullptr;
        free(xcb_get_window_attributes_reply(pConnection, xcb_get_window_attributes(pConnection, window), &pError));
        if (pError && pError->error_code == XCB_WINDOW) g_bGone = true;
        free(pError);
        if (g_bGone) {
            char aMap[32] = {};
            auto* pMap = reinterpret_cast<xcb_map_notify_event_t*>(aMap);
            pMap->response_type = XCB_MAP_NOTIFY;
            pMap->event = root;
            pMap->window = window;
            xcb_send_event(pConnection, 0, root, XCB_EVENT_MASK_OWNER_GRAB_BUTTON, aMap);
            // A round trip before the connection closes: a request still on
            // its way when it closes may be dropped.
            free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
            break;
        }
        lock.lock();
    }
    if (pConnection) xcb_disconnect(pConnection);
}
} // namespace

cWaitGuard::cWaitGuard()
{
    Display* pDisplay = g_pDisplay.load();
    const unsigned long nWindow = g_nWindowId.load();
    if (!pDisplay || !nWindow) return;
    m_pState = new tState;
    try {
        m_pState->helper = std::thread(AnswerWhileGuarded, std::ref(*m_pState), std::string(DisplayString(pDisplay)),
                                       static_cast<xcb_window_t>(DefaultRootWindow(pDisplay)),
                                       static_cast<xcb_window_t>(nWindow));
    } catch (const std::system_error&) {
        delete m_pState;
        m_pState = nullptr;
        ReportLine("window: no thread to answer a wait for the window's map");
    }
}

cWaitGuard::~cWaitGuard()
{
    if (!m_pState) return;
    {
        std::lock_guard lock(m_pState->mutex);
        m_pState->bDone = true;
    }
    m_pState->cv.notify_all();
    m_pState->helper.join();
    delete m_pState;
}

#else

void CatchLostConnection(void (*)()) {}
void LeaveIfEndedByError() {}
void CatchXErrors() {}
void KnowDisplay(SDL_Window*) {}
void ReleaseXErrors() {}
void BeginWatch() {}
void WatchWindow(SDL_Window*, bool) {}
void SetTitleText(SDL_Window*, const char*) {}
void ProbeWindow() {}
bool IsWindowGone() { return false; }
void UnwatchWindow() {}
struct cWaitGuard::tState {};
cWaitGuard::cWaitGuard() {}
cWaitGuard::~cWaitGuard() {}

#endif

} // namespace platform::x11_detail
