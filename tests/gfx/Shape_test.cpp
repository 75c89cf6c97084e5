// Frames, circles and bitmap text, read back pixel by pixel.
#include "GfxTestEnv.h"

#include "gfx/Shape.h"
#include "gfx/Transition.h"

#include <set>

using namespace gfx_test;

namespace {

constexpr uint32_t kBlack = 0x000000;

// Offsets from (cx, cy) of the pixels of one colour inside a square of half-size n.
std::set<std::pair<int, int>> PixelsAround(int cx, int cy, int n, uint32_t rgb)
{
    std::set<std::pair<int, int>> s;
    for (int y = -n; y <= n; ++y)
        for (int x = -n; x <= n; ++x)
            if (RgbAt(&BackBuffer, cx + x, cy + y) == rgb) s.insert({x, y});
    return s;
}

TEST(Shape, BoxFrameOutlinesInsideTheRectangle)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDFillSurface(&BackBuffer, 6);
        EXPECT_EQ(DDBoxFrame(&BackBuffer, 20, 20, 10, 10, 1, 2), 1);
        uint32_t green = RgbAt(&BackBuffer, 20, 20);
        EXPECT_NE(green, kBlack) << ModeName(m);
        int nBorder = 0, nInside = 0, nOutside = 0;
        for (int y = 15; y < 35; ++y)
            for (int x = 15; x < 35; ++x) {
                bool bOn = RgbAt(&BackBuffer, x, y) == green;
                bool bIn = x >= 20 && x < 30 && y >= 20 && y < 30;
                bool bEdge = bIn && (x == 20 || x == 29 || y == 20 || y == 29);
                nBorder += bOn && bEdge;
                nInside += bOn && bIn && !bEdge;
                nOutside += bOn && !bIn;
            }
        EXPECT_EQ(nBorder, 36) << ModeName(m);
        EXPECT_EQ(nInside, 0) << ModeName(m);
        EXPECT_EQ(nOutside, 0) << ModeName(m);
        if (IsD3D(m)) {
            ASSERT_EQ(DDLastFillRuns().size(), 1u); // four fills, one flush
            EXPECT_EQ(DDLastFillRuns()[0].second, 4);
        }
        // Thickness 3, clipped at the surface corner.
        DDBoxFrame(&BackBuffer, -2, -2, 10, 10, 3, 2);
        EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), green) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 2, 2), kBlack) << ModeName(m);
    }
}

TEST(Shape, BltFrameLiesOutsideThePicture)
{
    for (eMode m : {eMode::D3D32, eMode::DD8, eMode::DD16}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA pic;
        ASSERT_TRUE(DDCreateSurface(&pic, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        DDFillSurface(&pic, 1);
        DDFillSurface(&BackBuffer, 6);
        DDBltFrame(&BackBuffer, 50, 50, 4, 4, &pic, 2, 2);
        uint32_t red = RgbAt(&pic, 0, 0), green = RgbAt(&BackBuffer, 48, 48);
        EXPECT_NE(green, red);
        EXPECT_EQ(RgbAt(&BackBuffer, 50, 50), red) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 53, 53), red) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 49, 51), green) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 55, 55), green) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 56, 55), kBlack) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 47, 50), kBlack) << ModeName(m);
        DDReleaseSurface(&pic);
    }
}

TEST(Shape, CircleByTheMidpointRule)
{
    using tSet = std::set<std::pair<int, int>>;
    const tSet r1 = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    const tSet r2 = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2},
                     {2, 1}, {-2, 1}, {2, -1}, {-2, -1}};
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDFillSurface(&BackBuffer, 6);
        DDCircle(&BackBuffer, 100, 100, 0, 2); // below 1: nothing
        DDCircle(&BackBuffer, 100, 100, 1, 2);
        uint32_t green = RgbAt(&BackBuffer, 101, 100);
        EXPECT_EQ(PixelsAround(100, 100, 4, green), r1) << ModeName(m);
        DDCircle(&BackBuffer, 200, 100, 2, 2);
        EXPECT_EQ(PixelsAround(200, 100, 4, green), r2) << ModeName(m);
        // Points off the surface are skipped.
        DDCircle(&BackBuffer, 0, 0, 5, 2);
        DDCircle(&BackBuffer, 639, 479, 5, 2);
        EXPECT_EQ(RgbAt(&BackBuffer, 5, 0), green) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 634, 479), green) << ModeName(m);
    }
}

TEST(Shape, BitmapTextCells)
{
    struct tCase { uint8_t c; int32_t col, row; };
    const tCase cases[] = {
        {0x20, 0, 2}, {'A', 1, 4}, {0x7F, 15, 7}, {0xA6, 6, 0}, {0xAF, 15, 0}, {0xB1, 1, 1}, {0xBF, 15, 1},
        {0xC1, 1, 8}, {0xD0, 0, 9}, {0xDD, 13, 9}, {0xA0, 0, 10}, {0xA5, 5, 10}, {0xDE, 14, 13}, {0xDF, 15, 13},
        {0x81, 1, 8}, {0xFF, 15, 15},
    };
    for (const tCase& c : cases) {
        int32_t col = -1, row = -1;
        DDBmpTextCell(c.c, &col, &row);
        EXPECT_EQ(col, c.col) << int(c.c);
        EXPECT_EQ(row, c.row) << int(c.c);
    }
}

TEST(Shape, BitmapTextLinesAndWrap)
{
    for (eMode m : {eMode::D3D32, eMode::DD8, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        // A sheet of 2 x 2 cells, each in its own palette colour 16 + row * 16 + column.
        DDSURFACEDATA sheet;
        ASSERT_TRUE(DDCreateSurface(&sheet, 32, 32, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 16; ++c) DDBoxFill(&sheet, 2 * c, 2 * r, 2, 2, uint32_t(16 + r * 16 + c));
        auto cellRgb = [&](uint8_t ch) {
            int32_t col, row;
            DDBmpTextCell(ch, &col, &row);
            return RgbAt(&sheet, 2 * col, 2 * row);
        };
        DDFillSurface(&BackBuffer, 6);
        DDDrawBmpText(&BackBuffer, 10, 20, 2, 2, &sheet, "A\nB\xB1\xC1");
        EXPECT_EQ(RgbAt(&BackBuffer, 10, 20), cellRgb('A')) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 10, 22), cellRgb('B')) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 12, 22), cellRgb(0xB1)) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 14, 23), cellRgb(0xC1)) << ModeName(m);
        EXPECT_NE(cellRgb(0xB1), cellRgb(0xC1));
        // 330 characters of 2 dots from x = 0: the 321st starts the next row at x = 0.
        std::string row(320, 'A');
        row += std::string(10, 'B');
        DDFillSurface(&BackBuffer, 6);
        DDDrawBmpText(&BackBuffer, 0, 100, 2, 2, &sheet, row.c_str());
        EXPECT_EQ(RgbAt(&BackBuffer, 638, 100), cellRgb('A')) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 0, 102), cellRgb('B')) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 18, 102), cellRgb('B')) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 20, 102), kBlack) << ModeName(m);
        // The formatted text is held in 256 bytes: of 255 A and 45 B only the A are drawn.
        std::string longText(255, 'A');
        longText += std::string(45, 'B');
        DDFillSurface(&BackBuffer, 6);
        DDPrintBmpText(&BackBuffer, 0, 100, 2, 2, &sheet, "%s", longText.c_str());
        EXPECT_EQ(RgbAt(&BackBuffer, 508, 100), cellRgb('A')) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 510, 100), kBlack) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 598, 100), kBlack) << ModeName(m);
        DDReleaseSurface(&sheet);
    }
}

// Bitmap text and the effects open a batch of their own: what a caller had
// queued in an open batch is dropped, not drawn.
TEST(Shape, TextAndEffectsOpenTheirOwnBatch)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    DDSURFACEDATA sheet, pic;
    ASSERT_TRUE(DDCreateSurface(&sheet, 32, 32, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&pic, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    DDFillSurface(&sheet, 3);
    DDFillSurface(&pic, 1);
    struct tCase { const char* what; void (*draw)(DDSURFACEDATA*, DDSURFACEDATA*); };
    const tCase cases[] = {
        {"bitmap text", [](DDSURFACEDATA* lpSheet, DDSURFACEDATA*) { DDDrawBmpText(&BackBuffer, 10, 20, 2, 2, lpSheet, "A"); }},
        {"wave of no width", [](DDSURFACEDATA*, DDSURFACEDATA* lpPic) { DDWaveBlt(&BackBuffer, 10, 20, 0, 4, 1, 1.0, 0, 1, lpPic, 0, 0, 0, 1); }},
    };
    for (const tCase& c : cases) {
        DDFillSurface(&BackBuffer, 6);
        DDBeginBatch(0);
        DDBlt(&BackBuffer, 300, 300, 4, 4, &pic, 0, 0, 0);
        c.draw(&sheet, &pic);
        EXPECT_FALSE(DDBatchOpen()) << c.what;
        EXPECT_EQ(RgbAt(&BackBuffer, 301, 301), kBlack) << c.what << ": the queued blit is dropped";
    }
    DDFillSurface(&BackBuffer, 6);
    DDDrawBmpText(&BackBuffer, 10, 20, 2, 2, &sheet, "A");
    EXPECT_EQ(RgbAt(&BackBuffer, 10, 20), TestPaletteRgb(3)); // the text itself is drawn
    DDReleaseSurface(&pic);
    DDReleaseSurface(&sheet);
}

} // namespace
