// A 5 x 7 pixel font of printable ASCII, drawn at integer scales: the text of
// the demo's pictures (title, captions, the debug sheet) is drawn by code.
#pragma once
#include "Canvas.h"

#include <cstdint>
#include <string_view>

constexpr int kGlyphW = 5, kGlyphH = 7;

// Row r (0 top) of the glyph of c as five bits, bit 4 the leftmost; blank for
// characters outside printable ASCII.
uint8_t GlyphRow(char c, int r);

// Width of a line drawn with the given scale and gap between glyphs.
int TextWidth(std::string_view str, int nScaleX, int nGap);
void DrawText(cCanvas& dst, int x, int y, std::string_view str, uint8_t c, int nScaleX = 1, int nScaleY = 1,
              int nGap = 1);

// Display text: rows coloured from top to bottom by vRamp (stretched over
// the glyph height), an outline of nOutline dots and a drop shadow.
struct tTextStyle {
    int nScaleX = 3, nScaleY = 3, nGap = 1;
    const uint8_t* pRamp = nullptr; // colours, top to bottom
    int nRamp = 0;
    uint8_t nOutline = 1;
    int nOutlineWidth = 1;
    uint8_t nShadow = 0; // 0: no shadow
    int nShadowDx = 1, nShadowDy = 1;
};
// Width including the outline.
int StyledTextWidth(std::string_view str, const tTextStyle& style);
void DrawStyledText(cCanvas& dst, int x, int y, std::string_view str, const tTextStyle& style);
// Centred on cx.
void DrawStyledTextCentred(cCanvas& dst, int cx, int y, std::string_view str, const tTextStyle& style);
