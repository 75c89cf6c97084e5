// Time for the frame loop and the timers. The millisecond clock (timeGetTime,
// GetTickCount) is 32 bits and wraps after 49.7 days; the 64-bit form is
// the one pacing uses, so a long run never freezes at the wrap.
#pragma once
#include <cstdint>

namespace platform {

uint64_t GetTicks64();  // milliseconds since the process started, never wraps
uint32_t GetTicks();    // the same, wrapping at 2^32 like timeGetTime
void Sleep(uint32_t nMs); // Sleep(0) yields
// The multimedia timer period: the host's sleeps are already fine-grained, so
// these only keep the start-up and shutdown calls in their places.
void BeginTimerPeriod(uint32_t nMs);
void EndTimerPeriod(uint32_t nMs);

// A clock of the calling thread alone that moves only when that thread sleeps:
// GetTicks64 answers nStartMs plus every Sleep since, and Sleep returns at once.
// Headless runs use it so that pacing costs no time and the time-based seed of
// a play is the same in every run. Other threads keep the real clock.
void UseVirtualClock(uint64_t nStartMs);
void UseRealClock();
// The local wall-clock time in the fields GetLocalTime fills (month 1-12,
// day of week 0 = Sunday).
struct tLocalTime {
    uint16_t nYear, nMonth, nDayOfWeek, nDay, nHour, nMinute, nSecond, nMilliseconds;
};
void GetLocalTime(tLocalTime& t);
// Tests: a fixed time instead of the clock's (null restores the clock).
void SetLocalTimeOverride(const tLocalTime* pTime);

} // namespace platform
