#pragma once

#include <cstdint>

struct DDSURFACEDATA;
class cPlayScene;

// Where the play draws: the back buffer, or nothing when play draws no pixels.
DDSURFACEDATA* PlayTarget();
// The background layers of one depth over the play target (the blinking
// screen effect hides the stage behind them).
void DrawPlayBgLayers(cPlayScene& scene, int32_t nDepth);
