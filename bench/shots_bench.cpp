// Erasing shots in random order from a shot list of 1,000 and of 16,000 shots,
// each linked to its shooter and entered in a faction list. Prints the cost of
// one removal from 16,000 shots against a removal that searches the list for
// the shot (goal: below 0.2x), and against one removal from 1,000 shots (a
// search would make that about 16x; what is left is the memory traffic of
// larger lists).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "objects/Chara.h"
#include "objects/PlayWorld.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"
#include "stagedata/Stage.h"

namespace {

double g_dSmallNs = 0;
double g_dLargeNs = 0;
double g_dSearchNs = 0;

// bSearch: each shot is found by walking the list (cObjList::Remove).
void RunRemovals(benchmark::State& state, bool bSearch)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    cStage stage;
    stage.m_nWidth = 40;
    stage.m_nHeight = 30;
    stage.SetSpeedLevel(1);
    cPlayWorld world;
    world.m_pStage = &stage;
    world.m_ScrollX.m_nOuterBound = 40 * 32 + 640;
    world.m_ScrollY.m_nOuterBound = 30 * 32 + 640;
    cChara& shooter = world.m_Charas.Emplace(world);
    shooter.Setup(nullptr, 0, 0, 0);
    cRandom rnd(7);
    std::vector<cShot*> vOrder;
    for (auto _ : state) {
        state.PauseTiming();
        vOrder.clear();
        for (int32_t i = 0; i < n; ++i) {
            cEdShot def;
            def.m_nFaction = static_cast<int8_t>(i & 7);
            cVolley v;
            v.m_nX = v.m_nY = 400;
            auto p = std::make_unique<cShot>(world);
            p->Setup(i, shooter, kShotKindShot, def, v);
            vOrder.push_back(&cShotList::Add(world, std::move(p)));
        }
        for (size_t i = vOrder.size(); i > 1; --i)
            std::swap(vOrder[i - 1], vOrder[static_cast<size_t>(rnd.Range(0, static_cast<int32_t>(i) - 1))]);
        state.ResumeTiming();
        if (bSearch)
            for (cShot* p : vOrder) world.m_Shots.Remove(p);
        else
            for (cShot* p : vOrder) cShotList::Erase(world, *p);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_EraseShots(benchmark::State& state) { RunRemovals(state, false); }
void BM_SearchAndRemoveShots(benchmark::State& state) { RunRemovals(state, true); }

BENCHMARK(BM_EraseShots)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAndRemoveShots)->Arg(16000)->Unit(benchmark::kMillisecond);

class cRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& vRuns) override
    {
        for (const Run& run : vRuns) {
            const double dNs = run.GetAdjustedRealTime() * 1e6; // reported in ms
            const std::string strName = run.benchmark_name();
            const bool bSearch = strName.find("Search") != std::string::npos;
            if (strName.find("/1000") != std::string::npos) g_dSmallNs = dNs / 1000;
            if (strName.find("/16000") != std::string::npos) (bSearch ? g_dSearchNs : g_dLargeNs) = dNs / 16000;
        }
        ConsoleReporter::ReportRuns(vRuns);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_dSearchNs > 0 && g_dLargeNs > 0)
        std::printf("one shot erased from 16,000 / searched for and removed: %.2fx\n", g_dLargeNs / g_dSearchNs);
    if (g_dSmallNs > 0 && g_dLargeNs > 0)
        std::printf("one shot erased from 16,000 / from 1,000: %.2fx\n", g_dLargeNs / g_dSmallNs);
    return 0;
}
