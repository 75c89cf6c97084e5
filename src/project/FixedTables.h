// The fixed surfaces (standard pictures under "bmp\" and work surfaces) and
// the three fixed fonts: their descriptor tables, filled before start-up,
// and what start-up does with them before the graphics library builds them.
// Other code names a fixed surface by its entry number.
#pragma once
#include <cstdint>

#include "gfx/Font.h"
#include "gfx/Surface.h"

constexpr int32_t kFixedSurfaces = 71;
constexpr int32_t kFixedFonts = 3;

// Entry numbers used by name elsewhere.
enum eFixedSurface : int32_t {
    FIX_PALETTE = 0,
    FIX_DEBUG = 1,
    FIX_BLOCK = 2,
    FIX_CHARA1 = 4,     // character sheet n (1..8) at 4 + 2(n - 1), its mirror one after
    FIX_SHOT = 20,
    FIX_SHOT_MIRROR = 21,
    FIX_ITEM = 40,
    FIX_ITEM_MINI = 42,
    FIX_MARK = 43,
    FIX_WINDOW = 45,
    FIX_STATUS_WINDOW = 46,
    FIX_TITLE = 47,
    FIX_GAME_MODE = 48,
    FIX_ACCESSORY = 49,
    FIX_SYMBOL = 50,
    FIX_WORD = 51,
    FIX_WORLD_MAP_CHIP = 52,
    FIX_WORLD_EVENT = 53,
    FIX_WORLD_BACK = 54,
    FIX_LAYER1 = 55,    // background layers 1..8: 55..62, file names set by the play scene
    FIX_SHOT_WORK = 63,
    FIX_SHOT_MIRROR_WORK = 64,
    FIX_SIGHT_MASK = 65,
    FIX_SIGHT_WORK = 66,
    FIX_SCREEN_WORK = 67,
    FIX_SCREEN_WORK2 = 68,
    FIX_SCALE_WORK = 69,
    FIX_OBJECT_WORK = 70,
};
constexpr int32_t kLayerSurfaces = 8;

// Defined with the other global objects (project/Globals.cpp), in this order.
extern DDSURFACEDATA Off_Fixed[kFixedSurfaces];
extern Font Fonts[kFixedFonts];
extern DDSURFACEDATA Off_FontDigits[kFixedFonts];
extern cSurfaceDesc Desc_Fixed[kFixedSurfaces];
extern cFontDesc FontDescs[kFixedFonts];
extern cSurfaceDesc Desc_FontDigits[kFixedFonts];

// The three tables as a new run has them (the static initialisers call
// these; start-up may call them again to begin from a clean table).
void InitSurfaceDescs();
void InitFontDescs();
void InitFontDigitDescs();

// Links each mirror and second-copy record of Off_Fixed to the record it is
// made from. Start-up calls it before the fixed surfaces are built.
void LinkSurfaceTable();

// Sets the file of a fixed-surface descriptor from data (a layer picture's
// name): a name longer than the descriptor holds is cut on a character
// boundary and reported. 0 for an entry outside the table or a cut name.
int SetFixedSurfaceFile(int32_t nEntry, const char* szFile);

// Start-up's adjustment of the font table to the project: every face becomes
// entry nFontFace of the font face list (a number outside the list is
// reported and gives the project default, entry 60), and a cache mode of 2
// becomes nFontCache ("D3D_FontCache" or "DD_FontCache" of "System.ini").
void AdjustFontDescs(int32_t nFontFace, int32_t nFontCache);
