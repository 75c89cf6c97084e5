#include "objects/Chara.h"

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "objects/ProjectLink.h"

cChara::cChara(cPlayWorld& world) : cCharaBase(world), m_Item(world) {}

cChara::~cChara() = default;

void cChara::ApplyScale(int32_t nScale)
{
    if (m_Def.m_bBlockLike) {
        // A block character's areas are its whole box.
        for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea}) {
            pArea->m_nOffX = 0;
            pArea->m_nOffY = 0;
            pArea->m_nWidth = m_nBoxW;
            pArea->m_nHeight = m_nBoxH;
        }
    } else {
        for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea}) {
            pArea->m_nOffX = WrapInt32(int64_t{pArea->m_nBaseOffX} * nScale);
            pArea->m_nOffY = WrapInt32(int64_t{pArea->m_nBaseOffY} * nScale);
            pArea->m_nWidth = WrapInt32(int64_t{pArea->m_nBaseWidth} * nScale);
            pArea->m_nHeight = WrapInt32(int64_t{pArea->m_nBaseHeight} * nScale);
        }
    }
    ClampX();
    ClampY();
}

void cChara::RefreshBoxX()
{
    const int32_t x = TruncToInt(m_dX);
    for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea}) {
        pArea->m_dLeft = static_cast<double>(WrapInt32(int64_t{x} + pArea->m_nOffX));
        pArea->m_dRight = pArea->m_dLeft + pArea->m_nWidth - 1;
    }
}

void cChara::RefreshBoxY()
{
    const int32_t y = TruncToInt(m_dY);
    for (cHitArea* pArea : {&m_BodyArea, &m_ShotArea}) {
        pArea->m_dTop = static_cast<double>(WrapInt32(int64_t{y} + pArea->m_nOffY));
        pArea->m_dBottom = pArea->m_dTop + pArea->m_nHeight - 1;
    }
}

int32_t cChara::ClampX() { return ClampToStageX(2); }

int32_t cChara::ClampY() { return ClampToStageY(2); }

int32_t cChara::MoveX()
{
    ReportMissing("character movement");
    return 0;
}

int32_t cChara::MoveY()
{
    ReportMissing("character movement");
    return 0;
}

int32_t cChara::ProcessFlows(int32_t)
{
    ReportMissing("character flows pass");
    return m_nHp <= 0 ? 1 : 0;
}

void cChara::Jump(cFlowCmdRun*) { ReportMissing("character jump"); }

void cChara::HashState(cStateHash& hash) const
{
    cCharaBase::HashState(hash);
    hash.Add(m_bInView);
    m_Item.HashState(hash);
    hash.Add(m_nIconFrame);
    hash.Add(m_bSkipViewX);
    hash.Add(m_bSkipViewY);
    hash.Add(m_bAwake);
}
