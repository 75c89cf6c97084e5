#include "platform/input.h"

#include <gtest/gtest.h>

namespace {

// SDL numbers: scan codes are USB usage ids; key codes of unprintable keys
// are the scan code with bit 30 set.
constexpr int K(int nScancode) { return nScancode | (1 << 30); }

struct tKeyCase {
    const char* szName;
    int nScancode, nKeycode, nVk, nGeneric;
};

TEST(VirtualKeys, Table)
{
    const tKeyCase cases[] = {
        // letters and digits by key code, whatever the position
        {"A", 4, 'a', 0x41, 0}, {"Z", 29, 'z', 0x5A, 0}, {"Q on AZERTY's A", 4, 'q', 0x51, 0},
        {"0", 39, '0', 0x30, 0}, {"9", 38, '9', 0x39, 0},
        // by position when the key code is no letter or digit
        {"Cyrillic at A", 4, 0x444, 0x41, 0}, {"AZERTY 1 key", 30, '&', 0x31, 0},
        {"Left", 80, K(80), 0x25, 0}, {"Up", 82, K(82), 0x26, 0}, {"Right", 79, K(79), 0x27, 0},
        {"Down", 81, K(81), 0x28, 0},
        {"Backspace", 42, 8, 0x08, 0}, {"Tab", 43, 9, 0x09, 0}, {"Return", 40, 13, 0x0D, 0},
        {"Escape", 41, 27, 0x1B, 0}, {"Space", 44, ' ', 0x20, 0}, {"Pause", 72, K(72), 0x13, 0},
        {"CapsLock", 57, K(57), 0x14, 0}, {"PageUp", 75, K(75), 0x21, 0}, {"PageDown", 78, K(78), 0x22, 0},
        {"End", 77, K(77), 0x23, 0}, {"Home", 74, K(74), 0x24, 0}, {"Insert", 73, K(73), 0x2D, 0},
        {"Delete", 76, 127, 0x2E, 0}, {"PrintScreen", 70, K(70), 0x2C, 0}, {"ScrollLock", 71, K(71), 0x91, 0},
        {"NumLock", 83, K(83), 0x90, 0}, {"LGUI", 227, K(227), 0x5B, 0}, {"RGUI", 231, K(231), 0x5C, 0},
        {"Menu", 101, K(101), 0x5D, 0},
        // OEM keys by US position
        {";", 51, ';', 0xBA, 0}, {"=", 46, '=', 0xBB, 0}, {",", 54, ',', 0xBC, 0}, {"-", 45, '-', 0xBD, 0},
        {".", 55, '.', 0xBE, 0}, {"/", 56, '/', 0xBF, 0}, {"`", 53, '`', 0xC0, 0}, {"[", 47, '[', 0xDB, 0},
        {"\\", 49, '\\', 0xDC, 0}, {"]", 48, ']', 0xDD, 0}, {"'", 52, '\'', 0xDE, 0},
        {"ISO \\", 100, '<', 0xE2, 0}, {"ISO #", 50, '#', 0xDC, 0},
        // numpad
        {"KP0", 98, K(98), 0x60, 0}, {"KP1", 89, K(89), 0x61, 0}, {"KP5", 93, K(93), 0x65, 0},
        {"KP9", 97, K(97), 0x69, 0}, {"KP*", 85, K(85), 0x6A, 0}, {"KP+", 87, K(87), 0x6B, 0},
        {"KP-", 86, K(86), 0x6D, 0}, {"KP.", 99, K(99), 0x6E, 0}, {"KP/", 84, K(84), 0x6F, 0},
        {"KP Enter", 88, K(88), 0x0D, 0}, {"KP ,", 133, K(133), 0x6C, 0},
        // function keys
        {"F1", 58, K(58), 0x70, 0}, {"F12", 69, K(69), 0x7B, 0}, {"F13", 104, K(104), 0x7C, 0},
        {"F24", 115, K(115), 0x87, 0},
        // modifiers and their generic codes
        {"LShift", 225, K(225), 0xA0, 0x10}, {"RShift", 229, K(229), 0xA1, 0x10},
        {"LCtrl", 224, K(224), 0xA2, 0x11}, {"RCtrl", 228, K(228), 0xA3, 0x11},
        {"LAlt", 226, K(226), 0xA4, 0x12}, {"RAlt", 230, K(230), 0xA5, 0x12},
        // the Japanese keyboard
        {"Ro", 135, K(135), 0xE2, 0}, {"Katakana/Hiragana", 136, K(136), 0x15, 0},
        {"Yen", 137, K(137), 0xDC, 0}, {"Henkan", 138, K(138), 0x1C, 0}, {"Muhenkan", 139, K(139), 0x1D, 0},
        {"Katakana", 146, K(146), 0x15, 0}, {"Hiragana", 147, K(147), 0x15, 0},
        {"Zenkaku/Hankaku", 148, K(148), 0x19, 0},
        // nothing
        {"unknown", 0, 0, 0, 0}, {"out of range", 600, K(600), 0, 0}, {"negative", -5, -5, 0, 0},
    };
    for (const auto& c : cases) {
        int nVk = platform::VirtualKeyFromSdl(c.nScancode, c.nKeycode);
        EXPECT_EQ(nVk, c.nVk) << c.szName;
        EXPECT_EQ(platform::GenericVirtualKey(nVk), c.nGeneric) << c.szName;
    }
}

class LiveInput : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::test_input::StartHeadlessEvents()); }
    void TearDown() override { platform::test_input::StopHeadlessEvents(); }
};

TEST_F(LiveInput, SharedCodesStayHeldUntilEveryKeyIsUp)
{
    namespace ti = platform::test_input;
    ti::PushKey(225, K(225), true); // left Shift
    ti::PushKey(229, K(229), true); // right Shift
    ti::PumpEvents();
    EXPECT_TRUE(platform::IsKeyHeld(0x10));
    EXPECT_TRUE(platform::IsKeyHeld(0xA0));
    ti::PushKey(225, K(225), false);
    ti::PumpEvents();
    EXPECT_TRUE(platform::IsKeyHeld(0x10));
    EXPECT_FALSE(platform::IsKeyHeld(0xA0));
    ti::PushKey(229, K(229), false);
    ti::PumpEvents();
    EXPECT_FALSE(platform::IsKeyHeld(0x10));

    // A release counts by the code of the press, even if the key code changed.
    ti::PushKey(4, 'q', true);
    ti::PushKey(4, 'a', false);
    ti::PumpEvents();
    EXPECT_FALSE(platform::IsKeyHeld('Q'));
    EXPECT_FALSE(platform::IsKeyHeld('A'));

    // A release without a press, and codes out of range, are harmless.
    ti::PushKey(30, '1', false);
    ti::PumpEvents();
    EXPECT_FALSE(platform::IsKeyHeld('1'));
    EXPECT_FALSE(platform::IsKeyHeld(0));
    EXPECT_FALSE(platform::IsKeyHeld(256));
    EXPECT_FALSE(platform::IsKeyHeld(-1));
}

// A key script's keys add to the keyboard's and outlast a lost focus: they
// are not keys anyone let go of.
TEST_F(LiveInput, ScriptedKeysAddToTheKeyboardAndOutlastTheFocus)
{
    namespace ti = platform::test_input;
    std::array<bool, 256> aScript{};
    aScript['Z'] = true;
    platform::SetScriptedKeys(aScript);
    ti::PushKey(4, 'a', true);
    ti::PumpEvents();
    EXPECT_TRUE(platform::IsKeyHeld('Z'));
    EXPECT_TRUE(platform::IsKeyHeld('A'));
    ti::PushFocusLost();
    ti::PumpEvents();
    EXPECT_TRUE(platform::IsKeyHeld('Z'));
    EXPECT_FALSE(platform::IsKeyHeld('A'));
    platform::SetScriptedKeys({});
    EXPECT_FALSE(platform::IsKeyHeld('Z'));
}

TEST_F(LiveInput, JoysticksPlugAndUnplug)
{
    namespace ti = platform::test_input;
    platform::tJoyState s;
    EXPECT_FALSE(platform::PollJoystick(0, s));
    EXPECT_FALSE(platform::PollJoystick(-1, s));
    EXPECT_FALSE(platform::PollJoystick(platform::kMaxJoysticks, s));

    int nFirst = ti::AttachVirtualJoystick(2, 4);
    ASSERT_GE(nFirst, 0);
    ti::PumpEvents();
    ASSERT_TRUE(platform::PollJoystick(0, s));
    EXPECT_EQ(s.dwXpos, 32768u);
    EXPECT_EQ(s.dwButtons, 0u);

    ASSERT_TRUE(ti::SetVirtualJoystickAxis(nFirst, 0, -32768));
    ASSERT_TRUE(ti::SetVirtualJoystickAxis(nFirst, 1, 32767));
    ASSERT_TRUE(ti::SetVirtualJoystickButton(nFirst, 2, true));
    ti::PumpEvents();
    ASSERT_TRUE(platform::PollJoystick(0, s));
    EXPECT_EQ(s.dwXpos, 0u);
    EXPECT_EQ(s.dwYpos, 65535u);
    EXPECT_EQ(s.dwButtons, 4u);

    int nSecond = ti::AttachVirtualJoystick(2, 2);
    ASSERT_GE(nSecond, 0);
    ti::PumpEvents();
    EXPECT_TRUE(platform::PollJoystick(1, s));

    // Unplugging the first frees number 0; the second keeps number 1.
    ASSERT_TRUE(ti::DetachVirtualJoystick(nFirst));
    ti::PumpEvents();
    EXPECT_FALSE(platform::PollJoystick(0, s));
    EXPECT_TRUE(platform::PollJoystick(1, s));

    // The next one plugged in takes the free number.
    int nThird = ti::AttachVirtualJoystick(2, 2);
    ASSERT_GE(nThird, 0);
    ti::PumpEvents();
    EXPECT_TRUE(platform::PollJoystick(0, s));
    EXPECT_TRUE(platform::PollJoystick(1, s));

    // Losing the focus lets go of the sticks and buttons too.
    ASSERT_TRUE(ti::SetVirtualJoystickAxis(nThird, 0, 32767));
    ASSERT_TRUE(ti::SetVirtualJoystickButton(nThird, 1, true));
    ti::PumpEvents();
    ASSERT_TRUE(platform::PollJoystick(0, s));
    EXPECT_EQ(s.dwXpos, 65535u);
    EXPECT_EQ(s.dwButtons, 2u);
    ti::PushFocusLost();
    ti::PumpEvents();
    ASSERT_TRUE(platform::PollJoystick(0, s));
    EXPECT_EQ(s.dwXpos, 32768u);
    EXPECT_EQ(s.dwButtons, 0u);
}

} // namespace
