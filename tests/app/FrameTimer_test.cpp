#include "app/FrameTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Runs a frame loop on a simulated clock: each frame waits in 1 ms steps
// until due, then takes nWorkMs. Returns the times at which frames started.
template <class tDue>
std::vector<uint64_t> Simulate(tDue& due, uint64_t nStart, int32_t nFps, int nFrames, uint64_t nWorkMs)
{
    std::vector<uint64_t> v;
    uint64_t t = nStart;
    while (static_cast<int>(v.size()) < nFrames) {
        if (!due.IsDue(t, nFps)) {
            ++t;
            continue;
        }
        v.push_back(t);
        t += nWorkMs;
    }
    return v;
}

TEST(FrameTimer, DirectDrawPacingIsWholeMillisecondsWithoutCatchingUp)
{
    cFrameDueDD due;
    auto v = Simulate(due, 1000, 60, 63, 2);
    for (size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i] - v[i - 1], 16u);
    // 62.5 frames a second: the historical rate of 1000/60 in whole ms.
    EXPECT_EQ(v.back() - v.front(), 62u * 16u);

    cFrameDueDD late;
    auto w = Simulate(late, 0, 30, 3, 50); // work longer than a frame: due at once, never caught up
    EXPECT_EQ(w[1] - w[0], 50u);
    EXPECT_EQ(w[2] - w[1], 50u);
}

TEST(FrameTimer, FrameRateZeroNeverWaits)
{
    cFrameDueDD dd;
    cFrameDueD3D d3d;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(dd.IsDue(7, 0));
        EXPECT_TRUE(d3d.IsDue(7, 0));
    }
}

TEST(FrameTimer, PacingGoesOnAcrossThe32BitWrap)
{
    // On the 32-bit clock a due time just below 2^32 stopped every frame
    // once the clock wrapped; on the 64-bit clock the frames go on.
    const uint64_t kNearWrap = 0xFFFFFFFFull - 20;
    cFrameDueDD dd;
    auto v = Simulate(dd, kNearWrap, 60, 10, 1);
    EXPECT_EQ(v.back() - v.front(), 9u * 16u);
    cFrameDueD3D d3d;
    auto w = Simulate(d3d, kNearWrap, 60, 10, 1);
    EXPECT_LE(w.back() - w.front(), 9u * 17u);
}

TEST(FrameTimer, Direct3DFramesAreDueAtTheirPlaceInTheSecond)
{
    cFrameDueD3D due;
    auto v = Simulate(due, 0, 60, 62, 1);
    // Frame i of the second at 1000 * i / 60 ms, rounded up to the next whole ms.
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 17u);
    EXPECT_EQ(v[3], 50u);
    EXPECT_EQ(v[59], 984u);
    // The 60th frame of a second and the first of the next are back to back.
    EXPECT_EQ(v[60], v[59] + 1);
}

TEST(FrameTimer, FpsCounterLeavesOutTheFrameThatClosesASecond)
{
    cFpsCounter fps;
    uint32_t nLast = 0;
    // Frames exactly 1000/60 ms apart (in microseconds, taken down to ms).
    // The first second also counts the frame that started the clock.
    for (int i = 0; i <= 61; ++i) nLast = fps.Count(static_cast<uint64_t>(i) * 1000 / 60, 1);
    EXPECT_EQ(nLast, 60u);
    for (int i = 62; i <= 121; ++i) nLast = fps.Count(static_cast<uint64_t>(i) * 1000 / 60, 1);
    EXPECT_EQ(nLast, 59u);
    EXPECT_EQ(fps.Count(5000, 0), 59u); // update 0: the last result, nothing counted
}

TEST(FrameTimer, AverageOfSixteenChangesOnTheSixteenthEntry)
{
    cAverage16 avg;
    for (int i = 0; i < 15; ++i) {
        avg.Add(10);
        EXPECT_EQ(avg.Average(), 0u);
    }
    avg.Add(26);
    EXPECT_EQ(avg.Average(), 11u); // (15 * 10 + 26) >> 4
    avg.Add(1000);
    EXPECT_EQ(avg.Average(), 11u);
}

TEST(FrameTimer, FrameSkipCounterModes)
{
    EXPECT_EQ(FrameSkipCounter(0, 0), 0u);
    EXPECT_EQ(FrameSkipCounter(2, 0), 1u);
    EXPECT_EQ(FrameSkipCounter(1, 3), 0u);
    EXPECT_EQ(FrameSkipCounter(2, 0), 0u);
    EXPECT_EQ(FrameSkipCounter(1, 3), 0u);
    EXPECT_EQ(FrameSkipCounter(1, 3), 1u); // the third: back to 0
    EXPECT_EQ(FrameSkipCounter(2, 0), 1u);
}

} // namespace
