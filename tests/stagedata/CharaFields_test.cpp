// The statuses the play reads by name, found at their places in a character
// record written byte by byte.
#include "stagedata/CharaFields.h"

#include <gtest/gtest.h>

#include "StageBytes.h"
#include "TestDb.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

using namespace stage_bytes;

namespace {

class cCharaFieldsEnv : public testing::Test {
protected:
    cCharaFieldsEnv()
    {
        SetCommonPalette(&m_common);
        SetRunningStage(&m_stage);
    }
    ~cCharaFieldsEnv() override
    {
        SetRunningStage(nullptr);
        SetCommonPalette(nullptr);
    }
    tw_test_db::cScopedDb m_db;
    cDefSet m_common;
    cStage m_stage;
};

} // namespace

TEST_F(cCharaFieldsEnv, EachStatusReadsItsMember)
{
    // Every member below gets a value no other one has (or a value away from
    // its default), so a status read from the wrong member shows.
    tChara t;
    t.mMember = {
        {5, 1},   // facing at spawn: right
        {6, 2},   // member count: three characters
        {15, 77}, // base cell
        {18, 1},  // transparent
        {27, 3},  // player number
        {28, 4},  // faction
        {30, 2},  // fly mode: flying, stopped by blocks
        {31, 0},  // fixed direction off
        {32, 2},  // invincibility mode 2
        {33, 5},  // invincible colour
        {34, 1},  // block character
        {36, 1},  // synchronised with the auto scroll
        {42, 3},  // hit range: the graphic cell
        {49, 0},  // control byte: the player's
        {52, 1},  // wake mode
        {53, 6},  // in-view mode, out of range on purpose: stored as it stands
    };
    cByteWriter w;
    w.Version(834);
    Chara(w, 834, t);
    cEdChara def;
    ASSERT_EQ(rec_bytes::LoadBytes(def, w.Data()), 1);
    EXPECT_EQ(DefFacing(def), 1);
    EXPECT_EQ(DefMemberCount(def), 2);
    EXPECT_EQ(DefBaseCell(def), 77);
    EXPECT_EQ(DefTransparent(def), 1);
    EXPECT_EQ(DefHideItemIcon(def), 1);
    EXPECT_EQ(DefPlayerNo(def), 3);
    EXPECT_EQ(DefFaction(def), 4);
    EXPECT_EQ(DefFlyMode(def), 2);
    EXPECT_EQ(DefFixedDirection(def), 0);
    EXPECT_EQ(DefInvincibleMode(def), 2);
    EXPECT_EQ(DefInvincibleColour(def), 5);
    EXPECT_EQ(DefAltPose(def), 1);
    EXPECT_EQ(DefScrollSync(def), 1);
    EXPECT_EQ(DefHitRange(def), 3);
    EXPECT_EQ(DefControl(def), 0);
    EXPECT_EQ(DefWakeMode(def), 1);
    EXPECT_EQ(DefInViewMode(def), 6);
}

TEST_F(cCharaFieldsEnv, NewDefinitionIsAWalkingComputerCharacter)
{
    // The record's defaults: members 31 and 49 are 1, 5, 6, 18, 27, 30, 32,
    // 34, 36, 52 and 53 are 0, the group number 1.
    const cEdChara def;
    EXPECT_EQ(DefControl(def), 1);     // computer-controlled, so it can be summoned
    EXPECT_EQ(DefFlyMode(def), 0);     // walks
    EXPECT_EQ(DefFixedDirection(def), 1);
    EXPECT_EQ(DefFaction(def), 1);
    EXPECT_EQ(DefPlayerNo(def), 0);    // the one controller
    EXPECT_EQ(DefFacing(def), 0);      // left
    EXPECT_EQ(DefMemberCount(def), 0); // one character per placement
    EXPECT_EQ(DefTransparent(def), 0);
    EXPECT_EQ(DefInvincibleMode(def), 0);
    EXPECT_EQ(DefAltPose(def), 0);
    EXPECT_EQ(DefScrollSync(def), 0);
    EXPECT_EQ(DefInViewMode(def), 0);  // wakes on screen
}
