#include "project/FixedTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/GfxTestEnv.h"
#include "platform/text.h"
#include "project/Globals.h"
#include "project/SystemData.h"
#include "support/TestEnv.h"

namespace {

struct tRow {
    std::string strFile;
    int32_t bTrans, nMem, nD3D, bLinked, bOptional, nMirror, nWidth, nHeight;
};

// The fixed surface table row by row.
std::vector<tRow> ExpectedRows()
{
    std::vector<tRow> v(71);
    auto sheet = [](int n) { return "bmp\\Character" + std::to_string(n) + ".bmp"; };
    v[0] = {"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0};
    v[1] = {"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[2] = {"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[3] = {"bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0};
    for (int n = 1; n <= 8; ++n) {
        const int bOpt = n > 1;
        v[4 + 2 * (n - 1)] = {sheet(n), 1, 0, 0, 0, bOpt, 0, 0, 0};
        v[5 + 2 * (n - 1)] = {sheet(n), 1, 0, 0, 1, bOpt, 32, 0, 0};
        v[22 + 2 * (n - 1)] = {sheet(n), 1, 1, 0, 1, bOpt, 0, 0, 0};
        v[23 + 2 * (n - 1)] = {sheet(n), 1, 1, 0, 1, bOpt, 32, 0, 0};
    }
    v[20] = {"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[21] = {"bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16, 0, 0};
    v[38] = {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0};
    v[39] = {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0};
    v[40] = {"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[41] = {"bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0};
    v[42] = {"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[43] = {"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[44] = {"bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0};
    v[45] = {"bmp\\Window.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[46] = {"bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[47] = {"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0};
    v[48] = {"bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0, 0, 0};
    v[49] = {"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[50] = {"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[51] = {"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[52] = {"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0};
    v[53] = {"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0};
    v[54] = {"bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0};
    for (int n = 1; n <= 8; ++n)
        v[54 + n] = {platform::Utf8ToSjis("背景その" + std::to_string(n) + ".bmp"), 1, 0, 0, 0, 1, 0, 0, 0};
    v[63] = {"E", 1, 1, 0, 0, 0, 0, 256, 960};
    v[64] = {"E", 1, 1, 0, 0, 0, 0, 256, 960};
    v[65] = {"E", 1, 1, 0, 0, 0, 0, 640, 480};
    v[66] = {"E", 0, 1, 0, 0, 0, 0, 640, 480};
    v[67] = {"E", 1, 0, 0, 0, 0, 0, 640, 480};
    v[68] = {"E", 1, 1, 0, 1, 0, 0, 640, 480};
    v[69] = {"E", 1, 0, 2, 0, 0, 0, 1024, 1024};
    v[70] = {"E", 1, 1, 1, 0, 0, 0, 1024, 1024};
    return v;
}

TEST(FixedTables, SurfaceDescriptorsBeforeStartUp)
{
    const std::vector<tRow> rows = ExpectedRows();
    for (int i = 0; i < kFixedSurfaces; ++i) {
        const cSurfaceDesc& d = Desc_Fixed[i];
        const tRow& r = rows[static_cast<size_t>(i)];
        EXPECT_EQ(std::string(d.szFile), r.strFile) << i;
        EXPECT_EQ(d.bTrans, r.bTrans) << i;
        EXPECT_EQ(d.nMemoryType, r.nMem) << i;
        EXPECT_EQ(d.nDTMemoryType, r.nD3D) << i;
        EXPECT_EQ(d.lpLinked, r.bLinked) << i;
        EXPECT_EQ(d.bIndexImage, 0) << i;
        EXPECT_EQ(d.bOptional, r.bOptional) << i;
        EXPECT_EQ(d.nMirrorWidth, r.nMirror) << i;
        EXPECT_EQ(d.nMirrorHeight, 0) << i;
        EXPECT_EQ(d.nWidth, r.nWidth) << i;
        EXPECT_EQ(d.nHeight, r.nHeight) << i;
    }
    for (const cSurfaceDesc& d : Desc_FontDigits) {
        EXPECT_STREQ(d.szFile, "");
        EXPECT_EQ(d.bTrans, 1);
        EXPECT_EQ(d.nMemoryType + d.nDTMemoryType + d.lpLinked + d.bOptional + d.nWidth + d.nHeight, 0);
    }
}

TEST(FixedTables, FontDescriptorsAndTheProjectsFace)
{
    InitFontDescs();
    const int32_t kHeight[3] = {9, 16, 30}, kPitch[3] = {10, 16, 32}, kCache[3] = {2, 2, 0};
    for (int i = 0; i < kFixedFonts; ++i) {
        const cFontDesc& d = FontDescs[i];
        EXPECT_EQ(std::string(d.szFace), platform::Utf8ToSjis("ＭＳ ゴシック"));
        EXPECT_EQ(d.nWidth, 0);
        EXPECT_EQ(d.nHeight, kHeight[i]);
        EXPECT_EQ(d.nCharPitch, kPitch[i]);
        EXPECT_EQ(d.nLinePitch, kPitch[i]);
        EXPECT_EQ(d.nColor, 241);
        EXPECT_EQ(d.nWindowPicture, 45);
        EXPECT_EQ(d.nFrameThickness, 1);
        EXPECT_EQ(d.nFrameColor, 240);
        EXPECT_EQ(d.nGlyphPicture, 50);
        EXPECT_EQ(d.nCacheMode, kCache[i]);
    }
    // "D3D_FontCache" 1 under Direct3D: fonts 0 and 1 get 1, font 2 keeps 0.
    AdjustFontDescs(60, 1);
    for (int i = 0; i < kFixedFonts; ++i)
        EXPECT_EQ(std::string(FontDescs[i].szFace), platform::Utf8ToSjis("ＭＳ Ｐゴシック")) << i;
    EXPECT_EQ(FontDescs[0].nCacheMode, 1);
    EXPECT_EQ(FontDescs[1].nCacheMode, 1);
    EXPECT_EQ(FontDescs[2].nCacheMode, 0);

    // Face numbers: the first, the empty last entry, and numbers outside the
    // list, which name no face: the project's default face, and a report line.
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    struct {
        int32_t nFace;
        const char* szFace;
    } const kCases[] = {{0, "System"}, {122, ""}, {123, "ＭＳ Ｐゴシック"}, {-1, "ＭＳ Ｐゴシック"}};
    for (const auto& c : kCases) {
        InitFontDescs();
        AdjustFontDescs(c.nFace, 0);
        EXPECT_EQ(std::string(FontDescs[1].szFace), platform::Utf8ToSjis(c.szFace)) << c.nFace;
    }
    EXPECT_EQ(folder.ReportText(), "font face 123 is not in the face list; face 60 is used\n"
                                   "font face -1 is not in the face list; face 60 is used\n");
    InitFontDescs();
}

TEST(FixedTables, LinksOfTheMirrorsAndSecondCopies)
{
    for (DDSURFACEDATA& sd : Off_Fixed) sd.lpLinked = nullptr;
    LinkSurfaceTable();
    std::vector<int> vTarget(71, -1);
    for (int i = 3; i <= 21; i += 2) vTarget[i] = i - 1;
    for (int i = 22; i <= 37; ++i) vTarget[i] = 4 + ((i - 22) / 2) * 2;
    vTarget[38] = vTarget[39] = 20;
    vTarget[41] = 40;
    vTarget[44] = 43;
    vTarget[68] = 67;
    for (int i = 0; i < kFixedSurfaces; ++i) {
        const DDSURFACEDATA* pExpected = vTarget[i] < 0 ? nullptr : &Off_Fixed[vTarget[i]];
        EXPECT_EQ(Off_Fixed[i].lpLinked, pExpected) << i;
    }
    for (DDSURFACEDATA& sd : Off_Fixed) sd.lpLinked = nullptr;
}

TEST(FixedTables, PictureNamesFromDataAreBounded)
{
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    // A name as long as a record string can be never overflows a descriptor.
    std::string strLong(5119, 'a');
    EXPECT_EQ(SetFixedSurfaceFile(FIX_LAYER1, strLong.c_str()), 0);
    EXPECT_EQ(std::strlen(Desc_Fixed[FIX_LAYER1].szFile), 259u);
    // A two-byte character is never cut in half.
    strLong = std::string(258, 'a') + platform::Utf8ToSjis("背");
    EXPECT_EQ(SetFixedSurfaceFile(FIX_LAYER1, strLong.c_str()), 0);
    EXPECT_EQ(std::strlen(Desc_Fixed[FIX_LAYER1].szFile), 258u);
    EXPECT_NE(folder.ReportText().find("cut"), std::string::npos);

    EXPECT_EQ(SetFixedSurfaceFile(FIX_LAYER1 + 1, "bmp\\back\\sky.bmp"), 1);
    EXPECT_STREQ(Desc_Fixed[FIX_LAYER1 + 1].szFile, "bmp\\back\\sky.bmp");
    EXPECT_EQ(SetFixedSurfaceFile(FIX_LAYER1 + 2, ""), 1);
    EXPECT_STREQ(Desc_Fixed[FIX_LAYER1 + 2].szFile, "");
    EXPECT_EQ(SetFixedSurfaceFile(71, "x"), 0);
    EXPECT_EQ(SetFixedSurfaceFile(-1, "x"), 0);
    InitSurfaceDescs();
}

// The fixed table built by the graphics library in one mode.
class cFixedBuild : public testing::TestWithParam<gfx_test::eMode> {
protected:
    void SetUp() override
    {
        using namespace gfx_test;
        platform::ResetVideoFacts();
        platform::VideoFacts().nDesktopBpp = Bpp(GetParam());
        m_folder.WriteFile("bmp/plt/Palette.bmp", PaletteBmp());
        std::vector<uint32_t> table(256), pixels(64 * 32, 3);
        for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
        m_folder.WriteFile("bmp/Character1.bmp", WriteBmp(64, 32, 8, table, pixels));
        m_folder.WriteFile("bmp/Shot.bmp", WriteBmp(32, 16, 8, table, std::vector<uint32_t>(32 * 16, 2)));
        InitSurfaceDescs();
        LinkSurfaceTable();
        m_bOk = DDInit(IsD3D(GetParam()), nullptr, 640, 480, Bpp(GetParam()), 0, 1, 1, 60, 0, Off_Fixed, Desc_Fixed,
                       kFixedSurfaces, 0) &&
                DDLoadPaletteFromFile(MainPalette, "bmp\\plt\\Palette.bmp", 1) && DDSetTransmit("bmp\\plt\\Palette.bmp");
        tw_test::TakeBoxes();
    }
    void TearDown() override
    {
        for (Font& f : Fonts) f.Release();
        for (DDSURFACEDATA& sd : Off_Fixed) {
            DDReleaseSurface(&sd);
            sd = DDSURFACEDATA{};
        }
        DDEnd();
        TextureList.clear();
        std::memset(MainPalette, 0, sizeof MainPalette);
        dwTransmitKey = 0;
        for (DDSURFACEDATA* sd : {&BackBuffer, &PrimarySD, &FadeSD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};
        DDMode = DDMODE{};
        platform::ResetVideoFacts();
    }
    tw_test::cTempGameFolder m_folder;
    bool m_bOk = false;
};

TEST_P(cFixedBuild, WorkSurfacesSheetsAndOptionalPictures)
{
    ASSERT_TRUE(m_bOk);
    // Sheet 1 and its copies, the shot sheet's copies, sheet 3 (missing,
    // optional) and the work surfaces without files.
    const int32_t kEntries[] = {4, 5, 20, 21, 22, 23, 38, 39, 8, 9, 26, 27, 63, 64, 65, 66, 67, 68, 69, 70};
    ASSERT_TRUE(DDLoadSurfaces(Off_Fixed, kEntries, static_cast<int32_t>(std::size(kEntries))));
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    const struct {
        int32_t n, w, h;
    } kSizes[] = {{63, 256, 960}, {64, 256, 960}, {65, 640, 480}, {66, 640, 480},
                  {67, 640, 480}, {68, 640, 480}, {69, 1024, 1024}, {70, 1024, 1024}, {23, 64, 32}};
    for (const auto& s : kSizes) {
        EXPECT_EQ(Off_Fixed[s.n].nWidth, s.w) << s.n;
        EXPECT_EQ(Off_Fixed[s.n].nHeight, s.h) << s.n;
    }
    if (gfx_test::IsD3D(GetParam())) {
        // The second copies show the sheet itself, not the record before them.
        EXPECT_EQ(Off_Fixed[22].lpLinked, &Off_Fixed[4]);
        EXPECT_EQ(Off_Fixed[23].lpLinked, &Off_Fixed[4]);
        EXPECT_EQ(Off_Fixed[39].lpLinked, &Off_Fixed[20]);
        EXPECT_EQ(Off_Fixed[68].lpLinked, &Off_Fixed[67]);
    }

    // Sheet 1 is required: without it the load fails and names the picture.
    m_folder.WriteFile("bmp/Character1.bmp", "");
    const int32_t nSheet1 = 4;
    EXPECT_FALSE(DDLoadSurfaces(Off_Fixed, &nSheet1, 1));
    const auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].strText.find("bmp\\Character1.bmp"), std::string::npos);
}

TEST_P(cFixedBuild, TextMenuIsAFramedWindowSixteenDotsPerCharacter)
{
    using namespace gfx_test;
    ASSERT_TRUE(m_bOk);
    std::vector<uint32_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
    m_folder.WriteFile("bmp/Window.bmp", WriteBmp(128, 64, 8, table, std::vector<uint32_t>(128 * 64, 4)));
    const int32_t nWindow = FIX_WINDOW;
    ASSERT_TRUE(DDLoadSurfaces(Off_Fixed, &nWindow, 1));
    InitFontDescs();
    ASSERT_EQ(DDCreateFonts(Fonts, FontDescs, kFixedFonts), 1);

    cSystemData d;
    d.m_Texts.At(23) = "%s%n"; // drawn as it stands
    d.m_Texts.At(24) = "ab";
    DDFillSurface(&BackBuffer, 0);
    const uint32_t nBack = RgbAt(&BackBuffer, 100, 50);
    d.DrawTextMenu(100, 50, 23, 0, 1); // no rows: nothing
    EXPECT_EQ(RgbAt(&BackBuffer, 100, 50), nBack);
    // 4 characters and the cursor gap: 80 x 32 dots, framed outside.
    const int32_t x = d.GetTextMenuX(140, 23, 2, 1);
    ASSERT_EQ(x, 100);
    d.DrawTextMenu(x, 50, 23, 2, 1);
    EXPECT_EQ(RgbAt(&BackBuffer, 100 + 79, 50 + 31), TestPaletteRgb(4)); // the window picture
    EXPECT_EQ(RgbAt(&BackBuffer, 100 + 80, 50 + 10), TestPaletteRgb(240)); // the frame
    EXPECT_EQ(RgbAt(&BackBuffer, 100 + 82, 50 + 10), nBack);
    EXPECT_EQ(RgbAt(&BackBuffer, 100 + 10, 50 + 33), nBack);
    // The text: something other than the window picture in the first row.
    bool bText = false;
    for (int yy = 50; yy < 66 && !bText; ++yy)
        for (int xx = 116; xx < 180 && !bText; ++xx) bText = RgbAt(&BackBuffer, xx, yy) != TestPaletteRgb(4);
    EXPECT_TRUE(bText);
}

INSTANTIATE_TEST_SUITE_P(FixedTables, cFixedBuild, testing::Values(gfx_test::eMode::D3D32, gfx_test::eMode::DD32),
                         [](const testing::TestParamInfo<gfx_test::eMode>& info) {
                             return std::string(gfx_test::ModeName(info.param));
                         });

} // namespace
