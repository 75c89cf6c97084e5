#include "objects/FlowRun.h"

#include "base/StateHash.h"

void cFlowCmdRun::HashState(cStateHash& hash) const
{
    hash.Add(m_bDone);
    hash.Add(m_nTotalFrames);
    hash.Add(m_nRemaining);
    hash.Add(m_nDirCode);
    hash.Add(m_nTargetX);
    hash.Add(m_nTargetY);
    hash.Add(m_dSpeed);
    hash.Add(m_nAngle);
    hash.Add(m_nSpan);
    hash.Add(m_nStartAngle);
    hash.Add(m_nEndAngle);
    hash.Add(static_cast<int64_t>(m_lTrail.size()));
    for (const cTrailPoint& pt : m_lTrail) {
        hash.Add(pt.m_dX);
        hash.Add(pt.m_dY);
    }
    hash.Add(m_dVX);
    hash.Add(m_dVY);
    hash.Add(m_nFaceReq);
    hash.Add(m_nCount);
    hash.Add(m_bMoveStarted);
    hash.Add(m_dPhaseX);
    hash.Add(m_dPhaseY);
    hash.Add(m_dSpeedLimit);
    hash.Add(m_nLastFacing);
}

void cFlowRun::HashState(cStateHash& hash) const
{
    hash.Add(m_nFlowIndex);
    hash.Add(m_nRunId);
    hash.Add(m_bCondLatched);
    hash.Add(m_bKeyResult);
    hash.Add(m_bKeyArmed);
    hash.Add(m_bRunning);
    hash.Add(m_bPaused);
    hash.Add(m_bStoppedForGood);
    hash.Add(m_bDeleteRequest);
    hash.Add(m_nCursor);
    hash.Add(m_nFrames);
    hash.Add(m_nStartInput);
    hash.Add(m_bOffered);
    hash.Add(m_bStarted);
    hash.Add(m_bMessageShown);
    hash.Add(m_bAbortPass);
    hash.Add(static_cast<int64_t>(m_lArrange.size()));
    hash.Add(static_cast<int64_t>(m_vCmdRuns.size()));
    for (const cFlowCmdRun& run : m_vCmdRuns) run.HashState(hash);
    hash.Add(static_cast<int64_t>(m_vAnimSchedule.size()));
    for (const cFlowAnimEntry& entry : m_vAnimSchedule) {
        hash.Add(entry.m_nStart);
        hash.Add(entry.m_nAnim);
        hash.Add(entry.m_nSkip);
        hash.Add(entry.m_nShow);
        hash.Add(entry.m_nHold);
        hash.Add(entry.m_bHold);
    }
}
