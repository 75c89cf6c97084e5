#include "project/Cmd.h"

#include "base/Log.h"

cCmd::cCmd()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_Enabled = 1;
}

void cCmd::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_Enabled, 1);
    AddString(&m_Caption);
}

int32_t cCmd::CountEnabled(const cCheckedVector<cCmd>& vItems)
{
    int32_t n = 0;
    for (const cCmd& cmd : vItems)
        if (cmd.m_Enabled) ++n;
    return n;
}

int32_t cCmd::GetCmdNum(int32_t n, const cCheckedVector<cCmd>& vItems)
{
    int32_t nBefore = 0;
    for (size_t i = 0; i < vItems.size(); ++i) {
        if (!vItems[i].m_Enabled) continue;
        if (nBefore == n) return static_cast<int32_t>(i);
        ++nBefore;
    }
    DebugBoxF("%s", "cCmd::GetCmdNum \x94\xD4\x8D\x86\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I"); // cCmd::GetCmdNum 番号が不正です！
    return 0;
}
