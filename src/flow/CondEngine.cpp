#include "flow/CondEngine.h"

#include "flow/Pending.h"
#include "objects/CharaBase.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "stagedata/Cond.h"

int32_t CheckCondList(cPlayWorld& world, cCheckedVector<cCond>& vConds, int32_t nMode, cCharaBase* pChara)
{
    // By index with the size read anew: a status condition stores its value
    // into the condition, nothing more, but the list is the caller's.
    switch (nMode) {
    case 0:
        for (size_t i = 0; i < vConds.size(); ++i)
            if (!EvalCond(world, vConds[i], pChara)) return 0;
        return 1;
    case 1:
        for (size_t i = 0; i < vConds.size(); ++i)
            if (EvalCond(world, vConds[i], pChara)) return 1;
        return 0;
    default: return 0;
    }
}

int32_t EvalCond(cPlayWorld& world, cCond& cond, cCharaBase* pChara)
{
    // Variables are read through the checked access: an index outside them
    // is reported (and the application asked to close), variable 0 is read.
    switch (cond.m_nKind) {
    case 1: return CompareByOp(CommonVar(cond.m_nIndex), cond.m_nValue, cond.m_nOperator);
    case 2: return CompareByOp(world.m_StageVars.At(cond.m_nIndex), cond.m_nValue, cond.m_nOperator);
    case 3:
        if (!pChara) return 0;
        return CompareByOp(pChara->m_Vars.At(cond.m_nIndex), cond.m_nValue, cond.m_nOperator);
    case 4: return pChara ? EvalStatusCond(cond, *pChara) : 0;
    case 5: return pChara ? pChara->CheckStatusCond(cond) : 0;
    case 6: return pChara ? pChara->CheckStateCond(cond) : 0;
    case 7: return pChara ? pChara->CheckAreaCond(cond) : 0;
    default: return 0;
    }
}
