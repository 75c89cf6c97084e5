// Stand-ins for the groups of commands that are not built yet (flow/Pending.h).
#include "flow/Pending.h"

#include "objects/FlowRun.h"
#include "objects/ProjectLink.h"

void ApplyArrangeList(cFlowCmd&, cCharaBase*, cFlowRun* pFlowRun)
{
    if (pFlowRun && !pFlowRun->m_lArrange.empty())
        ReportMissing("flows: arrange entries (dropped without changing the command)");
}

void ApplyHeroArrangeList(cHero&, cFlowCmd&) { ReportMissing("flows: arrange entries of the hero"); }

int32_t RunHeroCmd(cHero&, cFlowCmd&)
{
    ReportMissing("flows: hero and item command table");
    return 0;
}

void ChangeFlows(cHero&, cFlowCmd&, int32_t) { ReportMissing("flows: flow change of the hero"); }

int32_t EvalStatusCond(cCond&, cCharaBase&)
{
    ReportMissing("flows: status conditions (taken as failing)");
    return 0;
}
