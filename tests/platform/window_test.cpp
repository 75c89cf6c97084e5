#include "platform/window.h"

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// After the player's own headers: Xlib's macros (None, Status, True) must not meet them.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// X errors of the player's own requests on its windows. SDL asks the focus
// for a window as it shows it where it found no window manager as its video
// started, and a manager starting beside the player may hold the window
// unshown then: the server refuses the focus (BadMatch), which leaves the
// player running and is said once in the report log (here on stderr, where
// report lines go without a log), for the main window as for a box shown
// before it on a video of its own. Any other error ends the player as Xlib's
// handler does, with status 1, and the report line names the error and the
// request, not a lost connection. In a child of this test, as the player on
// a virtual X server without a manager: the box, unmapped as it stands, and
// the main window, never shown, refuse the focus, twice each; then an error
// that ends it.
TEST(Window, AFocusRefusedLeavesThePlayerRunningAndOtherXErrorsAreNamed)
{
    if (std::getenv("TW_X_ERRORS")) {
        auto RefuseFocusTwice = [](SDL_Window* pWindow, bool bUnmap) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            ASSERT_TRUE(SDL_GetWindowWMInfo(pWindow, &info));
            ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
            if (bUnmap) XUnmapWindow(info.info.x11.display, info.info.x11.window);
            XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToNone, CurrentTime);
            XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToNone, CurrentTime);
            XSync(info.info.x11.display, False);
        };
        auto FindWindow = [] {
            SDL_Window* pWindow = nullptr;
            for (uint32_t nId = 1; nId < 64 && !pWindow; ++nId) pWindow = SDL_GetWindowFromID(nId);
            return pWindow;
        };
        platform::SetMessageBoxHook({});
        platform::SetDialogScript([&](platform::HDLG h, int) {
            if (SDL_Window* pBox = SDL_WasInit(SDL_INIT_VIDEO) ? FindWindow() : nullptr) {
                RefuseFocusTwice(pBox, true);
                platform::EndDialog(h, platform::IDOK);
            }
        });
        EXPECT_EQ(platform::ShowMessageBox("?", "?", platform::MB_OK), platform::IDOK);
        platform::SetDialogScript({});
        std::fprintf(stderr, "box answered\n");
        auto Proc = [](uint32_t, platform::WPARAM, platform::LPARAM) -> platform::LRESULT { return 0; };
        ASSERT_TRUE(platform::CreateMainWindow(640, 480, Proc));
        SDL_Window* pWindow = FindWindow();
        ASSERT_NE(pWindow, nullptr);
        RefuseFocusTwice(pWindow, false);
        std::fprintf(stderr, "still running\n");
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(pWindow, &info));
        // An atom the server never made.
        const unsigned char c = 'x';
        XChangeProperty(info.info.x11.display, info.info.x11.window, static_cast<Atom>(0x0FFFFFF0), XA_STRING, 8,
                        PropModeReplace, &c, 1);
        XSync(info.info.x11.display, False);
        platform::ShutdownWindowSystem();
        return;
    }
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // Xvfb starts afresh when its last client leaves, refusing connections
    // meanwhile: the box's video ending would leave none for the window's.
    std::unique_ptr<Display, int (*)(Display*)> pKeeper(XOpenDisplay(display.Name().c_str()), XCloseDisplay);
    ASSERT_NE(pKeeper, nullptr);
    tw_test::cTempGameFolder folder;
    const std::string strErr = folder.Path() + "/stderr.txt";
    const pid_t nPid = tw_test::SpawnProgram(
        {"/proc/" + std::to_string(getpid()) + "/exe",
         "--gtest_filter=Window.AFocusRefusedLeavesThePlayerRunningAndOtherXErrorsAreNamed"},
        tw_test::ChildEnvironment({"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "TW_X_ERRORS=1",
                                   "ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions()}),
        "", "", strErr);
    ASSERT_GT(nPid, 0);
    const int nStatus = tw_test::WaitForExit(nPid, std::chrono::seconds(tw_test::kHangSeconds));
    if (nStatus == -1) tw_test::KillAndReap(nPid);
    const std::string strSaid = tw_test::ReadWholeFile(strErr);
    ASSERT_TRUE(WIFEXITED(nStatus)) << strSaid;
    EXPECT_EQ(WEXITSTATUS(nStatus), 1) << strSaid;
    const std::string strRefused = "window: the window system refused the focus for the window before it showed "
                                   "(BadMatch (invalid parameter attributes) on X_SetInputFocus); the window manager "
                                   "gives it as it shows it\n";
    const std::string strEnded =
        "the window system ended the program (BadAtom (invalid Atom parameter) on X_ChangeProperty)\n";
    // Once for the box, once for the window, each followed by what came next.
    const size_t nBox = strSaid.find(strRefused + "box answered\n");
    const size_t nWindow = strSaid.find(strRefused + "still running\n");
    ASSERT_NE(nBox, std::string::npos) << strSaid;
    ASSERT_NE(nWindow, std::string::npos) << strSaid;
    EXPECT_EQ(strSaid.find(strRefused, nBox + 1), nWindow) << strSaid;
    EXPECT_EQ(strSaid.find(strRefused, nWindow + 1), std::string::npos) << strSaid;
    EXPECT_NE(strSaid.find(strEnded, nWindow), std::string::npos) << strSaid;
    EXPECT_EQ(strSaid.find("the display connection was lost"), std::string::npos) << strSaid;
}

} // namespace
