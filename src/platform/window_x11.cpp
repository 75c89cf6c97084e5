#include "platform/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform::x11_detail {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// Xlib calls the handler from inside whichever call reads the error (on the
// main thread); the handler only reads and sets these.
Display* g_pDisplay = nullptr;
std::atomic<unsigned long> g_nWindowId{0};
std::atomic<bool> g_bGone{false};
int g_nGlxFirstError = -1;
XErrorHandler g_fnPrevious = nullptr;

// The errors a request on a window that no longer exists gets: the core
// protocol's, and those of GLX when frames go through OpenGL.
bool IsGoneWindowError(const XErrorEvent& e)
{
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    if (g_nGlxFirstError < 0) return false;
    const int nGlx = e.error_code - g_nGlxFirstError;
    return nGlx == 2 /* GLXBadDrawable */ || nGlx == 5 /* GLXBadCurrentWindow */ ||
           nGlx == 11 /* GLXBadCurrentDrawable */ || nGlx == 12 /* GLXBadWindow */;
}

int OnXError(Display* pDisplay, XErrorEvent* pError)
{
    const unsigned long nWindow = g_nWindowId.load();
    if (nWindow != 0 && IsGoneWindowError(*pError)) {
        if (pError->resourceid == nWindow) {
            g_bGone = true;
            return 0;
        }
        // In full screen SDL walks up from the gone window (XQueryTree) and
        // goes on with the parent the failed query never filled in: the
        // errors on that stray id are the same loss, not a fault of ours.
        if (g_bGone) return 0;
    }
    return g_fnPrevious ? g_fnPrevious(pDisplay, pError) : 0;
}
} // namespace

void WatchWindow(SDL_Window* pWindow)
{
    g_bGone = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_pDisplay = info.info.x11.display;
    int nOpcode = 0, nEvent = 0, nError = 0;
    g_nGlxFirstError = XQueryExtension(g_pDisplay, "GLX", &nOpcode, &nEvent, &nError) ? nError : -1;
    g_fnPrevious = XSetErrorHandler(OnXError);
    g_nWindowId = info.info.x11.window;
}

void ProbeWindow()
{
    if (!g_pDisplay || g_bGone) return;
    XWindowAttributes attrs;
    // A round trip: a window that went answers BadWindow, which marks it gone.
    XGetWindowAttributes(g_pDisplay, static_cast<Window>(g_nWindowId.load()), &attrs);
}

bool IsWindowGone() { return g_bGone; }

void UnwatchWindow()
{
    if (!g_pDisplay) return;
    // The errors of SDL's own clean-up of a gone window are still on their way
    // (a window that stood gets none: the usual close waits for no answer).
    if (g_bGone) XSync(g_pDisplay, False);
    XSetErrorHandler(g_fnPrevious);
    g_nWindowId = 0;
    g_pDisplay = nullptr;
    g_fnPrevious = nullptr;
}

#else

void WatchWindow(SDL_Window*) {}
void ProbeWindow() {}
bool IsWindowGone() { return false; }
void UnwatchWindow() {}

#endif

} // namespace platform::x11_detail
