// What the X window system says of the player's window beyond SDL's events:
// another program (xdotool windowclose, XDestroyWindow) may destroy it. SDL
// has no event for that, and Xlib's default answer to the errors that follow
// (BadWindow, BadDrawable on the gone window) ends the program, so while the
// window is watched those errors only mark it gone; every other error goes on
// to the handler there was before. Only window.cpp includes this; on other
// window systems the window is never gone.
#pragma once

struct SDL_Window;

namespace platform::x11_detail {

// Starts watching a window just made (a no-op unless SDL runs on X11).
void WatchWindow(SDL_Window* pWindow);
// Asks the server whether the window is still there (after it was unmapped).
void ProbeWindow();
// True once the server said the window no longer exists.
bool IsWindowGone();
// After SDL destroyed the window: its last errors are taken, the handler restored.
void UnwatchWindow();

} // namespace platform::x11_detail
