#include "objects/Shot.h"

#include <algorithm>
#include <cmath>

#include "base/StateHash.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "objects/BoxSettings.h"
#include "objects/CharaBase.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Movement.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "objects/ShotDef.h"
#include "objects/ShotList.h"
#include "objects/Units.h"
#include "project/Database.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"

namespace {
// Frame n of sword type t (sword-type database); a number outside either list
// is reported by the checked access and a spare entry is used.
const cSwordFrame& SwordFrame(int32_t nType, int32_t nFrame)
{
    return Database.m_vSword.At(nType).m_vFrame.At(nFrame);
}

int32_t SwordFrames(int32_t nType)
{
    return static_cast<int32_t>(Database.m_vSword.At(nType).m_vFrame.size());
}

// The object of the play with an id: the heroes first, then the characters.
cCharaBase* FindObjectById(const cPlayWorld& world, int32_t nId)
{
    for (size_t i = 0; i < world.m_Heroes.Size(); ++i)
        if (cHero* p = world.m_Heroes[i]; p && p->m_nId == nId) return p;
    for (size_t i = 0; i < world.m_Charas.Size(); ++i)
        if (cChara* p = world.m_Charas[i]; p && p->m_nId == nId) return p;
    return nullptr;
}

int32_t Mul32(int64_t a, int64_t b) { return WrapInt32(a * b); }

// A character a shot may still aim at: it exists and is not dying.
const cCharaBase* LivingOrNone(const cCharaBase* p) { return p && !p->m_bDying ? p : nullptr; }

// Dots per sub-step from tenths of a dot per frame, with the volley's step.
double CloneSpeed(const cStage& stage, int16_t nSpeed, int16_t nStep, int16_t nClone)
{
    return static_cast<double>(nSpeed + int64_t{nStep} * nClone) * 0.1 / stage.m_dSubSteps;
}
} // namespace

cShot::cShot(cPlayWorld& world) : cStageObj(world) {}

cShot::~cShot()
{
    if (m_nFactionList >= 0) {
        cCheckedVector<cShotFaction>& vFactions = World().m_ShotFactions;
        if (static_cast<size_t>(m_nFactionList) < vFactions.size())
            vFactions[static_cast<size_t>(m_nFactionList)].Remove(*this);
    }
    SetLinks(nullptr, nullptr);
}

void cShot::CopyShot(const cShot& other)
{
    if (&other == this) return;
    SetLinks(nullptr, nullptr);
    CopyFrom(other);
    static_cast<cShotState&>(*this) = static_cast<const cShotState&>(other);
    SetLinks(other.m_pTarget, other.m_pShooter);
}

// ---------------------------------------------------------------------------
// Links

void cShot::SetLinks(cCharaBase* pTarget, cCharaBase* pShooter)
{
    if (m_pTarget) m_pTarget->RemoveShotLink(this, 0);
    if (m_pShooter) m_pShooter->RemoveShotLink(this, kParentSlot);
    m_pTarget = pTarget;
    m_pShooter = pShooter;
    LinkTarget();
    LinkShooter();
}

void cShot::LinkTarget()
{
    if (m_pTarget) m_pTarget->AddShotLink(this, 0);
}

void cShot::LinkShooter()
{
    if (m_pShooter) m_pShooter->AddShotLink(this, kParentSlot);
}

void cShot::ClearTarget()
{
    if (m_pTarget) m_pTarget->RemoveShotLink(this, 0);
    m_pTarget = nullptr;
}

// ---------------------------------------------------------------------------
// Set-up

void cShot::Setup(int32_t nIndex, cCharaBase& shooter, int32_t nKind, cEdShot& def, const cVolley& volley)
{
    const cStage& stage = Stage();
    const double b = stage.m_dSubSteps;
    // A shot set up again leaves the links of its earlier life.
    SetLinks(nullptr, nullptr);

    if (def.m_nSize == 0) def.m_nSize = 1;
    m_Def = def;

    const int32_t nFacing = volley.m_dVx > 0 ? 1 : volley.m_dVx < 0 ? 0 : shooter.m_nFacing;

    int32_t w = 16;
    int32_t h = 16;
    if (nKind == kShotKindSword) {
        const cSwordFrame& first = SwordFrame(m_Def.m_nMoveKind, 0);
        w = first.m_nWidth;
        h = first.m_nHeight;
        m_bIsShot = 0;
    } else {
        m_bIsShot = 1;
    }

    m_nShooterId = shooter.m_nId;
    // A shot graphic is two 16-dot cells: the sequence that alternates them
    // for as long as the shot lives (the three-cell one ends, and its third
    // cell is the next graphic's).
    cStageObj::Setup(nIndex, shooter.m_nControl, shooter.m_nPlayerNo, m_Def.m_nFaction, m_Def.m_nGraphic,
                     ShotAnimTables, kShotCellsSeq, 0, 0, w, h, 16, 16, nFacing, 1, volley.m_nClone);

    if (ShotTakesShooterGroup(m_Def)) {
        m_Def.m_nFaction = WrapInt8(shooter.m_nBlockGroup);
        m_nBlockGroup = shooter.m_nBlockGroup;
    }

    m_HitArea = cHitArea{};
    ++World().m_nShotMoves;
    if (!m_bIsShot) {
        m_HitArea.m_nWidth = m_HitArea.m_nBaseWidth = w;
        m_HitArea.m_nHeight = m_HitArea.m_nBaseHeight = h;
    } else {
        // The player's shots use the heroes' range, the others' that of the other characters.
        const cBoxSize range = ShotVsCharaRange(stage, shooter.m_nControl == 0);
        m_HitArea.m_nWidth = m_HitArea.m_nBaseWidth = range.m_nWidth;
        m_HitArea.m_nHeight = m_HitArea.m_nBaseHeight = range.m_nHeight;
        m_HitArea.m_nOffX = m_HitArea.m_nBaseOffX = WrapInt32(int64_t{8} - (range.m_nWidth >> 1));
        m_HitArea.m_nOffY = m_HitArea.m_nBaseOffY = WrapInt32(int64_t{8} - (range.m_nHeight >> 1));
    }

    cStageObj::SetScale(m_Def.m_nSize, 1, 1);
    m_dX = volley.m_nX;
    ClampShotX();
    m_dY = volley.m_nY;
    ClampToStageY(2);

    m_dOwnVx = volley.m_dVx / b;
    m_dOwnVy = volley.m_dVy / b;

    if (ShotAccelerates(m_Def)) {
        m_bAccel = 1;
        m_dAccel = CloneSpeed(stage, ShotAccel(m_Def), ShotAccelStep(m_Def), volley.m_nClone);
        AimAccel(volley.m_dVx, volley.m_dVy);
    } else {
        m_bAccel = 0;
        m_dAccel = 0.0;
        Ax() = 0.0;
        Ay() = 0.0;
    }

    m_dVx = 0.0;
    m_dVy = 0.0;
    m_bAutoScrollSync = ShotScrollSync(m_Def);

    m_nLifeLeft = 0;
    if (m_Def.m_bLifetimeLimit) m_nLifeLeft = Mul32(int64_t{volley.m_nLifetime} * stage.m_nSubSteps, 6);

    m_nRangeLeft = 0;
    if (m_Def.m_bRangeLimit) {
        int32_t v = WrapInt32(int64_t{volley.m_nDistance} * 16 - m_nBoxW);
        if (v < 0) v = 0;
        const double B = std::fabs(volley.m_dSpeed / b);
        if (v > 0 && B > 0) {
            m_nRangeLeft = TruncToInt(v / B);
        } else {
            m_nRangeLeft = TruncToInt(b);
            if (TruncToInt(b * B) > m_nBoxW) m_nRangeLeft = TruncToInt(m_nBoxW / B);
        }
        if (m_nRangeLeft < b) {
            // A range shorter than one frame's travel: covered in exactly b
            // sub-steps, spread over x and y as |vx| and |vy| are. Without a
            // direction (both 0) there is nothing to spread and the shot stays.
            const double dSum = std::fabs(volley.m_dVx) + std::fabs(volley.m_dVy);
            if (dSum != 0) {
                m_dOwnVx = v / b * volley.m_dVx / dSum;
                m_dOwnVy = v / b * volley.m_dVy / dSum;
            }
            m_nRangeLeft = TruncToInt(b);
        }
    }

    m_nTicks = 0;
    m_nFrame = 0;
    m_dMoveSpeed = 0.0;
    m_nTurnAt = 0;
    m_nStopAt = 0;
    m_bMoveDone = 0;
    m_dWavePhase = 0.0;
    m_dWaveAcc = 0.0;
    m_dWaveSin = 0.0;
    m_dWaveCos = 0.0;
    m_HitList.clear();
    m_bRemoveRequest = 0;
    m_bCreditOwner = ShotCreditsShooter(m_Def);
    m_nCreditFlowId = ShotCreditFlowId(m_Def);
    // Linked at once, so that the shot never holds a pointer that no reverse
    // link would clear; the spawn step then drops the target unless it homes.
    SetLinks(shooter.Target(m_Def.m_nMoveTargetSlot), &shooter);
}

void cShot::AimAccel(double dVx, double dVy)
{
    const cStage& stage = Stage();
    if (dVx == 0 && dVy == 0) {
        Ax() = 0.0;
        Ay() = 0.0;
    } else if (dVy == 0) {
        const double a = SpeedToStep(stage, m_dAccel);
        Ax() = dVx > 0 ? a : -a;
        Ay() = 0.0;
    } else if (dVx == 0) {
        const double a = SpeedToStep(stage, m_dAccel);
        Ax() = 0.0;
        Ay() = dVy > 0 ? a : -a;
    } else {
        const double e = std::sqrt(dVx * dVx + dVy * dVy);
        Ax() = SpeedToStep(stage, dVx / e * m_dAccel);
        Ay() = SpeedToStep(stage, dVy / e * m_dAccel);
    }
}

// ---------------------------------------------------------------------------
// Motion

int32_t cShot::UpdateMotion()
{
    if (!m_bIsShot) return RunSword();
    const cScrollAxis& ax = ScrollX();
    const cScrollAxis& ay = ScrollY();

    if (!SystemData.m_Legacy214 && m_bAutoScrollSync) {
        m_dVx = AxisAutoStep(ax);
        if (m_bFlying) m_dVy = AxisAutoStep(ay);
    } else {
        m_dVx = 0.0;
        if (m_bFlying) m_dVy = 0.0;
    }

    RunMoveKind();

    if (m_bAccel) {
        m_dOwnVx += Ax();
        if (m_bFlying) m_dOwnVy += Ay();
        else m_dVy += Ay();
    }
    m_dVx += m_dOwnVx;
    if (m_bFlying) m_dVy += m_dOwnVy;

    // The lifetime is tested before the range.
    if (m_Def.m_bLifetimeLimit) {
        if (m_nLifeLeft <= 0) return 1;
        --m_nLifeLeft;
    }

    if (m_dVx != 0) m_nFacing = m_dVx > 0 ? 1 : 0;

    if (m_Def.m_bRangeLimit) {
        if (m_nRangeLeft > 0) {
            --m_nRangeLeft;
        } else if (!m_Def.m_bStopAtRangeEnd) {
            return 1;
        } else {
            // Stops where the range ends; a synchronised shot goes on with the
            // scroll, except along an axis at its limit, which keeps this sub-step's speed.
            m_dOwnVx = 0.0;
            m_dOwnVy = 0.0;
            m_Def.m_nMoveKind = 0;
            if (m_bAutoScrollSync) {
                if (!ax.m_bAtLimit) m_dVx = ax.m_dAutoSpeed;
                if (m_bFlying && !ay.m_bAtLimit) m_dVy = ay.m_dAutoSpeed;
            } else {
                m_dVx = 0.0;
                m_dVy = 0.0;
            }
        }
    }
    return 0;
}

int32_t cShot::MoveX()
{
    // The acceleration counts twice: once into the own speed, once here.
    if (Ax() != 0) m_dVx += Ax();
    if (m_dVx == 0) return 0;
    const double dLimit = Stage().m_dSpeedLimitPerStep;
    if (m_dVx > dLimit) m_dVx = dLimit;
    else if (m_dVx < -dLimit) m_dVx = -dLimit;
    m_dX += m_dVx;
    ClampShotX();
    return 0;
}

int32_t cShot::MoveY()
{
    if (Ay() != 0) m_dVy += Ay();
    if (m_dVy != 0) {
        MoveStepY(2);
        ClampToStageY(2);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Movement kinds

void cShot::RunMoveKind()
{
    const int32_t nKind = m_Def.m_nMoveKind;
    if (nKind == 8) {
        RunWave();
        return;
    }
    // 0 flies straight; a kind outside the list does the same.
    if (nKind < 1 || nKind > 9 || m_bMoveDone) return;
    cPlayWorld& world = World();
    const int16_t* p = m_Def.m_nMoveParam;
    const bool bHoming = nKind >= 4 && nKind <= 7;
    if (m_nTicks == 0) {
        m_dMoveSpeed = CloneSpeed(Stage(), m_Def.m_nSpeed, m_Def.m_nSpeedStep, m_nNumber);
        // Sub-steps until a distance in half blocks is flown (0 without a speed).
        auto StepsFor = [this](int16_t nHbl) {
            return m_dMoveSpeed == 0 ? 0 : TruncToInt(nHbl * 16 / m_dMoveSpeed);
        };
        if (p[0] != 0) m_nTurnAt = StepsFor(p[0]);
        if (bHoming && p[1] != 0) m_nStopAt = StepsFor(p[1]);
    }
    switch (nKind) {
    case 1:
    case 2:
    case 3:
        if (m_nTicks == m_nTurnAt) {
            cStageObj::UpdateScreenRect();
            const cStageObj* pTo = nullptr;
            if (nKind == 1) pTo = world.PlayerHero();
            else if (nKind == 2) pTo = FindNearestFromCentre(world.m_Layers.At(p[1]));
            else pTo = LivingOrNone(m_pTarget);
            AimOnce(pTo);
            m_bMoveDone = 1;
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        if (m_nTicks >= m_nStopAt) {
            // Also at once when no stop distance is given: such a shot never homes.
            m_bMoveDone = 1;
        } else if (m_nTicks >= m_nTurnAt) {
            cStageObj::UpdateScreenRect();
            const cStageObj* pTo = nullptr;
            if (nKind == 4) pTo = world.PlayerHero();
            else if (nKind == 6) pTo = LivingOrNone(m_pTarget);
            else pTo = FindNearestFromCentre(world.m_Layers.At(p[2])); // searched again every step
            if (pTo) HomeOn(*pTo);
        }
        break;
    case 9:
        if (m_nTicks >= m_nTurnAt) {
            // From now on gravity acts through the stage object's rules.
            m_dVy = m_dOwnVy;
            m_bFlying = 0;
            m_bMoveDone = 1;
        }
        break;
    default: break;
    }
    m_nTicks = WrapInt32(int64_t{m_nTicks} + 1);
}

void cShot::AimOnce(const cStageObj* pTo)
{
    // Nothing to aim at (no hero, none found, the target gone): the shot flies on.
    if (!pTo) return;
    double dVx = 0.0;
    double dVy = 0.0;
    int32_t nDir = 0;
    AimVelocity(World(), dVx, dVy, nDir, this, ScreenCentreX(*this), ScreenCentreY(*this), ScreenCentreX(*pTo),
                ScreenCentreY(*pTo), m_dMoveSpeed, m_bAutoScrollSync, 1, 0);
    m_dOwnVx = dVx;
    m_dOwnVy = dVy;
    if (m_bAccel) AimAccel(dVx, dVy);
}

void cShot::HomeOn(const cStageObj& to)
{
    double dHx = 0.0;
    double dHy = 0.0;
    int32_t nDir = 0;
    AimVelocity(World(), dHx, dHy, nDir, this, ScreenCentreX(*this), ScreenCentreY(*this), ScreenCentreX(to),
                ScreenCentreY(to), m_dMoveSpeed, m_bAutoScrollSync, 1, 0);
    if (!m_bAccel) {
        m_dOwnVx = dHx;
        m_dOwnVy = dHy;
        return;
    }
    // An accelerating shot takes the homing velocity once, at its first
    // homing step; afterwards only its acceleration turns.
    if (m_nTicks == m_nTurnAt) {
        m_dOwnVx = dHx;
        m_dOwnVy = dHy;
    }
    AimAccel(dHx, dHy);
}

void cShot::RunWave()
{
    const cStage& stage = Stage();
    int16_t* p = m_Def.m_nMoveParam;
    if (m_nTicks == 0) {
        // The amplitude becomes dots in the shot's own definition copy.
        p[0] = WrapInt16(int64_t{p[0]} * 16);
        m_nTicks = 1;
        m_dWaveAcc = 0.0;
        const int32_t a = m_nFacing ? p[2] : p[2] + 180;
        // An angle rate of 0 (the editor offers it) would divide by zero and
        // turn the velocity into NaN: such a wave starts at phase 0, where its
        // steps are 0, and flies straight.
        m_dWavePhase = p[1] != 0 ? stage.m_dSubSteps * (static_cast<double>(a) / p[1]) : 0.0;
        const double h = CircleStep(stage, p[0], p[1], m_dWavePhase, 1, 0);
        double dTheta = std::atan2(m_dOwnVy, m_dOwnVx);
        if (dTheta < 0) dTheta += 6.283185307179586;
        const double dCross = (dTheta * 57.29577951308239 - 90) * 0.017453292519943278;
        m_dWaveCos = std::cos(dCross);
        m_dWaveSin = std::sin(dCross);
        m_dOwnVx += h * m_dWaveCos;
        m_dOwnVy += h * m_dWaveSin;
    } else {
        const double g = CircleStepAccel(stage, p[0], p[1], m_dWavePhase, 1, 0);
        const double dOldVx = m_dOwnVx;
        const double dOldVy = m_dOwnVy;
        m_dOwnVx += g * m_dWaveCos;
        m_dOwnVy += g * m_dWaveSin;
        // A component that changes sign stops for this step.
        if ((dOldVx < 0 && m_dOwnVx > 0) || (dOldVx > 0 && m_dOwnVx < 0)) m_dOwnVx = 0.0;
        if ((dOldVy < 0 && m_dOwnVy > 0) || (dOldVy > 0 && m_dOwnVy < 0)) m_dOwnVy = 0.0;
    }
    if (m_bAccel) AimAccel(m_dOwnVx, m_dOwnVy);
}

// ---------------------------------------------------------------------------
// Sword strokes

int32_t cShot::RunSword()
{
    cCharaBase* pShooter = FindObjectById(World(), m_nShooterId);
    if (!pShooter) return 1;
    pShooter->cStageObj::UpdateScreenRect();
    m_nFacing = pShooter->m_nFacing;

    const int32_t nType = m_Def.m_nMoveKind;
    const cSwordFrame& f = SwordFrame(nType, m_nFrame);
    const int32_t s = m_Def.m_nSize;
    if (m_nTicks == 0) {
        m_nDrawW = m_nBoxW = m_HitArea.m_nWidth = Mul32(f.m_nWidth, s);
        m_nDrawH = m_nBoxH = m_HitArea.m_nHeight = Mul32(f.m_nHeight, s);
        m_nBaseDrawW = m_nBaseBoxW = m_HitArea.m_nBaseWidth = f.m_nWidth;
        m_nBaseDrawH = m_nBaseBoxH = m_HitArea.m_nBaseHeight = f.m_nHeight;
    }

    // The shooter's screen rectangle on the stage.
    const double dLeft = pShooter->m_rcDraw.left + ScrollX().m_dPos;
    const double dRight = pShooter->m_rcDraw.right + ScrollX().m_dPos;
    const double dTop = pShooter->m_rcDraw.top + ScrollY().m_dPos;
    const double dBottom = pShooter->m_rcDraw.bottom + ScrollY().m_dPos;
    const int32_t nCellW = pShooter->m_nDrawW;
    const int32_t nCellH = pShooter->m_nDrawH;
    const int32_t sw = m_nBoxW;
    const int32_t sh = m_nBoxH;
    const bool bRight = pShooter->m_nFacing != 0;
    switch (f.m_nPosition) {
    case 0:
        m_dX = bRight ? dRight + 1 : dLeft - sw;
        m_dY = dTop + nCellH / 2 - sh / 2;
        break;
    case 1:
        m_nFacing = m_nFacing ? 0 : 1;
        m_dX = bRight ? dLeft - sw : dRight + 1;
        m_dY = dTop + nCellH / 2 - sh / 2;
        break;
    case 2:
        m_dX = dLeft + nCellW / 2 - sw / 2;
        m_dY = dTop - sh;
        break;
    case 3:
        m_dX = dLeft + nCellW / 2 - sw / 2;
        m_dY = dBottom + 1;
        break;
    default: break;
    }
    const int32_t nOffX = Mul32(f.m_nOffsetX, s);
    const int32_t nOffY = Mul32(f.m_nOffsetY, s);
    m_dX = bRight && f.m_bMirrorX ? m_dX - nOffX : m_dX + nOffX;
    m_dY = bRight && f.m_bMirrorY ? m_dY - nOffY : m_dY + nOffY;
    ClampShotX();
    ClampToStageY(2);

    m_nTicks = WrapInt32(int64_t{m_nTicks} + 1);
    if (m_nTicks > int64_t{f.m_nTime} * Stage().m_nSubSteps * 6) {
        m_nTicks = 0;
        ++m_nFrame;
    }
    return m_nFrame >= SwordFrames(nType) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Blocks

int32_t cShot::HitsBlock()
{
    if (ShotPassesBlocks(m_Def) == 1) return 0;
    if (m_nBoxW <= 32) return HitsBlockAtCorners();
    // Every tile under the shot: from its left (top) edge in steps of 32 and
    // its last dot, which are exactly the columns (rows) between the two edges.
    // Only the tiles of the map and one past it on each side are looked at
    // (after the first of the box, as the scan begins there): the index of a
    // tile further out lands on a cell of another row or off the map, and a
    // box far larger than the map would take for ever.
    cPlayWorld& world = World();
    const int64_t nX = TruncToInt(m_dX);
    const int64_t nY = TruncToInt(m_dY);
    const int64_t c0 = nX >> 5;
    const int64_t r0 = nY >> 5;
    const int64_t c1 = std::min<int64_t>((nX + m_nBoxW - 1) >> 5, std::max<int64_t>(c0, world.m_ScrollX.m_nExtent));
    const int64_t r1 = std::min<int64_t>((nY + m_nBoxH - 1) >> 5, std::max<int64_t>(r0, world.m_ScrollY.m_nExtent));
    auto Next = [](int64_t n, int64_t nFirst) { return n == nFirst && n < -1 ? int64_t{-1} : n + 1; };
    for (int64_t c = c0; c <= c1; c = Next(c, c0)) {
        for (int64_t r = r0; r <= r1; r = Next(r, r0)) {
            cBlockCell& cell = world.m_BlockMap.At(world.CellIndex(WrapInt32(c), WrapInt32(r)));
            if (cell.GetHitType(m_nBlockGroup) != 0) return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Box and scale

void cShot::RefreshBoxX()
{
    const double dLeft = m_HitArea.m_dLeft, dRight = m_HitArea.m_dRight;
    m_HitArea.m_dLeft = static_cast<double>(WrapInt32(int64_t{TruncToInt(m_dX)} + m_HitArea.m_nOffX));
    m_HitArea.m_dRight = m_HitArea.m_dLeft + m_HitArea.m_nWidth - 1;
    if (m_HitArea.m_dLeft != dLeft || m_HitArea.m_dRight != dRight) ++World().m_nShotMoves;
}

void cShot::RefreshBoxY()
{
    const double dTop = m_HitArea.m_dTop, dBottom = m_HitArea.m_dBottom;
    m_HitArea.m_dTop = static_cast<double>(WrapInt32(int64_t{TruncToInt(m_dY)} + m_HitArea.m_nOffY));
    m_HitArea.m_dBottom = m_HitArea.m_dTop + m_HitArea.m_nHeight - 1;
    if (m_HitArea.m_dTop != dTop || m_HitArea.m_dBottom != dBottom) ++World().m_nShotMoves;
}

int32_t cShot::ClampShotX()
{
    const cScrollAxis& ax = ScrollX();
    const int32_t w = m_nBoxW;
    const int32_t nMargin = WrapInt32(int64_t{ax.m_nMargin} * 32);
    int32_t nCode = 0;
    if (m_dX < 0) {
        if (w < nMargin) {
            m_dX = 0;
            nCode = kClampMapEdge;
        }
    } else if (ax.m_nOuterBound <= m_dX + w - 1 && w < nMargin) {
        m_dX = WrapInt32(int64_t{ax.m_nOuterBound} - w);
        nCode = kClampMapEdge;
    }
    m_dRight = m_dX + w - 1;
    RefreshBoxX();
    m_nColL = TruncToInt(m_dX) >> 5;
    m_nColR = TruncToInt(m_dRight) >> 5;
    return nCode;
}

void cShot::ApplyScale(int32_t nScale)
{
    m_HitArea.m_nOffX = WrapInt32(int64_t{m_HitArea.m_nBaseOffX} * nScale);
    m_HitArea.m_nOffY = WrapInt32(int64_t{m_HitArea.m_nBaseOffY} * nScale);
    m_HitArea.m_nWidth = WrapInt32(int64_t{m_HitArea.m_nBaseWidth} * nScale);
    m_HitArea.m_nHeight = WrapInt32(int64_t{m_HitArea.m_nBaseHeight} * nScale);
    ClampShotX();
    ClampToStageY(2);
}

int32_t cShot::AdjustYForScale(int32_t nNew, int32_t nOld, int32_t)
{
    if (nNew == nOld) return 0;
    m_dY -= WrapInt32((int64_t{nNew} - nOld) * (m_nBaseBoxH >> 1));
    return ClampToStageY(2);
}

// ---------------------------------------------------------------------------
// Drawing

void cShot::Draw(DDSURFACEDATA* lpTarget, int32_t bHold)
{
    if (ShotHidden(m_Def)) return;
    if (!m_bIsShot) {
        if (lpTarget) DrawSword(lpTarget);
        return;
    }
    // The player stays on an end code and an end code is no cell: nothing is drawn.
    const int32_t f = bHold || m_Anim.CurrentFrame() == kAnimEnd ? m_Anim.CurrentFrame() : m_Anim.Advance();
    if (!lpTarget || f < 0) return;
    // The graphics library here has no alternate shot sheets, so the plain
    // sheet of the facing is always the one drawn from.
    DDSURFACEDATA* lpSheet = &Off_Fixed[20 + (m_nFacing ? 1 : 0)];
    const int32_t g = m_nGraphic;
    const int32_t sx = WrapInt32((int64_t{f} + int64_t{g / 30} * 2) * 16);
    const int32_t sy = WrapInt32(int64_t{g % 30} * 16);
    if (m_Def.m_nSize > 1)
        DDStretchBlt(lpTarget, m_rcDraw.left, m_rcDraw.top, m_nDrawW, m_nDrawH, lpSheet, sx, sy, m_nBaseDrawW,
                     m_nBaseDrawH, 1);
    else
        DDBlt(lpTarget, m_rcDraw.left, m_rcDraw.top, m_nDrawW, m_nDrawH, lpSheet, sx, sy, 1);
}

void cShot::DrawSword(DDSURFACEDATA* lpTarget)
{
    // The stage loads four pictures per sword type: the facing-right one, the
    // facing-left one, then the same pair again as the copies that scaled
    // drawing reads. The stroke draws its own facing's picture.
    const int32_t nType = m_Def.m_nMoveKind;
    const bool bScaled = m_Def.m_nSize > 1;
    const int32_t nSurface = WrapInt32(int64_t{nType} * 4 + (m_nFacing ? 0 : 1) + (bScaled ? 2 : 0));
    DDSURFACEDATA* lpSheet = &Off_Sword.At(nSurface);
    const cSwordFrame& f = SwordFrame(nType, m_nFrame);
    if (bScaled)
        DDStretchBlt(lpTarget, m_rcDraw.left, m_rcDraw.top, m_nDrawW, m_nDrawH, lpSheet, f.m_nSrcX, f.m_nSrcY,
                     m_nBaseDrawW, m_nBaseDrawH, 1);
    else
        DDBlt(lpTarget, m_rcDraw.left, m_rcDraw.top, m_nDrawW, m_nDrawH, lpSheet, f.m_nSrcX, f.m_nSrcY, 1);
}

void cShot::HashState(cStateHash& hash) const
{
    cStageObj::HashState(hash);
    hash.Add(m_nShooterId);
    hash.Add(m_bIsShot);
    hash.Add(m_nRangeLeft);
    hash.Add(m_nLifeLeft);
    hash.Add(m_nTicks);
    hash.Add(m_nFrame);
    hash.Add(m_dAccel);
    hash.Add(m_dMoveSpeed);
    hash.Add(m_dOwnVx);
    hash.Add(m_dOwnVy);
    hash.Add(m_bAccel);
    hash.Add(m_nTurnAt);
    hash.Add(m_nStopAt);
    hash.Add(m_bMoveDone);
    hash.Add(m_dWavePhase);
    hash.Add(m_dWaveAcc);
    hash.Add(m_dWaveSin);
    hash.Add(m_dWaveCos);
    hash.Add(m_HitArea.m_dLeft);
    hash.Add(m_HitArea.m_dTop);
    hash.Add(static_cast<int64_t>(m_HitList.size()));
    hash.Add(m_Def.m_nMoveKind);
    hash.Add(m_Def.m_nMoveParam[0]);
    hash.Add(m_pTarget ? m_pTarget->m_nId : -1);
    hash.Add(m_pShooter ? m_pShooter->m_nId : -1);
    hash.Add(m_bRemoveRequest);
}
