#include "platform/window_frame.h"

#include "platform/window.h"
#include "platform/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform::frame_detail {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// How long a manager that says it answers frame-extent requests is given to
// answer, and one is given to frame or move a window: it does either in a
// few milliseconds, but a busy machine may keep it from running for a while.
// Some managers name the request and never answer it (fluxbox): the first
// showing waits no longer than a blink for it, and the window is then
// centred by its client area. A close (SIGTERM) ends either wait at once.
constexpr auto kExtentsWait = std::chrono::milliseconds(200);
constexpr auto kFrameWait = std::chrono::seconds(2);
// A manager takes a client's move of its window in a few milliseconds; one
// that has not moved it by then was not going to.
constexpr auto kMoveWait = std::chrono::milliseconds(500);
// A manager that did not move a full-screen window off its frame once is not asked again.
bool g_bCoverRefused = false;
// Deeper than any manager nests its frames.
constexpr int kMaxTreeDepth = 16;

struct tX11 {
    Display* pDisplay = nullptr;
    Window window = 0;
    Window root = 0;
};

bool GetX11(SDL_Window* pWindow, tX11& x)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    x.pDisplay = info.info.x11.display;
    x.window = info.info.x11.window;
    x.root = DefaultRootWindow(x.pDisplay);
    return x.pDisplay && x.window;
}

// The manager's frame windows come and go with it: an error on one of them
// is only a "not known". Errors on the player's own window go on to the
// handler there was (which tells a window another program destroyed).
Display* g_pTrapDisplay = nullptr;
Window g_trapWindow = 0;
bool g_bTrapped = false;
XErrorHandler g_fnTrapPrevious = nullptr;

int OnTrappedError(Display* pDisplay, XErrorEvent* pError)
{
    if (pDisplay == g_pTrapDisplay && pError->resourceid != g_trapWindow) {
        g_bTrapped = true;
        return 0;
    }
    if (pDisplay == g_pTrapDisplay) g_bTrapped = true;
    return g_fnTrapPrevious ? g_fnTrapPrevious(pDisplay, pError) : 0;
}

class cErrorTrap {
public:
    explicit cErrorTrap(const tX11& x) : m_pDisplay(x.pDisplay)
    {
        XSync(m_pDisplay, False); // earlier errors belong to the handler there was
        g_pTrapDisplay = x.pDisplay;
        g_trapWindow = x.window;
        g_bTrapped = false;
        g_fnTrapPrevious = XSetErrorHandler(OnTrappedError);
    }
    ~cErrorTrap()
    {
        XSync(m_pDisplay, False);
        XSetErrorHandler(g_fnTrapPrevious);
        g_pTrapDisplay = nullptr;
        g_fnTrapPrevious = nullptr;
    }
    cErrorTrap(const cErrorTrap&) = delete;
    cErrorTrap& operator=(const cErrorTrap&) = delete;
    bool Failed() const
    {
        XSync(m_pDisplay, False);
        return g_bTrapped;
    }

private:
    Display* m_pDisplay;
};

// A property of 32-bit items; false when it is missing or of another kind.
bool ReadLongs(const tX11& x, Window w, const char* szName, Atom type, std::vector<long>& v)
{
    const Atom name = XInternAtom(x.pDisplay, szName, True);
    if (name == None) return false;
    Atom actual = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    v.clear();
    if (XGetWindowProperty(x.pDisplay, w, name, 0, 1024, False, type, &actual, &nFormat, &nItems, &nAfter, &pData) !=
        Success)
        return false;
    if (pData && actual == type && nFormat == 32) v.assign(reinterpret_cast<long*>(pData), reinterpret_cast<long*>(pData) + nItems);
    if (pData) XFree(pData);
    return !v.empty();
}

bool ReadExtents(const tX11& x, tFrame& frame)
{
    std::vector<long> v;
    if (!ReadLongs(x, x.window, "_NET_FRAME_EXTENTS", XA_CARDINAL, v) || v.size() != 4) return false;
    for (long n : v)
        if (n < 0 || n > 4096) return false;
    frame = {static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3])};
    return true;
}

// Whether a manager following the desktop conventions runs and names the
// feature among those it supports. A check window that is gone or does not
// name itself is one a manager left behind.
bool ManagerSupports(const tX11& x, const char* szFeature)
{
    std::vector<long> v;
    if (!ReadLongs(x, x.root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, v) || v.size() != 1) return false;
    const Window check = static_cast<Window>(v[0]);
    {
        cErrorTrap trap(x);
        std::vector<long> vSelf;
        if (!ReadLongs(x, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, vSelf) || trap.Failed() || vSelf.size() != 1 ||
            static_cast<Window>(vSelf[0]) != check)
            return false;
    }
    const Atom feature = XInternAtom(x.pDisplay, szFeature, True);
    if (feature == None || !ReadLongs(x, x.root, "_NET_SUPPORTED", XA_ATOM, v)) return false;
    for (long n : v)
        if (static_cast<Atom>(n) == feature) return true;
    return false;
}

// Whether some client manages the windows on the root (a window manager of any kind).
bool ManagerRuns(const tX11& x)
{
    XWindowAttributes a;
    return XGetWindowAttributes(x.pDisplay, x.root, &a) && (a.all_event_masks & SubstructureRedirectMask);
}

// The root's child that holds the window: the manager's frame, or the window itself.
bool TopLevel(const tX11& x, Window& top)
{
    top = x.window;
    for (int i = 0; i < kMaxTreeDepth; ++i) {
        Window root = 0, parent = 0;
        Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        if (!XQueryTree(x.pDisplay, top, &root, &parent, &pChildren, &nChildren)) return false;
        if (pChildren) XFree(pChildren);
        if (parent == root || parent == None) return true;
        top = parent;
    }
    return false;
}

struct tPlacement {
    int nOuterX = 0, nOuterY = 0;   // the outer corner
    int nClientX = 0, nClientY = 0; // the window's own corner on the root
};

bool GetPlacement(const tX11& x, tPlacement& p)
{
    cErrorTrap trap(x);
    Window top = 0;
    XWindowAttributes a;
    if (!TopLevel(x, top) || !XGetWindowAttributes(x.pDisplay, top, &a)) return false;
    Window child = 0;
    if (!XTranslateCoordinates(x.pDisplay, x.window, x.root, 0, 0, &p.nClientX, &p.nClientY, &child)) return false;
    if (trap.Failed()) return false;
    if (top != x.window) {
        // Framed: known once the manager shows the frame (it places it first).
        // The corner is that of the frame the extents describe, where the
        // manager publishes them: its frame window may reach beyond it with
        // borders nobody sees (metacity's), and the manager puts the visible
        // frame, not its window, where it is asked to.
        if (a.map_state != IsViewable) return false;
        tFrame frame;
        if (ReadExtents(x, frame)) {
            p.nOuterX = p.nClientX - frame.nLeft;
            p.nOuterY = p.nClientY - frame.nTop;
        } else {
            p.nOuterX = a.x;
            p.nOuterY = a.y;
        }
        return true;
    }
    // Not framed: a manager may still be about to take the window, or it
    // draws its frame without a window of its own round ours.
    if (ManagerRuns(x) && a.map_state != IsViewable) return false;
    tFrame frame;
    if (ManagerRuns(x) && ReadExtents(x, frame)) {
        p.nOuterX = a.x - frame.nLeft;
        p.nOuterY = a.y - frame.nTop;
    } else {
        p.nOuterX = a.x;
        p.nOuterY = a.y;
    }
    return true;
}
} // namespace

bool AskFrameExtents(SDL_Window* pWindow, tFrame& frame)
{
    tX11 x;
    if (!GetX11(pWindow, x) || !ManagerSupports(x, "_NET_REQUEST_FRAME_EXTENTS")) return false;
    // An answer of before (other size hints may give another frame) is no answer.
    XDeleteProperty(x.pDisplay, x.window, XInternAtom(x.pDisplay, "_NET_FRAME_EXTENTS", False));
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = x.window;
    ev.xclient.message_type = XInternAtom(x.pDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    ev.xclient.format = 32;
    XSendEvent(x.pDisplay, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(x.pDisplay);
    // Read back rather than waited for as an event: the property's change
    // stays in SDL's queue, which keeps its own idea of the frame up to date.
    const auto tEnd = std::chrono::steady_clock::now() + kExtentsWait;
    while (std::chrono::steady_clock::now() < tEnd && !x11_detail::IsWindowGone() && !IsCloseSignalPending()) {
        if (ReadExtents(x, frame)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

eCorner GetOuterCorner(SDL_Window* pWindow, int& x, int& y)
{
    tX11 x11;
    tPlacement p;
    if (!GetX11(pWindow, x11)) return eCorner::NotX11;
    if (!GetPlacement(x11, p)) return eCorner::NotYet;
    x = p.nOuterX;
    y = p.nOuterY;
    return eCorner::Known;
}

bool WaitForFrame(SDL_Window* pWindow, tFrame& frame)
{
    tX11 x;
    if (!GetX11(pWindow, x) || !ManagerRuns(x)) return false;
    const auto tEnd = std::chrono::steady_clock::now() + kFrameWait;
    for (;; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
        if (x11_detail::IsWindowGone() || IsCloseSignalPending() || std::chrono::steady_clock::now() >= tEnd)
            return false;
        tPlacement p;
        if (!GetPlacement(x, p)) continue;
        if (ReadExtents(x, frame)) return true;
        cErrorTrap trap(x);
        Window top = 0;
        XWindowAttributes outer, own;
        if (!TopLevel(x, top) || top == x.window || !XGetWindowAttributes(x.pDisplay, top, &outer) ||
            !XGetWindowAttributes(x.pDisplay, x.window, &own) || trap.Failed())
            return false;
        frame.nLeft = p.nClientX - outer.x;
        frame.nTop = p.nClientY - outer.y;
        frame.nRight = outer.x + outer.width + 2 * outer.border_width - (p.nClientX + own.width);
        frame.nBottom = outer.y + outer.height + 2 * outer.border_width - (p.nClientY + own.height);
        return true;
    }
}

bool PutOuterCornerBack(SDL_Window* pWindow, int x, int y)
{
    tX11 x11;
    tPlacement p;
    if (!GetX11(pWindow, x11) || !ManagerRuns(x11)) return false;
    // The requests that move it reach the manager before the moves back do.
    XSync(x11.pDisplay, False);
    auto WaitForMove = [&](const tPlacement before, std::chrono::milliseconds bound) {
        const auto tEnd = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < tEnd && !x11_detail::IsWindowGone() && !IsCloseSignalPending()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (GetPlacement(x11, p) && (p.nOuterX != before.nOuterX || p.nOuterY != before.nOuterY)) return true;
        }
        return false;
    };
    tPlacement at;
    at.nOuterX = x;
    at.nOuterY = y;
    if (!WaitForMove(at, kMoveWait)) return false;
    // A framed window's move names its frame's corner (ICCCM, north-west
    // gravity); a manager that reads it otherwise is mended by what it gave.
    int nAskX = x, nAskY = y;
    for (int nRound = 0; nRound < 3 && (p.nOuterX != x || p.nOuterY != y); ++nRound) {
        XMoveWindow(x11.pDisplay, x11.window, nAskX, nAskY);
        XFlush(x11.pDisplay);
        if (!WaitForMove(p, std::chrono::duration_cast<std::chrono::milliseconds>(kFrameWait))) return false;
        nAskX += x - p.nOuterX;
        nAskY += y - p.nOuterY;
    }
    return p.nOuterX == x && p.nOuterY == y;
}

bool CoverDisplayWithoutFullScreenState(SDL_Window* pWindow, int x, int y)
{
    tX11 x11;
    tPlacement p;
    if (g_bCoverRefused || !GetX11(pWindow, x11) || !ManagerRuns(x11) ||
        ManagerSupports(x11, "_NET_WM_STATE_FULLSCREEN"))
        return false;
    // The window was just mapped: the manager may still be framing it.
    const auto tEnd = std::chrono::steady_clock::now() + kFrameWait;
    while (!GetPlacement(x11, p)) {
        if (std::chrono::steady_clock::now() >= tEnd || !ManagerRuns(x11) || x11_detail::IsWindowGone() ||
            IsCloseSignalPending())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The frame's corner lies as far before the display's as the window lies
    // inside the frame. Managers differ in how they read a framed window's
    // move (some take the inside of their own border), so the rest is mended
    // by what the move gave.
    int nAskX = x - (p.nClientX - p.nOuterX), nAskY = y - (p.nClientY - p.nOuterY);
    for (int nRound = 0; nRound < 3 && (p.nClientX != x || p.nClientY != y); ++nRound) {
        XMoveWindow(x11.pDisplay, x11.window, nAskX, nAskY);
        XFlush(x11.pDisplay);
        const tPlacement before = p;
        const auto tMoved = std::chrono::steady_clock::now() + kFrameWait;
        bool bMoved = false;
        while (!bMoved && std::chrono::steady_clock::now() < tMoved && !x11_detail::IsWindowGone() &&
               !IsCloseSignalPending()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            bMoved = GetPlacement(x11, p) && (p.nClientX != before.nClientX || p.nClientY != before.nClientY);
        }
        if (!bMoved) {
            if (IsCloseSignalPending()) return false;
            g_bCoverRefused = true; // the manager keeps it where it is
            return false;
        }
        nAskX += x - p.nClientX;
        nAskY += y - p.nClientY;
    }
    XFlush(x11.pDisplay);
    return true;
}

bool ManagerHasFullScreenState(SDL_Window* pWindow)
{
    tX11 x;
    return GetX11(pWindow, x) && ManagerRuns(x) && ManagerSupports(x, "_NET_WM_STATE_FULLSCREEN");
}

namespace {
bool CoversDisplay(const tX11& x, int nX, int nY, int nWidth, int nHeight)
{
    cErrorTrap trap(x);
    XWindowAttributes a;
    int nRootX = 0, nRootY = 0;
    Window child = 0;
    return XGetWindowAttributes(x.pDisplay, x.window, &a) &&
           XTranslateCoordinates(x.pDisplay, x.window, x.root, 0, 0, &nRootX, &nRootY, &child) && !trap.Failed() &&
           a.map_state == IsViewable && nRootX == nX && nRootY == nY && a.width == nWidth && a.height == nHeight;
}

bool WaitUntilCovered(const tX11& x, int nX, int nY, int nWidth, int nHeight)
{
    const auto tEnd = std::chrono::steady_clock::now() + kFrameWait;
    for (;;) {
        if (CoversDisplay(x, nX, nY, nWidth, nHeight)) return true;
        if (std::chrono::steady_clock::now() >= tEnd || x11_detail::IsWindowGone() || IsCloseSignalPending())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void AskState(const tX11& x, long nAction, const char* szState)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = x.window;
    ev.xclient.message_type = XInternAtom(x.pDisplay, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = nAction;
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(x.pDisplay, szState, False));
    ev.xclient.data.l[3] = 1; // a normal application
    XSendEvent(x.pDisplay, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// A manager already in a state takes a second "add" for nothing: the state
// is left and taken again, which does anew what taking it does.
void AskStateAgain(const tX11& x, const char* szState)
{
    constexpr long kRemove = 0, kAdd = 1;
    AskState(x, kRemove, szState);
    AskState(x, kAdd, szState);
    XFlush(x.pDisplay);
}

// Whether the manager says the window is in the state (its _NET_WM_STATE names it).
bool IsInState(const tX11& x, const char* szState)
{
    const Atom state = XInternAtom(x.pDisplay, szState, True);
    std::vector<long> v;
    if (state == None || !ReadLongs(x, x.window, "_NET_WM_STATE", XA_ATOM, v)) return false;
    for (long n : v)
        if (static_cast<Atom>(n) == state) return true;
    return false;
}

// Whether the top-level window is, or holds, a window the manager took in:
// one it put its state on (WM_STATE, ICCCM), not a menu or a tooltip, which
// stand over everything for a moment. Managers make their frames
// override-redirect as menus are (fluxbox): only the state tells them apart.
bool HoldsManagedWindow(const tX11& x, Window w, int nDepth)
{
    std::vector<long> v;
    const Atom state = XInternAtom(x.pDisplay, "WM_STATE", True);
    if (state == None) return false;
    if (ReadLongs(x, w, "WM_STATE", state, v)) return true;
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (nDepth >= kMaxTreeDepth || !XQueryTree(x.pDisplay, w, &root, &parent, &pChildren, &nChildren)) return false;
    bool bHolds = false;
    for (unsigned int i = 0; i < nChildren && !bHolds; ++i) bHolds = HoldsManagedWindow(x, pChildren[i], nDepth + 1);
    if (pChildren) XFree(pChildren);
    return bHolds;
}

// Whether a window the manager took in stands above the window's own
// top-level one and over part of it.
bool IsCovered(const tX11& x)
{
    cErrorTrap trap(x);
    Window top = 0;
    XWindowAttributes own;
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (!TopLevel(x, top) || !XGetWindowAttributes(x.pDisplay, top, &own) ||
        !XQueryTree(x.pDisplay, x.root, &root, &parent, &pChildren, &nChildren))
        return false;
    const int nRight = own.x + own.width + 2 * own.border_width, nBottom = own.y + own.height + 2 * own.border_width;
    bool bAbove = false, bCovered = false;
    for (unsigned int i = 0; i < nChildren && !bCovered; ++i) { // bottom first
        XWindowAttributes a;
        if (pChildren[i] == top) bAbove = true;
        else if (bAbove && XGetWindowAttributes(x.pDisplay, pChildren[i], &a) && a.map_state == IsViewable)
            bCovered = a.x < nRight && own.x < a.x + a.width + 2 * a.border_width && a.y < nBottom &&
                       own.y < a.y + a.height + 2 * a.border_width && HoldsManagedWindow(x, pChildren[i], 0);
    }
    if (pChildren) XFree(pChildren);
    // A window gone meanwhile leaves the answer to the next look.
    return bCovered && !trap.Failed();
}
} // namespace

bool WaitForFullScreenCover(SDL_Window* pWindow, int nX, int nY, int nWidth, int nHeight)
{
    tX11 x;
    if (!GetX11(pWindow, x)) return false;
    if (WaitUntilCovered(x, nX, nY, nWidth, nHeight)) return true;
    if (x11_detail::IsWindowGone() || IsCloseSignalPending()) return false;
    // Taken again, the state lays the frame out anew.
    AskStateAgain(x, "_NET_WM_STATE_FULLSCREEN");
    return WaitUntilCovered(x, nX, nY, nWidth, nHeight);
}

bool AskAboveAgainIfCovered(SDL_Window* pWindow)
{
    tX11 x;
    if (!GetX11(pWindow, x) || !IsInState(x, "_NET_WM_STATE_ABOVE") || !IsCovered(x)) return false;
    // Taken again, the state puts the window on top of the manager's layer for it.
    AskStateAgain(x, "_NET_WM_STATE_ABOVE");
    return true;
}

void AllowMaximiseOnly(SDL_Window* pWindow, int nWidth, int nHeight)
{
    tX11 x;
    if (!GetX11(pWindow, x)) return;
    XSizeHints* pHints = XAllocSizeHints();
    if (!pHints) return;
    long nSupplied = 0;
    XGetWMNormalHints(x.pDisplay, x.window, pHints, &nSupplied);
    pHints->min_width = nWidth;
    pHints->min_height = nHeight;
    pHints->flags = (pHints->flags | PMinSize) & ~PMaxSize;
    XSetWMNormalHints(x.pDisplay, x.window, pHints);
    XFree(pHints);
    // Motif hints: every decoration but the sizing border. Not the functions:
    // managers that take them (openbox) maximise only what may be sized.
    const Atom motif = XInternAtom(x.pDisplay, "_MOTIF_WM_HINTS", False);
    constexpr long kDecorations = 1L << 1;
    constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4, kDecorMinimise = 1L << 5,
                   kDecorMaximise = 1L << 6;
    long aHints[5] = {kDecorations, 0, kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimise | kDecorMaximise, 0, 0};
    XChangeProperty(x.pDisplay, x.window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(aHints), 5);
    XFlush(x.pDisplay);
}

void SetPlayerClass(SDL_Window* pWindow)
{
    tX11 x;
    if (!GetX11(pWindow, x)) return;
    XClassHint hint;
    char szName[] = "tarnwick";
    char szClass[] = "Tarnwick";
    hint.res_name = szName;
    hint.res_class = szClass;
    XSetClassHint(x.pDisplay, x.window, &hint);
}

#else

bool AskFrameExtents(SDL_Window*, tFrame&) { return false; }
eCorner GetOuterCorner(SDL_Window*, int&, int&) { return eCorner::NotX11; }
bool WaitForFrame(SDL_Window*, tFrame&) { return false; }
bool PutOuterCornerBack(SDL_Window*, int, int) { return false; }
bool CoverDisplayWithoutFullScreenState(SDL_Window*, int, int) { return false; }
bool ManagerHasFullScreenState(SDL_Window*) { return false; }
bool WaitForFullScreenCover(SDL_Window*, int, int, int, int) { return false; }
bool AskAboveAgainIfCovered(SDL_Window*) { return false; }
void AllowMaximiseOnly(SDL_Window*, int, int) {}
void SetPlayerClass(SDL_Window*) {}

#endif

} // namespace platform::frame_detail
