#include "Canvas.h"

#include "DemoFile.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

cCanvas::cCanvas(int nWidth, int nHeight, uint8_t nFill)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_vPixels(size_t(nWidth) * size_t(nHeight), nFill)
{
    ResetClip();
}

void cCanvas::SetClip(int x, int y, int w, int h)
{
    m_nClipX0 = std::max(0, x);
    m_nClipY0 = std::max(0, y);
    m_nClipX1 = std::min(m_nWidth, x + w);
    m_nClipY1 = std::min(m_nHeight, y + h);
}

uint8_t cCanvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    return m_vPixels[size_t(y) * size_t(m_nWidth) + size_t(x)];
}

void cCanvas::Set(int x, int y, uint8_t c)
{
    if (x < m_nClipX0 || y < m_nClipY0 || x >= m_nClipX1 || y >= m_nClipY1) return;
    m_vPixels[size_t(y) * size_t(m_nWidth) + size_t(x)] = c;
}

void cCanvas::Fill(int x, int y, int w, int h, uint8_t c)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void cCanvas::Frame(int x, int y, int w, int h, uint8_t c)
{
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

void cCanvas::Line(int x0, int y0, int x1, int y1, uint8_t c)
{
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int e = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * e;
        if (e2 >= dy) { e += dy; x0 += sx; }
        if (e2 <= dx) { e += dx; y0 += sy; }
    }
}

void cCanvas::ThickLine(double x0, double y0, double x1, double y1, double dWidth, uint8_t c)
{
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) {
        FillEllipse(x0, y0, dWidth / 2, dWidth / 2, c);
        return;
    }
    double nx = -dy / len * dWidth / 2, ny = dx / len * dWidth / 2;
    FillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void cCanvas::FillEllipse(double cx, double cy, double rx, double ry, uint8_t c)
{
    if (rx <= 0 || ry <= 0) return;
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) Set(x, y, c);
        }
}

void cCanvas::FillPolygon(const std::vector<tPointD>& vPoints, uint8_t c)
{
    if (vPoints.size() < 3) return;
    double yMin = vPoints[0].y, yMax = vPoints[0].y;
    for (const tPointD& p : vPoints) {
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    std::vector<double> vCross;
    for (int y = int(std::floor(yMin)); y <= int(std::ceil(yMax)); ++y) {
        double sy = y + 0.5;
        vCross.clear();
        for (size_t i = 0; i < vPoints.size(); ++i) {
            const tPointD& a = vPoints[i];
            const tPointD& b = vPoints[(i + 1) % vPoints.size()];
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                vCross.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(vCross.begin(), vCross.end());
        for (size_t i = 0; i + 1 < vCross.size(); i += 2)
            for (int x = int(std::ceil(vCross[i] - 0.5)); x + 0.5 <= vCross[i + 1]; ++x) Set(x, y, c);
    }
}

void cCanvas::FillRound(int x, int y, int w, int h, int r, uint8_t c)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Distance into the nearest corner square, measured from pixel centres.
            double u = std::min(i + 0.5, w - i - 0.5), v = std::min(j + 0.5, h - j - 0.5);
            if (u < r && v < r && (r - u) * (r - u) + (r - v) * (r - v) > double(r) * r) continue;
            Set(x + i, y + j, c);
        }
}

void cCanvas::Outline(int x, int y, int w, int h, uint8_t c, bool bThicken)
{
    std::vector<uint8_t> vMark(size_t(w) * size_t(h), 0);
    auto drawn = [&](int i, int j) {
        if (i < x || j < y || i >= x + w || j >= y + h) return false;
        uint8_t v = Get(i, j);
        return v != 0 && (bThicken || v != c);
    };
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (Get(i, j) == 0 && (drawn(i - 1, j) || drawn(i + 1, j) || drawn(i, j - 1) || drawn(i, j + 1)))
                vMark[size_t(j - y) * size_t(w) + size_t(i - x)] = 1;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (vMark[size_t(j) * size_t(w) + size_t(i)]) Set(x + i, y + j, c);
}

void cCanvas::Recolour(int x, int y, int w, int h, uint8_t a, uint8_t b)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (Get(i, j) == a) Set(i, j, b);
}

void cCanvas::Blit(const cCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool bKeyed, bool bFlipX)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint8_t v = src.Get(sx + (bFlipX ? w - 1 - i : i), sy + j);
            if (!bKeyed || v) Set(dx + i, dy + j, v);
        }
}

void cCanvas::BlitScaled(const cCanvas& src, int sx, int sy, int w, int h, int dx, int dy, int nScale)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (uint8_t v = src.Get(sx + i, sy + j)) Fill(dx + i * nScale, dy + j * nScale, nScale, nScale, v);
}

void cCanvas::BlitHalf(const cCanvas& src, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w / 2; ++i) {
            uint8_t v[4] = {src.Get(sx + 2 * i, sy + 2 * j), src.Get(sx + 2 * i + 1, sy + 2 * j),
                            src.Get(sx + 2 * i, sy + 2 * j + 1), src.Get(sx + 2 * i + 1, sy + 2 * j + 1)};
            int nDrawn = 0, nBest = 0;
            uint8_t best = 0;
            for (int k = 0; k < 4; ++k) {
                if (!v[k]) continue;
                ++nDrawn;
                int n = int(std::count(v, v + 4, v[k]));
                // Ties go to the outline, which keeps small pictures readable.
                if (n > nBest || (n == nBest && v[k] == kInk)) {
                    nBest = n;
                    best = v[k];
                }
            }
            if (nDrawn >= 2) Set(dx + i, dy + j, best);
        }
}

std::vector<uint8_t> EncodeBmp(const cCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const uint32_t nStride = (uint32_t(w) + 3u) & ~3u;
    const uint32_t nOffset = 14 + 40 + 256 * 4;
    const uint32_t nImage = nStride * uint32_t(h);
    std::vector<uint8_t> v;
    v.reserve(nOffset + nImage);
    auto u16 = [&](uint32_t n) { v.push_back(uint8_t(n)); v.push_back(uint8_t(n >> 8)); };
    auto u32 = [&](uint32_t n) { u16(n & 0xFFFF); u16(n >> 16); };
    // BITMAPFILEHEADER
    v.push_back('B');
    v.push_back('M');
    u32(nOffset + nImage);
    u32(0);
    u32(nOffset);
    // BITMAPINFOHEADER: bottom-up, 8 bits, no compression, 256 colours
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(8);
    u32(0);
    u32(nImage);
    u32(2835); // 72 dpi
    u32(2835);
    u32(256);
    u32(0);
    const tRgb* pal = DemoPalette();
    for (int i = 0; i < 256; ++i) {
        v.push_back(pal[i].b);
        v.push_back(pal[i].g);
        v.push_back(pal[i].r);
        v.push_back(0);
    }
    const std::vector<uint8_t>& px = canvas.Pixels();
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* row = px.data() + size_t(y) * size_t(w);
        v.insert(v.end(), row, row + w);
        v.resize(v.size() + (nStride - uint32_t(w)), 0);
    }
    return v;
}

bool WriteBmp(std::string_view sjisPath, const cCanvas& canvas)
{
    std::vector<uint8_t> v = EncodeBmp(canvas);
    return WriteDemoFile(sjisPath, v.data(), v.size());
}

int Noise(int x, int y, int nSeed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(nSeed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 255);
}
