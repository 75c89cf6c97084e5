// Numbers from a digit strip: digit counts, right alignment and centring in a
// field, zero, negative values and the largest value.
#include "GfxTestEnv.h"

#include "gfx/Shape.h"

#include <map>

using namespace gfx_test;

namespace {

TEST(Number, DrawNumberTable)
{
    struct tCase { int32_t value, minDigits, centre; const char* drawn; int32_t sx = 0; };
    // Each digit is 2 dots wide; '.' is untouched background. A negative value has
    // negative digits (truncated division) whose cells lie left of the strip: at
    // sx 0 they are cut away, further in they would show other cells: not drawn.
    const tCase cases[] = {
        {7, 3, 0, "....77"},        // right-aligned: two digit widths in
        {7, 3, 1, "..77"},          // centred: one digit width in
        {7, 4, 1, "...77"},         // an odd shift halves to whole dots
        {10, 4, 1, "..1100"},
        {12345, 3, 0, "1122334455"}, // wider than the field: all digits from x
        {0, 1, 0, "00"},
        {0, 0, 0, "00"},             // 0 has one digit
        {0, 3, 0, "....00"},         // no leading zeros
        {99, 1, 1, "9999"},
        {2147483647, 0, 0, "22114477448833664477"},
        {-5, 2, 0, ""},
        {-10, 3, 0, "....00"},       // digits -1 and 0
        {-1, 1, 0, "", 4},
        {1, 1, 0, "33", 4},          // from sx 4 digit 1 is the strip's cell 3
    };
    for (eMode m : {eMode::D3D16, eMode::D3D32, eMode::DD8, eMode::DD16}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA strip;
        ASSERT_TRUE(DDCreateSurface(&strip, 20, 2, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        std::map<uint32_t, char> digitOf;
        for (int d = 0; d < 10; ++d) {
            DDBoxFill(&strip, 2 * d, 0, 2, 2, uint32_t(20 + 20 * d)); // apart enough for 5-bit channels
            digitOf[RgbAt(&strip, 2 * d, 0)] = char('0' + d);
        }
        ASSERT_EQ(digitOf.size(), 10u);
        for (const tCase& c : cases) {
            DDFillSurface(&BackBuffer, 6);
            uint32_t bg = RgbAt(&BackBuffer, 0, 0);
            DDDrawNumber(&BackBuffer, 100, 10, 2, 2, &strip, c.sx, 0, 0, c.value, c.minDigits, c.centre);
            std::string drawn;
            for (int x = 100; x < 130; ++x) {
                uint32_t p = RgbAt(&BackBuffer, x, 11);
                drawn += p == bg ? '.' : digitOf.count(p) ? digitOf[p] : '?';
            }
            drawn.erase(drawn.find_last_not_of('.') + 1);
            EXPECT_EQ(drawn, c.drawn) << ModeName(m) << " value " << c.value;
            EXPECT_EQ(RgbAt(&BackBuffer, 100, 9), bg); // one digit high
        }
        DDReleaseSurface(&strip);
    }
}

} // namespace
