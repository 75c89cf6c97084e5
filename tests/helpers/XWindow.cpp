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
//   click X Y  moves the pointer to (X, Y) of the window and clicks the left button there
//   cursor X Y  moves the pointer to (X, Y) of the window and prints how many
//            pixels of the pointer's image shown there are not transparent
//            (XFixes; 0 when the program hides the pointer over its window)
//   image FILE  writes what the window shows as a binary PPM (P6) to FILE
//   count    prints at once how many top-level windows PID has (0 too;
//            PID 0 counts every top-level window of the display)
//   describe prints "CLASS X Y WIDTH HEIGHT TITLE" of the mapped window
//            (CLASS the class of WM_CLASS, TITLE _NET_WM_NAME, UTF-8)
//   names    prints "WM_NAME ENCODING TEXT" and "WM_ICON_NAME ENCODING TEXT"
//            of the mapped window, the text as a manager that reads only
//            those (twm) turns it into UTF-8 (ENCODING "none" when unset)
//   place    waits until the window is shown (viewable) and prints
//            "OUTERX OUTERY OUTERW OUTERH CLIENTX CLIENTY WIDTH HEIGHT STATE
//            LEFT TOP RIGHT BOTTOM":
//            the corner and outer size of the root's child that holds it (a
//            manager's frame, or the window itself), the window's own corner
//            on the root, its size,
//            "maximized" when the manager says both its extents are, else
//            "normal", and the frame's extents the manager publishes
//            (_NET_FRAME_EXTENTS; -1 each where it publishes none)
//   maximize asks the window manager to maximise it, as a pager does and
//            as the manager's maximise button does (_NET_WM_STATE)
//   restore  asks the window manager to end its maximised state, likewise
//   above OTHER  prints "above" when the root's child that holds the window
//            stands above the one that holds OTHER's window (a process id;
//            its mapped window), else "below"
//   class    prints "NAME CLASS", the window's WM_CLASS
//   wmclose  asks the window manager to close it (_NET_CLOSE_WINDOW): the
//            manager asks the window as its close box does
//   activate asks the window manager to give it the focus, as a pager does
//            and as a click on it does (_NET_ACTIVE_WINDOW)
// Of several windows of PID (a box's over a hidden one) the mapped one is taken.
// And, started before the player (its windows have no PID then), on the
// top-level windows it makes as it starts: tw_x_window DISPLAY start WHEN
//   made K   destroys the K-th window made from now on as soon as it is made
//   show     stands as a window manager (every move and size granted) until
//            a window is to be shown, and destroys that one instead
// It prints "ready" once it watches, then "destroyed N WIDTHxHEIGHT STATE"
// (N: the window's place among those made, STATE: "unmapped" or "mapped" as
// the server had it the moment before), "missed" when the player dropped the
// K-th window first, or "none" after two minutes.
// Or, beside a window manager, it holds the whole server (the player and the
// manager stand still) at a moment of the start: tw_x_window DISPLAY hold WHEN
//   made K   as the K-th window made from now on is made
//   framed   as the manager puts a window made from now on in its frame
// and prints "held N WIDTHxHEIGHT STATE" (STATE "unmapped", or "mapped" when
// the manager had shown it before the hold took), "missed" or "none" as
// above. Then it waits for a line: "go" lets the server run on, "destroy"
// destroys the window first; it prints "released" and ends.
// And as a stand-in window manager, started before the player, that grants
// every move and size and prints "ready" once it manages the screen:
// tw_x_window DISPLAY manage KIND
//   unframed  puts each window it is asked to show at (10, 30) in a frame
//             window of its own at the window's place, and shows the window
//             but never the frame (a manager that has yet to show it);
//             prints "framed" once it did so
//   mute      says it answers frame-extent requests (_NET_REQUEST_FRAME_EXTENTS)
//             and does not: prints "request" when one comes; once a line
//             "answer" comes on its input it publishes the extents 5, 5, 25, 5
//             on that window and prints "answered", and from then on prints
//             "move X Y" for every move asked of any window
//   late      has the full-screen state (_NET_WM_STATE_FULLSCREEN), shows
//             each window as it is and misses the first request to add the
//             state: prints "add missed"; it takes the state only when asked
//             to add it after a request to remove it, sizing the window over
//             the screen ("remove", then "add covered")
//   raise     has the full-screen and above states (_NET_WM_STATE_FULLSCREEN,
//             _NET_WM_STATE_ABOVE), shows each window as it is (WM_STATE
//             normal) and sizes one in full screen over the screen; a window
//             asking to stand above is raised and its state says so, and then
//             the first window it showed is raised over it once, as fluxbox
//             raises a full-screen window a moment after it took the focus:
//             prints "above covered"; asked again (a request to remove the
//             state, then one to add it), it raises the window over the
//             others ("remove", then "above again")
// It ends when the display closes or after two minutes.
// Exit status 0 when done, 1 when the window never appeared, 2 on a wrong call.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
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

// A manager's frames come and go while the tree is walked.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The windows of the process below w: children of the root, or of a manager's
// frames (PID 0: every child of the root).
void CollectWindows(Display* pDisplay, Window w, long nPid, Atom pidAtom, int nDepth, std::vector<Window>& vFound)
{
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (nDepth > 4 || !XQueryTree(pDisplay, w, &root, &parent, &pChildren, &nChildren)) return;
    for (unsigned int i = 0; i < nChildren; ++i) {
        if (nPid == 0 || WindowPid(pDisplay, pChildren[i], pidAtom) == nPid) vFound.push_back(pChildren[i]);
        else CollectWindows(pDisplay, pChildren[i], nPid, pidAtom, nDepth + 1, vFound);
    }
    if (pChildren) XFree(pChildren);
}

// The top-level windows of the process, mapped ones first.
std::vector<Window> WindowsOf(Display* pDisplay, long nPid)
{
    const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", False);
    XErrorHandler fnPrevious = XSetErrorHandler(IgnoreError);
    std::vector<Window> vAll, vMapped, vOther;
    CollectWindows(pDisplay, DefaultRootWindow(pDisplay), nPid, pidAtom, 0, vAll);
    for (Window w : vAll) {
        XWindowAttributes a;
        const bool bMapped = XGetWindowAttributes(pDisplay, w, &a) && a.map_state == IsViewable;
        (bMapped ? vMapped : vOther).push_back(w);
    }
    XSync(pDisplay, False);
    XSetErrorHandler(fnPrevious);
    vMapped.insert(vMapped.end(), vOther.begin(), vOther.end());
    return vMapped;
}

// With bMapped, only a mapped window will do.
Window FindWindow(Display* pDisplay, long nPid, bool bMapped = false)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
        const std::vector<Window> v = WindowsOf(pDisplay, nPid);
        if (!v.empty()) {
            XErrorHandler fnPrevious = XSetErrorHandler(IgnoreError);
            XWindowAttributes a;
            const bool bTake = !bMapped || (XGetWindowAttributes(pDisplay, v[0], &a) && a.map_state == IsViewable);
            XSync(pDisplay, False);
            XSetErrorHandler(fnPrevious);
            if (bTake) return v[0];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < tEnd);
    return 0;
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
            long aExtents[4] = {-1, -1, -1, -1};
            Atom type = None;
            int nFormat = 0;
            unsigned long nItems = 0, nAfter = 0;
            unsigned char* pData = nullptr;
            if (XGetWindowProperty(pDisplay, w, XInternAtom(pDisplay, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                                   XA_CARDINAL, &type, &nFormat, &nItems, &nAfter, &pData) == Success &&
                pData && type == XA_CARDINAL && nFormat == 32 && nItems == 4)
                std::memcpy(aExtents, pData, sizeof aExtents);
            if (pData) XFree(pData);
            std::printf("%d %d %d %d %d %d %d %d %s %ld %ld %ld %ld\n", top.x, top.y, top.width + 2 * top.border_width,
                        top.height + 2 * top.border_width, x, y, a.width, a.height,
                        IsMaximized(pDisplay, w) ? "maximized" : "normal", aExtents[0], aExtents[2], aExtents[1],
                        aExtents[3]);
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

// The source 2, a pager (the user's own request), at no time in particular.
int Activate(Display* pDisplay, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(pDisplay, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(pDisplay, False);
    return 0;
}

// The place of the root's child that holds w among the root's children,
// bottom first; -1 when it is not found.
int StackingPlace(Display* pDisplay, Window w)
{
    const Window top = TopLevel(pDisplay, w);
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    int nPlace = -1;
    if (top && XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren))
        for (unsigned int i = 0; i < nChildren; ++i)
            if (pChildren[i] == top) nPlace = static_cast<int>(i);
    if (pChildren) XFree(pChildren);
    return nPlace;
}

int PrintAbove(Display* pDisplay, Window w, long nOther)
{
    const Window other = FindWindow(pDisplay, nOther, true);
    if (!other) return 1;
    XSetErrorHandler(IgnoreError);
    const int nPlace = StackingPlace(pDisplay, w), nOtherPlace = StackingPlace(pDisplay, other);
    if (nPlace < 0 || nOtherPlace < 0) return 1;
    std::printf("%s\n", nPlace > nOtherPlace ? "above" : "below");
    return 0;
}

int PrintClass(Display* pDisplay, Window w)
{
    XClassHint hint{};
    if (!XGetClassHint(pDisplay, w, &hint)) return 1;
    std::printf("%s %s\n", hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return 0;
}

int Describe(Display* pDisplay, Window w)
{
    XWindowAttributes a;
    XClassHint hint{};
    if (!XGetWindowAttributes(pDisplay, w, &a) || !XGetClassHint(pDisplay, w, &hint)) return 1;
    std::string strTitle;
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(pDisplay, w, XInternAtom(pDisplay, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(pDisplay, "UTF8_STRING", False), &type, &nFormat, &nItems, &nAfter,
                           &pData) == Success &&
        pData && nFormat == 8)
        strTitle.assign(reinterpret_cast<const char*>(pData), nItems);
    if (pData) XFree(pData);
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(pDisplay, w, DefaultRootWindow(pDisplay), 0, 0, &x, &y, &child);
    std::printf("%s %d %d %d %d %s\n", hint.res_class ? hint.res_class : "", x, y, a.width, a.height, strTitle.c_str());
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return 0;
}

// The window's name of the older conventions, as a manager in a UTF-8 locale reads it.
void PrintTextProperty(Display* pDisplay, Window w, Atom property, const char* szLabel)
{
    XTextProperty text{};
    std::string strEncoding = "none", strText;
    if (XGetTextProperty(pDisplay, w, &text, property) && text.encoding != None) {
        char* szEncoding = XGetAtomName(pDisplay, text.encoding);
        strEncoding = szEncoding ? szEncoding : "?";
        if (szEncoding) XFree(szEncoding);
        char** pList = nullptr;
        int nCount = 0;
        if (Xutf8TextPropertyToTextList(pDisplay, &text, &pList, &nCount) >= Success && pList) {
            for (int i = 0; i < nCount; ++i) strText += pList[i];
            XFreeStringList(pList);
        }
    }
    if (text.value) XFree(text.value);
    std::printf("%s %s %s\n", szLabel, strEncoding.c_str(), strText.c_str());
}

int PrintNames(Display* pDisplay, Window w)
{
    PrintTextProperty(pDisplay, w, XA_WM_NAME, "WM_NAME");
    PrintTextProperty(pDisplay, w, XA_WM_ICON_NAME, "WM_ICON_NAME");
    return 0;
}

int WriteImage(Display* pDisplay, Window w, const char* szFile)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(pDisplay, w, &a)) return 1;
    XImage* pImage = XGetImage(pDisplay, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                               AllPlanes, ZPixmap);
    if (!pImage) return 1;
    std::string strOut = "P6\n" + std::to_string(a.width) + " " + std::to_string(a.height) + "\n255\n";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long nPixel = XGetPixel(pImage, x, y);
            strOut += static_cast<char>((nPixel >> 16) & 0xFF);
            strOut += static_cast<char>((nPixel >> 8) & 0xFF);
            strOut += static_cast<char>(nPixel & 0xFF);
        }
    XDestroyImage(pImage);
    FILE* fp = std::fopen(szFile, "wb");
    if (!fp) return 1;
    const bool bOk = std::fwrite(strOut.data(), 1, strOut.size(), fp) == strOut.size();
    return std::fclose(fp) == 0 && bOk ? 0 : 1;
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

int Click(Display* pDisplay, Window w, int x, int y)
{
    // A real move (the window hears the pointer come in and move), then the press and release.
    XWarpPointer(pDisplay, None, w, 0, 0, 0, 0, x, y);
    XSync(pDisplay, False);
    XEvent ev{};
    ev.xbutton.display = pDisplay;
    ev.xbutton.window = w;
    ev.xbutton.root = DefaultRootWindow(pDisplay);
    ev.xbutton.subwindow = None;
    ev.xbutton.time = CurrentTime;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.button = Button1;
    ev.xbutton.same_screen = True;
    ev.type = ButtonPress;
    XSendEvent(pDisplay, w, False, ButtonPressMask, &ev);
    ev.type = ButtonRelease;
    ev.xbutton.state = Button1Mask;
    XSendEvent(pDisplay, w, False, ButtonReleaseMask, &ev);
    XSync(pDisplay, False);
    return 0;
}

int PrintCursorPixels(Display* pDisplay, Window w, int x, int y)
{
    int nEvent = 0, nError = 0;
    if (!XFixesQueryExtension(pDisplay, &nEvent, &nError)) return 1;
    XWarpPointer(pDisplay, None, w, 0, 0, 0, 0, x, y);
    XSync(pDisplay, False);
    XFixesCursorImage* pImage = XFixesGetCursorImage(pDisplay);
    if (!pImage) return 1;
    // One ARGB pixel in each long.
    long nOpaque = 0;
    for (long i = 0; i < long{pImage->width} * pImage->height; ++i) nOpaque += (pImage->pixels[i] >> 24 & 0xFF) != 0;
    XFree(pImage);
    std::printf("%ld\n", nOpaque);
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


// How long a watch of the player's start waits for the window it is after.
constexpr auto kStartWatch = std::chrono::seconds(120);

// The next event, read before tEnd; false once tEnd has passed.
bool NextEventBefore(Display* pDisplay, std::chrono::steady_clock::time_point tEnd, XEvent& ev)
{
    while (!XPending(pDisplay)) {
        if (std::chrono::steady_clock::now() >= tEnd) return false;
        pollfd p{ConnectionNumber(pDisplay), POLLIN, 0};
        poll(&p, 1, 100);
    }
    if (std::chrono::steady_clock::now() >= tEnd) return false;
    XNextEvent(pDisplay, &ev);
    return true;
}

// A start watch hears every window made on the root (and with
// SubstructureRedirectMask in nMoreMask answers as a manager); "ready" tells
// the test it does. The root.
Window BeginStartWatch(Display* pDisplay, long nMoreMask)
{
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(pDisplay);
    XSelectInput(pDisplay, root, SubstructureNotifyMask | nMoreMask);
    XSync(pDisplay, False);
    std::printf("ready\n");
    std::fflush(stdout);
    return root;
}

// Which of the windows made, counted from 1, w is; 0 for none of them.
size_t PlaceMade(const std::vector<Window>& vMade, Window w)
{
    for (size_t i = 0; i < vMade.size(); ++i)
        if (vMade[i] == w) return i + 1;
    return 0;
}

// A window manager's answer to a move, size or restacking it is asked for: all of it.
void Grant(Display* pDisplay, const XConfigureRequestEvent& r)
{
    XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
    XConfigureWindow(pDisplay, r.window, static_cast<unsigned>(r.value_mask), &c);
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
    BeginStartWatch(pDisplay, bAtShow ? SubstructureRedirectMask : 0);
    std::vector<Window> vMade;
    const auto tEnd = std::chrono::steady_clock::now() + kStartWatch;
    XEvent ev;
    while (NextEventBefore(pDisplay, tEnd, ev)) {
        switch (ev.type) {
        case CreateNotify:
            vMade.push_back(ev.xcreatewindow.window);
            if (!bAtShow && vMade.size() == nWhich) {
                if (DestroyNow(pDisplay, vMade.back(), nWhich)) return 0;
                std::printf("missed\n"); // the player dropped it first
                return 1;
            }
            break;
        case ConfigureRequest: Grant(pDisplay, ev.xconfigurerequest); break;
        case CirculateRequest:
            if (ev.xcirculaterequest.place == PlaceOnTop) XRaiseWindow(pDisplay, ev.xcirculaterequest.window);
            else XLowerWindow(pDisplay, ev.xcirculaterequest.window);
            break;
        case MapRequest:
            if (DestroyNow(pDisplay, ev.xmaprequest.window, PlaceMade(vMade, ev.xmaprequest.window))) return 0;
            break;
        default: break;
        }
    }
    std::printf("none\n");
    return 1;
}

// The hold's end: a line from the test, read with the server held.
int ReleaseHold(Display* pDisplay, Window w)
{
    std::string strLine;
    char c = 0;
    while (read(0, &c, 1) == 1 && c != '\n') strLine += c;
    if (strLine == "destroy") XDestroyWindow(pDisplay, w);
    XUngrabServer(pDisplay);
    XSync(pDisplay, False);
    std::printf("released\n");
    std::fflush(stdout);
    return strLine == "go" || strLine == "destroy" ? 0 : 2;
}

int HoldAtStart(Display* pDisplay, const std::string& strWhen, size_t nWhich)
{
    const bool bFramed = strWhen == "framed";
    if (!bFramed && (strWhen != "made" || nWhich == 0)) return 2;
    const Window root = BeginStartWatch(pDisplay, 0);
    std::vector<Window> vMade;
    const auto tEnd = std::chrono::steady_clock::now() + kStartWatch;
    XEvent ev;
    while (NextEventBefore(pDisplay, tEnd, ev)) {
        Window w = 0;
        if (ev.type == CreateNotify) {
            vMade.push_back(ev.xcreatewindow.window);
            if (!bFramed && vMade.size() == nWhich) w = vMade.back();
        } else if (bFramed && ev.type == ReparentNotify && ev.xreparent.parent != root &&
                   PlaceMade(vMade, ev.xreparent.window)) {
            w = ev.xreparent.window;
        }
        if (!w) continue;
        XGrabServer(pDisplay);
        XWindowAttributes a;
        if (!XGetWindowAttributes(pDisplay, w, &a)) {
            XUngrabServer(pDisplay);
            std::printf("missed\n"); // the player dropped it first
            return 1;
        }
        std::printf("held %zu %dx%d %s\n", PlaceMade(vMade, w), a.width, a.height, a.map_state == IsUnmapped ? "unmapped" : "mapped");
        std::fflush(stdout);
        return ReleaseHold(pDisplay, w);
    }
    std::printf("none\n");
    return 1;
}

Atom AtomOf(Display* pDisplay, const char* szName) { return XInternAtom(pDisplay, szName, False); }

// _NET_SUPPORTING_WM_CHECK and _NET_SUPPORTED as a manager of the desktop
// conventions publishes them, naming the features given.
void AnnounceManager(Display* pDisplay, const std::vector<const char*>& vFeatures)
{
    const Window root = DefaultRootWindow(pDisplay);
    const Window check = XCreateSimpleWindow(pDisplay, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom checkAtom = AtomOf(pDisplay, "_NET_SUPPORTING_WM_CHECK");
    for (Window w : {root, check})
        XChangeProperty(pDisplay, w, checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    std::vector<Atom> vAtoms;
    for (const char* sz : vFeatures) vAtoms.push_back(AtomOf(pDisplay, sz));
    XChangeProperty(pDisplay, root, AtomOf(pDisplay, "_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(vAtoms.data()), static_cast<int>(vAtoms.size()));
}

// The display closing is the stand-in's end, not an error.
int EndWithTheDisplay(Display*)
{
    std::fflush(stdout);
    std::_Exit(0);
}

// A manager that misses the first request for the full-screen state (tw_x_window manage late).
int LateFullScreenManager(Display* pDisplay)
{
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(EndWithTheDisplay);
    const Window root = DefaultRootWindow(pDisplay);
    XSelectInput(pDisplay, root, SubstructureRedirectMask | SubstructureNotifyMask);
    AnnounceManager(pDisplay, {"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"});
    XSync(pDisplay, False);
    std::printf("ready\n");
    std::fflush(stdout);
    const Atom state = AtomOf(pDisplay, "_NET_WM_STATE"), fullScreen = AtomOf(pDisplay, "_NET_WM_STATE_FULLSCREEN");
    constexpr long kRemove = 0, kAdd = 1;
    bool bMissed = false, bRemoved = false;
    const auto tEnd = std::chrono::steady_clock::now() + kStartWatch;
    XEvent ev;
    while (NextEventBefore(pDisplay, tEnd, ev)) {
        switch (ev.type) {
        case ClientMessage: {
            const XClientMessageEvent& m = ev.xclient;
            if (m.message_type != state ||
                (static_cast<Atom>(m.data.l[1]) != fullScreen && static_cast<Atom>(m.data.l[2]) != fullScreen))
                break;
            if (m.data.l[0] == kRemove) {
                XDeleteProperty(pDisplay, m.window, state);
                bRemoved = bMissed;
                std::printf("remove\n");
            } else if (m.data.l[0] == kAdd && !bMissed) {
                bMissed = true;
                std::printf("add missed\n");
            } else if (m.data.l[0] == kAdd && bRemoved) {
                XMoveResizeWindow(pDisplay, m.window, 0, 0, static_cast<unsigned>(DisplayWidth(pDisplay, 0)),
                                  static_cast<unsigned>(DisplayHeight(pDisplay, 0)));
                XChangeProperty(pDisplay, m.window, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&fullScreen), 1);
                XSync(pDisplay, False);
                std::printf("add covered\n");
            } else {
                std::printf("add\n");
            }
            break;
        }
        case ConfigureRequest: Grant(pDisplay, ev.xconfigurerequest); break;
        case MapRequest: XMapWindow(pDisplay, ev.xmaprequest.window); break;
        default: break;
        }
        std::fflush(stdout);
    }
    return 0;
}

// Whether the window's _NET_WM_STATE names the state.
bool HasState(Display* pDisplay, Window w, Atom state)
{
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    bool bHas = false;
    if (XGetWindowProperty(pDisplay, w, AtomOf(pDisplay, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &nFormat,
                           &nItems, &nAfter, &pData) == Success &&
        pData && type == XA_ATOM && nFormat == 32)
        for (unsigned long i = 0; i < nItems; ++i) bHas = bHas || reinterpret_cast<const Atom*>(pData)[i] == state;
    if (pData) XFree(pData);
    return bHas;
}

// A manager that raises the first window it showed over a window it just
// put above, once (tw_x_window manage raise).
int RaisingManager(Display* pDisplay)
{
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(EndWithTheDisplay);
    const Window root = DefaultRootWindow(pDisplay);
    XSelectInput(pDisplay, root, SubstructureRedirectMask | SubstructureNotifyMask);
    AnnounceManager(pDisplay, {"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE"});
    XSync(pDisplay, False);
    std::printf("ready\n");
    std::fflush(stdout);
    const Atom state = AtomOf(pDisplay, "_NET_WM_STATE"), fullScreen = AtomOf(pDisplay, "_NET_WM_STATE_FULLSCREEN"),
               above = AtomOf(pDisplay, "_NET_WM_STATE_ABOVE");
    constexpr long kRemove = 0, kAdd = 1;
    auto CoverScreen = [&](Window w) {
        XMoveResizeWindow(pDisplay, w, 0, 0, static_cast<unsigned>(DisplayWidth(pDisplay, 0)),
                          static_cast<unsigned>(DisplayHeight(pDisplay, 0)));
    };
    Window first = 0;
    bool bCovered = false;
    const auto tEnd = std::chrono::steady_clock::now() + kStartWatch;
    XEvent ev;
    while (NextEventBefore(pDisplay, tEnd, ev)) {
        switch (ev.type) {
        case ClientMessage: {
            const XClientMessageEvent& m = ev.xclient;
            const Atom asked = static_cast<Atom>(m.data.l[1]);
            if (m.message_type != state) break;
            if (asked == fullScreen && m.data.l[0] == kAdd) {
                CoverScreen(m.window);
                XChangeProperty(pDisplay, m.window, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&fullScreen), 1);
            } else if (asked == above && m.data.l[0] == kRemove) {
                XDeleteProperty(pDisplay, m.window, state);
                std::printf("remove\n");
            } else if (asked == above && m.data.l[0] == kAdd) {
                XRaiseWindow(pDisplay, m.window);
                XChangeProperty(pDisplay, m.window, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&above), 1);
                if (!bCovered && first && first != m.window) {
                    XRaiseWindow(pDisplay, first);
                    bCovered = true;
                    std::printf("above covered\n");
                } else {
                    std::printf("above again\n");
                }
            }
            XSync(pDisplay, False);
            break;
        }
        case ConfigureRequest: Grant(pDisplay, ev.xconfigurerequest); break;
        case MapRequest: {
            const Window w = ev.xmaprequest.window;
            if (HasState(pDisplay, w, fullScreen)) CoverScreen(w);
            // The state a manager puts on each window it takes in (ICCCM): normal, no icon.
            const long aState[2] = {NormalState, None};
            const Atom wmState = AtomOf(pDisplay, "WM_STATE");
            XChangeProperty(pDisplay, w, wmState, wmState, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(aState), 2);
            XMapWindow(pDisplay, w);
            if (!first) first = w;
            break;
        }
        default: break;
        }
        std::fflush(stdout);
    }
    return 0;
}

int StandInManager(Display* pDisplay, const std::string& strKind)
{
    if (strKind == "late") return LateFullScreenManager(pDisplay);
    if (strKind == "raise") return RaisingManager(pDisplay);
    const bool bUnframed = strKind == "unframed";
    if (!bUnframed && strKind != "mute") return 2;
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(EndWithTheDisplay);
    const Window root = DefaultRootWindow(pDisplay);
    XSelectInput(pDisplay, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // Announced either way: without it SDL gives a shown window the focus
    // itself, which a window in a frame not shown cannot take.
    if (bUnframed) AnnounceManager(pDisplay, {"_NET_WM_STATE"});
    else AnnounceManager(pDisplay, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    XSync(pDisplay, False);
    std::printf("ready\n");
    std::fflush(stdout);
    const Atom request = AtomOf(pDisplay, "_NET_REQUEST_FRAME_EXTENTS");
    Window asking = 0;
    bool bAnswered = false;
    std::string strInput;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (!XPending(pDisplay)) {
            pollfd p[2] = {{ConnectionNumber(pDisplay), POLLIN, 0}, {0, POLLIN, 0}};
            if (poll(p, bUnframed || bAnswered ? 1 : 2, 100) <= 0) continue;
            if (p[0].revents & (POLLHUP | POLLERR)) return 0;
            if (!bUnframed && !bAnswered && (p[1].revents & POLLIN)) {
                char aBuf[64];
                const ssize_t n = read(0, aBuf, sizeof aBuf);
                if (n <= 0) return 0;
                strInput.append(aBuf, static_cast<size_t>(n));
                if (strInput.find("answer\n") != std::string::npos && asking) {
                    const long aExtents[4] = {5, 5, 25, 5};
                    XChangeProperty(pDisplay, asking, AtomOf(pDisplay, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 32,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(aExtents), 4);
                    XSync(pDisplay, False);
                    bAnswered = true;
                    std::printf("answered\n");
                    std::fflush(stdout);
                }
            }
            if (!(p[0].revents & POLLIN)) continue;
            if (XEventsQueued(pDisplay, QueuedAfterReading) == 0) continue;
        }
        XEvent ev;
        XNextEvent(pDisplay, &ev);
        switch (ev.type) {
        case ClientMessage:
            if (!bUnframed && ev.xclient.message_type == request && !asking) {
                asking = ev.xclient.window;
                std::printf("request\n");
            }
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& r = ev.xconfigurerequest;
            if (bAnswered && (r.value_mask & (CWX | CWY))) std::printf("move %d %d\n", r.x, r.y);
            Grant(pDisplay, r);
            break;
        }
        case MapRequest: {
            const Window w = ev.xmaprequest.window;
            XWindowAttributes a;
            if (bUnframed && XGetWindowAttributes(pDisplay, w, &a)) {
                const Window frame = XCreateSimpleWindow(pDisplay, root, a.x, a.y, static_cast<unsigned>(a.width + 20),
                                                         static_cast<unsigned>(a.height + 40), 0, 0, 0);
                XReparentWindow(pDisplay, w, frame, 10, 30);
                XMapWindow(pDisplay, w);
                XSync(pDisplay, False);
                std::printf("framed\n");
            } else {
                XMapWindow(pDisplay, w);
            }
            break;
        }
        default: break;
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[2], "manage") == 0) {
        Display* pDisplay = XOpenDisplay(argv[1]);
        if (!pDisplay) return 2;
        const int nResult = StandInManager(pDisplay, argv[3]);
        XCloseDisplay(pDisplay);
        return nResult;
    }
    if (argc >= 4 && std::strcmp(argv[2], "hold") == 0) {
        Display* pDisplay = XOpenDisplay(argv[1]);
        if (!pDisplay) return 2;
        const int nResult = HoldAtStart(pDisplay, argv[3], argc >= 5 ? std::strtoul(argv[4], nullptr, 10) : 0);
        XCloseDisplay(pDisplay);
        return nResult;
    }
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
    if ((nPid <= 0 && !(nPid == 0 && strCommand == "count")) ||
        ((strCommand == "key" || strCommand == "image" || strCommand == "above") && argc != 5) ||
        ((strCommand == "click" || strCommand == "cursor") && argc != 6))
        return 2;
    Display* pDisplay = XOpenDisplay(argv[1]);
    if (!pDisplay) return 2;
    if (strCommand == "count") {
        std::printf("%zu\n", WindowsOf(pDisplay, nPid).size());
        XCloseDisplay(pDisplay);
        return 0;
    }
    const Window w = FindWindow(pDisplay, nPid,
                                strCommand == "image" || strCommand == "describe" || strCommand == "click" || strCommand == "cursor" ||
                                    strCommand == "above" || strCommand == "class" || strCommand == "names");
    int nResult = 1;
    if (w && strCommand == "watch") nResult = Watch(pDisplay, w);
    else if (w && strCommand == "key") nResult = SendKey(pDisplay, w, argv[4]);
    else if (w && strCommand == "close") nResult = AskToClose(pDisplay, w);
    else if (w && strCommand == "image") {
        XSetErrorHandler(IgnoreError); // a window unmapped meanwhile gives no image, and status 1
        nResult = WriteImage(pDisplay, w, argv[4]);
    }
    else if (w && strCommand == "describe") nResult = Describe(pDisplay, w);
    else if (w && strCommand == "names") nResult = PrintNames(pDisplay, w);
    else if (w && strCommand == "click") nResult = Click(pDisplay, w, std::atoi(argv[4]), std::atoi(argv[5]));
    else if (w && strCommand == "cursor")
        nResult = PrintCursorPixels(pDisplay, w, std::atoi(argv[4]), std::atoi(argv[5]));
    else if (w && strCommand == "place") nResult = PrintPlace(pDisplay, w, nPid);
    else if (w && strCommand == "maximize")
        nResult = AskManager(pDisplay, w, "_NET_WM_STATE", 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    else if (w && strCommand == "restore")
        nResult = AskManager(pDisplay, w, "_NET_WM_STATE", 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    else if (w && strCommand == "above") nResult = PrintAbove(pDisplay, w, std::atol(argv[4]));
    else if (w && strCommand == "class") nResult = PrintClass(pDisplay, w);
    else if (w && strCommand == "wmclose") nResult = AskManager(pDisplay, w, "_NET_CLOSE_WINDOW", 0, nullptr, nullptr);
    else if (w && strCommand == "activate") nResult = Activate(pDisplay, w);
    else if (w && strCommand == "destroy") {
        XDestroyWindow(pDisplay, w);
        XSync(pDisplay, False);
        nResult = 0;
    } else if (w) nResult = 2;
    XCloseDisplay(pDisplay);
    return nResult;
}
