// The sound on a real sound server: a private PulseAudio (a null sink whose
// monitor is recorded, tests/support/SoundServer.h) and the player in the demo
// game that tools/mkdemo writes, at its title on a virtual X server, SDL
// choosing the server as it does on a desktop.
// - BM_TitleTuneBesideBusyLoops: 30 s of the title tune recorded while eight
//   busy loops run; a hole is a run of digital silence of 1 ms or more inside
//   the tune (it has none of its own). Counters: holes, their total and the
//   longest in ms (goal: no hole).
// - BM_KeyToSound: a cursor key sent to the window until the cursor sound's
//   first sample reaches the monitor (the recorder's own delay, at most about
//   5 ms, counted in), over 20 keys, without the tunes so the sound stands
//   alone; median and longest as ratios to 100 ms (to_100ms; below 1 meets it).
//   Quiet: nothing else runs; Busy: beside the eight busy loops.
// Run as root, the player starts without the right to raise priorities
// (setpriv), as a desktop user's player does without a realtime service: SDL
// cannot then raise its audio thread's. TARNWICK_PLAYER=PATH measures another
// build of the player.
#include "support/SoundServer.h"
#include "support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tClock = std::chrono::steady_clock;
constexpr double kKeyGoalSeconds = 0.1;
constexpr int kRate = 44100;

std::string Player()
{
    const char* sz = std::getenv("TARNWICK_PLAYER");
    return sz && *sz ? sz : TARNWICK_EXE;
}

std::string MakeDemoGame()
{
    const fs::path dir = fs::temp_directory_path() / ("tw_sound_bench_" + std::to_string(tClock::now().time_since_epoch().count()));
    const std::string strCmd = std::string("\"") + TARNWICK_MKDEMO + "\" \"" + dir.string() + "\" > /dev/null";
    return std::system(strCmd.c_str()) == 0 ? dir.string() : std::string();
}

// Eight loops that only spin, for the object's life.
class cBusyLoops {
public:
    cBusyLoops()
    {
        for (int i = 0; i < 8; ++i)
            m_vThreads.emplace_back([this] {
                volatile uint64_t n = 0;
                while (!m_bStop.load(std::memory_order_relaxed)) n = n + 1;
            });
    }
    ~cBusyLoops()
    {
        m_bStop = true;
        for (auto& t : m_vThreads) t.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_vThreads;
};

// The player at its title in a copy of the demo, on the server and the display.
class cTitlePlayer {
public:
    cTitlePlayer(const std::string& strDemo, const tw_test::cSoundServer& server, const std::string& strDisplay,
                 bool bWithTunes)
    {
        m_strGame = strDemo + ".run";
        fs::remove_all(m_strGame);
        fs::copy(strDemo, m_strGame, fs::copy_options::recursive);
        if (!bWithTunes)
            for (const auto& e : fs::directory_iterator(m_strGame + "/bgm")) fs::remove(e.path());
        std::ofstream(m_strGame + "/stay.keys") << "99999 LEFT\n";
        std::vector<std::string> vEnv = server.ClientEnvironment();
        vEnv.push_back("DISPLAY=" + strDisplay);
        vEnv.push_back("TARNWICK_KEYS=" + m_strGame + "/stay.keys");
        std::vector<std::string> vArgs;
        if (geteuid() == 0) vArgs = {"setpriv", "--bounding-set", "-sys_nice", "--inh-caps", "-sys_nice", "--"};
        vArgs.push_back(Player());
        // The player chooses its own latency (this process's environment holds the one the player's code sets).
        std::vector<std::string> vAll = tw_test::ChildEnvironment(vEnv);
        std::erase_if(vAll, [](const std::string& e) { return e.rfind("PULSE_LATENCY_MSEC=", 0) == 0; });
        m_nPid = tw_test::SpawnProgram(vArgs, vAll, m_strGame, "", "");
    }
    ~cTitlePlayer()
    {
        if (m_nPid > 0) {
            kill(m_nPid, SIGTERM);
            if (tw_test::WaitForExit(m_nPid, std::chrono::seconds(30)) == -1) tw_test::KillAndReap(m_nPid);
        }
        fs::remove_all(m_strGame);
    }
    // The first frame presented by the title scene (the key script's report lines).
    bool WaitForTitle() const
    {
        const auto deadline = tClock::now() + std::chrono::seconds(120);
        while (tClock::now() < deadline) {
            const std::string strReport = Report();
            if (strReport.find("key script: first frame presented") != std::string::npos)
                return strReport.find(kTitleLine) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Still at the title: no other scene has begun.
    bool StillAtTitle() const
    {
        const std::string strReport = Report();
        const size_t nAt = strReport.find(kTitleLine);
        return nAt != std::string::npos && strReport.find("key script: scene ", nAt + 1) == std::string::npos;
    }
    pid_t Pid() const { return m_nPid; }

private:
    static constexpr const char* kTitleLine = "key script: scene 0 (title) from frame 0";
    std::string Report() const { return tw_test::ReadWholeFile(m_strGame + "/Report_Game.txt"); }

    std::string m_strGame;
    pid_t m_nPid = -1;
};

size_t FileFrames(const std::string& strPath)
{
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0 ? size_t(st.st_size) / 4 : 0;
}

// The first frame at or after nFrom with a sample above the noise floor; npos when none.
size_t FirstSound(const std::vector<int16_t>& v, size_t nFrom, int nFloor)
{
    for (size_t f = nFrom; 2 * f + 1 < v.size(); ++f)
        if (std::abs(int(v[2 * f])) > nFloor || std::abs(int(v[2 * f + 1])) > nFloor) return f;
    return std::string::npos;
}

struct tSetting {
    tw_test::cSoundServer server;
    tw_test::cVirtualDisplay display;
    std::string strDemo = MakeDemoGame();
    bool Ready(benchmark::State& state)
    {
        if (!server.Running()) state.SkipWithError("pulseaudio did not start");
        else if (display.Name().empty()) state.SkipWithError("Xvfb did not start");
        else if (strDemo.empty()) state.SkipWithError("mkdemo failed");
        else return true;
        return false;
    }
    ~tSetting()
    {
        if (!strDemo.empty()) fs::remove_all(strDemo);
    }
};

void BM_TitleTuneBesideBusyLoops(benchmark::State& state)
{
    tSetting s;
    if (!s.Ready(state)) return;
    for (auto _ : state) {
        cTitlePlayer player(s.strDemo, s.server, s.display.Name(), true);
        if (!player.WaitForTitle()) {
            state.SkipWithError("the player did not reach its title");
            break;
        }
        const std::string strFile = s.server.Folder() + "/title.raw";
        std::vector<int16_t> v;
        {
            tw_test::cMonitorRecording rec(s.server, strFile);
            const auto deadline = tClock::now() + std::chrono::seconds(60);
            while (tw_test::Peak(rec.Samples()) == 0 && tClock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cBusyLoops busy;
            const size_t nStart = FileFrames(strFile);
            while (FileFrames(strFile) < nStart + size_t(30 * kRate) && tClock::now() < deadline + std::chrono::seconds(60))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            rec.Stop();
            v = rec.Samples();
        }
        if (!player.StillAtTitle()) {
            state.SkipWithError("the player left its title");
            break;
        }
        const size_t nFrames = v.size() / 2;
        auto silent = [&](size_t f) { return v[2 * f] == 0 && v[2 * f + 1] == 0; };
        size_t nFirst = 0, nLast = nFrames;
        while (nFirst < nFrames && silent(nFirst)) ++nFirst;
        while (nLast > nFirst && silent(nLast - 1)) --nLast;
        int nHoles = 0;
        double dTotalMs = 0, dLongestMs = 0;
        for (size_t f = nFirst; f < nLast;) {
            if (!silent(f)) {
                ++f;
                continue;
            }
            size_t g = f;
            while (g < nLast && silent(g)) ++g;
            const double dMs = double(g - f) * 1000.0 / kRate;
            if (dMs >= 1.0) {
                ++nHoles;
                dTotalMs += dMs;
                dLongestMs = std::max(dLongestMs, dMs);
            }
            f = g;
        }
        state.SetIterationTime(double(nLast - nFirst) / kRate);
        state.counters["seconds"] = double(nLast - nFirst) / kRate;
        state.counters["holes"] = nHoles;
        state.counters["hole_ms"] = dTotalMs;
        state.counters["longest_hole_ms"] = dLongestMs;
    }
}
BENCHMARK(BM_TitleTuneBesideBusyLoops)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The player's window on the display.
Window FindPlayerWindow(Display* pDisplay, long nPid)
{
    const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", False);
    Window root = 0, parent = 0, found = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren)) {
        for (unsigned int i = 0; i < nChildren && !found; ++i) {
            Atom type = None;
            int nFormat = 0;
            unsigned long nItems = 0, nAfter = 0;
            unsigned char* pData = nullptr;
            if (XGetWindowProperty(pDisplay, pChildren[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &nFormat, &nItems,
                                   &nAfter, &pData) == Success &&
                type == XA_CARDINAL && nFormat == 32 && nItems == 1 && *reinterpret_cast<long*>(pData) == nPid)
                found = pChildren[i];
            if (pData) XFree(pData);
        }
        if (pChildren) XFree(pChildren);
    }
    return found;
}

void SendKey(Display* pDisplay, Window w, KeySym sym, bool bPress)
{
    XEvent ev{};
    ev.xkey.display = pDisplay;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(pDisplay);
    ev.xkey.time = CurrentTime;
    ev.xkey.x = ev.xkey.y = ev.xkey.x_root = ev.xkey.y_root = 1;
    ev.xkey.keycode = XKeysymToKeycode(pDisplay, sym);
    ev.xkey.same_screen = True;
    ev.type = bPress ? KeyPress : KeyRelease;
    XSendEvent(pDisplay, w, False, bPress ? KeyPressMask : KeyReleaseMask, &ev);
    XFlush(pDisplay);
}

void BM_KeyToSound(benchmark::State& state, bool bBusy)
{
    tSetting s;
    if (!s.Ready(state)) return;
    for (auto _ : state) {
        cTitlePlayer player(s.strDemo, s.server, s.display.Name(), false);
        if (!player.WaitForTitle()) {
            state.SkipWithError("the player did not reach its title");
            break;
        }
        Display* pDisplay = XOpenDisplay(s.display.Name().c_str());
        const Window w = pDisplay ? FindPlayerWindow(pDisplay, player.Pid()) : 0;
        if (!w) {
            if (pDisplay) XCloseDisplay(pDisplay);
            state.SkipWithError("the player's window was not found");
            break;
        }
        const std::string strFile = s.server.Folder() + "/keys.raw";
        std::vector<double> vSeconds;
        {
            tw_test::cMonitorRecording rec(s.server, strFile);
            std::optional<cBusyLoops> busy;
            if (bBusy) busy.emplace();
            // The title takes keys once it has faded in: the first key's sound starts the count.
            const auto deadline = tClock::now() + std::chrono::seconds(60);
            for (bool bHeard = false; !bHeard && tClock::now() < deadline;) {
                const size_t nFrom = FileFrames(strFile);
                SendKey(pDisplay, w, XK_Down, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                SendKey(pDisplay, w, XK_Down, false);
                bHeard = FirstSound(rec.Samples(), nFrom, 64) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            for (int i = 0; i < 20; ++i) {
                const KeySym sym = i % 2 ? XK_Up : XK_Down;
                const size_t nFrom = FileFrames(strFile);
                const auto t0 = tClock::now();
                SendKey(pDisplay, w, sym, true);
                size_t nAt = std::string::npos;
                tClock::time_point tSeen;
                size_t nSeenFrames = 0;
                while (nAt == std::string::npos && tClock::now() < t0 + std::chrono::seconds(2)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const std::vector<int16_t> v = rec.Samples();
                    tSeen = tClock::now();
                    nSeenFrames = v.size() / 2;
                    nAt = FirstSound(v, nFrom, 64);
                }
                SendKey(pDisplay, w, sym, false);
                if (nAt != std::string::npos) {
                    // The sound began as many frames before the moment it was seen as came after it.
                    const double dSeen = std::chrono::duration<double>(tSeen - t0).count();
                    vSeconds.push_back(dSeen - double(nSeenFrames - nAt) / kRate);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the cursor sound dies away
            }
        }
        XCloseDisplay(pDisplay);
        if (!player.StillAtTitle()) {
            state.SkipWithError("the player left its title");
            break;
        }
        if (vSeconds.size() < 10) {
            state.SkipWithError("most keys made no sound");
            break;
        }
        std::sort(vSeconds.begin(), vSeconds.end());
        const double dMedian = vSeconds[vSeconds.size() / 2];
        state.SetIterationTime(dMedian);
        state.counters["sounds"] = double(vSeconds.size());
        state.counters["median_to_100ms"] = dMedian / kKeyGoalSeconds;
        state.counters["max_to_100ms"] = vSeconds.back() / kKeyGoalSeconds;
        state.counters["min_to_100ms"] = vSeconds.front() / kKeyGoalSeconds;
    }
}
BENCHMARK_CAPTURE(BM_KeyToSound, Quiet, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyToSound, Busy, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
