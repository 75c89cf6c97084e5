#include "base/Random.h"

#include <gtest/gtest.h>

#include <climits>

// Golden values of the original run-time library's rand() after srand(1).
TEST(Random, GoldenSequenceSeedOne)
{
    cRandom r(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t v : expected) EXPECT_EQ(r.Next(), v);
}

TEST(Random, RangeTakesEitherOrderAndTheFullSpan)
{
    cRandom a(1), b(1);
    // 41 % 6 = 5, 18467 % 6 = 5, 6334 % 6 = 4: 10 + remainder.
    EXPECT_EQ(a.Range(10, 15), 15);
    EXPECT_EQ(b.Range(15, 10), 15);
    EXPECT_EQ(a.Range(10, 15), 15);
    EXPECT_EQ(a.Range(10, 15), 14);

    // The full int32 range must not trap: span 2^32, so the value is INT_MIN + rand().
    cRandom c(1);
    EXPECT_EQ(c.Range(INT_MIN, INT_MAX), INT_MIN + 41);
    EXPECT_EQ(c.Range(INT_MAX, INT_MAX), INT_MAX);
}
