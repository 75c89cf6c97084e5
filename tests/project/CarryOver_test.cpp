#include <gtest/gtest.h>

#include "PlayerBytes.h"
#include "RecIo.h"
#include "project/SaveData.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"
#include "support/TestEnv.h"

namespace {

class CarryOverTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_vItems = SystemData.m_CarryItems;
        m_vClear = SystemData.m_CarryClear;
        SystemData.m_CarryItems.assign(25, 0);
        SystemData.m_CarryClear.assign(25, 0);
    }
    void TearDown() override
    {
        SystemData.m_CarryItems = m_vItems;
        SystemData.m_CarryClear = m_vClear;
    }
    static void SwitchAll(uint8_t n) { SystemData.m_CarryItems.assign(25, n); }

private:
    decltype(SystemData.m_CarryItems) m_vItems;
    decltype(SystemData.m_CarryClear) m_vClear;
};

// A hero whose every carried field differs from a new definition's.
cEdChara HeroAtEnd()
{
    cEdChara d;
    d.m_nGraphic = 17, d.m_nGraphicKind = 4, d.m_nGraphicSub = 3;
    d.m_nAnimSet = 5;
    d.m_nDrawLayer = 6;
    d.m_bItemIconHidden = 1;
    d.m_bFixedDirection = 0;
    d.m_nFlyMode = 2;
    d.m_bInvincible = 1;
    d.m_nScale = 4;
    d.m_bScrollSync = 1;
    d.m_nSightShape = 2, d.m_nSight = 30;
    d.m_nMaxHP = 250, d.m_nMaxSP = 60;
    d.m_nBoxType = 3;
    d.m_nPower = 70;
    d.m_nImpact = -12;
    d.m_nDefence = 15;
    d.m_nImpactResist = 9;
    d.m_nStop = 150;
    d.m_vFlow.resize(2);
    d.m_vFlow[1].m_nID = 8;
    return d;
}

void Store(cSaveData& rec)
{
    rec.StoreCarryOver(0, HeroAtEnd(), 77, 33, 12, 0x105, 1, 95, 4, 7);
}

// What item n restored reads back, from the definition, the stage or the record.
int32_t Restored(int32_t nItem, const cEdChara& d, const cStage& st, const cSaveData& rec, int32_t nHp, int32_t nSp)
{
    switch (nItem) {
    case 0: return d.m_nGraphic * 10000 + d.m_nGraphicKind * 100 + d.m_nGraphicSub;
    case 1: return d.m_nAnimSet;
    case 2: return d.m_nDrawLayer;
    case 3: return d.m_bItemIconHidden;
    case 4: return d.m_nCharaEffect * 10000 + d.m_nEffectOption1 * 100 + d.m_nEffectOption2;
    case 5: return d.m_bFixedDirection;
    case 6: return d.m_nFlyMode;
    case 7: return d.m_bInvincible;
    case 8: return d.m_nScale;
    case 9: return d.m_bScrollSync;
    case 10: return d.m_nSightShape * 100 + d.m_nSight;
    case 11: return nHp;
    case 12: return nSp;
    case 13: return d.m_nMaxHP;
    case 14: return d.m_nMaxSP;
    case 15: return d.m_nBoxType;
    case 16: return d.m_nPower;
    case 17: return d.m_nImpact;
    case 18: return d.m_nDefence;
    case 19: return d.m_nImpactResist;
    case 20: return d.m_nStop;
    case 21: return static_cast<int32_t>(d.m_vFlow.size()) * 100 + (d.m_vFlow.size() > 1 ? d.m_vFlow[1].m_nID : 0);
    case 22: return st.m_nTimeLimit;
    case 23: return rec.m_nLives;
    default: return st.m_nBgm;
    }
}

// The values the stored hero gives for each item (the running effect 12 with
// value 0x105 and flag 1 becomes effect 12, options 5 and 1).
const int32_t kStored[25] = {170403, 5, 6, 1, 120501, 0, 2, 1, 4, 1, 230, 77, 33,
                             250,    60, 3, 70, -12, 15, 9, 150, 208, 95, 4, 7};

TEST_F(CarryOverTest, SwitchTimesFlagMatrix)
{
    // For every item: switched on at store time or not, on at restore time
    // or not, its flag cleared after a miss or not.
    for (int32_t nItem = 0; nItem < 25; ++nItem)
        for (int bStoreOn = 0; bStoreOn < 2; ++bStoreOn)
            for (int bRestoreOn = 0; bRestoreOn < 2; ++bRestoreOn)
                for (int bCleared = 0; bCleared < 2; ++bCleared) {
                    cSaveData rec;
                    rec.m_nLives = 2;
                    SystemData.m_CarryItems.assign(25, 0);
                    SystemData.m_CarryItems[static_cast<size_t>(nItem)] = static_cast<uint8_t>(bStoreOn);
                    Store(rec);
                    EXPECT_EQ(rec.m_bCarryValid, 1);
                    EXPECT_EQ(rec.m_vCarryFlag[static_cast<size_t>(nItem)], bStoreOn);
                    if (bCleared) {
                        SystemData.m_CarryClear.assign(25, 0);
                        SystemData.m_CarryClear[static_cast<size_t>(nItem)] = 1;
                        rec.ClearCarryFlags();
                        EXPECT_EQ(rec.m_bCarryValid, 1);
                    }
                    SystemData.m_CarryItems[static_cast<size_t>(nItem)] = static_cast<uint8_t>(bRestoreOn);
                    cEdChara def;
                    cStage stage;
                    int32_t nHp = 10, nSp = 0;
                    const cEdChara fresh;
                    const cStage freshStage;
                    const int32_t nBefore = Restored(nItem, fresh, freshStage, rec, nHp, nSp);
                    rec.RestoreCarryOver(0, def, stage);
                    rec.RestoreCarryOver2(0, nHp, nSp);
                    const bool bRestored = bStoreOn && bRestoreOn && !bCleared;
                    EXPECT_EQ(Restored(nItem, def, stage, rec, nHp, nSp), bRestored ? kStored[nItem] : nBefore)
                        << "item " << nItem << " stored " << bStoreOn << " restored " << bRestoreOn << " cleared "
                        << bCleared;
                    // Nothing else moves.
                    for (int32_t n = 0; n < 25; ++n) {
                        if (n == nItem) continue;
                        EXPECT_EQ(Restored(n, def, stage, rec, nHp, nSp), Restored(n, fresh, freshStage, rec, 10, 0))
                            << "item " << nItem << " moved " << n;
                    }
                }
}

TEST_F(CarryOverTest, NothingBeforeTheFirstStoreAndGraphicZeroComesBackAsOne)
{
    SwitchAll(1);
    cSaveData rec;
    rec.m_vCarryFlag.assign(25, 1); // flags of an old file, but nothing stored yet
    cEdChara def;
    def.m_nGraphic = 9;
    cStage stage;
    int32_t nHp = 10, nSp = 5;
    rec.RestoreCarryOver(0, def, stage);
    rec.RestoreCarryOver2(0, nHp, nSp);
    EXPECT_EQ(def.m_nGraphic, 9);
    EXPECT_EQ(nHp, 10);
    EXPECT_EQ(nSp, 5);

    cEdChara hero = HeroAtEnd();
    hero.m_nGraphic = 0;
    rec.StoreCarryOver(0, hero, 1, 1, 0, 0, 0, 0, 0, 0);
    rec.RestoreCarryOver(0, def, stage);
    EXPECT_EQ(def.m_nGraphic, 1);
}

TEST_F(CarryOverTest, OnlyTheSwitchedItemsAreStoredAgain)
{
    cSaveData rec;
    SystemData.m_CarryItems[13] = 1;
    Store(rec);
    // Switched off later: the stored value and its flag stay.
    SystemData.m_CarryItems[13] = 0;
    SystemData.m_CarryItems[16] = 1;
    cEdChara weaker = HeroAtEnd();
    weaker.m_nMaxHP = 1;
    weaker.m_nPower = 2;
    rec.StoreCarryOver(0, weaker, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(rec.m_vCarry[0].m_Chara.m_nMaxHP, 250);
    EXPECT_EQ(rec.m_vCarry[0].m_Chara.m_nPower, 2);
    EXPECT_EQ(rec.m_vCarryFlag[13], 1);
}

// A hero index outside the carried records is reported by the checked
// access and record 0 stands in; the list never grows.
TEST_F(CarryOverTest, HeroIndexes)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    SwitchAll(1);
    cSaveData rec;
    rec.StoreCarryOver(2, HeroAtEnd(), 5, 6, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(rec.m_vCarry.size(), 1u);
    EXPECT_EQ(rec.m_vCarry[0].m_nHp, 5);
    int32_t nHp = 1, nSp = 1;
    rec.RestoreCarryOver2(-1, nHp, nSp);
    EXPECT_EQ(nHp, 5);
    EXPECT_EQ(nSp, 6);
    const std::string strSize = std::to_string(sizeof(cCarryRec));
    EXPECT_EQ(game.ReportText(), "err V[2] ( 1 , " + strSize + " )\nerr V[-1] ( 1 , " + strSize + " )\n");
}

TEST_F(CarryOverTest, OldFileRestoresEveryStoredItem)
{
    // A file of 500 has no flag list: every item counts as stored.
    SwitchAll(1);
    player_bytes::tSave s;
    s.bCarryValid = 1;
    s.vCarry[0].nLives = 6;
    s.vCarry[0].chara.mMember[39] = 321; // maximum HP
    cSaveData rec;
    ASSERT_EQ(rec_io::LoadBytes(rec, player_bytes::SaveFile(500, s)), 1);
    cEdChara def;
    cStage stage;
    rec.RestoreCarryOver(0, def, stage);
    EXPECT_EQ(def.m_nMaxHP, 321);
    EXPECT_EQ(rec.m_nLives, 6);
}

} // namespace
