#include "flow/RelationCmds.h"

#include <list>
#include <vector>

#include "app/MainWindow.h"
#include "base/Trunc.h"
#include "flow/CmdTable.h"
#include "flow/MoveCmds.h"
#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/Hero.h"
#include "objects/Movement.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"
#include "objects/TargetSearch.h"
#include "project/Globals.h"
#include "project/SystemData.h"
#include "stagedata/DefSet.h"
#include "stagedata/EdItem.h"
#include "stagedata/EdMove.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {
// Summoned children stand in their parent's back-links with this slot.
constexpr int32_t kChildSlot = kParentSlot;
constexpr int32_t kMaxVanishDepth = 1000;

// ---------------------------------------------------------------------------
// Warp (kind 20)

// The box edges and cells after a position change that no clamp follows.
void RefreshEdges(cCharaBase& c)
{
    c.m_dRight = c.m_nBoxW + c.m_dX - 1;
    c.RefreshBoxX();
    c.m_nColL = TruncToInt(c.m_dX) >> 5;
    c.m_nColR = TruncToInt(c.m_dRight) >> 5;
    c.m_dBottom = c.m_nBoxH + c.m_dY - 1;
    c.RefreshBoxY();
    c.m_nRowT = TruncToInt(c.m_dY) >> 5;
    c.m_nRowB = TruncToInt(c.m_dBottom) >> 5;
}

struct cSavedPlace {
    explicit cSavedPlace(const cCharaBase& c)
        : m_dX(c.m_dX), m_dY(c.m_dY), m_dRight(c.m_dRight), m_dBottom(c.m_dBottom), m_nColL(c.m_nColL),
          m_nRowT(c.m_nRowT), m_nColR(c.m_nColR), m_nRowB(c.m_nRowB)
    {
    }
    void Restore(cCharaBase& c) const
    {
        c.m_dX = m_dX;
        c.m_dY = m_dY;
        c.m_dRight = m_dRight;
        c.m_dBottom = m_dBottom;
        c.m_nColL = m_nColL;
        c.m_nRowT = m_nRowT;
        c.m_nColR = m_nColR;
        c.m_nRowB = m_nRowB;
    }
    double m_dX, m_dY, m_dRight, m_dBottom;
    int32_t m_nColL, m_nRowT, m_nColR, m_nRowB;
};

// Diagonals of the input direction: always, or while the system record keeps
// the older rule, only for a flyer.
int32_t WarpDiagonals(const cCharaBase& c) { return SystemData.m_Legacy721 ? c.m_bFlying : 1; }

// Moves the character d dots in direction code nDir (2, 3, 6..11), each axis
// followed by its clamp when bClamp.
void WarpStep(cCharaBase& c, int32_t nDir, int32_t d, bool bClamp)
{
    const double k = d * kInvSqrt2;
    auto MoveX = [&c, bClamp](double dx) {
        c.m_dX += dx;
        if (bClamp) c.ClampX();
    };
    auto MoveY = [&c, bClamp](double dy) {
        c.m_dY += dy;
        if (bClamp) c.ClampY();
    };
    switch (nDir) {
    case 2: MoveX(-static_cast<double>(d)); break;
    case 3: MoveX(d); break;
    case 6: MoveY(-static_cast<double>(d)); break;
    case 7: MoveY(d); break;
    case 8: MoveX(-k); MoveY(-k); break;
    case 9: MoveX(-k); MoveY(k); break;
    case 10: MoveX(k); MoveY(-k); break;
    case 11: MoveX(k); MoveY(k); break;
    default: break;
    }
}

void WarpCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    const cEdMove* pMove = cmd.m_pMove.get();
    if (!pMove) {
        ReportFlowOnce("flows: a warp command without its movement part does nothing");
        return;
    }
    const cEdMove& move = *pMove;
    cPlayWorld& world = chara.World();
    const cSavedPlace saved(chara);
    const int32_t d = WrapInt32((int64_t{move.m_nDistance} + int64_t{move.m_nDistanceStep} * chara.m_nNumber) * 16);
    const int32_t nMode = move.m_nTargetMode;
    bool bScreen = false;
    if (nMode == 0) {
        const int32_t nDir = ResolveDirCode(chara, move.m_nDirection, 1, 0, WarpDiagonals(chara));
        WarpStep(chara, nDir, d, true);
    } else if (nMode >= 1 && nMode <= 4) {
        // An empty slot moves nothing, but the warp still ends below (a walker stops falling).
        if (cCharaBase* pTarget = chara.Target(nMode - 1)) {
            const int32_t nDir = ResolveDirCode(*pTarget, move.m_nDirection, 1, 0, WarpDiagonals(*pTarget));
            // Box centre on the target's box centre.
            chara.m_dX = pTarget->m_dX + (pTarget->m_nBoxW / 2) - (chara.m_nBoxW / 2);
            chara.m_dY = pTarget->m_dY + (pTarget->m_nBoxH / 2) - (chara.m_nBoxH / 2);
            WarpStep(chara, nDir, d, false);
            chara.ClampX();
            chara.ClampY();
        }
    } else if (nMode == 5) {
        int32_t X = WrapInt32(int64_t{move.m_nTargetXBlocks} * 32 + move.m_nTargetXDots);
        int32_t Y = WrapInt32(int64_t{move.m_nTargetYBlocks} * 32 + move.m_nTargetYDots);
        const double dScrollX = world.m_ScrollX.m_dPos;
        const double dScrollY = world.m_ScrollY.m_dPos;
        const int32_t nHalfW = chara.m_nBoxW / 2;
        const int32_t nHalfH = chara.m_nBoxH / 2;
        const bool bOld = SystemData.m_Legacy822 != 0;
        switch (move.m_nCoordMode) {
        case 0:
            if (chara.m_nFacing == 1) {
                if (move.m_bMirrorTargetX) X = WrapInt32(-int64_t{X});
                if (move.m_bMirrorTargetY) Y = WrapInt32(-int64_t{Y});
            }
            chara.m_dX += X;
            chara.ClampX();
            chara.m_dY += Y;
            chara.ClampY();
            break;
        case 1:
            if (bOld || !chara.m_bFlying) {
                chara.SetCellX(move.m_nTargetXBlocks);
                chara.SetCellY(move.m_nTargetYBlocks, 1);
                chara.m_dX += move.m_nTargetXDots;
                chara.m_dY += move.m_nTargetYDots;
                RefreshEdges(chara);
            } else {
                chara.m_dX = WrapInt32(int64_t{world.m_ScrollX.m_nMargin} * 32 + X - nHalfW) + 16.5;
                chara.m_dY = WrapInt32(int64_t{world.m_ScrollY.m_nMargin} * 32 + Y - nHalfH) + 16.5;
                chara.ClampX();
                chara.ClampY();
            }
            break;
        case 2:
            bScreen = true;
            if (bOld) {
                chara.m_dX = X + chara.m_nDrawOffX + dScrollX;
                chara.m_dY = Y + chara.m_nDrawOffY + dScrollY;
            } else {
                chara.m_dX = X + dScrollX - nHalfW + 16.5;
                if (chara.m_bFlying) chara.m_dY = Y + dScrollY - nHalfH + 16.5;
                else chara.m_dY = Y + dScrollY - (chara.m_nBoxH - 32) + 16.5;
            }
            RefreshEdges(chara);
            break;
        default: break; // other modes leave the position
        }
    }
    // Any other warp mode moves nothing either, and ends the same way.

    chara.cStageObj::UpdateScreenRect();
    if (!chara.IsInsideStage(0) || world.Services().IsPositionBlocked(chara)) {
        saved.Restore(chara);
        chara.ClampX();
        chara.ClampY();
        chara.cStageObj::UpdateScreenRect();
    } else if (!chara.m_bFlying) {
        chara.m_dVy = 0.0;
    }
    if (bScreen) {
        // Kept at this point of the screen while the stage scrolls, until a
        // movement command lets go.
        chara.m_bFixScreenX = 1;
        chara.m_bFixScreenY = 1;
        chara.m_nFixScreenX = chara.m_rcDraw.left;
        chara.m_nFixScreenY = chara.m_rcDraw.top;
    }
}

// ---------------------------------------------------------------------------
// Target (kind 21)

cCharaBase* ChooseTarget(cCharaBase& chara, const cCheckedVector<int32_t>& p)
{
    cPlayWorld& world = chara.World();
    cCharaFilter filter;
    filter.m_bFaction = p.At(9);
    filter.m_nFaction = WrapInt8(p.At(10));
    filter.m_bVar = p.At(11);
    filter.m_nVarIndex = WrapInt16(p.At(12));
    filter.m_nValue = p.At(13);
    filter.m_nOp = p.At(14);
    filter.m_bNotSelf = p.At(5);
    filter.m_bNoKind1 = p.At(6);
    filter.m_bNoKind2 = p.At(7);
    filter.m_bNoBlock = p.At(8);
    filter.m_nSelfId = chara.m_nId;
    const int32_t nList = p.At(2);
    const int32_t bAll = p.At(3);
    const int32_t nSource = p.At(1);
    switch (nSource) {
    case 0: return world.PlayerHero();
    case 1: return &chara;
    case 2: {
        const int32_t x = ScreenCentreX(chara);
        const int32_t y = ScreenCentreY(chara);
        const int32_t nMode = p.At(4);
        if (!bAll) return FindNearestChara(x, y, world.m_Layers.At(nList), nMode, filter);
        // The nearest of each list, then the nearest of those.
        std::list<cCharaBase*> found;
        for (int32_t i = 0; i < cPlayWorld::kLayers; ++i)
            if (cCharaBase* pFound = FindNearestChara(x, y, world.m_Layers.At(i), nMode, filter))
                found.push_back(pFound);
        return FindNearestChara(x, y, found, nMode, filter);
    }
    case 3:
        if (!bAll) return FindCharaByFilter(world.m_Layers.At(nList), filter);
        for (int32_t i = 0; i < cPlayWorld::kLayers; ++i)
            if (cCharaBase* pFound = FindCharaByFilter(world.m_Layers.At(i), filter)) return pFound;
        return nullptr;
    case 4: return chara.Parent();
    case 5: {
        const std::vector<cBackLink>& links = chara.BackLinks();
        for (size_t i = links.size(); i-- > 0;)
            if (links[i].m_nSlot == kChildSlot) return links[i].m_pHolder;
        return nullptr;
    }
    case 6: return FindCharaByFilter2(chara.BackLinks(), kChildSlot, nList, bAll, filter);
    case 7:
    case 8:
    case 9:
    case 10: return chara.Target(nSource - 7);
    default: return nullptr;
    }
}

void TargetCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    const cCheckedVector<int32_t>& p = cmd.m_vParam;
    const int32_t nKeep = p.At(15);
    if (nKeep != 0 && nKeep != 1) return;
    cCharaBase* pObj = ChooseTarget(chara, p);
    chara.SetTargetSlot(p.At(0), pObj, nKeep == 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Vanish (kind 24)

// A hero dies by the rules of play; any other character is removed by its
// flows pass.
void VanishObject(cCharaBase& chara, cCharaBase& obj)
{
    if (dynamic_cast<cHero*>(&obj)) obj.m_nHp = 0;
    else obj.m_bVanished = 1;
    if (&obj != &chara) chara.World().m_bStatusChanged = 1;
}

// While the contact pass walks the shots a shot is only flagged; the pass
// takes it out after its walk.
void RemoveShot(cPlayWorld& world, cShot& shot)
{
    if (world.m_bContactPass) {
        shot.m_bRemoveRequest = 1;
        ++world.m_nShotRemoveRequests;
    } else {
        cShotList::Erase(world, shot);
    }
}

void VanishCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    const cCheckedVector<int32_t>& p = cmd.m_vParam;
    const int32_t nMode = p.At(0);
    const int32_t nFaction = p.At(1);
    const int32_t bOffScreen = p.At(2);
    switch (nMode) {
    case 0: {
        const std::vector<cCharaBase*> vCharas(world.m_Layers.At(nFaction).begin(), world.m_Layers.At(nFaction).end());
        for (cCharaBase* c : vCharas)
            if (c && c->m_bActive && (c->m_bOnScreen || bOffScreen)) VanishObject(chara, *c);
        break;
    }
    case 1: {
        // Erasing a shot takes it out of its faction list (and destroys only
        // that shot): walk a copy.
        const cShotFaction& faction = world.m_ShotFactions.At(nFaction);
        const std::vector<cShot*> vShots(faction.begin(), faction.end());
        for (cShot* s : vShots)
            if (s->m_bActive && (s->m_bOnScreen || bOffScreen)) RemoveShot(world, *s);
        break;
    }
    case 2: VanishChildren(chara, chara, 1, 0); break;
    case 3: VanishOwnShots(chara); break;
    case 4:
        VanishOwnShots(chara);
        VanishChildren(chara, chara, 1, 1);
        break;
    case 5: VanishChildren(chara, chara, 1, 1); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Item get (kind 25)

void ItemGetCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    const int32_t nPalette = cmd.m_vParam.At(0);
    const int32_t nItem = cmd.m_vParam.At(1);
    cCheckedVector<cEdItem>* pPalette = nullptr;
    if (nPalette == 0) pPalette = &CommonPalette.m_vItem;
    else if (nPalette == 1) pPalette = &world.Stage().m_vItemPalette;
    // Another palette value takes no item, and play goes on as it was.
    if (!pPalette) return;
    cHero* pHero = world.PlayerHero();
    if (!pHero) {
        ReportFlowOnce("flows: an item get without a hero does nothing");
        return;
    }
    // The definition's own list: an arrange command in it changes the
    // definition's command after it, for every later get of the item.
    cCheckedVector<cFlowCmd>& vCmds = pPalette->At(nItem).m_vCmd;
    // An item whose list gets items that get it back ends here.
    cFlowNest nest(world);
    if (!nest.Ok()) return;
    world.m_nEndRequest = pHero->RunFlowCmds(vCmds);
}
} // namespace

void VanishOwnShots(cCharaBase& c)
{
    cPlayWorld& world = c.World();
    // The links change as shots go (erasing a shot destroys only that shot): a copy.
    const std::vector<cShotLink> vLinks = c.ShotLinks();
    for (const cShotLink& link : vLinks)
        if (link.m_nKind == kParentSlot && link.m_pShot && link.m_pShot->m_bActive) RemoveShot(world, *link.m_pShot);
}

void VanishChildren(cCharaBase& chara, cCharaBase& c, int32_t nDepth, int32_t bShots)
{
    if (nDepth > kMaxVanishDepth) return;
    const std::vector<cBackLink> vLinks = c.BackLinks();
    for (const cBackLink& link : vLinks) {
        cCharaBase* pChild = link.m_pHolder;
        if (link.m_nSlot != kChildSlot || !pChild || !pChild->m_bActive) continue;
        if (bShots) VanishOwnShots(*pChild);
        VanishChildren(chara, *pChild, nDepth + 1, bShots);
        VanishObject(chara, *pChild);
    }
}

void RegisterRelationCmds(cActionCmdTable& table)
{
    table.SetCmdHandler(20, WarpCmd);
    table.SetCmdHandler(21, TargetCmd);
    table.SetCmdHandler(24, VanishCmd);
    table.SetCmdHandler(25, ItemGetCmd);
}
