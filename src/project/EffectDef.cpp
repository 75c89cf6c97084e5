#include "project/EffectDef.h"

cEffectDef::cEffectDef() { SetupMembers(DATA_VERSION); }

void cEffectDef::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nKind);
    AddMember(m_nParam, kParams);
    AddString(&m_strName);
}

namespace {

struct tRepair {
    int32_t nKind;
    int32_t nParam;
    int32_t nValue;
};

// Files before 511 hold no usable roughness for these kinds; each gets its
// kind table's default.
void RepairBefore511(cEffectDef& def, const tRepair* pRepairs, int nRepairs)
{
    if (nFileVersion >= 511) return;
    for (int i = 0; i < nRepairs; ++i)
        if (def.m_nKind == pRepairs[i].nKind) def.m_nParam[pRepairs[i].nParam] = pRepairs[i].nValue;
}

} // namespace

int cCharaEffectDef::Load(cDataFile* pFile)
{
    static const tRepair kRepairs[] = {{4, 4, 2}, {5, 4, 2}, {10, 3, 2}};
    int bOk = cDataRec::Load(pFile);
    RepairBefore511(*this, kRepairs, 3);
    return bOk;
}

int cScrEffectDef::Load(cDataFile* pFile)
{
    static const tRepair kRepairs[] = {{6, 4, 8}, {7, 4, 10}, {10, 3, 8}};
    int bOk = cDataRec::Load(pFile);
    RepairBefore511(*this, kRepairs, 3);
    return bOk;
}
