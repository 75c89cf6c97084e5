// The condition engine: the comparison by operator code, the list modes, the
// condition kinds, and the character's status, state and area conditions.
#include <gtest/gtest.h>

#include <climits>

#include "flow/FlowTestWorld.h"
#include "objects/CharaDef.h"
#include "stagedata/Cond.h"

namespace {

TEST(CompareByOp, OperatorTable)
{
    struct Case {
        int32_t a, b, op, expected;
    };
    const Case cases[] = {
        {3, 3, 0, 1},   {3, 4, 0, 0},   {3, 4, 1, 1},   {3, 3, 1, 0},
        {4, 4, 2, 1},   {3, 4, 2, 0},   {4, 4, 3, 1},   {5, 4, 3, 0},
        {5, 4, 4, 1},   {4, 4, 4, 0},   {3, 4, 5, 1},   {4, 4, 5, 0},
        // Divisible: b = 0 always holds for 6 and never for 7; the absolute
        // value is divided, and the remainder keeps the dividend's sign.
        {17, 0, 6, 1},  {17, 0, 7, 0},  {-9, 3, 6, 1},  {-9, 3, 7, 0},
        {-9, -4, 7, 1}, {-9, -4, 6, 0}, {10, 4, 6, 0},  {8, -4, 6, 1},
        {INT_MIN, -1, 6, 1}, {INT_MIN, 3, 7, 1},
        // Unknown codes never hold.
        {1, 1, 8, 0},   {1, 1, -1, 0},  {1, 1, 127, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareByOp(c.a, c.b, c.op), c.expected) << c.a << " op " << c.op << " " << c.b;
}

cCond VarCond(int32_t nKind, int32_t nIndex, int32_t nOp, int32_t nValue)
{
    cCond cond;
    cond.m_nKind = static_cast<int8_t>(nKind);
    cond.m_nIndex = static_cast<int16_t>(nIndex);
    cond.m_nOperator = static_cast<int8_t>(nOp);
    cond.m_nValue = nValue;
    return cond;
}

struct CondEngine : ::testing::Test {
    cFlowTestWorld tw;
    cChara& chara = tw.AddChara({});
    const cCond kTrue = VarCond(2, 0, 0, 0);  // stage variable 0 = 0
    const cCond kFalse = VarCond(2, 0, 1, 0); // stage variable 0 != 0

    int32_t List(std::initializer_list<cCond> conds, int32_t nMode)
    {
        cCheckedVector<cCond> v;
        for (const cCond& c : conds) v.push_back(c);
        return CheckCondList(tw.world, v, nMode, &chara);
    }
};

TEST_F(CondEngine, ListModes)
{
    struct Case {
        std::initializer_list<cCond> conds;
        int32_t mode, expected;
    };
    const Case cases[] = {
        {{}, 0, 1},
        {{}, 1, 0},
        {{}, 2, 0},
        {{kTrue, kTrue}, 0, 1},
        {{kTrue, kFalse}, 0, 0},
        {{kFalse, kTrue}, 1, 1},
        {{kFalse, kFalse}, 1, 0},
        {{kTrue}, 2, 0},
        {{kTrue}, -1, 0},
        // Kinds 0 and 8 are false, so they fail an all-list.
        {{kTrue, VarCond(0, 0, 0, 0)}, 0, 0},
        {{kTrue, VarCond(8, 0, 0, 0)}, 0, 0},
        {{VarCond(8, 0, 0, 0), kTrue}, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(List(c.conds, c.mode), c.expected) << "mode " << c.mode;
}

TEST_F(CondEngine, VariablesAndTheirIndexChecks)
{
    tw.world.m_StageVars[7] = 12;
    chara.m_Vars[0] = 4;
    chara.m_Vars[3] = -2;
    cCond c = VarCond(2, 7, 2, 12);
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    c = VarCond(3, 3, 5, 0);
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    // Character variable 9 does not exist: element 0 is read after the report.
    c = VarCond(3, 9, 0, 4);
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    c = VarCond(2, -1, 0, 12);
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    // Conditions about a character fail without one.
    c = VarCond(3, 3, 5, 0);
    EXPECT_EQ(EvalCond(tw.world, c, nullptr), 0);
}

TEST_F(CondEngine, StatusAndStateOfACharacterAndItsTargets)
{
    cChara& other = tw.AddChara({}, 2);
    chara.SetTargetSlot(1, &other, 1);
    DefFixedDirection(other.m_Def) = 1;
    other.m_Def.m_nScale = 3;
    cCond c;
    c.m_nKind = 5;
    c.m_nSubject = 2; // target slot 1
    c.m_nItem = 2;    // fixed direction
    c.m_nIndex = 1;
    c.m_nOperator = 0;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    c.m_nItem = 5; // giant scale
    c.m_nIndex = 2;
    c.m_nOperator = 4;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    c.m_nSubject = 3; // empty slot
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    c.m_nSubject = 0;
    c.m_nItem = 9; // nothing to compare
    c.m_nOperator = 1;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);

    // State: facing, with the mode turning the result round; an empty slot
    // fails whatever the mode.
    cCond s;
    s.m_nKind = 6;
    s.m_nSubject = 0;
    s.m_nItem = 0; // faces left
    chara.m_nFacing = 0;
    EXPECT_EQ(EvalCond(tw.world, s, &chara), 1);
    s.m_nOperator = 1;
    EXPECT_EQ(EvalCond(tw.world, s, &chara), 0);
    s.m_nSubject = 4;
    EXPECT_EQ(EvalCond(tw.world, s, &chara), 0);
    s.m_nItem = 4; // the slot holds a living character
    EXPECT_EQ(EvalCond(tw.world, s, &chara), 1);
    s.m_nOperator = 0;
    s.m_nSubject = 2;
    EXPECT_EQ(EvalCond(tw.world, s, &chara), 1);
    other.m_bDying = 1;
    EXPECT_EQ(EvalCond(tw.world, s, &chara), 0);
}

TEST_F(CondEngine, AreaInFrontOfACharacterFacingLeftIsOnItsLeft)
{
    // Two 32-dot pictures on one row; the own one at screen x 200..231.
    // Kind 1 (in front) of 2 half blocks = 32 dots: facing left it covers
    // [200 - 32, 216] (up to the own centre), so the other
    // at 150..181 is inside it and the same other at 250..281 is not.
    cChara& other = tw.AddChara({}, 2);
    chara.SetTargetSlot(0, &other, 1);
    for (cCharaBase* p : {static_cast<cCharaBase*>(&chara), static_cast<cCharaBase*>(&other)}) {
        p->m_nDrawW = p->m_nDrawH = 32;
        p->m_nBoxW = p->m_nBoxH = 32;
        p->m_nDrawOffX = p->m_nDrawOffY = 0;
        p->m_dY = 320;
    }
    // Screen x = position - scroll (320 at the left end of the stage).
    tw.world.m_ScrollX.m_dPos = 320;
    tw.world.m_ScrollY.m_dPos = 320;
    chara.m_dX = 520;
    chara.m_nFacing = 0;
    cCond c;
    c.m_nKind = 7;
    c.m_nSubject = 1;
    c.m_nMeasure = 1;
    c.m_nValue = 2;
    c.m_nOperator = 0;
    other.m_dX = 470;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    other.m_dX = 570;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    // Facing right the front is the other side.
    chara.m_nFacing = 1;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    other.m_dX = 470;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    // The range's edges are 32-bit sums: 134,217,721 half blocks are
    // 2,147,483,536 dots, and the far edge 216 + 16 + that wraps to
    // -2,147,483,528, below the other at 250.
    other.m_dX = 570;
    c.m_nValue = 134217721;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    c.m_nValue = 2;
    other.m_dX = 470;
    // Mode 1 negates; other modes never hold.
    c.m_nOperator = 1;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
    c.m_nOperator = 2;
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    // Within a distance (kind 6) of the box centres: 50 dots apart.
    c.m_nOperator = 0;
    c.m_nMeasure = 6;
    c.m_nValue = 3; // 48 dots
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 0);
    c.m_nRightIndex = 2; // 50 dots
    EXPECT_EQ(EvalCond(tw.world, c, &chara), 1);
}

TEST(JudgeRange, BothWaysAndOneWay)
{
    int64_t lo = 0;
    int64_t hi = 0;
    // Edge 100, size 32, centre 116.
    cStageObj::JudgeRange(100, 32, 10, 10, 1, lo, hi);
    EXPECT_EQ(lo, 90);
    EXPECT_EQ(hi, 142);
    cStageObj::JudgeRange(100, 32, 0, 10, 1, lo, hi);
    EXPECT_EQ(lo, 116);
    EXPECT_EQ(hi, 142);
    cStageObj::JudgeRange(100, 32, 0, 0, 1, lo, hi);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 132);
    cStageObj::JudgeRange(100, 32, 10, 0, 0, lo, hi);
    EXPECT_EQ(lo, 90);
    EXPECT_EQ(hi, 116);
    cStageObj::JudgeRange(100, 32, 0, 10, 0, lo, hi);
    EXPECT_EQ(lo, 116);
    EXPECT_EQ(hi, 142);
}

} // namespace
