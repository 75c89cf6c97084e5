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
class cHero;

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

    // Commands run on the hero (an item's pick-up list, the item-get command):
    // the hero's queued arrange entries applied to a command, the handler of
    // the command's kind in the hero and item table (0 nothing, 1 the play
    // ends, 2 the hero died), and a flow change queued until the end of the
    // hero's flows pass.
    virtual void ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd);
    virtual int32_t RunHeroCmd(cHero& hero, cFlowCmd& cmd);
    virtual void ChangeFlows(cHero& hero, cFlowCmd& cmd);
};

cFlowEngine& NullFlowEngine();
