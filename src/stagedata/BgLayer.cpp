#include "stagedata/BgLayer.h"

cBgLayer::cBgLayer()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cBgLayer::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 62) AddMember(&m_bShown);
    AddMember(&m_bFill);
    AddMember(&m_nFillColour);
    AddMember(&m_nDepthKey);
    if (nVersion >= 61) {
        AddMember(&m_dFactorX);
        AddMember(&m_dFactorY);
        AddMember(&m_bAutoScrollX);
        AddMember(&m_bAutoScrollY);
    }
    if (nVersion >= 62) {
        AddMember(&m_dOffsetX);
        AddMember(&m_dOffsetY);
    } else {
        // Old layouts end with two int32 that later versions replaced; read and dropped.
        AddDropped<int32_t>();
        AddDropped<int32_t>();
    }
    AddString(&m_strPicture);
}

void cBgLayer::SetDefaults()
{
    Clear();
    m_bShown = 1;
    m_nFillColour = 16;
    m_dFactorX = 0.1;
    m_dFactorY = 0.1;
}
