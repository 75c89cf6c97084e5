// The demo's 8-bit blend tables, one for each palette variant of the options.
#include "Palette.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(MkdemoBlend, EveryVariantHasATableOfTheVariantsColours)
{
    tw_test::cTempGameFolder folder;
    ASSERT_TRUE(WriteBlendTables());
    for (int n = 0; n < 24; ++n) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "bmp/hbt/hbt%02d.dat", n);
        SCOPED_TRACE(szName);
        const std::string t = folder.ReadFile(szName);
        ASSERT_EQ(t.size(), 65536u); // no header
        auto At = [&t](int a, int b) { return int(uint8_t(t[size_t(a) * 256 + b])); };
        int nBad = 0;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                const int c = At(a, b);
                // A colour over itself stays; a blend never lands on the
                // transparent colour or on a cycling ramp (208-239).
                if (a == b ? c != a : (c == 0 || (c >= 208 && c <= 239) || c != At(b, a))) ++nBad;
            }
        EXPECT_EQ(nBad, 0);
        // The greys stay where they are in every variant: grey 7 (112) half
        // over white (255) is (112 + 255 + 1) / 2 = 184, nearest grey 11 (183).
        EXPECT_EQ(At(7, 15), 11);
    }
}

} // namespace
