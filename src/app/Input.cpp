#include "app/Input.h"

#include "app/KeyConfig.h"
#include "platform/input.h"

#include <climits>

cCheckedVector<cInputState> vController(1);

namespace {

constexpr uint32_t kAxisLow = 10000;
constexpr uint32_t kAxisHigh = 55535;

// The fixed layout: arrows left, right, up, down and Z X C V A S D F.
constexpr int kFixedDirKeys[4] = {0x25, 0x27, 0x26, 0x28};
constexpr int kFixedButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// Direction command buffers 0-8 record the word equal to these keys.
constexpr uint16_t kDirCmdKeys[9] = {0, 1, 2, 4, 8, 5, 9, 6, 10};

void CountUp(int32_t& nFrames)
{
    if (nFrames != INT32_MAX) ++nFrames;
}

void RecordWord(INPUTHIST* aHistory, int32_t& nPos, uint16_t wWord)
{
    INPUTHIST& newest = aHistory[nPos];
    if (newest.wValue == wWord) {
        CountUp(newest.nFrames);
        return;
    }
    nPos = (nPos + 1) % kInputHistoryLength;
    aHistory[nPos] = INPUTHIST{wWord, 1};
}

cCheckedVector<INPUTRUN> FreshBuffer() { return cCheckedVector<INPUTRUN>(kCommandRuns, INPUTRUN{0, 0}); }

} // namespace

cInputState::cInputState()
    : m_vDirCmd(kDirCommandBuffers, FreshBuffer()), m_vButtonCmd(kButtonCommandBuffers, FreshBuffer())
{
}

cInputState::~cInputState() = default;

void cInputState::SetButtonMasks()
{
    for (int i = 0; i < 8; ++i) m_awJoyButtonMask[i] = uint16_t(1u << i);
}

void cInputState::SetKeyRepeat(int32_t nDelay, int32_t nInterval)
{
    m_nRepeatDelay = nDelay;
    m_nRepeatInterval = nInterval;
}

// The retry rule: after a failed poll the joystick rests 2 x retry frames.
bool cInputState::PollJoystick(int32_t nJoystick, int32_t nRetry, platform::tJoyState& state)
{
    if (nJoystick < 0 || nJoystick >= kInputJoysticks) return false;
    int32_t& bReady = m_abJoyReady[nJoystick];
    int32_t& nWait = m_anJoyRetry[nJoystick];
    if (!bReady && nWait > 0) {
        --nWait;
        return false;
    }
    if (platform::PollJoystick(nJoystick, state)) {
        bReady = 1;
        return true;
    }
    bReady = 0;
    nWait = nRetry > 0 && nRetry <= INT32_MAX / 2 ? 2 * nRetry : 0;
    return false;
}

int cInputState::UpdateFixed(int32_t nJoystick, int32_t nMode, int32_t nRetry)
{
    if (KeyConfig.bUseConfig) return 0;
    bool bJoyDir = false;
    bool bJoyButtons = false;
    platform::tJoyState joy;
    if (PollJoystick(nJoystick, nRetry, joy) && (nMode & 1)) {
        if (joy.dwXpos <= kAxisLow) {
            m_wDir = kDirLeft;
            m_nDirNumber = 4;
        } else if (joy.dwXpos >= kAxisHigh) {
            m_wDir = kDirRight;
            m_nDirNumber = 6;
        } else {
            m_wDir = 0;
            m_nDirNumber = 5;
        }
        if (joy.dwYpos <= kAxisLow) {
            m_wDir |= kDirUp;
            m_nDirNumber -= 3;
        } else if (joy.dwYpos >= kAxisHigh) {
            m_wDir |= kDirDown;
            m_nDirNumber += 3;
        }
        bJoyDir = m_nDirNumber != 5;
        m_wButton = 0;
        for (int i = 0; i < 8; ++i)
            if (joy.dwButtons & m_awJoyButtonMask[i]) m_wButton |= uint16_t(1u << i);
        bJoyButtons = m_wButton != 0;
    }
    if (!(nMode & 2)) return 1;
    if (!bJoyDir) {
        m_nDirNumber = 5;
        m_wDir = 0;
        // Each arrow on its own: left and right together give 3 and number 5.
        if (platform::IsKeyHeld(kFixedDirKeys[0])) { m_wDir |= kDirLeft; m_nDirNumber -= 1; }
        if (platform::IsKeyHeld(kFixedDirKeys[1])) { m_wDir |= kDirRight; m_nDirNumber += 1; }
        if (platform::IsKeyHeld(kFixedDirKeys[2])) { m_wDir |= kDirUp; m_nDirNumber -= 3; }
        if (platform::IsKeyHeld(kFixedDirKeys[3])) { m_wDir |= kDirDown; m_nDirNumber += 3; }
    }
    if (!bJoyButtons) {
        m_wButton = 0;
        for (int i = 0; i < 8; ++i)
            if (platform::IsKeyHeld(kFixedButtonKeys[i])) m_wButton |= uint16_t(1u << i);
    }
    return 1;
}

int cInputState::UpdateConfigured(int32_t nControllers, int32_t nRetry)
{
    if (!KeyConfig.bUseConfig) return 0;
    const KEYCONFIG& config = KeyConfig;
    int32_t nJoyCount = config.nJoyCount < 0 ? 0 : config.nJoyCount > kInputJoysticks ? kInputJoysticks : config.nJoyCount;
    bool abAvailable[kInputJoysticks] = {};
    platform::tJoyState aJoy[kInputJoysticks];
    for (int32_t n = 0; n < nJoyCount; ++n) abAvailable[n] = PollJoystick(n, nRetry, aJoy[n]);

    auto pressed = [&](const KEYENTRY& entry) {
        if (entry.nDevice == kKeyDeviceKeyboard) return platform::IsKeyHeld(entry.wCode);
        if (entry.nDevice < 0 || entry.nDevice >= nJoyCount || !abAvailable[entry.nDevice]) return false;
        const platform::tJoyState& joy = aJoy[entry.nDevice];
        // An axis code also tests the joystick buttons with the same bits.
        return JoyAxisPressed(joy, entry.wCode) != 0 || (joy.dwButtons & entry.wCode) != 0;
    };

    // The file holds one layout, so at most one is read whatever is asked.
    int32_t nLayouts = nControllers < 1 ? nControllers : 1;
    for (int32_t c = 0; c < nLayouts; ++c) {
        m_nDirNumber = 5;
        m_wDir = 0;
        m_wButton = 0;
        if (pressed(config.aEntry[0])) { m_wDir |= kDirLeft; m_nDirNumber -= 1; }
        else if (pressed(config.aEntry[1])) { m_wDir |= kDirRight; m_nDirNumber += 1; }
        if (pressed(config.aEntry[2])) { m_wDir |= kDirUp; m_nDirNumber -= 3; }
        else if (pressed(config.aEntry[3])) { m_wDir |= kDirDown; m_nDirNumber += 3; }
        for (int32_t j = 0; j + 4 < config.nEntryCount && j + 4 < kMaxKeyEntries; ++j)
            if (pressed(config.aEntry[4 + j])) m_wButton |= uint16_t(1u << j);
    }
    return 1;
}

int cInputState::JoyAxisPressed(const platform::tJoyState& state, uint16_t wCode)
{
    switch (wCode) {
    case kJoyXLow: return state.dwXpos <= kAxisLow;
    case kJoyXHigh: return state.dwXpos >= kAxisHigh;
    case kJoyYLow: return state.dwYpos <= kAxisLow;
    case kJoyYHigh: return state.dwYpos >= kAxisHigh;
    default: return 0;
    }
}

void cInputState::Reset()
{
    ClearHistory();
    ResetCommandBuffers();
    ClearDirection();
    ClearButtons();
}

void cInputState::ClearHistory()
{
    for (auto& run : m_aDirHistory) run = INPUTHIST{0, 0};
    for (auto& run : m_aButtonHistory) run = INPUTHIST{0, 0};
    m_nDirHistoryPos = 0;
    m_nButtonHistoryPos = 0;
}

void cInputState::ResetCommandBuffers()
{
    m_vDirCmd.assign(kDirCommandBuffers, FreshBuffer());
    m_vButtonCmd.assign(kButtonCommandBuffers, FreshBuffer());
}

void cInputState::ClearDirection()
{
    m_wDir = 0;
    m_nDirNumber = 5;
}

void cInputState::ClearButtons() { m_wButton = 0; }

int32_t cInputState::GetDirNumber(uint16_t wDir)
{
    int32_t nNumber = (wDir & kDirLeft) ? 4 : (wDir & kDirRight) ? 6 : 5;
    if (wDir & kDirUp) nNumber -= 3;
    else if (wDir & kDirDown) nNumber += 3;
    return nNumber;
}

void cInputState::RecordHistory()
{
    RecordWord(m_aDirHistory, m_nDirHistoryPos, m_wDir);
    RecordWord(m_aButtonHistory, m_nButtonHistoryPos, m_wButton);
}

uint16_t cInputState::GetHistory(int32_t nWhich, int32_t nFramesBack) const
{
    const INPUTHIST* aHistory = nWhich == 0 ? m_aDirHistory : m_aButtonHistory;
    int32_t nPos = nWhich == 0 ? m_nDirHistoryPos : m_nButtonHistoryPos;
    int64_t nLeft = int64_t(nFramesBack) + 1;
    // Unfilled runs (0 frames) are stepped over; 32 steps end the walk.
    for (int i = 0; i < kInputHistoryLength; ++i) {
        if (nLeft <= aHistory[nPos].nFrames) break;
        nLeft -= aHistory[nPos].nFrames;
        nPos = (nPos + kInputHistoryLength - 1) % kInputHistoryLength;
    }
    return aHistory[nPos].wValue;
}

void cInputState::FeedCommandBuffer(cCheckedVector<INPUTRUN>& vBuffer, uint16_t wWord, uint16_t wKey, int32_t bMasked)
{
    int32_t bOn = bMasked ? (wWord & wKey) != 0 : wWord == wKey;
    INPUTRUN& newest = vBuffer.At(0);
    if (bOn != newest.bOn) {
        vBuffer.insert(vBuffer.begin(), INPUTRUN{bOn, 1});
        vBuffer.pop_back();
        return;
    }
    CountUp(newest.nFrames);
}

void cInputState::UpdateCommandBuffers()
{
    for (int i = 0; i < 9; ++i) FeedCommandBuffer(m_vDirCmd.At(i), m_wDir, kDirCmdKeys[i], 0);
    FeedCommandBuffer(m_vDirCmd.At(9), m_wDir, 15, 1);
    FeedCommandBuffer(m_vButtonCmd.At(0), m_wButton, 0, 0);
    for (int i = 1; i <= 8; ++i) FeedCommandBuffer(m_vButtonCmd.At(i), m_wButton, uint16_t(1u << (i - 1)), 1);
}

void cInputState::RepeatDirections()
{
    const uint16_t wNow = m_wDir;
    m_wDirLog = uint16_t((m_wDirLog << 4) | wNow);
    const uint16_t wPrev = uint16_t((m_wDirLog >> 4) & 0xF);
    // A controller never given a repeat interval repeats every frame past the delay.
    const int32_t nInterval = m_nRepeatInterval > 0 ? m_nRepeatInterval : 1;
    auto step = [&](uint16_t wBits, int32_t& nCount) {
        if ((wNow & wBits) != (wPrev & wBits)) {
            nCount = 0;
            return;
        }
        CountUp(nCount);
        if (!(nCount >= m_nRepeatDelay && nCount % nInterval == 0)) m_wDir &= uint16_t(~wBits);
    };
    step(kDirLeft | kDirRight, m_nRepeatH);
    step(kDirUp | kDirDown, m_nRepeatV);
}

void cInputState::OneShotButtons(int32_t nMask) { OneShotButtons(nMask, m_bOneShotLatch); }

void cInputState::OneShotButtons(int32_t nMask, int32_t& bLatch)
{
    const uint16_t wMask = nMask == 0 ? 0xFF : uint16_t(nMask & 0xFF);
    const uint16_t wHeldAtEntry = m_wButton;
    for (int i = 0; i < 8; ++i) {
        const uint16_t wBit = uint16_t(1u << i);
        if (!(wMask & wBit)) continue;
        if (bLatch == 1 && (m_wButton & wBit)) m_wButton &= uint16_t(~wBit);
        if ((m_wButton & wBit) && bLatch == 0) {
            bLatch = 1;
            return; // a new press: the whole word passes
        }
    }
    if (!(wHeldAtEntry & wMask)) bLatch = 0;
    else m_wButton &= uint16_t(~wMask);
}

void UpdateControllerInput(cCheckedVector<cInputState>& vControllers)
{
    platform::InitInput();
    if (KeyConfig.bUseConfig) vControllers.At(0).UpdateConfigured(1, 60);
    else vControllers.At(0).UpdateFixed(0, 3, 60);
}
