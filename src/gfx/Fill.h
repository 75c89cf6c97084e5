// Rectangle fills by palette number or ARGB colour, and the Direct3D fill batch.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

void DDBoxFill(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwPalNum);
void DDFillSurface(DDSURFACEDATA* lpSD, uint32_t dwPalNum);
void DDBoxFillARGB(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwArgb);
void DDFillSurfaceARGB(DDSURFACEDATA* lpSD, uint32_t dwArgb);
void DDPutPixel(DDSURFACEDATA* lpSD, int32_t x, int32_t y, uint32_t dwPalNum);
void DDBeginFillBatch();
void DDEndFillBatch();
bool DDFillBatchOpen();
// Runs drawn by the last DDEndFillBatch, as {target, record count} (tests).
const std::vector<std::pair<DDSURFACEDATA*, int32_t>>& DDLastFillRuns();
// The library's four corner vertices of a rectangle.
void DDMakeQuad(platform::tQuadVertex v[4], float x0, float y0, float x1, float y1, uint32_t dwDiffuse, float u0,
                float v0, float u1, float v1);
