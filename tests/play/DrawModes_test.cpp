// The 17 draw modes of characters, a giant, a turning giant, a scaled picture
// and a framed message window in Japanese, drawn headless onto the back buffer in Direct3D
// 32-bit and DirectDraw 16-bit and compared with reviewed pictures
// (TARNWICK_UPDATE_GOLDEN=1 rewrites them).
// The effects stand still at a chosen value: the test's stepper never ends them.
#include "gfx/GfxTestEnv.h"
#include "objects/ObjTestWorld.h"

#include "gfx/Surface.h"
#include "objects/Chara.h"
#include "objects/CharaDraw.h"
#include "gfx/Font.h"
#include "play/Messages.h"
#include "play/Pictures.h"
#include "platform/image.h"
#include "project/EffectDef.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "gfx/Present.h"

#include <cstring>
#include <fstream>
#include <iterator>

using namespace gfx_test;

namespace {

// A 64 x 32 character sheet (8-bit, the test palette): cell 0 a framed face,
// cell 1 its colours swapped; the corners transparent (entry 0).
std::string SheetBmp()
{
    std::vector<uint32_t> table(256), px(64 * 32, 0);
    for (int i = 0; i < 256; ++i) table[size_t(i)] = TestPaletteRgb(i);
    for (int c = 0; c < 2; ++c) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int dx = x - 16, dy = y - 16;
                uint32_t v = 0;
                if (dx * dx + dy * dy < 15 * 15) v = c ? 2 : 1;         // the face
                if (dx * dx + dy * dy < 15 * 15 && y >= 10 && y < 14 && (x / 4 == 2 || x / 4 == 5)) v = 5; // eyes
                if (y >= 20 && y < 23 && x >= 10 && x < 22) v = 6;        // mouth
                if (x < 3 && y < 30) v = 3;                               // a bar on the left: shows the facing
                if (y == 31 && x < 32) v = 4;                             // the ground line
                px[size_t(y) * 64 + size_t(c * 32 + x)] = v;
            }
        }
    }
    return WriteBmp(64, 32, 8, table, px);
}

// A 40 x 24 picture: stripes of three colours.
std::string PictureBmp()
{
    std::vector<uint32_t> table(256), px(40 * 24, 0);
    for (int i = 0; i < 256; ++i) table[size_t(i)] = TestPaletteRgb(i);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) px[size_t(y) * 40 + size_t(x)] = (x + y) % 12 < 4 ? 1u : (x + y) % 12 < 8 ? 4u : 0u;
    return WriteBmp(40, 24, 8, table, px);
}

int32_t NeverEnds(cCharaEffect&) { return 0; }

struct tModeCase {
    int32_t nKind;
    double dValue;
    int32_t nSlot4;
    int32_t nSlot5;
};

// Values in the middle of each kind's range.
const tModeCase kCases[] = {
    {0, 0, 0, 0},   {1, 6, 0, 0},    {2, 4, 4, 0},   {3, 4, 4, 0},  {4, 4, 2, 2},  {5, 4, 2, 2},
    {6, 0, 0, 0},   {7, 30, 0, 0},   {8, 45, 0, 0},  {9, 24, 0, 0}, {10, 12, 2, 0}, {11, 48, 0, 0},
    {12, 40, 4, 0}, {13, 2, 3, 0},   {14, 0, 0, 0},  {15, 4, 0, 0}, {16, 2, 0, 0},
};

std::vector<uint32_t> RenderModes(eMode m, cModeEnv& env)
{
    env.Folder().WriteFile("bmp/Character1.bmp", SheetBmp());
    env.Folder().WriteFile("bmp/Mark.bmp", SheetBmp());
    env.Folder().WriteFile("bmp/picture/Stripes.bmp", PictureBmp());
    InitSurfaceDescs();
    const int32_t nBpp = Bpp(m);
    for (int32_t n : {4, 5, 22, 23, 43, 44}) {
        const cSurfaceDesc& d = Desc_Fixed[n];
        const bool bMirror = n == 5 || n == 23;
        EXPECT_EQ(DDCreateSurfaceFromFile(&Off_Fixed[n], n == FIX_MARK || n == FIX_MARK + 1 ? "bmp\\Mark.bmp"
                                                                                            : "bmp\\Character1.bmp",
                                          1, nBpp, d.nMemoryType, d.nDTMemoryType, nullptr, 0, bMirror ? 32 : 0, 0, 0),
                  0)
            << n;
    }
    for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) {
        const cSurfaceDesc& d = Desc_Fixed[n];
        EXPECT_TRUE(DDCreateSurface(&Off_Fixed[n], d.nWidth, d.nHeight, d.bTrans, d.nMemoryType, d.nDTMemoryType, nullptr,
                                    0))
            << n;
    }
    SelectSheetSurfaces(0);
    SetCharaEffectStep(NeverEnds);
    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 16);

    cObjTestWorld t;
    std::vector<cCharaEffectDef> vDefs(std::size(kCases) + 1);
    auto Place = [&](cChara& c, int32_t x, int32_t y, int32_t nScale) {
        c.m_Def.m_nGraphicKind = 1;
        c.m_Def.m_nScale = static_cast<int8_t>(nScale);
        c.m_nGraphic = 0;
        c.m_nFacing = 0;
        c.m_dX = x;
        c.m_dY = y;
        c.m_nDrawW = c.m_nBoxW = 32 * nScale;
        c.m_nDrawH = c.m_nBoxH = 32 * nScale;
        c.m_nBaseDrawW = c.m_nBaseBoxW = 32;
        c.m_nBaseDrawH = c.m_nBaseBoxH = 32;
    };
    size_t i = 0;
    for (const tModeCase& k : kCases) {
        cChara& c = t.world.m_Charas.Emplace(t.world);
        Place(c, 40 + static_cast<int32_t>(i % 6) * 96, 40 + static_cast<int32_t>(i / 6) * 96, 1);
        cCharaEffectDef& def = vDefs[i];
        def.m_nKind = k.nKind;
        def.m_nParam[1] = 4;
        def.m_nParam[3] = k.nSlot4;
        def.m_nParam[4] = k.nSlot5;
        if (k.nKind != 0) {
            c.m_Effect.m_nNumber = 1;
            c.m_Effect.m_pDef = &def;
            c.m_Effect.m_dValue = k.dValue;
            c.m_Effect.m_nWork[1] = k.nKind == 6 ? 1 : 0; // the blink shown, the half transparency shown
        }
        c.Draw(&BackBuffer, 1);
        ++i;
    }
    // A giant at scale 2, facing right, with the overlay sign stretched over it.
    cChara& g = t.world.m_Charas.Emplace(t.world);
    Place(g, 40 + 5 * 96, 40 + 2 * 96, 2);
    g.m_nFacing = 1;
    g.m_Def.m_bMarkShown = 1;
    g.m_Def.m_nMarkIcon = 0;
    g.Draw(&BackBuffer, 1);
    // A giant in the first turn, at 30 degrees (under DirectDraw through the
    // square work area): turned about the centre of its draw rectangle.
    cChara& turner = t.world.m_Charas.Emplace(t.world);
    Place(turner, 40 + 5 * 96, 40 + 3 * 96 + 8, 2);
    cCharaEffectDef& turn = vDefs.back();
    turn.m_nKind = 7;
    turn.m_nParam[1] = 4;
    turner.m_Effect.m_nNumber = 1;
    turner.m_Effect.m_pDef = &turn;
    turner.m_Effect.m_dValue = 30;
    turner.Draw(&BackBuffer, 1);
    // A picture at 150 percent, behind nothing.
    cPictureList pictures;
    pictures.ReleasePictures();
    cPicture pic;
    pic.Setup(1, 3, 1, 12, 0, 0, 40, 24, 1, 0, 150, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(pictures.Add(pic, "bmp\\picture\\Stripes.bmp", -1, 0), 1);
    pictures.DrawAll(&BackBuffer, 0, 1, t.world);
    // A framed message window in Japanese, in font 1 (16 dots, white, a frame of colour 2).
    cFontDesc desc;
    std::strcpy(desc.szFace, "\x82l\x82r \x83S\x83V\x83" "b\x83N"); // ＭＳ ゴシック
    desc.nHeight = 16;
    desc.nCharPitch = desc.nLinePitch = 16;
    desc.nColor = 5;
    desc.nFrameThickness = 1;
    desc.nFrameColor = 2;
    desc.nWindowPicture = desc.nGlyphPicture = -1;
    EXPECT_EQ(DDCreateFonts(&Fonts[1], &desc, 1), 1);
    t.world.m_StageVars.assign(cPlayWorld::kStageVars, 0);
    t.world.m_StageVars.At(3) = 7;
    cMessageList messages;
    cMessageSetup setup;
    setup.m_nKind = 1;
    // "ようこそ！" then "HP #S3" with the stage variable put in.
    setup.m_strTemplate = "\x82\xE6\x82\xA4\x82\xB1\x82\xBB\x81\x49\nHP #S3_2Z";
    setup.m_bSubstitute = 1;
    setup.m_bFrame = 1;
    setup.m_nPlacement = 7;
    setup.m_nBlockX = 12;
    setup.m_nBlockY = 11;
    setup.m_nDisplayMode = 1;
    EXPECT_NE(messages.Show(setup, 0, 0, t.world), 0);
    messages.UpdateAll(&BackBuffer, 1, t.world);
    if (IsD3D(m)) DDEndScene();

    std::vector<uint32_t> out(640 * 440);
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 640; ++x) out[size_t(y) * 640 + size_t(x)] = 0xFF000000u | RgbAt(&BackBuffer, x, y);
    pictures.ReleasePictures();
    messages.Clear();
    ReleaseMessageSurfaces();
    Fonts[1].Release();
    SetCharaEffectStep(nullptr);
    for (int32_t n : {4, 5, 22, 23, 43, 44}) DDReleaseSurface(&Off_Fixed[n]);
    for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) DDReleaseSurface(&Off_Fixed[n]);
    return out;
}

TEST(DrawModesGolden, CharactersInEveryDrawMode)
{
    for (eMode m : {eMode::D3D32, eMode::DD16}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        std::vector<uint32_t> pixels = RenderModes(m, env);
        const std::string path = std::string(TARNWICK_GOLDEN) + "/play/drawmodes_" + ModeName(m) + ".png";
        std::ifstream f(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        if (bytes.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
            std::vector<uint8_t> png;
            ASSERT_TRUE(platform::EncodePng(pixels.data(), 640, 440, png));
            std::ofstream o(path, std::ios::binary);
            o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            ADD_FAILURE() << "wrote " << path << ": review it by eye, then keep it";
            continue;
        }
        platform::tImage img;
        std::string why;
        ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
        ASSERT_EQ(img.nWidth, 640);
        ASSERT_EQ(img.nHeight, 440);
        size_t nDiff = 0;
        for (size_t k = 0; k < pixels.size(); ++k) nDiff += pixels[k] != img.vPixels[k];
        EXPECT_EQ(nDiff, 0u) << ModeName(m);
    }
}

// Modes 12, 15 and 16 under Direct3D go through the second work surface when
// the colour flag is set or the virtual back buffer is on. Untinted, that
// gives the pixels of the direct drawing; tinted, the reviewed picture.
int32_t TintEntry(int32_t n, int32_t& nColour, int32_t& nOp)
{
    if (n != 1) return 0;
    nColour = static_cast<int32_t>(0xFF60A0FFu);
    nOp = 4; // modulate
    return 1;
}

std::vector<uint32_t> RenderPixelModes(cModeEnv& env, bool bVirtual, bool bTint)
{
    env.Folder().WriteFile("bmp/Character1.bmp", SheetBmp());
    InitSurfaceDescs();
    for (int32_t n : {4, 5, 22, 23}) {
        const cSurfaceDesc& d = Desc_Fixed[n];
        EXPECT_EQ(DDCreateSurfaceFromFile(&Off_Fixed[n], "bmp\\Character1.bmp", 1, 32, d.nMemoryType,
                                          d.nDTMemoryType, nullptr, 0, n == 5 || n == 23 ? 32 : 0, 0, 0),
                  0);
    }
    for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) {
        const cSurfaceDesc& d = Desc_Fixed[n];
        EXPECT_TRUE(DDCreateSurface(&Off_Fixed[n], d.nWidth, d.nHeight, d.bTrans, d.nMemoryType, d.nDTMemoryType,
                                    nullptr, 0));
    }
    SelectSheetSurfaces(0);
    SetCharaEffectStep(NeverEnds);
    SetBlinkColourSource(TintEntry);
    SystemData = cSystemData();
    SystemData.m_DrawSwitch287 = 1;
    if (bVirtual) DDSetVirBackBuffer(1);
    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 16);
    cObjTestWorld t;
    const tModeCase kPixelCases[] = {{12, 40, 4, 0}, {15, 4, 0, 0}, {16, 2, 0, 0}};
    std::vector<cCharaEffectDef> vDefs(std::size(kPixelCases));
    for (size_t i = 0; i < std::size(kPixelCases); ++i) {
        const tModeCase& k = kPixelCases[i];
        cChara& c = t.world.m_Charas.Emplace(t.world);
        c.m_Def.m_nGraphicKind = 1;
        c.m_Def.m_bInvincible = bTint ? 1 : 0;
        c.m_Def.m_nColourVariation = 1;
        c.m_dX = 40 + 96 * static_cast<int32_t>(i);
        c.m_dY = 40;
        c.m_nDrawW = c.m_nBoxW = c.m_nBaseDrawW = c.m_nBaseBoxW = 32;
        c.m_nDrawH = c.m_nBoxH = c.m_nBaseDrawH = c.m_nBaseBoxH = 32;
        vDefs[i].m_nKind = k.nKind;
        vDefs[i].m_nParam[3] = k.nSlot4;
        c.m_Effect.m_nNumber = 1;
        c.m_Effect.m_pDef = &vDefs[i];
        c.m_Effect.m_dValue = k.dValue;
        c.Draw(&BackBuffer, 1);
    }
    std::vector<uint32_t> out(320 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) out[size_t(y) * 320 + size_t(x)] = 0xFF000000u | RgbAt(&BackBuffer, x, y);
    if (bVirtual) DDSetVirBackBuffer(0);
    DDEndScene();
    SetCharaEffectStep(nullptr);
    SetBlinkColourSource(nullptr);
    SystemData = cSystemData();
    for (int32_t n : {4, 5, 22, 23}) DDReleaseSurface(&Off_Fixed[n]);
    for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) DDReleaseSurface(&Off_Fixed[n]);
    return out;
}

TEST(DrawModesGolden, PixelModesThroughTheSecondWorkSurface)
{
    std::vector<uint32_t> direct, virt, tinted;
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        direct = RenderPixelModes(env, false, false);
    }
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        virt = RenderPixelModes(env, true, false);
    }
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        tinted = RenderPixelModes(env, false, true);
    }
    size_t nDiff = 0;
    for (size_t k = 0; k < direct.size(); ++k) nDiff += direct[k] != virt[k];
    EXPECT_EQ(nDiff, 0u);
    // The tint reaches the three pictures (the faces alone are about 700 dots each).
    size_t nTinted = 0;
    for (size_t k = 0; k < direct.size(); ++k) nTinted += direct[k] != tinted[k];
    EXPECT_GT(nTinted, 1500u);
    const std::string path = std::string(TARNWICK_GOLDEN) + "/play/pixel_modes_tinted_D3D32.png";
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    if (bytes.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(platform::EncodePng(tinted.data(), 320, 120, png));
        std::ofstream o(path, std::ios::binary);
        o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        ADD_FAILURE() << "wrote " << path << ": review it by eye, then keep it";
        return;
    }
    platform::tImage img;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
    ASSERT_EQ(img.nWidth * img.nHeight, 320 * 120);
    nDiff = 0;
    for (size_t k = 0; k < tinted.size(); ++k) nDiff += tinted[k] != img.vPixels[k];
    EXPECT_EQ(nDiff, 0u);
}

} // namespace
