#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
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

namespace {
std::mutex g_timeMutex;
bool g_bTimeOverride = false;
tLocalTime g_timeOverride{};
} // namespace

void GetLocalTime(tLocalTime& t)
{
    {
        std::lock_guard lock(g_timeMutex);
        if (g_bTimeOverride) {
            t = g_timeOverride;
            return;
        }
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    t.nYear = static_cast<uint16_t>(tm.tm_year + 1900);
    t.nMonth = static_cast<uint16_t>(tm.tm_mon + 1);
    t.nDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    t.nDay = static_cast<uint16_t>(tm.tm_mday);
    t.nHour = static_cast<uint16_t>(tm.tm_hour);
    t.nMinute = static_cast<uint16_t>(tm.tm_min);
    t.nSecond = static_cast<uint16_t>(tm.tm_sec);
    t.nMilliseconds = static_cast<uint16_t>(ms < 0 ? 0 : ms);
}

void SetLocalTimeOverride(const tLocalTime* pTime)
{
    std::lock_guard lock(g_timeMutex);
    g_bTimeOverride = pTime != nullptr;
    if (pTime) g_timeOverride = *pTime;
}

} // namespace platform
