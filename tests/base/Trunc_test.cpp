#include "base/Trunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Trunc, TowardZeroAndTheX86OutOfRangeValue)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double d;
        int32_t n;
    } cases[] = {
        {1.99, 1}, {-1.99, -1}, {-0.5, 0}, {0.0, 0},
        {2147483647.0, INT32_MAX}, {2147483647.9, INT32_MAX},
        {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN},
        // Out of range, infinite or NaN: the "integer indefinite" 0x80000000.
        {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
        {kInf, INT32_MIN}, {-kInf, INT32_MIN}, {kNaN, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.d), c.n) << c.d;
}

TEST(Trunc, NarrowWraps)
{
    EXPECT_EQ(WrapInt8(127), 127);
    EXPECT_EQ(WrapInt8(128), -128);
    EXPECT_EQ(WrapInt8(200), -56);
    EXPECT_EQ(WrapInt8(-129), 127);
    EXPECT_EQ(WrapInt16(32768), -32768);
    EXPECT_EQ(WrapInt16(70000), 4464);
    EXPECT_EQ(WrapInt32(int64_t{INT32_MAX} + 1), INT32_MIN);
    EXPECT_EQ(WrapInt32(-int64_t{INT32_MIN}), INT32_MIN);
}

TEST(Trunc, LongDoubleTowardZeroWhereTheNearestDoubleIsTheNextInteger)
{
    // 5 - 2^-60 and 2^40 - 2^-20 round to the integer above them as doubles; their truncation is
    // the integer below. Beyond 2^53 the doubles no longer hold every integer: 2^60 + 0.5 -> 2^60.
    struct Case {
        long double v;
        int64_t n;
    } cases[] = {
        {5.0L - 0x1p-60L, 4}, {-5.0L + 0x1p-60L, -4}, {5.0L, 5}, {-5.0L, -5},
        {0x1p40L - 0x1p-20L, (int64_t{1} << 40) - 1}, {-0x1p40L + 0x1p-20L, -(int64_t{1} << 40) + 1},
        {0.5L, 0}, {-0.5L, 0}, {0.0L, 0}, {-0.0L, 0}, {1.0L - 0x1p-64L, 0}, {-1.0L + 0x1p-64L, 0},
        {0x1p53L - 0.5L, (int64_t{1} << 53) - 1}, {0x1p60L + 0.5L, int64_t{1} << 60},
        {-0x1p60L - 0.5L, -(int64_t{1} << 60)},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncLongDouble(c.v), c.n) << static_cast<double>(c.v);
}
