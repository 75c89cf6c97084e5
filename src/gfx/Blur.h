// Two pixel effects no quad can do: a box blur and a block mosaic, read from
// one surface and written to another (or the same) by the processor.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

void DDBlur(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry,
            DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans);
void DDMosaic(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t block, DDSURFACEDATA* lpSrcSD,
              int32_t sx, int32_t sy, int32_t bTrans);
