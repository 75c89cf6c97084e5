// The Direct3D sprite batch: queued quads drawn in runs at the end.
#pragma once
#include "gfx/Device.h"

#include <cstdint>
#include <vector>

struct DDBATCHRECORD {
    int32_t nKey;
    DDSURFACEDATA* lpDstSD;
    DDSURFACEDATA* lpSrcSD;
    int32_t x, y, w, h;
    int32_t sx, sy, sw, sh;
    int32_t bTrans;
    uint32_t dwDrawColor;
    int32_t dwColorOp;
    int32_t dwAlphaOp;
};

void DDBeginBatch(int32_t nSortMode);
void DDBatchRegisterSurface(DDSURFACEDATA* lpSD);
void DDEndBatch();
bool DDBatchOpen();
// Queues one quad blit (called by DDStretchBlt while the batch is open).
void DDBatchAppend(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t bTrans);
// Runs drawn by the last DDEndBatch, as {source, record count} (tests).
const std::vector<std::pair<DDSURFACEDATA*, int32_t>>& DDLastBatchRuns();
