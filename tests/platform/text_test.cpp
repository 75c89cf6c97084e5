#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

// Characters whose bytes come back unchanged: CP932 -> UTF-8 -> CP932.
TEST(Cp932, RoundTripTable)
{
    const struct {
        const char* sjis;
        const char* utf8;
        const char* what;
    } cases[] = {
        {"\x95\x5C", "\xE8\xA1\xA8", "hyou, trail byte 0x5C"},
        {"\x83\x5C", "\xE3\x82\xBD", "so, trail byte 0x5C"},
        {"\x94\x5C\x97\xCD", "\xE8\x83\xBD\xE5\x8A\x9B", "nouryoku"},
        {"\x5C", "\x5C", "0x5C stays a backslash"},
        {"\x7E", "\x7E", "0x7E stays a tilde"},
        {"\xB1\xDD\xA1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9D\xEF\xBD\xA1\xEF\xBE\x9F", "half-width katakana"},
        {"\x87\x40\x87\x54\x87\x5F\x87\x8A", "\xE2\x91\xA0\xE2\x85\xA0\xE3\x8D\x89\xE3\x88\xB1", "NEC row 13"},
        {"\xFA\x40\xFA\x5C\xFB\xFC\xFC\x4B", "\xE2\x85\xB0\xE7\xBA\x8A\xE9\xAB\x99\xE9\xBB\x91", "IBM extension rows"},
        {"\x81\x60\x81\x7C", "\xEF\xBD\x9E\xEF\xBC\x8D", "wave dash and minus as CP932 maps them"},
        {"\xF0\x40", "\xEE\x80\x80", "user-defined area"},
        {"\x83\x47\x83\x89\x81\x5B", "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC", "error caption"},
        {"a\\b\\\x95\x5C.bmp", "a\\b\\\xE8\xA1\xA8.bmp", "a path"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SjisToUtf8(c.sjis), c.utf8) << c.what;
        std::string back;
        EXPECT_TRUE(platform::Utf8ToSjis(c.utf8, back)) << c.what;
        EXPECT_EQ(back, c.sjis) << c.what;
    }
}

// Codes that share a character with another: they decode, and encode back to the code CP932 prefers.
TEST(Cp932, DuplicateCodesEncodeToThePreferredOne)
{
    const struct {
        const char* sjis;
        const char* utf8;
        const char* canonical;
    } cases[] = {
        {"\xED\x40", "\xE7\xBA\x8A", "\xFA\x5C"}, // NEC-selected IBM row -> IBM row
        {"\xEE\xEF", "\xE2\x85\xB0", "\xFA\x40"},
        {"\x87\x90", "\xE2\x89\x92", "\x81\xE0"}, // NEC row 13 duplicate of a JIS symbol
        {"\xFA\x54", "\xEF\xBF\xA2", "\x81\xCA"},
    };
    // What an input method on this machine writes for the JIS forms finds its code too.
    EXPECT_EQ(platform::Utf8ToSjis("\xE3\x80\x9C\xE2\x88\x92"), "\x81\x60\x81\x7C"); // wave dash, minus sign
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SjisToUtf8(c.sjis), c.utf8);
        EXPECT_EQ(platform::Utf8ToSjis(c.utf8), c.canonical);
    }
}

TEST(Cp932, InvalidShiftJisBecomesReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string sjis, utf8;
    } cases[] = {
        {"\x82", fffd},                    // lead byte at the end
        {"a\x82 b", "a" + fffd + " b"},    // lead byte before a byte that cannot trail
        {"\x80\xA0\xFD\xFE\xFF", fffd + fffd + fffd + fffd + fffd},
        {"\x85\x40x", fffd + "x"},          // a well-formed pair with no character
        {std::string("\x95\x5C\0z", 4), std::string("\xE8\xA1\xA8\0z", 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::SjisToUtf8(c.sjis), c.utf8);
    EXPECT_EQ(platform::SjisToCodePoints("a\x82\xA0\xB1\x82"), (std::u32string{U'a', 0x3042, 0xFF71, 0xFFFD}));
}

TEST(Cp932, Utf8WithoutAShiftJisFormNeverBecomesASeparator)
{
    const struct {
        std::string utf8, sjis;
    } cases[] = {
        {"\xC2\xA5", "?"},           // yen sign: iconv would write 0x5C
        {"\xE2\x80\xBE", "?"},       // overline: iconv would write 0x7E
        {"\xC0\xAF", "??"},          // overlong '/'
        {"\xED\xA0\x80", "???"},     // a surrogate
        {"\xF0\x9F\x98\x80", "?"},   // outside CP932
        {"a\xE3\x81", "a??"},        // cut short
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_FALSE(platform::Utf8ToSjis(c.utf8, out));
        EXPECT_EQ(out, c.sjis);
    }
    EXPECT_TRUE(platform::IsValidUtf8("a\xE8\xA1\xA8"));
    EXPECT_FALSE(platform::IsValidUtf8("\x95\x5C"));
}

TEST(Cp932, CaseFoldingForNames)
{
    EXPECT_EQ(platform::FoldCaseUtf8("Data\\STAGE.Dat"), "data\\stage.dat");
    EXPECT_EQ(platform::FoldCaseUtf8("\xEF\xBC\xA1\xCE\x91\xD0\x90"), "\xEF\xBD\x81\xCE\xB1\xD0\xB0"); // full-width A, Greek, Cyrillic
    EXPECT_EQ(platform::FoldCaseUtf8("\xE8\xA1\xA8"), "\xE8\xA1\xA8");
}

} // namespace
