// Small drawings on the fills and blits: rectangle outlines, framed pictures,
// numbers from a digit strip, circle outlines and text from a character sheet.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

#include "base/Log.h" // TW_PRINTF

int32_t DDBoxFrame(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nThickness,
                   uint32_t dwPalNum);
void DDBltFrame(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                int32_t nThickness, uint32_t dwPalNum);
void DDDrawNumber(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nDigitW, int32_t nDigitH,
                  DDSURFACEDATA* lpDigitSD, int32_t sx, int32_t sy, int32_t bTrans, int32_t nValue,
                  int32_t nMinDigits, int32_t bCentre);
void DDCircle(DDSURFACEDATA* lpSD, int32_t cx, int32_t cy, int32_t r, uint32_t dwPalNum);
// The cell of a character byte on a sheet of 16 columns: column and row.
void DDBmpTextCell(uint8_t c, int32_t* pCol, int32_t* pRow);
int32_t DDDrawBmpText(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nCharW, int32_t nCharH,
                      DDSURFACEDATA* lpFontSD, const char* szText);
int32_t DDPrintBmpText(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nCharW, int32_t nCharH,
                       DDSURFACEDATA* lpFontSD, const char* szFormat, ...) TW_PRINTF(7, 8);
