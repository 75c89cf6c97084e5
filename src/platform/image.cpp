#include "platform/image.h"

#include "platform/fs.h"
#include "platform/report.h"

#include <algorithm>
#include <cstring>
#include <png.h>

namespace platform {

namespace {

uint32_t Rd16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// One channel of a bit-field pixel, scaled to 8 bits.
struct tField {
    uint32_t nShift = 0;
    uint64_t nMax = 0;
    void Set(uint32_t nMask)
    {
        nShift = 0;
        nMax = 0;
        if (!nMask) return;
        while (!((nMask >> nShift) & 1)) ++nShift;
        nMax = nMask >> nShift;
    }
    uint32_t Get(uint32_t v) const { return nMax ? static_cast<uint32_t>(((v >> nShift) & nMax) * 255 / nMax) : 0; }
};

bool Fail(std::string& strWhy, const char* sz)
{
    strWhy = sz;
    return false;
}

// RLE4/RLE8: writes only inside the picture and reads only inside the data.
void DecodeRle(const uint8_t* p, size_t n, int nBits, tImage& img, bool bTopDown)
{
    int x = 0, yFile = 0;
    size_t i = 0;
    auto put = [&](int nIndex) {
        if (x < img.nWidth && yFile < img.nHeight) {
            int y = bTopDown ? yFile : img.nHeight - 1 - yFile;
            img.vIndices[static_cast<size_t>(y) * img.nWidth + x] = static_cast<uint8_t>(nIndex);
        }
        ++x;
    };
    while (i + 1 < n && yFile < img.nHeight) {
        uint8_t c = p[i], d = p[i + 1];
        i += 2;
        if (c) {
            for (int k = 0; k < c && x < img.nWidth; ++k) put(nBits == 8 ? d : (k & 1 ? d & 15 : d >> 4));
            continue;
        }
        if (d == 0) { x = 0; ++yFile; continue; }
        if (d == 1) break;
        if (d == 2) {
            if (i + 1 >= n) break;
            // Deltas are bounded by the picture, so long chains of them cannot overflow.
            x = std::min(x + p[i], img.nWidth);
            yFile = std::min(yFile + p[i + 1], img.nHeight);
            i += 2;
            continue;
        }
        size_t nBytes = nBits == 8 ? d : (d + 1u) / 2;
        if (i + nBytes > n) break;
        for (int k = 0; k < d; ++k) {
            if (x >= img.nWidth) break;
            put(nBits == 8 ? p[i + k] : (k & 1 ? p[i + k / 2] & 15 : p[i + k / 2] >> 4));
        }
        i += (nBytes + 1) & ~size_t(1); // runs are padded to a word
    }
}

} // namespace

bool DecodeBmp(const uint8_t* p, size_t n, tImage& img, std::string& strWhy, uint64_t nMaxPixels)
{
    img = tImage{};
    if (!p || n < 14 + 12) return Fail(strWhy, "too short");
    if (p[0] != 'B' || p[1] != 'M') return Fail(strWhy, "no BM signature");
    uint32_t nOffBits = Rd32(p + 10);
    uint32_t nHdr = Rd32(p + 14);
    if (nHdr != 12 && nHdr != 40 && nHdr != 108 && nHdr != 124) return Fail(strWhy, "unknown header size");
    if (14 + static_cast<uint64_t>(nHdr) > n) return Fail(strWhy, "header beyond the end");
    const uint8_t* h = p + 14;
    int64_t nW, nH;
    uint32_t nPlanes, nBits, nComp = kBiRgb, nClrUsed = 0;
    uint32_t nMasks[4] = {0, 0, 0, 0};
    size_t nTablePos = 14 + nHdr;
    size_t nEntrySize = 4;
    if (nHdr == 12) {
        nW = Rd16(h + 4);
        nH = static_cast<int16_t>(Rd16(h + 6));
        nPlanes = Rd16(h + 8);
        nBits = Rd16(h + 10);
        nEntrySize = 3;
    } else {
        nW = static_cast<int32_t>(Rd32(h + 4));
        nH = static_cast<int32_t>(Rd32(h + 8));
        nPlanes = Rd16(h + 12);
        nBits = Rd16(h + 14);
        nComp = Rd32(h + 16);
        nClrUsed = Rd32(h + 32);
        if (nHdr >= 108) {
            for (int k = 0; k < 4; ++k) nMasks[k] = Rd32(h + 40 + 4 * k);
        } else if (nComp == kBiBitfields || nComp == kBiAlphaBitfields) {
            size_t nCount = nComp == kBiBitfields ? 3 : 4;
            if (nTablePos + 4 * nCount > n) return Fail(strWhy, "bit fields beyond the end");
            for (size_t k = 0; k < nCount; ++k) nMasks[k] = Rd32(p + nTablePos + 4 * k);
            nTablePos += 4 * nCount;
        }
    }
    if (nPlanes != 1) return Fail(strWhy, "planes not 1");
    bool bTopDown = nH < 0;
    if (bTopDown) nH = -nH;
    if (nW <= 0 || nH <= 0 || nW > kMaxImageSide || nH > kMaxImageSide) return Fail(strWhy, "bad size");
    if (static_cast<uint64_t>(nW) * static_cast<uint64_t>(nH) > nMaxPixels) return Fail(strWhy, "too large");
    switch (nBits) {
    case 1: case 24:
        if (nComp != kBiRgb) return Fail(strWhy, "bad compression");
        break;
    case 4:
        if (nComp != kBiRgb && nComp != kBiRle4) return Fail(strWhy, "bad compression");
        break;
    case 8:
        if (nComp != kBiRgb && nComp != kBiRle8) return Fail(strWhy, "bad compression");
        break;
    case 16: case 32:
        if (nHdr == 12) return Fail(strWhy, "bad depth");
        if (nComp != kBiRgb && nComp != kBiBitfields && nComp != kBiAlphaBitfields) return Fail(strWhy, "bad compression");
        break;
    default: return Fail(strWhy, "bad depth");
    }
    bool bRle = nComp == kBiRle4 || nComp == kBiRle8;
    if (bRle && bTopDown) return Fail(strWhy, "top-down RLE");

    img.nWidth = static_cast<int>(nW);
    img.nHeight = static_cast<int>(nH);
    img.nBitCount = static_cast<int>(nBits);
    size_t nPixels = static_cast<size_t>(nW) * static_cast<size_t>(nH);

    if (nBits <= 8) {
        uint32_t nMaxEntries = 1u << nBits;
        uint32_t nEntries = nClrUsed == 0 || nClrUsed > nMaxEntries ? nMaxEntries : nClrUsed;
        // The table may be cut short by the pixel data; read what is there.
        size_t nEnd = nOffBits > nTablePos && nOffBits <= n ? nOffBits : n;
        size_t nAvail = nEnd > nTablePos ? (nEnd - nTablePos) / nEntrySize : 0;
        if (nAvail < nEntries) nEntries = static_cast<uint32_t>(nAvail);
        if (nEntries == 0) return Fail(strWhy, "no colour table");
        img.vColorTable.resize(nEntries);
        for (uint32_t k = 0; k < nEntries; ++k) {
            const uint8_t* e = p + nTablePos + k * nEntrySize;
            img.vColorTable[k] = (e[2] << 16) | (e[1] << 8) | e[0];
        }
        img.vIndices.assign(nPixels, 0);
    }
    if (nOffBits >= n) return Fail(strWhy, "pixel data beyond the end");
    const uint8_t* pBits = p + nOffBits;
    size_t nBitsLen = n - nOffBits;

    if (bRle) {
        DecodeRle(pBits, nBitsLen, static_cast<int>(nBits), img, false);
    } else {
        uint64_t nStride = ((static_cast<uint64_t>(nW) * nBits + 31) / 32) * 4;
        if (nStride * static_cast<uint64_t>(nH) > nBitsLen) return Fail(strWhy, "pixel data cut short");
        tField f[4];
        if (nBits == 16 || nBits == 32) {
            if (nComp == kBiRgb) {
                if (nBits == 16) { nMasks[0] = 0x7C00; nMasks[1] = 0x03E0; nMasks[2] = 0x001F; }
                else { nMasks[0] = 0xFF0000; nMasks[1] = 0xFF00; nMasks[2] = 0xFF; }
                nMasks[3] = 0;
            } else if (nComp == kBiBitfields && nHdr == 40) {
                nMasks[3] = 0;
            }
            if (nBits == 16) for (auto& m : nMasks) m &= 0xFFFF;
            for (int k = 0; k < 4; ++k) f[k].Set(nMasks[k]);
            img.bHasAlpha = nMasks[3] != 0;
        }
        img.vPixels.resize(nPixels);
        for (int64_t r = 0; r < nH; ++r) {
            const uint8_t* row = pBits + nStride * static_cast<uint64_t>(r);
            size_t y = static_cast<size_t>(bTopDown ? r : nH - 1 - r);
            uint32_t* out = img.vPixels.data() + y * static_cast<size_t>(nW);
            for (int64_t x = 0; x < nW; ++x) {
                switch (nBits) {
                case 1: img.vIndices[y * nW + x] = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
                case 4: img.vIndices[y * nW + x] = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4; break;
                case 8: img.vIndices[y * nW + x] = row[x]; break;
                case 24: out[x] = 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
                default: {
                    uint32_t v = nBits == 16 ? Rd16(row + 2 * x) : Rd32(row + 4 * x);
                    uint32_t a = img.bHasAlpha ? f[3].Get(v) : 255;
                    out[x] = (a << 24) | (f[0].Get(v) << 16) | (f[1].Get(v) << 8) | f[2].Get(v);
                }
                }
            }
        }
    }
    if (nBits <= 8) {
        img.vPixels.resize(nPixels);
        size_t nEntries = img.vColorTable.size();
        // An index past the table shows black, as GDI draws it.
        for (size_t k = 0; k < nPixels; ++k) {
            uint8_t i = img.vIndices[k];
            img.vPixels[k] = 0xFF000000u | (i < nEntries ? img.vColorTable[i] : 0);
        }
    }
    return true;
}

bool DecodePng(const uint8_t* pData, size_t nSize, tImage& img, std::string& strWhy)
{
    img = tImage{};
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&pi, pData, nSize)) return Fail(strWhy, "not a PNG file");
    if (pi.width == 0 || pi.height == 0 || pi.width > kMaxImageSide || pi.height > kMaxImageSide ||
        static_cast<uint64_t>(pi.width) * pi.height > kMaxImagePixels) {
        png_image_free(&pi);
        return Fail(strWhy, "bad size");
    }
    pi.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    img.nWidth = static_cast<int>(pi.width);
    img.nHeight = static_cast<int>(pi.height);
    img.nBitCount = 32;
    img.bHasAlpha = true;
    img.vPixels.resize(static_cast<size_t>(pi.width) * pi.height);
    if (!png_image_finish_read(&pi, nullptr, img.vPixels.data(), static_cast<png_int_32>(pi.width * 4), nullptr)) {
        png_image_free(&pi);
        img = tImage{};
        return Fail(strWhy, "PNG data damaged");
    }
    return true;
}

bool EncodePng(const uint32_t* pPixels, int nWidth, int nHeight, std::vector<uint8_t>& vOut)
{
    vOut.clear();
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return false;
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = static_cast<png_uint_32>(nWidth);
    pi.height = static_cast<png_uint_32>(nHeight);
    pi.format = PNG_FORMAT_BGRA;
    png_alloc_size_t nSize = 0;
    if (!png_image_write_to_memory(&pi, nullptr, &nSize, 0, pPixels, nWidth * 4, nullptr)) return false;
    vOut.resize(nSize);
    if (!png_image_write_to_memory(&pi, vOut.data(), &nSize, 0, pPixels, nWidth * 4, nullptr)) {
        vOut.clear();
        return false;
    }
    vOut.resize(nSize);
    return true;
}

bool LoadImageFile(std::string_view sjisPath, tImage& img, bool bQuiet)
{
    img = tImage{};
    std::vector<uint8_t> vBytes;
    std::string strWhy;
    bool bOk = false;
    const char* szOutcome = "not loaded: ";
    if (sjisPath.empty()) {
        strWhy = "no file name";
    } else if (!ReadWholeFile(sjisPath, vBytes, kMaxImageFileBytes)) {
        // Said as it is: a name that leaves the game folder is refused (the
        // resolver has named why), an absent file is missing.
        if (!IsSafeRelativePath(sjisPath)) {
            szOutcome = "refused: ";
            strWhy = "it names a file outside the game folder";
        } else if (!FileExists(sjisPath)) {
            szOutcome = "missing";
        } else {
            strWhy = "cannot be read (not a file, or larger than a picture can be)";
        }
    } else if (vBytes.size() >= 2 && vBytes[0] == 'B' && vBytes[1] == 'M') {
        bOk = DecodeBmp(vBytes.data(), vBytes.size(), img, strWhy);
    } else {
        strWhy = "not a picture file";
    }
    if (!bOk && !bQuiet && !sjisPath.empty())
        ReportLine("picture \"" + std::string(sjisPath) + "\" " + szOutcome + strWhy);
    return bOk;
}

} // namespace platform
