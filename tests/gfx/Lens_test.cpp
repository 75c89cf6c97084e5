#include "EffectsScene.h"

#include "gfx/Lens.h"
#include "gfx/Rotate.h"

#include <cmath>
#include <string>

using namespace gfx_test;

namespace {

constexpr int kCropW = 96, kCropH = 72;

TEST(LensRotate, LensGolden)
{
    for (eScene s : kAllScenes) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        struct tFrame { int radius, depth, bClear; };
        const tFrame frames[] = {{20, 40, 0}, {22, 8, 0}, {30, 100, 0}, {20, 20, 1}};
        for (const auto& f : frames) {
            sc.Background();
            DDLensBlt(&BackBuffer, 48, 36, f.radius, f.depth, sc.Pic(), 32, 24, 1, f.bClear);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("lens");
    }
}

TEST(LensRotate, RotateGolden)
{
    for (eScene s : kAllScenes) {
        cEffectScene sc(s);
        ASSERT_TRUE(sc.Ok()) << SceneName(s);
        for (int angle : {0, 30, 90, 200, -45}) {
            sc.Background();
            DDRotateBlt(&BackBuffer, 48, 36, kPicW, kPicH, kPicW >> 1, kPicH >> 1, angle, sc.Pic(), 0, 0, 1);
            sc.Capture(0, 0, kCropW, kCropH);
        }
        sc.ExpectGolden("rotate");
    }
}

// A 32-bit test surface of Direct3D (render target or system texture) with known pixels.
struct tPic32 {
    DDSURFACEDATA sd;
    tPic32(int w, int h, int32_t nMem) { EXPECT_TRUE(DDCreateSurface(&sd, w, h, 0, 1, nMem, nullptr, 0)); }
    ~tPic32() { DDReleaseSurface(&sd); }
    platform::tPixels& Px() { return *PixelsOf(&sd); }
};

TEST(LensRotate, LensLimitsAndClear)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    tPic32 src(64, 64, DTMEMORYTYPE_SYSTEM), dst(64, 64, DTMEMORYTYPE_SYSTEM);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) src.Px().Put(x, y, 0xFF000000u | uint32_t(y << 8 | x));
    auto unchanged = [&] {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (dst.Px().Get(x, y) != 0x11111111u) return false;
        return true;
    };
    dst.Px().Fill(0, 0, 64, 64, 0x11111111);
    // trunc(sqrt(r^2 + d^2)) <= depth draws nothing: radius 0, or radius 1 under depth 100.
    DDLensBlt(&dst.sd, 32, 32, 0, 5, &src.sd, 32, 32, 0, 0);
    DDLensBlt(&dst.sd, 32, 32, 1, 100, &src.sd, 32, 32, 0, 0);
    DDLensBlt(&dst.sd, 32, 32, -1, 5, &src.sd, 32, 32, 0, 0);
    EXPECT_TRUE(unchanged());
    // A lens far larger than the picture: E = trunc(sqrt(4e18 + 25)) = 2e9 and every offset in view
    // is trunc(|d| x 5 / sqrt(4e18 - d²) + 0.5) = 0: the whole view shows the centre's pixel.
    DDLensBlt(&dst.sd, 32, 32, 2000000000, 5, &src.sd, 32, 32, 0, 0);
    EXPECT_EQ(dst.Px().Get(0, 0), 0xFF000000u | (32 << 8 | 32));
    EXPECT_EQ(dst.Px().Get(63, 63), 0xFF000000u | (32 << 8 | 32));
    // A huge thin lens with its rim in view has offsets past 32 bits: nothing is drawn. Radius
    // r = (46340² + 2) / 2 = 1073697801, depth 16: E = r, and the cell (-(r - 1), 46340), at (32, 32),
    // has t = r² - (r - 1)² - 46340² = 1, so its offset is -(r - 1) x 16.
    dst.Px().Fill(0, 0, 64, 64, 0x11111111);
    DDLensBlt(&dst.sd, 32 + 1073697800, 32 - 46340, 1073697801, 16, &src.sd, 32, 32, 0, 0);
    EXPECT_TRUE(unchanged());
    // Depth 100, radius 60: E = 116; the centre is enlarged 1.16 times, the rim nearly unlensed.
    tPic32 big(300, 300, DTMEMORYTYPE_SYSTEM), out(300, 300, DTMEMORYTYPE_SYSTEM);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) big.Px().Put(x, y, 0xFF000000u | uint32_t(y << 12 | x));
    DDLensBlt(&out.sd, 150, 150, 60, 100, &big.sd, 150, 150, 0, 0);
    auto at = [&](int x, int y) { uint32_t p = out.Px().Get(x, y); return std::pair<int, int>(int(p & 0xFFF) - 150, int((p >> 12) & 0xFFF) - 150); };
    // dx = 10 at the centre row: q = sqrt(116^2 - 100) = 115.57; 10 x 100 / q + 0.5 = 9.15 -> 9.
    EXPECT_EQ(at(160, 150), std::make_pair(9, 0));
    EXPECT_EQ(at(150, 150), std::make_pair(0, 0));
    // The rim: dx = 60, q = sqrt(13456 - 3600) = 99.28; 60 x 100 / q + 0.5 -> 60.
    EXPECT_EQ(at(210, 150), std::make_pair(60, 0));
    EXPECT_EQ(at(90, 150), std::make_pair(-59, 0)); // -60.4 + 0.5, truncated toward zero
    // bClear at 32 bits: the square around the circle becomes 0.
    dst.Px().Fill(0, 0, 64, 64, 0x11111111);
    DDLensBlt(&dst.sd, 32, 32, 10, 20, &src.sd, 32, 32, 0, 1);
    EXPECT_EQ(dst.Px().Get(22, 22), 0u);
    EXPECT_EQ(dst.Px().Get(21, 21), 0x11111111u);
    EXPECT_EQ(dst.Px().Get(32, 32), 0xFF000000u | (32 << 8 | 32));
}

TEST(LensRotate, LensClearChangesNothingElsewhere)
{
    for (eMode m : {eMode::D3D16, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA src, dst;
        ASSERT_TRUE(DDCreateSurface(&src, 16, 16, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, 16, 16, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        PixelsOf(&src)->Fill(0, 0, 16, 16, IsD3D(m) ? 0x8123 : 0x123);
        PixelsOf(&dst)->Fill(0, 0, 16, 16, 0x77);
        DDLensBlt(&dst, 8, 8, 5, 5, &src, 8, 8, 1, 1);
        EXPECT_EQ(PixelsOf(&dst)->Get(3, 3), 0x77u) << ModeName(m);
        EXPECT_EQ(PixelsOf(&dst)->Get(8, 8), IsD3D(m) ? 0x8123u : 0x123u) << ModeName(m);
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
    }
}

// Every pixel of the lens against the rule worked out directly (std::trunc of the extended-precision
// quotient), in every mode: lenses cut at each edge, the same lens drawn again and moved (its offsets
// are kept between calls), a lens larger than the screen, one too large to keep (centred on a
// corner), a strong and a weak one, depths up to 2^20, and one whose sphere is no larger than its
// depth (trunc(sqrt(50^2 + 2000^2)) = 2000), which draws nothing. The last two reach offsets near the
// largest a lens can have: radius 1,048,353 and depth 1,448 give E = 1,048,353 (1,448² is below
// 2E + 1), and at dx = ±1,048,352, dy = ±1,448, t = 2·1,048,352 + 1 - 1,448² = 1, so q = 1 and the
// offsets are 1,048,352 × 1,448 = 1,518,013,696 and 1,448² = 2,096,704 right of and below the
// centre, and 1 - those left of and above it; each is aimed so that pixel (350, 250) shows
// source pixel (350, 250).
TEST(LensRotate, LensMatchesTheDirectRuleInEveryMode)
{
    constexpr int kW = 700, kH = 500;
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA src, dst;
        ASSERT_TRUE(DDCreateSurface(&src, kW, kH, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, kW, kH, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        // Source pixels that every mode draws (opaque under Direct3D, not the key under DirectDraw).
        const uint32_t nMask = Bpp(m) == 8 ? 0xFF : Bpp(m) == 16 ? 0x7FFF : 0xFFFFFF;
        const uint32_t nOpaque = m == eMode::D3D16 ? 0x8000 : m == eMode::D3D32 ? 0xFF000000u : 0;
        auto source = [&](int x, int y) {
            uint32_t p = (uint32_t(x) * 7 + uint32_t(y) * 131) & nMask;
            if (!IsD3D(m) && p == dwTransmitKey) p ^= 1;
            return p | nOpaque;
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) PixelsOf(&src)->Put(x, y, source(x, y));
        struct tLens { int x, y, radius, depth, sx, sy; };
        const tLens lenses[] = {
            {150, 120, 90, 60, 160, 110}, {150, 120, 90, 60, 160, 110}, {30, 20, 90, 60, 350, 250},
            {680, 480, 90, 60, 690, 10},  {320, 240, 240, 200, 320, 240}, {350, 250, 400, 300, 350, 250},
            {100, 400, 70, 3, 100, 400},  {600, 100, 100, 1000, 600, 100}, {600, 100, 50, 2000, 600, 100},
            {0, 0, 900, 500, 0, 0},       {350, 250, 1 << 20, 1 << 20, 350, 250},
            {350, 250, 2000, 1000000, 350, 250},
            {350 - 1048352, 250 - 1448, 1048353, 1448, 350 - 1518013696, 250 - 2096704},
            {350 + 1048352, 250 + 1448, 1048353, 1448, 350 + 1518013695, 250 + 2096703},
        };
        for (const tLens& l : lenses) {
            const uint32_t nFill = m == eMode::DD8 ? 0x55 : 0x5555;
            PixelsOf(&dst)->Fill(0, 0, kW, kH, nFill);
            DDLensBlt(&dst, l.x, l.y, l.radius, l.depth, &src, l.sx, l.sy, 1, 0);
            const int64_t r = l.radius, dp = l.depth, E = int64_t(std::sqrt(double(r * r + dp * dp)));
            size_t nDiff = 0;
            std::string strFirst;
            for (int ty = 0; ty < kH; ++ty)
                for (int tx = 0; tx < kW; ++tx) {
                    const int64_t dx = tx - l.x, dy = ty - l.y, dist = dx * dx + dy * dy;
                    uint32_t nWant = nFill;
                    if (E > dp && std::abs(dx) <= r && std::abs(dy) <= r && dist <= r * r) {
                        const long double q = std::sqrt(static_cast<long double>(E * E - dist));
                        int64_t ox = dx, oy = dy;
                        if (q != 0) {
                            ox = int64_t(std::trunc(static_cast<long double>(dx) * dp / q + 0.5L));
                            oy = int64_t(std::trunc(static_cast<long double>(dy) * dp / q + 0.5L));
                        }
                        const int64_t px = l.sx + ox, py = l.sy + oy;
                        if (px >= 0 && px < kW && py >= 0 && py < kH) nWant = source(int(px), int(py));
                    }
                    if (RawAt(&dst, tx, ty) != nWant && !nDiff++) strFirst = std::to_string(tx) + "," + std::to_string(ty);
                }
            EXPECT_EQ(nDiff, 0u) << ModeName(m) << " lens at " << l.x << "," << l.y << " radius " << l.radius
                                 << " depth " << l.depth << ": first at " << strFirst;
            if (l.depth == 1448) {
                EXPECT_EQ(RawAt(&dst, 350, 250), source(350, 250)) << ModeName(m) << " at " << l.x;
            }
        }
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
    }
}

TEST(LensRotate, RotateForms)
{
    // Angle 0 draws the picture unchanged at (x - px, y - py) in both forms; angle 90 turns a
    // 64 x 32 picture into 32 x 64 about (x, y) with its top-left source pixel at the upper right.
    for (int32_t nMem : {DTMEMORYTYPE_VIDEO_RT, DTMEMORYTYPE_SYSTEM}) {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        tPic32 src(64, 32, DTMEMORYTYPE_VIDEO_RT), dst(200, 200, nMem);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) src.Px().Put(x, y, 0xFF000000u | uint32_t(y << 8 | x));
        dst.Px().Fill(0, 0, 200, 200, 0);
        DDRotateBlt(&dst.sd, 100, 100, 64, 32, 32, 16, 0, &src.sd, 0, 0, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(dst.Px().Get(68 + x, 84 + y), 0xFF000000u | uint32_t(y << 8 | x)) << nMem << " " << x << "," << y;
        EXPECT_EQ(dst.Px().Get(67, 84), 0u);
        EXPECT_EQ(dst.Px().Get(132, 84), 0u);
        dst.Px().Fill(0, 0, 200, 200, 0);
        DDRotateBlt(&dst.sd, 100, 100, 64, 32, 32, 16, 90, &src.sd, 0, 0, 0);
        int x0 = 200, x1 = -1, y0 = 200, y1 = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (dst.Px().Get(x, y)) {
                    x0 = std::min(x0, x); x1 = std::max(x1, x); y0 = std::min(y0, y); y1 = std::max(y1, y);
                }
        EXPECT_EQ(x1 - x0 + 1, 32) << nMem;
        EXPECT_EQ(y1 - y0 + 1, 64) << nMem;
        EXPECT_EQ(dst.Px().Get(x1, y0) & 0xFFFFFF, 0u) << nMem << ": the top-left source pixel lands at the upper right";
        EXPECT_LE(std::abs((x0 + x1 + 1) / 2 - 100), 1);
        EXPECT_LE(std::abs((y0 + y1 + 1) / 2 - 100), 1);
    }
}

TEST(LensRotate, RotateKeyAndBrokenSizes)
{
    cModeEnv env(eMode::DD16);
    ASSERT_TRUE(env.Ok());
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 0, 1, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 8, 8, 0, 1, 0, nullptr, 0));
    PixelsOf(&src)->Fill(0, 0, 4, 4, 0x1234);
    PixelsOf(&src)->Put(1, 1, dwTransmitKey);
    PixelsOf(&dst)->Fill(0, 0, 8, 8, 0x0777);
    DDRotateBlt(&dst, 4, 4, 4, 4, 2, 2, 0, &src, 0, 0, 1);
    EXPECT_EQ(RawAt(&dst, 3, 3), 0x0777u);
    EXPECT_EQ(RawAt(&dst, 2, 2), 0x1234u);
    DDRotateBlt(&dst, 4, 4, 4, 4, 2, 2, 0, &src, 0, 0, 0);
    EXPECT_EQ(RawAt(&dst, 3, 3), dwTransmitKey);
    // Sizes and pivots from broken data: the box is cut to the destination, nothing is read outside.
    DDRotateBlt(&dst, 4, 4, 2000000000, 2000000000, 1000000000, 1000000000, 33, &src, 0, 0, 0);
    DDRotateBlt(&dst, -2000000000, 2000000000, 4, 4, -2000000000, 5, 271, &src, 0, 0, 0);
    DDRotateBlt(&dst, 4, 4, 0, 4, 0, 0, 10, &src, 0, 0, 0);
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
}

} // namespace

namespace {

// Direct3D pixel form: keyed texels are loaded as transparent black, so transparency is the texel's
// alpha; into the full-screen 16-bit back buffer the pixels take its 5-6-5 format.
TEST(LensRotate, RotateD3DPixelFormTransparencyAndFormat)
{
    cModeEnv env(eMode::D3D16, 0);
    ASSERT_TRUE(env.Ok());
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 2, 1, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    PixelsOf(&src)->Put(0, 0, 0x8000 | 20 << 10 | 10 << 5 | 6);
    PixelsOf(&src)->Put(1, 0, 0);
    PixelsOf(&BackBuffer)->Fill(0, 0, 4, 4, 0x1234);
    DDRotateBlt(&BackBuffer, 1, 0, 2, 1, 1, 0, 0, &src, 0, 0, 1);
    EXPECT_EQ(RawAt(&BackBuffer, 0, 0), uint32_t(20 << 11 | 20 << 5 | 6));
    EXPECT_EQ(RawAt(&BackBuffer, 1, 0), 0x1234u);
    DDReleaseSurface(&src);
}

} // namespace
