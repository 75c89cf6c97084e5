// The frame-rate text "FPS%2d(%2d)" the frame loop draws over every frame
// when "ShowFps" is on, under each back end, against reviewed pictures.
//
// The player starts in a small game whose one scene fills the back buffer
// with one colour and takes 20 ms of a virtual clock that moves only when
// the player sleeps; the display never waits (Direct3D with VSync off is
// always late for its 1/60 s; DirectDraw full screen with VSync off blits),
// so frame j begins at 1000 + 20 j ms and takes 20 ms. Worked out from the
// rules of the count and the average:
// - frames per second: the first frame starts the second and counts itself;
//   frames 1 to 49 count on (50); frame 50, 1000 ms after the first, closes
//   the second with 50 and is counted in neither; frames 51 to 99 count 49,
//   and frame 100 closes the next second with 49.
// - the average frame time changes only when the 16-entry ring fills: 0 up
//   to frame 14, then 20.
// So frame 100 shows "FPS49(20)".
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/FrameTimer.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Surface.h"
#include "project/FixedTables.h"
#include "support/Golden.h"
#include "support/TestEnv.h"
#include "platform/clock.h"
#include "platform/image.h"
#include "platform/present.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "wiring/Wiring.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kField = 16 + 4 * 16 + 6; // a green of the start-up game's palette
constexpr int kShotFrame = 100;

// The one scene: the window picture the text windows use, as the front
// end's scenes load it; a plain field; 20 ms of work.
class cFieldScene : public cScene {
public:
    void Run() override
    {
        if (!m_bLoaded) {
            const int32_t n = FIX_WINDOW;
            m_bLoaded = DDLoadSurfaces(Off_Fixed, &n, 1);
        }
        DDBoxFill(&BackBuffer, 0, 0, 640, 480, kField);
        platform::Sleep(20);
    }

private:
    bool m_bLoaded = false;
};

// The window picture: diagonal stripes of two blues, so that it shows under the text window.
uint32_t WindowIndex(int x, int y) { return (x + y) / 4 % 2 ? 1 : 2; }
uint32_t WindowColour(int i) { return i == 1 ? 0x4060C0u : i == 2 ? 0x203080u : 0u; }

struct tRun {
    std::vector<uint32_t> vFrame;  // frame kShotFrame as presented, 0x00RRGGBB
    std::vector<std::string> vTexts; // the texts drawn, with their mode: "2:FPS..."
    bool bStarted = false;
};

tRun RunFrames(const std::string& strIni)
{
    tRun run;
    tw_test::cTempGameFolder folder;
    tw_game::ResetStartupGlobals();
    tw_game::tStartupGame game;
    game.strIni = strIni;
    EXPECT_TRUE(tw_game::WriteStartupGame(game));
    folder.WriteFile("bmp/Window.bmp", tw_game::MakeBmp8(640, 480, WindowIndex, WindowColour));
    folder.OpenReport();
    platform::ResetThreadShutdown();
    InstallProgram();
    SetSceneFactory([](int32_t) -> cScene* { return new cFieldScene(); });
    auto draw = AppHooks.DrawFps;
    AppHooks.DrawFps = [&run, draw](int32_t nShowFps, const char* szText) {
        run.vTexts.push_back(std::to_string(nShowFps) + ":" + szText);
        draw(nShowFps, szText);
    };
    EXPECT_TRUE(platform::CreateMainWindow(640, 480, MainWndProc));
    run.bStarted = AppInit("", 1);
    if (run.bStarted) {
        int nPresented = 0;
        platform::SetFramePresenter([&](const platform::tFrame& f) {
            if (nPresented++ != kShotFrame) return true;
            for (int y = 0; y < f.nHeight; ++y)
                for (int x = 0; x < f.nWidth; ++x)
                    run.vFrame.push_back(f.pPixels[static_cast<size_t>(y) * f.nPitch + x] & 0xFFFFFF);
            return true;
        });
        ResetFrameTimers();
        platform::UseVirtualClock(1000);
        for (int i = 0; i <= kShotFrame; ++i) SceneManager.RunFrame();
        platform::UseRealClock();
    }
    AppExit();
    platform::ShutdownWindowSystem();
    platform::SetFramePresenter(nullptr);
    SetSceneFactory(nullptr);
    AppHooks = tAppHooks();
    DDSetWindowServices(tDDWindowServices{});
    tw_game::ResetStartupGlobals();
    return run;
}

// The box [x0, x1] x [y0, y1] of the pixels that differ from the field (the
// field's own colour read at the top left); x0 > x1 when none does.
struct tBox {
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
};
tBox Touched(const std::vector<uint32_t>& v)
{
    tBox b;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (v[static_cast<size_t>(y) * 640 + x] != v[0]) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

void CompareWithGolden(const std::vector<uint32_t>& vFrame, const std::string& strName)
{
    tw_test::cTempGameFolder scratch;
    std::vector<uint32_t> vPixels(vFrame);
    for (uint32_t& n : vPixels) n |= 0xFF000000u;
    std::vector<uint8_t> vPng;
    ASSERT_TRUE(platform::EncodePng(vPixels.data(), 640, 480, vPng));
    const std::string strShot = scratch.Path() + "/shot.png";
    std::ofstream(strShot, std::ios::binary).write(reinterpret_cast<const char*>(vPng.data()),
                                                    static_cast<std::streamsize>(vPng.size()));
    tw_test::ComparePngWithGolden(strShot, std::string(TARNWICK_GOLDEN) + "/app/" + strName);
}

// "ShowFps" 2: the text in the first font (9 dots high, 10-dot pitch) at
// (549, 469): its 9 characters within x 549-638, y 469-478. Any other value
// but 0: the same text in a framed text window of the second font at (495,
// 463), sized from the text: 9 characters of 16 dots make it 144 x 16
// (x 495-638, y 463-478), and its 1-dot frame outside it reaches x 494-639,
// y 462-479, the frame colour differing from the field. 0: nothing.
TEST(FrameRateText, DrawnWhereAndAsShowFpsSays)
{
    struct tBackEnd {
        const char* szName;
        const char* szIni; // before "ShowFps"
    };
    const tBackEnd kBackEnds[] = {
        {"D3D32", "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=0\r\n"},
        {"DD16", "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\nVSync=0\r\n"},
    };
    for (const tBackEnd& be : kBackEnds) {
        SCOPED_TRACE(be.szName);
        std::vector<uint32_t> vWindow;
        for (int nShowFps : {2, 1, 3, 0}) {
            SCOPED_TRACE(nShowFps);
            const tRun run = RunFrames(std::string(be.szIni) + "ShowFps=" + std::to_string(nShowFps) + "\r\nExit\r\n");
            ASSERT_TRUE(run.bStarted);
            ASSERT_EQ(run.vFrame.size(), 640u * 480u);
            const tBox box = Touched(run.vFrame);
            if (nShowFps == 0) {
                EXPECT_TRUE(run.vTexts.empty());
                EXPECT_GT(box.x0, box.x1) << "drawn at " << box.x0 << "," << box.y0;
                continue;
            }
            ASSERT_EQ(run.vTexts.size(), size_t(kShotFrame + 1));
            EXPECT_EQ(run.vTexts[kShotFrame], std::to_string(nShowFps) + ":FPS49(20)");
            EXPECT_EQ(run.vTexts[14], std::to_string(nShowFps) + ":FPS 0( 0)");
            EXPECT_EQ(run.vTexts[15], std::to_string(nShowFps) + ":FPS 0(20)");
            EXPECT_EQ(run.vTexts[50], std::to_string(nShowFps) + ":FPS50(20)");
            EXPECT_EQ(run.vTexts[99], std::to_string(nShowFps) + ":FPS50(20)");
            if (nShowFps == 2) {
                ASSERT_LE(box.x0, box.x1) << "nothing drawn";
                EXPECT_GE(box.x0, 549);
                EXPECT_GE(box.y0, 469);
                EXPECT_LE(box.x1, 638);
                EXPECT_LE(box.y1, 478);
                CompareWithGolden(run.vFrame, std::string("fps_text_") + be.szName + ".png");
            } else if (nShowFps == 1) {
                EXPECT_EQ(box.x0, 494);
                EXPECT_EQ(box.y0, 462);
                EXPECT_EQ(box.x1, 639);
                EXPECT_EQ(box.y1, 479);
                vWindow = run.vFrame;
                CompareWithGolden(run.vFrame, std::string("fps_window_") + be.szName + ".png");
            } else {
                EXPECT_TRUE(run.vFrame == vWindow) << "ShowFps=3 differs from ShowFps=1";
            }
        }
    }
}

} // namespace
