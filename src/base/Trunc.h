// The play's integer conversions, exact as the 32-bit x86 arithmetic replays
// were recorded with: one truncation of a double and the wraps of narrow
// members. Every rule of play that truncates goes through these, so replays
// convert identically.
#pragma once
#include <cmath>
#include <cstdint>

// Toward zero. NaN and values outside int32 give INT32_MIN, the "integer
// indefinite" value that the x86 conversion instruction produces; a plain
// cast would be undefined there.
inline int32_t TruncToInt(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

// Toward zero, as std::trunc gives it, for a long double within int64. A long double's
// own conversion switches the x87 rounding mode twice a value, which costs more than the
// rest of a lens pixel; the double nearest v truncates to trunc(v) or to one step
// beyond it (rounding is monotonic and these integers are doubles), and that step is
// taken back by an exact comparison.
inline int64_t TruncLongDouble(long double v)
{
    if (!(v > -0x1p53L && v < 0x1p53L)) return static_cast<int64_t>(std::trunc(v));
    int64_t n = static_cast<int64_t>(static_cast<double>(v));
    if (v >= 0 && static_cast<long double>(n) > v) return n - 1;
    if (v < 0 && static_cast<long double>(n) < v) return n + 1;
    return n;
}

// Members that are 8, 16 or 32 bits wide wrap as two's-complement values of that width.
// Going through the unsigned type keeps every step defined.
inline int8_t WrapInt8(int64_t n) { return static_cast<int8_t>(static_cast<uint8_t>(n)); }
inline int16_t WrapInt16(int64_t n) { return static_cast<int16_t>(static_cast<uint16_t>(n)); }
inline int32_t WrapInt32(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }
