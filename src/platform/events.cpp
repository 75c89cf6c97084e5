#include "platform/events.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {
std::mutex g_mutex;
std::vector<std::pair<int, tEventListener>> g_listeners;
int g_nNextId = 1;
} // namespace

int AddEventListener(tEventListener listener)
{
    std::lock_guard lock(g_mutex);
    int nId = g_nNextId++;
    g_listeners.emplace_back(nId, std::move(listener));
    return nId;
}

void RemoveEventListener(int nId)
{
    std::lock_guard lock(g_mutex);
    std::erase_if(g_listeners, [nId](const auto& entry) { return entry.first == nId; });
}

void DispatchEvent(const void* pSdlEvent)
{
    std::vector<std::pair<int, tEventListener>> listeners;
    {
        std::lock_guard lock(g_mutex);
        listeners = g_listeners;
    }
    for (auto& entry : listeners) entry.second(pSdlEvent);
}

} // namespace platform
