// Values of the event-script data that have a "step" companion count as
// value + step x n: n is a per-character number the flow engine supplies, or
// the volley index for the shot part's per-volley values.
#pragma once
#include <cstdint>

inline int32_t StepValue(int32_t nValue, int32_t nStep, int32_t n)
{
    // Computed wide; a hostile step and n wrap instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(nValue) + static_cast<int64_t>(nStep) * n));
}
