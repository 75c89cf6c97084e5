#include "GfxTestEnv.h"

#include "gfx/BlendBlt.h"
#include "gfx/Rotate.h"
#include "platform/image.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

using namespace gfx_test;

namespace {

std::string IndexedBmp(int w, int h, const std::vector<uint32_t>& indices)
{
    std::vector<uint32_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
    return WriteBmp(w, h, 8, table, indices);
}

// A 32 x 32 sprite: transparent border, four coloured quadrants and a white diagonal.
std::vector<uint32_t> SpriteIndices()
{
    std::vector<uint32_t> v(32 * 32, 0);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            v[y * 32 + x] = x == y ? 5 : (y < 16 ? (x < 16 ? 1 : 2) : (x < 16 ? 3 : 4 + (x & 3)));
    return v;
}

// A 64-wide sheet of two cells with a left-to-right ramp in each.
std::vector<uint32_t> SheetIndices()
{
    std::vector<uint32_t> v(64 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) v[y * 64 + x] = x % 32 < 2 ? 0 : 10 + (x % 32) * 3 + (x / 32) * 100;
    return v;
}

TEST(GfxBlits, ClipTable)
{
    struct tCase {
        bool bD3D;
        int x, y, w, h, sx, sy, sw, sh;       // in
        int r, ox, oy, ow, oh, osx, osy, osw, osh; // out
    };
    // Destination 640 x 480; source 700 x 100.
    const tCase cases[] = {
        {false, -10, 0, 700, 10, 0, 0, 700, 10, 1, 0, 0, 640, 10, 10, 0, 640, 10},
        {true, -10, 0, 700, 10, 0, 0, 700, 10, 1, 0, 0, 640, 10, 10, 0, 640, 10},
        {false, 650, 0, 10, 10, 0, 0, 10, 10, 0, 650, 0, -10, 10, 0, 0, -10, 10},
        {false, 5, 5, 20, 10, -5, 0, 20, 10, 1, 5, 5, 15, 10, 0, 0, 15, 10}, // source start cut, destination stays
        {false, 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0, 10, 0, 0, 10, 10},
        // Scaled, DirectDraw: destination cut moves the source start proportionally.
        {false, -20, 0, 40, 10, 0, 0, 20, 5, 1, 0, 0, 20, 10, 10, 0, 10, 5},
        {false, 700, 0, 40, 10, 0, 0, 20, 5, 0, 700, 0, 0, 10, 0, 0, 20, 5},
        // Scaled, Direct3D: mirrored source keeps its sign; no destination cut.
        {true, 0, 0, 32, 16, 32, 0, -32, 16, 1, 0, 0, 32, 16, 32, 0, -32, 16},
        {true, -20, 0, 40, 10, 0, 0, 20, 5, 1, -20, 0, 40, 10, 0, 0, 20, 5},
        {true, 0, 0, 64, 10, 690, 0, 20, 5, 1, 0, 0, 32, 10, 690, 0, 10, 5},
        {true, 0, 0, 64, 10, 710, 0, -20, 5, 1, 0, 0, 32, 10, 700, 0, -10, 5},
    };
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA src;
        src.nWidth = 700;
        src.nHeight = 100;
        for (const auto& c : cases) {
            if (c.bD3D != IsD3D(m)) continue;
            int x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
            int r = DDClipBlt(&BackBuffer, &x, &y, &w, &h, &src, &sx, &sy, &sw, &sh);
            EXPECT_EQ(r, c.r) << ModeName(m) << " case x=" << c.x << " sx=" << c.sx << " sw=" << c.sw;
            if (!r) continue;
            EXPECT_EQ((std::vector<int>{x, y, w, h, sx, sy, sw, sh}),
                      (std::vector<int>{c.ox, c.oy, c.ow, c.oh, c.osx, c.osy, c.osw, c.osh}))
                << ModeName(m) << " case x=" << c.x << " sx=" << c.sx << " sw=" << c.sw;
        }
    }
}

TEST(GfxBlits, MirrorViewSourceRectangles)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    DDSURFACEDATA sheet, view;
    view.lpLinked = &sheet;
    view.nMirrorWidth = 32;
    struct tCase { int sx, sw, osx, osw; };
    const tCase cases[] = {{64, 32, 96, -32}, {72, 16, 88, -16}, {0, 64, 0, 64}, {40, 8, 56, -8}};
    for (const auto& c : cases) {
        int sx = c.sx, sy = 0, sw = c.sw, sh = 16;
        DDMirrorSrcRect(&view, &sx, &sy, &sw, &sh);
        EXPECT_EQ(sx, c.osx) << c.sx << "," << c.sw;
        EXPECT_EQ(sw, c.osw) << c.sx << "," << c.sw;
        EXPECT_EQ(sh, 16);
    }
    int sx = 64, sy = 0, sw = 32, sh = 16;
    DDMirrorSrcRect(&sheet, &sx, &sy, &sw, &sh); // no link: unchanged
    EXPECT_EQ(sx, 64);
    EXPECT_EQ(sw, 32);
}

TEST(GfxBlits, MirroredAndEdgeBlitsEveryMode)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Sheet.bmp", IndexedBmp(64, 16, SheetIndices()));
        DDSURFACEDATA sheet, view;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sheet, "bmp\\sheet.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&view, "bmp\\sheet.bmp", 1, Bpp(m), 0, 0, IsD3D(m) ? &sheet : nullptr, 0, 32,
                                          0, 0), 0);
        DDFillSurface(&BackBuffer, 6);
        DDBlt(&BackBuffer, 0, 0, 32, 16, &sheet, 32, 0, 1);
        DDBlt(&BackBuffer, 100, 0, 32, 16, &view, 32, 0, 1); // cell 1 shown flipped
        int nBad = 0;
        for (int x = 0; x < 32; ++x) nBad += RgbAt(&BackBuffer, 100 + x, 5) != RgbAt(&BackBuffer, 31 - x, 5);
        EXPECT_EQ(nBad, 0) << ModeName(m);
        // A picture wider than the screen placed at -10: source columns 10.. land at 0...
        DDBlt(&BackBuffer, 300, 100, 64, 16, &sheet, 0, 0, 1);
        DDBlt(&BackBuffer, -10, 100, 64, 16, &sheet, 0, 0, 1);
        EXPECT_EQ(RgbAt(&BackBuffer, 0, 105), RgbAt(&BackBuffer, 310, 105)) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 53, 105), RgbAt(&BackBuffer, 363, 105)) << ModeName(m);
        // ...and one entirely right of the screen draws nothing.
        EXPECT_EQ(DDBlt(&BackBuffer, 640, 200, 32, 16, &sheet, 0, 0, 1), 0) << ModeName(m);
        if (IsD3D(m)) {
            // A negative source width mirrors under Direct3D.
            DDStretchBlt(&BackBuffer, 200, 0, 32, 16, &sheet, 64, 0, -32, 16, 1);
            nBad = 0;
            for (int x = 0; x < 32; ++x) nBad += RgbAt(&BackBuffer, 200 + x, 5) != RgbAt(&BackBuffer, 100 + x, 5);
            EXPECT_EQ(nBad, 0) << ModeName(m);
        }
        DDReleaseSurface(&view);
        DDReleaseSurface(&sheet);
    }
}

TEST(GfxBlits, ModulateAndDrawStates)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/White.bmp", IndexedBmp(4, 4, std::vector<uint32_t>(16, 5)));
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\white.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0);
        DDFillSurface(&BackBuffer, 6);
        const int32_t half[2] = {int32_t(0xFF808080), 4};
        DDBltModulate(&BackBuffer, 0, 0, 4, 4, &sd, 0, 0, 1, half);
        const int32_t halfAlpha[2] = {int32_t(0x00808080), 4}; // alpha has no effect with the default alpha op
        DDBltModulate(&BackBuffer, 10, 0, 4, 4, &sd, 0, 0, 1, halfAlpha);
        uint32_t want = IsD3D(m) ? (m == eMode::D3D16 ? 0x838383u : 0x808080u) : 0xFFFFFFu;
        EXPECT_EQ(RgbAt(&BackBuffer, 1, 1), want) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 11, 1), want) << ModeName(m);
        if (IsD3D(m)) {
            EXPECT_EQ(lpDTCon->dwDrawColor, 0xFFFFFFFFu);
            EXPECT_EQ(lpDTCon->dwColorOp, 4);
            // Operations the play screen and the effects use.
            struct tOp { int op; uint32_t color; uint32_t want32; };
            const tOp ops[] = {
                {platform::TOP_SELECTARG2, 0xFF204060, 0x204060},
                {platform::TOP_ADD, 0xFF204060, 0xFFFFFF},
                {platform::TOP_SUBTRACT, 0xFF204060, 0xDFBF9F},
                {platform::TOP_SELECTARG1, 0xFF204060, 0xFFFFFF},
            };
            for (const auto& o : ops) {
                const int32_t st[2] = {int32_t(o.color), o.op};
                DDStretchBltModulate(&BackBuffer, 20, 0, 4, 4, &sd, 0, 0, 4, 4, 1, st);
                if (m == eMode::D3D32) {
                    EXPECT_EQ(RgbAt(&BackBuffer, 21, 1), o.want32) << "op " << o.op;
                }
            }
            // Alpha modulated by the draw colour: half over black.
            DDSetDrawColor(0x80FFFFFF);
            DDSetAlphaOp(platform::TOP_MODULATE);
            DDBlt(&BackBuffer, 30, 0, 4, 4, &sd, 0, 0, 1);
            DDResetDrawColor();
            DDResetAlphaOp();
            uint32_t g = (RgbAt(&BackBuffer, 31, 1) >> 8) & 255;
            // The draw colour carries the half alpha at both depths (the texel's own alpha is 1 bit at 16).
            EXPECT_NEAR(int(g), 128, m == eMode::D3D16 ? 8 : 0) << ModeName(m);
        }
        DDReleaseSurface(&sd);
    }
}

TEST(GfxBlits, RenderTargetsKeepBlendedAlpha)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    env.Folder().WriteFile("bmp/White.bmp", IndexedBmp(4, 4, std::vector<uint32_t>(16, 5)));
    DDSURFACEDATA sd, rt;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\white.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&rt, 8, 8, 1, 0, 0, nullptr, 0));
    DDFillSurface(&rt, 0); // transparent black
    EXPECT_EQ(RawAt(&rt, 0, 0), 0u);
    DDSetDrawColor(0x80FFFFFF);
    DDSetAlphaOp(platform::TOP_MODULATE);
    DDBlt(&rt, 0, 0, 4, 4, &sd, 0, 0, 1);
    DDResetDrawColor();
    DDResetAlphaOp();
    // colour 255 x 128/255 over 0, alpha 128 x 128/255 over 0
    EXPECT_EQ(RawAt(&rt, 0, 0), 0x40808080u);
    DDReleaseSurface(&rt);
    DDReleaseSurface(&sd);
}

TEST(GfxBlits, ProcessorPathFor565BackBufferAndSystemSources)
{
    cModeEnv env(eMode::D3D16, 0); // full screen: the back buffer is 5-6-5
    ASSERT_TRUE(env.Ok());
    ASSERT_EQ(PixelsOf(&BackBuffer)->fmt, platform::ePixelFormat::R5G6B5);
    env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, {0, 1, 0, 2, 3, 0, 5, 0}));
    DDSURFACEDATA sys;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sys, "bmp\\key.bmp", 1, 16, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0), 0);
    DDFillSurface(&BackBuffer, 6);
    DDBlt(&BackBuffer, 0, 0, 4, 2, &sys, 0, 0, 1);
    EXPECT_EQ(RawAt(&BackBuffer, 0, 0), 0u);      // transparent: skipped
    EXPECT_EQ(RawAt(&BackBuffer, 1, 0), 0xF800u); // red, 1-5-5-5 to 5-6-5
    EXPECT_EQ(RawAt(&BackBuffer, 3, 0), 0x07C0u); // green doubled: 31 -> 62
    // Inside an open batch a processor-path blit is drawn at once.
    DDBeginBatch(0);
    DDBlt(&BackBuffer, 10, 0, 4, 2, &sys, 0, 0, 1);
    EXPECT_EQ(RawAt(&BackBuffer, 11, 0), 0xF800u);
    DDEndBatch();
    EXPECT_TRUE(DDLastBatchRuns().empty());
    DDReleaseSurface(&sys);
}

TEST(GfxBatch, RunsAndOrder)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    env.Folder().WriteFile("bmp/A.bmp", IndexedBmp(4, 4, std::vector<uint32_t>(16, 1)));
    env.Folder().WriteFile("bmp/B.bmp", IndexedBmp(4, 4, std::vector<uint32_t>(16, 2)));
    DDSURFACEDATA a, b, rt;
    ASSERT_EQ(DDCreateSurfaceFromFile(&a, "bmp\\a.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_EQ(DDCreateSurfaceFromFile(&b, "bmp\\b.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&rt, 16, 16, 0, 0, 0, nullptr, 0));
    using tRuns = std::vector<std::pair<DDSURFACEDATA*, int32_t>>;

    DDBeginBatch(0);
    DDEndBatch();
    EXPECT_FALSE(DDBatchOpen());
    EXPECT_TRUE(DDLastBatchRuns().empty());

    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    EXPECT_NE(RgbAt(&BackBuffer, 0, 0), 0xFF0000u); // queued, not drawn yet
    DDEndBatch();
    EXPECT_EQ(DDLastBatchRuns(), (tRuns{{&a, 1}, {&b, 1}, {&a, 1}}));
    EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), 0xFF0000u); // call order: A last

    DDBeginBatch(1);
    DDBatchRegisterSurface(&b);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(DDLastBatchRuns(), (tRuns{{&a, 2}, {&b, 1}}));
    EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), 0x00FF00u); // registered picture drawn after the rest

    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDSetDrawColor(0xFF808080);
    DDBlt(&BackBuffer, 4, 0, 4, 4, &a, 0, 0, 1);
    DDResetDrawColor();
    DDBlt(&rt, 0, 0, 4, 4, &a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(DDLastBatchRuns(), (tRuns{{&a, 1}, {&a, 1}, {&a, 1}}));
    EXPECT_EQ(RgbAt(&BackBuffer, 5, 0), 0x800000u); // the state queued with the blit

    // Keys stay unique past 100,000 records: every unregistered blit still precedes the registered one.
    DDBeginBatch(1);
    DDBatchRegisterSurface(&b);
    DDBlt(&BackBuffer, 0, 0, 1, 1, &b, 0, 0, 1);
    for (int i = 0; i < 100001; ++i) DDBlt(&BackBuffer, 0, 0, 1, 1, &a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(DDLastBatchRuns(), (tRuns{{&a, 100001}, {&b, 1}}));

    for (DDSURFACEDATA* sd : {&a, &b, &rt}) DDReleaseSurface(sd);
}

// A surface whose texture could not be made (created again at a size the
// device no longer takes: it keeps its old size) draws nothing, inside a batch
// or alone, tinted, translucent or turned; the rest of the batch is drawn.
TEST(GfxBatch, ASurfaceWithoutItsTextureDrawsNothing)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    env.Folder().WriteFile("bmp/B.bmp", IndexedBmp(4, 4, std::vector<uint32_t>(16, 2)));
    DDSURFACEDATA gone, b;
    ASSERT_EQ(DDCreateSurfaceFromFile(&b, "bmp\\b.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&gone, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    platform::VideoFacts().nMaxTextureWidth = 2;
    EXPECT_FALSE(DDCreateSurface(&gone, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_NE(gone.lpDT, nullptr);
    ASSERT_EQ(gone.lpDT->lpTexture, nullptr);
    ASSERT_EQ(gone.nWidth, 4);
    DDFillSurface(&BackBuffer, 1);
    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &gone, 0, 0, 1);
    DDBlt(&BackBuffer, 8, 0, 4, 4, &b, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(DDLastBatchRuns(), (std::vector<std::pair<DDSURFACEDATA*, int32_t>>{{&b, 1}}));
    EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), 0xFF0000u);
    EXPECT_EQ(RgbAt(&BackBuffer, 8, 0), 0x00FF00u);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &gone, 0, 0, 1);
    EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), 0xFF0000u);
    const struct {
        const char* szName;
        std::function<void()> draw;
    } kQuads[] = {
        {"tinted", [&] { DDBltBlendColor(&BackBuffer, 0, 0, 4, 4, &gone, 0, 0, 1, WorkPalette, BlendTable, 2, 1); }},
        {"translucent", [&] { DDBltAlpha(&BackBuffer, 0, 0, 4, 4, &gone, 0, 0, 1, BlendTable, 0); }},
        {"turned", [&] { DDRotateBlt(&BackBuffer, 2, 2, 4, 4, 2, 2, 90, &gone, 0, 0, 1); }},
    };
    for (const auto& q : kQuads) {
        DDFillSurface(&BackBuffer, 1);
        q.draw();
        EXPECT_EQ(RgbAt(&BackBuffer, 1, 1), 0xFF0000u) << q.szName;
    }
    DDReleaseSurface(&gone);
    DDReleaseSurface(&b);
}

TEST(GfxBatch, DirectDrawDrawsAtOnce)
{
    cModeEnv env(eMode::DD32);
    ASSERT_TRUE(env.Ok());
    env.Folder().WriteFile("bmp/A.bmp", IndexedBmp(4, 4, std::vector<uint32_t>(16, 1)));
    DDSURFACEDATA a;
    ASSERT_EQ(DDCreateSurfaceFromFile(&a, "bmp\\a.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    DDBeginBatch(1);
    DDBatchRegisterSurface(&a);
    EXPECT_FALSE(DDBatchOpen());
    DDBlt(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), 0xFF0000u);
    DDEndBatch();
    DDReleaseSurface(&a);
}

// ---------------------------------------------------------------- golden scene
// Plain, clipped, scaled, mirrored, tinted, alpha and opaque blits onto a
// 192 x 128 target; compared with a reviewed image per mode.
std::vector<uint32_t> RenderScene(eMode m, cModeEnv& env)
{
    env.Folder().WriteFile("bmp/Sprite.bmp", IndexedBmp(32, 32, SpriteIndices()));
    env.Folder().WriteFile("bmp/Sheet.bmp", IndexedBmp(64, 16, SheetIndices()));
    DDSURFACEDATA target, sprite, sheet, view, sysSprite;
    EXPECT_TRUE(DDCreateSurface(&target, 192, 128, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    EXPECT_EQ(DDCreateSurfaceFromFile(&sprite, "bmp\\sprite.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(DDCreateSurfaceFromFile(&sheet, "bmp\\sheet.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(DDCreateSurfaceFromFile(&view, "bmp\\sheet.bmp", 1, Bpp(m), 0, 0, IsD3D(m) ? &sheet : nullptr, 0, 32, 0, 0), 0);
    EXPECT_EQ(DDCreateSurfaceFromFile(&sysSprite, "bmp\\sprite.bmp", 1, Bpp(m), 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0), 0);
    // Checked background so that keys and alpha show.
    for (int y = 0; y < 128; y += 16)
        for (int x = 0; x < 192; x += 16) DDBoxFill(&target, x, y, 16, 16, ((x + y) / 16) % 2 ? 100 : 140);
    DDBlt(&target, 4, 4, 32, 32, &sprite, 0, 0, 1);                       // plain, keyed
    DDBlt(&target, 40, 4, 32, 32, &sprite, 0, 0, 0);                      // opaque copy of a keyed picture
    DDBlt(&target, -12, 44, 32, 32, &sprite, 0, 0, 1);                    // clipped left
    DDBlt(&target, 176, 110, 32, 32, &sprite, 0, 0, 1);                   // clipped right and bottom
    DDStretchBlt(&target, 76, 4, 48, 24, &sprite, 0, 0, 32, 32, 1);       // scaled
    DDStretchBlt(&target, 128, 4, 16, 40, &sprite, 4, 4, 24, 24, 1);      // scaled the other way
    DDBlt(&target, 28, 80, 64, 16, &sheet, 0, 0, 1);                      // sheet as it is
    DDBlt(&target, 28, 100, 32, 16, &view, 0, 0, 1);                      // mirror view, cell 0
    DDBlt(&target, 60, 100, 32, 16, &view, 32, 0, 1);                     // mirror view, cell 1
    const int32_t tint[2] = {int32_t(0xFFFF8040), 4};
    DDBltModulate(&target, 100, 44, 32, 32, &sprite, 0, 0, 1, tint);       // tinted
    DDSetDrawColor(0x80FFFFFF);
    DDSetAlphaOp(platform::TOP_MODULATE);
    DDBlt(&target, 140, 44, 32, 32, &sprite, 0, 0, 1);                    // half transparent
    DDResetDrawColor();
    DDResetAlphaOp();
    DDBlt(&target, 100, 84, 32, 32, &sysSprite, 0, 0, 1);                 // source in system memory
    if (IsD3D(m)) DDStretchBlt(&target, 140, 84, 32, 32, &sprite, 32, 0, -32, 32, 1); // mirrored by size
    std::vector<uint32_t> out(192 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) out[size_t(y) * 192 + x] = 0xFF000000u | RgbAt(&target, x, y);
    for (DDSURFACEDATA* sd : {&target, &sprite, &sheet, &view, &sysSprite}) DDReleaseSurface(sd);
    return out;
}

TEST(GfxGolden, SceneMatchesReviewedImagePerMode)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        std::vector<uint32_t> pixels = RenderScene(m, env);
        std::string path = std::string(TARNWICK_GOLDEN) + "/gfx/scene_" + ModeName(m) + ".png";
        std::ifstream f(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        if (bytes.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
            std::vector<uint8_t> png;
            ASSERT_TRUE(platform::EncodePng(pixels.data(), 192, 128, png));
            std::ofstream o(path, std::ios::binary);
            o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            ADD_FAILURE() << "wrote " << path << ": review it by eye, then keep it";
            continue;
        }
        platform::tImage img;
        std::string why;
        ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
        ASSERT_EQ(img.nWidth, 192);
        ASSERT_EQ(img.nHeight, 128);
        size_t nDiff = 0;
        for (size_t i = 0; i < pixels.size(); ++i) nDiff += pixels[i] != img.vPixels[i];
        EXPECT_EQ(nDiff, 0u) << ModeName(m);
    }
}

} // namespace
