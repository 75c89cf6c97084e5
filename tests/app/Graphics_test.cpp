#include "app/AppHooks.h"
#include "app/AppServices.h"
#include "app/Entry.h"
#include "app/MainWindow.h"
#include "app/Threads.h"
#include "gfx/Device.h"
#include "platform/present.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct tCapture {
    std::mutex mutex;
    std::vector<uint32_t> vPixels; // the last presented frame, 640x480
    int nFrames = 0;
};

// Runs the real entry with the installed services; from the first frame on the
// presented frames are captured, and the window is closed after nFrames of them.
int RunWithGraphics(tCapture& cap, int nFrames)
{
    InstallAppServices();
    std::function<void()> update = AppHooks.UpdateControllerInput;
    std::atomic<int> nCalls{0};
    AppHooks.UpdateControllerInput = [&] {
        if (nCalls++ == 0) {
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
        if (nCalls == nFrames) platform::PostMainWindowMessage(platform::WM_CLOSE);
        if (update) update();
    };
    int nExit = WinMain("", 1);
    platform::SetFramePresenter(nullptr);
    AppHooks = tAppHooks();
    DDSetWindowServices(tDDWindowServices{});
    bActive = 0;
    bRunning = 0;
    return nExit;
}

struct tMode {
    const char* szIni;
    const char* szDevice; // a line the set-up writes to the report log
};

TEST(Graphics, PlaceholderIsDrawnThroughTheLibraryAndPresented)
{
    const tMode kModes[] = {
        {"Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\nShowFps=1\nExit\n", "Device HAL-HARD"},
        {"Direct3D=0\nWindowMode=0\nBpp=8\nVSync=0\nShowFps=2\nExit\n", "VSync : 0"},
    };
    for (const tMode& mode : kModes) {
        SCOPED_TRACE(mode.szIni);
        tw_test::cTempGameFolder folder;
        folder.WriteFile("System.ini", mode.szIni);
        tCapture cap;
        EXPECT_EQ(RunWithGraphics(cap, 6), 0);
        EXPECT_FALSE(GraphicsReady()); // shutdown released the back end

        std::lock_guard<std::mutex> lock(cap.mutex);
        EXPECT_GE(cap.nFrames, 3);
        ASSERT_EQ(cap.vPixels.size(), 640u * 480u);
        // The field, the moving band and the white text of the fixed fonts.
        std::set<uint32_t> colours(cap.vPixels.begin(), cap.vPixels.end());
        EXPECT_GE(colours.size(), 3u);
        EXPECT_NE(cap.vPixels[10 * 640 + 600], 0u);
        int nText = 0;
        for (int y = 160; y < 240; ++y)
            for (int x = 64; x < 400; ++x)
                if ((cap.vPixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF) == 0xFFFFFF) ++nText;
        EXPECT_GT(nText, 100);

        std::string strReport = folder.ReadFile("Report_Game.txt");
        EXPECT_NE(strReport.find(mode.szDevice), std::string::npos);
        EXPECT_NE(strReport.find("Display : "), std::string::npos);
    }
}

} // namespace
