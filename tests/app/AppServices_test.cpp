#include "app/AppHooks.h"
#include "wiring/Wiring.h"
#include "base/Random.h"
#include "gfx/Device.h"

#include <gtest/gtest.h>

namespace {

// Start-up seeds the graphics library's generator through this hook with the time.
TEST(AppServices, StartUpSeedsTheGeneratorDDRandomDrawsFrom)
{
    InstallProgram();
    ASSERT_TRUE(AppHooks.SeedRandom);
    AppHooks.SeedRandom(12345);
    cRandom expected(12345);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DDRandom(0, 32767), expected.Next());
    AppHooks = tAppHooks();
}

} // namespace
