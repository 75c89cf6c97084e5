// Shared set-up of the graphics tests: each of the five modes built headless
// in a temporary game folder with a palette picture written by the test.
#pragma once
#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "platform/video.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gfx_test {

enum class eMode { D3D16, D3D32, DD8, DD16, DD32 };

inline const char* ModeName(eMode m)
{
    switch (m) {
    case eMode::D3D16: return "D3D16";
    case eMode::D3D32: return "D3D32";
    case eMode::DD8: return "DD8";
    case eMode::DD16: return "DD16";
    default: return "DD32";
    }
}
inline bool IsD3D(eMode m) { return m == eMode::D3D16 || m == eMode::D3D32; }
inline int Bpp(eMode m) { return m == eMode::DD8 ? 8 : (m == eMode::D3D16 || m == eMode::DD16) ? 16 : 32; }
constexpr eMode kAllModes[] = {eMode::D3D16, eMode::D3D32, eMode::DD8, eMode::DD16, eMode::DD32};

// Palette entries of the test palette picture; entry 0 is the transparent colour.
inline uint32_t TestPaletteRgb(int i)
{
    switch (i) {
    case 0: return 0xFF00FF;
    case 1: return 0xFF0000;
    case 2: return 0x00FF00;
    case 3: return 0x0000FF;
    case 4: return 0xC86432; // 200, 100, 50
    case 5: return 0xFFFFFF;
    case 6: return 0x000000;
    default: return uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t((i * 7) & 255);
    }
}

// A test-side BMP writer: 8-bit with a table, or 24-bit, bottom-up rows.
inline std::string WriteBmp(int w, int h, int bpp, const std::vector<uint32_t>& table,
                            const std::vector<uint32_t>& pixels /* top row first: index or 0xRRGGBB */)
{
    std::string b;
    auto u16 = [&](uint32_t v) { b.push_back(char(v & 255)); b.push_back(char((v >> 8) & 255)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    uint32_t nTable = bpp == 8 ? uint32_t(table.size()) * 4 : 0;
    uint32_t nStride = ((uint32_t(w) * bpp + 31) / 32) * 4;
    b += "BM";
    u32(14 + 40 + nTable + nStride * h);
    u32(0);
    u32(14 + 40 + nTable);
    u32(40); u32(uint32_t(w)); u32(uint32_t(h)); u16(1); u16(uint32_t(bpp)); u32(0); u32(nStride * h); u32(0); u32(0);
    u32(bpp == 8 ? uint32_t(table.size()) : 0); u32(0);
    if (bpp == 8) for (uint32_t c : table) u32(c & 0xFFFFFF);
    for (int y = h - 1; y >= 0; --y) {
        size_t nStart = b.size();
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[size_t(y) * w + x];
            if (bpp == 8) b.push_back(char(p));
            else { b.push_back(char(p & 255)); b.push_back(char((p >> 8) & 255)); b.push_back(char((p >> 16) & 255)); }
        }
        while ((b.size() - nStart) % 4) b.push_back(0);
    }
    return b;
}

inline std::string PaletteBmp()
{
    std::vector<uint32_t> table(256), pixels(16 * 24, 0);
    for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
    for (int i = 0; i < 256; ++i) pixels[size_t(8 + i / 16) * 16 + i % 16] = uint32_t(i);
    return WriteBmp(16, 24, 8, table, pixels);
}

// The raw pixel of a surface (after the same resolution as drawing).
inline platform::tPixels* PixelsOf(DDSURFACEDATA* sd)
{
    DDResolveLinkedSurface(&sd);
    DDUseVirBackBuffer(&sd);
    if (sd->lpDT && sd->lpDT->lpSurface) return &sd->lpDT->lpSurface->px;
    if (sd->lpDDData && sd->lpDDData->lpDDSurface) return &sd->lpDDData->lpDDSurface->px;
    return nullptr;
}
inline uint32_t RawAt(DDSURFACEDATA* sd, int x, int y) { return PixelsOf(sd)->Get(x, y); }
// 0xRRGGBB of a pixel as the screen shows it (8-bit through the palette object).
inline uint32_t RgbAt(DDSURFACEDATA* sd, int x, int y)
{
    platform::tPixels* px = PixelsOf(sd);
    uint32_t p = px->Get(x, y);
    if (px->fmt == platform::ePixelFormat::P8) {
        const platform::tDDPaletteEntry& e = lpDD->Palette()[p];
        return uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | e.b;
    }
    return platform::PixelToArgb(px->fmt, p) & 0xFFFFFF;
}

// One mode set up: DDInit, the palette, the transparent colour.
class cModeEnv {
public:
    explicit cModeEnv(eMode mode, int bWindow = 1, void (*tweak)(platform::tVideoFacts&) = nullptr) : m_mode(mode)
    {
        platform::ResetVideoFacts();
        platform::VideoFacts().nDesktopBpp = Bpp(mode);
        if (tweak) tweak(platform::VideoFacts());
        m_folder.WriteFile("bmp/plt/Palette.bmp", PaletteBmp());
        m_bOk = DDInit(IsD3D(mode), nullptr, 640, 480, Bpp(mode), 0, mode == eMode::DD8 ? 0 : bWindow, 1, 60, 0,
                       m_table, m_descs, 4, 0);
        if (!m_bOk) return;
        m_bOk = DDLoadPaletteFromFile(MainPalette, "bmp\\plt\\Palette.bmp", bWindow) && DDSetTransmit("bmp\\plt\\Palette.bmp");
        std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
        if (lpDD && Bpp(mode) == 8) DDSetWorkPalette();
    }
    ~cModeEnv()
    {
        if (DDBatchOpen()) DDEndBatch();
        if (DDFillBatchOpen()) DDEndFillBatch();
        DDEnd();
        TextureList.clear();
        std::memset(MainPalette, 0, sizeof MainPalette);
        dwTransmitKey = 0;
        for (DDSURFACEDATA* sd : {&BackBuffer, &PrimarySD, &FadeSD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};
        DDMode = DDMODE{};
        platform::ResetVideoFacts();
    }
    bool Ok() const { return m_bOk; }
    eMode Mode() const { return m_mode; }
    const tw_test::cTempGameFolder& Folder() const { return m_folder; }
    DDSURFACEDATA* Table() { return m_table; }
    cSurfaceDesc* Descs() { return m_descs; }

private:
    eMode m_mode;
    tw_test::cTempGameFolder m_folder;
    DDSURFACEDATA m_table[4];
    cSurfaceDesc m_descs[4];
    bool m_bOk = false;
};

} // namespace gfx_test
