// The world map's chips, event icons and sea; the pictures the demo's stages
// name: two background layers, a picture and two effect strips.
#include "Art.h"
#include "ArtShared.h"
#include "Canvas.h"
#include "Palette.h"
#include "PixelFont.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// ---- map chips ------------------------------------------------------------------

void GrassChip(cPen& pen, int nSeed)
{
    pen.Rect(0, 0, 32, 32, Pal(kGreen, 9));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int n = Noise(x, y, nSeed);
            if (n < 20) pen.Px(x, y, Pal(kGreen, 8));
            else if (n > 240) pen.Px(x, y, Pal(kGreen, 11));
        }
    for (int i = 0; i < 3; ++i) { // tufts
        int x = 4 + Noise(i, 7, nSeed) % 24, y = 4 + Noise(i, 9, nSeed) % 24;
        pen.Px(x, y, Pal(kGreen, 12));
        pen.Px(x - 1, y + 1, Pal(kGreen, 12));
        pen.Px(x + 1, y + 1, Pal(kGreen, 12));
    }
}

void WaterChip(cPen& pen)
{
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pen.Px(x, y, Pal(kSky, Dither(7.5 + 0.8 * std::sin((x + y) * kPi / 16), x, y)));
    for (int i = 0; i < 2; ++i) { // wave marks
        int x = 6 + i * 14, y = 8 + i * 12;
        pen.Rect(x, y, 5, 1, Pal(kSky, 13));
        pen.Px(x - 1, y + 1, Pal(kSky, 13));
        pen.Px(x + 5, y + 1, Pal(kSky, 13));
    }
}

void SandChip(cPen& pen)
{
    pen.Rect(0, 0, 32, 32, Pal(kGold, 13));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (Noise(x, y, 11) < 24) pen.Px(x, y, Pal(kBrown, 12));
}

// A sandy road from the centre to each side whose flag is set (1 left,
// 2 right, 4 up, 8 down).
void Road(cPen& pen, int nSides)
{
    const uint8_t road = Pal(kBrown, 12), edge = Pal(kBrown, 9);
    auto band = [&](int x, int y, int w, int h) {
        pen.Rect(x - 1, y - 1, w + 2, h + 2, edge);
    };
    if (nSides & 1) band(0, 10, 16, 12);
    if (nSides & 2) band(16, 10, 16, 12);
    if (nSides & 4) band(10, 0, 12, 16);
    if (nSides & 8) band(10, 16, 12, 16);
    pen.Round(9, 9, 14, 14, 3, edge);
    if (nSides & 1) pen.Rect(0, 10, 16, 12, road);
    if (nSides & 2) pen.Rect(16, 10, 16, 12, road);
    if (nSides & 4) pen.Rect(10, 0, 12, 16, road);
    if (nSides & 8) pen.Rect(10, 16, 12, 16, road);
    pen.Round(10, 10, 12, 12, 3, road);
    for (int i = 0; i < 6; ++i) { // pebbles
        int x = 10 + Noise(i, nSides, 3) % 12, y = 10 + Noise(nSides, i, 5) % 12;
        pen.Px(x, y, Pal(kBrown, 10));
    }
}

void TreeOn(cPen& pen, double cx, double cy, double r)
{
    pen.Rect(int(cx) - 1, int(cy), 3, int(r) + 2, Pal(kBrown, 5));
    pen.Ellipse(cx, cy, r, r * 0.9, Pal(kGreen, 6));
    pen.Ellipse(cx - r * 0.2, cy - r * 0.2, r * 0.7, r * 0.6, Pal(kGreen, 8));
    pen.Px(int(cx - r * 0.4), int(cy - r * 0.4), Pal(kGreen, 12));
}

void PaintChip(cPen& pen, int n)
{
    switch (n) {
    case kChipGrass: GrassChip(pen, 1); break;
    case kChipFlowers:
        GrassChip(pen, 2);
        for (int i = 0; i < 5; ++i) {
            int x = 4 + Noise(i, 1, 13) % 24, y = 4 + Noise(i, 2, 13) % 24;
            uint8_t c = i % 2 ? Pal(kPink, 12) : Pal(kGold, 14);
            pen.Px(x, y - 1, c);
            pen.Px(x - 1, y, c);
            pen.Px(x + 1, y, c);
            pen.Px(x, y + 1, c);
            pen.Px(x, y, kWhite);
        }
        break;
    case kChipRoadH: GrassChip(pen, 3); Road(pen, 1 | 2); break;
    case kChipRoadV: GrassChip(pen, 3); Road(pen, 4 | 8); break;
    case kChipRoadCross: GrassChip(pen, 3); Road(pen, 15); break;
    case kChipRoadDownRight: GrassChip(pen, 3); Road(pen, 2 | 8); break;
    case kChipRoadDownLeft: GrassChip(pen, 3); Road(pen, 1 | 8); break;
    case kChipRoadUpRight: GrassChip(pen, 3); Road(pen, 2 | 4); break;
    case kChipRoadUpLeft: GrassChip(pen, 3); Road(pen, 1 | 4); break;
    case kChipWater: WaterChip(pen); break;
    case kChipShore:
        WaterChip(pen);
        pen.Rect(0, 0, 32, 10, Pal(kGold, 13));
        for (int x = 0; x < 32; ++x) pen.Rect(x, 10, 1, 1 + (x / 4) % 2, Pal(kSky, 14));
        break;
    case kChipTree: GrassChip(pen, 4); TreeOn(pen, 16, 13, 10); pen.Outline(kInk); break;
    case kChipMountain:
        GrassChip(pen, 5);
        pen.Poly({{1, 30}, {16, 3}, {31, 30}}, Pal(kBrown, 7));
        pen.Poly({{16, 3}, {31, 30}, {20, 30}}, Pal(kBrown, 5));
        pen.Poly({{11, 12}, {16, 3}, {21, 12}, {18, 14}, {15, 11}, {13, 13}}, kWhite);
        break;
    case kChipSand: SandChip(pen); break;
    case kChipBridgeH:
        WaterChip(pen);
        pen.Rect(0, 8, 32, 16, Pal(kBrown, 8));
        for (int x = 0; x < 32; x += 6) pen.Rect(x, 8, 1, 16, Pal(kBrown, 5));
        pen.Rect(0, 7, 32, 2, Pal(kBrown, 4));
        pen.Rect(0, 23, 32, 2, Pal(kBrown, 4));
        break;
    case kChipBridgeV:
        WaterChip(pen);
        pen.Rect(8, 0, 16, 32, Pal(kBrown, 8));
        for (int y = 0; y < 32; y += 6) pen.Rect(8, y, 16, 1, Pal(kBrown, 5));
        pen.Rect(7, 0, 2, 32, Pal(kBrown, 4));
        pen.Rect(23, 0, 2, 32, Pal(kBrown, 4));
        break;
    case kChipForest:
        GrassChip(pen, 6);
        TreeOn(pen, 9, 9, 7);
        TreeOn(pen, 23, 12, 7);
        TreeOn(pen, 13, 22, 7);
        break;
    case kChipRoadEnd:
        GrassChip(pen, 3);
        pen.Ellipse(16, 16, 11, 11, Pal(kBrown, 9));
        pen.Ellipse(16, 16, 10, 10, Pal(kBrown, 12));
        break;
    case kChipHouse:
        GrassChip(pen, 7);
        pen.Rect(7, 15, 18, 13, Pal(kSkin, 13));
        pen.Poly({{4, 16}, {16, 5}, {28, 16}}, Pal(kRed, 8));
        pen.Rect(14, 20, 5, 8, Pal(kBrown, 5));
        pen.Rect(9, 18, 3, 3, Pal(kSky, 12));
        break;
    case kChipCastle:
        GrassChip(pen, 8);
        pen.Rect(6, 12, 20, 17, Pal(kStone, 11));
        for (int x = 6; x < 26; x += 5) pen.Rect(x, 9, 3, 3, Pal(kStone, 11));
        pen.Rect(13, 20, 6, 9, Pal(kStone, 4));
        pen.Rect(15, 2, 1, 8, Pal(kStone, 5));
        pen.Rect(16, 2, 5, 3, Pal(kRed, 9));
        break;
    default: break;
    }
}

// ---- map event icons ----------------------------------------------------------

void PaintEvent(cPen& pen, int nIcon, bool bCleared)
{
    switch (nIcon) {
    case kIconStage:
        pen.Ellipse(16, 18, 10, 8, Pal(kStone, 5)); // a round pad
        pen.Ellipse(16, 16, 10, 8, bCleared ? Pal(kBlue, 9) : Pal(kRed, 9));
        pen.Ellipse(16, 15, 6, 4.5, bCleared ? Pal(kBlue, 12) : Pal(kRed, 12));
        pen.Outline(kInk);
        if (bCleared) StarShape(pen, 16, 15, 6, 2.8, 0, Pal(kGold, 13));
        else pen.Ellipse(16, 15, 2.5, 2, kWhite);
        break;
    case kIconCastle:
        pen.Rect(5, 13, 22, 16, Pal(kStone, 11));
        for (int x = 5; x < 27; x += 6) pen.Rect(x, 9, 4, 4, Pal(kStone, 11));
        pen.Rect(12, 20, 8, 9, Pal(kStone, 4));
        pen.Ellipse(16, 20, 4, 4, Pal(kStone, 4));
        pen.Rect(15, 1, 1, 9, Pal(kStone, 5));
        pen.Rect(16, 1, 7, 4, bCleared ? Pal(kGold, 11) : Pal(kPurple, 8));
        pen.Outline(kInk);
        break;
    case kIconTower:
        pen.Rect(10, 8, 12, 22, Pal(kStone, 10));
        pen.Poly({{8, 9}, {16, 0}, {24, 9}}, bCleared ? Pal(kGold, 10) : Pal(kBlue, 8));
        pen.Rect(14, 13, 4, 5, kInk);
        pen.Rect(13, 23, 6, 7, Pal(kBrown, 5));
        pen.Outline(kInk);
        break;
    case kIconHouse:
        pen.Rect(7, 15, 18, 14, Pal(kSkin, 13));
        pen.Poly({{3, 16}, {16, 4}, {29, 16}}, Pal(kGreen, 7));
        pen.Rect(14, 20, 5, 9, Pal(kBrown, 5));
        pen.Rect(9, 18, 3, 3, bCleared ? Pal(kGold, 14) : Pal(kBlue, 3));
        pen.Outline(kInk);
        break;
    case kIconGate:
        pen.Rect(3, 6, 5, 24, Pal(kStone, 9));
        pen.Rect(24, 6, 5, 24, Pal(kStone, 9));
        pen.Rect(3, 4, 26, 5, Pal(kStone, 11));
        if (!bCleared)
            for (int x = 10; x < 24; x += 4) pen.Rect(x, 9, 2, 21, Pal(kStone, 5));
        pen.Outline(kInk);
        break;
    case kIconBonus:
        StarShape(pen, 16, 16.5, bCleared ? 9 : 13, bCleared ? 4 : 6, 0, Pal(kGold, 11));
        pen.Outline(kInk);
        if (bCleared) Sparkle(pen, 26, 6, 3, kWhite);
        else Sparkle(pen, 16, 15, 2, kWhite);
        break;
    default: break;
    }
}

// ---- the sea behind the world map --------------------------------------------------

cCanvas SeaPicture()
{
    cCanvas c(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) c.Set(x, y, Pal(kBlue, Dither(8.5 + std::sin(y * kPi / 60) * 0.7, x, y)));
    for (int i = 0; i < 90; ++i) { // wave crests
        int x = Noise(i, 0, 21) * 640 / 256, y = 4 + (i * 53) % 472;
        c.Fill(x, y, 7, 1, Pal(kBlue, 13));
        c.Set(x - 1, y + 1, Pal(kBlue, 13));
        c.Set(x + 7, y + 1, Pal(kBlue, 13));
    }
    return c;
}

// ---- stage backgrounds (both tile seamlessly across 640 dots) ------------------------

// A cloud drawn twice, 640 apart, so that it wraps.
void WrappedCloud(cCanvas& c, double cx, double cy, double w)
{
    for (double ox : {0.0, -640.0, 640.0}) {
        double x = cx + ox;
        c.FillEllipse(x, cy + w * 0.1, w * 0.55, w * 0.18, Pal(kSky, 14));
        c.FillEllipse(x - w * 0.25, cy, w * 0.22, w * 0.18, kWhite);
        c.FillEllipse(x + w * 0.05, cy - w * 0.08, w * 0.28, w * 0.24, kWhite);
        c.FillEllipse(x + w * 0.3, cy + w * 0.02, w * 0.2, w * 0.15, kWhite);
    }
}

cCanvas SkyPicture()
{
    cCanvas c(640, 480);
    Gradient(c, 0, 0, 640, 480, kSky, 7, 14.5);
    WrappedCloud(c, 90, 70, 120);
    WrappedCloud(c, 380, 130, 90);
    WrappedCloud(c, 560, 50, 70);
    WrappedCloud(c, 250, 220, 60);
    // Distant hills in pale blue near the bottom, one period per 640 dots.
    for (int x = 0; x < 640; ++x) {
        double t = x * 2 * kPi / 640;
        int y0 = 360 + int(30 * std::sin(t * 2 + 0.5) + 14 * std::sin(t * 5));
        for (int y = y0; y < 480; ++y) c.Set(x, y, Pal(kSky, 10));
        c.Set(x, y0, Pal(kSky, 12));
    }
    return c;
}

cCanvas HillsPicture()
{
    cCanvas c(640, 480);
    for (int x = 0; x < 640; ++x) {
        double t = x * 2 * kPi / 640;
        int y0 = 330 + int(40 * std::sin(t * 3 + 1) + 18 * std::sin(t * 7));
        for (int y = y0; y < 480; ++y) c.Set(x, y, Pal(kGreen, Dither(10 - (y - y0) / 30.0, x, y)));
        c.Set(x, y0, Pal(kGreen, 13));
        c.Set(x, y0 - 1, Pal(kGreen, 4));
    }
    return c;
}

// ---- a picture and effect strips ----------------------------------------------------

cCanvas WelcomePicture()
{
    cCanvas c(256, 128);
    c.Fill(120, 96, 16, 32, Pal(kBrown, 5)); // post
    c.FillRound(4, 4, 248, 96, 10, Pal(kBrown, 9));
    c.FillRound(12, 12, 232, 80, 6, Pal(kBrown, 11));
    for (int y = 20; y < 90; y += 12) c.Fill(14, y, 228, 1, Pal(kBrown, 10));
    c.Outline(0, 0, 256, 128, kInk);
    tTextStyle st;
    static const uint8_t kRamp[] = {Pal(kGold, 15), Pal(kGold, 12), Pal(kOrange, 9)};
    st.pRamp = kRamp;
    st.nRamp = 3;
    st.nScaleX = 4;
    st.nScaleY = 4;
    st.nGap = 2;
    st.nOutlineWidth = 2;
    st.nShadow = Pal(kBrown, 5);
    st.nShadowDx = 2;
    st.nShadowDy = 2;
    DrawStyledTextCentred(c, 128, 22, "WELCOME!", st);
    DrawText(c, 128 - TextWidth("REACH THE FLAG", 2, 2) / 2, 66, "REACH THE FLAG", Pal(kBrown, 3), 2, 2, 2);
    return c;
}

// An explosion: a flash, a ring of fire, then smoke thinning out.
cCanvas BurstStrip()
{
    cCanvas c(32 * kEffectCells, 32);
    for (int f = 0; f < kEffectCells; ++f) {
        cPen pen(c, f * 32, 0);
        double r = 4 + f * 1.8;
        if (f < 3) {
            pen.Ellipse(16, 16, r + 3, r + 3, Pal(kOrange, 10));
            pen.Ellipse(16, 16, r, r, Pal(kGold, 14));
            pen.Ellipse(16, 16, r * 0.5, r * 0.5, kWhite);
        } else {
            for (int k = 0; k < 6; ++k) {
                double a = k * kPi / 3 + f * 0.3;
                double pr = f < 6 ? 4.5 - (f - 3) * 0.8 : 2.2;
                pen.Ellipse(16 + std::cos(a) * r, 16 + std::sin(a) * r, pr, pr,
                            f < 5 ? Pal(kOrange, 12 - f) : Pal(kStone, 14 - f));
            }
        }
        pen.Outline(f < 5 ? Pal(kRed, 5) : Pal(kStone, 6));
    }
    return c;
}

// A twinkle that grows, turns and fades.
cCanvas SparkleStrip()
{
    cCanvas c(32 * kEffectCells, 32);
    static const int kSize[kEffectCells] = {3, 6, 9, 11, 10, 8, 5, 2};
    for (int f = 0; f < kEffectCells; ++f) {
        cPen pen(c, f * 32, 0);
        int s = kSize[f];
        StarShape(pen, 16, 16.5, s + 3, (s + 3) * 0.45, f * 9, f < 5 ? Pal(kGold, 12) : Pal(kGold, 14));
        Sparkle(pen, 16 + (f % 3 - 1) * 9, 7 + f % 2 * 18, f < 6 ? 3 : 1, kWhite);
        if (s > 4) pen.Outline(Pal(kOrange, 6));
    }
    return c;
}

} // namespace

bool WriteWorldArt()
{
    cCanvas chips(kChipSheetW, kChipSheetH);
    for (int n = 0; n < kChipCount; ++n) {
        cPen pen(chips, (n % 5) * 32, (n / 5) * 32);
        PaintChip(pen, n);
    }
    cCanvas events(kEventSheetW, kEventSheetH);
    for (int n = 0; n < kIconCount; ++n)
        for (int cleared = 0; cleared < 2; ++cleared) {
            cPen pen(events, cleared * 32, n * 32);
            PaintEvent(pen, n, cleared != 0);
        }
    bool bOk = WriteBmp("bmp\\WorldMapChip.bmp", chips);
    bOk = WriteBmp("bmp\\WorldEvent.bmp", events) && bOk;
    bOk = WriteBmp("bmp\\WorldBack.bmp", SeaPicture()) && bOk;
    bOk = WriteBmp(kBackSkyFile, SkyPicture()) && bOk;
    bOk = WriteBmp(kBackHillsFile, HillsPicture()) && bOk;
    bOk = WriteBmp(kPictureSignFile, WelcomePicture()) && bOk;
    bOk = WriteBmp(kEffectBurstFile, BurstStrip()) && bOk;
    bOk = WriteBmp(kEffectSparkleFile, SparkleStrip()) && bOk;
    return bOk;
}
