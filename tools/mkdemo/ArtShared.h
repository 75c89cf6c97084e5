// Painters that several pictures share: the title and the menus reuse the
// sprites, the small icons are the items at half size.
#pragma once
#include "Canvas.h"

#include <cstdint>

// A four-pointed twinkle of arm length r around (cx, cy).
void Sparkle(cPen& pen, int cx, int cy, int r, uint8_t c);
// A five-pointed star, point up, turned by dDegrees.
void StarShape(cPen& pen, double cx, double cy, double rOuter, double rInner, double dDegrees, uint8_t c);

// One 32 x 32 cell of a sheet (graphic numbers and cells of Art.h).
void PaintChara(cPen& pen, int nGraphic, int nCell);
void PaintBlock(cPen& pen, int nGraphic);
void PaintItem(cPen& pen, int nGraphic, int nFrame);
// One 16 x 16 shot frame.
void PaintShot(cPen& pen, int nGraphic, int nFrame);
void PaintMark(cPen& pen, int nIcon);

// v rounded to an integer by a 4 x 4 ordered dither at (x, y): smooth
// gradients out of a family's 16 shades.
int Dither(double v, int x, int y);
// Fills a rectangle with shades of a family from shade dTop at its top to
// dBottom at its bottom, dithered.
void Gradient(cCanvas& c, int x, int y, int w, int h, int nFamily, double dTop, double dBottom);
