#include "EffectsScene.h"

#include "gfx/Blur.h"

#include <random>

using namespace gfx_test;

namespace {

constexpr int kCropW = 96, kCropH = 72;

TEST(BlurMosaic, Golden)
{
    for (eScene s : kAllScenes) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        const int radii[] = {1, 2, 4};
        for (int i = 0; i < 4; ++i) {
            sc.Background();
            if (i < 3) DDBlur(&BackBuffer, 16, 12, kPicW, kPicH, radii[i], radii[i], sc.Pic(), 0, 0, 0);
            else DDBlur(&BackBuffer, 16, 12, kPicW, kPicH, 3, 3, sc.Pic(), 0, 0, 1);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("blur");
        const int blocks[] = {1, 4, 7};
        for (int i = 0; i < 4; ++i) {
            sc.Background();
            if (i < 3) DDMosaic(&BackBuffer, 16, 12, kPicW, kPicH, blocks[i], sc.Pic(), 0, 0, 1);
            else DDMosaic(&BackBuffer, 16, 12, kPicW, kPicH, 5, sc.Pic(), 0, 0, 0);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("mosaic");
    }
}

// A 32-bit system texture filled from a list of pixels, for exact checks of the arithmetic.
struct tSysPicture {
    DDSURFACEDATA sd;
    explicit tSysPicture(int w, int h) { EXPECT_TRUE(DDCreateSurface(&sd, w, h, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0)); }
    ~tSysPicture() { DDReleaseSurface(&sd); }
    void Put(int x, int y, uint32_t p) { PixelsOf(&sd)->Put(x, y, p); }
    uint32_t Get(int x, int y) { return PixelsOf(&sd)->Get(x, y); }
};

TEST(BlurMosaic, BlurWindowArithmetic)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    tSysPicture src(4, 4), dst(4, 4);
    const uint32_t px[4][4] = {{0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040},
                               {0xFF000050, 0xFF000060, 0xFF000070, 0xFF000080},
                               {0xFF100000, 0xFF200000, 0x00300000, 0xFF400000},
                               {0xFF001000, 0xFF002000, 0xFF003000, 0xFF004000}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.Put(x, y, px[y][x]);
    DDBlur(&dst.sd, 0, 0, 4, 4, 1, 1, &src.sd, 0, 0, 0);
    // rx = ry = 1: the 2 x 2 window at offsets -1 and 0; the corner keeps its colour (alpha set).
    EXPECT_EQ(dst.Get(0, 0), 0xFF000010u);
    EXPECT_EQ(dst.Get(1, 1), 0xFF000000u | ((0x10 + 0x20 + 0x50 + 0x60) / 4));
    EXPECT_EQ(dst.Get(1, 0), 0xFF000018u); // (0x10 + 0x20) / 2
    // Row 2, column 3: window of (2,1) (3,1) (2,2) (3,2): blue 0x70, 0x80; red 0x30, 0x40.
    EXPECT_EQ(dst.Get(3, 2), 0xFF000000u | ((0x30 + 0x40) / 4) << 16 | ((0x70 + 0x80) / 4));
    // bTrans: the transparent centre is left, and transparent pixels leave the window.
    dst.Put(2, 2, 0x12345678);
    DDBlur(&dst.sd, 0, 0, 4, 4, 1, 1, &src.sd, 0, 0, 1);
    EXPECT_EQ(dst.Get(2, 2), 0x12345678u);
    EXPECT_EQ(dst.Get(3, 2), 0xFF000000u | (0x40 / 3) << 16 | ((0x70 + 0x80) / 3));
    // Radius 0 draws nothing.
    dst.Put(1, 1, 0x11111111);
    DDBlur(&dst.sd, 0, 0, 4, 4, 0, 1, &src.sd, 0, 0, 0);
    EXPECT_EQ(dst.Get(1, 1), 0x11111111u);
}

// The running sums of the separate-surface path against the window read pixel by pixel.
TEST(BlurMosaic, BlurMatchesDirectWindow)
{
    for (eMode m : {eMode::D3D16, eMode::D3D32, eMode::DD16, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        const int w = 37, h = 23;
        DDSURFACEDATA src, dst;
        ASSERT_TRUE(DDCreateSurface(&src, w, h, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, w + 10, h + 10, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        std::mt19937 rng(7);
        platform::tPixels* ps = PixelsOf(&src);
        bool b16 = Bpp(m) == 16;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v = rng();
                if (rng() % 5 == 0) v = IsD3D(m) ? (b16 ? v & 0x5FFF : v & 0x00FFFFFF) : dwTransmitKey;
                ps->Put(x, y, b16 ? v & 0xFFFF : v);
            }
        for (int bTrans = 0; bTrans < 2; ++bTrans) {
            for (int r : {1, 3, 9}) {
                DDBlur(&dst, 3, 4, w, h, r, r + 1, &src, 0, 0, bTrans);
                // The reference: every window pixel read on its own.
                for (int j = 0; j < h; ++j) {
                    for (int k = 0; k < w; ++k) {
                        auto clear = [&](uint32_t p) {
                            if (!IsD3D(m)) return p == dwTransmitKey;
                            return b16 ? !(p & 0xA000) : !(p >> 24);
                        };
                        if (bTrans && clear(ps->Get(k, j))) continue;
                        uint32_t sum[3] = {0, 0, 0}, n = 0;
                        for (int dy = -(r + 1); dy < r + 1; ++dy)
                            for (int dx = -r; dx < r; ++dx) {
                                int xx = k + dx, yy = j + dy;
                                if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
                                uint32_t p = ps->Get(xx, yy);
                                if (bTrans && clear(p)) continue;
                                if (b16) {
                                    sum[0] += (p >> TexFormat.nBShift) & TexFormat.nBMax;
                                    sum[1] += (p >> TexFormat.nGShift) & TexFormat.nGMax;
                                    sum[2] += (p >> TexFormat.nRShift) & TexFormat.nRMax;
                                } else {
                                    sum[0] += p & 255;
                                    sum[1] += (p >> 8) & 255;
                                    sum[2] += (p >> 16) & 255;
                                }
                                ++n;
                            }
                        if (!n) continue;
                        uint32_t want;
                        if (b16) {
                            want = (sum[2] / n) << TexFormat.nRShift | (sum[1] / n) << TexFormat.nGShift |
                                   (sum[0] / n) << TexFormat.nBShift;
                            if (IsD3D(m)) want |= 0x8000;
                        } else {
                            uint32_t a = IsD3D(m) ? 0xFF000000u : (PixelsOf(&dst)->Get(3 + k, 4 + j) & 0xFF000000u);
                            want = a | (sum[2] / n) << 16 | (sum[1] / n) << 8 | (sum[0] / n);
                        }
                        ASSERT_EQ(PixelsOf(&dst)->Get(3 + k, 4 + j), want)
                            << ModeName(m) << " r " << r << " trans " << bTrans << " at " << k << "," << j;
                    }
                }
            }
        }
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
    }
}

TEST(BlurMosaic, LargeRadiusBetweenTwoSurfacesIsDrawnInFull)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    tSysPicture src(300, 1), dst(300, 1);
    // Blue 0 in columns 0-149, blue 200 in columns 150-299.
    for (int x = 0; x < 300; ++x) src.Put(x, 0, 0xFF000000u | (x < 150 ? 0 : 200));
    DDBlur(&dst.sd, 0, 0, 300, 1, 200, 200, &src.sd, 0, 0, 0);
    // Column 0: window columns 0-199, 50 of them at 200: 10000 / 200 = 50.
    EXPECT_EQ(dst.Get(0, 0), 0xFF000032u);
    // Column 299: window columns 99-299, 150 of 201 at 200: 30000 / 201 = 149.
    EXPECT_EQ(dst.Get(299, 0), 0xFF000095u);
}

TEST(BlurMosaic, BlurOntoItselfAndEightBit)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    tSysPicture pic(3, 1);
    pic.Put(0, 0, 0xFF000000);
    pic.Put(1, 0, 0xFF0000FF);
    pic.Put(2, 0, 0xFF0000FF);
    // Later pixels see the already blurred ones: (2) averages the new (1) = 0x7F with 0xFF.
    DDBlur(&pic.sd, 0, 0, 3, 1, 1, 1, &pic.sd, 0, 0, 0);
    EXPECT_EQ(pic.Get(1, 0), 0xFF00007Fu);
    EXPECT_EQ(pic.Get(2, 0), 0xFF0000BFu);
    // Huge radii are cut to the rectangle: the first pixel takes the mean of all three.
    DDBlur(&pic.sd, 0, 0, 3, 1, 2000000000, 2000000000, &pic.sd, 0, 0, 0);
    EXPECT_EQ(pic.Get(0, 0), 0xFF000000u | (0x7F + 0xBF) / 3);
    // Onto itself too, a radius of 200 reads 200 columns: columns 0-199 for the first pixel,
    // 50 of them at 200: 10000 / 200 = 50.
    tSysPicture row(300, 1);
    for (int x = 0; x < 300; ++x) row.Put(x, 0, 0xFF000000u | (x < 150 ? 0 : 200));
    DDBlur(&row.sd, 0, 0, 300, 1, 200, 200, &row.sd, 0, 0, 0);
    EXPECT_EQ(row.Get(0, 0), 0xFF000032u);
}

TEST(BlurMosaic, BlurLeavesEightBitScreens)
{
    cModeEnv env(eMode::DD8);
    ASSERT_TRUE(env.Ok());
    DDBoxFill(&BackBuffer, 0, 0, 8, 8, 3);
    DDBoxFill(&BackBuffer, 0, 0, 4, 8, 1);
    DDBlur(&BackBuffer, 0, 0, 8, 8, 2, 2, &BackBuffer, 0, 0, 0);
    EXPECT_EQ(RawAt(&BackBuffer, 4, 4), 3u);
}

TEST(BlurMosaic, MosaicBlocks)
{
    // 20 x 20 with block 8: blocks of 8, 8 and 4 in each direction, each the colour of its top-left.
    for (eMode m : {eMode::D3D32, eMode::DD8}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 20, 20, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) PixelsOf(&src)->Put(x, y, IsD3D(m) ? 0xFF000000u | uint32_t(y * 20 + x) : uint32_t(y * 10 + x));
        DDMosaic(&BackBuffer, 0, 0, 20, 20, 8, &src, 0, 0, 0);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                if (x >= 20 || y >= 20) {
                    EXPECT_EQ(RawAt(&BackBuffer, x, y), RawAt(&BackBuffer, 30, 30)) << "outside " << x << "," << y;
                    continue;
                }
                int bx = x / 8 * 8, by = y / 8 * 8;
                uint32_t want = IsD3D(m) ? 0xFF000000u | uint32_t(by * 20 + bx) : uint32_t(by * 10 + bx);
                EXPECT_EQ(RawAt(&BackBuffer, x, y), want & (IsD3D(m) ? 0xFFFFFFFFu : 0xFFu)) << x << "," << y;
            }
        DDReleaseSurface(&src);
    }
}

TEST(BlurMosaic, MosaicMeansAndAlpha)
{
    {
        // DirectDraw at 32 bits: the mean of the block; the fourth byte of the destination stays.
        cModeEnv env(eMode::DD32);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 2, 2, 0, 1, 0, nullptr, 0));
        PixelsOf(&src)->Put(0, 0, 0x000000FF);
        PixelsOf(&src)->Put(1, 0, 0x00000000);
        PixelsOf(&src)->Put(0, 1, 0x00FF0000);
        PixelsOf(&src)->Put(1, 1, dwTransmitKey);
        PixelsOf(&BackBuffer)->Put(0, 0, 0xAB000000);
        DDMosaic(&BackBuffer, 0, 0, 2, 2, 2, &src, 0, 0, 1);
        EXPECT_EQ(RawAt(&BackBuffer, 0, 0), 0xAB550055u); // three counted: (255 + 0 + 0) / 3 each
        DDMosaic(&BackBuffer, 0, 0, 2, 2, 2, &src, 0, 0, 0);
        EXPECT_EQ(RawAt(&BackBuffer, 1, 1), 0x007F007Fu); // the key counted: (255 + 255) / 4
        DDReleaseSurface(&src);
    }
    {
        // Direct3D: block 1 copies; a texel of alpha 0 is drawn opaque when bTrans is 0.
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        tSysPicture src(2, 1), dst(2, 1);
        src.Put(0, 0, 0x00123456);
        src.Put(1, 0, 0x80ABCDEF);
        DDMosaic(&dst.sd, 0, 0, 2, 1, 1, &src.sd, 0, 0, 0);
        EXPECT_EQ(dst.Get(0, 0), 0xFF123456u);
        EXPECT_EQ(dst.Get(1, 0), 0xFFABCDEFu);
        dst.Put(0, 0, 7);
        DDMosaic(&dst.sd, 0, 0, 2, 1, 1, &src.sd, 0, 0, 1);
        EXPECT_EQ(dst.Get(0, 0), 7u);
        // Blocks, sizes and places from broken data draw what lies inside, and nothing else.
        DDMosaic(&dst.sd, -2000000000, 0, 2100000000, 1, 2000000000, &src.sd, 0, 0, 0);
        DDMosaic(&dst.sd, 0, 0, 2, 1, -3, &src.sd, 0, 0, 0);
        DDMosaic(&dst.sd, 0, 0, 2, 1, 0, &src.sd, 0, 0, 0);
    }
}

} // namespace
