// What the X window system says of the player's window beyond SDL's events:
// another program (xdotool windowclose, XDestroyWindow) may destroy it, from
// the moment it is made, and a window manager starting beside the player may
// hold it unshown when SDL asks the focus for it. SDL has no event for either,
// and Xlib's default answer to the errors that follow (BadWindow, BadDrawable
// on the gone window; BadMatch on the focus) ends the program, so while SDL's
// video runs on X those errors only mark the window gone, or are said once in
// the report log; every other error goes on to the handler there was, which
// ends the program, and the report log says which error and request it was.
// Only the window files include this; on other window systems the window is
// never gone.
#pragma once

struct SDL_Window;

namespace platform::x11_detail {

// Before SDL opens the display: should the connection break from then on,
// fnLeave (which says so in the report log and ends the program with status
// 1, without static destructors: the threads still run) is called where
// Xlib's own answer would end it. The handler is the process's, for every
// connection. A no-op without X11.
void CatchLostConnection(void (*fnLeave)());
// Where an X error is ending the program (Xlib's handler calls exit()): the
// report line naming the error and its request, and the end, at once, with
// status 1. Returns when no X error is ending it.
void LeaveIfEndedByError();
// Once SDL's video has started, until it ends: the handler above stands
// (nothing unless SDL runs on X11). KnowDisplay names SDL's connection from a
// window of its own, so errors of another are left to the handler there was;
// ReleaseXErrors first takes the errors of requests still on their way.
void CatchXErrors();
void KnowDisplay(SDL_Window* pWindow);
void ReleaseXErrors();
// Before SDL makes the window (CatchXErrors included): on its way it makes
// and drops others (a first window, one to ask OpenGL about), so until the
// window is kept a gone window's errors on any of them mark it gone. A no-op
// unless SDL runs on X11.
void BeginWatch();
// A window SDL handed over; bKept for the one the player keeps (an OpenGL
// renderer makes the window anew under another id).
void WatchWindow(SDL_Window* pWindow, bool bKept);
// The title as every manager can show it: SDL puts the UTF-8 text into
// WM_NAME labelled Latin-1, and managers that read only WM_NAME (twm) show
// that as mojibake. WM_NAME and WM_ICON_NAME are set again as compound text
// (plain Latin-1 where that holds it), which a manager turns into its own
// locale's text; _NET_WM_NAME keeps SDL's UTF-8. A no-op off X11.
void SetTitleText(SDL_Window* pWindow, const char* szUtf8);
// Asks the server whether the window is still there (after it was unmapped,
// and before each frame is drawn).
void ProbeWindow();
// True once the server said the window no longer exists.
bool IsWindowGone();
// After SDL destroyed the window: its last errors are taken, the handler
// restored (ReleaseXErrors).
void UnwatchWindow();

// Around an SDL call that may wait for the window's map without a bound
// (showing it): should the window be gone meanwhile, a helper thread answers
// the wait with the map it waits for.
class cWaitGuard {
public:
    cWaitGuard();
    ~cWaitGuard();
    cWaitGuard(const cWaitGuard&) = delete;
    cWaitGuard& operator=(const cWaitGuard&) = delete;

    struct tState;

private:
    tState* m_pState = nullptr;
};

} // namespace platform::x11_detail
