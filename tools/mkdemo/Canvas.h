// An 8-bit picture in the demo palette with the few drawing operations the
// demo's art needs, and its writer as an 8-bit BMP.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

struct tPointD {
    double x, y;
};

class cCanvas {
public:
    cCanvas(int nWidth, int nHeight, uint8_t nFill = 0);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const std::vector<uint8_t>& Pixels() const { return m_vPixels; }

    // Drawing stays inside the clip rectangle (the whole picture by default),
    // so a painter of one cell never spills into its neighbours.
    void SetClip(int x, int y, int w, int h);
    void ResetClip() { SetClip(0, 0, m_nWidth, m_nHeight); }

    uint8_t Get(int x, int y) const; // 0 outside the picture
    void Set(int x, int y, uint8_t c);
    void Fill(int x, int y, int w, int h, uint8_t c);
    void Frame(int x, int y, int w, int h, uint8_t c);
    void Line(int x0, int y0, int x1, int y1, uint8_t c);
    void ThickLine(double x0, double y0, double x1, double y1, double dWidth, uint8_t c);
    // Pixels whose centres lie inside; half-dot centres and radii are fine.
    void FillEllipse(double cx, double cy, double rx, double ry, uint8_t c);
    void FillPolygon(const std::vector<tPointD>& vPoints, uint8_t c);
    // Rounded box: corners cut by radius r.
    void FillRound(int x, int y, int w, int h, int r, uint8_t c);

    // Paints colour c on every clear pixel of the rectangle that touches
    // (4-neighbour) a drawn pixel of it other than c: the sprites' outline.
    // bThicken counts pixels of colour c too, to widen an outline.
    void Outline(int x, int y, int w, int h, uint8_t c, bool bThicken = false);
    // Replaces colour a by b inside the rectangle.
    void Recolour(int x, int y, int w, int h, uint8_t a, uint8_t b);
    // Copies a rectangle of src; keyed copies skip clear pixels.
    void Blit(const cCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool bKeyed = true,
              bool bFlipX = false);
    // Copies a rectangle of src enlarged by an integer factor.
    void BlitScaled(const cCanvas& src, int sx, int sy, int w, int h, int dx, int dy, int nScale);
    // Copies a rectangle of src at half size: each 2 x 2 block becomes its
    // most frequent drawn colour, or clear when fewer than two are drawn.
    void BlitHalf(const cCanvas& src, int sx, int sy, int w, int h, int dx, int dy);

private:
    int m_nWidth, m_nHeight;
    int m_nClipX0 = 0, m_nClipY0 = 0, m_nClipX1 = 0, m_nClipY1 = 0;
    std::vector<uint8_t> m_vPixels;
};

// Encodes the canvas as an 8-bit BMP with the demo palette as colour table.
std::vector<uint8_t> EncodeBmp(const cCanvas& canvas);
bool WriteBmp(std::string_view sjisPath, const cCanvas& canvas);

// Small deterministic noise for textures: 0..255 from a position and a seed.
int Noise(int x, int y, int nSeed);

// Draws into one cell of a sheet in the cell's own coordinates, clipped to
// the cell for its lifetime.
class cPen {
public:
    cPen(cCanvas& canvas, int x, int y, int w = 32, int h = 32) : m_c(canvas), m_x(x), m_y(y), m_w(w), m_h(h)
    {
        m_c.SetClip(x, y, w, h);
    }
    ~cPen() { m_c.ResetClip(); }
    cPen(const cPen&) = delete;
    cPen& operator=(const cPen&) = delete;

    cCanvas& Canvas() { return m_c; }
    int X() const { return m_x; }
    int Y() const { return m_y; }

    uint8_t Get(int x, int y) const { return m_c.Get(m_x + x, m_y + y); }
    void Px(int x, int y, uint8_t c) { m_c.Set(m_x + x, m_y + y, c); }
    void Rect(int x, int y, int w, int h, uint8_t c) { m_c.Fill(m_x + x, m_y + y, w, h, c); }
    void Frame(int x, int y, int w, int h, uint8_t c) { m_c.Frame(m_x + x, m_y + y, w, h, c); }
    void Round(int x, int y, int w, int h, int r, uint8_t c) { m_c.FillRound(m_x + x, m_y + y, w, h, r, c); }
    void Line(int x0, int y0, int x1, int y1, uint8_t c) { m_c.Line(m_x + x0, m_y + y0, m_x + x1, m_y + y1, c); }
    void Thick(double x0, double y0, double x1, double y1, double w, uint8_t c)
    {
        m_c.ThickLine(m_x + x0, m_y + y0, m_x + x1, m_y + y1, w, c);
    }
    void Ellipse(double cx, double cy, double rx, double ry, uint8_t c)
    {
        m_c.FillEllipse(m_x + cx, m_y + cy, rx, ry, c);
    }
    void Poly(std::vector<tPointD> v, uint8_t c)
    {
        for (tPointD& p : v) {
            p.x += m_x;
            p.y += m_y;
        }
        m_c.FillPolygon(v, c);
    }
    void Outline(uint8_t c, bool bThicken = false) { m_c.Outline(m_x, m_y, m_w, m_h, c, bThicken); }
    void Recolour(uint8_t a, uint8_t b) { m_c.Recolour(m_x, m_y, m_w, m_h, a, b); }

private:
    cCanvas& m_c;
    int m_x, m_y, m_w, m_h;
};
