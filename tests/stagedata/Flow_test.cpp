#include "stagedata/Flow.h"

#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "TestDb.h"

using namespace rec_bytes;

namespace {

std::vector<int32_t> Seq(int32_t nFrom, int32_t nTo)
{
    std::vector<int32_t> v;
    for (int32_t i = nFrom; i <= nTo; ++i) v.push_back(i);
    return v;
}

std::vector<int32_t> Filled(size_t n, int32_t nValue) { return std::vector<int32_t>(n, nValue); }

std::vector<int32_t> With(std::vector<int32_t> v, std::initializer_list<std::pair<int, int32_t>> sets)
{
    for (auto [i, n] : sets) v.at(static_cast<size_t>(i)) = n;
    return v;
}

tCmd Cmd(int8_t nNumbering, int8_t nKind, std::vector<int32_t> vParam)
{
    tCmd c;
    c.nNumbering = nNumbering;
    c.nKind = nKind;
    c.vParam = std::move(vParam);
    return c;
}

int LoadPlainCmd(int32_t v, const tCmd& c, cFlowCmd& cmd)
{
    cByteWriter w;
    w.Version(v);
    PlainCmd(w, v, c);
    return LoadBytes(cmd, w.Data());
}

// ---- flows

TEST(Flow, Version700HasEightMembersAndTheNameIsDropped)
{
    tFlow f;
    f.strName = "abc";
    f.nID = 5;
    f.nGroup = 2;
    f.bStayTrue = 1;
    f.nTrigger = 0;
    f.bPartner = 1; // not in a version-700 file
    f.nKeyGap = 9;
    f.bKeyHold = 1;
    cByteWriter w;
    w.Version(700);
    EmptyFlow(w, 700, f);
    cFlow flow;
    ASSERT_EQ(LoadBytes(flow, w.Data()), 1);
    EXPECT_EQ(flow.m_nID, 5);
    EXPECT_EQ(flow.m_nGroup, 2);
    EXPECT_EQ(flow.m_bStayTrue, 1);
    EXPECT_EQ(flow.m_bPartnerAsTarget, 0);
    EXPECT_EQ(flow.m_nTargetSlot, 0);
    EXPECT_EQ(flow.m_nKeyGap, 9);
    EXPECT_EQ(flow.m_bKeyHold, 1);
    EXPECT_EQ(flow.m_strName, "");

    // Before 676 there is no name string; a default flow keeps key gap 3.
    tFlow g;
    g.nKeyGap = 3;
    cByteWriter w2;
    w2.Version(675);
    EmptyFlow(w2, 675, g);
    cFlow old;
    ASSERT_EQ(LoadBytes(old, w2.Data()), 1);
    EXPECT_EQ(cFlow().m_nKeyGap, 3);

    cByteWriter w3;
    w3.Version(834);
    f.nTargetSlot = 3;
    EmptyFlow(w3, 834, f);
    cFlow now;
    ASSERT_EQ(LoadBytes(now, w3.Data()), 1);
    EXPECT_EQ(now.m_bPartnerAsTarget, 1);
    EXPECT_EQ(now.m_nTargetSlot, 3);
    EXPECT_EQ(now.m_strName, "");
}

TEST(Flow, TriggerConversions)
{
    struct tCase {
        int32_t nVersion;
        int8_t nTrigger, nGroup;
        int8_t nTriggerOut, nGroupOut;
    } const cases[] = {
        {131, 11, 2, 14, 0}, // +1 at 132, +2 at 164; group dropped below 163
        {131, 10, 2, 12, 0},
        {131, 0, 2, 0, 2},   // trigger 0 keeps its group
        {132, 11, 2, 13, 0},
        {162, 4, 3, 4, 0},
        {163, 5, 3, 7, 3},
        {164, 5, 3, 5, 3},
        {761, 18, 1, 21, 1},
        {761, 17, 1, 17, 1},
        {762, 18, 1, 18, 1},
    };
    for (const tCase& tc : cases) {
        SCOPED_TRACE(tc.nVersion);
        tFlow f;
        f.nTrigger = tc.nTrigger;
        f.nGroup = tc.nGroup;
        cByteWriter w;
        w.Version(tc.nVersion);
        EmptyFlow(w, tc.nVersion, f);
        cFlow flow;
        ASSERT_EQ(LoadBytes(flow, w.Data()), 1);
        EXPECT_EQ(flow.m_nTrigger, tc.nTriggerOut);
        EXPECT_EQ(flow.m_nGroup, tc.nGroupOut);
    }
}

TEST(FlowSub, KeyStatesFollowTheirCount)
{
    for (int32_t n : {19, 0, 3}) {
        SCOPED_TRACE(n);
        cByteWriter w;
        w.Version(834).Count(5).I8(1).I16(2).I16(30).I8(0).I8(2).Count(0).Count(n);
        for (int32_t i = 0; i < n; ++i) w.I8(static_cast<int8_t>(i % 3));
        cFlowSub sub;
        ASSERT_EQ(LoadBytes(sub, w.Data()), 1);
        ASSERT_EQ(sub.m_vKeyState.size(), static_cast<size_t>(n));
        if (n == 19) {
            EXPECT_EQ(sub.m_vKeyState[18], 0);
            EXPECT_EQ(sub.m_vKeyState[17], 2);
        }
        EXPECT_EQ(sub.m_nMaxFrames, 30);
        EXPECT_EQ(sub.m_nKeyMode, 2);
    }
    EXPECT_EQ(cFlowSub().m_vKeyState.size(), 19u);
}

// ---- command conversions, one row (or a pair of rows) per case

struct tCmdCase {
    const char* szWhat;
    int32_t nVersion;
    int8_t nNumbering, nKind;
    std::vector<int32_t> vIn;
    int8_t nKindOut;
    std::vector<int32_t> vOut;
    int nCondList = -1; // -1 none attached, else the list's enabled member
};

TEST(FlowCmd, ConversionTableRowByRow)
{
    const std::vector<int32_t> status = With(Filled(18, 0), {{3, 1}, {4, 10}, {6, 2}, {12, 1}, {13, 10}});
    const tCmdCase cases[] = {
        {"144 stage clear brought to 9, then 722", 144, 0, 17, {2, 7}, 17, {3, 7, 0, 0, 0, 0, 0, 0, 0}},
        {"721 stage clear destination", 721, 0, 17, With(Filled(9, 0), {{0, 2}}), 17, With(Filled(9, 0), {{0, 3}})},
        {"722 stage clear kept", 722, 0, 17, With(Filled(9, 0), {{0, 2}}), 17, With(Filled(9, 0), {{0, 2}})},
        {"short 144 stage clear", 144, 1, 2, {1}, 2, With(Filled(9, 0), {{0, 1}})},
        {"short 721 stage clear", 721, 1, 2, {5}, 2, With(Filled(9, 0), {{0, 6}})},
        {"165 BGM stored 35", 165, 0, 35, {5}, 36, {5, 1}},
        {"167 status operation, rows 168 and 203", 167, 0, 22, status, 22, With(status, {{4, 12}, {13, 12}})},
        {"202 status operation", 202, 0, 22, With(Filled(18, 0), {{3, 1}, {4, 5}}), 22,
         With(Filled(18, 0), {{3, 1}, {4, 6}})},
        {"202 status operation of the system", 202, 0, 22, With(Filled(18, 0), {{3, 2}, {4, 10}}), 22,
         With(Filled(18, 0), {{3, 5}, {4, 10}})},
        {"766 status operation subjects", 766, 0, 22, With(Filled(18, 0), {{3, 2}, {6, 2}, {12, 3}}), 22,
         With(Filled(18, 0), {{3, 5}, {6, 2}, {12, 6}})},
        {"short 766 status operation", 766, 1, 7, With(Filled(18, 0), {{3, 2}}), 7, With(Filled(18, 0), {{3, 5}})},
        {"188 target, rows 189, 747, 767", 188, 0, 21, Seq(1, 16), 21,
         {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0}},
        {"746 target", 746, 0, 21, Seq(1, 16), 21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 13, 14, 0}},
        {"766 target", 766, 0, 21, Seq(1, 16), 21, Seq(0, 15)},
        {"193 picture stored 31", 193, 0, 31, Seq(1, 15), 32, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0}},
        {"544 picture", 544, 0, 31, Seq(1, 15), 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0}},
        {"722 picture", 722, 0, 31, Seq(1, 15), 32, With(Seq(1, 15), {{14, 0}})},
        {"734 picture kept", 734, 0, 32, Seq(1, 15), 32, Seq(1, 15)},
        {"194 character effect stored 29", 194, 0, 29, {7, 8}, 30, {7, 0, 8}},
        {"194 screen effect stored 30", 194, 0, 30, {7, 8, 9}, 31, {7, 0, 8}},
        {"202 flow operation", 202, 0, 16, {1, 2, 3, 4, 5}, 16, {1, 2, 3, 0}, 0},
        {"763 flow operation gets a list", 763, 0, 16, {1, 2, 3, 4}, 16, {1, 2, 3, 4}, 0},
        {"short 202 flow change: full-only rows skip it", 202, 1, 1, {1, 2, 3}, 1, {1, 2}, -1},
        {"209 status operation 2", 209, 0, 23, {0, 6, 9}, 23, {0, 7, 9, 0, 0}},
        {"209 status operation 2 of the system", 209, 0, 23, {2, 6}, 23, {5, 6, 0, 0, 0}},
        {"819 status operation 2 brought to 5", 819, 0, 23, Seq(1, 7), 23, Seq(1, 5)},
        {"218 graphic stored 25", 218, 0, 25, {3, 10, 5}, 26, {3, 11, 5}},
        {"218 graphic at most 119", 218, 0, 25, {3, 119, 5}, 26, {3, 119, 5}},
        {"218 graphic other sheet", 218, 0, 25, {2, 10, 5}, 26, {2, 10, 5}},
        {"540 message from p0 7", 540, 0, 19, {7, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 19,
         {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 0, 0, 1, 0, 1, 0}},
        {"540 message from p0 3", 540, 0, 19, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 19,
         {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 1, 0, 1, 0}},
        {"555 message", 555, 0, 19, Filled(18, 9), 19, With(Filled(18, 9), {{16, 1}, {17, 0}})},
        {"722 message", 722, 0, 19, Filled(18, 9), 19, With(Filled(18, 9), {{17, 0}})},
        {"short 555 message", 555, 1, 4, Filled(18, 9), 4, With(Filled(18, 9), {{16, 1}, {17, 0}})},
        {"725 arrange stored 37", 725, 0, 37, {4, 14}, 38, {11, 21, 0, 0, 0}},
        {"726 arrange target kinds", 726, 0, 37, {11, 2, 0, 0, 0}, 38, {11, 5, 0, 0, 0}},
        {"726 arrange of another kind", 726, 0, 37, {10, 14, 0, 0, 0}, 38, {10, 14, 0, 0, 0}},
        {"733 arrange target kind above 23", 733, 0, 37, {24, 0, 0, 0, 0}, 38, {25, 0, 0, 0, 0}},
        {"733 arrange target kind 23", 733, 0, 37, {23, 0, 0, 0, 0}, 38, {23, 0, 0, 0, 0}},
        {"short 725 arrange stored 22", 725, 1, 22, {4, 14}, 23, {11, 21, 0, 0, 0}},
        {"733 stored 24 becomes item get", 733, 0, 24, {0, 5}, 25, {0, 5}},
        {"733 stored 23 kept", 733, 0, 23, {1, 2, 3, 4, 5}, 23, {1, 2, 3, 4, 5}},
        {"734 kind 24 kept", 734, 0, 24, {1, 2, 3}, 24, {1, 2, 3}},
        {"short 733 stored 9", 733, 1, 9, {0, 5}, 10, {0, 5}},
        {"short 733 stored 8 kept", 733, 1, 8, {1, 2, 3}, 8, {1, 2, 3, 0, 0}},
        {"766 direction", 766, 0, 9, {4}, 9, {10}},
        {"766 direction 3 kept", 766, 0, 9, {3}, 9, {3}},
        {"767 direction kept", 767, 0, 9, {4}, 9, {4}},
        {"834 parameters beyond the count dropped", 834, 0, 19, Seq(1, 20), 19, Seq(1, 18)},
        {"834 missing parameters appended", 834, 0, 38, {1}, 38, {1, 0, 0, 0, 0}},
    };
    for (const tCmdCase& tc : cases) {
        SCOPED_TRACE(tc.szWhat);
        cFlowCmd cmd;
        ASSERT_EQ(LoadPlainCmd(tc.nVersion, Cmd(tc.nNumbering, tc.nKind, tc.vIn), cmd), 1);
        EXPECT_EQ(cmd.m_nKind, tc.nKindOut);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), tc.vOut);
        ASSERT_EQ(cmd.m_pCondList != nullptr, tc.nCondList >= 0);
        if (cmd.m_pCondList) {
            EXPECT_EQ(cmd.m_pCondList->m_bEnabled, tc.nCondList);
        }
    }
}

int LoadCmdWithParts(int32_t v, const tCmd& c, const tMove* pMove, const tShot* pShot, cFlowCmd& cmd)
{
    cByteWriter w;
    w.Version(v);
    CmdBlock(w, c);
    w.I32(pMove ? 7 : 0); // any non-zero flag means the part is there
    if (pMove) Move(w, v, *pMove);
    w.I32(pShot ? 1 : 0);
    if (pShot) Shot(w, v, *pShot);
    if (v >= 764) w.I32(0);
    w.Count(0);
    Params(w, c.vParam);
    return LoadBytes(cmd, w.Data());
}

TEST(FlowCmd, ConversionsOfTheParts)
{
    tShot s;
    for (auto [v, nIn, nOut] : {std::tuple{219, 5, 6}, {219, 119, 119}, {220, 5, 5}}) {
        s.nGraphic = static_cast<int16_t>(nIn);
        cFlowCmd cmd;
        ASSERT_EQ(LoadCmdWithParts(v, Cmd(0, 11, {}), nullptr, &s, cmd), 1);
        ASSERT_TRUE(cmd.m_pShot);
        EXPECT_EQ(cmd.m_pShot->m_nGraphic, nOut) << v << " " << nIn;
    }

    tMove m;
    m.nAngle = 30;
    m.nAngleStep = 2;
    m.bMirrorAngle = 0;
    for (int32_t v : {513, 514}) {
        cFlowCmd cmd;
        ASSERT_EQ(LoadCmdWithParts(v, Cmd(0, 5, {}), &m, nullptr, cmd), 1);
        ASSERT_TRUE(cmd.m_pMove);
        EXPECT_EQ(cmd.m_pMove->m_nAngle, v < 514 ? 0 : 30);
        EXPECT_EQ(cmd.m_pMove->m_nAngleStep, v < 514 ? 0 : 2);
        EXPECT_EQ(cmd.m_pMove->m_bMirrorAngle, v < 514 ? 1 : 0);
        EXPECT_FALSE(cmd.m_pShot);
    }

    for (auto [v, nIn, nOut] : {std::tuple{766, 2, 5}, {766, 1, 1}, {767, 2, 2}}) {
        m.nTargetMode = static_cast<int8_t>(nIn);
        cFlowCmd cmd;
        ASSERT_EQ(LoadCmdWithParts(v, Cmd(0, 20, {}), &m, nullptr, cmd), 1);
        EXPECT_EQ(cmd.m_pMove->m_nTargetMode, nOut) << v << " " << nIn;
    }

    // Commands of those kinds without their part load as they are.
    cFlowCmd bare;
    EXPECT_EQ(LoadPlainCmd(219, Cmd(0, 11, {}), bare), 1);
    EXPECT_EQ(LoadPlainCmd(513, Cmd(0, 5, {}), bare), 1);
    EXPECT_EQ(LoadPlainCmd(766, Cmd(0, 20, {}), bare), 1);
}

TEST(FlowCmd, ConditionListFlagFrom764)
{
    tCond c;
    c.nKind = 1;
    c.nValue = 3;
    cByteWriter w;
    w.Version(834);
    CmdBlock(w, Cmd(0, 16, {}));
    w.I32(0).I32(0).I32(1);
    w.Count(2).I8(1).I8(1).Count(0).Count(1);
    Cond(w, 834, c);
    w.Count(0);
    Params(w, {0, 1, 2, 3});
    cFlowCmd cmd;
    ASSERT_EQ(LoadBytes(cmd, w.Data()), 1);
    ASSERT_TRUE(cmd.m_pCondList);
    EXPECT_EQ(cmd.m_pCondList->m_bEnabled, 1);
    ASSERT_EQ(cmd.m_pCondList->m_vCond.size(), 1u);
    EXPECT_EQ(cmd.m_pCondList->m_vCond[0].m_nValue, 3);
}

// ---- checks

TEST(FlowCmd, DatabaseReferencesByKind)
{
    tw_test_db::cScopedDb db;
    for (uint32_t& n : db.m_nCount) n = 10;
    struct tCase {
        int8_t nNumbering, nKind;
        std::vector<int32_t> vIn, vOut;
    } const cases[] = {
        {0, 26, {4, 10, 0}, {4, 1, 0}},  // own bitmap out of the character bitmaps
        {0, 26, {4, 9, 0}, {4, 9, 0}},
        {0, 26, {3, 10, 0}, {3, 10, 0}}, // only the own bitmap is checked
        {0, 27, {10}, {0}},
        {0, 28, {-1}, {1}},               // negative counts as out of range
        {0, 29, {10, 5, 0, 0, 0, 0, 0, 0}, {1, 5, 0, 0, 0, 0, 0, 0}},
        {0, 30, {11, 0, 0}, {1, 0, 0}},
        {0, 31, {12, 0, 0}, {1, 0, 0}},
        {0, 32, With(Filled(15, 0), {{0, 10}}), With(Filled(15, 0), {{0, 1}})},
        {0, 35, {10}, {1}},
        {0, 35, {9}, {9}},
        {0, 36, {10, 1}, {1, 1}},
        {0, 34, {99, 99}, {99, 99}},      // no database row
        {1, 13, {10}, {1}},               // short 13 is the animation command
        {1, 12, {10}, {0}},               // short 12 the base animation set
    };
    for (const tCase& tc : cases) {
        SCOPED_TRACE(::testing::Message() << int(tc.nNumbering) << ":" << int(tc.nKind));
        tCmd c = Cmd(tc.nNumbering, tc.nKind, tc.vIn);
        cFlowCmd cmd;
        ASSERT_EQ(LoadPlainCmd(834, c, cmd), 1);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), tc.vOut);
    }

    tCmd c = Cmd(0, 1, {});
    c.nAnim = 10;
    c.nSound = 9;
    cFlowCmd cmd;
    ASSERT_EQ(LoadPlainCmd(834, c, cmd), 1);
    EXPECT_EQ(cmd.m_nAnim, 0);
    EXPECT_EQ(cmd.m_nSound, 9);
}

TEST(FlowCmd, SwordTimeFromItsFrames)
{
    tw_test_db::cScopedDb db;
    db.m_nCount[DB_SWORD] = 3;
    db.m_mSword[0] = {30, 40};
    db.m_mSword[1] = {5000, 5000, 2000};
    db.m_mSword[2] = {9000, 2000, -5000};
    struct {
        int8_t nSword;
        int16_t nTime;
        int8_t nSwordOut;
    } const cases[] = {{0, 70, 0}, {1, 9999, 1}, {2, 4999, 2}, {7, 70, 0}, {-1, 70, 0}};
    for (const auto& tc : cases) {
        tShot s;
        s.nMoveKind = tc.nSword;
        tCmd c = Cmd(0, 12, {});
        c.nTime = 5;
        cFlowCmd cmd;
        ASSERT_EQ(LoadCmdWithParts(834, c, nullptr, &s, cmd), 1);
        EXPECT_EQ(cmd.m_pShot->m_nMoveKind, tc.nSwordOut) << int(tc.nSword);
        EXPECT_EQ(cmd.m_nTime, tc.nTime) << int(tc.nSword);
    }
}

TEST(FlowCmd, PaletteReferences)
{
    tPaletteCounts counts;
    counts.nBlocks[0] = 3;
    counts.nBlocks[1] = 4;
    counts.nCharas[0] = 5;
    counts.nCharas[1] = 6;
    counts.nItems[0] = 7;
    counts.nItems[1] = 8;

    auto ShotCmd = [](int8_t nKind) {
        cFlowCmd cmd;
        cmd.m_nKind = nKind;
        MakeEdShot(cmd.m_pShot);
        return cmd;
    };
    cFlowCmd shot = ShotCmd(11);
    shot.m_pShot->m_nItemSource = 2;
    shot.m_pShot->m_nItem = 8;
    shot.CheckPaletteRefs(counts);
    EXPECT_EQ(shot.m_pShot->m_nItemSource, 0);
    EXPECT_EQ(shot.m_pShot->m_nItem, 0);
    shot.m_pShot->m_nItemSource = 2;
    shot.m_pShot->m_nItem = 7;
    shot.CheckPaletteRefs(counts);
    EXPECT_EQ(shot.m_pShot->m_nItem, 7);

    struct {
        int8_t nKind, nPalette;
        int16_t nNumber, nOut;
    } const summons[] = {{13, 0, 3, 1}, {13, 1, 3, 3}, {14, 0, 5, 1}, {14, 1, 5, 5}, {15, 1, 8, 1},
                         {15, 2, 99, 99}, {15, 0, -1, 1}};
    for (const auto& tc : summons) {
        cFlowCmd cmd = ShotCmd(tc.nKind);
        cmd.m_pShot->m_nSummonPalette = tc.nPalette;
        cmd.m_pShot->m_nSummonNumber = tc.nNumber;
        cmd.CheckPaletteRefs(counts);
        EXPECT_EQ(cmd.m_pShot->m_nSummonNumber, tc.nOut) << int(tc.nKind) << " " << int(tc.nPalette);
    }

    // Item get in both numberings, also inside a carried flow.
    cFlowCmd get;
    get.m_nNumbering = cFlowCmd::kShortNumbering;
    get.m_nKind = 1;
    get.m_vFlow.resize(1);
    cFlowCmd inner;
    inner.m_nKind = 25;
    inner.m_vParam = {1, 8};
    get.m_vFlow[0].m_vCmd.push_back(inner);
    cFlowCmd shortGet;
    shortGet.m_nNumbering = cFlowCmd::kShortNumbering;
    shortGet.m_nKind = 10;
    shortGet.m_vParam = {0, 7};
    get.CheckPaletteRefs(counts);
    shortGet.CheckPaletteRefs(counts);
    EXPECT_EQ(get.m_vFlow[0].m_vCmd[0].m_vParam[1], 1);
    EXPECT_EQ(shortGet.m_vParam[1], 1);
}

// Builds a flow whose first command carries nDepth more levels of flows.
void NestedFlow(cByteWriter& w, int32_t v, int nDepth, int8_t bTestPlayOnly = 0)
{
    tFlow f;
    f.bTestPlayOnly = bTestPlayOnly;
    FlowBlock(w, v, f);
    w.Count(0).Count(0).Count(1);
    CmdBlock(w, Cmd(0, 1, {}));
    w.I32(0).I32(0).I32(0);
    w.Count(nDepth > 0 ? 1 : 0);
    if (nDepth > 0) NestedFlow(w, v, nDepth - 1, bTestPlayOnly);
    w.Count(0);
}

TEST(FlowCmd, TestPlayFlowsInsideCommands)
{
    // A flow-change command carrying a test-play flow between two others.
    cByteWriter w;
    w.Version(834);
    CmdBlock(w, Cmd(1, 1, {0, 0}));
    w.I32(0).I32(0).I32(0).Count(3);
    for (int8_t b : {0, 1, 0}) {
        tFlow f;
        f.bTestPlayOnly = b;
        f.nID = static_cast<int8_t>(10 + b);
        EmptyFlow(w, 834, f);
    }
    Params(w, {0, 0});

    struct {
        bool bProvider;
        int bTestPlay, bKeep;
        size_t nFlows;
    } const cases[] = {{true, 0, 0, 2}, {true, 1, 0, 3}, {true, 0, 1, 3}, {false, 0, 0, 3}};
    for (const auto& tc : cases) {
        std::unique_ptr<tw_test_db::cScopedDb> pDb;
        if (tc.bProvider) {
            pDb = std::make_unique<tw_test_db::cScopedDb>();
            pDb->m_bTestPlay = tc.bTestPlay;
            pDb->m_bKeepTestPlayFlows = tc.bKeep;
        }
        cFlowCmd cmd;
        ASSERT_EQ(LoadBytes(cmd, w.Data()), 1);
        EXPECT_EQ(cmd.m_vFlow.size(), tc.nFlows) << tc.bProvider << tc.bTestPlay << tc.bKeep;
        if (tc.nFlows == 2) {
            EXPECT_EQ(cmd.m_vFlow[0].m_nID, 10);
            EXPECT_EQ(cmd.m_vFlow[1].m_nID, 10);
        }
    }

    cCheckedVector<cFlow> vFlow(5);
    vFlow[0].m_bTestPlayOnly = 1;
    vFlow[1].m_bTestPlayOnly = 1;
    vFlow[3].m_bTestPlayOnly = 2;
    vFlow[2].m_nID = 3;
    vFlow[4].m_nID = 5;
    RemoveTestPlayFlows(vFlow);
    ASSERT_EQ(vFlow.size(), 2u);
    EXPECT_EQ(vFlow[0].m_nID, 3);
    EXPECT_EQ(vFlow[1].m_nID, 5);
}

TEST(FlowCmd, CopiesShareNoPart)
{
    cFlowCmd source;
    source.m_nKind = 11;
    MakeEdShot(source.m_pShot);
    MakeEdMove(source.m_pMove);
    MakeCondList(source.m_pCondList);
    source.m_pShot->m_nGraphic = 4;
    source.m_pCondList->m_vCond.resize(2);
    source.m_vFlow.resize(1);
    source.m_vFlow[0].m_vCmd.push_back(source); // a copy of itself, one level down
    source.m_strText = "text";

    cFlowCmd copy(source);
    copy.m_pShot->m_nGraphic = 5;
    copy.m_pCondList->m_vCond.clear();
    copy.m_vFlow[0].m_vCmd[0].m_pShot->m_nGraphic = 6;
    EXPECT_EQ(source.m_pShot->m_nGraphic, 4);
    EXPECT_EQ(source.m_pCondList->m_vCond.size(), 2u);
    EXPECT_EQ(source.m_vFlow[0].m_vCmd[0].m_pShot->m_nGraphic, 4);
    EXPECT_NE(copy.m_pMove.get(), source.m_pMove.get());
    EXPECT_EQ(copy.m_strText, "text");

    cFlowCmd assigned;
    assigned = source;
    EXPECT_NE(assigned.m_pShot.get(), source.m_pShot.get());
    EXPECT_EQ(assigned.m_pShot->m_nGraphic, 4);
    // Assigning a command from inside its own flows.
    assigned = assigned.m_vFlow[0].m_vCmd[0];
    EXPECT_EQ(assigned.m_nKind, 11);
    ASSERT_EQ(assigned.m_vFlow.size(), 1u); // the copy was taken when its flow was still empty
    EXPECT_TRUE(assigned.m_vFlow[0].m_vCmd.empty());
    EXPECT_EQ(assigned.Members()[0].pOwner, &assigned);

    cFlow outer;
    outer.m_nID = 1;
    outer.m_vCmd.push_back(source);
    outer = outer.m_vCmd[0].m_vFlow[0]; // a flow from inside itself
    EXPECT_EQ(outer.m_nID, 0);
    ASSERT_EQ(outer.m_vCmd.size(), 1u);
    EXPECT_EQ(outer.m_vCmd[0].m_pShot->m_nGraphic, 4);

    cFlowCmd empty;
    assigned = empty;
    EXPECT_FALSE(assigned.m_pShot);
    EXPECT_FALSE(assigned.m_pCondList);
    EXPECT_EQ(assigned.m_bSoundOnScreenOnly, 1);
}

// ---- whole records at the current version

// A flow using every part, as the editor of version 834 writes it.
std::string RichFlowBytes()
{
    cByteWriter w;
    w.Version(834);
    tFlow f;
    f.nID = 3;
    f.nTrigger = 22;
    f.bPartner = 1;
    f.nTargetSlot = 2;
    FlowBlock(w, 834, f);
    tCond c;
    c.nKind = 7;
    c.nValue = 4;
    w.Count(1);
    Cond(w, 834, c);
    w.Count(1).Count(5).I8(1).I16(0).I16(10).I8(0).I8(1).Count(0).Count(19);
    for (int i = 0; i < 19; ++i) w.I8(static_cast<int8_t>(i % 3));
    w.Count(3);

    tCmd shot = Cmd(0, 11, {});
    shot.nTime = 12;
    shot.nSound = 3;
    shot.strText = "\x82\xA0\x82\xA2"; // あい
    CmdBlock(w, shot);
    tMove m;
    m.nSpeed = 40;
    tShot s;
    s.nFill = 1;
    s.nGraphic = 17;
    w.I32(1);
    Move(w, 834, m);
    w.I32(1);
    Shot(w, 834, s);
    w.I32(1).Count(2).I8(1).I8(0).Count(0).Count(1);
    Cond(w, 834, c);
    w.Count(1);
    EmptyFlow(w, 834, f);
    Params(w, {});

    PlainCmd(w, 834, Cmd(0, 19, Seq(1, 18)));
    PlainCmd(w, 834, Cmd(0, 38, {1, 2, 3, 4, 5}));
    return w.Data();
}

TEST(Flow, SaveAndLoadAt834AreByteIdentical)
{
    const std::string bytes = RichFlowBytes();
    cFlow flow;
    ASSERT_EQ(LoadBytes(flow, bytes), 1);
    ASSERT_EQ(flow.m_vCmd.size(), 3u);
    EXPECT_EQ(flow.m_vCmd[0].m_strText, "\x82\xA0\x82\xA2");
    EXPECT_EQ(flow.m_vCmd[0].m_pShot->m_nGraphic, 17);
    EXPECT_EQ(flow.m_vCmd[0].m_pMove->m_nSpeed, 40);
    EXPECT_EQ(flow.m_vCmd[0].m_pCondList->m_vCond.size(), 1u);
    EXPECT_EQ(flow.m_vCmd[0].m_vFlow.size(), 1u);
    EXPECT_EQ(flow.m_vKeyStep.at(0).m_vKeyState.size(), 19u);
    EXPECT_EQ(SaveBytes(flow), bytes);

    // A copy saves the same bytes.
    cFlow copy(flow);
    EXPECT_EQ(SaveBytes(copy), bytes);
}

// ---- broken input

TEST(Flow, CorruptInputFailsCleanly)
{
    auto Cmd834 = [](const tCmd& c) {
        cByteWriter w;
        w.Version(834);
        tFlow f;
        FlowBlock(w, 834, f);
        w.Count(0).Count(0).Count(1);
        PlainCmd(w, 834, c);
        return w.Data();
    };
    auto Nested = [](int nDepth) {
        cByteWriter w;
        w.Version(834);
        NestedFlow(w, 834, nDepth);
        return w.Data();
    };
    auto Raw = [](auto fnBuild, int32_t v = 834) {
        cByteWriter w;
        w.Version(v);
        fnBuild(w);
        return w.Data();
    };
    auto OldCmd = [](int32_t v, const tCmd& c) {
        cByteWriter w;
        w.Version(v);
        PlainCmd(w, v, c);
        return w.Data();
    };
    struct tCase {
        const char* szWhat;
        bool bCmd; // read as a command, else as a flow
        std::string bytes;
        int nExpected;
    };
    const tCase cases[] = {
        {"full kind 40", false, Cmd834(Cmd(0, 40, {})), 0},
        {"short kind 25", false, Cmd834(Cmd(1, 25, {})), 0},
        {"negative kind", false, Cmd834(Cmd(0, -1, {})), 0},
        {"numbering 2", false, Cmd834(Cmd(2, 1, {})), 0},
        {"full kind 39 is the last", false, Cmd834(Cmd(0, 39, {1, 2})), 1},
        {"short kind 24 is the last", false, Cmd834(Cmd(1, 24, {1, 2})), 1},
        {"stored kind 39 leaves the table at 734", true, OldCmd(733, Cmd(0, 39, {1, 2})), 0},
        {"flows nested as deep as allowed", false, Nested(kMaxFlowNest - 1), 1},
        {"flows nested too deep", false, Nested(kMaxFlowNest), 0},
        {"flows nested far too deep", false, Nested(200), 0},
        {"status operation of 167 short of parameters", true, OldCmd(167, Cmd(0, 22, {0, 0, 0})), 0},
        {"stage clear of 721 without parameters", true, OldCmd(721, Cmd(0, 17, {})), 0},
        {"stage clear of 144 without parameters is brought to 9 first", true, OldCmd(144, Cmd(0, 17, {})), 1},
        {"parameter count beyond the file", true, Raw([](cByteWriter& w) {
             CmdBlock(w, Cmd(0, 1, {}));
             w.I32(0).I32(0).I32(0).Count(0).Count(0x7FFFFFFF);
         }), 0},
        {"negative parameter count", true, Raw([](cByteWriter& w) {
             CmdBlock(w, Cmd(0, 1, {}));
             w.I32(0).I32(0).I32(0).Count(0).Count(-1);
         }), 0},
        {"command member count 9", true, Raw([](cByteWriter& w) {
             w.Count(9).Bytes(std::string(13, '\0')).Count(0).I32(0).I32(0).I32(0).Count(0).Count(0);
         }), 0},
        {"movement flag without a part", true, Raw([](cByteWriter& w) {
             CmdBlock(w, Cmd(0, 2, {}));
             w.I32(1);
         }), 0},
        {"condition count beyond the file", false, Raw([](cByteWriter& w) {
             FlowBlock(w, 834, tFlow());
             w.Count(1000000).Count(0).Count(0);
         }), 0},
        {"key states beyond the file", false, Raw([](cByteWriter& w) {
             FlowBlock(w, 834, tFlow());
             w.Count(0).Count(1).Count(5).I8(0).I16(0).I16(0).I8(0).I8(0).Count(0).Count(100).I8(1);
         }), 0},
        {"old condition with a member too many", false, Raw([](cByteWriter& w) {
             FlowBlock(w, 100, tFlow());
             w.Count(1).Count(8).Bytes(std::string(13, '\0')).Count(0).Count(0).Count(0);
         }, 100), 0},
    };
    for (const tCase& tc : cases) {
        SCOPED_TRACE(tc.szWhat);
        if (tc.bCmd) {
            cFlowCmd cmd;
            EXPECT_EQ(LoadBytes(cmd, tc.bytes), tc.nExpected);
        } else {
            cFlow flow;
            EXPECT_EQ(LoadBytes(flow, tc.bytes), tc.nExpected);
        }
    }
}

// A record the file ends inside keeps what was read and then goes through the
// steps after reading (conversions, checks) as a whole one does; the load
// still says the file was not whole. Each file is cut 2 bytes short.
TEST(Flow, RecordsCutShortAreConvertedAndCheckedAsFarAsRead)
{
    auto Cut = [](const cByteWriter& w) { return w.Data().substr(0, w.Size() - 2); };
    {
        SCOPED_TRACE("834 message cut inside its 18th parameter: 17 read, brought to 18");
        cByteWriter w;
        w.Version(834);
        PlainCmd(w, 834, Cmd(0, 19, Seq(1, 18)));
        cFlowCmd cmd;
        EXPECT_EQ(LoadBytes(cmd, Cut(w)), 0);
        std::vector<int32_t> vOut = Seq(1, 17);
        vOut.push_back(0);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), vOut);
    }
    {
        // Nine of ten read; rows 545 (to 18, p10 1), 546 (p0 7: p10 1), 547
        // (p11-13 0, p14 1, p15 0), 556 (p16 1), 723 (p17 0).
        SCOPED_TRACE("540 message cut inside its 10th parameter");
        cByteWriter w;
        w.Version(540);
        PlainCmd(w, 540, Cmd(0, 19, {7, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        cFlowCmd cmd;
        EXPECT_EQ(LoadBytes(cmd, Cut(w)), 0);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()),
                  (std::vector<int32_t>{7, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0, 0, 0, 1, 0, 1, 0}));
    }
    {
        // Trigger 18 of 761 is 21 now; the name is dropped whatever the file held.
        SCOPED_TRACE("761 flow cut inside its command list");
        tFlow f;
        f.strName = "abc";
        f.nTrigger = 18;
        cByteWriter w;
        w.Version(761);
        FlowBlock(w, 761, f);
        w.Count(0).Count(0).Count(1);
        PlainCmd(w, 761, Cmd(0, 19, Filled(18, 9)));
        cFlow flow;
        EXPECT_EQ(LoadBytes(flow, Cut(w)), 0);
        EXPECT_EQ(flow.m_nTrigger, 21);
        EXPECT_EQ(flow.m_strName, "");
        ASSERT_EQ(flow.m_vCmd.size(), 1u);
        EXPECT_EQ(flow.m_vCmd[0].m_vParam.size(), 18u);
    }
    {
        // Brought to its 3 parameters, p0 read; the 219 row makes p1 1 (0 + 1).
        SCOPED_TRACE("218 graphic command {3, 10, 5} cut after p0");
        cByteWriter w;
        w.Version(218);
        PlainCmd(w, 218, Cmd(0, 25, {3, 10, 5}));
        cFlowCmd cmd;
        EXPECT_EQ(LoadBytes(cmd, w.Data().substr(0, w.Size() - 8)), 0);
        EXPECT_EQ(cmd.m_nKind, 26);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), (std::vector<int32_t>{3, 1, 0}));
    }
    {
        // Three commands announced: the third is a command in its reset state.
        SCOPED_TRACE("834 flow of three commands cut inside the second");
        cByteWriter c;
        PlainCmd(c, 834, Cmd(0, 19, Filled(18, 9)));
        cByteWriter w;
        w.Version(834);
        FlowBlock(w, 834, tFlow());
        w.Count(0).Count(0).Count(3).Bytes(c.Data()).Bytes(c.Data().substr(0, 20));
        cFlow flow;
        EXPECT_EQ(LoadBytes(flow, w.Data()), 0);
        ASSERT_EQ(flow.m_vCmd.size(), 3u);
        EXPECT_EQ(flow.m_vCmd[0].m_vParam[17], 9);
        EXPECT_EQ(flow.m_vCmd[2].m_nKind, 0);
    }
    {
        // Kinds 5 and above moved up by 2 at 160.
        SCOPED_TRACE("159 condition cut in its string count");
        tCond c;
        c.nKind = 5;
        cByteWriter w;
        w.Version(159);
        Cond(w, 159, c);
        cCond cond;
        EXPECT_EQ(LoadBytes(cond, Cut(w)), 0);
        EXPECT_EQ(cond.m_nKind, 7);
    }
    {
        // The standing animation entered the list as 1 at 830: 1 became 2.
        SCOPED_TRACE("829 movement part cut in its string count");
        tMove m;
        m.nAnimKind = 1;
        cByteWriter w;
        w.Version(829);
        Move(w, 829, m);
        cEdMove move;
        EXPECT_EQ(LoadBytes(move, Cut(w)), 0);
        EXPECT_EQ(move.m_nAnimKind, 2);
    }
    {
        // A file below 671 holds no aim: it becomes 0; size 0 is brought to 1.
        SCOPED_TRACE("670 shot part cut in its string count");
        tShot sh;
        sh.nSize = 0;
        cByteWriter w;
        w.Version(670);
        Shot(w, 670, sh);
        cEdShot shot;
        shot.m_nAim = 3;
        EXPECT_EQ(LoadBytes(shot, Cut(w)), 0);
        EXPECT_EQ(shot.m_nAim, 0);
        EXPECT_EQ(shot.m_nSize, 1);
    }
}

TEST(Flow, EveryTruncationFailsWithoutHarm)
{
    // Cut the rich flow at every byte: each load fails, none reads past the end.
    const std::string bytes = RichFlowBytes();
    for (size_t n = 4; n < bytes.size(); ++n) {
        cFlow flow;
        ASSERT_EQ(LoadBytes(flow, bytes.substr(0, n)), 0) << n;
    }
}

TEST(FlowCmd, StepCompanions)
{
    cFlowCmd cmd;
    cmd.m_nTime = 10;
    cmd.m_nTimeStep = -3;
    EXPECT_EQ(cmd.GetTime(0), 10);
    EXPECT_EQ(cmd.GetTime(4), -2);
    EXPECT_EQ(StepValue(32767, 32767, 0x7FFFFFFF), static_cast<int32_t>(32767 + 32767LL * 0x7FFFFFFF));
}

TEST(FlowCmd, SavingChecksFirst)
{
    cFlowCmd message;
    message.m_nKind = 19;
    message.m_vParam.assign(25, 3);
    std::string bytes = SaveBytes(message);
    EXPECT_EQ(message.m_vParam.size(), 18u);
    ASSERT_GE(bytes.size(), 4u + 18 * 4);
    EXPECT_EQ(bytes.substr(bytes.size() - 4 - 18 * 4, 4), std::string("\x12\0\0\0", 4));

    cFlowCmd cmd;
    cmd.m_nKind = 45;
    auto pFile = cDataFile::OpenMemoryWrite();
    EXPECT_EQ(cmd.Save(pFile.get()), 0);
    EXPECT_TRUE(pFile->Failed());
}

} // namespace
