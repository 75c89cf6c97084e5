// Start-up to the first frame of the first scene, in the demo game that
// tools/mkdemo writes (project files it does not write yet are added from the
// records' defaults). Reported as a ratio to the goal of 0.5 s, with the
// shares of the steps that load pictures and fonts.
#include "app/AppHooks.h"
#include "wiring/Wiring.h"
#include "app/Entry.h"
#include "app/Threads.h"
#include "gfx/Device.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/present.h"
#include "StartupGame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tClock = std::chrono::steady_clock;
constexpr double kGoalSeconds = 0.5;

std::string g_strGame;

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
        auto r = inner(args...);
        dSum += std::chrono::duration<double>(tClock::now() - t0).count();
        return r;
    };
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    if (!MakeDemoGame()) {
        state.SkipWithError("the demo game could not be made");
        return;
    }
    double dTotal = 0, dPictures = 0, dFonts = 0, dDevice = 0;
    for (auto _ : state) {
        platform::SetGameFolder(g_strGame);
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(g_strGame) / "user_data" / "Window.dat", ec);
        InstallProgram();
        double dPic = 0, dFont = 0, dDev = 0;
        Timed(AppHooks.LoadFixedSurfaces, dPic);
        Timed(AppHooks.LoadPalette, dPic);
        Timed(AppHooks.CreateFonts, dFont);
        Timed(AppHooks.InitGraphics, dDev);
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
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["to_goal"] = dTotal / n / kGoalSeconds; // below 1 meets the goal
    state.counters["pictures_share"] = dPictures / dTotal;  // palette, Debug.bmp and Symbol.bmp
    state.counters["fonts_share"] = dFonts / dTotal;
    state.counters["device_share"] = dDevice / dTotal;
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
