#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
thread_local bool t_bVirtual = false;
thread_local uint64_t t_nVirtualMs = 0;
} // namespace

void UseVirtualClock(uint64_t nStartMs)
{
    t_bVirtual = true;
    t_nVirtualMs = nStartMs;
}

void UseRealClock() { t_bVirtual = false; }

uint64_t GetTicks64()
{
    if (t_bVirtual) return t_nVirtualMs;
    auto d = std::chrono::steady_clock::now() - g_start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

uint32_t GetTicks() { return static_cast<uint32_t>(GetTicks64()); }

void Sleep(uint32_t nMs)
{
    if (t_bVirtual) {
        t_nVirtualMs += nMs;
        return;
    }
    if (nMs == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

void BeginTimerPeriod(uint32_t) {}
void EndTimerPeriod(uint32_t) {}

} // namespace platform
