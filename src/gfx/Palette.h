// The 256-colour palette every colour is named by, the transparent colour in
// the forms each back end needs, and the 8-bit blend table.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

extern PALETTEENTRY MainPalette[256];
extern PALETTEENTRY WorkPalette[256];
extern uint32_t dwTransmitKey;
extern uint8_t BlendTable[65536];

constexpr size_t kBlendTableSize = 65536;

bool DDLoadPaletteFromFile(PALETTEENTRY pal[256], const char* szFile, int32_t bWindowMode);
bool DDSetTransmit(const char* szFile);
void DDSetTransmitRGB(int32_t r, int32_t g, int32_t b);
uint32_t PalNumToRGB(uint32_t dwPalNum);
uint16_t DDPalToRGB16(const PALETTEENTRY* pEntry);
bool DDBuildIndexImage(std::unique_ptr<uint8_t[]>* ppImage, DDSURFACEDATA* lpSD);
bool DDLoadBlendTable(uint8_t table[65536], const char* szFile);
int32_t DDSetPalette_UnPal(PALETTEENTRY pal[256], DDSURFACEDATA* lpSD);
int32_t DDFade_UnPal(DDSURFACEDATA* lpDstSD, int32_t nLevel, int32_t r, int32_t g, int32_t b, DDSURFACEDATA* lpSrcSD);
// Sets WorkPalette's entries into the DirectDraw palette object (8 bits per pixel).
void DDSetWorkPalette();
// SetEntries of the DirectDraw palette object: nCount entries from nFirst (cut to 0..255).
// The palette-variant change sends 255 of them, leaving entry 255 as it was.
void DDSetPaletteEntries(int32_t nFirst, int32_t nCount, const PALETTEENTRY* pEntries);
