#include "EffectsScene.h"

#include "gfx/Fade.h"
#include "gfx/Transition.h"

#include <cmath>

using namespace gfx_test;

namespace {

// Crop of the screen that holds every transition drawn at (16, 12).
constexpr int kCropW = 96, kCropH = 72;

std::vector<uint32_t> CropPixels()
{
    std::vector<uint32_t> v;
    for (int y = 0; y < kCropH; ++y)
        for (int x = 0; x < kCropW; ++x) v.push_back(RawAt(&BackBuffer, x, y));
    return v;
}

template <class F>
void GoldenFrames(const char* name, F&& drawFrame, int nFrames)
{
    for (eScene s : kAllScenes) {
        if (SceneSystemPicture(s)) continue; // every strip is a plain blit: the core's processor path
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        for (int i = 0; i < nFrames; ++i) {
            sc.Background();
            drawFrame(sc, i);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden(name);
    }
}

TEST(Transitions, WaveGolden)
{
    GoldenFrames("wave", [](cEffectScene& sc, int i) {
        if (i < 3) DDWaveBlt(&BackBuffer, 16, 12, kPicW, kPicH, 2, 6.0, i * 45, 1, sc.Pic(), 0, 0, 1, 1);
        else DDWaveBlt(&BackBuffer, 16, 12, kPicW, kPicH, 1, 8.0, 30, 3, sc.Pic(), 0, 0, 1, 0);
    }, 4);
}

TEST(Transitions, BlindsGolden)
{
    GoldenFrames("blinds", [](cEffectScene& sc, int i) {
        const int offsets[] = {0, 4, 12};
        if (i < 3) DDBlindsBlt(&BackBuffer, 16, 12, kPicW, kPicH, 8, offsets[i], sc.Pic(), 0, 0, 1, 1);
        else DDBlindsBlt(&BackBuffer, 16, 12, kPicW, kPicH, 5, 5, sc.Pic(), 0, 0, 0, 0);
    }, 4);
}

TEST(Transitions, CardTurnGolden)
{
    GoldenFrames("cardturn", [](cEffectScene& sc, int i) {
        const int steps[] = {0, 20, 40, 74};
        if (i < 4) DDCardTurnBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, sc.Pic(), 32, 24, 32, 24, 1, steps[i], 0);
        else DDCardTurnBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, sc.Pic(), 32, 24, 32, 24, 0, 30, 1);
    }, 5);
}

TEST(Transitions, SplitGolden)
{
    GoldenFrames("split", [](cEffectScene& sc, int i) {
        const int gaps[] = {0, 6, 14};
        DDSplitBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, gaps[i], 1);
    }, 3);
}

TEST(Transitions, DiscGolden)
{
    GoldenFrames("disc", [](cEffectScene& sc, int i) {
        const int radii[] = {12, 20, 30, 30};
        const int bands[] = {1, 1, 1, 4};
        // An iris about the picture's centre, drawn at the same place it has in the picture at (16, 12).
        DDDiscBlt(&BackBuffer, 48, 36, 32, 24, radii[i], bands[i], sc.Pic(), 32, 24, 0);
    }, 4);
}

// Direct3D and DirectDraw fades: angles 90, 60, 30, 0 drawn over a patterned screen, then the fade-in.
TEST(Transitions, FadeGolden)
{
    for (eScene s : kAllScenes) {
        if (SceneSystemPicture(s)) continue; // the fades draw no picture
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        DDResetFadeAngles();
        for (int i = 0; i < 4; ++i) {
            sc.Background();
            DDBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 1);
            EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 0), i == 3 ? 1 : 0) << i;
            sc.Capture(0, 0, kCropW, kCropH);
        }
        for (int i = 0; i < 4; ++i) {
            sc.Background();
            DDBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 1);
            EXPECT_EQ(DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 0), i == 3 ? 1 : 0) << i;
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("fade");
        std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
    }
}

TEST(Transitions, FadeAnglesAndEnd)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDResetFadeAngles();
        // Step 30: 90, 60, 30 and 0 are drawn, the fourth call completes and the angle starts afresh.
        std::vector<int> results;
        for (int i = 0; i < 4; ++i) results.push_back(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 0));
        EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1})) << ModeName(m);
        tDDFadeAngles a = DDGetFadeAngles();
        EXPECT_EQ(IsD3D(m) ? a.dOutD3D : a.dOutDD, 90.0);
        // bEnd draws the end state at once; the fade-in has its own angle.
        EXPECT_EQ(DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 0), 0);
        EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 1), 1) << ModeName(m);
        a = DDGetFadeAngles();
        EXPECT_EQ(IsD3D(m) ? a.dInD3D : a.dInDD, 30.0);
        EXPECT_EQ(DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 1), 1) << ModeName(m);
        // The angle moves by the step as given: a step of 0 never ends the fade, a negative one turns it back.
        EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 0.0, MainPalette, 0), 0);
        EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 0.0, MainPalette, 0), 0);
        EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, -5.0, MainPalette, 0), 0);
        a = DDGetFadeAngles();
        EXPECT_EQ(IsD3D(m) ? a.dOutD3D : a.dOutDD, 95.0) << ModeName(m);
        EXPECT_EQ(DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, std::nan(""), MainPalette, 0), 0);
        EXPECT_EQ(DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, std::nan(""), MainPalette, 0), 1);
        std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
    }
}

TEST(Transitions, FadeFirstAndLastFrames)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDResetFadeAngles();
        DDBoxFill(&BackBuffer, 0, 0, 640, 480, 4);
        uint32_t nBefore = RgbAt(&BackBuffer, 5, 5);
        const uint32_t nPixel = RawAt(&BackBuffer, 5, 5);
        if (m == eMode::DD16) {
            // Colour 4, (200, 100, 50), copied from the 8-bit palette picture onto
            // the R5G6B5 display keeps its top bits: (25, 25, 6). Taken to 8 bits
            // (205, 101, 49) and back (205 x 31 / 255 = 24, 101 x 63 / 255 = 24,
            // 49 x 31 / 255 = 5) it would be a step darker in every component.
            EXPECT_EQ(nPixel, 25u << 11 | 25u << 5 | 6u);
        }
        // Angle 90: the weight trunc(256 x sin 90) = 256, the snapshot itself.
        DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 45.0, MainPalette, 0);
        EXPECT_EQ(RgbAt(&BackBuffer, 5, 5), nBefore) << ModeName(m) << ": the first fade-out frame is clear";
        if (!IsD3D(m)) {
            EXPECT_EQ(RawAt(&BackBuffer, 5, 5), nPixel) << ModeName(m);
        }
        DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 45.0, MainPalette, 0);
        uint32_t nMid = RgbAt(&BackBuffer, 5, 5);
        EXPECT_NE(nMid, nBefore);
        EXPECT_NE(nMid, 0u);
        if (IsD3D(m)) DDBoxFill(&BackBuffer, 0, 0, 640, 480, 4); // the overlay darkens what is there
        EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 45.0, MainPalette, 0), 1);
        EXPECT_EQ(RgbAt(&BackBuffer, 5, 5), 0u) << ModeName(m) << ": the last fade-out frame is black";
        DDBoxFill(&BackBuffer, 0, 0, 640, 480, 4);
        DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, 45.0, MainPalette, 0);
        EXPECT_EQ(RgbAt(&BackBuffer, 5, 5), 0u) << ModeName(m) << ": the first fade-in frame is black";
        // Angles 45, then 90: the last fade-in frame is the snapshot again.
        for (int i = 0; i < 2; ++i) {
            DDBoxFill(&BackBuffer, 0, 0, 640, 480, 4); // what the scene draws each frame
            EXPECT_EQ(DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, 45.0, MainPalette, 0), i);
        }
        EXPECT_EQ(RgbAt(&BackBuffer, 5, 5), nBefore) << ModeName(m) << ": the last fade-in frame is clear";
        if (!IsD3D(m)) {
            EXPECT_EQ(RawAt(&BackBuffer, 5, 5), nPixel) << ModeName(m);
        }
        std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
        if (lpDD && Bpp(m) == 8) DDSetWorkPalette();
    }
}

TEST(Transitions, FadeD3DDarkensTheVirtualBackBuffer)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    DDResetFadeAngles();
    DDSetVirBackBuffer(1);
    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 4); // drawn into the virtual back buffer
    EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 90.0, MainPalette, 1), 1);
    EXPECT_EQ(RgbAt(&VirBackBuffer, 7, 7), 0u);
    EXPECT_EQ(lpDevice->RenderTarget(), BackBuffer.lpDT->lpSurface);
    DDSetVirBackBuffer(0);
}

TEST(Transitions, FadeD3DFailedTargetKeepsAngle)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    DDResetFadeAngles();
    // The resting target's surface gone: the switch back fails and the angle stays.
    DDSURFACEDATA* lpRest = lpDTCon->lpRestTarget;
    DDSURFACEDATA broken;
    lpDTCon->lpRestTarget = &broken;
    EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 0), 0);
    EXPECT_EQ(DDGetFadeAngles().dOutD3D, 90.0);
    lpDTCon->lpRestTarget = lpRest;
    EXPECT_EQ(DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, 30.0, MainPalette, 0), 0);
    EXPECT_EQ(DDGetFadeAngles().dOutD3D, 60.0);
}

TEST(Palettes, BlendPalette)
{
    PALETTEENTRY src[256], out[256];
    for (int i = 0; i < 256; ++i) src[i] = {uint8_t(i), uint8_t(255 - i), 200, 0};
    std::memset(out, 0xEE, sizeof out);
    struct tCase { int weight; int r, g, b; int i; PALETTEENTRY want; };
    const tCase cases[] = {
        {256, 9, 9, 9, 100, {100, 155, 200, PC_RESERVED}},     // the source
        {0, 10, 20, 30, 100, {10, 20, 30, PC_RESERVED}},       // the colour
        {128, 0, 0, 0, 100, {50, 77, 100, PC_RESERVED}},       // halfway to black
        {221, 255, 0, 0, 40, {69, 185, 172, PC_RESERVED}},     // sin 60: (255 * 35 + 40 * 221) >> 8
        // Outside 0..256 and 0..255 the sums are kept to the byte: (100 * 999) >> 8 = 390 -> 134,
        // (155 * 999) >> 8 = 604 -> 92, (200 * 999) >> 8 = 780 -> 12; (300 * 128 + 100 * 128) >> 8 = 200.
        {999, 0, 0, 0, 100, {134, 92, 12, PC_RESERVED}},
        {128, 300, 0, 0, 100, {200, 77, 100, PC_RESERVED}},
    };
    for (const auto& c : cases) {
        DDBlendPalette(out, 30, 120, c.weight, c.r, c.g, c.b, src);
        EXPECT_EQ(out[c.i].peRed, c.want.peRed) << c.weight;
        EXPECT_EQ(out[c.i].peGreen, c.want.peGreen) << c.weight;
        EXPECT_EQ(out[c.i].peBlue, c.want.peBlue) << c.weight;
        EXPECT_EQ(out[c.i].peFlags, c.want.peFlags) << c.weight;
    }
    EXPECT_EQ(out[29].peRed, 0xEE); // outside first..last: untouched
    EXPECT_EQ(out[121].peRed, 0xEE);
    DDBlendPalette(out, -5, 400, 256, 0, 0, 0, src); // cut to the palette
    EXPECT_EQ(out[0].peRed, 0);
    EXPECT_EQ(out[255].peRed, 255);
}

TEST(Palettes, RotatePalette)
{
    cModeEnv env(eMode::DD8);
    ASSERT_TRUE(env.Ok());
    PALETTEENTRY src[256], out[256];
    for (int i = 0; i < 256; ++i) src[i] = {uint8_t(i), 0, 0, 0};
    struct tCase { int first, last, shift, dir; std::vector<int> want16to19; };
    const tCase cases[] = {
        {16, 19, 1, 0, {19, 16, 17, 18}},
        {16, 19, 1, 1, {17, 18, 19, 16}},
        {16, 19, 4, 0, {16, 17, 18, 19}},
        {16, 19, 0, 0, {16, 17, 18, 19}},
        {16, 19, 2, 7, {16, 17, 18, 19}},  // another dir leaves the copy
        {16, 19, 9, 0, {19, 16, 17, 18}},  // beyond the range: its remainder
        {16, 19, -1, 0, {17, 18, 19, 16}}, // negative: the other way
    };
    for (const auto& c : cases) {
        std::memset(out, 0xEE, sizeof out);
        DDRotatePalette(out, c.first, c.last, c.shift, c.dir, src);
        std::vector<int> got;
        for (int i = 16; i < 20; ++i) got.push_back(out[i].peRed);
        EXPECT_EQ(got, c.want16to19) << c.shift << " " << c.dir;
        EXPECT_EQ(out[0].peRed, 0);
        EXPECT_EQ(out[255].peRed, 255);
    }
    // A range reaching past the palette is cut to it: entries 0 to 255 turn by one.
    DDRotatePalette(out, -3, 300, 1, 0, src);
    EXPECT_EQ(out[0].peRed, 255);
    EXPECT_EQ(out[1].peRed, 0);
    EXPECT_EQ(out[255].peRed, 254);
}

// Width of the card drawn at each step (w = 64): the columns that differ from the background.
TEST(Transitions, CardTurnWidthsAndSides)
{
    cEffectScene sc(eScene::DD32);
    ASSERT_TRUE(sc.Ok());
    DDSURFACEDATA back;
    ASSERT_TRUE(DDCreateSurface(&back, 64, 48, 0, 1, 0, nullptr, 0));
    DDBoxFill(&back, 0, 0, 64, 48, 6); // black back
    struct tCase { int step; int width; bool bBack; };
    const tCase cases[] = {{0, 64, false}, {31, 2, false}, {32, 2, true}, {64, 64, true}, {128, 64, false}};
    for (const auto& c : cases) {
        DDBoxFill(&BackBuffer, 0, 0, 200, 100, 2);
        EXPECT_EQ(DDCardTurnBlt(&BackBuffer, 10, 10, 64, 48, sc.Pic(), 0, 0, &back, 0, 0, 64, 48, 0, c.step, 0), 0);
        int nCols = 0;
        for (int x = 0; x < 200; ++x) nCols += RgbAt(&BackBuffer, x, 30) != TestPaletteRgb(2);
        EXPECT_EQ(nCols, c.width) << c.step;
        EXPECT_EQ(RgbAt(&BackBuffer, 41, 30) == 0, c.bBack) << c.step;
    }
    // Steps below 0 turn backwards: step -1 is step 127 of the next turn.
    auto columns = [&](int step) {
        DDBoxFill(&BackBuffer, 0, 0, 200, 100, 2);
        DDCardTurnBlt(&BackBuffer, 10, 10, 64, 48, sc.Pic(), 0, 0, &back, 0, 0, 64, 48, 0, step, 0);
        std::vector<uint32_t> row;
        for (int x = 0; x < 200; ++x) row.push_back(RgbAt(&BackBuffer, x, 30));
        return row;
    };
    EXPECT_EQ(columns(-1), columns(127));
    EXPECT_EQ(columns(-40), columns(88));
    // Other dirs draw nothing and give dir - 1; cards under 2 dots show their front unturned.
    EXPECT_EQ(DDCardTurnBlt(&BackBuffer, 10, 10, 64, 48, sc.Pic(), 0, 0, &back, 0, 0, 64, 48, 0, 5, 7), 6);
    DDBoxFill(&BackBuffer, 0, 0, 200, 100, 2);
    DDCardTurnBlt(&BackBuffer, 10, 10, 1, 48, sc.Pic(), 0, 0, &back, 0, 0, 1, 48, 0, 5, 0);
    DDCardTurnBlt(&BackBuffer, 10, 10, 64, 0, sc.Pic(), 0, 0, &back, 0, 0, 64, 1, 0, 5, 1);
    DDCardTurnBlt(&BackBuffer, 10, 10, 0, 0, sc.Pic(), 0, 0, &back, 0, 0, 1, 1, 0, 5, 0);
    EXPECT_EQ(RgbAt(&BackBuffer, 10, 30), TestPaletteRgb(1));
    EXPECT_EQ(RgbAt(&BackBuffer, 11, 30), TestPaletteRgb(2));
    // A negative width turns by the truncating arithmetic as it stands: w -4, step 3: u = -2,
    // 3 / -2 = -1 (odd), 3 % -2 = 1, v = -2 - 1 - 1 = -4: the front, 4 wide from x 6.
    DDBoxFill(&BackBuffer, 0, 0, 200, 100, 2);
    DDCardTurnBlt(&BackBuffer, 10, 10, -4, 48, sc.Pic(), 0, 0, &back, 0, 0, 64, 48, 0, 3, 0);
    std::string drawn;
    for (int x = 4; x < 12; ++x) drawn += RgbAt(&BackBuffer, x, 30) == TestPaletteRgb(2) ? '.' : 'F';
    EXPECT_EQ(drawn, "..FFFF..");
    DDReleaseSurface(&back);
}

// Cases where the picture arrives whole, or nothing arrives.
TEST(Transitions, NeutralSettings)
{
    for (eScene s : {eScene::D3D32, eScene::DD16}) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok());
        sc.Background();
        DDBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 1);
        auto whole = CropPixels();
        sc.Background();
        auto empty = CropPixels();
        sc.Background();
        DDBlindsBlt(&BackBuffer, 16, 12, kPicW, kPicH, 8, 0, sc.Pic(), 0, 0, 1, 1);
        EXPECT_EQ(CropPixels(), whole) << SceneName(s) << " blinds with offset 0";
        sc.Background();
        DDSplitBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 0, 1);
        EXPECT_EQ(CropPixels(), whole) << SceneName(s) << " split with gap 0";
        sc.Background();
        DDWaveBlt(&BackBuffer, 16, 12, kPicW, kPicH, 3, 0.0, 40, 1, sc.Pic(), 0, 0, 1, 1);
        EXPECT_EQ(CropPixels(), whole) << SceneName(s) << " wave of amplitude 0";
        sc.Background();
        EXPECT_EQ(DDDiscBlt(&BackBuffer, 48, 36, 32, 24, 1, 1, sc.Pic(), 32, 24, 0), 1);
        EXPECT_EQ(DDDiscBlt(&BackBuffer, 48, 36, 32, 24, 0, 1, sc.Pic(), 32, 24, 0), 0);
        EXPECT_EQ(DDDiscBlt(&BackBuffer, 48, 36, 32, 24, 5, 0, sc.Pic(), 32, 24, 0), 0);
        DDWaveBlt(&BackBuffer, 16, 12, 0, kPicH, 3, 5.0, 40, 1, sc.Pic(), 0, 0, 1, 1); // no division by zero
        DDWaveBlt(&BackBuffer, 16, 12, kPicW, 0, 3, 5.0, 40, 1, sc.Pic(), 0, 0, 1, 0);
        DDWaveBlt(&BackBuffer, 16, 12, kPicW, kPicH, 3, 5.0, 40, 0, sc.Pic(), 0, 0, 1, 0);
        EXPECT_EQ(CropPixels(), empty) << SceneName(s) << " radius 1 disc and empty waves";
        // A huge iris is held at its bound and shows the whole picture cut to halfW, halfH.
        sc.Background();
        DDDiscBlt(&BackBuffer, 48, 36, 32, 24, 2000000000, 1, sc.Pic(), 32, 24, 1);
        EXPECT_EQ(CropPixels(), whole) << SceneName(s) << " huge disc";
        sc.Background();
        DDDiscBlt(&BackBuffer, 48, 36, 32, 24, 2000000000, 7, sc.Pic(), 32, 24, 1);
        EXPECT_EQ(CropPixels(), whole) << SceneName(s) << " huge banded disc";
    }
}

// A picture far larger than the screen draws the strips the screen shows, and no more.
TEST(Transitions, HugePicturesDrawTheStripsInView)
{
    for (eScene s : {eScene::D3D32, eScene::DD16}) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok());
        // Strips past the picture's own width draw nothing: the blinds are those of the picture alone.
        for (int bVertical : {0, 1}) {
            sc.Background();
            DDBlindsBlt(&BackBuffer, 16, 12, kPicW, kPicH, 1, 3, sc.Pic(), 0, 0, 1, bVertical);
            auto want = CropPixels();
            sc.Background();
            DDBlindsBlt(&BackBuffer, 16, 12, bVertical ? 2000000000 : kPicW, bVertical ? kPicH : 2000000000, 1, 3,
                        sc.Pic(), 0, 0, 1, bVertical);
            EXPECT_EQ(CropPixels(), want) << SceneName(s) << " blinds " << bVertical;
        }
        // Over 2,000,000,000 columns the wave's angle hardly moves: every column is
        // trunc(5 x sin(3 x 40 degrees)) = trunc(4.33) = 4 dots lower.
        sc.Background();
        DDBlt(&BackBuffer, 16, 16, kPicW, kPicH, sc.Pic(), 0, 0, 1);
        auto want = CropPixels();
        sc.Background();
        DDWaveBlt(&BackBuffer, 16, 12, 2000000000, kPicH, 3, 5.0, 40, 1, sc.Pic(), 0, 0, 1, 1);
        EXPECT_EQ(CropPixels(), want) << SceneName(s) << " wave";
    }
}

// Under Direct3D the strips become few runs of the one batch.
TEST(Transitions, WaveDrawsInOneBatch)
{
    cEffectScene sc(eScene::D3D32);
    ASSERT_TRUE(sc.Ok());
    DDWaveBlt(&BackBuffer, 16, 12, kPicW, kPicH, 2, 6.0, 0, 1, sc.Pic(), 0, 0, 1, 1);
    ASSERT_EQ(DDLastBatchRuns().size(), 1u);
    EXPECT_EQ(DDLastBatchRuns()[0].second, kPicW);
    EXPECT_FALSE(DDBatchOpen());
}

} // namespace
