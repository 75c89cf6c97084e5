#include "base/Text.h"

#include <gtest/gtest.h>

namespace {

struct tNumberCase {
    int32_t nValue, nDigits, bKeepZeros, bWithPlus;
    const char* szExpected;
};

TEST(FormatNumber, Table)
{
    const tNumberCase cases[] = {
        {42, 5, 0, 0, "   42"},   {42, 5, 1, 0, "00042"}, {7, 0, 0, 1, "+7"},
        {0, 3, 0, 0, "  0"},      {-5, 3, 0, 0, "-  5"},  {654321, 3, 0, 0, "654321"},
        {-2147483647 - 1, 0, 0, 0, "-2147483648"},
    };
    for (const auto& c : cases) {
        std::string out = "junk";
        FormatNumber(out, c.nValue, c.nDigits, c.bKeepZeros, c.bWithPlus);
        EXPECT_EQ(out, c.szExpected) << c.nValue << " " << c.nDigits;
    }
}

TEST(CountMbChars, TwoByteCharsCountOnceAndLineFeedsNotAtAll)
{
    EXPECT_EQ(CountMbChars("\x82\xA0\x95\x5C\nA"), 3); // あ, 表 (trail 0x5C), LF, A
}

TEST(FormatStr, CutsAt5119AndMayUseItsOwnOutput)
{
    std::string out(6000, 'x');
    FormatStr(out, "%s", out.c_str());
    EXPECT_EQ(out.size(), 5119u);
    out = "b";
    FormatStr(out, "a%s", out.c_str());
    EXPECT_EQ(out, "ab");
}

} // namespace
