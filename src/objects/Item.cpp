#include "objects/Item.h"

#include "base/StateHash.h"
#include "base/Trunc.h"

cItem::cItem(cPlayWorld& world) : cStageObj(world)
{
    m_Def.m_nGraphicKind = 2;
    m_Def.m_nGraphic = 0;
    m_Def.m_nScale = 1;
}

cItem::~cItem() = default;

int32_t cItem::AdjustYForScale(int32_t nNew, int32_t nOld, int32_t)
{
    if (nNew == nOld) return nNew;
    m_dY -= WrapInt32((int64_t{nNew} - nOld) * WrapInt32(int64_t{m_nBaseBoxH} + m_nBaseDrawOffY));
    return ClampToStageY(2);
}

void cItem::HashState(cStateHash& hash) const
{
    cStageObj::HashState(hash);
    hash.Add(m_bCarried);
    hash.Add(m_Def.m_nGraphic);
    hash.Add(m_Def.m_nScale);
}
