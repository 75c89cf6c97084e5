// Waits in tests for what another thread or process does. The limit only
// tells a hang from a slow machine: it lies far beyond what the awaited step
// takes even on a machine busy with other builds, so a test never fails for
// the load it runs under.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace tw_test {

// Seconds to wait for a step that takes well under a second on an idle machine.
constexpr int kHangSeconds = 120;

// Polls fnDone until it holds; false once nSeconds of real time have passed without it.
inline bool WaitUntil(const std::function<bool()>& fnDone, int nSeconds = kHangSeconds)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() > tEnd) return fnDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tw_test
