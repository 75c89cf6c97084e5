#include "gfx/Fade.h"

#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Kept from call to call; the game thread alone fades.
double g_dOutD3D = 90.0, g_dInD3D = 0.0, g_dOutDD = 90.0, g_dInDD = 0.0;

double Sin(double dDegrees) { return std::sin(dDegrees * kPi / 180.0); }

bool ClampRange(int32_t& first, int32_t& last)
{
    first = std::max(first, 0);
    last = std::min(last, 255);
    return first <= last;
}

// The black overlay of a Direct3D fade frame; false when the scene or a target cannot be set.
bool DrawFadeQuad(double dAngle)
{
    DDSURFACEDATA* lpSD = &BackBuffer;
    DDUseVirBackBuffer(&lpSD);
    DTDATA* dt = lpSD->lpDT;
    uint32_t nAlpha = 255u - static_cast<uint32_t>(TruncToInt(255.0 * Sin(dAngle)));
    bool bVertices = dt && dt->lpVB && lpSD->nTexWidth > 0 && lpSD->nTexHeight > 0;
    if (bVertices)
        DDMakeQuad(dt->lpVB->vVerts.data(), -0.5f, -0.5f, static_cast<float>(lpSD->nWidth) - 0.5f,
                   static_cast<float>(lpSD->nHeight) - 0.5f, (nAlpha & 0xFF) << 24, 0.0f, 0.0f,
                   static_cast<float>(lpSD->nWidth) / static_cast<float>(lpSD->nTexWidth),
                   static_cast<float>(lpSD->nHeight) / static_cast<float>(lpSD->nTexHeight));
    platform::tStageState st;
    st.nColorOp = platform::TOP_SELECTARG2;
    st.nColorArg2 = platform::TA_DIFFUSE;
    st.nAlphaOp = platform::TOP_SELECTARG2;
    st.nAlphaArg2 = platform::TA_DIFFUSE;
    lpDevice->SetStage(st);
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return false;
    if (bVertices) {
        // The overlay samples nothing; the target may itself be the texture bound last.
        lpDevice->SetTexture(nullptr);
        lpDevice->DrawQuads(dt->lpVB->vVerts.data(), 1);
    }
    return lpDTCon->lpRestTarget && DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

// The DirectDraw frame: the 8-bit palette, or the snapshot mixed into the back buffer.
void DrawFadeDD(double dAngle, PALETTEENTRY* out, int32_t first, int32_t last, int32_t r, int32_t g, int32_t b,
                const PALETTEENTRY* srcPal)
{
    int32_t nWeight = TruncToInt(256.0 * Sin(dAngle));
    if (DDMode.nBpp == 8) {
        if (!out || !srcPal || !ClampRange(first, last)) return;
        DDBlendPalette(out, first, last, nWeight, r, g, b, srcPal);
        DDSetPaletteEntries(first, last - first + 1, out + first);
    } else {
        DDFade_UnPal(&BackBuffer, nWeight, r, g, b, &FadeSD);
    }
}

void TakeSnapshot()
{
    if (DDMode.nBpp != 8) DDBlt(&FadeSD, 0, 0, FadeSD.nWidth, FadeSD.nHeight, &BackBuffer, 0, 0, 0);
}

} // namespace

int32_t DDFadeOut(PALETTEENTRY* out, int32_t first, int32_t last, int32_t r, int32_t g, int32_t b, double step,
                  const PALETTEENTRY* srcPal, int32_t bEnd)
{
    double* pAngle;
    if (lpDTCon) {
        if (!lpDevice) return 0;
        pAngle = &g_dOutD3D;
        if (bEnd) *pAngle = 0.0;
        if (!DrawFadeQuad(*pAngle)) return 0;
    } else if (lpDDCon) {
        pAngle = &g_dOutDD;
        if (*pAngle == 90.0) TakeSnapshot();
        if (bEnd) *pAngle = 0.0;
        DrawFadeDD(*pAngle, out, first, last, r, g, b, srcPal);
    } else {
        return 0;
    }
    if (*pAngle > 0.0) {
        *pAngle = std::max(*pAngle - step, 0.0);
        return 0;
    }
    *pAngle = 90.0;
    return 1;
}

int32_t DDFadeIn(PALETTEENTRY* out, int32_t first, int32_t last, int32_t r, int32_t g, int32_t b, double step,
                 const PALETTEENTRY* srcPal, int32_t bEnd)
{
    double* pAngle;
    if (lpDTCon) {
        if (!lpDevice) return 0;
        pAngle = &g_dInD3D;
        if (bEnd) *pAngle = 90.0;
        if (!DrawFadeQuad(*pAngle)) return 0;
    } else if (lpDDCon) {
        pAngle = &g_dInDD;
        if (*pAngle == 0.0) TakeSnapshot();
        if (bEnd) *pAngle = 90.0;
        DrawFadeDD(*pAngle, out, first, last, r, g, b, srcPal);
    } else {
        return 0;
    }
    if (*pAngle < 90.0) {
        *pAngle = std::min(*pAngle + step, 90.0);
        return 0;
    }
    *pAngle = 0.0;
    return 1;
}

void DDBlendPalette(PALETTEENTRY* out, int32_t first, int32_t last, int32_t weight, int32_t r, int32_t g, int32_t b,
                    const PALETTEENTRY* src)
{
    if (!out || !src || !ClampRange(first, last)) return;
    std::memmove(out + first, src + first, sizeof(PALETTEENTRY) * static_cast<size_t>(last - first + 1));
    // In 32 bits and kept to the byte, as the entry holds it.
    const int32_t nRest = WrapInt32(int64_t{256} - weight);
    auto mix = [&](int32_t c, uint8_t s) {
        return static_cast<uint8_t>(WrapInt32(int64_t{c} * nRest + int64_t{s} * weight) >> 8);
    };
    for (int32_t i = first; i <= last; ++i) {
        PALETTEENTRY& e = out[i];
        e.peRed = mix(r, e.peRed);
        e.peGreen = mix(g, e.peGreen);
        e.peBlue = mix(b, e.peBlue);
        e.peFlags = PC_RESERVED;
    }
}

void DDRotatePalette(PALETTEENTRY* out, int32_t first, int32_t last, int32_t shift, int32_t dir,
                     const PALETTEENTRY* src)
{
    if (DDMode.nBpp != 8 && DDMode.nBpp != 16 && DDMode.nBpp != 32) return;
    if (!out || !src) return;
    PALETTEENTRY tmp[256];
    std::memcpy(tmp, src, sizeof tmp);
    std::memcpy(out, tmp, sizeof tmp);
    if (!ClampRange(first, last) || (dir != 0 && dir != 1)) return;
    int32_t n = last - first + 1;
    // Any shift turns by its remainder: a whole turn leaves the entries where they are.
    int32_t k = ((shift % n) + n) % n;
    for (int32_t i = 0; i < n; ++i) {
        int32_t to = dir == 0 ? (i + k) % n : (i - k + n) % n;
        out[first + to] = tmp[first + i];
    }
}

tDDFadeAngles DDGetFadeAngles() { return {g_dOutD3D, g_dInD3D, g_dOutDD, g_dInDD}; }
void DDResetFadeAngles()
{
    g_dOutD3D = g_dOutDD = 90.0;
    g_dInD3D = g_dInDD = 0.0;
}
