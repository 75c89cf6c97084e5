// Geometric blits done pixel by pixel (and, for rotation under Direct3D, as a
// turned quad): a magnifying lens and a picture turned about a pivot.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

bool DDLensBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t radius, int32_t depth, DDSURFACEDATA* lpSrcSD,
               int32_t sx, int32_t sy, int32_t bTrans, int32_t bClear);

// The largest lens radius for which callers make a work surface of its size (2R x 2R) or
// clear one; DDLensBlt itself takes any radius and depth.
constexpr int32_t kMaxLensSize = 1 << 20;
