// Loading a stage of 1,000 x 1,000 placed blocks, against reading the file's
// bytes, in the two situations a player meets:
// - fresh: the stage is loaded into a stage record that has never held one
//   (memory the process has not touched yet), against a first read of the
//   file into a fresh buffer (goal: within 10x);
// - warm: the stage is loaded again into the same record, against a plain
//   read into a buffer that is ready (touched before, no zero fill) (goal: within 3x).
// Also the memory the fresh load first touches per placed block (goal: at most
// 200 bytes), and the in-memory size of a placed block. Each goal is printed as
// a ratio (below 1 meets it).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/DataRec.h"
#include "platform/fs.h"
#include "stagedata/Stage.h"

namespace {

using tClock = std::chrono::steady_clock;

const char* const kFile = "bench.stg4_834";
constexpr int32_t kSide = 1000;
constexpr double kBlocks = double(kSide) * kSide;
constexpr double kFreshGoal = 10.0;
constexpr double kWarmGoal = 3.0;
constexpr double kBytesPerBlockGoal = 200.0;

size_t g_nFileBytes = 0;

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
    std::string host;
    if (platform::ResolvePath(kFile, host)) g_nFileBytes = static_cast<size_t>(std::filesystem::file_size(host));
}

// A plain read of the whole file into pBuffer (which holds the file's size): no zero fill, no
// resizing, the bytes as read() hands them over.
bool ReadInto(uint8_t* pBuffer)
{
    FILE* fp = platform::OpenFile(kFile, "rb");
    if (!fp) return false;
    const size_t n = std::fread(pBuffer, 1, g_nFileBytes, fp);
    std::fclose(fp);
    benchmark::DoNotOptimize(pBuffer);
    benchmark::ClobberMemory();
    return n == g_nFileBytes;
}

long MinorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

double Seconds(tClock::time_point t0, tClock::time_point t1) { return std::chrono::duration<double>(t1 - t0).count(); }

// Fresh: each round reads the file into a buffer just allocated (its pages first touched by the
// read) and loads it into a stage record just made; both are freed before the next round, so
// every round starts from memory the process does not hold.
void BM_LoadStageFresh(benchmark::State& state)
{
    cDefSet common;
    SetCommonPalette(&common);
    double dRead = 0, dLoad = 0;
    long nLoadFaults = 0;
    for (auto _ : state) {
        const auto t0 = tClock::now();
        {
            std::unique_ptr<uint8_t[]> pBuffer(new uint8_t[g_nFileBytes]); // not zeroed: the read touches it first
            if (!ReadInto(pBuffer.get())) state.SkipWithError("read failed");
        }
        const auto t1 = tClock::now();
        const long nFaults0 = MinorFaults();
        const auto t2 = tClock::now();
        {
            auto pStage = std::make_unique<cStage>();
            SetRunningStage(pStage.get());
            if (!pStage->LoadFile(kFile)) state.SkipWithError("load failed");
            benchmark::DoNotOptimize(pStage->m_vBlock.data());
            const auto t3 = tClock::now();
            nLoadFaults += MinorFaults() - nFaults0;
            dLoad += Seconds(t2, t3);
            state.SetIterationTime(Seconds(t2, t3));
            SetRunningStage(nullptr);
        }
        dRead += Seconds(t0, t1);
    }
    const double n = double(state.iterations());
    const double dBytesPerBlock = double(nLoadFaults) / n * double(sysconf(_SC_PAGESIZE)) / kBlocks;
    state.counters["read_ms"] = dRead / n * 1e3;
    state.counters["load_ms"] = dLoad / n * 1e3;
    state.counters["x_read"] = dLoad / dRead;
    state.counters["to_goal"] = dLoad / dRead / kFreshGoal;
    state.counters["touched_bytes_per_block"] = dBytesPerBlock;
    state.counters["bytes_to_goal"] = dBytesPerBlock / kBytesPerBlockGoal;
    state.counters["block_bytes"] = double(sizeof(cEdBlock));
    SetCommonPalette(nullptr);
}

// Warm: the stage loaded again into the same record, against reading the file again into a
// buffer the process has touched already; the file is in the page cache for both.
void BM_LoadStageWarm(benchmark::State& state)
{
    cDefSet common;
    cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    std::unique_ptr<uint8_t[]> pBuffer(new uint8_t[g_nFileBytes]);
    if (!ReadInto(pBuffer.get()) || !stage.LoadFile(kFile)) state.SkipWithError("first load failed");
    double dRead = 0, dLoad = 0, dReadCpu = 0, dLoadCpu = 0;
    for (auto _ : state) {
        const auto t0 = tClock::now();
        const std::clock_t c0 = std::clock();
        if (!ReadInto(pBuffer.get())) state.SkipWithError("read failed");
        const auto t1 = tClock::now();
        const std::clock_t c1 = std::clock();
        if (!stage.LoadFile(kFile)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(stage.m_vBlock.data());
        const auto t2 = tClock::now();
        const std::clock_t c2 = std::clock();
        dRead += Seconds(t0, t1);
        dLoad += Seconds(t1, t2);
        dReadCpu += double(c1 - c0) / CLOCKS_PER_SEC;
        dLoadCpu += double(c2 - c1) / CLOCKS_PER_SEC;
        state.SetIterationTime(Seconds(t1, t2));
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = dRead / n * 1e3;
    state.counters["load_ms"] = dLoad / n * 1e3;
    state.counters["x_read"] = dLoad / dRead;
    state.counters["to_goal"] = dLoad / dRead / kWarmGoal;
    state.counters["ns_per_block"] = dLoad / n * 1e9 / kBlocks;
    // Processor time: on a shared machine it leaves out the time others had the core.
    state.counters["x_read_cpu"] = dLoadCpu / dReadCpu;
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
}

BENCHMARK(BM_LoadStageFresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadStageWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarnwick_stage_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    platform::SetGameFolder(dir.string());
    MakeStageFile();
    std::printf("%d x %d placed blocks, %zu file bytes (%.0f a block), %zu bytes a placed block in memory\n", kSide,
                kSide, g_nFileBytes, double(g_nFileBytes) / kBlocks, sizeof(cEdBlock));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
