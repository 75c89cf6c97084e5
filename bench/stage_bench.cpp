// Loading a stage of 1,000 x 1,000 placed blocks, against reading the file's
// bytes in the same rounds. Prints the ratio (x_read; goal: within 3x), and the
// first load, into fresh memory, against the first and the warmed read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "platform/fs.h"
#include "stagedata/Stage.h"

namespace {

const char* const kFile = "bench.stg4_834";
constexpr int32_t kSide = 1000;

double g_dReadNs = 0;
double g_dLoadNs = 0;

void MakeStageFile()
{
    cDefSet common;
    cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    stage.m_nWidth = kSide;
    stage.m_nHeight = kSide;
    stage.m_vBlockPalette.resize(4);
    for (int i = 1; i < 4; ++i) stage.m_vBlockPalette[i].m_nGraphic = static_cast<int16_t>(i);
    stage.m_vBlock.resize(static_cast<size_t>(kSide) * kSide);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            cEdBlock& b = stage.m_vBlock[static_cast<size_t>(y) * kSide + x];
            b.m_nColumn = static_cast<int16_t>(x);
            b.m_nRow = static_cast<int16_t>(y);
            b.m_nGraphic = static_cast<int16_t>(1 + (x + y) % 3);
            b.m_nInheritSource = 2;
            b.m_nInheritIndex = b.m_nGraphic;
            b.m_vInheritFlag[2] = 1;
        }
    if (!stage.SaveFile(kFile)) std::fprintf(stderr, "cannot write %s\n", kFile);
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
}

// Each round reads the file's bytes and loads the stage, one after the other, so that both see
// the same machine; the read is warmed like the load (the file is in the page cache).
void BM_LoadStage(benchmark::State& state)
{
    cDefSet common;
    cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    // The first read and load, into memory the process has not touched yet (a fresh buffer,
    // an empty stage): what a player pays on opening the stage once.
    std::vector<uint8_t> vBytes;
    auto f0 = std::chrono::steady_clock::now();
    platform::ReadWholeFile(kFile, vBytes, size_t(1) << 31);
    auto f1 = std::chrono::steady_clock::now();
    if (!stage.LoadFile(kFile)) state.SkipWithError("load failed");
    auto f2 = std::chrono::steady_clock::now();
    const double dFirstRead = std::chrono::duration<double>(f1 - f0).count();
    const double dFirstLoad = std::chrono::duration<double>(f2 - f1).count();
    // Processor time too: on a shared machine it does not count the time others had the core.
    double dRead = 0, dLoad = 0, dReadCpu = 0, dLoadCpu = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        platform::ReadWholeFile(kFile, vBytes, size_t(1) << 31);
        benchmark::DoNotOptimize(vBytes.data());
        auto t1 = std::chrono::steady_clock::now();
        const std::clock_t c1 = std::clock();
        if (!stage.LoadFile(kFile)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(stage.m_vBlock.data());
        auto t2 = std::chrono::steady_clock::now();
        const std::clock_t c2 = std::clock();
        dRead += std::chrono::duration<double>(t1 - t0).count();
        const double d = std::chrono::duration<double>(t2 - t1).count();
        dLoad += d;
        dReadCpu += double(c1 - c0) / CLOCKS_PER_SEC;
        dLoadCpu += double(c2 - c1) / CLOCKS_PER_SEC;
        state.SetIterationTime(d);
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = dRead / n * 1e3;
    state.counters["load_ms"] = dLoad / n * 1e3;
    state.counters["x_read"] = dLoad / dRead;
    state.counters["x_read_cpu"] = dLoadCpu / dReadCpu;
    state.counters["load_cpu_ms"] = dLoadCpu / n * 1e3;
    state.counters["read_cpu_ms"] = dReadCpu / n * 1e3;
    state.counters["first_read_ms"] = dFirstRead * 1e3;
    state.counters["first_load_ms"] = dFirstLoad * 1e3;
    state.counters["x_read_first"] = dFirstLoad / dFirstRead; // both first
    state.counters["x_read_first_load"] = dFirstLoad / (dRead / n); // the first load, the warmed read
    state.counters["ns_per_block"] = dLoad / n * 1e9 / (double(kSide) * kSide);
    g_dReadNs = dRead / n * 1e9;
    g_dLoadNs = dLoad / n * 1e9;
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
}

BENCHMARK(BM_LoadStage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarnwick_stage_bench";
    std::filesystem::create_directories(dir);
    platform::SetGameFolder(dir.string());
    MakeStageFile();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_dReadNs > 0 && g_dLoadNs > 0)
        std::printf("stage load / byte read: %.1fx (%d x %d placed blocks)\n", g_dLoadNs / g_dReadNs, kSide, kSide);
    std::filesystem::remove_all(dir);
    return 0;
}
