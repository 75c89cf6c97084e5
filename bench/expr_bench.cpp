// The code command's statement language on long lines. A record holds a line
// of any length, so a damaged or hostile file can carry one of megabytes; its
// evaluation must cost in proportion to its length. Each shape is timed at
// 256 KB and 1 MB and compared per byte with the same shape at 5 KB, timed in
// the same run: the counter x_5k (goal: within a few times). Times are the
// thread's processor time, so that other work on the machine does not enter
// the ratio.
//
// Shapes: a flat sum ("C1 = 0 + 1 + 1 ..."), a sum of parenthesised parts
// ("C1 = 0 + (1) + (1) ..."), parts nested in parts ("(1 + (1 + (... (1) ...)))")
// and calls nested in calls ("rand(rand(... rand(1,1) ...,1),1)").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "flow/Expr.h"
#include "flow/Progress.h"
#include "objects/Chara.h"
#include "objects/PlayWorld.h"
#include "platform/msgbox.h"
#include "stagedata/Stage.h"

namespace {

enum eShape : int64_t { SUM = 0, PARTS, NESTED, CALLS };

// A line of the shape, nBytes long or a little shorter.
std::string Line(int64_t nShape, size_t nBytes)
{
    std::string str;
    switch (nShape) {
    case SUM:
        str = "C1 = 0";
        while (str.size() + 4 <= nBytes) str += " + 1";
        break;
    case PARTS:
        str = "C1 = 0";
        while (str.size() + 6 <= nBytes) str += " + (1)";
        break;
    case NESTED: {
        const size_t nDepth = (nBytes - 3) / 6;
        for (size_t i = 0; i < nDepth; ++i) str += "(1 + ";
        str += "(1)" + std::string(nDepth, ')');
        break;
    }
    default: {
        const size_t nDepth = (nBytes - 9) / 8;
        for (size_t i = 0; i < nDepth; ++i) str += "rand(";
        str += "rand(1,1)";
        for (size_t i = 0; i < nDepth; ++i) str += ",1)";
        break;
    }
    }
    return str;
}

struct cPlay {
    cStage stage;
    cPlayWorld world;
    cChara* pMe = nullptr;

    cPlay()
    {
        platform::SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return 1; });
        stage.m_nWidth = 20;
        stage.m_nHeight = 15;
        stage.SetSpeedLevel(3);
        world.m_pStage = &stage;
        pMe = &world.m_Charas.Emplace(world);
        cEdChara def;
        pMe->Setup(&def, 500, 500, 0);
        CommonVars().assign(1001, 0);
    }
};

// The calling thread's processor time in seconds.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds of evaluating the line nRuns times.
double Seconds(cPlay& play, const std::string& str, int64_t nRuns)
{
    const double t0 = ThreadSeconds();
    for (int64_t i = 0; i < nRuns; ++i) benchmark::DoNotOptimize(EvalCode(str, *play.pMe));
    return ThreadSeconds() - t0;
}

void BM_ExprLine(benchmark::State& state)
{
    static cPlay play;
    const int64_t nShape = state.range(0);
    const std::string strSmall = Line(nShape, 5 * 1024);
    const std::string strLarge = Line(nShape, static_cast<size_t>(state.range(1)) * 1024);
    if (!EvalCode(strLarge, *play.pMe) || !EvalCode(strSmall, *play.pMe)) {
        state.SkipWithError("the line does not evaluate");
        return;
    }
    // Each iteration evaluates the large line once and the small one as many
    // times as make the same number of bytes, so that both meet the same load
    // of the machine.
    const int64_t nSmallRuns = static_cast<int64_t>(strLarge.size() / strSmall.size());
    const double dSmallBytes = static_cast<double>(nSmallRuns) * static_cast<double>(strSmall.size());
    double dLarge = 0, dSmall = 0;
    int64_t nRuns = 0;
    for (auto _ : state) {
        const double d = Seconds(play, strLarge, 1);
        state.SetIterationTime(d);
        dLarge += d;
        dSmall += Seconds(play, strSmall, nSmallRuns);
        ++nRuns;
    }
    const double dPerByte = dLarge / static_cast<double>(nRuns) / static_cast<double>(strLarge.size());
    const double dSmallPerByte = dSmall / static_cast<double>(nRuns) / dSmallBytes;
    state.counters["ns_per_byte"] = dPerByte * 1e9;
    state.counters["ns_per_byte_5k"] = dSmallPerByte * 1e9;
    state.counters["x_5k"] = dPerByte / dSmallPerByte;
    state.SetBytesProcessed(static_cast<int64_t>(strLarge.size()) * nRuns);
}

} // namespace

BENCHMARK(BM_ExprLine)
    ->ArgNames({"shape", "kb"})
    ->ArgsProduct({{SUM, PARTS, NESTED, CALLS}, {256, 1024}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
