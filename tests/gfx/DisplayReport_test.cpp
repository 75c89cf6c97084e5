#include "GfxTestEnv.h"

#include "base/Log.h"
#include "gfx/DisplayReport.h"

using namespace gfx_test;

namespace {

bool Has(const std::string& strText, const std::string& strLine) { return strText.find(strLine + "\n") != std::string::npos; }

TEST(DisplayReport, DirectDrawTellsItsVideoMemoryAndRate)
{
    // 64.5 MB of video memory: "%.3f" of 64.5 is 64.500.
    cModeEnv env(eMode::DD8, 0, [](platform::tVideoFacts& f) { f.nVideoMemory = (64ull << 20) + (512u << 10); });
    ASSERT_TRUE(env.Ok());
    env.Folder().OpenReport();
    WriteDisplayReport(1);
    std::string strReport = env.Folder().ReportText();
    EXPECT_TRUE(Has(strReport, "Mode : Fullscreen\nBpp : 8\nVRAM Total : 64.500MB")) << strReport;
    EXPECT_TRUE(Has(strReport, "RR : 60")) << strReport;
    EXPECT_EQ(strReport.find("TextureMem"), std::string::npos); // no Direct3D lines
    int32_t nTotal = -1, nFree = -1;
    GetVideoMemory(&nTotal, &nFree);
    EXPECT_EQ(nTotal, 64);
    // The screen surfaces take some of it; the rest is free, in whole MB.
    EXPECT_GT(platform::VideoMemoryInUse(), 0u);
    EXPECT_EQ(nFree, static_cast<int32_t>(((64ull << 20) + (512u << 10) - platform::VideoMemoryInUse()) >> 20));
}

TEST(DisplayReport, Direct3DTellsItsDeviceAndFormatChecks)
{
    cModeEnv env(eMode::D3D32, 1, [](platform::tVideoFacts& f) { f.bPow2 = true; });
    ASSERT_TRUE(env.Ok());
    env.Folder().OpenReport();
    WriteDisplayReport(1);
    std::string strReport = env.Folder().ReportText();
    EXPECT_TRUE(Has(strReport, "Mode : Window\nBpp : 32")) << strReport;
    EXPECT_EQ(strReport.find("VRAM"), std::string::npos); // no DirectDraw object
    EXPECT_NE(strReport.find("TextureMem : "), std::string::npos);
    EXPECT_TRUE(Has(strReport, "---\xE3\x83\x87\xE3\x83\x90\xE3\x82\xA4\xE3\x82\xB9" "0")) << strReport; // ---デバイス0
    EXPECT_TRUE(Has(strReport, "Description : " + platform::VideoAdapterName()));
    EXPECT_TRUE(Has(strReport, "TextureMaxSize : (8192,8192)\nTextureMaxBlend : (1,1)\n"
                               "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\nD3DPTEXTURECAPS_POW2\nD3DCAPS2_DYNAMICTEXTURES"))
        << strReport;
    // ○ available, × not available, ？ not a question for that resource.
    const char* const kO = "\xE2\x97\x8B ";
    const char* const kX = "\xC3\x97 ";
    const char* const kQ = "\xEF\xBC\x9F ";
    EXPECT_TRUE(Has(strReport, std::string("AU-SU") + kX + "AU-TE" + kX)) << strReport;
    EXPECT_TRUE(Has(strReport, std::string("DY-SU") + kQ + "DY-TE" + kO));
    EXPECT_TRUE(Has(strReport, std::string("RE-SU") + kO + "RE-TE" + kO));
    EXPECT_TRUE(Has(strReport, std::string("WR-SU") + kQ + "WR-TE" + kQ));
    int32_t nTotal = -1, nFree = -1;
    GetVideoMemory(&nTotal, &nFree);
    EXPECT_EQ(nTotal, 0);
    EXPECT_EQ(nFree, 0);
}

TEST(DisplayReport, DriverLevelDecidesDirect3D)
{
    platform::ResetVideoFacts();
    EXPECT_EQ(GetDisplayDDIVersion(), 9);
    platform::VideoFacts().nDdiLevel = 0; // unknown
    EXPECT_EQ(GetDisplayDDIVersion(), 99999);
    platform::ResetVideoFacts();
}

} // namespace
