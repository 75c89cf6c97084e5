#include "platform/input.h"

#include "platform/events.h"

#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Windows virtual-key codes used below.
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_KANA = 0x15, VK_KANJI = 0x19, VK_ESCAPE = 0x1B, VK_CONVERT = 0x1C, VK_NONCONVERT = 0x1D,
    VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29,
    VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_SLEEP = 0x5F,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F13 = 0x7C,
    VK_NUMLOCK = 0x90, VK_OEM_NEC_EQUAL = 0x92, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_VOLUME_MUTE = 0xAD, VK_VOLUME_DOWN = 0xAE, VK_VOLUME_UP = 0xAF,
    VK_MEDIA_NEXT_TRACK = 0xB0, VK_MEDIA_PREV_TRACK = 0xB1, VK_MEDIA_STOP = 0xB2,
    VK_MEDIA_PLAY_PAUSE = 0xB3,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

// Scan code -> virtual key, for the keys whose meaning is their position.
// OEM punctuation follows the US layout the codes were named after; the
// Japanese keyboard's extra keys get the codes Windows gives them there.
std::array<uint8_t, SDL_NUM_SCANCODES> BuildScancodeTable()
{
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = uint8_t('A' + i);
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = uint8_t('1' + i);
    t[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = uint8_t(VK_F1 + i);
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = uint8_t(VK_F13 + i);
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = uint8_t(VK_NUMPAD0 + 1 + i);
    t[SDL_SCANCODE_KP_0] = VK_NUMPAD0;
    t[SDL_SCANCODE_KP_MULTIPLY] = VK_MULTIPLY;
    t[SDL_SCANCODE_KP_PLUS] = VK_ADD;
    t[SDL_SCANCODE_KP_COMMA] = VK_SEPARATOR;
    t[SDL_SCANCODE_KP_MINUS] = VK_SUBTRACT;
    t[SDL_SCANCODE_KP_PERIOD] = VK_DECIMAL;
    t[SDL_SCANCODE_KP_DECIMAL] = VK_DECIMAL;
    t[SDL_SCANCODE_KP_DIVIDE] = VK_DIVIDE;
    t[SDL_SCANCODE_KP_ENTER] = VK_RETURN; // Windows tells it apart only by a flag
    t[SDL_SCANCODE_KP_EQUALS] = VK_OEM_NEC_EQUAL;
    t[SDL_SCANCODE_KP_CLEAR] = VK_CLEAR;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = VK_NUMLOCK;

    t[SDL_SCANCODE_BACKSPACE] = VK_BACK;
    t[SDL_SCANCODE_TAB] = VK_TAB;
    t[SDL_SCANCODE_CLEAR] = VK_CLEAR;
    t[SDL_SCANCODE_RETURN] = VK_RETURN;
    t[SDL_SCANCODE_RETURN2] = VK_RETURN;
    t[SDL_SCANCODE_PAUSE] = VK_PAUSE;
    t[SDL_SCANCODE_CAPSLOCK] = VK_CAPITAL;
    t[SDL_SCANCODE_ESCAPE] = VK_ESCAPE;
    t[SDL_SCANCODE_SPACE] = VK_SPACE;
    t[SDL_SCANCODE_PAGEUP] = VK_PRIOR;
    t[SDL_SCANCODE_PAGEDOWN] = VK_NEXT;
    t[SDL_SCANCODE_END] = VK_END;
    t[SDL_SCANCODE_HOME] = VK_HOME;
    t[SDL_SCANCODE_LEFT] = VK_LEFT;
    t[SDL_SCANCODE_UP] = VK_UP;
    t[SDL_SCANCODE_RIGHT] = VK_RIGHT;
    t[SDL_SCANCODE_DOWN] = VK_DOWN;
    t[SDL_SCANCODE_SELECT] = VK_SELECT;
    t[SDL_SCANCODE_EXECUTE] = VK_EXECUTE;
    t[SDL_SCANCODE_PRINTSCREEN] = VK_SNAPSHOT;
    t[SDL_SCANCODE_INSERT] = VK_INSERT;
    t[SDL_SCANCODE_DELETE] = VK_DELETE;
    t[SDL_SCANCODE_HELP] = VK_HELP;
    t[SDL_SCANCODE_SCROLLLOCK] = VK_SCROLL;
    t[SDL_SCANCODE_LGUI] = VK_LWIN;
    t[SDL_SCANCODE_RGUI] = VK_RWIN;
    t[SDL_SCANCODE_APPLICATION] = VK_APPS;
    t[SDL_SCANCODE_SLEEP] = VK_SLEEP;
    t[SDL_SCANCODE_LSHIFT] = VK_LSHIFT;
    t[SDL_SCANCODE_RSHIFT] = VK_RSHIFT;
    t[SDL_SCANCODE_LCTRL] = VK_LCONTROL;
    t[SDL_SCANCODE_RCTRL] = VK_RCONTROL;
    t[SDL_SCANCODE_LALT] = VK_LMENU;
    t[SDL_SCANCODE_RALT] = VK_RMENU;
    t[SDL_SCANCODE_MUTE] = VK_VOLUME_MUTE;
    t[SDL_SCANCODE_VOLUMEDOWN] = VK_VOLUME_DOWN;
    t[SDL_SCANCODE_VOLUMEUP] = VK_VOLUME_UP;
    t[SDL_SCANCODE_AUDIONEXT] = VK_MEDIA_NEXT_TRACK;
    t[SDL_SCANCODE_AUDIOPREV] = VK_MEDIA_PREV_TRACK;
    t[SDL_SCANCODE_AUDIOSTOP] = VK_MEDIA_STOP;
    t[SDL_SCANCODE_AUDIOPLAY] = VK_MEDIA_PLAY_PAUSE;

    t[SDL_SCANCODE_SEMICOLON] = VK_OEM_1;
    t[SDL_SCANCODE_EQUALS] = VK_OEM_PLUS;
    t[SDL_SCANCODE_COMMA] = VK_OEM_COMMA;
    t[SDL_SCANCODE_MINUS] = VK_OEM_MINUS;
    t[SDL_SCANCODE_PERIOD] = VK_OEM_PERIOD;
    t[SDL_SCANCODE_SLASH] = VK_OEM_2;
    t[SDL_SCANCODE_GRAVE] = VK_OEM_3;
    t[SDL_SCANCODE_LEFTBRACKET] = VK_OEM_4;
    t[SDL_SCANCODE_BACKSLASH] = VK_OEM_5;
    t[SDL_SCANCODE_NONUSHASH] = VK_OEM_5; // the same position on ISO boards
    t[SDL_SCANCODE_RIGHTBRACKET] = VK_OEM_6;
    t[SDL_SCANCODE_APOSTROPHE] = VK_OEM_7;
    t[SDL_SCANCODE_NONUSBACKSLASH] = VK_OEM_102;

    t[SDL_SCANCODE_INTERNATIONAL1] = VK_OEM_102; // ro
    t[SDL_SCANCODE_INTERNATIONAL2] = VK_KANA;    // katakana/hiragana
    t[SDL_SCANCODE_INTERNATIONAL3] = VK_OEM_5;   // yen
    t[SDL_SCANCODE_INTERNATIONAL4] = VK_CONVERT;
    t[SDL_SCANCODE_INTERNATIONAL5] = VK_NONCONVERT;
    t[SDL_SCANCODE_LANG1] = VK_KANA;  // Windows shares 0x15 between kana and hangul
    t[SDL_SCANCODE_LANG2] = VK_KANJI; // and 0x19 between kanji and hanja
    t[SDL_SCANCODE_LANG3] = VK_KANA;
    t[SDL_SCANCODE_LANG4] = VK_KANA;
    t[SDL_SCANCODE_LANG5] = VK_KANJI; // zenkaku/hankaku
    return t;
}

const std::array<uint8_t, SDL_NUM_SCANCODES>& ScancodeTable()
{
    static const auto table = BuildScancodeTable();
    return table;
}

// Keys are counted per virtual key: two physical keys on one code (both
// Shifts on 0x10, Enter and keypad Enter) stay held until both are released.
struct tKeyboard {
    std::array<uint8_t, SDL_NUM_SCANCODES> aDownVk{}; // code a held scan code holds, 0 when up
    std::array<uint8_t, 256> aCount{};
    std::array<bool, 256> aOverride{};
};

struct tJoySlot {
    SDL_Joystick* pJoy = nullptr;
    SDL_JoystickID nInstance = -1;
    tJoyState state;
};

std::mutex g_mutex;
tKeyboard g_keys;
std::array<bool, 256> g_aScripted{};
std::array<tJoySlot, kMaxJoysticks> g_joy;
std::array<bool, kMaxJoysticks> g_abJoyOverride{};
std::array<tJoyState, kMaxJoysticks> g_aJoyOverride{};
std::mutex g_listenerMutex;
int g_nListener = 0;

void AddKeyCount(int nVk, int nDelta)
{
    if (nVk <= 0 || nVk > 255) return;
    int nNew = g_keys.aCount[nVk] + nDelta;
    g_keys.aCount[nVk] = uint8_t(nNew < 0 ? 0 : nNew > 255 ? 255 : nNew);
}

void OnKey(const SDL_KeyboardEvent& key, bool bDown)
{
    int nScan = key.keysym.scancode;
    if (nScan <= 0 || nScan >= SDL_NUM_SCANCODES) return;
    std::lock_guard lock(g_mutex);
    uint8_t& down = g_keys.aDownVk[nScan];
    if (bDown) {
        if (down) return; // auto-repeat or a doubled event
        int nVk = VirtualKeyFromSdl(nScan, key.keysym.sym);
        if (!nVk) return;
        down = uint8_t(nVk);
        AddKeyCount(nVk, 1);
        AddKeyCount(GenericVirtualKey(nVk), 1);
    } else {
        if (!down) return;
        // Released by the code it was pressed with, even if the layout changed since.
        AddKeyCount(down, -1);
        AddKeyCount(GenericVirtualKey(down), -1);
        down = 0;
    }
}

uint32_t AxisToJoy(Sint16 nValue) { return uint32_t(int32_t(nValue) + 32768); }

// Main thread only (the listener and shutdown).
void OpenJoystick(int nDeviceIndex)
{
    SDL_JoystickID nInstance = SDL_JoystickGetDeviceInstanceID(nDeviceIndex);
    std::lock_guard lock(g_mutex);
    for (const auto& slot : g_joy)
        if (slot.pJoy && slot.nInstance == nInstance) return; // already open
    for (auto& slot : g_joy) {
        if (slot.pJoy) continue;
        SDL_Joystick* pJoy = SDL_JoystickOpen(nDeviceIndex);
        if (!pJoy) return;
        slot.pJoy = pJoy;
        slot.nInstance = SDL_JoystickInstanceID(pJoy);
        slot.state = tJoyState{};
        if (SDL_JoystickNumAxes(pJoy) > 0) slot.state.dwXpos = AxisToJoy(SDL_JoystickGetAxis(pJoy, 0));
        if (SDL_JoystickNumAxes(pJoy) > 1) slot.state.dwYpos = AxisToJoy(SDL_JoystickGetAxis(pJoy, 1));
        int nButtons = SDL_JoystickNumButtons(pJoy);
        for (int i = 0; i < nButtons && i < 32; ++i)
            if (SDL_JoystickGetButton(pJoy, i)) slot.state.dwButtons |= 1u << i;
        return;
    }
    // More joysticks than numbers: the extra ones are left closed.
}

void CloseJoystick(SDL_JoystickID nInstance)
{
    std::lock_guard lock(g_mutex);
    for (auto& slot : g_joy) {
        if (!slot.pJoy || slot.nInstance != nInstance) continue;
        SDL_JoystickClose(slot.pJoy);
        slot = tJoySlot{};
    }
}

tJoySlot* FindSlot(SDL_JoystickID nInstance)
{
    for (auto& slot : g_joy)
        if (slot.pJoy && slot.nInstance == nInstance) return &slot;
    return nullptr;
}

void OnEvent(const void* pEvent)
{
    if (!pEvent) return;
    const SDL_Event& ev = *static_cast<const SDL_Event*>(pEvent);
    switch (ev.type) {
    case SDL_KEYDOWN: OnKey(ev.key, true); break;
    case SDL_KEYUP: OnKey(ev.key, false); break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseAllKeys();
            // SDL drops joystick events while unfocused, so nothing held may linger.
            std::lock_guard lock(g_mutex);
            for (auto& slot : g_joy) slot.state = tJoyState{};
        }
        break;
    case SDL_JOYDEVICEADDED: OpenJoystick(ev.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: CloseJoystick(ev.jdevice.which); break;
    case SDL_JOYAXISMOTION: {
        std::lock_guard lock(g_mutex);
        tJoySlot* pSlot = FindSlot(ev.jaxis.which);
        if (!pSlot) break;
        if (ev.jaxis.axis == 0) pSlot->state.dwXpos = AxisToJoy(ev.jaxis.value);
        if (ev.jaxis.axis == 1) pSlot->state.dwYpos = AxisToJoy(ev.jaxis.value);
        break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        std::lock_guard lock(g_mutex);
        tJoySlot* pSlot = FindSlot(ev.jbutton.which);
        if (!pSlot || ev.jbutton.button >= 32) break;
        uint32_t bit = 1u << ev.jbutton.button;
        if (ev.type == SDL_JOYBUTTONDOWN) pSlot->state.dwButtons |= bit;
        else pSlot->state.dwButtons &= ~bit;
        break;
    }
    default: break;
    }
}

} // namespace

void InitInput()
{
    std::lock_guard lock(g_listenerMutex);
    if (!g_nListener) g_nListener = AddEventListener(OnEvent);
}

void StartInputWithWindow()
{
    InitInput();
    // The device-added events for present joysticks follow, to the listener.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

void ShutdownInput()
{
    {
        std::lock_guard listenerLock(g_listenerMutex);
        if (g_nListener) RemoveEventListener(g_nListener);
        g_nListener = 0;
    }
    std::lock_guard lock(g_mutex);
    for (auto& slot : g_joy) {
        if (slot.pJoy && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(slot.pJoy);
        slot = tJoySlot{};
    }
}

bool IsKeyHeld(int nVirtualKey)
{
    if (nVirtualKey <= 0 || nVirtualKey > 255) return false;
    std::lock_guard lock(g_mutex);
    return g_keys.aCount[nVirtualKey] > 0 || g_keys.aOverride[nVirtualKey] || g_aScripted[nVirtualKey];
}

void ReleaseAllKeys()
{
    std::lock_guard lock(g_mutex);
    g_keys = tKeyboard{};
}

void SetScriptedKeys(const std::array<bool, 256>& aHeld)
{
    std::lock_guard lock(g_mutex);
    g_aScripted = aHeld;
}

int VirtualKeyFromSdl(int nScancode, int nKeycode)
{
    if (nKeycode >= 'a' && nKeycode <= 'z') return nKeycode - 'a' + 'A';
    if (nKeycode >= '0' && nKeycode <= '9') return nKeycode;
    if (nScancode <= 0 || nScancode >= SDL_NUM_SCANCODES) return 0;
    return ScancodeTable()[nScancode];
}

int GenericVirtualKey(int nVirtualKey)
{
    switch (nVirtualKey) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

bool PollJoystick(int nJoystick, tJoyState& state)
{
    if (nJoystick < 0 || nJoystick >= kMaxJoysticks) return false;
    std::lock_guard lock(g_mutex);
    if (g_abJoyOverride[nJoystick]) {
        state = g_aJoyOverride[nJoystick];
        return true;
    }
    const tJoySlot& slot = g_joy[nJoystick];
    if (!slot.pJoy) return false;
    state = slot.state;
    return true;
}

namespace test_input {

namespace {
std::map<int, SDL_Joystick*> g_virtualJoys; // instance id -> our own handle
}

bool StartHeadlessEvents()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) return false;
    InitInput();
    PumpEvents();
    return true;
}

void StopHeadlessEvents()
{
    for (auto& entry : g_virtualJoys) SDL_JoystickClose(entry.second);
    g_virtualJoys.clear();
    ShutdownInput();
    ReleaseAllKeys();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

bool PushKey(int nScancode, int nKeycode, bool bDown)
{
    SDL_Event ev{};
    ev.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = SDL_Scancode(nScancode);
    ev.key.keysym.sym = SDL_Keycode(nKeycode);
    return SDL_PushEvent(&ev) == 1;
}

bool PushFocusLost()
{
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return SDL_PushEvent(&ev) == 1;
}

int PumpEvents()
{
    int nCount = 0;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        DispatchEvent(&ev);
        ++nCount;
    }
    return nCount;
}

int AttachVirtualJoystick(int nAxes, int nButtons)
{
    int nIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, nAxes, nButtons, 0);
    if (nIndex < 0) return -1;
    SDL_Joystick* pJoy = SDL_JoystickOpen(nIndex);
    if (!pJoy) return -1;
    int nId = SDL_JoystickInstanceID(pJoy);
    g_virtualJoys[nId] = pJoy;
    return nId;
}

bool SetVirtualJoystickAxis(int nId, int nAxis, int nValue)
{
    auto it = g_virtualJoys.find(nId);
    return it != g_virtualJoys.end() && SDL_JoystickSetVirtualAxis(it->second, nAxis, Sint16(nValue)) == 0;
}

bool SetVirtualJoystickButton(int nId, int nButton, bool bDown)
{
    auto it = g_virtualJoys.find(nId);
    return it != g_virtualJoys.end() &&
           SDL_JoystickSetVirtualButton(it->second, nButton, bDown ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool DetachVirtualJoystick(int nId)
{
    auto it = g_virtualJoys.find(nId);
    if (it == g_virtualJoys.end()) return false;
    SDL_JoystickClose(it->second);
    g_virtualJoys.erase(it);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == nId) return SDL_JoystickDetachVirtual(i) == 0;
    return false;
}

void SetKey(int nVirtualKey, bool bHeld)
{
    if (nVirtualKey <= 0 || nVirtualKey > 255) return;
    std::lock_guard lock(g_mutex);
    g_keys.aOverride[nVirtualKey] = bHeld;
}

void SetJoystick(int nJoystick, const tJoyState* pState)
{
    if (nJoystick < 0 || nJoystick >= kMaxJoysticks) return;
    std::lock_guard lock(g_mutex);
    g_abJoyOverride[nJoystick] = pState != nullptr;
    g_aJoyOverride[nJoystick] = pState ? *pState : tJoyState{};
}

void ClearOverrides()
{
    std::lock_guard lock(g_mutex);
    g_keys.aOverride = {};
    g_abJoyOverride = {};
}

} // namespace test_input

} // namespace platform
