// The controller: the direction and button words of the frame and what menus
// and characters derive from them (key repeat, the one-shot latch, run-length
// histories and the command buffers). Replays store the final words, so every
// step here is exact to the frame.
#pragma once
#include "base/CheckedContainer.h"

#include <cstdint>

namespace platform {
struct tJoyState;
}

// Direction word bits.
constexpr uint16_t kDirLeft = 1;
constexpr uint16_t kDirRight = 2;
constexpr uint16_t kDirUp = 4;
constexpr uint16_t kDirDown = 8;

struct INPUTHIST {
    uint16_t wValue;
    int32_t nFrames;
};

struct INPUTRUN {
    int32_t bOn;
    int32_t nFrames;
};

constexpr int kInputHistoryLength = 32;
constexpr int kCommandRuns = 32;
constexpr int kDirCommandBuffers = 10;
constexpr int kButtonCommandBuffers = 9;
// Per-joystick poll state; the key configuration numbers at most 16 joysticks.
constexpr int kInputJoysticks = 16;

class cInputState {
public:
    cInputState();
    ~cInputState();
    cInputState(const cInputState&) = default;
    cInputState& operator=(const cInputState&) = default;

    void SetButtonMasks();
    void SetKeyRepeat(int32_t nDelay, int32_t nInterval);

    int UpdateFixed(int32_t nJoystick, int32_t nMode, int32_t nRetry);
    int UpdateConfigured(int32_t nControllers, int32_t nRetry);
    static int JoyAxisPressed(const platform::tJoyState& state, uint16_t wCode);

    void Reset();
    void ClearHistory();
    void ResetCommandBuffers();
    void ClearDirection();
    void ClearButtons();

    static int32_t GetDirNumber(uint16_t wDir);
    void RecordHistory();
    uint16_t GetHistory(int32_t nWhich, int32_t nFramesBack) const;
    void UpdateCommandBuffers();
    static void FeedCommandBuffer(cCheckedVector<INPUTRUN>& vBuffer, uint16_t wWord, uint16_t wKey, int32_t bMasked);
    void RepeatDirections();
    void OneShotButtons(int32_t nMask);
    // The same filter on a latch of the caller's: buttons that latch apart
    // from the others, so that a held one neither holds nor is held by them.
    void OneShotButtons(int32_t nMask, int32_t& bLatch);

    uint16_t m_wDir = 0;
    uint16_t m_wButton = 0;
    uint16_t m_wDirLog = 0;
    INPUTHIST m_aDirHistory[kInputHistoryLength] = {};
    INPUTHIST m_aButtonHistory[kInputHistoryLength] = {};
    int32_t m_nDirHistoryPos = 0;
    int32_t m_nButtonHistoryPos = 0;
    cCheckedVector<cCheckedVector<INPUTRUN>> m_vDirCmd;    // newest run first
    cCheckedVector<cCheckedVector<INPUTRUN>> m_vButtonCmd; // newest run first
    int32_t m_nDirNumber = 0;
    int32_t m_nRepeatH = 0;
    int32_t m_nRepeatV = 0;
    int32_t m_nRepeatDelay = 0;
    int32_t m_nRepeatInterval = 0;
    int32_t m_bOneShotLatch = 0;
    // The front-end menus' buttons 3 and 4 (the ranking panel, its genre).
    int32_t m_bRankButtonLatch = 0;
    uint16_t m_awJoyButtonMask[8] = {};
    // One poll flag and retry countdown per joystick, so that an absent
    // joystick does not keep the others from being polled.
    int32_t m_abJoyReady[kInputJoysticks] = {};
    int32_t m_anJoyRetry[kInputJoysticks] = {};

private:
    bool PollJoystick(int32_t nJoystick, int32_t nRetry, platform::tJoyState& state);
};

// The controller vector: one controller, filled once per frame.
extern cCheckedVector<cInputState> vController;

// Reads the keyboard and the joysticks into controller 0 of the vector, by
// the key configuration when it is in use, else the fixed keys and joystick 0.
void UpdateControllerInput(cCheckedVector<cInputState>& vControllers = vController);
