// Headless replay speed: the demo game's first stage recorded once (the clear
// route, 1,040 frames), then played back by tarnwick-run as fast as it goes,
// with the drawing's state updates only and with full pixels (a shot at the
// end brings the graphics up, so every frame is drawn). A run of 90 frames
// (start-up, fade-in, the replay caption) is taken off a long run, so the
// figure is frames of play only; the long run plays 30,000 frames without
// pixels and 3,000 with them, each far longer than the start-up's jitter, and
// the figure is the mean of 10 rounds (fps_min and fps_max are the slowest and
// fastest round). All in the runs' processor time: on a shared machine the
// wall clock also counts the time other processes held the core. The viewer
// presses the decide button every other frame: the sign's message holds the
// stage until a key, in playback too. Reported as a multiple of real time at
// 60 frames a second (goals: 50x without pixels, 5x with them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

using tClock = std::chrono::steady_clock;
constexpr int kLead = 90;
// Frames of play timed, without and with pixels; the replay restarts past its end, so play goes on.
constexpr int kPlay[2] = {30000, 3000};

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
    for (int f = 1; f < kLead + kPlay[0]; f += 2) strViewer += std::to_string(f) + " Z\n";
    if (std::FILE* p = std::fopen((dir / "bench_viewer.txt").string().c_str(), "w")) {
        std::fputs(strViewer.c_str(), p);
        std::fclose(p);
    } else {
        return false;
    }
    g_strGame = dir.string();
    return true;
}

// Processor time of the children waited for so far (tarnwick-run and the shell that starts it).
double ChildSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    auto s = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6; };
    return s(ru.ru_utime) + s(ru.ru_stime);
}

double TimedRun(int nFrames, bool bPixels)
{
    std::string strCmd = std::string("\"") + TARNWICK_RUN + "\" \"" + g_strGame +
                         "\" --replay 'user_data\\rpl4\\bench.rpl4_834' --frames " + std::to_string(nFrames) +
                         " --keys \"" + g_strGame + "/bench_viewer.txt\"";
    if (bPixels) strCmd += " --shot " + std::to_string(nFrames - 1) + ":\"" + g_strGame + "/bench_shot.png\"";
    const double t0 = ChildSeconds();
    if (!Shell(strCmd)) return -1;
    return ChildSeconds() - t0;
}

void BM_ReplaySpeed(benchmark::State& state)
{
    const bool bPixels = state.range(0) != 0;
    if (!MakeRecordedGame()) {
        state.SkipWithError("cannot make the demo game or record its replay");
        return;
    }
    const int nPlay = kPlay[bPixels ? 1 : 0];
    double dPlay = 0, dMinFps = 1e300, dMaxFps = 0;
    for (auto _ : state) {
        const double dShort = TimedRun(kLead, bPixels);
        const double dLong = TimedRun(kLead + nPlay, bPixels);
        if (dShort < 0 || dLong < 0) {
            state.SkipWithError("tarnwick-run failed");
            return;
        }
        const double d = std::max(dLong - dShort, 1e-6);
        dPlay += d;
        dMinFps = std::min(dMinFps, nPlay / d);
        dMaxFps = std::max(dMaxFps, nPlay / d);
        state.SetIterationTime(d);
    }
    const double dFps = nPlay * double(state.iterations()) / dPlay;
    const double dGoal = bPixels ? 5.0 : 50.0;
    state.counters["fps"] = dFps;
    state.counters["fps_min"] = dMinFps;
    state.counters["fps_max"] = dMaxFps;
    state.counters["x_realtime"] = dFps / 60.0;
    state.counters["x_goal"] = dFps / 60.0 / dGoal;
    state.SetLabel(bPixels ? "full pixels (goal 5x)" : "state updates only (goal 50x)");
}

BENCHMARK(BM_ReplaySpeed)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
