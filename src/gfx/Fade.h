// Whole-screen fades and the two operations on 256-entry palettes.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

// One call per frame; 1 when the fade is complete.
int32_t DDFadeOut(PALETTEENTRY* out, int32_t first, int32_t last, int32_t r, int32_t g, int32_t b, double step,
                  const PALETTEENTRY* srcPal, int32_t bEnd);
int32_t DDFadeIn(PALETTEENTRY* out, int32_t first, int32_t last, int32_t r, int32_t g, int32_t b, double step,
                 const PALETTEENTRY* srcPal, int32_t bEnd);
void DDBlendPalette(PALETTEENTRY* out, int32_t first, int32_t last, int32_t weight, int32_t r, int32_t g, int32_t b,
                    const PALETTEENTRY* src);
void DDRotatePalette(PALETTEENTRY* out, int32_t first, int32_t last, int32_t shift, int32_t dir,
                     const PALETTEENTRY* src);

// The four fade angles (tests): out and in, under Direct3D and DirectDraw.
struct tDDFadeAngles {
    double dOutD3D, dInD3D, dOutDD, dInDD;
};
tDDFadeAngles DDGetFadeAngles();
void DDResetFadeAngles();
