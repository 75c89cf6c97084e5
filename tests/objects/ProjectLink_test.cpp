#include "objects/ProjectLink.h"

#include <gtest/gtest.h>

#include "project/SaveData.h"

namespace {

TEST(ProjectLink, DeathScoresGoToThePlaysScoreWithinItsRange)
{
    const cSaveData saved = SaveData;
    struct tCase {
        int32_t nBefore, nAdd, nAfter;
    };
    for (const tCase& c : {tCase{100, 250, 350}, tCase{999990, 20, 999999}, tCase{30, -50, 0},
                           tCase{0, INT32_MIN, 0}, tCase{999999, INT32_MAX, 999999}}) {
        SaveData.m_nScore = c.nBefore;
        AddGameScore(c.nAdd);
        EXPECT_EQ(SaveData.m_nScore, c.nAfter) << c.nBefore << " + " << c.nAdd;
    }
    SaveData = saved;
}

TEST(ProjectLink, CommonVariablesAreTheGamesProgress)
{
    const cSaveData saved = SaveData;
    SaveData.m_vCommonVar.assign(1001, 0);
    CommonVar(1000) = 7;
    EXPECT_EQ(SaveData.m_vCommonVar[1000], 7);
    SaveData.m_vCommonVar[3] = -4;
    EXPECT_EQ(CommonVar(3), -4);
    SaveData = saved;
}

} // namespace
