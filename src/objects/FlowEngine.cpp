#include "objects/FlowEngine.h"

#include <cstdio>
#include <set>
#include <string>

#include "base/Log.h"
#include "objects/Chara.h"
#include "objects/FlowRun.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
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

cFlowNest::cFlowNest(cPlayWorld& world) : m_World(world)
{
    if (m_World.m_nFlowDepth == 0) m_World.m_nFlowNestedRuns = 0;
    if (m_World.m_nFlowDepth >= kMaxDepth) {
        ReportFlowOnce("flows: runs nested more than 128 deep (flows that start each other); the inner run is skipped");
        return;
    }
    const int32_t nBudget = s_nRunBudget.load(std::memory_order_relaxed);
    if (m_World.m_nFlowNestedRuns >= nBudget) {
        char szText[128];
        std::snprintf(szText, sizeof szText,
                      "flows: more than %d runs inside one run (flows that start several others); the rest are skipped",
                      static_cast<int>(nBudget));
        ReportFlowOnce(szText);
        return;
    }
    m_bOk = true;
    ++m_World.m_nFlowDepth;
    ++m_World.m_nFlowNestedRuns;
}

cFlowNest::~cFlowNest()
{
    if (m_bOk) --m_World.m_nFlowDepth;
}

cFlowContext::cFlowContext(cPlayWorld& world)
    : m_World(world), m_pObj(world.m_pCurObj), m_pFlowRun(world.m_pCurFlowRun), m_pCmdRun(world.m_pCurCmdRun)
{
}

cFlowContext::~cFlowContext()
{
    m_World.m_pCurObj = m_pObj;
    m_World.m_pCurFlowRun = m_pFlowRun;
    m_World.m_pCurCmdRun = m_pCmdRun;
}

cCharaWatch::cCharaWatch(cPlayWorld& world, cCharaBase* p) : m_World(world), m_p(p)
{
    if (!p) return;
    m_nId = p->m_nId;
    m_nSeq = p->m_nListSeq;
    if (m_World.m_Charas.Holds(static_cast<const cCharaBase*>(p), m_nSeq, m_nSlot)) m_nList = 1;
    else if (m_World.m_Heroes.Holds(static_cast<const cCharaBase*>(p), m_nSeq, m_nSlot)) m_nList = 2;
}

bool cCharaWatch::Listed()
{
    const cCharaBase* p = m_p; // only compared
    if (m_nList == 1) return m_World.m_Charas.Holds(p, m_nSeq, m_nSlot);
    return m_World.m_Heroes.Holds(p, m_nSeq, m_nSlot);
}

bool cCharaWatch::Alive()
{
    if (!m_p) return false;
    if (m_nList == 0) return true;
    return Listed() && m_p->m_nId == m_nId;
}

void ReportFlowOnce(const char* szText)
{
    static std::set<std::string> reported;
    if (!reported.insert(szText).second) return;
    LogReportText(szText);
}
