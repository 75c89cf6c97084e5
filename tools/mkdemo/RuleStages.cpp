// Free stages that each show one rule of play the story and the challenge
// use little or not at all, small enough that a test can say from the rules
// what must happen in them, frame by frame. Not on the world map: they are
// played as free stages, and the numbered course also through the challenge
// and the story by tests that point those at it.
//
//   RuleSpring      the hero stands on a spring floor of kSpringHbl half blocks
//   RuleChain-1..3  a numbered course: each part's flag stands on the hero and
//                   leads on to "the next numbered stage"
//   RuleWalker      a walker that turns back where a moving block character
//                   pushes it
//   RuleImmune      a ghost that shots pass through, a dummy behind it
//   RuleShot        a turret's shot that hovers for ten seconds
//   RuleSummon      two summoners of a three-member formation, one with the
//                   summon's clear switch
//   RuleInputShot   a hero whose shot flies the way the arrow key held says
//   RuleTint        a red screen colour at strength 100, then 20, while the
//                   screen shakes
//   RuleTurns       both turning draw modes held at angle 0, at scale 1 and
//                   giant, each beside a twin drawn plainly
//   RuleBalloons    message windows above, below and on the hero
//   RuleLiveText    a frameless window of a stage variable kept up to date,
//                   whose text changes at the same size, beside a plain one
//   RuleLongTime, RuleTime999
//                   time limits of 1,500 and 999 seconds; the hero's flow keeps
//                   the time it reads as the score, the decide key clears
//   RuleLeap1, RuleLeap1Heavy, RuleLeap4
//                   a character that jumps 4 half blocks, at speed levels 1
//                   (gravity 0.4 and 1.0) and 4
//   RuleLiftStill, RuleLiftMoving
//                   the hero stands on a lift that stays, or one that glides
//   RuleCoinRow     a row of blocks that each give a coin when stood on
//   RuleLanding     a character standing still, whose flow counts its landings
//   RuleRestore     every picture a lost display must bring back, at once on
//                   the screen: the bitmap database's sheet, effects, swords,
//                   a picture and a message window
#include "Art.h"
#include "FlowKit.h"
#include "Records.h"
#include "RuleKit.h"
#include "StageKit.h"

#include "stagedata/CharaFields.h"
#include "stagedata/EdShot.h"
#include "stagedata/Inherit.h"

#include <cstdio>
#include <iterator>

namespace {

// Invincible, shots pass through (the status's third choice).
constexpr int8_t kShotsPass = 2;

} // namespace

// The building blocks below are shared with the other showcase stages (RuleKit.h).

void RuleSettings(cStage& stage, const char* szName)
{
    stage.SetDefaults();
    stage.m_strName = szName;
}

void CharaBox(cStage& stage, int32_t nHeight)
{
    stage.m_nCharaArea[0] = 32;
    stage.m_nCharaArea[1] = nHeight;
    stage.m_nCharaArea[10] = 1;
}

cEdChara Plain(const char* szName, int16_t nGraphic, int16_t nAnimSet, int32_t nHp, int8_t nFacing, int8_t nLayer)
{
    cEdChara def;
    def.m_strName = szName;
    def.m_nGraphicKind = 1;
    def.m_nGraphic = nGraphic;
    def.m_nAnimSet = nAnimSet;
    def.m_nMaxHP = nHp;
    def.m_nGroupNumber = nLayer;
    DefFacing(def) = nFacing;
    return def;
}

cEdChara FlowHero(const char* szName, int16_t nAnimSet)
{
    cEdChara hero = Plain(szName, kCharaHero, nAnimSet, 3, 1, kLayerHero);
    hero.m_nType = 0;
    DefControl(hero) = 0;
    return hero;
}

bool PlaceScreen(cStage& stage, const cDefSet& common, const char* szRow11,
                 std::initializer_list<std::pair<int, const char*>> rows)
{
    const char* aMap[15];
    for (const char*& szRow : aMap) szRow = kSkyRow;
    aMap[11] = szRow11;
    aMap[12] = kGrassRow;
    aMap[13] = "####################";
    aMap[14] = "####################";
    for (const auto& row : rows) aMap[row.first] = row.second;
    return PlaceMap(stage, common, aMap, 15);
}

bool PlaceLowRows(cStage& stage, const cDefSet& common, const char* szRow10, const char* szRow11,
                  const char* szRow12)
{
    return PlaceScreen(stage, common, szRow11, {{10, szRow10}, {12, szRow12}});
}

namespace {

// The hero on a spring at column 2: thrown up at once, again at every landing.
bool BuildSpring(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleSpring");
    static const char* const kMap[] = {
        "....................", "....................", "....................", "....................",
        "....................", "....................", "....................", "....................",
        "....................", "....................", "....................", "..@.................",
        "==J=================", "####################", "####################",
    };
    return PlaceMap(stage, common, kMap, int(std::size(kMap)));
}

// Part n of the numbered course: the flag stands on the hero, so the part is
// cleared in its first frame of play; the stage caption shows the number;
// no result screen.
bool BuildChainPart(cStage& stage, const cDefSet& common, int nPart)
{
    char szName[32];
    std::snprintf(szName, sizeof szName, "RuleChain%d", nPart);
    RuleSettings(stage, szName);
    stage.m_bReady1 = 1;
    stage.m_bReady2 = 0;
    stage.m_bNoResultPanel = 1;
    stage.m_bClearPicture = 0;
    if (!PlaceScreen(stage, common, "..@.................")) return false;
    PlaceOwn(stage, AddOwn(stage, GoalDef(0, 0)), 2, 11); // the next numbered stage
    return true;
}

bool BuildChain1(cStage& stage, const cDefSet& common) { return BuildChainPart(stage, common, 1); }
bool BuildChain2(cStage& stage, const cDefSet& common) { return BuildChainPart(stage, common, 2); }
bool BuildChain3(cStage& stage, const cDefSet& common) { return BuildChainPart(stage, common, 3); }

// At 4 sub-steps a frame (speed level 4), walking characters 32 dots wide: a
// walker at column 6 goes right and a block character at column 10 left, each
// 1 dot a sub-step; the hero waits at column 1.
bool BuildWalker(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleWalker");
    stage.m_nSpeedLevel = 4;
    stage.m_nCharaArea[0] = 32; // walking characters' body box: width, height, on the cell's bottom
    stage.m_nCharaArea[1] = 32;
    stage.m_nCharaArea[10] = 1;
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara walker = Plain("Walker", kCharaSlime, kAnimSetWalker, 1, 1);
    walker.m_vFlow = {MakeFlow(kTrigAlways, {GroundWalk(40, 200)})};
    cEdChara pusher = Plain("Pusher", kCharaPlatform, kAnimSetWaving, 1, 0);
    pusher.m_bBlockLike = 1;
    pusher.m_vFlow = {MakeFlow(kTrigAlways, {Straight(kDirLeft, 40, 200, true)})};
    PlaceOwn(stage, AddOwn(stage, walker), 6, 11);
    PlaceOwn(stage, AddOwn(stage, pusher), 10, 11);
    return true;
}

// The hero at column 1 throws stars (X); a ghost that shots pass through at
// column 3, a dummy of one HP behind it at column 5.
bool BuildImmune(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleImmune");
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara ghost = Plain("Ghost", kCharaGhost, kAnimSetWalker, 1, 0);
    DefInvincible(ghost) = kShotsPass;
    PlaceOwn(stage, AddOwn(stage, ghost), 3, 11);
    PlaceOwn(stage, AddOwn(stage, Plain("Dummy", kCharaMushroom, kAnimSetWalker, 1, 0)), 5, 11);
    return true;
}

// A turret at column 3 fires one orb as play starts; the orb stays where it
// was fired (speed 0) for ten seconds.
bool BuildShot(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleShot");
    if (!PlaceScreen(stage, common, "...............@....")) return false;
    tShotSpec orb;
    orb.nGraphic = kShotOrb;
    orb.nFaction = kLayerEnemy;
    orb.nSpeed = 0;
    orb.nTenths = 100;
    orb.nPower = 0;
    cEdChara turret = Plain("Turret", kCharaCannon, kAnimSetStill, 1, 1);
    turret.m_vFlow = {MakeFlow(kTrigAlways, {Shot(orb), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, turret), 3, 11);
    return true;
}

cFlowCmd SummonChara(int16_t nIndex, bool bClear)
{
    cFlowCmd cmd = SummonOwn(nIndex);
    cmd.m_pShot->m_nSetting137 = bClear ? 1 : 0;
    return cmd;
}

// Two summoners that fly at column 2, rows 4 and 8, each summons once as play
// starts a sprite whose definition places three members 32 dots apart; the
// upper one with the summon's clear switch.
bool BuildSummon(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleSummon");
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara sprite = Plain("Sprite", kCharaBat, kAnimSetFlyer, 1, 1);
    DefFlyMode(sprite) = 1;
    sprite.m_nMemberCount = 2;
    sprite.m_nOffsetStepX = 32;
    const int16_t nSprite = AddOwn(stage, sprite);
    for (bool bClear : {true, false}) {
        cEdChara summoner = Plain(bClear ? "Caller (clear)" : "Caller", kCharaElder, kAnimSetFlyer, 1, 1);
        DefFlyMode(summoner) = 1;
        summoner.m_vFlow = {MakeFlow(kTrigAlways, {SummonChara(nSprite, bClear), Wait(999)})};
        PlaceOwn(stage, AddOwn(stage, summoner), 2, bClear ? 4 : 8);
    }
    return true;
}

// A hero at column 9 that does nothing but throw (X) a star 4 dots a frame
// the way of the arrow key held when the throw began.
bool BuildInputShot(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleInputShot");
    if (!PlaceScreen(stage, common, "....................")) return false;
    cEdChara hero = FlowHero("Thrower", kAnimSetWalker);
    tShotSpec star;
    star.nGraphic = kShotStar;
    star.nFaction = kLayerHero;
    star.nSpeed = 40;
    star.nTenths = 20;
    cFlowCmd throwCmd = Shot(star);
    throwCmd.m_pShot->m_nDirection = kDirInput;
    hero.m_vFlow = {KeyFlow(kKeyButton2, false, {throwCmd})};
    PlaceOwn(stage, AddOwn(stage, hero), 9, 11);
    return true;
}

// ---- the play screen's rules: the screen colour, the turns, message windows, the time limit

constexpr int8_t kCmdScreenColour = 33;

cFlowCmd ScreenColour(int32_t r, int32_t g, int32_t b, int32_t nStrength)
{
    cFlowCmd cmd = MakeCmd(kCmdScreenColour);
    cCheckedVector<int32_t>& p = cmd.m_vParam;
    p.At(0) = r;
    p.At(1) = g;
    p.At(2) = b;
    p.At(3) = nStrength; // at once (time 0), no return, no flash
    return cmd;
}

// A still marker at column 18 that, as play starts, sets the shake going
// (looped) and the screen red at strength 100; a second later strength 20.
bool BuildTint(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleTint");
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cFlowCmd shake = ScreenEffect(kScrEffectShake);
    shake.m_vParam.At(2) = 1; // looped
    cEdChara caller = Plain("Painter", kCharaMushroom, kAnimSetStill, 1, 0);
    caller.m_vFlow = {MakeFlow(kTrigAlways, {shake, ScreenColour(255, 0, 0, 100), Wait(10),
                                             ScreenColour(255, 0, 0, 20), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, caller), 18, 11);
    return true;
}

// Flyers that hang where they are placed, 128 dots apart: on row 3 at scale
// 1 and on row 8 at scale 2 (giant), a plain twin at column 2, the first
// turn (kind 7) at column 6 and the second (kind 8) at column 10.
bool BuildTurns(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleTurns");
    if (!PlaceScreen(stage, common, "...................@")) return false;
    static const int16_t kEffects[] = {kCharaEffectNone, kCharaEffectTurnA, kCharaEffectTurnB};
    for (int8_t nScale : {1, 2}) {
        for (int i = 0; i < 3; ++i) {
            cEdChara flyer = Plain("Turner", kCharaElder, kAnimSetStill, 1, 0);
            DefFlyMode(flyer) = 1;
            flyer.m_nScale = nScale;
            if (kEffects[i] != kCharaEffectNone)
                flyer.m_vFlow = {MakeFlow(kTrigAlways, {CharaEffect(kEffects[i]), Wait(999)})};
            PlaceOwn(stage, AddOwn(stage, flyer), 2 + 4 * i, nScale == 1 ? 3 : 8);
        }
    }
    return true;
}

// The hero at column 9 and, as play starts, three windows of the hero's own
// flow: above it (placement 4), below it (5) and on it (6).
bool BuildBalloons(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleBalloons");
    if (!PlaceScreen(stage, common, "....................")) return false;
    cEdChara hero = FlowHero("Talker", kAnimSetStill);
    tMessageSpec opt;
    opt.nMode = 1; // until the stage ends
    opt.nPlace = 4;
    cFlowCmd above = NoWait(Message("Above", opt));
    opt.nPlace = 5;
    cFlowCmd below = NoWait(Message("Below", opt));
    opt.nPlace = 6;
    cFlowCmd on = NoWait(Message("On", opt));
    hero.m_vFlow = {MakeFlow(kTrigAlways, {above, below, on, Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, hero), 9, 11);
    return true;
}

// As play starts, two frameless windows on row 3 of the screen: "#S1" at
// column 2, its variable read again every 6 frames, and a plain "7" at
// column 8; a second later stage variable 1 becomes 7, so both show "7".
bool BuildLiveText(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleLiveText");
    if (!PlaceScreen(stage, common, "....................")) return false;
    cEdChara hero = FlowHero("Reader", kAnimSetStill);
    tMessageSpec opt;
    opt.nPlace = 7; // screen blocks
    opt.nBlockY = 3;
    opt.nMode = 1; // until the stage ends
    opt.bFrame = false;
    opt.nBlockX = 8;
    cFlowCmd plain = NoWait(Message("7", opt));
    opt.nBlockX = 2;
    opt.bVars = true;
    opt.bLive = true;
    opt.nInterval = 6;
    cFlowCmd live = NoWait(Message("#S1", opt));
    hero.m_vFlow = {MakeFlow(kTrigAlways, {live, plain, Wait(10), Code("S1 = 7"), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, hero), 9, 11);
    return true;
}

// A time limit of nSeconds. The hero's flow puts the time left it reads into
// the score every sub-step; the decide key clears the stage, so the totals
// and the rankings get the time left of that moment.
bool TimedStage(cStage& stage, const cDefSet& common, const char* szName, int32_t nSeconds)
{
    RuleSettings(stage, szName);
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = nSeconds;
    if (!PlaceScreen(stage, common, "....................")) return false;
    cEdChara hero = FlowHero("Clock", kAnimSetStill);
    hero.m_vFlow = {MakeFlow(kTrigAlways, {Code("score = time")}), KeyFlow(kKeyButton1, false, {StageClear(3)})};
    PlaceOwn(stage, AddOwn(stage, hero), 1, 11);
    return true;
}

bool BuildLongTime(cStage& stage, const cDefSet& common) { return TimedStage(stage, common, "RuleLongTime", 1500); }
bool BuildTime999(cStage& stage, const cDefSet& common) { return TimedStage(stage, common, "RuleTime999", 999); }

// ---- standing and riding -----------------------------------------------------

// Landing on a block (the trigger a flow can wait for).
constexpr int8_t kTrigLanded = 15;

// A character at column 10 that jumps 4 half blocks as play starts, again
// three seconds after each landing; the hero waits at column 1.
bool BuildLeap(cStage& stage, const cDefSet& common, const char* szName, int16_t nLevel, double dGravity)
{
    RuleSettings(stage, szName);
    stage.m_nSpeedLevel = nLevel;
    stage.m_dGravity = dGravity;
    CharaBox(stage, 32);
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara leaper = Plain("Leaper", kCharaFrog, kAnimSetWalker, 1, 0);
    leaper.m_vFlow = {MakeFlow(kTrigAlways, {Jump(0, 4), Wait(30)})};
    PlaceOwn(stage, AddOwn(stage, leaper), 10, 11);
    return true;
}

bool BuildLeap1(cStage& stage, const cDefSet& common) { return BuildLeap(stage, common, "RuleLeap1", 1, 0.4); }
bool BuildLeap1Heavy(cStage& stage, const cDefSet& common)
{
    return BuildLeap(stage, common, "RuleLeap1Heavy", 1, 1.0);
}
bool BuildLeap4(cStage& stage, const cDefSet& common) { return BuildLeap(stage, common, "RuleLeap4", 4, 0.4); }

// The hero at column 5, row 10, its feet on the last dot above a lift at row
// 11 (a block character, its box the whole cell, hanging in the air over the
// ground). The still lift has no flow; the moving one is the demo's, gliding
// right and back.
bool BuildLift(cStage& stage, const cDefSet& common, bool bMoving)
{
    RuleSettings(stage, bMoving ? "RuleLiftMoving" : "RuleLiftStill");
    if (!PlaceLowRows(stage, common, ".....@..............", kSkyRow, kGrassRow)) return false;
    cEdChara lift = common.m_vChara.At(kChrPlatform);
    if (!bMoving) lift.m_vFlow.clear();
    PlaceOwn(stage, AddOwn(stage, lift), 5, 11);
    return true;
}

bool BuildLiftStill(cStage& stage, const cDefSet& common) { return BuildLift(stage, common, false); }
bool BuildLiftMoving(cStage& stage, const cDefSet& common) { return BuildLift(stage, common, true); }

// The hero at column 1 on a row of six blocks (columns 1 to 6) that each
// give a coin, as a block's item event, to the hero standing on it.
bool BuildCoinRow(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleCoinRow");
    if (!PlaceLowRows(stage, common, kSkyRow, ".@..................", "=.......============")) return false;
    cEdBlock coinBlock = common.m_vBlock.At(kBlkQuestion);
    coinBlock.m_strName = "Coin block";
    coinBlock.m_nItemSource = INHERIT_COMMON;
    coinBlock.m_nItemIndex = kItmCoin;
    const int16_t nBlock = AddOwnBlock(stage, coinBlock);
    for (int nColumn = 1; nColumn <= 6; ++nColumn) PlaceOwnBlock(stage, nBlock, nColumn, 12);
    return true;
}

// At speed level 1, a character at column 10 stands still; each landing on
// the ground starts its flow, which adds 1 to the score.
bool BuildLanding(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleLanding");
    stage.m_nSpeedLevel = 1;
    CharaBox(stage, 32);
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara stander = Plain("Stander", kCharaMushroom, kAnimSetWalker, 1, 0);
    stander.m_vFlow = {MakeFlow(kTrigLanded, {Code("score = score + 1")})};
    PlaceOwn(stage, AddOwn(stage, stander), 10, 11);
    return true;
}

// ---- pictures of the stage ---------------------------------------------------

// Sword (the full numbering's kind 12): one harmless stroke of sword type 0,
// of the knights' own layer.
constexpr int8_t kCmdSword = 12;

cFlowCmd Sword()
{
    cFlowCmd cmd = MakeCmd(kCmdSword);
    MakeEdShot(cmd.m_pShot);
    cmd.m_pShot->m_nMoveKind = 0; // the sword type
    cmd.m_pShot->m_nFaction = kLayerEnemy;
    return cmd;
}

// Three knights of the bitmap database's sheet (graphic kind 4) on the
// ground: at column 6 one that strikes with its sword every 0.1 s, at column
// 10 one that, as play starts, shows the welcome picture above the middle of
// the screen for good and a framed window at screen block (2, 8) until the
// stage ends, at column 14 one that sparkles every 0.3 s. The hero waits at
// column 1.
bool BuildRestore(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleRestore");
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara knight = Plain("Knight", kCharaBmpCast, kAnimSetStill, 1, 0);
    knight.m_nGraphicKind = 4;
    cEdChara swordsman = knight;
    swordsman.m_vFlow = {MakeFlow(kTrigAlways, {Sword(), Wait(1)})};
    PlaceOwn(stage, AddOwn(stage, swordsman), 6, 11);
    tPictureSpec picture;
    picture.nOffsetY = -120;
    picture.nTenths = 9999;
    tMessageSpec note;
    note.nPlace = 7; // screen blocks
    note.nBlockX = 2;
    note.nBlockY = 8;
    note.nMode = 1; // until the stage ends
    cEdChara presenter = knight;
    presenter.m_vFlow = {MakeFlow(kTrigAlways, {NoWait(Picture(kPictureWelcome, picture)),
                                                NoWait(Message("Found again after a loss", note)), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, presenter), 10, 11);
    cEdChara sparkler = knight;
    sparkler.m_vFlow = {MakeFlow(kTrigAlways, {NoWait(Effect(kEffectSparkle, 1)), Wait(3)})};
    PlaceOwn(stage, AddOwn(stage, sparkler), 14, 11);
    return true;
}

const tDemoStage kRuleStages[] = {
    {"data\\stg4\\RuleSpring.stg4", BuildSpring},   {"data\\stg4\\RuleChain-1.stg4", BuildChain1},
    {"data\\stg4\\RuleChain-2.stg4", BuildChain2},  {"data\\stg4\\RuleChain-3.stg4", BuildChain3},
    {"data\\stg4\\RuleWalker.stg4", BuildWalker},   {"data\\stg4\\RuleImmune.stg4", BuildImmune},
    {"data\\stg4\\RuleShot.stg4", BuildShot},       {"data\\stg4\\RuleSummon.stg4", BuildSummon},
    {"data\\stg4\\RuleInputShot.stg4", BuildInputShot},
    {"data\\stg4\\RuleTint.stg4", BuildTint},         {"data\\stg4\\RuleTurns.stg4", BuildTurns},
    {"data\\stg4\\RuleBalloons.stg4", BuildBalloons}, {"data\\stg4\\RuleLiveText.stg4", BuildLiveText},
    {"data\\stg4\\RuleLongTime.stg4", BuildLongTime},   {"data\\stg4\\RuleTime999.stg4", BuildTime999},
    {"data\\stg4\\RuleLeap1.stg4", BuildLeap1},          {"data\\stg4\\RuleLeap1Heavy.stg4", BuildLeap1Heavy},
    {"data\\stg4\\RuleLeap4.stg4", BuildLeap4},          {"data\\stg4\\RuleLiftStill.stg4", BuildLiftStill},
    {"data\\stg4\\RuleLiftMoving.stg4", BuildLiftMoving}, {"data\\stg4\\RuleCoinRow.stg4", BuildCoinRow},
    {"data\\stg4\\RuleLanding.stg4", BuildLanding},  {"data\\stg4\\RuleRestore.stg4", BuildRestore},
};
static_assert(std::size(kRuleStages) == kRuleStageCount, "Records.h counts the rule stages");

} // namespace

bool WriteRuleStages() { return WriteStageList(kRuleStages, std::size(kRuleStages)); }
