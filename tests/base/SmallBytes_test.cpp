#include "base/SmallBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const cSmallBytes& v) { return std::vector<uint8_t>(v.begin(), v.end()); }

// Lists on both sides of the inline size behave as a vector would, copied and moved.
TEST(SmallBytes, BehavesAsAVectorInsideAndBeyondItsInlineBytes)
{
    for (size_t n : {size_t(0), size_t(11), size_t(16), size_t(17), size_t(37), size_t(1000)}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> want(n);
        for (size_t i = 0; i < n; ++i) want[i] = static_cast<uint8_t>(i * 7 + 1);
        cSmallBytes v;
        v.assign(want.begin(), want.end());
        EXPECT_EQ(Bytes(v), want);

        cSmallBytes copy(v);
        EXPECT_EQ(Bytes(copy), want);
        copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(n / 2), 0xEE);
        want.insert(want.begin() + static_cast<std::ptrdiff_t>(n / 2), 0xEE);
        EXPECT_EQ(Bytes(copy), want);
        copy.resize(n + 5, 9);
        want.resize(n + 5, 9);
        EXPECT_EQ(Bytes(copy), want);

        cSmallBytes moved(std::move(copy));
        EXPECT_EQ(Bytes(moved), want);
        EXPECT_TRUE(copy.empty());
        v = moved;
        EXPECT_EQ(Bytes(v), want);
        v = std::move(moved);
        EXPECT_EQ(Bytes(v), want);
        v.assign(v.begin() + 1, v.end()); // from its own bytes
        want.erase(want.begin());
        EXPECT_EQ(Bytes(v), want);
        v.SetAll(3);
        EXPECT_EQ(Bytes(v), std::vector<uint8_t>(want.size(), 3));
        v.assign(4, 0);
        EXPECT_EQ(Bytes(v), std::vector<uint8_t>(4, 0));
    }
}

} // namespace

// The set bytes as bits, eight at a time: every length up to 70 (past the 64 a mask holds),
// bytes that differ from 0 only in their top or bottom bit, stale bytes past the end of a
// shortened list, and limits below the length.
TEST(SmallBytes, NonZeroBitsNamesEveryByteThatIsNotZero)
{
    const uint8_t kValues[] = {0, 1, 0x80, 0xFF, 0x7F, 0, 0, 0x40, 0x81, 0, 2};
    for (size_t n = 0; n <= 70; ++n)
        for (size_t nShift = 0; nShift < sizeof kValues; ++nShift) {
            cSmallBytes v(n + 3, 0xFF);
            v.resize(n); // the 0xFF bytes past the end stay in the buffer
            for (size_t i = 0; i < n; ++i) v[i] = kValues[(i * 5 + nShift) % sizeof kValues];
            for (size_t nMax : {n, size_t(11), size_t(64)}) {
                uint64_t nWant = 0;
                for (size_t i = 0; i < std::min({n, nMax, size_t(64)}); ++i)
                    if (v[i]) nWant |= uint64_t(1) << i;
                ASSERT_EQ(v.NonZeroBits(nMax), nWant) << "length " << n << " shift " << nShift << " limit " << nMax;
            }
            // The same bytes copied in (short lists are moved in groups), also from the list itself.
            cSmallBytes copy(n + 1, 0xFF);
            copy.assign(v.begin(), v.end());
            ASSERT_EQ(Bytes(copy), Bytes(v)) << "length " << n;
            ASSERT_EQ(copy.NonZeroBits(64), v.NonZeroBits(64)) << "length " << n;
            if (n == 0) continue;
            copy.assign(copy.begin() + 1, copy.end());
            ASSERT_EQ(Bytes(copy), std::vector<uint8_t>(v.begin() + 1, v.end())) << "length " << n;
        }
}
