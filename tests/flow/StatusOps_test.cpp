#include "flow/StatusOps.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <utility>

#include "StatusTestPlay.h"
#include "base/Random.h"
#include "flow/Expr.h"
#include "objects/CharaDef.h"
#include "objects/Units.h"
#include "stagedata/Cond.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {

// A command of the given kind with 18 parameters, the listed ones set.
cFlowCmd MakeCmd(int8_t nKind, std::initializer_list<std::pair<int, int32_t>> params)
{
    cFlowCmd cmd;
    cmd.m_nKind = nKind;
    cmd.m_vParam.assign(18, 0);
    for (const auto& [n, v] : params)
        cmd.m_vParam[static_cast<size_t>(n)] = v;
    return cmd;
}

TEST(StatusOpsTest, OperatorsInEachWidth)
{
    // Set, add, subtract wrap in the width, then the limits.
    EXPECT_EQ(ApplyStatusOp<int8_t>(50, 100, OP_ADD, 0, 99), 0); // 150 wraps to -106, raised to 0
    EXPECT_EQ(ApplyStatusOp<int16_t>(30000, 10000, OP_ADD, -40000, 40000), -25536);
    EXPECT_EQ(ApplyStatusOp<int32_t>(INT32_MAX, 1, OP_ADD, INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ApplyStatusOp<int32_t>(5, -7, OP_SUB, -100, 100), 12);
    EXPECT_EQ(ApplyStatusOp<int32_t>(5, 500, OP_SET, 0, 200), 200);
    EXPECT_EQ(ApplyStatusOp<int32_t>(5, -500, OP_SET, 0, 200), 0);
    // Multiply saturates when the wrapped product has the wrong sign.
    EXPECT_EQ(ApplyStatusOp<int32_t>(500000, 5000, OP_MUL, -999999, 999999), 999999);
    EXPECT_EQ(ApplyStatusOp<int32_t>(-500000, 5000, OP_MUL, -999999, 999999), -999999);
    EXPECT_EQ(ApplyStatusOp<int32_t>(-500000, -5000, OP_MUL, -999999, 999999), 999999);
    EXPECT_EQ(ApplyStatusOp<int32_t>(65536, 65536, OP_MUL, -999999, 999999), 0); // wraps to 0: kept
    EXPECT_EQ(ApplyStatusOp<int8_t>(20, 10, OP_MUL, -128, 127), 127);            // 200 wraps to -56
    EXPECT_EQ(ApplyStatusOp<int32_t>(-3, 0, OP_MUL, -10, 10), 0);
    // Divide and remainder: by 0 unchanged, toward zero, the remainder with the target's sign.
    EXPECT_EQ(ApplyStatusOp<int32_t>(-7, 0, OP_DIV, -10, 10), -7);
    EXPECT_EQ(ApplyStatusOp<int32_t>(-7, 0, OP_MOD, -10, 10), -7);
    EXPECT_EQ(ApplyStatusOp<int32_t>(-7, 2, OP_DIV, -10, 10), -3);
    EXPECT_EQ(ApplyStatusOp<int32_t>(-7, 3, OP_MOD, -10, 10), -1);
    EXPECT_EQ(ApplyStatusOp<int32_t>(7, -3, OP_MOD, -10, 10), 1);
    EXPECT_EQ(ApplyStatusOp<int32_t>(INT32_MIN, -1, OP_DIV, INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ApplyStatusOp<int32_t>(INT32_MIN, -1, OP_MOD, INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(ApplyStatusOp<int8_t>(-128, -1, OP_DIV, -128, 127), -128);
    // Percent, half away from zero: 150 x 50 % = 75; -3 x 50 % = -1.5 -> -2; 3 x 50 % = 1.5 -> 2.
    EXPECT_EQ(ApplyStatusOp<int32_t>(150, 50, OP_PERCENT, -999999, 999999), 75);
    EXPECT_EQ(ApplyStatusOp<int32_t>(-3, 50, OP_PERCENT, -999999, 999999), -2);
    EXPECT_EQ(ApplyStatusOp<int32_t>(3, 50, OP_PERCENT, -999999, 999999), 2);
    EXPECT_EQ(ApplyStatusOp<int32_t>(1, 49, OP_PERCENT, -999999, 999999), 0);
    // Unknown operators leave the target, still limited.
    EXPECT_EQ(ApplyStatusOp<int32_t>(300, 1, 7, 0, 200), 200);
    EXPECT_EQ(ApplyStatusOp<int32_t>(300, 1, -1, 0, 400), 300);

    EXPECT_EQ(PercentOf<int32_t>(50, 30), 15);
    EXPECT_EQ(PercentOf<int32_t>(-25, 10), -3); // -2.5 -> -3
    EXPECT_EQ(PercentOf<int8_t>(50, 100), 50);
    EXPECT_EQ(PercentOf<int32_t>(INT32_MAX, INT32_MAX), 0); // the product wraps to 1 in 32 bits
}

// One status operation (kind 22): its parameters, what it is run on and what it leaves.
struct tOpCase {
    const char* szName;
    std::initializer_list<std::pair<int, int32_t>> params;
    std::function<void(cStatusTestPlay&)> setup;
    std::function<int32_t(cStatusTestPlay&)> probe;
    int32_t nExpect;
};

TEST(StatusOpsTest, StatusOperationTable)
{
    // p0 what (0 status, 1 variable), p1 variable kind, p2 index, p3 owner, p4 status,
    // p5 operator, p6 source, p7 constant, p8/p9 random bounds, p10..p13 status or
    // variable source, p14 percent, p15 hp/sp base, p16 gauge, p17 not when invincible.
    auto Me = [](cStatusTestPlay& w) -> cChara& { return *w.pMe; };
    auto Foe = [](cStatusTestPlay& w) -> cChara& { return *w.pFoe; };
    const tOpCase kCases[] = {
        // Hit points: -5 on 3 leaves 0 (a change of -3); another character is marked.
        {"hp of foe down to 0",
         {{3, 1}, {4, STATUS_HP}, {5, OP_ADD}, {7, -5}},
         [&](cStatusTestPlay& w) { Foe(w).m_nHp = 3; },
         [&](cStatusTestPlay& w) { return Foe(w).m_nHp; },
         0},
        {"status changed for foe",
         {{3, 1}, {4, STATUS_HP}, {5, OP_ADD}, {7, -5}},
         [&](cStatusTestPlay& w) { Foe(w).m_nHp = 3; },
         [](cStatusTestPlay& w) { return w.t.world.m_bStatusChanged; },
         1},
        {"not for itself",
         {{4, STATUS_HP}, {5, OP_ADD}, {7, -500}},
         nullptr,
         [](cStatusTestPlay& w) { return w.t.world.m_bStatusChanged; },
         0},
        {"hp set to half the maximum",
         {{4, STATUS_HP}, {5, OP_SET}, {7, 50}, {15, 1}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_nHp; },
         50},
        // 50 % of the current 80 is 40; the raise is limited to the maximum 100.
        {"hp up by half the current",
         {{4, STATUS_HP}, {5, OP_ADD}, {7, 50}, {15, 2}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_nHp; },
         100},
        {"hp forced on an invincible character",
         {{4, STATUS_HP}, {5, OP_SUB}, {7, 30}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_bInvincible = 1; },
         [&](cStatusTestPlay& w) { return Me(w).m_nHp; },
         50},
        {"nothing while invincible with p17",
         {{4, STATUS_HP}, {5, OP_SUB}, {7, 30}, {17, 1}},
         [&](cStatusTestPlay& w) { Me(w).m_nInvincible = 5; },
         [&](cStatusTestPlay& w) { return Me(w).m_nHp; },
         80},
        {"gauge when asked",
         {{4, STATUS_HP}, {5, OP_SUB}, {7, 30}, {16, 1}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_HpGauge.m_nFrames; },
         120},
        {"sp limited by its maximum",
         {{4, STATUS_SP}, {5, OP_ADD}, {7, 1000}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_nSp; },
         50},
        {"mhp lowers hp",
         {{4, STATUS_MHP}, {5, OP_SET}, {7, 10}},
         [&](cStatusTestPlay& w) { Me(w).m_nHp = 15; },
         [&](cStatusTestPlay& w) { return Me(w).m_nHp; },
         10},
        {"mhp of foe to 0 marks it",
         {{3, 1}, {4, STATUS_MHP}, {5, OP_SET}, {7, 0}},
         nullptr,
         [](cStatusTestPlay& w) { return w.t.world.m_bStatusChanged; },
         1},
        {"msp lowers sp",
         {{4, STATUS_MSP}, {5, OP_SUB}, {7, 45}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_nSp; },
         5},
        // Percent of the status's own value: 50 % of 200 added.
        {"power up by half",
         {{4, STATUS_POWER}, {5, OP_ADD}, {7, 50}, {14, 1}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nPower = 200; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         300},
        {"cid wraps in 8 bits",
         {{4, STATUS_CID}, {5, OP_ADD}, {7, 100}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nCharaId = 50; },
         [&](cStatusTestPlay& w) { return int32_t{Me(w).m_Def.m_nCharaId}; },
         0},
        {"imp takes the value's low byte",
         {{4, STATUS_IMP}, {5, OP_ADD}, {7, 250}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nImpact = 10; },
         [&](cStatusTestPlay& w) { return int32_t{Me(w).m_Def.m_nImpact}; },
         4},
        {"mark in 16 bits",
         {{4, STATUS_MARK}, {5, OP_SET}, {7, 65536 + 7}},
         nullptr,
         [&](cStatusTestPlay& w) { return int32_t{Me(w).m_Def.m_nMarkIcon}; },
         7},
        {"z limited",
         {{4, STATUS_Z}, {5, OP_SET}, {7, 9}},
         nullptr,
         [&](cStatusTestPlay& w) { return int32_t{Me(w).m_Def.m_nDrawLayer}; },
         7},
        {"def percent half away",
         {{4, STATUS_DEF}, {5, OP_PERCENT}, {7, 50}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nDefence = 3; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nDefence; },
         2},
        {"getsc multiply saturates",
         {{4, STATUS_GETSC}, {5, OP_MUL}, {7, 5000}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nScore = 500000; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nScore; },
         999999},
        {"character variable",
         {{2, 4}, {4, STATUS_VAR}, {5, OP_SUB}, {7, 2000000}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_Vars[4]; },
         -999999},
        {"stop refreshes the stopping step",
         {{4, STATUS_STOP}, {5, OP_SET}, {7, 40}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_dDecel == PercentAccelToStep(w.t.stage, 40) ? 1 : 0; },
         1},
        // Sight: the hero's only, radius in dots and the mask rebuilt.
        {"sight of another character: nothing",
         {{4, STATUS_SIGHT}, {5, OP_SET}, {7, 6}},
         nullptr,
         [&](cStatusTestPlay& w) { return int32_t{Me(w).m_Def.m_nSight} + w.services.nSightMasks; },
         0},
        {"sight of the hero",
         {{3, 2}, {4, STATUS_SIGHT}, {5, OP_SET}, {7, 60}},
         [](cStatusTestPlay& w) { w.pMe->SetTargetSlot(1, w.pHero, 1); },
         [](cStatusTestPlay& w) { return w.pHero->m_nSightDots * 10 + w.services.nSightMasks; },
         6401},
        // Owners: an empty slot does nothing.
        {"empty slot",
         {{3, 2}, {4, STATUS_POWER}, {5, OP_SET}, {7, 9}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower + Foe(w).m_Def.m_nPower; },
         0},
        // Value sources: random, a status, a variable.
        {"random value",
         {{4, STATUS_POWER}, {6, 1}, {8, 9}, {9, 3}},
         nullptr,
         [&](cStatusTestPlay& w) {
             cRandom r(1);
             return Me(w).m_Def.m_nPower == 3 + r.Next() % 7 ? 1 : 0;
         },
         1},
        {"value from foe's hp",
         {{4, STATUS_POWER}, {6, 2}, {12, 1}, {13, STATUS_HP}},
         nullptr,
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         40},
        {"value from an empty slot: nothing",
         {{4, STATUS_POWER}, {6, 2}, {7, 5}, {12, 3}, {13, STATUS_HP}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nPower = 77; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         77},
        {"value from a non-hero's sight: nothing",
         {{4, STATUS_POWER}, {6, 2}, {7, 5}, {12, 1}, {13, STATUS_SIGHT}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nPower = 77; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         77},
        {"value from the score",
         {{4, STATUS_POWER}, {6, 2}, {12, kOwnerSystem}, {13, SYSVAL_SCORE}},
         [](cStatusTestPlay&) { GameScore() = 1234; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         1234},
        {"unlimited lives read as 100",
         {{4, STATUS_POWER}, {6, 2}, {12, kOwnerSystem}, {13, SYSVAL_LIFE}},
         [](cStatusTestPlay&) { GameLives() = kUnlimitedLives; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         100},
        {"no time limit reads as 0",
         {{4, STATUS_POWER}, {6, 2}, {7, 5}, {12, kOwnerSystem}, {13, SYSVAL_TIME}},
         [](cStatusTestPlay& w) {
             w.t.world.m_nTimeLeft = 999;
             w.t.world.m_bNoTimeLimit = 1;
             w.pMe->m_Def.m_nPower = 77;
         },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         0},
        {"value from a stage variable",
         {{4, STATUS_POWER}, {6, 3}, {10, 1}, {11, 12}},
         [](cStatusTestPlay& w) { w.t.world.m_StageVars[12] = -77; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         -77},
        // A source that names nothing reads 0 and the command goes on: power set to 0.
        {"unknown source reads 0",
         {{4, STATUS_POWER}, {6, 4}, {7, 5}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nPower = 77; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         0},
        {"a status outside the table reads 0",
         {{4, STATUS_POWER}, {6, 2}, {7, 5}, {12, 0}, {13, STATUS_COUNT}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nPower = 77; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         0},
        {"a system value outside the five reads 0",
         {{4, STATUS_POWER}, {6, 2}, {7, 5}, {12, kOwnerSystem}, {13, SYSVAL_COUNT}},
         [&](cStatusTestPlay& w) { Me(w).m_Def.m_nPower = 77; },
         [&](cStatusTestPlay& w) { return Me(w).m_Def.m_nPower; },
         0},
        // Common and stage variables.
        {"common variable",
         {{0, 1}, {1, 0}, {2, 5}, {5, OP_ADD}, {7, 7}},
         [](cStatusTestPlay&) { CommonVars()[5] = 3; },
         [](cStatusTestPlay&) { return CommonVars()[5]; },
         10},
        {"stage variable as a percentage",
         {{0, 1}, {1, 1}, {2, 5}, {5, OP_ADD}, {7, 10}, {14, 1}},
         [](cStatusTestPlay& w) { w.t.world.m_StageVars[5] = 300; },
         [](cStatusTestPlay& w) { return w.t.world.m_StageVars[5]; },
         330},
        // System values.
        {"time",
         {{3, kOwnerSystem}, {4, SYSVAL_TIME}, {5, OP_ADD}, {7, 5000}},
         nullptr,
         [](cStatusTestPlay& w) { return w.t.world.m_nTimeLeft; },
         999},
        // The operation works on the count itself, which a limit of 1,500 s
        // starts at: 1,500 - 10 = 1,490, limited to 999; 50 % of 1,500 taken
        // off leaves 750.
        {"time from a count above 999",
         {{3, kOwnerSystem}, {4, SYSVAL_TIME}, {5, OP_SUB}, {7, 10}},
         [](cStatusTestPlay& w) { w.t.world.m_nTimeLeft = 1500; },
         [](cStatusTestPlay& w) { return w.t.world.m_nTimeLeft; },
         999},
        {"time less a percentage of a count above 999",
         {{3, kOwnerSystem}, {4, SYSVAL_TIME}, {5, OP_SUB}, {7, 50}, {14, 1}},
         [](cStatusTestPlay& w) { w.t.world.m_nTimeLeft = 1500; },
         [](cStatusTestPlay& w) { return w.t.world.m_nTimeLeft; },
         750},
        {"score",
         {{3, kOwnerSystem}, {4, SYSVAL_SCORE}, {5, OP_SUB}, {7, 10}},
         nullptr,
         [](cStatusTestPlay&) { return GameScore(); },
         0},
        {"lives",
         {{3, kOwnerSystem}, {4, SYSVAL_LIFE}, {5, OP_ADD}, {7, 200}},
         nullptr,
         [](cStatusTestPlay&) { return GameLives(); },
         99},
        {"unlimited lives stay",
         {{3, kOwnerSystem}, {4, SYSVAL_LIFE}, {5, OP_SET}, {7, 2}},
         [](cStatusTestPlay&) { GameLives() = kUnlimitedLives; },
         [](cStatusTestPlay&) { return GameLives(); },
         kUnlimitedLives},
        {"scroll speed",
         {{3, kOwnerSystem}, {4, SYSVAL_SCRLX}, {5, OP_SET}, {7, 900}},
         [](cStatusTestPlay& w) { w.t.stage.m_bAutoScrollX = 1; },
         [](cStatusTestPlay& w) {
             return w.t.world.m_ScrollX.m_dAutoSpeed == 480 * 0.1 / 2.0 ? w.t.stage.m_nAutoScrollSpeedX : 0;
         },
         480},
        {"vertical scroll speed",
         {{3, kOwnerSystem}, {4, SYSVAL_SCRLY}, {5, OP_SUB}, {7, 900}},
         [](cStatusTestPlay& w) {
             w.t.stage.m_bAutoScrollY = 1;
             w.t.stage.m_nAutoScrollSpeedY = 60;
         },
         [](cStatusTestPlay& w) {
             return w.t.world.m_ScrollY.m_dAutoSpeed == -480 * 0.1 / 2.0 ? w.t.stage.m_nAutoScrollSpeedY : 0;
         },
         -480},
    };

    for (const tOpCase& test : kCases) {
        SCOPED_TRACE(test.szName);
        cStatusTestPlay w;
        if (test.setup) test.setup(w);
        cFlowCmd cmd = MakeCmd(22, test.params);
        StatusOpCmd(*w.pMe, cmd);
        EXPECT_EQ(test.probe(w), test.nExpect);
    }
}

TEST(StatusOpsTest, StatusOperationTwo)
{
    // p0 owner, p1 what, p2 value, p3/p4 fly-mode extras.
    {
        cStatusTestPlay w;
        cFlowCmd vanish = MakeCmd(23, {{0, 1}, {1, 0}});
        StatusOp2Cmd(*w.pMe, vanish);
        EXPECT_EQ(w.pFoe->m_bVanished, 1);
        EXPECT_EQ(w.t.world.m_bStatusChanged, 1);
        // The hero does not vanish: it loses its hit points.
        w.t.world.m_bStatusChanged = 0;
        w.pMe->SetTargetSlot(1, w.pHero, 1);
        cFlowCmd hero = MakeCmd(23, {{0, 2}, {1, 0}});
        StatusOp2Cmd(*w.pMe, hero);
        EXPECT_EQ(w.pHero->m_nHp, 0);
        EXPECT_EQ(w.pHero->m_bVanished, 0);
        EXPECT_EQ(w.t.world.m_bStatusChanged, 1);
        // An empty slot: nothing.
        cFlowCmd empty = MakeCmd(23, {{0, 4}, {1, 0}});
        StatusOp2Cmd(*w.pMe, empty);
    }
    {
        cStatusTestPlay w;
        cFlowCmd t = MakeCmd(23, {{1, 1}, {2, 1}}), d = MakeCmd(23, {{1, 2}, {2, 1}}),
                 i = MakeCmd(23, {{1, 4}, {2, 257}}), s = MakeCmd(23, {{1, 6}, {2, 300}});
        StatusOp2Cmd(*w.pMe, t);
        StatusOp2Cmd(*w.pMe, d);
        StatusOp2Cmd(*w.pMe, i);
        StatusOp2Cmd(*w.pMe, s);
        EXPECT_EQ(DefTransparent(w.pMe->m_Def), 1);
        EXPECT_EQ(DefFixedDirection(w.pMe->m_Def), 1);
        EXPECT_EQ(w.pMe->m_Def.m_bInvincible, 1);   // the low byte of 257
        EXPECT_EQ(DefScrollSync(w.pMe->m_Def), 44); // the low byte of 300
        EXPECT_EQ(w.pMe->m_bAutoScrollSync, 44);
        // Fly mode only for the hero.
        const int8_t nFly = DefFlyMode(w.pMe->m_Def);
        cFlowCmd fly = MakeCmd(23, {{1, 3}, {2, 1}});
        StatusOp2Cmd(*w.pMe, fly);
        EXPECT_EQ(DefFlyMode(w.pMe->m_Def), nFly);
        EXPECT_EQ(w.pMe->m_bFlying, 0);
        // On the hero: its fly mode with the position kept (p3) and restored on a
        // death in the grace (p4).
        w.pMe->SetTargetSlot(1, w.pHero, 1);
        cFlowCmd heroFly = MakeCmd(23, {{0, 2}, {1, 3}, {2, 2}, {3, 1}, {4, 1}});
        StatusOp2Cmd(*w.pMe, heroFly);
        EXPECT_EQ(DefFlyMode(w.pHero->m_Def), 2);
        EXPECT_EQ(w.pHero->m_bFlying, 1);
        EXPECT_EQ(w.pHero->m_bPosSaved, 1);
        EXPECT_EQ(w.pHero->m_bRestoreOnDeath, 1);
    }
    {
        // Size 1 to 2: the box doubles and the two-pass grace starts; older
        // projects have no grace.
        cStatusTestPlay w;
        cFlowCmd giant = MakeCmd(23, {{1, 5}, {2, 2}});
        StatusOp2Cmd(*w.pMe, giant);
        EXPECT_EQ(w.pMe->m_Def.m_nScale, 2);
        EXPECT_EQ(w.pMe->m_nBoxW, 64);
        EXPECT_EQ(w.pMe->m_nRideAux, 2);
        cStatusTestPlay old;
        SystemData.m_Legacy831 = 1;
        StatusOp2Cmd(*old.pMe, giant);
        EXPECT_EQ(old.pMe->m_Def.m_nScale, 2);
        EXPECT_EQ(old.pMe->m_nRideAux, 0);
    }
    {
        // The screen's automatic scroll with the stored speed: 60 tenths over 2 sub-steps.
        cStatusTestPlay w;
        w.t.stage.m_nAutoScrollSpeedY = 60;
        cFlowCmd on = MakeCmd(23, {{0, kOwnerSystem}, {1, 1}, {2, 1}});
        StatusOp2Cmd(*w.pMe, on);
        EXPECT_EQ(w.t.stage.m_bAutoScrollY, 1);
        EXPECT_DOUBLE_EQ(w.t.world.m_ScrollY.m_dAutoSpeed, 3.0);
        cFlowCmd off = MakeCmd(23, {{0, kOwnerSystem}, {1, 1}, {2, 0}});
        StatusOp2Cmd(*w.pMe, off);
        EXPECT_EQ(w.t.world.m_ScrollY.m_bAutoOn, 0);
        EXPECT_EQ(w.t.stage.m_nAutoScrollSpeedY, 60);
    }
}

} // namespace

namespace {

// One status condition: its fields, the play it is tested in, and whether it holds.
struct tCondCase {
    const char* szName;
    std::function<void(cCond&)> fill;
    std::function<void(cStatusTestPlay&)> setup;
    int32_t bHolds;
};

TEST(StatusOpsTest, StatusConditionTable)
{
    const tCondCase kCases[] = {
        // Percent of the maximum: hp at least 50 % of 30 compares with 15.
        {"hp at least half of 30, with 15",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nOperator = 2;
             c.m_nValue = 50;
             c.m_nPercentMode = 1;
         },
         [](cStatusTestPlay& w) {
             w.pMe->m_Def.m_nMaxHP = 30;
             w.pMe->m_nHp = 15;
         },
         1},
        {"hp at least half of 30, with 14",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nOperator = 2;
             c.m_nValue = 50;
             c.m_nPercentMode = 1;
         },
         [](cStatusTestPlay& w) {
             w.pMe->m_Def.m_nMaxHP = 30;
             w.pMe->m_nHp = 14;
         },
         0},
        // Other statuses have no base: the constant is 0 (inside their ranges).
        {"power above a percentage",
         [](cCond& c) {
             c.m_nItem = STATUS_POWER;
             c.m_nOperator = 4;
             c.m_nValue = 50;
             c.m_nPercentMode = 1;
         },
         [](cStatusTestPlay& w) { w.pMe->m_Def.m_nPower = 1; }, 1},
        // Widths: the constant's low byte (261 -> 5), its low 16 bits (65541 -> 5).
        {"cid as a byte",
         [](cCond& c) {
             c.m_nItem = STATUS_CID;
             c.m_nValue = 261;
         },
         [](cStatusTestPlay& w) { w.pMe->m_Def.m_nCharaId = 5; }, 1},
        {"mark in 16 bits",
         [](cCond& c) {
             c.m_nItem = STATUS_MARK;
             c.m_nValue = 65541;
         },
         [](cStatusTestPlay& w) { w.pMe->m_Def.m_nMarkIcon = 5; }, 1},
        {"power in 32 bits",
         [](cCond& c) {
             c.m_nItem = STATUS_POWER;
             c.m_nValue = 261;
         },
         [](cStatusTestPlay& w) { w.pMe->m_Def.m_nPower = 5; }, 0},
        {"character variable divisible",
         [](cCond& c) {
             c.m_nItem = STATUS_VAR;
             c.m_nIndex = 2;
             c.m_nOperator = 6;
             c.m_nValue = 3;
         },
         [](cStatusTestPlay& w) { w.pMe->m_Vars[2] = -9; }, 1},
        {"sight of another character compares",
         [](cCond& c) {
             c.m_nItem = STATUS_SIGHT;
             c.m_nValue = 4;
         },
         [](cStatusTestPlay& w) { w.pMe->m_Def.m_nSight = 4; }, 1},
        {"status index outside the table",
         [](cCond& c) {
             c.m_nItem = 15;
             c.m_nValue = 4;
         },
         nullptr, 1},
        {"empty slot",
         [](cCond& c) {
             c.m_nSubject = 2;
             c.m_nItem = 15;
         },
         nullptr, 0},
        {"target slot 1",
         [](cCond& c) {
             c.m_nSubject = 1;
             c.m_nItem = STATUS_HP;
             c.m_nValue = 40;
         },
         nullptr, 1},
        // Variables: a percentage of nothing is 0.
        {"common variable",
         [](cCond& c) {
             c.m_nLeftKind = 1;
             c.m_nIndex = 3;
             c.m_nValue = 10;
         },
         [](cStatusTestPlay&) { CommonVars()[3] = 10; }, 1},
        {"common variable as a percentage",
         [](cCond& c) {
             c.m_nLeftKind = 1;
             c.m_nIndex = 3;
             c.m_nValue = 10;
             c.m_nPercentMode = 1;
         },
         [](cStatusTestPlay&) { CommonVars()[3] = 10; }, 0},
        {"stage variable",
         [](cCond& c) {
             c.m_nLeftKind = 1;
             c.m_nLeftVarKind = 1;
             c.m_nIndex = 3;
             c.m_nOperator = 5;
             c.m_nValue = 0;
         },
         [](cStatusTestPlay& w) { w.t.world.m_StageVars[3] = -1; }, 1},
        // System values.
        {"unlimited lives count as 100",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_LIFE;
             c.m_nValue = 100;
         },
         [](cStatusTestPlay&) { GameLives() = kUnlimitedLives; }, 1},
        {"unlimited lives in older projects",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_LIFE;
             c.m_nOperator = 1;
             c.m_nValue = 3;
         },
         [](cStatusTestPlay&) {
             GameLives() = kUnlimitedLives;
             SystemData.m_Legacy819 = 1;
         },
         0},
        {"no time limit reads as 0",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_TIME;
             c.m_nValue = 0;
         },
         [](cStatusTestPlay& w) {
             w.t.world.m_nTimeLeft = 999;
             w.t.world.m_bNoTimeLimit = 1;
         },
         1},
        {"a count above 999 reads as 999",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_TIME;
             c.m_nValue = 999;
         },
         [](cStatusTestPlay& w) { w.t.world.m_nTimeLeft = 1500; },
         1},
        {"score against a percentage",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_SCORE;
             c.m_nValue = 50;
             c.m_nPercentMode = 1;
         },
         [](cStatusTestPlay&) { GameScore() = 0; }, 1},
        // Value sources.
        {"value from foe's hp",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nOperator = 4;
             c.m_nRightSource = 2;
             c.m_nRightSubject = 1;
             c.m_nRightItem = STATUS_HP;
         },
         nullptr, 1},
        {"value from an empty slot",
         [](cCond& c) {
             c.m_nItem = 15;
             c.m_nRightSource = 2;
             c.m_nRightSubject = 3;
             c.m_nRightItem = STATUS_HP;
         },
         nullptr, 0},
        {"value from a non-hero's sight",
         [](cCond& c) {
             c.m_nItem = 15;
             c.m_nRightSource = 2;
             c.m_nRightSubject = 1;
             c.m_nRightItem = STATUS_SIGHT;
         },
         nullptr, 0},
        {"value from a variable",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nRightSource = 3;
             c.m_nRightVarKind = 0;
             c.m_nRightIndex = 9;
         },
         [](cStatusTestPlay&) { CommonVars()[9] = 80; }, 1},
        // A value that names nothing reads 0 and is compared: hp 0 equals it.
        {"unknown value source reads 0",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nValue = 5;
             c.m_nRightSource = 4;
         },
         [](cStatusTestPlay& w) { w.pMe->m_nHp = 0; }, 1},
        {"value from a status outside the table reads 0",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nRightSource = 2;
             c.m_nRightItem = STATUS_COUNT;
         },
         [](cStatusTestPlay& w) { w.pMe->m_nHp = 0; }, 1},
        {"value from a system value outside the five reads 0",
         [](cCond& c) {
             c.m_nItem = STATUS_HP;
             c.m_nRightSource = 2;
             c.m_nRightSubject = kOwnerSystem;
             c.m_nRightItem = SYSVAL_COUNT;
         },
         [](cStatusTestPlay& w) { w.pMe->m_nHp = 0; }, 1},
        // A system value outside the five on the compared side reads 0 as well.
        {"compared system value outside the five, with 3",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_COUNT;
             c.m_nValue = 3;
         },
         nullptr, 0},
        {"compared system value outside the five, with 0",
         [](cCond& c) {
             c.m_nSubject = kOwnerSystem;
             c.m_nItem = SYSVAL_COUNT;
             c.m_nValue = 0;
         },
         nullptr, 1},
    };
    for (const tCondCase& test : kCases) {
        SCOPED_TRACE(test.szName);
        cStatusTestPlay w;
        if (test.setup) test.setup(w);
        cCond cond;
        test.fill(cond);
        EXPECT_EQ(EvalStatusCond(cond, *w.pMe), test.bHolds);
    }
}

TEST(StatusOpsTest, StatusConditionStoresItsValue)
{
    cStatusTestPlay w;
    cCond cond;
    cond.m_nItem = STATUS_HP;
    cond.m_nRightSource = 2;
    cond.m_nRightSubject = 1;
    cond.m_nRightItem = STATUS_HP;
    EvalStatusCond(cond, *w.pMe);
    EXPECT_EQ(cond.m_nValue, 40); // foe's hit points
    cRandom expect(w.t.world.m_Random.State());
    cond.m_nRightSource = 1;
    cond.m_nRandLow = 10;
    cond.m_nRandHigh = 1;
    EvalStatusCond(cond, *w.pMe);
    EXPECT_EQ(cond.m_nValue, 1 + expect.Next() % 10);
}

} // namespace

namespace {

// The score and the lives that flows read and change are the play progress's
// score of the current play and its lives left: the status operation, the
// status condition and the expression's "score" and "life". The game's score
// (the plays added up) and the total of best scores are other members and
// stay as they are.
TEST(StatusOpsTest, FlowsSeeTheScoreOfThePlayAndTheLivesLeft)
{
    struct tCase {
        const char* szName;
        std::function<void(cStatusTestPlay&)> run;
        int32_t nScore, nLives, nPower; // afterwards
    };
    const tCase kCases[] = {
        {"status operation adds to the score",
         [](cStatusTestPlay& w) {
             cFlowCmd cmd = MakeCmd(22, {{3, kOwnerSystem}, {4, SYSVAL_SCORE}, {5, OP_ADD}, {7, 10}});
             StatusOpCmd(*w.pMe, cmd);
         },
         1244, 4, 0},
        {"status operation adds a life",
         [](cStatusTestPlay& w) {
             cFlowCmd cmd = MakeCmd(22, {{3, kOwnerSystem}, {4, SYSVAL_LIFE}, {5, OP_ADD}, {7, 1}});
             StatusOpCmd(*w.pMe, cmd);
         },
         1234, 5, 0},
        {"status operation reads the score",
         [](cStatusTestPlay& w) {
             cFlowCmd cmd = MakeCmd(22, {{4, STATUS_POWER}, {6, 2}, {12, kOwnerSystem}, {13, SYSVAL_SCORE}});
             StatusOpCmd(*w.pMe, cmd);
         },
         1234, 4, 1234},
        {"status operation reads the lives",
         [](cStatusTestPlay& w) {
             cFlowCmd cmd = MakeCmd(22, {{4, STATUS_POWER}, {6, 2}, {12, kOwnerSystem}, {13, SYSVAL_LIFE}});
             StatusOpCmd(*w.pMe, cmd);
         },
         1234, 4, 4},
        {"status condition compares the score and the lives",
         [](cStatusTestPlay& w) {
             cCond cond;
             cond.m_nSubject = kOwnerSystem;
             cond.m_nItem = SYSVAL_SCORE;
             cond.m_nValue = 1234;
             w.pMe->m_Def.m_nPower = EvalStatusCond(cond, *w.pMe);
             cond.m_nItem = SYSVAL_LIFE;
             cond.m_nValue = 4;
             w.pMe->m_Def.m_nPower += 10 * EvalStatusCond(cond, *w.pMe);
         },
         1234, 4, 11},
        {"expression",
         [](cStatusTestPlay& w) {
             EvalCode("score = score + 1", *w.pMe);
             EvalCode("life = life - 1", *w.pMe);
             EvalCode("my.power = score", *w.pMe);
         },
         1235, 3, 1235},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        cStatusTestPlay w;
        SaveData.m_nScore = 1234;
        SaveData.m_nGameScore = 50000;
        SaveData.m_nTotalScore = 70000;
        SaveData.m_nLives = 4;
        w.pMe->m_Def.m_nPower = 0;
        c.run(w);
        EXPECT_EQ(SaveData.m_nScore, c.nScore);
        EXPECT_EQ(SaveData.m_nLives, c.nLives);
        EXPECT_EQ(w.pMe->m_Def.m_nPower, c.nPower);
        EXPECT_EQ(SaveData.m_nGameScore, 50000);
        EXPECT_EQ(SaveData.m_nTotalScore, 70000);
    }
    SaveData.m_nGameScore = SaveData.m_nTotalScore = 0;
}

} // namespace
