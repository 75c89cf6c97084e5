#include "stagedata/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "StageBytes.h"
#include "TestDb.h"
#include "platform/messages.h"
#include "stagedata/StageLoad.h"
#include "support/TestEnv.h"

using namespace stage_bytes;

namespace {

// The running stage and common palette the definitions link to, for one test.
class cStageEnv : public testing::Test {
protected:
    cStageEnv()
    {
        SetCommonPalette(&m_common);
        SetRunningStage(&m_stage);
        tw_test::TakeBoxes();
        platform::TakeRecordedMessages();
    }
    ~cStageEnv() override
    {
        SetRunningStage(nullptr);
        SetCommonPalette(nullptr);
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

// A stage exercising every part of the file, written at version v.
tStage SampleStage()
{
    tStage s;
    s.strName = "\x83\x58\x83\x65\x81\x5B\x83\x57"; // "ステージ"
    for (int n = 1; n <= 98; ++n) s.mMember[n] = 100 + n;
    s.mMember[1] = 30; // width
    s.mMember[4] = 20; // height
    s.mMember[9] = 25;
    s.mMember[10] = 40;
    s.mMember[11] = 3;
    s.mMember[12] = 30;
    s.mMember[21] = 0.5;
    s.mMember[22] = 15; // speed level
    s.vResult = {1, 0, 1, 1, 1};
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 8; ++i) s.nRule[r][i] = 10 * r + i + 1;

    tBlock junk;
    junk.strName = "junk";
    junk.nHit = 2;
    junk.nGraphic = 5;
    junk.vFlag = Flags(11, {0, 1});
    tBlock shot;
    shot.nGraphic = 7;
    shot.nKind = 3;
    shot.nHit = 2;
    shot.strName = "shot";
    shot.vCond = {rec_bytes::tCond()};
    tBlock linked; // inherits the graphic group of entry 1
    linked.nSrc = 2;
    linked.nIdx = 1;
    linked.vFlag = Flags(11, {2});
    linked.nGraphic = 1;
    s.vBlockPal = {junk, shot, linked};

    tBlock placed;
    placed.nCol = 3;
    placed.nRow = 4;
    placed.nSrc = 2;
    placed.nIdx = 2;
    placed.nGraphic = 9;
    placed.vFlag = Flags(11, {6}); // hit type: entry 2 has hit type 1
    placed.nHit = 2;
    tBlock dangling;
    dangling.nSrc = 2;
    dangling.nIdx = 7;
    dangling.nGraphic = 3;
    dangling.vFlag = Flags(11, {0});
    s.vBlock = {placed, dangling};

    tChara charaPal;
    charaPal.mMember = {{13, 4}, {39, 77}};
    s.vCharaPal = {tChara(), charaPal};
    tChara hero;
    hero.mMember = {{13, 1}, {26, 0}, {34, 1}, {6, 2}, {33, 0}, {36, 5}, {42, 2}, {46, 9}, {20, 3}, {23, 4}};
    hero.nCol = 2;
    hero.nRow = 5;
    hero.nCarried = 0;
    rec_bytes::tFlow flow;
    flow.nTrigger = 1;
    hero.vFlow = {flow, rec_bytes::tFlow()}; // the second holds nothing and is dropped
    tChara other;
    other.mMember = {{13, 3}};
    s.vChara = {other, hero};

    tItem itemPal;
    itemPal.nGraphic = 119;
    itemPal.nKind = 3;
    s.vItemPal = {tItem(), itemPal};
    tItem item;
    item.nCol = 8;
    item.nGraphic = 5;
    item.nKind = 3;
    item.nScale = 0;
    s.vItem = {item};

    tLayer layer;
    layer.bShown = 0;
    layer.bFill = 1;
    layer.nColour = 33;
    layer.nDepth = 2;
    layer.dFx = 0.5;
    layer.dFy = 0.25;
    layer.bAx = 1;
    layer.strPicture = "bmp\\bg.bmp";
    layer.dOx = 3.0;
    s.vLayer = {layer};
    s.vVarName = {"a", "b", "c"};
    return s;
}

class cStageVersions : public cStageEnv, public testing::WithParamInterface<int32_t> {};

TEST_P(cStageVersions, LoadsToTheExpectedValues)
{
    const int32_t v = GetParam();
    const std::string bytes = StageFile(v, SampleStage());
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, bytes), 1);
    const cStage& st = m_stage;

    EXPECT_EQ(st.m_strName, "\x83\x58\x83\x65\x81\x5B\x83\x57");
    EXPECT_EQ(st.m_nWidth, 30);
    EXPECT_EQ(st.m_nHeight, 20);
    EXPECT_EQ(st.m_nStored2, 102);
    EXPECT_EQ(st.m_nFrameRate, 113);
    EXPECT_DOUBLE_EQ(st.m_dGravity, 0.5);
    // Scroll limits lowered to the stage, never raised.
    EXPECT_EQ(st.m_nScrollLimit[0], 10);
    EXPECT_EQ(st.m_nScrollLimit[1], 29);
    EXPECT_EQ(st.m_nScrollLimit[2], 3);
    EXPECT_EQ(st.m_nScrollLimit[3], 19);
    // Speed level 15: derived values recomputed, whatever the file held.
    EXPECT_EQ(st.m_nSpeedLevel, 15);
    EXPECT_EQ(st.m_nSubSteps, 5);
    EXPECT_DOUBLE_EQ(st.m_dSpeedLimit, 60.0);
    EXPECT_DOUBLE_EQ(st.m_dSpeedLimitPerStep, 12.0);
    EXPECT_DOUBLE_EQ(st.m_dGravityPerStep, 0.5 / 25);
    EXPECT_EQ(st.m_nSubSteps8, 40);
    EXPECT_EQ(st.m_nTimeUnit, 30);

    // Members a version lacks take the old-file values.
    EXPECT_EQ(st.m_nBgmValue, v >= 166 ? 125 : 1);
    EXPECT_EQ(st.m_bKeepTune, v >= 199 ? 126 : 0);
    EXPECT_EQ(st.m_bStatusBar, v >= 183 ? 130 : 1);
    EXPECT_EQ(st.m_bNoResultPanel, v >= 184 ? 131 : 0);
    EXPECT_EQ(st.m_bReady2, v >= 225 ? 133 : 0);
    const int32_t kHeroBoxOld[4] = {16, 24, 16, 16};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st.m_nHeroBox[i], v >= 200 ? 136 + i : kHeroBoxOld[i]) << i;
    EXPECT_EQ(st.m_nHeroJudge[2], v >= 155 ? 142 : 140);
    EXPECT_EQ(st.m_nHeroJudge[3], v >= 155 ? 143 : 141);
    EXPECT_EQ(st.m_bHeroBoxBottom[0], v >= 200 ? 148 : 1);
    EXPECT_EQ(st.m_bHeroBoxBottom[1], v >= 200 ? 149 : 0);
    EXPECT_EQ(st.m_nHeroJudgeSet[0], v >= 155 ? 150 : 0);
    EXPECT_EQ(st.m_nOverlay[0], v >= 200 ? 152 : 0);
    EXPECT_EQ(st.m_nOverlay[1], 153);
    EXPECT_EQ(st.m_nOverlay[4], v >= 200 ? 156 : 5);
    const int32_t kAreaOld[4] = {16, 30, 16, 30};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st.m_nCharaArea[i], v >= 200 ? 160 + i : kAreaOld[i]) << i;
    EXPECT_EQ(st.m_nCharaArea[6], v >= 155 ? 166 : 164);
    EXPECT_EQ(st.m_nCharaArea[7], v >= 155 ? 167 : 165);
    EXPECT_EQ(st.m_nCharaArea[10], v >= 200 ? 170 : 1);
    EXPECT_EQ(st.m_nCharaArea[11], v >= 200 ? 171 : 1);
    EXPECT_EQ(st.m_nCharaArea[12], v >= 155 ? 172 : 0);
    EXPECT_EQ(st.m_nStored84, 184);
    EXPECT_EQ(st.m_nHeroInvincible, 198);

    // Result items: versions below 181 keep five, the last two off.
    const std::vector<int32_t> vResult = v >= 181 ? std::vector<int32_t>{1, 0, 1, 1, 1}
                                                  : std::vector<int32_t>{1, 0, 1, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(st.m_vResultItem.begin(), st.m_vResultItem.end()), vResult);
    // Rules: files before 125 hold no right, top and bottom switches; they keep the stage defaults.
    EXPECT_EQ(st.m_Rule[2].m_bLeft, 21);
    EXPECT_EQ(st.m_Rule[2].m_bRight, v >= 125 ? 22 : 0);
    EXPECT_EQ(st.m_Rule[4].m_bBottom, v >= 125 ? 44 : 1);
    EXPECT_EQ(st.m_Rule[4].m_nBottomMargin, 48);

    // Block palette: entry 0 is the empty definition (hit type 0: no graphic).
    ASSERT_EQ(st.m_vBlockPalette.size(), 3u);
    const cEdBlock& b0 = st.m_vBlockPalette[0];
    EXPECT_EQ(b0.m_strName, "");
    EXPECT_EQ(b0.m_nHitType, 0);
    EXPECT_EQ(b0.m_nGroup, -1);
    EXPECT_EQ(std::vector<uint8_t>(b0.m_vInheritFlag.begin(), b0.m_vInheritFlag.end()), std::vector<uint8_t>(11, 0));
    const int16_t nShot = v < 219 ? 8 : 7; // the shot sheet gained a picture at 219
    EXPECT_EQ(st.m_vBlockPalette[1].m_nGraphic, nShot);
    EXPECT_EQ(st.m_vBlockPalette[1].m_vCond.size(), 1u);
    EXPECT_EQ(st.m_vBlockPalette[2].m_nGraphic, nShot); // inherited the graphic group
    EXPECT_EQ(st.m_vBlockPalette[2].m_nGraphicKind, 3);
    // Placed blocks inherit from the palette just read.
    ASSERT_EQ(st.m_vBlock.size(), 2u);
    EXPECT_EQ(st.m_vBlock[0].m_nColumn, 3);
    EXPECT_EQ(st.m_vBlock[0].m_nRow, 4);
    EXPECT_EQ(st.m_vBlock[0].m_nHitType, 1);
    EXPECT_EQ(st.m_vBlock[0].m_nGraphic, 9);
    EXPECT_EQ(st.m_vBlock[1].m_nInheritSource, 0);
    EXPECT_EQ(st.m_vBlock[1].m_nInheritIndex, 7);

    // Characters.
    ASSERT_EQ(st.m_vCharaPalette.size(), 2u);
    EXPECT_EQ(st.m_vCharaPalette[1].m_nMaxHP, 77);
    ASSERT_EQ(st.m_vChara.size(), 2u);
    EXPECT_EQ(st.FindHero(), 1);
    const cEdChara& hero = st.m_vChara[1];
    EXPECT_EQ(hero.m_nColumn, 2);
    EXPECT_EQ(hero.m_nCarriedItem, 0);
    EXPECT_EQ(hero.m_bBlockLike, 0); // a hero is never block-like
    EXPECT_EQ(hero.m_nMemberCount, 0);
    EXPECT_EQ(hero.m_nDefence, v >= 168 ? 9 : 0);
    EXPECT_EQ(hero.m_nBoxType, v >= 206 ? 2 : (v >= 201 ? 3 : 0));
    EXPECT_EQ(hero.m_bScrollSync, v >= 210 ? 5 : 0);
    EXPECT_EQ(hero.m_nColourVariation, v >= 285 ? 0 : 1);
    EXPECT_EQ(hero.m_nEffectOption1, v >= 196 ? 3 : 0);
    EXPECT_EQ(hero.m_nDeathOption, v >= 196 ? 4 : 0);
    // Inherit flags added since the file was written come in set.
    std::vector<size_t> vOnes;
    if (v < 168) vOnes = {21, 25, 29};
    else if (v < 201) vOnes = {21, 25};
    else if (v < 210) vOnes = {21};
    std::vector<uint8_t> vFlag(37, 0);
    for (size_t i : vOnes) vFlag[i] = 1;
    EXPECT_EQ(std::vector<uint8_t>(hero.m_vInheritFlag.begin(), hero.m_vInheritFlag.end()), vFlag);
    EXPECT_EQ(hero.m_vFlow.size(), 1u);

    // Items.
    EXPECT_EQ(st.m_vItemPalette[1].m_nGraphic, 119);
    ASSERT_EQ(st.m_vItem.size(), 1u);
    EXPECT_EQ(st.m_vItem[0].m_nColumn, 8);
    EXPECT_EQ(st.m_vItem[0].m_nGraphic, v < 219 ? 6 : 5);
    EXPECT_EQ(st.m_vItem[0].m_nScale, 1);

    // Layers: old layouts lack the shown switch, factors and offsets.
    ASSERT_EQ(st.m_vLayer.size(), 1u);
    const cBgLayer& layer = st.m_vLayer[0];
    EXPECT_EQ(layer.m_bFill, 1);
    EXPECT_EQ(layer.m_nFillColour, 33);
    EXPECT_EQ(layer.m_nDepthKey, 2);
    EXPECT_EQ(layer.m_bShown, v >= 62 ? 0 : 1);
    EXPECT_DOUBLE_EQ(layer.m_dFactorX, v >= 61 ? 0.5 : 0.1);
    EXPECT_DOUBLE_EQ(layer.m_dOffsetX, v >= 62 ? 3.0 : 0.0);
    EXPECT_EQ(layer.m_strPicture, "bmp\\bg.bmp");

    // Variable names: 1,000 for files before 754.
    ASSERT_EQ(st.m_vVarName.size(), v < 754 ? 1000u : 3u);
    EXPECT_EQ(st.m_vVarName[2].m_strName, "c");
}

INSTANTIATE_TEST_SUITE_P(Stage, cStageVersions, testing::Values(0, 150, 173, 174, 199, 218, 700, 753, 765, 834));

TEST_F(cStageEnv, LayerOfVersion61HasFactorsButNoShownSwitchOrOffsets)
{
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(61, SampleStage())), 1);
    const cBgLayer& layer = m_stage.m_vLayer.At(0);
    EXPECT_EQ(layer.m_bShown, 1);
    EXPECT_DOUBLE_EQ(layer.m_dFactorX, 0.5);
    EXPECT_DOUBLE_EQ(layer.m_dFactorY, 0.25);
    EXPECT_EQ(layer.m_bAutoScrollX, 1);
    EXPECT_DOUBLE_EQ(layer.m_dOffsetX, 0.0);
    EXPECT_EQ(layer.m_strPicture, "bmp\\bg.bmp");
}

// Every stored int32 member by its number in the member table, so that a
// registration out of order shows as the member it moved.
std::vector<int32_t*> MembersByNumber(cStage& s)
{
    std::vector<int32_t*> v(99, nullptr);
    v[1] = &s.m_nWidth;
    v[2] = &s.m_nStored2;
    v[3] = &s.m_nStored3;
    v[4] = &s.m_nHeight;
    for (int i = 0; i < 4; ++i) {
        v[5 + i] = &s.m_bScrollLimit[i];
        v[9 + i] = &s.m_nScrollLimit[i];
        v[36 + i] = &s.m_nHeroBox[i];
    }
    int32_t* const kSingle[] = {&s.m_nFrameRate,       &s.m_bTimeLimit,     &s.m_nTimeLimit,        &s.m_nTimeWarning,
                                &s.m_bAutoScrollX,     &s.m_bAutoScrollY,   &s.m_nAutoScrollSpeedX, &s.m_nAutoScrollSpeedY};
    for (int i = 0; i < 8; ++i) v[13 + i] = kSingle[i];
    int32_t* const kSettings[] = {&s.m_nSpeedLevel,  &s.m_nContactSteps, &s.m_nBgm,          &s.m_nBgmValue,
                                  &s.m_bKeepTune,    &s.m_bLayeredDraw,  &s.m_bCarryStatus,  &s.m_bStoreStatus,
                                  &s.m_bStatusBar,   &s.m_bNoResultPanel, &s.m_bReady1,      &s.m_bReady2,
                                  &s.m_bClearPicture, &s.m_bGameOverPicture};
    for (int i = 0; i < 14; ++i) v[22 + i] = kSettings[i];
    for (int i = 0; i < 8; ++i) {
        v[40 + i] = &s.m_nHeroJudge[i];
        v[52 + i] = &s.m_nOverlay[i];
        v[76 + i] = &s.m_nShotBox[i];
    }
    v[48] = &s.m_bHeroBoxBottom[0];
    v[49] = &s.m_bHeroBoxBottom[1];
    v[50] = &s.m_nHeroJudgeSet[0];
    v[51] = &s.m_nHeroJudgeSet[1];
    for (int i = 0; i < 14; ++i) v[60 + i] = &s.m_nCharaArea[i];
    v[74] = &s.m_nItemBox[0];
    v[75] = &s.m_nItemBox[1];
    v[84] = &s.m_nStored84;
    v[85] = &s.m_nBoundX;
    v[86] = &s.m_nBoundY;
    int32_t* const kLast[] = {&s.m_bContactOnScreen, &s.m_nCharaShotImmunity, &s.m_nCharaInvincible,
                              &s.m_nHeroShotImmunity, &s.m_nHeroInvincible};
    for (int i = 0; i < 5; ++i) v[94 + i] = kLast[i];
    return v;
}

// Member n holds 1000 + n in the file; each lands in its own field, in every
// layout (the conversions of old files touch only members those files lack).
// Width, height, the speed level and the scroll limits, which loading brings
// into shape, are left out.
TEST_F(cStageEnv, EveryMemberLandsInItsField)
{
    tw_test_db::cScopedDb db;
    db.m_nCount[DB_BGM] = 2000; // music 1024 is a tune of the database
    for (int32_t v : {834, 199, 154}) {
        tStage s;
        for (int n = 1; n <= 98; ++n) s.mMember[n] = 1000 + n;
        s.mMember[1] = s.mMember[4] = 5000;
        s.mMember[22] = 10;
        for (int n = 9; n <= 12; ++n) s.mMember[n] = n;
        ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(v, s)), 1) << v;
        const std::vector<int32_t*> vField = MembersByNumber(m_stage);
        for (int n = 1; n <= 98; ++n) {
            if (!vField[size_t(n)] || n == 1 || n == 4 || n == 22 || (n >= 9 && n <= 12) || v < StageFrom(n)) continue;
            EXPECT_EQ(*vField[size_t(n)], 1000 + n) << "version " << v << " member " << n;
        }
    }
}

TEST_F(cStageEnv, SaveLoadSaveIsByteIdentical)
{
    tStage s = SampleStage();
    rec_bytes::tCmd cmd;
    cmd.nNumbering = 1;
    cmd.nKind = 2;
    cmd.strText = "text";
    s.vItemPal[1].vCmd = {cmd};
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, s)), 1);
    const std::string first = rec_bytes::SaveBytes(m_stage);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.substr(first.size() - 4), std::string("\x15\xCD\x5B\x07", 4));
    cStage again;
    SetRunningStage(&again);
    ASSERT_EQ(rec_bytes::LoadBytes(again, first), 1);
    EXPECT_EQ(rec_bytes::SaveBytes(again), first);
    EXPECT_EQ(again.m_vItemPalette[1].m_vCmd.size(), 1u);
    SetRunningStage(&m_stage);
}

// Texts of any length are read; only the save cuts them to 5,119 bytes.
TEST_F(cStageEnv, AMessageOf6000BytesLoadsWholeAndIsCutOnSave)
{
    tStage s = SampleStage();
    rec_bytes::tCmd cmd;
    cmd.nNumbering = 1; // the hero numbering of item commands: kind 4 is the message
    cmd.nKind = 4;
    std::string strText;
    while (strText.size() < 6000) strText += "\x82\xA0line "; // Shift-JIS and ASCII, 7 bytes a round
    strText.resize(6000);
    cmd.strText = strText;
    s.vItemPal[1].vCmd = {cmd};
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, s)), 1);
    ASSERT_EQ(m_stage.m_vItemPalette[1].m_vCmd.size(), 1u);
    EXPECT_EQ(m_stage.m_vItemPalette[1].m_vCmd[0].m_strText, strText);

    // Saved cut to 5,119 bytes on a character boundary; the rest of the file is unchanged.
    const std::string saved = rec_bytes::SaveBytes(m_stage);
    const std::string& strCut = m_stage.m_vItemPalette[1].m_vCmd[0].m_strText;
    EXPECT_LE(strCut.size(), 5119u);
    EXPECT_GE(strCut.size(), 5118u);
    EXPECT_EQ(strCut, strText.substr(0, strCut.size()));
    s.vItemPal[1].vCmd[0].strText = strCut;
    cStage again;
    SetRunningStage(&again);
    ASSERT_EQ(rec_bytes::LoadBytes(again, StageFile(834, s)), 1);
    EXPECT_EQ(rec_bytes::SaveBytes(again), saved);
    SetRunningStage(&m_stage);
}

TEST_F(cStageEnv, ShortPalettesGrowToTwoAndLongerOnesStay)
{
    tStage s = SampleStage();
    s.vBlockPal.resize(1);
    s.vCharaPal.clear();
    s.vItemPal.resize(5);
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, s)), 1);
    EXPECT_EQ(m_stage.m_vBlockPalette.size(), 2u);
    EXPECT_EQ(m_stage.m_vCharaPalette.size(), 2u);
    EXPECT_EQ(m_stage.m_vItemPalette.size(), 5u);
}

// A palette entry inherits while its palette fills: a later entry is still a
// default definition, an earlier one is already loaded.
TEST_F(cStageEnv, PaletteEntriesInheritWhileThePaletteFills)
{
    tStage s = SampleStage();
    tChara early, late, linkLater, linkEarlier;
    early.mMember = {{39, 50}};
    late.mMember = {{39, 60}};
    linkLater.mMember = {{1, 2}, {2, 4}, {39, 1}};
    linkLater.vFlag = Flags(37, {23});
    linkEarlier.mMember = {{1, 2}, {2, 1}, {39, 1}};
    linkEarlier.vFlag = Flags(37, {23});
    s.vCharaPal = {tChara(), early, linkLater, linkEarlier, late};
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, s)), 1);
    EXPECT_EQ(m_stage.m_vCharaPalette[2].m_nMaxHP, 10); // entry 4's default
    EXPECT_EQ(m_stage.m_vCharaPalette[2].m_nInheritSource, 2);
    EXPECT_EQ(m_stage.m_vCharaPalette[3].m_nMaxHP, 50);
}

TEST_F(cStageEnv, SpeedLevelsAndTheirDerivedValues)
{
    m_stage.m_dGravity = 0.4;
    m_stage.SetSpeedLevel(5);
    EXPECT_EQ(m_stage.m_nSubSteps, 5);
    EXPECT_DOUBLE_EQ(m_stage.m_dSpeedLimit, 30.0);
    EXPECT_DOUBLE_EQ(m_stage.m_dSpeedLimitPerStep, 6.0);
    m_stage.SetSpeedLevel(15);
    EXPECT_DOUBLE_EQ(m_stage.m_dSpeedLimit, 60.0);
    EXPECT_DOUBLE_EQ(m_stage.m_dSpeedLimitPerStep, 12.0);
    // Outside 11..19 a level gives that many sub-steps and the limit 6b; the
    // level stays what it was given. Below 1 (it would divide by zero) one sub-step.
    const struct {
        int32_t nLevel, b;
    } kCases[] = {{0, 1}, {-3, 1}, {20, 20}, {25, 25}, {1000000, 1000000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nLevel);
        m_stage.SetSpeedLevel(c.nLevel);
        EXPECT_EQ(m_stage.m_nSpeedLevel, c.nLevel);
        EXPECT_EQ(m_stage.m_nSubSteps, c.b);
        EXPECT_EQ(m_stage.m_nTimeUnit, 6 * c.b);
        EXPECT_EQ(m_stage.m_nSubSteps8, 8 * c.b);
        EXPECT_DOUBLE_EQ(m_stage.m_dSpeedLimit, 6.0 * c.b);
        EXPECT_DOUBLE_EQ(m_stage.m_dSpeedLimitPerStep, 6.0);
        EXPECT_DOUBLE_EQ(m_stage.m_dGravityPerStep, 0.4 / (double(c.b) * c.b));
    }

    // Read from a file, the level stays what the file holds.
    for (int32_t nLevel : {0, 20, 33}) {
        SCOPED_TRACE(nLevel);
        tStage s = SampleStage();
        s.mMember[22] = nLevel;
        ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, s)), 1);
        EXPECT_EQ(m_stage.m_nSpeedLevel, nLevel);
        const int32_t b = nLevel < 1 ? 1 : nLevel;
        EXPECT_EQ(m_stage.m_nSubSteps, b);
        EXPECT_DOUBLE_EQ(m_stage.m_dGravityPerStep, 0.5 / (double(b) * b));
    }
}

TEST_F(cStageEnv, MusicOutsideTheDatabaseBecomesZero)
{
    tw_test_db::cScopedDb db;
    db.m_nCount[DB_BGM] = 100;
    // A negative index would reach outside the music list as one past its end does.
    const struct {
        int32_t nStored, nLoaded;
    } kCases[] = {{124, 0}, {100, 0}, {99, 99}, {0, 0}, {-3, 0}};
    for (const auto& c : kCases) {
        tStage s = SampleStage();
        s.mMember[24] = c.nStored;
        ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, s)), 1) << c.nStored;
        EXPECT_EQ(m_stage.m_nBgm, c.nLoaded) << c.nStored;
    }
}

TEST_F(cStageEnv, ATruncatedFileFailsAndLeavesAUsableRecord)
{
    const std::string bytes = StageFile(834, SampleStage());
    for (size_t nCut : {size_t(10), bytes.size() / 2, bytes.size() - 1}) {
        cStage st;
        EXPECT_EQ(rec_bytes::LoadBytes(st, bytes.substr(0, nCut)), 0) << nCut;
        EXPECT_GE(st.m_vBlockPalette.size(), 2u);
        EXPECT_GE(st.m_vCharaPalette.size(), 2u);
        EXPECT_GE(st.m_vItemPalette.size(), 2u);
    }
}

// Every registered member and string of two blocks, and what follows their blocks in a file.
void ExpectSameBlock(const cEdBlock& a, const cEdBlock& b, const std::string& what)
{
    const auto ma = a.Members(), mb = b.Members();
    ASSERT_EQ(ma.size(), mb.size()) << what;
    for (size_t i = 0; i < ma.size(); ++i)
        EXPECT_EQ(std::memcmp(ma[i].pData, mb[i].pData, size_t(ma[i].nCount) * size_t(ma[i].nWidth)), 0)
            << what << " member " << i;
    EXPECT_EQ(a.m_strName, b.m_strName) << what;
    EXPECT_EQ(a.m_nColumn, b.m_nColumn) << what;
    EXPECT_EQ(a.m_nRow, b.m_nRow) << what;
    EXPECT_TRUE(std::equal(a.m_vInheritFlag.begin(), a.m_vInheritFlag.end(), b.m_vInheritFlag.begin(),
                           b.m_vInheritFlag.end()))
        << what;
    EXPECT_EQ(a.m_vCond.size(), b.m_vCond.size()) << what;
}

// Placed blocks read over a record that held others (more or fewer, named or with conditions)
// end as in a fresh record, also when the file breaks off anywhere in the list.
TEST_F(cStageEnv, PlacedBlocksReadAgainEndAsReadFresh)
{
    tStage few = SampleStage();
    tStage many = SampleStage();
    for (int i = 0; i < 6; ++i) {
        tBlock b;
        b.nCol = static_cast<int16_t>(i);
        b.nGraphic = static_cast<int16_t>(1 + i);
        b.nFloorValue = 1000 + i;
        if (i == 1) b.strName = "a name longer than any short string buffer";
        if (i == 2) b.vCond = {rec_bytes::tCond()};
        if (i == 3) b.vFlag = Flags(11, {2, 9});
        many.vBlock.push_back(b);
    }
    const std::string fewBytes = StageFile(834, few), manyBytes = StageFile(834, many);
    for (const auto& [first, second] : {std::pair{&manyBytes, &fewBytes}, std::pair{&fewBytes, &manyBytes}}) {
        for (size_t nCut = 4; nCut <= second->size(); ++nCut) {
            const std::string cut = second->substr(0, nCut);
            cStage fresh, again;
            const int bFresh = rec_bytes::LoadBytes(fresh, cut);
            ASSERT_EQ(rec_bytes::LoadBytes(again, *first), 1);
            ASSERT_EQ(rec_bytes::LoadBytes(again, cut), bFresh) << nCut;
            // A file cut before the list leaves the list that was there.
            if (fresh.m_vBlock.empty() && !bFresh) continue;
            ASSERT_EQ(again.m_vBlock.size(), fresh.m_vBlock.size()) << nCut;
            for (size_t i = 0; i < fresh.m_vBlock.size(); ++i)
                ExpectSameBlock(again.m_vBlock[i], fresh.m_vBlock[i], "cut " + std::to_string(nCut) + " block " + std::to_string(i));
        }
    }
}

// A placed block's entry in its usual shape is built from its bytes at once; it must end as
// Load reads it over a copy of the default definition, and every other shape is left to Load.
TEST_F(cStageEnv, PlacedBlockEntriesReadAtOnceEndAsLoadReadsThem)
{
    m_common.m_vBlock.resize(3);
    m_common.m_vBlock[2].m_nGraphic = 77;
    m_common.m_vBlock[2].m_nGraphicKind = 2;
    m_common.m_vBlock[2].m_nHitType = 2;
    m_common.m_vBlock[2].m_nItemIndex = 5;
    // Every member a value of its own, so that a member read from the wrong bytes shows.
    tBlock usual;
    usual.nSrc = 1;
    usual.nIdx = 2;
    usual.nCondMode = 1;
    usual.bStay = 1;
    usual.nGraphic = 0x0102;
    usual.nKind = 3;
    usual.nSub = 0x0304;
    usual.nLayer = 5;
    usual.bHidden = 6;
    usual.bMark = 7;
    usual.nIcon = 0x0809;
    usual.nHit = 2;
    usual.nGroup = 10;
    usual.nFloorKind = 11;
    usual.nFloorValue = 0x0C0D0E0F;
    usual.nItemSrc = 1;
    usual.nItemIdx = 0x1011;
    usual.bProtected = 1;
    usual.nCol = 0x1213;
    usual.nRow = 0x1415;
    usual.vFlag = Flags(11, {0, 6, 10});
    auto Entry = [](const tBlock& b) {
        cByteWriter w;
        Block(w, 834, b);
        return w.Data();
    };
    tBlock noFlags = usual, sixteen = usual, seventeen = usual, named = usual, withCond = usual, inherits = usual;
    noFlags.vFlag.clear();
    sixteen.vFlag = Flags(16, {2, 15});
    seventeen.vFlag = Flags(17, {2, 16});
    named.strName = "n";
    // A name as long as the column, row and flag count: read as a plain entry, what follows
    // it would still look like one.
    tBlock namedBare = noFlags;
    namedBare.strName = "abc";
    namedBare.nCol = namedBare.nRow = 0;
    withCond.vCond = {rec_bytes::tCond()};
    inherits.vFlag = Flags(11, {2, 6, 9});
    std::string older = Entry(usual); // 17 members: an older block without the last one
    older[0] = 17;
    older.erase(4 + 25, 1);
    std::string noStrings = Entry(usual);
    noStrings.replace(4 + 26, 8, std::string("\0\0\0\0", 4));
    const std::string cut = Entry(usual).substr(0, Entry(usual).size() - 1);
    struct tShape {
        const char* szWhat;
        std::string entry;
        bool bAtOnce;
        int nNest = 0;
    };
    const tShape shapes[] = {
        {"usual", Entry(usual), true},
        {"no flags", Entry(noFlags), true},
        {"16 flags", Entry(sixteen), true},
        {"inherits", Entry(inherits), true},
        {"17 flags", Entry(seventeen), false},
        {"a name", Entry(named), false},
        {"a name, nothing placed", Entry(namedBare), false},
        {"a condition", Entry(withCond), false},
        {"17 members", older, false},
        {"no string count", noStrings, false},
        {"cut", cut, false},
        {"lists nested to the limit", Entry(usual), false, cDataFile::kMaxNest},
        {"lists nested below the limit", Entry(usual), true, cDataFile::kMaxNest - 1},
    };
    const cEdBlock& def = DefaultDefinition<cEdBlock>();
    for (int32_t v : {218, 834})
        for (const tShape& shape : shapes) {
            const std::string what = std::string(shape.szWhat) + " v" + std::to_string(v);
            cByteWriter w;
            w.Version(v).Bytes(shape.entry).I32(STAGE_END_MARK);
            const std::string& bytes = w.Data();
            std::unique_ptr<cDataFile> pAtOnce(OpenDataFileReadMemory(bytes.data(), bytes.size(), "a"));
            std::unique_ptr<cDataFile> pLoad(OpenDataFileReadMemory(bytes.data(), bytes.size(), "b"));
            ASSERT_TRUE(pAtOnce && pLoad) << what;
            for (int i = 0; i < shape.nNest; ++i) ASSERT_TRUE(pAtOnce->EnterNest() && pLoad->EnterNest());
            cEdBlock loaded(def);
            const int bLoaded = loaded.Load(pLoad.get());
            const size_t nBytes = cEdBlock::PlainEntryBytes(*pAtOnce);
            ASSERT_EQ(nBytes != 0, shape.bAtOnce) << what;
            if (!nBytes) continue;
            EXPECT_EQ(bLoaded, 1) << what;
            cEdBlock atOnce(def, cEdBlock::tPlainEntry{pAtOnce->Take(nBytes)});
            atOnce.FinishLoad(v);
            EXPECT_EQ(pAtOnce->Offset(), pLoad->Offset()) << what;
            ExpectSameBlock(atOnce, loaded, what);
            EXPECT_TRUE(atOnce.m_vInheritFlag == loaded.m_vInheritFlag) << what;
        }
}

TEST_F(cStageEnv, SnapshotBodyCarriesTheSnapshotSettingsAndTheRunningPlacements)
{
    ASSERT_EQ(rec_bytes::LoadBytes(m_stage, StageFile(834, SampleStage())), 1);
    cStage snapshot;
    snapshot.m_nFrameRate = 30;
    snapshot.m_vVarName.resize(2);
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    ASSERT_EQ(m_stage.SaveSnapshot(pFile.get(), snapshot), 1);
    const std::string body(pFile->Bytes().begin(), pFile->Bytes().end());
    cStage replay;
    ASSERT_EQ(rec_bytes::LoadBytes(replay, body), 1);
    EXPECT_EQ(replay.m_nFrameRate, 30);
    EXPECT_EQ(replay.m_vVarName.size(), 2u);
    EXPECT_EQ(replay.m_vChara.size(), 2u);
    EXPECT_EQ(replay.m_vBlockPalette.size(), 3u);
}

// ---- loading for play

class cStageLoad : public cStageEnv {
protected:
    tw_test::cTempGameFolder m_folder;
    void Write(const std::string& strPath, const std::string& bytes) { m_folder.WriteFile(strPath, bytes); }
};

TEST_F(cStageLoad, StartStagePlayLoadsTakesTheSnapshotAndTheHero)
{
    Write("data/stg4/a.stg4_834", StageFile(834, SampleStage()));
    cStage snapshot;
    cEdChara heroDef;
    ASSERT_EQ(StartStagePlay("data\\stg4\\a.stg4_834", 0, &snapshot, &heroDef), 1);
    EXPECT_EQ(m_stage.m_bLoaded, 1);
    EXPECT_EQ(m_stage.m_strFileName, "data\\stg4\\a.stg4_834");
    EXPECT_EQ(snapshot.m_nFrameRate, 113);
    EXPECT_EQ(snapshot.m_vVarName.size(), 3u);
    EXPECT_EQ(snapshot.m_vLayer.size(), 1u);
    EXPECT_EQ(snapshot.m_Rule[4].m_nBottomMargin, 48);
    EXPECT_TRUE(snapshot.m_vBlockPalette.empty());
    EXPECT_TRUE(snapshot.m_vChara.empty());
    EXPECT_EQ(heroDef.m_nColumn, 2);
    EXPECT_EQ(heroDef.m_nType, 0);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST_F(cStageLoad, NewestVersionFileIsTaken)
{
    Write("data/stg4/a.stg4_100", StageFile(100, SampleStage()));
    Write("data/stg4/a.stg4_834", StageFile(834, SampleStage()));
    ASSERT_EQ(StartStagePlay("data\\stg4\\a.stg4", 1, nullptr, nullptr), 1);
    EXPECT_EQ(m_stage.m_strFileName, "data\\stg4\\a.stg4_834");
    EXPECT_EQ(m_stage.m_bNewestVersion, 1);
    // No numbered file at all: 0, silently.
    EXPECT_EQ(StartStagePlay("data\\stg4\\none.stg4", 1, nullptr, nullptr), 0);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_TRUE(platform::TakeRecordedMessages().empty());
}

TEST_F(cStageLoad, EndMarkIsCheckedFromVersion174)
{
    tStage s = SampleStage();
    s.bEndMark = false;
    Write("old.stg4_173", StageFile(173, s));
    EXPECT_EQ(CheckStageFileEnd("old.stg4_173"), 1);
    Write("bad.stg4_174", StageFile(174, s));
    EXPECT_EQ(StartStagePlay("bad.stg4_174", 0, nullptr, nullptr), 0);
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // "ステージファイル bad.stg4_174 が破損しています！"
    EXPECT_EQ(boxes[0].strText, "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B bad.stg4_174 "
                                "\x82\xAA\x94\x6A\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49");
    auto posts = platform::TakeRecordedMessages();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].nMsg, platform::WM_CLOSE);
    s.nEndMark = 5;
    s.bEndMark = true;
    Write("bad.stg4_834", StageFile(834, s));
    EXPECT_EQ(CheckStageFileEnd("bad.stg4_834"), 0);
}

// A stage older than the end mark that the file ends inside is not played: the
// lists it lacks would be played as if the stage were whole.
TEST_F(cStageLoad, AnOldStageCutShortIsRefused)
{
    const std::string bytes = StageFile(173, SampleStage());
    Write("cut.stg4_173", bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(CheckStageFileEnd("cut.stg4_173"), 1); // no end mark to look for
    EXPECT_EQ(StartStagePlay("cut.stg4_173", 0, nullptr, nullptr), 0);
    EXPECT_EQ(m_stage.m_bLoaded, 0);
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // "ステージファイル cut.stg4_173 の読み込みに失敗しました！"
    EXPECT_EQ(boxes[0].strText, "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B cut.stg4_173 "
                                "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC"
                                "\x82\xB5\x82\xBD\x81\x49");
    // The same file whole plays.
    Write("whole.stg4_173", bytes);
    EXPECT_EQ(StartStagePlay("whole.stg4_173", 0, nullptr, nullptr), 1);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST_F(cStageLoad, AStageWithoutAHeroIsRefused)
{
    m_folder.OpenReport();
    tStage s = SampleStage();
    s.vChara.pop_back();
    Write("nohero.stg4_834", StageFile(834, s));
    cStage snapshot;
    snapshot.m_nFrameRate = 7;
    EXPECT_EQ(StartStagePlay("nohero.stg4_834", 0, &snapshot, nullptr), 0);
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // "主人公が配置されていないのでプレイできません！"
    EXPECT_EQ(boxes[0].strText, "\x8E\xE5\x90\x6C\x8C\xF6\x82\xAA\x94\x7A\x92\x75\x82\xB3\x82\xEA\x82\xC4\x82\xA2"
                                "\x82\xC8\x82\xA2\x82\xCC\x82\xC5\x83\x76\x83\x8C\x83\x43\x82\xC5\x82\xAB\x82\xDC"
                                "\x82\xB9\x82\xF1\x81\x49");
    EXPECT_EQ(platform::TakeRecordedMessages().size(), 1u);
    EXPECT_EQ(snapshot.m_nFrameRate, 7); // untouched
    // A box seen by nobody in a run without a display: the report log names the file.
    EXPECT_EQ(m_folder.ReportText(), "nohero.stg4_834 : 主人公が配置されていないのでプレイできません！\n");
}

TEST_F(cStageLoad, AFailedLoadAndAQuitAreReported)
{
    const std::string bytes = StageFile(834, SampleStage());
    // A file cut short keeps no end mark, so it is refused as damaged; one
    // whose body is broken but whose mark is there fails to load.
    std::string broken = bytes;
    broken[4] = '\x7F'; // the stage's member count
    Write("broken.stg4_834", broken);
    EXPECT_EQ(StartStagePlay("broken.stg4_834", 0, nullptr, nullptr), 0);
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].strText.find("broken.stg4_834"), std::string::npos);
    EXPECT_EQ(m_stage.m_bLoaded, 0);

    Write("a.stg4_834", bytes);
    SetStageLoaderRunner([](const std::function<int()>&) { return 0; }); // WM_QUIT first
    EXPECT_EQ(StartStagePlay("a.stg4_834", 0, nullptr, nullptr), 0);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    int nRuns = 0;
    SetStageLoaderRunner([&](const std::function<int()>& fn) {
        ++nRuns;
        fn();
        return 1;
    });
    EXPECT_EQ(StartStagePlay("a.stg4_834", 0, nullptr, nullptr), 1);
    EXPECT_EQ(nRuns, 1);
    SetStageLoaderRunner(nullptr);
}

TEST(ReportLoadError, NamesTheFileInBothTexts)
{
    tw_test::TakeBoxes();
    bNewerFile = 0;
    ReportLoadError("data\\x.dat");
    bNewerFile = 1;
    ReportLoadError("data\\y.dat");
    bNewerFile = 0;
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].strText.rfind("data\\x.dat \x82\xCC", 0), 0u);
    EXPECT_EQ(boxes[0].strText.find('\n'), std::string::npos);
    EXPECT_EQ(boxes[1].strText.rfind("data\\y.dat \x82\xCC", 0), 0u);
    EXPECT_NE(boxes[1].strText.find('\n'), std::string::npos);
}

} // namespace
