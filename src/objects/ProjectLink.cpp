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
    effect.Start(n, nMode, bLoop);
}
