#include "platform/messages.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class MainQueueTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (platform::IsMainQueueOpen()) platform::CloseMainQueue();
        platform::SetMainWindowPoster(nullptr);
        platform::TakeRecordedMessages();
    }
};

TEST_F(MainQueueTest, PostsAreRecordedBeforeTheQueueOpens)
{
    platform::SetMainWindowPoster(nullptr);
    platform::TakeRecordedMessages();
    platform::PostMainWindowMessage(platform::WM_CLOSE, 1, 2);
    auto v = platform::TakeRecordedMessages();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].nMsg, platform::WM_CLOSE);
    EXPECT_EQ(v[0].wParam, 1u);
}

TEST_F(MainQueueTest, SendRunsInlineOnTheMainThreadAndIsServedForOthers)
{
    std::vector<uint32_t> vSeen;
    std::thread::id procThread;
    platform::OpenMainQueue([&](uint32_t nMsg, platform::WPARAM w, platform::LPARAM) -> platform::LRESULT {
        vSeen.push_back(nMsg);
        procThread = std::this_thread::get_id();
        return static_cast<platform::LRESULT>(w * 2);
    });
    EXPECT_EQ(platform::SendMainWindowMessage(platform::WM_USER, 21), 42);
    EXPECT_EQ(procThread, std::this_thread::get_id());

    std::atomic<platform::LRESULT> nResult{0};
    std::thread worker([&] { nResult = platform::SendMainWindowMessage(platform::WM_USER + 1, 5); });
    while (!platform::ServeSentMessages()) platform::Sleep(1);
    worker.join();
    EXPECT_EQ(nResult.load(), 10);
    EXPECT_EQ(procThread, std::this_thread::get_id()); // served on the main thread
    EXPECT_EQ(vSeen, (std::vector<uint32_t>{platform::WM_USER, platform::WM_USER + 1}));
}

TEST_F(MainQueueTest, PostsWaitForThePumpAndCloseReleasesSenders)
{
    platform::OpenMainQueue([](uint32_t, platform::WPARAM, platform::LPARAM) -> platform::LRESULT { return 7; });
    EXPECT_TRUE(platform::PostMainWindowMessage(platform::WM_CLOSE));
    EXPECT_FALSE(platform::ServeSentMessages()); // serving sends never takes a post
    platform::tPostedMessage msg;
    ASSERT_TRUE(platform::TakePostedMessage(msg));
    EXPECT_EQ(msg.nMsg, platform::WM_CLOSE);

    std::atomic<int> bReturned{0};
    std::atomic<platform::LRESULT> nResult{-1};
    std::thread worker([&] {
        nResult = platform::SendMainWindowMessage(platform::WM_USER);
        bReturned = 1;
    });
    platform::Sleep(20); // the request is waiting (or about to): never served
    platform::CloseMainQueue();
    worker.join();
    EXPECT_EQ(bReturned.load(), 1);
    EXPECT_EQ(nResult.load(), 0);
    EXPECT_FALSE(platform::PostMainWindowMessage(platform::WM_CLOSE)); // the window is gone
    EXPECT_EQ(platform::SendMainWindowMessage(platform::WM_USER), 0);
}

TEST(ThreadQueue, QuitIsStickyAndComesFirst)
{
    uint32_t nId = platform::CreateThreadQueue();
    EXPECT_FALSE(platform::PostThreadMessage(nId + 1000, platform::WM_APP));
    std::vector<uint32_t> vSeen;
    std::thread worker([&] {
        platform::BindThreadQueue(nId);
        platform::tPostedMessage msg;
        while (!platform::IsQuitPosted()) platform::Sleep(1);
        for (int i = 0; i < 3 && platform::PeekThreadMessage(msg); ++i) vSeen.push_back(msg.nMsg);
    });
    EXPECT_TRUE(platform::PostThreadMessage(nId, platform::WM_APP));
    EXPECT_TRUE(platform::PostThreadMessage(nId, platform::WM_QUIT));
    worker.join();
    platform::ReleaseThreadQueue(nId);
    EXPECT_EQ(vSeen, (std::vector<uint32_t>{platform::WM_QUIT, platform::WM_QUIT, platform::WM_QUIT}));
}

TEST(ThreadQueue, SuspendGateHoldsUntilResumedOrQuit)
{
    uint32_t nId = platform::CreateThreadQueue();
    EXPECT_EQ(platform::SuspendThreadQueue(nId), 0);
    EXPECT_EQ(platform::SuspendThreadQueue(nId), 1);
    std::atomic<int> nPassed{0};
    std::thread worker([&] {
        platform::BindThreadQueue(nId);
        platform::WaitWhileSuspended();
        nPassed = 1;
    });
    EXPECT_EQ(platform::ResumeThreadQueue(nId), 2);
    platform::Sleep(10);
    EXPECT_EQ(nPassed.load(), 0); // still suspended once
    platform::PostThreadMessage(nId, platform::WM_QUIT);
    worker.join();
    EXPECT_EQ(nPassed.load(), 1); // a quit opens the gate
    platform::ReleaseThreadQueue(nId);
    EXPECT_EQ(platform::SuspendThreadQueue(nId), -1);
}

} // namespace
