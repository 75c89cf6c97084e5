// The demo's pictures, judged by the player's own readers: every BMP decodes,
// carries the demo palette, has the size its layout needs, holds something in
// every cell the drawing code reads, and the fixed surface table (written
// here from the player's table, independently of the maker) loads whole in
// every drawing mode.
#include "Art.h"
#include "Palette.h"

#include "gfx/GfxTestEnv.h"
#include "gfx/Palette.h"
#include "gfx/Surface.h"
#include "platform/image.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using gfx_test::eMode;

platform::tImage Load(const char* szFile)
{
    platform::tImage img;
    EXPECT_TRUE(platform::LoadImageFile(szFile, img)) << szFile;
    return img;
}

// Drawn pixels (not the transparent colour, index 0) in a rectangle.
int Drawn(const platform::tImage& img, int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h && j < img.nHeight; ++j)
        for (int i = x; i < x + w && i < img.nWidth; ++i) n += img.vIndices[size_t(j) * img.nWidth + i] != 0;
    return n;
}

class MkdemoArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteArt()); }
    tw_test::cTempGameFolder m_folder;
};

// Sizes the drawing code depends on: sheets addressed by cell arithmetic,
// pictures blitted at a fixed size.
TEST_F(MkdemoArt, EveryPictureIsAnEightBitPaletteBmpOfItsSize)
{
    struct tCase {
        const char* szFile;
        int w, h;
        const char* why;
    } cases[] = {
        {"bmp\\plt\\Palette.bmp", 16, 24, "16 x 16 colour block from row 8"},
        {"bmp\\Debug.bmp", 128, 256, "16 columns of 8 x 16 characters, rows by high nibble"},
        {"bmp\\Block.bmp", 320, 480, "graphic g at column g / 15, row g % 15"},
        {"bmp\\Character1.bmp", 640, 480, "20 frames of 32, 15 graphics"},
        {"bmp\\Character2.bmp", 640, 480, "the player loads eight sheets"},
        {"bmp\\Character8.bmp", 640, 480, "the player loads eight sheets"},
        {"bmp\\Shot.bmp", 128, 480, "4 pairs of 16-dot frames, 30 rows: the work sheets are 256 x 960"},
        {"bmp\\Item.bmp", 320, 480, "64-dot columns, 15 rows of 32"},
        {"bmp\\Item_Mini.bmp", 160, 240, "the item sheet at half size"},
        {"bmp\\Mark.bmp", 256, 480, "overlay icons 0 to 119 in columns of 15"},
        {"bmp\\Window.bmp", 640, 480, "the option and challenge panels show all of it"},
        {"bmp\\StatusWindow.bmp", 640, 20, "blitted 640 x 20"},
        {"bmp\\Title.bmp", 640, 480, "the whole screen"},
        {"bmp\\GameMode.bmp", 256, 224, "one 32-dot row per title entry, 7 entries"},
        {"bmp\\Accessory.bmp", 128, 224, "taller than 208: the fine gauges of characters"},
        {"bmp\\Symbol.bmp", 416, 16, "26 glyphs at the 16-dot font's pitch"},
        {"bmp\\Word.bmp", 320, 192, "captions, then two rows of ten 32 x 32 digits from row 128"},
        {"bmp\\WorldMapChip.bmp", 160, 128, "5 chips per row"},
        {"bmp\\WorldEvent.bmp", 64, 192, "uncleared and cleared, one row per icon"},
        {"bmp\\WorldBack.bmp", 640, 480, "copied 640 x 480"},
        {kBackSkyFile, 640, 480, "a background layer"},
        {kBackHillsFile, 640, 480, "a background layer"},
        {kPictureSignFile, 256, 128, "a picture"},
        {kEffectBurstFile, 256, 32, "8 cells of 32"},
        {kEffectSparkleFile, 256, 32, "8 cells of 32"},
    };
    const tRgb* pal = DemoPalette();
    for (const tCase& c : cases) {
        platform::tImage img = Load(c.szFile);
        EXPECT_EQ(img.nWidth, c.w) << c.szFile << ": " << c.why;
        EXPECT_EQ(img.nHeight, c.h) << c.szFile << ": " << c.why;
        // 8 bits with the demo palette: the 8-bit display copies indices as they are.
        ASSERT_EQ(img.nBitCount, 8) << c.szFile;
        ASSERT_EQ(img.vColorTable.size(), 256u) << c.szFile;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(img.vColorTable[i], uint32_t(pal[i].r) << 16 | uint32_t(pal[i].g) << 8 | pal[i].b)
                << c.szFile << " entry " << i;
    }
}

TEST_F(MkdemoArt, PalettePictureHoldsThePaletteAndTheTransparentColourTopLeft)
{
    platform::tImage img = Load("bmp\\plt\\Palette.bmp");
    EXPECT_EQ(img.vIndices[0], 0); // the transparent colour is the top-left pixel
    for (int i = 0; i < 256; ++i) EXPECT_EQ(img.vIndices[size_t(8 + i / 16) * 16 + i % 16], i);
    // Only entry 0 is black: under Direct3D at 32 bits every black pixel is see-through.
    const tRgb* pal = DemoPalette();
    EXPECT_TRUE(pal[0].r == 0 && pal[0].g == 0 && pal[0].b == 0);
    for (int i = 1; i < 256; ++i) EXPECT_FALSE(pal[i].r == 0 && pal[i].g == 0 && pal[i].b == 0) << i;
}

// Pictures blitted colour-keyed as a whole must have no see-through holes.
TEST_F(MkdemoArt, OpaquePicturesHaveNoTransparentPixels)
{
    for (const char* szFile : {"bmp\\Window.bmp", "bmp\\StatusWindow.bmp", "bmp\\Title.bmp", "bmp\\WorldBack.bmp",
                               kBackSkyFile}) {
        platform::tImage img = Load(szFile);
        EXPECT_EQ(Drawn(img, 0, 0, img.nWidth, img.nHeight), img.nWidth * img.nHeight) << szFile;
    }
    // Map chips are laid keyed over the map's background: each chip is a whole tile.
    platform::tImage chips = Load("bmp\\WorldMapChip.bmp");
    for (int n = 0; n < kChipCount; ++n)
        EXPECT_EQ(Drawn(chips, (n % 5) * 32, (n / 5) * 32, 32, 32), 32 * 32) << "chip " << n;
    // The fine gauges are blitted at any width up to 50: every dot of each 2-dot row.
    platform::tImage acc = Load("bmp\\Accessory.bmp");
    for (int x : {0, 64})
        for (int row = 0; row < 5; ++row) EXPECT_EQ(Drawn(acc, x, 208 + 2 * row, 50, 2), 100) << x << "," << row;
}

// Every cell that the drawing code reads has something in it.
TEST_F(MkdemoArt, EveryCellTheGameReadsIsDrawn)
{
    struct tCell {
        const char* szFile;
        int x, y, w, h;
        const char* what;
    };
    std::vector<tCell> cells = {
        {"bmp\\Accessory.bmp", 0, 0, 32, 32, "title and course cursor"},
        {"bmp\\Accessory.bmp", 64, 0, 16, 16, "menu cursor"},
        {"bmp\\Accessory.bmp", 80, 0, 16, 16, "edit cursor"},
        {"bmp\\Accessory.bmp", 96, 0, 32, 32, "cleared course"},
        {"bmp\\Accessory.bmp", 0, 48, 16, 16, "fixed icon and lives"},
        {"bmp\\Accessory.bmp", 16, 48, 16, 16, "ranking highlight"},
        {"bmp\\Accessory.bmp", 0, 128, 50, 16, "HP gauge frame"},
        {"bmp\\Accessory.bmp", 64, 128, 50, 16, "SP gauge frame"},
        {"bmp\\Accessory.bmp", 0, 144, 50, 16, "HP gauge"},
        {"bmp\\Accessory.bmp", 64, 144, 50, 16, "SP gauge"},
        {"bmp\\Accessory.bmp", 0, 160, 50, 16, "HP gauge, low"},
        {"bmp\\Accessory.bmp", 64, 160, 50, 16, "SP gauge, low"},
        {"bmp\\Word.bmp", 0, 0, 128, 32, "stage caption"},
        {"bmp\\Word.bmp", 160, 0, 80, 32, "start caption"},
        {"bmp\\Word.bmp", 0, 32, 128, 32, "replay caption"},
        {"bmp\\Word.bmp", 0, 64, 128, 32, "clear caption"},
        {"bmp\\Word.bmp", 0, 96, 144, 32, "game-over caption"},
        {"bmp\\Block.bmp", 0, 0, 0, 0, "(graphic 0 is no graphic)"},
    };
    for (int i = 0; i < 5; ++i) cells.push_back({"bmp\\Accessory.bmp", 16 * i, 32, 16, 16, "status-bar icon"});
    for (int i = 0; i < 8; ++i)
        cells.push_back({"bmp\\Accessory.bmp", (i % 4) * 32, 64 + (i / 4) * 32, 32, 32, "map token"});
    for (int d = 0; d < 10; ++d) {
        cells.push_back({"bmp\\Word.bmp", d * 32, 128, 32, 32, "stage-number digit"});
        cells.push_back({"bmp\\Word.bmp", d * 32, 160, 32, 32, "time digit"});
    }
    for (int c = 0; c < 26; ++c) cells.push_back({"bmp\\Symbol.bmp", c * 16, 0, 16, 16, "glyph a-z"});
    for (const char* s = "FPS-Ave()dwTime_OneScnFrmCt0123456789"; *s; ++s)
        cells.push_back({"bmp\\Debug.bmp", (*s & 15) * 8, (*s >> 4) * 16, 8, 16, "frame-rate text"});
    for (int e = 0; e < 7; ++e) cells.push_back({"bmp\\GameMode.bmp", 0, 32 * e, 256, 32, "title entry"});
    for (int g = kCharaHero; g < kCharaGraphicEnd; ++g)
        for (int f = 0; f < kCellCount; ++f)
            cells.push_back({"bmp\\Character1.bmp", f * 32, g * 32, 32, 32, "character frame"});
    for (int g = 1; g < kBlockGraphicEnd; ++g)
        cells.push_back({"bmp\\Block.bmp", (g / 15) * 32, (g % 15) * 32, 32, 32, "block"});
    for (int g = 0; g < kItemGraphicCount; ++g) {
        for (int f = 0; f < 2; ++f)
            cells.push_back({"bmp\\Item.bmp", (g / 15) * 64 + f * 32, (g % 15) * 32, 32, 32, "item frame"});
        cells.push_back({"bmp\\Item_Mini.bmp", (g / 15) * 32, (g % 15) * 16, 16, 16, "small item"});
    }
    for (int g = 0; g < kShotGraphicCount; ++g)
        for (int f = 0; f < 2; ++f)
            cells.push_back({"bmp\\Shot.bmp", (f + (g / 30) * 2) * 16, (g % 30) * 16, 16, 16, "shot frame"});
    for (int m = 0; m < kMarkIconCount; ++m)
        cells.push_back({"bmp\\Mark.bmp", (m / 15) * 32, (m % 15) * 32, 32, 32, "overlay icon"});
    for (int n = 0; n < kIconCount; ++n)
        for (int cleared = 0; cleared < 2; ++cleared)
            cells.push_back({"bmp\\WorldEvent.bmp", cleared * 32, n * 32, 32, 32, "map event"});
    for (int f = 0; f < kEffectCells; ++f) {
        cells.push_back({kEffectBurstFile, f * 32, 0, 32, 32, "effect cell"});
        cells.push_back({kEffectSparkleFile, f * 32, 0, 32, 32, "effect cell"});
    }
    std::string strLast;
    platform::tImage img;
    for (const tCell& c : cells) {
        if (strLast != c.szFile) {
            img = Load(c.szFile);
            strLast = c.szFile;
        }
        if (c.w == 0) continue;
        EXPECT_GT(Drawn(img, c.x, c.y, c.w, c.h), 0) << c.szFile << " (" << c.x << ", " << c.y << ") " << c.what;
    }
    // Graphic 0 of the block sheet means no block: its cell stays empty.
    EXPECT_EQ(Drawn(Load("bmp\\Block.bmp"), 0, 0, 32, 32), 0);
    // The sheets face left: the hero's eye is in the left half of its cell.
    platform::tImage chara = Load("bmp\\Character1.bmp");
    int nLeft = 0, nRight = 0;
    for (int y = kCharaHero * 32; y < kCharaHero * 32 + 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (chara.vIndices[size_t(y) * chara.nWidth + x] == kWhite) (x < 16 ? nLeft : nRight)++;
    EXPECT_GT(nLeft, nRight);
    // Row 0 is graphic 0, no graphic: left empty.
    EXPECT_EQ(Drawn(chara, 0, 0, kCharaSheetW, 32), 0);
}

// The fixed surface table as the player describes it: file, transparent,
// memory type, Direct3D memory type, linked, optional, mirror width, size.
struct tDesc {
    const char* szFile;
    int bTrans, nMem, nD3D, bLinked, bOptional, nMirror, w, h;
};

std::vector<tDesc> FixedTable()
{
    std::vector<tDesc> v = {
        {"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0},
        {"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
        {"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
        {"bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0},
        {"bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
        {"bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32, 0, 0},
    };
    static const char* const kSheets[8] = {"bmp\\Character1.bmp", "bmp\\Character2.bmp", "bmp\\Character3.bmp",
                                           "bmp\\Character4.bmp", "bmp\\Character5.bmp", "bmp\\Character6.bmp",
                                           "bmp\\Character7.bmp", "bmp\\Character8.bmp"};
    for (int s = 1; s < 8; ++s) {
        v.push_back({kSheets[s], 1, 0, 0, 0, 1, 0, 0, 0});
        v.push_back({kSheets[s], 1, 0, 0, 1, 1, 32, 0, 0});
    }
    v.push_back({"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16, 0, 0});
    for (int s = 0; s < 8; ++s) {
        v.push_back({kSheets[s], 1, 1, 0, 1, s > 0, 0, 0, 0});
        v.push_back({kSheets[s], 1, 1, 0, 1, s > 0, 32, 0, 0});
    }
    v.push_back({"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    v.push_back({"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0});
    v.push_back({"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    v.push_back({"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    v.push_back({"bmp\\Window.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0, 0, 0});
    v.push_back({"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0});
    v.push_back({"bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0});
    // The eight background layers take the stage's file names; here two of the demo's.
    v.push_back({kBackSkyFile, 1, 0, 0, 0, 1, 0, 0, 0});
    v.push_back({kBackHillsFile, 1, 0, 0, 0, 1, 0, 0, 0});
    for (int i = 2; i < 8; ++i) v.push_back({"", 1, 0, 0, 0, 1, 0, 0, 0});
    v.push_back({"E", 1, 1, 0, 0, 0, 0, 256, 960});
    v.push_back({"E", 1, 1, 0, 0, 0, 0, 256, 960});
    v.push_back({"E", 1, 1, 0, 0, 0, 0, 640, 480});
    v.push_back({"E", 0, 1, 0, 0, 0, 0, 640, 480});
    v.push_back({"E", 1, 0, 0, 0, 0, 0, 640, 480});
    v.push_back({"E", 1, 1, 0, 1, 0, 0, 640, 480});
    v.push_back({"E", 1, 0, 2, 0, 0, 0, 1024, 1024});
    v.push_back({"E", 1, 1, 1, 0, 0, 0, 1024, 1024});
    return v;
}

class MkdemoSurfaces : public ::testing::TestWithParam<eMode> {};

TEST_P(MkdemoSurfaces, TheWholeFixedTableLoadsFromTheDemo)
{
    const eMode mode = GetParam();
    tw_test::cTempGameFolder folder;
    ASSERT_TRUE(WriteArt());
    std::vector<tDesc> table = FixedTable();
    ASSERT_EQ(table.size(), 71u);
    static cSurfaceDesc descs[71];
    static DDSURFACEDATA surfaces[71];
    for (int i = 0; i < 71; ++i) {
        const tDesc& d = table[i];
        descs[i].Set(d.szFile, d.bTrans, d.nMem, d.nD3D, d.bLinked, 0, d.bOptional, d.nMirror, 0, d.w, d.h);
        surfaces[i] = DDSURFACEDATA{};
    }
    platform::ResetVideoFacts();
    platform::VideoFacts().nDesktopBpp = gfx_test::Bpp(mode);
    ASSERT_TRUE(DDInit(gfx_test::IsD3D(mode), nullptr, 640, 480, gfx_test::Bpp(mode), 0, mode == eMode::DD8 ? 0 : 1,
                       1, 60, 0, surfaces, descs, 71, 0));
    EXPECT_TRUE(DDLoadPaletteFromFile(MainPalette, descs[0].szFile, 1));
    EXPECT_TRUE(DDSetTransmit(descs[0].szFile));
    std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
    if (lpDD && mode == eMode::DD8) DDSetWorkPalette();
    // The palette the player takes from the picture is the demo's: exactly,
    // or to the 16-bit texture's precision under Direct3D at 16 bits (the
    // DirectDraw 16-bit palette is held at the display's precision: not compared).
    const tRgb* pal = DemoPalette();
    const int nSlack = mode == eMode::D3D16 ? 9 : 0; // a 5-bit step (255 / 31), truncated twice
    if (mode != eMode::DD16)
        for (int i = 0; i < 256; ++i) {
            EXPECT_NEAR(MainPalette[i].peRed, pal[i].r, nSlack) << i;
            EXPECT_NEAR(MainPalette[i].peGreen, pal[i].g, nSlack) << i;
            EXPECT_NEAR(MainPalette[i].peBlue, pal[i].b, nSlack) << i;
        }
    std::vector<int32_t> vAll(71);
    for (int i = 0; i < 71; ++i) vAll[i] = i;
    EXPECT_TRUE(DDLoadSurfaces(surfaces, vAll.data(), 71));
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    for (int i = 0; i < 71; ++i) {
        const tDesc& d = table[i];
        bool bPresent = std::strcmp(d.szFile, "E") == 0 || !d.bOptional || i == 48 || i == 54 || i == 55 || i == 56;
        if (!bPresent) continue;
        platform::tImage img;
        int w = d.w, h = d.h;
        if (std::strcmp(d.szFile, "E") != 0 && platform::LoadImageFile(d.szFile, img)) {
            w = img.nWidth;
            h = img.nHeight;
        }
        EXPECT_EQ(surfaces[i].nWidth, w) << "entry " << i << " " << d.szFile;
        EXPECT_EQ(surfaces[i].nHeight, h) << "entry " << i << " " << d.szFile;
        EXPECT_TRUE(surfaces[i].lpDT || surfaces[i].lpDDData) << "entry " << i << " " << d.szFile;
    }
    for (int i = 70; i >= 0; --i) DDReleaseSurface(&surfaces[i]);
    if (DDBatchOpen()) DDEndBatch();
    if (DDFillBatchOpen()) DDEndFillBatch();
    DDEnd();
    TextureList.clear();
    std::memset(MainPalette, 0, sizeof MainPalette);
    dwTransmitKey = 0;
    for (DDSURFACEDATA* sd : {&BackBuffer, &PrimarySD, &FadeSD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};
    DDMode = DDMODE{};
    platform::ResetVideoFacts();
}

INSTANTIATE_TEST_SUITE_P(Modes, MkdemoSurfaces, ::testing::ValuesIn(gfx_test::kAllModes),
                         [](const ::testing::TestParamInfo<eMode>& info) { return gfx_test::ModeName(info.param); });

} // namespace
