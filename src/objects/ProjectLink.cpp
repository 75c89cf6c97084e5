#include "objects/ProjectLink.h"

#include <set>
#include <string>

#include "base/Log.h"

void ReportMissing(const char* szWhat)
{
    static std::set<std::string> reported;
    if (!reported.insert(szWhat).second) return;
    LogReport("not connected: %s", szWhat);
}

// The project's databases, system record and play progress are not part of
// the build yet; these readers are connected when they land.

const cAnimSet* GetAnimSetEntry(int32_t)
{
    ReportMissing("animation-set database (character animations stay empty)");
    return nullptr;
}

int32_t SysLegacy(int32_t)
{
    ReportMissing("project system record (legacy switches read as 0)");
    return 0;
}

void AddGameScore(int32_t)
{
    ReportMissing("play progress (death scores are not added)");
}

const cCharaEffect* GetCharaEffectPrototype(int32_t, int32_t)
{
    ReportMissing("character-effect tables (character effects do not start)");
    return nullptr;
}
