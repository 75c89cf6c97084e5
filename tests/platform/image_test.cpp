#include "platform/image.h"
#include "platform/report.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream f(std::string(TARNWICK_FIXTURES) + "/gfx/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// ImageMagick's decoding as 0xAARRGGBB.
std::vector<uint32_t> ExpectedPixels(const std::string& name)
{
    std::vector<uint8_t> raw = ReadFixture(name);
    std::vector<uint32_t> v;
    for (size_t i = 0; i + 3 < raw.size(); i += 4)
        v.push_back(uint32_t(raw[i + 3]) << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]);
    return v;
}

// Test-side BMP writer following the file layout: 14-byte file header, info header, table, rows.
struct tBmpWriter {
    std::vector<uint8_t> b;
    void U16(uint32_t v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); }
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void FileHeader(uint32_t nOffBits) { b.push_back('B'); b.push_back('M'); U32(0); U32(0); U32(nOffBits); }
    void Info(uint32_t nSize, int32_t w, int32_t h, int bpp, uint32_t comp, uint32_t nClrUsed = 0)
    {
        U32(nSize); U32(uint32_t(w)); U32(uint32_t(h)); U16(1); U16(bpp); U32(comp); U32(0); U32(0); U32(0);
        U32(nClrUsed); U32(0);
    }
    size_t nRow = 0;
    void Row() { nRow = b.size(); }
    void Pad() { while ((b.size() - nRow) % 4) b.push_back(0); }
};

TEST(BmpReader, FixtureTableLoadsExactPixels)
{
    struct tCase { const char* szName; int nBits; bool bIndexed; };
    const tCase cases[] = {
        {"rgb24", 24, false}, {"pal8", 8, true}, {"rle8", 8, true}, {"pal4", 4, true}, {"pal1", 1, true},
        {"core24", 24, false}, {"core8", 8, true}, {"v5_565", 16, false}, {"v5_555", 16, false}, {"v5_argb32", 32, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = ReadFixture(std::string(c.szName) + ".bmp");
        ASSERT_FALSE(bytes.empty()) << c.szName;
        platform::tImage img;
        std::string why;
        ASSERT_TRUE(platform::DecodeBmp(bytes.data(), bytes.size(), img, why)) << c.szName << ": " << why;
        EXPECT_EQ(img.nWidth, 5) << c.szName;
        EXPECT_EQ(img.nHeight, 4) << c.szName;
        EXPECT_EQ(img.nBitCount, c.nBits) << c.szName;
        std::vector<uint32_t> expected = ExpectedPixels(std::string(c.szName) + ".rgba");
        ASSERT_EQ(expected.size(), img.vPixels.size()) << c.szName;
        for (size_t i = 0; i < expected.size(); ++i) {
            uint32_t got = img.vPixels[i], want = expected[i];
            if (c.nBits == 16) {
                // 5 and 6-bit channels widen by truncation here and by rounding in ImageMagick: at most 4 apart.
                for (int k = 0; k < 24; k += 8)
                    EXPECT_LE(std::abs(int((got >> k) & 255) - int((want >> k) & 255)), 4) << c.szName << " pixel " << i;
            } else {
                EXPECT_EQ(got, want) << c.szName << " pixel " << i;
            }
        }
        EXPECT_EQ(img.vIndices.empty(), !c.bIndexed) << c.szName;
        for (size_t i = 0; i < img.vIndices.size(); ++i)
            EXPECT_EQ(img.vColorTable.at(img.vIndices[i]) | 0xFF000000u, img.vPixels[i]) << c.szName;
    }
}

TEST(BmpReader, WriterVariantsTopDownBitfieldsV4Rle4And32Bit)
{
    // 3 x 2, top row first in the expectations.
    const uint32_t want[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
    auto bgr = [&](tBmpWriter& w, int i) { w.b.push_back(want[i] & 255); w.b.push_back((want[i] >> 8) & 255); w.b.push_back((want[i] >> 16) & 255); };

    tBmpWriter topDown; // 24-bit, negative height
    topDown.FileHeader(54);
    topDown.Info(40, 3, -2, 24, 0);
    for (int y = 0; y < 2; ++y) { topDown.Row(); for (int x = 0; x < 3; ++x) bgr(topDown, y * 3 + x); topDown.Pad(); }

    tBmpWriter x32; // 32-bit BI_RGB: the fourth byte is not alpha
    x32.FileHeader(54);
    x32.Info(40, 3, 2, 32, 0);
    for (int y = 1; y >= 0; --y) for (int x = 0; x < 3; ++x) { bgr(x32, y * 3 + x); x32.b.push_back(0); }

    tBmpWriter v4; // 108-byte header, 16-bit 5-6-5 bit fields
    v4.FileHeader(14 + 108);
    v4.Info(108, 3, 2, 16, 3);
    v4.U32(0xF800); v4.U32(0x07E0); v4.U32(0x001F); v4.U32(0);
    while (v4.b.size() < 14 + 108) v4.b.push_back(0);
    auto p565 = [](uint32_t c) { return ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31); };
    for (int y = 1; y >= 0; --y) { v4.Row(); for (int x = 0; x < 3; ++x) v4.U16(p565(want[y * 3 + x])); v4.Pad(); }

    tBmpWriter bf40; // 40-byte header with the three masks after it, 16-bit 5-6-5
    bf40.FileHeader(14 + 40 + 12);
    bf40.Info(40, 3, 2, 16, 3);
    bf40.U32(0xF800); bf40.U32(0x07E0); bf40.U32(0x001F);
    for (int y = 1; y >= 0; --y) { bf40.Row(); for (int x = 0; x < 3; ++x) bf40.U16(p565(want[y * 3 + x])); bf40.Pad(); }

    tBmpWriter rle4; // 4-bit RLE: table of 6 colours, runs and an absolute run
    rle4.FileHeader(14 + 40 + 6 * 4);
    rle4.Info(40, 3, 2, 4, 2, 6);
    for (int i = 0; i < 6; ++i) rle4.U32(want[i] & 0xFFFFFF);
    // bottom row (3,4,5): absolute run of 3 nibbles; then end of line
    rle4.b.insert(rle4.b.end(), {0x00, 0x03, 0x34, 0x50, 0x00, 0x00});
    // top row (0,1,2): encoded run "0 1" twice-alternating for 2 pixels, then one pixel of 2
    rle4.b.insert(rle4.b.end(), {0x02, 0x01, 0x01, 0x22, 0x00, 0x01});

    for (auto* w : {&topDown, &x32, &v4, &bf40, &rle4}) {
        platform::tImage img;
        std::string why;
        ASSERT_TRUE(platform::DecodeBmp(w->b.data(), w->b.size(), img, why)) << why;
        ASSERT_EQ(img.vPixels.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            // 5-6-5 keeps the top bits of each channel only.
            uint32_t mask = img.nBitCount == 16 ? 0xFFF8FCF8u : 0xFFFFFFFFu;
            EXPECT_EQ(img.vPixels[i] & mask, want[i] & mask) << "variant bits " << img.nBitCount << " pixel " << i;
        }
    }
}

TEST(BmpReader, MalformedFilesAreRefusedCleanly)
{
    std::vector<uint8_t> good = ReadFixture("rgb24.bmp");
    ASSERT_FALSE(good.empty());
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> v = good;
        for (size_t i = 0; i < bytes.size(); ++i) v[at + i] = bytes[i];
        return v;
    };
    struct tCase { const char* szWhat; std::vector<uint8_t> bytes; };
    const tCase cases[] = {
        {"signature", patched(0, {'X', 'M'})},
        {"header size 64", patched(14, {64, 0, 0, 0})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"negative width", patched(18, {0xFB, 0xFF, 0xFF, 0xFF})},
        {"huge height", patched(22, {0, 0, 0, 0x40})},
        {"two planes", patched(26, {2, 0})},
        {"depth 7", patched(28, {7, 0})},
        {"RLE8 on 24-bit", patched(30, {1, 0, 0, 0})},
        {"pixel offset past the end", patched(10, {0xFF, 0xFF, 0, 0})},
        {"top-down RLE", [&] { auto v = ReadFixture("rle8.bmp"); v[22] = 0xFC; v[23] = v[24] = v[25] = 0xFF; return v; }()},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        platform::tImage img;
        std::string why;
        EXPECT_FALSE(platform::DecodeBmp(c.bytes.data(), c.bytes.size(), img, why)) << c.szWhat;
        EXPECT_FALSE(why.empty()) << c.szWhat;
        EXPECT_TRUE(img.vPixels.empty()) << c.szWhat;
    }
    // Every cut of an uncompressed file short of its pixel data is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        platform::tImage img;
        std::string why;
        EXPECT_FALSE(platform::DecodeBmp(good.data(), n, img, why)) << "cut at " << n;
    }
    // RLE data that runs out early or points outside the picture stays inside it.
    std::vector<uint8_t> rle = ReadFixture("rle8.bmp");
    for (size_t n = 1078; n < rle.size(); ++n) {
        platform::tImage img;
        std::string why;
        platform::DecodeBmp(rle.data(), n, img, why);
    }
}

TEST(BmpReader, AFileNotLoadedIsNamedInTheReportWithWhatHappened)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("bmp/Broken.bmp", "BM not really a picture");
    std::vector<std::string> lines;
    platform::SetReportSink([&](const std::string& s) { lines.push_back(s); });
    platform::tImage img;
    EXPECT_FALSE(platform::LoadImageFile("bmp\\broken.bmp", img));
    // Absent: missing, nothing refused.
    EXPECT_FALSE(platform::LoadImageFile("bmp\\Character2.bmp", img));
    // A name that leaves the game folder: the resolver's line, then the picture's.
    EXPECT_FALSE(platform::LoadImageFile("..\\x.bmp", img));
    platform::SetReportSink(nullptr);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find("picture \"bmp\\broken.bmp\" not loaded: "), 0u) << lines[0];
    EXPECT_EQ(lines[1], "picture \"bmp\\Character2.bmp\" missing");
    EXPECT_EQ(lines[2].find("refused path \"..\\x.bmp\""), 0u) << lines[2];
    EXPECT_EQ(lines[3], "picture \"..\\x.bmp\" refused: it names a file outside the game folder");
}

// Only a BMP file is a picture: a PNG or a JPEG file is refused, with the
// line naming it. The fixtures are what their names say: the PNG decodes,
// through the screen-shot reader, as ImageMagick decodes it.
TEST(ImageLoader, PngAndJpegFilesAreNoPictures)
{
    tw_test::cTempGameFolder folder;
    std::vector<std::string> lines;
    platform::SetReportSink([&](const std::string& s) { lines.push_back(s); });
    for (const char* n : {"tiny.png", "tiny.jpg"}) {
        std::vector<uint8_t> v = ReadFixture(n);
        folder.WriteFile(n, std::string(v.begin(), v.end()));
        platform::tImage img;
        EXPECT_FALSE(platform::LoadImageFile(n, img)) << n;
        EXPECT_TRUE(img.vPixels.empty()) << n;
    }
    platform::SetReportSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"picture \"tiny.png\" not loaded: not a picture file",
                                               "picture \"tiny.jpg\" not loaded: not a picture file"}));

    const std::vector<uint8_t> png = ReadFixture("tiny.png"), jpg = ReadFixture("tiny.jpg");
    platform::tImage img;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(png.data(), png.size(), img, why)) << why;
    EXPECT_EQ(img.vPixels, ExpectedPixels("tiny_png.rgba"));
    ASSERT_GE(jpg.size(), 3u);
    EXPECT_TRUE(jpg[0] == 0xFF && jpg[1] == 0xD8 && jpg[2] == 0xFF);
}

} // namespace
