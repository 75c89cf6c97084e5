// Worker threads send requests to the window thread while a close arrives,
// from outside and from inside a request. Every run must shut down cleanly:
// the pump ends, every worker has stopped (none left behind), and no close
// was handled while a request was running. See README for the ThreadSanitizer
// build that runs it 1,000 times.
#include "app/AppHooks.h"
#include "app/MainWindow.h"
#include "app/Threads.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

std::atomic<int> g_nInRequest{0};
std::atomic<int> g_nCloseDuringRequest{0};
std::atomic<int> g_nRequests{0};
std::atomic<int> g_bAbort{0};
std::atomic<int> g_nCloseFromRequestEvery{0};
std::atomic<int> g_nPauseRequests{0}; // thPause ends by itself after this many requests

uint32_t PauseProc(void*)
{
    for (int n = 0; n < g_nPauseRequests; ++n) {
        platform::tPostedMessage msg;
        if (platform::PeekThreadMessage(msg)) {
            if (msg.nMsg == platform::WM_QUIT) return 1;
            continue;
        }
        platform::WaitWhileSuspended();
        PlayUserSE(3);
    }
    return 1;
}

uint32_t GameProc(void*)
{
    // A modal screen inside a stage: the game thread waits for thPause, and
    // the next play frame asks for the close again when it was aborted.
    if (thPause.Start(PauseProc, nullptr)) {
        PostStartHandshake(thPause);
        thPause.Join();
        if (g_bAbort) platform::PostMainWindowMessage(platform::WM_CLOSE);
    }
    for (int n = 0;; ++n) {
        platform::tPostedMessage msg;
        if (platform::PeekThreadMessage(msg)) {
            if (msg.nMsg == platform::WM_QUIT) return 1;
            continue;
        }
        platform::WaitWhileSuspended();
        if (n % 5 == 4) RequestDialog(UM_LOAD_STAGE);
        else PlaySE(1);
    }
}

void RunOnce(uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    g_bAbort = 0;
    g_nCloseFromRequestEvery = 3 + static_cast<int>(rng() % 20);
    g_nPauseRequests = static_cast<int>(rng() % 40);
    AppHooks.PlaySound = [](platform::WPARAM) {
        g_nInRequest = 1;
        int n = ++g_nRequests;
        if (n % g_nCloseFromRequestEvery == 0) {
            // A close arrives during the request; the request goes on with a
            // wait loop of its own, as a dialog does.
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            for (int i = 0; i < 3; ++i) {
                platform::PumpWhileWaiting();
                platform::Sleep(0);
            }
        }
        g_nInRequest = 0;
    };
    AppHooks.RunRequestDialog = [](uint32_t, std::string*) {
        g_nInRequest = 1;
        platform::PumpWhileWaiting();
        g_nInRequest = 0;
        return 1;
    };
    AppHooks.StopBgm = [] {
        if (g_nInRequest) ++g_nCloseDuringRequest;
    };
    AppHooks.AbortPlay = [] {
        if (g_nInRequest) ++g_nCloseDuringRequest;
        g_bAbort = 1;
    };

    platform::ResetThreadShutdown();
    ASSERT_TRUE(platform::CreateMainWindow(640, 480, MainWndProc));
    bActive = 1;
    bRunning = 1;
    ASSERT_EQ(thGame.Start(GameProc, nullptr), 1);
    PostStartHandshake(thGame);
    uint32_t nDelayUs = rng() % 8000;
    std::thread closer([nDelayUs] {
        std::this_thread::sleep_for(std::chrono::microseconds(nDelayUs));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
    });
    int nCode = platform::RunMessagePump(bActive);
    closer.join();
    platform::DestroyMainWindow();

    EXPECT_EQ(nCode, 0);
    EXPECT_FALSE(thGame.HasThread());
    EXPECT_FALSE(thPause.HasThread());
    EXPECT_FALSE(platform::AnyThreadLeftBehind());
    EXPECT_EQ(g_nCloseDuringRequest.load(), 0);
    AppHooks = tAppHooks();
    bActive = 0;
    bRunning = 0;
    // As the entry's end does; after the check, as the reset forgets threads left behind that have ended.
    platform::SetBoxesAnsweredAtOnce(false);
    platform::ResetThreadShutdown();
}

TEST(ThreadStress, CloseWhileWorkersSendRequests)
{
    tw_test::cTempGameFolder folder;
    // Modest by default; TARNWICK_STRESS_RUNS raises it for the sanitizer runs.
    int nRuns = 20;
    if (const char* sz = std::getenv("TARNWICK_STRESS_RUNS")) nRuns = std::atoi(sz);
    // A worker asked to stop may take longer than the player's second on a
    // busy machine; left behind, it would be the load's fault, not the close's.
    platform::SetThreadExitTimeout(tw_test::kHangSeconds * 1000);
    std::random_device rd;
    uint32_t nBase = rd();
    for (int i = 0; i < nRuns; ++i) {
        SCOPED_TRACE("seed " + std::to_string(nBase + static_cast<uint32_t>(i)));
        RunOnce(nBase + static_cast<uint32_t>(i));
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
    platform::SetThreadExitTimeout(1000);
}

} // namespace
