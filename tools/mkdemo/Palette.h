// The demo's 256-colour palette. Every picture of the demo is an 8-bit BMP
// carrying this palette as its colour table, so the pictures draw alike at
// every colour depth, the 8-bit DirectDraw path included (it copies indices).
//
// Layout, as the player reads it:
//   0        the transparent colour (black): the palette picture's top-left
//            pixel, so every picture's key colour
//   1-15     greys, dark to white (1 is the outline colour)
//   16-207   twelve colour families of 16 shades, dark to light; the palette
//            variants of the options rotate or repeat exactly these groups,
//            and 16 (the darkest blue) is what the screens fill behind menus
//   208-239  eight ramps of four for the 8-bit palette cycle
//   240, 241 the fonts' frame and text colours
//   242-255  a few bright extras
#pragma once
#include <cstdint>

struct tRgb {
    uint8_t r, g, b;
};

enum eFamily : int {
    kBlue, kSky, kGreen, kLime, kBrown, kOrange, kRed, kPink, kPurple, kGold, kSkin, kStone, kFamilyCount
};

constexpr uint8_t kClear = 0;    // transparent
constexpr uint8_t kInk = 1;      // outlines
constexpr uint8_t kWhite = 15;
constexpr uint8_t kFrameColour = 240;
constexpr uint8_t kTextColour = 241;
constexpr uint8_t kYellowText = 242;
constexpr uint8_t kBackFill = 16; // what the screens fill behind menus

// Shade 0 (darkest) to 15 (lightest) of a family; shades outside are clamped.
constexpr uint8_t Pal(int nFamily, int nShade)
{
    return uint8_t(16 + 16 * nFamily + (nShade < 0 ? 0 : nShade > 15 ? 15 : nShade));
}
// Grey 1 (near black) to 15 (white).
constexpr uint8_t Grey(int n) { return uint8_t(n < 1 ? 1 : n > 15 ? 15 : n); }
// Entry i (0-3) of cycle ramp g (0-7).
constexpr uint8_t Cycle(int g, int i) { return uint8_t(208 + 4 * (g & 7) + (i & 3)); }

const tRgb* DemoPalette(); // 256 entries

// The 8-bit blend tables "bmp\hbt\hbt00.dat" to "hbt23.dat", one for each
// palette variant of the options: 65,536 bytes, the entry at a x 256 + b the
// colour of the variant's palette nearest to b laid half over a.
bool WriteBlendTables();
