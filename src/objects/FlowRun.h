// The run state of a character's flows: one cFlowRun per installed flow, one
// cFlowCmdRun per command of it. Plain records; the interpreter (flow/) steps
// them, the character (objects/) installs, copies and re-links them.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/CheckedContainer.h"

class cFlow;
class cFlowCmd;
class cFlowSub;
class cStateHash;

// A point of the homing trail.
struct cTrailPoint {
    double m_dX = 0.0;
    double m_dY = 0.0;
};

class cFlowCmdRun {
public:
    void HashState(cStateHash& hash) const;

    cFlowCmd* m_pCmd = nullptr; // the character's own copy of the command
    int32_t m_bDone = 0;
    int32_t m_nTotalFrames = 0; // passes the command lasts
    int32_t m_nRemaining = 0;   // passes left; 0 not started (or finished)

    // Movement work fields of the movement, direction and jump commands.
    int8_t m_nDirCode = 0;
    int32_t m_nTargetX = 0;
    int32_t m_nTargetY = 0;
    double m_dSpeed = 0.0;
    int32_t m_nAngle = 0;
    int32_t m_nSpan = 0;
    int32_t m_nStartAngle = 0;
    int32_t m_nEndAngle = 0;
    std::list<cTrailPoint> m_lTrail;
    double m_dVX = 0.0;
    double m_dVY = 0.0;
    int32_t m_nFaceReq = 0;
    int32_t m_nCount = 0;
    int32_t m_bMoveStarted = 0;
    double m_dPhaseX = 0.0;
    double m_dPhaseY = 0.0;
    double m_dSpeedLimit = 0.0;
    int32_t m_nLastFacing = 0;
};

// Parameters of one queued arrange command.
using cArrangeEntry = cCheckedVector<int32_t>;

// An animation a command of the flow shows, placed when the flow is installed
// so that it ends where its command starts: started when the run's pass count
// reaches m_nStart, with m_nSkip frames of it already played.
struct cFlowAnimEntry {
    int32_t m_nStart = 0;
    int16_t m_nAnim = 0;
    int16_t m_nSkip = 0;
    int16_t m_nShow = 0;  // frames left to show
    int16_t m_nHold = 0;  // the command's time x 6
    int32_t m_bHold = 0;  // the locked step lasts the hold (not for jumps and swords)
};

class cFlowRun {
public:
    void HashState(cStateHash& hash) const;

    int32_t m_nFlowIndex = 0;
    int32_t m_nRunId = 0;
    cFlow* m_pFlow = nullptr; // the character's own copy of the flow
    int8_t m_bCondLatched = 0;
    std::vector<cFlowSub*> m_vKeyConds;
    int32_t m_bKeyResult = 0;
    int32_t m_bKeyArmed = 0;
    cCheckedVector<cFlowCmdRun> m_vCmdRuns;
    int32_t m_bRunning = 0;
    int32_t m_bPaused = 0;
    int32_t m_bStoppedForGood = 0;
    int32_t m_bDeleteRequest = 0;
    int32_t m_nCursor = 0;
    int32_t m_nFrames = 0;
    int32_t m_nStartInput = 0;
    int32_t m_bOffered = 0;
    int32_t m_bStarted = 0;
    int32_t m_bMessageShown = 0;
    int32_t m_bAbortPass = 0;
    std::list<cArrangeEntry> m_lArrange;
    std::vector<cFlowAnimEntry> m_vAnimSchedule;
};
