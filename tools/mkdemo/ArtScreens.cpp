// The pictures of the screens: the palette picture, the debug text sheet, the
// window and status-bar pictures, the title and its menu picture, the
// accessory cells (cursors, icons, the map token, gauges), the glyph row and
// the word pictures of the play screen.
#include "Art.h"
#include "ArtShared.h"
#include "Canvas.h"
#include "Palette.h"
#include "PixelFont.h"

#include <cmath>
#include <string_view>

namespace {

// ---- palette picture ----------------------------------------------------------

// The 256 colours sit in the 16 x 16 block from row 8; the top-left pixel is
// the transparent colour, entry 0.
cCanvas PalettePicture()
{
    cCanvas c(16, 24, kClear);
    for (int i = 0; i < 256; ++i) c.Set(i % 16, 8 + i / 16, uint8_t(i));
    return c;
}

// ---- debug sheet --------------------------------------------------------------

// The frame-rate text's character sheet: 16 columns of 8 x 16 cells, the
// printable ASCII bytes in rows 2 to 7 (row = high nibble); the other rows
// (the half-width katakana) stay empty.
cCanvas DebugSheet()
{
    cCanvas c(128, 256);
    for (int ch = 0x21; ch <= 0x7E; ++ch) {
        int x = (ch & 15) * 8, y = (ch >> 4) * 16;
        DrawText(c, x + 1, y + 1, std::string_view(reinterpret_cast<const char*>(&ch), 1), kWhite, 1, 2);
        c.Outline(x, y, 8, 16, kInk);
    }
    return c;
}

// ---- window and status bar ---------------------------------------------------------

// The fonts' window picture. Windows show its top-left part at their own size;
// the challenge and option screens show all of it, so it is a whole screen of
// deep blue with faint scan lines.
cCanvas WindowPicture()
{
    cCanvas c(640, 480);
    for (int y = 0; y < 480; ++y) {
        double v = 5.5 - 4.0 * y / 479;
        for (int x = 0; x < 640; ++x) {
            int s = Dither(v, x, y) - ((y & 3) == 3 ? 1 : 0);
            c.Set(x, y, Pal(kBlue, s < 1 ? 1 : s));
        }
    }
    return c;
}

// The play screen's status bar, 640 x 20.
cCanvas StatusPicture()
{
    cCanvas c(640, 20);
    Gradient(c, 0, 0, 640, 20, kBlue, 4, 1.2);
    c.Fill(0, 0, 640, 1, Pal(kBlue, 9));
    c.Fill(0, 1, 640, 1, Pal(kBlue, 6));
    c.Fill(0, 19, 640, 1, kInk);
    return c;
}

// ---- text styles ---------------------------------------------------------------

const uint8_t kGoldRamp[] = {Pal(kGold, 15), Pal(kGold, 14), Pal(kGold, 13), Pal(kGold, 12), Pal(kGold, 11),
                             Pal(kGold, 10), Pal(kOrange, 10), Pal(kOrange, 9), Pal(kOrange, 8)};
const uint8_t kSkyRamp[] = {kWhite, Pal(kSky, 15), Pal(kSky, 14), Pal(kSky, 13), Pal(kSky, 12), Pal(kSky, 11)};
const uint8_t kRedRamp[] = {Pal(kRed, 14), Pal(kRed, 12), Pal(kRed, 10), Pal(kRed, 9), Pal(kRed, 8), Pal(kRed, 7)};
const uint8_t kGreenRamp[] = {Pal(kLime, 15), Pal(kLime, 13), Pal(kLime, 11), Pal(kGreen, 10), Pal(kGreen, 9)};
const uint8_t kWhiteRamp[] = {kWhite, kWhite, Grey(14), Grey(13)};

template <size_t N>
tTextStyle Style(const uint8_t (&ramp)[N], int sx, int sy, int gap, int outline, bool bShadow)
{
    tTextStyle st;
    st.nScaleX = sx;
    st.nScaleY = sy;
    st.nGap = gap;
    st.pRamp = ramp;
    st.nRamp = int(N);
    st.nOutline = kInk;
    st.nOutlineWidth = outline;
    st.nShadow = bShadow ? Pal(kBlue, 1) : 0;
    st.nShadowDx = outline + 1;
    st.nShadowDy = outline + 1;
    return st;
}

// ---- title -----------------------------------------------------------------

void Cloud(cCanvas& c, int x, int y, int w)
{
    cCanvas puff(w + 8, w / 2 + 8);
    double r = w / 5.0;
    for (int i = 0; i < 4; ++i) {
        double cx = 4 + r + i * (w - 2 * r) / 3;
        double cy = 4 + w / 4.0 + ((i == 1 || i == 2) ? -r * 0.6 : 0);
        puff.FillEllipse(cx, cy, r * 1.2, r, kWhite);
    }
    puff.FillEllipse(4 + w / 2.0, 4 + w / 4.0 + r * 0.5, w / 2.0, r * 0.6, Pal(kSky, 14));
    puff.Outline(0, 0, puff.Width(), puff.Height(), Pal(kSky, 9));
    c.Blit(puff, 0, 0, puff.Width(), puff.Height(), x, y);
}

void Tree(cCanvas& c, int x, int yBase, int nSize)
{
    cCanvas t(nSize + 4, nSize * 2);
    int cx = (nSize + 4) / 2;
    t.Fill(cx - nSize / 10, nSize, nSize / 5, nSize - 1, Pal(kBrown, 6));
    t.FillEllipse(cx, nSize * 0.7, nSize / 2.0, nSize * 0.6, Pal(kGreen, 7));
    t.FillEllipse(cx - nSize / 8.0, nSize * 0.6, nSize / 2.6, nSize * 0.45, Pal(kGreen, 9));
    t.FillEllipse(cx - nSize / 5.0, nSize * 0.45, nSize / 8.0, nSize / 10.0, Pal(kGreen, 12));
    t.Outline(0, 0, t.Width(), t.Height(), kInk);
    c.Blit(t, 0, 0, t.Width(), t.Height(), x - cx, yBase - t.Height());
}

void Castle(cCanvas& c, int x, int yBase)
{
    cCanvas k(200, 170);
    const uint8_t wall = Pal(kStone, 11), shade = Pal(kStone, 8), roof = Pal(kRed, 8), roofDark = Pal(kRed, 6);
    auto tower = [&](int tx, int tw, int th) {
        int top = 170 - th;
        k.Fill(tx, top, tw, th, wall);
        k.Fill(tx + tw - tw / 4, top, tw / 4, th, shade);
        k.FillPolygon({{tx - 4.0, double(top)}, {tx + tw + 4.0, double(top)}, {tx + tw / 2.0, top - tw * 1.1}}, roof);
        k.FillPolygon({{tx + tw / 2.0, double(top)}, {tx + tw + 4.0, double(top)}, {tx + tw / 2.0, top - tw * 1.1}},
                      roofDark);
        k.Fill(tx + tw / 2 - 3, top + 12, 6, 10, Pal(kBlue, 2));
        k.FillEllipse(tx + tw / 2.0, top + 12, 3, 3, Pal(kBlue, 2));
        int fy = int(top - tw * 1.1);
        k.Fill(tx + tw / 2, fy - 12, 1, 12, Pal(kStone, 4));
        k.FillPolygon({{tx + tw / 2.0 + 1, fy - 12.0}, {tx + tw / 2.0 + 11, fy - 9.0}, {tx + tw / 2.0 + 1, fy - 6.0}},
                      Pal(kGold, 11));
    };
    k.Fill(30, 100, 140, 70, wall);                  // the keep
    for (int i = 0; i < 7; ++i) k.Fill(30 + i * 20, 92, 12, 10, wall); // battlements
    k.Fill(130, 100, 40, 70, shade);
    k.FillEllipse(100, 150, 16, 20, Pal(kBrown, 4)); // gate
    k.Fill(84, 150, 32, 20, Pal(kBrown, 4));
    tower(10, 30, 120);
    tower(160, 30, 120);
    tower(85, 30, 150);
    k.Outline(0, 0, 200, 170, kInk);
    c.Blit(k, 0, 0, 200, 170, x, yBase - 170);
}

cCanvas TitlePicture()
{
    cCanvas c(640, 480);
    Gradient(c, 0, 0, 640, 400, kSky, 5.5, 14);
    // The sun with a soft ring.
    c.FillEllipse(584, 110, 34, 34, Pal(kGold, 15));
    c.FillEllipse(584, 110, 26, 26, Pal(kGold, 13));
    c.FillEllipse(584, 110, 21, 21, Pal(kGold, 14));
    Cloud(c, 40, 40, 110);
    Cloud(c, 430, 150, 90);
    Cloud(c, 200, 200, 70);
    Cloud(c, 560, 230, 60);
    // Far mountains with snow caps.
    for (int i = 0; i < 6; ++i) {
        double mx = -40 + i * 130 + (i % 2) * 30, h = 110 + (i * 37 % 50);
        c.FillPolygon({{mx - 110, 350}, {mx, 340 - h}, {mx + 110, 350}}, Pal(kPurple, 7 + i % 2));
        c.FillPolygon({{mx - 22, 340 - h + 24}, {mx, 340 - h}, {mx + 22, 340 - h + 24}, {mx + 8, 340 - h + 30},
                       {mx - 6, 340 - h + 22}},
                      Pal(kPurple, 14));
    }
    // Rolling hills, back then front.
    for (int x = 0; x < 640; ++x) {
        int yb = 330 + int(18 * std::sin(x / 70.0) + 10 * std::sin(x / 23.0 + 1));
        for (int y = yb; y < 480; ++y) c.Set(x, y, Pal(kGreen, Dither(8.5 - (y - yb) / 40.0, x, y)));
        c.Set(x, yb, Pal(kGreen, 12));
    }
    Castle(c, 430, 372);
    for (int x = 0; x < 640; ++x) {
        int yf = 392 + int(14 * std::sin(x / 90.0 + 2) + 6 * std::sin(x / 31.0));
        for (int y = yf; y < 480; ++y) c.Set(x, y, Pal(kLime, Dither(9.5 - (y - yf) / 30.0, x, y)));
        c.Set(x, yf, Pal(kLime, 13));
        c.Set(x, yf - 1, kInk);
    }
    Tree(c, 40, 420, 60);
    Tree(c, 110, 430, 44);
    Tree(c, 610, 430, 50);
    // The ground: a row of grass blocks.
    cCanvas ground(32, 32);
    {
        cPen pen(ground, 0, 0);
        PaintBlock(pen, kBlockGrass);
    }
    for (int x = 0; x < 640; x += 32) c.Blit(ground, 0, 0, 32, 32, x, 448, false);
    // The cast, twice their size: the hero on the left, two foes on the right.
    cCanvas cast(32 * 4, 32);
    const int kCast[4][2] = {{kCharaHero, kCellExtra + 1}, {kCharaSlime, kCellStand}, {kCharaFrog, kCellStand},
                             {kCharaBat, kCellExtra}};
    for (int i = 0; i < 4; ++i) {
        cPen pen(cast, i * 32, 0);
        PaintChara(pen, kCast[i][0], kCast[i][1]);
    }
    // The sheet draws everyone facing left: the hero is turned to face the foes.
    cCanvas hero(32, 32);
    hero.Blit(cast, 0, 0, 32, 32, 0, 0, true, true);
    c.BlitScaled(hero, 0, 0, 32, 32, 24, 384, 2);
    for (int i = 0; i < 3; ++i) {
        cCanvas one(32, 32);
        one.Blit(cast, 32 + i * 32, 0, 32, 32, 0, 0);
        static const int kAt[3][2] = {{500, 384}, {568, 384}, {470, 300}};
        c.BlitScaled(one, 0, 0, 32, 32, kAt[i][0], kAt[i][1], 2);
    }
    // Coins over the path.
    cCanvas coin(32, 32);
    {
        cPen pen(coin, 0, 0);
        PaintItem(pen, kItemCoin, 0);
    }
    for (int i = 0; i < 3; ++i) c.Blit(coin, 0, 0, 32, 32, 120 + i * 36, 340 - (i == 1 ? 12 : 0));
    // The name, large, in gold; the line under it in white.
    DrawStyledTextCentred(c, 320, 52, kDemoTitle, Style(kGoldRamp, 8, 9, 6, 3, true));
    DrawStyledTextCentred(c, 320, 136, kDemoSubtitle, Style(kWhiteRamp, 2, 2, 2, 1, true));
    return c;
}

// ---- title menu picture -------------------------------------------------------------

// One 32-dot row per title-menu entry number (new story to quit).
cCanvas GameModePicture()
{
    static const char* const kCaptions[7] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE STAGE",
                                             "REPLAY",   "OPTIONS",  "QUIT"};
    cCanvas c(256, 224);
    for (int i = 0; i < 7; ++i) DrawStyledText(c, 4, 32 * i + 5, kCaptions[i], Style(kSkyRamp, 3, 3, 2, 1, true));
    return c;
}

// ---- accessory cells ------------------------------------------------------------

// A little hero seen from above the map: facing 0 down, 1 up, 2 right; two
// steps each.
void Token(cPen& pen, int nFacing, int nStep)
{
    const uint8_t skin = Pal(kSkin, 10), cap = Pal(kRed, 9), tunic = Pal(kBlue, 9), hair = Pal(kBrown, 7);
    int up = nStep ? 1 : 0;
    if (nFacing == 2) { // side view, facing right
        pen.Rect(12 + (nStep ? 3 : -1), 24, 4, 6, Pal(kBrown, 4));
        pen.Rect(16 + (nStep ? -3 : 1), 24, 4, 6, Pal(kBrown, 3));
        pen.Round(10, 16 - up, 12, 10, 3, tunic);
        pen.Ellipse(15, 10 - up, 7, 7, hair);
        pen.Ellipse(17, 11 - up, 6, 6, skin);
        pen.Ellipse(14, 6 - up, 8, 4, cap);
        pen.Rect(18, 7 - up, 7, 2, Pal(kRed, 6));
        pen.Outline(kInk);
        pen.Rect(20, 10 - up, 2, 3, kInk);
        return;
    }
    pen.Rect(10 + (nStep ? 0 : 1), 24 - (nStep ? 1 : 0), 5, 6, Pal(kBrown, 4));
    pen.Rect(17 - (nStep ? 1 : 0), 24 - (nStep ? 0 : 1), 5, 6, Pal(kBrown, 4));
    pen.Round(9, 16 - up, 14, 10, 3, tunic);
    pen.Ellipse(16, 11 - up, 7.5, 7, nFacing == 1 ? hair : skin);
    pen.Ellipse(16, 6 - up, 8.5, 4.5, cap);
    if (nFacing == 0) pen.Rect(9, 8 - up, 14, 2, Pal(kRed, 6));
    pen.Ellipse(7.5, 20 - up + (nStep ? 1 : -1), 2, 2, skin);
    pen.Ellipse(24.5, 20 - up + (nStep ? -1 : 1), 2, 2, skin);
    pen.Outline(kInk);
    if (nFacing == 0) {
        pen.Rect(12, 11 - up, 2, 3, kInk);
        pen.Rect(18, 11 - up, 2, 3, kInk);
        pen.Px(15, 15 - up, Pal(kRed, 7));
        pen.Px(16, 15 - up, Pal(kRed, 7));
    }
}

// The hero's face from the front, 16 x 16: the lives icon.
void HeroFace(cCanvas& c, int x, int y)
{
    cPen pen(c, x, y, 16, 16);
    pen.Ellipse(8, 9.5, 6.5, 5.5, Pal(kBrown, 7));
    pen.Ellipse(8, 10, 5.5, 5, Pal(kSkin, 10));
    pen.Ellipse(8, 5.5, 7, 3.5, Pal(kRed, 9));
    pen.Rect(2, 7, 12, 1, Pal(kRed, 6));
    pen.Outline(kInk);
    pen.Rect(5, 9, 1, 2, kInk);
    pen.Rect(10, 9, 1, 2, kInk);
    pen.Px(4, 12, Pal(kRed, 11));
    pen.Px(11, 12, Pal(kRed, 11));
}

// A heart at 16 x 16 (the item's half-size copy loses its lobes).
void SmallHeart(cCanvas& c, int x, int y)
{
    cPen pen(c, x, y, 16, 16);
    pen.Ellipse(5, 6, 3.6, 3.6, Pal(kRed, 9));
    pen.Ellipse(11, 6, 3.6, 3.6, Pal(kRed, 9));
    pen.Poly({{1.5, 7}, {14.5, 7}, {8, 14}}, Pal(kRed, 9));
    pen.Rect(3, 4, 2, 2, Pal(kRed, 14));
    pen.Outline(kInk);
}

// A gauge cell, 50 x 16: dark trough (bFill false) or a bright bar.
void Gauge(cCanvas& c, int x, int y, bool bFill, int nFamily)
{
    c.FillRound(x, y + 2, 50, 12, 3, kInk);
    if (!bFill) {
        c.FillRound(x + 1, y + 3, 48, 10, 3, Pal(kStone, 3));
        c.Fill(x + 3, y + 4, 44, 1, Pal(kStone, 2));
        return;
    }
    c.FillRound(x + 1, y + 3, 48, 10, 3, Pal(nFamily, 8));
    c.Fill(x + 3, y + 4, 44, 2, Pal(nFamily, 13));
    c.Fill(x + 3, y + 10, 44, 2, Pal(nFamily, 6));
}

cCanvas AccessoryPicture(const cCanvas& items)
{
    cCanvas c(kAccessoryW, kAccessoryH);
    // (0, 0) the big menu cursor: an arrow pointing at the caption to its right.
    {
        cPen pen(c, 0, 0);
        pen.Poly({{3, 10}, {16, 10}, {16, 3}, {29, 16}, {16, 29}, {16, 22}, {3, 22}}, Pal(kGold, 10));
        pen.Poly({{3, 10}, {16, 10}, {16, 3}, {29, 16}, {3, 16}}, Pal(kGold, 13));
        pen.Outline(kInk);
        pen.Outline(kWhite, true);
    }
    // (64, 0) the small cursor; (80, 0) the edit cursor (up and down).
    {
        cPen pen(c, 64, 0, 16, 16);
        pen.Poly({{2, 5}, {8, 5}, {8, 1}, {15, 8}, {8, 15}, {8, 11}, {2, 11}}, Pal(kGold, 11));
        pen.Outline(kInk);
    }
    {
        cPen pen(c, 80, 0, 16, 16);
        pen.Poly({{8, 0}, {14, 6}, {2, 6}}, Pal(kSky, 12));
        pen.Poly({{2, 9}, {14, 9}, {8, 15}}, Pal(kSky, 12));
        pen.Outline(kInk);
    }
    // (96, 0) the cleared mark of a course: a gold star with a ribbon.
    {
        cPen pen(c, 96, 0);
        pen.Poly({{9, 20}, {14, 20}, {11, 31}, {7, 28}}, Pal(kRed, 8));
        pen.Poly({{18, 20}, {23, 20}, {25, 28}, {21, 31}}, Pal(kRed, 8));
        StarShape(pen, 16, 14, 13, 6, 0, Pal(kGold, 11));
        StarShape(pen, 16, 14, 8, 4, 0, Pal(kGold, 14));
        pen.Outline(kInk);
    }
    // Row 32: the status-bar icons (game score, stage score, HP, SP, lives),
    // then (0, 48) the fixed icon and (16, 48) the ranking's highlight.
    const int kIcons[4] = {kItemCoin, kItemStar, -1, kItemPotion};
    for (int i = 0; i < 4; ++i)
        if (kIcons[i] >= 0) c.BlitHalf(items, (kIcons[i] / 15) * 64, (kIcons[i] % 15) * 32, 32, 32, i * 16, 32);
    SmallHeart(c, 32, 32);
    HeroFace(c, 64, 32);
    HeroFace(c, 0, 48);
    {
        cPen pen(c, 16, 48, 16, 16);
        pen.Poly({{1, 4}, {9, 4}, {9, 0}, {15, 8}, {9, 15}, {9, 11}, {1, 11}}, Pal(kPink, 10));
        pen.Outline(kInk);
    }
    // Rows 64-127: the map token, two steps each: down, up (row 64), right, left (row 96).
    for (int step = 0; step < 2; ++step) {
        {
            cPen pen(c, step * 32, 64);
            Token(pen, 0, step);
        }
        {
            cPen pen(c, 64 + step * 32, 64);
            Token(pen, 1, step);
        }
        {
            cPen pen(c, step * 32, 96);
            Token(pen, 2, step);
        }
        cCanvas right(32, 32);
        {
            cPen pen(right, 0, 0);
            Token(pen, 2, step);
        }
        c.Blit(right, 0, 0, 32, 32, 64 + step * 32, 96, true, true);
    }
    // Rows 128-175: the status bar's gauges, HP at 0 and SP at 64: the frame,
    // the fill, the fill when low.
    Gauge(c, 0, 128, false, kGreen);
    Gauge(c, 64, 128, false, kSky);
    Gauge(c, 0, 144, true, kGreen);
    Gauge(c, 64, 144, true, kSky);
    Gauge(c, 0, 160, true, kRed);
    Gauge(c, 64, 160, true, kPurple);
    // Rows 208-217: the gauges over characters, two dots each: empty, fill,
    // low fill, loss, gain.
    const uint8_t kFine[2][5] = {{Pal(kStone, 3), Pal(kGreen, 11), Pal(kRed, 10), Pal(kRed, 14), Pal(kGold, 14)},
                                 {Pal(kStone, 3), Pal(kSky, 11), Pal(kPurple, 10), Pal(kPink, 14), Pal(kGold, 14)}};
    for (int g = 0; g < 2; ++g)
        for (int r = 0; r < 5; ++r) c.Fill(g * 64, 208 + 2 * r, 50, 2, kFine[g][r]);
    return c;
}

// ---- glyph row ------------------------------------------------------------------

// The 16-dot font's picture letters a to z: small icons (the items at half
// size, arrows, buttons and marks).
cCanvas SymbolPicture(const cCanvas& items)
{
    cCanvas c(kSymbolW, kSymbolH);
    for (int i = 0; i < kItemGraphicCount; ++i) // a to o: the items
        c.BlitHalf(items, (i / 15) * 64, (i % 15) * 32, 32, 32, i * 16, 0);
    auto cell = [&](char ch) { return (ch - 'a') * 16; };
    c.Fill(cell('c'), 0, 16, 16, kClear);
    SmallHeart(c, cell('c'), 0);
    {
        cPen pen(c, cell('p'), 0, 16, 16); // arrows up, down, left, right
        pen.Poly({{8, 1}, {14, 8}, {10, 8}, {10, 14}, {6, 14}, {6, 8}, {2, 8}}, Pal(kSky, 12));
        pen.Outline(kInk);
    }
    {
        cPen pen(c, cell('q'), 0, 16, 16);
        pen.Poly({{6, 2}, {10, 2}, {10, 8}, {14, 8}, {8, 15}, {2, 8}, {6, 8}}, Pal(kSky, 12));
        pen.Outline(kInk);
    }
    {
        cPen pen(c, cell('r'), 0, 16, 16);
        pen.Poly({{1, 8}, {8, 2}, {8, 6}, {14, 6}, {14, 10}, {8, 10}, {8, 14}}, Pal(kSky, 12));
        pen.Outline(kInk);
    }
    {
        cPen pen(c, cell('s'), 0, 16, 16);
        pen.Poly({{15, 8}, {8, 2}, {8, 6}, {2, 6}, {2, 10}, {8, 10}, {8, 14}}, Pal(kSky, 12));
        pen.Outline(kInk);
    }
    const char kButtons[2] = {'Z', 'X'};
    for (int i = 0; i < 2; ++i) { // t, u: the decide and cancel buttons
        cPen pen(c, cell(char('t' + i)), 0, 16, 16);
        pen.Ellipse(8, 8, 7, 7, Pal(i ? kBlue : kRed, 9));
        pen.Outline(kInk);
        DrawText(c, pen.X() + 6, pen.Y() + 5, std::string_view(&kButtons[i], 1), kWhite, 1, 1);
    }
    {
        cPen pen(c, cell('v'), 0, 16, 16); // a note
        pen.Ellipse(6, 12, 3.5, 2.5, Pal(kPurple, 10));
        pen.Rect(8, 2, 2, 10, Pal(kPurple, 10));
        pen.Rect(8, 2, 6, 2, Pal(kPurple, 10));
        pen.Outline(kInk);
    }
    {
        cPen pen(c, cell('w'), 0, 16, 16); // a skull
        pen.Ellipse(8, 7, 6, 5.5, Pal(kStone, 14));
        pen.Rect(5, 10, 7, 4, Pal(kStone, 14));
        pen.Outline(kInk);
        pen.Rect(5, 6, 2, 2, kInk);
        pen.Rect(10, 6, 2, 2, kInk);
    }
    {
        cPen pen(c, cell('x'), 0, 16, 16); // a check
        pen.Thick(2, 8, 6, 12, 3, Pal(kGreen, 10));
        pen.Thick(6, 12, 14, 3, 3, Pal(kGreen, 10));
        pen.Outline(kInk);
    }
    {
        cPen pen(c, cell('y'), 0, 16, 16); // a cross
        pen.Thick(3, 3, 13, 13, 3, Pal(kRed, 10));
        pen.Thick(13, 3, 3, 13, 3, Pal(kRed, 10));
        pen.Outline(kInk);
    }
    HeroFace(c, cell('z'), 0);
    return c;
}

// ---- words of the play screen ------------------------------------------------------

cCanvas WordPicture()
{
    cCanvas c(kWordW, kWordH);
    // Captions, each inside its cell: stage (0, 0) 128 x 32, start (160, 0)
    // 80 x 32, replay (0, 32), clear (0, 64), game over (0, 96) 144 x 32.
    auto caption = [&](int x, int y, int w, std::string_view s, const tTextStyle& st) {
        cCanvas cell(w, 32);
        int tw = TextWidth(s, st.nScaleX, st.nGap);
        DrawStyledText(cell, (w - tw) / 2, (32 - kGlyphH * st.nScaleY) / 2 - 1, s, st);
        c.Blit(cell, 0, 0, w, 32, x, y);
    };
    caption(0, 0, 128, "STAGE", Style(kSkyRamp, 4, 4, 3, 1, true));
    caption(160, 0, 80, "GO!", Style(kGoldRamp, 4, 4, 3, 1, true));
    caption(0, 32, 128, "REPLAY", Style(kGreenRamp, 3, 4, 2, 1, true));
    caption(0, 64, 128, "CLEAR!", Style(kGoldRamp, 3, 4, 2, 1, true));
    {
        // Two words in 144 dots: drawn apart with a narrow space.
        cCanvas cell(144, 32);
        tTextStyle st = Style(kRedRamp, 3, 4, 1, 1, true);
        DrawStyledText(cell, 2, 1, "GAME", st);
        DrawStyledText(cell, 144 - 2 - TextWidth("OVER", 3, 1) - 2, 1, "OVER", st);
        c.Blit(cell, 0, 0, 144, 32, 0, 96);
    }
    // Digits 0-9 of 32 x 32: the stage number at row 128, the time at row 160.
    for (int d = 0; d < 10; ++d) {
        char s[2] = {char('0' + d), 0};
        for (int row = 0; row < 2; ++row) {
            cCanvas cell(32, 32);
            tTextStyle st = row ? Style(kGoldRamp, 4, 4, 0, 2, false) : Style(kSkyRamp, 4, 4, 0, 2, false);
            DrawStyledText(cell, 6, 2, s, st);
            c.Blit(cell, 0, 0, 32, 32, d * 32, 128 + row * 32);
        }
    }
    return c;
}

} // namespace

bool WriteScreenArt()
{
    // The items at half size make the small icons.
    cCanvas items(kItemSheetW, kItemSheetH);
    for (int g = 0; g < kItemGraphicCount; ++g) {
        cPen pen(items, (g / 15) * 64, (g % 15) * 32);
        PaintItem(pen, g, 0);
    }
    bool bOk = WriteBmp("bmp\\plt\\Palette.bmp", PalettePicture());
    bOk = WriteBmp("bmp\\Debug.bmp", DebugSheet()) && bOk;
    bOk = WriteBmp("bmp\\Window.bmp", WindowPicture()) && bOk;
    bOk = WriteBmp("bmp\\StatusWindow.bmp", StatusPicture()) && bOk;
    bOk = WriteBmp("bmp\\Title.bmp", TitlePicture()) && bOk;
    bOk = WriteBmp("bmp\\GameMode.bmp", GameModePicture()) && bOk;
    bOk = WriteBmp("bmp\\Accessory.bmp", AccessoryPicture(items)) && bOk;
    bOk = WriteBmp("bmp\\Symbol.bmp", SymbolPicture(items)) && bOk;
    bOk = WriteBmp("bmp\\Word.bmp", WordPicture()) && bOk;
    return bOk;
}
