// Closes a process's windows as a window manager's close box does: the
// WM_DELETE_WINDOW request of the window protocols, sent to every top-level
// window on $DISPLAY whose _NET_WM_PID is argv[1]. Exit status 0 when one was
// asked, 1 when the process has no window there, 2 on a wrong call.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const long nPid = std::atol(argv[1]);
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay || nPid <= 0) return 2;
    const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(pDisplay, "WM_DELETE_WINDOW", False);

    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    int nAsked = 0;
    if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren)) {
        for (unsigned int i = 0; i < nChildren; ++i) {
            if (WindowPid(pDisplay, pChildren[i], pidAtom) != nPid) continue;
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = pChildren[i];
            ev.xclient.message_type = protocols;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = static_cast<long>(deleteWindow);
            ev.xclient.data.l[1] = CurrentTime;
            XSendEvent(pDisplay, pChildren[i], False, NoEventMask, &ev);
            ++nAsked;
        }
        if (pChildren) XFree(pChildren);
    }
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
    return nAsked > 0 ? 0 : 1;
}
