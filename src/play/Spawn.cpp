// Placing characters and items: the stage's placements at its start and the
// summon commands' spawns (characters, items and block-map cells); and the
// position test of summons and warps.
#include "play/PlayScene.h"

#include <memory>

#include "base/Trunc.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "play/BlockRules.h"
#include "project/Globals.h"
#include "stagedata/EdShot.h"

// Summon settings of the shot record: the lifetime switch and value B are the
// limited life; settings 135 and 136 forbid placing a block over the hero and
// over characters; setting 137 clears the summoned definition's member count;
// settings 139 and 140 are the parent-attack switch and byte.

namespace {
// Life in tenths of a second as sub-steps: six frames a tenth, N sub-steps a frame.
int32_t LifeSteps(int32_t nTenths) { return WrapInt32(int64_t{nTenths} * Stage.m_nSubSteps * 6); }

// Member i of a placement moved by its offset (its home with it, but in
// projects made before 768) and kept inside the stage; false when the
// member falls outside it and is not placed.
bool PlaceMember(cChara& c, const cEdChara& def, int32_t i, int32_t nFacing)
{
    const double dx = def.GetOffsetX(i, nFacing), dy = def.GetOffsetY(i, nFacing);
    c.m_dX += dx;
    c.m_dRight += dx;
    c.m_dY += dy;
    c.m_dBottom += dy;
    if (!SystemData.m_Legacy768) {
        c.m_dHomeX += dx;
        c.m_dHomeY += dy;
    }
    if (!c.IsInsideStage(1)) return false;
    c.ClampX();
    c.ClampY();
    return true;
}

// An item moved by its definition's offset and kept inside the stage; false
// when it falls outside it and is not placed.
bool FitInStage(cItem& item)
{
    const int32_t dx = item.m_Def.m_nOffsetX, dy = item.m_Def.m_nOffsetY;
    item.m_dX += dx;
    item.m_dRight += dx;
    item.m_dY += dy;
    item.m_dBottom += dy;
    if (!item.IsInsideStage(1)) return false;
    item.ClampToStageX(2);
    item.ClampToStageY(2);
    return true;
}
} // namespace

// The definition is copied: spawning sets its scale.
void cPlayScene::PlaceChara(int32_t nColumn, int32_t nRow, const cEdChara& def, const cItem* pItem)
{
    cPlayWorld& w = m_World;
    cEdChara copy = def;
    const int32_t nFacing = copy.m_nStartFacing;
    for (int32_t i = 0; i <= copy.m_nMemberCount; ++i) {
        auto pNew = std::make_unique<cChara>(w);
        cChara& c = *pNew;
        c.Spawn(w.m_nNextCharaId, copy, pItem, (nColumn + cPlayWorld::kMapMargin) * 32.0 + 16,
                (nRow + cPlayWorld::kMapMargin) * 32.0 + 16, i);
        c.SetCell(nColumn, nRow);
        if (!PlaceMember(c, copy, i, nFacing)) continue;
        w.m_Charas.Add(std::move(pNew)).UpdateScreenRect();
        ++w.m_nNextCharaId;
    }
}

void cPlayScene::PlaceItem(int32_t nColumn, int32_t nRow, const cEdItem& def)
{
    cPlayWorld& w = m_World;
    cEdItem copy = def;
    auto pNew = std::make_unique<cItem>(w);
    pNew->Setup(w.m_nNextItemId, copy, 0);
    pNew->SetCell(nColumn, nRow, 1);
    if (!FitInStage(*pNew)) return;
    w.m_Items.Add(std::move(pNew)).UpdateScreenRect();
    ++w.m_nNextItemId;
}

int32_t cPlayScene::IsPositionBlocked(cStageObj& obj)
{
    if (obj.m_bFlying && obj.m_nFlyBlockMode == 0) return 0;
    const int32_t nCell = StrongestCorner(m_World, obj.m_dX, obj.m_dY, obj.m_dRight, obj.m_dBottom, obj.m_nBlockGroup);
    if (CellHitType(m_World, nCell, obj.m_nBlockGroup) != 0) return 1;
    if (cCharaBase* pChara = dynamic_cast<cCharaBase*>(&obj)) return IsOverlappingBlockChara(m_World, *pChara);
    return 0;
}

void cPlayScene::SpawnChara(int32_t x, int32_t y, int32_t nValue, int32_t nFacing, const cEdShot& params,
                            const cEdChara& def, cCharaBase* pParent)
{
    cPlayWorld& w = m_World;
    cEdChara copy = def;
    copy.m_nStartFacing = static_cast<int8_t>(nFacing);
    copy.m_nGroupNumber = static_cast<int8_t>(nValue);
    // The summon's clear switch: the definition's copies are not placed with
    // it, one character comes at each position of the pattern.
    if (params.m_nSetting137) copy.m_nMemberCount = 0;
    const int32_t nMembers = copy.m_nMemberCount;
    for (int32_t i = 0; i <= nMembers; ++i) {
        auto pNew = std::make_unique<cChara>(w);
        cChara& c = *pNew;
        c.Spawn(w.m_nNextCharaId, copy, nullptr, x + 16, y + 16, i);
        c.m_dX = x + c.m_nDrawOffX;
        c.m_dY = y + c.m_nDrawOffY;
        c.m_dRight = c.m_dX + c.m_nBoxW - 1;
        c.m_dBottom = c.m_dY + c.m_nBoxH - 1;
        if (!PlaceMember(c, copy, i, nFacing)) continue;
        cChara* p = &w.m_Charas.Add(std::move(pNew));
        // A summon into a wall tries one dot up, down-left, then up again.
        if (IsPositionBlocked(*p)) {
            p->m_dY -= 1;
            p->ClampY();
            if (IsPositionBlocked(*p)) {
                p->m_dY += 1;
                p->ClampY();
                p->m_dX -= 1;
                p->ClampX();
                if (IsPositionBlocked(*p)) {
                    p->m_dY -= 1;
                    p->ClampY();
                    if (IsPositionBlocked(*p)) {
                        w.m_Charas.Remove(p);
                        continue;
                    }
                }
            }
        }
        p->InitLinks(pParent);
        if (params.m_bLifetimeLimit) p->m_nLifeFrames = LifeSteps(params.m_nValueB);
        p->m_bActsForParent = params.m_nSetting139;
        p->m_nParentFlowId = params.m_nSetting140;
        w.m_Layers.At(DefFaction(p->m_Def)).push_back(p);
        ++w.m_nNextCharaId;
    }
}

void cPlayScene::SpawnItem(int32_t x, int32_t y, const cEdShot& params, const cEdItem& def)
{
    cPlayWorld& w = m_World;
    cEdItem copy = def;
    auto pNew = std::make_unique<cItem>(w);
    cItem& item = *pNew;
    item.Setup(w.m_nNextItemId, copy, 0);
    item.m_dX = x;
    item.m_dY = y;
    item.m_dRight = item.m_dX + item.m_nBoxW - 1;
    item.m_dBottom = item.m_dY + item.m_nBoxH - 1;
    if (!FitInStage(item)) return;
    if (params.m_bLifetimeLimit) item.m_nLifeFrames = LifeSteps(params.m_nValueB);
    w.m_Items.Add(std::move(pNew));
    ++w.m_nNextItemId;
}

namespace {

// The block-map cell of a summon: the cell under the middle of the 32 x 32 box,
// by the map's layout (a column past the row's end is a cell of the next row);
// -1 when the index falls outside the map.
int32_t SummonCell(const cPlayWorld& w, int32_t x, int32_t y, int32_t& nColumn, int32_t& nRow)
{
    nColumn = TruncToInt(x + 16.5) >> 5;
    nRow = TruncToInt(y + 16.5) >> 5;
    const int32_t nCell = w.CellIndex(nColumn, nRow);
    if (nCell < 0 || static_cast<size_t>(nCell) >= w.m_BlockMap.size()) return -1;
    return nCell;
}

} // namespace

int32_t cPlayScene::SpawnBlock(int32_t x, int32_t y, const cEdShot& params, const cEdBlock& def)
{
    cPlayWorld& w = m_World;
    int32_t nColumn = 0, nRow = 0;
    const int32_t nCell = SummonCell(w, x, y, nColumn, nRow);
    if (nCell < 0) return 0;
    cBlockCell& cell = w.m_BlockMap[static_cast<size_t>(nCell)];
    if (SystemData.m_Legacy637) {
        if (cell.m_bProtected) return 0;
    } else if (cell.m_nGraphic != 0 && CheckBlockCell(cell) && cell.m_bProtected) {
        return 0;
    }
    const bool bGuard = params.m_nSetting135 || params.m_nSetting136;
    auto Place = [&] {
        const cBlockCell saved = cell;
        cell = def;
        cell.m_nLatch = 0;
        if (BlockPlacedOverObjects(cell, nColumn, nRow, params) && bGuard) cell = saved;
    };
    auto Erase = [&] {
        cell = Stage.m_vBlockPalette.At(0);
        cell.m_nLatch = 0;
    };
    switch (params.m_nBlockSummonMode) {
    case 0: Place(); break;
    case 1: Erase(); break;
    case 2: {
        for (const cSummonPos& pos : w.m_SummonPositions)
            if (pos.m_nX == nColumn && pos.m_nY == nRow) return 0;
        if (cell.m_nGraphic != 0 && CheckBlockCell(cell)) Erase();
        else Place();
        w.m_SummonPositions.push_back({nColumn, nRow});
        break;
    }
    default: break;
    }
    return 0;
}

int32_t cPlayScene::BlockPlacedOverObjects(cBlockCell& cell, int32_t nColumn, int32_t nRow, const cEdShot& params)
{
    cPlayWorld& w = m_World;
    const cRectD box{nColumn * 32.0, nRow * 32.0, nColumn * 32.0 + 32 - 0.1, nRow * 32.0 + 32 - 0.1};
    int32_t nResult = 0;
    for (size_t i = 0; i < w.m_Heroes.Size(); ++i) {
        cHero* h = w.m_Heroes[i];
        if (!h || h->m_bDying || cell.GetHitType(h->m_nBlockGroup) != 1) continue;
        if (!h->BoxRect().Overlaps(box)) continue;
        h->m_nBlockOverlap = 2;
        if (params.m_nSetting135) nResult = 1;
    }
    // The characters under the block learn of it too, whatever the heroes decided.
    for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
        cChara* c = w.m_Charas[i];
        if (!c || !c->m_bActive || c->m_bDying || cell.GetHitType(c->m_nBlockGroup) != 1) continue;
        if (!c->BoxRect().Overlaps(box)) continue;
        c->m_nBlockOverlap = 2;
        if (params.m_nSetting136) nResult = 1;
    }
    return nResult;
}
