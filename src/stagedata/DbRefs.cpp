#include "stagedata/DbRefs.h"

namespace {
const cDbRefProvider* g_pProvider = nullptr;
}

void SetDbRefProvider(const cDbRefProvider* pProvider) { g_pProvider = pProvider; }

const cDbRefProvider* GetDbRefProvider() { return g_pProvider; }

bool IsDbRefOutOfRange(eDatabase eDb, int32_t nRef)
{
    if (!g_pProvider) return false;
    return static_cast<uint32_t>(nRef) >= g_pProvider->GetCount(eDb);
}
