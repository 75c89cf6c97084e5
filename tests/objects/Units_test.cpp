#include "objects/Units.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ObjTestWorld.h"
#include "objects/Chara.h"
#include "stagedata/Stage.h"

TEST(Units, SubStepValuesBySpeedLevel)
{
    // b = level for 1..10, level - 10 for 11..19; limit per frame 6b, 60 for
    // 11..19; gravity G / b^2 with G = 0.8.
    struct Case {
        int32_t nLevel, b;
        double dLimitFrame, dLimitStep, dGravity;
    } cases[] = {
        {1, 1, 6, 6, 0.8}, {2, 2, 12, 6, 0.2}, {4, 4, 24, 6, 0.05},
        {10, 10, 60, 6, 0.8 / 100}, {12, 2, 60, 30, 0.2},
    };
    for (const Case& c : cases) {
        cStage stage;
        stage.m_dGravity = 0.8;
        stage.SetSpeedLevel(c.nLevel);
        EXPECT_EQ(stage.m_nSubSteps, c.b) << c.nLevel;
        EXPECT_EQ(stage.m_nTimeUnit, 6 * c.b);
        EXPECT_EQ(stage.m_dSpeedLimit, c.dLimitFrame);
        EXPECT_EQ(stage.m_dSpeedLimitPerStep, c.dLimitStep);
        EXPECT_DOUBLE_EQ(stage.m_dGravityPerStep, c.dGravity);
        EXPECT_EQ(stage.m_nSubSteps8, 8 * c.b);
    }
}

TEST(Units, ConversionsBySpeedLevel)
{
    struct Case {
        int32_t nLevel;
        double dSpeed240, dTenths15, dAccel50;
    } cases[] = {
        // 240 dots/s: 240 / b / 60; 15 tenths of a dot per frame: 1.5 / b;
        // 50 hundredths per frame squared: 0.5 / b^2.
        {1, 4.0, 1.5, 0.5}, {2, 2.0, 0.75, 0.125}, {4, 1.0, 0.375, 0.03125}, {10, 0.4, 0.15, 0.005},
    };
    for (const Case& c : cases) {
        cStage stage;
        stage.SetSpeedLevel(c.nLevel);
        EXPECT_DOUBLE_EQ(SpeedToStep(stage, 240), c.dSpeed240) << c.nLevel;
        EXPECT_DOUBLE_EQ(TenthsToStep(stage, 15), c.dTenths15) << c.nLevel;
        EXPECT_DOUBLE_EQ(PercentAccelToStep(stage, 50), c.dAccel50) << c.nLevel;
    }
    // The division by b comes first: 1 / 3 x (1/60), rounded in that order.
    cStage stage;
    stage.SetSpeedLevel(3);
    EXPECT_EQ(SpeedToStep(stage, 1.0), 1.0 / 3.0 * 0.016666666666666666);
    EXPECT_EQ(HblToDot(-3), -48);
    EXPECT_EQ(HblToDot(127), 2032);
}

TEST(Units, JumpSpeedAndTime)
{
    // Level 4, G = 1.0: g = 1/16. A height of 64 dots:
    // s0 = (-0.0625 - sqrt(0.0625 x 512.0625)) x 0.5 = -2.85985 for a computer-
    // controlled character, x (0.99 - 0.025) = x 0.965 for a player's one.
    cObjTestWorld t(20, 15, 4, 1.0);
    cChara chara(t.world);
    chara.m_nControl = 1;
    const double s0 = (-0.0625 - std::sqrt(0.0625 * 512.0625)) * 0.5;
    EXPECT_EQ(chara.JumpSpeedForHeight(64), s0);
    EXPECT_NEAR(s0, -2.85985, 1e-5);
    EXPECT_EQ(chara.JumpSpeedForHbl(4), s0);
    chara.m_nControl = 0;
    EXPECT_EQ(chara.JumpSpeedForHeight(64), s0 * (0.99 - 1.0 * 0.025));
    // Rise: trunc(4 + 2.85985 / 0.0625) = trunc(49.76) = 49 sub-steps; in
    // tenths 49 / 4 / 6 + 1 = 3.
    chara.m_nControl = 1;
    EXPECT_EQ(RiseSteps(t.stage, s0), 49);
    EXPECT_EQ(chara.JumpTimeForHbl(4), 3);
}
