// Stage set-up: the block map's layout and cells, placements and their ids,
// the contact sub-steps, the time limit and what a retry keeps.
#include "PlayTestEnv.h"

#include <algorithm>

#include "objects/Chara.h"
#include "objects/Item.h"

using namespace play_test;

namespace {

struct tStrideCase {
    int32_t nWidth;
    int32_t nStride; // 2^k, k the bit length of width + 19
};

class StageSetupStride : public cPlayTest, public ::testing::WithParamInterface<tStrideCase> {};

} // namespace

// 12 + 19 = 31 has 5 bits: stride 32; 13 + 19 = 32 has 6: stride 64.
TEST_P(StageSetupStride, RowStrideIsAPowerOfTwoAboveWidthPlusMargins)
{
    const tStrideCase& c = GetParam();
    MakeStage(c.nWidth, 9);
    PlaceBlock(c.nWidth - 1, 3);
    cPlayScene& scene = Start();
    const cPlayWorld& w = scene.m_World;
    EXPECT_EQ(w.m_ScrollX.m_nStride, c.nStride);
    EXPECT_EQ(1 << w.m_ScrollX.m_nShift, c.nStride);
    EXPECT_EQ(w.m_BlockMap.size(), static_cast<size_t>((9 + 20) * c.nStride));
    EXPECT_EQ(w.m_ScrollX.m_nExtent, c.nWidth + 20);
    EXPECT_EQ(w.m_ScrollY.m_nExtent, 29);
    // Base ranges: the margin of 10 cells, then the stage.
    EXPECT_EQ(w.m_ScrollX.m_nBaseFirst, 320);
    EXPECT_EQ(w.m_ScrollX.m_nBaseLast, (c.nWidth + 10) * 32);
    EXPECT_EQ(w.m_ScrollY.m_nBaseLast, (9 + 10) * 32);
    // The placed block sits at column + 10, row + 10, rows 2^k apart.
    const size_t nCell = static_cast<size_t>((c.nWidth - 1 + 10) + ((3 + 10) * c.nStride));
    EXPECT_EQ(w.m_BlockMap[nCell].m_nHitType, 1);
    EXPECT_EQ(w.m_BlockMap[nCell].m_nGraphic, 1);
    int32_t nBlocks = 0;
    for (const cBlockCell& cell : w.m_BlockMap) nBlocks += cell.m_nGraphic != 0;
    EXPECT_EQ(nBlocks, 1);
}

INSTANTIATE_TEST_SUITE_P(Widths, StageSetupStride,
                         ::testing::Values(tStrideCase{12, 32}, tStrideCase{13, 64}, tStrideCase{1, 32},
                                           tStrideCase{44, 64}, tStrideCase{45, 128}));

// N sub-steps, C contact passes: which sub-steps test shots against characters.
TEST(StageSetupContacts, ContactSubStepsSpreadOverTheFrame)
{
    struct tCase {
        int32_t N, C;
        std::vector<int32_t> vExpected;
    };
    const tCase cases[] = {
        {5, 0, {1, 1, 1, 1, 1}},  // 0: every sub-step
        {5, 2, {1, 0, 1, 0, 0}},  // 5 / 2 = 2.5: positions 0 and 2.5, truncated
        {2, 5, {1, 1}},           // more passes than sub-steps: both, and the last
        {4, 3, {1, 1, 1, 0}},     // 4 / 3: 0, 1.33, 2.67
        {3, 1, {1, 0, 0}},
        {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
    };
    for (const tCase& c : cases) {
        cCheckedVector<int32_t> v;
        BuildContactSteps(v, c.N, c.C);
        EXPECT_EQ(std::vector<int32_t>(v.begin(), v.end()), c.vExpected) << "N " << c.N << " C " << c.C;
    }
}

// A stage's contact count below 0 (the editor never writes one) counts as 0:
// every sub-step tests shots against characters. The count of passes spread
// over the frame has no end for it: each step goes down, and every position
// it reaches is below N.
TEST_F(cPlayTest, ANegativeContactCountTestsShotsInEverySubStep)
{
    MakeStage(20, 15, 2, 2, 3);
    Stage.m_nContactSteps = -2;
    StageSnapshot = Stage;
    const cPlayScene& scene = Start();
    EXPECT_EQ(std::vector<int32_t>(scene.m_World.m_ContactSteps.begin(), scene.m_World.m_ContactSteps.end()),
              (std::vector<int32_t>{1, 1, 1}));
}

// A width or height below 0 (the editor never writes one) is laid out as the
// stage's size says while it has an answer: width w has a row stride of the
// bit length of w + 19, w + 20 columns and a last dot of (w + 10) x 32 (not
// below 0); height h has h + 20 rows. A width below -19 has no bit length and
// a height below -20 no row count: those count as 0 (stride 32, 20 columns or
// rows, last dot 320). The hero stands in the map's first cell.
TEST_F(cPlayTest, ANegativeStageSizeIsLaidOutWhileItHasAnAnswer)
{
    const struct {
        int32_t nWidth, nHeight;
        int32_t nStride, nColumns, nLastX, nRows, nLastY;
    } cases[] = {
        {-5, -5, 16, 15, 160, 15, 160},
        {-19, -11, 1, 1, 0, 9, 0},
        {-20, -21, 32, 20, 320, 20, 320},
        {-5, -30, 16, 15, 160, 20, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight);
        MakeStage(20, 15);
        Stage.m_nWidth = c.nWidth;
        Stage.m_nHeight = c.nHeight;
        Stage.m_vChara[0].m_nColumn = -10;
        Stage.m_vChara[0].m_nRow = -10;
        StageSnapshot = Stage;
        HeroDef = Stage.m_vChara[0];
        tw_test::TakeBoxes();
        const cPlayScene& scene = Start();
        EXPECT_TRUE(tw_test::TakeBoxes().empty());
        const cPlayWorld& w = scene.m_World;
        EXPECT_EQ(w.m_ScrollX.m_nStride, c.nStride);
        EXPECT_EQ(w.m_ScrollX.m_nExtent, c.nColumns);
        EXPECT_EQ(w.m_ScrollX.m_nBaseLast, c.nLastX);
        EXPECT_EQ(w.m_ScrollY.m_nExtent, c.nRows);
        EXPECT_EQ(w.m_ScrollY.m_nBaseLast, c.nLastY);
        EXPECT_EQ(w.m_BlockMap.size(), size_t(c.nRows) * size_t(c.nStride));
    }
}

TEST_F(cPlayTest, TimeLimitAndCountersStartFresh)
{
    MakeStage(20, 15);
    Stage.m_bTimeLimit = 1;
    Stage.m_nTimeLimit = 150;
    cPlayScene& scene = Start();
    EXPECT_EQ(scene.m_World.m_nTimeLeft, 150);
    EXPECT_EQ(scene.m_World.m_bNoTimeLimit, 0);

    Stage.m_bTimeLimit = 0;
    StageSnapshot.m_bTimeLimit = 0;
    scene.m_World.m_nSubStepCount = 77;
    scene.m_World.m_StageVars[5] = 9;
    scene.SetStage(1, 0);
    EXPECT_EQ(scene.m_World.m_nTimeLeft, 999);
    EXPECT_EQ(scene.m_World.m_bNoTimeLimit, 1);
    EXPECT_EQ(scene.m_World.m_nSubStepCount, 0);
    EXPECT_EQ(scene.m_World.m_StageVars[5], 0);
    EXPECT_EQ(scene.m_World.m_StageVars.size(), 1000u);
    EXPECT_EQ(SceneManager.m_nFrameRate, 60);
}

// A retry keeps the map's size and the latches of its cells: a block whose
// conditions held once with the stay-true switch stays present.
TEST_F(cPlayTest, RetryKeepsTheCellLatches)
{
    MakeStage(20, 15);
    PlaceBlock(4, 4);
    cEdBlock& placed = Stage.m_vBlock.back();
    placed.m_vCond.resize(1);
    placed.m_bStayOn = 1;
    StageSnapshot = Stage;
    cPlayScene& scene = Start();
    cPlayWorld& w = scene.m_World;
    const int32_t nCell = w.CellIndex(14, 14);
    // The condition engine would have to say yes once; the latch says so here.
    EXPECT_EQ(w.m_BlockMap.At(nCell).GetHitType(0), 0);
    w.m_BlockMap.At(nCell).m_nLatch = 1;
    EXPECT_EQ(w.m_BlockMap.At(nCell).GetHitType(0), 1);
    scene.SetStage(1, 0);
    EXPECT_EQ(w.m_BlockMap.At(nCell).m_nLatch, 1);
    EXPECT_EQ(w.m_BlockMap.At(nCell).GetHitType(0), 1);
    // A cell that held a block keeps nothing else of it: number, hit type and lock go.
    Stage.m_vBlock.clear();
    scene.SetStage(0, 0);
    EXPECT_EQ(w.m_BlockMap.At(nCell).m_nGraphic, 0);
    EXPECT_EQ(w.m_BlockMap.At(nCell).m_nHitType, 0);
}

// The block map is the run's, and its latches belong to the stage whose play
// set them: a new play scene of the same stage keeps them (the stay-true
// block stays present); another stage of the same size, in that scene or in
// a new one, starts with every latch at 0.
TEST_F(cPlayTest, TheCellLatchesStayWithTheirStage)
{
    MakeStage(20, 15);
    PlaceBlock(4, 4);
    Stage.m_vBlock.back().m_vCond.resize(1);
    Stage.m_vBlock.back().m_bStayOn = 1;
    Stage.m_strFileName = "data\\stg4\\Castle.stg4_834";
    StageSnapshot = Stage;
    const cStage castle = Stage;
    auto Cell = [](cPlayScene& scene) -> cBlockCell& {
        return scene.m_World.m_BlockMap.At(scene.m_World.CellIndex(14, 14));
    };
    Cell(Start()).m_nLatch = 1;

    m_pScene.reset();
    EXPECT_EQ(Cell(Start()).m_nLatch, 1) << "a new play scene of the same stage";
    EXPECT_EQ(Cell(*m_pScene).GetHitType(0), 1);

    Stage.m_strFileName = "data\\stg4\\Tower.stg4_834"; // the same size and blocks, another file
    m_pScene->SetStage(0, 0);
    EXPECT_EQ(Cell(*m_pScene).m_nLatch, 0) << "another stage in the same play scene";

    Stage = castle;
    m_pScene->SetStage(0, 0);
    Cell(*m_pScene).m_nLatch = 1;
    m_pScene.reset();
    Stage.m_strFileName = "data\\stg4\\Tower.stg4_834";
    EXPECT_EQ(Cell(Start()).m_nLatch, 0) << "another stage in a new play scene";
}

// Ids: the hero first, then every member of a placement that lies inside the
// stage; a member placed outside is dropped and its id goes to the next one.
TEST_F(cPlayTest, PlacementMembersTakeConsecutiveIds)
{
    MakeStage(20, 15);
    cEdChara group;
    group.m_nType = 1;
    group.m_nGraphic = 2;
    group.m_nColumn = 0;
    group.m_nRow = 5;
    group.m_nMemberCount = 2; // three members
    group.m_nOffsetStepX = -200; // the third lands left of the map
    Stage.m_vChara.push_back(group);
    cEdChara single = group;
    single.m_nMemberCount = 0;
    single.m_nOffsetStepX = 0;
    single.m_nColumn = 8;
    Stage.m_vChara.push_back(single);
    StageSnapshot = Stage;
    cPlayScene& scene = Start();
    // Hero 0; members 1 and 2 (the third dropped); the single one 3.
    EXPECT_EQ(scene.m_World.m_nNextCharaId, 4);
}

// An item carried by a placed character is not placed on its own.
TEST_F(cPlayTest, CarriedItemsAreNotPlacedAgain)
{
    MakeStage(20, 15);
    cEdItem a, b;
    a.m_nColumn = 3;
    b.m_nColumn = 6;
    Stage.m_vItem = {a, b};
    cEdChara carrier;
    carrier.m_nType = 1;
    carrier.m_nGraphic = 2;
    carrier.m_nColumn = 5;
    carrier.m_nRow = 5;
    carrier.m_nCarriedItem = 0;
    Stage.m_vChara.push_back(carrier);
    StageSnapshot = Stage;
    cPlayScene& scene = Start();
    EXPECT_EQ(scene.m_World.m_Items.Count(), 1u);
    // Ids: 0 for the carried item, 1 for the placed one.
    EXPECT_EQ(scene.m_World.m_nNextItemId, 2);
    // The hero is in the draw layer of its layer number.
    EXPECT_EQ(scene.m_World.m_Layers.At(HeroDef.m_nGroupNumber).front(), scene.m_World.PlayerHero());
}

// The view starts centred on the hero, kept inside the scroll range.
TEST_F(cPlayTest, ViewStartsInsideTheStage)
{
    MakeStage(40, 30, 2, 2);
    cPlayScene& scene = Start();
    EXPECT_EQ(scene.m_World.m_ScrollX.m_dPos, 320.0);
    EXPECT_EQ(scene.m_World.m_ScrollY.m_dPos, 320.0);
    EXPECT_EQ(scene.m_World.m_nHeroCount, 1);
    EXPECT_EQ(scene.m_World.m_Heroes.Count(), 1u);
}

// A map too large to make fails the set-up with its box, never a crash.
TEST_F(cPlayTest, HugeMapFailsWithItsBox)
{
    MakeStage(20, 15);
    Stage.m_nWidth = 1 << 30;
    Stage.m_nHeight = 1 << 30;
    StageSnapshot = Stage;
    tw_test::TakeBoxes();
    cPlayScene& scene = Start();
    const auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].strText.find("\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB"), std::string::npos); // メモリ不足
    EXPECT_TRUE(scene.m_World.m_BlockMap.empty());
    // Until the close is handled the play screen is drawn without a hero (in
    // one pass, where the hero is drawn first, and by layers).
    EXPECT_EQ(scene.m_World.PlayerHero(), nullptr);
    for (int32_t bLayered : {0, 1}) {
        Stage.m_bLayeredDraw = bLayered;
        scene.DrawPlayScreen(1, 0, 1, 1);
    }
}

// The block map has a memory budget of 1 GB: a stage whose size asks for more
// cells (here, within the 4,096 x 4,096-cell bound of the layout) fails the
// set-up with the out-of-memory box before anything is allocated.
TEST_F(cPlayTest, MapOverTheMemoryBudgetFailsWithItsBox)
{
    const int64_t nLimit =
        std::min(int64_t{4116} * 8192, (int64_t{1} << 30) / static_cast<int64_t>(sizeof(cBlockCell)));
    // Width 4,077: 4,077 + 19 = 4,096 has 13 bits, a row stride of 8,192; one row more than the limit holds.
    const int64_t nRows = nLimit / 8192 + 1;
    MakeStage(20, 15);
    Stage.m_nWidth = 4077;
    Stage.m_nHeight = static_cast<int32_t>(nRows - 20);
    StageSnapshot = Stage;
    tw_test::TakeBoxes();
    cPlayScene& scene = Start();
    const auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].strText.find("\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB"), std::string::npos); // メモリ不足
    EXPECT_TRUE(scene.m_World.m_BlockMap.empty());
    EXPECT_EQ(scene.m_World.m_BlockMap.capacity(), 0u);
}
