// The common palette, "data\CommonPalette.cplt4": the blocks, characters and
// items every stage places. Characters act by their flows; each flow below
// says in a comment what it does in the game.
#include "Art.h"
#include "FlowKit.h"
#include "Records.h"
#include "StageKit.h"

#include "project/PathTable.h"
#include "stagedata/CharaFields.h"
#include "stagedata/DefSet.h"

namespace {

// ---- blocks ---------------------------------------------------------------------

enum eHit : int8_t { kPass = 0, kSolid = 1, kDeadly = 2 };

cEdBlock Block(const char* szName, int16_t nGraphic, int8_t nHit)
{
    cEdBlock block;
    block.m_strName = szName;
    block.m_nGraphicKind = 0; // the block sheet
    block.m_nGraphic = nGraphic;
    block.m_nHitType = nHit;
    return block;
}

void BuildBlocks(cCheckedVector<cEdBlock>& v)
{
    v.assign(kBlkCount, cEdBlock());
    v[kBlkGrass] = Block("Grass", kBlockGrass, kSolid);
    v[kBlkDirt] = Block("Dirt", kBlockDirt, kSolid);
    v[kBlkRocky] = Block("Rocky dirt", kBlockRockyDirt, kSolid);
    v[kBlkBrick] = Block("Brick", kBlockBrick, kSolid);
    v[kBlkStone] = Block("Stone", kBlockStone, kSolid);
    v[kBlkQuestion] = Block("Question block", kBlockQuestion, kSolid);
    v[kBlkCrate] = Block("Crate", kBlockCrate, kSolid);
    v[kBlkMetal] = Block("Metal", kBlockMetal, kSolid);
    v[kBlkCastle] = Block("Castle wall", kBlockCastle, kSolid);
    v[kBlkCloud] = Block("Cloud", kBlockCloud, kSolid);
    // A jump board: standing on it throws the hero up kSpringHbl half blocks.
    v[kBlkSpring] = Block("Spring", kBlockSpring, kSolid);
    v[kBlkSpring].m_nFloorKind = 1;
    v[kBlkSpring].m_nFloorValue = kSpringHbl;
    v[kBlkSpikes] = Block("Spikes", kBlockSpikes, kDeadly);
    v[kBlkLavaTop] = Block("Lava top", kBlockLavaTop, kDeadly);
    v[kBlkLava] = Block("Lava", kBlockLava, kDeadly);
    v[kBlkBush] = Block("Bush", kBlockBush, kPass);
    v[kBlkFlower] = Block("Flower", kBlockFlower, kPass);
    v[kBlkFence] = Block("Fence", kBlockFence, kPass);
    v[kBlkTrunk] = Block("Trunk", kBlockTrunk, kPass);
    v[kBlkLeaves] = Block("Leaves", kBlockLeaves, kPass);
    v[kBlkWindow] = Block("Castle window", kBlockCastleWindow, kPass);
    v[kBlkTorch] = Block("Torch", kBlockTorch, kPass);
    v[kBlkDoor] = Block("Door", kBlockDoor, kPass);
    v[kBlkDoorTop] = Block("Door top", kBlockDoorTop, kPass);
    v[kBlkCastleBack] = Block("Castle wall (behind)", kBlockCastle, kPass);
}

// ---- characters -----------------------------------------------------------------

cEdChara Chara(const char* szName, int16_t nGraphic, int16_t nAnimSet, int32_t nHp)
{
    cEdChara def;
    def.m_strName = szName;
    def.m_nGraphicKind = 1; // the character sheets
    def.m_nGraphic = nGraphic;
    def.m_nAnimSet = nAnimSet;
    def.m_nMaxHP = nHp;
    def.m_nGroupNumber = kLayerEnemy;
    return def;
}

// What every enemy does when it is defeated: it bursts with a bang.
cFlow BurstOnDeath()
{
    return MakeFlow(kTrigDeath, {NoWait(Effect(kEffectBurst, 1)), NoWait(PlaySound(DemoSound(kSoundExplode)))});
}

// An enemy: touching it costs the hero a life point and pushes it back.
cEdChara Enemy(const char* szName, int16_t nGraphic, int16_t nAnimSet, int32_t nHp, int32_t nScore)
{
    cEdChara def = Chara(szName, nGraphic, nAnimSet, nHp);
    def.m_nPower = 1;
    def.m_nImpact = 2;
    def.m_nHitEffect = kEffectBurst;
    def.m_nScore = nScore;
    def.m_nDeathEffect = kCharaEffectBurst;
    return def;
}

cEdChara Hero()
{
    cEdChara def = Chara("Hero", kCharaHero, kAnimSetWalker, 3);
    def.m_nType = 0; // the hero
    def.m_nGroupNumber = kLayerHero;
    DefFacing(def) = 1;         // looks right, into the stage
    DefControl(def) = 0;        // the player's
    DefFixedDirection(def) = 0; // turns to where it walks
    def.m_nDeathEffect = kCharaEffectSpin;

    tShotSpec star;
    star.nGraphic = kShotStar;
    star.nFaction = kLayerHero;
    star.nSpeed = 60;
    star.nTenths = 6;
    star.nEffect = kEffectSparkle;

    tMessageSpec counter;
    counter.nPlace = 7; // screen blocks
    counter.nBlockY = 1;
    counter.nOffsetX = 8;
    counter.nMode = 1; // until the stage ends
    counter.bVars = true;
    counter.bLive = true;
    counter.nInterval = 6;
    counter.nId = 1;

    def.m_vFlow = {
        // Walks left, then right, as long as the arrow key is held.
        KeyFlow(kKeyLeft, true, {Straight(kDirLeft, 20, 1)}),
        KeyFlow(kKeyRight, true, {Straight(kDirRight, 20, 1)}),
        // Z jumps: higher the longer it is held.
        KeyFlow(kKeyButton1, false, {WithAnim(WithSound(Jump(1, kHeroJumpHbl), DemoSound(kSoundJump)), kAnimJump)}),
        // X throws a star straight ahead.
        KeyFlow(kKeyButton2, false, {WithAnim(WithSound(Shot(star), DemoSound(kSoundShot)), kAnimAttack)}),
        // Hurt: blinks and the screen shakes.
        MakeFlow(kTrigDamaged, {NoWait(CharaEffect(kCharaEffectBlink)), NoWait(ScreenEffect(kScrEffectShake))}),
        // Before the stage starts: the coin counter in the top left corner,
        // kept up to date from stage variable 1.
        MakeFlow(kTrigBeforeStart, {NoWait(Message("COINS #S1_2Z", counter))}),
    };
    return def;
}

cEdChara Slime()
{
    cEdChara def = Enemy("Slime", kCharaSlime, kAnimSetWalker, 1, 100);
    def.m_vFlow = {
        // Creeps along its ground, turning at walls and ledges.
        MakeFlow(kTrigAlways, {GroundWalk(6, 10)}),
        BurstOnDeath(),
    };
    return def;
}

cEdChara Frog()
{
    cEdChara def = Enemy("Frog", kCharaFrog, kAnimSetWalker, 2, 200);
    def.m_vFlow = {
        // Sits for a second, then leaps forward; turns round at walls.
        MakeFlow(kTrigAlways, {Wait(10), NoWait(GroundWalk(12, 8)),
                               WithAnim(WithSound(Jump(0, 5), DemoSound(kSoundJump)), kAnimJump)}),
        BurstOnDeath(),
    };
    return def;
}

cEdChara Cannon()
{
    cEdChara def = Enemy("Cannon", kCharaCannon, kAnimSetStill, 3, 300);
    tShotSpec ball;
    ball.nGraphic = kShotFire;
    ball.nFaction = kLayerEnemy;
    ball.nSpeed = 25;
    ball.nTenths = 40;
    ball.nMoveKind = 1; // heads for the hero
    ball.nEffect = kEffectBurst;
    cFlow fire = MakeFlow(kTrigAlways, {Wait(15), WithAnim(WithSound(Shot(ball), DemoSound(kSoundShot)), kAnimAttack)});
    // Only while the hero can see it.
    fire.m_vCond.push_back(OnScreenCond());
    def.m_vFlow = {
        // Every second and a half, fires a ball at the hero.
        fire,
        BurstOnDeath(),
    };
    return def;
}

cEdChara Bat()
{
    cEdChara def = Enemy("Bat", kCharaBat, kAnimSetFlyer, 1, 150);
    DefFlyMode(def) = 1; // flies, through blocks
    def.m_vFlow = {
        // Circles round its roost, once every two seconds.
        MakeFlow(kTrigAlways, {Circle(3, 20)}),
        BurstOnDeath(),
    };
    return def;
}

cEdChara Mushroom()
{
    cEdChara def = Enemy("Mushroom", kCharaMushroom, kAnimSetWalker, 2, 100);
    def.m_vFlow = {
        // Waddles slowly, turning at walls and ledges.
        MakeFlow(kTrigAlways, {GroundWalk(4, 10)}),
        BurstOnDeath(),
    };
    return def;
}

cEdChara Platform()
{
    cEdChara def = Chara("Lift", kCharaPlatform, kAnimSetWaving, 1);
    def.m_bBlockLike = 1; // stood on like a block
    DefInvincible(def) = 1; // stars pass it by
    def.m_nWakeMode = 1;   // once seen, keeps going off screen
    DefFlyMode(def) = 1;   // hangs in the air, through blocks
    def.m_vFlow = {
        // Glides right for two and a half seconds, then back.
        MakeFlow(kTrigAlways, {Straight(kDirRight, 10, 25, true), Straight(kDirLeft, 10, 25, true)}),
    };
    return def;
}

void BuildCharas(cCheckedVector<cEdChara>& v)
{
    v.assign(kChrCount, cEdChara());
    v[kChrHero] = Hero();
    v[kChrSlime] = Slime();
    v[kChrFrog] = Frog();
    v[kChrCannon] = Cannon();
    v[kChrBat] = Bat();
    v[kChrMushroom] = Mushroom();
    v[kChrPlatform] = Platform();
}

// ---- items -----------------------------------------------------------------------

cEdItem Item(const char* szName, int16_t nGraphic, int16_t nSound, std::initializer_list<cFlowCmd> cmds)
{
    cEdItem item;
    item.m_strName = szName;
    item.m_nGraphicKind = 2; // the item sheet
    item.m_nGraphic = nGraphic;
    item.m_nSound = nSound;
    for (const cFlowCmd& cmd : cmds) item.m_vCmd.push_back(ForHero(cmd));
    return item;
}

void BuildItems(cCheckedVector<cEdItem>& v)
{
    v.assign(kItmCount, cEdItem());
    // One more coin on the counter, and ten points.
    v[kItmCoin] = Item("Coin", kItemCoin, DemoSound(kSoundCoin), {Code("S1 = S1 + 1"), Code("score = score + 10")});
    // A hundred points, with a sparkle.
    v[kItmGem] = Item("Gem", kItemGem, DemoSound(kSoundPowerUp),
                      {Code("score = score + 100"), Effect(kEffectSparkle, 2)});
    // One life point back (never above the most the hero can have).
    v[kItmHeart] = Item("Heart", kItemHeart, DemoSound(kSoundPowerUp),
                        {Code("my.hp = my.hp + 1"), Effect(kEffectSparkle, 2)});
}

} // namespace

void BuildCommonPalette(cDefSet& common)
{
    BuildBlocks(common.m_vBlock);
    BuildCharas(common.m_vChara);
    BuildItems(common.m_vItem);
}

bool WriteCommonPalette()
{
    cDefSet common;
    BuildCommonPalette(common);
    cPaletteScope scope(&common, nullptr);
    return WriteProjectRecord(GetPath(PATH_COMMON_PALETTE), common);
}

cEdChara GoalDef(int32_t nNext, int32_t nStage)
{
    cEdChara def = Chara("Goal", kCharaGoalFlag, kAnimSetWaving, 1);
    DefInvincible(def) = 1; // stars pass it by
    def.m_vFlow = {
        // The hero touches it: the stage is cleared.
        MakeFlow(kTrigTouchChara, {StageClear(nNext, nStage)}),
    };
    return def;
}

cEdItem SignDef(const char* szText, bool bPicture)
{
    cEdItem item;
    item.m_strName = "Sign";
    item.m_nGraphicKind = 0; // a picture of the block sheet
    item.m_nGraphic = kBlockSign;
    item.m_nPickUpMode = 1; // read again on every new touch
    item.m_bPopUp = 0;
    if (bPicture) {
        tPictureSpec welcome;
        welcome.nOffsetY = -96;
        welcome.nTenths = 50;
        welcome.nId = 1; // a second touch shows it again instead of twice
        item.m_vCmd.push_back(ForHero(Picture(kPictureWelcome, welcome)));
    }
    tMessageSpec note;
    note.nOffsetY = 80;
    note.bHold = true; // the game waits for a key
    item.m_vCmd.push_back(ForHero(Message(szText, note)));
    return item;
}
