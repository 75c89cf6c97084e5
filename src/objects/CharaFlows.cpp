// A character's flows: installing, re-linking and the triggers.
#include "app/Input.h"
#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/PlayWorld.h"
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

int32_t cCharaBase::SetFlows(cCheckedVector<cFlow>& vFlows, int32_t, int32_t)
{
    ReportMissing("character flows: installing flows (SetFlows)");
    return static_cast<int32_t>(vFlows.size());
}

void cCharaBase::RemoveFlow(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_FlowRuns.size()) return;
    World().FlowEngine().StopFlow(m_FlowRuns[static_cast<size_t>(i)], *this);
    // The stop may have changed the runs; the index is checked again.
    if (static_cast<size_t>(i) >= m_FlowRuns.size()) return;
    const int32_t nRunId = m_FlowRuns[static_cast<size_t>(i)].m_nRunId;
    m_AnimOverrides.remove_if([nRunId](const cAnimOverride& ov) { return ov.m_nRunId == nRunId; });
    m_FlowRuns.erase(m_FlowRuns.begin() + i);
    if (static_cast<size_t>(i) < m_Def.m_vFlow.size()) m_Def.m_vFlow.erase(m_Def.m_vFlow.begin() + i);
    RelinkFlowRuns();
}

void cCharaBase::StartFlowAnims() { ReportMissing("character flows: flow animations (StartFlowAnims)"); }

int32_t cCharaBase::KeyCondNow(const cInputState& input, const cFlowSub& cond) const
{
    // Facing-relative conditions read left and right as back and front: for the
    // character whose flows run now facing left, the sides are exchanged.
    const cCharaBase* pFacing = World().m_pCurObj ? World().m_pCurObj : this;
    const bool bSwap = cond.m_nFacingRelative && pFacing->m_nFacing == 0;
    auto Slot = [bSwap](int32_t n) {
        if (!bSwap) return n;
        switch (n) {
        case 1: return 2;
        case 2: return 1;
        case 5: return 7;
        case 7: return 5;
        case 6: return 8;
        case 8: return 6;
        default: return n;
        }
    };
    int32_t nSelected = 0;
    int32_t nHolding = 0;
    const int32_t nStates = static_cast<int32_t>(cond.m_vKeyState.size());
    for (int32_t k = 0; k < nStates && k < cFlowSub::kKeyStates; ++k) {
        const int8_t nWanted = cond.m_vKeyState[static_cast<size_t>(k)];
        if (nWanted != 1 && nWanted != 2) continue;
        ++nSelected;
        const cCheckedVector<INPUTRUN>& vBuffer =
            k < kDirCommandBuffers ? input.m_vDirCmd.At(Slot(k)) : input.m_vButtonCmd.At(k - kDirCommandBuffers);
        const int32_t bPressed = !vBuffer.empty() && vBuffer[0].bOn != 0;
        if (nWanted == 1 ? bPressed : !bPressed) ++nHolding;
    }
    switch (cond.m_nKeyMode) {
    case 0: return nHolding == nSelected ? 1 : 0;
    case 1: return nHolding >= 1 ? 1 : 0;
    case 2: return nHolding == 1 ? 1 : 0;
    default: return 0;
    }
}
