#include "project/EffectTables.h"

#include "base/Log.h"
#include "project/Database.h"

namespace {

tCharaEffectInit g_fnCharaInit = nullptr;
tScrEffectInit g_fnScrInit = nullptr;

template <class T, class F>
void BuildTables(cCheckedVector<T>& vForward, cCheckedVector<T>& vReversed, size_t nCount, F fnInit,
                 const char* szWhat)
{
    vForward.assign(nCount, T{});
    vReversed.assign(nCount, T{});
    if (!fnInit) {
        if (nCount) LogReport("%s: no effect set-up is registered; %zu prototypes stay empty", szWhat, nCount);
        return;
    }
    for (size_t n = 0; n < nCount; ++n) {
        fnInit(vForward[n], static_cast<int32_t>(n), 0);
        fnInit(vReversed[n], static_cast<int32_t>(n), 1);
    }
}

} // namespace

void SetCharaEffectInit(tCharaEffectInit fnInit) { g_fnCharaInit = fnInit; }

void SetScrEffectInit(tScrEffectInit fnInit) { g_fnScrInit = fnInit; }

void BuildCharaEffectTables(cCheckedVector<cCharaEffect>& vForward, cCheckedVector<cCharaEffect>& vReversed)
{
    BuildTables(vForward, vReversed, Database.m_vCharaEffect.size(), g_fnCharaInit, "character effects");
}

void BuildScrEffectTables(cCheckedVector<cScreenEffect>& vForward, cCheckedVector<cScreenEffect>& vReversed)
{
    BuildTables(vForward, vReversed, Database.m_vScrEffect.size(), g_fnScrInit, "screen effects");
}
