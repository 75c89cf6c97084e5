// A picture turned by whole degrees about a pivot: a turned quad under
// Direct3D onto a render target, else pixel by pixel in 1/1024 units.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

bool DDRotateBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t px, int32_t py,
                 int32_t angle, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans);
