#pragma once

#include <cstdint>

struct DDSURFACEDATA;
class cChara;
class cCharaBase;
class cPlayScene;

// Where the play draws: the back buffer, or nothing when play draws no pixels.
DDSURFACEDATA* PlayTarget();
// The background layers of one depth over the play target (the blinking
// screen effect hides the stage behind them).
void DrawPlayBgLayers(cPlayScene& scene, int32_t nDepth);

// The screen colour in 8-bit colour: the palette blended from the saved one
// toward the colour, weight 0 (the colour) to 256 (the saved palette) for
// levels 0 to 255, then set on the display.
int32_t ScreenColourPaletteWeight(int32_t nLevel);
void SetScreenColourPalette(int32_t nLevel, uint8_t r, uint8_t g, uint8_t b);

// The dying display of one frame (pixels only with a target); nonzero when it is over.
int32_t DrawDying(cCharaBase& chara, int32_t bHold);
void DrawGauges(cCharaBase& chara);
// The drawing of a character that is not dying (on screen or animated off it).
void DrawCharaLive(cChara& chara, int32_t bHold);
