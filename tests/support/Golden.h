// A picture the runner wrote, compared pixel for pixel with its reviewed golden
// picture (the software drawing is exact). A missing golden, or
// TARNWICK_UPDATE_GOLDEN=1, writes it and fails the test until it is reviewed.
#pragma once
#include <string>

#include "platform/image.h"

namespace tw_test {

void ComparePngWithGolden(const std::string& strShot, const std::string& strGoldenPath);

// A picture the runner wrote, decoded; a picture that cannot be read fails
// the test and gives an empty one.
platform::tImage ReadPng(const std::string& strPath);

} // namespace tw_test
