// Free stages that each show one rule of play that projects saved by older
// versions keep through a switch of their system record, small enough that
// a test can say from the rule what the switch changes, frame by frame. Not
// on the world map.
//
//   CompatStartTrigger  two characters whose flows count the stage start
//                       into the score, one of them not yet appeared
//                       (m_Legacy697)
//   CompatFormationHome three flying members of one placement that fly to
//                       their place (m_Legacy768)
//   CompatCarry-1, -2   a numbered course whose hero's maximum HP is carried
//                       from part 1 to part 2, and a retry after a miss
//                       (m_Legacy827)
//   CompatFloorEnd      the hero on a floor whose effect ends every frame
//                       (m_Legacy793)
//   CompatRiseInBlock   a tall jumper under a block that appears while its
//                       feet are still below it (m_Legacy677)
//   CompatBodyTriggers  two characters that hit each other with their bodies
//                       (m_Legacy763A)
//   CompatBlankShot     a turret's shot without power, impact or item that
//                       meets a character, and a shot with power after it
//                       (m_Legacy763B)
//   CompatKnockCeiling  a character knocked up against a block character
//                       above it (m_Legacy808)
//   CompatNudge         a character on a block character sunk into it, under
//                       a wall of the map (m_Legacy818A)
#include "Art.h"
#include "FlowKit.h"
#include "Records.h"
#include "RuleKit.h"

#include "stagedata/CharaFields.h"
#include "stagedata/EdShot.h"

#include <iterator>

namespace {

constexpr int8_t kLayerOther = 2;
// Condition kinds: a stage variable, a status.
constexpr int8_t kCondStageVar = 2;
constexpr int8_t kCondStatus = 4;
constexpr int8_t kStatusHp = 1;
constexpr int8_t kOpAtLeast = 2;
// Floor kind 3: the hero's horizontal speed is scaled while it stands there.
constexpr int8_t kFloorSpeedFactor = 3;

// The common lift, still: a block character that hangs where it is placed.
cEdChara StillLift(const cDefSet& common)
{
    cEdChara lift = common.m_vChara.At(kChrPlatform);
    lift.m_vFlow.clear();
    return lift;
}

cCond StageVarIs(int16_t nVar, int32_t nValue)
{
    cCond cond;
    cond.m_nKind = kCondStageVar;
    cond.m_nIndex = nVar;
    cond.m_nValue = nValue;
    cond.m_nOperator = 0; // equal
    return cond;
}

// A flow that waits nPasses passes of one command each, then runs cmd.
cFlow AfterPasses(int nPasses, cFlowCmd cmd)
{
    cFlow flow = MakeFlow(kTrigAlways, {});
    for (int i = 0; i < nPasses; ++i) flow.m_vCmd.push_back(Wait(0));
    flow.m_vCmd.push_back(cmd);
    flow.m_vCmd.push_back(Wait(999));
    return flow;
}

// Two mushrooms at columns 8 and 12 whose flows, before the stage starts,
// each add 1 to the score; the second appears only once stage variable 1 is
// 1, which it never is.
bool BuildStartTrigger(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatStartTrigger");
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    for (bool bHidden : {false, true}) {
        const char* szName = bHidden ? "Counter (hidden)" : "Counter";
        cEdChara counter = Plain(szName, kCharaMushroom, kAnimSetStill, 1, 0);
        counter.m_vFlow = {MakeFlow(kTrigBeforeStart, {NoWait(Code("score = score + 1"))})};
        if (bHidden) counter.m_vCond = {StageVarIs(1, 1)};
        PlaceOwn(stage, AddOwn(stage, counter), bHidden ? 12 : 8, 11);
    }
    return true;
}

// At speed level 1, a placement of three flying bats 32 dots apart at row 5,
// columns 4 to 6, each flying 2 dots a frame toward its own place (the
// placement position, offset 0), ending there.
bool BuildFormationHome(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatFormationHome");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara flock = Plain("Flock", kCharaBat, kAnimSetFlyer, 1, 0);
    DefFlyMode(flock) = 1;
    flock.m_nMemberCount = 2;
    flock.m_nOffsetStepX = 32;
    cFlowCmd home = Straight(kDirFront, 20, 100);
    cEdMove& move = *home.m_pMove;
    move.m_nTargetMode = 1; // to a point
    move.m_nCoordMode = 0;  // relative to the placement position
    move.m_bUseY = 0;
    move.m_bEndAtTarget = 1; // the time follows from the distance
    move.m_bStopAtTarget = 1;
    flock.m_vFlow = {MakeFlow(kTrigAlways, {home, Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, flock), 4, 5);
    return true;
}

// Part n of a numbered course of two: a hero of 3 HP whose decide key (Z)
// raises its maximum HP to 7 and clears the stage toward the next numbered
// stage, and whose cancel key (X) takes its HP; the stage carries the hero's
// status over, shows no start caption and no result.
bool BuildCarryPart(cStage& stage, const cDefSet& common, int nPart)
{
    RuleSettings(stage, nPart == 1 ? "CompatCarry1" : "CompatCarry2");
    stage.m_bCarryStatus = 1;
    stage.m_bReady2 = 0;
    stage.m_bNoResultPanel = 1;
    stage.m_bClearPicture = 0;
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    cEdChara hero = FlowHero("Carrier", kAnimSetWalker);
    hero.m_vFlow = {KeyFlow(kKeyButton1, false, {Code("my.mhp = 7"), StageClear(0)}),
                    KeyFlow(kKeyButton2, false, {Code("my.hp = 0")})};
    PlaceOwn(stage, AddOwn(stage, hero), 2, 11);
    return true;
}

bool BuildCarry1(cStage& stage, const cDefSet& common) { return BuildCarryPart(stage, common, 1); }
bool BuildCarry2(cStage& stage, const cDefSet& common) { return BuildCarryPart(stage, common, 2); }

// At speed level 1, the hero at column 2 on a floor of speed factor 100 %.
bool BuildFloorEnd(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatFloorEnd");
    stage.m_nSpeedLevel = 1;
    if (!PlaceScreen(stage, common, "..@.................", {{12, "==.================="}})) return false;
    cEdBlock floor = common.m_vBlock.At(kBlkGrass);
    floor.m_strName = "Even floor";
    floor.m_nFloorKind = kFloorSpeedFactor;
    floor.m_nFloorValue = 100;
    PlaceOwnBlock(stage, AddOwnBlock(stage, floor), 2, 12);
    return true;
}

// At speed level 1, characters 48 dots high: a frog at column 10 that jumps
// 8 half blocks as soon as it has landed (its third pass) and, in its sixth
// pass, sets stage variable 1, which makes a brick appear at column 10, row
// 10, between its head and its feet.
bool BuildRiseInBlock(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatRiseInBlock");
    stage.m_nSpeedLevel = 1;
    CharaBox(stage, 48);
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara jumper = Plain("Jumper", kCharaFrog, kAnimSetWalker, 1, 0);
    jumper.m_vFlow = {AfterPasses(2, Jump(0, 8)), AfterPasses(5, Code("S1 = 1"))};
    PlaceOwn(stage, AddOwn(stage, jumper), 10, 11);
    cEdBlock brick = common.m_vBlock.At(kBlkBrick);
    brick.m_strName = "Brick (stage variable 1)";
    brick.m_vCond = {StageVarIs(1, 1)};
    PlaceOwnBlock(stage, AddOwnBlock(stage, brick), 10, 10);
    return true;
}

// Two characters on one cell (column 10), of layers 1 and 2, each with a
// body attack of 1: a slime of 3 HP with two flows for a body hit that
// damages it, one adding 10 to the score, the other 1 while the one that hit
// it still has HP; a mushroom of 1 HP.
bool BuildBodyTriggers(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatBodyTriggers");
    CharaBox(stage, 32);
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara striker = Plain("Striker", kCharaSlime, kAnimSetStill, 3, 0);
    striker.m_nPower = 1;
    cFlow hit = MakeFlow(kTrigDamaged, {Code("score = score + 1")});
    hit.m_bPartnerAsTarget = 1;
    hit.m_nTargetSlot = 0;
    cCond alive;
    alive.m_nKind = kCondStatus;
    alive.m_nSubject = 1; // target slot 0: the one that hit
    alive.m_nItem = kStatusHp;
    alive.m_nValue = 1;
    alive.m_nOperator = kOpAtLeast;
    hit.m_vCond = {alive};
    striker.m_vFlow = {MakeFlow(kTrigDamaged, {Code("score = score + 10")}), hit};
    PlaceOwn(stage, AddOwn(stage, striker), 10, 11);
    cEdChara brittle = Plain("Brittle", kCharaMushroom, kAnimSetStill, 1, 0, kLayerOther);
    brittle.m_nPower = 1;
    PlaceOwn(stage, AddOwn(stage, brittle), 10, 11);
    return true;
}

// A turret at column 3 facing right fires, as play starts, one orb without
// power, impact or item that sparkles where it hits, and 0.2 seconds later
// one of power 1; a mushroom of 3 HP of another layer stands at column 6.
// A hit that starts invincibility makes characters invincible for a second.
bool BuildBlankShot(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatBlankShot");
    stage.m_nCharaInvincible = 60;
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    tShotSpec orb;
    orb.nGraphic = kShotOrb;
    orb.nFaction = kLayerEnemy;
    orb.nSpeed = 40;
    orb.nTenths = 20;
    orb.nPower = 0;
    orb.nEffect = kEffectSparkle;
    tShotSpec powered = orb;
    powered.nPower = 1;
    powered.nEffect = kEffectNone;
    cEdChara turret = Plain("Turret", kCharaCannon, kAnimSetStill, 1, 1);
    turret.m_vFlow = {MakeFlow(kTrigAlways, {Shot(orb), Wait(2), Shot(powered), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, turret), 3, 11);
    PlaceOwn(stage, AddOwn(stage, Plain("Target", kCharaMushroom, kAnimSetStill, 3, 0, kLayerOther)), 6, 11);
    return true;
}

// At speed level 1, characters 32 dots square: a slime at column 10, a still
// lift right above it (row 10), and on the slime's cell a bat of another
// layer with a body impact of 1 that flies straight up, 2 dots a frame.
bool BuildKnockCeiling(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatKnockCeiling");
    stage.m_nSpeedLevel = 1;
    CharaBox(stage, 32);
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    PlaceOwn(stage, AddOwn(stage, Plain("Bumped", kCharaSlime, kAnimSetStill, 3, 0)), 10, 11);
    PlaceOwn(stage, AddOwn(stage, StillLift(common)), 10, 10);
    cEdChara lifter = Plain("Lifter", kCharaBat, kAnimSetFlyer, 1, 0, kLayerOther);
    DefFlyMode(lifter) = 1;
    lifter.m_nImpact = 1;
    lifter.m_vFlow = {MakeFlow(kTrigAlways, {Straight(kDirUp, 20, 999)})};
    PlaceOwn(stage, AddOwn(stage, lifter), 10, 11);
    return true;
}

// At speed level 1, characters 32 dots square: a slime at column 10, row 9,
// under a brick (row 8), on a still lift placed at row 10 and raised 3 dots,
// so that the slime's feet are 3 dots inside it.
bool BuildNudge(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "CompatNudge");
    stage.m_nSpeedLevel = 1;
    CharaBox(stage, 32);
    if (!PlaceScreen(stage, common, ".@..................", {{8, "..........B........."}})) return false;
    PlaceOwn(stage, AddOwn(stage, Plain("Sunk", kCharaSlime, kAnimSetStill, 3, 0)), 10, 9);
    cEdChara lift = StillLift(common);
    lift.m_nOffsetY = -3;
    PlaceOwn(stage, AddOwn(stage, lift), 10, 10);
    return true;
}

const tDemoStage kLegacyPlayStageList[] = {
    {"data\\stg4\\CompatStartTrigger.stg4", BuildStartTrigger},
    {"data\\stg4\\CompatFormationHome.stg4", BuildFormationHome},
    {"data\\stg4\\CompatCarry-1.stg4", BuildCarry1},
    {"data\\stg4\\CompatCarry-2.stg4", BuildCarry2},
    {"data\\stg4\\CompatFloorEnd.stg4", BuildFloorEnd},
    {"data\\stg4\\CompatRiseInBlock.stg4", BuildRiseInBlock},
    {"data\\stg4\\CompatBodyTriggers.stg4", BuildBodyTriggers},
    {"data\\stg4\\CompatBlankShot.stg4", BuildBlankShot},
    {"data\\stg4\\CompatKnockCeiling.stg4", BuildKnockCeiling},
    {"data\\stg4\\CompatNudge.stg4", BuildNudge},
};
static_assert(std::size(kLegacyPlayStageList) == kLegacyPlayStages, "Records.h counts these stages");

} // namespace

bool WriteLegacyPlayStages() { return WriteStageList(kLegacyPlayStageList, std::size(kLegacyPlayStageList)); }
