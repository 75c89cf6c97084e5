// Loading a stage of 1,000 x 1,000 placed blocks, against reading the file's
// bytes. Prints the ratio (goal: within 3x).
#include <benchmark/benchmark.h>

#include <chrono>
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

void BM_ReadBytes(benchmark::State& state)
{
    std::vector<uint8_t> vBytes;
    for (auto _ : state) {
        platform::ReadWholeFile(kFile, vBytes, size_t(1) << 31);
        benchmark::DoNotOptimize(vBytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * vBytes.size()));
}

void BM_LoadStage(benchmark::State& state)
{
    cDefSet common;
    cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    for (auto _ : state) {
        if (!stage.LoadFile(kFile)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(stage.m_vBlock.data());
    }
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
}

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage)->Unit(benchmark::kMillisecond)->Iterations(3);

class cRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& vRuns) override
    {
        for (const Run& run : vRuns) {
            const double dNs = run.GetAdjustedRealTime() * 1e6; // reported in ms
            if (run.benchmark_name().find("ReadBytes") != std::string::npos) g_dReadNs = dNs;
            if (run.benchmark_name().find("LoadStage") != std::string::npos) g_dLoadNs = dNs;
        }
        ConsoleReporter::ReportRuns(vRuns);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarnwick_stage_bench";
    std::filesystem::create_directories(dir);
    platform::SetGameFolder(dir.string());
    MakeStageFile();

    benchmark::Initialize(&argc, argv);
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_dReadNs > 0 && g_dLoadNs > 0)
        std::printf("stage load / byte read: %.1fx (%d x %d placed blocks)\n", g_dLoadNs / g_dReadNs, kSide, kSide);
    std::filesystem::remove_all(dir);
    return 0;
}
