#include "objects/FlowEngine.h"

#include "objects/FlowRun.h"
#include "objects/ProjectLink.h"

void cFlowEngine::StartFlow(cFlowRun&) { ReportMissing("flow interpreter: StartFlow"); }

int32_t cFlowEngine::StopFlow(cFlowRun& run, cCharaBase&)
{
    ReportMissing("flow interpreter: StopFlow");
    const int32_t bWasRunning = run.m_bRunning;
    run.m_bRunning = 0;
    return bWasRunning;
}

int32_t cFlowEngine::StepFlow(cFlowRun&)
{
    ReportMissing("flow interpreter: StepFlow");
    return 0;
}

void cFlowEngine::SetupCmdRun(cFlowCmdRun& cmdRun, cFlowCmd& cmd, cCharaBase&)
{
    ReportMissing("flow interpreter: command set-up");
    cmdRun.m_pCmd = &cmd;
}

void cFlowEngine::ApplyHeroArrangeList(cHero&, cFlowCmd&) { ReportMissing("flow interpreter: arrange entries of the hero"); }

int32_t cFlowEngine::RunHeroCmd(cHero&, cFlowCmd&)
{
    ReportMissing("flow interpreter: hero and item command table");
    return 0;
}

void cFlowEngine::ChangeFlows(cHero&, cFlowCmd&) { ReportMissing("flow interpreter: flow change of the hero"); }

cFlowEngine& NullFlowEngine()
{
    static cFlowEngine engine;
    return engine;
}
