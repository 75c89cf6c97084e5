// Blits and the Direct3D draw states.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

void DDSetDrawColor(uint32_t dwArgb);
void DDResetDrawColor();
void DDSetColorOp(int32_t nOp);
void DDResetColorOp();
void DDSetAlphaOp(int32_t nOp);
void DDResetAlphaOp();

int32_t DDBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
              int32_t sy, int32_t bTrans);
int32_t DDStretchBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                     int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t bTrans);
void DDBltModulate(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                   int32_t sx, int32_t sy, int32_t bTrans, const int32_t states[2]);
void DDStretchBltModulate(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                          int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t bTrans, const int32_t states[2]);
int32_t DDClipBlt(DDSURFACEDATA* lpDstSD, int32_t* x, int32_t* y, int32_t* w, int32_t* h, DDSURFACEDATA* lpSrcSD,
                  int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh);
void DDMirrorSrcRect(DDSURFACEDATA* lpSrcSD, int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh);
