// The 13 screen effects drawn over a test screen at a fixed step, under
// DirectDraw and Direct3D (through the virtual back buffer, as the play screen
// runs them), compared with reviewed golden images: one thumbnail per kind
// (every 4th dot of the screen), kinds 1 to 13 side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/EffectsScene.h"
#include "gfx/Fill.h"
#include "gfx/Surface.h"
#include "objects/ObjTestWorld.h"
#include "play/Effects.h"
#include "platform/image.h"
#include "project/Database.h"
#include "project/FixedTables.h"

using namespace gfx_test;

namespace {

constexpr int kThumbW = 160, kThumbH = 120;

struct cKindCase {
    int32_t nKind;
    std::vector<int32_t> vParams;
    int32_t nSteps; // steps run before the drawn frame
};

// Each kind part of the way through its run.
const cKindCase kCases[] = {
    {1, {10, 0, 0, 640, 0}, 15},     // moved a quarter of the way to the right
    {2, {10, 40, 2}, 5},            // shaken sideways
    {3, {10, 40, 2}, 5},            // shaken up and down
    {4, {10, 0, 640, 15}, 3},       // rows slid by about 32 dots
    {5, {10, 0, 480, 20}, 3},       // columns slid by 24
    {6, {10, 0, 640, 4, 8}, 3},     // waved sideways
    {7, {10, 0, 480, 4, 10}, 3},    // waved up and down
    {8, {10, 10}, 0},               // the stage hidden by the background
    {9, {10, 0, 1440, 0}, 1},       // turned by 24 degrees
    {10, {10, 640, 0, 8}, 30},      // a circle of radius 320
    {11, {10, 640, 1280}, 30},      // zoomed 1.5 times about the screen's centre
    {12, {10, 300, 5}, 30},         // a lens of depth about 152
    {13, {10, 1, 60}, 12},          // mosaic blocks of about 12
};

void EncodeOrCompare(const std::vector<uint32_t>& pixels, int nW, int nH, const std::string& strName)
{
    const std::string path = std::string(TARNWICK_GOLDEN) + "/play/" + strName + ".png";
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    auto write = [&](const std::string& to) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(platform::EncodePng(pixels.data(), nW, nH, png));
        std::ofstream o(to, std::ios::binary);
        o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    if (bytes.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
        write(path);
        if (bytes.empty()) ADD_FAILURE() << "golden image written, review it by eye, then keep it: " << path;
        return;
    }
    platform::tImage img;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
    ASSERT_EQ(img.nWidth, nW);
    ASSERT_EQ(img.nHeight, nH);
    size_t nDiff = 0;
    for (size_t i = 0; i < pixels.size(); ++i) nDiff += pixels[i] != img.vPixels[i];
    if (nDiff) {
        write(path + ".actual.png");
        ADD_FAILURE() << path << ": " << nDiff << " pixels differ; the actual image is written beside it";
    }
}

class cScreenEffectsGolden : public ::testing::TestWithParam<eScene> {};

TEST_P(cScreenEffectsGolden, EveryKindAtAFixedStep)
{
    cEffectScene sc(GetParam());
    ASSERT_TRUE(sc.Ok());
    for (int32_t n : {FIX_SCREEN_WORK, FIX_SCREEN_WORK2})
        ASSERT_TRUE(DDCreateSurface(&Off_Fixed[n], 640, 480, 1, 1, 0, nullptr, 0));

    Database.m_vScrEffect.assign(1, cScrEffectDef());
    Database.m_vScrEffect[0].m_nKind = 0;
    for (const cKindCase& c : kCases) {
        cScrEffectDef def;
        def.m_nKind = c.nKind;
        for (size_t i = 0; i < c.vParams.size(); ++i) def.m_nParam[i] = c.vParams[i];
        Database.m_vScrEffect.push_back(def);
    }
    Database.MakeEffectWorkCopies();
    InstallEffectSetUp();
    BuildScrEffectTables(ScrEffects.vForward, ScrEffects.vReversed);

    cObjTestWorld t;
    const int nKinds = static_cast<int>(std::size(kCases));
    std::vector<uint32_t> strip(size_t(kThumbW) * nKinds * kThumbH);
    for (int k = 0; k < nKinds; ++k) {
        cPlayEffects fx;
        fx.m_Screen.Start(k + 1, 0, 0);
        for (int32_t i = 0; i < kCases[k].nSteps; ++i) fx.RunScreenEffect(t.world, 0, 0, nullptr);
        // The play screen: the virtual back buffer on, then the stage (stripes and pictures).
        DDSetVirBackBuffer(1);
        sc.Background();
        for (int y = 20; y < 480; y += 120)
            for (int x = 20; x < 640; x += 150) DDBlt(&BackBuffer, x, y, kPicW, kPicH, sc.Pic(), 0, 0, 1);
        // Held: drawn as it stands, not stepped.
        fx.RunScreenEffect(t.world, 1, 1, [](int32_t nDepth) {
            DDBoxFill(&BackBuffer, 0, nDepth * 240, 640, 240, nDepth ? 4 : 6);
        });
        DDSetVirBackBuffer(0);
        EXPECT_EQ(fx.m_Screen.m_nNumber, k + 1);
        for (int y = 0; y < kThumbH; ++y)
            for (int x = 0; x < kThumbW; ++x)
                strip[size_t(y) * kThumbW * nKinds + size_t(k) * kThumbW + x] =
                    0xFF000000u | RgbAt(&BackBuffer, x * 4, y * 4);
    }
    for (int32_t n : {FIX_SCREEN_WORK, FIX_SCREEN_WORK2}) DDReleaseSurface(&Off_Fixed[n]);
    SetScrEffectInit(nullptr);
    ScrEffects = {};
    Database.SetDefaults();
    EncodeOrCompare(strip, kThumbW * nKinds, kThumbH, std::string("screen_effects_") + SceneName(GetParam()));
}

// The split kinds cut the screen into bands ceil(640 / p3) or ceil(480 / p3)
// dots long. A count of 0 divides by zero in floating point: the band is no
// number, truncated to INT32_MIN, and as with a negative band (p3 = -2: -240
// dots) no strip is drawn: the screen is colour 16 only.
TEST(ScreenEffectsSplit, ACountOfZeroOrBelowDrawsNoStrip)
{
    cEffectScene sc(eScene::DD32);
    ASSERT_TRUE(sc.Ok());
    ASSERT_TRUE(DDCreateSurface(&Off_Fixed[FIX_SCREEN_WORK], 640, 480, 1, 1, 0, nullptr, 0));
    const struct {
        int32_t nKind, nCount;
    } cases[] = {{4, 0}, {5, 0}, {4, -2}};
    Database.m_vScrEffect.assign(1, cScrEffectDef());
    Database.m_vScrEffect[0].m_nKind = 0;
    for (const auto& c : cases) {
        cScrEffectDef def;
        def.m_nKind = c.nKind;
        const int32_t anParam[] = {10, 0, 64, c.nCount, 0};
        std::copy(std::begin(anParam), std::end(anParam), def.m_nParam);
        Database.m_vScrEffect.push_back(def);
    }
    Database.MakeEffectWorkCopies();
    InstallEffectSetUp();
    BuildScrEffectTables(ScrEffects.vForward, ScrEffects.vReversed);

    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 16);
    const uint32_t nClear = RgbAt(&BackBuffer, 0, 0);
    cObjTestWorld t;
    for (int32_t n = 1; n <= static_cast<int32_t>(std::size(cases)); ++n) {
        SCOPED_TRACE(n);
        cPlayEffects fx;
        fx.m_Screen.Start(n, 0, 0);
        for (int32_t i = 0; i < 3; ++i) fx.RunScreenEffect(t.world, 0, 0, nullptr);
        sc.Background();
        DDBlt(&BackBuffer, 20, 20, kPicW, kPicH, sc.Pic(), 0, 0, 1);
        fx.RunScreenEffect(t.world, 1, 1, nullptr);
        int nOther = 0;
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4) nOther += RgbAt(&BackBuffer, x, y) != nClear;
        EXPECT_EQ(nOther, 0);
    }
    DDReleaseSurface(&Off_Fixed[FIX_SCREEN_WORK]);
    SetScrEffectInit(nullptr);
    ScrEffects = {};
    Database.SetDefaults();
}

INSTANTIATE_TEST_SUITE_P(Modes, cScreenEffectsGolden, ::testing::Values(eScene::DD32, eScene::D3D32),
                         [](const ::testing::TestParamInfo<eScene>& info) { return SceneName(info.param); });

} // namespace
