#include "objects/Firing.h"

#include <cmath>
#include <memory>

#include "base/Log.h"
#include "base/Trunc.h"
#include "objects/CharaBase.h"
#include "objects/CharaDef.h"
#include "objects/FlowEngine.h"
#include "objects/FlowRun.h"
#include "objects/Hero.h"
#include "objects/Movement.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/ShotDef.h"
#include "objects/ShotList.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"

namespace {
// The patterns' own degrees-to-radians factor (not quite pi / 180), kept for
// every angle they turn into a direction.
constexpr double kDegToRad = 0.017453292519943278;

const double kDirAngles[13] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225, 0};

int32_t W32(int64_t n) { return WrapInt32(n); }
int32_t T32(double d) { return TruncToInt(d); }

// What one firing or summon works with.
struct cFire {
    cPlayWorld& m_World;
    cCharaBase& m_Shooter;
    cEdShot& m_Def;
    int32_t m_nKind = 0;            // 11 shot, 13 block, 14 character, 15 item
    int64_t m_nSummonsLeft = 0;     // characters, items or toggled cells this summon may still make
};

// The shooter's draw rectangle and cell, and the scroll position.
struct cGeom {
    int64_t L = 0, T = 0, R = 0, B = 0, CW = 0, CH = 0;
    double SX = 0.0, SY = 0.0;
    int64_t tSX = 0, tSY = 0;   // the scroll position truncated
};

cGeom GeomOf(const cStageObj& obj)
{
    cGeom g;
    g.L = obj.m_rcDraw.left;
    g.T = obj.m_rcDraw.top;
    g.R = obj.m_rcDraw.right;
    g.B = obj.m_rcDraw.bottom;
    g.CW = obj.m_nDrawW;
    g.CH = obj.m_nDrawH;
    g.SX = obj.ScrollX().m_dPos;
    g.SY = obj.ScrollY().m_dPos;
    g.tSX = TruncToInt(g.SX);
    g.tSY = TruncToInt(g.SY);
    return g;
}

bool FacesRight(const cStageObj& obj) { return obj.m_nFacing != 0; }

void VelocityFromAngle(cVolley& v, double dAngle)
{
    const double r = dAngle * kDegToRad;
    v.m_dVx = -std::cos(r) * v.m_dSpeed;
    v.m_dVy = -std::sin(r) * v.m_dSpeed;
}

void AddOffsets(cVolley& v)
{
    v.m_nBaseX = W32(int64_t{v.m_nBaseX} + v.m_nOffsetX);
    v.m_nBaseY = W32(int64_t{v.m_nBaseY} + v.m_nOffsetY);
}

// The shooter's centre on the stage.
int64_t StageCentreX(const cGeom& g) { return g.L + (g.CW >> 1) + g.tSX; }
int64_t StageCentreY(const cGeom& g) { return g.T + (g.CH >> 1) + g.tSY; }

// ---------------------------------------------------------------------------
// Placements

// A row of n across the direction of travel, just outside the shooter, with
// gaps W (n = 1: the one point the fan fires from).
void PlaceA(cVolley& v, const cGeom& g, int64_t n, int64_t W, int64_t G)
{
    const double K = kInvSqrt2;
    const double s = v.m_dSpeed;
    const int64_t SW = v.m_nWidth;
    const int64_t SH = v.m_nHeight;
    const int64_t hSW = SW >> 1;
    const int64_t hSH = SH >> 1;
    // The two corners of the diagonals, and the run of the row along them.
    auto XLeft = [&] { return T32(static_cast<double>((g.CW >> 1) + g.tSX + g.L) + (1 - (g.CW >> 1) - hSW) * K - hSW); };
    auto XRight = [&] {
        return T32(static_cast<double>((g.CW >> 1) + g.tSX + g.L) + K * (g.R + hSW - (g.CW >> 1) - g.L + 1) - hSW);
    };
    auto YUp = [&] { return T32(static_cast<double>(g.tSY + g.T + (g.CH >> 1)) - K * ((g.CH >> 1) + hSH) - hSH); };
    auto YDown = [&] {
        return T32(static_cast<double>(g.tSY + g.T + (g.CH >> 1)) + K * (g.B + hSH - g.T - (g.CH >> 1) + 1) - hSH);
    };
    const double PX = K * (n - 1) * (G + hSW);
    const double PY = (n - 1) * (hSH + G) * K;
    switch (v.m_nDir) {
    case 2:
    case 3:
        v.m_nBaseX = v.m_nDir == 2 ? T32(g.L + g.SX + 1 - SW) : T32(g.SX + g.R + 1);
        v.m_nBaseY = W32(g.tSY + (g.CH >> 1) + g.T - (n - 1) * G - n * hSH);
        v.m_dVx = v.m_nDir == 2 ? -s : s;
        v.m_dVy = 0.0;
        v.m_nStepX = 0;
        v.m_nStepY = W32(W + SH);
        break;
    case 6:
    case 7:
        v.m_nBaseX = W32(g.tSX + (g.CW >> 1) + g.L - (n - 1) * G - n * hSW);
        v.m_nBaseY = v.m_nDir == 6 ? W32(g.tSY + g.T - SH) : W32(g.tSY + g.B + 1);
        v.m_dVx = 0.0;
        v.m_dVy = v.m_nDir == 6 ? -s : s;
        v.m_nStepX = W32(W + SW);
        v.m_nStepY = 0;
        break;
    case 8:
        v.m_nBaseX = T32(XLeft() - PX);
        v.m_nBaseY = T32(PY + YUp());
        v.m_nStepX = W32(W + SW);
        v.m_nStepY = W32(-W - SH);
        v.m_dVx = -s * K;
        v.m_dVy = -s * K;
        break;
    case 9:
        v.m_nBaseX = T32(XLeft() - PX);
        v.m_nBaseY = T32(YDown() - PY);
        v.m_nStepX = W32(W + SW);
        v.m_nStepY = W32(W + SH);
        v.m_dVx = -s * K;
        v.m_dVy = s * K;
        break;
    case 10:
        v.m_nBaseX = T32(XRight() - PX);
        v.m_nBaseY = T32(YUp() - PY);
        v.m_nStepX = W32(W + SW);
        v.m_nStepY = W32(W + SH);
        v.m_dVx = s * K;
        v.m_dVy = -s * K;
        break;
    case 11:
        v.m_nBaseX = T32(XRight() - PX);
        v.m_nBaseY = T32(PY + YDown());
        v.m_nStepX = W32(W + SW);
        v.m_nStepY = W32(-SH - W);
        v.m_dVx = s * K;
        v.m_dVy = s * K;
        break;
    default: break; // the base stays as it was
    }
    AddOffsets(v);
}

// A column growing upward from the shooter's feet, beside it.
void PlaceB(cVolley& v, const cGeom& g, const cStageObj& shooter, int64_t W)
{
    const double K = kInvSqrt2;
    const double s = v.m_dSpeed;
    const int64_t SW = v.m_nWidth;
    const int64_t SH = v.m_nHeight;
    const int32_t nLeftX = T32(g.L + g.SX + 1 - SW);
    const int32_t nRightX = T32(g.SX + g.R + 1);
    v.m_nBaseY = W32(g.tSY + g.B - SH + 1);
    v.m_nStepX = 0;
    v.m_nStepY = W32(-W - SH);
    switch (v.m_nDir) {
    case 2: v.m_nBaseX = nLeftX; v.m_dVx = -s; v.m_dVy = 0.0; break;
    case 3: v.m_nBaseX = nRightX; v.m_dVx = s; v.m_dVy = 0.0; break;
    case 6: v.m_nBaseX = FacesRight(shooter) ? nRightX : nLeftX; v.m_dVx = 0.0; v.m_dVy = -s; break;
    case 7: v.m_nBaseX = FacesRight(shooter) ? nRightX : nLeftX; v.m_dVx = 0.0; v.m_dVy = s; break;
    case 8: v.m_nBaseX = nLeftX; v.m_dVx = -s * K; v.m_dVy = -s * K; break;
    case 9: v.m_nBaseX = nLeftX; v.m_dVx = -s * K; v.m_dVy = s * K; break;
    case 10: v.m_nBaseX = nRightX; v.m_dVx = s * K; v.m_dVy = -s * K; break;
    case 11: v.m_nBaseX = nRightX; v.m_dVx = s * K; v.m_dVy = s * K; break;
    default: break;
    }
    AddOffsets(v);
}

// Shots that come in from the screen edge in line with the target.
void PlaceThunder(cVolley& v, const cGeom& g, const cStageObj& target, const cEdShot& def)
{
    const double K = kInvSqrt2;
    const double s = v.m_dSpeed;
    const int64_t SW = v.m_nWidth;
    const int64_t SH = v.m_nHeight;
    const int64_t TL = target.m_rcDraw.left;
    const int64_t TT = target.m_rcDraw.top;
    const int64_t hTW = target.m_nDrawW >> 1;
    const int64_t hTH = target.m_nDrawH >> 1;
    const int64_t W = int64_t{def.m_nKindParam[0]} * 16;
    const int64_t a = def.m_nKindParam[1];
    const int64_t c = int64_t{def.m_nKindParam[2]} * 16;
    const int64_t e = ((a - 1) >> 1) * c;
    const int64_t f = (a & 1) ? e : e + int64_t{def.m_nKindParam[2]} * 8;
    // With the old rule the shots of a line touch; otherwise they keep gaps W.
    const int64_t PW = SystemData.m_Legacy555 ? 0 : W;
    const bool bLines = a >= 2;
    switch (v.m_nDir) {
    case 2:
    case 3:
        v.m_nBaseX = v.m_nDir == 2 ? T32(g.SX + 640 - SW) : T32(g.SX);
        v.m_nBaseY = W32(g.tSY + hTH + TT - (SH >> 1));
        v.m_dVx = v.m_nDir == 2 ? -s : s;
        v.m_dVy = 0.0;
        v.m_nStepX = v.m_nDir == 2 ? W32(-SW - PW) : W32(PW + SW);
        v.m_nStepY = 0;
        if (bLines) {
            v.m_nInnerStepX = 0;
            v.m_nInnerStepY = W32(c);
            v.m_nBaseY = W32(v.m_nBaseY - f);
        }
        break;
    case 6:
    case 7:
        v.m_nBaseX = W32(g.tSX + hTW + TL - (SW >> 1));
        v.m_nBaseY = v.m_nDir == 6 ? T32(g.SY + 480 - SH) : T32(g.SY);
        v.m_dVx = 0.0;
        v.m_dVy = v.m_nDir == 6 ? -s : s;
        v.m_nStepX = 0;
        v.m_nStepY = v.m_nDir == 6 ? W32(-PW - SH) : W32(PW + SH);
        if (bLines) {
            v.m_nInnerStepX = W32(c);
            v.m_nInnerStepY = 0;
            v.m_nBaseX = W32(v.m_nBaseX - f);
        }
        break;
    case 8:
    case 9:
    case 10:
    case 11: {
        const bool bLeft = v.m_nDir == 8 || v.m_nDir == 9;
        const bool bUp = v.m_nDir == 8 || v.m_nDir == 10;
        const int64_t Hd = bLeft ? 640 - TL - hTW : TL + hTW;
        const int64_t Vd = bUp ? 480 - hTH - TT : hTH + TT;
        if (Hd < Vd) {
            v.m_nBaseX = bLeft ? T32(g.SX + 640 - SW) : T32(g.SX);
            v.m_nBaseY = bUp ? T32(g.SY + TT + hTH + Hd - SH) : T32(g.SY + TT + hTH - Hd);
        } else {
            v.m_nBaseX = bLeft ? T32(g.SX + TL + hTW + Vd - SW) : T32(g.SX + Hd - Vd);
            v.m_nBaseY = bUp ? T32(g.SY + 480 - SH) : T32(g.SY);
        }
        v.m_nStepX = bLeft ? T32(K * (-SW - PW)) : T32(K * (SW + PW));
        v.m_nStepY = bUp ? T32(K * (-SH - PW)) : T32(K * (SH + PW));
        v.m_dVx = bLeft ? -K * s : K * s;
        v.m_dVy = bUp ? -K * s : K * s;
        if (bLines) {
            const int64_t nInner = T32(c * K);
            const int64_t nShift = T32(K * f);
            // Up-left and down-right lines run one way, the other two the other.
            const bool bFalling = v.m_nDir == 8 || v.m_nDir == 11;
            v.m_nInnerStepX = W32(nInner);
            v.m_nInnerStepY = W32(bFalling ? -nInner : nInner);
            v.m_nBaseX = W32(v.m_nBaseX - nShift);
            v.m_nBaseY = W32(bFalling ? v.m_nBaseY + nShift : v.m_nBaseY - nShift);
        }
        break;
    }
    default: break;
    }
    AddOffsets(v);
}

// ---------------------------------------------------------------------------
// The spawn step

// Takes n of what the summon may still make; false (reported once) when
// they are not left.
bool TakeSummons(cFire& fire, int64_t n)
{
    static bool bReported = false;
    if (n <= fire.m_nSummonsLeft) {
        fire.m_nSummonsLeft -= n;
        return true;
    }
    if (!bReported) {
        bReported = true;
        LogReport("firing: a summon of more than %lld characters, %lld items or %lld toggled cells; the rest is not "
                  "summoned",
                  static_cast<long long>(kMaxSummonedCharas), static_cast<long long>(kMaxSummonedItems),
                  static_cast<long long>(kMaxToggledBlocks));
    }
    return false;
}

bool SpawnStep(cFire& fire, const cVolley& v)
{
    static bool bShotsReported = false;
    cPlayWorld& world = fire.m_World;
    cEdShot& def = fire.m_Def;
    cCharaBase& shooter = fire.m_Shooter;
    switch (fire.m_nKind) {
    case kShotKindShot: {
        if (!cShotList::HasRoom(world)) {
            if (!bShotsReported) {
                bShotsReported = true;
                LogReport("firing: %zu shots on the stage; further shots are not fired", cShotList::ShotBudget());
            }
            return false;
        }
        auto pShot = std::make_unique<cShot>(world);
        pShot->Setup(world.m_nNextShotId, shooter, kShotKindShot, def, v);
        cShot& shot = cShotList::Add(world, std::move(pShot));
        world.m_nNextShotId = W32(int64_t{world.m_nNextShotId} + 1);
        // Only the target kinds keep the target.
        const int32_t nMove = shot.m_Def.m_nMoveKind;
        if ((nMove == 3 || nMove == 6) && shot.m_pTarget) shot.LinkTarget();
        else shot.ClearTarget();
        shot.LinkShooter();
        break;
    }
    case 13: {
        if (def.m_nBlockSummonMode == 2 && !TakeSummons(fire, 1)) return false;
        const cCheckedVector<cEdBlock>& vPal =
            def.m_nSummonPalette == 0 ? CommonPalette.m_vBlock : world.Stage().m_vBlockPalette;
        world.Services().SpawnBlock(v.m_nX, v.m_nY, def, vPal.At(def.m_nSummonNumber));
        break;
    }
    case 14: {
        const cCheckedVector<cEdChara>& vPal =
            def.m_nSummonPalette == 0 ? CommonPalette.m_vChara : world.Stage().m_vCharaPalette;
        const cEdChara& chara = vPal.At(def.m_nSummonNumber);
        // The spawner makes the definition's copies too (none for a negative
        // count), or one character with the summon's clear switch.
        const int64_t nMembers = def.m_nSetting137 ? 0 : DefMemberCount(chara);
        if (!TakeSummons(fire, nMembers < 0 ? 0 : nMembers + 1)) return false;
        int32_t nFacing = FacesRight(shooter) ? 1 : 0;
        if (def.m_bOppositeFacing) nFacing = 1 - nFacing;
        // A group source outside 0..2 is taken as 0: the definition's own group.
        int32_t nValue = chara.m_nGroupNumber;
        if (def.m_nSummonFactionMode == 1) nValue = shooter.m_nBlockGroup;
        else if (def.m_nSummonFactionMode == 2) nValue = def.m_nFaction;
        world.Services().SpawnChara(v.m_nX, v.m_nY, nValue, nFacing, def, chara, &shooter);
        break;
    }
    case 15: {
        if (!TakeSummons(fire, 1)) return false;
        const cCheckedVector<cEdItem>& vPal =
            def.m_nSummonPalette == 0 ? CommonPalette.m_vItem : world.Stage().m_vItemPalette;
        world.Services().SpawnItem(v.m_nX, v.m_nY, def, vPal.At(def.m_nSummonNumber));
        break;
    }
    default: break;
    }
    return true;
}

// Spawns a row: n objects from the base, step apart.
bool SpawnRow(cFire& fire, cVolley& v, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) {
        v.m_nX = W32(v.m_nBaseX + k * v.m_nStepX);
        v.m_nY = W32(v.m_nBaseY + k * v.m_nStepY);
        if (!SpawnStep(fire, v)) return false;
    }
    return true;
}

bool Angled(const cVolley& v, const cEdShot& def) { return v.m_nAngle != 0 || def.m_bAimed; }

// ---------------------------------------------------------------------------
// Patterns; each returns false once spawning was refused.

bool StraightA(cFire& fire, cVolley& v)
{
    cEdShot& def = fire.m_Def;
    cCharaBase& shooter = fire.m_Shooter;
    const cGeom g = GeomOf(shooter);
    const int64_t n = def.m_nShots;
    const int64_t W = int64_t{def.m_nKindParam[0]} * 16;
    const int64_t G = int64_t{def.m_nKindParam[0]} * 8;
    if (!Angled(v, def) || !ShotRotates(def)) {
        PlaceA(v, g, n, W, G);
        if (Angled(v, def)) {
            const double c = def.m_bAimed
                                 ? TruncToInt(AimAngle(W32(v.m_nBaseX + (int64_t{v.m_nWidth} >> 1)),
                                                       W32(v.m_nBaseY + (int64_t{v.m_nHeight} >> 1)), shooter, def, v))
                                 : DirAngle(v.m_nDir);
            VelocityFromAngle(v, c + v.m_nAngle);
        }
        return SpawnRow(fire, v, n);
    }
    // Turned around the shooter, the row laid across the direction.
    const int64_t hSW = int64_t{v.m_nWidth} >> 1;
    const int64_t hSH = int64_t{v.m_nHeight} >> 1;
    double c = def.m_bAimed ? static_cast<double>(int64_t{TruncToInt(AimAngle(W32(StageCentreX(g) + v.m_nOffsetX),
                                                                          W32(StageCentreY(g) + v.m_nOffsetY),
                                                                          shooter, def, v))} +
                                                  v.m_nAngle)
                            : v.m_nAngle + DirAngle(v.m_nDir);
    RotatePlacement(v, shooter, c);
    if (def.m_bAimed)
        c = static_cast<double>(
            int64_t{TruncToInt(AimAngle(W32(int64_t{v.m_nBaseX} + v.m_nOffsetX + hSW),
                                        W32(int64_t{v.m_nBaseY} + v.m_nOffsetY + hSH), shooter, def, v))} +
            v.m_nAngle);
    const double sn = std::sin(c * kDegToRad);
    const double cs = std::cos(c * kDegToRad);
    if ((sn >= 0 && cs >= 0) || (sn < 0 && cs < 0)) {
        v.m_nBaseX = T32(v.m_nBaseX - sn * (G + hSW) * (n - 1));
        v.m_nStepX = T32(sn * (W + v.m_nWidth));
        v.m_nBaseY = T32(cs * (G + hSH) * (n - 1) + v.m_nBaseY);
        v.m_nStepY = T32(cs * (-W - v.m_nHeight));
    } else {
        v.m_nBaseX = T32(sn * (G + hSW) * (n - 1) + v.m_nBaseX);
        v.m_nStepX = T32(sn * (-W - v.m_nWidth));
        v.m_nBaseY = T32(v.m_nBaseY - cs * (G + hSH) * (n - 1));
        v.m_nStepY = T32(cs * (W + v.m_nHeight));
    }
    AddOffsets(v);
    v.m_dVx = -cs * v.m_dSpeed;
    v.m_dVy = -sn * v.m_dSpeed;
    return SpawnRow(fire, v, n);
}

bool StraightB(cFire& fire, cVolley& v)
{
    cEdShot& def = fire.m_Def;
    cCharaBase& shooter = fire.m_Shooter;
    const cGeom g = GeomOf(shooter);
    const int64_t n = def.m_nShots;
    PlaceB(v, g, shooter, int64_t{def.m_nKindParam[0]} * 16);
    if (Angled(v, def)) {
        const double c = def.m_bAimed ? TruncToInt(AimAngle(W32(v.m_nBaseX + (int64_t{v.m_nWidth} >> 1)),
                                                            W32(v.m_nBaseY + (int64_t{v.m_nHeight} >> 1)),
                                                            shooter, def, v))
                                      : DirAngle(v.m_nDir);
        VelocityFromAngle(v, c + v.m_nAngle);
    }
    return SpawnRow(fire, v, n);
}

bool Fan(cFire& fire, cVolley& v)
{
    cEdShot& def = fire.m_Def;
    cCharaBase& shooter = fire.m_Shooter;
    const cGeom g = GeomOf(shooter);
    const int64_t n = def.m_nShots;
    if (Angled(v, def) && ShotRotates(def)) {
        const double a = def.m_bAimed ? TruncToInt(AimAngle(W32(StageCentreX(g) + v.m_nOffsetX),
                                                            W32(StageCentreY(g) + v.m_nOffsetY), shooter, def, v))
                                      : DirAngle(v.m_nDir);
        RotatePlacement(v, shooter, a + v.m_nAngle);
        AddOffsets(v);
    } else {
        PlaceA(v, g, 1, 0, 0);
    }
    const double dBase = def.m_bAimed ? TruncToInt(AimAngle(W32(v.m_nBaseX + (int64_t{v.m_nWidth} >> 1)),
                                                            W32(v.m_nBaseY + (int64_t{v.m_nHeight} >> 1)), shooter,
                                                            def, v))
                                      : DirAngle(v.m_nDir);
    const double f = def.m_nKindParam[0];
    // Centred on the base angle: an odd fan has a middle shot, an even one not.
    double h = dBase + v.m_nAngle - ((n & 1) ? f * static_cast<double>(n >> 1) : f * (static_cast<double>(n >> 1) - 0.5));
    v.m_nX = v.m_nBaseX;
    v.m_nY = v.m_nBaseY;
    for (int64_t k = 0; k < n; ++k) {
        VelocityFromAngle(v, h);
        if (!SpawnStep(fire, v)) return false;
        h += f;
    }
    return true;
}

// The target of the thunder and surround patterns by the aim-target kind; a
// kind outside 0..2 has none, and then nothing is fired.
cCharaBase* PatternTarget(cFire& fire)
{
    switch (fire.m_Def.m_nAim) {
    case 0: return fire.m_Shooter.Target(fire.m_Def.m_nKindTargetSlot);
    case 1: return fire.m_World.PlayerHero();
    case 2: return &fire.m_Shooter;
    default: return nullptr;
    }
}

bool Thunder(cFire& fire, cVolley& v)
{
    cEdShot& def = fire.m_Def;
    const cCharaBase* pTarget = PatternTarget(fire);
    if (!pTarget) return true;
    const cGeom g = GeomOf(fire.m_Shooter);
    PlaceThunder(v, g, *pTarget, def);
    if (Angled(v, def)) VelocityFromAngle(v, DirAngle(v.m_nDir) + v.m_nAngle);
    const int64_t n = def.m_nShots;
    const int64_t m = def.m_nKindParam[1];
    int64_t x = v.m_nBaseX;
    int64_t y = v.m_nBaseY;
    for (int64_t k = 0; k < n; ++k) {
        for (int64_t j = 0; j < m; ++j) {
            v.m_nX = W32(x + j * v.m_nInnerStepX);
            v.m_nY = W32(y + j * v.m_nInnerStepY);
            if (!SpawnStep(fire, v)) return false;
        }
        x = W32(x + v.m_nStepX);
        y = W32(y + v.m_nStepY);
    }
    return true;
}

bool Burst(cFire& fire, cVolley& v)
{
    const cGeom g = GeomOf(fire.m_Shooter);
    const int64_t n = fire.m_Def.m_nShots;
    v.m_nX = W32(StageCentreX(g) - (int64_t{v.m_nWidth} >> 1) + v.m_nOffsetX);
    v.m_nY = W32(StageCentreY(g) - (int64_t{v.m_nHeight} >> 1) + v.m_nOffsetY);
    double e = DirAngle(v.m_nDir) + v.m_nAngle;
    for (int64_t k = 0; k < n; ++k) {
        VelocityFromAngle(v, e);
        if (!SpawnStep(fire, v)) return false;
        e += 360.0 / static_cast<double>(n);
    }
    return true;
}

bool Surround(cFire& fire, cVolley& v)
{
    const cCharaBase* pTarget = PatternTarget(fire);
    if (!pTarget) return true;
    const cGeom g = GeomOf(fire.m_Shooter);
    const int64_t n = fire.m_Def.m_nShots;
    const int64_t TL = pTarget->m_rcDraw.left;
    const int64_t TT = pTarget->m_rcDraw.top;
    const int64_t cx = T32(static_cast<double>(TL + (pTarget->m_nDrawW >> 1)) + g.SX - (v.m_nWidth >> 1) + v.m_nOffsetX);
    const int64_t cy = T32(static_cast<double>(TT + (pTarget->m_nDrawH >> 1)) + g.SY - (v.m_nHeight >> 1) + v.m_nOffsetY);
    const int64_t r = int64_t{fire.m_Def.m_nKindParam[0]} * 16;
    double u = DirAngle(v.m_nDir) + v.m_nAngle;
    for (int64_t k = 0; k < n; ++k) {
        // Adding 0.5 before truncating toward zero rounds positive offsets only.
        v.m_nX = W32(T32(r * std::cos(u * kDegToRad) + 0.5) + cx);
        v.m_nY = W32(T32(r * std::sin(u * kDegToRad) + 0.5) + cy);
        VelocityFromAngle(v, u);
        if (!SpawnStep(fire, v)) return false;
        u += 360.0 / static_cast<double>(n);
    }
    return true;
}

bool RunPattern(cFire& fire, cVolley& v)
{
    switch (fire.m_Def.m_nShotKind) {
    case 0: return StraightA(fire, v);
    case 1: return StraightB(fire, v);
    case 2: return Fan(fire, v);
    case 3: return Thunder(fire, v);
    case 4: return Burst(fire, v);
    case 5: return Surround(fire, v);
    default: return true; // no such pattern: nothing is fired
    }
}

// The draw rectangle of a character in a target slot, when it is computer-controlled.
void RefreshTarget(const cCharaBase& shooter, int32_t nSlot)
{
    cCharaBase* p = shooter.Target(nSlot);
    if (p && p->m_nControl == 1) p->cStageObj::UpdateScreenRect();
}

void Summon(cCharaBase& shooter, cEdShot& def, int32_t nKind)
{
    cPlayWorld& world = shooter.World();
    const cStage& stage = world.Stage();
    const int32_t nIndex = def.m_nSummonNumber;
    const bool bCommon = def.m_nSummonPalette == 0;
    int64_t nSize = 32;
    auto Inside = [nIndex](size_t nCount) { return nIndex >= 0 && static_cast<size_t>(nIndex) < nCount; };
    if (nKind == 14) {
        const cCheckedVector<cEdChara>& vPal = bCommon ? CommonPalette.m_vChara : stage.m_vCharaPalette;
        if (!Inside(vPal.size())) return;
        // Only computer-controlled characters are summoned.
        if (DefControl(vPal[static_cast<size_t>(nIndex)]) != 1) return;
        nSize = int64_t{vPal[static_cast<size_t>(nIndex)].m_nScale} * 32;
    } else if (nKind == 15) {
        const cCheckedVector<cEdItem>& vPal = bCommon ? CommonPalette.m_vItem : stage.m_vItemPalette;
        if (!Inside(vPal.size())) return;
        nSize = int64_t{vPal[static_cast<size_t>(nIndex)].m_nScale} * 32;
    } else {
        const cCheckedVector<cEdBlock>& vPal = bCommon ? CommonPalette.m_vBlock : stage.m_vBlockPalette;
        if (!Inside(vPal.size())) return;
    }
    cVolley v;
    v.m_nWidth = v.m_nHeight = W32(nSize);
    v.m_nDir = DirIndex(shooter, def.m_nDirection);
    v.m_dSpeed = 1.0;
    shooter.cStageObj::UpdateScreenRect();
    v.m_nOffsetX = def.GetOffsetX(0, shooter.m_nFacing);
    v.m_nOffsetY = def.GetOffsetY(0, shooter.m_nFacing);
    // A toggling pattern toggles each cell once.
    if (nKind == 13 && def.m_nBlockSummonMode == 2) world.m_SummonPositions.clear();
    cFire fire{world, shooter, def, nKind};
    fire.m_nSummonsLeft = nKind == 14 ? kMaxSummonedCharas : nKind == 15 ? kMaxSummonedItems : kMaxToggledBlocks;
    RunPattern(fire, v);
}
} // namespace

double DirAngle(int32_t nDir)
{
    // A direction code outside the table (from data) is taken as angle 0.
    return nDir >= 0 && nDir < 13 ? kDirAngles[nDir] : 0.0;
}

int32_t DirIndex(const cCharaBase& shooter, int32_t nCode)
{
    const bool bRight = FacesRight(shooter);
    switch (nCode) {
    case 0: return bRight ? 3 : 2;
    case 1: return bRight ? 2 : 3;
    case 4: return bRight ? 7 : 6;
    case 5: return bRight ? 6 : 7;
    case 12: {
        cPlayWorld& world = shooter.World();
        const int32_t nInput = world.m_pCurFlowRun ? world.m_pCurFlowRun->m_nStartInput : 0;
        return DirFromInput(world, nInput, 1, bRight ? 1 : 0);
    }
    default: return nCode;
    }
}

double AimAngle(int32_t x, int32_t y, cCharaBase& shooter, const cEdShot& def, cVolley& volley)
{
    cPlayWorld& world = shooter.World();
    const cCharaBase* pTarget = shooter.Target(def.m_nKindTargetSlot);
    if (!pTarget) return FacesRight(shooter) ? 180 : 0;
    const cScrollAxis& ax = world.m_ScrollX;
    const cScrollAxis& ay = world.m_ScrollY;
    const int64_t tSX = TruncToInt(ax.m_dPos);
    const int64_t tSY = TruncToInt(ay.m_dPos);
    if (!pTarget->m_bAutoScrollSync || ShotScrollSync(def) || (!AxisRuns(ax) && !AxisRuns(ay))) {
        const int64_t tx = ScreenCentreX(*pTarget) + tSX;
        const int64_t ty = ScreenCentreY(*pTarget) + tSY;
        return std::atan2(static_cast<double>(ty - y), static_cast<double>(tx - x)) * 57.29577951308232 + 180 + 0.5;
    }
    // The target moves with the scroll while the screen scrolls: the shot's
    // velocity is solved on the screen, and its speed follows.
    const cStage& stage = world.Stage();
    const double dSpeed =
        static_cast<double>(def.m_nSpeed + int64_t{def.m_nSpeedStep} * volley.m_nClone) * 0.1 / stage.m_dSubSteps;
    double dVx = 0.0;
    double dVy = 0.0;
    int32_t nDir = 0;
    AimVelocity(world, dVx, dVy, nDir, pTarget, static_cast<double>(x - tSX), static_cast<double>(y - tSY),
                ScreenCentreX(*pTarget), ScreenCentreY(*pTarget), dSpeed, 0, 1, 0);
    volley.m_dSpeed = std::sqrt(dVx * dVx + dVy * dVy) * stage.m_dSubSteps;
    return std::atan2(dVy, dVx) * 57.29577951308232 + 180;
}

void RotatePlacement(cVolley& v, const cCharaBase& shooter, double dAngle)
{
    const cGeom g = GeomOf(shooter);
    const double K = kInvSqrt2;
    const int64_t hSW = int64_t{v.m_nWidth} >> 1;
    const int64_t hSH = int64_t{v.m_nHeight} >> 1;
    const double th = (dAngle + 225) * kDegToRad;
    const double r = K * (g.B + hSH - g.T - (g.CH >> 1) + 1);
    const double t = K * (hSW + g.R - g.L - (g.CW >> 1) + 1);
    v.m_nBaseX = T32(g.L + (g.CW >> 1) + g.SX + r * std::sin(th) + t * std::cos(th) - hSW);
    v.m_nBaseY = T32(g.T + (g.CH >> 1) + g.SY + t * std::sin(th) - r * std::cos(th) - hSH);
}

void FireShot(cCharaBase& shooter, cEdShot& def)
{
    cPlayWorld& world = shooter.World();
    cVolley v;
    v.m_nWidth = v.m_nHeight = W32(int64_t{def.m_nSize} * 16);
    v.m_nDir = DirIndex(shooter, def.m_nDirection);
    if (shooter.m_nControl == 1) shooter.cStageObj::UpdateScreenRect();
    RefreshTarget(shooter, def.m_nKindTargetSlot);
    if (def.m_nMoveTargetSlot != def.m_nKindTargetSlot) RefreshTarget(shooter, def.m_nMoveTargetSlot);

    const bool bRight = FacesRight(shooter);
    // Mirrored for a shooter facing right, then spread at random; drawn for
    // every volley, the one after the last included.
    auto VolleyAngle = [&](int64_t a) {
        if (def.m_bMirrorAngle && bRight) a = 360 - a;
        if (def.m_nSpread != 0) a += world.DDRandom(-def.m_nSpread, def.m_nSpread);
        return W32(a);
    };
    v.m_dSpeed = def.m_nSpeed * 0.1;
    v.m_nAngle = VolleyAngle(def.m_nStartAngle);
    v.m_nDistance = def.m_nValueA;
    v.m_nLifetime = def.m_nValueB;

    cFire fire{world, shooter, def, kShotKindShot};
    // Once the shot list is full the later volleys spawn nothing, but each
    // still draws its spread: the generator goes on as the whole firing would
    // have drawn it.
    bool bRefused = false;
    for (int32_t i = 0; i <= def.m_nVolleys; ++i) {
        v.m_nClone = WrapInt16(i);
        v.m_nOffsetX = def.GetOffsetX(i, shooter.m_nFacing);
        v.m_nOffsetY = def.GetOffsetY(i, shooter.m_nFacing);
        if (!bRefused && !RunPattern(fire, v)) bRefused = true;
        v.m_dSpeed += def.m_nSpeedStep * 0.1;
        v.m_nAngle = VolleyAngle(def.m_nStartAngle + int64_t{def.m_nAngleStep} * (i + 1));
        v.m_nDistance = W32(int64_t{v.m_nDistance} + def.m_nValueAStep);
        v.m_nLifetime = W32(int64_t{v.m_nLifetime} + def.m_nValueBStep);
    }
}

void SummonChara(cCharaBase& shooter, cEdShot& def) { Summon(shooter, def, 14); }
void SummonItem(cCharaBase& shooter, cEdShot& def) { Summon(shooter, def, 15); }
void SummonBlock(cCharaBase& shooter, cEdShot& def) { Summon(shooter, def, 13); }
