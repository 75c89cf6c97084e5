#include "gfx/DisplayReport.h"

#include "base/Log.h"
#include "gfx/Device.h"
#include "platform/video.h"
#include "platform/window.h"

#include <string>

namespace {
constexpr double kMB = 1.0 / (1024.0 * 1024.0);

uint64_t FreeVideoMemory()
{
    uint64_t nTotal = platform::VideoFacts().nVideoMemory, nUsed = platform::VideoMemoryInUse();
    return nUsed < nTotal ? nTotal - nUsed : 0;
}

// One sign per check, as the report has always shown them: ○ × ？ －.
const char* CheckSign(platform::eFormatCheck r)
{
    switch (r) {
    case platform::eFormatCheck::Available: return "\x81\x9B ";
    case platform::eFormatCheck::NotAvailable: return "\x81\x7E ";
    case platform::eFormatCheck::InvalidCall: return "\x81\x48 ";
    }
    return "\x81\x7C ";
}

void WriteCapsTable()
{
    static const struct {
        const char* szLabel;
        uint32_t nUsage;
    } kChecks[] = {
        {"AU", platform::D3DUSAGE_AUTOGENMIPMAP}, {"DE", platform::D3DUSAGE_DEPTHSTENCIL},
        {"DM", platform::D3DUSAGE_DMAP},          {"DO", platform::D3DUSAGE_DONOTCLIP},
        {"DY", platform::D3DUSAGE_DYNAMIC},       {"NP", platform::D3DUSAGE_NPATCHES},
        {"PO", platform::D3DUSAGE_POINTS},        {"RT", platform::D3DUSAGE_RTPATCHES},
        {"RE", platform::D3DUSAGE_RENDERTARGET},  {"SO", platform::D3DUSAGE_SOFTWAREPROCESSING},
        {"WR", platform::D3DUSAGE_WRITEONLY},
    };
    for (const auto& c : kChecks) {
        std::string line = std::string(c.szLabel) + "-SU" + CheckSign(platform::CheckDeviceFormat(c.nUsage, false)) +
                           c.szLabel + "-TE" + CheckSign(platform::CheckDeviceFormat(c.nUsage, true));
        LogReportText(line);
    }
}
} // namespace

void WriteDisplayReport(int32_t bCapsTable)
{
    LogReport("Mode : %s", DDMode.bWindowMode ? "Window" : "Fullscreen");
    LogReport("Bpp : %d", DDMode.nBpp);
    const platform::tVideoFacts& facts = platform::VideoFacts();
    if (lpDD) {
        LogReport("VRAM Total : %.3fMB", static_cast<double>(facts.nVideoMemory) * kMB);
        LogReport("VRAM Free : %.3fMB", static_cast<double>(FreeVideoMemory()) * kMB);
        LogReport("RR : %u", static_cast<unsigned>(facts.nRefreshRate));
    }
    if (!lpDTCon) return;
    // The DirectX version line names the software device and the library under it.
    LogReportText(platform::VideoAdapterName() + " (" + platform::GetVideoLibraryVersion() + ")");
    LogReport("TextureMem : %dMB", static_cast<int>(FreeVideoMemory() >> 20));
    // One adapter: the software device.
    const platform::tVideoFacts& caps = lpDTCon->d3dCaps;
    LogReport("---\x83\x66\x83\x6F\x83\x43\x83\x58%d", 0); // ---デバイス0
    LogReportText("Description : " + platform::VideoAdapterName());
    LogReport("Driver : %s %d", platform::GetVideoDriverName().c_str(),
              static_cast<int>(platform::GetVideoLibraryVersionNumber()));
    LogReport("TextureMaxSize : (%d,%d)", caps.nMaxTextureWidth, caps.nMaxTextureHeight);
    LogReport("TextureMaxBlend : (%d,%d)", caps.nMaxTextureBlendStages, caps.nMaxSimultaneousTextures);
    if (caps.bAlphaFullscreenFlip) LogReport("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
    if (caps.bPow2) LogReport("D3DPTEXTURECAPS_POW2");
    if (caps.bSquareOnly) LogReport("D3DPTEXTURECAPS_SQUAREONLY");
    if (caps.bDynamicTextures) LogReport("D3DCAPS2_DYNAMICTEXTURES");
    if (bCapsTable) WriteCapsTable();
}
