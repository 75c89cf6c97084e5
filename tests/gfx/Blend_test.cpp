#include "EffectsScene.h"

#include "gfx/BlendBlt.h"
#include "gfx/Rotate.h"

using namespace gfx_test;

namespace {

constexpr int kCropW = 96, kCropH = 72;

TEST(BlendBlits, Golden)
{
    for (eScene s : kAllScenes) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        for (int level = 1; level <= 5; ++level) {
            sc.Background();
            DDBltBlendColor(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 1, WorkPalette, BlendTable, 1, level);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("blendcolor");
        for (int level : {0, 100, 255}) {
            sc.Background();
            DDBltAlpha(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 1, BlendTable, level);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.Background();
        DDBltHalf(&BackBuffer, 16, 12, kPicW, kPicH, sc.Pic(), 0, 0, 0, BlendTable);
        sc.Capture(0, 0, kCropW, kCropH);
        sc.ExpectGolden("alpha");
    }
}

// One source pixel over one destination pixel, through each form.
struct tOnePixel {
    DDSURFACEDATA src, dst;
    tOnePixel(int32_t nDstMem)
    {
        EXPECT_TRUE(DDCreateSurface(&src, 1, 1, 0, 1, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        EXPECT_TRUE(DDCreateSurface(&dst, 1, 1, 0, 1, nDstMem, nullptr, 0));
    }
    ~tOnePixel()
    {
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
    }
    void Set(uint32_t s, uint32_t d)
    {
        PixelsOf(&src)->Put(0, 0, s);
        PixelsOf(&dst)->Put(0, 0, d);
    }
    uint32_t Got() { return PixelsOf(&dst)->Get(0, 0); }
};

TEST(BlendBlits, TintArithmetic)
{
    PALETTEENTRY pal[256] = {};
    pal[9] = {0, 0, 255, 0}; // blue
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        // Quad form (onto a render target): texel x A/255 + colour x (1 - A/255).
        tOnePixel q(DTMEMORYTYPE_VIDEO_RT);
        struct tCase { int level; uint32_t want; };
        const tCase quad[] = {
            {1, 0xFF000000u | (255 * 128 + 127) / 255 << 16 | ((255 * 127 + 127) / 255)},
            {4, 0xFF000000u | (255 * 16 + 127) / 255 << 16 | ((255 * 239 + 127) / 255)},
            {5, 0xFF0000FFu}, // only the colour, with the texel's alpha
        };
        for (const auto& c : quad) {
            q.Set(0xFFFF0000, 0xFF000000);
            DDBltBlendColor(&q.dst, 0, 0, 1, 1, &q.src, 0, 0, 0, pal, BlendTable, 0x109, c.level);
            EXPECT_EQ(q.Got() & 0xFFFFFF, c.want & 0xFFFFFF) << "quad level " << c.level;
        }
        // Pixel form (onto a system texture): level 1 halves, level 2 keeps 64/255 of the source.
        tOnePixel p(DTMEMORYTYPE_SYSTEM);
        const tCase pixel[] = {
            {1, 0xFF7F007Fu},
            {2, 0xFF000000u | uint32_t(255.0f * (64 / 255.0f)) << 16 | uint32_t(255.0f * (1.0f - 64 / 255.0f))},
            {9, 0xFF0000FFu},
        };
        for (const auto& c : pixel) {
            p.Set(0x00FF0000, 0x12345678);
            DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, pal, BlendTable, 9, c.level);
            EXPECT_EQ(p.Got(), c.want) << "pixel level " << c.level;
        }
        p.Set(0x00FF0000, 0x12345678);
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 1, pal, BlendTable, 9, 1); // transparent texel
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, pal, BlendTable, 9, 0);  // level 0
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, pal, BlendTable, 9, -1); // negative under Direct3D
        EXPECT_EQ(p.Got(), 0x12345678u);
    }
    {
        // DirectDraw at 32 bits: each level halves toward the colour; the fourth byte stays.
        cModeEnv env(eMode::DD32);
        ASSERT_TRUE(env.Ok());
        tOnePixel p(0);
        const std::pair<int, uint32_t> cases[] = {{1, 0xAB7F007F}, {2, 0xAB3F00BF}, {-1, 0xABFF0000},
                                                  {1000000000, 0xAB0000FE}};
        for (const auto& [level, want] : cases) {
            p.Set(0x00FF0000, 0xAB000000);
            DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, pal, BlendTable, 9, level);
            EXPECT_EQ(p.Got(), want) << level;
        }
    }
    {
        // DirectDraw at 16 bits (5-6-5): palette colours are held at the display's precision.
        cModeEnv env(eMode::DD16);
        ASSERT_TRUE(env.Ok());
        PALETTEENTRY red[256] = {};
        red[3] = {31, 0, 0, 0};
        tOnePixel p(0);
        p.Set(0xFFFF, 0);
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, red, BlendTable, 3, 1);
        EXPECT_EQ(p.Got(), uint32_t(31 << 11 | 31 << 5 | 15));
    }
    {
        // 8 bits: the blend table three times in a row for level 3, each with the last result.
        cModeEnv env(eMode::DD8);
        ASSERT_TRUE(env.Ok());
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) BlendTable[a * 256 + b] = uint8_t((a * 3 + b) & 255);
        tOnePixel p(0);
        p.Set(10, 0);
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, pal, nullptr, 7, 3);
        EXPECT_EQ(p.Got(), uint32_t((((10 * 3 + 7) * 3 + 7) * 3 + 7) & 255));
        // Huge levels are followed exactly through the table's cycle.
        int m = 10;
        for (int i = 0; i < 100003; ++i) m = BlendTable[m * 256 + 7];
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, pal, nullptr, 7, 100003);
        EXPECT_EQ(p.Got(), uint32_t(m));
        std::memset(BlendTable, 0, sizeof BlendTable);
    }
}

TEST(BlendBlits, AlphaArithmetic)
{
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        tOnePixel q(DTMEMORYTYPE_VIDEO_RT);
        q.Set(0xFF00FF00, 0xFF0000FF);
        DDBltAlpha(&q.dst, 0, 0, 1, 1, &q.src, 0, 0, 0, BlendTable, 0);
        EXPECT_EQ(q.Got(), 0xFF00FF00u) << "level 0 on a render target: opaque";
        q.Set(0xFF00FF00, 0xFF0000FF);
        DDBltAlpha(&q.dst, 0, 0, 1, 1, &q.src, 0, 0, 0, BlendTable, 255);
        EXPECT_EQ(q.Got(), 0xFF0000FFu) << "level 255: nothing shows";
        // Past 255 the alpha byte takes 255 - 300 = -45 as a byte, 211: green (255 x 211 + 127) / 255 = 211
        // over blue (255 x 44 + 127) / 255 = 44.
        q.Set(0xFF00FF00, 0xFF0000FF);
        DDBltAlpha(&q.dst, 0, 0, 1, 1, &q.src, 0, 0, 0, BlendTable, 300);
        EXPECT_EQ(q.Got() & 0xFFFFFF, uint32_t(211 << 8 | 44)) << "level 300";
        EXPECT_EQ(lpDevice->Stage().nAlphaOp, platform::TOP_SELECTARG1);
        // Every pixel form mixes half and half whatever the level.
        tOnePixel p(DTMEMORYTYPE_SYSTEM);
        for (int level : {0, 77, 255}) {
            p.Set(0x00F00010, 0x00100030);
            DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, BlendTable, level);
            EXPECT_EQ(p.Got(), 0xFF800020u) << level;
        }
        p.Set(0x00F00010, 0x00100030);
        DDBltHalf(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 1, BlendTable);
        EXPECT_EQ(p.Got(), 0x00100030u) << "a transparent texel is skipped";
    }
    {
        cModeEnv env(eMode::D3D16, 0);
        ASSERT_TRUE(env.Ok());
        // Onto the full-screen 5-6-5 back buffer from a system texture: green (d + 2s) >> 1.
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 1, 1, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        PixelsOf(&src)->Put(0, 0, 0x8000 | 20 << 10 | 10 << 5 | 6);
        PixelsOf(&BackBuffer)->Put(0, 0, 10 << 11 | 40 << 5 | 2);
        DDBltAlpha(&BackBuffer, 0, 0, 1, 1, &src, 0, 0, 1, BlendTable, 9);
        EXPECT_EQ(RawAt(&BackBuffer, 0, 0), uint32_t(15 << 11 | 30 << 5 | 4));
        DDReleaseSurface(&src);
    }
    {
        cModeEnv env(eMode::DD8);
        ASSERT_TRUE(env.Ok());
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) BlendTable[a * 256 + b] = uint8_t(a ^ b);
        tOnePixel p(0);
        p.Set(9, 0);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 1, BlendTable, 3);
        EXPECT_EQ(p.Got(), 9u) << "onto palette number 0: the source unmixed";
        p.Set(9, 12);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 1, BlendTable, 3);
        EXPECT_EQ(p.Got(), uint32_t(12 ^ 9));
        p.Set(0, 12);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 1, BlendTable, 3);
        EXPECT_EQ(p.Got(), 12u) << "source number 0 is transparent";
        std::memset(BlendTable, 0, sizeof BlendTable);
    }
    {
        cModeEnv env(eMode::DD16);
        ASSERT_TRUE(env.Ok());
        tOnePixel p(0);
        p.Set(31 << 11, dwTransmitKey);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, BlendTable, 128);
        EXPECT_EQ(p.Got(), uint32_t(31 << 11)) << "onto the transparent colour: copied";
        p.Set(31 << 11, 63 << 5);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, BlendTable, 128);
        EXPECT_EQ(p.Got(), uint32_t(15 << 11 | 31 << 5)); // 127 each, back to 15 and 31
    }
}

// A mirror view read by the pixel form shows its cell flipped, as the blit core reads it: the
// mirror step gives sx 2 and width -2 for cell 0 of 2 dots, read from column 1 back to 0,
// not on from column 2 into the next cell.
TEST(BlendBlits, MirrorViewInThePixelFormIsReadBackwards)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    // Red, green, blue, white.
    env.Folder().WriteFile("bmp/Cells.bmp", WriteBmp(4, 1, 24, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    DDSURFACEDATA sheet, view, dst;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sheet, "bmp\\cells.bmp", 0, 32, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0), 0);
    ASSERT_EQ(DDCreateSurfaceFromFile(&view, "bmp\\cells.bmp", 0, 32, 1, DTMEMORYTYPE_SYSTEM, &sheet, 0, 2, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&dst, 2, 1, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    PixelsOf(&dst)->Put(0, 0, 0xFF000000);
    PixelsOf(&dst)->Put(1, 0, 0xFF000000);
    // Half and half over black: each channel 255 >> 1 = 127.
    DDBltAlpha(&dst, 0, 0, 2, 1, &view, 0, 0, 0, BlendTable, 128);
    EXPECT_EQ(PixelsOf(&dst)->Get(0, 0), 0xFF007F00u); // green, column 1
    EXPECT_EQ(PixelsOf(&dst)->Get(1, 0), 0xFF7F0000u); // red, column 0
    // The rotation's pixel form reads it alike: turned by 0 about (1, 0) at (1, 0), the cell flipped.
    DDRotateBlt(&dst, 1, 0, 2, 1, 1, 0, 0, &view, 0, 0, 0);
    EXPECT_EQ(PixelsOf(&dst)->Get(0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelsOf(&dst)->Get(1, 0), 0xFFFF0000u);
    DDReleaseSurface(&dst);
    DDReleaseSurface(&view);
    DDReleaseSurface(&sheet);
}

// Places and sizes from broken data touch nothing outside the surfaces.
TEST(BlendBlits, OutsideSurfaces)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        tOnePixel p(DTMEMORYTYPE_SYSTEM);
        p.Set(0, 5);
        DDBltAlpha(&p.dst, -2147483647, -5, 2147483647, 2147483647, &p.src, 2000000000, 0, 0, BlendTable, 3);
        DDBltBlendColor(&p.dst, 2147483647, 0, 5, 5, &p.src, 0, 0, 0, WorkPalette, BlendTable, 3, 1);
        DDBltBlendColor(&p.dst, 0, 0, 5, 5, &p.src, -2147483647, -9, 0, WorkPalette, BlendTable, 3, 1);
        EXPECT_EQ(p.Got(), 5u) << ModeName(m);
    }
}

// What no caller passes: a null palette draws nothing, and a null blend table
// at 8 bits is the global one. Records no set-up makes draw nothing: a source
// whose pixels are 2 bytes deep under a 4-byte target (each surface takes the
// display's depth), where reading it 4 bytes a pixel would leave its rows, in
// either pixel form; and a quad from a texture of no width or height, whose
// coordinates would be divided by it.
TEST(BlendBlits, ANullPaletteOrTableAndASourceOfAnotherDepth)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        tOnePixel p(DTMEMORYTYPE_SYSTEM);
        p.Set(1, 5);
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, nullptr, BlendTable, 3, 1);
        EXPECT_EQ(p.Got(), 5u) << ModeName(m);
    }
    {
        cModeEnv env(eMode::DD8);
        ASSERT_TRUE(env.Ok());
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) BlendTable[a * 256 + b] = uint8_t(a ^ b);
        tOnePixel p(0);
        p.Set(9, 12);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &p.src, 0, 0, 0, nullptr, 3);
        EXPECT_EQ(p.Got(), uint32_t(12 ^ 9));
        std::memset(BlendTable, 0, sizeof BlendTable);
    }
    for (eMode m : {eMode::DD32, eMode::D3D32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        platform::tDDSurface dd16;
        platform::tVideoSurface d3d16;
        dd16.px.Create(1, 1, platform::ePixelFormat::R5G6B5);
        d3d16.px.Create(1, 1, platform::ePixelFormat::A1R5G5B5);
        DDDATA dd;
        DTDATA dt;
        DDSURFACEDATA odd;
        if (m == eMode::DD32) {
            dd.lpDDSurface = &dd16;
            odd.lpDDData = &dd;
        } else {
            dt.lpSurface = &d3d16;
            dt.nMemType = DTMEMORYTYPE_SYSTEM;
            odd.lpDT = &dt;
        }
        odd.nWidth = odd.nHeight = 1;
        tOnePixel p(DTMEMORYTYPE_SYSTEM);
        p.Set(0, 0xFF123456);
        DDBltAlpha(&p.dst, 0, 0, 1, 1, &odd, 0, 0, 0, BlendTable, 128);
        DDBltBlendColor(&p.dst, 0, 0, 1, 1, &odd, 0, 0, 0, WorkPalette, BlendTable, 3, 2);
        EXPECT_EQ(p.Got(), 0xFF123456u) << ModeName(m);
    }
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        tOnePixel q(DTMEMORYTYPE_VIDEO_RT);
        q.Set(0xFF00FF00, 0xFF0000FF);
        for (int32_t nSize : {0, -1}) {
            q.src.nTexWidth = nSize;
            DDBltAlpha(&q.dst, 0, 0, 1, 1, &q.src, 0, 0, 0, BlendTable, 0);
            q.src.nTexWidth = 1;
            q.src.nTexHeight = nSize;
            DDBltBlendColor(&q.dst, 0, 0, 1, 1, &q.src, 0, 0, 0, WorkPalette, BlendTable, 3, 1);
            q.src.nTexHeight = 1;
            EXPECT_EQ(q.Got(), 0xFF0000FFu) << nSize;
        }
    }
}

} // namespace
