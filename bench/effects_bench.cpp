// Full-screen effects at 640 x 480 in every mode, each as a multiple of a
// memcpy of one frame (x_memcpy), in milliseconds per call (ms), and as a ratio
// to the goal of 4 ms a call (to_goal; below 1 meets it), timed after a few
// calls of warm-up. All in processor time: on a shared machine the wall clock
// also counts the time other processes held the core. Where the effect does
// nothing in a mode (no 8-bit blur, palette-only 8-bit fades, no colour change
// under DirectDraw) the line says so and has no ratio to the goal.
// BM_LensMemory: the resident size before and after four full-screen lenses
// whose offsets are kept.
#include "gfx/Batch.h"
#include "gfx/BlendBlt.h"
#include "gfx/Blit.h"
#include "gfx/Blur.h"
#include "gfx/ChangeColor.h"
#include "gfx/Device.h"
#include "gfx/Fade.h"
#include "gfx/Lens.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "gfx/Rotate.h"
#include "gfx/Transition.h"
#include "platform/fs.h"

#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kGoalSeconds = 0.004;

using tw_bench::Bmp8;
using tw_bench::kModes;
using tw_bench::tMode;

struct tSetUp {
    tw_bench::cBenchGame game;
    DDSURFACEDATA frame;
    bool Open(const tMode& m)
    {
        if (!game.Open(m, "tw_effects_bench_", {{"Frame.bmp", Bmp8(640, 480, 4, 3, 250)}})) return false;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) BlendTable[a * 256 + b] = uint8_t((a + b) / 2);
        return DDCreateSurfaceFromFile(&frame, "bmp\\Frame.bmp", 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0) == 0;
    }
    ~tSetUp() { DDReleaseSurface(&frame); }
};

// One effect over the whole screen; the frame counter lets the animated ones move. idle says
// why a mode draws nothing, where it does not.
struct tEffect {
    const char* szName;
    std::function<void(DDSURFACEDATA* pic, int n)> draw;
    const char* (*idle)(const tMode& m) = nullptr;
};
const char* NoBlur8(const tMode& m) { return m.nBpp == 8 ? "nothing drawn: no blur at 8 bits" : nullptr; }
const char* PaletteFade8(const tMode& m) { return m.nBpp == 8 ? "nothing drawn: an 8-bit fade sets the palette only" : nullptr; }
const char* NoChangeColorDD(const tMode& m) { return m.bD3D ? nullptr : "nothing drawn: Direct3D only"; }

// The play screen's lens: it follows the hero (here across the screen), covers the whole
// screen (radius sqrt(2) times the reach to the farthest edges) and its depth animates.
void FollowingLens(DDSURFACEDATA* p, int n)
{
    const int cx = 40 + (n * 37) % 560, cy = 30 + (n * 23) % 420;
    const int nReach = std::max(cx >= 320 ? cx : 640 - cx, cy >= 240 ? cy : 480 - cy);
    DDLensBlt(&BackBuffer, cx, cy, int(1.4142135623730951 * nReach), 100 + (n * 7) % 300, p, cx, cy, 0, 0);
}
const tEffect kEffects[] = {
    {"Wave", [](DDSURFACEDATA* p, int n) { DDWaveBlt(&BackBuffer, 0, 0, 640, 480, 2, 8.0, n * 5, 1, p, 0, 0, 1, 1); }},
    {"Blinds", [](DDSURFACEDATA* p, int n) { DDBlindsBlt(&BackBuffer, 0, 0, 640, 480, 8, n % 16, p, 0, 0, 1, 1); }},
    {"CardTurn", [](DDSURFACEDATA* p, int n) { DDCardTurnBlt(&BackBuffer, 0, 0, 640, 480, p, 0, 0, p, 0, 0, 640, 480, 1, n % 1280, 0); }},
    {"Split", [](DDSURFACEDATA* p, int n) { DDSplitBlt(&BackBuffer, 0, 0, 640, 480, p, 0, 0, n % 40, 1); }},
    {"Disc", [](DDSURFACEDATA* p, int n) { DDDiscBlt(&BackBuffer, 320, 240, 320, 240, 100 + n % 300, 1, p, 320, 240, 0); }},
    {"FadeOut", [](DDSURFACEDATA*, int) { DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 2.0, MainPalette, 0); }, PaletteFade8},
    {"FadeIn", [](DDSURFACEDATA*, int) { DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, 2.0, MainPalette, 0); }, PaletteFade8},
    {"Blur2", [](DDSURFACEDATA* p, int) { DDBlur(&BackBuffer, 0, 0, 640, 480, 2, 2, p, 0, 0, 0); }, NoBlur8},
    {"Blur8", [](DDSURFACEDATA* p, int) { DDBlur(&BackBuffer, 0, 0, 640, 480, 8, 8, p, 0, 0, 1); }, NoBlur8},
    {"Mosaic", [](DDSURFACEDATA* p, int) { DDMosaic(&BackBuffer, 0, 0, 640, 480, 8, p, 0, 0, 0); }},
    {"BlendColor", [](DDSURFACEDATA* p, int) { DDBltBlendColor(&BackBuffer, 0, 0, 640, 480, p, 0, 0, 1, WorkPalette, BlendTable, 3, 2); }},
    {"Alpha", [](DDSURFACEDATA* p, int) { DDBltAlpha(&BackBuffer, 0, 0, 640, 480, p, 0, 0, 1, BlendTable, 100); }},
    {"Half", [](DDSURFACEDATA* p, int) { DDBltHalf(&BackBuffer, 0, 0, 640, 480, p, 0, 0, 1, BlendTable); }},
    {"Lens", [](DDSURFACEDATA* p, int) { DDLensBlt(&BackBuffer, 320, 240, 240, 200, p, 320, 240, 1, 0); }},
    // A lens whose size changes every call: its offsets are worked out afresh each time.
    {"LensResized", [](DDSURFACEDATA* p, int n) { DDLensBlt(&BackBuffer, 320, 240, 240 - n % 8, 200, p, 320, 240, 1, 0); }},
    {"LensFollows", FollowingLens},
    {"Rotate", [](DDSURFACEDATA* p, int n) { DDRotateBlt(&BackBuffer, 320, 240, 640, 480, 320, 240, 10 + n % 340, p, 0, 0, 1); }},
    {"ChangeColor", [](DDSURFACEDATA*, int) { DDChangeColor(&BackBuffer, 0, 0, 640, 480, 64, 255, 128, 64); }, NoChangeColorDD},
};
constexpr int kEffectCount = int(sizeof kEffects / sizeof kEffects[0]);

double ProcessSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One memcpy of a frame, warmed, the mean of 200.
double MemcpyProcessSeconds(size_t nBytes)
{
    tw_bench::cMemcpyPeer peer(nBytes);
    const int kRuns = 200;
    const double t0 = ProcessSeconds();
    for (int i = 0; i < kRuns; ++i) peer.Copy();
    return (ProcessSeconds() - t0) / kRuns;
}

void BM_Effect(benchmark::State& state)
{
    const tEffect& e = kEffects[state.range(0)];
    const tMode& m = kModes[state.range(1)];
    tSetUp s;
    if (!s.Open(m)) {
        state.SkipWithError("set-up failed");
        return;
    }
    double dCopy = MemcpyProcessSeconds(size_t(640) * 480 * (m.nBpp / 8));
    double dTotal = 0;
    int n = 0;
    // The first calls take the memory the effect keeps and fault the pages in.
    for (; n < 10; ++n) {
        e.draw(&s.frame, n);
        DDEndScene();
    }
    for (auto _ : state) {
        const double t0 = ProcessSeconds();
        e.draw(&s.frame, n++);
        DDEndScene();
        dTotal += ProcessSeconds() - t0;
    }
    double dPer = dTotal / double(state.iterations());
    state.counters["x_memcpy"] = dPer / dCopy;
    state.counters["ms"] = dPer * 1000.0;
    const char* szIdle = e.idle ? e.idle(m) : nullptr;
    if (!szIdle) state.counters["to_goal"] = dPer / kGoalSeconds;
    state.SetLabel(std::string(e.szName) + " " + m.szName + (szIdle ? std::string(": ") + szIdle : std::string()));
}

double ResidentMb()
{
    long nPages = 0, nResident = 0;
    if (std::FILE* p = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(p, "%ld %ld", &nPages, &nResident) != 2) nResident = 0;
        std::fclose(p);
    }
    return double(nResident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// In a child of its own, so that nothing the other runs kept counts: the resident size with
// the graphics up and one frame drawn, then after four full-screen lenses (centred, four
// depths, so four sets of offsets are kept).
void BM_LensMemory(benchmark::State& state)
{
    double ad[2] = {};
    int fds[2];
    if (pipe(fds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double adChild[2] = {};
        {
            tSetUp s;
            if (s.Open(kModes[1])) {
                DDBlt(&BackBuffer, 0, 0, 640, 480, &s.frame, 0, 0, 0);
                DDEndScene();
                adChild[0] = ResidentMb();
                for (int nDepth : {100, 150, 200, 250}) {
                    DDLensBlt(&BackBuffer, 320, 240, 400, nDepth, &s.frame, 320, 240, 0, 0);
                    DDEndScene();
                }
                adChild[1] = ResidentMb();
            }
        }
        const bool bOk = write(fds[1], adChild, sizeof adChild) == sizeof adChild;
        _exit(bOk ? 0 : 1);
    }
    close(fds[1]);
    const bool bRead = pid > 0 && read(fds[0], ad, sizeof ad) == sizeof ad;
    close(fds[0]);
    int nStatus = 0;
    if (pid > 0) waitpid(pid, &nStatus, 0);
    for (auto _ : state) {
    }
    if (!bRead || ad[0] <= 0) {
        state.SkipWithError("the child could not measure");
        return;
    }
    state.counters["resident_mb"] = ad[0];
    state.counters["with_4_lenses_mb"] = ad[1];
    state.counters["ratio"] = ad[1] / ad[0];
    state.SetLabel("D3D32, four lenses of radius 400 centred on the screen (goal: ratio well below 2)");
}

} // namespace

BENCHMARK(BM_LensMemory)->Iterations(1);
BENCHMARK(BM_Effect)->ArgsProduct({benchmark::CreateDenseRange(0, kEffectCount - 1, 1), benchmark::CreateDenseRange(0, tw_bench::kModeCount - 1, 1)})
    ->Unit(benchmark::kMillisecond)->MinTime(0.05);
BENCHMARK_MAIN();
