// Font layout, glyph caches, text windows and digit strips, drawn with a stub
// glyph source: every glyph is one ink pixel at its placement point, so each
// character's position reads straight off the target.
#include "GfxTestEnv.h"

#include "gfx/Font.h"
#include "platform/text.h"

#include <map>

using namespace gfx_test;

namespace {

std::map<char32_t, int> g_renders; // glyph renders per code point
int g_nInkDown = 0;                 // rows between the placement point and the glyph's ink

class cStubFace : public platform::cFontFace {
public:
    explicit cStubFace(int nHeight) : m_nHeight(nHeight) {}
    int CellHeight() const override { return m_nHeight; }
    const platform::tGlyph* Glyph(char32_t cp) override
    {
        ++g_renders[cp];
        bool bHalf = cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F);
        m_glyph.nAdvance = bHalf ? m_nHeight / 2 : m_nHeight;
        m_glyph.nWidth = m_glyph.nHeight = 1;
        m_glyph.nOffY = g_nInkDown;
        m_glyph.vBits = {1};
        m_glyph.FindInk();
        return &m_glyph;
    }

private:
    int m_nHeight;
    platform::tGlyph m_glyph;
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00;
// 漢, 字
const char kKan[] = "\x8A\xBF";
const char kJi[] = "\x8E\x9A";

class FontTest : public ::testing::Test {
protected:
    FontTest()
    {
        g_renders.clear();
        g_nInkDown = 0;
        platform::SetFontFactory([](std::string_view, int nHeight, int) { return std::make_unique<cStubFace>(nHeight); });
    }
    ~FontTest() override { platform::SetFontFactory({}); }

    // A font of the stub in white (palette 5), frame colour green (2), on a black back buffer.
    static void Make(Font& f, int32_t nPitch, int32_t nCache, DDSURFACEDATA* lpWindow = nullptr,
                     DDSURFACEDATA* lpGlyph = nullptr)
    {
        f.Create("face", 0, nPitch, nPitch, nPitch, 5, lpWindow, 1, 2, lpGlyph, nCache);
        DDFillSurface(&BackBuffer, 6);
    }
    // Ink pixels (white) inside a rectangle of the back buffer.
    static int InkIn(int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += RgbAt(&BackBuffer, x, y) == kWhite;
        return n;
    }
    static bool Ink(int x, int y) { return RgbAt(&BackBuffer, x, y) == kWhite; }
};

TEST_F(FontTest, GridLayoutInEveryModeWithAndWithoutCaches)
{
    for (eMode m : kAllModes) {
        for (int32_t nCache : {0, 1}) {
            cModeEnv env(m);
            ASSERT_TRUE(env.Ok());
            Font f;
            Make(f, 16, nCache);
            std::string text = std::string("A\n") + kKan + kJi + "B C";
            f.Draw(&BackBuffer, 100, 50, text.c_str());
            std::string where = std::string(ModeName(m)) + (nCache ? " cached" : " direct");
            // One-byte characters sit at pitch / 8 right and line pitch / 16 - 1 down in their cell.
            EXPECT_TRUE(Ink(102, 50)) << where;
            EXPECT_TRUE(Ink(100, 66)) << where;
            EXPECT_TRUE(Ink(116, 66)) << where;
            EXPECT_TRUE(Ink(134, 66)) << where;
            EXPECT_TRUE(Ink(166, 66)) << where; // the space takes a cell and draws nothing
            EXPECT_EQ(InkIn(80, 30, 220, 100), 5) << where;
            f.Release();
        }
    }
}

TEST_F(FontTest, TextExtentAndCellOffsets)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    Font f;
    Make(f, 16, 0);
    struct tCase { std::string text; int32_t w, h; };
    const tCase cases[] = {
        {"A\nB", 16, 32}, {"", 0, 16}, {std::string(kKan) + "a\n\n", 32, 48}, {"ABC\nA", 48, 32},
        {std::string(600, 'A'), 9600, 16}, // far past the old 511-byte line
    };
    for (const tCase& c : cases) {
        int32_t w = -1, h = -1;
        f.GetTextExtent(c.text.c_str(), &w, &h);
        EXPECT_EQ(w, c.w) << c.text.size();
        EXPECT_EQ(h, c.h) << c.text.size();
    }
    f.Release();

    // Pitch 10: a one-byte character one dot right and one dot up; a two-byte one at the
    // cell. The stub's ink two rows below the point shows the point inside the cell.
    g_nInkDown = 2;
    Font g;
    Make(g, 10, 0);
    g.Draw(&BackBuffer, 100, 50, (std::string("A") + kKan).c_str());
    EXPECT_TRUE(Ink(101, 51));
    EXPECT_TRUE(Ink(110, 52));
    // Ink at the point itself would lie a row above the cell: it is moved down into it.
    g_nInkDown = 0;
    Font up;
    Make(up, 10, 0);
    up.Draw(&BackBuffer, 100, 300, "A");
    EXPECT_TRUE(Ink(101, 300));
    EXPECT_EQ(InkIn(90, 290, 130, 320), 1);
    up.Release();
    // Centred: a half-width glyph (8 wide) in a 16 cell starts 4 in; a full-width one at the cell.
    Font c;
    Make(c, 16, 0);
    c.bCentre = 1;
    c.Draw(&BackBuffer, 200, 100, (std::string("A") + kKan).c_str());
    EXPECT_TRUE(Ink(204, 100));
    EXPECT_TRUE(Ink(216, 100));
    EXPECT_EQ(InkIn(190, 90, 250, 130), 2);
    g.Release();
    c.Release();
}

TEST_F(FontTest, GlyphPictureReplacesLowerCaseLetters)
{
    for (eMode m : {eMode::D3D32, eMode::DD8, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        g_renders.clear();
        DDSURFACEDATA pic;
        ASSERT_TRUE(DDCreateSurface(&pic, 26 * 16, 16, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        DDFillSurface(&pic, 3);
        DDBoxFill(&pic, 0, 0, 16, 16, 1); // the cell of 'a' in red
        Font f;
        Make(f, 16, 0, nullptr, &pic);
        f.bGlyph = 1;
        f.Draw(&BackBuffer, 100, 50, (std::string(kKan) + "a").c_str());
        EXPECT_TRUE(Ink(100, 50)) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 116, 50), kRed) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 131, 65), kRed) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 132, 50), kBlack) << ModeName(m);
        EXPECT_EQ(g_renders[U'a'], 0) << ModeName(m);
        // flags non-zero: the text pass draws the letter too.
        f.Draw(&BackBuffer, 100, 200, "a", 1);
        EXPECT_EQ(g_renders[U'a'], 1) << ModeName(m);
        f.Release();
        DDReleaseSurface(&pic);
    }
}

TEST_F(FontTest, CachesHitMissAndSurviveDeviceLoss)
{
    for (eMode m : {eMode::D3D32, eMode::D3D16, eMode::DD8, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        g_renders.clear();
        Font f;
        Make(f, 16, 1);
        ASSERT_TRUE(f.m_lpFastFont_Half && f.m_lpFastFont_FullAdd) << ModeName(m);
        EXPECT_EQ(f.m_lpFastFont_FullAdd->m_nCount, 256) << ModeName(m);
        EXPECT_EQ(g_renders[U'A'], 1) << ModeName(m);
        EXPECT_EQ(g_renders[U'\u3042'], 1) << ModeName(m); // あ, a preset character
        EXPECT_EQ(g_renders[U'\u6F22'], 0) << ModeName(m); // 漢
        // Cached characters are blitted: no renders.
        f.Draw(&BackBuffer, 100, 50, "A\x82\xA0" "A");
        EXPECT_TRUE(Ink(102, 50) && Ink(116, 50) && Ink(134, 50)) << ModeName(m);
        EXPECT_EQ(g_renders[U'A'], 1) << ModeName(m);
        EXPECT_EQ(g_renders[U'\u3042'], 1) << ModeName(m);
        // The half-width katakana 0xB1 sits in row 11, column 1 of the half-width cache.
        EXPECT_EQ(RgbAt(&f.m_lpFastFont_Half->m_SD, 16 + 2, 11 * 16), kWhite) << ModeName(m);
        f.Draw(&BackBuffer, 200, 50, "\xB1");
        EXPECT_TRUE(Ink(202, 50)) << ModeName(m);
        EXPECT_EQ(g_renders[U'\uFF71'], 1) << ModeName(m);
        // A new character is rendered once, into the cache, then blitted.
        f.Draw(&BackBuffer, 300, 50, kKan);
        f.Draw(&BackBuffer, 300, 100, kKan);
        EXPECT_TRUE(Ink(300, 50) && Ink(300, 100)) << ModeName(m);
        EXPECT_EQ(g_renders[U'\u6F22'], 1) << ModeName(m);
        EXPECT_EQ(f.m_lpFastFont_FullAdd->m_nCount, 257) << ModeName(m);
        // Lost and restored: the caches are drawn again, the added character with them.
        DDSimulateDeviceLoss(true);
        if (IsD3D(m)) EXPECT_EQ(DDRestoreSurface(), 1) << ModeName(m);
        else EXPECT_TRUE(DDRestore()) << ModeName(m);
        EXPECT_EQ(g_renders[U'\u6F22'], 2) << ModeName(m);
        EXPECT_EQ(f.m_lpFastFont_FullAdd->m_SD.bLost, 0) << ModeName(m);
        DDFillSurface(&BackBuffer, 6);
        f.Draw(&BackBuffer, 300, 150, kKan);
        EXPECT_TRUE(Ink(300, 150)) << ModeName(m);
        EXPECT_EQ(g_renders[U'\u6F22'], 2) << ModeName(m);
        f.Release();
    }
}

// Start-up turns font 1's centring on after the caches are rendered, so cached
// characters stand at the cell offset: 'i' pitch / 8 = 2 dots in, not centred at
// pitch / 2 - width / 2 = 4 (the stub's half-width glyph is 8 wide). A restore
// renders the caches as start-up did, so the text stays where it was.
TEST_F(FontTest, RestoreRendersTheCachesAsStartUpDid)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        Font f;
        Make(f, 16, 1);
        f.bCentre = 1;
        f.Draw(&BackBuffer, 20, 50, "i");
        EXPECT_TRUE(Ink(22, 50)) << ModeName(m);
        DDSimulateDeviceLoss(true);
        if (IsD3D(m)) EXPECT_EQ(DDRestoreSurface(), 1) << ModeName(m);
        else EXPECT_TRUE(DDRestore()) << ModeName(m);
        DDFillSurface(&BackBuffer, 6);
        f.Draw(&BackBuffer, 20, 50, "i");
        EXPECT_TRUE(Ink(22, 50)) << ModeName(m);
        EXPECT_EQ(InkIn(0, 30, 60, 80), 1) << ModeName(m);
        f.Release();
    }
}

TEST_F(FontTest, FullCacheRendersFurtherCharactersEachTime)
{
    cModeEnv env(eMode::DD32);
    ASSERT_TRUE(env.Ok());
    Font f;
    Make(f, 32, 1); // 20 x 15 cells under DirectDraw: 44 free after the presets
    ASSERT_TRUE(f.m_lpFastFont_FullAdd);
    EXPECT_EQ(f.m_lpFastFont_FullAdd->m_nCapacity, 300);
    std::string text;
    for (int i = 0; i < 44; ++i) text += std::string{'\x88', static_cast<char>(0x9F + i)};
    f.Draw(&BackBuffer, 0, 0, text.c_str());
    EXPECT_EQ(f.m_lpFastFont_FullAdd->m_nCount, 300);
    const char kLast[] = "\x88\xD0"; // one more
    char32_t cp = platform::SjisToCodePoints(kLast)[0];
    f.Draw(&BackBuffer, 100, 100, kLast);
    f.Draw(&BackBuffer, 100, 200, kLast);
    EXPECT_EQ(g_renders[cp], 2);
    EXPECT_TRUE(Ink(100, 100) && Ink(100, 200));
    EXPECT_EQ(f.m_lpFastFont_FullAdd->m_nCount, 300);
    f.Release();
}

TEST_F(FontTest, LongTextsAreDrawnWhole)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        for (int32_t nCache : {0, 1}) {
            cModeEnv env(m);
            ASSERT_TRUE(env.Ok());
            Font f;
            Make(f, 16, nCache);
            // 25 lines of 38 characters: 1,900 bytes, far past the old 256-byte buffer.
            std::string line;
            for (int i = 0; i < 19; ++i) line += std::string(kKan) + "A";
            std::string text;
            for (int j = 0; j < 25; ++j) text += line + (j < 24 ? "\n" : "");
            f.Printf(&BackBuffer, 0, 0, "%s", text.c_str());
            EXPECT_TRUE(Ink(36 * 16, 24 * 16)) << ModeName(m);      // the last line's last 漢
            EXPECT_TRUE(Ink(37 * 16 + 2, 24 * 16)) << ModeName(m);  // and its A
            DDFillSurface(&BackBuffer, 6);
            f.PrintfWindow(&BackBuffer, 0, 0, 0, 0, "%s", text.c_str()); // past the old 512-byte buffer too
            EXPECT_TRUE(Ink(37 * 16 + 2, 24 * 16)) << ModeName(m);
            // A text wider and taller than the screen and Work is cut, not overrun.
            std::string huge(5000, 'A');
            for (int j = 0; j < 60; ++j) huge += "\n" + line + line;
            EXPECT_EQ(f.Draw(&BackBuffer, -8, -8, huge.c_str()), 1);
            f.PrintfWindow(&BackBuffer, 10, 10, 0, 0, "%s%s", huge.c_str(), "\x81"); // a stray lead byte at the end
            f.Release();
        }
    }
}

TEST_F(FontTest, TextWindows)
{
    for (eMode m : {eMode::D3D32, eMode::DD8, eMode::DD16}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        g_renders.clear();
        DDSURFACEDATA win;
        ASSERT_TRUE(DDCreateSurface(&win, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        DDFillSurface(&win, 1); // red window picture
        Font f;
        Make(f, 16, 1, &win);
        // x = 10000 centres on the picture: 640 / 2 - 200 / 2 = 220; the frame lies outside.
        f.DrawWindow(&BackBuffer, 10000, 100, 200, 50);
        EXPECT_EQ(RgbAt(&BackBuffer, 218, 120), kBlack) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 219, 120), kGreen) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 220, 120), kRed) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 419, 149), kRed) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 420, 150), kGreen) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 300, 99), kGreen) << ModeName(m);
        // w = 0, margin 8, ten characters at pitch 16: 168 wide, one line high; text at x + margin.
        DDFillSurface(&BackBuffer, 6);
        f.DrawTextWindowEx(&BackBuffer, 20, 300, 0, 0, "AAAAAAAAAA", 8);
        EXPECT_EQ(RgbAt(&BackBuffer, 187, 305), kRed) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 188, 305), kGreen) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 189, 305), kBlack) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 100, 316), kGreen) << ModeName(m);
        EXPECT_TRUE(Ink(20 + 8 + 2, 300)) << ModeName(m);
        EXPECT_TRUE(Ink(20 + 8 + 9 * 16 + 2, 300)) << ModeName(m);
        f.Release();
        DDReleaseSurface(&win);
    }
}

TEST_F(FontTest, FixedFontsDigitStripsAndFontList)
{
    for (eMode m : {eMode::D3D32, eMode::DD8}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        g_renders.clear();
        Font fonts[2];
        cFontDesc descs[2];
        for (int i = 0; i < 2; ++i) {
            std::strcpy(descs[i].szFace, "face");
            descs[i].nHeight = descs[i].nCharPitch = descs[i].nLinePitch = 10 + 6 * i;
            descs[i].nColor = 5;
            descs[i].nWindowPicture = 1;
            descs[i].nGlyphPicture = 2;
            descs[i].nCacheMode = i;
        }
        EXPECT_EQ(DDCreateFonts(fonts, descs, 2), 1);
        EXPECT_EQ(DDFontList().size(), 2u);
        EXPECT_EQ(fonts[1].m_nId, fonts[0].m_nId + 1);
        EXPECT_EQ(fonts[0].m_lpWindowSD, &env.Table()[1]);
        EXPECT_EQ(fonts[1].m_lpGlyphSD, &env.Table()[2]);
        EXPECT_EQ(fonts[0].m_lpFastFont_Half, nullptr);
        DDSURFACEDATA strips[2];
        cSurfaceDesc sdescs[2];
        for (auto& d : sdescs) d.Set("E", 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(DDCreateDigitSurfaces(strips, sdescs, 2, fonts, descs), 1);
        EXPECT_EQ(strips[1].nWidth, 160);
        EXPECT_EQ(strips[1].nHeight, 16);
        for (int d = 0; d < 10; ++d) {
            EXPECT_EQ(RgbAt(&strips[1], d * 16 + 2, 0), kWhite) << ModeName(m) << d;
        }
        EXPECT_EQ(RgbAt(&strips[1], 5, 5), RgbAt(&strips[1], 0, 15)); // the rest stays transparent
        for (Font& f : fonts) f.Release();
        EXPECT_TRUE(DDFontList().empty());
        for (auto& s : strips) DDReleaseSurface(&s);
    }
}

} // namespace

namespace {

TEST_F(FontTest, Direct3DTargetsOutsideVideoMemoryGoThroughWork)
{
    for (eMode m : {eMode::D3D16, eMode::D3D32}) {
        for (int32_t nCache : {0, 1}) {
            cModeEnv env(m);
            ASSERT_TRUE(env.Ok());
            DDSURFACEDATA sys;
            ASSERT_TRUE(DDCreateSurface(&sys, 200, 100, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
            DDFillSurface(&sys, 6);
            Font f;
            Make(f, 16, nCache);
            EXPECT_EQ(f.Draw(&sys, 10, 20, (std::string("A") + kKan).c_str()), 1);
            EXPECT_EQ(RgbAt(&sys, 12, 20), kWhite) << ModeName(m) << nCache;
            EXPECT_EQ(RgbAt(&sys, 26, 20), kWhite) << ModeName(m) << nCache;
            EXPECT_EQ(RgbAt(&sys, 11, 20), kBlack) << ModeName(m) << nCache; // Work's transparent colour stays out
            f.Release();
            DDReleaseSurface(&sys);
        }
    }
}

} // namespace

namespace {

TEST_F(FontTest, WithoutCharacterPitchLinesGoOutWhole)
{
    for (eMode m : {eMode::D3D32, eMode::DD16}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        Font f;
        f.Create("face", 0, 16, 0, 16, 5, nullptr, 1, 2, nullptr, 1); // caches asked for, but no pitch
        DDFillSurface(&BackBuffer, 6);
        EXPECT_EQ(f.m_lpFastFont_Half, nullptr);
        EXPECT_EQ(f.m_lpFastFont_FullAdd, nullptr);
        // The stub's advances: 8 for a half-width character, 16 for a full-width one.
        f.Draw(&BackBuffer, 100, 50, (std::string("AB\n") + kKan + "C").c_str());
        EXPECT_TRUE(Ink(100, 50) && Ink(108, 50) && Ink(100, 66) && Ink(116, 66)) << ModeName(m);
        EXPECT_EQ(InkIn(90, 40, 140, 90), 4) << ModeName(m);
        f.Release();
    }
}

TEST_F(FontTest, PaletteEntryIsPutBackAfterAnAddedCharacter)
{
    cModeEnv env(eMode::DD8);
    ASSERT_TRUE(env.Ok());
    Font f;
    Make(f, 16, 1);
    WorkPalette[5] = {10, 20, 30, 0}; // a fade in progress
    DDSetWorkPalette();
    f.Draw(&BackBuffer, 0, 0, kJi);
    EXPECT_EQ(g_renders[U'\u5B57'], 1);
    EXPECT_EQ(PixelsOf(&BackBuffer)->Get(0, 0), 5u); // the glyph is the colour's palette index
    const platform::tDDPaletteEntry& e = lpDD->Palette()[5];
    EXPECT_EQ(e.r, 10);
    EXPECT_EQ(e.g, 20);
    EXPECT_EQ(e.b, 30);
    f.Release();
}

// A colour number from project data outside 0..255 is held at the palette's ends.
TEST_F(FontTest, ColourNumbersOutsideThePaletteTakeItsEnds)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    for (auto [nColor, nEntry] : {std::pair{300, 255}, std::pair{-4, 0}}) {
        Font f;
        f.Create("face", 0, 16, 16, 16, nColor, nullptr, 1, 2, nullptr, 0);
        DDFillSurface(&BackBuffer, 6);
        f.Draw(&BackBuffer, 100, 50, "A");
        EXPECT_EQ(RgbAt(&BackBuffer, 102, 50), TestPaletteRgb(nEntry)) << nColor;
        f.Release();
    }
}

// The text opens a batch of its own: what a caller had queued in an open batch is dropped.
TEST_F(FontTest, TextInsideACallersBatchDropsWhatItQueued)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    DDSURFACEDATA pic;
    ASSERT_TRUE(DDCreateSurface(&pic, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    DDFillSurface(&pic, 1);
    for (int32_t nCache : {0, 1}) {
        Font f;
        Make(f, 16, nCache);
        DDBeginBatch(0);
        DDBlt(&BackBuffer, 300, 300, 4, 4, &pic, 0, 0, 0);
        f.Draw(&BackBuffer, 100, 50, "A");
        EXPECT_FALSE(DDBatchOpen()) << nCache;
        EXPECT_EQ(RgbAt(&BackBuffer, 301, 301), kBlack) << nCache;
        EXPECT_TRUE(Ink(102, 50)) << nCache;
        f.Release();
    }
    DDReleaseSurface(&pic);
}

} // namespace
