#include "platform/clock.h"
#include "platform/present.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace platform;

struct tDevice {
    std::unique_ptr<cVideoDevice> dev;
    tDevice(int w, int h, ePixelFormat fmt = ePixelFormat::X8R8G8B8)
    {
        ResetVideoFacts();
        tDeviceParams pp;
        pp.nWidth = w;
        pp.nHeight = h;
        pp.fmtBack = fmt;
        dev.reset(cVideoDevice::Create(pp, true));
    }
    ~tDevice() { ResetVideoFacts(); }
};

// Draws texture rectangle (sx, sy, sw, sh) at (x, y, w, h) the way the library does.
void Quad(cVideoDevice* d, tVideoTexture* t, int x, int y, int w, int h, float sx, float sy, float sw, float sh,
          uint32_t diffuse = 0xFFFFFFFF)
{
    float tw = float(t->level.px.nWidth), th = float(t->level.px.nHeight);
    tQuadVertex v[4] = {
        {x - 0.5f, y - 0.5f, 0, 1, diffuse, sx / tw, sy / th},
        {x - 0.5f, y + h - 0.5f, 0, 1, diffuse, sx / tw, (sy + sh) / th},
        {x + w - 0.5f, y - 0.5f, 0, 1, diffuse, (sx + sw) / tw, sy / th},
        {x + w - 0.5f, y + h - 0.5f, 0, 1, diffuse, (sx + sw) / tw, (sy + sh) / th},
    };
    d->SetTexture(t);
    d->BeginScene();
    d->DrawQuads(v, 1);
    d->EndScene();
}

TEST(VideoDevice, NearestSamplingAtShiftedPixelCentres)
{
    tDevice td(16, 8);
    ASSERT_TRUE(td.dev);
    cVideoDevice* d = td.dev.get();
    tVideoTexture* t = nullptr;
    ASSERT_EQ(d->CreateTexture(4, 4, ePixelFormat::A8R8G8B8, ePool::Managed, false, &t), VID_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t->level.px.Put(x, y, 0xFF000000u | uint32_t(y * 4 + x + 1));
    d->SetAlphaBlend(true);
    auto at = [&](int x, int y) { return d->BackBuffer()->px.Get(x, y) & 0xFFFFFF; };
    struct tCase { int x, w; float sx, sw; std::vector<uint32_t> row0; };
    const tCase cases[] = {
        {0, 4, 0, 4, {1, 2, 3, 4}},          // same size
        {0, 4, 4, -4, {4, 3, 2, 1}},         // negative width: mirrored
        {0, 8, 0, 4, {1, 1, 2, 2, 3, 3, 4, 4}}, // doubled
        {0, 2, 0, 4, {2, 4}},                // halved: centres fall on the second texel of each pair
        {-1, 4, 0, 4, {2, 3, 4}},            // clipped by the target
    };
    for (const auto& c : cases) {
        d->Clear(0, 0, 16, 8, 0xFF000000);
        Quad(d, t, c.x, 0, c.w, 4, c.sx, 0, c.sw, 4);
        for (size_t i = 0; i < c.row0.size(); ++i) EXPECT_EQ(at(int(i), 0), c.row0[i]) << c.x << "," << c.w << "," << c.sw << " col " << i;
        EXPECT_EQ(at(int(c.row0.size()), 0), 0u) << "nothing past the quad";
    }
    d->ReleaseTexture(t);
}

TEST(VideoDevice, BlendingAndAlphaKeepingTargets)
{
    tDevice td(4, 4);
    cVideoDevice* d = td.dev.get();
    tVideoTexture *src = nullptr, *rt = nullptr;
    ASSERT_EQ(d->CreateTexture(1, 1, ePixelFormat::A8R8G8B8, ePool::Managed, false, &src), VID_OK);
    ASSERT_EQ(d->CreateTexture(4, 4, ePixelFormat::A8R8G8B8, ePool::Default, true, &rt), VID_OK);
    src->level.px.Put(0, 0, 0x80FF0000);
    d->SetAlphaBlend(true);
    d->Clear(0, 0, 4, 4, 0xFFFFFFFF);
    Quad(d, src, 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(d->BackBuffer()->px.Get(0, 0) & 0xFFFFFF, 0xFF7F7Fu);
    // Onto a cleared texture target: colour scaled by alpha, alpha by alpha again.
    d->SetRenderTarget(&rt->level);
    d->Clear(0, 0, 4, 4, 0);
    Quad(d, src, 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(rt->level.px.Get(0, 0), 0x40800000u);
    // Modulate by a grey diffuse colour, select the factor, add and subtract.
    d->SetRenderTarget(d->BackBuffer());
    src->level.px.Put(0, 0, 0xFF80C040);
    struct tOp { int32_t op, arg2; uint32_t diffuse, want; };
    const tOp ops[] = {{TOP_MODULATE, TA_DIFFUSE, 0xFF808080, 0x406020}, {TOP_ADD, TA_DIFFUSE, 0xFF808080, 0xFFFFC0},
                       {TOP_SUBTRACT, TA_DIFFUSE, 0xFF404040, 0x408000}, {TOP_SELECTARG2, TA_TFACTOR, 0xFFFFFFFF, 0x123456},
                       {TOP_DISABLE, TA_DIFFUSE, 0xFF808080, 0x808080},
                       // texture x factor alpha (0x40) + diffuse x (255 - 0x40)
                       {TOP_BLENDFACTORALPHA, TA_DIFFUSE, 0xFF000000, 0x203010}};
    for (const auto& o : ops) {
        tStageState st;
        st.nColorOp = o.op;
        st.nColorArg2 = o.arg2;
        d->SetStage(st);
        d->SetTextureFactor(0x40123456);
        Quad(d, src, 1, 1, 1, 1, 0, 0, 1, 1, o.diffuse);
        EXPECT_EQ(d->BackBuffer()->px.Get(1, 1) & 0xFFFFFF, o.want) << "op " << o.op;
    }
    d->ReleaseTexture(src);
    d->ReleaseTexture(rt);
}

TEST(VideoDevice, LossAndReset)
{
    tDevice td(4, 4);
    cVideoDevice* d = td.dev.get();
    tVideoTexture* rt = nullptr;
    ASSERT_EQ(d->CreateTexture(4, 4, ePixelFormat::A8R8G8B8, ePool::Default, true, &rt), VID_OK);
    d->SimulateLoss(false);
    EXPECT_EQ(d->Present(), VID_ERR_DEVICELOST);
    EXPECT_EQ(d->TestCooperativeLevel(), VID_ERR_DEVICELOST);
    EXPECT_EQ(d->Reset(), VID_ERR_DEVICELOST);
    d->SetResettable(true);
    EXPECT_EQ(d->TestCooperativeLevel(), VID_ERR_DEVICENOTRESET);
    EXPECT_EQ(d->Reset(), VID_ERR_INVALIDCALL); // a default-pool texture still lives
    d->ReleaseTexture(rt);
    EXPECT_EQ(d->Reset(), VID_OK);
    EXPECT_EQ(d->Present(), VID_OK);
}

// The stand-in display refreshes nRefreshRate times a second of the clock:
// refresh k is at 1000 * k / rate ms, and a wait ends at the first whole ms at
// or after the next one (at 60 Hz: 1016.67 -> 1017, 1033.33 -> 1034, 1050).
TEST(VideoDisplay, VerticalBlankWaitsForTheNextRefresh)
{
    struct tCase {
        int nRate;
        uint64_t nNow, nAfter;
    };
    const tCase kCases[] = {
        {60, 1000, 1017}, {60, 1017, 1034}, {60, 1034, 1050}, {60, 1050, 1067}, {60, 1016, 1017},
        {50, 1000, 1020}, {50, 1019, 1020}, {0, 1000, 1017}, // no rate reported: 60
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nRate << " Hz at " << c.nNow);
        ResetVideoFacts();
        VideoFacts().nRefreshRate = c.nRate;
        UseVirtualClock(c.nNow);
        WaitForVerticalBlank();
        EXPECT_EQ(GetTicks64(), c.nAfter);
    }
    ResetVideoFacts();

    // A VSync device presents at the refresh, another at once; a flip always waits.
    for (bool bVSync : {false, true}) {
        tDeviceParams pp;
        pp.nWidth = pp.nHeight = 4;
        pp.bVSync = bVSync;
        std::unique_ptr<cVideoDevice> dev(cVideoDevice::Create(pp, true));
        ASSERT_TRUE(dev);
        UseVirtualClock(1000);
        EXPECT_EQ(dev->Present(), VID_OK);
        EXPECT_EQ(GetTicks64(), bVSync ? 1017u : 1000u);
    }
    std::unique_ptr<cDDDisplay> dd(cDDDisplay::Create(4, 4, 32, true));
    ASSERT_TRUE(dd);
    tDDSurface* back = nullptr;
    ASSERT_EQ(dd->CreateSurface(4, 4, false, &back), VID_OK);
    UseVirtualClock(1034);
    EXPECT_EQ(dd->Flip(back), VID_OK);
    EXPECT_EQ(GetTicks64(), 1050u);
    dd->ReleaseSurface(back);
    UseRealClock();
}

// The fast paths (constant colours, linear stage operations, row spans of turned quads) must draw
// exactly what the general per-pixel combiner draws, for every format, stage and shape, with the
// vectors of every level.
TEST(VideoDevice, FastPathsMatchTheGeneralCombiner)
{
    const ePixelFormat targets[] = {ePixelFormat::X8R8G8B8, ePixelFormat::A8R8G8B8, ePixelFormat::R5G6B5,
                                    ePixelFormat::X1R5G5B5, ePixelFormat::A1R5G5B5};
    const ePixelFormat textures[] = {ePixelFormat::None, ePixelFormat::A8R8G8B8, ePixelFormat::X8R8G8B8,
                                     ePixelFormat::R5G6B5, ePixelFormat::A1R5G5B5, ePixelFormat::X1R5G5B5};
    const int32_t ops[] = {TOP_DISABLE, TOP_SELECTARG1, TOP_SELECTARG2, TOP_MODULATE, TOP_MODULATE,
                           TOP_BLENDFACTORALPHA, TOP_BLENDDIFFUSEALPHA, TOP_BLENDTEXTUREALPHA, TOP_ADD, TOP_MODULATE2X};
    const int32_t args[] = {TA_TEXTURE, TA_DIFFUSE, TA_TFACTOR, TA_CURRENT};
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    auto colour = [&] {
        uint32_t a[] = {0u, 255u, uint32_t(rng() & 255u)};
        return a[pick(3)] << 24 | uint32_t(rng() & 0xFFFFFF);
    };
    for (int nSimd : {2, 1, 0})
    for (ePixelFormat tf : targets) {
        LimitVideoSimd(nSimd);
        tDevice td(24, 20, tf);
        ASSERT_TRUE(td.dev);
        cVideoDevice* d = td.dev.get();
        tPixels& out = d->BackBuffer()->px;
        for (ePixelFormat xf : textures) {
            tVideoTexture* t = nullptr;
            if (xf != ePixelFormat::None) {
                ASSERT_EQ(d->CreateTexture(8, 6, xf, ePool::Managed, false, &t), VID_OK);
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 8; ++x) t->level.px.Put(x, y, ArgbToPixel(xf, colour()));
            }
            for (int nCase = 0; nCase < 300; ++nCase) {
                tStageState st;
                st.nColorOp = ops[pick(10)];
                st.nColorArg1 = args[pick(4)];
                st.nColorArg2 = args[pick(4)];
                st.nAlphaOp = ops[pick(10)];
                st.nAlphaArg1 = args[pick(4)];
                st.nAlphaArg2 = args[pick(4)];
                if (pick(4) == 0) st = tStageState{}; // the plain sprite
                bool bBlend = pick(4) != 0;
                uint32_t nFactor = colour();
                uint32_t dif[4] = {pick(3) ? colour() : 0xFFFFFFFF, 0, 0, 0};
                for (int i = 1; i < 4; ++i) dif[i] = pick(3) ? dif[0] : colour();
                // Axis-aligned (same size, scaled, mirrored, clipped) or turned about a point.
                float x0 = float(pick(30) - 6) - 0.5f + (pick(4) ? 0.0f : 0.25f), y0 = float(pick(24) - 4) - 0.5f;
                float w = float(pick(20) + 1) * (pick(5) ? 1.0f : -1.0f), h = float(pick(16) + 1);
                float u0 = float(pick(8)) / 8, v0 = float(pick(6)) / 6;
                float u1 = u0 + (pick(2) ? w / 8 : float(pick(17) - 8) / 8), v1 = v0 + (pick(2) ? h / 6 : float(pick(13) - 6) / 6);
                tQuadVertex v[4] = {{x0, y0, 0, 1, dif[0], u0, v0}, {x0, y0 + h, 0, 1, dif[1], u0, v1},
                                    {x0 + w, y0, 0, 1, dif[2], u1, v0}, {x0 + w, y0 + h, 0, 1, dif[3], u1, v1}};
                if (pick(3) == 0) {
                    double th = double(pick(360)) * 3.14159265358979 / 180;
                    float c = float(std::cos(th)), s = float(std::sin(th)), cx = 11.5f, cy = 9.5f;
                    for (auto& q : v) {
                        float dx = q.x - cx, dy = q.y - cy;
                        q.x = cx + dx * c - dy * s;
                        q.y = cy + dx * s + dy * c;
                    }
                }
                std::vector<uint8_t> before(out.vData.size());
                for (auto& b : before) b = uint8_t(rng());
                std::vector<uint8_t> fast;
                for (bool bGeneral : {false, true}) {
                    out.vData = before;
                    d->SetGeneralCombinerOnly(bGeneral);
                    d->SetStage(st);
                    d->SetTextureFactor(nFactor);
                    d->SetAlphaBlend(bBlend);
                    d->SetTexture(t);
                    d->BeginScene();
                    d->DrawQuads(v, 1);
                    d->EndScene();
                    if (!bGeneral) fast = out.vData;
                }
                d->SetGeneralCombinerOnly(false);
                ASSERT_EQ(fast, out.vData) << "target " << PixelFormatName(tf) << " texture " << PixelFormatName(xf)
                                           << " case " << nCase << " ops " << st.nColorOp << "/" << st.nAlphaOp;
            }
            if (t) d->ReleaseTexture(t);
        }
    }
    LimitVideoSimd(2);
}

// Sprites as a batch draws them: runs of quads of one size at many places (the texel lists are
// kept between quads), cut by the target's edges, from keyed textures (alpha 0 or 255, or the
// one-bit alpha) and some with other alphas, mirrored and scaled now and then: every quad drawn
// by the fast paths equals the general combiner's drawing of it.
TEST(VideoDevice, SpriteRunsMatchTheGeneralCombiner)
{
    struct tCase {
        ePixelFormat target, texture;
    };
    const tCase cases[] = {{ePixelFormat::X8R8G8B8, ePixelFormat::A8R8G8B8},
                           {ePixelFormat::A8R8G8B8, ePixelFormat::A8R8G8B8},
                           {ePixelFormat::A1R5G5B5, ePixelFormat::A1R5G5B5},
                           {ePixelFormat::R5G6B5, ePixelFormat::A1R5G5B5}};
    std::mt19937 rng(777);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    for (int nSimd : {2, 1, 0})
    for (const tCase& c : cases) {
        LimitVideoSimd(nSimd);
        tDevice td(150, 90, c.target);
        ASSERT_TRUE(td.dev);
        cVideoDevice* d = td.dev.get();
        tPixels& out = d->BackBuffer()->px;
        tVideoTexture* t = nullptr;
        ASSERT_EQ(d->CreateTexture(64, 32, c.texture, ePool::Managed, false, &t), VID_OK);
        d->SetAlphaBlend(true);
        for (int nRound = 0; nRound < 40; ++nRound) {
            // A keyed picture: a transparent border and holes; now and then other alphas too.
            const bool bPartial = pick(4) == 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x) {
                    uint32_t a = (x < 2 || y < 2 || x >= 62 || y >= 30 || pick(7) == 0) ? 0 : 255;
                    if (bPartial && pick(9) == 0) a = uint32_t(pick(256));
                    t->level.px.Put(x, y, ArgbToPixel(c.texture, a << 24 | (rng() & 0xFFFFFF)));
                }
            const int w = 1 + pick(64), h = 1 + pick(32);
            const int sx = pick(65 - w), sy = pick(33 - h);
            const bool bMirror = pick(6) == 0, bScaled = pick(6) == 0;
            std::vector<uint8_t> before(out.vData.size());
            for (auto& b : before) b = uint8_t(rng());
            std::vector<std::pair<int, int>> places;
            for (int i = 0; i < 12; ++i) places.emplace_back(pick(150 + w) - w, pick(90 + h) - h);
            std::vector<uint8_t> fast;
            for (bool bGeneral : {false, true}) {
                out.vData = before;
                d->SetGeneralCombinerOnly(bGeneral);
                for (const auto& [x, y] : places) {
                    const int dw = bScaled ? w + 3 : w;
                    Quad(d, t, x, y, dw, h, float(bMirror ? sx + w : sx), float(sy), float(bMirror ? -w : w), float(h));
                }
                if (!bGeneral) fast = out.vData;
            }
            d->SetGeneralCombinerOnly(false);
            ASSERT_EQ(fast, out.vData) << "target " << PixelFormatName(c.target) << " round " << nRound << " size " << w
                                       << "x" << h << " vectors " << nSimd;
        }
        d->ReleaseTexture(t);
    }
    LimitVideoSimd(2);
}

// The sprite rows are drawn in whole vectors, the last one overlapping the one before it, or in
// one masked vector when short: every width around the vector sizes, cut by each edge of the
// target, against the general combiner. The pictures hold the key colour at alpha 255 (drawn)
// and other colours at alpha 0 (not drawn); some hold one texel of alpha 1 or 254 in one row,
// at the last dot, which only the overlapping vector reads.
TEST(VideoDevice, SpriteRowsOfEveryWidthCutByEachEdge)
{
    struct tCase {
        ePixelFormat target, texture;
    };
    const tCase cases[] = {{ePixelFormat::X8R8G8B8, ePixelFormat::A8R8G8B8},
                           {ePixelFormat::A8R8G8B8, ePixelFormat::A8R8G8B8},
                           {ePixelFormat::A1R5G5B5, ePixelFormat::A1R5G5B5}};
    const int kW = 100, kH = 40;
    std::mt19937 rng(31337);
    for (int nSimd : {2, 1, 0})
    for (const tCase& c : cases) {
        LimitVideoSimd(nSimd);
        tDevice td(kW, kH, c.target);
        ASSERT_TRUE(td.dev);
        cVideoDevice* d = td.dev.get();
        tPixels& out = d->BackBuffer()->px;
        tVideoTexture* t = nullptr;
        ASSERT_EQ(d->CreateTexture(128, 8, c.texture, ePool::Managed, false, &t), VID_OK);
        d->SetAlphaBlend(true);
        const bool b32 = c.texture == ePixelFormat::A8R8G8B8;
        for (int w : {1, 7, 15, 16, 17, 24, 31, 32, 33, 48, 63, 64, 65, 100})
        for (uint32_t nOdd : {0u, 1u, 254u}) {
            if (nOdd && !b32) continue;
            const int sx = 3;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 128; ++x) {
                    const uint32_t r = rng();
                    const uint32_t a = (r & 3) == 0 ? 0 : 255;
                    const uint32_t rgb = (r & 12) == 0 ? 0xFF00FF : rng() & 0xFFFFFF;
                    t->level.px.Put(x, y, ArgbToPixel(c.texture, a << 24 | rgb));
                }
            if (nOdd) t->level.px.Put(sx + w - 1, 5, nOdd << 24 | 0x123456);
            std::vector<uint8_t> before(out.vData.size());
            for (auto& b : before) b = uint8_t(rng());
            for (int x : {-(w - 1), -w / 2, 0, 20, kW - w, kW - w / 2, kW - 1})
                for (int y : {-7, -3, 0, 10, kH - 5, kH - 1}) {
                    std::vector<uint8_t> fast;
                    for (bool bGeneral : {false, true}) {
                        out.vData = before;
                        d->SetGeneralCombinerOnly(bGeneral);
                        Quad(d, t, x, y, w, 8, float(sx), 0, float(w), 8);
                        if (!bGeneral) fast = out.vData;
                    }
                    d->SetGeneralCombinerOnly(false);
                    ASSERT_EQ(fast, out.vData) << "target " << PixelFormatName(c.target) << " width " << w << " at " << x
                                               << "," << y << " odd alpha " << nOdd << " vectors " << nSimd;
                }
        }
        d->ReleaseTexture(t);
    }
    LimitVideoSimd(2);
}

// Keyed blits of every depth at random places, cut by both surfaces, against a plain reading of
// the rule: inside both surfaces, a source pixel other than the key replaces the target's.
TEST(VideoDisplay, KeyedBlitsMatchTheRule)
{
    std::mt19937 rng(4242);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    for (int nSimd : {2, 1, 0})
    for (int nBpp : {8, 16, 32}) {
        LimitVideoSimd(nSimd);
        ResetVideoFacts();
        std::unique_ptr<cDDDisplay> dd(cDDDisplay::Create(160, 100, nBpp, false));
        ASSERT_TRUE(dd);
        tDDSurface *src = nullptr, *dst = nullptr;
        ASSERT_EQ(dd->CreateSurface(97, 41, true, &src), VID_OK);
        ASSERT_EQ(dd->CreateSurface(160, 100, true, &dst), VID_OK);
        const uint32_t nMask = nBpp == 8 ? 0xFF : nBpp == 16 ? 0xFFFF : 0xFFFFFFFF;
        for (int nRound = 0; nRound < 200; ++nRound) {
            const uint32_t nKey = uint32_t(rng()) & nMask;
            src->bColorKey = true;
            src->nColorKey = nKey;
            // Runs of the key of every length, and lone pixels.
            for (int y = 0; y < 41; ++y) {
                bool bKey = pick(2) == 0;
                for (int x = 0; x < 97; ++x) {
                    if (pick(9) == 0) bKey = !bKey;
                    src->px.Put(x, y, bKey ? nKey : (uint32_t(rng()) & nMask) == nKey ? nKey ^ 1 : uint32_t(rng()) & nMask);
                }
            }
            for (auto& b : dst->px.vData) b = uint8_t(rng());
            tPixels want = dst->px;
            const int sx0 = pick(110) - 6, sy0 = pick(50) - 4, sw = 1 + pick(97), sh = 1 + pick(41);
            const int x = pick(200) - 40, y = pick(130) - 30;
            const bool bKeyed = pick(5) != 0;
            for (int j = 0; j < sh; ++j)
                for (int k = 0; k < sw; ++k) {
                    int dx = x + k, dy = y + j, px = sx0 + k, py = sy0 + j;
                    if (dx < 0 || dy < 0 || dx >= 160 || dy >= 100 || px < 0 || py < 0 || px >= 97 || py >= 41) continue;
                    uint32_t p = src->px.Get(px, py);
                    if (bKeyed && p == nKey) continue;
                    want.Put(dx, dy, p);
                }
            ASSERT_EQ(dd->BltFast(dst, x, y, src, sx0, sy0, sx0 + sw, sy0 + sh, bKeyed), VID_OK);
            ASSERT_EQ(dst->px.vData, want.vData) << nBpp << " bits, round " << nRound << ", vectors " << nSimd;
        }
        dd->ReleaseSurface(src);
        dd->ReleaseSurface(dst);
    }
    LimitVideoSimd(2);
}

TEST(VideoDisplay, KeyedBlitsStretchAndPalettePresent)
{
    ResetVideoFacts();
    std::unique_ptr<cDDDisplay> dd(cDDDisplay::Create(8, 2, 8, true));
    ASSERT_TRUE(dd);
    tDDSurface *src = nullptr, *dst = nullptr;
    ASSERT_EQ(dd->CreateSurface(4, 1, false, &src), VID_OK);
    ASSERT_EQ(dd->CreateSurface(8, 2, false, &dst), VID_OK);
    const uint8_t row[4] = {0, 7, 0, 9};
    for (int x = 0; x < 4; ++x) src->px.Put(x, 0, row[x]);
    src->bColorKey = true;
    src->nColorKey = 0;
    dst->px.Fill(0, 0, 8, 2, 3);
    EXPECT_EQ(dd->BltFast(dst, 0, 0, src, 0, 0, 4, 1, true), VID_OK);
    EXPECT_EQ(dst->px.Get(0, 0), 3u);
    EXPECT_EQ(dst->px.Get(1, 0), 7u);
    EXPECT_EQ(dd->Blt(dst, 0, 1, 8, 2, src, 0, 0, 4, 1, false), VID_OK);
    const uint32_t want[8] = {0, 0, 7, 7, 0, 0, 9, 9};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst->px.Get(x, 1), want[x]) << x;
    // Frames leave as XRGB through the palette.
    tDDPaletteEntry e = {10, 20, 30, 0};
    dd->SetPaletteEntries(7, 1, &e);
    uint32_t nSeen = 0;
    SetFramePresenter([&](const tFrame& f) { nSeen = f.pPixels[f.nPitch + 2]; return true; });
    EXPECT_EQ(dd->Flip(dst), VID_OK);
    SetFramePresenter(nullptr);
    EXPECT_EQ(nSeen, 0x0A141Eu);
    dd->SimulateLoss();
    EXPECT_EQ(dd->BltFast(dst, 0, 0, src, 0, 0, 4, 1, true), VID_ERR_SURFACELOST);
    EXPECT_EQ(dd->Flip(dst), VID_ERR_SURFACELOST);
    dd->Restore(dd->Primary());
    dd->Restore(src);
    dd->Restore(dst);
    EXPECT_EQ(dd->BltFast(dst, 0, 0, src, 0, 0, 4, 1, true), VID_OK);
    dd->ReleaseSurface(src);
    dd->ReleaseSurface(dst);
}

TEST(VideoPixels, SixteenBitFormatsSurviveTheRoundTrip)
{
    for (ePixelFormat f : {ePixelFormat::R5G6B5, ePixelFormat::A1R5G5B5}) {
        int nBad = 0;
        for (uint32_t p = 0; p < 65536; ++p) nBad += ArgbToPixel(f, PixelToArgb(f, p)) != p;
        EXPECT_EQ(nBad, 0) << PixelFormatName(f);
    }
    EXPECT_EQ(ArgbToPixel(ePixelFormat::A1R5G5B5, 0x7FFFFFFF), 0x7FFFu);
    EXPECT_EQ(ArgbToPixel(ePixelFormat::A1R5G5B5, 0x80FFFFFF), 0xFFFFu);
}

} // namespace
