#include "flow/FlowInterp.h"

#include <functional>
#include <memory>

#include "base/Log.h"
#include "base/Trunc.h"
#include "flow/Pending.h"
#include "objects/Chara.h"
#include "objects/CharaBase.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "objects/Units.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {
constexpr int32_t kMessageKind = 19;
constexpr int32_t kArrangeKind = 38;

// A key-wait message (parameters 15 and 6 both 0) passes the message-shown
// flag on to the next one instead of clearing it.
bool IsKeyWaitMessage(cFlowCmd* pCmd)
{
    return pCmd && pCmd->m_nKind == kMessageKind && pCmd->m_vParam.At(15) == 0 && pCmd->m_vParam.At(6) == 0;
}

const char* const kImpossible = // "使用時間0なので、ここにくることはあり得ないはず！"
    "\x8Eg\x97p\x8E\x9E\x8A\xD4"
    "0\x82\xC8\x82\xCC\x82\xC5\x81"
    "A\x82\xB1\x82\xB1\x82\xC9\x82\xAD\x82\xE9\x82\xB1\x82\xC6\x82\xCD\x82\xA0\x82\xE8\x93\xBE\x82\xC8\x82\xA2\x82\xCD"
    "\x82\xB8\x81I";
} // namespace

// A run being stepped, found again by its owner and run id after every
// handler. The owner is usually the current object; a run of another
// character (a flow of trigger 21 that a command of the current object
// restarts runs at once on the current object) is looked for among the
// world's characters. A run that belongs to none of them (a caller stepping
// a run of its own) is used as it is.
struct cFlowInterp::cRunRef {
    cRunRef(cPlayWorld& world, cFlowRun& run) : m_Owner(world, OwnerOf(world, run)), m_pLoose(&run)
    {
        if (cCharaBase* pOwner = m_Owner.Get()) {
            m_bOwned = true;
            m_nIndex = static_cast<size_t>(&run - pOwner->m_FlowRuns.data());
            m_nRunId = run.m_nRunId;
        }
    }

    static bool Holds(const cCharaBase* p, const cFlowRun& run)
    {
        if (!p || p->m_FlowRuns.empty()) return false;
        const cFlowRun* pFirst = p->m_FlowRuns.data();
        const std::less<const cFlowRun*> Before;
        return !Before(&run, pFirst) && Before(&run, pFirst + p->m_FlowRuns.size());
    }

    template <class T>
    static cCharaBase* Among(const cObjList<T>& list, const cFlowRun& run)
    {
        for (size_t i = 0; i < list.Size(); ++i)
            if (Holds(list[i], run)) return list[i];
        return nullptr;
    }

    static cCharaBase* OwnerOf(cPlayWorld& world, cFlowRun& run)
    {
        if (Holds(world.m_pCurObj, run)) return world.m_pCurObj;
        if (cCharaBase* p = Among(world.m_Heroes, run)) return p;
        return Among(world.m_Charas, run);
    }

    cFlowRun* Find()
    {
        if (!m_bOwned) return m_pLoose;
        cCharaBase* pOwner = m_Owner.Get();
        if (!pOwner) return nullptr;
        cCheckedVector<cFlowRun>& vRuns = pOwner->m_FlowRuns;
        if (m_nIndex < vRuns.size() && vRuns[m_nIndex].m_nRunId == m_nRunId) return &vRuns[m_nIndex];
        for (size_t i = 0; i < vRuns.size(); ++i) {
            if (vRuns[i].m_nRunId == m_nRunId) {
                m_nIndex = i;
                return &vRuns[i];
            }
        }
        return nullptr;
    }

    cCharaWatch m_Owner;
    cFlowRun* m_pLoose;
    bool m_bOwned = false;
    size_t m_nIndex = 0;
    int32_t m_nRunId = 0;
};

cFlowInterp::cFlowInterp(cPlayWorld& world) : m_World(world) { BuildActionCmdTable(m_Table); }

// ---------------------------------------------------------------------------
// Start, stop, pause, resume

namespace {
int32_t StopRun(cFlowRun& run, cCharaBase* pChara)
{
    if (!run.m_bRunning) return 0;
    run.m_bRunning = 0;
    run.m_lArrange.clear();
    for (cFlowCmdRun& cmdRun : run.m_vCmdRuns) cmdRun.m_nRemaining = 0;
    // The group's running flag itself is cleared at the end of the flows pass.
    if (run.m_pFlow && run.m_pFlow->m_nGroup != 0 && pChara) {
        pChara->m_GroupStopQueued.At(run.m_pFlow->m_nGroup) = 1;
        pChara->m_bStopQueued = 1;
    }
    return 1;
}
} // namespace

void cFlowInterp::StartFlow(cFlowRun& run)
{
    run.m_bRunning = 1;
    run.m_nCursor = 0;
    run.m_nFrames = 0;
    run.m_bMessageShown = 0;
    // The passes left stay 0 after a stop or an installation, so every
    // command starts afresh when it is reached.
    for (cFlowCmdRun& cmdRun : run.m_vCmdRuns) cmdRun.m_bDone = 0;
    run.m_bStarted = 1;
    const cFlow* pFlow = run.m_pFlow;
    if (!pFlow) return;
    // The group flags go to the interpreter's current object.
    if (pFlow->m_nTrigger == 0 && pFlow->m_nGroup != 0 && m_World.m_pCurObj) {
        m_World.m_pCurObj->m_GroupRunning.At(pFlow->m_nGroup) = 1;
        m_World.m_pCurObj->m_GroupStarted.At(pFlow->m_nGroup) = 1;
    }
    if (!run.m_vCmdRuns.empty() && pFlow->m_nTrigger == 21) RunToEnd(run);
}

// A flow of trigger 21 (before the stage starts) runs its no-wait commands of
// kind 16 and above at once and ends; the others are passed over.
void cFlowInterp::RunToEnd(cFlowRun& run)
{
    cFlowNest nest(m_World);
    if (!nest.Ok()) {
        StopRun(run, m_World.m_pCurObj);
        return;
    }
    cFlowContext outer(m_World);
    cRunRef ref(m_World, run);
    cFlowRun* pRun = &run;
    m_World.m_pCurFlowRun = pRun;
    pRun->m_bAbortPass = 0;
    for (size_t i = 0;; ++i) {
        pRun = ref.Find();
        if (!pRun) return;
        if (i >= pRun->m_vCmdRuns.size()) break;
        pRun->m_nCursor = static_cast<int32_t>(i);
        cFlowCmdRun& cmdRun = pRun->m_vCmdRuns[i];
        const cFlowCmd* pCmd = cmdRun.m_pCmd;
        if (!pCmd || pCmd->m_nKind < 16 || !pCmd->m_bNoWait) continue;
        m_World.m_pCurFlowRun = pRun;
        ResetCmdRun(cmdRun);
        const int32_t nDone = RunCmdFrameAt(ref, i);
        if (nDone < 0) return;
        pRun = ref.Find();
        if (!nDone) DebugBoxF("%s", kImpossible);
        if (pRun->m_bAbortPass) break;
        pRun->m_vCmdRuns[i].m_bDone = 1;
    }
    if (cFlowRun* pEnd = ref.Find()) StopRun(*pEnd, m_World.m_pCurObj);
}

int32_t cFlowInterp::StopFlow(cFlowRun& run, cCharaBase& chara) { return StopRun(run, &chara); }

void cFlowInterp::StopFlowForever(cFlowRun& run, cCharaBase& chara)
{
    run.m_bStoppedForGood = 1;
    if (!run.m_bRunning) return;
    for (cFlowCmdRun& cmdRun : run.m_vCmdRuns) cmdRun.m_nRemaining = 0;
    if (run.m_pFlow && run.m_pFlow->m_nGroup != 0) {
        chara.m_GroupStopQueued.At(run.m_pFlow->m_nGroup) = 1;
        chara.m_bStopQueued = 1;
    }
}

void cFlowInterp::PauseFlow(cFlowRun& run) { run.m_bPaused = 1; }

void cFlowInterp::ResumeFlow(cFlowRun& run) { run.m_bPaused = 0; }

// ---------------------------------------------------------------------------
// Commands

void cFlowInterp::SetupCmdRun(cFlowCmdRun& cmdRun, cFlowCmd& cmd, cCharaBase& chara)
{
    const cStage& stage = chara.Stage();
    const int64_t c = chara.m_nNumber;
    const int64_t b = stage.m_nSubSteps;
    cmdRun.m_pCmd = &cmd;
    cmdRun.m_nTotalFrames = WrapInt32((int64_t{cmd.m_nTime} + int64_t{cmd.m_nTimeStep} * c) * b * 6);
    if (const cEdMove* pMove = cmd.m_pMove.get()) {
        cmdRun.m_dSpeed = TenthsToStep(stage, WrapInt32(pMove->m_nSpeed + pMove->m_nSpeedStep * c));
        cmdRun.m_nDirCode = pMove->m_nDirection;
        if (pMove->m_bInertia) cmdRun.m_dSpeedLimit = TenthsToStep(stage, pMove->m_nInertiaSpeed);
    }
    m_Table.Setup(cmdRun, cmd, chara);
}

void cFlowInterp::ResetCmdRun(cFlowCmdRun& cmdRun)
{
    cmdRun.m_nRemaining = cmdRun.m_nTotalFrames;
    cmdRun.m_bDone = 0;
    cmdRun.m_nCount = 0;
    cmdRun.m_bMoveStarted = 0;
    cmdRun.m_dPhaseX = 0.0;
    cmdRun.m_dPhaseY = 0.0;
    cFlowCmd* pCmd = cmdRun.m_pCmd;
    if (!pCmd || pCmd->m_nKind == kArrangeKind) return;
    cFlowRun* pRun = m_World.m_pCurFlowRun;
    ApplyArrangeList(*pCmd, m_World.m_pCurObj, pRun);
    // Entries that did not match are dropped with the rest.
    if (pRun) pRun->m_lArrange.clear();
}

int32_t cFlowInterp::RunCmdFrame(cFlowCmdRun& cmdRun)
{
    m_World.m_pCurCmdRun = &cmdRun;
    if (m_World.m_pCurObj) m_Table.Run(m_World, *m_World.m_pCurObj, cmdRun);
    else ReportFlowOnce("flows: a command ran without a current character; it does nothing");
    const int64_t n = int64_t{cmdRun.m_nRemaining} - 1;
    if (n > 0) {
        cmdRun.m_nRemaining = static_cast<int32_t>(n);
        return 0;
    }
    cmdRun.m_nRemaining = 0;
    return 1;
}

int32_t cFlowInterp::RunCmdFrameAt(cRunRef& ref, size_t i)
{
    cFlowRun* pRun = ref.Find();
    if (!pRun || i >= pRun->m_vCmdRuns.size()) return -1;
    cFlowCmdRun& cmdRun = pRun->m_vCmdRuns[i];
    m_World.m_pCurCmdRun = &cmdRun;
    if (m_World.m_pCurObj) m_Table.Run(m_World, *m_World.m_pCurObj, cmdRun);
    else ReportFlowOnce("flows: a command ran without a current character; it does nothing");
    // The handler may have installed or removed flows, or taken the owner away.
    pRun = ref.Find();
    if (!pRun || i >= pRun->m_vCmdRuns.size()) return -1;
    cFlowCmdRun& after = pRun->m_vCmdRuns[i];
    const int64_t n = int64_t{after.m_nRemaining} - 1;
    if (n > 0) {
        after.m_nRemaining = static_cast<int32_t>(n);
        return 0;
    }
    after.m_nRemaining = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Stepping

int32_t cFlowInterp::StepFlow(cFlowRun& run)
{
    cRunRef ref(m_World, run);
    cFlowRun* pRun = &run;
    m_World.m_pCurFlowRun = pRun;
    pRun->m_bAbortPass = 0;
    // The cursor is read anew after every command: a chain of no-wait
    // commands moves it on within the pass. i only grows, so the pass visits
    // each command at most once.
    for (size_t i = 0;; ++i) {
        pRun = ref.Find();
        if (!pRun) return 0;
        if (pRun->m_nCursor < 0 || i > static_cast<size_t>(pRun->m_nCursor)) break;
        if (i >= pRun->m_vCmdRuns.size()) break;
        cFlowCmdRun& cmdRun = pRun->m_vCmdRuns[i];
        if (cmdRun.m_bDone) continue;
        m_World.m_pCurFlowRun = pRun;
        const bool bNoWait = cmdRun.m_pCmd && cmdRun.m_pCmd->m_bNoWait != 0;
        if (cmdRun.m_nRemaining == 0) {
            ResetCmdRun(cmdRun);
            if (!bNoWait && !IsKeyWaitMessage(cmdRun.m_pCmd)) pRun->m_bMessageShown = 0;
        }
        const int32_t nDone = RunCmdFrameAt(ref, i);
        if (nDone < 0) return 0;
        pRun = ref.Find();
        cFlowCmdRun& after = pRun->m_vCmdRuns[i];
        const bool bLast = i + 1 == pRun->m_vCmdRuns.size();
        if (bNoWait) {
            if (nDone) {
                after.m_bDone = 1;
                // The flow ends with its last command, whatever no-wait
                // commands before it still run.
                if (bLast) return 1;
            }
            if (static_cast<int64_t>(i) == pRun->m_nCursor) ++pRun->m_nCursor;
            if (pRun->m_bAbortPass) return 0;
            continue;
        }
        if (!nDone) {
            if (pRun->m_bAbortPass) return 0;
            continue;
        }
        after.m_bDone = 1;
        if (IsKeyWaitMessage(after.m_pCmd)) pRun->m_bMessageShown = 1;
        if (bLast) return 1;
        // The next command starts in the next pass.
        ++pRun->m_nCursor;
        break;
    }
    pRun = ref.Find();
    if (!pRun) return 0;
    if (!pRun->m_vCmdRuns.empty() && pRun->m_vCmdRuns.back().m_bDone) return 1;
    pRun->m_nFrames = WrapInt32(int64_t{pRun->m_nFrames} + 1);
    return 0;
}

void cFlowInterp::ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd) { ::ApplyHeroArrangeList(hero, cmd); }

int32_t cFlowInterp::RunHeroCmd(cHero& hero, cFlowCmd& cmd) { return ::RunHeroCmd(m_Table, hero, cmd); }

void cFlowInterp::ChangeFlows(cHero& hero, cFlowCmd& cmd) { ::ChangeFlows(hero, cmd, 1); }

cFlowInterp& InstallFlowEngine(cPlayWorld& world)
{
    auto pEngine = std::make_unique<cFlowInterp>(world);
    cFlowInterp& engine = *pEngine;
    world.m_pFlowEngine = &engine;
    world.m_pFlowEngineOwner = std::move(pEngine);
    return engine;
}
