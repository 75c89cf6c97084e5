// Direct3D only: a surface drawn onto itself (or a source onto it) with every
// texel multiplied by a colour and its alpha scaled down.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

int32_t DDChangeColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nAlpha,
                      uint8_t bRed, uint8_t bGreen, uint8_t bBlue);
int32_t DDChangeColorFrom(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                          DDSURFACEDATA* lpSrcSD, int32_t nAlpha, uint8_t bRed, uint8_t bGreen, uint8_t bBlue);
