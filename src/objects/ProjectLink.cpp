#include "objects/ProjectLink.h"

#include <set>
#include <string>

#include "base/CheckedContainer.h"
#include "base/Log.h"
#include "project/Database.h"
#include "project/EffectTables.h"
#include "project/SaveData.h"

void ReportMissing(const char* szWhat)
{
    static std::set<std::string> reported;
    if (!reported.insert(szWhat).second) return;
    LogReport("not connected: %s", szWhat);
}

const cAnimSet& GetAnimSetEntry(int32_t n) { return Database.m_vAnimSet.At(n); }

int32_t& CommonVar(int32_t n) { return SaveData.m_vCommonVar.At(n); }

// The current play's score, kept within 0..999999.
void AddGameScore(int32_t nScore)
{
    const int64_t n = int64_t{SaveData.m_nScore} + nScore;
    SaveData.m_nScore = static_cast<int32_t>(n < 0 ? 0 : n > 999999 ? 999999 : n);
}

void StartCharaEffect(cCharaEffect& effect, int32_t n, int32_t nMode, int32_t bLoop)
{
    effect.Start(n, nMode, bLoop);
}
