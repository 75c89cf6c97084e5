#include "gfx/GfxTestEnv.h"

namespace {

using namespace gfx_test;

TEST(VideoMemory, DirectDrawReportsTotalAndFreeInWholeMegabytes)
{
    {
        cModeEnv env(eMode::DD32);
        ASSERT_TRUE(env.Ok());
        int32_t nTotal = -1, nFree = -1;
        GetVideoMemory(&nTotal, &nFree);
        EXPECT_EQ(nTotal, 256); // the stand-in's budget, 256 MB
        // A 1024 x 1024 32-bit surface in video memory takes 4 MB of it.
        DDSURFACEDATA sd;
        int32_t nBefore = 0;
        GetVideoMemory(nullptr, &nBefore);
        ASSERT_TRUE(DDCreateSurface(&sd, 1024, 1024, 0, 0, 0, nullptr, 0));
        GetVideoMemory(&nTotal, &nFree);
        EXPECT_EQ(nTotal, 256);
        EXPECT_EQ(nFree, nBefore - 4);
        DDReleaseSurface(&sd);
    }
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        int32_t nTotal = -1, nFree = -1;
        GetVideoMemory(&nTotal, &nFree);
        EXPECT_EQ(nTotal, 0);
        EXPECT_EQ(nFree, 0);
    }
}

} // namespace
