// The picture command run in a play scene: pictures shown, found by their ID,
// replaced in place (keeping a surface of the same file), removed one by one
// or all together, and drawn at their place.
#include "PlayTestEnv.h"
#include "gfx/GfxTestEnv.h"

#include <iterator>

#include "flow/FlowInterp.h"
#include "gfx/Surface.h"
#include "project/Database.h"

using namespace play_test;

namespace {

class PictureServicesTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        MakeStage(40, 30);
        Database.m_vPicture.assign(3, cPictureDef());
        Database.m_vPicture[1].m_strFile = "pic\\one.bmp";
        Database.m_vPicture[2].m_strFile = "pic\\two.bmp";
        Start();
        m_pEngine = &InstallFlowEngine(m_pScene->m_World);
    }
    void TearDown() override
    {
        cPlayTest::TearDown();
        Database.SetDefaults();
    }

    // The picture command (kind 32) with its 15 values, run by the hero.
    void Picture(std::initializer_list<std::pair<int32_t, int32_t>> params)
    {
        cFlowCmd cmd;
        cmd.m_nKind = 32;
        cmd.m_vParam.assign(20, 0);
        cmd.m_vParam[7] = 100;
        for (const auto& [i, v] : params) cmd.m_vParam[static_cast<size_t>(i)] = v;
        cHero* pHero = m_pScene->m_World.PlayerHero();
        ASSERT_NE(pHero, nullptr);
        m_pEngine->Table().CmdHandler(32)(*pHero, cmd);
    }
    cPictureList& List() { return m_pScene->m_Pictures; }
    static const char* FileAt(int32_t i) { return std::next(Desc_Picture.begin(), i)->szFile; }
    static DDSURFACEDATA& SurfaceAt(int32_t i) { return *std::next(Off_Picture.begin(), i); }

    cFlowInterp* m_pEngine = nullptr;
};

} // namespace

TEST_F(PictureServicesTest, ShowFindAndRemoveByIdOrAll)
{
    cPlayScene& scene = *m_pScene;
    Picture({{0, 1}, {12, 1}, {13, 5}});
    Picture({{0, 2}});
    Picture({{0, 2}, {12, 1}, {13, 7}});
    ASSERT_EQ(List().Size(), 3u);
    ASSERT_EQ(Off_Picture.size(), 3u);
    EXPECT_STREQ(FileAt(0), "pic\\one.bmp");
    EXPECT_STREQ(FileAt(1), "pic\\two.bmp");
    const int32_t h5 = scene.FindPictureById(5);
    const int32_t h7 = scene.FindPictureById(7);
    EXPECT_NE(h5, 0);
    EXPECT_NE(h7, 0);
    EXPECT_NE(h5, h7);
    EXPECT_EQ(scene.FindPictureById(0), 0); // the picture without an ID is not found by ID 0
    EXPECT_EQ(scene.FindPictureById(6), 0);

    // Picture 0 with an ID removes that picture only, with its surface.
    Picture({{0, 0}, {12, 1}, {13, 5}});
    ASSERT_EQ(List().Size(), 2u);
    EXPECT_EQ(Off_Picture.size(), 2u);
    EXPECT_EQ(Desc_Picture.size(), 2u);
    EXPECT_EQ(scene.FindPictureById(5), 0);
    EXPECT_EQ(scene.FindPictureById(7), h7);
    // A removed handle names nothing any more.
    scene.RemovePicture(h5);
    EXPECT_EQ(List().Size(), 2u);
    // An ID not shown removes nothing.
    Picture({{0, 0}, {12, 1}, {13, 9}});
    EXPECT_EQ(List().Size(), 2u);

    // Picture 0 without an ID removes every picture.
    Picture({{0, 0}});
    EXPECT_EQ(List().Size(), 0u);
    EXPECT_TRUE(Off_Picture.empty());
    EXPECT_TRUE(Desc_Picture.empty());
    EXPECT_EQ(scene.FindPictureById(7), 0);
}

// A picture shown again under its ID takes the old one's place; a surface of
// the same file is kept (its size gives the new picture's size), another file
// is loaded afresh. The old handle then names nothing, so a hold that ends
// after the replacement cannot take out the new picture.
TEST_F(PictureServicesTest, ReplaceInPlaceKeepsTheSurfaceOfTheSameFile)
{
    cPlayScene& scene = *m_pScene;
    Picture({{0, 1}, {12, 1}, {13, 5}});
    Picture({{0, 2}, {12, 1}, {13, 6}});
    // The first picture's surface as a 33 x 21 picture loaded from its file.
    SurfaceAt(0).nWidth = 33;
    SurfaceAt(0).nHeight = 21;
    const int32_t hOld = scene.FindPictureById(5);

    // Same file at 50 %: the kept surface gives 17 x 11 (halves away from zero).
    Picture({{0, 1}, {7, 50}, {12, 1}, {13, 5}, {6, 1}});
    ASSERT_EQ(List().Size(), 2u);
    ASSERT_EQ(Off_Picture.size(), 2u);
    EXPECT_EQ(List().FindById(5), 0);
    EXPECT_EQ(SurfaceAt(0).nWidth, 33);
    EXPECT_EQ(List().At(0)->m_nWidth, 17);
    EXPECT_EQ(List().At(0)->m_nHeight, 11);
    EXPECT_EQ(List().At(0)->m_bScaled, 1);
    EXPECT_EQ(List().At(0)->m_nDepth, 1);
    const int32_t hNew = scene.FindPictureById(5);
    EXPECT_NE(hNew, 0);
    EXPECT_NE(hNew, hOld);
    scene.RemovePicture(hOld);
    EXPECT_EQ(List().Size(), 2u);
    EXPECT_EQ(scene.FindPictureById(5), hNew);

    // Another file: the surface is released and loaded again, still at index 0.
    Picture({{0, 2}, {12, 1}, {13, 5}});
    ASSERT_EQ(List().Size(), 2u);
    ASSERT_EQ(Off_Picture.size(), 2u);
    EXPECT_EQ(List().FindById(5), 0);
    EXPECT_STREQ(FileAt(0), "pic\\two.bmp");
    EXPECT_EQ(SurfaceAt(0).nWidth, 0);
    EXPECT_EQ(List().At(0)->m_nWidth, 0);
    EXPECT_EQ(List().FindById(6), 1);

    // Handles are not given out again after every picture went.
    scene.RemoveAllPictures();
    Picture({{0, 1}, {12, 1}, {13, 5}});
    EXPECT_NE(scene.FindPictureById(5), hNew);
    scene.RemovePicture(hNew);
    EXPECT_EQ(List().Size(), 1u);
}

// Where the pictures stand on the first drawn frame: on the screen in blocks,
// and on the hero, whose centre is taken when the picture starts in projects
// of data version 833 and later, and followed every frame before.
TEST_F(PictureServicesTest, DrawnAtTheirPlace)
{
    cPlayScene& scene = *m_pScene;
    cPlayWorld& w = scene.m_World;
    cHero& hero = *w.PlayerHero();
    hero.m_dX = 200.0;
    hero.m_dY = 150.0;
    hero.m_nBoxW = 32;
    hero.m_nBoxH = 32;
    w.m_ScrollX.m_dPos = 64.0;
    w.m_ScrollY.m_dPos = 32.0;
    // Placement 3 (screen position) at block (3, 4) + (5, 6) dots, screen-fixed.
    Picture({{0, 1}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {11, 1}});
    // Placement 2 on the hero, offset (-2, 4), size 0 (nothing loaded).
    Picture({{0, 2}, {1, 2}, {4, -2}, {5, 4}});
    ASSERT_EQ(List().Size(), 2u);
    hero.m_dX = 300.0;
    scene.DrawPlayScreen(1, 0, 0, 0);
    EXPECT_EQ(List().At(0)->m_nDrawX, 3 * 32 + 5);
    EXPECT_EQ(List().At(0)->m_nDrawY, 4 * 32 + 6);
    // Centre (216, 166) + offset - scroll: where the hero was.
    EXPECT_EQ(List().At(1)->m_nDrawX, 216 - 2 - 64);
    EXPECT_EQ(List().At(1)->m_nDrawY, 166 + 4 - 32);

    // Before 833 the picture follows the hero: centre (316, 166).
    SystemData.m_Legacy833 = 1;
    scene.DrawPlayScreen(1, 0, 0, 0);
    EXPECT_EQ(List().At(1)->m_nDrawX, 316 - 2 - 64);
}

// Under Direct3D a picture shown at another size than 100 % goes into system
// memory (a texture the processor draws from); at 100 % it is an ordinary
// texture while video memory is not short.
TEST_F(PictureServicesTest, AScaledPictureUnderDirect3DIsLoadedIntoSystemMemory)
{
    gfx_test::cModeEnv env(gfx_test::eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    env.Folder().WriteFile("pic/one.bmp", gfx_test::WriteBmp(4, 4, 24, {}, std::vector<uint32_t>(16, 0x336699)));
    SetPlayPixels(true);
    Picture({{0, 1}, {7, 50}});
    Picture({{0, 1}});
    ASSERT_EQ(List().Size(), 2u);
    ASSERT_NE(SurfaceAt(0).lpDT, nullptr);
    ASSERT_NE(SurfaceAt(1).lpDT, nullptr);
    EXPECT_EQ(SurfaceAt(0).lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
    EXPECT_EQ(SurfaceAt(1).lpDT->nMemType, DTMEMORYTYPE_VIDEO_RT);
    // Drawn from system memory it is still the 4 x 4 picture shrunk to 2 x 2.
    List().RemoveAt(1);
    List().DrawAll(&BackBuffer, 0, 0, m_pScene->m_World);
    const cPicture& pic = *List().At(0);
    for (int32_t i = -1; i <= 2; ++i) {
        const bool bInside = i == 0 || i == 1;
        EXPECT_EQ(gfx_test::RgbAt(&BackBuffer, pic.m_nDrawX + i, pic.m_nDrawY) == 0x336699, bInside) << i;
        EXPECT_EQ(gfx_test::RgbAt(&BackBuffer, pic.m_nDrawX, pic.m_nDrawY + i) == 0x336699, bInside) << i;
    }
    m_pScene->RemoveAllPictures();
}
