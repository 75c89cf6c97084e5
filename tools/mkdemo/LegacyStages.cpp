// Free stages that each show a rule an older project keeps through a switch
// of its system record: the same stage plays one way for a project saved by
// this version and another for one saved before the switch's version. The
// demo's own system record has every switch off; tests turn one on in a copy
// of the game and play the stage again. Not on the world map.
//
//   Legacy525   a trigger-0 flow whose condition comes true later in the frame
//               than its first offer
//   Legacy744   a trigger-0 flow that ends in the middle of a frame
//   Legacy733   an area condition above and below, on a hero whose body box
//               ends at the bottom of its picture
//   Legacy782   an area condition on a hero that walks into it
//   Legacy818B  the hero flies for no time and jumps
//   Legacy695   a movement whose time comes from a negative distance
//   Legacy728   a charge turned by an angle
//   Legacy773   a straight movement by direction that must not move in x
//   Legacy783   a movement toward a point that turns back with its mover
//   Legacy721   a warp the way of the arrow keys held
#include "Art.h"
#include "FlowKit.h"
#include "Records.h"
#include "RuleKit.h"

#include "stagedata/CharaFields.h"
#include "stagedata/EdMove.h"

#include <initializer_list>
#include <iterator>

namespace {

// Command kinds of the full numbering not in FlowKit.h.
constexpr int8_t kCmdCharge = 5;
constexpr int8_t kCmdTurn = 9;
constexpr int8_t kCmdWarp = 20;
constexpr int8_t kCmdStatus2 = 23;

// A straight movement whose time comes from its speed and a distance (in
// dots with bDots, else in half blocks).
cFlowCmd TimedStraight(int8_t nDir, int16_t nSpeed, int16_t nDistance, bool bDots)
{
    cFlowCmd cmd = Straight(nDir, nSpeed, 0);
    cmd.m_pMove->m_nTimeSpeedMode = 2;
    cmd.m_pMove->m_nDistance = nDistance;
    cmd.m_pMove->m_nDistanceUnit = bDots ? 1 : 0;
    return cmd;
}

// Fills target slot 0 with the player's hero, replacing.
cFlowCmd TargetHero()
{
    cFlowCmd cmd = MakeCmd(kCmdTarget);
    cmd.m_vParam.At(0) = 0; // slot 0
    cmd.m_vParam.At(1) = 0; // the first hero
    return cmd;
}

// A charge at the object of target slot 0, turned by nAngle degrees.
cFlowCmd Charge(int16_t nAngle, int16_t nSpeed, int16_t nTenths)
{
    cFlowCmd cmd = MakeCmd(kCmdCharge);
    MakeEdMove(cmd.m_pMove);
    cmd.m_pMove->m_nTargetSlot = 0;
    cmd.m_pMove->m_nAngle = nAngle;
    cmd.m_pMove->m_bMirrorAngle = 0; // the same angle whichever way the charger was placed
    cmd.m_pMove->m_nSpeed = nSpeed;
    cmd.m_pMove->m_nAnimKind = 0;
    cmd.m_nTime = nTenths;
    return cmd;
}

// The hero's own fly mode (0 walking, 2 flying and stopped by blocks).
cFlowCmd FlyMode(int32_t nMode)
{
    cFlowCmd cmd = MakeCmd(kCmdStatus2);
    cmd.m_vParam.At(0) = 0; // itself
    cmd.m_vParam.At(1) = 3; // fly mode
    cmd.m_vParam.At(2) = nMode;
    return cmd;
}

// A character with fixed direction turns to the left.
cFlowCmd TurnLeft()
{
    cFlowCmd cmd = MakeCmd(kCmdTurn);
    cmd.m_vParam.At(0) = 0;
    return cmd;
}

// An area condition on the player's hero: kind nMeasure (0 both sides, 3
// above and below) nDots dots wide, held when the hero is inside.
cCond HeroInArea(int8_t nMeasure, int16_t nDots)
{
    cCond cond;
    cond.m_nKind = 7;
    cond.m_nSubject = 0;
    cond.m_nValue = 0; // half blocks
    cond.m_nRightIndex = nDots;
    cond.m_nOperator = 0; // within
    cond.m_nMeasure = nMeasure;
    return cond;
}

cFlow WithCond(cFlow flow, const cCond& cond)
{
    flow.m_vCond.push_back(cond);
    return flow;
}

// The counting characters: a mushroom that stands still at a column of the
// ground row; the flows do the rest.
void PlaceStander(cStage& stage, const char* szName, int nColumn, std::initializer_list<cFlow> flows)
{
    cEdChara stander = Plain(szName, kCharaMushroom, kAnimSetStill, 5, 0);
    stander.m_vFlow.assign(flows.begin(), flows.end());
    PlaceOwn(stage, AddOwn(stage, stander), nColumn, 11);
}

// A hero without flows at column 1: nothing the keys do moves it.
void PlaceIdleHero(cStage& stage) { PlaceOwn(stage, AddOwn(stage, FlowHero("Idler", kAnimSetStill)), 1, 11); }

// At 2 sub-steps a frame, a stander's first flow (condition: its variable 1
// is 1) adds 1 to the score; its second sets the variable to 1 in the first
// sub-step of every frame and back to 0 in the second, so the condition
// holds only at the second sub-step's offer.
bool Build525(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy525");
    stage.m_nSpeedLevel = 2;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceIdleHero(stage);
    PlaceStander(stage, "Late riser", 10,
                 {WithCond(MakeFlow(kTrigAlways, {Code("score = score + 1")}), CharaVarCond(1, 1)),
                  MakeFlow(kTrigAlways, {Code("my.v1 = 1"), Code("my.v1 = 0")})});
    return true;
}

// At 4 sub-steps a frame, a stander's flow adds 1 to the score and then
// lasts 21 sub-steps (a movement up, which a walking character does not
// make, of 21 dots at 1 dot a sub-step), so it ends in the middle of a frame.
bool Build744(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy744");
    stage.m_nSpeedLevel = 4;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceIdleHero(stage);
    PlaceStander(stage, "Restarter", 10,
                 {MakeFlow(kTrigAlways, {NoWait(Code("score = score + 1")), TimedStraight(kDirUp, 40, 21, true)})});
    return true;
}

// The hero stands on a brick at column 1 (row 10), a stander on the ground
// at column 4 (row 11), one row lower; the stander's flow adds 1 to the score
// while the hero is inside its area above and below, 4 dots beyond its own
// picture.
bool Build733(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy733");
    if (!PlaceLowRows(stage, common, kSkyRow, ".B..................", kGrassRow)) return false;
    PlaceOwn(stage, AddOwn(stage, FlowHero("Percher", kAnimSetStill)), 1, 10);
    PlaceStander(stage, "Looker", 4, {WithCond(MakeFlow(kTrigAlways, {Code("score = score + 1")}), HeroInArea(3, 4))});
    return true;
}

// At 1 sub-step a frame the hero walks right from column 1, 4 dots a frame;
// a stander at column 5 drops to 1 HP once the hero is inside its area on
// either side (no further than its own picture).
bool Build782(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy782");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    cEdChara hero = FlowHero("Walker", kAnimSetWalker);
    hero.m_vFlow = {MakeFlow(kTrigAlways, {Straight(kDirRight, 40, 999)})};
    PlaceOwn(stage, AddOwn(stage, hero), 1, 11);
    PlaceStander(stage, "Watcher", 5,
                 {WithCond(MakeFlow(kTrigAlways, {Code("my.hp = 1"), Wait(999)}), HeroInArea(0, 0))});
    return true;
}

// At 1 sub-step a frame, the hero at column 3: the decide key (Z) makes it
// fly and walk again in the same pass, then jump 2 half blocks.
bool Build818B(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy818B");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    cEdChara hero = FlowHero("Flapper", kAnimSetWalker);
    hero.m_vFlow = {KeyFlow(kKeyButton1, false, {NoWait(FlyMode(2)), NoWait(FlyMode(0)), Jump(0, 2)})};
    PlaceOwn(stage, AddOwn(stage, hero), 3, 11);
    return true;
}

// At 1 sub-step a frame, a stander at column 3 moves right 1 dot a frame for
// as long as a distance of -4 half blocks takes, then waits.
bool Build695(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy695");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceIdleHero(stage);
    PlaceStander(stage, "Backwards", 3, {MakeFlow(kTrigAlways, {TimedStraight(kDirRight, 10, -4, false), Wait(999)})});
    return true;
}

// At 1 sub-step a frame, a stander at column 12 takes the hero (column 1) as
// its target and charges at it, 2 dots a frame turned by 60 degrees.
bool Build728(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy728");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceIdleHero(stage);
    PlaceStander(stage, "Charger", 12, {MakeFlow(kTrigAlways, {TargetHero(), Charge(60, 20, 100), Wait(999)})});
    return true;
}

// At 1 sub-step a frame, a stander at column 3 moves right 1 dot a frame by
// a movement that must not move in x.
bool Build773(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy773");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceIdleHero(stage);
    cFlowCmd move = Straight(kDirRight, 10, 999);
    move.m_pMove->m_bNoXMove = 1;
    PlaceStander(stage, "Held", 3, {MakeFlow(kTrigAlways, {move})});
    return true;
}

// At 1 sub-step a frame, a stander of fixed direction at column 3, facing
// right, moves 1 dot a frame toward a point 320 dots to its right (turning
// back with its facing), and a second later turns to the left.
bool Build783(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy783");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceIdleHero(stage);
    cFlowCmd move = Straight(kDirRight, 10, 100);
    cEdMove& m = *move.m_pMove;
    m.m_nTargetMode = 1; // toward a point
    m.m_nCoordMode = 1;  // relative to where it is
    m.m_nTargetXDots = 320;
    m.m_bMirrorTargetX = 0; // to its right whichever way it was placed
    m.m_bTurnWithChara = 1;
    cEdChara turner = Plain("Turner", kCharaMushroom, kAnimSetStill, 5, 1);
    DefFixedDirection(turner) = 1;
    turner.m_vFlow = {MakeFlow(kTrigAlways, {NoWait(move), Wait(10), TurnLeft(), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, turner), 3, 11);
    return true;
}

// At 1 sub-step a frame, the hero at column 3 warps 2 half blocks the way of
// the arrow keys held when the decide key (Z) goes down.
bool Build721(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "Legacy721");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    cFlowCmd warp = MakeCmd(kCmdWarp);
    MakeEdMove(warp.m_pMove);
    warp.m_pMove->m_nTargetMode = 0; // by direction
    warp.m_pMove->m_nDirection = kDirInput;
    warp.m_pMove->m_nDistance = 2;
    cEdChara hero = FlowHero("Jumper", kAnimSetWalker);
    hero.m_vFlow = {KeyFlow(kKeyButton1, false, {warp})};
    PlaceOwn(stage, AddOwn(stage, hero), 3, 11);
    return true;
}

const tDemoStage kLegacyStageList[] = {
    {"data\\stg4\\Legacy525.stg4", Build525},   {"data\\stg4\\Legacy744.stg4", Build744},
    {"data\\stg4\\Legacy733.stg4", Build733},   {"data\\stg4\\Legacy782.stg4", Build782},
    {"data\\stg4\\Legacy818B.stg4", Build818B}, {"data\\stg4\\Legacy695.stg4", Build695},
    {"data\\stg4\\Legacy728.stg4", Build728},   {"data\\stg4\\Legacy773.stg4", Build773},
    {"data\\stg4\\Legacy783.stg4", Build783},   {"data\\stg4\\Legacy721.stg4", Build721},
};
static_assert(std::size(kLegacyStageList) == kLegacyStages, "Records.h counts the legacy switch stages");

} // namespace

bool WriteLegacyStages() { return WriteStageList(kLegacyStageList, std::size(kLegacyStageList)); }
