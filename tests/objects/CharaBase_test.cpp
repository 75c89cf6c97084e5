#include "objects/CharaBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ObjTestWorld.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/PlayServices.h"
#include "objects/Shot.h"
#include "project/EffectTables.h"
#include "project/Globals.h"
#include "project/SystemData.h"
#include "stagedata/Anim.h"

namespace {
class cFakeServices : public cPlayServices {
public:
    int32_t ApplyItemToHero(cItem&, cHero&) override
    {
        ++nItems;
        return nItemResult;
    }
    void StartHitEffect(int32_t nEffect, const cRectD& rcA, const cRectD& rcB, int32_t nScale) override
    {
        ++nEffects;
        nLastEffect = nEffect;
        rcLastA = rcA;
        rcLastB = rcB;
        nLastScale = nScale;
    }
    int nItems = 0, nEffects = 0;
    int32_t nItemResult = 0, nLastEffect = 0, nLastScale = 0;
    cRectD rcLastA, rcLastB;
};

struct CharaBaseTest : ::testing::Test {
    cObjTestWorld t{20, 15, 2};
    cFakeServices services;

    CharaBaseTest()
    {
        t.world.m_pServices = &services;
        // Effect prototypes 0 and 1, so that death effects have something to copy.
        CharaEffects.vForward.assign(2, cCharaEffect{});
        CharaEffects.vReversed.assign(2, cCharaEffect{});
        CharaEffects.vForward[1].m_nDuration = 7;
    }
    ~CharaBaseTest() override
    {
        CharaEffects.vForward.clear();
        CharaEffects.vReversed.clear();
    }

    // A computer-controlled character with HP 100 at (500, 500), box 20 x 24.
    cChara& Make(int32_t nId = 1, int32_t nMaxHp = 100)
    {
        cEdChara def;
        def.m_nMaxHP = nMaxHp;
        def.m_nMaxSP = 40;
        cChara& c = t.world.m_Charas.Emplace(t.world);
        c.Setup(&def, 500, 500, 0);
        c.cStageObj::Setup(nId, 1, 0, 0, 0, nullptr, 0, 6, 4, 20, 24, 32, 32, 1, 0, 0);
        c.m_dX = 500;
        c.m_dY = 500;
        c.ClampX();
        c.ClampY();
        return c;
    }
};

bool HasBackLink(const cCharaBase& c, const cCharaBase* pHolder, int32_t nSlot)
{
    const auto& v = c.BackLinks();
    return std::find(v.begin(), v.end(), cBackLink{const_cast<cCharaBase*>(pHolder), nSlot}) != v.end();
}
} // namespace

TEST_F(CharaBaseTest, SetupTakesTheDefinition)
{
    cEdChara def;
    def.m_nMaxHP = 30;
    def.m_nMaxSP = 12;
    def.m_nSight = -3;
    def.m_nStop = 50;
    cChara& c = t.world.m_Charas.Emplace(t.world);
    c.m_nInvincible = 9;
    c.Setup(&def, 10.5, 20.5, 70000);
    EXPECT_EQ(c.m_nHp, 30);
    EXPECT_EQ(c.m_nSp, 12);
    EXPECT_EQ(c.m_nSightDots, -48);
    // stop 50 at 2 sub-steps: 0.5 / 4 per sub-step.
    EXPECT_EQ(c.m_dDecel, 0.125);
    EXPECT_EQ(c.m_nJumpState, -1);
    EXPECT_EQ(c.m_bInAir, 1);
    EXPECT_EQ(c.m_nInvincible, 0);
    EXPECT_EQ(c.m_nNumber, 4464);
    EXPECT_EQ(c.m_dHomeY, 20.5);
    EXPECT_EQ(c.m_Vars.size(), 9u);
    EXPECT_EQ(c.m_GroupRunning.size(), 27u);
}

TEST_F(CharaBaseTest, ChangeHpCases)
{
    struct Case {
        int32_t nHp, bInvincible, nDelta, bForce;
        int32_t nWantResult, nWantHp;
    } cases[] = {
        // Invincible: a loss or a change of 0 is refused (0) unless forced.
        {50, 1, -5, 0, 0, 50}, {50, 1, 0, 0, 0, 50}, {50, 1, -5, 1, 0, 45},
        // A gain is limited to what is missing; a loss to 0 reports the death.
        {90, 0, 50, 0, 0, 100}, {3, 0, -10, 0, 1, 0}, {3, 0, -3, 0, 1, 0},
        {50, 1, 20, 0, 0, 70},
        // Extreme deltas stay defined.
        {50, 0, INT32_MIN, 0, 1, 0}, {50, 0, INT32_MAX, 0, 0, 100},
    };
    for (const Case& c : cases) {
        cChara& chara = Make();
        chara.m_nHp = c.nHp;
        chara.m_Def.m_bInvincible = static_cast<int8_t>(c.bInvincible);
        EXPECT_EQ(chara.ChangeHp(c.nDelta, c.bForce, 0), c.nWantResult) << c.nHp << " " << c.nDelta;
        EXPECT_EQ(chara.m_nHp, c.nWantHp) << c.nHp << " " << c.nDelta;
    }
}

TEST_F(CharaBaseTest, GaugesShowTheChange)
{
    cChara& c = Make();
    // Healing 50 at HP 90 of 100 is limited to 10: length 100 x 50 / 100 = 50,
    // change 10 x 50 / 100 = 5 units drained at 5 / 60 a frame.
    c.m_nHp = 90;
    EXPECT_EQ(c.ChangeHp(50, 0, 1), 0);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(c.m_HpGauge.m_nLength, 50);
    EXPECT_EQ(c.m_HpGauge.m_dChange, 5.0);
    EXPECT_EQ(c.m_HpGauge.m_dDrain, 5.0 / 60);
    // A loss: 100 - 30 = 70: length 35, change -15.
    EXPECT_EQ(c.ChangeHp(-30, 0, 1), 0);
    EXPECT_EQ(c.m_HpGauge.m_nLength, 35);
    EXPECT_EQ(c.m_HpGauge.m_dChange, -15.0);
    // A gauge of a change of 0 is not started; no maximum shows an empty gauge.
    c.m_HpGauge = cGauge{};
    c.ShowHpGauge(0);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 0);
    c.m_Def.m_nMaxHP = 0;
    c.ShowHpGauge(5);
    EXPECT_EQ(c.m_HpGauge.m_nLength, 0);
    EXPECT_EQ(c.m_HpGauge.m_dChange, 0.0);
    // A negative maximum (from data) divides as it stands: an expression that
    // sets HP 5 on a maximum of -10 stores -10, a change of -10 from 0: length
    // -10 x 50 / -10 = 50, change -10 x 50 / -10 = 50; SP from -4 to 0 of -4:
    // length 0, change 4 x 50 / -4 = -50.
    c.m_Def.m_nMaxHP = -10;
    c.m_nHp = -10;
    c.ShowHpGauge(-10);
    EXPECT_EQ(c.m_HpGauge.m_nLength, 50);
    EXPECT_EQ(c.m_HpGauge.m_dChange, 50.0);
    EXPECT_EQ(c.m_HpGauge.m_dDrain, 50.0 / 60);
    c.m_Def.m_nMaxSP = -4;
    c.m_nSp = 0;
    c.ShowSpGauge(4);
    EXPECT_EQ(c.m_SpGauge.m_nLength, 0);
    EXPECT_EQ(c.m_SpGauge.m_dChange, -50.0);
    c.m_Def.m_nMaxSP = 40;

    // SP: no invincible rule; its gauge shows whenever asked and the maximum is above 0.
    c.m_Def.m_bInvincible = 1;
    c.m_nSp = 10;
    EXPECT_EQ(c.ChangeSp(-10, 1), 1);
    EXPECT_EQ(c.m_nSp, 0);
    EXPECT_EQ(c.m_SpGauge.m_nFrames, 120);
    EXPECT_EQ(c.m_SpGauge.m_dChange, -10.0 * 50 / 40);
    EXPECT_EQ(c.ChangeSp(100, 0), 0);
    EXPECT_EQ(c.m_nSp, 40);
}

TEST_F(CharaBaseTest, KnockBack)
{
    // Two sub-steps (h = 2): a part p gives (sqrt(1 + 256 p) - 1) / 4.
    auto Speed = [](double p) { return p > 0 ? (std::sqrt(1 + 256 * p) - 1) / 4 : -(std::sqrt(1 - 256 * p) - 1) / 4; };
    struct Case {
        int8_t nPower, nResist;
        double dDx, dDy;
        double dWantVx, dWantVy; // NAN: left as it was
    } cases[] = {
        // 5 against resistance 8 is 0: the speeds keep their values.
        {5, 8, 1, 0, NAN, NAN},
        // -30 against 4: -26, held at -20.
        {-30, 4, 1, 0, Speed(-20), 0},
        // 12 against 2 is 10, split 3 : 1 over (3, 1).
        {12, 2, 3, 1, Speed(7.5), Speed(2.5)},
        // 8-bit arithmetic: 100 - (-100) wraps to -56, below 0: 0.
        {100, -100, 1, 0, NAN, NAN},
    };
    for (const Case& c : cases) {
        cChara& chara = Make();
        chara.m_Def.m_nImpactResist = c.nResist;
        chara.m_dKnockVx = 0.25;
        chara.m_dKnockVy = 0.5;
        chara.m_bKnocked = 0;
        chara.ApplyImpact(c.nPower, c.dDx, c.dDy);
        EXPECT_EQ(chara.m_bKnocked, 1) << int(c.nPower);
        EXPECT_EQ(chara.m_dKnockVx, std::isnan(c.dWantVx) ? 0.25 : c.dWantVx) << int(c.nPower);
        EXPECT_EQ(chara.m_dKnockVy, std::isnan(c.dWantVy) ? 0.5 : c.dWantVy) << int(c.nPower);
    }
    // Power 0 does nothing at all.
    cChara& still = Make();
    still.ApplyImpact(0, 1, 1);
    EXPECT_EQ(still.m_bKnocked, 0);

    // Speeds against the new knock-back stop; speeds along it stay.
    cChara& c = Make();
    c.m_dCmdVx = 2.0;
    c.m_dCmdVy = 1e-9; // not beyond 10^-8: not against
    c.m_dVy = 3.0;
    c.ApplyImpact(10, -1, -1); // up and to the left
    EXPECT_EQ(c.m_dCmdVx, 0.0);
    EXPECT_EQ(c.m_dCmdVy, 1e-9);
    EXPECT_EQ(c.m_dVy, 0.0);
}

TEST_F(CharaBaseTest, KnockBackPerSubStep)
{
    cChara& c = Make();
    // A walker standing on nothing: vy = vy - last + knock.
    c.m_dVy = 1.0;
    c.m_dKnockVy = -3.0;
    c.ApplyKnockbackY();
    EXPECT_EQ(c.m_dVy, -2.0);
    EXPECT_EQ(c.m_dLastKnockVy, -3.0);
    // Decay by 1/b = 0.5 a sub-step, exactly 0 at the crossing.
    c.DecayKnockbackY();
    EXPECT_EQ(c.m_dKnockVy, -2.5);
    c.ApplyKnockbackY();
    EXPECT_EQ(c.m_dVy, -1.5);
    c.m_dKnockVx = 0.3;
    c.DecayKnockbackX();
    EXPECT_EQ(c.m_dKnockVx, 0.0);
    // Downward knock-back on a rider is dropped.
    c.m_bRiding = 1;
    c.m_dKnockVy = 2.0;
    c.ApplyKnockbackY();
    EXPECT_EQ(c.m_dKnockVy, 0.0);
    EXPECT_EQ(c.m_dLastKnockVy, 0.0);
    // A flyer adds it.
    c.SetFlyMode(1);
    c.m_dVy = 0.0;
    c.m_dKnockVy = 2.0;
    c.ApplyKnockbackY();
    EXPECT_EQ(c.m_dVy, 2.0);
}

TEST_F(CharaBaseTest, GravityAndContacts)
{
    cChara& c = Make();
    c.m_dVy = 0;
    c.ApplyGravity();
    EXPECT_EQ(c.m_dVy, 0.1); // 0.4 / 2^2
    c.m_dKnockVy = -1;
    c.ApplyGravity();
    EXPECT_EQ(c.m_dVy, 0.1);
    c.m_dKnockVy = 0;
    c.m_bNoGravity = 1;
    c.ApplyGravity();
    EXPECT_EQ(c.m_dVy, 0.1);

    // Landing: the bottom at 519.7 goes to the last dot above the block row at 512.
    c.m_dY = 496.7;
    c.ClampY();
    EXPECT_EQ(c.m_dBottom, 496.7 + 23);
    c.m_dVy = 3;
    c.m_bInAir = 1;
    c.m_bCeilingHit = 1;
    c.LandOnBlock();
    EXPECT_EQ(c.m_dY, 496.7 - 8);
    EXPECT_EQ(c.m_dVy, 0);
    EXPECT_EQ(c.m_bHitBottom, 1);
    EXPECT_EQ(c.m_bInAir, 0);
    EXPECT_EQ(c.m_bCeilingHit, 0);
    // Ceiling: the top at 515.3 goes to the first dot below the block row, 544.
    c.m_dY = 515.3;
    c.HitCeiling();
    EXPECT_DOUBLE_EQ(c.m_dY, 544.3);
    EXPECT_EQ(c.m_bHitTop, 1);
    EXPECT_EQ(c.m_bJumpEnded, 1);
    c.ClearContactFlags();
    EXPECT_EQ(c.m_bHitTop + c.m_bHitBottom, 0);

    // Standing: on a solid cell of another group, or riding.
    EXPECT_EQ(c.IsStanding(), 0);
    t.PutBlock(16, 17, 5);
    c.m_pFootBlock = &t.world.m_BlockMap.At(t.world.CellIndex(16, 17));
    EXPECT_EQ(c.IsStanding(), 1);
    c.m_nBlockGroup = 5;
    EXPECT_EQ(c.IsStanding(), 0);

    c.m_dVy = 2;
    c.LeaveRide(1);
    EXPECT_EQ(c.m_dVy, 0);
    EXPECT_EQ(c.m_bLeftRide, 1);
}

TEST_F(CharaBaseTest, InvincibilityAndImmunity)
{
    // Computer-controlled (control byte 1): the characters' settings of the stage.
    t.stage.m_nCharaInvincible = 3;
    t.stage.m_nCharaShotImmunity = 5;
    t.stage.m_nHeroInvincible = 11;
    cChara& c = Make();
    c.StartInvincibleFrom(42);
    EXPECT_EQ(c.m_nInvincible, 6);  // 3 frames x 2 sub-steps
    ASSERT_EQ(c.m_Immunity.size(), 1u);
    EXPECT_EQ(c.m_Immunity.front().m_nSteps, 10);
    EXPECT_EQ(c.IsImmuneTo(7), 1);  // invincible
    for (int i = 0; i < 6; ++i) c.TickInvincible();
    EXPECT_EQ(c.m_nInvincible, 0);
    EXPECT_EQ(c.IsImmuneTo(7), 0);
    EXPECT_EQ(c.IsImmuneTo(42), 1);
    // An entry with 1 left goes on the next tick.
    c.m_Immunity.front().m_nSteps = 1;
    c.TickInvincible();
    EXPECT_TRUE(c.m_Immunity.empty());
    // A player's character (control byte 0) takes the heroes' setting.
    c.m_nControl = 0;
    c.StartInvincible();
    EXPECT_EQ(c.m_nInvincible, 22);
}

TEST_F(CharaBaseTest, BodyHitDamageEffectAndImpact)
{
    cChara& victim = Make(1);
    cChara& attacker = Make(2);
    victim.m_Def.m_nDefence = 30;
    attacker.m_Def.m_nPower = 50;
    attacker.m_Def.m_nHitEffect = 9;
    attacker.m_Def.m_nScale = 3;
    attacker.m_Def.m_nImpact = 4;
    attacker.m_dVx = 1.5;
    attacker.m_dVy = 0.5; // a walker below 8 x 2 x 0.1 = 1.6: pushed sideways only
    victim.m_BodyArea.m_dLeft = 10;
    attacker.m_BodyArea.m_dLeft = 20;
    EXPECT_EQ(victim.TakeBodyHit(attacker), 0);
    EXPECT_EQ(victim.m_nHp, 80); // 50 - 30
    EXPECT_EQ(services.nEffects, 1);
    EXPECT_EQ(services.nLastEffect, 9);
    EXPECT_EQ(services.nLastScale, 3);
    EXPECT_EQ(services.rcLastA.left, 10);
    EXPECT_EQ(services.rcLastB.left, 20);
    EXPECT_GT(victim.m_dKnockVx, 0);
    EXPECT_EQ(victim.m_dKnockVy, 0);
    // Damage is held to 999999 and a negative power heals.
    attacker.m_Def.m_nPower = INT32_MAX;
    EXPECT_EQ(victim.TakeBodyHit(attacker), 1);
    victim.m_nHp = 10;
    attacker.m_Def.m_nPower = -20;
    attacker.m_Def.m_nHitEffect = 0;
    EXPECT_EQ(victim.TakeBodyHit(attacker), 0);
    EXPECT_EQ(victim.m_nHp, 30);
    EXPECT_EQ(services.nEffects, 2);
}

TEST_F(CharaBaseTest, ShotHitPushesTheWayAStrokeFaces)
{
    cChara& victim = Make(1);
    cShot& stroke = t.world.m_Shots.Emplace(t.world);
    stroke.m_Def.m_nPower = 5;
    stroke.m_Def.m_nImpact = 6;
    stroke.m_bIsShot = 0;
    stroke.m_nFacing = 0;
    stroke.m_dVx = 3; // not used by a stroke
    EXPECT_EQ(victim.TakeShotHit(stroke), 0);
    EXPECT_EQ(victim.m_nHp, 95);
    EXPECT_LT(victim.m_dKnockVx, 0);
    EXPECT_EQ(victim.m_dKnockVy, 0);
}

TEST_F(CharaBaseTest, HitAreaGeometry)
{
    cChara& c = Make();
    // Draw offset (6, 4): standing 20 x 24 is at (16 - 6 - 10, 32 - 4 - 24) =
    // (0, 4); centred (0, 16 - 4 - 12) = (0, 0).
    c.SetHitAreaGeometry(1, 20, 24);
    EXPECT_EQ(c.m_BodyArea.m_nOffX, 0);
    EXPECT_EQ(c.m_BodyArea.m_nOffY, 4);
    EXPECT_EQ(c.m_BodyArea.m_nBaseOffY, 4);
    EXPECT_EQ(c.m_BodyArea.m_nBaseHeight, 24);
    c.SetHitAreaGeometry(0, 20, 24);
    EXPECT_EQ(c.m_BodyArea.m_nOffY, 0);
}

TEST_F(CharaBaseTest, AnimationSets)
{
    // Frames {cell 3, 2 tenths}, {cell 4, 1 tenth, flag 0}: every step locked,
    // times x 6, closed by a loop.
    cAnimSet set;
    set.m_vAnim.assign(2, cAnim{});
    set.m_vAnim[0].m_vFrame.assign(2, cAnimFrame{});
    set.m_vAnim[0].m_vFrame[0].m_nCell = 3;
    set.m_vAnim[0].m_vFrame[0].m_nTime = 2;
    set.m_vAnim[0].m_vFrame[1].m_nCell = 4;
    set.m_vAnim[0].m_vFrame[1].m_nTime = 1;
    set.m_vAnim[1].m_vFrame.clear();
    cAnimSeq seq;
    BuildAnimSetSequences(set, seq);
    ASSERT_EQ(seq.m_vSeq.size(), 2u);
    EXPECT_EQ(seq.m_vSeq[0], (std::vector<AnimStep>{{3, 12, 1}, {4, 6, 1}, {kAnimLoop, 0, 1}}));
    EXPECT_EQ(seq.m_vSeq[1], (std::vector<AnimStep>{{kAnimLoop, 0, 1}}));

    // From the database: the sequence number stays, step and tick restart.
    cChara& c = Make();
    ASSERT_FALSE(c.m_Anim.Empty());
    c.m_Anim.m_nSeq = 2;
    c.m_Anim.Advance();
    c.SetAnimSet(0, 0); // the same set, not forced: nothing
    EXPECT_EQ(c.m_Anim.m_nTick, 1);
    c.SetAnimSet(0, 1);
    EXPECT_EQ(c.m_Anim.m_nSeq, 2);
    EXPECT_EQ(c.m_Anim.m_nTick, 0);
    EXPECT_EQ(c.m_Anim.m_nStep, 0);
}

TEST_F(CharaBaseTest, UnlinkClearsBothWays)
{
    cHero& hero = t.world.m_Heroes.Emplace(t.world);
    cChara& x = Make(1);
    cChara& holder = Make(2);
    cChara& child = Make(3);
    x.InitLinks(nullptr);
    holder.InitLinks(nullptr);
    child.InitLinks(&x);
    holder.SetTargetSlot(2, &x, 1);
    EXPECT_EQ(x.Target(0), &hero);
    EXPECT_TRUE(HasBackLink(hero, &x, 0));
    EXPECT_TRUE(HasBackLink(x, &holder, 2));
    EXPECT_TRUE(HasBackLink(x, &child, kParentSlot));

    // x is target slot 2 of one holder and the parent of another.
    x.Unlink();
    EXPECT_EQ(holder.Target(2), nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_TRUE(x.BackLinks().empty());
    EXPECT_EQ(x.Target(0), nullptr);
    EXPECT_FALSE(HasBackLink(hero, &x, 0));
    EXPECT_TRUE(HasBackLink(hero, &holder, 0));

    // Replacing a target moves the reverse link; an empty replace clears it;
    // an empty non-replace changes nothing.
    holder.SetTargetSlot(1, &child, 1);
    holder.SetTargetSlot(1, &x, 1);
    EXPECT_FALSE(HasBackLink(child, &holder, 1));
    EXPECT_TRUE(HasBackLink(x, &holder, 1));
    holder.SetTargetSlot(1, nullptr, 0);
    EXPECT_EQ(holder.Target(1), &x);
    holder.SetTargetSlot(1, nullptr, 1);
    EXPECT_FALSE(HasBackLink(x, &holder, 1));

    // Destroying a character leaves no reference to it.
    holder.SetTargetSlot(3, &child, 1);
    t.world.m_Charas.Remove(&child);
    EXPECT_EQ(holder.Target(3), nullptr);
}

// A character set up again first undoes its links both ways: no holder
// keeps a pointer to it that no reverse link would clear.
TEST_F(CharaBaseTest, SettingUpAgainUndoesTheLinks)
{
    cChara& x = Make(1);
    cChara& holder = Make(2);
    holder.SetTargetSlot(2, &x, 1);
    x.Setup(nullptr, 0, 0, 0);
    EXPECT_EQ(holder.Target(2), nullptr);
    EXPECT_TRUE(x.BackLinks().empty());
}

TEST_F(CharaBaseTest, DeathWhileTheStageIsClearedKeepsLinks)
{
    t.world.m_Heroes.Emplace(t.world);
    cChara& c = Make();
    c.InitLinks(nullptr);
    t.world.m_nEndRequest = 1;
    EXPECT_EQ(c.Die(), 1);
    EXPECT_NE(c.Target(0), nullptr);
    EXPECT_EQ(c.m_bDying, 0);
    // The carried item goes to the hero; a result of 1 ends the play too.
    EXPECT_EQ(services.nItems, 1);
    t.world.m_nEndRequest = 0;
    services.nItemResult = 1;
    EXPECT_EQ(c.Die(), 1);
    EXPECT_EQ(c.m_bDying, 0);
    // Otherwise the character is unlinked, dying, with its death effect.
    services.nItemResult = 0;
    c.m_Def.m_nDeathEffect = 1;
    EXPECT_EQ(c.Die(), 0);
    EXPECT_EQ(c.Target(0), nullptr);
    EXPECT_EQ(c.m_bDying, 1);
    EXPECT_EQ(c.m_Effect.m_nNumber, 1);
    EXPECT_EQ(c.m_Effect.m_nDuration, 7);
}

// A world without a hero (stage set-up never plays one) gives the carried
// item to no one; the death goes on.
TEST_F(CharaBaseTest, DeathWithoutAHeroGivesTheItemToNoOne)
{
    cChara& c = Make();
    c.m_Def.m_nDeathEffect = 1;
    EXPECT_EQ(c.Die(), 0);
    EXPECT_EQ(services.nItems, 0);
    EXPECT_EQ(c.m_bDying, 1);
}

TEST_F(CharaBaseTest, CopyStateRelinksFlowRunsAndLinks)
{
    cHero& hero = t.world.m_Heroes.Emplace(t.world);
    cChara& src = Make(1);
    cChara& other = Make(2);
    src.InitLinks(&other);
    src.SetTargetSlot(3, &other, 1);
    other.SetTargetSlot(1, &src, 1);
    // Two flows of two commands, with run states pointing into src's copy.
    src.m_Def.m_vFlow.assign(2, cFlow{});
    for (cFlow& flow : src.m_Def.m_vFlow) {
        flow.m_vCmd.assign(2, cFlowCmd{});
        flow.m_vKeyStep.assign(1, cFlowSub{});
    }
    src.m_FlowRuns.assign(2, cFlowRun{});
    for (cFlowRun& run : src.m_FlowRuns) run.m_vCmdRuns.assign(2, cFlowCmdRun{});
    src.RelinkFlowRuns();
    src.m_FlowRuns[1].m_nCursor = 1;
    src.m_nHp = 33;
    src.m_dX = 612.5;

    cChara& copy = Make(3);
    copy.CopyState(src);
    EXPECT_EQ(copy.m_nHp, 33);
    EXPECT_EQ(copy.m_dX, 612.5);
    EXPECT_EQ(copy.m_nId, 1);
    ASSERT_EQ(copy.m_FlowRuns.size(), 2u);
    EXPECT_EQ(copy.m_FlowRuns[1].m_nCursor, 1);
    EXPECT_EQ(copy.m_FlowRuns[1].m_pFlow, &copy.m_Def.m_vFlow[1]);
    EXPECT_EQ(copy.m_FlowRuns[1].m_vCmdRuns[1].m_pCmd, &copy.m_Def.m_vFlow[1].m_vCmd[1]);
    EXPECT_EQ(copy.m_FlowRuns[0].m_vKeyConds[0], &copy.m_Def.m_vFlow[0].m_vKeyStep[0]);
    // The copy holds the same targets and parent, registered as its own; the
    // reverse links of src (other targets src) are not the copy's.
    EXPECT_EQ(copy.Target(0), &hero);
    EXPECT_EQ(copy.Target(3), &other);
    EXPECT_EQ(copy.Parent(), &other);
    EXPECT_TRUE(HasBackLink(other, &copy, 3));
    EXPECT_TRUE(HasBackLink(other, &copy, kParentSlot));
    EXPECT_TRUE(copy.BackLinks().empty());
    EXPECT_EQ(other.Target(1), &src);
    // Either can go away first without leaving a reference behind.
    t.world.m_Charas.Remove(&src);
    EXPECT_EQ(other.Target(1), nullptr);
    t.world.m_Charas.Remove(&other);
    EXPECT_EQ(copy.Target(3), nullptr);
    EXPECT_EQ(copy.Parent(), nullptr);
}

// Projects from before versions 831, 261 and 781 keep their scale correction
// and ceiling rule.
// A flows pass starts from the automatic scroll's step where the character
// moves with the scroll (a walker keeps its y speed). Projects before 214
// ignore the synchronisation, yet a flying hero there moves with the scroll.
TEST_F(CharaBaseTest, FlowPassStartsAtTheScrollStep)
{
    struct cRestore {
        ~cRestore() { SystemData.m_Legacy214 = 0; }
    } restore;
    t.world.m_ScrollX.m_dAutoSpeed = 1.5;
    t.world.m_ScrollY.m_dAutoSpeed = -0.5;
    cChara& chara = Make();
    cHero& hero = t.world.m_Heroes.Emplace(t.world);
    const cEdChara def;
    hero.Setup(&def, 500, 500, 0);
    struct Case {
        int32_t bHero, bLegacy, bSync, bFlying;
        double dWantVx, dWantVy;
    } cases[] = {
        {0, 0, 1, 0, 1.5, 9}, {0, 0, 1, 1, 1.5, -0.5}, {0, 0, 0, 1, 0, 0}, {0, 1, 1, 1, 0, 0}, {0, 1, 1, 0, 0, 9},
        {1, 0, 1, 1, 1.5, -0.5}, {1, 0, 0, 0, 0, 9}, {1, 1, 0, 1, 1.5, -0.5}, {1, 1, 1, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SystemData.m_Legacy214 = c.bLegacy;
        cCharaBase& obj = c.bHero ? static_cast<cCharaBase&>(hero) : chara;
        obj.m_bAutoScrollSync = c.bSync;
        obj.m_bFlying = c.bFlying;
        obj.m_dVx = obj.m_dVy = 9;
        obj.ProcessFlows(0);
        EXPECT_EQ(obj.m_dVx, c.dWantVx) << c.bHero << c.bLegacy << c.bSync << c.bFlying;
        EXPECT_EQ(obj.m_dVy, c.dWantVy) << c.bHero << c.bLegacy << c.bSync << c.bFlying;
    }
}

TEST_F(CharaBaseTest, LegacySwitchesOfOldProjects)
{
    struct cRestore {
        ~cRestore() { SystemData.m_Legacy831 = SystemData.m_Legacy261 = SystemData.m_Legacy781 = 0; }
    } restore;
    // Box 24 high, picture 32 high 4 dots above: keeping the picture moves y by
    // 4 - 32 = -28 (472), keeping the box by -24 (476). With 831 set the flag
    // no longer decides: 261 clear keeps the picture, set keeps the box.
    struct Case {
        int32_t n831, n261, bFlag;
        double dWantY;
    } cases[] = {{0, 1, 1, 472}, {0, 0, 0, 476}, {1, 0, 0, 472}, {1, 1, 1, 476}};
    for (const Case& c : cases) {
        SystemData.m_Legacy831 = c.n831;
        SystemData.m_Legacy261 = c.n261;
        cChara& chara = Make();
        chara.cStageObj::Setup(1, 1, 0, 0, 0, nullptr, 0, 4, 4, 24, 24, 32, 32, 1, 0, 0);
        chara.m_dY = 500;
        chara.AdjustYForScale(2, 1, c.bFlag);
        EXPECT_EQ(chara.m_dY, c.dWantY) << c.n831 << c.n261 << c.bFlag;
    }
    // A ceiling stops the vertical knock-back, except in projects before 781.
    cChara& c = Make();
    c.m_dKnockVy = -2;
    c.HitCeiling();
    EXPECT_EQ(c.m_dKnockVy, 0);
    SystemData.m_Legacy781 = 1;
    c.m_dKnockVy = -2;
    c.HitCeiling();
    EXPECT_EQ(c.m_dKnockVy, -2);
}
