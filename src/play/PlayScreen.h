#pragma once

struct DDSURFACEDATA;

// Where the play draws: the back buffer, or nothing when play draws no pixels.
DDSURFACEDATA* PlayTarget();
