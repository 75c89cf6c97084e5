// The flow interpreter: starting, stopping, pausing and stepping the flows of
// a character, one pass per sub-step (a character's flows pass, which walks
// its runs, is the character's own: ProcessFlows). One interpreter serves one
// world; InstallFlowEngine makes it the world's engine (objects/FlowEngine.h),
// through which the characters reach it.
//
// The interpreter context (the world's current object, flow run and command
// run) is set here and read by the command handlers.
//
// A command handler may change the very runs being stepped: install or remove
// flows, restart or stop its own flow, hold the game in a nested loop whose
// drawing removes objects. A step therefore finds its run again after every
// handler, by its owner and run id; a run that is gone ends the pass, which
// then does not count.
#pragma once
#include <cstdint>

#include "flow/CmdTable.h"
#include "objects/FlowEngine.h"

class cFlowInterp : public cFlowEngine {
public:
    // The table is filled with every group of command kinds built so far.
    explicit cFlowInterp(cPlayWorld& world);

    void StartFlow(cFlowRun& run) override;
    int32_t StopFlow(cFlowRun& run, cCharaBase& chara) override;
    int32_t StepFlow(cFlowRun& run) override;
    void SetupCmdRun(cFlowCmdRun& cmdRun, cFlowCmd& cmd, cCharaBase& chara) override;
    void ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd) override;
    int32_t RunHeroCmd(cHero& hero, cFlowCmd& cmd) override;
    void ChangeFlows(cHero& hero, cFlowCmd& cmd) override;

    void StopFlowForever(cFlowRun& run, cCharaBase& chara);
    void PauseFlow(cFlowRun& run);
    void ResumeFlow(cFlowRun& run);
    // Arms a command for a new execution (and applies the flow's queued
    // arrange entries to it).
    void ResetCmdRun(cFlowCmdRun& cmdRun);
    // One pass of one command; 1 when it has finished.
    int32_t RunCmdFrame(cFlowCmdRun& cmdRun);

    cActionCmdTable& Table() { return m_Table; }
    cPlayWorld& World() const { return m_World; }

private:
    struct cRunRef;
    // RunCmdFrame on command i of the run, which is found again afterwards:
    // 1 finished, 0 not, -1 the run (or its owner) is gone.
    int32_t RunCmdFrameAt(cRunRef& ref, size_t i);
    void RunToEnd(cFlowRun& run);

    cPlayWorld& m_World;
    cActionCmdTable m_Table;
};

// Makes a new interpreter the world's engine (the world owns it) and returns it.
cFlowInterp& InstallFlowEngine(cPlayWorld& world);
