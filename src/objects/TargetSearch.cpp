#include "objects/TargetSearch.h"

#include <cstdlib>

#include "objects/CharaBase.h"
#include "objects/CharaDef.h"
#include "objects/Movement.h"
#include "stagedata/Stage.h"

namespace {
// The candidate's variable is the left operand. Divisibility is of the
// absolute value; by 0, "divisible" holds and "not divisible" does not.
int32_t CompareVar(int32_t nVar, int32_t nValue, int32_t nOp)
{
    const int64_t a = nVar;
    const int64_t b = nValue;
    switch (nOp) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    case 6: return b == 0 || std::llabs(a) % b == 0;
    case 7: return b != 0 && std::llabs(a) % b != 0;
    default: return 0;
    }
}
} // namespace

int32_t PassesFilter(const cCharaBase& c, const cCharaFilter& f)
{
    if (c.m_bDying) return 0;
    if (f.m_bFaction && DefFaction(c.m_Def) != f.m_nFaction) return 0;
    if (f.m_bNotSelf && c.m_nId == f.m_nSelfId) return 0;
    if (f.m_bNoKind1 && DefInvincibleMode(c.m_Def) == 1) return 0;
    if (f.m_bNoKind2 && DefInvincibleMode(c.m_Def) == 2) return 0;
    if (f.m_bNoBlock && c.m_Def.m_bBlockLike) return 0;
    if (f.m_bVar && !CompareVar(c.m_Vars.At(f.m_nVarIndex), f.m_nValue, f.m_nOp)) return 0;
    return 1;
}

cCharaBase* FindCharaByFilter(const std::list<cCharaBase*>& list, const cCharaFilter& filter)
{
    for (cCharaBase* p : list)
        if (p && PassesFilter(*p, filter)) return p;
    return nullptr;
}

cCharaBase* FindCharaByFilter2(const std::vector<cBackLink>& links, int32_t nLinkKind, int32_t nGroup,
                               int32_t bAnyGroup, const cCharaFilter& filter)
{
    for (size_t i = links.size(); i-- > 0;) {
        const cBackLink& link = links[i];
        if (link.m_nSlot != nLinkKind || !link.m_pHolder) continue;
        if (!bAnyGroup && link.m_pHolder->m_nBlockGroup != nGroup) continue;
        if (PassesFilter(*link.m_pHolder, filter)) return link.m_pHolder;
    }
    return nullptr;
}

cCharaBase* FindNearestChara(int32_t x, int32_t y, const std::list<cCharaBase*>& list, int32_t nMode,
                             const cCharaFilter& filter)
{
    // One pass over the active candidates whose on-screen flag is nOnScreen
    // (-1 either). Distances are summed wide: they cannot wrap.
    auto Pass = [&](int32_t nOnScreen) -> cCharaBase* {
        int64_t nBest = 2147483647;
        cCharaBase* pBest = nullptr;
        for (cCharaBase* p : list) {
            if (!p || !p->m_bActive) continue;
            if (nOnScreen >= 0 && (p->m_bOnScreen != 0) != (nOnScreen != 0)) continue;
            if (!PassesFilter(*p, filter)) continue;
            const int64_t nDist = std::llabs(int64_t{y} - ScreenCentreY(*p)) + std::llabs(int64_t{x} - ScreenCentreX(*p));
            if (nDist < nBest) {
                nBest = nDist;
                pBest = p;
            }
        }
        return pBest;
    };
    switch (nMode) {
    case 0:
        if (cCharaBase* p = Pass(1)) return p;
        return Pass(0);
    case 1: return Pass(-1);
    case 2: return Pass(1);
    default: return nullptr;
    }
}

cCharaBase* FindNearestFromPoint(const cStageObj& from, int32_t x, int32_t y, const std::list<cCharaBase*>& list)
{
    cCharaFilter filter;
    filter.m_bNoKind2 = 1;
    // The stage's on-screen-only switch of this search is the member the
    // record itself only stores and loads (84), beside the contacts' own switch.
    return FindNearestChara(x, y, list, from.Stage().m_nStored84 ? 2 : 0, filter);
}

cCharaBase* cStageObj::FindNearestFromCentre(const std::list<cCharaBase*>& list) const
{
    return FindNearestFromPoint(*this, ScreenCentreX(*this), ScreenCentreY(*this), list);
}
