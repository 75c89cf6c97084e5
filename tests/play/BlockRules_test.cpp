// Block collision: boxes against the block map and against block characters
// (landing, riding, pushes, crushing, ceilings). Positions worked out from the
// rules: a landing puts the bottom on the last dot above (y -= (bottom mod 32)
// + 1), a wall moves x left by (right mod 32) + 1, a platform landing puts y
// at the platform's top minus the height, a side push at the platform's edge
// minus the width and 0.5 (or its right edge plus 1.5), a ceiling at its bottom + 1.
#include "PlayTestEnv.h"

#include "play/BlockRules.h"
#include "platform/messages.h"

#include <array>

using namespace play_test;

namespace {

class BlockRulesTest : public cPlayTest {
protected:
    cPlayWorld& World()
    {
        if (!m_pScene) {
            MakeStage(30, 20);
            PlaceBlock(5, 5, 1);  // dots 480..511 both ways
            PlaceBlock(7, 5, 2);  // deadly: x 544..575
            Start();
        }
        return m_pScene->m_World;
    }
};

} // namespace

TEST_F(BlockRulesTest, MapFloorWallAndDeadlyBlocks)
{
    cPlayWorld& w = World();
    struct tCase {
        const char* szName;
        double x, y, vx, vy;
        int8_t nKind;   // 0 the hero's kind, 1 a placed character's
        bool bVertical;
        int32_t nResult;
        double xAfter, yAfter;
    };
    const tCase cases[] = {
        // Falling into the solid block: bottom 485 -> 485 mod 32 = 5, up by 6.
        {"land", 488, 470, 0, 3, 1, true, 0, 488, 464},
        // Moving right into it: right 485 -> left by 6.
        {"wall", 470, 490, 3, 0, 1, false, 0, 464, 490},
        // Walking into the solid block from the right: left 510 -> to the next boundary 512.
        {"wall left", 510, 490, -3, 0, 1, false, 0, 512, 490},
        // The deadly block kills the hero's kind, carries a placed character.
        {"deadly hero", 552, 470, 0, 3, 0, true, 2, 552, 470},
        {"deadly walker", 552, 470, 0, 3, 1, true, 0, 552, 464},
        {"open air", 600, 470, 0, 3, 1, true, 0, 600, 470},
    };
    for (const tCase& c : cases) {
        cChara& obj = AddChara(w, c.x, c.y, 16, 16, false);
        obj.m_Def.m_nType = c.nKind;
        obj.m_dVx = c.vx;
        obj.m_dVy = c.vy;
        const int32_t r = c.bVertical ? StageCheckBlocksY(w, obj) : StageCheckBlocksX(w, obj);
        EXPECT_EQ(r, c.nResult) << c.szName;
        EXPECT_EQ(obj.m_dX, c.xAfter) << c.szName;
        EXPECT_EQ(obj.m_dY, c.yAfter) << c.szName;
        w.m_Charas.Remove(&obj);
    }
}

TEST_F(BlockRulesTest, LandingOnABlockSetsTheFootAndLandingCells)
{
    cPlayWorld& w = World();
    cChara& obj = AddChara(w, 488, 470, 16, 16, false);
    obj.m_dVy = 3;
    ASSERT_EQ(StageCheckBlocksY(w, obj), 0);
    const int32_t nCell = w.CellIndex(15, 15);
    EXPECT_EQ(obj.m_pFootBlock, &w.m_BlockMap.At(nCell));
    EXPECT_EQ(obj.m_nLandCell, nCell);
    EXPECT_EQ(obj.m_dVy, 0.0);
    EXPECT_EQ(obj.m_bHitBottom, 1);
    EXPECT_EQ(obj.m_bInAir, 0);
}

// The platform fixtures: B the block character, O the object meeting it.
TEST_F(BlockRulesTest, BlockCharacterContacts)
{
    cPlayWorld& w = World();
    struct tCase {
        const char* szName;
        double bPrevX, bPrevY, bX, bY; // B, 64 x 16 (or 32 x 32 for the pushers)
        int32_t bW, bH;
        double oPrevX, oPrevY, oX, oY, oVy;
        bool bRiding;
        int32_t nResult;
        double xAfter, yAfter;
        int32_t bRidingAfter, bLeft, bRight, bTop, bBottom;
    };
    const tCase cases[] = {
        // Falling onto a still platform's top: y = 400 - 16.
        {"landing", 400, 400, 400, 400, 64, 16, 410, 383, 410, 386, 3, false, 0, 410, 384, 1, 0, 0, 0, 0},
        // Riding a platform that rises 2 dots: carried up, pushed from below.
        {"ride", 400, 402, 400, 400, 64, 16, 410, 386, 410, 386, 0, true, 0, 410, 384, 1, 0, 0, 0, 1},
        // A wall that moves left into the object: x = 424 - 16 - 0.5.
        {"push", 430, 380, 424, 380, 32, 32, 410, 390, 410, 390, 0, false, 0, 407.5, 390, 0, 0, 1, 0, 0},
        // Jumping into a still platform's bottom: y = 415 + 1 (pushed only by one that descends).
        {"ceiling", 400, 400, 400, 400, 64, 16, 410, 416, 410, 414, -2, false, 0, 410, 416, 0, 0, 0, 0, 0},
    };
    for (const tCase& c : cases) {
        cChara& b = AddChara(w, c.bPrevX, c.bPrevY, c.bW, c.bH, true);
        MoveBox(b, c.bX, c.bY);
        cChara& o = AddChara(w, c.oPrevX, c.oPrevY, 16, 16, false);
        MoveBox(o, c.oX, c.oY);
        o.m_dVy = c.oVy;
        if (c.bRiding) {
            o.m_bRiding = 1;
            o.m_nRideAux2 = b.m_nId;
            o.m_rcRideRef = b.m_rcPrev;
        }
        EXPECT_EQ(MoveAgainstMap(w, o), c.nResult) << c.szName;
        EXPECT_EQ(o.m_dX, c.xAfter) << c.szName;
        EXPECT_EQ(o.m_dY, c.yAfter) << c.szName;
        EXPECT_EQ(o.m_bRiding, c.bRidingAfter) << c.szName;
        EXPECT_EQ(o.m_bHitLeft, c.bLeft) << c.szName;
        EXPECT_EQ(o.m_bHitRight, c.bRight) << c.szName;
        EXPECT_EQ(o.m_bHitTop, c.bTop) << c.szName;
        EXPECT_EQ(o.m_bHitBottom, c.bBottom) << c.szName;
        if (c.bRidingAfter) {
            EXPECT_EQ(o.m_nRideAux2, b.m_nId) << c.szName;
        }
        w.m_Charas.Remove(&o);
        w.m_Charas.Remove(&b);
    }
}

// Two block characters closing in from both sides crush the object; so does
// one pressing it down onto another.
TEST_F(BlockRulesTest, CrushedBetweenBlockCharacters)
{
    cPlayWorld& w = World();
    cChara& left = AddChara(w, 380, 380, 32, 32, true);
    MoveBox(left, 384, 380);
    cChara& right = AddChara(w, 430, 380, 32, 32, true);
    MoveBox(right, 424, 380);
    cChara& o = AddChara(w, 410, 390, 16, 16, false);
    EXPECT_EQ(MoveAgainstMap(w, o), 2);
    EXPECT_TRUE(o.m_bHitLeft && o.m_bHitRight);
    w.m_Charas.Remove(&o);
    w.m_Charas.Remove(&left);
    w.m_Charas.Remove(&right);

    cChara& floor = AddChara(w, 400, 420, 64, 16, true);
    cChara& press = AddChara(w, 400, 380, 64, 16, true);
    MoveBox(press, 400, 390);
    cChara& o2 = AddChara(w, 410, 404, 16, 16, false);
    MoveBox(o2, 410, 405);
    o2.m_dVy = 1;
    EXPECT_EQ(MoveAgainstMap(w, o2), 2);
    EXPECT_TRUE(o2.m_bHitTop && o2.m_bHitBottom);
    w.m_Charas.Remove(&o2);
    w.m_Charas.Remove(&floor);
    w.m_Charas.Remove(&press);
}

// Riding upkeep: a rider that the platform left by more than 5 dots lets go.
TEST_F(BlockRulesTest, RideEndsWhenThePlatformIsGone)
{
    cPlayWorld& w = World();
    cChara& b = AddChara(w, 400, 400, 64, 16, true);
    cChara& o = AddChara(w, 410, 384, 16, 16, false);
    o.m_bRiding = 1;
    o.m_nRideAux2 = b.m_nId;
    EXPECT_EQ(IsStillRiding(w, o), 1);
    EXPECT_EQ(MoveAgainstMap(w, o), 0);
    EXPECT_EQ(o.m_bRiding, 1);
    MoveBox(b, 400, 406); // 1 + 5 dots below the rider's bottom: out of reach
    EXPECT_EQ(IsStillRiding(w, o), 0);
    EXPECT_EQ(MoveAgainstMap(w, o), 0);
    EXPECT_EQ(o.m_bRiding, 0);
    EXPECT_EQ(o.m_bLeftRide, 1);
}

// A flying object in block mode 0 passes through blocks and block characters.
TEST_F(BlockRulesTest, BlockModeZeroPassesThrough)
{
    cPlayWorld& w = World();
    cChara& b = AddChara(w, 380, 380, 64, 64, true);
    MoveBox(b, 384, 380);
    cChara& o = AddChara(w, 488, 470, 16, 16, false);
    o.SetFlyMode(1);
    o.m_nFlyBlockMode = 0;
    o.m_dVy = 3;
    EXPECT_EQ(StageCheckBlocksY(w, o), 0);
    EXPECT_EQ(o.m_dY, 470.0);
    MoveBox(o, 400, 400);
    EXPECT_EQ(MoveAgainstMap(w, o), 0);
    EXPECT_EQ(o.m_dX, 400.0);
}

// The block queries clamp dots into 0 .. the stage's bound - 1 and nothing
// more. A bound past the map (here 2,000 x 1,200 dots over a map of 30
// columns in rows of 32 cells and 25 rows) reads a column past the map as the
// map's layout gives it: the row's unused cells (31), then the next row's
// (33 of row 12 is cell 1 of row 13); a row past the map is reported by the
// checked access, which closes the player and hands out cell 0.
TEST_F(cPlayTest, BlockQueriesStopAtTheStagesBoundNotAtTheMap)
{
    MakeStage(10, 5);             // row stride 32 (10 + 19 = 29 has 5 bits); 25 rows
    Stage.m_nBoundX = 2000 - 640; // the axes' bounds are these plus 640
    Stage.m_nBoundY = 1200 - 640;
    PlaceBlock(19, 2);            // map cell (29, 12): the last column
    PlaceBlock(-9, 3);            // map cell (1, 13)
    StageSnapshot = Stage;
    cPlayWorld& w = Start().m_World;
    ASSERT_EQ(w.m_BlockMap.size(), 800u);
    platform::TakeRecordedMessages();
    const struct {
        double x, y;
        int32_t nCell, nHitType;
        const char* szReport; // the line's start, "" for none
    } cases[] = {
        {933, 389, 29 + 12 * 32, 1, ""},           // column 29
        {997, 389, 31 + 12 * 32, 0, ""},           // column 31: past the map, inside the row
        {1061, 389, 1 + 13 * 32, 1, ""},           // column 33: the next row's column 1
        {2500, 389, 62 + 12 * 32, 0, ""},          // clamped to 1,999: column 62
        {100, 965, 3 + 30 * 32, 1, "err V[963] ( 800 , "},  // row 30: past the map
        {100, 1500, 3 + 37 * 32, 1, "err V[1187] ( 800 , "}, // clamped to 1,199: row 37
    };
    // Cell 0 stands in for a cell past the map: made solid to tell it apart.
    w.m_BlockMap[0].m_nGraphic = 1;
    w.m_BlockMap[0].m_nHitType = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dot " << c.x << ", " << c.y);
        m_folder.OpenReport();
        const int32_t nCell = CellAt(w, c.x, c.y);
        EXPECT_EQ(nCell, c.nCell);
        EXPECT_EQ(CellHitType(w, nCell, 0), c.nHitType);
        const std::string strReport = m_folder.ReportText();
        size_t nCloses = 0;
        for (const auto& m : platform::TakeRecordedMessages()) nCloses += m.nMsg == platform::WM_CLOSE;
        if (*c.szReport) {
            EXPECT_EQ(strReport.rfind(c.szReport, 0), 0u) << strReport;
            EXPECT_EQ(nCloses, 1u);
        } else {
            EXPECT_EQ(strReport, "");
            EXPECT_EQ(nCloses, 0u);
        }
    }
}

// A block with appearance conditions is solid only while they hold for the
// play scene's own check; with "stay on" once they held it stays solid for
// good, without it it goes again when they stop holding; condition mode 0
// needs every condition, mode 1 one of them. Four blocks side by side,
// conditions on stage variables 5 and 6 (= 1), and an object falling onto
// each: bottom 485 -> lands at y 464 on a solid block, stays at 470 in the air.
TEST_F(cPlayTest, BlockConditionsFollowStayOnAndTheConditionMode)
{
    MakeStage(20, 15);
    const struct {
        int32_t nCol;
        int8_t nMode, bStayOn;
        int32_t nConds; // 1: variable 5; 2: variables 5 and 6
    } kBlocks[] = {
        {4, 0, 0, 1}, // A: plain
        {6, 0, 1, 1}, // B: stay on
        {8, 0, 0, 2}, // C: all of two
        {10, 1, 0, 2}, // D: at least one of two
    };
    for (const auto& b : kBlocks) {
        PlaceBlock(b.nCol, 5);
        cEdBlock& block = Stage.m_vBlock.back();
        for (int32_t i = 0; i < b.nConds; ++i) {
            cCond c; // stage variable 5 + i = 1
            c.m_nKind = 2;
            c.m_nIndex = static_cast<int16_t>(5 + i);
            c.m_nValue = 1;
            block.m_vCond.push_back(c);
        }
        block.m_nCondMode = b.nMode;
        block.m_bStayOn = b.bStayOn;
    }
    StageSnapshot = Stage;
    cPlayWorld& w = Start().m_World;
    const struct {
        int32_t nVar5, nVar6;
        std::array<int32_t, 4> aSolid; // A, B, C, D
    } kSteps[] = {
        {0, 0, {0, 0, 0, 0}}, // never held
        {1, 0, {1, 1, 0, 1}}, // one of two holds: D, not C
        {0, 0, {0, 1, 0, 0}}, // no longer: only B stays
        {0, 1, {0, 1, 0, 1}}, // the other one of two
        {1, 1, {1, 1, 1, 1}},
        {0, 0, {0, 1, 0, 0}},
    };
    int nStep = 0;
    for (const auto& step : kSteps) {
        SCOPED_TRACE(testing::Message() << "step " << nStep++);
        w.m_StageVars.At(5) = step.nVar5;
        w.m_StageVars.At(6) = step.nVar6;
        for (size_t i = 0; i < 4; ++i) {
            cChara& obj = AddChara(w, (kBlocks[i].nCol + 10) * 32 + 8, 470, 16, 16, false);
            obj.m_dVy = 3;
            EXPECT_EQ(StageCheckBlocksY(w, obj), 0) << "block " << i;
            EXPECT_EQ(obj.m_dY, step.aSolid[i] ? 464.0 : 470.0) << "block " << i;
            w.m_Charas.Remove(&obj);
        }
    }
    EXPECT_EQ(m_folder.ReportText(), "");
}

// A rider whose platform is gone (removed between two sub-steps by its
// timed removal or its death) finds nothing under the ridden id: riding
// gives it no speed.
TEST_F(cPlayTest, RidingAPlatformThatIsGoneDoesNothing)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    cHero& hero = *scene.m_World.PlayerHero();
    hero.m_bRiding = 1;
    hero.m_nRideAux2 = 12345;
    hero.m_dVx = 0.5;
    hero.m_dVy = 0.25;
    scene.Ride(hero);
    EXPECT_EQ(hero.m_dVx, 0.5);
    EXPECT_EQ(hero.m_dVy, 0.25);
}
