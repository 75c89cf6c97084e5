// The BMP reader meets hostile bytes: it must refuse or decode without
// reading or writing outside its buffers.
#include "platform/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    platform::tImage img;
    std::string strWhy;
    // A smaller pixel budget keeps each run quick; the limits are the same code.
    if (platform::DecodeBmp(pData, nSize, img, strWhy, 1u << 20)) {
        volatile uint32_t nSum = 0;
        for (uint32_t p : img.vPixels) nSum = nSum + p;
        for (uint8_t i : img.vIndices) nSum = nSum + i;
    }
    return 0;
}
