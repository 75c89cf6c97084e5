// Start-up to the first title frame in the demo game that tools/mkdemo writes,
// as a ratio to the goal of 0.5 s (to_goal; below 1 meets it):
// - BM_WholeStartup: the player spawned as a process, from exec until it has
//   presented its first frame (the report line a key script makes then), over
//   several runs: what a player waits for;
// - BM_WholeStartupOnAStoppedServer: the same on a private PulseAudio that is
//   stopped (SIGSTOP) through the start, so the sound device never opens;
// - BM_StartupToFirstFrame: AppInit to the first frame inside this process
//   (project files mkdemo does not write yet added from the records' defaults),
//   with the shares of the steps that load pictures and fonts, make the
//   graphics device, and start the music (the music manager, and the
//   synthesiser made afresh for every start, as a new process makes it), and
//   the time the SoundFont took to load beside the start.
#include "app/AppHooks.h"
#include "wiring/Wiring.h"
#include "app/Entry.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "gfx/Device.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/midi.h"
#include "platform/present.h"
#include "StartupGame.h"
#include "support/SoundServer.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

extern char** environ;

namespace {

using tClock = std::chrono::steady_clock;
constexpr double kGoalSeconds = 0.5;

std::string g_strGame;
std::string g_strWholeGame; // the demo as mkdemo writes it, for the spawned player

bool MakeDemoGame()
{
    if (!g_strGame.empty()) return true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tw_startup_bench_" + std::to_string(tClock::now().time_since_epoch().count()));
    const std::string strCmd = std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\" > /dev/null";
    if (std::system(strCmd.c_str()) != 0) return false;
    platform::SetGameFolder(dir.string());
    tw_game::tStartupGame game;
    game.strIni.clear(); // the demo's own
    if (!tw_game::WriteStartupGame(game, true)) return false;
    g_strGame = dir.string();
    return true;
}

// Seconds spent inside a hook, summed over one start.
template <class F>
void Timed(F& hook, double& dSum)
{
    if (!hook) return;
    F inner = hook;
    hook = [inner, &dSum](auto... args) {
        const auto t0 = tClock::now();
        if constexpr (std::is_void_v<decltype(inner(args...))>) {
            inner(args...);
            dSum += std::chrono::duration<double>(tClock::now() - t0).count();
        } else {
            auto r = inner(args...);
            dSum += std::chrono::duration<double>(tClock::now() - t0).count();
            return r;
        }
    };
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    if (!MakeDemoGame()) {
        state.SkipWithError("the demo game could not be made");
        return;
    }
    double dTotal = 0, dPictures = 0, dFonts = 0, dDevice = 0, dMusic = 0, dSoundFont = 0;
    for (auto _ : state) {
        // As in a new process: no synthesiser kept from the last start, and no
        // tune thought to be playing already, so the title starts its tune.
        platform::MidiShutdown();
        SceneManager.ForgetBgm();
        platform::SetGameFolder(g_strGame);
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(g_strGame) / "user_data" / "Window.dat", ec);
        InstallProgram();
        double dPic = 0, dFont = 0, dDev = 0, dMus = 0;
        Timed(AppHooks.LoadFixedSurfaces, dPic);
        Timed(AppHooks.LoadPalette, dPic);
        Timed(AppHooks.CreateFonts, dFont);
        Timed(AppHooks.InitGraphics, dDev);
        Timed(AppHooks.InitMusic, dMus);
        const platform::tMidiStartTimes before = platform::GetMidiStartTimes();
        std::atomic<bool> bFirst{true};
        tClock::time_point tStart, tFirst;
        // The first frame the game thread hands to the window ends the measure; the window then closes.
        AppHooks.UpdateControllerInput = [&] {
            if (!bFirst) return;
            platform::SetFramePresenter([&](const platform::tFrame&) {
                if (bFirst.exchange(false)) {
                    tFirst = tClock::now();
                    platform::PostMainWindowMessage(platform::WM_CLOSE);
                }
                return true;
            });
        };
        tStart = tClock::now();
        const int nExit = WinMain("", 1);
        platform::SetFramePresenter(nullptr);
        AppHooks = tAppHooks();
        DDSetWindowServices(tDDWindowServices{});
        bActive = 0;
        bRunning = 0;
        if (nExit != 0 || bFirst) {
            state.SkipWithError("start-up failed: see Report_Game.txt of the demo game");
            return;
        }
        const double d = std::chrono::duration<double>(tFirst - tStart).count();
        state.SetIterationTime(d);
        dTotal += d;
        dPictures += dPic;
        dFonts += dFont;
        dDevice += dDev;
        // What the start waits for of the music: the manager, and the title's tune
        // finding its SoundFont; the SoundFont loads beside the start, and its
        // time is counted once the load is over.
        platform::GetLoadedSoundFont();
        const platform::tMidiStartTimes after = platform::GetMidiStartTimes();
        dMusic += dMus + after.dWaited - before.dWaited;
        dSoundFont += after.dLoading - before.dLoading;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["to_goal"] = dTotal / n / kGoalSeconds; // below 1 meets the goal
    state.counters["pictures_share"] = dPictures / dTotal;  // palette, Debug.bmp and Symbol.bmp
    state.counters["fonts_share"] = dFonts / dTotal;
    state.counters["device_share"] = dDevice / dTotal;
    state.counters["music_share"] = dMusic / dTotal;
    state.counters["soundfont_ms"] = dSoundFont / n * 1e3; // its load, on a thread of its own
}

bool MakeWholeGame()
{
    if (!g_strWholeGame.empty()) return true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tw_startup_whole_" + std::to_string(tClock::now().time_since_epoch().count()));
    const std::string strCmd = std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\" > /dev/null";
    if (std::system(strCmd.c_str()) != 0) return false;
    // Escape on the second frame: the player presents its first frame, then closes.
    std::ofstream(dir / "startup.keys") << "1 ESCAPE\n";
    g_strWholeGame = dir.string();
    return true;
}

bool ReportHas(const std::string& strPath, const char* szLine)
{
    std::ifstream in(strPath, std::ios::binary);
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return strText.find(szLine) != std::string::npos;
}

// One start of the player in the demo folder: seconds from the spawn until the report log says
// the first frame was presented (negative when it never did), and the process ended.
// vSound: the environment of a sound server to play on, in place of SDL's dummy driver.
double SpawnToFirstFrame(const std::vector<std::string>& vSound = {})
{
    const std::string strReport = g_strWholeGame + "/Report_Game.txt";
    std::ofstream(strReport, std::ios::trunc).flush(); // watched from before the player starts
    const int fdWatch = inotify_init1(IN_CLOEXEC);
    if (fdWatch < 0 || inotify_add_watch(fdWatch, strReport.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) return -1;
    std::vector<std::string> vEnv;
    for (char** p = environ; *p; ++p) {
        const std::string e = *p;
        if (!vSound.empty() && (e.rfind("SDL_AUDIODRIVER=", 0) == 0 || e.rfind("PULSE_", 0) == 0)) continue;
        vEnv.push_back(e);
    }
    // No display needed unless one is asked for.
    if (!std::getenv("SDL_VIDEODRIVER")) vEnv.emplace_back("SDL_VIDEODRIVER=dummy");
    if (vSound.empty() && !std::getenv("SDL_AUDIODRIVER")) vEnv.emplace_back("SDL_AUDIODRIVER=dummy");
    vEnv.insert(vEnv.end(), vSound.begin(), vSound.end());
    vEnv.push_back("TARNWICK_KEYS=" + g_strWholeGame + "/startup.keys");
    std::vector<char*> vEnvp;
    for (std::string& str : vEnv) vEnvp.push_back(str.data());
    vEnvp.push_back(nullptr);
    // TARNWICK_PLAYER in the environment measures another build of the player.
    std::string strPlayer = std::getenv("TARNWICK_PLAYER") ? std::getenv("TARNWICK_PLAYER") : TARNWICK_PLAYER;
    char* argv[] = {strPlayer.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, g_strWholeGame.c_str());
    pid_t pid = 0;
    const auto t0 = tClock::now();
    const int nErr = posix_spawn(&pid, strPlayer.c_str(), &actions, nullptr, argv, vEnvp.data());
    posix_spawn_file_actions_destroy(&actions);
    double dFirst = -1;
    if (nErr == 0) {
        char buf[4096];
        const auto tLimit = t0 + std::chrono::seconds(60);
        while (tClock::now() < tLimit) {
            pollfd pfd{fdWatch, POLLIN, 0};
            if (poll(&pfd, 1, 100) > 0 && read(fdWatch, buf, sizeof buf) <= 0) break;
            if (ReportHas(strReport, "key script: first frame presented")) {
                dFirst = std::chrono::duration<double>(tClock::now() - t0).count();
                break;
            }
            int nStatus = 0;
            if (waitpid(pid, &nStatus, WNOHANG) == pid) {
                pid = 0;
                break;
            }
        }
        if (pid > 0) {
            if (dFirst < 0) kill(pid, SIGKILL);
            int nStatus = 0;
            waitpid(pid, &nStatus, 0);
        }
    }
    close(fdWatch);
    return dFirst;
}

// One start an iteration (fnStart answers its seconds to the first frame,
// negative for none: the run ends there with szError), as ratios to the goal.
template <class Fn>
void TimeStarts(benchmark::State& state, const char* szError, Fn fnStart)
{
    std::vector<double> vRuns;
    for (auto _ : state) {
        const double d = fnStart();
        if (d < 0) {
            state.SkipWithError(szError);
            break;
        }
        state.SetIterationTime(d);
        vRuns.push_back(d);
    }
    if (vRuns.empty()) return;
    std::sort(vRuns.begin(), vRuns.end());
    const double dMedian = vRuns[vRuns.size() / 2];
    state.counters["min_ms"] = vRuns.front() * 1e3;
    state.counters["median_ms"] = dMedian * 1e3;
    state.counters["to_goal"] = dMedian / kGoalSeconds; // below 1 meets the goal
}

void BM_WholeStartup(benchmark::State& state)
{
    if (!MakeWholeGame()) {
        state.SkipWithError("the demo game could not be made");
        return;
    }
    TimeStarts(state, "no first frame: see Report_Game.txt of the demo game", [] { return SpawnToFirstFrame(); });
}
BENCHMARK(BM_WholeStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WholeStartupOnAStoppedServer(benchmark::State& state)
{
    tw_test::cSoundServer server;
    if (!server.Running()) {
        state.SkipWithError("pulseaudio did not start");
        return;
    }
    if (!MakeWholeGame()) {
        state.SkipWithError("the demo game could not be made");
        return;
    }
    server.Pause();
    TimeStarts(state, "no first frame: the server held the start",
               [&] { return SpawnToFirstFrame(server.ClientEnvironment()); });
    server.Resume();
}
BENCHMARK(BM_WholeStartupOnAStoppedServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& strDir : {g_strGame, g_strWholeGame}) {
        std::error_code ec;
        if (!strDir.empty()) std::filesystem::remove_all(strDir, ec);
    }
    return 0;
}
