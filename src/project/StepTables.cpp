#include "project/StepTables.h"

#include "project/Database.h"

namespace {

constexpr AnimStep kLoopStep = {-2, 0, 1};
constexpr AnimStep kEndStep = {-4, 0, 0};

} // namespace

int32_t TenthsToFrames(int32_t nTenths)
{
    const int64_t nFrames = static_cast<int64_t>(nTenths) * 6;
    if (nFrames > INT32_MAX) return INT32_MAX;
    if (nFrames < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(nFrames);
}

void BuildAnimTable(tStepTables& vSteps) { BuildAnimTable(vSteps, Database.m_vAnim); }

void BuildAnimTable(tStepTables& vSteps, const cCheckedVector<cAnim>& vAnim)
{
    vSteps.clear();
    vSteps.resize(vAnim.size());
    for (size_t i = 0; i < vAnim.size(); ++i) {
        const cCheckedVector<cAnimFrame>& vFrame = vAnim[i].m_vFrame;
        tStepTable& vTable = vSteps[i];
        vTable.resize(vFrame.size() + 1);
        bool bLatched = false;
        for (size_t k = 0; k < vFrame.size(); ++k) {
            AnimStep& step = vTable[k];
            step.nCell = vFrame[k].m_nCell;
            step.nTime = TenthsToFrames(vFrame[k].m_nTime);
            if (i == 0) {
                step.nTime = 0;
                step.nFlag = 1;
            } else {
                if (vFrame[k].m_bLock != 0) bLatched = true;
                step.nFlag = bLatched ? 1 : 0;
            }
        }
        vTable.back() = i == 0 ? kLoopStep : kEndStep;
    }
}

void BuildEffectTable(tStepTables& vSteps) { BuildEffectTable(vSteps, Database.m_vEffect); }

void BuildEffectTable(tStepTables& vSteps, const cCheckedVector<cEffectAnimDef>& vEffect)
{
    vSteps.clear();
    vSteps.resize(vEffect.size());
    for (size_t i = 0; i < vEffect.size(); ++i) {
        const cCheckedVector<cIntPairRec>& vFrame = vEffect[i].m_vFrame;
        tStepTable& vTable = vSteps[i];
        vTable.resize(vFrame.size() + 1);
        for (size_t k = 0; k < vFrame.size(); ++k) {
            AnimStep& step = vTable[k];
            step.nCell = vFrame[k].m_nFirst;
            step.nTime = i == 0 ? 0 : TenthsToFrames(vFrame[k].m_nSecond);
            step.nFlag = i == 0 ? 1 : 0;
        }
        vTable.back() = i == 0 ? kLoopStep : kEndStep;
    }
}
