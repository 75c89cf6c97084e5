#include "stagedata/OutRule.h"

cOutRule::cOutRule()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cOutRule::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_bLeft);
    if (nVersion >= 125) {
        AddMember(&m_bRight);
        AddMember(&m_bTop);
        AddMember(&m_bBottom);
    }
    AddMember(&m_nLeftMargin);
    AddMember(&m_nRightMargin);
    AddMember(&m_nTopMargin);
    AddMember(&m_nBottomMargin);
}

void cOutRule::Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeftMargin,
                   int32_t nRightMargin, int32_t nTopMargin, int32_t nBottomMargin)
{
    m_bLeft = bLeft;
    m_bRight = bRight;
    m_bTop = bTop;
    m_bBottom = bBottom;
    m_nLeftMargin = nLeftMargin;
    m_nRightMargin = nRightMargin;
    m_nTopMargin = nTopMargin;
    m_nBottomMargin = nBottomMargin;
}
