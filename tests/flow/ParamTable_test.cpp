#include "flow/ParamTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "StatusTestPlay.h"
#include "stagedata/FlowCmd.h"

namespace {

struct ParamTableTest : ::testing::Test {
    ParamTableTest() { InitParamTable(); }
};

TEST_F(ParamTableTest, GroupsPerKind)
{
    ASSERT_EQ(ParamTable.size(), 40u);
    const std::vector<size_t> vSizes = {0, 0, 6, 0, 0, 6, 6, 0, 0, 0, 0, 29, 4, 6, 8, 7, 0, 5, 0, 5,
                                        6, 3, 2, 0, 1, 0, 2, 0, 0, 5, 0, 0,  6, 4, 1, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < 40; ++k)
        EXPECT_EQ(ParamTable[k].size(), vSizes[k]) << "kind " << k;
    EXPECT_EQ(ParamTable[11][18].m_strName, "\x91\xAC\x93x"); // 速度
    EXPECT_EQ(ParamTable[11][18].m_nMin, -200);
    EXPECT_EQ(ParamTable[11][18].m_nMax, 200);
    EXPECT_EQ(ParamTable[11][27].m_strName, "\x88\xD0\x97\xCD"); // 威力
    EXPECT_EQ(ParamTable[11][27].m_nMin, -999999);
    EXPECT_EQ(ParamTable[11][2].m_nMax, INT32_MAX);
    EXPECT_EQ(ParamTable[34][0].m_strName, "\x94w\x8Ci\x94\xD4\x8D\x86"); // 背景番号
    EXPECT_EQ(ParamTable[34][0].m_nMin, 1);
    EXPECT_EQ(ParamTable[34][0].m_nMax, 8);
    // Built again it is the same table, not a longer one.
    InitParamTable();
    EXPECT_EQ(ParamTable[11].size(), 29u);
}

cFlowCmd ShotCmd(int16_t nSpeed, int32_t nPower, int8_t nShotKind = 0, int8_t nMoveKind = 0)
{
    cFlowCmd cmd;
    cmd.m_nKind = 11;
    cmd.m_vParam.assign(4, 0);
    cmd.m_pShot = std::make_shared<cEdShot>();
    cmd.m_pShot->m_nSpeed = nSpeed;
    cmd.m_pShot->m_nPower = nPower;
    cmd.m_pShot->m_nShotKind = nShotKind;
    cmd.m_pShot->m_nMoveKind = nMoveKind;
    return cmd;
}

cFlowCmd PlainCmd(int8_t nKind, std::vector<int32_t> vParam)
{
    cFlowCmd cmd;
    cmd.m_nKind = nKind;
    cmd.m_vParam.assign(vParam.begin(), vParam.end());
    return cmd;
}

cArrangeEntry Entry(std::vector<int32_t> v) { return cArrangeEntry(v.begin(), v.end()); }

struct tArrangeCase {
    const char* szName;
    std::function<cFlowCmd()> make;
    std::vector<int32_t> vEntry; // kind, index, operator, source, operand index
    std::function<int32_t(cFlowCmd&)> probe;
    int32_t nExpect;
};

TEST_F(ParamTableTest, ChangeParamTable)
{
    auto Speed = [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nSpeed}; };
    auto Power = [](cFlowCmd& c) { return c.m_pShot->m_nPower; };
    auto P = [](int n) { return [n](cFlowCmd& c) { return c.m_vParam[static_cast<size_t>(n)]; }; };
    // Operands: stage variable 5 = 300, 6 = 0, 7 = 3, 8 = 50, 9 = 5000, 10 = 100000; common 2 = 40;
    // character variables 0 = 11, 1 = -4.
    const tArrangeCase kCases[] = {
        {"speed plus 300 clamped", [] { return ShotCmd(50, 0); }, {11, 18, 1, 1, 5}, Speed, 200},
        {"power multiplied past 32 bits", [] { return ShotCmd(0, 500000); }, {11, 27, 3, 1, 9}, Power, 999999},
        {"negative power multiplied", [] { return ShotCmd(0, -500000); }, {11, 27, 3, 1, 9}, Power, -999999},
        {"divide by 0 unchanged", [] { return ShotCmd(0, -7); }, {11, 27, 4, 1, 6}, Power, -7},
        {"remainder by 0 unchanged", [] { return ShotCmd(0, -7); }, {11, 27, 5, 1, 6}, Power, -7},
        {"remainder with the sign of the value", [] { return ShotCmd(0, -7); }, {11, 27, 5, 1, 7}, Power, -1},
        {"divide toward zero", [] { return ShotCmd(0, -7); }, {11, 27, 4, 1, 7}, Power, -2},
        {"percent", [] { return ShotCmd(0, 150); }, {11, 27, 6, 1, 8}, Power, 75},
        {"percent half away from zero", [] { return ShotCmd(0, -3); }, {11, 27, 6, 1, 8}, Power, -2},
        {"set from a common variable", [] { return ShotCmd(0, 1); }, {11, 27, 0, 0, 2}, Power, 40},
        {"subtract a character variable", [] { return ShotCmd(0, 1); }, {11, 27, 2, 2, 1}, Power, 5},
        {"character variable 0 counts", [] { return ShotCmd(0, 1); }, {11, 27, 0, 2, 0}, Power, 11},
        {"common variable 0 does not", [] { return ShotCmd(0, 1); }, {11, 27, 0, 0, 0}, Power, 1},
        {"stage variable 0 does not", [] { return ShotCmd(0, 1); }, {11, 27, 0, 1, 0}, Power, 1},
        {"stage variable past the end", [] { return ShotCmd(0, 1); }, {11, 27, 0, 1, 1000}, Power, 1},
        {"character variable past the end", [] { return ShotCmd(0, 1); }, {11, 27, 0, 2, 9}, Power, 1},
        {"unknown operand source", [] { return ShotCmd(0, 1); }, {11, 27, 0, 3, 5}, Power, 1},
        {"unknown operator only clamps", [] { return ShotCmd(500, 1); }, {11, 18, 9, 1, 5}, Speed, 200},
        {"other kind: discarded", [] { return ShotCmd(50, 0); }, {12, 18, 1, 1, 5}, Speed, 50},
        {"short entry: nothing", [] { return ShotCmd(50, 0); }, {11, 18, 1, 1}, Speed, 50},
        // The pattern's own limits: "落雷" parameters are 0..40, 1..50, 0..40; "直進A" has one.
        {"pattern parameter 1",
         [] { return ShotCmd(0, 0, 3); },
         {11, 2, 0, 1, 5},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nKindParam[0]}; },
         40},
        {"pattern parameter 2",
         [] { return ShotCmd(0, 0, 3); },
         {11, 3, 0, 1, 6},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nKindParam[1]}; },
         1},
        {"absent pattern parameter",
         [] { return ShotCmd(0, 0, 0); },
         {11, 4, 0, 1, 5},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nKindParam[2]}; },
         0},
        {"pattern outside its table",
         [] { return ShotCmd(0, 0, 9); },
         {11, 2, 0, 1, 5},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nKindParam[0]}; },
         300},
        // Without a row, the general 0..2147483647 within the field's 16 bits.
        {"pattern outside its table, past 16 bits",
         [] { return ShotCmd(0, 0, 9); },
         {11, 2, 0, 1, 10},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nKindParam[0]}; },
         32767},
        {"movement outside its table, past 16 bits",
         [] { return ShotCmd(0, 0, 0, 10); },
         {11, 16, 0, 1, 10},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nMoveParam[1]}; },
         32767},
        // "ウェーブ" movement: 0..100 for its first parameter.
        {"movement parameter",
         [] { return ShotCmd(0, 0, 0, 8); },
         {11, 15, 0, 1, 5},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nMoveParam[0]}; },
         100},
        {"summon pattern parameter",
         [] {
             cFlowCmd c = ShotCmd(0, 0, 5);
             c.m_nKind = 13;
             return c;
         },
         {13, 0, 0, 1, 5},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nKindParam[0]}; },
         40},
        {"count 8-bit",
         [] { return ShotCmd(0, 0); },
         {11, 5, 0, 1, 5},
         [](cFlowCmd& c) { return int32_t{c.m_pShot->m_nShots}; },
         127},
        // Plain parameters.
        {"screen colour strength",
         [] {
             return PlainCmd(33, {0, 0, 0, 10, 0, 0, 0, 0});
         },
         {33, 3, 1, 1, 5},
         P(3),
         100},
        {"random bounds", [] { return PlainCmd(22, std::vector<int32_t>(18, 0)); }, {22, 1, 0, 1, 5}, P(9), 300},
        {"message id", [] { return PlainCmd(19, std::vector<int32_t>(16, 0)); }, {19, 0, 0, 1, 5}, P(13), 300},
        {"stage clear number", [] { return PlainCmd(17, std::vector<int32_t>(10, 0)); }, {17, 0, 0, 1, 5}, P(1), 99},
        // The stage's own bitmaps (kind 4) keep the graphic inside their list, empty here.
        {"own bitmap graphic",
         [] {
             return PlainCmd(26, {4, 50, 0});
         },
         {26, 0, 1, 1, 7},
         P(1),
         1},
        {"sheet graphic",
         [] {
             return PlainCmd(26, {1, 50, 0});
         },
         {26, 0, 1, 1, 5},
         P(1),
         119},
        {"graphic offset",
         [] {
             return PlainCmd(26, {4, 50, 0});
         },
         {26, 1, 0, 1, 7},
         P(2),
         3},
        // Kinds with nothing to arrange, and a command without its movement part.
        {"kind 3",
         [] {
             return PlainCmd(3, {5, 5});
         },
         {3, 0, 0, 1, 5},
         P(0),
         5},
        {"kind 1",
         [] {
             return PlainCmd(1, {5, 5});
         },
         {1, 0, 0, 1, 5},
         P(0),
         5},
        {"movement without its part", [] { return PlainCmd(2, {5}); }, {2, 0, 0, 1, 5}, P(0), 5},
        {"hero numbering",
         [] {
             cFlowCmd c = PlainCmd(7, std::vector<int32_t>(18, 0));
             c.m_nNumbering = cFlowCmd::kShortNumbering;
             return c;
         },
         {22, 0, 0, 1, 7},
         P(8),
         3},
    };

    for (const tArrangeCase& test : kCases) {
        SCOPED_TRACE(test.szName);
        cStatusTestPlay w;
        w.t.world.m_StageVars[5] = 300;
        w.t.world.m_StageVars[7] = 3;
        w.t.world.m_StageVars[8] = 50;
        w.t.world.m_StageVars[9] = 5000;
        w.t.world.m_StageVars[10] = 100000;
        CommonVars()[2] = 40;
        w.pMe->m_Vars[0] = 11;
        w.pMe->m_Vars[1] = -4;
        cFlowCmd cmd = test.make();
        ChangeParam(cmd, Entry(test.vEntry), *w.pMe);
        EXPECT_EQ(test.probe(cmd), test.nExpect);
    }
}

TEST_F(ParamTableTest, MovementFieldsAndAnIndexOutsideTheGroup)
{
    cStatusTestPlay w;
    w.t.world.m_StageVars[1] = 700;
    cFlowCmd cmd = PlainCmd(6, {});
    cmd.m_pMove = std::make_shared<cEdMove>();
    ChangeParam(cmd, Entry({6, 0, 0, 1, 1}), *w.pMe); // slackness 0..10
    ChangeParam(cmd, Entry({6, 5, 0, 1, 1}), *w.pMe); // target Y dots -640..640
    EXPECT_EQ(cmd.m_pMove->m_nRadius, 10);
    EXPECT_EQ(cmd.m_pMove->m_nTargetYDots, 640);
    // Index 6 has no place: reported by the checked access, nothing changes.
    const cEdMove before = *cmd.m_pMove;
    ChangeParam(cmd, Entry({6, 6, 0, 1, 1}), *w.pMe);
    EXPECT_EQ(cmd.m_pMove->m_nTargetYDots, before.m_nTargetYDots);
    EXPECT_EQ(cmd.m_pMove->m_nRadius, before.m_nRadius);
}

TEST_F(ParamTableTest, QueueAndApplyInOrder)
{
    cStatusTestPlay w;
    w.t.world.m_StageVars[1] = 10;
    w.t.world.m_StageVars[2] = 3;
    cFlowRun run;
    // Without a current flow run the arrange command does nothing.
    cFlowCmd add = PlainCmd(38, {11, 27, 1, 1, 1});
    ArrangeCmd(*w.pMe, add);
    EXPECT_TRUE(run.m_lArrange.empty());
    // Two entries applied in queue order: (5 + 10) x 3 = 45, not 5 + 30.
    w.t.world.m_pCurFlowRun = &run;
    cFlowCmd mul = PlainCmd(38, {11, 27, 3, 1, 2});
    ArrangeCmd(*w.pMe, add);
    ArrangeCmd(*w.pMe, mul);
    ASSERT_EQ(run.m_lArrange.size(), 2u);
    cFlowCmd shot = ShotCmd(0, 5);
    ApplyArrangeList(shot, w.pMe, &run);
    EXPECT_EQ(shot.m_pShot->m_nPower, 45);
    // A wait command does not match: nothing changes (the caller then empties the list).
    cFlowCmd wait = PlainCmd(1, {});
    ApplyArrangeList(wait, w.pMe, &run);
    ApplyArrangeList(shot, w.pMe, nullptr);
    EXPECT_EQ(shot.m_pShot->m_nPower, 45);

    // In the hero numbering the entry goes to the hero's own list, whatever flow runs.
    cFlowCmd heroAdd = PlainCmd(23, {11, 27, 1, 1, 1});
    heroAdd.m_nNumbering = cFlowCmd::kShortNumbering;
    ArrangeCmd(*w.pMe, heroAdd);
    EXPECT_EQ(run.m_lArrange.size(), 2u);
    ASSERT_EQ(w.pHero->m_ArrangeList.size(), 1u);
    cFlowCmd heroShot = ShotCmd(0, 5);
    ApplyHeroArrangeList(*w.pHero, heroShot);
    EXPECT_EQ(heroShot.m_pShot->m_nPower, 15);
}

} // namespace
