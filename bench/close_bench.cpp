// The close of the player at the title: from SIGTERM (what a second start's
// Yes sends) to the end of the process, over many closes, as ratios to the
// 400 ms after which the second start sends SIGKILL. The real player runs in
// the demo game that tools/mkdemo writes, on SDL's dummy drivers unless a
// display is set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using tClock = std::chrono::steady_clock;
constexpr double kKillAfterSeconds = 0.4;

std::string MakeDemoGame()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tw_close_bench_" + std::to_string(tClock::now().time_since_epoch().count()));
    const std::string strCmd = std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\" > /dev/null";
    return std::system(strCmd.c_str()) == 0 ? dir.string() : std::string();
}

// The player's id in its lock file: written once its window exists.
bool WindowExists(const std::string& strGame, pid_t nPid)
{
    std::ifstream in(strGame + "/user_data/Game.lock");
    long nId = 0;
    return static_cast<bool>(in >> nId) && nId == nPid;
}

// Seconds from SIGTERM to the end of one player at the title; negative when it did not start.
double OneClose(const std::string& strGame)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string strExe = TARNWICK_EXE;
    char* argv[] = {const_cast<char*>(strExe.c_str()), nullptr};
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(strGame); // the player runs in its game folder
    pid_t nPid = 0;
    const int nErr = posix_spawn(&nPid, strExe.c_str(), &actions, nullptr, argv, environ);
    std::filesystem::current_path(old);
    posix_spawn_file_actions_destroy(&actions);
    if (nErr != 0) return -1;
    const auto deadline = tClock::now() + std::chrono::seconds(30);
    while (!WindowExists(strGame, nPid) && tClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the title's first frames
    const auto t0 = tClock::now();
    kill(nPid, SIGTERM);
    int nStatus = 0;
    waitpid(nPid, &nStatus, 0);
    return std::chrono::duration<double>(tClock::now() - t0).count();
}

void BM_CloseAtTheTitle(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string strGame = MakeDemoGame();
    if (strGame.empty()) {
        state.SkipWithError("mkdemo failed");
        return;
    }
    std::vector<double> vSeconds;
    for (auto _ : state) {
        const double d = OneClose(strGame);
        if (d < 0) {
            state.SkipWithError("the player did not start");
            break;
        }
        vSeconds.push_back(d);
        state.SetIterationTime(d);
    }
    std::filesystem::remove_all(strGame);
    if (vSeconds.empty()) return;
    std::sort(vSeconds.begin(), vSeconds.end());
    state.counters["median_to_400ms"] = vSeconds[vSeconds.size() / 2] / kKillAfterSeconds;
    state.counters["max_to_400ms"] = vSeconds.back() / kKillAfterSeconds;
}
BENCHMARK(BM_CloseAtTheTitle)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
