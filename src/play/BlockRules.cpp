#include "play/BlockRules.h"

#include <algorithm>
#include <cmath>

#include "base/Trunc.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"

// Riding is kept by the ridden object's id (m_nRideAux2) and its box as last
// seen (m_rcRideRef), never by a pointer: the ridden character may be removed
// at any time, and the next sub-step finds it gone.

namespace {

// The last dot of an axis that the block queries look at: the stage's bound
// less one, in 32 bits, wrapping. A bound past the map's cells is the
// stage file's; the cells it reaches beyond the map are the checked access's
// to report.
int32_t LastDot(const cScrollAxis& axis) { return WrapInt32(int64_t{axis.m_nOuterBound} - 1); }

// Into 0 .. bound - 1: below 0 first, then at or past the bound.
int32_t ClampDot(double d, const cScrollAxis& axis)
{
    int32_t n = TruncToInt(d);
    if (n < 0) n = 0;
    return n >= axis.m_nOuterBound ? LastDot(axis) : n;
}

bool IsFlyingMode(const cCharaBase& obj, int32_t nMode) { return obj.m_bFlying && obj.m_nFlyBlockMode == nMode; }

// Solid for the object: solid, or deadly for a kind-1 character.
bool SolidFor(int32_t nType, int32_t nKind) { return nType == 1 || (nType == 2 && nKind == 1); }

int32_t SubSteps(const cPlayWorld& world)
{
    const int32_t n = world.Stage().m_nSubSteps;
    return n < 1 ? 1 : n;
}

bool BoxesOverlap(const cRectD& a, const cRectD& b) { return a.Overlaps(b) != 0; }

// Left edge (right when bRight) of the object against the block map.
int32_t CheckEdgeX(cPlayWorld& world, cCharaBase& obj, bool bRight)
{
    const double x = bRight ? obj.m_dRight : obj.m_dX;
    const int32_t nCell = StrongestCellOnEdge(world, obj, x, obj.m_dY, x, obj.m_dBottom);
    const int32_t nType = CellHitType(world, nCell, obj.m_nBlockGroup);
    if (SolidFor(nType, CharaKind(obj))) {
        if (IsFlyingMode(obj, 2)) return 2;
        obj.m_dCmdVx = 0.0;
        if (bRight) {
            obj.m_bHitRight = 1;
            obj.m_dX -= (TruncToInt(obj.m_dRight) & 31) + 1;
        } else {
            obj.m_bHitLeft = 1;
            obj.m_dX += 32 - (TruncToInt(obj.m_dX) & 31);
        }
        obj.ClampX();
        // The last side a block hit, which the direction command can face.
        obj.m_nLastDirX = bRight ? 1 : 0;
        obj.FireTrigger(9);
        obj.FireTrigger(10);
        obj.FireTrigger(bRight ? 12 : 11);
        return 0;
    }
    return nType == 2 ? 2 : 0;
}

int32_t CheckTop(cPlayWorld& world, cCharaBase& obj)
{
    const int32_t nCell = StrongestCellOnEdge(world, obj, obj.m_dX, obj.m_dY, obj.m_dRight, obj.m_dY);
    const int32_t nType = CellHitType(world, nCell, obj.m_nBlockGroup);
    if (SolidFor(nType, CharaKind(obj))) {
        if (IsFlyingMode(obj, 2)) return 2;
        obj.HitCeiling();
        return 0;
    }
    return nType == 2 ? 2 : 0;
}

// bKeepFoot: the re-check after a landing, whose bottom edge lies on the last
// dot above the block it stands on; a passable cell there leaves the cell
// stood on as the landing chose it, so that the floor rules still find it.
// Nor is that cell air for what has just landed (its bottom contact is set),
// and a rider stands on its ride whatever cell lies under it: counted as air,
// either would never be free to jump.
int32_t CheckBottom(cPlayWorld& world, cCharaBase& obj, bool bKeepFoot = false)
{
    int32_t nCell = StrongestCellOnEdge(world, obj, obj.m_dX, obj.m_dBottom, obj.m_dRight, obj.m_dBottom);
    const int32_t nType = CellHitType(world, nCell, obj.m_nBlockGroup);
    const int32_t nKind = CharaKind(obj);
    cBlockCell* pCell = &world.m_BlockMap.At(nCell);
    if (!(bKeepFoot && nType == 0)) obj.m_pFootBlock = pCell;
    if (nType == 0) {
        if (!bKeepFoot) obj.m_pFootBlock = nullptr;
        if (obj.m_bRiding || (bKeepFoot && obj.m_bHitBottom)) return 0;
        if (++obj.m_nLandAux >= 8 * SubSteps(world)) {
            obj.m_bInAir = 1;
            if (nKind == 0) obj.m_bFalling = 1; // the hero (a rider left above)
        }
        return 0;
    }
    if (nType == 2 && nKind != 1) {
        obj.m_nLandCell = nCell;
        return 2;
    }
    if (IsFlyingMode(obj, 2)) return 2;
    if (SystemData.m_Legacy677 || obj.m_bFlying || obj.m_dVy >= 0.0) {
        if (nKind == 0) {
            nCell = LandingCell(world, obj);
            obj.m_pFootBlock = &world.m_BlockMap.At(nCell);
        }
        obj.m_nLandCell = nCell;
        obj.LandOnBlock();
    }
    return 0;
}

// The live block characters in list order, the object itself left out. The
// list of block characters is kept with the world; the rules that call this
// never remove characters while they walk it.
template <class F>
void ForEachBlockChara(cPlayWorld& world, const cCharaBase* pObj, F&& fn)
{
    cObjList<cChara>& list = world.m_Charas;
    if (world.m_nBlockCharaRemovals != list.Removals() || world.m_nBlockCharaSlots != list.Size()) {
        world.m_BlockCharas.clear();
        for (size_t i = 0; i < list.Size(); ++i)
            if (cChara* p = list[i]; p && p->m_Def.m_bBlockLike) world.m_BlockCharas.push_back(p);
        world.m_nBlockCharaRemovals = list.Removals();
        world.m_nBlockCharaSlots = list.Size();
    }
    const uint64_t nRemovals = list.Removals();
    for (size_t i = 0; i < world.m_BlockCharas.size(); ++i) {
        if (list.Removals() != nRemovals) return;
        cChara* p = world.m_BlockCharas[i];
        if (p == pObj || !IsLiveBlockChara(*p)) continue;
        if (!fn(*p)) return;
    }
}

cRectD PrevBox(const cCharaBase& obj) { return obj.m_rcPrev; }

} // namespace

int32_t CharaKind(const cCharaBase& obj) { return obj.m_Def.m_nType; }

bool IsLiveBlockChara(const cChara& chara) { return chara.m_Def.m_bBlockLike && chara.m_bActive && !chara.m_bDying; }

// ---------------------------------------------------------------------------
// Block queries

int32_t CellAt(const cPlayWorld& world, double x, double y)
{
    const int32_t nX = ClampDot(x, world.m_ScrollX);
    const int32_t nY = ClampDot(y, world.m_ScrollY);
    return world.CellIndex(nX >> 5, nY >> 5);
}

int32_t CellHitType(cPlayWorld& world, int32_t nCell, int32_t nGroup)
{
    return world.m_BlockMap.At(nCell).GetHitType(nGroup);
}

// A vertical edge is sampled down from y1 by the scale; its end needs no test.
int32_t StrongestCellOnEdge(cPlayWorld& world, const cCharaBase& obj, double x1, double y1, double x2,
                            [[maybe_unused]] double y2)
{
    const int32_t nScale = obj.Scale();
    if (nScale < 0) return 0;
    const int32_t nX1 = ClampDot(x1, world.m_ScrollX);
    const int32_t nY1 = ClampDot(y1, world.m_ScrollY);
    const int32_t nX2 = ClampDot(x2, world.m_ScrollX);
    const int32_t nGroup = obj.m_nBlockGroup;
    int32_t nBest = world.CellIndex(nX1 >> 5, nY1 >> 5);
    int32_t nBestType = CellHitType(world, nBest, nGroup);
    if (nX1 == nX2) {
        // Down the vertical line, one sample per unscaled height.
        const int64_t nStep = int64_t{obj.m_nBaseBoxH} - 1;
        const int32_t nLimit = LastDot(world.m_ScrollY);
        for (int32_t i = 1; i <= nScale; ++i) {
            int64_t y = nY1 + nStep * i;
            if (y > nLimit) y = nLimit;
            if (y < 0) y = 0;
            const int32_t nCell = world.CellIndex(nX1 >> 5, static_cast<int32_t>(y) >> 5);
            const int32_t nType = CellHitType(world, nCell, nGroup);
            if (nType > nBestType) {
                nBest = nCell;
                nBestType = nType;
            }
        }
        return nBest;
    }
    // Along the horizontal line; among equals the cell nearest the middle.
    const int64_t nStep = int64_t{obj.m_nBaseBoxW} - 1;
    const int32_t nLimit = LastDot(world.m_ScrollX);
    const double dMiddle = (static_cast<double>(nX1) + nX2) / 2;
    double dBestDist = std::fabs(nX1 - dMiddle);
    for (int32_t i = 1; i <= nScale; ++i) {
        int64_t x = nX1 + nStep * i;
        if (x > nLimit) x = nLimit;
        if (x < 0) x = 0;
        const int32_t nCell = world.CellIndex(static_cast<int32_t>(x) >> 5, nY1 >> 5);
        const int32_t nType = CellHitType(world, nCell, nGroup);
        const double dDist = std::fabs(static_cast<double>(x) - dMiddle);
        if (nType > nBestType || (nType == nBestType && dDist < dBestDist)) {
            nBest = nCell;
            nBestType = nType;
            dBestDist = dDist;
        }
    }
    return nBest;
}

int32_t LandingCell(cPlayWorld& world, const cCharaBase& obj)
{
    const int32_t nScale = obj.Scale() < 1 ? 1 : obj.Scale();
    const int32_t nCount = (nScale & 1) ? nScale + 2 : nScale + 1;
    const double dStep = static_cast<double>(obj.m_nBoxW) / (nCount - 1);
    const double dCentre = obj.m_dX + obj.m_nBoxW / 2.0;
    const int32_t nY = ClampDot(obj.m_dBottom, world.m_ScrollY);
    int32_t nBest = 0, nBestType = -1;
    double dBestDist = 0.0;
    for (int32_t i = 0; i < nCount; ++i) {
        const double x = i == nCount - 1 ? obj.m_dRight : obj.m_dX + dStep * i;
        const int32_t nX = ClampDot(x, world.m_ScrollX);
        const int32_t nCell = world.CellIndex(nX >> 5, nY >> 5);
        const int32_t nType = CellHitType(world, nCell, obj.m_nBlockGroup);
        const double dDist = std::fabs(x - dCentre);
        if (nType > nBestType || (nType == nBestType && dDist < dBestDist)) {
            nBest = nCell;
            nBestType = nType;
            dBestDist = dDist;
        }
    }
    return nBest;
}

int32_t StrongestCorner(cPlayWorld& world, double x1, double y1, double x2, double y2, int32_t nGroup)
{
    const int32_t aCells[4] = {CellAt(world, x1, y1), CellAt(world, x2, y1), CellAt(world, x1, y2),
                               CellAt(world, x2, y2)};
    int32_t nBest = aCells[0];
    int32_t nBestType = CellHitType(world, nBest, nGroup);
    for (int i = 1; i < 4; ++i) {
        const int32_t nType = CellHitType(world, aCells[i], nGroup);
        if (nType > nBestType) {
            nBest = aCells[i];
            nBestType = nType;
        }
    }
    return nBest;
}

int32_t BoxHitsBlockAt(cPlayWorld& world, const cCharaBase& obj, double x, double y)
{
    const int32_t nCell =
        StrongestCorner(world, x, y, x + obj.m_nBoxW - 1, y + obj.m_nBoxH - 1, obj.m_nBlockGroup);
    return CellHitType(world, nCell, obj.m_nBlockGroup) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The block checks

int32_t StageCheckBlocksX(cPlayWorld& world, cCharaBase& obj)
{
    if (IsFlyingMode(obj, 0)) return 0;
    const bool bRightFirst = IsFlyingMode(obj, 1) || obj.m_dVx > 0.0;
    for (int k = 0; k < 2; ++k) {
        const bool bRight = (k == 0) == bRightFirst;
        if (CheckEdgeX(world, obj, bRight) == 2) return 2;
    }
    return 0;
}

int32_t StageCheckBlocksY(cPlayWorld& world, cCharaBase& obj)
{
    if (IsFlyingMode(obj, 0)) return 0;
    obj.m_pFootBlock = nullptr;
    const bool bBottomFirst = IsFlyingMode(obj, 1) || obj.m_dVy > 0.0;
    for (int k = 0; k < 2; ++k) {
        const bool bBottom = (k == 0) == bBottomFirst;
        if ((bBottom ? CheckBottom(world, obj) : CheckTop(world, obj)) == 2) return 2;
    }
    return 0;
}

int32_t RecheckBlocksX(cPlayWorld& world, cCharaBase& obj)
{
    if (IsFlyingMode(obj, 0)) return 0;
    if (CheckEdgeX(world, obj, true) == 2) return 2;
    return CheckEdgeX(world, obj, false);
}

int32_t RecheckBlocksY(cPlayWorld& world, cCharaBase& obj)
{
    if (IsFlyingMode(obj, 0)) return 0;
    if (CheckBottom(world, obj, true) == 2) return 2;
    return CheckTop(world, obj);
}

// ---------------------------------------------------------------------------
// Block characters

cChara* FindCharaById(cPlayWorld& world, int32_t nId)
{
    for (size_t i = 0; i < world.m_Charas.Size(); ++i) {
        cChara* p = world.m_Charas[i];
        if (p && p->m_nId == nId) return p;
    }
    return nullptr;
}

int32_t IsOverlappingBlockChara(cPlayWorld& world, const cCharaBase& obj)
{
    int32_t bHit = 0;
    const cRectD box = obj.BoxRect();
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        if (b.m_nId != obj.m_nId && BoxesOverlap(box, b.BoxRect())) bHit = 1;
        return !bHit;
    });
    return bHit;
}

int32_t IsOverlappingOtherBlockChara(cPlayWorld& world, const cCharaBase& obj, int32_t nId)
{
    if (IsFlyingMode(obj, 0)) return 0;
    int32_t bHit = 0;
    const cRectD box = obj.BoxRect();
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        if (b.m_nId != obj.m_nId && b.m_nId != nId && BoxesOverlap(box, b.BoxRect())) bHit = 1;
        return !bHit;
    });
    return bHit;
}

namespace {
// The object's box extended 5 dots downward: where a rider still touches its platform.
cRectD RideProbe(const cCharaBase& obj)
{
    cRectD r = obj.BoxRect();
    r.bottom += 5;
    return r;
}
} // namespace

int32_t IsStillRiding(cPlayWorld& world, cCharaBase& obj)
{
    cChara* pRidden = FindCharaById(world, obj.m_nRideAux2);
    if (!pRidden || pRidden == &obj || !IsLiveBlockChara(*pRidden)) return 0;
    return BoxesOverlap(RideProbe(obj), pRidden->BoxRect()) ? 1 : 0;
}

cChara* FindRideCandidate(cPlayWorld& world, cCharaBase& obj)
{
    cChara* pFound = nullptr;
    const cRectD probe = RideProbe(obj);
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        if (BoxesOverlap(probe, b.BoxRect())) pFound = &b;
        return pFound == nullptr;
    });
    return pFound;
}

int32_t IsEnclosedByBlockCharas(cPlayWorld& world, const cCharaBase& obj, const cRectD& box)
{
    // The four edge strips of the box, one dot wide.
    const cRectD aStrip[4] = {{box.left, box.top, box.left, box.bottom},
                              {box.right, box.top, box.right, box.bottom},
                              {box.left, box.top, box.right, box.top},
                              {box.left, box.bottom, box.right, box.bottom}};
    bool abTouched[4] = {};
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        const cRectD rb = b.BoxRect();
        for (int i = 0; i < 4; ++i)
            if (BoxesOverlap(aStrip[i], rb)) abTouched[i] = true;
        return true;
    });
    return abTouched[0] && abTouched[1] && abTouched[2] && abTouched[3] ? 1 : 0;
}

void PushOutOfBlockCharas(cPlayWorld& world, cCharaBase& obj, int32_t nAxis)
{
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        const cRectD rb = b.BoxRect();
        if (!BoxesOverlap(obj.BoxRect(), rb)) return true;
        if (nAxis == 0) {
            if (obj.m_dVx > 0.0) {
                obj.m_dX = rb.left - obj.m_nBoxW;
                obj.m_bHitRight = 1;
            } else {
                obj.m_dX = rb.right + 1;
                obj.m_bHitLeft = 1;
            }
            obj.ClampX();
        } else {
            if (obj.m_dVy > 0.0) {
                obj.m_dY = rb.top - obj.m_nBoxH;
                obj.m_bHitBottom = 1;
            } else {
                obj.m_dY = rb.bottom + 1;
                obj.m_bHitTop = 1;
            }
            obj.ClampY();
        }
        return true;
    });
}

namespace {

// Flying objects in block modes 1 and 2: moving block characters push them.
int32_t MoveFlyingAgainstBlockCharas(cPlayWorld& world, cCharaBase& obj)
{
    bool bContact = false, bPushed = false;
    bool bPushX = false, bPushY = false, bOwnX = false, bOwnY = false;
    double dTargetX = 0.0, dTargetY = 0.0;
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        const cRectD rb = b.BoxRect();
        if (!BoxesOverlap(obj.BoxRect(), rb)) return true;
        bContact = true;
        const double dMoveX = b.m_dX - b.m_rcPrev.left;
        const double dMoveY = b.m_dY - b.m_rcPrev.top;
        if (dMoveX != 0.0) {
            bPushed = bPushX = true;
            if (dMoveX > 0.0) {
                obj.m_bHitLeft = 1;
                dTargetX = rb.right + 1;
            } else {
                obj.m_bHitRight = 1;
                dTargetX = rb.left - obj.m_nBoxW;
            }
            bOwnX = (dMoveX > 0.0) == (obj.m_dVx > 0.0) && obj.m_dVx != 0.0;
        }
        if (dMoveY != 0.0) {
            bPushed = bPushY = true;
            if (dMoveY > 0.0) {
                obj.m_bHitTop = 1;
                dTargetY = rb.bottom + 1;
            } else {
                obj.m_bHitBottom = 1;
                dTargetY = rb.top - obj.m_nBoxH;
            }
            bOwnY = (dMoveY > 0.0) == (obj.m_dVy > 0.0) && obj.m_dVy != 0.0;
        }
        return true;
    });
    if (bContact) obj.FireTrigger(5);
    if (IsFlyingMode(obj, 2)) return bPushed ? 2 : 0;
    if (bPushX) {
        if (bOwnX) {
            PushOutOfBlockCharas(world, obj, 0);
        } else {
            obj.m_dX = dTargetX;
            obj.ClampX();
        }
    }
    if (bPushY) {
        if (bOwnY) {
            PushOutOfBlockCharas(world, obj, 1);
        } else {
            obj.m_dY = dTargetY;
            obj.ClampY();
        }
    }
    return 0;
}

enum eSide { SIDE_NONE, SIDE_LAND, SIDE_CEILING, SIDE_FROM_LEFT, SIDE_FROM_RIGHT };

// Which side the object met B from, judged on both boxes of the previous sub-step.
eSide ContactSide(const cCharaBase& obj, const cChara& b, double dTol)
{
    const cRectD o = PrevBox(obj);
    const cRectD p = b.m_rcPrev;
    const double dHalfW = obj.m_nBoxW / 2.0;
    const double dThirdH = obj.m_nBoxH / 3.0;
    if (o.bottom <= p.top + dTol && obj.m_dVy >= 0.0) return SIDE_LAND;
    if (o.top >= p.bottom - dTol) return SIDE_CEILING;
    if (o.right < p.left + dHalfW) return SIDE_FROM_LEFT;
    if (o.left > p.right - dHalfW) return SIDE_FROM_RIGHT;
    // Deep inside after the move: a shallow overlap from above still lands.
    if (obj.m_dBottom - b.m_dY <= dThirdH && obj.m_dVy >= 0.0) return SIDE_LAND;
    return obj.m_dX + dHalfW < b.m_dX + b.m_nBoxW / 2.0 ? SIDE_FROM_LEFT : SIDE_FROM_RIGHT;
}

} // namespace

int32_t MoveAgainstMap(cPlayWorld& world, cCharaBase& obj)
{
    if (IsFlyingMode(obj, 0)) return 0;
    if (obj.m_bFlying) return MoveFlyingAgainstBlockCharas(world, obj);

    const double dTol = 0.4 / SubSteps(world);
    bool bTouched = false;
    cChara* pLand = nullptr;
    int32_t nLandId = 0, nCeilId = 0;
    double dLandY = 0.0, dCeilY = 0.0, dPushRightX = 0.0, dPushLeftX = 0.0;
    bool bLand = false, bCeil = false, bPushRight = false, bPushLeft = false;
    // The block character whose push sets the wall contact (not the one ridden).
    const cChara* pWallBy = nullptr;
    const cRectD box = obj.BoxRect();
    ForEachBlockChara(world, &obj, [&](cChara& b) {
        if (!BoxesOverlap(box, b.BoxRect())) return true;
        bTouched = true;
        switch (ContactSide(obj, b, dTol)) {
        case SIDE_LAND: {
            if (b.m_dY < b.m_rcPrev.top) obj.m_bHitBottom = 1;
            const double y = b.m_dY - obj.m_nBoxH;
            if (!bLand || y < dLandY) {
                bLand = true;
                dLandY = y;
                pLand = &b;
                nLandId = b.m_nId;
            }
            break;
        }
        case SIDE_CEILING: {
            if (b.m_dY > b.m_rcPrev.top) obj.m_bHitTop = 1;
            const double y = b.m_dBottom + 1;
            if (!bCeil || y > dCeilY) {
                bCeil = true;
                dCeilY = y;
                nCeilId = b.m_nId;
            }
            break;
        }
        case SIDE_FROM_RIGHT: {
            obj.m_bHitLeft = 1;
            const double x = b.m_dRight + 1.5;
            if (!bPushRight || x > dPushRightX) dPushRightX = x;
            bPushRight = true;
            if (!obj.m_bRiding || b.m_nId != obj.m_nRideAux2) pWallBy = &b;
            break;
        }
        case SIDE_FROM_LEFT: {
            obj.m_bHitRight = 1;
            const double x = b.m_dX - obj.m_nBoxW - 0.5;
            if (!bPushLeft || x < dPushLeftX) dPushLeftX = x;
            bPushLeft = true;
            if (!obj.m_bRiding || b.m_nId != obj.m_nRideAux2) pWallBy = &b;
            break;
        }
        default: break;
        }
        return true;
    });
    // Pressed from above onto a platform: pinned between the two.
    if (bLand && obj.m_bHitTop) obj.m_bHitBottom = 1;

    const double dOldX = obj.m_dX, dOldY = obj.m_dY;
    bool bLanded = false;
    if (bLand && pLand) {
        const bool bDown = pLand->m_dY > pLand->m_rcPrev.top;
        if (bDown && BoxHitsBlockAt(world, obj, obj.m_dX, dLandY)) {
            if (obj.m_bRiding && obj.m_nRideAux2 == nLandId) obj.LeaveRide(1);
        } else {
            if (!obj.m_bRiding) {
                if (CharaKind(obj) == 0) pLand->FireTriggerEx(16, &obj, 0);
                pLand->FireTriggerEx(17, &obj, 0);
            }
            obj.m_bRiding = 1;
            obj.m_nRideAux2 = nLandId;
            obj.m_rcRideRef = pLand->BoxRect();
            obj.m_dY = dLandY;
            obj.ClampY();
            obj.m_dVy = 0.0;
            obj.m_nJumpState = 0;
            obj.m_nLandAux = 0;
            obj.m_bInAir = 0;
            bLanded = true;
        }
    }
    if (bCeil && obj.m_dVy < 0.0 && !BoxHitsBlockAt(world, obj, obj.m_dX, dCeilY) &&
        !IsOverlappingOtherBlockChara(world, obj, nCeilId)) {
        obj.m_bJumpEnded = 1;
        obj.m_dVy = 0.0;
        obj.m_dCmdVy = 0.0;
        if (!SystemData.m_Legacy808) obj.m_dKnockVy = 0.0;
        obj.m_dY = dCeilY;
        obj.ClampY();
        RecheckBlocksY(world, obj);
    }
    if (bPushRight) {
        obj.m_dX = dPushRightX;
        obj.ClampX();
        obj.m_dCmdVx = 0.0;
    }
    if (bPushLeft) {
        obj.m_dX = dPushLeftX;
        obj.ClampX();
        obj.m_dCmdVx = 0.0;
    }
    // The ground walk turns on it and adds how far the pusher has moved since.
    if (pWallBy) {
        obj.m_bWallContact = 1;
        obj.m_nWallObjId = pWallBy->m_nId;
        obj.m_dWallObjX = pWallBy->m_dX;
    }

    if (bTouched || obj.m_bRiding) obj.FireTrigger(5);
    if (obj.m_bRiding) {
        obj.FireTrigger(6);
        if (cHero* pHero = dynamic_cast<cHero*>(&obj)) pHero->m_bNoJump = 0;
    }

    if ((obj.m_bHitLeft && obj.m_bHitRight) || (obj.m_bHitTop && obj.m_bHitBottom)) return 2;
    if (IsEnclosedByBlockCharas(world, obj, obj.BoxRect())) return 2;

    // A push into the map's walls is taken back a tenth of a dot at a time.
    int nSideX = 0, nSideY = 0;
    if (SystemData.m_Legacy818A) {
        nSideX = obj.m_bHitLeft ? 1 : (obj.m_bHitRight ? -1 : 0);
        nSideY = obj.m_bHitTop ? 1 : (obj.m_bHitBottom ? -1 : 0);
    } else {
        nSideX = obj.m_dX > dOldX ? 1 : (obj.m_dX < dOldX ? -1 : 0);
        nSideY = obj.m_dY > dOldY ? 1 : (obj.m_dY < dOldY ? -1 : 0);
    }
    for (int i = 0; nSideX != 0 && i < 15 && obj.HitsBlockAtCorners2(0); ++i) {
        obj.m_dX -= 0.1 * nSideX;
        obj.ClampX();
    }
    for (int i = 0; nSideY != 0 && i < 15 && obj.HitsBlockAtCorners2(0); ++i) {
        obj.m_dY -= 0.1 * nSideY;
        obj.ClampY();
    }

    if (obj.m_bRiding && !bLanded) {
        if (obj.m_dKnockVy >= 0.0) {
            if (IsStillRiding(world, obj)) {
                if (cChara* p = FindCharaById(world, obj.m_nRideAux2)) obj.m_rcRideRef = p->BoxRect();
            } else if (cChara* pNew = FindRideCandidate(world, obj)) {
                obj.m_nRideAux2 = pNew->m_nId;
                obj.m_rcRideRef = pNew->BoxRect();
                obj.m_nLandAux = 0;
                obj.m_bInAir = 0;
            } else {
                obj.LeaveRide(1);
            }
        } else {
            obj.LeaveRide(1);
        }
    }
    return 0;
}
