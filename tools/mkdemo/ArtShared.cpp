#include "ArtShared.h"

#include "Palette.h"

#include <cmath>
#include <vector>

void Sparkle(cPen& pen, int cx, int cy, int r, uint8_t c)
{
    for (int i = -r; i <= r; ++i) {
        pen.Px(cx + i, cy, c);
        pen.Px(cx, cy + i, c);
    }
    if (r >= 3) {
        pen.Px(cx - 1, cy - 1, c);
        pen.Px(cx + 1, cy - 1, c);
        pen.Px(cx - 1, cy + 1, c);
        pen.Px(cx + 1, cy + 1, c);
    }
}

void StarShape(cPen& pen, double cx, double cy, double rOuter, double rInner, double dDegrees, uint8_t c)
{
    std::vector<tPointD> v;
    for (int i = 0; i < 10; ++i) {
        double a = (dDegrees + i * 36 - 90) * 3.14159265358979 / 180;
        double r = i % 2 ? rInner : rOuter;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    pen.Poly(v, c);
}

int Dither(double v, int x, int y)
{
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    double base = std::floor(v);
    return int(base) + ((v - base) * 16 > kBayer[y & 3][x & 3] + 0.5 ? 1 : 0);
}

void Gradient(cCanvas& c, int x, int y, int w, int h, int nFamily, double dTop, double dBottom)
{
    for (int j = 0; j < h; ++j) {
        double v = h > 1 ? dTop + (dBottom - dTop) * j / (h - 1) : dTop;
        for (int i = 0; i < w; ++i) c.Set(x + i, y + j, Pal(nFamily, Dither(v, x + i, y + j)));
    }
}
