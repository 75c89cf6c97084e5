#include "platform/thread.h"

#include "platform/clock.h"
#include "platform/report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

std::atomic<int> g_nFrames{0};

// A worker in the shape of the game loop: quit ends it, the gate is checked each frame.
uint32_t FrameLoop(void*)
{
    for (;;) {
        platform::tPostedMessage msg;
        if (platform::PeekThreadMessage(msg)) {
            if (msg.nMsg == platform::WM_QUIT) return 1;
            continue;
        }
        platform::WaitWhileSuspended();
        ++g_nFrames;
        platform::Sleep(1);
    }
}

std::atomic<int> g_bRelease{0};
uint32_t IgnoresQuit(void*)
{
    while (!g_bRelease) platform::Sleep(1);
    return 0;
}

uint32_t EndsAtOnce(void*) { return 0; }

TEST(Thread, IdleInstanceOperationsPass)
{
    platform::cThread th("idle");
    EXPECT_FALSE(th.HasThread());
    EXPECT_EQ(th.Suspend(), 1);
    EXPECT_EQ(th.Resume(), 1);
    th.Exit();
    th.Join();
    EXPECT_FALSE(th.HasThread());
}

TEST(Thread, ExitEndsAThreadSuspendedTwice)
{
    platform::ResetThreadShutdown();
    platform::cThread th("worker");
    ASSERT_EQ(th.Start(FrameLoop, nullptr), 1);
    EXPECT_TRUE(platform::PostThreadMessage(th.GetThreadId(), platform::WM_APP)); // the handshake succeeds at once
    th.Suspend();
    th.Suspend();
    th.Exit(); // the quit opens the gate; no killing needed
    EXPECT_FALSE(th.HasThread());
    EXPECT_FALSE(platform::AnyThreadLeftBehind());
}

TEST(Thread, JoinOnAnEndedThreadReturns)
{
    platform::ResetThreadShutdown();
    platform::cThread th("short");
    ASSERT_EQ(th.Start(EndsAtOnce, nullptr), 1);
    th.Join();
    EXPECT_FALSE(th.HasThread());
    th.Join();
}

TEST(Thread, StartOverARunningThreadIsRefusedAndOverAnEndedOneJoinsIt)
{
    platform::ResetThreadShutdown();
    platform::cThread th("again");
    ASSERT_EQ(th.Start(FrameLoop, nullptr), 1);
    uint32_t nFirst = th.GetThreadId();
    EXPECT_EQ(th.Start(FrameLoop, nullptr), 0);
    EXPECT_EQ(th.GetThreadId(), nFirst);
    th.Exit();
    ASSERT_EQ(th.Start(EndsAtOnce, nullptr), 1);
    while (!th.HasEnded()) platform::Sleep(1);
    EXPECT_EQ(th.Start(EndsAtOnce, nullptr), 1);
    th.Join();
    EXPECT_FALSE(th.HasThread());
}

TEST(Thread, NoStartOnceShutdownBegan)
{
    platform::BeginThreadShutdown();
    platform::cThread th("late");
    EXPECT_EQ(th.Start(EndsAtOnce, nullptr), 0);
    EXPECT_FALSE(th.HasThread());
    platform::ResetThreadShutdown();
}

TEST(Thread, AThreadThatIgnoresQuitIsLeftBehindNotDestroyed)
{
    platform::ResetThreadShutdown();
    platform::SetThreadExitTimeout(50);
    {
        platform::cThread th("stubborn");
        ASSERT_EQ(th.Start(IgnoresQuit, nullptr), 1);
        th.Exit();
        EXPECT_FALSE(th.HasThread());
        EXPECT_TRUE(platform::AnyThreadLeftBehind());
    } // the object goes; the detached thread runs on
    g_bRelease = 1;
    platform::Sleep(20);
    platform::SetThreadExitTimeout(1000);
}

// A handle wait with a time-out: it answers at the end, in real time, and
// leaves a virtual clock where it was, so a headless run stays the same
// however long a worker takes.
TEST(Thread, WaitForEndTimesOutThenSeesTheEnd)
{
    platform::cThread th("waited");
    EXPECT_TRUE(th.WaitForEnd(0)); // idle
    g_bRelease = 0;
    ASSERT_EQ(th.Start(IgnoresQuit, nullptr), 1);
    platform::UseVirtualClock(1000);
    EXPECT_FALSE(th.WaitForEnd(5));
    EXPECT_EQ(platform::GetTicks64(), 1000u);
    g_bRelease = 1;
    EXPECT_TRUE(th.WaitForEnd(10000));
    EXPECT_TRUE(th.HasEnded());
    platform::UseRealClock();
    th.Join();
    EXPECT_FALSE(th.HasThread());
}

uint32_t JoinsItself(void* pArg)
{
    auto& self = *static_cast<platform::cThread*>(pArg);
    while (!self.HasThread()) platform::Sleep(1); // its starter has not stored the handle yet
    self.Join();
    return 0;
}

// A thread cannot wait for its own end: its Join on itself returns at once,
// the handle kept for its starter's Join.
TEST(Thread, AThreadJoiningItselfGoesOn)
{
    platform::ResetThreadShutdown();
    platform::SetThreadExitTimeout(50);
    platform::cThread self("self");
    ASSERT_EQ(self.Start(JoinsItself, &self), 1);
    const bool bEnded = self.WaitForEnd(10000);
    platform::SetThreadExitTimeout(1000);
    ASSERT_TRUE(bEnded);
    EXPECT_TRUE(self.HasThread());
    self.Join();
    EXPECT_FALSE(self.HasThread());
}

// The trace of a stop, as the debug log takes it while it is on.
std::mutex g_traceMutex;
std::vector<std::string> g_vTrace;
void TakeTrace(const char* szLine)
{
    std::lock_guard lock(g_traceMutex);
    g_vTrace.emplace_back(szLine);
}
std::vector<std::string> TraceSoFar()
{
    std::lock_guard lock(g_traceMutex);
    return std::exchange(g_vTrace, {});
}

uint32_t StopsItself(void* pArg)
{
    auto& self = *static_cast<platform::cThread*>(pArg);
    while (!self.HasThread()) platform::Sleep(1); // its starter has not stored the handle yet
    self.Exit();
    platform::tPostedMessage msg;
    while (!platform::PeekThreadMessage(msg) || msg.nMsg != platform::WM_QUIT) platform::Sleep(1);
    return 0;
}

// Exit writes "Exit A" before the quit is posted, "Exit B" and "Exit C" after
// it, "Exit D" before the handle is given up (joined, or left behind) and
// "Exit E" at its end; a thread that stops itself keeps its handle (no D); an
// idle instance writes nothing. With the log off nothing is written at all.
TEST(Thread, ExitTracesItsStepsToTheDebugLog)
{
    const std::vector<std::string> kJoined = {"Exit A", "Exit B", "Exit C", "Exit D", "Exit E"};
    platform::ResetThreadShutdown();
    platform::SetThreadExitTimeout(50);
    platform::SetDebugSink(TakeTrace);
    TraceSoFar();

    platform::cThread idle("idle");
    idle.Exit();
    EXPECT_EQ(TraceSoFar(), std::vector<std::string>{});

    platform::cThread worker("worker");
    ASSERT_EQ(worker.Start(FrameLoop, nullptr), 1);
    worker.Exit();
    EXPECT_EQ(TraceSoFar(), kJoined);

    platform::cThread self("self");
    ASSERT_EQ(self.Start(StopsItself, &self), 1);
    self.Join();
    EXPECT_EQ(TraceSoFar(), (std::vector<std::string>{"Exit A", "Exit B", "Exit C", "Exit E"}));

    g_bRelease = 0;
    platform::cThread stubborn("stubborn");
    ASSERT_EQ(stubborn.Start(IgnoresQuit, nullptr), 1);
    stubborn.Exit();
    EXPECT_TRUE(platform::AnyThreadLeftBehind());
    EXPECT_EQ(TraceSoFar(), kJoined);
    g_bRelease = 1;

    platform::SetDebugSink(nullptr);
    ASSERT_EQ(worker.Start(FrameLoop, nullptr), 1);
    worker.Exit();
    EXPECT_EQ(TraceSoFar(), std::vector<std::string>{});
    platform::SetThreadExitTimeout(1000);
    while (platform::AnyThreadLeftBehindRunning()) platform::Sleep(1);
    platform::ResetThreadShutdown();
}

} // namespace
