// The play scene's states: fade-in, ready captions, and the nested hold loop
// that the waiting commands run.
#include "PlayTestEnv.h"

#include "app/AppHooks.h"
#include "platform/input.h"
#include "platform/messages.h"

using namespace play_test;

// With the fade step 10 the fade covers 90 degrees in 9 frames and reports
// completion on the 10th; Init runs in the first.
TEST_F(cPlayTest, FadeInTakesTenFrames)
{
    MakeStage(20, 15);
    auto scene = std::make_unique<cCountingScene>();
    for (int i = 0; i < 9; ++i) scene->Run();
    EXPECT_EQ(scene->m_nState, cPlayScene::STATE_FADEIN);
    scene->Run();
    EXPECT_EQ(scene->m_nState, cPlayScene::STATE_READY);
}

namespace {

// Frames the ready state runs before play: each caption shows for 79 frames
// and the frame after the last caption enters play.
int ReadyFrames(cPlayScene& scene)
{
    scene.m_nState = cPlayScene::STATE_READY;
    int n = 0;
    while (scene.m_nState == cPlayScene::STATE_READY && n < 1000) {
        scene.Run();
        ++n;
    }
    return n;
}

} // namespace

TEST_F(cPlayTest, ReadyCaptionsShowForSeventyNineFramesEach)
{
    struct tCase {
        int32_t bStage, bStart, bTestPlay, bAtStart, nTitleChoice, nFrames;
    };
    const tCase cases[] = {
        {0, 0, 0, 0, 3, 1},   // no caption: play on the next frame
        {1, 0, 0, 0, 3, 80},  // the stage caption
        {0, 1, 0, 0, 3, 80},  // the start caption
        {1, 1, 0, 0, 3, 159}, // one after the other
        {1, 1, 1, 1, 3, 1},   // the editor's test play shows none
        {1, 1, 1, 0, 3, 159}, // test play needs the stage given at start as well
        {0, 0, 0, 0, 4, 80},  // the replay caption
        {1, 0, 0, 0, 4, 80},  // in its place, not before the stage caption
        {0, 1, 0, 0, 4, 159}, // then the start caption
        {1, 1, 0, 0, 4, 159},
    };
    for (const tCase& c : cases) {
        MakeStage(20, 15);
        Stage.m_bReady1 = c.bStage;
        Stage.m_bReady2 = c.bStart;
        bTestPlay = c.bTestPlay;
        g_bStageAtStart = c.bAtStart;
        SceneManager.m_nTitleChoice = c.nTitleChoice;
        cPlayScene& scene = Start();
        EXPECT_EQ(ReadyFrames(scene), c.nFrames) << c.bStage << c.bStart << c.bTestPlay << c.bAtStart;
        EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PLAY);
    }
}

namespace {

// The hold loop's frames on this thread: a queue of its own, a frame count
// through the frame-start hook, and scripted keys by frame.
class HoldLoopTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        m_nQueue = platform::CreateThreadQueue();
        platform::BindThreadQueue(m_nQueue);
        bActive = 1;
        AppHooks.BeginFrame = [this] {
            ++m_nFrames;
            if (m_fnKeys) m_fnKeys(m_nFrames);
            return true;
        };
    }
    void TearDown() override
    {
        AppHooks.BeginFrame = nullptr;
        platform::test_input::ClearOverrides();
        platform::ReleaseThreadQueue(m_nQueue);
        bActive = 0;
        cPlayTest::TearDown();
    }

    uint32_t m_nQueue = 0;
    int m_nFrames = 0;
    std::function<void(int)> m_fnKeys;
};

} // namespace

// A timed hold of 60 frames draws 60 frames and ends on the 61st pass; the
// stage stands and controller 0 keeps its own history.
TEST_F(HoldLoopTest, TimedHoldKeepsTheStageAndTheController)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    cInputState& in = vController.At(0);
    in.m_wButton = 1;
    in.RecordHistory();
    in.RecordHistory();
    const cInputState before = in;
    const int32_t nFrame = scene.m_World.m_nFrameCount;
    scene.m_World.m_Wait.Set(4, 0, 60, 0);
    EXPECT_EQ(scene.RunHoldLoop(), 1);
    EXPECT_EQ(m_nFrames, 61);
    EXPECT_EQ(scene.m_World.m_nFrameCount, nFrame);
    EXPECT_EQ(in.m_wButton, before.m_wButton);
    EXPECT_EQ(in.m_nButtonHistoryPos, before.m_nButtonHistoryPos);
    EXPECT_EQ(in.GetHistory(1, 0), before.GetHistory(1, 0));
    EXPECT_EQ(in.GetHistory(1, 1), before.GetHistory(1, 1));
}

// A key wait ignores the keys for 10 frames, then ends on a fresh press of
// the decide button (Z), and the held button is kept from play afterwards.
TEST_F(HoldLoopTest, KeyWaitEndsOnAFreshDecidePress)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    // Z held from the start: not a fresh press; released at 13, pressed again at 15.
    m_fnKeys = [](int n) { platform::test_input::SetKey('Z', n < 13 || n >= 15); };
    scene.m_World.m_Wait.Set(1, 1, 0, 0);
    EXPECT_EQ(scene.m_World.m_Wait.m_nDelay, 10);
    EXPECT_EQ(scene.RunHoldLoop(), 1);
    EXPECT_EQ(m_nFrames, 15);
    EXPECT_EQ(scene.m_bHoldButtons, 1);
}

// A close during the hold ends it at once; the next play frame closes again.
TEST_F(HoldLoopTest, CloseEndsTheHoldAndThePlayClosesAgain)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    m_fnKeys = [this](int n) {
        if (n == 5) platform::PostThreadMessage(m_nQueue, platform::WM_QUIT);
    };
    scene.m_World.m_Wait.Set(4, 0, 1000, 0);
    EXPECT_EQ(scene.RunHoldLoop(), 1);
    EXPECT_EQ(m_nFrames, 5);
    EXPECT_EQ(scene.m_bExitRequest.load(), 1);
    // A second hold does not start.
    EXPECT_EQ(scene.RunHoldLoop(), 0);
    platform::TakeRecordedMessages();
    scene.m_nState = cPlayScene::STATE_PLAY;
    scene.Run();
    bool bClose = false;
    for (const auto& msg : platform::TakeRecordedMessages()) bClose = bClose || msg.nMsg == platform::WM_CLOSE;
    EXPECT_TRUE(bClose);
}
