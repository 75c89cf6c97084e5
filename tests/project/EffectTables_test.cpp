#include "project/EffectTables.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "project/Database.h"
#include "support/TestEnv.h"

namespace {

// A stand-in for the play's set-up: binds the instance to its definition
// and, reversed, swaps start and end in the working copy as the play does.
void InitChara(cCharaEffect& effect, int32_t n, int32_t bReversed)
{
    cCharaEffectDef& def = bReversed ? Database.m_vCharaEffectWork.At(n) : Database.m_vCharaEffect.At(n);
    if (bReversed) std::swap(def.m_nParam[2], def.m_nParam[3]);
    effect.m_nNumber = static_cast<int16_t>(n);
    effect.m_pDef = &def;
    effect.m_nStart = def.m_nParam[2];
    effect.m_nEnd = def.m_nParam[3];
}

void InitScr(cScreenEffect& effect, int32_t n, int32_t bReversed)
{
    effect.m_pDef = bReversed ? &Database.m_vScrEffectWork.At(n) : &Database.m_vScrEffect.At(n);
    effect.m_nNumber = static_cast<int16_t>(n);
}

class cEffectTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.OpenReport();
        Database.m_vCharaEffect.resize(5);
        for (int32_t i = 0; i < 5; ++i) {
            Database.m_vCharaEffect[i].m_nKind = i;
            Database.m_vCharaEffect[i].m_nParam[2] = 10 * i;
            Database.m_vCharaEffect[i].m_nParam[3] = 10 * i + 5;
        }
        Database.m_vScrEffect.resize(3);
        Database.MakeEffectWorkCopies();
    }
    void TearDown() override
    {
        SetCharaEffectInit(nullptr);
        SetScrEffectInit(nullptr);
        Database.SetDefaults();
    }

    tw_test::cTempGameFolder m_folder;
};

TEST_F(cEffectTables, OnePrototypePerDefinitionInEachDirection)
{
    SetCharaEffectInit(InitChara);
    SetScrEffectInit(InitScr);
    tEffectTables<cCharaEffect> chara;
    chara.vForward.resize(9);
    BuildCharaEffectTables(chara.vForward, chara.vReversed);
    ASSERT_EQ(chara.vForward.size(), 5u);
    ASSERT_EQ(chara.vReversed.size(), 5u);
    // Instance 3 of the reversed table comes from record 3 of the working copies.
    EXPECT_EQ(chara.vReversed[3].m_pDef, &Database.m_vCharaEffectWork[3]);
    EXPECT_EQ(chara.vReversed[3].m_nStart, 35);
    EXPECT_EQ(chara.vReversed[3].m_nEnd, 30);
    EXPECT_EQ(chara.vForward[3].m_pDef, &Database.m_vCharaEffect[3]);
    EXPECT_EQ(chara.vForward[3].m_nStart, 30);
    // The loaded definitions stay as they were.
    EXPECT_EQ(Database.m_vCharaEffect[3].m_nParam[2], 30);

    tEffectTables<cScreenEffect> scr;
    BuildScrEffectTables(scr.vForward, scr.vReversed);
    ASSERT_EQ(scr.vForward.size(), 3u);
    EXPECT_EQ(scr.vReversed[2].m_pDef, &Database.m_vScrEffectWork[2]);
    EXPECT_EQ(scr.vForward[2].m_nNumber, 2);
}

TEST_F(cEffectTables, WithoutTheSetUpThePrototypesStayZeroAndTheLogSaysSo)
{
    tEffectTables<cCharaEffect> chara;
    BuildCharaEffectTables(chara.vForward, chara.vReversed);
    ASSERT_EQ(chara.vReversed.size(), 5u);
    EXPECT_EQ(chara.vReversed[4].m_pDef, nullptr);
    EXPECT_EQ(chara.vReversed[4].m_dStep, 0.0);
    tEffectTables<cScreenEffect> scr;
    BuildScrEffectTables(scr.vForward, scr.vReversed);
    EXPECT_EQ(scr.vForward.size(), 3u);
    const std::string report = m_folder.ReportText();
    EXPECT_NE(report.find("character effects: no effect set-up is registered; 5 prototypes"), std::string::npos);
    EXPECT_NE(report.find("screen effects: no effect set-up is registered; 3 prototypes"), std::string::npos);
}

} // namespace
