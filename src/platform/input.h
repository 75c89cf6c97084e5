// Keyboard and joysticks as the game thread reads them: key state by Windows
// virtual-key code (the key configuration file stores those codes) and
// joysticks by number with 0-65535 axes and a button bit mask.
//
// The state is filled on the main thread from the SDL events the pump hands to
// platform/events; the game thread only reads it ("held at poll time").
#pragma once
#include <array>
#include <cstdint>

namespace platform {

// Registers the event listener; idempotent and safe from any thread.
void InitInput();
// The listener and the joystick subsystem, started on the main thread as the
// main window is made: before any thread of the sound reads SDL's hints,
// which SDL keeps in a list without a lock and starting joysticks adds to.
void StartInputWithWindow();
// Closes the joysticks and removes the listener (main thread, before SDL_Quit).
void ShutdownInput();

// True while the key with this virtual-key code is down (0-255; others never).
bool IsKeyHeld(int nVirtualKey);
// Releases every key, as losing the focus does.
void ReleaseAllKeys();

// The keys a key script holds on this frame, on top of the keyboard. They
// are not the keyboard's, so losing the focus does not release them.
void SetScriptedKeys(const std::array<bool, 256>& aHeld);

// The virtual-key code of an SDL key: letters and digits by key code so that
// keyboard layouts work, everything else by scan-code position. 0 for none.
int VirtualKeyFromSdl(int nScancode, int nKeycode);
// The generic code a left/right key also holds (Shift 0x10, Ctrl 0x11, Alt 0x12), else 0.
int GenericVirtualKey(int nVirtualKey);

// One poll of a joystick: axes 0 (full left/up) to 65535, button i in bit i.
struct tJoyState {
    uint32_t dwXpos = 32768;
    uint32_t dwYpos = 32768;
    uint32_t dwButtons = 0;
};

// Joysticks are numbered in the order they were opened; an unplugged one
// leaves its number free for the next one plugged in, so the others keep theirs.
constexpr int kMaxJoysticks = 16;
// False when no joystick answers to that number.
bool PollJoystick(int nJoystick, tJoyState& state);

// Test support: drive the same state without a keyboard or a joystick.
namespace test_input {
// Starts SDL's event and joystick subsystems on the headless video driver.
bool StartHeadlessEvents();
void StopHeadlessEvents();
// Queues an SDL key event (scan code and key code as SDL numbers them).
bool PushKey(int nScancode, int nKeycode, bool bDown);
bool PushFocusLost();
// The pump's work: every queued SDL event to platform::DispatchEvent. Returns the count.
int PumpEvents();
// SDL virtual joysticks, plugged and unplugged through the real device events.
int AttachVirtualJoystick(int nAxes, int nButtons); // an id for the calls below, -1 on failure
bool SetVirtualJoystickAxis(int nId, int nAxis, int nValue);
bool SetVirtualJoystickButton(int nId, int nButton, bool bDown);
bool DetachVirtualJoystick(int nId);
// Direct overrides, checked before the real state.
void SetKey(int nVirtualKey, bool bHeld);
void SetJoystick(int nJoystick, const tJoyState* pState); // null: no override
void ClearOverrides();
} // namespace test_input

} // namespace platform
