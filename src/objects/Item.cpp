#include "objects/Item.h"

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "objects/BoxSettings.h"
#include "objects/CharaBase.h"
#include "objects/CharaDraw.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "project/FixedTables.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

cItem::cItem(cPlayWorld& world) : cStageObj(world)
{
    m_Def.m_nGraphicKind = 2;
    m_Def.m_nGraphic = 0;
    m_Def.m_nScale = 1;
}

cItem::~cItem() = default;

void cItem::CopyItem(const cItem& other)
{
    if (&other == this) return;
    CopyFrom(other);
    m_Def = other.m_Def;
    m_bCarried = other.m_bCarried;
}

int32_t cItem::Setup(int32_t nIndex, cEdItem& def, int32_t bCarried)
{
    if (def.m_nScale == 0) def.m_nScale = 1;
    m_Def = def;
    const cBoxSize box = ItemHitBox(Stage());
    cStageObj::Setup(nIndex, 0, 0, 0, m_Def.m_nGraphic, ItemAnimTables, 0,
                     WrapInt32(int64_t{16} - (box.m_nWidth >> 1)), WrapInt32(int64_t{16} - (box.m_nHeight >> 1)),
                     box.m_nWidth, box.m_nHeight, 32, 32, 0, 1, 0);
    m_bAutoScrollSync = 0;
    m_bCarried = bCarried;
    if (m_bCarried) m_bActive = 1;
    else SetScale(m_Def.m_nScale, 1, 1);
    // The pick-up commands run as flows do, with their loops unrolled.
    UnrollLoops(m_Def.m_vCmd);
    return 0;
}

void cItem::SetCell(int32_t nColumn, int32_t nRow, int32_t nFlag)
{
    const cPlayWorld& world = World();
    m_dX = static_cast<double>((int64_t{nColumn} + world.m_ScrollX.m_nMargin) * 32 + m_nBaseDrawOffX) + 0.5;
    m_dY = static_cast<double>((int64_t{nRow} + world.m_ScrollY.m_nMargin) * 32 + m_nBaseDrawOffY);
    AdjustForScale(m_Def.m_nScale, 1, nFlag);
    ClampToStageX(2);
    ClampToStageY(2);
}

int32_t cItem::AdjustYForScale(int32_t nNew, int32_t nOld, int32_t)
{
    if (nNew == nOld) return nNew;
    m_dY -= WrapInt32((int64_t{nNew} - nOld) * WrapInt32(int64_t{m_nBaseBoxH} + m_nBaseDrawOffY));
    return ClampToStageY(2);
}

void cItem::Draw(DDSURFACEDATA* lpTarget, int32_t bHold)
{
    if (m_Def.m_bHidden) return;
    const int32_t nFrame = bHold ? m_Anim.CurrentFrame() : m_Anim.Advance();
    if (!lpTarget) return;
    // Any sheet kind, drawn as an item: on the item sheet the animation frame
    // picks one of the picture's two cells.
    cSheetCell sel;
    SelectSheet(sel, 2, m_Def.m_nGraphicKind, m_nGraphic, m_Def.m_nGraphicSub, 0, nFrame);
    const int32_t x = m_rcDraw.left;
    const int32_t y = m_rcDraw.top;
    const int32_t nScale = m_Def.m_nScale;
    const bool bScaled = sel.m_bOwnScale ? nScale != sel.m_nOwnScale : nScale > 1;
    // A bitmap-database sheet that was not loaded has no record: no picture.
    if (bScaled && sel.m_pStretch[0])
        DDStretchBlt(lpTarget, x, y, m_nDrawW, m_nDrawH, sel.m_pStretch[0], sel.m_nSrcX, sel.m_nSrcY,
                     WrapInt32(int64_t{m_nBaseDrawW} * sel.m_nOwnScale),
                     WrapInt32(int64_t{m_nBaseDrawH} * sel.m_nOwnScale), 1);
    else if (!bScaled && sel.m_pSurface[0])
        DDBlt(lpTarget, x, y, m_nDrawW, m_nDrawH, sel.m_pSurface[0], sel.m_nSrcX, sel.m_nSrcY, 1);
    if (m_Def.m_bMarkShown == 1) {
        // Overlay icons, 15 to a column of the icon sheet.
        const int32_t n = m_Def.m_nMarkIcon;
        const int32_t ix = WrapInt32(int64_t{n / 15} * 32);
        const int32_t iy = WrapInt32(int64_t{n % 15} * 32);
        if (nScale > 1)
            DDStretchBlt(lpTarget, x, y, m_nDrawW, m_nDrawH, &Off_Fixed[44], ix, iy, m_nBaseDrawW, m_nBaseDrawH, 1);
        else
            DDBlt(lpTarget, x, y, 32, 32, &Off_Fixed[43], ix, iy, 1);
    }
}

void cItem::HashState(cStateHash& hash) const
{
    cStageObj::HashState(hash);
    hash.Add(m_bCarried);
    hash.Add(m_Def.m_nGraphic);
    hash.Add(m_Def.m_nScale);
}
