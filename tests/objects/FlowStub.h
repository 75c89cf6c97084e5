// A stand-in for the flow interpreter in object tests: each pass of a running
// flow runs its first command once (a jump command calls the character's Jump,
// as the jump handler does), counts the pass and ends the flow when the
// command's passes are used up. A hook runs inside the pass, where status
// commands would run.
#pragma once
#include <cstdint>
#include <functional>

#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/PlayWorld.h"
#include "stagedata/Flow.h"
#include "stagedata/FlowCmd.h"

class cFlowStub : public cFlowEngine {
public:
    explicit cFlowStub(cPlayWorld& world) : m_World(world) { world.m_pFlowEngine = this; }
    ~cFlowStub() override { m_World.m_pFlowEngine = &NullFlowEngine(); }

    int32_t StepFlow(cFlowRun& run) override
    {
        ++m_nSteps;
        cFlowCmdRun& cmdRun = run.m_vCmdRuns[0];
        m_World.m_pCurFlowRun = &run;
        m_World.m_pCurCmdRun = &cmdRun;
        if (m_OnStep) m_OnStep();
        if (cmdRun.m_pCmd && cmdRun.m_pCmd->m_nKind == 10 && m_World.m_pCurObj) m_World.m_pCurObj->Jump(&cmdRun);
        ++cmdRun.m_nCount;
        if (cmdRun.m_nRemaining > 0) --cmdRun.m_nRemaining;
        return cmdRun.m_nRemaining <= 0 ? 1 : 0;
    }
    int32_t StopFlow(cFlowRun& run, cCharaBase&) override
    {
        const int32_t bWas = run.m_bRunning;
        run.m_bRunning = 0;
        return bWas;
    }

    // Installs a running flow of one command on the character and returns its
    // run; nTrigger is the flow's trigger. The command lasts nPasses passes.
    static cFlowRun& AddFlow(cCharaBase& chara, const cFlowCmd& cmd, int32_t nPasses, int32_t nTrigger = 0,
                             const cFlowSub* pKey = nullptr)
    {
        cFlow flow;
        flow.m_nTrigger = static_cast<int8_t>(nTrigger);
        flow.m_vCmd.push_back(cmd);
        if (pKey) flow.m_vKeyStep.push_back(*pKey);
        chara.m_Def.m_vFlow.push_back(flow);
        chara.m_FlowRuns.resize(chara.m_Def.m_vFlow.size());
        cFlowRun& run = chara.m_FlowRuns.back();
        run.m_vCmdRuns.resize(1);
        chara.RelinkFlowRuns();
        run.m_bRunning = 1;
        run.m_vCmdRuns[0].m_nTotalFrames = nPasses;
        run.m_vCmdRuns[0].m_nRemaining = nPasses;
        return chara.m_FlowRuns.back();
    }

    // A jump command: key mode p0 and the jump's four values p1..p4 (p2 the
    // height in half blocks for modes 0 and 1).
    static cFlowCmd JumpCmd(int32_t nMode, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
    {
        cFlowCmd cmd;
        cmd.m_nKind = 10;
        cmd.m_vParam.assign({nMode, p1, p2, p3, p4});
        cmd.m_nSound = 0;
        return cmd;
    }

    std::function<void()> m_OnStep;
    int32_t m_nSteps = 0;

private:
    cPlayWorld& m_World;
};
