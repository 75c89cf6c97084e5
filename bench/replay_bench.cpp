// Headless replay speed: the demo game's first stage recorded once (the clear
// route, 1,040 frames), then played back by tarnwick-run as fast as it goes,
// with the drawing's state updates only and with full pixels (a shot at the
// end brings the graphics up, so every frame is drawn). A run of 90 frames
// (start-up, fade-in, the replay caption) is taken off a long run, so the
// figure is frames of play only. The viewer presses the decide button every
// other frame: the sign's message holds the stage until a key, in playback too. Reported as a multiple of real time at
// 60 frames a second (goals: 50x without pixels, 5x with them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tClock = std::chrono::steady_clock;
constexpr int kLead = 90;
constexpr int kPlay = 3000; // the replay restarts past its end, so play goes on

std::string g_strGame;

bool Shell(const std::string& strCmd) { return std::system((strCmd + " > /dev/null 2>&1").c_str()) == 0; }

bool MakeRecordedGame()
{
    if (!g_strGame.empty()) return true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tw_replay_bench_" + std::to_string(tClock::now().time_since_epoch().count()));
    if (!Shell(std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\"")) return false;
    std::string strKeys = "95-1100 RIGHT\n150 Z\n330-350 Z\n522-542 Z\n";
    for (int f = 180; f <= 1000; f += 20) strKeys += std::to_string(f) + " X\n";
    const std::string strKeyFile = (dir / "bench_keys.txt").string();
    if (std::FILE* p = std::fopen(strKeyFile.c_str(), "w")) {
        std::fputs(strKeys.c_str(), p);
        std::fclose(p);
    } else {
        return false;
    }
    if (!Shell(std::string("\"") + TARNWICK_RUN + "\" \"" + dir.string() +
               "\" --stage 'data\\stg4\\Meadow.stg4' --frames 1040 --keys \"" + strKeyFile +
               "\" --record 'user_data\\rpl4\\bench.rpl4_834'"))
        return false;
    if (!std::filesystem::exists(dir / "user_data" / "rpl4" / "bench.rpl4_834")) return false;
    std::string strViewer;
    for (int f = 1; f < kLead + kPlay; f += 2) strViewer += std::to_string(f) + " Z\n";
    if (std::FILE* p = std::fopen((dir / "bench_viewer.txt").string().c_str(), "w")) {
        std::fputs(strViewer.c_str(), p);
        std::fclose(p);
    } else {
        return false;
    }
    g_strGame = dir.string();
    return true;
}

double TimedRun(int nFrames, bool bPixels)
{
    std::string strCmd = std::string("\"") + TARNWICK_RUN + "\" \"" + g_strGame +
                         "\" --replay 'user_data\\rpl4\\bench.rpl4_834' --frames " + std::to_string(nFrames) +
                         " --keys \"" + g_strGame + "/bench_viewer.txt\"";
    if (bPixels) strCmd += " --shot " + std::to_string(nFrames - 1) + ":\"" + g_strGame + "/bench_shot.png\"";
    const auto t0 = tClock::now();
    if (!Shell(strCmd)) return -1;
    return std::chrono::duration<double>(tClock::now() - t0).count();
}

void BM_ReplaySpeed(benchmark::State& state)
{
    const bool bPixels = state.range(0) != 0;
    if (!MakeRecordedGame()) {
        state.SkipWithError("cannot make the demo game or record its replay");
        return;
    }
    double dPlay = 0;
    for (auto _ : state) {
        const double dShort = TimedRun(kLead, bPixels);
        const double dLong = TimedRun(kLead + kPlay, bPixels);
        if (dShort < 0 || dLong < 0) {
            state.SkipWithError("tarnwick-run failed");
            return;
        }
        const double d = std::max(dLong - dShort, 1e-6);
        dPlay += d;
        state.SetIterationTime(d);
    }
    const double dFps = kPlay * double(state.iterations()) / dPlay;
    const double dGoal = bPixels ? 5.0 : 50.0;
    state.counters["fps"] = dFps;
    state.counters["x_realtime"] = dFps / 60.0;
    state.counters["x_goal"] = dFps / 60.0 / dGoal;
    state.SetLabel(bPixels ? "full pixels (goal 5x)" : "state updates only (goal 50x)");
}

BENCHMARK(BM_ReplaySpeed)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_strGame.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_strGame, ec);
    }
    return 0;
}
