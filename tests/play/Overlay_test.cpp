// What message windows and pictures share: the places their commands' numbers
// stand for, where each place puts an overlay, and which position it keeps as
// the stage scrolls. Expected positions worked out by hand.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "objects/PlayWorld.h"
#include "play/Overlay.h"
#include "stagedata/Stage.h"

namespace {

using P = eOverlayPlace;

TEST(Overlay, CommandPlacementsNameTheirPlaces)
{
    const struct {
        int32_t nPlacement;
        P message, picture;
    } cases[] = {
        {-1, P::None, P::None},
        {0, P::Centre, P::Centre},
        {1, P::Chara, P::Chara},   // the running character
        {2, P::Chara, P::Chara},   // below it; for a picture the hero
        {3, P::Chara, P::ScreenBlocks},
        {4, P::Chara, P::StageBlocks}, // above the hero
        {6, P::Chara, P::None},
        {7, P::ScreenBlocks, P::None},
        {8, P::StageBlocks, P::None},
        {9, P::None, P::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessagePlace(c.nPlacement), c.message) << c.nPlacement;
        EXPECT_EQ(PicturePlace(c.nPlacement), c.picture) << c.nPlacement;
    }
}

TEST(Overlay, PlacesAndTheKeptPositionAsTheStageScrolls)
{
    cStage stage;
    cPlayWorld world;
    world.m_pStage = &stage;
    world.m_ScrollX.m_nMargin = 10;
    world.m_ScrollY.m_nMargin = 10;
    // A 100 x 20 overlay at block (3, 4), offset (5, 6). A character's overlay
    // comes in at (50, 60) on the screen, then at (70, 80); a placement outside
    // the vocabulary keeps (-1, -2).
    const struct {
        P place;
        int32_t bScreenFixed;
        int32_t nX1, nY1; // scroll (300.7, 100.2)
        int32_t nX2, nY2; // scroll (340.7, 90.2)
    } cases[] = {
        // 5 - 100 / 2 + 320, 6 - 20 / 2 + 240 wherever the stage is
        {P::Centre, 1, 275, 236, 275, 236},
        // kept at stage (trunc(300.7 + 0.5 + 275), trunc(100.2 + 0.5 + 236)) = (576, 336);
        // back on the screen trunc(576 - 300.2), trunc(336 - 99.7), then trunc(576 - 340.2), trunc(336 - 89.7)
        {P::Centre, 0, 275, 236, 235, 246},
        // 3 x 32 + 5, 4 x 32 + 6
        {P::ScreenBlocks, 1, 101, 134, 101, 134},
        // kept at stage (402, 234): 402 - 340.2 = 61.8, 234 - 89.7 = 144.3
        {P::ScreenBlocks, 0, 101, 134, 61, 144},
        // (3 + 10) x 32 + 5 - 300.7 = 120.3, (4 + 10) x 32 + 6 - 100.2 = 353.8; then 80.3, 363.8
        {P::StageBlocks, 0, 120, 353, 80, 363},
        {P::StageBlocks, 1, 120, 353, 120, 353}, // screen-fixed: stays where it appeared
        {P::Chara, 0, 50, 60, 70, 80},
        {P::Chara, 1, 50, 60, 50, 60},
        {P::None, 0, -1, -2, -1, -2},
        {P::None, 1, -1, -2, -1, -2},
    };
    for (const auto& c : cases) {
        cOverlay o;
        o.m_nOffsetX = 5;
        o.m_nOffsetY = 6;
        o.m_nWidth = 100;
        o.m_nHeight = 20;
        o.m_bScreenFixed = c.bScreenFixed;
        const auto Frame = [&](double dScrollX, double dScrollY, int64_t x, int64_t y) {
            world.m_ScrollX.m_dPos = dScrollX;
            world.m_ScrollY.m_dPos = dScrollY;
            o.PlaceOnScreen(c.place, 3, 4, world, x, y);
            o.KeepPosition(c.place, world, x, y);
            return std::make_pair(x, y);
        };
        const int32_t nPlace = static_cast<int32_t>(c.place);
        EXPECT_EQ(Frame(300.7, 100.2, c.place == P::Chara ? 50 : -1, c.place == P::Chara ? 60 : -2),
                  std::make_pair(int64_t{c.nX1}, int64_t{c.nY1}))
            << "place " << nPlace << " fixed " << c.bScreenFixed;
        EXPECT_EQ(Frame(340.7, 90.2, c.place == P::Chara ? 70 : -1, c.place == P::Chara ? 80 : -2),
                  std::make_pair(int64_t{c.nX2}, int64_t{c.nY2}))
            << "place " << nPlace << " fixed " << c.bScreenFixed;
    }
}

// A timed overlay's time drops by one a frame outside holds (inside them only
// with the count-while-held flag) and ends below 0; it is a 32-bit count, so
// INT32_MIN goes on to INT32_MAX and the overlay stays. Other modes never end.
TEST(Overlay, DisplayTimeCountsDownAsA32BitNumber)
{
    const struct {
        int32_t nMode, bCountWhileHeld, bHold, nTime, nAfter, bOver;
    } cases[] = {
        {2, 0, 0, 1, 0, 0},
        {2, 0, 0, 0, -1, 1},
        {2, 0, 1, 0, 0, 0},
        {2, 1, 1, 0, -1, 1},
        {2, 0, 0, INT_MIN, INT_MAX, 0},
        {1, 0, 0, 0, 0, 0},
        {0, 1, 0, -5, -5, 0},
    };
    for (const auto& c : cases) {
        cOverlay o;
        o.m_nDisplayMode = c.nMode;
        o.m_bCountWhileHeld = c.bCountWhileHeld;
        int32_t nTime = c.nTime;
        EXPECT_EQ(o.DisplayTimeOver(nTime, c.bHold), c.bOver) << c.nMode << " " << c.bHold << " " << c.nTime;
        EXPECT_EQ(nTime, c.nAfter) << c.nMode << " " << c.bHold << " " << c.nTime;
    }
}

TEST(Overlay, HandlesAreNeverZero)
{
    cHandleCounter handles;
    EXPECT_EQ(handles.Next(), 1);
    handles.m_nLast = INT_MAX - 1;
    EXPECT_EQ(handles.Next(), INT_MAX);
    EXPECT_EQ(handles.Next(), 1); // wrapping round skips 0 and the negatives
    EXPECT_EQ(handles.Next(), 2);
}

} // namespace
