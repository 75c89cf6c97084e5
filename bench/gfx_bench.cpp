// Blit throughput of the software back ends, in ratios:
//  - sprites: how many 32 x 32 keyed sprites fit in a quarter of one 60 Hz frame;
//  - full frame: a 640 x 480 keyed blit as a multiple of a memcpy of the same frame.
#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "platform/fs.h"

#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tw_bench::Bmp8;
using tw_bench::kModes;
using tw_bench::tMode;

struct tSetUp {
    tw_bench::cBenchGame game;
    DDSURFACEDATA sprite, frame;
    bool Open(const tMode& m)
    {
        if (!game.Open(m, "tw_gfx_bench_",
                       {{"Sprite.bmp", Bmp8(32, 32, 2, 1, 200)}, {"Frame.bmp", Bmp8(640, 480, 2, 1, 200)}}))
            return false;
        return DDCreateSurfaceFromFile(&sprite, "bmp\\Sprite.bmp", 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0) == 0 &&
               DDCreateSurfaceFromFile(&frame, "bmp\\Frame.bmp", 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0) == 0;
    }
    ~tSetUp()
    {
        DDReleaseSurface(&sprite);
        DDReleaseSurface(&frame);
    }
};

constexpr int kSprites = 2000;
constexpr double kQuarterFrameSec = 0.25 / 60.0;

void BM_Sprites(benchmark::State& state)
{
    const tMode& m = kModes[state.range(0)];
    tSetUp s;
    if (!s.Open(m)) {
        state.SkipWithError("set-up failed");
        return;
    }
    uint32_t nSeed = 1;
    auto next = [&] { nSeed = nSeed * 214013 + 2531011; return (nSeed >> 16) & 0x7FFF; };
    std::vector<std::pair<int, int>> pos(kSprites);
    for (auto& p : pos) p = {int(next() % 640) - 16, int(next() % 480) - 16};
    double dTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DDBeginBatch(0);
        for (const auto& p : pos) DDBlt(&BackBuffer, p.first, p.second, 32, 32, &s.sprite, 0, 0, 1);
        DDEndBatch();
        DDEndScene();
        dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double dPerFrame = dTotal / double(state.iterations());
    state.counters["sprites_per_quarter_60Hz_frame"] = kSprites * kQuarterFrameSec / dPerFrame;
    state.SetLabel(m.szName);
}

void BM_FullFrameKeyedBlit(benchmark::State& state)
{
    const tMode& m = kModes[state.range(0)];
    tSetUp s;
    if (!s.Open(m)) {
        state.SkipWithError("set-up failed");
        return;
    }
    size_t nBytes = size_t(640) * 480 * (m.nBpp / 8);
    double dCopy = tw_bench::MemcpySeconds(nBytes);
    double dTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DDBlt(&BackBuffer, 0, 0, 640, 480, &s.frame, 0, 0, 1);
        DDEndScene();
        dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_memcpy"] = dTotal / double(state.iterations()) / dCopy;
    state.SetLabel(m.szName);
}

} // namespace

BENCHMARK(BM_Sprites)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullFrameKeyedBlit)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
