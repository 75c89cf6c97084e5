// Free stages for rules that show on the play screen or only in what flows
// record: the death display, hits credited to a summoner or a shooter, the
// icons of carried items, the pick-up pop-up, the gauges over characters and
// the hero's square and closed sights. Not on the world map: played as free
// stages by the tests, which say from the rules what each must show.
//
//   RuleDeath          after 1 s a ghost sets its own HP to 0; after 2 s an
//                      elder sets a mushroom's HP to 0; both die with the
//                      burst effect (the project's death-display switch
//                      decides whether they stay while it runs)
//   RuleCreditBody, RuleCreditBodyOff
//                      a caller summons a darter that flies into a target:
//                      with and without the summon's switch that credits the
//                      darter's hits to the caller (flow ID 5)
//   RuleCreditShot, RuleCreditShotOff
//                      a thrower's shot hits the target: with and without the
//                      shot's switch that credits its hits to the thrower
//   ShowcaseIcons      five flyers carrying items drawn from the five sheet kinds;
//                      after 1.2 s a sixth dies and gives its item, whose
//                      pop-up rises above the hero, and three flyers' HP and
//                      SP gauges show a gain, a loss and a low value
//   ShowcaseIconsPlain the same stage with nothing carried and no gauges
//   ShowcaseSightSquare, ShowcaseSightZero
//                      the plain stage seen through a square sight of 4 half
//                      blocks, and through a round sight of radius 0
//   ShowcaseLayers     ten background layers: eight hidden sky pictures, a
//                      shown sky picture in place 9 and a shown red fill
//                      (palette 120) in place 10, both behind the stage
//
// In the credit stages flows record in stage variables what they saw, and
// the hero's flow shows them as the score's digits, S1 to S5 from the
// highest: the target's damage and impact triggers (1, 2) keep the partner's
// character ID, the credited character's triggers 18 and 19 of flow ID 5 keep
// theirs, and its flows of flow ID 6 set S5. IDs: darter and thrower 1,
// caller 2, target 3.
#include "Art.h"
#include "FlowKit.h"
#include "Palette.h"
#include "Records.h"
#include "RuleKit.h"

#include "stagedata/CharaFields.h"
#include "stagedata/EdShot.h"

#include <iterator>

namespace {

// Triggers that fire on the character credited with a hit.
constexpr int8_t kTrigImpacted = 2;
constexpr int8_t kTrigGaveDamage = 18;
constexpr int8_t kTrigGaveImpact = 19;

// A computer-controlled character of 100 HP facing right that hangs where
// it is placed.
cEdChara Flyer(const char* szName, int16_t nGraphic, int8_t nLayer, int8_t nId)
{
    cEdChara def = Plain(szName, nGraphic, kAnimSetStill, 100, 1, nLayer);
    def.m_nCharaId = nId;
    DefFlyMode(def) = 1;
    return def;
}

// A flow of flow ID nId that starts on nTrigger, with the trigger's partner
// put into its target slot 0 ("tg").
cFlow PartnerFlow(int8_t nTrigger, int8_t nId, std::initializer_list<cFlowCmd> cmds)
{
    cFlow flow = MakeFlow(nTrigger, cmds);
    flow.m_nID = nId;
    flow.m_bPartnerAsTarget = 1;
    flow.m_nTargetSlot = 0;
    return flow;
}

// ---- the death display ------------------------------------------------------

// Target slot 1 ("tg2") := the first character of layer nLayer but this one.
cFlowCmd TargetFirstOfLayer(int8_t nLayer)
{
    cFlowCmd cmd = MakeCmd(kCmdTarget);
    cCheckedVector<int32_t>& p = cmd.m_vParam;
    p.At(0) = 1;
    p.At(1) = 3; // the first character passing the filters
    p.At(2) = nLayer;
    p.At(5) = 1; // never itself
    return cmd;
}

bool BuildDeath(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "RuleDeath");
    if (!PlaceScreen(stage, common, ".@..................")) return false;
    cEdChara ghost = Flyer("Fading", kCharaGhost, 1, 0);
    ghost.m_nDeathEffect = kCharaEffectBurst;
    ghost.m_vFlow = {MakeFlow(kTrigAlways, {Wait(10), Code("my.hp = 0"), Wait(999)})};
    cEdChara mushroom = Flyer("Struck", kCharaMushroom, 2, 0);
    mushroom.m_nDeathEffect = kCharaEffectBurst;
    cEdChara elder = Flyer("Striker", kCharaElder, 3, 0);
    elder.m_vFlow = {MakeFlow(kTrigAlways, {Wait(20), TargetFirstOfLayer(2), Code("tg2.hp = 0"), Wait(999)})};
    PlaceOwn(stage, AddOwn(stage, ghost), 6, 6);
    PlaceOwn(stage, AddOwn(stage, mushroom), 10, 6);
    PlaceOwn(stage, AddOwn(stage, elder), 14, 6);
    return true;
}

// ---- hits credited to a summoner or a shooter --------------------------------

constexpr int8_t kCreditId = 5;
constexpr int8_t kOtherId = 6;

// The credited character's flows: triggers 18 and 19 of flow ID 5 keep the
// victim's ID in S3 and S4; those of flow ID 6 set S5.
void AddCreditFlows(cEdChara& def)
{
    def.m_vFlow.push_back(PartnerFlow(kTrigGaveDamage, kCreditId, {Code("S3 = tg.cid")}));
    def.m_vFlow.push_back(PartnerFlow(kTrigGaveImpact, kCreditId, {Code("S4 = tg.cid")}));
    def.m_vFlow.push_back(PartnerFlow(kTrigGaveDamage, kOtherId, {Code("S5 = 1")}));
    def.m_vFlow.push_back(PartnerFlow(kTrigGaveImpact, kOtherId, {Code("S5 = 1")}));
}

cFlowCmd SummonFor(int16_t nIndex, bool bCredit)
{
    cFlowCmd cmd = SummonOwn(nIndex);
    cmd.m_pShot->m_nSetting139 = bCredit ? 1 : 0; // the summoned character attacks for its summoner
    cmd.m_pShot->m_nSetting140 = kCreditId;
    return cmd;
}

// Flyers on row 6: the caller or the thrower at column 3 facing right, the
// target at column 7 (100 HP, its impact resistance 20: never knocked
// back); the hero at column 1 on the ground, showing S1 to S5 as the score.
bool BuildCredit(cStage& stage, const cDefSet& common, bool bShot, bool bCredit)
{
    RuleSettings(stage, bShot ? (bCredit ? "RuleCreditShot" : "RuleCreditShotOff")
                              : (bCredit ? "RuleCreditBody" : "RuleCreditBodyOff"));
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    cEdChara hero = FlowHero("Scorer", kAnimSetStill);
    hero.m_vFlow = {MakeFlow(kTrigAlways, {Code("score = S1 * 100000 + S2 * 10000 + S3 * 1000 + S4 * 100 + S5 * 10")})};
    PlaceOwn(stage, AddOwn(stage, hero), 1, 11);

    cEdChara target = Flyer("Target", kCharaMushroom, 2, 3);
    target.m_nImpactResist = 20;
    target.m_vFlow = {PartnerFlow(kTrigDamaged, 0, {Code("S1 = tg.cid")}),
                      PartnerFlow(kTrigImpacted, 0, {Code("S2 = tg.cid")})};
    PlaceOwn(stage, AddOwn(stage, target), 7, 6);

    if (bShot) {
        tShotSpec star;
        star.nGraphic = kShotStar;
        star.nFaction = 1;
        star.nSpeed = 20;
        star.nTenths = 30;
        star.nPower = 1;
        cFlowCmd throwCmd = Shot(star);
        throwCmd.m_pShot->m_nImpact = 1;
        throwCmd.m_pShot->m_nSetting139 = bCredit ? 1 : 0; // the shot's hits count as the thrower's
        throwCmd.m_pShot->m_nSetting140 = kCreditId;
        cEdChara thrower = Flyer("Thrower", kCharaElder, 1, 1);
        thrower.m_vFlow = {MakeFlow(kTrigAlways, {throwCmd, Wait(999)})};
        AddCreditFlows(thrower);
        PlaceOwn(stage, AddOwn(stage, thrower), 3, 6);
        return true;
    }
    cEdChara darter = Flyer("Darter", kCharaBat, 1, 1);
    darter.m_nPower = 1;
    darter.m_nImpact = 1;
    darter.m_vFlow = {MakeFlow(kTrigAlways, {Straight(kDirRight, 20, 50), Wait(999)})};
    const int16_t nDarter = AddOwn(stage, darter);
    cEdChara caller = Flyer("Caller", kCharaElder, 1, 2);
    caller.m_vFlow = {MakeFlow(kTrigAlways, {SummonFor(nDarter, bCredit), Wait(999)})};
    AddCreditFlows(caller);
    PlaceOwn(stage, AddOwn(stage, caller), 3, 6);
    return true;
}

bool BuildCreditBody(cStage& stage, const cDefSet& common) { return BuildCredit(stage, common, false, true); }
bool BuildCreditBodyOff(cStage& stage, const cDefSet& common) { return BuildCredit(stage, common, false, false); }
bool BuildCreditShot(cStage& stage, const cDefSet& common) { return BuildCredit(stage, common, true, true); }
bool BuildCreditShotOff(cStage& stage, const cDefSet& common) { return BuildCredit(stage, common, true, false); }

// ---- icons, gauges and sights ----------------------------------------------------

cEdItem IconItem(const char* szName, int8_t nKind, int16_t nGraphic)
{
    cEdItem def;
    def.m_strName = szName;
    def.m_nGraphicKind = nKind;
    def.m_nGraphic = nGraphic;
    def.m_nGraphicSub = 0;
    def.m_bPopUp = 1;
    return def;
}

// A character of the stage's own palette placed at a cell carrying the item
// of the stage's own item palette entry nItem.
void PlaceCarrier(cStage& stage, int16_t nChara, int16_t nItem, int nColumn, int nRow)
{
    cEdChara placed = OwnPlacement(stage.m_vCharaPalette, nChara, nColumn, nRow);
    stage.m_vItem.push_back(OwnPlacement(stage.m_vItemPalette, nItem, nColumn, nRow));
    placed.m_nCarriedItem = int32_t(stage.m_vItem.size() - 1);
    stage.m_vChara.push_back(placed);
}

enum class eScreen { Icons, Plain, SightSquare, SightZero };

// The sky and the hills behind one screen; the hero (the stage's own, its
// sight as the stage is named) at column 2 on the ground. Row 5: carriers at
// columns 3, 6, 9, 12 and 15 (items drawn from the block, character, item
// and shot sheets and the stage's own bitmap "Cast"), and at column 18 a
// carrier of a heart (the item sheet) that sets its HP to 0 after 1.2 s.
// Row 9: at columns 4, 9 and 14 flyers of 100 HP and 50 SP; after 1.2 s the
// first loses 40 HP and gains 20 back, loses 30 SP and gains 15 back, the
// second loses 30 HP and 10 SP, the third falls to 20 HP. The plain stage and
// the sights have the same characters carrying nothing, the gauge flyers
// without flows.
bool BuildScreen(cStage& stage, const cDefSet& common, eScreen e)
{
    static const char* const kNames[] = {"ShowcaseIcons", "ShowcaseIconsPlain", "ShowcaseSightSquare",
                                         "ShowcaseSightZero"};
    RuleSettings(stage, kNames[int(e)]);
    SkyAndHills(stage);
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    // Not the common hero: no coin counter over the screen.
    cEdChara hero = FlowHero("Viewer", kAnimSetStill);
    if (e == eScreen::SightSquare) {
        hero.m_nSightShape = 3; // square, centred
        hero.m_nSight = 4;
    } else if (e == eScreen::SightZero) {
        hero.m_nSightShape = 1; // round, centred
        hero.m_nSight = 0;
    }
    PlaceOwn(stage, AddOwn(stage, hero), 2, 11);
    const bool bOn = e == eScreen::Icons;

    struct tCarried {
        const char* szItem;
        int8_t nKind;
        int16_t nGraphic;
        int16_t nCarrier;
    };
    static const tCarried kCarried[] = {
        {"Question block", 0, kBlockQuestion, kCharaSlime}, {"Slime", 1, kCharaSlime, kCharaFrog},
        {"Gem", 2, kItemGem, kCharaBat},                    {"Star", 3, kShotStar, kCharaMushroom},
        {"Cast", 4, kCharaBmpCast, kCharaGhost},
    };
    for (int i = 0; i < 5; ++i) {
        const tCarried& c = kCarried[i];
        const int16_t nChara = AddOwn(stage, Flyer(c.szItem, c.nCarrier, 1, 0));
        if (!bOn) {
            PlaceOwn(stage, nChara, 3 + 3 * i, 5);
            continue;
        }
        stage.m_vItemPalette.push_back(IconItem(c.szItem, c.nKind, c.nGraphic));
        PlaceCarrier(stage, nChara, int16_t(stage.m_vItemPalette.size() - 1), 3 + 3 * i, 5);
    }
    cEdChara giver = Flyer("Giver", kCharaElder, 1, 0);
    giver.m_vFlow = {MakeFlow(kTrigAlways, {Wait(12), Code("my.hp = 0"), Wait(999)})};
    const int16_t nGiver = AddOwn(stage, giver);
    if (bOn) {
        stage.m_vItemPalette.push_back(IconItem("Heart", 2, kItemHeart));
        PlaceCarrier(stage, nGiver, int16_t(stage.m_vItemPalette.size() - 1), 18, 5);
    } else {
        PlaceOwn(stage, nGiver, 18, 5);
    }

    static const char* const kGauges[3][4] = {
        {"my.hp = 60", "my.hp = my.hp + 20", "my.sp = 20", "my.sp = my.sp + 15"},
        {"my.hp = my.hp - 30", "my.sp = my.sp - 10", nullptr, nullptr},
        {"my.hp = 20", nullptr, nullptr, nullptr},
    };
    for (int i = 0; i < 3; ++i) {
        cEdChara gauged = Flyer("Gauged", kCharaKnight, 1, 0);
        gauged.m_nMaxSP = 50;
        if (bOn) {
            cFlow flow = MakeFlow(kTrigAlways, {Wait(12)});
            for (const char* szCode : kGauges[i])
                if (szCode) flow.m_vCmd.push_back(NoWait(Code(szCode)));
            flow.m_vCmd.push_back(Wait(999));
            gauged.m_vFlow = {flow};
        }
        PlaceOwn(stage, AddOwn(stage, gauged), 4 + 5 * i, 9);
    }
    return true;
}

bool BuildIcons(cStage& stage, const cDefSet& common) { return BuildScreen(stage, common, eScreen::Icons); }
bool BuildIconsPlain(cStage& stage, const cDefSet& common) { return BuildScreen(stage, common, eScreen::Plain); }
bool BuildSightSquare(cStage& stage, const cDefSet& common) { return BuildScreen(stage, common, eScreen::SightSquare); }
bool BuildSightZero(cStage& stage, const cDefSet& common) { return BuildScreen(stage, common, eScreen::SightZero); }

// Only eight layers carry pictures: the ninth has none and is not drawn; a
// fill layer needs no picture and fills the screen wherever it stands.
bool BuildLayers(cStage& stage, const cDefSet& common)
{
    RuleSettings(stage, "ShowcaseLayers");
    if (!PlaceScreen(stage, common, kSkyRow)) return false;
    PlaceOwn(stage, AddOwn(stage, FlowHero("Viewer", kAnimSetStill)), 2, 11);
    cBgLayer sky;
    sky.SetDefaults();
    sky.m_strPicture = kBackSkyFile;
    sky.m_bShown = 0;
    stage.m_vLayer.assign(8, sky);
    sky.m_bShown = 1;
    stage.m_vLayer.push_back(sky);
    cBgLayer fill;
    fill.SetDefaults();
    fill.m_bFill = 1;
    fill.m_nFillColour = Pal(kRed, 8);
    stage.m_vLayer.push_back(fill);
    return true;
}

const tDemoStage kScreenRuleStageList[] = {
    {"data\\stg4\\RuleDeath.stg4", BuildDeath},
    {"data\\stg4\\RuleCreditBody.stg4", BuildCreditBody},
    {"data\\stg4\\RuleCreditBodyOff.stg4", BuildCreditBodyOff},
    {"data\\stg4\\RuleCreditShot.stg4", BuildCreditShot},
    {"data\\stg4\\RuleCreditShotOff.stg4", BuildCreditShotOff},
    {"data\\stg4\\ShowcaseIcons.stg4", BuildIcons},
    {"data\\stg4\\ShowcaseIconsPlain.stg4", BuildIconsPlain},
    {"data\\stg4\\ShowcaseSightSquare.stg4", BuildSightSquare},
    {"data\\stg4\\ShowcaseSightZero.stg4", BuildSightZero},
    {"data\\stg4\\ShowcaseLayers.stg4", BuildLayers},
};
static_assert(std::size(kScreenRuleStageList) == kScreenRuleStages, "Records.h counts the screen rule stages");

} // namespace

bool WriteScreenRuleStages() { return WriteStageList(kScreenRuleStageList, std::size(kScreenRuleStageList)); }
