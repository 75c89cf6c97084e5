#include "gfx/Shape.h"

#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"

#include <cstdarg>
#include <cstdio>

int32_t DDBoxFrame(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nThickness,
                   uint32_t dwPalNum)
{
    DDBeginFillBatch();
    DDBoxFill(lpSD, x, y, w, nThickness, dwPalNum);
    DDBoxFill(lpSD, x, y + h - nThickness, w, nThickness, dwPalNum);
    DDBoxFill(lpSD, x, y, nThickness, h, dwPalNum);
    DDBoxFill(lpSD, x + w - nThickness, y, nThickness, h, dwPalNum);
    DDEndFillBatch(); // reports nothing; the frame cannot fail visibly
    return 1;
}

void DDBltFrame(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                int32_t nThickness, uint32_t dwPalNum)
{
    DDBlt(lpDstSD, x, y, w, h, lpSrcSD, 0, 0, 1);
    DDBoxFrame(lpDstSD, x - nThickness, y - nThickness, w + 2 * nThickness, h + 2 * nThickness, nThickness, dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nDigitW, int32_t nDigitH,
                  DDSURFACEDATA* lpDigitSD, int32_t sx, int32_t sy, int32_t bTrans, int32_t nValue,
                  int32_t nMinDigits, int32_t bCentre)
{
    int32_t digits[10];
    int32_t n = 0;
    // A negative value gives negative digits (the division truncates toward zero).
    int32_t v = nValue;
    do {
        digits[n++] = v % 10;
        v /= 10;
    } while (v && n < 10);
    if (n < nMinDigits) {
        int32_t nShift = nDigitW * (nMinDigits - n);
        x += bCentre ? nShift / 2 : nShift;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        // The cell of a negative digit lies left of the strip, on whatever is there: not drawn.
        if (digits[i] >= 0)
            DDBlt(lpDstSD, x, y, nDigitW, nDigitH, lpDigitSD, sx + digits[i] * nDigitW, sy, bTrans);
        x += nDigitW;
    }
}

namespace {

void CirclePoint(DDSURFACEDATA* lpSD, int32_t x, int32_t y, uint32_t dwPalNum)
{
    if (lpDTCon) {
        DDBoxFill(lpSD, x, y, 1, 1, dwPalNum);
        return;
    }
    // DDPutPixel is the one-pixel colour fill, points outside the surface skipped.
    DDPutPixel(lpSD, x, y, dwPalNum);
}

} // namespace

void DDCircle(DDSURFACEDATA* lpSD, int32_t cx, int32_t cy, int32_t r, uint32_t dwPalNum)
{
    if (!lpSD || r < 1) return;
    int32_t px = 0, py = r, e = 3 - 2 * r;
    while (px <= py) {
        CirclePoint(lpSD, cx + px, cy + py, dwPalNum);
        CirclePoint(lpSD, cx - px, cy + py, dwPalNum);
        CirclePoint(lpSD, cx + px, cy - py, dwPalNum);
        CirclePoint(lpSD, cx - px, cy - py, dwPalNum);
        CirclePoint(lpSD, cx + py, cy + px, dwPalNum);
        CirclePoint(lpSD, cx - py, cy + px, dwPalNum);
        CirclePoint(lpSD, cx + py, cy - px, dwPalNum);
        CirclePoint(lpSD, cx - py, cy - px, dwPalNum);
        if (e < 0) {
            e = e + 4 * px + 6;
        } else {
            e = e + 4 * (px - py) + 10;
            py = py - 1;
        }
        px = px + 1;
    }
}

void DDBmpTextCell(uint8_t c, int32_t* pCol, int32_t* pRow)
{
    int32_t nRow = c >> 4;
    if (c >= 0xA6 && c <= 0xAF) nRow = 0;
    else if (c >= 0xB0 && c <= 0xBF) nRow = 1;
    else if (c >= 0xC0 && c <= 0xCF) nRow = 8;
    else if (c >= 0xD0 && c <= 0xDD) nRow = 9;
    *pCol = c & 15;
    *pRow = nRow;
}

int32_t DDDrawBmpText(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nCharW, int32_t nCharH,
                      DDSURFACEDATA* lpFontSD, const char* szText)
{
    DDBeginBatch(0);
    int32_t nOffset = 0;
    for (const char* p = szText ? szText : ""; *p; ++p) {
        uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            y += nCharH;
            nOffset = 0;
            continue;
        }
        // A row that reaches the screen width goes on in the next row, from x again.
        if (nCharW > 0 && x + nOffset >= 640 && nOffset > 0) {
            y += nCharH;
            nOffset = 0;
        }
        int32_t nCol, nRow;
        DDBmpTextCell(c, &nCol, &nRow);
        DDBlt(lpDstSD, x + nOffset, y, nCharW, nCharH, lpFontSD, nCol * nCharW, nRow * nCharH, 1);
        nOffset += nCharW;
    }
    if (lpDTCon) {
        DDEndBatch();
        return 1;
    }
    return 0;
}

int32_t DDPrintBmpText(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nCharW, int32_t nCharH,
                       DDSURFACEDATA* lpFontSD, const char* szFormat, ...)
{
    // The text is formatted into 256 bytes: at most 255 characters are drawn.
    char szBuf[256];
    va_list ap;
    va_start(ap, szFormat);
    std::vsnprintf(szBuf, sizeof szBuf, szFormat ? szFormat : "", ap);
    va_end(ap);
    return DDDrawBmpText(lpDstSD, x, y, nCharW, nCharH, lpFontSD, szBuf);
}
