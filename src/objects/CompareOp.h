// The one comparison of the condition engine, by operator code: every numeric
// condition uses it (variable, status and state conditions, the character's
// own status test, the variable filter of the target search). It lives here,
// below the interpreter, so that the character's tests reach it too.
#pragma once
#include <cstdint>

// a is the value, b the constant. 0 a = b, 1 a != b, 2 a >= b, 3 a <= b,
// 4 a > b, 5 a < b, 6 b = 0 or |a| divisible by b, 7 b != 0 and |a| not
// divisible by b; any other code never holds. Divisibility is taken on the
// absolute value in 64 bits, so INT32_MIN and a divisor of -1 stay defined.
inline int32_t CompareByOp(int32_t a, int32_t b, int32_t nOp)
{
    const int64_t nAbs = a < 0 ? -int64_t{a} : int64_t{a};
    switch (nOp) {
    case 0: return a == b ? 1 : 0;
    case 1: return a != b ? 1 : 0;
    case 2: return a >= b ? 1 : 0;
    case 3: return a <= b ? 1 : 0;
    case 4: return a > b ? 1 : 0;
    case 5: return a < b ? 1 : 0;
    case 6: return b == 0 || nAbs % b == 0 ? 1 : 0;
    case 7: return b != 0 && nAbs % b != 0 ? 1 : 0;
    default: return 0;
    }
}
