// The test display of area conditions: the areas that characters' distance
// conditions judge, drawn over the play screen in blinking colours.
#pragma once
#include <cstdint>

struct DDSURFACEDATA;
class cPlayWorld;

// The colour step counts 0..31, one a drawn frame; in 8-bit colour with the
// project's palette blink the palette does the blinking and the step stands.
int32_t NextAreaColourStep(int32_t nStep, int32_t bPaletteBlink);
// Palette index of an area in colour number n (0..7) at a colour step:
// 208 + 4n is the first entry of blinking group n.
int32_t AreaColour(int32_t nColour, int32_t nStep, int32_t bPaletteBlink);
// Whether the display runs with 8-bit colour and the project's palette blink.
int32_t AreaPaletteBlink();

// Areas larger than this are broken data (twice the radius must fit an int).
constexpr int32_t kMaxAreaRadius = 1 << 20;

// Draws the areas of every character of the draw layers that is on screen and
// not dying (test-play-only areas when bTestPlay). Without a target nothing is
// drawn; the colour step and the rectangles refreshed still change.
void DrawConditionAreas(DDSURFACEDATA* lpTarget, cPlayWorld& world, int32_t bTestPlay, int32_t& nColourStep);
