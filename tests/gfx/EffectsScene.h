// Shared by the effect tests: a screen pattern, a test picture loaded through
// the library's own loader, and golden images of a screen crop compared pixel
// for pixel. A golden file is written (and the test fails) when it is missing,
// or rewritten when TARNWICK_UPDATE_GOLDEN is set; review it by eye then.
// The images hold the colours the screen shows, frames side by side.
#pragma once
#include "GfxTestEnv.h"
#include "platform/image.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gfx_test {

// The modes of the golden images: the five, plus Direct3D in full screen (a 5-6-5 back buffer)
// and Direct3D with a system-memory picture, which take the processor forms of the blits.
enum class eScene { D3D16, D3D32, DD8, DD16, DD32, D3D16FullSys, D3D32Sys };
constexpr eScene kAllScenes[] = {eScene::D3D16, eScene::D3D32,        eScene::DD8,     eScene::DD16,
                                 eScene::DD32,  eScene::D3D16FullSys, eScene::D3D32Sys};
inline const char* SceneName(eScene s)
{
    switch (s) {
    case eScene::D3D16: return "D3D16";
    case eScene::D3D32: return "D3D32";
    case eScene::DD8: return "DD8";
    case eScene::DD16: return "DD16";
    case eScene::DD32: return "DD32";
    case eScene::D3D16FullSys: return "D3D16FullSys";
    default: return "D3D32Sys";
    }
}
inline eMode SceneMode(eScene s)
{
    switch (s) {
    case eScene::D3D16: case eScene::D3D16FullSys: return eMode::D3D16;
    case eScene::DD8: return eMode::DD8;
    case eScene::DD16: return eMode::DD16;
    case eScene::DD32: return eMode::DD32;
    default: return eMode::D3D32;
    }
}
inline bool SceneSystemPicture(eScene s) { return s == eScene::D3D16FullSys || s == eScene::D3D32Sys; }

// The test picture: 64 x 48 palette numbers; a red top row and left column, a white bottom row and
// right column, a transparent disc near the upper right and colour ramps elsewhere.
constexpr int kPicW = 64, kPicH = 48;
inline uint32_t PictureIndex(int x, int y)
{
    if (y == 0 || x == 0) return 1;
    if (y == kPicH - 1 || x == kPicW - 1) return 5;
    if ((x - 46) * (x - 46) + (y - 14) * (y - 14) < 49) return 0;
    return 7 + uint32_t((x * 3 + y * 5) % 240);
}
inline std::string PictureBmp()
{
    std::vector<uint32_t> table(256), px(size_t(kPicW) * kPicH);
    for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) px[size_t(y) * kPicW + x] = PictureIndex(x, y);
    return WriteBmp(kPicW, kPicH, 8, table, px);
}

class cEffectScene {
public:
    explicit cEffectScene(eScene s) : m_scene(s), m_env(SceneMode(s), s == eScene::D3D16FullSys ? 0 : 1)
    {
        if (!m_env.Ok()) return;
        m_env.Folder().WriteFile("bmp/Pic.bmp", PictureBmp());
        int32_t nDT = SceneSystemPicture(s) ? DTMEMORYTYPE_SYSTEM : 0;
        m_bOk = DDCreateSurfaceFromFile(&m_pic, "bmp\\pic.bmp", 1, Bpp(SceneMode(s)), 1, nDT, nullptr, 0, 0, 0, 0) == 0;
        // A blend table that is easy to check by hand: the mean of the two numbers.
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) BlendTable[a * 256 + b] = uint8_t((a + b) / 2);
    }
    ~cEffectScene()
    {
        DDReleaseSurface(&m_pic);
        std::memset(BlendTable, 0, sizeof BlendTable);
    }
    bool Ok() const { return m_bOk; }
    eScene Scene() const { return m_scene; }
    DDSURFACEDATA* Pic() { return &m_pic; }
    cModeEnv& Env() { return m_env; }

    // The screen behind every effect: 8-dot stripes of green and blue, a grey square in the middle.
    void Background()
    {
        for (int x = 0; x < 640; x += 8) DDBoxFill(&BackBuffer, x, 0, 8, 480, (x / 8) % 2 ? 2 : 3);
        DDBoxFill(&BackBuffer, 40, 30, 16, 12, 128);
    }

    // One frame: the screen crop as it is shown (8 bits through the palette object as it is now).
    void Capture(int x0, int y0, int w, int h)
    {
        m_w = w;
        m_h = h;
        std::vector<uint32_t> frame(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) frame[size_t(y) * w + x] = 0xFF000000u | RgbAt(&BackBuffer, x0 + x, y0 + y);
        m_frames.push_back(std::move(frame));
    }

    // Compares the captured frames, side by side, with tests/golden/gfx/effects/<name>_<scene>.png.
    void ExpectGolden(const std::string& name)
    {
        int nFrames = int(m_frames.size()), nW = m_w * nFrames;
        std::vector<uint32_t> pixels(size_t(nW) * m_h);
        for (int f = 0; f < nFrames; ++f)
            for (int y = 0; y < m_h; ++y)
                for (int x = 0; x < m_w; ++x) pixels[size_t(y) * nW + f * m_w + x] = m_frames[f][size_t(y) * m_w + x];
        m_frames.clear();
        std::string path = std::string(TARNWICK_GOLDEN) + "/gfx/effects/" + name + "_" + SceneName(m_scene) + ".png";
        std::ifstream f(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        bool bUpdate = std::getenv("TARNWICK_UPDATE_GOLDEN") != nullptr;
        auto write = [&](const std::string& to) {
            std::vector<uint8_t> png;
            ASSERT_TRUE(platform::EncodePng(pixels.data(), nW, m_h, png));
            std::ofstream o(to, std::ios::binary);
            o.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        };
        if (bytes.empty() || bUpdate) {
            write(path);
            if (!bUpdate) ADD_FAILURE() << "golden image written, review it by eye, then keep it: " << path;
            return;
        }
        platform::tImage img;
        std::string why;
        ASSERT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
        ASSERT_EQ(img.nWidth, nW) << path;
        ASSERT_EQ(img.nHeight, m_h) << path;
        size_t nDiff = 0, nFirst = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != img.vPixels[i] && !nDiff++) nFirst = i;
        if (nDiff) {
            write(path + ".actual.png");
            ADD_FAILURE() << path << ": " << nDiff << " pixels differ, the first at (" << nFirst % nW << ", "
                          << nFirst / nW << "); the actual image is written beside it";
        }
    }

private:
    eScene m_scene;
    cModeEnv m_env;
    DDSURFACEDATA m_pic;
    bool m_bOk = false;
    int m_w = 0, m_h = 0;
    std::vector<std::vector<uint32_t>> m_frames;
};

} // namespace gfx_test
