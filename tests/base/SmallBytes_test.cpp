#include "base/SmallBytes.h"

#include <gtest/gtest.h>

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
