#include "gfx/Palette.h"

#include "base/Log.h"
#include "base/Trunc.h"
#include "gfx/Messages.h"
#include "gfx/Present.h"
#include "platform/fs.h"
#include "platform/image.h"
#include "platform/report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

PALETTEENTRY MainPalette[256] = {};
PALETTEENTRY WorkPalette[256] = {};
uint32_t dwTransmitKey = 0;
uint8_t BlendTable[65536] = {};

namespace {
inline uint32_t Field(uint32_t p, int32_t nShift, int32_t nMax) { return (p >> nShift) & static_cast<uint32_t>(nMax); }
inline uint32_t Expand(uint32_t c, int32_t nMax) { return nMax ? c * 255 / static_cast<uint32_t>(nMax) : 0; }
} // namespace

void DDSetPaletteEntries(int32_t nFirst, int32_t nCount, const PALETTEENTRY* pEntries)
{
    if (!lpDD || !pEntries || nFirst < 0 || nFirst > 255 || nCount <= 0) return;
    nCount = std::min(nCount, 256 - nFirst);
    platform::tDDPaletteEntry pal[256];
    for (int32_t i = 0; i < nCount; ++i) pal[i] = {pEntries[i].peRed, pEntries[i].peGreen, pEntries[i].peBlue, pEntries[i].peFlags};
    lpDD->SetPaletteEntries(nFirst, nCount, pal);
}

void DDSetWorkPalette() { DDSetPaletteEntries(0, 256, WorkPalette); }

bool DDLoadPaletteFromFile(PALETTEENTRY pal[256], const char* szFile, int32_t)
{
    // Its failures go to the debug log only; the caller decides what the user sees.
    platform::tImage img;
    if (!platform::LoadImageFile(szFile ? szFile : "", img, true)) {
        LogDebugF("DDLoadPaletteFromFile %s", szFile ? szFile : "");
        return false;
    }
    // The colours sit in a 16 x 16 block from row 8; a smaller picture cannot hold them.
    if (img.nWidth < 16 || img.nHeight < 24)
        platform::ReportLine("palette picture \"" + std::string(szFile) + "\" is smaller than 16 x 24; its block is incomplete");
    bool b8Bit = img.nBitCount == 8;
    if (lpDTCon && b8Bit) {
        for (int i = 0; i < 256; ++i) {
            uint32_t c = i < static_cast<int>(img.vColorTable.size()) ? img.vColorTable[i] : 0;
            pal[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0xFF};
        }
    }
    if (lpDDCon && DDMode.nBpp == 8 && b8Bit) {
        for (int i = 0; i < 256; ++i) {
            uint32_t c = i < static_cast<int>(img.vColorTable.size()) ? img.vColorTable[i] : 0;
            uint8_t nFlags = i >= 10 && i <= 245 ? PC_RESERVED : PC_EXPLICIT;
            pal[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), nFlags};
        }
    }
    if (DDMode.nBpp == 8) {
        if (lpDD) {
            platform::tDDPaletteEntry e[256];
            for (int i = 0; i < 256; ++i) e[i] = {pal[i].peRed, pal[i].peGreen, pal[i].peBlue, pal[i].peFlags};
            lpDD->SetPaletteEntries(0, 256, e);
        }
        return true;
    }
    DDSURFACEDATA tmp;
    if (DDCreateSurfaceFromFile(&tmp, szFile, 0, DDMode.nBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0) == 0)
        DDSetPalette_UnPal(pal, &tmp);
    DDReleaseSurface(&tmp);
    return true;
}

int32_t DDSetPalette_UnPal(PALETTEENTRY pal[256], DDSURFACEDATA* lpSD)
{
    cDDLock lock;
    if (!lock.Lock(lpSD)) {
        LogDebug("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    DDSURFACEDATA* sd = lock.m_lpSD;
    for (int row = 0; row < 16; ++row) {
        int y = 8 + row;
        if (y >= sd->nHeight) break; // a short picture leaves the rest of the palette as it was
        for (int col = 0; col < 16 && col < sd->nWidth; ++col) {
            PALETTEENTRY& e = pal[row * 16 + col];
            if (lock.m_nBytes == 2) {
                uint32_t p = lock.Row16(y)[col];
                if (lpDTCon) {
                    if (!Field(p, TexFormat.nAShift, TexFormat.nAMax)) continue;
                    e.peRed = static_cast<uint8_t>(Expand(Field(p, TexFormat.nRShift, TexFormat.nRMax), TexFormat.nRMax));
                    e.peGreen = static_cast<uint8_t>(Expand(Field(p, TexFormat.nGShift, TexFormat.nGMax), TexFormat.nGMax));
                    e.peBlue = static_cast<uint8_t>(Expand(Field(p, TexFormat.nBShift, TexFormat.nBMax), TexFormat.nBMax));
                } else {
                    e.peRed = static_cast<uint8_t>(Field(p, TexFormat.nRShift, TexFormat.nRMax));
                    e.peGreen = static_cast<uint8_t>(Field(p, TexFormat.nGShift, TexFormat.nGMax));
                    e.peBlue = static_cast<uint8_t>(Field(p, TexFormat.nBShift, TexFormat.nBMax));
                }
            } else if (lock.m_nBytes == 4) {
                uint32_t p = lock.Row32(y)[col];
                if (lpDTCon && !(p >> 24)) continue;
                e = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                     static_cast<uint8_t>(p >> 24)};
            }
        }
    }
    lock.Unlock();
    return 1;
}

bool DDSetTransmit(const char* szFile)
{
    DDSURFACEDATA tmp;
    if (DDCreateSurfaceFromFile(&tmp, szFile, 0, DDMode.nBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0) != 0) {
        LogDebugF(kMsgCreateFailed, szFile ? szFile : "");
        DDReleaseSurface(&tmp);
        return false;
    }
    cDDLock lock;
    if (!lock.Lock(&tmp)) {
        LogDebug(kMsgLockFailed);
        DDReleaseSurface(&tmp);
        return false;
    }
    bool bOk = true;
    if (lpDTCon && lock.m_nBytes == 2) {
        uint32_t k = lock.Row16(0)[0];
        dwTransmitKey = k;
        platform::tImage img;
        if (platform::LoadImageFile(szFile, img, true)) {
            if (img.nBitCount == 8 && !img.vColorTable.empty()) {
                uint32_t c = img.vColorTable[0];
                lpDTCon->rgbTransmitSrc = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)};
            }
        } else {
            bOk = false;
        }
        if (bOk) {
            DDSetTransmitRGB(static_cast<int32_t>(Field(k, TexFormat.nRShift, TexFormat.nRMax)),
                             static_cast<int32_t>(Field(k, TexFormat.nGShift, TexFormat.nGMax)),
                             static_cast<int32_t>(Field(k, TexFormat.nBShift, TexFormat.nBMax)));
            LogDebugF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
        }
    } else if (lpDTCon) {
        uint32_t p = lock.Row32(0)[0];
        DDSetTransmitRGB(static_cast<int32_t>((p >> 16) & 255), static_cast<int32_t>((p >> 8) & 255),
                         static_cast<int32_t>(p & 255));
    } else if (lpDDCon) {
        if (lock.m_nBytes == 1) {
            dwTransmitKey = lock.Row8(0)[0];
        } else if (lock.m_nBytes == 2) {
            dwTransmitKey = lock.Row16(0)[0];
        } else {
            uint32_t p = lock.Row32(0)[0];
            dwTransmitKey = p;
            lpDDCon->rgbTransmit = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)};
        }
    }
    lock.Unlock();
    DDReleaseSurface(&tmp);
    return bOk;
}

void DDSetTransmitRGB(int32_t r, int32_t g, int32_t b)
{
    if (lpDTCon) {
        lpDTCon->rgbTransmit = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
        LogDebugF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
                  r, g, b);
        lpDTCon->dwColorKey = 255u << 24 | static_cast<uint32_t>(r & 255) << 16 | static_cast<uint32_t>(g & 255) << 8 |
                              static_cast<uint32_t>(b & 255);
        lpDTCon->dwTransmit_32 = 0;
        lpDTCon->wTransmit_16 = 0;
        if (DDMode.nBpp == 16) {
            lpDTCon->wTransmitBack_16 = static_cast<uint16_t>(
                (static_cast<uint32_t>(b) & TexFormat.nBMax) << TexFormat.nBShift |
                (static_cast<uint32_t>(g) & TexFormat.nGMax) << TexFormat.nGShift |
                (static_cast<uint32_t>(r) & TexFormat.nRMax) << TexFormat.nRShift |
                (static_cast<uint32_t>(TexFormat.nAMax) & 1) << TexFormat.nAShift);
        } else {
            lpDTCon->wTransmitBack_16 = 0;
            dwTransmitKey = 0;
        }
        return;
    }
    if (!lpDDCon) return;
    if (DDMode.nBpp == 16) {
        dwTransmitKey = (static_cast<uint32_t>(b) * TexFormat.nBMax / 255) << TexFormat.nBShift |
                        (static_cast<uint32_t>(g) * TexFormat.nGMax / 255) << TexFormat.nGShift |
                        (static_cast<uint32_t>(r) * TexFormat.nRMax / 255) << TexFormat.nRShift;
    } else if (DDMode.nBpp == 32) {
        dwTransmitKey = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
        lpDDCon->rgbTransmit = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
    }
}

uint32_t PalNumToRGB(uint32_t dwPalNum)
{
    if (lpDTCon) {
        if (dwPalNum > 255) {
            LogDebugF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
            return 0;
        }
        if (dwPalNum == 0) return lpDTCon->dwTransmit_32;
        const PALETTEENTRY& e = MainPalette[dwPalNum];
        return 255u << 24 | static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
    }
    if (dwPalNum > 255) return 0;
    const PALETTEENTRY& e = MainPalette[dwPalNum];
    switch (DDMode.nBpp) {
    case 8: return dwPalNum;
    case 16: return DDPalToRGB16(&e);
    case 24:
    case 32: return static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
    default: return 0;
    }
}

uint16_t DDPalToRGB16(const PALETTEENTRY* pEntry)
{
    if (lpDTCon) {
        LogDebug(kMsgNoPalToRGB16D3D);
        return 0;
    }
    return static_cast<uint16_t>((pEntry->peBlue & TexFormat.nBMax) << TexFormat.nBShift |
                                 (pEntry->peGreen & TexFormat.nGMax) << TexFormat.nGShift |
                                 (pEntry->peRed & TexFormat.nRMax) << TexFormat.nRShift);
}

bool DDBuildIndexImage(std::unique_ptr<uint8_t[]>* ppImage, DDSURFACEDATA* lpSD)
{
    cDDLock lock;
    if (!lock.Lock(lpSD)) {
        OutOfMemoryBox();
        return false;
    }
    DDSURFACEDATA* sd = lock.m_lpSD;
    size_t nSize = static_cast<size_t>(sd->nHeight) * lock.m_nPitch;
    ppImage->reset(new uint8_t[nSize]());
    uint8_t* out = ppImage->get();
    bool bKeyed = sd->lpDT && sd->lpDT->bColorKey;
    for (int y = 0; y < sd->nHeight; ++y) {
        for (int x = 0; x < sd->nWidth && x < lock.m_nPitch; ++x) {
            uint32_t p = lock.m_nBytes == 2 ? lock.Row16(y)[x] : lock.m_nBytes == 4 ? lock.Row32(y)[x] : lock.Row8(y)[x];
            uint8_t nIndex = 0; // no match: 0
            if (lpDTCon && lock.m_nBytes == 2 && p == 0 && bKeyed) {
                nIndex = 0;
            } else {
                for (int i = 0; i < 256; ++i) {
                    const PALETTEENTRY& e = MainPalette[i];
                    bool bMatch;
                    if (lock.m_nBytes == 4) {
                        bMatch = e.peRed == ((p >> 16) & 255) && e.peGreen == ((p >> 8) & 255) && e.peBlue == (p & 255);
                    } else if (lpDTCon) {
                        bMatch = e.peRed == Expand(Field(p, TexFormat.nRShift, TexFormat.nRMax), TexFormat.nRMax) &&
                                 e.peGreen == Expand(Field(p, TexFormat.nGShift, TexFormat.nGMax), TexFormat.nGMax) &&
                                 e.peBlue == Expand(Field(p, TexFormat.nBShift, TexFormat.nBMax), TexFormat.nBMax);
                    } else {
                        bMatch = DDPalToRGB16(&e) == p;
                    }
                    if (bMatch) {
                        nIndex = static_cast<uint8_t>(i);
                        break;
                    }
                }
            }
            out[static_cast<size_t>(y) * lock.m_nPitch + x] = nIndex;
        }
    }
    lock.Unlock();
    return true;
}

bool DDLoadBlendTable(uint8_t table[65536], const char* szFile)
{
    if (lpDTCon) return true;
    FILE* fp = platform::OpenFile(szFile ? szFile : "", "rb");
    if (!fp) return false;
    // As many bytes as the file has, up to the table's size; a shorter file
    // leaves the rest of the table as it was. That is no failure, and even
    // the palette's failures go to the debug log only: nothing is reported.
    const size_t nRead = std::fread(table, 1, kBlendTableSize, fp);
    std::fclose(fp);
    if (nRead < kBlendTableSize) LogDebugF("blend table %s: %u of 65536 bytes", szFile, unsigned(nRead));
    return true;
}

int32_t DDFade_UnPal(DDSURFACEDATA* lpDstSD, int32_t nLevel, int32_t r, int32_t g, int32_t b, DDSURFACEDATA* lpSrcSD)
{
    if (lpDTCon) {
        LogDebug(kMsgNoFadeD3D);
        return 1;
    }
    cDDLock dst, src;
    if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return 1;
    int w = std::min(dst.m_lpSD->nWidth, src.m_lpSD->nWidth), h = std::min(dst.m_lpSD->nHeight, src.m_lpSD->nHeight);
    // In 32 bits, as the weights of the fades are taken.
    int32_t k = WrapInt32(int64_t{256} - nLevel);
    auto mix = [&](int32_t c, int32_t s) { return WrapInt32(int64_t{c} * k + int64_t{nLevel} * s) >> 8; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (dst.m_nBytes == 4) {
                uint32_t s = src.Row32(y)[x];
                uint32_t o = dst.Row32(y)[x] & 0xFF000000u;
                o |= static_cast<uint32_t>(mix(r, (s >> 16) & 255) & 255) << 16;
                o |= static_cast<uint32_t>(mix(g, (s >> 8) & 255) & 255) << 8;
                o |= static_cast<uint32_t>(mix(b, s & 255) & 255);
                dst.Row32(y)[x] = o;
            } else if (dst.m_nBytes == 2) {
                uint32_t s = src.Row16(y)[x];
                if (nLevel == 256) {
                    // The whole source: through 8-bit components and back it would lose a step.
                    dst.Row16(y)[x] = static_cast<uint16_t>(s);
                    continue;
                }
                int32_t sr = static_cast<int32_t>(Expand(Field(s, TexFormat.nRShift, TexFormat.nRMax), TexFormat.nRMax));
                int32_t sg = static_cast<int32_t>(Expand(Field(s, TexFormat.nGShift, TexFormat.nGMax), TexFormat.nGMax));
                int32_t sb = static_cast<int32_t>(Expand(Field(s, TexFormat.nBShift, TexFormat.nBMax), TexFormat.nBMax));
                uint32_t o = static_cast<uint32_t>(mix(r, sr) * TexFormat.nRMax / 255) << TexFormat.nRShift |
                             static_cast<uint32_t>(mix(g, sg) * TexFormat.nGMax / 255) << TexFormat.nGShift |
                             static_cast<uint32_t>(mix(b, sb) * TexFormat.nBMax / 255) << TexFormat.nBShift;
                dst.Row16(y)[x] = static_cast<uint16_t>(o);
            }
        }
    }
    return 1;
}
