// The screen colour in 8-bit DirectDraw, where it is made by the palette: the
// weight table, hand-worked palette entries at a known level, the base
// palette back after a return and after a flash, and a reviewed picture;
// and a level below 0 in both back ends.
#include "gfx/GfxTestEnv.h"
#include "play/PlayTestEnv.h"

#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "play/PlayScreen.h"
#include "platform/image.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace gfx_test;

namespace {

TEST(ScreenColour8, PaletteWeightOfALevel)
{
    // Level 255 is no colour: the saved palette exactly; below it the level is the weight.
    const int32_t kCases[][2] = {{0, 0}, {1, 1}, {191, 191}, {254, 254}, {255, 256}, {300, 256}, {-4, 0}};
    for (const auto& k : kCases) EXPECT_EQ(ScreenColourPaletteWeight(k[0]), k[1]) << k[0];
}

bool PaletteIsBase()
{
    for (int i = 0; i < 255; ++i) {
        const platform::tDDPaletteEntry& e = lpDD->Palette()[i];
        const PALETTEENTRY& m = MainPalette[i];
        if (e.r != m.peRed || e.g != m.peGreen || e.b != m.peBlue) return false;
    }
    return true;
}

class cScreenColour8 : public play_test::cPlayTest {};

TEST_F(cScreenColour8, ThePaletteGoesTowardTheColourAndBack)
{
    cModeEnv env(eMode::DD8);
    ASSERT_TRUE(env.Ok());
    play_test::MakeStage(10, 10);
    cPlayScene& scene = Start();
    SetPlayPixels(true);
    // Stripes of the test palette's colours 1..6 and 16..25.
    const int kColours[] = {1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    for (int i = 0; i < 16; ++i) DDBoxFill(&BackBuffer, i * 40, 0, 40, 480, uint32_t(kColours[i]));

    // Red at strength 50 over 1 tenth (6 frames); the 4th frame draws at
    // counter 3: trunc(255 - 3 / 6 x 50 x 2.55) = 191, the weight of the saved colours.
    const int32_t aRed[8] = {255, 0, 0, 50, 0, 1, 0, 0};
    scene.StartScreenColor(aRed);
    for (int i = 0; i < 4; ++i) scene.StepScreenColor(0);
    EXPECT_EQ(scene.m_ScreenColor.m_nLevel, 191);
    // White (255, 255, 255): red (255 x 65 + 255 x 191) >> 8 = 255, green (255 x 191) >> 8 = 190.
    const platform::tDDPaletteEntry& w = lpDD->Palette()[5];
    EXPECT_EQ(w.r, 255);
    EXPECT_EQ(w.g, 190);
    EXPECT_EQ(w.b, 190);
    // Blue (0, 0, 255): red (255 x 65) >> 8 = 64.
    const platform::tDDPaletteEntry& b = lpDD->Palette()[3];
    EXPECT_EQ(b.r, 64);
    EXPECT_EQ(b.g, 0);
    EXPECT_EQ(b.b, 190);
    // A hold changes nothing under DirectDraw.
    scene.StepScreenColor(1);
    EXPECT_EQ(scene.m_ScreenColor.m_nCounter, 4);
    EXPECT_EQ(lpDD->Palette()[5].g, 190);

    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) px[size_t(y) * 640 + size_t(x)] = 0xFF000000u | RgbAt(&BackBuffer, x, y);
    const std::string path = std::string(TARNWICK_GOLDEN) + "/play/screen_colour_DD8.png";
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    if (bytes.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(platform::EncodePng(px.data(), 640, 480, png));
        std::ofstream o(path, std::ios::binary);
        o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        ADD_FAILURE() << "wrote " << path << ": review it by eye, then keep it";
    } else {
        platform::tImage img;
        std::string why;
        ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
        ASSERT_EQ(img.nWidth * img.nHeight, 640 * 480);
        size_t nDiff = 0;
        for (size_t i = 0; i < px.size(); ++i) nDiff += px[i] != img.vPixels[i];
        EXPECT_EQ(nDiff, 0u);
    }

    // A return over 1 tenth from where it stood ends with the saved palette.
    for (int i = 0; i < 2; ++i) scene.StepScreenColor(0); // the plain change reaches its time
    const int32_t aBack[8] = {0, 0, 0, 0, 1, 1, 0, 0};
    scene.StartScreenColor(aBack);
    int nFrames = 0;
    while (scene.m_ScreenColor.m_bActive && nFrames < 20) {
        scene.StepScreenColor(0);
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 7); // counter 0..6, ending at the time
    EXPECT_TRUE(PaletteIsBase());

    // A flash of blue, twice over 1 tenth: coloured while it runs, the saved palette when it ends.
    const int32_t aFlash[8] = {0, 0, 255, 100, 0, 1, 1, 2};
    scene.StartScreenColor(aFlash);
    scene.StepScreenColor(0);
    scene.StepScreenColor(0);
    EXPECT_FALSE(PaletteIsBase());
    nFrames = 2;
    while (scene.m_ScreenColor.m_bActive && nFrames < 40) {
        scene.StepScreenColor(0);
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 14); // two runs of 7 frames (6 counting up, 1 at no colour)
    EXPECT_TRUE(PaletteIsBase());
}

// A strength above 100 (the record's range is 0..100; a command may hold
// more) gives a level below 0: red at strength 118 at once is
// trunc(255 - 118 x 2.55) = trunc(-45.9) = -45. The screen takes the colour
// at its whole strength, as at level 0, in both back ends: under Direct3D the
// white screen keeps only its red channel; at 8 bits the white palette entry
// becomes (255, 0, 0). A level of -45 used as it stands would give alpha
// (255 + 45) mod 256 = 44 and a weight of -45: (255, 211, 211) in both.
TEST_F(cScreenColour8, AStrengthAbove100ShowsTheWholeColour)
{
    for (eMode mode : {eMode::D3D32, eMode::DD8}) {
        SCOPED_TRACE(ModeName(mode));
        cModeEnv env(mode);
        ASSERT_TRUE(env.Ok());
        play_test::MakeStage(10, 10);
        cPlayScene& scene = Start();
        SetPlayPixels(true);
        if (mode == eMode::DD8) DDBoxFill(&BackBuffer, 0, 0, 640, 480, 5); // white
        else DDFillSurfaceARGB(&BackBuffer, 0xFFFFFFFFu);
        const int32_t aRed[8] = {255, 0, 0, 118, 0, 0, 0, 0};
        scene.StartScreenColor(aRed);
        scene.StepScreenColor(0);
        EXPECT_EQ(scene.m_ScreenColor.m_nLevel, -45);
        if (mode == eMode::DD8) {
            const platform::tDDPaletteEntry& e = lpDD->Palette()[5];
            EXPECT_EQ(e.r, 255);
            EXPECT_EQ(e.g, 0);
            EXPECT_EQ(e.b, 0);
        } else {
            EXPECT_EQ(RgbAt(&BackBuffer, 320, 240), 0xFF0000u);
        }
        m_pScene.reset(); // before its graphics go
    }
}

} // namespace
