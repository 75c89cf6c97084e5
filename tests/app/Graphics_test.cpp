#include "app/AppServices.h"
#include "wiring/Wiring.h"
#include "app/MainWindow.h"
#include "app/SystemIni.h"
#include "gfx/Device.h"
#include "project/SystemData.h"
#include "platform/present.h"
#include "platform/video.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct tCapture {
    std::mutex mutex;
    std::vector<uint32_t> vPixels; // the last presented frame, 640x480
    int nFrames = 0; // presented since the device loss
    uint32_t nFieldBefore = 0; // a pixel of the field before the loss
    std::vector<uint32_t> vBefore; // the last frame presented before the loss
};

// Runs the real entry with the installed services; from the first frame on the
// presented frames are captured, the device is lost at the third frame (and
// restored by the frame loop or the window), and the window is closed after nFrames.
int RunWithGraphics(tCapture& cap, int nFrames)
{
    InstallProgram();
    // The placeholder stands in for the title: its field, band and text are what is checked.
    const tw_game::tEntryRun run = tw_game::RunEntryWithPlaceholders([&](int nFrame) {
        if (nFrame == 1) {
            platform::SetFramePresenter([&cap](const platform::tFrame& f) {
                std::lock_guard<std::mutex> lock(cap.mutex);
                cap.vPixels.clear();
                for (int y = 0; y < f.nHeight; ++y)
                    cap.vPixels.insert(cap.vPixels.end(), f.pPixels + static_cast<size_t>(y) * f.nPitch,
                                       f.pPixels + static_cast<size_t>(y) * f.nPitch + f.nWidth);
                ++cap.nFrames;
                return true;
            });
        }
        if (nFrame == 3) {
            DDSimulateDeviceLoss(true);
            std::lock_guard<std::mutex> lock(cap.mutex);
            cap.nFrames = 0; // count the frames presented after the loss
            if (!cap.vPixels.empty()) cap.nFieldBefore = cap.vPixels[400 * 640 + 600];
            cap.vBefore.swap(cap.vPixels);
            cap.vPixels.clear();
        }
        if (nFrame == nFrames) platform::PostMainWindowMessage(platform::WM_CLOSE);
    });
    EXPECT_FALSE(run.bClosedByBound) << "still running after " << tw_test::kHangSeconds << " s";
    return run.nExitCode;
}

struct tMode {
    const char* szIni;
    int nDdiLevel;        // the driver level the Direct3D set-up checks (below 9: no Direct3D 9)
    int32_t nDirect3D;    // "Direct3D" after start-up
};

TEST(Graphics, PlaceholderIsDrawnThroughTheLibraryAndPresentedAfterADeviceLoss)
{
    const tMode kModes[] = {
        {"Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\nShowFps=1\nExit\n", 9, 1},
        {"Direct3D=0\nWindowMode=0\nBpp=8\nVSync=0\nShowFps=2\nExit\n", 9, 0},
        // Without Direct3D 9 the same settings run under DirectDraw.
        {"Direct3D=1\nWindowMode=0\nBpp=16\nVSync=0\nShowFps=1\nExit\n", 8, 0},
    };
    for (const tMode& mode : kModes) {
        SCOPED_TRACE(mode.szIni);
        tw_test::cTempGameFolder folder;
        folder.WriteFile("System.ini", mode.szIni);
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame game;
        game.strIni.clear();
        ASSERT_TRUE(tw_game::WriteStartupGame(game));
        platform::VideoFacts().nDdiLevel = mode.nDdiLevel;
        tCapture cap;
        EXPECT_EQ(RunWithGraphics(cap, 8), 0);
        platform::ResetVideoFacts();
        EXPECT_EQ(SystemIni.Direct3D, mode.nDirect3D);
        EXPECT_FALSE(GraphicsReady()); // shutdown released the back end

        std::lock_guard<std::mutex> lock(cap.mutex);
        EXPECT_GE(cap.nFrames, 3);
        ASSERT_EQ(cap.vPixels.size(), 640u * 480u);
        // The field, the moving band and the white text of the fixed fonts.
        std::set<uint32_t> colours(cap.vPixels.begin(), cap.vPixels.end());
        EXPECT_GE(colours.size(), 3u);
        EXPECT_NE(cap.vPixels[400 * 640 + 600], 0u);
        EXPECT_EQ(cap.vPixels[400 * 640 + 600], cap.nFieldBefore);
        int nText = 0;
        for (int y = 160; y < 240; ++y)
            for (int x = 64; x < 400; ++x)
                if ((cap.vPixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF) == 0xFFFFFF) ++nText;
        EXPECT_GT(nText, 100);

        std::string strReport = folder.ReadFile("Report_Game.txt");
        EXPECT_EQ(strReport.find("Device HAL-HARD") != std::string::npos, mode.nDirect3D == 1);
        // The display lines follow once the window shows.
        bool bWindow = std::string(mode.szIni).find("WindowMode=1") != std::string::npos;
        EXPECT_NE(strReport.find(bWindow ? "Mode : Window\nBpp : " : "Mode : Fullscreen\nBpp : "), std::string::npos);
        EXPECT_EQ(strReport.find("VRAM Total : ") != std::string::npos, mode.nDirect3D == 0);
    }
}

// A project that centres font 1's characters, with the glyph caches on: start-up
// renders the caches before it turns the centring on, so the placeholder's line
// of font 1 ("準備中  scene 0" at (64, 208), 16 dots high) shows the characters
// of the caches at their cell offset. After the device is lost and restored
// the line is the same, pixel for pixel.
TEST(Graphics, CachedTextStaysWhereStartUpDrewItAfterARestore)
{
    const char* const kInis[] = {
        "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\nD3D_FontCache=1\nShowFps=0\nExit\n",
        "Direct3D=0\nWindowMode=0\nBpp=8\nVSync=0\nDD_FontCache=1\nShowFps=0\nExit\n",
    };
    for (const char* szIni : kInis) {
        SCOPED_TRACE(szIni);
        tw_test::cTempGameFolder folder;
        folder.WriteFile("System.ini", szIni);
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame game;
        game.strIni.clear();
        game.fnSystem = [](cSystemData& sys) { sys.m_FontSetting = 1; };
        ASSERT_TRUE(tw_game::WriteStartupGame(game));
        tCapture cap;
        EXPECT_EQ(RunWithGraphics(cap, 8), 0);
        std::lock_guard<std::mutex> lock(cap.mutex);
        EXPECT_GE(cap.nFrames, 3);
        ASSERT_EQ(cap.vBefore.size(), 640u * 480u);
        ASSERT_EQ(cap.vPixels.size(), 640u * 480u);
        int nText = 0, nMoved = 0;
        for (size_t i = 208 * 640; i < 224 * 640; ++i) {
            nText += (cap.vBefore[i] & 0xFFFFFF) == 0xFFFFFF;
            nMoved += cap.vBefore[i] != cap.vPixels[i];
        }
        EXPECT_GT(nText, 50);
        EXPECT_EQ(nMoved, 0);
    }
}

} // namespace
