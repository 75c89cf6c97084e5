// Japanese text through the real font stand-in (fontconfig, FreeType, the IPA
// fonts), in the three fixed fonts, in 32-bit Direct3D and 8-bit DirectDraw,
// compared with reviewed pictures. TW_UPDATE_GOLDEN=1 rewrites them.
#include "GfxTestEnv.h"

#include "gfx/Font.h"
#include "platform/image.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace gfx_test;

namespace {

// あいう ABC ｱｲｳ ～ 漢字 ①
const char kSample[] = "\x82\xA0\x82\xA2\x82\xA4 ABC \xB1\xB2\xB3 \x81` \x8A\xBF\x8E\x9A \x87@";
// ＭＳ ゴシック
const char kFaceGothic[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";

constexpr int kShotW = 640, kShotH = 120;

// A PNG of stored (uncompressed) deflate blocks: enough for a reviewed picture.
std::string EncodePng(int w, int h, const std::vector<uint32_t>& rgb)
{
    auto be32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 255));
    };
    auto crc = [](const std::string& s) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : s) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        std::string body = std::string(type) + data;
        out += body;
        be32(out, crc(body));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            uint32_t p = rgb[size_t(y) * w + x];
            raw.push_back(char(p >> 16));
            raw.push_back(char(p >> 8));
            raw.push_back(char(p));
        }
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t i = 0; i < raw.size(); i += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - i);
        z.push_back(i + n == raw.size() ? 1 : 0);
        z.push_back(char(n & 255));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 255));
        z.push_back(char((~n >> 8) & 255));
        z.append(raw, i, n);
    }
    be32(z, b << 16 | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    be32(ihdr, uint32_t(w));
    be32(ihdr, uint32_t(h));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// The sample in the three fixed fonts (caches on for the two small ones, as configured by default).
std::vector<uint32_t> RenderSample(eMode mode)
{
    cModeEnv env(mode);
    EXPECT_TRUE(env.Ok());
    Font fonts[3];
    cFontDesc descs[3];
    const int32_t heights[3] = {9, 16, 30}, pitches[3] = {10, 16, 32}, caches[3] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(descs[i].szFace, kFaceGothic);
        descs[i].nHeight = heights[i];
        descs[i].nCharPitch = descs[i].nLinePitch = pitches[i];
        descs[i].nColor = 5; // white
        descs[i].nFrameThickness = 1;
        descs[i].nFrameColor = 2;
        descs[i].nWindowPicture = descs[i].nGlyphPicture = -1;
        descs[i].nCacheMode = caches[i];
    }
    EXPECT_EQ(DDCreateFonts(fonts, descs, 3), 1);
    DDFillSurface(&BackBuffer, 6); // black
    fonts[0].Draw(&BackBuffer, 4, 4, kSample);
    fonts[1].Draw(&BackBuffer, 4, 20, kSample);
    fonts[2].Draw(&BackBuffer, 4, 44, kSample);
    // Latin proportional text without a pitch: one text output per line.
    fonts[2].m_nCharPitch = 0;
    fonts[2].Draw(&BackBuffer, 4, 84, kSample);
    if (IsD3D(mode)) DDEndScene();
    std::vector<uint32_t> rgb(size_t(kShotW) * kShotH);
    for (int y = 0; y < kShotH; ++y)
        for (int x = 0; x < kShotW; ++x) rgb[size_t(y) * kShotW + x] = RgbAt(&BackBuffer, x, y);
    for (Font& f : fonts) f.Release();
    return rgb;
}

void CheckGolden(eMode mode, const char* szName)
{
    std::vector<uint32_t> rgb = RenderSample(mode);
    std::string path = std::string(TARNWICK_GOLDEN) + "/gfx/" + szName;
    if (std::getenv("TW_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << EncodePng(kShotW, kShotH, rgb);
        return;
    }
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string bytes = ss.str();
    platform::tImage img;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, why))
        << path << ": " << why;
    ASSERT_EQ(img.nWidth, kShotW);
    ASSERT_EQ(img.nHeight, kShotH);
    int nDiff = 0;
    for (int y = 0; y < kShotH; ++y)
        for (int x = 0; x < kShotW; ++x)
            if ((img.At(x, y) & 0xFFFFFF) != rgb[size_t(y) * kShotW + x]) ++nDiff;
    if (nDiff) std::ofstream(std::string("actual_") + szName, std::ios::binary) << EncodePng(kShotW, kShotH, rgb);
    EXPECT_EQ(nDiff, 0) << szName << " differs; the picture drawn is actual_" << szName << " in the test folder";
}

TEST(FontGolden, SampleIn32BitDirect3D) { CheckGolden(eMode::D3D32, "font_d3d32.png"); }
TEST(FontGolden, SampleIn8BitDirectDraw) { CheckGolden(eMode::DD8, "font_dd8.png"); }

} // namespace
