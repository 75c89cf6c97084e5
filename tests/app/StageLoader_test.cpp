// The stage loader thread: the asking thread keeps taking its messages while
// a stage is read, and a quit during the read ends the wait without cutting
// the read off or losing the quit.
#include "app/MainWindow.h"
#include "app/StageLoader.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"
#include "stagedata/StageLoad.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

constexpr uint32_t UM_TEST_POST = platform::WM_USER + 50;
constexpr uint32_t UM_TEST_SEND = platform::WM_USER + 51;

// Real time, so that a broken loader fails the test instead of hanging it.
using tw_test::WaitUntil;

class cStageLoaderTest : public testing::Test {
protected:
    // A thread asked to stop may take longer than the player's second on a
    // busy machine; left behind, it would be the load's fault, not the loader's.
    void SetUp() override { platform::SetThreadExitTimeout(tw_test::kHangSeconds * 1000); }
    void TearDown() override
    {
        platform::SetThreadExitTimeout(1000);
        platform::CloseMainQueue();
        platform::SetBoxesAnsweredAtOnce(false); // a close turned it on; the entry's end turns it off
        SetStageLoaderRunner(nullptr);
        SetDebugLog(0, "EC_Game.txt");
        EXPECT_FALSE(thLoader.HasThread());
        EXPECT_FALSE(platform::AnyThreadLeftBehind());
    }
    // A stage the player accepts: one placed hero.
    void WriteStage(const char* szName)
    {
        cStage stage;
        cEdChara hero;
        hero.m_nType = 0;
        hero.m_nGraphic = 1;
        stage.m_vChara.push_back(hero);
        ASSERT_EQ(stage.SaveFile(szName), 1);
    }

    tw_test::cTempGameFolder m_folder;
};

TEST_F(cStageLoaderTest, TheCallerServesItsWindowWhileTheStageIsRead)
{
    std::atomic<int> nPosted{0}, nSent{0}, bReading{0};
    platform::OpenMainQueue([&](uint32_t nMsg, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (nMsg == UM_TEST_POST) ++nPosted;
        if (nMsg == UM_TEST_SEND) return ++nSent, 42;
        return 0;
    });
    // A worker asks the window thread for something while the read runs, as
    // a sound request would.
    std::atomic<platform::LRESULT> nAnswer{0};
    std::thread sender([&] {
        if (WaitUntil([&] { return bReading.load() == 1; })) nAnswer = platform::SendMainWindowMessage(UM_TEST_SEND);
    });
    std::thread::id loaderId;
    bool bServed = false;
    const int nResult = RunStageLoader([&] {
        loaderId = std::this_thread::get_id();
        platform::PostMainWindowMessage(UM_TEST_POST);
        bReading = 1;
        // The read ends only once the caller has handled both.
        bServed = WaitUntil([&] { return nPosted.load() == 1 && nSent.load() == 1; });
        return 1;
    });
    platform::CloseMainQueue(); // a sender still waiting gets 0
    sender.join();

    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(bServed);
    EXPECT_EQ(nAnswer.load(), 42);
    EXPECT_NE(loaderId, std::this_thread::get_id());
}

// The window thread at start-up: the quit comes while the stage is read. The
// read goes to its end, StartStagePlay gives up with the debug line, and the
// quit is posted again for the pump.
TEST_F(cStageLoaderTest, AQuitDuringTheReadEndsTheStartAndStaysPosted)
{
    InstallProjectPalettes(); // the running stage record is Stage
    WriteStage("a.stg4_834");
    m_folder.WriteFile("EC_Game.txt", "");
    SetDebugLog(1, "EC_Game.txt");
    InstallStageLoader();
    platform::OpenMainQueue([](uint32_t nMsg, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (nMsg == UM_TEST_POST) platform::PostQuitMessage(5);
        return 0;
    });

    // Without a quit the stage comes in through the thread.
    Stage.m_vChara.clear();
    EXPECT_EQ(StartStagePlay("a.stg4_834", 0, &StageSnapshot, &HeroDef), 1);
    for (auto& b : tw_test::TakeBoxes()) ADD_FAILURE() << b.strText;
    EXPECT_EQ(Stage.m_bLoaded, 1);
    EXPECT_EQ(Stage.FindHero(), 0);
    EXPECT_FALSE(thLoader.HasThread());

    std::atomic<int> bStopSeen{0}, bReadDone{0};
    SetStageLoaderRunner([&](const std::function<int()>& fnLoad) {
        return RunStageLoader([&] {
            // The window takes this in the middle of the read and quits; the
            // stop then reaches the loader's own queue.
            platform::PostMainWindowMessage(UM_TEST_POST);
            bStopSeen = WaitUntil([] { return platform::IsQuitPosted(); }) ? 1 : 0;
            int bOk = fnLoad();
            bReadDone = 1;
            return bOk;
        });
    });
    Stage.m_vChara.clear();
    EXPECT_EQ(StartStagePlay("a.stg4_834", 0, nullptr, nullptr), 0);
    EXPECT_EQ(bStopSeen.load(), 1);
    EXPECT_EQ(bReadDone.load(), 1);
    EXPECT_EQ(Stage.m_bLoaded, 1); // the record was read whole, not left half-written
    int nCode = 0;
    EXPECT_TRUE(platform::TakeQuitMessage(nCode));
    EXPECT_EQ(nCode, 5);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_NE(m_folder.ReadFile("EC_Game.txt").find("msg.message == WM_QUIT\n"), std::string::npos);
}

// The game thread starting the next stage: WM_QUIT to it during the read.
TEST_F(cStageLoaderTest, AWorkerEndsItsWaitOnQuitAndKeepsTheQuit)
{
    static std::atomic<int> s_bReading, s_bReadDone, s_nResult, s_bQuitKept;
    s_bReading = s_bReadDone = s_bQuitKept = 0;
    s_nResult = -1;
    auto proc = [](void*) -> uint32_t {
        s_nResult = RunStageLoader([] {
            s_bReading = 1;
            WaitUntil([] { return platform::IsQuitPosted(); });
            s_bReadDone = 1;
            return 1;
        });
        s_bQuitKept = platform::IsQuitPosted() ? 1 : 0;
        return 0;
    };
    ASSERT_EQ(thGame.Start(proc, nullptr), 1);
    ASSERT_TRUE(WaitUntil([] { return s_bReading.load() == 1; }));
    platform::PostThreadMessage(thGame.GetThreadId(), platform::WM_QUIT);
    thGame.Join();
    EXPECT_EQ(s_nResult.load(), 0);
    EXPECT_EQ(s_bReadDone.load(), 1);
    EXPECT_EQ(s_bQuitKept.load(), 1);
}

// The player closes while the game thread keeps starting stages: the closing
// sequence stops the loader, then the game thread; every run ends with every
// thread stopped, and no read is cut off.
std::atomic<int> g_nReadsBegun{0}, g_nReadsDone{0}, g_nQuitResults{0};

uint32_t LoadingGameProc(void* pArg)
{
    const uint32_t nSeed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pArg));
    std::mt19937 rng(nSeed);
    for (;;) {
        platform::tPostedMessage msg;
        if (platform::PeekThreadMessage(msg) && msg.nMsg == platform::WM_QUIT) return 1;
        const int nSpinUs = static_cast<int>(rng() % 3000);
        const int nResult = RunStageLoader([nSpinUs] {
            ++g_nReadsBegun;
            std::this_thread::sleep_for(std::chrono::microseconds(nSpinUs));
            ++g_nReadsDone;
            return 1;
        });
        if (nResult == 0) ++g_nQuitResults;
    }
}

TEST_F(cStageLoaderTest, CloseWhileTheGameThreadLoadsStages)
{
    int nRuns = 20;
    if (const char* sz = std::getenv("TARNWICK_STRESS_RUNS")) nRuns = std::atoi(sz);
    const uint32_t nBase = std::random_device()();
    for (int i = 0; i < nRuns; ++i) {
        const uint32_t nSeed = nBase + static_cast<uint32_t>(i);
        SCOPED_TRACE("seed " + std::to_string(nSeed));
        std::mt19937 rng(nSeed);
        g_nReadsBegun = g_nReadsDone = 0;
        platform::ResetThreadShutdown();
        ASSERT_TRUE(platform::CreateMainWindow(640, 480, MainWndProc));
        bActive = 1;
        bRunning = 1;
        ASSERT_EQ(thGame.Start(LoadingGameProc, reinterpret_cast<void*>(static_cast<uintptr_t>(nSeed))), 1);
        PostStartHandshake(thGame);
        const uint32_t nDelayUs = rng() % 10000;
        std::thread closer([nDelayUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(nDelayUs));
            platform::PostMainWindowMessage(platform::WM_CLOSE);
        });
        const int nCode = platform::RunMessagePump(bActive);
        closer.join();
        platform::DestroyMainWindow();
        bActive = 0;
        bRunning = 0;

        EXPECT_EQ(nCode, 0);
        EXPECT_FALSE(thGame.HasThread());
        EXPECT_FALSE(thLoader.HasThread());
        EXPECT_FALSE(platform::AnyThreadLeftBehind());
        EXPECT_EQ(g_nReadsBegun.load(), g_nReadsDone.load());
        if (HasFailure()) break;
    }
    platform::ResetThreadShutdown();
}

} // namespace
