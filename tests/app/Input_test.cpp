#include "app/Input.h"
#include "app/KeyConfig.h"
#include "platform/input.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

// Each test starts from the fixed layout with nothing held.
class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::test_input::ClearOverrides();
        platform::ReleaseAllKeys();
        SetDefaultKeyConfig(KeyConfig);
        ctl.SetButtonMasks();
        ctl.SetKeyRepeat(18, 6);
    }
    void TearDown() override
    {
        platform::test_input::ClearOverrides();
        SetDefaultKeyConfig(KeyConfig);
    }
    static void Hold(std::initializer_list<int> keys, bool bHeld = true)
    {
        for (int vk : keys) platform::test_input::SetKey(vk, bHeld);
    }
    static void Joy(uint32_t x, uint32_t y, uint32_t buttons = 0)
    {
        platform::tJoyState s;
        s.dwXpos = x;
        s.dwYpos = y;
        s.dwButtons = buttons;
        platform::test_input::SetJoystick(0, &s);
    }
    cInputState ctl;
};

TEST_F(InputTest, FreshControllerAndReset)
{
    cInputState fresh;
    EXPECT_EQ(fresh.m_vDirCmd.size(), 10u);
    EXPECT_EQ(fresh.m_vButtonCmd.size(), 9u);
    for (const auto& buf : fresh.m_vDirCmd) EXPECT_EQ(buf.size(), 32u);
    EXPECT_EQ(fresh.m_nRepeatInterval, 0);
    EXPECT_EQ(fresh.m_nDirNumber, 0);

    ctl.m_wDir = 6;
    ctl.m_wButton = 3;
    ctl.RecordHistory();
    ctl.UpdateCommandBuffers();
    ctl.Reset();
    EXPECT_EQ(ctl.m_wDir, 0);
    EXPECT_EQ(ctl.m_nDirNumber, 5);
    EXPECT_EQ(ctl.m_wButton, 0);
    EXPECT_EQ(ctl.m_nDirHistoryPos, 0);
    EXPECT_EQ(ctl.m_aDirHistory[1].nFrames, 0);
    EXPECT_EQ(ctl.m_vDirCmd.At(7).At(0).bOn, 0);
    EXPECT_EQ(ctl.m_vDirCmd.At(7).At(0).nFrames, 0);
    EXPECT_EQ(ctl.m_awJoyButtonMask[7], 128);
}

// The controller list as the program starts: one controller, with its 10
// direction and 9 button command buffers of 32 runs {0, 0} each.
TEST(InputGlobals, TheControllerListHoldsOneControllerWithItsCommandBuffers)
{
    ASSERT_EQ(vController.size(), 1u);
    const cInputState& in = vController[0];
    ASSERT_EQ(in.m_vDirCmd.size(), 10u);
    ASSERT_EQ(in.m_vButtonCmd.size(), 9u);
    for (const auto* pList : {&in.m_vDirCmd, &in.m_vButtonCmd})
        for (const auto& buffer : *pList) {
            ASSERT_EQ(buffer.size(), 32u);
            for (const INPUTRUN& run : buffer) EXPECT_TRUE(run.bOn == 0 && run.nFrames == 0);
        }
}

TEST_F(InputTest, FixedLayoutKeys)
{
    struct tCase {
        std::vector<int> keys;
        uint16_t wDir, wButton;
        int32_t nNumber;
    };
    const tCase cases[] = {
        {{}, 0, 0, 5},
        {{VK_LEFT}, 1, 0, 4},
        {{VK_LEFT, VK_RIGHT}, 3, 0, 5}, // each arrow on its own
        {{VK_UP, VK_DOWN}, 12, 0, 5},
        {{VK_RIGHT, VK_DOWN}, 10, 0, 9},
        {{VK_LEFT, VK_UP}, 5, 0, 1},
        {{'Z', 'F'}, 0, 0x81, 5},
        {{'X', 'C', 'V', 'A', 'S', 'D'}, 0, 0x7E, 5},
        {{'Q', 'B'}, 0, 0, 5},
    };
    for (const auto& c : cases) {
        platform::test_input::ClearOverrides();
        for (int vk : c.keys) platform::test_input::SetKey(vk, true);
        EXPECT_EQ(ctl.UpdateFixed(0, 3, 60), 1);
        EXPECT_EQ(ctl.m_wDir, c.wDir) << c.keys.size();
        EXPECT_EQ(ctl.m_wButton, c.wButton);
        EXPECT_EQ(ctl.m_nDirNumber, c.nNumber);
    }
    KeyConfig.bUseConfig = 1;
    ctl.m_wDir = 7;
    EXPECT_EQ(ctl.UpdateFixed(0, 3, 60), 0);
    EXPECT_EQ(ctl.m_wDir, 7);
}

TEST_F(InputTest, FixedLayoutJoystickThresholdsAndPriority)
{
    struct tCase {
        uint32_t x, y;
        uint16_t wDir;
        int32_t nNumber;
    };
    const tCase cases[] = {
        {10000, 32768, 1, 4}, {10001, 32768, 0, 5}, {55535, 32768, 2, 6}, {55534, 32768, 0, 5},
        {32768, 0, 4, 2},     {32768, 65535, 8, 8}, {0, 65535, 9, 7},     {65535, 0, 6, 3},
    };
    for (const auto& c : cases) {
        Joy(c.x, c.y);
        ctl.UpdateFixed(0, 3, 60);
        EXPECT_EQ(ctl.m_wDir, c.wDir) << c.x << "," << c.y;
        EXPECT_EQ(ctl.m_nDirNumber, c.nNumber) << c.x << "," << c.y;
    }

    // A joystick direction hides the arrows; its buttons leave them alone.
    Hold({VK_RIGHT, 'Z'});
    Joy(0, 32768, 0x2);
    ctl.UpdateFixed(0, 3, 60);
    EXPECT_EQ(ctl.m_wDir, 1);
    EXPECT_EQ(ctl.m_wButton, 2);
    Joy(32768, 32768, 0x2);
    ctl.UpdateFixed(0, 3, 60);
    EXPECT_EQ(ctl.m_wDir, 2);
    EXPECT_EQ(ctl.m_wButton, 2);
    Joy(32768, 32768, 0);
    ctl.UpdateFixed(0, 3, 60);
    EXPECT_EQ(ctl.m_wButton, 1);

    // Mode 1 reads the joystick only.
    Joy(32768, 32768, 0);
    ctl.m_wDir = 0;
    ctl.UpdateFixed(0, 1, 60);
    EXPECT_EQ(ctl.m_wDir, 0);
    EXPECT_EQ(ctl.m_wButton, 0);
}

TEST_F(InputTest, AbsentJoystickIsPolledOnceEvery121Frames)
{
    platform::test_input::SetJoystick(0, nullptr);
    std::vector<int> vPolls;
    for (int f = 0; f < 300; ++f) {
        int32_t nBefore = ctl.m_anJoyRetry[0];
        ctl.UpdateFixed(0, 3, 60);
        if (nBefore == 0) vPolls.push_back(f);
    }
    EXPECT_EQ(vPolls, (std::vector<int>{0, 121, 242}));
    EXPECT_EQ(ctl.m_abJoyReady[0], 0);

    // Plugged in during the pause: found at the next poll.
    Joy(0, 32768);
    for (int f = 300; f < 364; ++f) ctl.UpdateFixed(0, 3, 60);
    EXPECT_EQ(ctl.m_wDir, 1);
    EXPECT_EQ(ctl.m_abJoyReady[0], 1);
}

TEST_F(InputTest, ConfiguredLayout)
{
    SetDefaultKeyConfig(KeyConfig);
    KeyConfig.bUseConfig = 1;
    KeyConfig.nJoyCount = 2;
    KeyConfig.aEntry[4] = {1, 0x0004, 0};    // button 1: joystick 1 button bit 2
    KeyConfig.aEntry[5] = {0, kJoyXLow, 0};  // button 2: joystick 0 left (also button bit 8)
    KeyConfig.aEntry[6] = {2, 0xFFFF, 0};    // button 3: joystick 2, beyond the count
    KeyConfig.aEntry[7] = {8, 'Q', 0};       // button 4: Q

    platform::tJoyState j1;
    j1.dwButtons = 0x4;
    platform::test_input::SetJoystick(1, &j1);
    // Joystick 0 absent: joystick 1 is still read.
    Hold({VK_LEFT, VK_RIGHT, VK_DOWN, 'Q'});
    EXPECT_EQ(ctl.UpdateConfigured(1, 60), 1);
    EXPECT_EQ(ctl.m_wDir, 1 | 8); // left wins over right
    EXPECT_EQ(ctl.m_nDirNumber, 7);
    EXPECT_EQ(ctl.m_wButton, 0x1 | 0x8);

    Hold({VK_LEFT, VK_RIGHT, VK_DOWN, 'Q'}, false);
    Hold({VK_UP, VK_DOWN, VK_RIGHT});
    platform::tJoyState j0;
    j0.dwButtons = 0x100; // the bit of the X-low code
    platform::test_input::SetJoystick(0, &j0);
    for (int i = 0; i < 130; ++i) ctl.UpdateConfigured(1, 60); // past joystick 0's pause
    EXPECT_EQ(ctl.m_wDir, 2 | 4);
    EXPECT_EQ(ctl.m_nDirNumber, 3);
    EXPECT_EQ(ctl.m_wButton, 0x1 | 0x2);

    KeyConfig.nEntryCount = 5; // one button
    EXPECT_EQ(ctl.UpdateConfigured(1, 60), 1);
    EXPECT_EQ(ctl.m_wButton, 0x1);

    KeyConfig.bUseConfig = 0;
    EXPECT_EQ(ctl.UpdateConfigured(1, 60), 0);
    EXPECT_EQ(ctl.m_wButton, 0x1);

    // Joystick counts from the file beyond the numbers a joystick can have:
    // the polls stay within those numbers, and no joystick above them answers.
    KeyConfig.bUseConfig = 1;
    KeyConfig.aEntry[4] = {900, 0xFFFF, 0};
    for (int32_t nCount : {1000, -5}) {
        KeyConfig.nJoyCount = nCount;
        EXPECT_EQ(ctl.UpdateConfigured(1, 60), 1) << nCount;
        EXPECT_EQ(ctl.m_wButton, 0) << nCount;
    }
}

TEST_F(InputTest, JoyAxisPressedAndDirNumber)
{
    platform::tJoyState s;
    s.dwXpos = 10000;
    s.dwYpos = 55535;
    EXPECT_EQ(cInputState::JoyAxisPressed(s, 256), 1);
    EXPECT_EQ(cInputState::JoyAxisPressed(s, 512), 0);
    EXPECT_EQ(cInputState::JoyAxisPressed(s, 1024), 0);
    EXPECT_EQ(cInputState::JoyAxisPressed(s, 2048), 1);
    EXPECT_EQ(cInputState::JoyAxisPressed(s, 4096), 0);
    const int32_t aExpected[16] = {5, 4, 6, 4, 2, 1, 3, 1, 8, 7, 9, 7, 2, 1, 3, 1};
    for (uint16_t w = 0; w < 16; ++w) EXPECT_EQ(cInputState::GetDirNumber(w), aExpected[w]) << w;
}

// Frames counted from the press of a held direction at which it passes.
std::vector<int> RepeatFrames(cInputState& ctl, uint16_t wHeld, int nFrames, uint16_t wBits)
{
    std::vector<int> v;
    for (int f = 0; f < nFrames; ++f) {
        ctl.m_wDir = wHeld;
        ctl.RepeatDirections();
        if (ctl.m_wDir & wBits) v.push_back(f);
    }
    return v;
}

TEST_F(InputTest, KeyRepeat)
{
    const std::vector<int> expected{0, 18, 24, 30, 36};
    EXPECT_EQ(RepeatFrames(ctl, 1, 40, 1), expected);

    // Releasing restarts the count; a change from left to right passes at once.
    ctl.m_wDir = 0;
    ctl.RepeatDirections();
    EXPECT_EQ(RepeatFrames(ctl, 2, 19, 2), (std::vector<int>{0, 18}));
    EXPECT_EQ(RepeatFrames(ctl, 1, 1, 1), (std::vector<int>{0}));

    // A diagonal repeats both halves on the same frames; changing the vertical
    // half leaves the horizontal count running.
    ctl.m_wDir = 0;
    ctl.RepeatDirections();
    EXPECT_EQ(RepeatFrames(ctl, 5, 25, 4), (std::vector<int>{0, 18, 24}));
    ctl.m_wDir = 9;
    ctl.RepeatDirections();
    EXPECT_EQ(ctl.m_wDir, 8);
    EXPECT_EQ(ctl.m_wDirLog & 0xFF, 0x59);

    // A controller never given a repeat setting passes every frame.
    cInputState plain;
    EXPECT_EQ(RepeatFrames(plain, 1, 4, 1), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(InputTest, OneShotLatch)
{
    // Per frame: buttons held -> buttons passed, mask 3.
    struct tFrame {
        uint16_t wHeld, wPassed;
        int32_t nLatch;
    };
    const tFrame frames[] = {
        {0x1, 0x1, 1}, {0x1, 0x0, 1}, {0x1, 0x0, 1}, {0x3, 0x0, 1}, // button 2 while 1 is held
        {0x2, 0x0, 1}, {0x0, 0x0, 0}, {0x2, 0x2, 1}, {0x6, 0x4, 1}, // button 3 is outside the mask
        {0x4, 0x4, 0}, {0x3, 0x3, 1}, {0x0, 0x0, 0},
    };
    int nFrame = 0;
    for (const auto& f : frames) {
        ctl.m_wButton = f.wHeld;
        ctl.OneShotButtons(3);
        EXPECT_EQ(ctl.m_wButton, f.wPassed) << "frame " << nFrame;
        EXPECT_EQ(ctl.m_bOneShotLatch, f.nLatch) << "frame " << nFrame;
        ++nFrame;
    }

    // Mask 0 means all eight buttons.
    ctl.m_bOneShotLatch = 0;
    ctl.m_wButton = 0x80;
    ctl.OneShotButtons(0);
    EXPECT_EQ(ctl.m_wButton, 0x80);
    ctl.OneShotButtons(0);
    EXPECT_EQ(ctl.m_wButton, 0);
}

// Buttons 1-2 and 3-4 on latches of their own, as the front-end menus read
// them: a press of either pair passes while the other pair is held.
TEST_F(InputTest, TwoOneShotLatches)
{
    struct tFrame {
        uint16_t wHeld, wPassed;
    };
    const tFrame frames[] = {
        {0x4, 0x4}, {0x4, 0x0}, {0x5, 0x1}, {0x5, 0x0}, // button 1 while 3 is held
        {0x1, 0x0}, {0x9, 0x8}, {0x9, 0x0}, {0xB, 0x0}, // button 4 while 1 is held; 2 waits for 1
        {0x0, 0x0}, {0xC, 0xC}, {0xE, 0x2}, {0xA, 0x0}, // 3 and 4 at once; 2 while both are held
    };
    int nFrame = 0;
    for (const auto& f : frames) {
        ctl.m_wButton = f.wHeld;
        ctl.OneShotButtons(3);
        ctl.OneShotButtons(12, ctl.m_bRankButtonLatch);
        EXPECT_EQ(ctl.m_wButton, f.wPassed) << "frame " << nFrame;
        ++nFrame;
    }
}

TEST_F(InputTest, Histories)
{
    // Direction 4 for 3 frames, then 8 for 5 frames.
    for (int f = 0; f < 8; ++f) {
        ctl.m_wDir = f < 3 ? 4 : 8;
        ctl.m_wButton = uint16_t(f);
        ctl.RecordHistory();
    }
    EXPECT_EQ(ctl.GetHistory(0, 0), 8);
    EXPECT_EQ(ctl.GetHistory(0, 4), 8);
    for (int n = 5; n <= 7; ++n) EXPECT_EQ(ctl.GetHistory(0, n), 4) << n;
    // Further back than recorded: the 32 steps walk the whole ring back to the newest run.
    EXPECT_EQ(ctl.GetHistory(0, 8), 8);
    EXPECT_EQ(ctl.GetHistory(0, INT32_MAX), 8);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(ctl.GetHistory(1, n), 7 - n) << n;
    // The first word differs from the empty run's 0, so it takes slot 1.
    EXPECT_EQ(ctl.m_nDirHistoryPos, 2);
    EXPECT_EQ(ctl.m_nButtonHistoryPos, 7);

    // The ring keeps the newest 32 runs.
    for (int f = 0; f < 40; ++f) {
        ctl.m_wButton = uint16_t(100 + f);
        ctl.RecordHistory();
    }
    EXPECT_EQ(ctl.m_nButtonHistoryPos, (7 + 40) % 32);
    EXPECT_EQ(ctl.GetHistory(1, 0), 139);
    EXPECT_EQ(ctl.GetHistory(1, 31), 108);
    EXPECT_EQ(ctl.GetHistory(1, 32), 139); // the walk ends after 32 steps, back at the newest

    ctl.m_aDirHistory[ctl.m_nDirHistoryPos].nFrames = INT32_MAX;
    ctl.m_wDir = 8;
    ctl.RecordHistory();
    EXPECT_EQ(ctl.m_aDirHistory[ctl.m_nDirHistoryPos].nFrames, INT32_MAX);
}

TEST_F(InputTest, CommandBuffers)
{
    // Frame by frame: direction word, then {bOn, nFrames} of the newest run
    // of buffers 1 (left), 5 (up-left) and 9 (any direction).
    struct tFrame {
        uint16_t wDir;
        INPUTRUN left, upLeft, any;
    };
    const tFrame frames[] = {
        {1, {1, 1}, {0, 1}, {1, 1}}, {1, {1, 2}, {0, 2}, {1, 2}}, {5, {0, 1}, {1, 1}, {1, 3}},
        {0, {0, 2}, {0, 1}, {0, 1}}, {1, {1, 1}, {0, 2}, {1, 1}},
    };
    for (const auto& f : frames) {
        ctl.m_wDir = f.wDir;
        ctl.UpdateCommandBuffers();
        EXPECT_EQ(ctl.m_vDirCmd.At(1).At(0).bOn, f.left.bOn);
        EXPECT_EQ(ctl.m_vDirCmd.At(1).At(0).nFrames, f.left.nFrames);
        EXPECT_EQ(ctl.m_vDirCmd.At(5).At(0).bOn, f.upLeft.bOn);
        EXPECT_EQ(ctl.m_vDirCmd.At(5).At(0).nFrames, f.upLeft.nFrames);
        EXPECT_EQ(ctl.m_vDirCmd.At(9).At(0).bOn, f.any.bOn);
        EXPECT_EQ(ctl.m_vDirCmd.At(9).At(0).nFrames, f.any.nFrames);
    }
    // Left's buffer walked back: on 1, off 2, on 2, then the initial {0, 0} runs.
    const auto& left = ctl.m_vDirCmd.At(1);
    EXPECT_EQ(left.At(1).bOn, 0);
    EXPECT_EQ(left.At(1).nFrames, 2);
    EXPECT_EQ(left.At(2).bOn, 1);
    EXPECT_EQ(left.At(2).nFrames, 2);
    EXPECT_EQ(left.At(3).nFrames, 0);
    // Neutral's buffer started off, so the first frames' "not neutral" extended the initial run.
    EXPECT_EQ(ctl.m_vDirCmd.At(0).At(2).bOn, 0);
    EXPECT_EQ(ctl.m_vDirCmd.At(0).At(2).nFrames, 3);

    // Buttons: buffer 0 is "no button", 1-8 each button.
    ctl.m_wButton = 0x81;
    ctl.UpdateCommandBuffers();
    EXPECT_EQ(ctl.m_vButtonCmd.At(0).At(0).bOn, 0);
    EXPECT_EQ(ctl.m_vButtonCmd.At(0).At(0).nFrames, 1);
    EXPECT_EQ(ctl.m_vButtonCmd.At(0).At(1).bOn, 1);
    EXPECT_EQ(ctl.m_vButtonCmd.At(0).At(1).nFrames, 5);
    EXPECT_EQ(ctl.m_vButtonCmd.At(1).At(0).bOn, 1);
    EXPECT_EQ(ctl.m_vButtonCmd.At(8).At(0).bOn, 1);
    EXPECT_EQ(ctl.m_vButtonCmd.At(2).At(0).bOn, 0);

    // Alternating keeps 32 runs; a steady condition stops counting at INT32_MAX.
    cCheckedVector<INPUTRUN> buf(32, INPUTRUN{0, 0});
    for (int f = 0; f < 50; ++f) cInputState::FeedCommandBuffer(buf, uint16_t(f & 1), 1, 0);
    EXPECT_EQ(buf.size(), 32u);
    EXPECT_EQ(buf.At(31).nFrames, 1);
    buf.At(0).nFrames = INT32_MAX - 1;
    const uint16_t wSame = uint16_t(buf.At(0).bOn);
    cInputState::FeedCommandBuffer(buf, wSame, 1, 0);
    cInputState::FeedCommandBuffer(buf, wSame, 1, 0);
    EXPECT_EQ(buf.At(0).nFrames, INT32_MAX);

    // A buffer without runs has no newest run: the checked access reports it (and the player closes).
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    cCheckedVector<INPUTRUN> none;
    cInputState::FeedCommandBuffer(none, 1, 1, 0);
    EXPECT_EQ(folder.ReportText().rfind("err V[0] ( 0 , ", 0), 0u) << folder.ReportText();
}

TEST_F(InputTest, ModalCopyIsIndependent)
{
    ctl.m_wDir = 1;
    ctl.UpdateCommandBuffers();
    cCheckedVector<cInputState> vCopy;
    vCopy.push_back(ctl);
    vCopy.At(0).Reset();
    EXPECT_EQ(vCopy.At(0).m_nRepeatDelay, 18);
    EXPECT_EQ(vCopy.At(0).m_awJoyButtonMask[3], 8);
    EXPECT_EQ(vCopy.At(0).m_vDirCmd.At(1).At(0).bOn, 0);
    EXPECT_EQ(ctl.m_vDirCmd.At(1).At(0).bOn, 1);
}

// SDL key events through the event pump's dispatch reach controller 0 on the next update.
TEST(InputLive, SdlKeyEventsChangeTheControllerWords)
{
    namespace ti = platform::test_input;
    ASSERT_TRUE(ti::StartHeadlessEvents());
    ti::ClearOverrides();
    SetDefaultKeyConfig(KeyConfig);
    cCheckedVector<cInputState> vCtl(1);
    vCtl.At(0).SetButtonMasks();

    constexpr int kScanLeft = 80, kScanZ = 29, kScanX = 27;
    constexpr int kKeyLeft = 80 | (1 << 30);
    UpdateControllerInput(vCtl);
    EXPECT_EQ(vCtl.At(0).m_wDir, 0);

    ASSERT_TRUE(ti::PushKey(kScanLeft, kKeyLeft, true));
    ASSERT_TRUE(ti::PushKey(kScanZ, 'z', true));
    EXPECT_GE(ti::PumpEvents(), 2);
    UpdateControllerInput(vCtl);
    EXPECT_EQ(vCtl.At(0).m_wDir, 1);
    EXPECT_EQ(vCtl.At(0).m_nDirNumber, 4);
    EXPECT_EQ(vCtl.At(0).m_wButton, 1);

    // Auto-repeat events change nothing; a release does.
    ASSERT_TRUE(ti::PushKey(kScanZ, 'z', true));
    ASSERT_TRUE(ti::PushKey(kScanZ, 'z', false));
    ti::PumpEvents();
    UpdateControllerInput(vCtl);
    EXPECT_EQ(vCtl.At(0).m_wButton, 0);

    // An AZERTY-style key code wins over the position for letters: the key at X's place typed 'c'.
    ASSERT_TRUE(ti::PushKey(kScanX, 'c', true));
    ti::PumpEvents();
    UpdateControllerInput(vCtl);
    EXPECT_EQ(vCtl.At(0).m_wButton, 4);

    // Losing the focus releases everything.
    ASSERT_TRUE(ti::PushFocusLost());
    ti::PumpEvents();
    UpdateControllerInput(vCtl);
    EXPECT_EQ(vCtl.At(0).m_wDir, 0);
    EXPECT_EQ(vCtl.At(0).m_wButton, 0);

    // The configured layout reads the same key state.
    KeyConfig.bUseConfig = 1;
    KeyConfig.aEntry[4] = {8, 0x20, 0}; // button 1 on Space
    ASSERT_TRUE(ti::PushKey(44, ' ', true));
    ti::PumpEvents();
    UpdateControllerInput(vCtl);
    EXPECT_EQ(vCtl.At(0).m_wButton, 1);
    ASSERT_TRUE(ti::PushKey(44, ' ', false));
    ti::PumpEvents();
    SetDefaultKeyConfig(KeyConfig);
    ti::StopHeadlessEvents();
}

} // namespace
