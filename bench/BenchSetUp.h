// What the graphics benches share: the display modes, a generated 8-bit picture,
// a temporary game folder with the graphics library up, and the memcpy baseline
// their ratios are taken against.
#pragma once
#include "gfx/Device.h"
#include "gfx/Palette.h"
#include "gfx/Surface.h"
#include "platform/fs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tw_bench {

struct tMode {
    const char* szName;
    int bD3D, nBpp, bWindow;
};
inline const tMode kModes[] = {{"D3D16", 1, 16, 1}, {"D3D32", 1, 32, 1}, {"DD8", 0, 8, 0}, {"DD16", 0, 16, 1}, {"DD32", 0, 32, 1}};
constexpr int kModeCount = int(sizeof kModes / sizeof kModes[0]);

// An 8-bit picture with a transparent border (index 0, keyed magenta) nBorder dots wide;
// inside, index 1 + (x * nStepX + y) % nRamp over a ramp palette.
inline std::string Bmp8(int w, int h, int nBorder, uint32_t nStepX, uint32_t nRamp)
{
    std::string b;
    auto u16 = [&](uint32_t v) { b.push_back(char(v & 255)); b.push_back(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    uint32_t nStride = (uint32_t(w) + 3) & ~3u;
    b += "BM";
    u32(14 + 40 + 1024 + nStride * h); u32(0); u32(14 + 40 + 1024);
    u32(40); u32(w); u32(h); u16(1); u16(8); u32(0); u32(0); u32(0); u32(0); u32(256); u32(0);
    for (int i = 0; i < 256; ++i) u32(i == 0 ? 0xFF00FF : uint32_t(i * 0x010203) & 0xFFFFFF);
    for (int y = 0; y < h; ++y)
        for (uint32_t x = 0; x < nStride; ++x) {
            bool bInside = int(x) < w && int(x) >= nBorder && y >= nBorder && int(x) < w - nBorder && y < h - nBorder;
            b.push_back(char(bInside ? 1 + (x * nStepX + uint32_t(y)) % nRamp : 0));
        }
    return b;
}

// A temporary game folder holding the given pictures ("bmp\\<name>"), the graphics
// library up in one mode, palette and transparent colour from the first picture.
// Surfaces made from it must be released before it ends.
class cBenchGame {
public:
    bool Open(const tMode& m, const char* szTag, std::initializer_list<std::pair<const char*, std::string>> pictures)
    {
        m_dir = std::filesystem::temp_directory_path() /
                (std::string(szTag) + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(m_dir / "bmp");
        for (const auto& [szName, bytes] : pictures) std::ofstream(m_dir / "bmp" / szName, std::ios::binary) << bytes;
        platform::SetGameFolder(m_dir.string());
        platform::VideoFacts().nDesktopBpp = m.nBpp;
        m_bUp = true; // a half-made device is ended too
        if (!DDInit(m.bD3D, nullptr, 640, 480, m.nBpp, 0, m.bWindow, 1, 60, 0, nullptr, nullptr, 0, 0)) return false;
        const std::string first = std::string("bmp\\") + pictures.begin()->first;
        if (!DDLoadPaletteFromFile(MainPalette, first.c_str(), m.bWindow) || !DDSetTransmit(first.c_str())) return false;
        std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
        return true;
    }
    ~cBenchGame()
    {
        if (m_bUp) {
            DDEnd();
            TextureList.clear();
            for (DDSURFACEDATA* sd : {&BackBuffer, &PrimarySD, &FadeSD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};
        }
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_dir;
    bool m_bUp = false;
};

// Seconds spent in f.
template <class F>
double Seconds(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A memcpy of nBytes between two buffers, warmed up and then repeated like the blits it is
// compared with: Copy() times one more copy.
class cMemcpyPeer {
public:
    explicit cMemcpyPeer(size_t nBytes) : m_a(nBytes, 1), m_b(nBytes, 2)
    {
        for (int i = 0; i < 20; ++i) Copy();
    }
    double Copy()
    {
        return Seconds([&] {
            std::memcpy(m_b.data(), m_a.data(), m_a.size());
            benchmark::DoNotOptimize(m_b.data());
            benchmark::ClobberMemory();
        });
    }

private:
    std::vector<uint8_t> m_a, m_b;
};

} // namespace tw_bench
