#include "support/Golden.h"

#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace tw_test {

namespace {

std::vector<uint8_t> ReadBytes(const std::string& strPath)
{
    std::ifstream f(strPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

} // namespace

void ComparePngWithGolden(const std::string& strShot, const std::string& strGoldenPath)
{
    std::vector<uint8_t> shot = ReadBytes(strShot);
    ASSERT_FALSE(shot.empty()) << "no picture from the runner: " << strShot;
    platform::tImage got;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(shot.data(), shot.size(), got, why)) << why;
    std::vector<uint8_t> golden = ReadBytes(strGoldenPath);
    if (golden.empty() || std::getenv("TARNWICK_UPDATE_GOLDEN")) {
        std::ofstream(strGoldenPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(shot.data()), std::streamsize(shot.size()));
        ADD_FAILURE() << "wrote " << strGoldenPath << ": review it by eye, then keep it";
        return;
    }
    platform::tImage want;
    ASSERT_TRUE(platform::DecodePng(golden.data(), golden.size(), want, why)) << why;
    ASSERT_EQ(got.nWidth, want.nWidth);
    ASSERT_EQ(got.nHeight, want.nHeight);
    size_t nDiff = 0;
    for (size_t i = 0; i < got.vPixels.size() && i < want.vPixels.size(); ++i) nDiff += got.vPixels[i] != want.vPixels[i];
    EXPECT_EQ(nDiff, 0u) << strGoldenPath;
}

platform::tImage ReadPng(const std::string& strPath)
{
    const std::vector<uint8_t> bytes = ReadBytes(strPath);
    platform::tImage img;
    std::string strWhy;
    EXPECT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, strWhy)) << strPath << ": " << strWhy;
    return img;
}

} // namespace tw_test
