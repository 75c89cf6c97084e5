// The play frame as a player meets it (speed level 10, 30 platforms), in
// processor time per frame, each figure printed as a ratio to its goal (1.00 or
// below meets it). The hero walks by its flows under a key script, 2 dots a
// frame, right for 220 frames and back left for 220, jumping once a second,
// and the view follows it; 200 characters with trigger-0 flows, the first
// hundred in the first two screens and the others beyond (those in view are
// awake); 1,000 live shots over the view, all flying (a tenth aimed at the
// hero when fired), hitting the characters they cross and replaced as they end.
// The counters say what the timed frames met: the hero's x (its least and
// most, and dots walked a frame), the rises of its jumps, the view's position
// (least, most, dots scrolled a frame), the characters awake, the shots aimed
// at the hero and how many of them fly, a frame; and the shots replaced, hits
// landed and breakable shots met, a frame.
// - heavy: that load, with the pixels drawn (Direct3D 32-bit, the demo game's
//   pictures; goal a quarter of a 60 Hz frame) and without (the drawing's
//   state updates only; goal an eighth);
// - the same load with a breakable shot in every faction flying among the
//   others (they meet them and are replaced as they break), with the aimed
//   shots homing for good (a stop distance far away, so they gather round the
//   hero and stay), and with all 200 characters in the first screen and awake
//   wherever the view is; each against the goal of the heavy frame without
//   pixels;
// - sweeps at 1x, 4x and 16x, every character awake wherever it is: shots
//   (breakable ones included) with the characters fixed, and characters with
//   the shots fixed; each 4x of the shots within 5x the time, 16x the
//   characters within 20x;
// - the shot list full (about a million shots, the shot list's bound) with
//   the sweep's characters: its frame, and a shot's time against the sweep's
//   4,000 shots (1.00: the frame grows with the shots alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlayHero.h"
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/AppServices.h"
#include "app/Input.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "base/StateHash.h"
#include "gfx/Device.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/Shot.h"
#include "objects/ShotDef.h"
#include "objects/ShotList.h"
#include "play/PlayScene.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "project/Globals.h"
#include "project/SaveData.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kGoalPixelsMs = kFrameMs / 4;   // heavy frame drawn
constexpr double kGoalNoPixelsMs = kFrameMs / 8; // heavy frame, no pixels

enum eShots { SHOTS_PLAIN, SHOTS_BREAKABLE, SHOTS_HOMING };

struct tLoad {
    int32_t nCharas;
    int32_t nShots;
    eShots shots;
    bool bCrowd = false; // every character in the first screen
    bool bWake = false;  // every character awake wherever it is (in view at any distance)
};

// A wide stage with a floor, the hero near its left, the characters spread over
// it (or all in the first screen), the platforms in a row above the floor.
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
    Stage.m_bReady1 = 0;
    Stage.m_bReady2 = 0;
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
    // Far enough in that the view follows it from its first step right.
    hero.m_nColumn = 12;
    hero.m_nRow = static_cast<int16_t>(h - 3);
    hero.m_nMaxHP = 1000000;
    hero.m_vFlow = WalkAndJumpFlows();
    Stage.m_vChara.push_back(hero);
    // Characters with three flows each that run every sub-step (trigger 0),
    // the first hundred in the first two screens, the others beyond.
    for (int32_t i = 0; i < load.nCharas; ++i) {
        cEdChara c;
        c.m_nType = 1;
        c.m_nGraphic = 2;
        if (load.bCrowd) c.m_nColumn = static_cast<int16_t>(3 + (i * 7) % 17);
        else c.m_nColumn = static_cast<int16_t>(i < 100 ? 3 + (i * 7) % 37 : 40 + (i * 7) % (w - 60));
        c.m_nRow = static_cast<int16_t>(h - 3 - (i % (load.bCrowd ? 12 : 5)));
        if (load.bWake) c.m_nWakeOption = 3; // in view on both axes wherever it is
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
    for (int32_t i = 0; i < 30; ++i) {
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

// Live shots over the view in the eight factions, fired by the hero, all of them flying:
// straight across the view for 1 to 4 seconds, every tenth aimed at the hero. They go through
// characters, hitting each once, so the shots that end are replaced every frame and the
// new ones hit again. With breakable shots, one per faction flies among the others, breaks
// on meeting one and is replaced; with homing ones, those stay round the hero for good.
void AddShot(cPlayWorld& w, const tLoad& load, int64_t n, bool bBreakable)
{
    const int32_t x0 = static_cast<int32_t>(w.m_ScrollX.m_dPos), y0 = static_cast<int32_t>(w.m_ScrollY.m_dPos);
    cHero& hero = *w.PlayerHero();
    cEdShot def;
    def.m_nFaction = static_cast<int8_t>(n % 8);
    def.m_nPower = 1;
    def.m_nSetting72 = 1;
    def.m_nSetting110 = 1; // goes through characters
    const bool bAtHero = !bBreakable && n % 10 == 0;
    const bool bStays = bAtHero && load.shots == SHOTS_HOMING;
    // Aimed at the hero once, as fired (kind 1), or homing on it (kind 4).
    def.m_nMoveKind = !bAtHero ? 0 : bStays ? 4 : 1;
    def.m_nSpeed = bAtHero ? 20 : 0;
    // Homing until it has flown this far (half blocks): for the whole run.
    if (bStays) def.m_nMoveParam[1] = 30000;
    def.m_bLifetimeLimit = bStays ? 0 : 1;
    cVolley volley;
    volley.m_nLifetime = static_cast<int32_t>(10 + (n * 7) % 31);
    volley.m_dSpeed = bAtHero ? 2.0 : 0.0;
    if (!bAtHero) {
        volley.m_dVx = (n % 2 ? 1.0 : -1.0) * static_cast<double>(1 + n % 3);
        volley.m_dVy = static_cast<double>(n % 5 - 2) * 0.5;
    }
    volley.m_nX = x0 + static_cast<int32_t>((n * 37) % 620);
    volley.m_nY = y0 + static_cast<int32_t>((n * 13) % 460);
    if (bBreakable) {
        def.m_nSetting111 = 1;
        def.m_nSetting112 = static_cast<int8_t>(n % 8);
    }
    auto pShot = std::make_unique<cShot>(w);
    pShot->Setup(w.m_nNextShotId++, hero, kShotKindShot, def, volley);
    cShotList::Add(w, std::move(pShot));
}

// The hero walks right for 220 frames, stops, walks back left for 220 and
// stops again, and presses jump once a second for a sixth of a second (each
// jump is over within the second, so every press meets the hero on the ground).
void KeysOfFrame(int64_t nFrame)
{
    platform::test_input::SetKey(0x27, nFrame % 480 < 220);
    platform::test_input::SetKey(0x25, nFrame % 480 >= 240 && nFrame % 480 < 460);
    platform::test_input::SetKey('Z', nFrame % 60 < 10);
}

// The demo game's folder (its pictures for the drawn frames), made once.
std::string g_strDemo;
bool MakeDemoGame()
{
    if (!g_strDemo.empty()) return true;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tarnwick-play-bench-demo-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string strCmd = std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\" > /dev/null";
    if (std::system(strCmd.c_str()) != 0) return false;
    g_strDemo = dir.string();
    return true;
}

// What the timed frames met, taken after each frame (outside the timing).
struct tSeen {
    int64_t nFrames = 0;
    double dHeroMinX = 1e300, dHeroMaxX = -1e300, dWalked = 0, dScrollMin = 1e300, dScrollMax = -1e300,
           dScrolled = 0;
    int64_t nJumps = 0, nAwake = 0, nAimed = 0, nAimedFlying = 0;
    double dLastX = 0, dLastScroll = 0, dLastVy = 0;
    void Take(const cPlayWorld& w)
    {
        const cHero& hero = *w.PlayerHero();
        const double dX = hero.m_dX, dScroll = w.m_ScrollX.m_dPos;
        if (nFrames > 0) {
            dWalked += std::abs(dX - dLastX);
            dScrolled += std::abs(dScroll - dLastScroll);
            nJumps += dLastVy >= 0 && hero.m_dVy < 0; // a rise begins
        }
        dHeroMinX = std::min(dHeroMinX, dX);
        dHeroMaxX = std::max(dHeroMaxX, dX);
        dScrollMin = std::min(dScrollMin, dScroll);
        dScrollMax = std::max(dScrollMax, dScroll);
        dLastX = dX;
        dLastScroll = dScroll;
        dLastVy = hero.m_dVy;
        for (size_t i = 0; i < w.m_Charas.Size(); ++i)
            if (const cChara* p = w.m_Charas[i]) nAwake += p->m_bActing != 0;
        // The shots fired at the hero: they fly when their own speed is not 0.
        for (size_t i = 0; i < w.m_Shots.Size(); ++i)
            if (const cShot* p = w.m_Shots[i]; p && p->m_Def.m_nMoveKind != 0) {
                ++nAimed;
                nAimedFlying += p->m_dOwnVx != 0 || p->m_dOwnVy != 0;
            }
        ++nFrames;
    }
};

struct cPlayBench {
    tLoad load;
    std::filesystem::path dir;
    std::unique_ptr<cPlayScene> pScene;
    int64_t nFrame = 0;
    bool bGraphics = false;
    bool bOk = true;
    int64_t nShotsMade = 0, nBreakableMade = 0;
    tSeen seen;

    cPlayBench(const tLoad& l, bool bPixels) : load(l)
    {
        platform::UseVirtualClock(1000);
        SaveData.ResetForNewGame();
        SaveData.m_nLives = 999999;
        SceneManager.m_nGameMode = 2;
        SceneManager.m_nTitleChoice = 3;
        SceneManager.m_nPrevType = SCENE_TITLE;
        if (bPixels) {
            // The graphics library up in Direct3D 32-bit, windowed, with the
            // demo's pictures; the scene loads its surfaces as a play does.
            if (!MakeDemoGame()) {
                bOk = false;
                return;
            }
            platform::SetGameFolder(g_strDemo);
            InstallAppServices();
            SystemIni.Direct3D = 1;
            g_nColorDepth = 32;
            g_nWindowMode = 1;
            g_bVSync = 0;
            bGraphics = true;
            if (!AppHooks.InitGraphics(0) || !AppHooks.LoadPalette()) {
                bOk = false;
                return;
            }
        } else {
            dir = std::filesystem::temp_directory_path() /
                  ("tarnwick-play-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
            std::filesystem::create_directories(dir);
            platform::SetGameFolder(dir.string());
        }
        SetPlayPixels(bPixels);
        BuildStage(load);
        pScene = std::make_unique<cPlayScene>();
        if (bPixels) {
            pScene->m_nState = cPlayScene::STATE_INIT;
            pScene->Run(); // loads the play's surfaces and sets the stage up
        } else {
            pScene->SetStage(0, 1);
        }
        pScene->m_nState = cPlayScene::STATE_PLAY;
        TopUpShots();
    }
    // The shots that ended, replaced: a breakable one per faction, the rest plain.
    void TopUpShots()
    {
        cPlayWorld& w = pScene->m_World;
        const int32_t nBreakableWanted = load.shots == SHOTS_BREAKABLE ? 8 : 0;
        int32_t nBreakable = 0;
        for (size_t i = 0; i < w.m_Shots.Size(); ++i)
            if (const cShot* p = w.m_Shots[i]) nBreakable += p->Breakable() != 0;
        for (; nBreakable < nBreakableWanted; ++nBreakable) AddShot(w, load, nBreakableMade++, true);
        while (static_cast<int32_t>(w.m_Shots.Count()) < load.nShots) AddShot(w, load, nShotsMade++, false);
    }
    ~cPlayBench()
    {
        pScene.reset();
        if (bGraphics) DDEnd();
        SetPlayPixels(false);
        platform::test_input::ClearOverrides();
        platform::UseRealClock();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    void Frame()
    {
        KeysOfFrame(nFrame++);
        UpdateControllerInput(vController);
        pScene->Run();
        // A miss or an end of play starts the stage again: the load stays the same.
        if (pScene->m_nState != cPlayScene::STATE_PLAY) pScene->m_nState = cPlayScene::STATE_PLAY;
        TopUpShots();
    }
    // The HP the characters have lost so far, one a hit.
    int64_t HpLost() const
    {
        int64_t n = 0;
        const auto& charas = pScene->m_World.m_Charas;
        for (size_t i = 0; i < charas.Size(); ++i)
            if (const cChara* p = charas[i]) n += int64_t{1000000} - p->m_nHp;
        return n;
    }
};

// Processor time, not wall time: on a shared machine the wall clock also
// counts the time other processes held the core.
double TimeFrames(cPlayBench& bench, int nFrames)
{
    std::clock_t nTicks = 0;
    for (int i = 0; i < nFrames; ++i) {
        const std::clock_t t0 = std::clock();
        bench.Frame();
        nTicks += std::clock() - t0;
        bench.seen.Take(bench.pScene->m_World);
    }
    return 1000.0 * static_cast<double>(nTicks) / CLOCKS_PER_SEC / nFrames;
}

// Ms per frame after a warm-up past the first contacts and the appearance latches, and
// what the timed frames met.
struct tResult {
    double dMs = 0;
    tSeen seen;
    double dCharas = 0;
};
tResult RunLoad(benchmark::State& state, const tLoad& load, bool bPixels)
{
    cPlayBench bench(load, bPixels);
    if (!bench.bOk) {
        state.SkipWithError("the graphics could not be set up");
        return {};
    }
    for (int i = 0; i < 30; ++i) bench.Frame();
    const int64_t nMade0 = bench.nShotsMade + bench.nBreakableMade, nBreakable0 = bench.nBreakableMade;
    const int64_t nHp0 = bench.HpLost();
    double dTotal = 0;
    int64_t n = 0;
    for (auto _ : state) {
        dTotal += TimeFrames(bench, 4) * 4;
        n += 4;
    }
    const double dMs = dTotal / static_cast<double>(n);
    const double dFrames = static_cast<double>(n);
    state.counters["ms_per_frame"] = dMs;
    // The load the timed frames met: shots replaced, hits landed and breakable shots met, a frame.
    state.counters["new_shots"] = static_cast<double>(bench.nShotsMade + bench.nBreakableMade - nMade0) / dFrames;
    state.counters["hits"] = static_cast<double>(bench.HpLost() - nHp0) / dFrames;
    if (load.shots == SHOTS_BREAKABLE) state.counters["breakable_met"] = static_cast<double>(bench.nBreakableMade - nBreakable0) / dFrames;
    state.counters["characters"] = static_cast<double>(bench.pScene->m_World.m_Charas.Count());
    state.counters["shots"] = static_cast<double>(bench.pScene->m_World.m_Shots.Count());
    int32_t nBreakable = 0;
    for (size_t i = 0; i < bench.pScene->m_World.m_Shots.Size(); ++i)
        if (const cShot* p = bench.pScene->m_World.m_Shots[i]) nBreakable += p->Breakable() != 0;
    if (load.shots == SHOTS_BREAKABLE) state.counters["breakable"] = nBreakable;
    // The hero's walk (its x and dots a frame), its jumps, the view's scroll (its position and
    // dots a frame), the awake characters and the shots fired at the hero that fly, a frame.
    const tSeen& seen = bench.seen;
    const double dSeen = static_cast<double>(std::max<int64_t>(seen.nFrames, 1));
    state.counters["hero_x_min"] = seen.dHeroMinX;
    state.counters["hero_x_max"] = seen.dHeroMaxX;
    state.counters["walked"] = seen.dWalked / dSeen;
    state.counters["jumps"] = static_cast<double>(seen.nJumps);
    state.counters["scroll_min"] = seen.dScrollMin;
    state.counters["scroll_max"] = seen.dScrollMax;
    state.counters["scrolled"] = seen.dScrolled / dSeen;
    state.counters["awake"] = static_cast<double>(seen.nAwake) / dSeen;
    state.counters["aimed"] = static_cast<double>(seen.nAimed) / dSeen;
    state.counters["aimed_flying"] = static_cast<double>(seen.nAimedFlying) / dSeen;
    return {dMs, seen, state.counters["characters"]};
}

const tLoad kHeavy = {200, 1000, SHOTS_PLAIN};
const tLoad kCrowd = {200, 1000, SHOTS_PLAIN, true, true};
tResult g_heavy[2], g_breakable, g_homing, g_awake;
const int32_t kSweep[3] = {1, 4, 16};
tResult g_shotSweep[3], g_charaSweep[3];

void BM_HeavyFrame(benchmark::State& state)
{
    const int bPixels = static_cast<int>(state.range(0));
    g_heavy[bPixels] = RunLoad(state, kHeavy, bPixels != 0);
}
void BM_BreakableShots(benchmark::State& state) { g_breakable = RunLoad(state, {200, 1000, SHOTS_BREAKABLE}, false); }
void BM_HomingShotsStay(benchmark::State& state) { g_homing = RunLoad(state, {200, 1000, SHOTS_HOMING}, false); }
void BM_AllCharactersAwake(benchmark::State& state) { g_awake = RunLoad(state, kCrowd, false); }
// 250 shots with a breakable one per faction, times 1, 4 and 16; 100 characters, all awake.
tLoad ShotSweepLoad(int k) { return {100, 250 * kSweep[k], SHOTS_BREAKABLE, false, true}; }
void BM_ShotSweep(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    g_shotSweep[k] = RunLoad(state, ShotSweepLoad(k), false);
}
// The shot list full (cShotList::kMaxShots, breakable ones included) with the
// sweep's 100 characters: a frame's time, and a shot's against the sweep's 4,000.
// A frame there takes seconds: one frame to settle, two timed.
tResult g_shotsAtBound;
void BM_ShotsAtTheListsBound(benchmark::State& state)
{
    cPlayBench bench({100, static_cast<int32_t>(cShotList::kMaxShots), SHOTS_BREAKABLE, false, true}, false);
    bench.Frame();
    for (auto _ : state) g_shotsAtBound.dMs = TimeFrames(bench, 2);
    state.counters["ms_per_frame"] = g_shotsAtBound.dMs;
    state.counters["shots"] = static_cast<double>(bench.pScene->m_World.m_Shots.Count());
}
// 100 characters times 1, 4 and 16, all awake; 250 shots.
tLoad CharaSweepLoad(int k) { return {100 * kSweep[k], 250, SHOTS_PLAIN, false, true}; }
void BM_CharaSweep(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    g_charaSweep[k] = RunLoad(state, CharaSweepLoad(k), false);
}

} // namespace

BENCHMARK(BM_HeavyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BreakableShots)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HomingShotsStay)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AllCharactersAwake)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ShotSweep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CharaSweep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ShotsAtTheListsBound)->Unit(benchmark::kMillisecond)->Iterations(1);

// "--hash FRAMES": no timing; each load runs so many frames and its play
// state's hash is printed, so that two builds can be shown to play alike.
int PrintStateHashes(int nFrames)
{
    struct {
        const char* szName;
        tLoad load;
        bool bPixels;
    } const kLoads[] = {
        {"heavy", kHeavy, false},
        {"heavy, pixels", kHeavy, true},
        {"breakable", {200, 1000, SHOTS_BREAKABLE}, false},
        {"homing", {200, 1000, SHOTS_HOMING}, false},
        {"awake", kCrowd, false},
        {"shots x16", ShotSweepLoad(2), false},
        {"characters x16", CharaSweepLoad(2), false},
    };
    for (const auto& l : kLoads) {
        cPlayBench bench(l.load, l.bPixels);
        if (!bench.bOk) continue;
        for (int i = 0; i < nFrames; ++i) bench.Frame();
        cStateHash hash;
        bench.pScene->HashState(hash);
        std::printf("%-16s %016llx (%zu characters, %zu shots)\n", l.szName,
                    static_cast<unsigned long long>(hash.Value()), bench.pScene->m_World.m_Charas.Count(),
                    bench.pScene->m_World.m_Shots.Count());
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--hash") return PrintStateHashes(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each load's time against its goal, then what its timed frames met.
    auto Frame = [](const char* szName, const tResult& r, double dGoalMs) {
        if (r.dMs <= 0) return;
        std::printf("%-34s %8.3f ms = %.3f of a 60 Hz frame; %.2f of its goal (%.2f ms)\n", szName, r.dMs, r.dMs / kFrameMs,
                    r.dMs / dGoalMs, dGoalMs);
        const tSeen& m = r.seen;
        const double d = static_cast<double>(std::max<int64_t>(m.nFrames, 1));
        std::printf("  in %lld frames: hero x %.1f to %.1f, %.2f dots a frame, %lld jumps; view %.1f to %.1f, %.2f dots "
                    "a frame; %.1f of %.0f characters awake; %.1f of %.1f shots aimed at the hero flying\n",
                    static_cast<long long>(m.nFrames), m.dHeroMinX, m.dHeroMaxX, m.dWalked / d,
                    static_cast<long long>(m.nJumps), m.dScrollMin, m.dScrollMax, m.dScrolled / d,
                    static_cast<double>(m.nAwake) / d, r.dCharas, static_cast<double>(m.nAimedFlying) / d,
                    static_cast<double>(m.nAimed) / d);
    };
    Frame("heavy frame, pixels drawn:", g_heavy[1], kGoalPixelsMs);
    Frame("heavy frame, no pixels:", g_heavy[0], kGoalNoPixelsMs);
    Frame("breakable shots in every faction:", g_breakable, kGoalNoPixelsMs);
    Frame("homing shots that stay:", g_homing, kGoalNoPixelsMs);
    Frame("all 200 characters awake in view:", g_awake, kGoalNoPixelsMs);
    auto Sweep = [](const char* szWhat, const tResult* ar, int nBase) {
        if (ar[0].dMs <= 0 || ar[1].dMs <= 0 || ar[2].dMs <= 0) return false;
        auto awake = [](const tResult& r) {
            return static_cast<double>(r.seen.nAwake) / static_cast<double>(std::max<int64_t>(r.seen.nFrames, 1));
        };
        std::printf("%s at %d / %d / %d (%.0f / %.0f / %.0f characters awake): %.3f / %.3f / %.3f ms; x4: %.2fx, x16: "
                    "%.2fx the time\n",
                    szWhat, nBase, nBase * 4, nBase * 16, awake(ar[0]), awake(ar[1]), awake(ar[2]), ar[0].dMs, ar[1].dMs,
                    ar[2].dMs, ar[1].dMs / ar[0].dMs, ar[2].dMs / ar[0].dMs);
        return true;
    };
    if (Sweep("shots (breakable included)", g_shotSweep, 250)) {
        const double dWorst = std::max(g_shotSweep[1].dMs / g_shotSweep[0].dMs, g_shotSweep[2].dMs / g_shotSweep[1].dMs);
        std::printf("  4x the shots: at most %.2fx the time = %.2f of its goal (5x)\n", dWorst, dWorst / 5);
    }
    if (g_shotsAtBound.dMs > 0 && g_shotSweep[2].dMs > 0) {
        const double dShots = static_cast<double>(cShotList::kMaxShots);
        const double dPerShot = (g_shotsAtBound.dMs / dShots) / (g_shotSweep[2].dMs / 4000.0);
        std::printf("the shot list full (%.0f shots): %.1f ms = %.1f 60 Hz frames; a shot takes %.2fx its time at 4,000\n",
                    dShots, g_shotsAtBound.dMs, g_shotsAtBound.dMs / kFrameMs, dPerShot);
    }
    if (Sweep("characters", g_charaSweep, 100)) {
        const double d16 = g_charaSweep[2].dMs / g_charaSweep[0].dMs;
        std::printf("  16x the characters: %.2fx the time = %.2f of its goal (20x)\n", d16, d16 / 20);
    }
    return 0;
}
