#include "EffectsScene.h"

#include "gfx/ChangeColor.h"

using namespace gfx_test;

namespace {

constexpr int kCropW = 96, kCropH = 72;

TEST(ChangeColor, Golden)
{
    for (eScene s : {eScene::D3D16, eScene::D3D32, eScene::D3D16FullSys}) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        struct tFrame { int alpha; uint8_t r, g, b; };
        const tFrame frames[] = {{0, 255, 255, 255}, {0, 255, 0, 0}, {128, 0, 255, 255}, {200, 40, 80, 255}};
        for (const auto& f : frames) {
            sc.Background();
            DDBlt(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 1);
            DDChangeColor(&BackBuffer, 0, 0, 640, 480, f.alpha, f.r, f.g, f.b);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("changecolor");
    }
}

TEST(ChangeColor, Arithmetic)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    DDSURFACEDATA rt;
    ASSERT_TRUE(DDCreateSurface(&rt, 4, 4, 0, 1, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    platform::tPixels& px = *PixelsOf(&rt);
    struct tCase { int alpha; uint8_t r, g, b; uint32_t want; };
    const tCase cases[] = {
        {0, 255, 255, 255, 0xFF6080A0},  // unchanged
        {0, 255, 0, 0, 0xFF600000},      // only red remains
        {128, 255, 255, 255, 0xFF6080A0}, // the same picture laid over itself
        {128, 0, 0, 0, 0xFF304050},      // black at alpha 127 over the picture: about half
        {-1, 0, 0, 0, 0xFF6080A0},       // (255 + 1) mod 256 = 0: the tint is transparent
    };
    for (const auto& c : cases) {
        px.Fill(0, 0, 4, 4, 0xFF6080A0);
        EXPECT_EQ(DDChangeColor(&rt, 7, 7, 1, 1, c.alpha, c.r, c.g, c.b), 1);
        EXPECT_EQ(px.Get(0, 0) & 0xFFFFFF, c.want & 0xFFFFFF) << c.alpha << " " << int(c.r);
        EXPECT_EQ(px.Get(3, 3), px.Get(0, 0)) << "x, y and the size have no effect";
    }
    DDReleaseSurface(&rt);
}

TEST(ChangeColor, DirectDrawDoesNothing)
{
    cModeEnv env(eMode::DD32);
    ASSERT_TRUE(env.Ok());
    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 4);
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 0, 255, 0, 0), 1);
    EXPECT_EQ(RgbAt(&BackBuffer, 3, 3), TestPaletteRgb(4));
}

} // namespace
