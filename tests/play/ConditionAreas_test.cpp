// The test display of area conditions: the colour step and palette index, and
// a reviewed picture of every area kind drawn over a blank screen in Direct3D
// 32-bit and DirectDraw 8-bit (TARNWICK_UPDATE_GOLDEN=1 rewrites the pictures).
#include "gfx/GfxTestEnv.h"
#include "objects/ObjTestWorld.h"

#include "gfx/Fill.h"
#include "gfx/Shape.h"
#include "gfx/Surface.h"
#include "objects/Chara.h"
#include "objects/CharaDraw.h"
#include "objects/ConditionAreas.h"
#include "platform/image.h"
#include "project/FixedTables.h"
#include "project/Globals.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace gfx_test;

namespace {

TEST(ConditionAreas, ColourStepAndPaletteIndex)
{
    // The step runs 0..31 and wraps; it stands with the palette blink.
    struct {
        int32_t nStep, bBlink, nNext;
    } const kSteps[] = {{0, 0, 1}, {7, 0, 8}, {30, 0, 31}, {31, 0, 0}, {5, 1, 5}, {31, 1, 31}};
    for (const auto& k : kSteps)
        EXPECT_EQ(NextAreaColourStep(k.nStep, k.bBlink), k.nNext) << k.nStep << " " << k.bBlink;
    // 208 + 4 x colour, plus step / 8 unless the palette blinks; a colour
    // number outside the editor's 0..7 names the entry it reaches.
    struct {
        int32_t nColour, nStep, bBlink, nIndex;
    } const kColours[] = {
        {0, 0, 0, 208},  {0, 7, 0, 208},  {0, 8, 0, 209},  {0, 31, 0, 211}, {3, 16, 0, 222},
        {7, 24, 0, 239}, {7, 31, 1, 236}, {2, 20, 1, 216}, {9, 0, 0, 244},  {-1, 8, 0, 205},
        {11, 31, 0, 255}, {12, 0, 0, 256},
    };
    for (const auto& k : kColours)
        EXPECT_EQ(AreaColour(k.nColour, k.nStep, k.bBlink), k.nIndex) << k.nColour << " " << k.nStep;
}

cCond AreaCond(int32_t nMeasure, int32_t nHalfBlocks, int32_t nDots, int32_t nColour, int32_t nDisplay = 1)
{
    cCond c;
    c.m_nKind = 7;
    c.m_nLeftKind = static_cast<int8_t>(nDisplay);
    c.m_nMeasure = static_cast<int8_t>(nMeasure);
    c.m_nValue = nHalfBlocks;
    c.m_nRightIndex = static_cast<int16_t>(nDots);
    c.m_nItem = static_cast<int8_t>(nColour);
    return c;
}

struct cAreaScene {
    cObjTestWorld t;
    cChara& Add(int32_t x, int32_t y, int32_t nFacing)
    {
        cChara& c = t.world.m_Charas.Emplace(t.world);
        c.m_dX = x;
        c.m_dY = y;
        c.m_nBoxW = c.m_nDrawW = c.m_nBaseBoxW = c.m_nBaseDrawW = 32;
        c.m_nBoxH = c.m_nDrawH = c.m_nBaseBoxH = c.m_nBaseDrawH = 32;
        c.m_dRight = x + 31;
        c.m_dBottom = y + 31;
        c.m_nFacing = nFacing;
        c.m_bActive = 1;
        c.m_nControl = 1;
        c.UpdateScreenRect();
        t.world.m_Layers.At(1).push_back(&c);
        return c;
    }
};

// Every kind and every rule of the display. Hand-worked edges (JudgeRange on
// the draw rectangle): A both sides 16 from x 40, width 32: x 24 and 88.
// B in front of a character facing left, 40 dots: x 100 and 156. C above and
// below 24 from y 40: y 16 and 96 (from a flow). D kind 5 facing right: above
// only, 8 from y 400: y 392 and 416. E a circle of 40 about (316, 216); F one of
// 100 about (496, 216), stretched from the work circle under Direct3D.
void BuildAreas(cAreaScene& s)
{
    s.Add(40, 200, 0).m_Def.m_vCond.push_back(AreaCond(0, 1, 0, 0));
    s.Add(140, 300, 0).m_Def.m_vCond.push_back(AreaCond(1, 2, 8, 1));
    cChara& c = s.Add(200, 40, 0);
    c.m_Def.m_vFlow.assign(1, cFlow{});
    c.m_Def.m_vFlow[0].m_vCond.push_back(AreaCond(3, 1, 8, 2));
    s.Add(560, 400, 1).m_Def.m_vCond.push_back(AreaCond(5, 0, 8, 3));
    s.Add(300, 200, 0).m_Def.m_vCond.push_back(AreaCond(6, 2, 8, 4));
    s.Add(480, 200, 1).m_Def.m_vCond.push_back(AreaCond(6, 6, 4, 5));
    // Not shown: test play only, display off, a kind-4 condition, an
    // inactive character without the option, a transparent one without it, a
    // latched stay-on character's own conditions, a dying one, one off screen.
    s.Add(20, 440, 0).m_Def.m_vCond.push_back(AreaCond(0, 0, 4, 6, 2));
    s.Add(60, 440, 0).m_Def.m_vCond.push_back(AreaCond(0, 0, 4, 6, 0));
    cCond k4 = AreaCond(0, 0, 4, 6);
    k4.m_nKind = 4;
    s.Add(100, 440, 0).m_Def.m_vCond.push_back(k4);
    cChara& inactive = s.Add(140, 440, 0);
    inactive.m_bActive = 0;
    inactive.m_Def.m_vCond.push_back(AreaCond(3, 0, 4, 6));
    cChara& clear = s.Add(180, 440, 0);
    clear.m_Def.m_bItemIconHidden = 1;
    clear.m_Def.m_vCond.push_back(AreaCond(3, 0, 4, 6));
    cChara& latched = s.Add(220, 440, 0);
    latched.m_Def.m_bStayOn = 1;
    latched.m_bAppearLatched = 1;
    latched.m_Def.m_vCond.push_back(AreaCond(3, 0, 4, 6));
    cChara& dying = s.Add(260, 440, 0);
    dying.m_bDying = 1;
    dying.m_Def.m_vCond.push_back(AreaCond(3, 0, 4, 6));
    s.Add(700, 440, 0).m_Def.m_vCond.push_back(AreaCond(0, 0, 4, 6));
    // Shown by their options: inactive (right source) and transparent (right subject), colour 7.
    cChara& asked = s.Add(300, 120, 0);
    asked.m_bActive = 0;
    asked.m_Def.m_bItemIconHidden = 1;
    cCond both = AreaCond(4, 0, 12, 7);
    both.m_nRightSource = 1;
    both.m_nRightSubject = 1;
    asked.m_Def.m_vCond.push_back(both);
}

std::vector<uint32_t> RenderAreas(eMode m, int32_t nStep)
{
    InitSurfaceDescs();
    const cSurfaceDesc& d = Desc_Fixed[FIX_SCALE_WORK];
    EXPECT_TRUE(DDCreateSurface(&Off_Fixed[FIX_SCALE_WORK], d.nWidth, d.nHeight, d.bTrans, d.nMemoryType,
                                d.nDTMemoryType, nullptr, 0));
    SelectSheetSurfaces(0);
    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 6);
    cAreaScene s;
    BuildAreas(s);
    // The characters' own rectangles, for the eye.
    for (size_t i = 0; i < s.t.world.m_Charas.Size(); ++i) {
        const cChara& c = *s.t.world.m_Charas[i];
        DDBoxFrame(&BackBuffer, c.m_rcDraw.left, c.m_rcDraw.top, 32, 32, 1, 5);
    }
    int32_t nColourStep = nStep;
    DrawConditionAreas(&BackBuffer, s.t.world, 0, nColourStep);
    EXPECT_EQ(nColourStep, NextAreaColourStep(nStep, AreaPaletteBlink()));
    if (IsD3D(m)) DDEndScene();
    std::vector<uint32_t> out(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) out[size_t(y) * 640 + size_t(x)] = 0xFF000000u | RgbAt(&BackBuffer, x, y);
    DDReleaseSurface(&Off_Fixed[FIX_SCALE_WORK]);
    return out;
}

void EncodeOrCompare(const std::vector<uint32_t>& pixels, const std::string& strName)
{
    const std::string path = std::string(TARNWICK_GOLDEN) + "/play/" + strName + ".png";
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    auto write = [&](const std::string& to) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(platform::EncodePng(pixels.data(), 640, 480, png));
        std::ofstream o(to, std::ios::binary);
        o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    if (bytes.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
        write(path);
        ADD_FAILURE() << "wrote " << path << ": review it by eye, then keep it";
        return;
    }
    platform::tImage img;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
    ASSERT_EQ(img.nWidth, 640);
    ASSERT_EQ(img.nHeight, 480);
    size_t nDiff = 0;
    for (size_t i = 0; i < pixels.size(); ++i) nDiff += pixels[i] != img.vPixels[i];
    if (nDiff) {
        write(path + ".actual.png");
        ADD_FAILURE() << path << ": " << nDiff << " pixels differ; the actual picture is written beside it";
    }
}

TEST(ConditionAreasGolden, EveryKindInBothBackEnds)
{
    struct {
        eMode m;
        int32_t bPaletteBlink, nStep;
    } const kCases[] = {{eMode::D3D32, 0, 9}, {eMode::DD8, 1, 9}};
    for (const auto& k : kCases) {
        cModeEnv env(k.m);
        ASSERT_TRUE(env.Ok()) << ModeName(k.m);
        SystemData = cSystemData();
        SystemData.m_PaletteBlink = k.bPaletteBlink;
        const std::vector<uint32_t> px = RenderAreas(k.m, k.nStep);
        // Hand-worked edges of A (colour 0) and C (colour 2), at step 9 (+1)
        // or, 8-bit with the palette blink, the group's first entry.
        const int32_t nStepAdd = k.bPaletteBlink ? 0 : 1;
        auto At = [&](int x, int y) { return px[size_t(y) * 640 + size_t(x)] & 0xFFFFFF; };
        const uint32_t dwA = TestPaletteRgb(208 + nStepAdd), dwC = TestPaletteRgb(216 + nStepAdd);
        EXPECT_EQ(At(24, 10), dwA) << ModeName(k.m);
        EXPECT_EQ(At(88, 470), dwA) << ModeName(k.m);
        EXPECT_EQ(At(600, 16), dwC) << ModeName(k.m);
        EXPECT_EQ(At(5, 96), dwC) << ModeName(k.m);
        // No area of the colour group 6 (the areas that must not show) anywhere.
        size_t nHidden = 0;
        for (uint32_t p : px)
            for (int i = 232; i < 236; ++i) nHidden += (p & 0xFFFFFF) == TestPaletteRgb(i);
        EXPECT_EQ(nHidden, 0u) << ModeName(k.m);
        // The inactive transparent character that asks for its area: kind 4 facing left, 12 above y 120.
        EXPECT_EQ(At(620, 108), TestPaletteRgb(236 + nStepAdd)) << ModeName(k.m);
        EncodeOrCompare(px, std::string("condition_areas_") + ModeName(k.m));
    }
    SystemData = cSystemData();
}

} // namespace
