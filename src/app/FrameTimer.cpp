#include "app/FrameTimer.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "base/Text.h"
#include "platform/clock.h"

bool cFrameDueDD::IsDue(uint64_t nNow, int32_t nFps)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_nNextDue = nNow;
    }
    if (nFps <= 0) return true;
    if (nNow < m_nNextDue) return false;
    m_nNextDue = nNow + static_cast<uint64_t>(1000 / nFps);
    return true;
}

bool cFrameDueD3D::IsDue(uint64_t nNow, int32_t nFps)
{
    if (nFps <= 0) return true;
    if (!m_bStarted) {
        m_bStarted = true;
        m_nSecondStart = nNow;
    }
    double dDue = static_cast<double>(m_nSecondStart) + (1000.0 / nFps) * m_nIndex;
    if (dDue > static_cast<double>(nNow)) return false;
    if (++m_nIndex >= nFps) {
        m_nIndex = 0;
        m_nSecondStart = nNow;
    }
    return true;
}

uint32_t cFpsCounter::Count(uint64_t nNow, int bUpdate)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_nStart = nNow;
    }
    if (!bUpdate) return m_nLast;
    if (nNow - m_nStart >= 1000) {
        m_nLast = m_nFrames;
        m_nStart = nNow;
        m_nFrames = 0;
        return m_nLast;
    }
    ++m_nFrames;
    return m_nLast;
}

void cAverage16::Add(uint32_t nValue)
{
    m_anValues[m_nIndex] = nValue;
    if (++m_nIndex >= 16) {
        m_nIndex = 0;
        uint32_t nSum = 0;
        for (uint32_t v : m_anValues) nSum += v;
        m_nAverage = nSum >> 4;
    }
}

namespace {
uint64_t g_nTimerStart = 0;
uint32_t g_nLastFrameTime = 1;
cFpsCounter g_fps;
cFrameDueDD g_dueDD;
cFrameDueD3D g_dueD3D;
cAverage16 g_measureTimes, g_measureFps;
cAverage16 g_fpsDisplay;
bool g_bMeasureReady = true;
uint32_t g_nSkipCount = 0;
} // namespace

uint32_t RestartTimer()
{
    g_nTimerStart = platform::GetTicks64();
    return static_cast<uint32_t>(g_nTimerStart);
}

uint32_t ElapsedMs(int bRestart)
{
    uint64_t nNow = platform::GetTicks64();
    uint32_t nElapsed = static_cast<uint32_t>(nNow - g_nTimerStart);
    if (bRestart) g_nTimerStart = nNow;
    return nElapsed;
}

uint32_t MeasureFrameTime(int bUpdate)
{
    if (bUpdate) g_nLastFrameTime = static_cast<uint32_t>(platform::GetTicks64() - g_nTimerStart);
    return g_nLastFrameTime;
}

uint32_t CountFps(int bUpdate) { return g_fps.Count(platform::GetTicks64(), bUpdate); }

bool IsFrameDue(int32_t nFps) { return g_dueDD.IsDue(platform::GetTicks64(), nFps); }

bool CheckFrameDue(int32_t nFps, int bMeasure, const void* pSheet)
{
    if (g_nBackEnd != BACKEND_DIRECT3D || nFps <= 0) return true;
    bool bDrawMeasure = bMeasure && pSheet;
    if (bDrawMeasure && g_bMeasureReady) {
        g_bMeasureReady = false;
        g_measureTimes.Add(MeasureFrameTime(0));
        g_measureFps.Add(CountFps(0));
    }
    if (!g_dueD3D.IsDue(platform::GetTicks64(), nFps)) return false;
    if (bDrawMeasure) {
        std::string text;
        FormatStr(text, "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u", g_measureFps.Average(),
                  g_measureTimes.Average(), static_cast<uint32_t>(g_dueD3D.SecondStart()),
                  static_cast<uint32_t>(g_dueD3D.FrameIndex()));
        if (AppHooks.PrintBmpText) AppHooks.PrintBmpText(pSheet, 0, 16, text.c_str());
        g_bMeasureReady = true;
    }
    return true;
}

uint32_t FrameSkipCounter(int32_t nMode, uint32_t n)
{
    if (nMode == 0) {
        g_nSkipCount = 0;
        return 0;
    }
    if (nMode == 2) return g_nSkipCount == 0 ? 1 : 0;
    if (++g_nSkipCount >= n) {
        g_nSkipCount = 0;
        return 1;
    }
    return 0;
}

cAverage16& FpsDisplayTimes() { return g_fpsDisplay; }

void ResetFrameTimers()
{
    g_nTimerStart = 0;
    g_nLastFrameTime = 1;
    g_fps = cFpsCounter();
    g_dueDD = cFrameDueDD();
    g_dueD3D = cFrameDueD3D();
    g_measureTimes = cAverage16();
    g_measureFps = cAverage16();
    g_fpsDisplay = cAverage16();
    g_bMeasureReady = true;
    g_nSkipCount = 0;
}
