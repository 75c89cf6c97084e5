// A character's flows: installing, re-linking and the triggers.
#include "objects/CharaBase.h"
#include "objects/ProjectLink.h"
#include "stagedata/FlowCmd.h"

void cCharaBase::FireTrigger(int32_t n) { FireTriggerEx(n, nullptr, 0); }

void cCharaBase::FireTriggerEx(int32_t, cCharaBase*, int32_t)
{
    ReportMissing("character flows: triggers do not start flows");
}

void cCharaBase::AssignFlowRuns(const cCheckedVector<cFlowRun>& vRuns)
{
    m_FlowRuns = vRuns;
    RelinkFlowRuns();
}

void cCharaBase::RelinkFlowRuns()
{
    for (size_t i = 0; i < m_FlowRuns.size(); ++i) {
        cFlowRun& run = m_FlowRuns[i];
        run.m_nFlowIndex = static_cast<int32_t>(i);
        cFlow& flow = m_Def.m_vFlow.At(static_cast<int32_t>(i));
        run.m_pFlow = &flow;
        run.m_vKeyConds.clear();
        for (cFlowSub& sub : flow.m_vKeyStep) run.m_vKeyConds.push_back(&sub);
        for (size_t k = 0; k < run.m_vCmdRuns.size(); ++k)
            run.m_vCmdRuns[k].m_pCmd = &flow.m_vCmd.At(static_cast<int32_t>(k));
    }
}
