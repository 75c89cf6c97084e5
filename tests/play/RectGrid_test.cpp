// The contact passes' grid: for any query it must give, in ascending order
// and once each, every entered rectangle from nFrom on that the plain test
// (cRectD::Overlaps) finds overlapping, whatever the rectangles look like.
#include "play/RectGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/Random.h"

namespace {

// Rectangles as play makes them, and the odd ones: reversed, a point, huge,
// far away, not a number, infinite.
cRectD RandomRect(cRandom& rnd, int32_t nKind)
{
    const double x = rnd.Range(-200, 3000), y = rnd.Range(-200, 1500);
    switch (nKind) {
    case 0: return {x, y, x + rnd.Range(0, 40), y + rnd.Range(0, 40)};
    case 1: return {x, y, x - rnd.Range(1, 100), y + rnd.Range(0, 40)};      // right left of left
    case 2: return {x, y, x, y};                                               // one dot
    case 3: return {x, y, x + rnd.Range(2500, 9000), y + rnd.Range(0, 900)};  // over many cells
    case 4: return {x + 1e9, y, x + 1e9 + 10, y + 10};                         // far off
    case 5: return {std::nan(""), y, x, y + 5};
    default: return {-std::numeric_limits<double>::infinity(), y, x, y + 5};
    }
}

void ExpectSameAsPlainTest(const std::vector<cRectD>& vRect, const std::vector<uint8_t>& vTake, const cRectD& q,
                           uint32_t nFrom, const cRectGrid& grid)
{
    std::vector<uint32_t> vGot;
    grid.Query(q, nFrom, vGot);
    EXPECT_TRUE(std::is_sorted(vGot.begin(), vGot.end()));
    EXPECT_EQ(std::adjacent_find(vGot.begin(), vGot.end()), vGot.end()) << "a number given twice";
    for (uint32_t k : vGot) {
        EXPECT_GE(k, nFrom);
        EXPECT_TRUE(vTake.empty() || vTake[k]) << "a rectangle not entered: " << k;
    }
    for (uint32_t k = nFrom; k < vRect.size(); ++k) {
        if (!vTake.empty() && !vTake[k]) continue;
        if (!q.Overlaps(vRect[k])) continue;
        EXPECT_TRUE(std::binary_search(vGot.begin(), vGot.end(), k)) << "overlapping rectangle " << k << " missed";
    }
}

TEST(RectGrid, GivesEveryOverlapInOrderOnce)
{
    cRandom rnd(12345);
    // Mostly plain rectangles, then a mix with every odd kind.
    for (int32_t nRound = 0; nRound < 40; ++nRound) {
        const int32_t n = rnd.Range(0, 300);
        const bool bOdd = nRound >= 20;
        std::vector<cRectD> vRect;
        std::vector<uint8_t> vTake;
        for (int32_t k = 0; k < n; ++k) {
            vRect.push_back(RandomRect(rnd, bOdd ? rnd.Range(0, 6) : rnd.Range(0, 2)));
            vTake.push_back(rnd.Range(0, 3) != 0);
        }
        cRectGrid grid;
        grid.Build(vRect, nRound % 2 ? vTake : std::vector<uint8_t>{});
        const std::vector<uint8_t> vUsed = nRound % 2 ? vTake : std::vector<uint8_t>{};
        for (int32_t nQuery = 0; nQuery < 60; ++nQuery) {
            const cRectD q = RandomRect(rnd, bOdd ? rnd.Range(0, 6) : rnd.Range(0, 3));
            ExpectSameAsPlainTest(vRect, vUsed, q, static_cast<uint32_t>(rnd.Range(0, n / 2)), grid);
        }
    }
}

TEST(RectGrid, EdgesThatTouchOverlap)
{
    // Cells are 64 dots: these touch across cell boundaries at 63/64 and 127/128.
    const std::vector<cRectD> vRect = {{0, 0, 63, 63}, {64, 0, 127, 63}, {128, 64, 130, 70}, {10, 10, 5, 20}};
    cRectGrid grid;
    grid.Build(vRect);
    std::vector<uint32_t> v;
    // Candidates, not overlaps: the reversed one shares cell (0, 0) and is given too.
    grid.Query({63, 63, 64, 63}, 0, v);
    EXPECT_EQ(v, (std::vector<uint32_t>{0, 1, 3}));
    grid.Query({127, 63, 127, 63}, 1, v);
    EXPECT_EQ(v, (std::vector<uint32_t>{1}));
    // The reversed one (right 5 left of left 10) overlaps a query that spans 5..10.
    grid.Query({0, 15, 12, 15}, 0, v);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), 3u);
    grid.Query({500, 500, 600, 600}, 0, v);
    EXPECT_TRUE(v.empty());
}

} // namespace
