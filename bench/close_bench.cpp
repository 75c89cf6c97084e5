// The close of the player: from SIGTERM (the close a desktop's log-out or a
// script asks for) to the end of the process, over many closes, as ratios to
// the 400 ms goal. The real player runs in a fresh copy
// of the demo game that tools/mkdemo writes, at the title, on the world map,
// on the save-slot screen, in a stage and in the free-stage file chooser
// (reached by a key script, and closed only once the report log says it got
// there), on SDL's dummy drivers unless a display is set.
// The ...OnASoundServer closes play through a private PulseAudio instead of
// SDL's dummy audio driver (SDL picks the server as on a desktop),
// WithTheServerStopped with that server stopped (SIGSTOP) just before the
// SIGTERM. TARNWICK_PLAYER=PATH measures another build of the player in the
// same game.
#include "support/SoundServer.h"
#include "support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tClock = std::chrono::steady_clock;
constexpr double kCloseGoalSeconds = 0.4;

// Where the player is closed: its key script from the title (frames counted
// from the first), the report line that says the place is up (the key
// script's line of the scene begun, or of a dialog open) and how many times
// it must stand there, and how long after it the close comes. A place whose
// line never comes is an error, not a close measured elsewhere.
struct tPlace {
    const char* szKeys;
    const char* szReached;
    size_t nReached;
    std::chrono::milliseconds settle;
};
// A new story in slot 1 is the world map; X there opens the save slots; four
// steps east from the map open "Green Meadow"'s menu, whose first line (up,
// Z) enters the stage (tools/mkdemo/meadow.keys), which plays after its load
// and 80 frames of its ready picture.
const tPlace kTitle{"9999 LEFT\n", "key script: scene 0 (title) from frame 0", 1, std::chrono::milliseconds(1000)};
const tPlace kWorldMap{"15 Z\n20 Z\n", "key script: scene 1 (world map) from frame ", 1, std::chrono::milliseconds(1000)};
const tPlace kSaveSlots{"15 Z\n20 Z\n80 X\n", "key script: scene 2 (save slots) from frame ", 1,
                        std::chrono::milliseconds(1000)};
const tPlace kStage{"15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n",
                    "key script: scene 4 (play) from frame ", 1, std::chrono::milliseconds(2500)};
// The title's fourth line opens the free-stage file dialog and its chooser
// over it: two modal levels, which the close ends one after the other. The
// frames stop while they wait.
const tPlace kFileChooser{"12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n", "key script: dialog open on frame ", 2,
                          std::chrono::milliseconds(500)};

std::string Player()
{
    const char* sz = std::getenv("TARNWICK_PLAYER");
    return sz && *sz ? sz : TARNWICK_EXE;
}

std::string MakeDemoGame()
{
    const fs::path dir = fs::temp_directory_path() / ("tw_close_bench_" + std::to_string(tClock::now().time_since_epoch().count()));
    const std::string strCmd = std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\" > /dev/null";
    return std::system(strCmd.c_str()) == 0 ? dir.string() : std::string();
}

std::string ReadWhole(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Occurrences(const std::string& strText, const std::string& strPart)
{
    size_t n = 0;
    for (size_t at = strText.find(strPart); at != std::string::npos; at = strText.find(strPart, at + 1)) ++n;
    return n;
}

// Seconds from SIGTERM to the end of one player at the place; negative when
// it did not start or did not reach the place.
double OneClose(const std::string& strDemo, const tPlace& place, tw_test::cSoundServer* pServer, bool bStopServer)
{
    const std::string strGame = strDemo + ".run";
    fs::remove_all(strGame);
    fs::copy(strDemo, strGame, fs::copy_options::recursive);
    const std::string strKeys = strGame + "/close.keys";
    std::ofstream(strKeys) << place.szKeys;
    const std::string strReport = strGame + "/Report_Game.txt";

    std::vector<std::string> vEnv;
    for (char** p = environ; *p; ++p) {
        const std::string e = *p;
        if (e.rfind("TARNWICK_KEYS=", 0) == 0) continue;
        if (pServer && (e.rfind("SDL_AUDIODRIVER=", 0) == 0 || e.rfind("PULSE_", 0) == 0)) continue;
        vEnv.push_back(e);
    }
    vEnv.push_back("TARNWICK_KEYS=" + strKeys);
    if (pServer)
        for (const std::string& e : pServer->ClientEnvironment()) vEnv.push_back(e);
    std::vector<char*> envp;
    for (auto& e : vEnv) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, strGame.c_str()); // the player runs in its game folder
    std::string strExe = Player();
    char* argv[] = {strExe.data(), nullptr};
    pid_t nPid = 0;
    const int nErr = posix_spawn(&nPid, strExe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (nErr != 0) return -1;
    // The place's line, then the settle; a player that never gets there is
    // closed all the same but counts as an error.
    const auto deadline = tClock::now() + std::chrono::seconds(120);
    bool bReached = false;
    while (!(bReached = Occurrences(ReadWhole(strReport), place.szReached) >= place.nReached) && tClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (bReached) std::this_thread::sleep_for(place.settle);
    if (bStopServer) pServer->Pause();
    const auto t0 = tClock::now();
    kill(nPid, SIGTERM);
    int nStatus = 0;
    // A player still there after 10 s is one the server holds (counted as 10 s): it ends when the server goes on.
    const bool bEnded = tw_test::WaitForExit(nPid, std::chrono::seconds(10)) != -1;
    const double dSeconds = std::chrono::duration<double>(tClock::now() - t0).count();
    if (bStopServer) pServer->Resume();
    if (!bEnded) waitpid(nPid, &nStatus, 0);
    fs::remove_all(strGame);
    return bReached ? dSeconds : -1;
}

// One close an iteration (fnClose answers its seconds, negative for a close
// that failed: the run ends there with szError), as ratios to the 400 ms.
template <class Fn>
void TimeCloses(benchmark::State& state, const char* szError, Fn fnClose)
{
    std::vector<double> vSeconds;
    for (auto _ : state) {
        const double d = fnClose();
        if (d < 0) {
            state.SkipWithError(szError);
            break;
        }
        vSeconds.push_back(d);
        state.SetIterationTime(d);
    }
    if (vSeconds.empty()) return;
    std::sort(vSeconds.begin(), vSeconds.end());
    state.counters["median_to_400ms"] = vSeconds[vSeconds.size() / 2] / kCloseGoalSeconds;
    state.counters["max_to_400ms"] = vSeconds.back() / kCloseGoalSeconds;
}

void BM_Close(benchmark::State& state, const tPlace& place, bool bServer = false, bool bStopServer = false)
{
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::optional<tw_test::cSoundServer> server;
    if (bServer) {
        server.emplace();
        if (!server->Running()) {
            state.SkipWithError("pulseaudio did not start");
            return;
        }
    }
    const std::string strGame = MakeDemoGame();
    if (strGame.empty()) {
        state.SkipWithError("mkdemo failed");
        return;
    }
    TimeCloses(state, "the player did not start or did not reach the place",
               [&] { return OneClose(strGame, place, server ? &*server : nullptr, bStopServer); });
    fs::remove_all(strGame);
}
BENCHMARK_CAPTURE(BM_Close, AtTheTitle, kTitle)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, OnTheWorldMap, kWorldMap)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, OnTheSaveSlots, kSaveSlots)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, InAStage, kStage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, InTheFileChooser, kFileChooser)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
// As the window first shows (the first frame), on the server.
const tPlace kFirstShowing{"9999 LEFT\n", "key script: first frame presented", 1, std::chrono::milliseconds(0)};
BENCHMARK_CAPTURE(BM_Close, AtTheFirstShowingOnASoundServer, kFirstShowing, true)
    ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, AtTheTitleOnASoundServer, kTitle, true)
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, InAStageOnASoundServer, kStage, true)
    ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, AtTheTitleWithTheServerStopped, kTitle, true, true)
    ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The server stopped before the start: the first open of the device still
// waits on it when SIGTERM comes at the title's first frame. A player that the
// server holds is let go after 20 s (the server continued), so the bench ends.
void BM_CloseAfterAStartOnAStoppedServer(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    tw_test::cSoundServer server;
    const std::string strGame = MakeDemoGame();
    if (!server.Running() || strGame.empty()) {
        state.SkipWithError(strGame.empty() ? "mkdemo failed" : "pulseaudio did not start");
        return;
    }
    TimeCloses(state, "the player did not start", [&] {
        server.Pause();
        std::atomic<bool> bDone{false};
        std::thread watchdog([&] {
            const auto tEnd = tClock::now() + std::chrono::seconds(20);
            while (!bDone && tClock::now() < tEnd) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!bDone) kill(server.Pid(), SIGCONT);
        });
        const double d = OneClose(strGame, kFirstShowing, &server, false);
        bDone = true;
        watchdog.join();
        server.Resume();
        return d;
    });
    fs::remove_all(strGame);
}
BENCHMARK(BM_CloseAfterAStartOnAStoppedServer)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
