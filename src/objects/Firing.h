// Firing patterns, aiming and the spawn step: the geometry that the shot
// command and the three summon commands share. A pattern lays a formation out
// around the firing character, gives each member a start velocity and has the
// spawn step create it: a cShot (added to the shot list and linked to its
// shooter and, for the target kinds, its target), or through the play scene's
// spawners a character, an item or a block (cPlayServices).
//
// Entries for the command handlers (flow/): the shot command (kind 11) calls
// FireShot with the acting character and its command's shot record, and the
// summon commands (kinds 13 to 15) SummonBlock, SummonChara and SummonItem.
// The start direction code 12 reads the running flow's start input through the
// world's interpreter context (m_pCurFlowRun). A sword (kind 12) is not fired:
// its handler sets a cShot up with kShotKindSword and adds it with cShotList.
//
// Angles are degrees: 0 left, 90 up, 180 right, 270 down; an angle a gives the
// velocity (-cos a, -sin a) x speed.
//
// Counts from data are bounded: no shot is fired beyond the shot list's bound
// (cShotList::kMaxShots), and one summon makes at most kMaxSummonedCharas
// characters, kMaxSummonedItems items or kMaxToggledBlocks toggled cells;
// what is left of the pattern then stops (reported once), and the later
// volleys of a shot command spawn nothing but still draw their random spread.
#pragma once
#include <cstdint>

#include "objects/Shot.h"

class cCharaBase;
class cEdShot;

// What one summon may make. It asks for up to 127 x 32,767 places, each a
// character with up to 127 copies, or an item. A character without flows
// takes about 2.5 KB and an item 600 bytes, so either bound is some 640 MB.
constexpr int64_t kMaxSummonedCharas = int64_t{1} << 18;
constexpr int64_t kMaxSummonedItems = int64_t{1} << 20;
// A toggling block summon looks for each cell among those it toggled before,
// so n toggles take n^2 / 2 looks: the 4 million it may ask for would take
// hours. Placing and erasing cost no more than a cell each: no bound.
constexpr int64_t kMaxToggledBlocks = 65536;

// Degrees of the direction indexes 0..12 (0 for an index outside the table).
double DirAngle(int32_t nDir);
// Direction index (2 left, 3 right, 6 up, 7 down, 8..11 the diagonals) of a
// start direction code for the shooter: 0 front, 1 back, 4 and 5 up or down
// by the facing, 12 the running flow's input direction, others themselves.
int32_t DirIndex(const cCharaBase& shooter, int32_t nCode);

// The shot command: volleys + 1 volleys of the definition's pattern.
void FireShot(cCharaBase& shooter, cEdShot& def);
// The summon commands: the pattern once, for a definition of the common or the
// stage palette; nothing for an index outside the palette (and, for
// characters, for a definition that is not computer-controlled).
void SummonChara(cCharaBase& shooter, cEdShot& def);
void SummonItem(cCharaBase& shooter, cEdShot& def);
void SummonBlock(cCharaBase& shooter, cEdShot& def);

// The angle (not yet truncated) from (x, y) on the stage toward the shooter's
// target in the definition's aim target slot; straight ahead without one.
// Toward a target that moves with the running automatic scroll the volley's
// speed is solved again so that the shot meets it.
double AimAngle(int32_t x, int32_t y, cCharaBase& shooter, const cEdShot& def, cVolley& volley);
// The base point of a row turned around the shooter by an angle.
void RotatePlacement(cVolley& volley, const cCharaBase& shooter, double dAngle);
