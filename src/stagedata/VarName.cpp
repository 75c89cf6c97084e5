#include "stagedata/VarName.h"

cVarName::cVarName()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cVarName::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddString(&m_strName);
}
