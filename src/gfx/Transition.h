// Pictures drawn broken up in a way the caller changes from frame to frame:
// wave, blinds, card turn, split and disc (the play screen's transitions and
// the characters' draw modes). Each draws its strips inside one sprite batch.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

void DDWaveBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t periods, double amplitude,
               int32_t phase, int32_t band, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans,
               int32_t bVertical);
int32_t DDBlindsBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t band, int32_t offset,
                    DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans, int32_t bVertical);
int32_t DDCardTurnBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* front,
                      int32_t fx, int32_t fy, DDSURFACEDATA* back, int32_t bx, int32_t by, int32_t sw, int32_t sh,
                      int32_t bTrans, int32_t step, int32_t dir);
void DDSplitBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t gap, int32_t bTrans);
int32_t DDDiscBlt(DDSURFACEDATA* lpDstSD, int32_t cx, int32_t cy, int32_t halfW, int32_t halfH, int32_t radius,
                  int32_t band, DDSURFACEDATA* lpSrcSD, int32_t scx, int32_t scy, int32_t bTrans);

// The largest disc radius drawn; any larger disc covers every row and column a picture can have.
constexpr int32_t kMaxDiscRadius = 1 << 16;
