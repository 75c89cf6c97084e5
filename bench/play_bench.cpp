// The play frame under load, without pixels (the drawing's state updates run):
// - heavy: speed level 10, 200 characters with trigger-0 flows, 1,000 live
//   shots of which a tenth home on the hero, 30 platforms (block characters),
//   the hero walking and jumping under a key script; ms per frame as a
//   fraction of a 60 Hz frame (goal: within a quarter);
// - stress: 1,000 characters and 5,000 shots, and the same at a half and a
//   quarter of the counts: how the cost of a frame grows with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Input.h"
#include "app/SceneManager.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/Shot.h"
#include "objects/ShotDef.h"
#include "objects/ShotList.h"
#include "play/PlayLinks.h"
#include "play/PlayScene.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "project/Globals.h"
#include "project/SaveData.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct tLoad {
    int32_t nCharas;
    int32_t nShots;
    int32_t nPlatforms;
};

// A wide stage with a floor, the hero at its left, the characters spread over
// it, the platforms in a row above the floor.
void BuildStage(const tLoad& load)
{
    Stage = cStage();
    const int32_t w = 400, h = 30;
    Stage.m_nWidth = w;
    Stage.m_nHeight = h;
    Stage.m_nBoundX = (w + 20) * 32 - 640;
    Stage.m_nBoundY = (h + 20) * 32 - 640;
    Stage.m_nSpeedLevel = 10;
    Stage.m_bTimeLimit = 0;
    Stage.m_bContactOnScreen = 0; // every object takes part, on screen or not
    for (int32_t c = 0; c < w; ++c) {
        cEdBlock floor;
        floor.m_nColumn = static_cast<int16_t>(c);
        floor.m_nRow = static_cast<int16_t>(h - 2);
        floor.m_nGraphic = 1;
        floor.m_nHitType = 1;
        Stage.m_vBlock.push_back(floor);
    }
    cEdChara hero;
    hero.m_nType = 0;
    hero.m_nGraphic = 1;
    hero.m_nColumn = 2;
    hero.m_nRow = static_cast<int16_t>(h - 3);
    hero.m_nMaxHP = 1000000;
    Stage.m_vChara.push_back(hero);
    // Characters with three flows each that run every sub-step (trigger 0),
    // the first hundred in the first two screens, the others beyond.
    for (int32_t i = 0; i < load.nCharas; ++i) {
        cEdChara c;
        c.m_nType = 1;
        c.m_nGraphic = 2;
        c.m_nColumn = static_cast<int16_t>(i < 100 ? 3 + (i * 7) % 37 : 40 + (i * 7) % (w - 60));
        c.m_nRow = static_cast<int16_t>(h - 3 - (i % 5));
        c.m_nMaxHP = 1000000;
        c.m_nGroupNumber = static_cast<int8_t>(1 + i % 6);
        for (int k = 0; k < 3; ++k) {
            cFlow flow;
            flow.m_nTrigger = 0;
            cFlowCmd wait;
            wait.m_nKind = 1;
            wait.m_nTime = static_cast<int16_t>(5 + k);
            flow.m_vCmd.push_back(wait);
            c.m_vFlow.push_back(flow);
        }
        Stage.m_vChara.push_back(c);
    }
    for (int32_t i = 0; i < load.nPlatforms; ++i) {
        cEdChara p;
        p.m_nType = 1;
        p.m_nGraphic = 3;
        p.m_bBlockLike = 1;
        DefFlyMode(p) = 2;
        p.m_nColumn = static_cast<int16_t>(6 + i * 12);
        p.m_nRow = static_cast<int16_t>(h - 7);
        p.m_nMaxHP = 1000000;
        Stage.m_vChara.push_back(p);
    }
    StageSnapshot = Stage;
    HeroDef = hero;
}

// Live shots spread over the view in the eight factions (shots off screen go
// at the first sub-step), fired by the hero: most stand still, every tenth
// homes on the hero.
void AddShots(cPlayWorld& w, int32_t nShots)
{
    const int32_t x0 = static_cast<int32_t>(w.m_ScrollX.m_dPos), y0 = static_cast<int32_t>(w.m_ScrollY.m_dPos);
    cHero& hero = *w.PlayerHero();
    for (int32_t i = 0; i < nShots; ++i) {
        cEdShot def;
        def.m_nFaction = static_cast<int8_t>(i % 8);
        def.m_nPower = 1;
        def.m_nSetting72 = 1;
        def.m_nSetting110 = 1; // goes through characters
        def.m_nMoveKind = i % 10 == 0 ? 4 : 0;
        def.m_nSpeed = i % 10 == 0 ? 20 : 0;
        cVolley volley;
        volley.m_dSpeed = i % 10 == 0 ? 2.0 : 0.0;
        volley.m_nX = x0 + (i * 37) % 620;
        volley.m_nY = y0 + (i * 13) % 460;
        auto pShot = std::make_unique<cShot>(w);
        pShot->Setup(w.m_nNextShotId++, hero, kShotKindShot, def, volley);
        cShotList::Add(w, std::move(pShot));
    }
}

// The hero jumps every half second and steps left and right, staying in view
// of the shots (they stand still until shots move by themselves).
void KeysOfFrame(int64_t nFrame)
{
    platform::test_input::SetKey(0x27, nFrame % 120 < 20);
    platform::test_input::SetKey(0x25, nFrame % 120 >= 60 && nFrame % 120 < 80);
    platform::test_input::SetKey('Z', nFrame % 30 < 10);
}

struct cPlayBench {
    std::filesystem::path dir;
    std::unique_ptr<cPlayScene> pScene;
    int64_t nFrame = 0;

    explicit cPlayBench(const tLoad& load)
    {
        dir = std::filesystem::temp_directory_path() /
              ("tarnwick-play-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        platform::SetGameFolder(dir.string());
        platform::UseVirtualClock(1000);
        SetPlayPixels(false);
        SaveData.ResetForNewGame();
        SaveData.m_nLives = 999999;
        SceneManager.m_nGameMode = 2;
        SceneManager.m_nTitleChoice = 3;
        BuildStage(load);
        pScene = std::make_unique<cPlayScene>();
        pScene->SetStage(0, 1);
        pScene->m_nState = cPlayScene::STATE_PLAY;
        AddShots(pScene->m_World, load.nShots);
    }
    ~cPlayBench()
    {
        pScene.reset();
        platform::test_input::ClearOverrides();
        platform::UseRealClock();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Frame()
    {
        KeysOfFrame(nFrame++);
        UpdateControllerInput(vController);
        pScene->Run();
        // A miss or an end of play starts the stage again: the load stays the same.
        if (pScene->m_nState != cPlayScene::STATE_PLAY) pScene->m_nState = cPlayScene::STATE_PLAY;
    }
};

double g_dHeavyMs = 0;
double g_adStressMs[3] = {};
const tLoad kHeavy = {200, 1000, 30};
const tLoad kStress[3] = {{250, 1250, 30}, {500, 2500, 30}, {1000, 5000, 30}};

double TimeFrames(cPlayBench& bench, int nFrames)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nFrames; ++i) bench.Frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / nFrames;
}

void BM_HeavyFrame(benchmark::State& state)
{
    cPlayBench bench(kHeavy);
    for (int i = 0; i < 30; ++i) bench.Frame(); // past the first contacts and the appearance latches
    double dTotal = 0;
    int64_t n = 0;
    for (auto _ : state) {
        dTotal += TimeFrames(bench, 10) * 10;
        n += 10;
    }
    g_dHeavyMs = dTotal / static_cast<double>(n);
    state.counters["ms_per_frame"] = g_dHeavyMs;
    state.counters["of_60Hz_frame"] = g_dHeavyMs / kFrameMs;
    state.counters["characters"] = static_cast<double>(bench.pScene->m_World.m_Charas.Count());
    state.counters["shots"] = static_cast<double>(bench.pScene->m_World.m_Shots.Count());
}

void BM_StressFrame(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    cPlayBench bench(kStress[k]);
    for (int i = 0; i < 5; ++i) bench.Frame();
    double dTotal = 0;
    int64_t n = 0;
    for (auto _ : state) {
        dTotal += TimeFrames(bench, 2) * 2;
        n += 2;
    }
    g_adStressMs[k] = dTotal / static_cast<double>(n);
    state.counters["ms_per_frame"] = g_adStressMs[k];
    state.counters["characters"] = static_cast<double>(bench.pScene->m_World.m_Charas.Count());
    state.counters["shots"] = static_cast<double>(bench.pScene->m_World.m_Shots.Count());
}

} // namespace

BENCHMARK(BM_HeavyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StressFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("heavy frame: %.3f ms = %.3f of a 60 Hz frame (goal: at most 0.25)\n", g_dHeavyMs,
                g_dHeavyMs / kFrameMs);
    if (g_adStressMs[0] > 0 && g_adStressMs[1] > 0 && g_adStressMs[2] > 0) {
        std::printf("stress frames: %.3f, %.3f, %.3f ms at 1/4, 1/2 and all of 1,000 characters and 5,000 shots\n",
                    g_adStressMs[0], g_adStressMs[1], g_adStressMs[2]);
        std::printf("growth per doubling of the counts: x%.2f, x%.2f (2.00 is linear, 4.00 quadratic)\n",
                    g_adStressMs[1] / g_adStressMs[0], g_adStressMs[2] / g_adStressMs[1]);
    }
    return 0;
}
