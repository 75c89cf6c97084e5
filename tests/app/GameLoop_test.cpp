// The frame loop's pace under each back end, on a virtual clock that moves
// only when the loop sleeps: how many frames begin in five seconds.
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/FrameTimer.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "gfx/Device.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/present.h"
#include "platform/thread.h"
#include "platform/video.h"
#include "platform/window.h"
#include "support/TestEnv.h"
#include "wiring/Wiring.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Notes the clock each time a frame's scene runs.
class cClockScene : public cScene {
public:
    explicit cClockScene(std::vector<uint64_t>& vBegun) : m_vBegun(vBegun) {}
    void Run() override { m_vBegun.push_back(platform::GetTicks64()); }

private:
    std::vector<uint64_t>& m_vBegun;
};

struct tPaceCase {
    const char* szName;
    const char* szIni;
    int32_t nStageRate; // a stage plays at this rate; 0: the title at 60
    int nFrames;        // frames begun in the five seconds after the first
};

// Starts the player in a game folder with the given settings, runs frames on
// the test thread (the game thread's part) from a virtual 1000 ms, and counts
// the frames begun before the first one's time + 5000 ms.
int FramesIn5s(const tPaceCase& c)
{
    tw_test::cTempGameFolder folder;
    tw_game::ResetStartupGlobals();
    tw_game::tStartupGame game;
    game.strIni = c.szIni;
    EXPECT_TRUE(tw_game::WriteStartupGame(game));
    folder.OpenReport();
    platform::ResetThreadShutdown();
    InstallProgram();
    std::vector<uint64_t> vBegun;
    SetSceneFactory([&vBegun](int32_t) -> cScene* { return new cClockScene(vBegun); });
    EXPECT_TRUE(platform::CreateMainWindow(640, 480, MainWndProc));
    int nFrames = -1;
    if (AppInit("", 1)) {
        // The pace is what counts here, not the pixels: frames are dropped
        // instead of drawn into the window, which under the sanitizers took
        // most of the test's time.
        platform::SetFramePresenter(nullptr);
        if (c.nStageRate) {
            // What the play scene sets while its stage runs.
            SceneManager.m_nCurrentType = SceneManager.m_nNextType = SCENE_PLAY;
            SceneManager.m_nFrameRate = c.nStageRate;
            AppHooks.GetStageFrameRate = [&c] { return c.nStageRate; };
        }
        ResetFrameTimers();
        platform::UseVirtualClock(1000);
        // A loop that never sleeps would never reach the end of the clock.
        while (platform::GetTicks64() < 7000 && vBegun.size() < 2000) SceneManager.RunFrame();
        platform::UseRealClock();
        nFrames = 0;
        for (uint64_t t : vBegun)
            if (t < vBegun.front() + 5000) ++nFrames;
    }
    AppExit();
    platform::ShutdownWindowSystem();
    SetSceneFactory(nullptr);
    AppHooks = tAppHooks();
    DDSetWindowServices(tDDWindowServices{});
    tw_game::ResetStartupGlobals();
    return nFrames;
}

TEST(GameLoop, FramesBegunInFiveSecondsUnderEachBackEnd)
{
    // The display refreshes 60 times a second: refresh k at 1000 + 1000k/60 ms,
    // a wait for it ends at the next whole ms (1017, 1034, 1050, ...).
    const tPaceCase kCases[] = {
        // DirectDraw in a window: a frame is due 16 ms after the last, then the
        // blit waits for the vertical blank. The frame begun at a refresh is
        // due again before the next one (16 < 16.67), so one frame begins at
        // each refresh: 1000, 1017, 1034, ... and 300 of them in 5 s, with
        // VSync on or off alike.
        {"DirectDraw window, VSync off", "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=0\r\nExit\r\n", 0, 300},
        {"DirectDraw window, VSync on", "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=1\r\nExit\r\n", 0, 300},
        // Full screen with VSync on flips, and a flip shows at the vertical
        // blank: one frame a refresh again, 300.
        {"DirectDraw full screen, VSync on", "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\nVSync=1\r\nExit\r\n", 0, 300},
        // Full screen with VSync off blits without a wait: only the 16 ms
        // pace holds, frames at 1000 + 16k for k = 0..312 (4992 < 5000): 313.
        {"DirectDraw full screen, VSync off", "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\nVSync=0\r\nExit\r\n", 0, 313},
        // A stage above 60 frames a second is never held to the refresh:
        // at 120, frames 1000 / 120 = 8 ms apart, k = 0..624: 625.
        {"DirectDraw window, stage at 120", "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=1\r\nExit\r\n", 120, 625},
        // Direct3D with VSync on: the present waits for the vertical blank, 300.
        {"Direct3D window, VSync on", "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=1\r\nExit\r\n", 0, 300},
        // Direct3D with VSync off: the present waits until frame i of the
        // current second is due, ceil(1000i / 60) ms after the second began;
        // the 60th, at 984, starts the next second, whose first frame is due
        // at once. Seconds of 60 presents start at 1000, 1984, 2968, 3952,
        // 4936 and 5920, so before 6000 come 5 * 60 presents and those at
        // 5920 + 0, 17, 34, 50, 67: 305. A frame begins when the one before
        // was presented, the first at 1000 before any: 306 (61 a second).
        {"Direct3D window, VSync off", "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=0\r\nExit\r\n", 0, 306},
    };
    for (const tPaceCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(FramesIn5s(c), c.nFrames);
    }
}

} // namespace
