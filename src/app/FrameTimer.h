// Timing services of the frame loop, the graphics library and the play
// scene: stopwatch, frames-per-second counter, the two frame-due tests and
// the frame-skip counter. They run on a 64-bit millisecond clock: on the
// 32-bit millisecond clock (timeGetTime wraps after 49.7 days) a due time
// just below the wrap made the DirectDraw pacing wait for 49.7 days.
//
// The rules are small classes fed with the time, so they can be checked
// against a clock the caller drives; the process-wide functions below use
// one instance each and the real clock. They are touched only by the thread
// that runs frames at that moment.
#pragma once
#include <cstdint>

// DirectDraw pacing: the next frame is due 1000 / fps whole ms after the
// previous one became due; lateness is never caught up.
class cFrameDueDD {
public:
    bool IsDue(uint64_t nNow, int32_t nFps);

private:
    bool m_bStarted = false;
    uint64_t m_nNextDue = 0;
};

// Direct3D pacing with VSync off: frame i of the current second is due at
// 1000 * i / fps ms after the second began.
class cFrameDueD3D {
public:
    bool IsDue(uint64_t nNow, int32_t nFps);
    uint64_t SecondStart() const { return m_nSecondStart; }
    int32_t FrameIndex() const { return m_nIndex; }

private:
    bool m_bStarted = false;
    uint64_t m_nSecondStart = 0;
    int32_t m_nIndex = 0;
};

// Frames of the last full second; the frame that closes a second is counted in neither.
class cFpsCounter {
public:
    uint32_t Count(uint64_t nNow, int bUpdate);

private:
    bool m_bStarted = false;
    uint64_t m_nStart = 0;
    uint32_t m_nFrames = 0;
    uint32_t m_nLast = 0;
};

// A ring of 16 values whose average changes once every 16 entries.
class cAverage16 {
public:
    void Add(uint32_t nValue);
    uint32_t Average() const { return m_nAverage; }

private:
    uint32_t m_anValues[16] = {};
    uint32_t m_nIndex = 0;
    uint32_t m_nAverage = 0;
};

uint32_t RestartTimer();
uint32_t ElapsedMs(int bRestart);
uint32_t MeasureFrameTime(int bUpdate);
uint32_t CountFps(int bUpdate);
bool IsFrameDue(int32_t nFps);
// Called by the Direct3D present between Sleep(1)s when VSync is off; the
// measurement text is drawn onto the back buffer with the given character sheet.
bool CheckFrameDue(int32_t nFps, int bMeasure, const void* pSheet);
uint32_t FrameSkipCounter(int32_t nMode, uint32_t n);
// The frame times behind the "(%2d)" of the frame-rate display.
cAverage16& FpsDisplayTimes();
// Every timing value as at process start, for a new run in the same process (tests).
void ResetFrameTimers();
