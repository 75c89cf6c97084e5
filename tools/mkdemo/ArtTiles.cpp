// Blocks, items (and their small copies), shots and overlay marks.
#include "Art.h"
#include "ArtShared.h"
#include "Canvas.h"
#include "Palette.h"
#include "PixelFont.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- blocks ---------------------------------------------------------------

void Dirt(cPen& pen, int y0, int nSeed)
{
    pen.Rect(0, y0, 32, 32 - y0, Pal(kBrown, 7));
    for (int y = y0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int n = Noise(x, y, nSeed);
            if (n < 18) pen.Px(x, y, Pal(kBrown, 5));
            else if (n > 244) pen.Px(x, y, Pal(kBrown, 10));
        }
    // A few pebbles.
    for (int i = 0; i < 3; ++i) {
        int px = 4 + Noise(i, 1, nSeed) % 24, py = y0 + 3 + Noise(i, 2, nSeed) % std::max(1, 26 - y0);
        pen.Ellipse(px + 0.5, py + 0.5, 2, 1.5, Pal(kBrown, 4));
        pen.Px(px - 1, py - 1, Pal(kBrown, 10));
    }
}

// Grass over dirt; nEdge -1 rounds the left end, 1 the right end.
void Grass(cPen& pen, int nEdge, int nSeed)
{
    Dirt(pen, 6, nSeed);
    for (int x = 0; x < 32; ++x) {
        int depth = 7 + (Noise(x, 0, nSeed) % 3) + ((x % 8) < 4 ? 1 : 0);
        pen.Rect(x, 0, 1, depth, Pal(kGreen, 9));
        pen.Px(x, depth, Pal(kGreen, 5));
    }
    pen.Rect(0, 0, 32, 2, Pal(kGreen, 12));
    for (int x = 2; x < 32; x += 5) pen.Px(x, 3 + x % 3, Pal(kGreen, 13));
    if (nEdge) {
        // Cut the top corner round and draw the side of the ledge.
        int xs = nEdge < 0 ? 0 : 31;
        for (int y = 0; y < 32; ++y) pen.Px(xs, y, kInk);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4 - i; ++j) pen.Px(nEdge < 0 ? i : 31 - i, j, kClear);
        for (int i = 0; i < 4; ++i) pen.Px(nEdge < 0 ? i : 31 - i, 4 - i, kInk);
    }
}

void Brick(cPen& pen)
{
    pen.Rect(0, 0, 32, 32, Pal(kStone, 9));
    for (int row = 0; row < 4; ++row) {
        int off = row % 2 ? 8 : 0;
        for (int col = -1; col < 3; ++col) {
            int x = col * 16 + off;
            pen.Rect(x + 1, row * 8 + 1, 15, 7, Pal(kOrange, 6));
            pen.Rect(x + 1, row * 8 + 1, 15, 1, Pal(kOrange, 9));
            pen.Rect(x + 1, row * 8 + 7, 15, 1, Pal(kRed, 4));
        }
    }
}

void Bevel(cPen& pen, int x, int y, int w, int h, uint8_t base, uint8_t light, uint8_t dark, int nEdge = 2)
{
    pen.Rect(x, y, w, h, base);
    pen.Rect(x, y, w, nEdge, light);
    pen.Rect(x, y, nEdge, h, light);
    pen.Rect(x, y + h - nEdge, w, nEdge, dark);
    pen.Rect(x + w - nEdge, y, nEdge, h, dark);
    pen.Frame(x, y, w, h, kInk);
}

void Rivets(cPen& pen, uint8_t c)
{
    for (int y : {4, 26})
        for (int x : {4, 26}) {
            pen.Rect(x, y, 2, 2, c);
            pen.Px(x, y, kWhite);
        }
}

void Stone(cPen& pen)
{
    Bevel(pen, 0, 0, 32, 32, Pal(kStone, 8), Pal(kStone, 12), Pal(kStone, 4), 3);
    pen.Line(8, 6, 12, 12, Pal(kStone, 5));
    pen.Line(12, 12, 10, 17, Pal(kStone, 5));
    pen.Line(22, 20, 26, 24, Pal(kStone, 5));
}

void Question(cPen& pen, bool bUsed)
{
    if (bUsed) {
        Bevel(pen, 0, 0, 32, 32, Pal(kBrown, 6), Pal(kBrown, 9), Pal(kBrown, 3));
        Rivets(pen, Pal(kBrown, 3));
        return;
    }
    Bevel(pen, 0, 0, 32, 32, Pal(kGold, 9), Pal(kGold, 13), Pal(kOrange, 5));
    Rivets(pen, Pal(kOrange, 5));
    tTextStyle st;
    st.nScaleX = 3;
    st.nScaleY = 3;
    const uint8_t ramp[] = {kWhite};
    st.pRamp = ramp;
    st.nRamp = 1;
    DrawStyledText(pen.Canvas(), pen.X() + 9, pen.Y() + 6, "?", st);
}

void ThinFloor(cPen& pen)
{
    pen.Rect(0, 0, 32, 10, Pal(kBrown, 8));
    pen.Rect(0, 0, 32, 2, Pal(kBrown, 12));
    pen.Rect(0, 8, 32, 2, Pal(kBrown, 5));
    for (int x = 0; x < 32; x += 16) pen.Rect(x, 0, 1, 10, Pal(kBrown, 4));
    pen.Px(4, 4, Pal(kStone, 12));
    pen.Px(20, 4, Pal(kStone, 12));
    pen.Outline(kInk);
}

void Spring(cPen& pen)
{
    pen.Round(2, 26, 28, 6, 2, Pal(kStone, 6));
    for (int i = 0; i < 4; ++i) {
        int y = 22 - i * 4;
        pen.Thick(8, y + 2, 24, y, 2, Pal(kStone, 12));
    }
    pen.Round(3, 6, 26, 6, 2, Pal(kRed, 8));
    pen.Rect(5, 7, 22, 1, Pal(kRed, 12));
    pen.Outline(kInk);
}

void Spikes(cPen& pen)
{
    for (int i = 0; i < 4; ++i) {
        double x = i * 8;
        pen.Poly({{x, 26}, {x + 4, 8}, {x + 8, 26}}, Pal(kStone, 11));
        pen.Poly({{x + 4, 8}, {x + 8, 26}, {x + 5, 26}}, Pal(kStone, 7));
    }
    pen.Rect(0, 25, 32, 7, Pal(kStone, 5));
    pen.Outline(kInk);
}

void Ice(cPen& pen)
{
    Bevel(pen, 0, 0, 32, 32, Pal(kSky, 12), Pal(kSky, 15), Pal(kSky, 9));
    pen.Thick(6, 18, 18, 6, 2, kWhite);
    pen.Thick(12, 24, 24, 12, 1, Pal(kSky, 15));
}

void Ladder(cPen& pen)
{
    pen.Rect(5, 0, 3, 32, Pal(kBrown, 7));
    pen.Rect(24, 0, 3, 32, Pal(kBrown, 7));
    for (int y = 3; y < 32; y += 8) pen.Rect(8, y, 16, 3, Pal(kBrown, 9));
    pen.Outline(kInk);
}

void Water(cPen& pen, bool bTop)
{
    int y0 = bTop ? 6 : 0;
    for (int y = y0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int band = ((x + y * 2) / 6 + y / 5) & 3;
            pen.Px(x, y, (y - y0) < 12 && band == 2 ? Cycle(6, (x / 8) & 3) : Cycle(0, band == 3 ? 1 : 0));
        }
    if (bTop)
        for (int x = 0; x < 32; ++x) {
            int w = int(std::lround(1.5 * std::sin(x * 3.14159265358979 / 8)));
            pen.Rect(x, 6 + w, 1, 2, Cycle(6, 3));
            for (int y = 0; y < 6 + w; ++y) pen.Px(x, y, kClear);
        }
}

void Cloud(cPen& pen)
{
    pen.Ellipse(9, 12, 8, 7, Pal(kSky, 15));
    pen.Ellipse(20, 9, 9, 8, Pal(kSky, 15));
    pen.Ellipse(16, 16, 15, 5, Pal(kSky, 13));
    pen.Ellipse(16, 14, 14, 4, kWhite);
    pen.Outline(Pal(kSky, 8));
}

void Metal(cPen& pen, bool bArrow)
{
    Bevel(pen, 0, 0, 32, 32, Pal(kStone, 10), Pal(kStone, 14), Pal(kStone, 6));
    Rivets(pen, Pal(kStone, 6));
    if (bArrow) {
        pen.Poly({{7, 13}, {17, 13}, {17, 8}, {26, 16}, {17, 24}, {17, 19}, {7, 19}}, Pal(kGold, 11));
        pen.Line(7, 13, 17, 13, Pal(kGold, 14));
    }
}

void Lava(cPen& pen, bool bTop)
{
    int y0 = bTop ? 8 : 0;
    for (int y = y0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pen.Px(x, y, Cycle(1, ((x / 4 + y / 3 + (x * y) % 3) & 3)));
    if (bTop) {
        for (int x = 0; x < 32; ++x) {
            int w = int(std::lround(2 * std::sin(x * 3.14159265358979 / 16 + 1)));
            for (int y = 0; y < 8 + w; ++y) pen.Px(x, y, kClear);
            pen.Px(x, 8 + w, Cycle(2, 1));
        }
        pen.Ellipse(8, 5, 2, 2, Cycle(1, 2)); // a bubble
    }
}

void Door(cPen& pen, bool bTop)
{
    if (bTop) {
        pen.Ellipse(16, 32, 14, 24, Pal(kStone, 8));
        pen.Ellipse(16, 32, 11, 21, Pal(kBrown, 6));
        for (int x = 9; x < 24; x += 5) pen.Rect(x, 14, 1, 18, Pal(kBrown, 4));
        pen.Outline(kInk);
        return;
    }
    pen.Rect(2, 0, 28, 32, Pal(kStone, 8));
    pen.Rect(5, 0, 22, 32, Pal(kBrown, 6));
    for (int x = 9; x < 24; x += 5) pen.Rect(x, 0, 1, 32, Pal(kBrown, 4));
    pen.Ellipse(22, 16, 2, 2, Pal(kGold, 12));
    pen.Outline(kInk);
}

void Bush(cPen& pen)
{
    pen.Ellipse(9, 24, 8, 8, Pal(kGreen, 8));
    pen.Ellipse(22, 23, 9, 9, Pal(kGreen, 8));
    pen.Ellipse(15, 18, 8, 8, Pal(kGreen, 9));
    pen.Rect(1, 28, 30, 4, Pal(kGreen, 7));
    pen.Ellipse(13, 15, 3, 2, Pal(kGreen, 12));
    pen.Ellipse(24, 19, 2, 1.5, Pal(kGreen, 12));
    pen.Outline(kInk);
}

void Flowers(cPen& pen)
{
    const uint8_t cols[3] = {Pal(kRed, 10), Pal(kGold, 12), Pal(kPink, 11)};
    for (int i = 0; i < 3; ++i) {
        int x = 5 + i * 10, y = 16 + (i % 2) * 5;
        pen.Rect(x, y, 1, 32 - y, Pal(kGreen, 7));
        pen.Ellipse(x + 2.5, 26, 2, 1, Pal(kGreen, 9));
        for (int k = 0; k < 4; ++k)
            pen.Ellipse(x + 0.5 + (k == 0 ? -2 : k == 1 ? 2 : 0), y + 0.5 + (k == 2 ? -2 : k == 3 ? 2 : 0), 1.6, 1.6,
                        cols[i]);
        pen.Px(x, y, Pal(kGold, 15));
    }
    pen.Outline(kInk);
}

void Fence(cPen& pen)
{
    for (int x : {3, 14, 25}) {
        pen.Rect(x, 10, 5, 22, Pal(kBrown, 10));
        pen.Poly({{double(x), 10}, {x + 2.5, 6}, {double(x + 5), 10}}, Pal(kBrown, 10));
    }
    pen.Rect(0, 14, 32, 3, Pal(kBrown, 8));
    pen.Rect(0, 24, 32, 3, Pal(kBrown, 8));
    pen.Outline(kInk);
}

void Sign(cPen& pen)
{
    pen.Rect(14, 14, 4, 18, Pal(kBrown, 6));
    pen.Poly({{3, 5}, {24, 5}, {30, 11}, {24, 17}, {3, 17}}, Pal(kBrown, 10));
    pen.Rect(7, 9, 14, 1, Pal(kBrown, 5));
    pen.Rect(7, 12, 10, 1, Pal(kBrown, 5));
    pen.Outline(kInk);
}

void Trunk(cPen& pen)
{
    pen.Rect(9, 0, 14, 32, Pal(kBrown, 6));
    pen.Rect(11, 0, 3, 32, Pal(kBrown, 8));
    pen.Rect(19, 0, 2, 32, Pal(kBrown, 4));
    pen.Rect(14, 10, 3, 1, Pal(kBrown, 4));
    pen.Rect(12, 22, 3, 1, Pal(kBrown, 4));
    pen.Outline(kInk);
}

void Leaves(cPen& pen)
{
    pen.Ellipse(16, 17, 15, 14, Pal(kGreen, 7));
    pen.Ellipse(13, 13, 11, 10, Pal(kGreen, 9));
    pen.Ellipse(10, 9, 4, 3, Pal(kGreen, 12));
    pen.Ellipse(22, 20, 3, 2, Pal(kGreen, 11));
    pen.Outline(kInk);
}

void Castle(cPen& pen, bool bWindow)
{
    pen.Rect(0, 0, 32, 32, Pal(kStone, 5));
    for (int row = 0; row < 4; ++row) {
        int off = row % 2 ? 0 : 8;
        for (int col = -1; col < 3; ++col) {
            int x = col * 16 + off;
            pen.Rect(x + 1, row * 8 + 1, 15, 7, Pal(kStone, 9));
            pen.Rect(x + 1, row * 8 + 1, 15, 1, Pal(kStone, 11));
        }
    }
    if (bWindow) {
        pen.Ellipse(16, 12, 6, 6, kInk);
        pen.Rect(10, 12, 12, 14, kInk);
        pen.Rect(12, 14, 8, 10, Pal(kBlue, 2));
        pen.Ellipse(16, 13, 4, 4, Pal(kBlue, 2));
        pen.Rect(15, 10, 2, 14, kInk);
    }
}

void Torch(cPen& pen)
{
    pen.Rect(14, 14, 4, 14, Pal(kBrown, 6));
    pen.Rect(11, 12, 10, 3, Pal(kStone, 8));
    pen.Ellipse(16, 8, 4.5, 6, Cycle(1, 1));
    pen.Ellipse(16, 10, 2.5, 3, Cycle(2, 1));
    pen.Outline(kInk);
}

void Crate(cPen& pen)
{
    Bevel(pen, 0, 0, 32, 32, Pal(kBrown, 8), Pal(kBrown, 11), Pal(kBrown, 5), 3);
    pen.Thick(4, 4, 27, 27, 3, Pal(kBrown, 5));
    pen.Thick(27, 4, 4, 27, 3, Pal(kBrown, 5));
    pen.Frame(3, 3, 26, 26, Pal(kBrown, 5));
}

void Lift(cPen& pen)
{
    pen.Rect(0, 0, 32, 12, Pal(kStone, 9));
    pen.Rect(0, 0, 32, 2, Pal(kStone, 13));
    pen.Rect(0, 10, 32, 2, Pal(kStone, 5));
    for (int x = 3; x < 32; x += 8) pen.Rect(x, 4, 2, 2, Pal(kStone, 5));
    pen.Frame(0, 0, 32, 12, kInk);
}

void Switch(cPen& pen, bool bOn)
{
    uint8_t f = bOn ? kRed : kBlue;
    Bevel(pen, 0, 0, 32, 32, Pal(f, 8), Pal(f, 12), Pal(f, 4));
    if (bOn) pen.Ellipse(16, 16, 7, 7, kWhite);
    else pen.Frame(9, 9, 14, 14, kWhite);
    if (!bOn) pen.Frame(10, 10, 12, 12, kWhite);
}

void PaintBlockCell(cPen& pen, int g)
{
    switch (g) {
    case kBlockGrass: Grass(pen, 0, 1); break;
    case kBlockDirt: Dirt(pen, 0, 2); break;
    case kBlockBrick: Brick(pen); break;
    case kBlockStone: Stone(pen); break;
    case kBlockQuestion: Question(pen, false); break;
    case kBlockUsed: Question(pen, true); break;
    case kBlockThinFloor: ThinFloor(pen); break;
    case kBlockSpring: Spring(pen); break;
    case kBlockSpikes: Spikes(pen); break;
    case kBlockIce: Ice(pen); break;
    case kBlockLadder: Ladder(pen); break;
    case kBlockWaterTop: Water(pen, true); break;
    case kBlockWater: Water(pen, false); break;
    case kBlockCloud: Cloud(pen); break;
    case kBlockGrassLeft: Grass(pen, -1, 1); break;
    case kBlockGrassRight: Grass(pen, 1, 1); break;
    case kBlockRockyDirt: Dirt(pen, 0, 7); break;
    case kBlockMetal: Metal(pen, false); break;
    case kBlockArrow: Metal(pen, true); break;
    case kBlockLavaTop: Lava(pen, true); break;
    case kBlockLava: Lava(pen, false); break;
    case kBlockDoor: Door(pen, false); break;
    case kBlockDoorTop: Door(pen, true); break;
    case kBlockBush: Bush(pen); break;
    case kBlockFlower: Flowers(pen); break;
    case kBlockFence: Fence(pen); break;
    case kBlockSign: Sign(pen); break;
    case kBlockTrunk: Trunk(pen); break;
    case kBlockLeaves: Leaves(pen); break;
    case kBlockCastle: Castle(pen, false); break;
    case kBlockCastleWindow: Castle(pen, true); break;
    case kBlockTorch: Torch(pen); break;
    case kBlockCrate: Crate(pen); break;
    case kBlockLift: Lift(pen); break;
    case kBlockSwitchOn: Switch(pen, true); break;
    case kBlockSwitchOff: Switch(pen, false); break;
    default: break;
    }
}

// ---- items ----------------------------------------------------------------

void Coin(cPen& pen, int f)
{
    double rx = f ? 5 : 9;
    pen.Ellipse(16, 16, rx, 10, Pal(kGold, 9));
    pen.Ellipse(16, 16, rx - 2, 8, Pal(kGold, 12));
    if (!f) pen.Rect(15, 10, 3, 12, Pal(kGold, 8));
    pen.Ellipse(16 - rx * 0.4, 12, 1, 2, kWhite);
    pen.Outline(kInk);
}

void Gem(cPen& pen, int f, eFamily fam)
{
    pen.Poly({{8, 12}, {12, 7}, {20, 7}, {24, 12}, {16, 26}}, Pal(fam, 9));
    pen.Poly({{8, 12}, {24, 12}, {16, 26}}, Pal(fam, 7));
    pen.Poly({{12, 12}, {20, 12}, {16, 22}}, Pal(fam, 11));
    pen.Poly({{12, 7}, {16, 7}, {14, 12}}, Pal(fam, 14));
    pen.Outline(kInk);
    if (f) Sparkle(pen, 23, 8, 3, kWhite);
}

void Heart(cPen& pen, int f)
{
    double s = f ? 1.1 : 1.0;
    pen.Ellipse(16 - 4.5 * s, 12, 5.5 * s, 5.5 * s, Pal(kRed, 9));
    pen.Ellipse(16 + 4.5 * s, 12, 5.5 * s, 5.5 * s, Pal(kRed, 9));
    pen.Poly({{16 - 10 * s, 13}, {16 + 10 * s, 13}, {16, 13 + 12 * s}}, Pal(kRed, 9));
    pen.Ellipse(16 - 5 * s, 10, 2, 1.5, Pal(kRed, 14));
    pen.Outline(kInk);
}

void StarItem(cPen& pen, int f)
{
    StarShape(pen, 16, 16.5, 12, 5.5, f ? 8 : 0, Pal(kGold, 11));
    StarShape(pen, 16, 16.5, 8, 3.5, f ? 8 : 0, Pal(kGold, 14));
    pen.Outline(kInk);
    pen.Rect(13, 14, 1, 3, kInk);
    pen.Rect(18, 14, 1, 3, kInk);
}

void Key(cPen& pen, int f)
{
    pen.Ellipse(10, 16, 6, 6, Pal(kGold, 10));
    pen.Ellipse(10, 16, 2.5, 2.5, kClear);
    pen.Rect(15, 15, 13, 3, Pal(kGold, 10));
    pen.Rect(23, 18, 2, 4, Pal(kGold, 10));
    pen.Rect(27, 18, 2, 3, Pal(kGold, 10));
    pen.Rect(15, 15, 13, 1, Pal(kGold, 14));
    pen.Outline(kInk);
    if (f) Sparkle(pen, 6, 9, 3, kWhite);
}

void LifeUp(cPen& pen, int f)
{
    int b = f;
    pen.Round(10, 17 + b, 12, 10, 3, Pal(kSkin, 13));
    pen.Ellipse(16, 14 + b, 11, 8, Pal(kGreen, 9));
    pen.Rect(5, 15 + b, 22, 2, Pal(kGreen, 6));
    pen.Ellipse(11, 11 + b, 3, 2.5, kWhite);
    pen.Ellipse(20, 10 + b, 2.5, 2, kWhite);
    pen.Outline(kInk);
    pen.Rect(13, 20 + b, 1, 3, kInk);
    pen.Rect(18, 20 + b, 1, 3, kInk);
}

void Potion(cPen& pen, int f)
{
    pen.Rect(13, 4, 6, 3, Pal(kBrown, 8));
    pen.Rect(14, 7, 4, 5, Pal(kSky, 13));
    pen.Ellipse(16, 19, 8, 8, Pal(kSky, 13));
    pen.Ellipse(16, 21, 6.5, 5.5, Pal(kBlue, 9));
    pen.Ellipse(13, 17, 1.5, 2.5, kWhite);
    pen.Outline(kInk);
    if (f) pen.Ellipse(18, 20, 1.2, 1.2, Pal(kBlue, 14));
    else pen.Ellipse(15, 23, 1.2, 1.2, Pal(kBlue, 14));
}

void Clock(cPen& pen, int f)
{
    pen.Ellipse(9, 7, 3, 3, Pal(kGold, 10));
    pen.Ellipse(23, 7, 3, 3, Pal(kGold, 10));
    pen.Ellipse(16, 17, 11, 11, Pal(kRed, 8));
    pen.Ellipse(16, 17, 8.5, 8.5, kWhite);
    pen.Outline(kInk);
    pen.Line(16, 17, 16, 11, kInk);
    if (f) pen.Line(16, 17, 21, 19, kInk);
    else pen.Line(16, 17, 20, 13, kInk);
}

void Trophy(cPen& pen, int f)
{
    pen.Poly({{8, 5}, {24, 5}, {22, 16}, {16, 19}, {10, 16}}, Pal(kGold, 10));
    pen.Rect(14, 18, 4, 5, Pal(kGold, 8));
    pen.Round(9, 23, 14, 5, 1, Pal(kGold, 8));
    pen.Ellipse(6.5, 9, 3, 3.5, Pal(kGold, 10));
    pen.Ellipse(6.5, 9, 1.3, 1.8, kClear);
    pen.Ellipse(25.5, 9, 3, 3.5, Pal(kGold, 10));
    pen.Ellipse(25.5, 9, 1.3, 1.8, kClear);
    pen.Rect(11, 7, 2, 7, Pal(kGold, 14));
    pen.Outline(kInk);
    if (f) Sparkle(pen, 22, 7, 3, kWhite);
}

void Apple(cPen& pen, int f)
{
    pen.Ellipse(12, 18, 7, 8, Pal(kRed, 8));
    pen.Ellipse(20, 18, 7, 8, Pal(kRed, 8));
    pen.Rect(15, 6, 2, 6, Pal(kBrown, 5));
    pen.Poly({{17, 8}, {24, 4}, {22, 10}}, Pal(kGreen, 9));
    pen.Ellipse(11, 15, 2, 3, f ? kWhite : Pal(kRed, 13));
    pen.Outline(kInk);
}

void Shield(cPen& pen, int f)
{
    pen.Poly({{6, 6}, {26, 6}, {26, 16}, {16, 28}, {6, 16}}, Pal(kBlue, 8));
    pen.Poly({{9, 9}, {23, 9}, {23, 16}, {16, 25}, {9, 16}}, Pal(kBlue, 11));
    pen.Rect(15, 9, 2, 15, Pal(kGold, 11));
    pen.Rect(9, 14, 14, 2, Pal(kGold, 11));
    pen.Outline(kInk);
    if (f) Sparkle(pen, 9, 8, 3, kWhite);
}

void Bomb(cPen& pen, int f)
{
    pen.Ellipse(15, 19, 9, 9, Pal(kStone, 3));
    pen.Ellipse(12, 16, 2.5, 2, Pal(kStone, 9));
    pen.Rect(18, 8, 4, 4, Pal(kStone, 6));
    pen.Outline(kInk);
    pen.Line(21, 8, 24, 5, Pal(kBrown, 9));
    Sparkle(pen, 25, 4, f ? 3 : 2, f ? Pal(kGold, 14) : Pal(kOrange, 11));
}

void Bell(cPen& pen, int f)
{
    int d = f ? 1 : -1;
    pen.Poly({{16.0 + d, 5}, {24.0 + d, 12}, {26.0 + d, 24}, {6.0 + d, 24}, {8.0 + d, 12}}, Pal(kGold, 10));
    pen.Ellipse(16 + d, 10, 7, 6, Pal(kGold, 10));
    pen.Rect(5 + d, 23, 22, 3, Pal(kGold, 7));
    pen.Ellipse(16 - d, 27, 2.5, 2.5, Pal(kGold, 7));
    pen.Rect(11 + d, 9, 2, 10, Pal(kGold, 14));
    pen.Outline(kInk);
}

void Crown(cPen& pen, int f)
{
    pen.Poly({{5, 24}, {5, 10}, {11, 16}, {16, 7}, {21, 16}, {27, 10}, {27, 24}}, Pal(kGold, 10));
    pen.Rect(5, 20, 22, 4, Pal(kGold, 7));
    pen.Ellipse(10.5, 21.5, 1.5, 1.5, Pal(kRed, 10));
    pen.Ellipse(16, 21.5, 1.5, 1.5, Pal(kBlue, 11));
    pen.Ellipse(21.5, 21.5, 1.5, 1.5, Pal(kGreen, 11));
    pen.Outline(kInk);
    if (f) Sparkle(pen, 16, 5, 3, kWhite);
}

void PaintItemCell(cPen& pen, int g, int f)
{
    switch (g) {
    case kItemCoin: Coin(pen, f); break;
    case kItemGem: Gem(pen, f, kSky); break;
    case kItemHeart: Heart(pen, f); break;
    case kItemStar: StarItem(pen, f); break;
    case kItemKey: Key(pen, f); break;
    case kItemLifeUp: LifeUp(pen, f); break;
    case kItemPotion: Potion(pen, f); break;
    case kItemClock: Clock(pen, f); break;
    case kItemTrophy: Trophy(pen, f); break;
    case kItemApple: Apple(pen, f); break;
    case kItemShield: Shield(pen, f); break;
    case kItemBomb: Bomb(pen, f); break;
    case kItemBell: Bell(pen, f); break;
    case kItemCrown: Crown(pen, f); break;
    case kItemRuby: Gem(pen, f, kRed); break;
    default: break;
    }
}

// ---- shots (16 x 16) --------------------------------------------------------

void PaintShotCell(cPen& pen, int g, int f)
{
    switch (g) {
    case kShotPellet:
        pen.Ellipse(8, 8, f ? 4 : 3.5, f ? 4 : 3.5, Pal(kGold, 11));
        pen.Ellipse(7.5, 7.5, 1.5, 1.5, kWhite);
        break;
    case kShotFire:
        pen.Poly({{5, 4}, {15, f ? 6.0 : 4.0}, {12, 8}, {15, f ? 10.0 : 12.0}, {5, 12}}, Pal(kRed, 9));
        pen.Ellipse(6, 8, 4.5, 4.5, Pal(kOrange, 10));
        pen.Ellipse(5.5, 8, 2.5, 2.5, Pal(kGold, 14));
        break;
    case kShotOrb:
        pen.Ellipse(8, 8, 5.5, 5.5, Pal(kSky, 9));
        pen.Ellipse(8, 8, 3.5, 3.5, Pal(kSky, 13));
        pen.Ellipse(7, 7, 1.5, 1.5, kWhite);
        if (f) {
            pen.Px(1, 8, Pal(kSky, 14));
            pen.Px(14, 8, Pal(kSky, 14));
        }
        break;
    case kShotArrow:
        pen.Rect(3, 7, 10, 2, Pal(kBrown, 9));
        pen.Poly({{0, 8}, {5, 4}, {5, 12}}, Pal(kStone, 12));
        pen.Poly({{11, 7}, {15, f ? 3.0 : 4.0}, {15, 7}}, Pal(kRed, 10));
        pen.Poly({{11, 9}, {15, f ? 13.0 : 12.0}, {15, 9}}, Pal(kRed, 10));
        break;
    case kShotStar: StarShape(pen, 8, 8.5, 6.5, 3, f ? 36 : 0, Pal(kGold, 12)); break;
    case kShotIce:
        pen.Poly({{0, 8}, {8, 4}, {15, 6}, {15, 10}, {8, 12}}, Pal(kSky, 12));
        pen.Poly({{0, 8}, {8, 4}, {10, 8}}, kWhite);
        break;
    case kShotBubble:
        pen.Ellipse(8, 8, f ? 6 : 5.5, f ? 5.5 : 6, Pal(kSky, 10));
        pen.Ellipse(8, 8, f ? 4.5 : 4, f ? 4 : 4.5, Pal(kSky, 14));
        pen.Ellipse(6, 6, 1.5, 1.5, kWhite);
        break;
    case kShotRock:
        pen.Ellipse(8, 8, 5.5, 5, Pal(kStone, 7));
        pen.Px(f ? 6 : 9, f ? 6 : 7, Pal(kStone, 11));
        pen.Px(f ? 10 : 6, f ? 9 : 10, Pal(kStone, 4));
        break;
    case kShotLeaf:
        pen.Ellipse(8, 8, 6.5, 3.5, Pal(kGreen, 10));
        pen.Line(2, 8, 14, f ? 7 : 9, Pal(kGreen, 6));
        break;
    case kShotLaser:
        pen.Rect(0, 6, 16, 4, f ? Pal(kRed, 11) : Pal(kRed, 9));
        pen.Rect(0, 7, 16, 2, f ? kWhite : Pal(kRed, 14));
        break;
    case kShotMagic:
        pen.Ellipse(8, 8, 5, 5, Pal(kPurple, 9));
        pen.Ellipse(8, 8, 2.5, 2.5, Pal(kPurple, 14));
        Sparkle(pen, f ? 3 : 13, f ? 3 : 12, 2, kWhite);
        break;
    case kShotBomb:
        pen.Ellipse(8, 9, 5, 5, Pal(kStone, 3));
        pen.Ellipse(6.5, 7.5, 1.2, 1.2, Pal(kStone, 10));
        pen.Px(11, 3, f ? Pal(kGold, 14) : Pal(kOrange, 10));
        pen.Px(10, 4, Pal(kBrown, 9));
        break;
    default: return;
    }
    pen.Outline(kInk);
}

// ---- overlay marks (drawn over the top-right of a character) ---------------------

void Balloon(cPen& pen)
{
    pen.Round(15, 0, 16, 15, 4, kWhite);
    pen.Poly({{18, 13}, {22, 13}, {16, 18}}, kWhite);
    pen.Outline(kInk);
}

void PaintMarkCell(cPen& pen, int m)
{
    switch (m) {
    case kMarkExclaim:
        Balloon(pen);
        pen.Rect(22, 3, 2, 6, Pal(kRed, 8));
        pen.Rect(22, 10, 2, 2, Pal(kRed, 8));
        break;
    case kMarkQuestion:
        Balloon(pen);
        DrawText(pen.Canvas(), pen.X() + 21, pen.Y() + 4, "?", Pal(kBlue, 8));
        break;
    case kMarkHeart:
        pen.Ellipse(21.5, 6, 3.5, 3.5, Pal(kPink, 10));
        pen.Ellipse(27.5, 6, 3.5, 3.5, Pal(kPink, 10));
        pen.Poly({{18, 7}, {31, 7}, {24.5, 14}}, Pal(kPink, 10));
        pen.Outline(kInk);
        break;
    case kMarkAngry:
        for (int i = 0; i < 4; ++i) {
            int dx = i % 2 ? 1 : -1, dy = i < 2 ? -1 : 1;
            pen.Thick(24 + dx * 2, 7 + dy * 2, 24 + dx * 6, 7 + dy * 2, 2, Pal(kRed, 9));
            pen.Thick(24 + dx * 2, 7 + dy * 2, 24 + dx * 2, 7 + dy * 6, 2, Pal(kRed, 9));
        }
        pen.Outline(kInk);
        break;
    case kMarkSweat:
        pen.Ellipse(25, 9, 3.5, 3.5, Pal(kSky, 11));
        pen.Poly({{21.6, 8}, {28.4, 8}, {25, 1}}, Pal(kSky, 11));
        pen.Px(24, 8, kWhite);
        pen.Outline(kInk);
        break;
    case kMarkSleep:
        DrawText(pen.Canvas(), pen.X() + 17, pen.Y() + 6, "z", Pal(kBlue, 12));
        DrawText(pen.Canvas(), pen.X() + 23, pen.Y() + 0, "Z", Pal(kBlue, 12));
        pen.Outline(kInk);
        break;
    case kMarkArrowDown:
        pen.Poly({{11, 0}, {21, 0}, {21, 5}, {25, 5}, {16, 13}, {7, 5}, {11, 5}}, Pal(kGold, 11));
        pen.Outline(kInk);
        break;
    case kMarkSparkle:
        Sparkle(pen, 25, 6, 5, Pal(kGold, 14));
        Sparkle(pen, 19, 12, 2, kWhite);
        break;
    case kMarkSkull:
        pen.Ellipse(24, 6, 6, 5.5, Pal(kStone, 14));
        pen.Rect(21, 9, 7, 4, Pal(kStone, 14));
        pen.Outline(kInk);
        pen.Rect(21, 5, 2, 2, kInk);
        pen.Rect(26, 5, 2, 2, kInk);
        pen.Px(23, 11, kInk);
        pen.Px(25, 11, kInk);
        break;
    case kMarkNote:
        pen.Ellipse(21, 11, 3, 2.5, Pal(kPurple, 9));
        pen.Rect(23, 1, 2, 10, Pal(kPurple, 9));
        pen.Rect(23, 1, 6, 2, Pal(kPurple, 9));
        pen.Outline(kInk);
        break;
    case kMarkDots:
        Balloon(pen);
        for (int i = 0; i < 3; ++i) pen.Rect(18 + i * 4, 7, 2, 2, kInk);
        break;
    case kMarkLock:
        pen.Ellipse(24, 5, 4, 4, Pal(kStone, 10));
        pen.Ellipse(24, 5, 2, 2, kClear);
        pen.Rect(19, 6, 10, 8, Pal(kGold, 10));
        pen.Outline(kInk);
        pen.Rect(23, 8, 2, 3, kInk);
        break;
    case kMarkKey:
        pen.Ellipse(20, 6, 3.5, 3.5, Pal(kGold, 10));
        pen.Rect(23, 5, 8, 2, Pal(kGold, 10));
        pen.Rect(28, 7, 2, 3, Pal(kGold, 10));
        pen.Outline(kInk);
        break;
    case kMarkArrowUp:
        pen.Poly({{16, 0}, {25, 8}, {21, 8}, {21, 13}, {11, 13}, {11, 8}, {7, 8}}, Pal(kGreen, 10));
        pen.Outline(kInk);
        break;
    case kMarkCheck:
        pen.Thick(18, 7, 22, 11, 3, Pal(kGreen, 10));
        pen.Thick(22, 11, 29, 2, 3, Pal(kGreen, 10));
        pen.Outline(kInk);
        break;
    default:
        if (m >= kMarkDigit0 && m < kMarkDigit0 + 10) {
            pen.Ellipse(25, 7, 6.5, 6.5, Pal(kRed, 8));
            pen.Outline(kInk);
            char s[2] = {char('0' + m - kMarkDigit0), 0};
            DrawText(pen.Canvas(), pen.X() + 23, pen.Y() + 4, s, kWhite);
        }
        break;
    }
}

} // namespace

void PaintBlock(cPen& pen, int nGraphic) { PaintBlockCell(pen, nGraphic); }
void PaintItem(cPen& pen, int nGraphic, int nFrame) { PaintItemCell(pen, nGraphic, nFrame); }
void PaintShot(cPen& pen, int nGraphic, int nFrame) { PaintShotCell(pen, nGraphic, nFrame); }
void PaintMark(cPen& pen, int nIcon) { PaintMarkCell(pen, nIcon); }

bool WriteTileArt()
{
    cCanvas blocks(kBlockSheetW, kBlockSheetH);
    for (int g = 1; g < kBlockGraphicEnd; ++g) {
        cPen pen(blocks, (g / 15) * 32, (g % 15) * 32);
        PaintBlock(pen, g);
    }
    cCanvas items(kItemSheetW, kItemSheetH);
    for (int g = 0; g < kItemGraphicCount; ++g)
        for (int f = 0; f < 2; ++f) {
            cPen pen(items, (g / 15) * 64 + f * 32, (g % 15) * 32);
            PaintItem(pen, g, f);
        }
    // The small item pictures are the item sheet at half size, cell for cell.
    cCanvas mini(kItemSheetW / 2, kItemSheetH / 2);
    mini.BlitHalf(items, 0, 0, kItemSheetW, kItemSheetH, 0, 0);
    cCanvas shots(kShotSheetW, kShotSheetH);
    for (int g = 0; g < kShotGraphicCount; ++g)
        for (int f = 0; f < 2; ++f) {
            cPen pen(shots, ((g / 30) * 2 + f) * 16, (g % 30) * 16, 16, 16);
            PaintShot(pen, g, f);
        }
    cCanvas marks(kMarkSheetW, kMarkSheetH);
    for (int m = 0; m < kMarkIconCount; ++m) {
        cPen pen(marks, (m / 15) * 32, (m % 15) * 32);
        PaintMark(pen, m);
    }
    bool bOk = WriteBmp("bmp\\Block.bmp", blocks);
    bOk = WriteBmp("bmp\\Item.bmp", items) && bOk;
    bOk = WriteBmp("bmp\\Item_Mini.bmp", mini) && bOk;
    bOk = WriteBmp("bmp\\Shot.bmp", shots) && bOk;
    bOk = WriteBmp("bmp\\Mark.bmp", marks) && bOk;
    return bOk;
}
