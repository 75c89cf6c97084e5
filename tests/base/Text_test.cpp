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
        {0, 0, 0, 0, "0"},        {0, 3, 1, 1, "+000"},   {-7, 0, 1, 1, "-7"},
        {100, 5, 0, 0, "  100"},  {-30, 4, 1, 0, "-0030"}, {5, -3, 0, 0, "5"},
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

TEST(CountMbChars, Table)
{
    const struct {
        const char* sz;
        int32_t n;
    } cases[] = {
        {"", 0},
        {"\n\n", 0},
        {"abc", 3},
        {"\xB1\xB2\xB3", 3},      // half-width katakana are one byte each
        {"\x87\x40\xFA\x5C", 2}, // NEC row 13 and IBM extension characters
        {"a\x82", 2},             // a lead byte at the end counts alone
        {"\x82\x0A", 1},          // a lead byte before a line feed: one, and the line feed none
        {"\x82\x20", 2},          // a lead byte before a byte that cannot trail
        {"\x80\xA0\xFD", 3},      // bytes outside the code page count one each
        {nullptr, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CountMbChars(c.sz), c.n) << (c.sz ? c.sz : "null");

    EXPECT_EQ(IsDoubleByteChar("\x95\x5C"), 1);
    EXPECT_EQ(IsDoubleByteChar("\x95"), 0);
    EXPECT_EQ(IsDoubleByteChar("\xB1\x40"), 0);
    EXPECT_EQ(IsDoubleByteChar("\x5C\x40"), 0);
}

TEST(CountDigits, Table)
{
    const struct {
        int32_t v, n;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {-12, 2}, {2147483647, 10}, {-2147483647 - 1, 10}};
    for (const auto& c : cases) EXPECT_EQ(CountDigits(c.v), c.n) << c.v;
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

TEST(AppendStrF, AppendsOneFormattedPieceCutAt5119)
{
    std::string str = "x";
    EXPECT_EQ(&AppendStrF(str, " %s\n", "ab"), &str);
    AppendStrF(str, "%d", 7);
    EXPECT_EQ(str, "x ab\n7");
    // Each piece is cut on its own; the string grows past 5,119 bytes.
    std::string big(6000, 'y');
    AppendStrF(str, "%s", big.c_str());
    EXPECT_EQ(str.size(), 6u + 5119u);
    str = "ab";
    AppendStrF(str, "%s", str.c_str());
    EXPECT_EQ(str, "abab");
}

} // namespace
