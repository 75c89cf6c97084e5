// Run-time spawning: block summons (place, erase, toggle, locks, blocks over
// objects), character and item summons, and the position test.
#include "PlayTestEnv.h"

#include "stagedata/EdShot.h"

using namespace play_test;

namespace {

class SpawnTest : public cPlayTest {
protected:
    cPlayScene& Scene()
    {
        if (!m_pScene) {
            MakeStage(30, 20, 2, 2, 3);
            Start();
            m_def.m_nGraphic = 3;
            m_def.m_nHitType = 1;
        }
        return *m_pScene;
    }
    // The summon at the top-left of cell (col, row) of the map: the cell under
    // the box's middle is (x + 16.5) >> 5.
    int32_t Summon(int32_t nCol, int32_t nRow, int8_t nMode)
    {
        m_params.m_nBlockSummonMode = nMode;
        return Scene().SpawnBlock(nCol * 32 - 16, nRow * 32 - 16, m_params, m_def);
    }
    cBlockCell& Cell(int32_t nCol, int32_t nRow) { return Scene().m_World.m_BlockMap.At(Scene().m_World.CellIndex(nCol, nRow)); }

    cEdShot m_params;
    cEdBlock m_def;
};

} // namespace

TEST_F(SpawnTest, PlaceEraseAndToggle)
{
    Scene();
    Summon(15, 15, 0);
    EXPECT_EQ(Cell(15, 15).m_nGraphic, 3);
    EXPECT_EQ(Cell(15, 15).m_nLatch, 0);
    Summon(15, 15, 1);
    EXPECT_EQ(Cell(15, 15).m_nGraphic, 0);
    // A toggle pattern touching the same cell twice toggles it once.
    Summon(16, 15, 2);
    Summon(16, 15, 2);
    EXPECT_EQ(Cell(16, 15).m_nGraphic, 3);
    Scene().m_World.m_SummonPositions.clear(); // the next pattern
    Summon(16, 15, 2);
    EXPECT_EQ(Cell(16, 15).m_nGraphic, 0);
    // Outside the map nothing happens.
    EXPECT_EQ(Scene().SpawnBlock(-64, -64, m_params, m_def), 0);
}

// The summoned cell is (x + 16.5) >> 5 plus ((y + 16.5) >> 5) rows of the map's
// stride, nothing only when that index lies outside the map: a stage 30 wide
// has rows of 64 cells (30 + 19 = 49 takes 6 bits) and 40 rows, 2,560 cells.
TEST_F(SpawnTest, ASummonedCellFollowsTheMapsLayout)
{
    Scene();
    ASSERT_EQ(Scene().m_World.m_BlockMap.size(), 2560u);
    struct tCase {
        int32_t nCol, nRow; // as summoned
        int32_t nCell;      // the cell that takes the block; -1 none
    };
    const tCase cases[] = {
        {64, 5, 6 * 64},      // past the row's end: the first cell of row 6
        {-1, 5, 4 * 64 + 63}, // before column 0: the last cell of row 4
        {3, 40, -1},          // 3 + 40 x 64 = 2,563: beyond the map
        {70, 39, -1},         // 70 + 39 x 64 = 2,566
        {-1, 0, -1},          // index -1
    };
    for (const tCase& c : cases) {
        for (cBlockCell& cell : Scene().m_World.m_BlockMap) cell.m_nGraphic = 0;
        Summon(c.nCol, c.nRow, 0);
        int32_t nPlaced = -1, nCount = 0;
        for (size_t i = 0; i < Scene().m_World.m_BlockMap.size(); ++i)
            if (Scene().m_World.m_BlockMap[i].m_nGraphic == 3) {
                nPlaced = static_cast<int32_t>(i);
                ++nCount;
            }
        EXPECT_EQ(nPlaced, c.nCell) << c.nCol << ", " << c.nRow;
        EXPECT_LE(nCount, 1);
    }
}

// A locked cell holding a present block is left alone; a locked empty cell
// only while the old rule (m_Legacy637) is on.
TEST_F(SpawnTest, LockedCells)
{
    Scene();
    cBlockCell& locked = Cell(14, 14);
    locked.m_nGraphic = 5;
    locked.m_nHitType = 1;
    locked.m_bProtected = 1;
    Summon(14, 14, 1);
    EXPECT_EQ(locked.m_nGraphic, 5);
    cBlockCell& empty = Cell(13, 14);
    empty.m_bProtected = 1;
    SystemData.m_Legacy637 = 1;
    Summon(13, 14, 0);
    EXPECT_EQ(empty.m_nGraphic, 0);
    SystemData.m_Legacy637 = 0;
    Summon(13, 14, 0);
    EXPECT_EQ(empty.m_nGraphic, 3);
}

// A block summoned over the hero is taken back when the summon forbids it;
// the hero under a solid placed block, and a character under one, get the
// block-overlap value 2, one beside the cell keeps 0. With placing over the
// hero forbidden, a character in the hero's cell still gets its 2.
TEST_F(SpawnTest, BlockOverTheHeroIsUndoneWhenForbidden)
{
    cPlayScene& scene = Scene();
    cHero& hero = *scene.m_World.PlayerHero();
    MoveBox(hero, 18 * 32 + 4, 18 * 32 + 4);
    hero.m_nBoxW = hero.m_nBoxH = 16;
    MoveBox(hero, 18 * 32 + 4, 18 * 32 + 4);
    cChara& under = AddChara(scene.m_World, 22 * 32 + 8, 18 * 32 + 8, 16, 16, false);
    cChara& beside = AddChara(scene.m_World, 23 * 32 + 8, 18 * 32 + 8, 16, 16, false);
    EXPECT_EQ(hero.m_nBlockOverlap, 0);
    Summon(18, 18, 0);
    EXPECT_EQ(Cell(18, 18).m_nGraphic, 3);
    EXPECT_EQ(hero.m_nBlockOverlap, 2);
    Summon(22, 18, 0);
    EXPECT_EQ(under.m_nBlockOverlap, 2);
    EXPECT_EQ(beside.m_nBlockOverlap, 0);
    Summon(22, 18, 1);
    Summon(18, 18, 1);
    m_params.m_nSetting135 = 1;
    cChara& withHero = AddChara(scene.m_World, 18 * 32 + 12, 18 * 32 + 12, 16, 16, false);
    EXPECT_EQ(withHero.m_nBlockOverlap, 0);
    Summon(18, 18, 0);
    EXPECT_EQ(Cell(18, 18).m_nGraphic, 0);
    EXPECT_EQ(withHero.m_nBlockOverlap, 2);
}

// Summoned characters outside the stage are not created and use no id; a
// limited life of 10 tenths at 3 sub-steps a frame is 180 sub-steps.
TEST_F(SpawnTest, CharacterSummonIdsAndLife)
{
    cPlayScene& scene = Scene();
    cPlayWorld& w = scene.m_World;
    cEdChara def;
    def.m_nGraphic = 2;
    def.m_nMaxHP = 5;
    const int32_t nId = w.m_nNextCharaId;
    m_params.m_bLifetimeLimit = 1;
    m_params.m_nValueB = 10;
    scene.SpawnChara(-4000, -4000, 0, 0, m_params, def, nullptr);
    EXPECT_EQ(w.m_nNextCharaId, nId);
    const size_t nBefore = w.m_Charas.Count();
    scene.SpawnChara(20 * 32, 14 * 32, 4, 1, m_params, def, w.PlayerHero());
    ASSERT_EQ(w.m_Charas.Count(), nBefore + 1);
    const cChara& c = *w.m_Charas[w.m_Charas.Size() - 1];
    EXPECT_EQ(c.m_nId, nId);
    EXPECT_EQ(c.m_nLifeFrames, 180);
    EXPECT_EQ(c.m_Def.m_nGroupNumber, 4);
    EXPECT_EQ(c.Target(0), w.PlayerHero()); // its first target: the hero
    EXPECT_EQ(w.m_nNextCharaId, nId + 1);
    bool bInLayer = false;
    for (const cCharaBase* p : w.m_Layers.At(c.m_Def.m_nGroupNumber)) bInLayer = bInLayer || p == &c;
    EXPECT_TRUE(bInLayer);
}

TEST_F(SpawnTest, PositionBlockedBySolidCellsAndBlockCharacters)
{
    cPlayScene& scene = Scene();
    cPlayWorld& w = scene.m_World;
    Cell(20, 15).m_nHitType = 1;
    Cell(20, 15).m_nGraphic = 1;
    cChara& probe = AddChara(w, 20 * 32 + 8, 15 * 32 + 8, 16, 16, false);
    EXPECT_EQ(scene.IsPositionBlocked(probe), 1);
    MoveBox(probe, 22 * 32 + 8, 15 * 32 + 8);
    EXPECT_EQ(scene.IsPositionBlocked(probe), 0);
    AddChara(w, 22 * 32, 15 * 32, 32, 32, true);
    EXPECT_EQ(scene.IsPositionBlocked(probe), 1);
    // A flying object that passes through blocks is never blocked.
    probe.SetFlyMode(1);
    EXPECT_EQ(scene.IsPositionBlocked(probe), 0);
}
