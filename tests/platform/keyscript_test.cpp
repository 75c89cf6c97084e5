#include "platform/keyscript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys held on a frame, by the script's names, in the order of the name list.
std::string Held(const platform::cKeyScript& script, int64_t nFrame)
{
    const std::pair<int, const char*> names[] = {{0x25, "LEFT"}, {0x27, "RIGHT"}, {0x26, "UP"},   {0x28, "DOWN"},
                                                 {0x5A, "Z"},    {0x58, "X"},     {0x20, "SPACE"}, {0x1B, "ESCAPE"},
                                                 {0x72, "F3"}};
    std::array<bool, 256> aHeld;
    script.HeldAt(nFrame, aHeld);
    std::string s;
    for (const auto& [nVk, szName] : names)
        if (aHeld[static_cast<size_t>(nVk)]) s += std::string(s.empty() ? "" : "+") + szName;
    for (int nVk = 0; nVk < 256; ++nVk) {
        bool bNamed = false;
        for (const auto& name : names) bNamed = bNamed || name.first == nVk;
        if (aHeld[static_cast<size_t>(nVk)] && !bNamed) s += "+?";
    }
    return s;
}

TEST(KeyScript, HoldsKeysOnTheirFramesBothEndsIncluded)
{
    platform::cKeyScript script;
    std::string strError;
    ASSERT_TRUE(script.Parse("# the title\n"
                             "15 Z   # decide\n"
                             "\n"
                             "  170-172 RIGHT\n"
                             "171 X+UP\r\n" // a line written on Windows
                             "172-172 RIGHT+F3\n"
                             "9223372036854775807 ESCAPE",
                             strError))
        << strError;
    EXPECT_EQ(script.LineCount(), 5u);
    EXPECT_EQ(script.LastFrame(), INT64_MAX);
    const std::pair<int64_t, const char*> cases[] = {{0, ""},          {14, ""},         {15, "Z"},
                                                     {16, ""},         {169, ""},        {170, "RIGHT"},
                                                     {171, "RIGHT+UP+X"}, {172, "RIGHT+F3"}, {173, ""},
                                                     {INT64_MAX, "ESCAPE"}};
    for (const auto& [nFrame, szHeld] : cases) EXPECT_EQ(Held(script, nFrame), szHeld) << "frame " << nFrame;
    EXPECT_EQ(platform::cKeyScript::KeyCodes().size(), 16u);
}

TEST(KeyScript, RefusesWhatItCannotHoldExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"10\n", "key script line 1: no keys"},
        {"1 Z\n10 Q\n", "key script line 2: unknown key Q"},
        {"10 z\n", "key script line 1: unknown key z"},
        {"10 Z+\n", "key script line 1: unknown key \"\""},
        {"10 +Z\n", "key script line 1: unknown key "},
        {"10 Z X\n", "key script line 1: more after the keys: X"},
        {"20-10 Z\n", "key script line 1: bad frame range 20-10"},
        {"-5 Z\n", "key script line 1: bad frame range -5"},
        {"5- Z\n", "key script line 1: bad frame range 5-"},
        {"5--7 Z\n", "key script line 1: bad frame range 5--7"},
        {"1e3 Z\n", "key script line 1: bad frame range 1e3"},
        {"99999999999999999999 Z\n", "key script line 1: bad frame range 99999999999999999999"},
    };
    for (const auto& [szText, szError] : cases) {
        platform::cKeyScript script;
        std::string strError;
        EXPECT_FALSE(script.Parse(szText, strError)) << szText;
        EXPECT_EQ(strError, szError) << szText;
        EXPECT_EQ(script.LineCount(), 0u) << szText;
    }
    platform::cKeyScript script;
    std::string strError;
    EXPECT_FALSE(script.LoadFile("/nonexistent/keys.txt", strError));
    EXPECT_EQ(strError, "cannot open key script /nonexistent/keys.txt");
}

} // namespace
