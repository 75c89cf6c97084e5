#include "platform/window.h"

#include "platform/clock.h"
#include "platform/present.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Window, PumpServesRequestsShowsFramesAndEndsWithTheQuitCode)
{
    std::vector<uint32_t> vMsgs;
    int nLimitsAsked = 0;
    std::atomic<int> bActive{1};
    ASSERT_TRUE(platform::CreateMainWindow(640, 480, [&](uint32_t nMsg, platform::WPARAM w, platform::LPARAM) -> platform::LRESULT {
        // Asked by the window itself while it shows or repaints.
        if (nMsg == platform::WM_GETMINMAXINFO) ++nLimitsAsked;
        if (nMsg == platform::WM_GETMINMAXINFO || nMsg == platform::WM_PAINT) return 0;
        vMsgs.push_back(nMsg);
        if (nMsg == platform::WM_CLOSE) platform::PostQuitMessage(static_cast<int>(w));
        return 0;
    }));
    platform::ShowMainWindow(false, false);
    platform::ShowMainWindow(false, false); // activation comes once
    EXPECT_EQ(nLimitsAsked, 2);

    std::vector<uint32_t> vPixels(640 * 480, 0x00336699);
    std::atomic<int> nPresented{0};
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) nPresented += platform::PresentFrame({vPixels.data(), 640, 480, 640}) ? 1 : 0;
        EXPECT_FALSE(platform::PresentFrame({vPixels.data(), 320, 240, 320})); // only 640x480 frames
        EXPECT_EQ(platform::SendMainWindowMessage(platform::WM_USER), 0);
        platform::PostMainWindowMessage(platform::WM_CLOSE, 7);
    });
    int nCode = platform::RunMessagePump(bActive);
    worker.join();
    platform::DestroyMainWindow();
    EXPECT_EQ(nCode, 7); // WM_QUIT's code
    EXPECT_EQ(nPresented.load(), 5);
    ASSERT_GE(vMsgs.size(), 3u);
    EXPECT_EQ(vMsgs[0], platform::WM_ACTIVATEAPP);
    EXPECT_EQ(std::count(vMsgs.begin(), vMsgs.end(), platform::WM_ACTIVATEAPP), 1);
    EXPECT_EQ(std::count(vMsgs.begin(), vMsgs.end(), platform::WM_USER), 1);
    EXPECT_EQ(vMsgs.back(), platform::WM_CLOSE);
    EXPECT_FALSE(platform::HasMainWindow());
    EXPECT_TRUE(platform::PresentFrame({vPixels.data(), 640, 480, 640})); // no window: accepted and dropped
}

} // namespace
