// The stand-in for GDI and D3DX text output: a font by face name, glyphs by
// FreeType, monochrome, and text written straight into a pixel buffer.
// Face names come from the project as Shift-JIS; Windows faces are mapped to
// installed Japanese fonts by our own table, then matched by fontconfig with
// lang=ja, so Japanese text never falls into a font without kana and kanji.
#pragma once
#include "platform/video.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One monochrome glyph, placed relative to the top-left of its cell at the pen.
struct tGlyph {
    int nOffX = 0, nOffY = 0;
    int nWidth = 0, nHeight = 0;
    int nAdvance = 0;            // pen step in pixels
    std::vector<uint8_t> vBits;  // nWidth x nHeight, 1 = ink
    // The ink's own box inside vBits (inclusive), found once by FindInk when
    // the bits are set; nInkX1 < 0 when the glyph has no ink.
    int nInkX0 = 0, nInkY0 = 0, nInkX1 = -1, nInkY1 = -1;
    void FindInk();
};

// A font at one size: the GDI font and the D3DX font of the player both stand on this.
class cFontFace {
public:
    virtual ~cFontFace() = default;
    virtual int CellHeight() const = 0;
    // A code point the font lacks gives its default glyph; null only when nothing can be drawn.
    // The glyph stays valid until the next call.
    virtual const tGlyph* Glyph(char32_t cp) = 0;
};

// Opens a font: the face's substitute, fontconfig's match, cell height nHeight
// (GDI's positive height), nWidth 0 for the natural width. Null when no usable
// font exists (a report line says why).
std::unique_ptr<cFontFace> CreateFontFace(std::string_view sjisFace, int nHeight, int nWidth);

// Tests install a glyph source of their own (an empty function restores FreeType).
using tFontFactory = std::function<std::unique_ptr<cFontFace>(std::string_view sjisFace, int nHeight, int nWidth)>;
void SetFontFactory(tFontFactory factory);

// Our substitution of a Windows face name: the fontconfig family asked for (UTF-8).
std::string SubstituteFontFamily(std::string_view sjisFace);
// The file fontconfig picks for the face with lang=ja; empty when none.
std::string MatchFontFile(std::string_view sjisFace, int* pIndex = nullptr);

struct tTextSize {
    int cx = 0, cy = 0;
};
// GetTextExtentPoint32 of one line of Shift-JIS text.
tTextSize MeasureText(cFontFace& font, std::string_view sjis);
// TextOut of one line with a transparent background: the cell top-left at (x, y),
// every ink pixel written as nPixel, clipped to the buffer.
void DrawText(cFontFace& font, tPixels& dst, int x, int y, std::string_view sjis, uint32_t nPixel);

// A character cell of the layout grid: nothing a glyph draws may leave it.
struct tCell {
    int x = 0, y = 0, w = 0, h = 0;
};
// DrawText of one character kept inside its cell: ink that would cross an edge
// is moved in by the least distance, and cut only where it is larger than the
// cell, so a cell copied from a glyph cache shows exactly what is drawn here.
void DrawTextInCell(cFontFace& font, tPixels& dst, int x, int y, std::string_view sjis, uint32_t nPixel,
                    const tCell& cell);

} // namespace platform
