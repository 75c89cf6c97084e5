// Pictures from files, standing in for LoadImage of BMP files, and the PNG
// coding of the tools' and tests' screen shots. BMP is read by our own
// bounded reader: every count, size and offset in the file is checked before
// it is used, and a malformed file is refused with a report line naming it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct tImage {
    int nWidth = 0;
    int nHeight = 0;
    int nBitCount = 0;                 // of the file: 1, 4, 8, 16, 24 or 32 (PNG: 32)
    std::vector<uint32_t> vColorTable; // pictures of 8 bits or fewer: 0x00RRGGBB per entry
    std::vector<uint8_t> vIndices;     // pictures of 8 bits or fewer: one index per pixel, top row first
    std::vector<uint32_t> vPixels;     // every picture: 0xAARRGGBB, top row first
    bool bHasAlpha = false;            // the alpha bytes come from the file; else they are 255

    uint32_t At(int x, int y) const { return vPixels[static_cast<size_t>(y) * nWidth + x]; }
};

// Limits that protect the reader; a picture above them is refused.
constexpr int kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = 16u * 1024u * 1024u;
constexpr size_t kMaxImageFileBytes = 128u * 1024u * 1024u;

// Decodes a BMP held in memory; false with the cause in strWhy.
bool DecodeBmp(const uint8_t* pData, size_t nSize, tImage& img, std::string& strWhy,
               uint64_t nMaxPixels = kMaxImagePixels);
bool DecodePng(const uint8_t* pData, size_t nSize, tImage& img, std::string& strWhy);

// Encodes 0xAARRGGBB pixels (top row first) as a PNG: the reviewed images of the tests.
bool EncodePng(const uint32_t* pPixels, int nWidth, int nHeight, std::vector<uint8_t>& vOut);

// Reads a BMP picture by game path (through the game-folder resolver); a file
// in any other format is no picture. A missing or malformed file writes one
// report line naming it unless bQuiet.
bool LoadImageFile(std::string_view sjisPath, tImage& img, bool bQuiet = false);

} // namespace platform
