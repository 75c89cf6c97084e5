#include "base/Trunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Trunc, TowardZeroAndTheOriginalsOutOfRangeValue)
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
