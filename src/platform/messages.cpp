#include "platform/messages.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
tMainWindowPoster g_poster;
std::vector<tPostedMessage> g_vRecorded;
} // namespace

void SetMainWindowPoster(tMainWindowPoster poster)
{
    std::lock_guard lock(g_mutex);
    g_poster = std::move(poster);
}

bool PostMainWindowMessage(uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    tMainWindowPoster poster;
    {
        std::lock_guard lock(g_mutex);
        if (!g_poster) {
            // Bounded: a runaway poster before the window exists must not grow without end.
            if (g_vRecorded.size() < 4096) g_vRecorded.push_back({nMsg, wParam, lParam});
            return true;
        }
        poster = g_poster;
    }
    return poster(nMsg, wParam, lParam);
}

std::vector<tPostedMessage> TakeRecordedMessages()
{
    std::lock_guard lock(g_mutex);
    std::vector<tPostedMessage> v;
    v.swap(g_vRecorded);
    return v;
}

} // namespace platform
