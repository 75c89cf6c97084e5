#include "Palette.h"

#include <array>

namespace {

struct tFamily {
    tRgb dark, mid, light; // shades 0, 8 and 15
};

// Chosen for a bright, friendly look; every shade stays clear of pure black,
// which is the transparent colour.
constexpr tFamily kFamilies[kFamilyCount] = {
    {{10, 14, 44}, {44, 84, 204}, {196, 218, 255}},   // blue; shade 0 is the menu background
    {{8, 40, 70}, {64, 156, 232}, {214, 242, 255}},   // sky
    {{8, 40, 16}, {44, 156, 56}, {196, 248, 176}},    // green
    {{30, 50, 8}, {136, 204, 44}, {238, 255, 184}},   // lime
    {{44, 22, 10}, {146, 90, 44}, {244, 214, 166}},   // brown
    {{64, 22, 4}, {236, 124, 24}, {255, 228, 164}},   // orange
    {{54, 8, 12}, {214, 44, 44}, {255, 194, 184}},    // red
    {{54, 10, 44}, {224, 76, 164}, {255, 204, 238}},  // pink
    {{32, 12, 54}, {124, 64, 196}, {228, 210, 255}},  // purple
    {{64, 42, 4}, {244, 204, 36}, {255, 252, 204}},   // gold
    {{72, 36, 26}, {232, 164, 124}, {255, 238, 220}}, // skin
    {{26, 28, 38}, {112, 120, 138}, {232, 236, 246}}, // stone
};

// Ramps of the palette cycle: water, lava, sparkle and friends.
constexpr tRgb kCycles[8][4] = {
    {{40, 90, 200}, {60, 120, 220}, {90, 160, 240}, {60, 120, 220}},
    {{200, 60, 10}, {240, 110, 20}, {255, 180, 40}, {240, 110, 20}},
    {{255, 255, 255}, {255, 240, 150}, {240, 200, 60}, {255, 240, 150}},
    {{40, 200, 80}, {90, 230, 120}, {160, 255, 170}, {90, 230, 120}},
    {{120, 60, 200}, {170, 100, 240}, {220, 170, 255}, {170, 100, 240}},
    {{200, 40, 80}, {240, 90, 120}, {255, 160, 180}, {240, 90, 120}},
    {{30, 160, 200}, {70, 200, 230}, {150, 235, 255}, {70, 200, 230}},
    {{160, 160, 170}, {200, 200, 210}, {240, 240, 250}, {200, 200, 210}},
};

constexpr tRgb kExtras[16] = {
    {235, 238, 255}, // 240 frame
    {255, 255, 255}, // 241 text
    {255, 232, 92},  // 242 yellow text
    {255, 120, 110}, {120, 255, 150}, {120, 200, 255}, {255, 170, 60}, {200, 130, 255},
    {255, 255, 180}, {180, 255, 255}, {255, 200, 255}, {90, 60, 40},  {60, 90, 60},
    {60, 60, 100},   {140, 30, 30},   {30, 30, 30},
};

uint8_t Mix(uint8_t a, uint8_t b, int n, int d) { return uint8_t(a + (int(b) - int(a)) * n / d); }

std::array<tRgb, 256> Build()
{
    std::array<tRgb, 256> pal{};
    pal[0] = {0, 0, 0};
    for (int i = 1; i <= 15; ++i) {
        // 1 is a warm near-black for outlines, then an even ramp to white.
        uint8_t v = uint8_t(i == 1 ? 20 : 24 + (i - 2) * 231 / 13);
        pal[i] = {v, uint8_t(i == 1 ? 16 : v), uint8_t(i == 1 ? 28 : v)};
    }
    for (int f = 0; f < kFamilyCount; ++f) {
        const tFamily& fam = kFamilies[f];
        for (int s = 0; s < 16; ++s) {
            const tRgb& a = s <= 8 ? fam.dark : fam.mid;
            const tRgb& b = s <= 8 ? fam.mid : fam.light;
            const int n = s <= 8 ? s : s - 8, d = s <= 8 ? 8 : 7;
            pal[Pal(f, s)] = {Mix(a.r, b.r, n, d), Mix(a.g, b.g, n, d), Mix(a.b, b.b, n, d)};
        }
    }
    for (int g = 0; g < 8; ++g)
        for (int i = 0; i < 4; ++i) pal[Cycle(g, i)] = kCycles[g][i];
    for (int i = 0; i < 16; ++i) pal[240 + i] = kExtras[i];
    return pal;
}

} // namespace

const tRgb* DemoPalette()
{
    static const std::array<tRgb, 256> s_pal = Build();
    return s_pal.data();
}
