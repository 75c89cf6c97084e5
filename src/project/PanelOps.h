// The ranking list, the result panel and the save-slot list are laid out as a
// list of drawing steps and then drawn, so their layout can be checked
// without pixels. All of them draw with the second fixed font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DDSURFACEDATA;

struct tPanelOp {
    enum eKind : int32_t {
        WINDOW,    // the font's window picture at x, y, w x h
        TEXT,      // text at x, y (taken as it stands, never as a format)
        LINE,      // a palette-240 line at x, y, w x h
        HIGHLIGHT, // the 16 x 16 highlight cell of the accessory picture at x, y
        GLYPH_OFF, // the font's glyph-picture switch off
        GLYPH_ON,  // and on again
    };
    eKind eOp = TEXT;
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::string strText;
    bool operator==(const tPanelOp&) const = default;
};

using tPanelOps = std::vector<tPanelOp>;

void DrawPanelOps(DDSURFACEDATA* lpSD, const tPanelOps& vOps);
