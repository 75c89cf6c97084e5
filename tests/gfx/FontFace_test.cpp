// The font stand-in itself: face substitution, fontconfig matching with
// lang=ja, FreeType glyphs at the cell height, clipping of text output.
#include "platform/font.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// ＭＳ ゴシック, ＭＳ Ｐゴシック, ＭＳ 明朝, ＭＳ Ｐ明朝, メイリオ, HG丸ｺﾞｼｯｸM-PRO
const char kGothic[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
const char kPGothic[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";
const char kMincho[] = "\x82l\x82r \x96\xBE\x92\xA9";
const char kPMincho[] = "\x82l\x82r \x82o\x96\xBE\x92\xA9";
const char kMeiryo[] = "\x83\x81\x83" "C\x83\x8A\x83I";
const char kMaruGothic[] = "HG\x8A\xDB\xBA\xDE\xBC\xAF\xB8M-PRO";

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

TEST(FontFace, SubstitutionTable)
{
    struct tCase { const char* face; const char* family; };
    const tCase cases[] = {
        {kGothic, "IPAGothic"}, {kPGothic, "IPAPGothic"}, {kMincho, "IPAMincho"}, {kPMincho, "IPAPMincho"},
        {kMeiryo, "IPAPGothic"}, {kMaruGothic, "IPAGothic"}, {"MS UI Gothic", "IPAPGothic"},
        {"Courier New", "IPAGothic"}, {"Times New Roman", "IPAPMincho"}, {"System", "IPAGothic"},
        {"Arial", "IPAPGothic"}, {"Sydnie", "IPAPGothic"}, {"Foo Sans", "Foo Sans"}, {"", "IPAGothic"},
    };
    for (const tCase& c : cases) EXPECT_EQ(platform::SubstituteFontFamily(c.face), c.family) << c.face;
}

TEST(FontFace, FontconfigFindsJapaneseFonts)
{
    EXPECT_NE(Lower(platform::MatchFontFile(kGothic)).find("gothic"), std::string::npos);
    EXPECT_NE(Lower(platform::MatchFontFile(kMincho)).find("mincho"), std::string::npos);
    EXPECT_NE(Lower(platform::MatchFontFile("Arial")).find("ipagp"), std::string::npos);
    // A face nobody has still ends in a font with kana and kanji.
    EXPECT_FALSE(platform::MatchFontFile("No Such Face 123").empty());
}

TEST(FontFace, GlyphsAtTheCellHeight)
{
    for (int nHeight : {9, 16, 30}) {
        auto font = platform::CreateFontFace(kGothic, nHeight, 0);
        ASSERT_TRUE(font) << nHeight;
        EXPECT_EQ(font->CellHeight(), nHeight);
        for (char32_t cp : {U'\u3042', U'\u6F22', U'A', U'g', U'\uFF71', U'\u2460', U'\uFF5E'}) {
            const platform::tGlyph* pGlyph = font->Glyph(cp);
            ASSERT_TRUE(pGlyph);
            const platform::tGlyph& g = *pGlyph;
            EXPECT_GT(std::count(g.vBits.begin(), g.vBits.end(), 1), 0) << nHeight << " " << uint32_t(cp);
            EXPECT_GE(g.nOffY, 0) << uint32_t(cp);
            EXPECT_LE(g.nOffY + g.nHeight, nHeight) << uint32_t(cp);
        }
        // A code point no font has draws the default glyph and still advances.
        const platform::tGlyph* pMissing = font->Glyph(U'\U0010FFFD');
        ASSERT_TRUE(pMissing);
        EXPECT_GT(pMissing->nAdvance, 0);
    }
    auto font = platform::CreateFontFace(kGothic, 16, 0);
    ASSERT_TRUE(font);
    // The cell holds the Windows ascent and descent of IPAGothic (1802 + 401 units), so
    // the em is 16 x 2048 / 2203 = 14.87 dots: a full-width advance of 15, and the
    // half-width advances, which the hinter rounds up, of 8 (あA, ｱ).
    EXPECT_EQ(platform::MeasureText(*font, "\x82\xA0" "A").cx, 23);
    EXPECT_EQ(platform::MeasureText(*font, "\xB1").cx, 8);
    EXPECT_EQ(platform::MeasureText(*font, "").cy, 16);
    EXPECT_EQ(platform::CreateFontFace(kGothic, 0, 0), nullptr);
    EXPECT_EQ(platform::CreateFontFace(kGothic, 5000, 0), nullptr);
}

// The project's default face (ＭＳ Ｐゴシック, IPA P Gothic here) at the three fixed
// fonts' heights: every one-byte glyph, ( ) g j p q y included, lies inside the
// cell the face's own ascent and descent fill, so none needs moving into it.
TEST(FontFace, DefaultFaceKeepsItsOneByteGlyphsInTheCell)
{
    for (int nHeight : {9, 16, 30}) {
        auto font = platform::CreateFontFace(kPGothic, nHeight, 0);
        ASSERT_TRUE(font) << nHeight;
        for (int c = 0x21; c <= 0xDF; ++c) {
            if (c > 0x7E && c < 0xA1) continue;
            const std::u32string cps = platform::SjisToCodePoints(std::string(1, char(c)));
            ASSERT_EQ(cps.size(), 1u);
            const platform::tGlyph* pGlyph = font->Glyph(cps[0]);
            ASSERT_TRUE(pGlyph);
            int nTop = pGlyph->nHeight, nBottom = -1;
            for (int j = 0; j < pGlyph->nHeight; ++j)
                for (int i = 0; i < pGlyph->nWidth; ++i)
                    if (pGlyph->vBits[size_t(j) * pGlyph->nWidth + i]) {
                        nTop = std::min(nTop, j);
                        nBottom = std::max(nBottom, j);
                    }
            EXPECT_GE(pGlyph->nOffY + nTop, 0) << nHeight << " code " << c;
            EXPECT_LT(pGlyph->nOffY + nBottom, nHeight) << nHeight << " code " << c;
        }
    }
}

TEST(FontFace, TextOutputIsClippedToTheBuffer)
{
    auto font = platform::CreateFontFace(kGothic, 30, 0);
    ASSERT_TRUE(font);
    platform::tPixels px;
    px.Create(8, 8, platform::ePixelFormat::P8);
    const char kText[] = "\x8A\xBF\x8E\x9A\x81\x9C\x81\x9C"; // 漢字●●
    for (auto [x, y] : {std::pair{-20, -20}, {-5, 3}, {6, 6}, {7, -29}, {1000, 0}, {-100000, 0}})
        platform::DrawText(*font, px, x, y, kText, 9);
    platform::DrawText(*font, px, -10, -10, kText, 9);
    EXPECT_GT(std::count(px.vData.begin(), px.vData.end(), 9), 0);
    EXPECT_EQ(px.vData.size(), 64u);
    // Invalid bytes are drawn as the replacement, never read past the text.
    platform::DrawText(*font, px, 0, 0, std::string_view("\x81", 1), 3);
}

} // namespace
