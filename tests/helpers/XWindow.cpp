// What other X clients do to a program's window, for the player on a virtual
// X server: tw_x_window DISPLAY COMMAND PID, on the program's window whose
// _NET_WM_PID is PID, a child of the root or of a window manager's frame
// (waited for up to two minutes: SDL sets it as it makes the window).
//   watch    prints the window's place as it changes, one line each,
//            "configure X Y WIDTH HEIGHT", "map", "unmap", and ends with
//            "destroy" when the window goes; the first lines give its
//            place and state as they are when the watch begins
//   key SYM  sends the key named SYM (an X keysym: Escape, Return) pressed
//            and released, as the X server sends a typed key
//   close    asks the window to close as a window manager's close box does
//            (the WM_DELETE_WINDOW request of the window protocols)
//   destroy  destroys the window, as `xdotool windowclose` does
//   place    waits until the window is shown (viewable) and prints
//            "OUTERX OUTERY OUTERW OUTERH CLIENTX CLIENTY WIDTH HEIGHT STATE":
//            the corner and outer size of the root's child that holds it (a
//            manager's frame, or the window itself), the window's own corner
//            on the root, its size,
//            and "maximized" when the manager says both its extents are,
//            else "normal"
//   maximize asks the window manager to maximise it, as a pager does and
//            as the manager's maximise button does (_NET_WM_STATE)
//   wmclose  asks the window manager to close it (_NET_CLOSE_WINDOW): the
//            manager asks the window as its close box does
// And, started before the player (its windows have no PID then), on the
// top-level windows it makes as it starts: tw_x_window DISPLAY start WHEN
//   made K   destroys the K-th window made from now on as soon as it is made
//   show     stands as a window manager (every move and size granted) until
//            a window is to be shown, and destroys that one instead
// It prints "ready" once it watches, then "destroyed N WIDTHxHEIGHT STATE"
// (N: the window's place among those made, STATE: "unmapped" or "mapped" as
// the server had it the moment before), "missed" when the player dropped the
// K-th window first, or "none" after two minutes.
// Exit status 0 when done, 1 when the window never appeared, 2 on a wrong call.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

long WindowPid(Display* pDisplay, Window w, Atom pidAtom)
{
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    long nPid = -1;
    if (XGetWindowProperty(pDisplay, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &nFormat, &nItems, &nAfter,
                           &pData) == Success &&
        type == XA_CARDINAL && nFormat == 32 && nItems == 1)
        nPid = *reinterpret_cast<long*>(pData);
    if (pData) XFree(pData);
    return nPid;
}

// The window of the process below w (a manager's frames may come between).
Window FindBelow(Display* pDisplay, Window w, long nPid, Atom pidAtom, int nDepth)
{
    Window root = 0, parent = 0, found = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (nDepth > 4 || !XQueryTree(pDisplay, w, &root, &parent, &pChildren, &nChildren)) return 0;
    for (unsigned int i = 0; i < nChildren && !found; ++i)
        if (WindowPid(pDisplay, pChildren[i], pidAtom) == nPid) found = pChildren[i];
    for (unsigned int i = 0; i < nChildren && !found; ++i) found = FindBelow(pDisplay, pChildren[i], nPid, pidAtom, nDepth + 1);
    if (pChildren) XFree(pChildren);
    return found;
}

// A manager's frames come and go while the tree is walked.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

Window FindWindow(Display* pDisplay, long nPid)
{
    const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", False);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    XErrorHandler fnPrevious = XSetErrorHandler(IgnoreError);
    Window found = 0;
    do {
        found = FindBelow(pDisplay, DefaultRootWindow(pDisplay), nPid, pidAtom, 0);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (!found && std::chrono::steady_clock::now() < tEnd);
    XSync(pDisplay, False);
    XSetErrorHandler(fnPrevious);
    return found;
}

// The root's child that holds w.
Window TopLevel(Display* pDisplay, Window w)
{
    for (int i = 0; i < 8; ++i) {
        Window root = 0, parent = 0;
        Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        if (!XQueryTree(pDisplay, w, &root, &parent, &pChildren, &nChildren)) return 0;
        if (pChildren) XFree(pChildren);
        if (parent == root) return w;
        w = parent;
    }
    return 0;
}

bool IsMaximized(Display* pDisplay, Window w)
{
    const Atom state = XInternAtom(pDisplay, "_NET_WM_STATE", False);
    const Atom vert = XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    int nFound = 0;
    if (XGetWindowProperty(pDisplay, w, state, 0, 64, False, XA_ATOM, &type, &nFormat, &nItems, &nAfter, &pData) ==
            Success &&
        pData && type == XA_ATOM && nFormat == 32) {
        const auto* pAtoms = reinterpret_cast<const Atom*>(pData);
        for (unsigned long i = 0; i < nItems; ++i) nFound |= pAtoms[i] == vert ? 1 : pAtoms[i] == horz ? 2 : 0;
    }
    if (pData) XFree(pData);
    return nFound == 3;
}

// The window found may be one the program makes and drops as it starts: a
// window that goes is looked for again.
int PrintPlace(Display* pDisplay, Window w, long nPid)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;; XSync(pDisplay, False)) {
        XSetErrorHandler(IgnoreError);
        XWindowAttributes a, top;
        if (!XGetWindowAttributes(pDisplay, w, &a)) w = FindWindow(pDisplay, nPid);
        if (!w) return 1;
        const Window t = TopLevel(pDisplay, w);
        if (t && XGetWindowAttributes(pDisplay, w, &a) && XGetWindowAttributes(pDisplay, t, &top) &&
            a.map_state == IsViewable) {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(pDisplay, w, DefaultRootWindow(pDisplay), 0, 0, &x, &y, &child);
            std::printf("%d %d %d %d %d %d %d %d %s\n", top.x, top.y, top.width + 2 * top.border_width,
                        top.height + 2 * top.border_width, x, y, a.width, a.height,
                        IsMaximized(pDisplay, w) ? "maximized" : "normal");
            return 0;
        }
        if (std::chrono::steady_clock::now() >= tEnd) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A request to the window manager about w, as pagers and task bars send them.
int AskManager(Display* pDisplay, Window w, const char* szMessage, long nFirst, const char* szSecond,
               const char* szThird)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(pDisplay, szMessage, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = nFirst;
    // The source: 2, a pager, the user's own request (after the state's atoms, or after the time).
    if (szSecond) {
        ev.xclient.data.l[1] = static_cast<long>(XInternAtom(pDisplay, szSecond, False));
        ev.xclient.data.l[2] = static_cast<long>(XInternAtom(pDisplay, szThird, False));
        ev.xclient.data.l[3] = 2;
    } else {
        ev.xclient.data.l[1] = 2;
    }
    XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(pDisplay, False);
    return 0;
}

int Watch(Display* pDisplay, Window w)
{
    XSelectInput(pDisplay, w, StructureNotifyMask);
    XSync(pDisplay, False);
    // From here on every change comes as an event; the place as it stands first.
    XWindowAttributes a;
    if (XGetWindowAttributes(pDisplay, w, &a)) {
        std::printf("configure %d %d %d %d\n%s\n", a.x, a.y, a.width, a.height,
                    a.map_state == IsUnmapped ? "unmap" : "map");
        std::fflush(stdout);
    }
    for (;;) {
        XEvent ev;
        XNextEvent(pDisplay, &ev);
        switch (ev.type) {
        case ConfigureNotify:
            std::printf("configure %d %d %d %d\n", ev.xconfigure.x, ev.xconfigure.y, ev.xconfigure.width,
                        ev.xconfigure.height);
            break;
        case MapNotify: std::printf("map\n"); break;
        case UnmapNotify: std::printf("unmap\n"); break;
        case DestroyNotify:
            std::printf("destroy\n");
            std::fflush(stdout);
            return 0;
        default: break;
        }
        std::fflush(stdout);
    }
}

int SendKey(Display* pDisplay, Window w, const char* szKeysym)
{
    const KeySym sym = XStringToKeysym(szKeysym);
    if (sym == NoSymbol) return 2;
    XEvent ev{};
    ev.xkey.display = pDisplay;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(pDisplay);
    ev.xkey.subwindow = None;
    ev.xkey.time = CurrentTime;
    ev.xkey.x = ev.xkey.y = ev.xkey.x_root = ev.xkey.y_root = 1;
    ev.xkey.keycode = XKeysymToKeycode(pDisplay, sym);
    ev.xkey.same_screen = True;
    ev.type = KeyPress;
    XSendEvent(pDisplay, w, False, KeyPressMask, &ev);
    ev.type = KeyRelease;
    XSendEvent(pDisplay, w, False, KeyReleaseMask, &ev);
    XSync(pDisplay, False);
    return 0;
}

int AskToClose(Display* pDisplay, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, w, False, NoEventMask, &ev);
    XSync(pDisplay, False);
    return 0;
}


// Destroys the window with the server held, so the map state read is the one
// it had; false when it was already gone.
bool DestroyNow(Display* pDisplay, Window w, size_t nPlace)
{
    XGrabServer(pDisplay);
    XWindowAttributes a;
    const bool bThere = XGetWindowAttributes(pDisplay, w, &a) != 0;
    if (bThere) XDestroyWindow(pDisplay, w);
    XUngrabServer(pDisplay);
    XSync(pDisplay, False);
    if (bThere)
        std::printf("destroyed %zu %dx%d %s\n", nPlace, a.width, a.height,
                    a.map_state == IsUnmapped ? "unmapped" : "mapped");
    std::fflush(stdout);
    return bThere;
}

int DestroyAtStart(Display* pDisplay, const std::string& strWhen, size_t nWhich)
{
    const bool bAtShow = strWhen == "show";
    if (!bAtShow && (strWhen != "made" || nWhich == 0)) return 2;
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(pDisplay);
    XSelectInput(pDisplay, root, SubstructureNotifyMask | (bAtShow ? SubstructureRedirectMask : 0));
    XSync(pDisplay, False);
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<Window> vMade;
    auto Place = [&vMade](Window w) {
        for (size_t i = 0; i < vMade.size(); ++i)
            if (vMade[i] == w) return i + 1;
        return size_t(0);
    };
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (!XPending(pDisplay)) {
            pollfd p{ConnectionNumber(pDisplay), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XEvent ev;
        XNextEvent(pDisplay, &ev);
        switch (ev.type) {
        case CreateNotify:
            vMade.push_back(ev.xcreatewindow.window);
            if (!bAtShow && vMade.size() == nWhich) {
                if (DestroyNow(pDisplay, vMade.back(), nWhich)) return 0;
                std::printf("missed\n"); // the player dropped it first
                return 1;
            }
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& r = ev.xconfigurerequest;
            XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(pDisplay, r.window, static_cast<unsigned>(r.value_mask), &c);
            break;
        }
        case CirculateRequest:
            if (ev.xcirculaterequest.place == PlaceOnTop) XRaiseWindow(pDisplay, ev.xcirculaterequest.window);
            else XLowerWindow(pDisplay, ev.xcirculaterequest.window);
            break;
        case MapRequest:
            if (DestroyNow(pDisplay, ev.xmaprequest.window, Place(ev.xmaprequest.window))) return 0;
            break;
        default: break;
        }
    }
    std::printf("none\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[2], "start") == 0) {
        Display* pDisplay = XOpenDisplay(argv[1]);
        if (!pDisplay) return 2;
        const int nResult = DestroyAtStart(pDisplay, argv[3], argc >= 5 ? std::strtoul(argv[4], nullptr, 10) : 0);
        XCloseDisplay(pDisplay);
        return nResult;
    }
    if (argc < 4) return 2;
    const std::string strCommand = argv[2];
    const long nPid = std::atol(argv[3]);
    if (nPid <= 0 || (strCommand == "key" && argc != 5)) return 2;
    Display* pDisplay = XOpenDisplay(argv[1]);
    if (!pDisplay) return 2;
    const Window w = FindWindow(pDisplay, nPid);
    int nResult = 1;
    if (w && strCommand == "watch") nResult = Watch(pDisplay, w);
    else if (w && strCommand == "key") nResult = SendKey(pDisplay, w, argv[4]);
    else if (w && strCommand == "close") nResult = AskToClose(pDisplay, w);
    else if (w && strCommand == "place") nResult = PrintPlace(pDisplay, w, nPid);
    else if (w && strCommand == "maximize")
        nResult = AskManager(pDisplay, w, "_NET_WM_STATE", 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    else if (w && strCommand == "wmclose") nResult = AskManager(pDisplay, w, "_NET_CLOSE_WINDOW", 0, nullptr, nullptr);
    else if (w && strCommand == "destroy") {
        XDestroyWindow(pDisplay, w);
        XSync(pDisplay, False);
        nResult = 0;
    } else if (w) nResult = 2;
    XCloseDisplay(pDisplay);
    return nResult;
}
