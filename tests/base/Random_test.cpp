#include "base/Random.h"

#include <gtest/gtest.h>

#include <climits>

// Golden values of the Windows C run-time library's rand() after srand(1).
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

// Spans past 2^31 are 32-bit sums, wrapped negative:
// a remainder by -k is rand() % k, which tells them from a 64-bit span only
// where k is below 32768. After srand(1) rand() gives 41, 18467, 6334.
TEST(Random, SpansPastTwoToThe31AreTheWrappedSums)
{
    const struct {
        int32_t a, b, nWant;
    } cases[] = {
        {INT_MIN, INT_MAX - 5, INT_MIN + 41 % 5}, // span 2^32 - 5 wraps to -5
        {INT_MIN, INT_MAX - 1, INT_MIN},          // -1: every value is min
        {INT_MAX, INT_MIN + 1, INT_MIN + 1},      // either order, -1
        {-2, INT_MAX, -2 + 41},                   // span 2^31 + 2: -2^31 + 2, larger than rand()
        {INT_MIN, 100, INT_MIN + 41},             // 2^31 + 101
    };
    for (const auto& k : cases) {
        cRandom r(1);
        EXPECT_EQ(r.Range(k.a, k.b), k.nWant) << k.a << ".." << k.b;
    }
    cRandom r(1);
    r.Next();
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX - 10000), INT_MIN + 18467 % 10000); // -10000
}
