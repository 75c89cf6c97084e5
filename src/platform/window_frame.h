// The window among the others on an X desktop: the frame a window manager
// puts round it, which SDL knows only where the manager publishes its size
// (_NET_FRAME_EXTENTS), and what the manager can do with it. The window's
// place is that of its outer top-left corner, as a window manager places a
// window it is asked to move (ICCCM, north-west gravity). Only the window
// files include this; off X11 every answer is "not known" and the caller
// keeps what SDL says.
#pragma once

struct SDL_Window;

namespace platform::frame_detail {

struct tFrame {
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

// The frame the manager will put round the hidden window, asked of it before
// it shows (_NET_REQUEST_FRAME_EXTENTS); false where no manager can tell.
bool AskFrameExtents(SDL_Window* pWindow, tFrame& frame);

// The outer top-left corner of the shown window on the desktop: that of the
// frame the manager's extents describe, or, where it publishes none, of its
// frame found in the window tree; the window's own where nothing frames it.
// NotYet while a manager has yet to frame the window being shown.
enum class eCorner { Known, NotYet, NotX11 };
eCorner GetOuterCorner(SDL_Window* pWindow, int& x, int& y);

// The frame round the shown window: the sizes the manager publishes, else
// those of its frame window in the window tree. Waits, bounded (a close ends
// the wait), for a manager that has yet to frame the window; false where
// nothing frames it or the manager did not in time.
bool WaitForFrame(SDL_Window* pWindow, tFrame& frame);

// A shown window a manager moved by its own reading of a move it was asked
// (SDL's of a frame it does not know) is put back with its outer corner at
// (x, y): waits, bounded, for the manager's move, then moves the window by
// what each move gave. False where it was not moved or cannot be put back.
bool PutOuterCornerBack(SDL_Window* pWindow, int x, int y);

// A manager that knows no full-screen state (_NET_WM_STATE_FULLSCREEN) keeps
// its frame round a full-screen window: the frame is moved so the window's
// corner is the display's (x, y), the frame's edges beyond the display. False
// where nothing needs doing (no frame, or the manager covers the display
// itself) or it cannot be done.
bool CoverDisplayWithoutFullScreenState(SDL_Window* pWindow, int x, int y);

// Whether a manager runs that knows the full-screen state and sizes a
// full-screen window itself.
bool ManagerHasFullScreenState(SDL_Window* pWindow);

// After the full-screen request to such a manager: waits, bounded (a close
// ends the wait), for the window to cover the display (x, y, w, h); where it
// does not, the state is asked for again once and waited for as long. False
// where the window does not cover the display in the end.
bool WaitForFullScreenCover(SDL_Window* pWindow, int x, int y, int nWidth, int nHeight);

// A window the manager put above the others (its _NET_WM_STATE says
// _NET_WM_STATE_ABOVE) that another window it shows now covers asks for the
// state again, left and taken anew, which puts it back on top: fluxbox keeps
// a full-screen window in the layer of those above, and raises it there
// (auto-raise) a moment after it takes the focus, over a box put above just
// before. True when it asked.
bool AskAboveAgainIfCovered(SDL_Window* pWindow);

// Size hints that let the manager maximise a window that is not to be sized
// by hand: the smallest size is the window's, the largest is free, and the
// manager is asked (Motif decorations) for no sizing border. X has no
// maximise without sizing: a manager may still offer sizing by hand.
void AllowMaximiseOnly(SDL_Window* pWindow, int nWidth, int nHeight);

// The class the desktop's window lists and managers go by, the boxes' too:
// "tarnwick", of class "Tarnwick" (SDL names both after the program).
void SetPlayerClass(SDL_Window* pWindow);

} // namespace platform::frame_detail
