// The player's one window, owned by the main thread: an SDL window with a
// 640x480 client area, its message pump, and the screen side of the frame
// hand-over (present.h). Frames from any thread reach the main thread through
// a one-slot mailbox; the pump shows them in a streaming texture scaled with
// nearest-neighbour sampling to the whole client area (letterboxed to 4:3 in
// full screen: PlaceFrame).
//
// The pump turns window events into the messages the window procedure
// expects: the close box posts WM_CLOSE, a key press is WM_KEYDOWN with its
// Windows key code (Escape only; the input service reads keys itself), focus
// is WM_ACTIVATEAPP, moves and resizes are WM_MOVE and WM_SIZE, an exposure
// calls WM_PAINT, and showing the window asks WM_GETMINMAXINFO. Every SDL
// event is also handed to DispatchEvent (events.h).
#pragma once
#include <atomic>
#include <vector>
#include <cstdint>
#include <string>

#include "platform/messages.h"

namespace platform {

struct tWindowRect {
    int x = 0, y = 0;           // outer top-left corner on the desktop
    int nWidth = 0, nHeight = 0; // client area
};

// SIGTERM closes the player as its window's close box does (WM_CLOSE through
// the pump), and before the window is being made it simply ends the process
// with status 0 (but for a box standing then: SetBoxWindowUp). Called first
// thing in the program; it then lets through the SIGTERM the launcher
// (platform/launcher.cpp) held back.
void CatchCloseSignal();
// A SIGTERM the pump has not taken yet (a box before the window shows answers it).
bool IsCloseSignalPending();
// A close the pump has yet to take: a SIGTERM, the window gone, and on the
// main thread also the close box or Escape waiting in SDL's queue, which is
// looked at without taking anything from it. For waits of the start.
bool IsCloseAsked();
// While a box stands in a window of its own, a SIGTERM before the main window
// is made is left to it (it answers as its close does) rather than ending the start.
void SetBoxWindowUp(bool bUp);

// Creates the hidden window (centred on the desktop) and opens the main
// queue on the calling thread with the window procedure. False when the
// video system or the window cannot be made, or when nothing would show it
// (no display, and no video driver chosen by the environment).
//
// A window another program destroys closes the player as its close box does.
bool CreateMainWindow(int nClientWidth, int nClientHeight, tWndProc proc);
// Closes the queue (pending sends get 0) and the window. Safe to repeat.
void DestroyMainWindow();
bool HasMainWindow();
// Another program destroyed the window: nothing shown in it reaches anyone.
bool IsMainWindowGone();
// True from the window's first showing until it goes (any thread).
bool IsMainWindowShown();
// Shows the frame shown last again (what a repaint of the window shows).
void RepaintMainWindow();

// WM_GETMINMAXINFO, sent by the window when it is shown or made resizable:
// the procedure may change the limits of the client area (0: no limit).
struct tMinMaxInfo {
    int nMinTrackX = 100, nMinTrackY = 100;
    int nMaxTrackX = 0, nMaxTrackY = 0;
};
constexpr int kNoSizeLimit = 16384;
// The default handling of the messages the window sends its procedure:
// WM_PAINT repaints the last frame, WM_GETMINMAXINFO keeps the limits given.
LRESULT DefWindowProc(uint32_t nMsg, WPARAM wParam, LPARAM lParam);
// At the very end of the run, after every service released its device: the
// whole video and event system goes (with the desktop-bus connection SDL keeps),
// and boxes wait for their answer again (a close answers them at once).
void ShutdownWindowSystem();

void SetMainWindowTitle(const std::string& sjisTitle);
// Shows the window; bFullScreen takes the whole desktop (letterboxed 4:3).
// The first showing activates the application (WM_ACTIVATEAPP 1), as it
// does on Windows whether or not a window manager reports focus. With a
// close asked before it, the first showing does not happen.
void ShowMainWindow(bool bMaximize, bool bFullScreen);
bool IsMainWindowFullScreen();
// The outer corner to (x, y); a place where less than 64x16 px of the title
// bar would lie in the work area is not taken (the window stays centred as
// made, or where it shows).
void MoveMainWindow(int x, int y);
// A size larger than the work area, frame included, is cut to it, and the
// window moved as little as it takes to lie in it; one below the window's
// size limits (of 0 or less too) is the smallest they allow.
void SetMainWindowClientSize(int nWidth, int nHeight);
void SetMainWindowResizable(bool bResizable);
bool GetMainWindowRect(tWindowRect& rect);
bool IsMainWindowMinimized();
bool IsMainWindowMaximized();
// The desktop's usable area (the limit for a stored window position).
tWindowRect GetDesktopWorkArea();
// Bits per pixel of the desktop as the player counts them (24-bit colour is 32).
int GetDesktopBitsPerPixel();
// The window system's video driver ("x11", "wayland", "dummy"; "none" before
// it starts) and the version of the SDL library in use, as text and as
// SDL_VERSIONNUM; for the display report.
std::string GetVideoDriverName();
std::string GetVideoLibraryVersion();
uint32_t GetVideoLibraryVersionNumber();

// The top-level pump: runs until PostQuitMessage and returns its code. While
// *pActive is 0 it waits for messages instead of spinning; it sleeps 1 ms per pass.
int RunMessagePump(const std::atomic<int>& bActive);
// One pass for wait loops on the main thread: window events, sent requests
// and frames, but no posted message (they wait for the top-level pump).
void PumpWindowOnce();

// ShowCursor: the pointer's display count, 0 at the start; the pointer shows
// over the player's windows while it is 0 or more. Adds one (bShow) or takes
// one away and returns the count after the call. Any thread may call it (the
// error boxes of any thread bracket themselves with it); the window system
// is told on the main thread, at once when it calls, else at the next pass
// of its pump.
int ShowCursor(bool bShow);

// A copy of the game frame last shown (640x480 X8R8G8B8); false before the first.
bool GetLastShownFrame(std::vector<uint32_t>& vPixels);

// Where the 640x480 frame is drawn in a client area of the given size: over
// all of it in a window, however sized (stretched as a windowed device shows
// its back buffer); centred at 4:3 between black bars in full screen.
struct tFramePlace {
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
};
tFramePlace PlaceFrame(int nClientWidth, int nClientHeight, bool bFullScreen);
// A point of the client area in frame pixels (outside 0..639 x 0..479 on a
// bar), and back; the place is that of PlaceFrame.
void ClientToFramePoint(const tFramePlace& place, int& x, int& y);
void FrameToClientPoint(const tFramePlace& place, int& x, int& y);
// A pointer position in the SDL window nWindowId in frame pixels where that
// is the main window; false (the point left alone) for any other window, as
// a box's own window, or a synthesised event of none.
bool MainWindowPointToFrame(uint32_t nWindowId, int& x, int& y);
// The frame point (x, y) in the SDL window nWindowId, the main window's place
// of the frame; false (left alone) for any other window.
bool FramePointToMainWindow(uint32_t nWindowId, int& x, int& y);

} // namespace platform
