#include "platform/window.h"

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/present.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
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

// The frame over a client area: stretched over the whole of a window (a
// maximised one wider than 4:3, one sized by hand), centred at 4:3 in full
// screen. A point is the frame pixel under the client pixel's centre, and a
// bar's point lies outside the frame.
TEST(Window, FrameFillsAWindowAndKeepsItsShapeInFullScreen)
{
    const struct {
        int nWidth, nHeight;
        bool bFullScreen;
        platform::tFramePlace place;
        struct {
            int x, y, fx, fy;
        } aPoints[3];
    } aCases[] = {
        {1024, 749, false, {0, 0, 1024, 749}, {{0, 0, 0, 0}, {1023, 748, 639, 479}, {512, 374, 320, 240}}},
        {960, 720, false, {0, 0, 960, 720}, {{3, 3, 2, 2}, {959, 719, 639, 479}, {480, 360, 320, 240}}},
        {320, 240, false, {0, 0, 320, 240}, {{1, 1, 3, 3}, {319, 239, 639, 479}, {0, 0, 1, 1}}},
        {1280, 1024, true, {0, 32, 1280, 960}, {{640, 31, 320, -1}, {0, 32, 0, 0}, {1279, 991, 639, 479}}},
        {1920, 1080, true, {240, 0, 1440, 1080}, {{239, 0, -1, 0}, {240, 0, 0, 0}, {1679, 1079, 639, 479}}},
        {640, 480, true, {0, 0, 640, 480}, {{17, 300, 17, 300}, {0, 0, 0, 0}, {639, 479, 639, 479}}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) + (c.bFullScreen ? " full screen" : ""));
        const platform::tFramePlace place = platform::PlaceFrame(c.nWidth, c.nHeight, c.bFullScreen);
        EXPECT_EQ(place.x, c.place.x);
        EXPECT_EQ(place.y, c.place.y);
        EXPECT_EQ(place.nWidth, c.place.nWidth);
        EXPECT_EQ(place.nHeight, c.place.nHeight);
        for (const auto& p : c.aPoints) {
            int x = p.x, y = p.y;
            platform::ClientToFramePoint(place, x, y);
            EXPECT_EQ(x, p.fx) << p.x << "," << p.y;
            EXPECT_EQ(y, p.fy) << p.x << "," << p.y;
        }
        // Where every frame pixel has a client pixel of its own, the pointer
        // placed at a frame point is read back as that point.
        if (place.nWidth < 640 || place.nHeight < 480) continue;
        int nWrong = 0;
        for (int fy = 0; fy < 480; ++fy)
            for (int fx = 0; fx < 640; ++fx) {
                int x = fx, y = fy;
                platform::FrameToClientPoint(place, x, y);
                platform::ClientToFramePoint(place, x, y);
                nWrong += x != fx || y != fy;
            }
        EXPECT_EQ(nWrong, 0);
    }
}

// A SIGTERM caught once the window is made but not yet taken by the pump is
// the close begun: a question raised then is answered No at once, never
// shown, and the pump still closes the window for it.
TEST(Window, AQuestionRaisedWhileASigtermWaitsForThePumpIsAnsweredNoUnshown)
{
    platform::CatchCloseSignal();
    std::vector<uint32_t> vMsgs;
    std::atomic<int> bActive{1};
    ASSERT_TRUE(platform::CreateMainWindow(640, 480, [&](uint32_t nMsg, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (nMsg == platform::WM_GETMINMAXINFO || nMsg == platform::WM_PAINT) return 0;
        vMsgs.push_back(nMsg);
        if (nMsg == platform::WM_CLOSE) platform::PostQuitMessage(0);
        return 0;
    }));
    int nShown = 0;
    platform::SetMessageBoxHook([&](const std::string&, const std::string&, uint32_t) {
        ++nShown;
        return platform::IDYES;
    });
    std::raise(SIGTERM);
    EXPECT_TRUE(platform::IsCloseSignalPending());
    EXPECT_EQ(platform::ShowMessageBox("?", "?", platform::MB_YESNO), platform::IDNO);
    EXPECT_EQ(nShown, 0);
    platform::SetMessageBoxHook({});

    EXPECT_EQ(platform::RunMessagePump(bActive), 0);
    EXPECT_FALSE(platform::IsCloseSignalPending());
    EXPECT_EQ(std::count(vMsgs.begin(), vMsgs.end(), platform::WM_CLOSE), 1);
    platform::ShutdownWindowSystem();
    std::signal(SIGTERM, SIG_DFL);
}

} // namespace
