// Block, character and item definitions, their inheritance and the common palette.
#include <gtest/gtest.h>

#include <array>

#include "StageBytes.h"
#include "TestDb.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"
#include "support/TestEnv.h"

using namespace stage_bytes;

namespace {

class cDefsEnv : public testing::Test {
protected:
    cDefsEnv()
    {
        SetCommonPalette(&m_common);
        SetRunningStage(&m_stage);
    }
    ~cDefsEnv() override
    {
        SetRunningStage(nullptr);
        SetCommonPalette(nullptr);
        SetBlockServices(nullptr);
    }
    cDefSet m_common;
    cStage m_stage;
};

std::vector<uint8_t> Flags(size_t n, std::initializer_list<size_t> ones)
{
    std::vector<uint8_t> v(n, 0);
    for (size_t i : ones) v.at(i) = 1;
    return v;
}

template <class T>
std::vector<uint8_t> FlagsOf(const T& def)
{
    return std::vector<uint8_t>(def.m_vInheritFlag.begin(), def.m_vInheritFlag.end());
}

int LoadBlock(int32_t v, const tBlock& b, cEdBlock& block)
{
    cByteWriter w;
    w.Version(v);
    Block(w, v, b);
    return rec_bytes::LoadBytes(block, w.Data());
}

int LoadChara(int32_t v, const tChara& c, cEdChara& chara)
{
    cByteWriter w;
    w.Version(v);
    Chara(w, v, c);
    return rec_bytes::LoadBytes(chara, w.Data());
}

int LoadItem(int32_t v, const tItem& t, cEdItem& item)
{
    cByteWriter w;
    w.Version(v);
    Item(w, v, t);
    return rec_bytes::LoadBytes(item, w.Data());
}

// ---- blocks

class cFakeBlockServices : public cBlockServices {
public:
    int CheckBlockConds(cEdBlock& block) override
    {
        auto& cell = static_cast<cBlockCell&>(block);
        if (block.m_bStayOn && cell.m_nLatch) return 1;
        if (!m_bCondsHold) return 0;
        cell.m_nLatch = 1;
        return 1;
    }
    void DrawSheetPicture(DDSURFACEDATA*, int32_t x, int32_t y, int8_t nKind, int16_t nNumber, int16_t) override
    {
        m_vDraw.push_back({x, y, nKind, nNumber});
    }
    void DrawMarkPicture(DDSURFACEDATA*, int32_t x, int32_t y, int32_t nSrcX, int32_t nSrcY) override
    {
        m_vDraw.push_back({x, y, nSrcX, nSrcY});
    }
    bool m_bCondsHold = false;
    std::vector<std::array<int32_t, 4>> m_vDraw;
};

TEST_F(cDefsEnv, BlockDefaultsAndValidation)
{
    cEdBlock block;
    EXPECT_EQ(block.m_nHitType, 1);
    EXPECT_EQ(block.m_nGroup, -1);
    EXPECT_EQ(FlagsOf(block), std::vector<uint8_t>(11, 0));
    // No graphic: neither solid nor protected, whatever the file says.
    tBlock b;
    b.nHit = 2;
    b.bProtected = 1;
    ASSERT_EQ(LoadBlock(834, b, block), 1);
    EXPECT_EQ(block.m_nHitType, 0);
    EXPECT_EQ(block.m_bProtected, 0);
}

TEST_F(cDefsEnv, BlockFileLayoutAndShotPictureConversion)
{
    struct {
        int32_t v;
        int8_t nKind;
        int16_t nIn, nOut;
    } kCases[] = {{218, 3, 119, 119}, {218, 3, 5, 6}, {218, 2, 5, 5}, {219, 3, 119, 119}, {219, 3, 5, 5}};
    for (const auto& c : kCases) {
        tBlock b;
        b.nKind = c.nKind;
        b.nGraphic = c.nIn;
        b.nIcon = 300;
        b.nFloorValue = -7;
        b.nGroup = 4;
        b.strName = "n";
        cEdBlock block;
        ASSERT_EQ(LoadBlock(c.v, b, block), 1);
        EXPECT_EQ(block.m_nGraphic, c.nOut) << c.v << " " << c.nIn;
        EXPECT_EQ(block.m_nMarkIcon, 300);
        EXPECT_EQ(block.m_nFloorValue, -7);
        EXPECT_EQ(block.m_nGroup, 4);
        EXPECT_EQ(block.m_strName, "n");
    }
}

// The hit type's own steps over a fake of the play scene's condition check
// (the check itself, its stay-on latch and its condition modes, is played in
// play.cPlayTest.BlockConditionsFollowStayOnAndTheConditionMode).
TEST_F(cDefsEnv, HitTypeFollowsConditionsStayOnAndGroup)
{
    cFakeBlockServices services;
    SetBlockServices(&services);
    cBlockCell cell;
    cell.m_nGraphic = 1;
    cell.m_nHitType = 2;
    cell.m_nGroup = 5;
    EXPECT_EQ(cell.GetHitType(0), 2);
    EXPECT_EQ(cell.GetHitType(5), 0); // its own group passes
    cell.m_nGroup = -1;
    EXPECT_EQ(cell.GetHitType(-1), 0); // group 255 is passed by group -1

    cell.m_vCond.resize(1);
    cell.m_nGroup = 0;
    EXPECT_EQ(cell.GetHitType(3), 0); // never held
    services.m_bCondsHold = true;
    EXPECT_EQ(cell.GetHitType(3), 2);
    services.m_bCondsHold = false;
    EXPECT_EQ(cell.GetHitType(3), 0);
    cell.m_bStayOn = 1;
    cell.m_nLatch = 1;
    EXPECT_EQ(cell.GetHitType(3), 2); // stays once met

    // With no play scene to check them, a block's conditions count as not
    // met, latched or not; a block without conditions keeps its hit type.
    SetBlockServices(nullptr);
    EXPECT_EQ(cell.GetHitType(3), 0);
    cell.m_vCond.clear();
    EXPECT_EQ(cell.GetHitType(3), 2);

    // Copying a placed block into a cell leaves its latch alone.
    cEdBlock placed;
    placed.m_nGraphic = 4;
    cell = placed;
    EXPECT_EQ(cell.m_nLatch, 1);
    EXPECT_EQ(cell.m_nGraphic, 4);
}

TEST_F(cDefsEnv, DrawingGoesThroughTheServicesWithTheMarkPosition)
{
    cFakeBlockServices services;
    SetBlockServices(&services);
    cEdBlock block;
    block.m_nGraphic = 12;
    block.m_nGraphicKind = 1;
    block.m_bMarkShown = 1;
    for (int16_t nIcon : {16, 14}) {
        block.m_nMarkIcon = nIcon;
        block.Draw(nullptr, 64, 96);
    }
    using A = std::array<int32_t, 4>;
    EXPECT_EQ(services.m_vDraw, (std::vector<A>{A{64, 96, 1, 12}, A{64, 96, 32, 32}, A{64, 96, 1, 12}, A{64, 96, 0, 448}}));
}

// ---- characters

TEST_F(cDefsEnv, CharaDefaults)
{
    cEdChara chara;
    EXPECT_EQ(chara.m_nType, 1);
    EXPECT_EQ(chara.m_nMaxHP, 10);
    EXPECT_EQ(chara.m_nStop, 10);
    EXPECT_EQ(chara.m_nDrawLayer, 3);
    EXPECT_EQ(chara.m_nScale, 1);
    EXPECT_EQ(FlagsOf(chara), std::vector<uint8_t>(37, 0));
}

TEST_F(cDefsEnv, CharaInheritFlagsInsertedByVersion)
{
    tChara c;
    for (size_t i = 0; i < 37; ++i) c.vFlag[i] = static_cast<uint8_t>(i < 21 ? 0 : 2 + i); // marks old positions
    cEdChara chara;
    ASSERT_EQ(LoadChara(209, c, chara), 1);
    std::vector<uint8_t> v209(37, 0);
    v209[21] = 1;
    for (size_t i = 21; i < 36; ++i) v209[i + 1] = static_cast<uint8_t>(2 + i); // old 36 dropped
    EXPECT_EQ(FlagsOf(chara), v209);

    // 167: insertions at 27, then 24, then 21; a short vector is padded first.
    tChara old;
    old.vFlag = Flags(30, {0, 29});
    cEdChara chara167;
    ASSERT_EQ(LoadChara(167, old, chara167), 1);
    EXPECT_EQ(FlagsOf(chara167), Flags(37, {0, 21, 25, 29, 32}));
}

TEST_F(cDefsEnv, CharaConversionsAndNormalization)
{
    struct {
        int32_t v, nBoxIn, nBoxOut;
    } kBox[] = {{205, 2, 3}, {205, 1, 1}, {206, 2, 2}, {200, 2, 0}};
    for (const auto& c : kBox) {
        tChara t;
        t.mMember = {{42, c.nBoxIn}};
        cEdChara chara;
        ASSERT_EQ(LoadChara(c.v, t, chara), 1);
        EXPECT_EQ(chara.m_nBoxType, c.nBoxOut) << c.v;
    }
    tChara hero;
    hero.mMember = {{26, 0}, {34, 1}, {6, 3}, {35, -3}};
    cEdChara chara;
    ASSERT_EQ(LoadChara(834, hero, chara), 1);
    EXPECT_EQ(chara.m_bBlockLike, 0);
    EXPECT_EQ(chara.m_nMemberCount, 0);
    EXPECT_EQ(chara.m_nScale, 1);

    tw_test_db::cScopedDb db;
    db.m_nCount[DB_CHARA_BMP] = 3;
    db.m_nCount[DB_ANIMSET] = 2;
    tChara refs;
    refs.mMember = {{14, 4}, {13, 3}, {16, 2}, {19, 1}};
    ASSERT_EQ(LoadChara(834, refs, chara), 1);
    EXPECT_EQ(chara.m_nGraphic, 1);
    EXPECT_EQ(chara.m_nAnimSet, 0);
    EXPECT_EQ(chara.m_nCharaEffect, 1);
    // A negative reference names no entry either: no entry before the first is read.
    tChara negative;
    negative.mMember = {{1, 2}, {2, -1}, {14, 4}, {13, -3}, {16, -2}, {19, -1}, {22, -5}, {45, -1}};
    ASSERT_EQ(LoadChara(834, negative, chara), 1);
    EXPECT_EQ(chara.m_nInheritSource, 0);
    EXPECT_EQ(chara.m_nGraphic, 1);
    EXPECT_EQ(chara.m_nAnimSet, 0);
    EXPECT_EQ(chara.m_nCharaEffect, 0);
    EXPECT_EQ(chara.m_nDeathEffect, 0);
    EXPECT_EQ(chara.m_nHitEffect, 0);
}

TEST_F(cDefsEnv, EmptyFlowsVanishFlowsWithATriggerStay)
{
    tChara t;
    rec_bytes::tFlow trig;
    trig.nTrigger = 2;
    t.vFlow = {rec_bytes::tFlow(), trig, rec_bytes::tFlow()};
    cEdChara chara;
    ASSERT_EQ(LoadChara(834, t, chara), 1);
    ASSERT_EQ(chara.m_vFlow.size(), 1u);
    EXPECT_EQ(chara.m_vFlow[0].m_nTrigger, 2);
}

TEST_F(cDefsEnv, CopyOffsets)
{
    cEdChara chara;
    chara.m_nOffsetX = 8;
    chara.m_nOffsetStepX = 16;
    chara.m_bMirrorX = 1;
    chara.m_nOffsetY = -4;
    chara.m_nOffsetStepY = 2;
    EXPECT_DOUBLE_EQ(chara.GetOffsetX(2, 0), 40.0);
    EXPECT_DOUBLE_EQ(chara.GetOffsetX(2, 1), -40.0);
    EXPECT_DOUBLE_EQ(chara.GetOffsetY(3, 1), 2.0); // no y mirror
}

// ---- items

TEST_F(cDefsEnv, ItemDefaultsLayoutAndValidation)
{
    cEdItem item;
    EXPECT_EQ(item.m_nGraphicKind, 2);
    EXPECT_EQ(item.m_bPopUp, 1);
    EXPECT_EQ(item.m_nScale, 1);
    EXPECT_EQ(item.m_nSettingC, 6);
    EXPECT_EQ(FlagsOf(item), std::vector<uint8_t>(13, 0));

    tw_test_db::cScopedDb db;
    db.m_nCount[DB_SOUND] = 4;
    for (int8_t nScale : {0, -1}) {
        tItem t;
        t.bPopUp = 0; // the byte after the mark icon
        t.nPickUp = 2;
        t.nScale = nScale;
        t.nSound = 4;
        ASSERT_EQ(LoadItem(834, t, item), 1);
        EXPECT_EQ(item.m_bPopUp, 0);
        EXPECT_EQ(item.m_nPickUpMode, 2);
        EXPECT_EQ(item.m_nScale, 1);
        EXPECT_EQ(item.m_nSound, 0);
    }
}

TEST_F(cDefsEnv, GetItemDefLooksInTheRightPalette)
{
    m_common.m_vItem.resize(3);
    m_common.m_vItem[2].m_nOffsetX = 42;
    EXPECT_EQ(GetItemDef(1, 2)->m_nOffsetX, 42);
    EXPECT_EQ(GetItemDef(1, 3), nullptr);
    EXPECT_EQ(GetItemDef(1, -1), nullptr);
    EXPECT_EQ(GetItemDef(3, 0), nullptr);
    EXPECT_EQ(GetItemDef(2, 0), &m_stage.m_vItemPalette[0]);
}

// ---- inheritance

TEST_F(cDefsEnv, InheritanceTakesTheFlaggedGroupsOnly)
{
    m_stage.m_vCharaPalette.resize(5);
    m_stage.m_vCharaPalette[3].m_nMaxHP = 99;
    m_stage.m_vCharaPalette[3].m_nPower = 7;
    struct {
        int16_t nIdx;
        int32_t nMaxHP;
        int8_t nSrcAfter;
    } kCases[] = {{3, 99, 2}, {0, 5, 2}, {9, 5, 0}};
    for (const auto& c : kCases) {
        tChara t;
        t.mMember = {{1, 2}, {2, c.nIdx}, {39, 5}, {43, 1}};
        t.vFlag = Flags(37, {23});
        cEdChara chara;
        ASSERT_EQ(LoadChara(834, t, chara), 1);
        EXPECT_EQ(chara.m_nMaxHP, c.nMaxHP) << c.nIdx;
        EXPECT_EQ(chara.m_nPower, 1);
        EXPECT_EQ(chara.m_nInheritSource, c.nSrcAfter);
        EXPECT_EQ(chara.m_nInheritIndex, c.nIdx); // an index out of range keeps its value
    }
}

TEST_F(cDefsEnv, InheritingNoFlowsGivesOneDefaultFlow)
{
    m_stage.m_vCharaPalette.resize(2);
    cEdChara chara;
    chara.m_nInheritSource = 2;
    chara.m_nInheritIndex = 1;
    { auto v = Flags(37, {36}); chara.m_vInheritFlag.assign(v.begin(), v.end()); }
    chara.m_vFlow.resize(3);
    chara.InheritParams();
    ASSERT_EQ(chara.m_vFlow.size(), 1u);
    EXPECT_EQ(chara.m_vFlow[0].m_nKeyGap, 3);
}

TEST_F(cDefsEnv, BlockAndItemGroupsFromTheCommonPalette)
{
    m_common.m_vBlock.resize(2);
    m_common.m_vBlock[1].m_nFloorKind = 3;
    m_common.m_vBlock[1].m_nFloorValue = 150;
    m_common.m_vBlock[1].m_strName = "floor";
    tBlock b;
    b.nSrc = 1;
    b.nIdx = 1;
    b.nGraphic = 2;
    b.vFlag = Flags(11, {8});
    cEdBlock block;
    ASSERT_EQ(LoadBlock(834, b, block), 1);
    EXPECT_EQ(block.m_nFloorKind, 3);
    EXPECT_EQ(block.m_nFloorValue, 150);
    EXPECT_EQ(block.m_strName, "");

    m_common.m_vItem.resize(2);
    m_common.m_vItem[1].m_nSound = 9;
    m_common.m_vItem[1].m_vCmd.resize(2);
    tItem t;
    t.nSrc = 1;
    t.nIdx = 1;
    t.vFlag = Flags(13, {11, 12});
    cEdItem item;
    ASSERT_EQ(LoadItem(834, t, item), 1);
    EXPECT_EQ(item.m_nSound, 9);
    EXPECT_EQ(item.m_vCmd.size(), 2u);
}

// A block cut after its third inherit flag: the flags read (1, 0, 1) link
// the name and the graphic group of common entry 1; its graphic 7 keeps the
// block's own hit type 1 through the validation.
TEST_F(cDefsEnv, ABlockCutInsideItsFlagsInheritsByTheFlagsRead)
{
    m_common.m_vBlock.resize(2);
    m_common.m_vBlock[1].m_strName = "src";
    m_common.m_vBlock[1].m_nGraphic = 7;
    m_common.m_vBlock[1].m_nHitType = 2;
    tBlock b;
    b.nSrc = 1;
    b.nIdx = 1;
    b.nHit = 1;
    b.vFlag = Flags(11, {0, 2, 6});
    cByteWriter w;
    w.Version(834);
    Block(w, 834, b);
    cEdBlock block;
    EXPECT_EQ(rec_bytes::LoadBytes(block, w.Data().substr(0, w.Size() - 4 - 8)), 0);
    EXPECT_EQ(FlagsOf(block), Flags(11, {0, 2}));
    EXPECT_EQ(block.m_strName, "src");
    EXPECT_EQ(block.m_nGraphic, 7);
    EXPECT_EQ(block.m_nHitType, 1);
}

// ---- common palette

TEST_F(cDefsEnv, CommonPaletteLoadsWithEmptyEntryZeroAndClearedFlags)
{
    tBlock b;
    b.nGraphic = 3;
    b.strName = "zero";
    tItem linked;
    linked.nSrc = 1;
    linked.nIdx = 2;
    linked.vFlag = Flags(13, {2});
    tItem a;
    a.nOffsetX = 11;
    const std::string bytes = CommonPaletteFile(834, {b}, {}, {tItem(), linked, a});
    ASSERT_EQ(rec_bytes::LoadBytes(m_common, bytes), 1);
    ASSERT_EQ(m_common.m_vBlock.size(), 2u);
    EXPECT_EQ(m_common.m_vBlock[0].m_strName, "");
    EXPECT_EQ(m_common.m_vChara.size(), 2u);
    ASSERT_EQ(m_common.m_vItem.size(), 3u);
    // Entry 1 linked to the later entry 2 while the list filled: it took its default.
    EXPECT_EQ(m_common.m_vItem[1].m_nOffsetX, 0);
    EXPECT_EQ(FlagsOf(m_common.m_vItem[1]), std::vector<uint8_t>(13, 0));

    const std::string saved = rec_bytes::SaveBytes(m_common);
    cDefSet again;
    SetCommonPalette(&again);
    ASSERT_EQ(rec_bytes::LoadBytes(again, saved), 1);
    EXPECT_EQ(rec_bytes::SaveBytes(again), saved);
    SetCommonPalette(&m_common);
}

// The common palette loads as far as it goes: a character's flow command
// that the file ends inside is converted as a whole one is. A stored kind 24
// of a version-733 file is 25 ("item get") now.
TEST_F(cDefsEnv, ACommonPaletteCutInsideAnOldCommandConvertsIt)
{
    const int32_t v = 733;
    cByteWriter chara;
    Chara(chara, v, tChara());
    std::string bytes = CommonPaletteFile(v, {}, {tChara()}, {});
    // The palette above ends with the characters' list and the empty item list;
    // a second character follows whose one flow holds one command.
    bytes.resize(bytes.size() - 8 - chara.Size());
    cByteWriter w;
    w.Count(2).Bytes(chara.Data());
    w.Bytes(chara.Data().substr(0, chara.Size() - 4)).Count(1);
    rec_bytes::tFlow flow;
    rec_bytes::FlowBlock(w, v, flow);
    w.Count(0).Count(0).Count(1);
    rec_bytes::tCmd cmd;
    cmd.nKind = 24;
    cmd.vParam = {0, 5};
    rec_bytes::PlainCmd(w, v, cmd);
    bytes += w.Data().substr(0, w.Size() - 2); // cut inside the second parameter
    EXPECT_EQ(rec_bytes::LoadBytes(m_common, bytes), 0);
    ASSERT_EQ(m_common.m_vChara.size(), 2u);
    ASSERT_EQ(m_common.m_vChara[1].m_vFlow.size(), 1u);
    ASSERT_EQ(m_common.m_vChara[1].m_vFlow[0].m_vCmd.size(), 1u);
    EXPECT_EQ(m_common.m_vChara[1].m_vFlow[0].m_vCmd[0].m_nKind, 25);
}

} // namespace
