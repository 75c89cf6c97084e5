// What the video files share behind video.h: the video-memory budget and the
// frame hand-off (video.cpp), the row loops the rasteriser and the DirectDraw
// blits run (video_rows.cpp). Only the platform's video files include it.
#pragma once
#include "platform/video.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::video_detail {

// ---------------------------------------------------------------- video memory and frames (video.cpp)
// False when the budget of tVideoFacts::nVideoMemory would be passed.
bool TakeVideoMemory(uint64_t nBytes);
void GiveVideoMemory(uint64_t nBytes);
uint64_t SizeOf(const tPixels& px);
// Hands a frame of any format to the main thread as XRGB.
bool SendFrame(const tPixels& px, const tDDPaletteEntry* pPal, const uint32_t* pLut16, std::vector<uint32_t>& vOut);
// 16-bit pixels to XRGB, all 65536 of them.
void BuildLut16(ePixelFormat fmt, uint32_t* pLut);

// ---------------------------------------------------------------- row loops (video_rows.cpp)
// A keyed rectangle of nRows rows of n pixels (pitches in pixels): pixels equal to nKey are skipped.
template <class T>
void CopyKeyedRect(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey);
extern template void CopyKeyedRect<uint8_t>(uint8_t*, size_t, const uint8_t*, size_t, size_t, size_t, uint8_t);
extern template void CopyKeyedRect<uint16_t>(uint16_t*, size_t, const uint16_t*, size_t, size_t, size_t, uint16_t);
extern template void CopyKeyedRect<uint32_t>(uint32_t*, size_t, const uint32_t*, size_t, size_t, size_t, uint32_t);

// 16-bit pixels to ARGB, one table per format, built on first use; null for other formats.
const uint32_t* ArgbTable16(ePixelFormat fmt);

// The stage for a constant diffuse colour and factor, where every output channel is
// (texel channel * m + b) / 255 -- the combiner's sums with the constant parts gathered.
struct tLinearStage {
    uint32_t m[4], b[4]; // by channel shift / 8: blue, green, red, alpha
};
// The stage outputs of n ARGB texels.
void StageRow(uint32_t* __restrict o, const uint32_t* __restrict s, size_t n, tLinearStage ls);
// Writes the stage outputs s (ARGB) over n target pixels from (x, y), blended or not.
void BlendRow(tPixels& dst, int x, int y, const uint32_t* s, size_t n, bool bBlend);
// Texels of one texture row at the given columns, as ARGB.
void FetchRow(uint32_t* o, const tPixels& tex, int ty, const int* pCol, size_t n);

// A triangle's edges and texture coordinates as the rasteriser's expressions read them
// (differences taken in float, then widened).
struct tSpanGeo {
    double ax[3], ay[3], px[3], py[3]; // edge k: ax * (y - py) - ay * (x - px)
    double area;
    double tu[3], tv[3];
    int nW, nH;
};
// Texel columns and rows of n pixels from x0 along row y; false when a pixel needs the general path.
bool SpanTexels(int* __restrict pTx, int* __restrict pTy, int x0, int n, double y, const tSpanGeo& g);

// Sprites, a whole quad per call: rows j of n texels from tex + pRow[j] * nTexPitch (pitches in pixels).
void CopyOrRows(uint32_t* __restrict d, size_t nDstPitch, const uint32_t* __restrict tex, size_t nTexPitch,
                const int* __restrict pRow, size_t nRows, size_t n, uint32_t nOr);
// Alpha 255 replaces the target, alpha 0 leaves it; the rows holding other alphas go to pPartial
// (their opaque texels written), the result is how many.
size_t SelectOpaqueSprite(uint32_t* d, size_t nDstPitch, const uint32_t* tex, size_t nTexPitch, const int* pRow,
                          size_t nRows, size_t n, int* pPartial);
// One-bit alpha: a texel is drawn whole or not at all.
void SelectAlphaBitSprite(uint16_t* d, size_t nDstPitch, const uint16_t* tex, size_t nTexPitch, const int* pRow,
                          size_t nRows, size_t n);

} // namespace platform::video_detail
