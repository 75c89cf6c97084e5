// Character-effect and screen-effect definitions: a kind (0 is no effect)
// and the kind's five parameters. Both classes share one member layout and
// differ in the repairs made to files before 511 and in which kind table
// gives the parameters their meaning.
#pragma once
#include <cstdint>
#include <string>

#include "base/DataRec.h"

class cEffectDef : public cDataRec {
public:
    static constexpr int32_t kParams = 5;

    cEffectDef();

    // The same members in every data version.
    void SetupMembers(int32_t nVersion) override;

    int32_t m_nKind = 1;
    int32_t m_nParam[kParams] = {0, 0, 0, 0, 0};
    std::string m_strName;
};

class cCharaEffectDef : public cEffectDef {
public:
    int Load(cDataFile* pFile) override;
};

class cScrEffectDef : public cEffectDef {
public:
    int Load(cDataFile* pFile) override;
};
