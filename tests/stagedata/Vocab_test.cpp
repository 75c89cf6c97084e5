#include "stagedata/Vocab.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int32_t ListLength(const char* const* pList)
{
    int32_t n = 0;
    while (pList[n][0] != '\0') ++n;
    return n;
}

TEST(Vocab, ListEndsAndEmptyEntries)
{
    EXPECT_STREQ(CondKindList[0], "");
    EXPECT_EQ(std::size(CondKindList), 8u); // no closing entry
    EXPECT_EQ(std::string(CondKindList[7]), "\x8B\x97\x97\xA3\x8F\xF0\x8C\x8F"); // 距離条件
    EXPECT_STREQ(CmdKindTable[0].szName, "");
    EXPECT_EQ(CmdKindTable[0].nParams, 0);
    EXPECT_STREQ(ItemCmdKindTable[0].szName, "");

    EXPECT_EQ(ListLength(FontFaceList), kFontFaces);
    EXPECT_EQ(std::size(FontFaceList), 123u);
    EXPECT_STREQ(FontFaceList[0], "System");
    EXPECT_STREQ(FontFaceList[122], "");
    EXPECT_EQ(ListLength(TriggerList), 23);
    EXPECT_EQ(ListLength(DirectionList), 13);
    EXPECT_EQ(std::size(EnlargeList), 11u); // two closing entries
}

TEST(Vocab, ShortNumberingMirrorsTheFullKinds)
{
    EXPECT_EQ(ItemCmdKindTable[1].nParams, 2); // the flow change, short numbering only
    for (int32_t k = 2; k < kItemCmdKinds; ++k) {
        EXPECT_STREQ(ItemCmdKindTable[k].szName, CmdKindTable[k + 15].szName) << k;
        EXPECT_EQ(ItemCmdKindTable[k].nParams, CmdKindTable[k + 15].nParams) << k;
    }
    EXPECT_EQ(CmdKindTable[19].nParams, 18);
    EXPECT_EQ(CmdKindTable[39].nParams, 2);
}

TEST(Vocab, CollisionLevelsAndOptionRows)
{
    ASSERT_EQ(ListLength(CollisionLevelList), 19);
    EXPECT_STREQ(CollisionLevelList[9], "\x83\x8C\x83\x78\x83\x8B" "10 (\x91\xAC\x93\x78\x90\xA7\x8C\xC0=600)");
    EXPECT_STREQ(CollisionLevelList[10], "\x83\x8C\x83\x78\x83\x8B" "1 (\x91\xAC\x93\x78\x90\xA7\x8C\xC0=600)");
    EXPECT_STREQ(CollisionLevelList[0], "\x83\x8C\x83\x78\x83\x8B" "1 (\x91\xAC\x93\x78\x90\xA7\x8C\xC0=60)");

    const cStatusOptionRow& enlarge = StatusOptionTable[5]; // 巨大化
    EXPECT_EQ(enlarge.m_vOptions.size(), 10u);
    EXPECT_EQ(enlarge.m_nMin, 1);
    EXPECT_EQ(enlarge.m_nMax, 10);
    EXPECT_EQ(enlarge.m_bFlag, 1);
    EXPECT_EQ(StatusOptionTable[3].m_vOptions.size(), 4u);
    EXPECT_EQ(StatusOptionTable[0].m_vOptions.size(), 1u);
    EXPECT_TRUE(StatusOptionTable[8].m_strName.empty());
    EXPECT_TRUE(StatusOptionTable[8].m_vOptions.empty());
}

TEST(Vocab, ParameterSlots)
{
    // Falling shots: three parameters; explosion: none.
    EXPECT_EQ(ShotKindSlotTable[3 * 3 + 1].m_nMin, 1);
    EXPECT_EQ(ShotKindSlotTable[3 * 3 + 1].m_nMax, 50);
    for (int i = 12; i < 15; ++i) EXPECT_TRUE(ShotKindSlotTable[i].m_strLabel.empty());
    EXPECT_EQ(ShotKindSlotTable[2 * 3].m_nDefault, 30);
    EXPECT_EQ(MoveKindSlotTable[8 * 3 + 2].m_nMax, 359);
    EXPECT_EQ(MoveKindSlotTable[5 * 3 + 1].m_nDefault, 999);
    EXPECT_TRUE(MoveKindSlotTable[0].m_strLabel.empty());
    EXPECT_TRUE(cParamSlot(nullptr, 1, 2, 3).m_strLabel.empty());
}

} // namespace
