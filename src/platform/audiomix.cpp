#include "platform/audiomix.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {
struct tMixState {
    // Held while sources run, so RemoveAudioSource waits for a running call to end.
    std::mutex mutex;
    std::vector<std::pair<int, tAudioSource>> vSources;
    int nNextId = 1;
};

// Never destroyed: a music player that a static destructor releases (an exit
// that skipped shutdown) still finds the list it is registered in.
tMixState& State()
{
    static tMixState* pState = new tMixState;
    return *pState;
}
} // namespace

int AddAudioSource(tAudioSource source)
{
    tMixState& st = State();
    std::lock_guard lock(st.mutex);
    int nId = st.nNextId++;
    st.vSources.emplace_back(nId, std::move(source));
    return nId;
}

void RemoveAudioSource(int nId)
{
    tMixState& st = State();
    std::lock_guard lock(st.mutex);
    std::erase_if(st.vSources, [nId](const auto& entry) { return entry.first == nId; });
}

void MixAudioSources(int32_t* pMix, int nFrames, int nRate)
{
    tMixState& st = State();
    std::lock_guard lock(st.mutex);
    for (auto& entry : st.vSources) entry.second(pMix, nFrames, nRate);
}

} // namespace platform
