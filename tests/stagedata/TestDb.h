// A database provider for tests: counts, sword frames and play settings set
// by the test, installed for the scope.
#pragma once
#include <map>
#include <vector>

#include "stagedata/DbRefs.h"

namespace tw_test_db {

class cScopedDb : public cDbRefProvider {
public:
    cScopedDb()
    {
        for (uint32_t& n : m_nCount) n = 1000;
        SetDbRefProvider(this);
    }
    ~cScopedDb() override { SetDbRefProvider(nullptr); }
    cScopedDb(const cScopedDb&) = delete;
    cScopedDb& operator=(const cScopedDb&) = delete;

    uint32_t GetCount(eDatabase eDb) const override { return m_nCount[eDb]; }
    void GetSwordFrameTimes(uint32_t nSword, std::vector<int32_t>& vTimes) const override
    {
        auto it = m_mSword.find(nSword);
        vTimes = it == m_mSword.end() ? std::vector<int32_t>() : it->second;
    }
    int IsTestPlay() const override { return m_bTestPlay; }
    int KeepTestPlayFlows() const override { return m_bKeepTestPlayFlows; }

    uint32_t m_nCount[DB_COUNT];
    std::map<uint32_t, std::vector<int32_t>> m_mSword;
    int m_bTestPlay = 0;
    int m_bKeepTestPlayFlows = 0;
};

} // namespace tw_test_db
