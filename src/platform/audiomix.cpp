#include "platform/audiomix.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Held while sources run, so RemoveAudioSource waits for a running call to end.
std::mutex g_mutex;
std::vector<std::pair<int, tAudioSource>> g_sources;
int g_nNextId = 1;
} // namespace

int AddAudioSource(tAudioSource source)
{
    std::lock_guard lock(g_mutex);
    int nId = g_nNextId++;
    g_sources.emplace_back(nId, std::move(source));
    return nId;
}

void RemoveAudioSource(int nId)
{
    std::lock_guard lock(g_mutex);
    std::erase_if(g_sources, [nId](const auto& entry) { return entry.first == nId; });
}

void MixAudioSources(int32_t* pMix, int nFrames, int nRate)
{
    std::lock_guard lock(g_mutex);
    for (auto& entry : g_sources) entry.second(pMix, nFrames, nRate);
}

} // namespace platform
