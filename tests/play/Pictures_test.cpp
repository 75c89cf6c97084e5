// Pictures of the picture command: their drawn size, where they stand, how
// they follow characters, and how long they live. Values worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "objects/Chara.h"
#include "objects/PlayWorld.h"
#include "play/Pictures.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"

namespace {

struct cPicWorld {
    cStage stage;
    cPlayWorld world;
    cPicWorld()
    {
        world.m_pStage = &stage;
        world.m_ScrollX.m_nMargin = 10;
        world.m_ScrollY.m_nMargin = 10;
        SystemData = cSystemData();
    }
};

// A picture of w x h at nPercent with the placement; screen-fixed unless told.
cPicture Picture(int32_t nPlacement, int32_t w, int32_t h, int32_t nPercent = 100, int32_t bScreenFixed = 1)
{
    cPicture p;
    p.Setup(1, nPlacement, 3, 4, 5, 6, w, h, bScreenFixed, 0, nPercent, 1, 0, 0, 7, 0, 0);
    return p;
}

TEST(Picture, DrawnSizeRoundsHalvesAwayFromZero)
{
    const struct {
        int32_t w, nPercent, nDrawn, bScaled;
    } cases[] = {
        {33, 100, 33, 0}, {33, 50, 17, 1}, {32, 50, 16, 1}, {10, 25, 3, 1}, {10, 35, 4, 1}, {64, 200, 128, 1}, {7, 0, 0, 1},
    };
    for (const auto& c : cases) {
        cPicture p = Picture(0, c.w, c.w, c.nPercent);
        EXPECT_EQ(p.m_nWidth, c.nDrawn) << c.w << " at " << c.nPercent;
        EXPECT_EQ(p.m_nHeight, c.nDrawn);
        EXPECT_EQ(p.m_bScaled, c.bScaled);
    }
}

TEST(Picture, PlacementOnTheScreen)
{
    cPicWorld t;
    t.world.m_ScrollX.m_dPos = 300.7;
    t.world.m_ScrollY.m_dPos = 100.2;
    const struct {
        int32_t nPlacement, nX, nY;
    } cases[] = {
        {0, 5 - 50 + 320, 6 - 20 + 240},
        {3, 3 * 32 + 5, 4 * 32 + 6},
        // (3 + 10) x 32 + 5 - 300.7 = 120.3; (4 + 10) x 32 + 6 - 100.2 = 353.8
        {4, 120, 353},
        // the stored stage position minus the truncated scroll
        {1, 3 - 300, 4 - 100},
    };
    for (const auto& c : cases) {
        cPicture p = Picture(c.nPlacement, 100, 40);
        EXPECT_EQ(p.Draw(nullptr, nullptr, 0, t.world), 0);
        EXPECT_EQ(p.m_nDrawX, c.nX) << "placement " << c.nPlacement;
        EXPECT_EQ(p.m_nDrawY, c.nY) << "placement " << c.nPlacement;
    }
}

TEST(Picture, FollowsItsCharacterOnlyInOldProjects)
{
    cPicWorld t;
    cChara& c = t.world.m_Charas.Emplace(t.world);
    c.m_nId = 7;
    c.m_dX = 400.0;
    c.m_dY = 300.0;
    c.m_nBoxW = 32;
    c.m_nBoxH = 32;
    cPicture p = Picture(1, 20, 10, 100, 0);
    // The command stores the position once: centre (416, 316) - size / 2 + offset.
    int32_t x = 0, y = 0;
    p.GetDrawPos(x, y, t.world);
    EXPECT_EQ(x, 416 - 10 + 5);
    EXPECT_EQ(y, 316 - 5 + 6);
    p.m_nX = x;
    p.m_nY = y;
    c.m_dX = 500.0;
    p.Draw(nullptr, nullptr, 0, t.world);
    EXPECT_EQ(p.m_nDrawX, 411); // 833 and later: stays where the character was
    SystemData.m_Legacy833 = 1;
    p.Draw(nullptr, nullptr, 0, t.world);
    EXPECT_EQ(p.m_nDrawX, 511); // before 833: follows
    // A removed character leaves the picture at its last centre.
    t.world.m_Charas.Erase(c);
    p.Draw(nullptr, nullptr, 0, t.world);
    EXPECT_EQ(p.m_nDrawX, 511);
}

TEST(Picture, TimedPictureCountsDownOutsideHolds)
{
    cPicWorld t;
    cPicture p;
    p.Setup(1, 0, 0, 0, 0, 0, 10, 10, 0, 0, 100, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.Draw(nullptr, nullptr, 1, t.world), 0); // held: no count
    EXPECT_EQ(p.m_nTime, 1);
    EXPECT_EQ(p.Draw(nullptr, nullptr, 0, t.world), 0);
    EXPECT_EQ(p.Draw(nullptr, nullptr, 0, t.world), 1);
    cPicture q;
    q.Setup(1, 0, 0, 0, 0, 0, 10, 10, 0, 0, 100, 2, 0, 1, 0, 0, 0); // counts while held
    EXPECT_EQ(q.Draw(nullptr, nullptr, 1, t.world), 1);
}

TEST(PictureList, EndedPicturesLeaveWithTheirSurfaceEntries)
{
    cPicWorld t;
    cPictureList list;
    list.ReleasePictures();
    cPicture timed;
    timed.Setup(1, 0, 0, 0, 0, 0, 10, 10, 0, 0, 100, 2, 0, 0, 0, 1, 5);
    cPicture front = Picture(0, 10, 10);
    front.m_nDepth = 1;
    front.m_nIdMode = 1;
    front.m_nId = 6;
    ASSERT_EQ(list.Add(timed, "a.bmp", -1, 0), 1);
    ASSERT_EQ(list.Add(front, "b.bmp", 0, 0), 1); // inserted before the first
    EXPECT_EQ(list.FindById(6), 0);
    EXPECT_EQ(list.FindById(5), 1);
    EXPECT_EQ(Off_Picture.size(), 2u);
    list.DrawAll(nullptr, 0, 0, t.world); // depth 0: the timed one, time 0 -> -1
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(Off_Picture.size(), 1u);
    EXPECT_EQ(Desc_Picture.size(), 1u);
    EXPECT_STREQ(Desc_Picture.front().szFile, "b.bmp");
    list.ReleasePictures();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_TRUE(Off_Picture.empty());
}

// The descriptor keeps a file name in a field of 260 bytes: a longer name is
// kept cut to 259 bytes and its end.
TEST(PictureList, AFileNameLongerThanItsFieldIsCut)
{
    cPictureList list;
    list.ReleasePictures();
    const std::string strLong(400, 'a');
    ASSERT_EQ(list.Add(Picture(0, 10, 10), strLong, -1, 0), 1);
    EXPECT_EQ(std::string(Desc_Picture.front().szFile), strLong.substr(0, 259));
    list.ReleasePictures();
}

} // namespace
