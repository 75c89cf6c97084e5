// Window messages of the player, standing in for the Windows message calls.
// Post queues a message for the main window; the window module installs the
// real queue once the window exists. Before that, posts are recorded so that
// tests (and start-up failures) can see the close requests.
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

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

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

} // namespace platform
