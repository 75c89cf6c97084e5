// Window messages of the player, standing in for the Windows message calls.
//
// The main (window) thread owns one queue: Post queues a message for it from
// any thread; Send runs the window procedure on the main thread and blocks the
// sender until it has returned (inline when the sender is the main thread).
// Posted messages are taken only by the top-level pump, so a close that
// arrives while a request is being handled waits until the request is done;
// wait loops on the main thread serve sent requests through PumpWhileWaiting.
// Before the queue opens, posts are recorded so that tests (and start-up
// failures) can see the close requests; after it closes, posts and sends go
// nowhere, as they would to a destroyed window.
//
// Worker threads own a queue each (PostThreadMessage / PeekThreadMessage)
// with a sticky quit flag: once WM_QUIT is posted to a thread, every later
// peek on that thread sees it again, so nested loops all end. The same
// control block holds the suspension gate that the thread checks at the
// start of each frame.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
struct tWindow;
using HWND = tWindow*;

constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

constexpr uint32_t VK_ESCAPE = 0x1B;

struct tPostedMessage {
    uint32_t nMsg;
    WPARAM wParam;
    LPARAM lParam;
};

// The poster the window module installs; returns false when the queue is gone.
using tMainWindowPoster = std::function<bool(uint32_t nMsg, WPARAM wParam, LPARAM lParam)>;
void SetMainWindowPoster(tMainWindowPoster poster);

// Posts to the main window from any thread. Never blocks.
bool PostMainWindowMessage(uint32_t nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

// Messages posted while no window was installed, oldest first; clears the record.
std::vector<tPostedMessage> TakeRecordedMessages();

// ---- The main window's queue ----

using tWndProc = std::function<LRESULT(uint32_t nMsg, WPARAM wParam, LPARAM lParam)>;

// Makes the calling thread the main thread and opens its queue with the
// window procedure that handles posted and sent messages.
void OpenMainQueue(tWndProc proc);
// Closes the queue: pending posts are dropped, waiting senders get 0, and
// later posts and sends go nowhere. Main thread only.
void CloseMainQueue();
bool IsMainQueueOpen();
bool IsMainThread();

// Blocks until the main thread has handled the message; returns the
// procedure's result, or 0 when the queue is not open.
LRESULT SendMainWindowMessage(uint32_t nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

// Main thread: runs every pending sent request; true when one ran.
bool ServeSentMessages();
// Milliseconds the calling thread has spent serving sent requests (only the
// main thread serves them): a wait for a thread leaves this time out, as that
// thread may be the sender held until its request is done.
uint64_t GetServingTicks();
// Main thread: takes the oldest posted message.
bool TakePostedMessage(tPostedMessage& msg);
// Main thread: calls the window procedure directly.
LRESULT CallMainWindowProc(uint32_t nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// Main thread: waits at most nMs for a post or a send to arrive.
void WaitMainQueue(uint32_t nMs);
// Ends the main pump with nExitCode (PostQuitMessage); TakeQuitMessage reads it.
void PostQuitMessage(int nExitCode);
bool TakeQuitMessage(int& nExitCode);

// What a wait loop on the main thread runs each pass (the window installs a
// pump that also reads window events and shows frames; without it, sent
// requests are served). On any other thread it does nothing.
void SetMainWaitPump(std::function<void()> pump);
void PumpWhileWaiting();

// ---- Worker thread queues ----

uint32_t CreateThreadQueue();              // a new queue; its id is the thread id (never 0)
void BindThreadQueue(uint32_t nThreadId);  // the calling thread reads that queue
void ReleaseThreadQueue(uint32_t nThreadId);
// False when no thread has that id (as PostThreadMessage fails before the queue exists).
bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// The calling thread's next message; WM_QUIT comes first once posted and stays.
bool PeekThreadMessage(tPostedMessage& msg);
bool IsQuitPosted(); // the calling thread's sticky quit flag

// Suspension gate: the count goes up and down; the thread waits at the gate
// while it is above 0, unless a quit has been posted to it. Both return the
// count before the change, or -1 when there is no such thread.
int SuspendThreadQueue(uint32_t nThreadId);
int ResumeThreadQueue(uint32_t nThreadId);
void WaitWhileSuspended(); // the calling thread, at the start of a frame

} // namespace platform
