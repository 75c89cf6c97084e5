#include "stagedata/Cond.h"

#include <gtest/gtest.h>

#include <thread>

#include "RecordBytes.h"

using namespace rec_bytes;

namespace {

cCond LoadCond(int32_t v, const tCond& c)
{
    cByteWriter w;
    w.Version(v);
    Cond(w, v, c);
    cCond cond;
    EXPECT_EQ(LoadBytes(cond, w.Data()), 1) << "version " << v;
    return cond;
}

TEST(Cond, OldLayoutBelow110KeepsOnlyItsFiveMembers)
{
    tCond c;
    c.nKind = 3;
    c.nValue = -123456;
    c.nOld[0] = 0x1111;
    c.nOld[1] = 0x2222;
    c.nOperator = 4;
    c.nPercentMode = 2;
    c.nMeasure = 6;
    cCond cond = LoadCond(100, c);
    EXPECT_EQ(cond.m_nKind, 3);
    EXPECT_EQ(cond.m_nValue, -123456);
    EXPECT_EQ(cond.m_nOperator, 4);
    EXPECT_EQ(cond.m_nPercentMode, 2);
    EXPECT_EQ(cond.m_nMeasure, 6);
    // The two old int16 are dropped; everything else keeps its default 0.
    EXPECT_EQ(cond.m_nIndex, 0);
    EXPECT_EQ(cond.m_nRightIndex, 0);
    EXPECT_EQ(cond.m_nRandLow, 0);
    EXPECT_EQ(cond.m_nRandHigh, 0);
    EXPECT_EQ(cond.m_nSubject, 0);
    EXPECT_EQ(cond.m_nItem, 0);

    // Below 43 there is no percent mode in the file.
    cCond old = LoadCond(42, c);
    EXPECT_EQ(old.m_nPercentMode, 0);
    EXPECT_EQ(old.m_nMeasure, 6);
}

TEST(Cond, OldLayoutAlsoLoadsWithTheDroppedInt16CountedTwice)
{
    // The same bytes with a member count one higher: the two int16 as two members.
    for (int32_t v : {42, 100}) {
        SCOPED_TRACE(v);
        cByteWriter w;
        w.Version(v).Count(v >= 43 ? 7 : 6).I8(2).I32(77).I16(5).I16(6).I8(3);
        if (v >= 43) w.I8(1);
        w.I8(4).Count(0);
        cCond cond;
        ASSERT_EQ(LoadBytes(cond, w.Data()), 1);
        EXPECT_EQ(cond.m_nKind, 2);
        EXPECT_EQ(cond.m_nValue, 77);
        EXPECT_EQ(cond.m_nOperator, 3);
        EXPECT_EQ(cond.m_nPercentMode, v >= 43 ? 1 : 0);
        EXPECT_EQ(cond.m_nMeasure, 4);
        EXPECT_EQ(cond.m_nIndex, 0);
    }
    // Fewer members than registered: the rest keep their values.
    cByteWriter w;
    w.Version(100).Count(2).I8(1).I32(9).Count(0);
    cCond cond;
    ASSERT_EQ(LoadBytes(cond, w.Data()), 1);
    EXPECT_EQ(cond.m_nValue, 9);
    EXPECT_EQ(cond.Members().size(), 17u); // set up for the current version again
}

// The stage loader reads on its own thread. Reading old conditions there (or
// on any number of threads) registers no table beyond those the first read made.
TEST(Cond, OldConditionsReadOnOtherThreadsAddNoTables)
{
    tCond c;
    c.nKind = 2;
    c.nValue = 9;
    auto loadAll = [&c] {
        for (int32_t v : {42, 100, 200}) {
            cCond cond = LoadCond(v, c);
            EXPECT_EQ(cond.m_nValue, 9) << v;
        }
    };
    loadAll();
    const size_t nTables = RegisteredLayoutCount();
    for (int i = 0; i < 4; ++i) {
        std::thread t(loadAll);
        t.join();
    }
    EXPECT_EQ(RegisteredLayoutCount(), nTables);
}

TEST(Cond, CurrentLayoutIs17MembersOf28Bytes)
{
    tCond c;
    c.nKind = 4;
    c.nValue = 7;
    c.nRandLow = -5;
    c.nRandHigh = 9;
    c.nSubject = 3;
    c.nItem = 12;
    c.nLeftKind = 1;
    c.nLeftVarKind = 1;
    c.nIndex = 999;
    c.nRightSource = 3;
    c.nRightSubject = 4;
    c.nRightItem = 13;
    c.nRightVarKind = 1;
    c.nRightIndex = -2;
    c.nOperator = 7;
    c.nPercentMode = 1;
    c.nMeasure = 5;
    cByteWriter w;
    w.Version(834);
    Cond(w, 834, c);
    EXPECT_EQ(w.Size(), 4u + 4 + 28 + 4);

    cCond cond;
    ASSERT_EQ(LoadBytes(cond, w.Data()), 1);
    EXPECT_EQ(cond.m_nRandLow, -5);
    EXPECT_EQ(cond.m_nRandHigh, 9);
    EXPECT_EQ(cond.m_nSubject, 3);
    EXPECT_EQ(cond.m_nItem, 12);
    EXPECT_EQ(cond.m_nIndex, 999);
    EXPECT_EQ(cond.m_nRightSubject, 4);
    EXPECT_EQ(cond.m_nRightItem, 13);
    EXPECT_EQ(cond.m_nRightIndex, -2);
    EXPECT_EQ(cond.m_nMeasure, 5);
    // Saved again at 834, the bytes are the same.
    EXPECT_EQ(SaveBytes(cond), w.Data());
}

struct tCondCase {
    const char* szWhat;
    int32_t nVersion;
    tCond in;
    tCond out; // only the members compared below
};

tCond C(int8_t nKind, int8_t nSubject, int8_t nItem, int8_t nOperator = 0)
{
    tCond c;
    c.nKind = nKind;
    c.nSubject = nSubject;
    c.nItem = nItem;
    c.nOperator = nOperator;
    return c;
}

tCond WithRight(tCond c, int8_t nLeftKind, int8_t nRightSource, int8_t nRightSubject, int8_t nRightItem)
{
    c.nLeftKind = nLeftKind;
    c.nRightSource = nRightSource;
    c.nRightSubject = nRightSubject;
    c.nRightItem = nRightItem;
    return c;
}

TEST(Cond, ConversionsOfOlderVersions)
{
    const tCondCase cases[] = {
        // 160: kinds 5.. move up two; the new kind 7 then takes the distance rows.
        {"150 kind 5 becomes distance", 150, C(5, 1, 0), WithRight(C(7, 0, 0), 0, 1, 1, 0)},
        {"150 kind 4 stays", 150, C(4, 1, 3), C(4, 1, 3)},
        {"160 state kind 6 item 2 inverts", 160, C(6, 1, 2, 0), C(6, 1, 2, 1)},
        {"161 state kind 6 item 2 kept", 161, C(6, 1, 2, 0), C(6, 1, 2, 0)},
        // 168 and 203: statuses inserted; both rows apply below 168.
        {"167 status item 10 twice", 167, WithRight(C(4, 0, 10), 0, 2, 0, 10), WithRight(C(4, 0, 12), 0, 2, 0, 12)},
        {"167 status item 5 once", 167, C(4, 1, 5), C(4, 1, 6)},
        {"167 system subject kept", 167, WithRight(C(4, 2, 10), 0, 2, 2, 10), WithRight(C(4, 5, 10), 0, 2, 5, 10)},
        {"167 variable on the left kept", 167, WithRight(C(4, 0, 10), 1, 0, 0, 10), WithRight(C(4, 0, 10), 1, 0, 0, 10)},
        {"202 status item 5", 202, C(4, 0, 5), C(4, 0, 6)},
        {"203 status item 5 kept", 203, C(4, 0, 5), C(4, 0, 5)},
        {"209 value item 6", 209, C(5, 1, 6), C(5, 1, 7)},
        {"209 system value item 6 kept", 209, C(5, 2, 6), C(5, 5, 6)},
        {"656 distance subject reset", 656, C(7, 3, 0), WithRight(C(7, 0, 0), 0, 1, 1, 0)},
        {"740 distance display reset", 740, WithRight(C(7, 2, 0), 2, 0, 0, 0), WithRight(C(7, 2, 0), 0, 1, 1, 0)},
        {"745 distance keeps display", 745, WithRight(C(7, 2, 0), 2, 0, 0, 0), WithRight(C(7, 2, 0), 2, 1, 1, 0)},
        {"746 distance keeps right side", 746, WithRight(C(7, 2, 0), 2, 0, 0, 0), WithRight(C(7, 2, 0), 2, 0, 0, 0)},
        {"700 system subject 2 becomes 5", 700, C(4, 2, 0), C(4, 5, 0)},
        {"700 target subject 1 kept", 700, C(4, 1, 0), C(4, 1, 0)},
        {"766 right subject 2 becomes 5", 766, WithRight(C(5, 0, 0), 0, 2, 2, 0), WithRight(C(5, 0, 0), 0, 2, 5, 0)},
        {"767 subject 2 kept", 767, C(4, 2, 0), C(4, 2, 0)},
    };
    for (const tCondCase& tc : cases) {
        SCOPED_TRACE(tc.szWhat);
        cCond cond = LoadCond(tc.nVersion, tc.in);
        EXPECT_EQ(cond.m_nKind, tc.out.nKind);
        EXPECT_EQ(cond.m_nSubject, tc.out.nSubject);
        EXPECT_EQ(cond.m_nItem, tc.out.nItem);
        EXPECT_EQ(cond.m_nOperator, tc.out.nOperator);
        EXPECT_EQ(cond.m_nLeftKind, tc.out.nLeftKind);
        EXPECT_EQ(cond.m_nRightSource, tc.out.nRightSource);
        EXPECT_EQ(cond.m_nRightSubject, tc.out.nRightSubject);
        EXPECT_EQ(cond.m_nRightItem, tc.out.nRightItem);
    }
}

TEST(CondList, BlockAloneBefore766ThenConditions)
{
    tCond c = C(1, 0, 0);
    c.nValue = 42;
    for (int32_t v : {765, 766}) {
        SCOPED_TRACE(v);
        cByteWriter w;
        w.Version(v).Count(2).I8(1).I8(1).Count(0);
        if (v >= 766) {
            w.Count(2);
            Cond(w, v, c);
            Cond(w, v, c);
        }
        cCondList list;
        ASSERT_EQ(LoadBytes(list, w.Data()), 1);
        EXPECT_EQ(list.m_bEnabled, 1);
        EXPECT_EQ(list.m_nMode, 1);
        ASSERT_EQ(list.m_vCond.size(), v >= 766 ? 2u : 0u);
        if (v >= 766) {
            EXPECT_EQ(list.m_vCond[1].m_nValue, 42);
        }
    }
}

TEST(CondList, MadeListIsDisabledEmptyAndReplacesTheOld)
{
    std::shared_ptr<cCondList> pList = std::make_shared<cCondList>();
    pList->m_bEnabled = 1;
    pList->m_vCond.resize(3);
    std::weak_ptr<cCondList> pOld = pList;
    MakeCondList(pList);
    EXPECT_TRUE(pOld.expired());
    EXPECT_EQ(pList->m_bEnabled, 0);
    EXPECT_EQ(pList->m_nMode, 0);
    EXPECT_TRUE(pList->m_vCond.empty());
}

} // namespace
