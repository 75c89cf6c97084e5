// The real fonts (the IPA faces every face name of the project reaches) in the
// cells of the three fixed fonts: every glyph is drawn whole inside its cell,
// so the glyph caches, which copy cells, give the same pictures as drawing
// each glyph, in the five modes.
#include "GfxTestEnv.h"

#include "base/Text.h"
#include "gfx/Font.h"
#include "platform/text.h"

#include <cstring>
#include <string>
#include <vector>

using namespace gfx_test;

namespace {

// ＭＳ ゴシック, ＭＳ Ｐゴシック, ＭＳ 明朝, ＭＳ Ｐ明朝: the four families the face table maps to.
const char* const kFaces[] = {
    "\x82l\x82r \x83S\x83V\x83" "b\x83N",
    "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N",
    "\x82l\x82r \x96\xBE\x92\xA9",
    "\x82l\x82r \x82o\x96\xBE\x92\xA9",
};

// The fixed fonts: 9 dots high in cells of 10, 16 in 16, 30 in 32.
struct tSize {
    int32_t nHeight, nPitch;
};
constexpr tSize kSizes[] = {{9, 10}, {16, 16}, {30, 32}};

// White (palette 5) on black (6).
void Make(Font& f, const char* szFace, const tSize& s, int32_t nCache)
{
    f.Create(szFace, 0, s.nHeight, s.nPitch, s.nPitch, 5, nullptr, 1, 2, nullptr, nCache);
}

std::string Where(eMode m, const char* szFace, const tSize& s)
{
    return std::string(ModeName(m)) + " " + platform::SjisToUtf8(szFace) + " " + std::to_string(s.nHeight);
}

// Every character a cell can hold: the one-byte codes with a glyph and every two-byte pair.
std::vector<std::string> AllCharacters()
{
    std::vector<std::string> v;
    for (int c = 0x21; c <= 0x7E; ++c) v.emplace_back(1, char(c));
    for (int c = 0xA1; c <= 0xDF; ++c) v.emplace_back(1, char(c));
    for (int l = 0x81; l <= 0xFC; ++l) {
        if (l >= 0xA0 && l < 0xE0) continue;
        for (int t = 0x40; t <= 0xFC; ++t)
            if (t != 0x7F) v.push_back(std::string{char(l), char(t)});
    }
    return v;
}

TEST(FontCells, EveryGlyphLiesWholeInItsCell)
{
    cModeEnv env(eMode::DD32); // where a glyph lands does not depend on the mode
    ASSERT_TRUE(env.Ok());
    platform::tPixels& px = *PixelsOf(&BackBuffer);
    ASSERT_EQ(px.fmt, platform::ePixelFormat::X8R8G8B8);
    const std::vector<std::string> chars = AllCharacters();
    for (const char* szFace : kFaces) {
        for (const tSize& s : kSizes) {
            const std::string where = Where(eMode::DD32, szFace, s);
            Font f;
            Make(f, szFace, s, 0);
            ASSERT_TRUE(f.lpFont) << where;
            // Characters in every other cell of every other line from cell (1, 1), with
            // empty cells round each: ink that leaves its cell lands in an empty one.
            const int nCellsX = 640 / s.nPitch, nCellsY = 480 / s.nPitch;
            const int nPerLine = (nCellsX - 1) / 2, nLines = (nCellsY - 1) / 2;
            int nFailures = 0;
            for (size_t nFirst = 0; nFirst < chars.size() && nFailures < 10; nFirst += size_t(nPerLine) * nLines) {
                const size_t nEnd = std::min(chars.size(), nFirst + size_t(nPerLine) * nLines);
                std::string text = "\n ";
                for (size_t k = nFirst; k < nEnd; ++k) {
                    text += chars[k] + " ";
                    if ((k - nFirst) % nPerLine == size_t(nPerLine) - 1) text += "\n\n ";
                }
                DDFillSurface(&BackBuffer, 6);
                const uint32_t nBack = px.Get(0, 0);
                f.Draw(&BackBuffer, 0, 0, text.c_str());
                std::vector<int> ink(size_t(nCellsX) * nCellsY, 0);
                for (int y = 0; y < nCellsY * s.nPitch; ++y) {
                    const uint8_t* row = px.Row(y);
                    for (int x = 0; x < nCellsX * s.nPitch; ++x) {
                        uint32_t v;
                        std::memcpy(&v, row + 4 * x, 4);
                        if (v != nBack) ++ink[size_t(y / s.nPitch) * nCellsX + x / s.nPitch];
                    }
                }
                std::vector<bool> used(ink.size(), false);
                for (size_t k = nFirst; k < nEnd && nFailures < 10; ++k) {
                    const int n = int(k - nFirst);
                    const size_t nCell = size_t(1 + 2 * (n / nPerLine)) * nCellsX + 1 + 2 * (n % nPerLine);
                    used[nCell] = true;
                    // Whole: as many ink pixels as the face's glyph has.
                    int nGlyphInk = 0;
                    for (char32_t cp : platform::SjisToCodePoints(chars[k]))
                        if (const platform::tGlyph* g = f.lpFont->Glyph(cp))
                            for (uint8_t b : g->vBits) nGlyphInk += b;
                    if (ink[nCell] != nGlyphInk) {
                        ++nFailures;
                        ADD_FAILURE() << where << ": " << platform::SjisToUtf8(chars[k]) << " has " << ink[nCell]
                                      << " of its " << nGlyphInk << " ink pixels in its cell";
                    }
                }
                for (size_t i = 0; i < ink.size() && nFailures < 10; ++i) {
                    if (used[i] || !ink[i]) continue;
                    ++nFailures;
                    ADD_FAILURE() << where << ": ink in the empty cell " << i % nCellsX << ", " << i / nCellsX
                                  << " of characters from " << platform::SjisToUtf8(chars[nFirst]);
                }
            }
            f.Release();
        }
    }
}

// The one-byte codes, then Japanese text with characters of the preset list and
// others (those whose ink reaches furthest out of the em: ￣ ゛ ゜ ＋ ① ⑳ ♀ ｊ Ⅵ 娃 淫),
// a line feed before the right edge.
std::string Sample(int32_t nPitch)
{
    std::string chars;
    for (int c = 0x20; c <= 0x7E; ++c) chars += char(c);
    for (int c = 0xA1; c <= 0xDF; ++c) chars += char(c);
    // あいう漢字（）「」ｇｊｐｑｙ￣゛゜＋①⑳♀Ⅵ娃淫
    chars += "\x82\xA0\x82\xA2\x82\xA4\x8A\xBF\x8E\x9A\x81i\x81j\x81u\x81v\x82\x87\x82\x8A\x82\x8F\x82\x90\x82\x99"
             "\x81P\x81J\x81K\x81{\x87@\x87S\x81\x8A\x87Y\x88\xA1\x88\xFA";
    const int nPerLine = 640 / nPitch - 1;
    std::string text;
    int n = 0;
    for (size_t i = 0; i < chars.size();) {
        const size_t nBytes = IsDoubleByteChar(&chars[i]) ? 2 : 1;
        text.append(chars, i, nBytes);
        i += nBytes;
        if (++n % nPerLine == 0) text += '\n';
    }
    return text;
}

std::vector<uint32_t> Snapshot()
{
    if (lpDTCon) DDEndScene();
    const platform::tPixels& px = *PixelsOf(&BackBuffer);
    std::vector<uint32_t> v;
    for (int y = 0; y < px.nHeight; ++y)
        for (int x = 0; x < px.nWidth; ++x) v.push_back(px.Get(x, y));
    return v;
}

// The project's default face (ＭＳ Ｐゴシック) in every mode, and the other faces
// in 8-bit DirectDraw, where the caches are on by default.
TEST(FontCells, CachedTextIsTheTextDrawnWithoutCaches)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        for (const char* szFace : kFaces) {
            if (m != eMode::DD8 && szFace != kFaces[1]) continue;
            for (const tSize& s : kSizes) {
                const std::string where = Where(m, szFace, s);
                const std::string text = Sample(s.nPitch);
                Font direct, cached;
                Make(direct, szFace, s, 0);
                Make(cached, szFace, s, 1);
                ASSERT_TRUE(cached.m_lpFastFont_Half && cached.m_lpFastFont_FullAdd) << where;
                DDFillSurface(&BackBuffer, 6);
                direct.Draw(&BackBuffer, 3, 5, text.c_str());
                const std::vector<uint32_t> want = Snapshot();
                DDFillSurface(&BackBuffer, 6);
                cached.Draw(&BackBuffer, 3, 5, text.c_str());
                const std::vector<uint32_t> got = Snapshot();
                ASSERT_EQ(got.size(), want.size());
                int nDiff = 0, nInk = 0;
                for (size_t i = 0; i < got.size(); ++i) {
                    nDiff += got[i] != want[i];
                    nInk += got[i] != got[0];
                }
                EXPECT_EQ(nDiff, 0) << where;
                EXPECT_GT(nInk, 1000) << where;
                direct.Release();
                cached.Release();
            }
        }
    }
}

} // namespace
