// The interpreter (flow/) as a character's flows (objects/) call it. The flow
// subsystem installs its engine in the world (cPlayWorld::m_pFlowEngine);
// objects never include flow/. Each operation has a body that reports the step
// as not connected.
#pragma once
#include <cstdint>

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cFlowRun;

class cFlowEngine {
public:
    virtual ~cFlowEngine() = default;

    virtual void StartFlow(cFlowRun& run);
    // 0 when the flow was not running.
    virtual int32_t StopFlow(cFlowRun& run, cCharaBase& chara);
    // One pass; 1 when the flow's last command is done.
    virtual int32_t StepFlow(cFlowRun& run);
    // Arms a command's run state when a flow is installed on a character
    // (total passes, movement work fields, the kind's preparation).
    virtual void SetupCmdRun(cFlowCmdRun& cmdRun, cFlowCmd& cmd, cCharaBase& chara);
};

cFlowEngine& NullFlowEngine();
