#include "objects/ProjectLink.h"

#include <set>
#include <string>

#include "base/CheckedContainer.h"
#include "base/Log.h"
#include "project/Database.h"
#include "project/EffectTables.h"

void ReportMissing(const char* szWhat)
{
    static std::set<std::string> reported;
    if (!reported.insert(szWhat).second) return;
    LogReport("not connected: %s", szWhat);
}

const cAnimSet* GetAnimSetEntry(int32_t n)
{
    if (Database.m_vAnimSet.empty()) return nullptr;
    return &Database.m_vAnimSet.At(n);
}

// The play progress is not part of the build yet: its variables live here,
// all 0 as in a new game, until it is.
int32_t& CommonVar(int32_t n)
{
    static cCheckedVector<int32_t> vVars(1001, 0);
    ReportMissing("play progress (common variables are kept for this run only)");
    return vVars.At(n);
}

// The play progress is not part of the build yet.
void AddGameScore(int32_t)
{
    ReportMissing("play progress (death scores are not added)");
}

void StartCharaEffect(cCharaEffect& effect, int32_t n, int32_t nMode, int32_t bLoop)
{
    const cCheckedVector<cCharaEffect>& vTable = nMode == 1 ? CharaEffects.vReversed : CharaEffects.vForward;
    const cCharaEffect& proto = vTable.At(n);
    effect.m_pDef = proto.m_pDef;
    effect.m_nStart = proto.m_nStart;
    effect.m_nEnd = proto.m_nEnd;
    effect.m_dValue = proto.m_dValue;
    effect.m_dStep = proto.m_dStep;
    effect.m_dElapsed = proto.m_dElapsed;
    effect.m_nDuration = proto.m_nDuration;
    effect.m_nWork[0] = proto.m_nWork[0];
    effect.m_nWork[1] = proto.m_nWork[1];
    effect.m_bReversed = nMode == 1 ? 1 : 0;
    effect.m_nNumber = static_cast<int16_t>(n);
    effect.m_nMode = nMode;
    effect.m_bLoop = bLoop;
    effect.m_nCounter = 0;
}
