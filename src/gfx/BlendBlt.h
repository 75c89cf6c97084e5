// Same-size blits that mix a picture with something else: tinted toward a
// palette colour, laid translucently over the target, or at half strength.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

bool DDBltBlendColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                     int32_t sx, int32_t sy, int32_t bTrans, const PALETTEENTRY* pal, const uint8_t* blendTable,
                     uint32_t dwPalNum, int32_t level);
bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t bTrans, const uint8_t* blendTable, int32_t level);
bool DDBltHalf(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
               int32_t sy, int32_t bTrans, const uint8_t* blendTable);

// Shared by the quad forms of the blended, rotation and colour-change blits:
// true when the Direct3D blit from lpSrc to lpDst is drawn as a quad.
bool DDUsesQuadForm(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
// Draws the four vertices already in the source's vertex buffer onto lpDst with
// the stage given; false when the scene or the render target cannot be set.
bool DDDrawSourceQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, const platform::tStageState& st);
