#include "project/PanelOps.h"

#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "project/FixedTables.h"

namespace {
constexpr int32_t kPanelFont = 1;         // the second fixed font
constexpr int32_t kAccessoryPicture = 49; // "bmp\Accessory.bmp"
constexpr uint32_t kLineColour = 240;
} // namespace

void DrawPanelOps(DDSURFACEDATA* lpSD, const tPanelOps& vOps)
{
    Font& font = Fonts[kPanelFont];
    for (const tPanelOp& op : vOps) {
        switch (op.eOp) {
        case tPanelOp::WINDOW: font.DrawWindow(lpSD, op.x, op.y, op.w, op.h); break;
        case tPanelOp::TEXT: font.Draw(lpSD, op.x, op.y, op.strText.c_str()); break;
        case tPanelOp::LINE: DDBoxFill(lpSD, op.x, op.y, op.w, op.h, kLineColour); break;
        case tPanelOp::HIGHLIGHT: DDBlt(lpSD, op.x, op.y, 16, 16, &Off_Fixed[kAccessoryPicture], 16, 48, 1); break;
        case tPanelOp::GLYPH_OFF: font.bGlyph = 0; break;
        case tPanelOp::GLYPH_ON: font.bGlyph = 1; break;
        }
    }
}
