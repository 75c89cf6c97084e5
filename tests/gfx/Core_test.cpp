#include "GfxTestEnv.h"

#include "base/Log.h"
#include "platform/image.h"
#include "platform/present.h"
#include "platform/report.h"

#include <climits>
#include <fstream>
#include <sstream>

using namespace gfx_test;

namespace {

// An 8-bit picture in the test palette's indices.
std::string IndexedBmp(int w, int h, const std::vector<uint32_t>& indices)
{
    std::vector<uint32_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
    return WriteBmp(w, h, 8, table, indices);
}

// 4 x 2: key, red, key, green / blue, key, white, key.
const std::vector<uint32_t> kKeyPicture = {0, 1, 0, 2, 3, 0, 5, 0};

std::string ReadHostFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(GfxModes, FormatsAndContexts)
{
    struct tCase { eMode m; DDCOLORFORMAT tex; platform::ePixelFormat back; };
    const tCase cases[] = {
        {eMode::D3D16, {10, 5, 0, 15, 31, 31, 31, 1}, platform::ePixelFormat::A1R5G5B5},
        {eMode::D3D32, {16, 8, 0, 24, 255, 255, 255, 255}, platform::ePixelFormat::X8R8G8B8},
        {eMode::DD8, {0, 0, 0, 0, 0, 0, 0, 0}, platform::ePixelFormat::P8},
        {eMode::DD16, {11, 5, 0, 0, 31, 63, 31, 0}, platform::ePixelFormat::R5G6B5},
        {eMode::DD32, {16, 8, 0, 0, 255, 255, 255, 0}, platform::ePixelFormat::X8R8G8B8},
    };
    for (const auto& c : cases) {
        TexFormat = {};
        cModeEnv env(c.m);
        ASSERT_TRUE(env.Ok()) << ModeName(c.m);
        EXPECT_EQ(lpDTCon != nullptr, IsD3D(c.m)) << ModeName(c.m);
        EXPECT_EQ(lpDDCon != nullptr, !IsD3D(c.m)) << ModeName(c.m);
        EXPECT_EQ(0, std::memcmp(&TexFormat, &c.tex, sizeof TexFormat)) << ModeName(c.m);
        EXPECT_EQ(PixelsOf(&BackBuffer)->fmt, c.back) << ModeName(c.m);
        EXPECT_EQ(BackBuffer.nWidth, 640);
        EXPECT_EQ(BackBuffer.nHeight, 480);
        if (IsD3D(c.m)) {
            EXPECT_EQ(lpDTCon->dwDrawColor, 0xFFFFFFFFu);
            EXPECT_EQ(lpDTCon->dwColorOp, 4);
            EXPECT_EQ(lpDTCon->dwAlphaOp, 2);
            EXPECT_STREQ(VirBackBuffer.szName, "VirBackBuffer");
            EXPECT_STREQ(WorkSD.szName, "WorkSD");
        }
    }
}

TEST(GfxModes, PalNumToRGBAndTransparentKeys)
{
    struct tCase { eMode m; uint32_t n0, n1, n4, n256, key; };
    const tCase cases[] = {
        {eMode::D3D16, 0, 0xFFFF0000, 0xFFC56231, 0, 0xFC1F}, // the palette passes through A1R5G5B5
        {eMode::D3D32, 0, 0xFFFF0000, 0xFFC86432, 0, 0},
        {eMode::DD8, 0, 1, 4, 0, 0},
        {eMode::DD16, 0xF81F, 0xF800, 0xCB26, 0, 0xF81F}, // entries held at 5-6-5 precision
        {eMode::DD32, 0xFF00FF, 0xFF0000, 0xC86432, 0, 0xFF00FF},
    };
    for (const auto& c : cases) {
        cModeEnv env(c.m);
        ASSERT_TRUE(env.Ok()) << ModeName(c.m);
        EXPECT_EQ(PalNumToRGB(0), c.n0) << ModeName(c.m);
        EXPECT_EQ(PalNumToRGB(1), c.n1) << ModeName(c.m);
        EXPECT_EQ(PalNumToRGB(4), c.n4) << ModeName(c.m);
        EXPECT_EQ(PalNumToRGB(256), c.n256) << ModeName(c.m);
        EXPECT_EQ(dwTransmitKey, c.key) << ModeName(c.m);
    }
}

TEST(GfxModes, FillsClipToTheSurface)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        DDFillSurface(&BackBuffer, 6);
        DDBoxFill(&BackBuffer, -10, -10, 700, 520, 1);
        EXPECT_EQ(RgbAt(&BackBuffer, 0, 0), 0xFF0000u) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 639, 479), 0xFF0000u) << ModeName(m);
        DDBoxFill(&BackBuffer, 640, 0, 10, 10, 2);
        DDBoxFill(&BackBuffer, 0, 480, 10, 10, 2);
        DDBoxFill(&BackBuffer, 5, 5, 0, 10, 2);
        EXPECT_EQ(RgbAt(&BackBuffer, 639, 0), 0xFF0000u) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 0, 479), 0xFF0000u) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 5, 5), 0xFF0000u) << ModeName(m);
        DDBoxFill(&BackBuffer, 100, 100, 5, 5, 3);
        EXPECT_EQ(RgbAt(&BackBuffer, 100, 100), 0x0000FFu) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 104, 104), 0x0000FFu) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 105, 100), 0xFF0000u) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 99, 100), 0xFF0000u) << ModeName(m);
        DDPutPixel(&BackBuffer, 640, 0, 2);
        DDPutPixel(&BackBuffer, -1, 0, 2);
        DDPutPixel(&BackBuffer, 639, 0, 2);
        EXPECT_EQ(RgbAt(&BackBuffer, 639, 0), 0x00FF00u) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 638, 0), 0xFF0000u) << ModeName(m);
    }
}

TEST(GfxModes, ColourKeysOfPicturesFromFiles)
{
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\key.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0) << ModeName(m);
        EXPECT_EQ(sd.nWidth, 4);
        EXPECT_EQ(sd.nHeight, 2);
        DDFillSurface(&BackBuffer, 6);
        DDBlt(&BackBuffer, 10, 10, 4, 2, &sd, 0, 0, 1);
        const uint32_t keyed[8] = {0x000000, 0xFF0000, 0x000000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x000000};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(RgbAt(&BackBuffer, 10 + i % 4, 10 + i / 4), keyed[i]) << ModeName(m) << " " << i;
        // An opaque copy carries the transparent colour itself.
        DDBlt(&BackBuffer, 20, 20, 4, 2, &sd, 0, 0, 0);
        EXPECT_EQ(RgbAt(&BackBuffer, 20, 20), 0xFF00FFu) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, 21, 20), 0xFF0000u) << ModeName(m);
        DDReleaseSurface(&sd);
    }
}

TEST(GfxModes, IndexedPicturesKeepTheirIndices)
{
    // 1 and 4-bit pictures on the 8-bit screen keep their indices (no byte copy past their rows).
    std::ifstream f(std::string(TARNWICK_FIXTURES) + "/gfx/pal4.bmp", std::ios::binary);
    std::string pal4((std::istreambuf_iterator<char>(f)), {});
    platform::tImage img;
    std::string why;
    ASSERT_TRUE(platform::DecodeBmp(reinterpret_cast<const uint8_t*>(pal4.data()), pal4.size(), img, why));
    {
        cModeEnv env(eMode::DD8);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Four.bmp", pal4);
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\four.bmp", 0, 8, 0, 0, nullptr, 0, 0, 0, 0), 0);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(RawAt(&sd, i % 5, i / 5), img.vIndices[i]) << i;
        DDReleaseSurface(&sd);
    }
    // A 24-bit picture on the 8-bit screen takes the palette numbers of its colours (3 and 9), not its
    // colour bytes (0 and 0 of blue (0, 0, 255)) as numbers.
    {
        cModeEnv env(eMode::DD8);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Deep.bmp", WriteBmp(2, 1, 24, {}, {TestPaletteRgb(3), TestPaletteRgb(9)}));
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\deep.bmp", 0, 8, 0, 0, nullptr, 0, 0, 0, 0), 0);
        EXPECT_EQ(RawAt(&sd, 0, 0), 3u);
        EXPECT_EQ(RawAt(&sd, 1, 0), 9u);
        DDReleaseSurface(&sd);
    }
    // The palette-index image of deeper screens names the first entry of each pixel's colour.
    for (eMode m : {eMode::D3D16, eMode::D3D32, eMode::DD16, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\key.bmp", 1, Bpp(m), 0, 0, nullptr, 1, 0, 0, 0), 0);
        const uint8_t* p = IsD3D(m) ? sd.lpDT->lpIndexImage.get() : sd.lpDDData->lpIndexImage.get();
        ASSERT_NE(p, nullptr) << ModeName(m);
        int nPitch = PixelsOf(&sd)->nPitch / platform::PixelFormatBytes(PixelsOf(&sd)->fmt);
        // A transparent texel is black at 32 bits under Direct3D, so it finds the first black entry (6).
        const uint8_t t = m == eMode::D3D32 ? 6 : 0;
        const uint8_t want[8] = {t, 1, t, 2, 3, t, 5, t};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(p[(i / 4) * nPitch + i % 4], want[i]) << ModeName(m) << " " << i;
        DDReleaseSurface(&sd);
    }
}

TEST(GfxModes, FullScreenFormats)
{
    struct tCase { eMode m; platform::ePixelFormat back; };
    const tCase cases[] = {{eMode::D3D16, platform::ePixelFormat::R5G6B5}, {eMode::D3D32, platform::ePixelFormat::X8R8G8B8},
                           {eMode::DD16, platform::ePixelFormat::R5G6B5}, {eMode::DD32, platform::ePixelFormat::X8R8G8B8}};
    for (const auto& c : cases) {
        cModeEnv env(c.m, 0);
        ASSERT_TRUE(env.Ok()) << ModeName(c.m);
        EXPECT_EQ(PixelsOf(&BackBuffer)->fmt, c.back) << ModeName(c.m);
        EXPECT_LT(DDCursorCount(), 0) << ModeName(c.m);
        if (c.m == eMode::D3D16) {
            const DDCOLORFORMAT want = {11, 5, 0, 16, 31, 63, 31, 0};
            EXPECT_EQ(0, std::memcmp(&BackFormat, &want, sizeof want));
        }
        DDFillSurface(&BackBuffer, 4);
        EXPECT_EQ(RgbAt(&BackBuffer, 3, 3), c.m == eMode::D3D16 ? 0xC56131u : c.m == eMode::DD16 ? 0xCD6531u : 0xC86432u)
            << ModeName(c.m);
    }
}

TEST(GfxPalette, HardwarePaletteEntries)
{
    cModeEnv env(eMode::DD8);
    ASSERT_TRUE(env.Ok());
    EXPECT_TRUE(lpDD->PaletteAttached());
    EXPECT_EQ(lpDD->Palette()[4].r, 200);
    PALETTEENTRY pal[256];
    std::memcpy(pal, WorkPalette, sizeof pal);
    pal[254].peRed = 11;
    pal[255].peRed = 22;
    uint8_t nOld255 = lpDD->Palette()[255].r;
    DDSetPaletteEntries(0, 255, pal); // 255 entries: the last one stays as it was
    EXPECT_EQ(lpDD->Palette()[254].r, 11);
    EXPECT_EQ(lpDD->Palette()[255].r, nOld255);
    DDSetPaletteEntries(250, 100, pal + 250); // cut at the end of the palette
    EXPECT_EQ(lpDD->Palette()[255].r, 22);
}

TEST(GfxPalette, SmallPalettePictureIsReported)
{
    cModeEnv env(eMode::DD32);
    ASSERT_TRUE(env.Ok());
    std::vector<uint32_t> table(256, 0x123456), pixels(16 * 12, 1);
    env.Folder().WriteFile("bmp/plt/Short.bmp", WriteBmp(16, 12, 8, table, pixels));
    std::vector<std::string> lines;
    platform::SetReportSink([&](const std::string& s) { lines.push_back(s); });
    PALETTEENTRY pal[256] = {};
    EXPECT_TRUE(DDLoadPaletteFromFile(pal, "bmp\\plt\\Short.bmp", 1));
    platform::SetReportSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Short.bmp"), std::string::npos);
    EXPECT_EQ(pal[0].peRed, 0x12); // rows 8 to 11 are there
    EXPECT_EQ(pal[64].peRed, 0);   // row 12 onwards is not
}

// A palette picture of 8 bits whose colour table holds fewer than 256 entries:
// the entries past the table are black (as its pixels of such indices show).
TEST(GfxPalette, AShortColourTableLeavesTheRestBlack)
{
    for (eMode m : {eMode::D3D32, eMode::DD8}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        std::vector<uint32_t> table(16, 0x123456), pixels(16 * 24, 0);
        for (int i = 0; i < 256; ++i) pixels[size_t(8 + i / 16) * 16 + i % 16] = uint32_t(i);
        env.Folder().WriteFile("bmp/plt/Sixteen.bmp", WriteBmp(16, 24, 8, table, pixels));
        PALETTEENTRY pal[256];
        for (auto& e : pal) e = {9, 9, 9, 9};
        EXPECT_TRUE(DDLoadPaletteFromFile(pal, "bmp\\plt\\Sixteen.bmp", 1));
        EXPECT_EQ(pal[15].peRed, 0x12) << ModeName(m);
        EXPECT_EQ(pal[16].peRed, 0) << ModeName(m);
        EXPECT_EQ(pal[255].peBlue, 0) << ModeName(m);
    }
}

// A picture that cannot be read as a BMP fails under both back ends: missing,
// cut short, or a PNG or JPEG under a .bmp name (the texture loader never sees
// it). Under DirectDraw the failure goes to the debug log only (the loader,
// the size check and the palette loader say nothing in the report log); under
// Direct3D the one report line is "LoadImage Err".
TEST(GfxSurfaces, APictureThatCannotBeReadFailsWithOneReportLineUnderDirect3D)
{
    const std::string bmp = WriteBmp(16, 24, 24, {}, std::vector<uint32_t>(16 * 24, 0x102030));
    const struct {
        const char* szFile;
        std::string strBytes; // empty: no file
    } kFiles[] = {
        {"bmp\\Cut.bmp", bmp.substr(0, bmp.size() - 10)},
        {"bmp\\Gone.bmp", ""},
        {"bmp\\Png.bmp", ReadHostFile(std::string(TARNWICK_FIXTURES) + "/gfx/tiny.png")},
        {"bmp\\Jpeg.bmp", ReadHostFile(std::string(TARNWICK_FIXTURES) + "/gfx/tiny.jpg")},
    };
    for (eMode m : {eMode::DD32, eMode::DD8, eMode::D3D16, eMode::D3D32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        for (const auto& f : kFiles) {
            SCOPED_TRACE(std::string(ModeName(m)) + " " + f.szFile);
            std::string strHost = std::string(f.szFile).replace(3, 1, "/");
            if (!f.strBytes.empty()) env.Folder().WriteFile(strHost, f.strBytes);
            // The fixtures are what their names say.
            if (std::string(f.szFile) == "bmp\\Png.bmp") {
                platform::tImage img;
                std::string why;
                ASSERT_TRUE(platform::DecodePng(reinterpret_cast<const uint8_t*>(f.strBytes.data()), f.strBytes.size(),
                                                img, why)) << why;
            } else if (std::string(f.szFile) == "bmp\\Jpeg.bmp") {
                ASSERT_EQ(f.strBytes.compare(0, 3, "\xFF\xD8\xFF"), 0);
            }
            env.Folder().OpenReport();
            DDSURFACEDATA sd;
            EXPECT_EQ(DDCreateSurfaceFromFile(&sd, f.szFile, 0, DDMode.nBpp, 1, 1, nullptr, 0, 0, 0, 0), LOADIMAGE_ERR);
            DDReleaseSurface(&sd);
            if (!IsD3D(m)) {
                int nTooBig = 7;
                EXPECT_FALSE(DDCheckBitmapSize(&nTooBig, f.szFile, 640, 480));
                EXPECT_EQ(nTooBig, 0);
                PALETTEENTRY pal[256] = {};
                EXPECT_FALSE(DDLoadPaletteFromFile(pal, f.szFile, 1));
            }
            const std::string strName = std::string(f.szFile).substr(4);
            std::vector<std::string> vNamed;
            std::istringstream report(env.Folder().ReportText());
            for (std::string line; std::getline(report, line);)
                if (line.find(strName) != std::string::npos) vNamed.push_back(line);
            if (IsD3D(m)) EXPECT_EQ(vNamed, std::vector<std::string>{std::string("LoadImage Err ") + f.szFile});
            else EXPECT_TRUE(vNamed.empty()) << vNamed.front();
        }
    }
}

TEST(GfxModes, SixteenBitKeyLookalikeMovesOneBlueStep)
{
    cModeEnv env(eMode::DD16);
    ASSERT_TRUE(env.Ok());
    lpDDCon->rgbTransmitSrc = {255, 0, 255};
    env.Folder().WriteFile("bmp/Deep.bmp", WriteBmp(3, 1, 24, {}, {0xFF00FF, 0xFF02FF, 0x102030}));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\deep.bmp", 1, 16, 0, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(RawAt(&sd, 0, 0), 0xF81Fu);
    EXPECT_EQ(RawAt(&sd, 1, 0), 0xF81Eu);
    EXPECT_EQ(RawAt(&sd, 2, 0), (0x10u * 31 / 255) << 11 | (0x20u * 63 / 255) << 5 | (0x30u * 31 / 255));
    DDReleaseSurface(&sd);
}

TEST(GfxModes, MirrorCellsFlipWholeCellsOnly)
{
    std::vector<uint32_t> idx(600);
    for (int x = 0; x < 600; ++x) idx[x] = 7 + x % 240;
    for (eMode m : kAllModes) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/Sheet.bmp", IndexedBmp(600, 1, idx));
        DDSURFACEDATA plain, mirrored;
        ASSERT_EQ(DDCreateSurfaceFromFile(&plain, "bmp\\sheet.bmp", 1, Bpp(m), 1, 0, nullptr, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&mirrored, "bmp\\sheet.bmp", 1, Bpp(m), 1, 0, nullptr, 0, 32, 0, 0), 0);
        int nBad = 0;
        for (int x = 0; x < 576; ++x)
            nBad += RawAt(&mirrored, x, 0) != RawAt(&plain, 32 * (x / 32 + 1) - x % 32 - 1, 0);
        EXPECT_EQ(nBad, 0) << ModeName(m);
        for (int x = 576; x < 600; x += 7) {
            // The partial last cell: left as loaded under Direct3D, not copied under DirectDraw.
            uint32_t want = IsD3D(m) ? RawAt(&plain, x, 0) : PalNumToRGB(0);
            EXPECT_EQ(RawAt(&mirrored, x, 0), want) << ModeName(m) << " x " << x;
        }
        DDReleaseSurface(&plain);
        DDReleaseSurface(&mirrored);
    }
}

// A file made larger since its surface was created is copied as far as the
// surface goes: each pixel lands where the mirror cells put it, what falls off
// the surface is left out, and the record keeps the surface's size. Columns 32-47 of the 48-dot surface take the
// mirrored second cell's columns 63-48 (x = 48..63 of the 64-dot picture).
TEST(GfxSurfaces, APictureReloadedIntoASmallerSurfaceCopiesWhatLiesOnIt)
{
    auto sheet = [](int w, int h) {
        std::vector<uint32_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px.push_back(uint32_t(x * 4) << 16 | uint32_t(y * 40 + 8) << 8 | 0x20);
        return WriteBmp(w, h, 24, {}, px);
    };
    for (eMode m : {eMode::DD16, eMode::DD32}) { // the 16-bit copy and the GDI copy
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Sheet.bmp", sheet(48, 2));
        DDSURFACEDATA sd, ref;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Sheet.bmp", 0, Bpp(m), 1, 0, nullptr, 0, 32, 0, 0), 0);
        env.Folder().WriteFile("bmp/Sheet.bmp", sheet(64, 3));
        ASSERT_EQ(DDCreateSurfaceFromFile(&ref, "bmp\\Sheet.bmp", 0, Bpp(m), 1, 0, nullptr, 0, 0, 0, 0), 0);
        ASSERT_TRUE(DDReloadSurface(&sd, Bpp(m)));
        EXPECT_EQ(sd.nWidth, 48); // the record claims no more than its surface holds
        EXPECT_EQ(sd.nHeight, 2);
        for (int y = 0; y < 2; ++y)
            for (int c = 0; c < 48; ++c)
                EXPECT_EQ(RawAt(&sd, c, y), RawAt(&ref, c < 32 ? 31 - c : 95 - c, y)) << ModeName(m) << " " << c << "," << y;
        DDReleaseSurface(&sd);
        DDReleaseSurface(&ref);
    }
}

TEST(GfxModes, PresentedFrameIsConvertedToXrgb)
{
    struct tCase { eMode m; uint32_t c4; };
    const tCase cases[] = {{eMode::D3D16, 0xC56231}, {eMode::D3D32, 0xC86432}, {eMode::DD8, 0xC86432},
                           {eMode::DD16, 0xCD6531}, {eMode::DD32, 0xC86432}};
    for (const auto& c : cases) {
        cModeEnv env(c.m);
        ASSERT_TRUE(env.Ok()) << ModeName(c.m);
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        platform::SetFramePresenter([&](const platform::tFrame& f) {
            w = f.nWidth;
            h = f.nHeight;
            frame.assign(f.pPixels, f.pPixels + size_t(f.nPitch) * f.nHeight);
            return true;
        });
        DDFillSurface(&BackBuffer, 1);
        DDBoxFill(&BackBuffer, 0, 0, 1, 1, 4);
        if (IsD3D(c.m)) EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
        else if (c.m == eMode::DD8) EXPECT_EQ(DDFlipPrimary(), 0);
        else EXPECT_EQ(DDBltToPrimary(), 0);
        platform::SetFramePresenter(nullptr);
        ASSERT_EQ(w, 640) << ModeName(c.m);
        ASSERT_EQ(h, 480) << ModeName(c.m);
        EXPECT_EQ(frame[0], c.c4) << ModeName(c.m);
        EXPECT_EQ(frame[1], 0xFF0000u) << ModeName(c.m);
        EXPECT_EQ(frame[640 * 480 - 1], 0xFF0000u) << ModeName(c.m);
    }
}

TEST(GfxDevice, Direct3DRestoreReloadsFilesAndFlagsEmptySurfaces)
{
    for (eMode m : {eMode::D3D16, eMode::D3D32}) {
        cModeEnv env(m, 0);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        env.Descs()[0].Set("bmp\\Key.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        env.Descs()[1].Set("E", 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0, 32, 32);
        env.Descs()[2].Set("E", 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0, 16, 16);
        env.Descs()[3].Set("bmp\\Missing.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0); // optional
        const int32_t all[4] = {0, 1, 2, 3};
        ASSERT_TRUE(DDLoadSurfaces(env.Table(), all, 4));
        DDSURFACEDATA* t = env.Table();
        std::vector<uint8_t> before = PixelsOf(&t[0])->vData;
        platform::tVideoTexture* pSystemTex = t[2].lpDT->lpTexture;
        int nLost = 0, nRestored = 0;
        int nHook = DDAddRestoreHook({[&] { ++nLost; }, [&] { ++nRestored; }});
        int nShow = 0;
        DDWindowServices().ShowWindow = [&](int32_t nCmd) { nShow = nCmd; };

        // A device that was never lost keeps every texture (activation sends the request too).
        platform::tVideoTexture* pFileTex = t[0].lpDT->lpTexture;
        EXPECT_EQ(DDRestoreSurface(), 1);
        EXPECT_EQ(t[0].lpDT->lpTexture, pFileTex);
        EXPECT_EQ(nLost, 0);

        DDSimulateDeviceLoss(false);
        EXPECT_EQ(DDFlip(60, 0, nullptr), 0);
        EXPECT_EQ(nShow, SW_SHOWMINNOACTIVE); // full screen: minimised without activation
        EXPECT_EQ(DDRestoreSurface(), 0);
        EXPECT_EQ(t[1].bLost, 0);
        lpDevice->SetResettable(true);
        EXPECT_EQ(DDRestoreSurface(), 1);
        EXPECT_EQ(nShow, SW_SHOWNORMAL);
        EXPECT_EQ(t[1].bLost, 1);
        EXPECT_EQ(VirBackBuffer.bLost, 1);
        EXPECT_EQ(WorkSD.bLost, 1);
        EXPECT_EQ(t[0].bLost, 0);
        EXPECT_EQ(PixelsOf(&t[0])->vData, before);
        EXPECT_EQ(t[2].lpDT->lpTexture, pSystemTex);
        EXPECT_GE(nLost, 1);
        EXPECT_GE(nRestored, 1);
        EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
        DDRemoveRestoreHook(nHook);
        DDWindowServices() = tDDWindowServices{};
        for (int i = 0; i < 4; ++i) DDReleaseSurface(&t[i]);
    }
}

// A reset leaves the device outside any scene: a restore that comes while a
// scene is open (a frame under way, or the fonts' own drawing of an earlier
// restore) lets the next blit open a new one and draw.
TEST(GfxDevice, TheFirstBlitAfterARestoreDraws)
{
    for (eMode m : {eMode::D3D16, eMode::D3D32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Key.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0);
        DDBlt(&BackBuffer, 0, 0, 4, 2, &sd, 0, 0, 1);
        ASSERT_EQ(lpDTCon->bInScene, 1);
        DDSimulateDeviceLoss(true);
        EXPECT_EQ(DDRestoreSurface(), 1);
        DDFillSurface(&BackBuffer, 6);
        DDBlt(&BackBuffer, 0, 0, 4, 2, &sd, 0, 0, 1);
        EXPECT_EQ(RgbAt(&BackBuffer, 1, 0), 0xFF0000u) << ModeName(m); // entry 1 of the picture
        DDReleaseSurface(&sd);
    }
}

// Video memory that runs out during a restore moves a texture to system memory
// as it does outside one: the picture from a file is loaded there again, the
// empty surface is made there and flagged for its owner.
TEST(GfxDevice, ARestoreWithoutVideoMemoryMakesTheTexturesInSystemMemory)
{
    for (eMode m : {eMode::D3D16, eMode::D3D32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        env.Descs()[0].Set("bmp\\Key.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        env.Descs()[1].Set("E", 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0, 32, 32);
        const int32_t both[2] = {0, 1};
        ASSERT_TRUE(DDLoadSurfaces(env.Table(), both, 2));
        DDSURFACEDATA* t = env.Table();
        const std::vector<uint8_t> before = PixelsOf(&t[0])->vData;
        DDSimulateDeviceLoss(true);
        platform::VideoFacts().nVideoMemory = 0;
        EXPECT_EQ(DDRestoreSurface(), 1);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(t[i].lpDT->lpTexture, nullptr) << ModeName(m) << " " << i;
            EXPECT_EQ(t[i].lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
        }
        EXPECT_EQ(PixelsOf(&t[0])->vData, before) << ModeName(m);
        EXPECT_EQ(t[1].bLost, 1);
        for (int i = 0; i < 2; ++i) DDReleaseSurface(&t[i]);
    }
}

TEST(GfxDevice, DirectDrawRestoreRefillsVideoSurfacesAndPalette)
{
    for (eMode m : {eMode::DD8, eMode::DD16, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        env.Descs()[0].Set("bmp\\Key.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        env.Descs()[1].Set("E", 1, 0, 0, 0, 0, 0, 0, 0, 32, 32);
        // Released: a record created empty and one from a file, both in video memory, with no surface now.
        env.Descs()[2].Set("E", 1, 0, 0, 0, 0, 0, 0, 0, 8, 8);
        env.Descs()[3].Set("bmp\\Key.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        const int32_t all[4] = {0, 1, 2, 3};
        ASSERT_TRUE(DDLoadSurfaces(env.Table(), all, 4));
        DDSURFACEDATA* t = env.Table();
        DDReleaseSurface(&t[2]);
        DDReleaseSurface(&t[3]);
        std::vector<uint8_t> before = PixelsOf(&t[0])->vData;
        // No loss: nothing to do.
        EXPECT_TRUE(DDRestore());
        EXPECT_EQ(t[1].bLost, 0);
        // A faded palette survives the loss.
        for (auto& e : WorkPalette) e.peRed = e.peRed / 2;
        DDSetWorkPalette();
        DDSimulateDeviceLoss(false);
        platform::tDDPaletteEntry black[256] = {};
        lpDD->SetPaletteEntries(0, 256, black);
        EXPECT_TRUE(DDRestore());
        EXPECT_FALSE(lpDD->Primary()->bLost);
        EXPECT_EQ(PixelsOf(&t[0])->vData, before) << ModeName(m);
        EXPECT_EQ(t[0].bLost, 0);
        EXPECT_EQ(t[1].bLost, 1);
        EXPECT_EQ(t[2].bLost, 1) << ModeName(m);
        EXPECT_EQ(t[3].bLost, 0);
        EXPECT_EQ(t[3].lpDDData, nullptr); // nothing to refill
        if (m == eMode::DD8) {
            EXPECT_EQ(lpDD->Palette()[4].r, 100);
        }
        for (int i = 0; i < 4; ++i) DDReleaseSurface(&t[i]);
    }
}

TEST(GfxDevice, SetUpFailuresAndFallback)
{
    tw_test::cTempGameFolder folder;
    ASSERT_TRUE(OpenReportLog((folder.Path() + "/Report_Game.txt").c_str()));
    platform::ResetVideoFacts();
    // Direct3D on an 8-bit display fails after making its context; DDEnd clears both.
    EXPECT_FALSE(DDInit(1, nullptr, 640, 480, 8, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0));
    EXPECT_NE(lpDTCon, nullptr);
    DDEnd();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    platform::VideoFacts().nDesktopBpp = 32;
    EXPECT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0));
    EXPECT_NE(lpDDCon, nullptr);
    EXPECT_FALSE(lpDD->PaletteAttached());
    DDEnd();
    DDEnd(); // a second end does nothing
    // A window with VSync on a display that keeps 75 Hz: VSync ends off.
    platform::VideoFacts().nRefreshRate = 75;
    platform::VideoFacts().bRefreshFixed = true;
    EXPECT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0, 0));
    EXPECT_EQ(bVSync, 0);
    EXPECT_FALSE(lpDevice->Params().bVSync);
    DDEnd();
    platform::ResetVideoFacts();
    std::string report = ReadHostFile(folder.Path() + "/Report_Game.txt");
    EXPECT_NE(report.find("RefreshRate : 75"), std::string::npos);
    EXPECT_NE(report.find("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"), std::string::npos);
    EXPECT_NE(report.find("Device HAL-HARD"), std::string::npos);
    for (DDSURFACEDATA* sd : {&BackBuffer, &PrimarySD, &FadeSD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};

    EXPECT_TRUE(DDCheckInitError(0));
    EXPECT_TRUE(DDCheckInitError(8));
    EXPECT_FALSE(DDCheckInitError(3));
    EXPECT_TRUE(DDCheckSurfaceError(-2005532292));
    EXPECT_FALSE(DDCheckSurfaceError(8));
    for (int i = 0; i < 50; ++i) {
        int a = DDRandom(5, 2), b = DDRandom(2, 5);
        EXPECT_TRUE(a >= 2 && a <= 5 && b >= 2 && b <= 5);
    }
    EXPECT_EQ(DDRandom(4, 4), 4);
}

TEST(GfxRandom, RunTimeGeneratorWithTheFullRange)
{
    // srand(1); rand() gives 41, 18467, 6334, 26500: over 0..32767 the value is rand() itself.
    DDSeedRandom(1);
    for (int32_t n : {41, 18467, 6334, 26500}) EXPECT_EQ(DDRandom(32767, 0), n);
    // 19169 % 6 = 5, 15724 % 6 = 4.
    EXPECT_EQ(DDRandom(-3, 2), 2);
    EXPECT_EQ(DDRandom(2, -3), 1);
    // The full int32 range spans 2^32 and must not trap: INT_MIN + the next value (11478).
    EXPECT_EQ(DDRandom(INT_MIN, INT_MAX), INT_MIN + 11478);
    EXPECT_EQ(DDRandom(INT_MAX, INT_MIN), INT_MIN + 29358);
    DDSeedRandom(1);
    EXPECT_EQ(DDRandom(0, 32767), 41); // seeding again restarts the sequence
}

TEST(GfxSurfaces, TextureSizeRulesAndVideoMemoryFallback)
{
    {
        cModeEnv env(eMode::D3D32, 1, [](platform::tVideoFacts& f) { f.bPow2 = true; });
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 640, 480, 0, 0, 0, nullptr, 0));
        EXPECT_EQ(sd.nTexWidth, 1024);
        EXPECT_EQ(sd.nTexHeight, 512);
        EXPECT_EQ(sd.nWidth, 640);
        EXPECT_EQ(sd.nHeight, 480);
        DDReleaseSurface(&sd);
    }
    {
        cModeEnv env(eMode::D3D32, 1, [](platform::tVideoFacts& f) { f.bPow2 = f.bSquareOnly = true; });
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 640, 480, 0, 0, 0, nullptr, 0));
        EXPECT_EQ(sd.nTexWidth, 1024);
        EXPECT_EQ(sd.nTexHeight, 1024);
        DDReleaseSurface(&sd);
    }
    {
        // Room for the screen-sized targets only: the next render target goes to system memory.
        cModeEnv env(eMode::D3D32, 1, [](platform::tVideoFacts& f) { f.nVideoMemory = 2 * 640 * 480 * 4; });
        ASSERT_TRUE(env.Ok());
        tw_test::cTempGameFolder folder;
        ASSERT_TRUE(OpenReportLog((folder.Path() + "/Report_Game.txt").c_str()));
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 64, 64, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        EXPECT_EQ(sd.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
        EXPECT_EQ(sd.lpDT->bRenderTarget, 0);
        std::string report = ReadHostFile(folder.Path() + "/Report_Game.txt");
        EXPECT_NE(report.find("VRAM不足のためシステムメモリにテクスチャを作成します。(空)"), std::string::npos);
        DDReleaseSurface(&sd);
    }
}

TEST(GfxSurfaces, FixedTableFailuresAndBitmapSizeCheck)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        tw_test::TakeBoxes();
        env.Descs()[0].Set("bmp\\Key.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        env.Descs()[1].Set("bmp\\Gone.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0); // not optional
        env.Descs()[2].Set("E", 1, 0, 0, 0, 0, 0, 0, 0, 8, 8);
        const int32_t all[3] = {0, 1, 2};
        EXPECT_FALSE(DDLoadSurfaces(env.Table(), all, 3)) << ModeName(m);
        auto boxes = tw_test::TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << ModeName(m);
        EXPECT_EQ(boxes[0].strText, "bmp\\Gone.bmp \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x81\x49"); // の読み込みに失敗！
        EXPECT_EQ(env.Table()[2].lpDT, nullptr); // the loop stopped at the failure
        EXPECT_EQ(env.Table()[2].lpDDData, nullptr);
        int nTooBig = -1;
        if (IsD3D(m)) {
            EXPECT_TRUE(DDCheckBitmapSize(&nTooBig, "bmp\\Key.bmp", 2, 2));
            EXPECT_EQ(nTooBig, -1);
        } else {
            EXPECT_TRUE(DDCheckBitmapSize(&nTooBig, "bmp\\Key.bmp", 4, 2));
            EXPECT_EQ(nTooBig, 0);
            EXPECT_TRUE(DDCheckBitmapSize(&nTooBig, "bmp\\Key.bmp", 3, 2));
            EXPECT_EQ(nTooBig, 1);
            EXPECT_FALSE(DDCheckBitmapSize(&nTooBig, "bmp\\Gone.bmp", 3, 2));
            EXPECT_EQ(nTooBig, 0);
            EXPECT_TRUE(CopyBitmap(&env.Table()[0], "", 32, 0, 0, 0));
        }
        for (int i = 0; i < 3; ++i) DDReleaseSurface(&env.Table()[i]);
    }
}

// Indexes outside the fixed table name no entry: they are passed over, and the
// last entry (count - 1) is loaded as any other.
TEST(GfxSurfaces, IndexesOutsideTheFixedTableArePassedOver)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        env.Descs()[3].Set("E", 1, 1, 1, 0, 0, 0, 0, 0, 8, 8);
        std::vector<DDSURFACEDATA> table(4); // on the heap, so a step outside it is caught
        const int32_t list[4] = {-1, 4, INT32_MIN, 3};
        EXPECT_TRUE(DDLoadSurfaces(table.data(), list, 4)) << ModeName(m);
        EXPECT_EQ(table[3].nWidth, 8);
        EXPECT_TRUE(table[3].lpDT || table[3].lpDDData);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(!table[i].lpDT && !table[i].lpDDData) << i;
        DDReleaseSurfaceVector(table);
    }
}

// A record created again without a release keeps one texture and one place in TextureList.
TEST(GfxSurfaces, ARecordCreatedAgainIsListedOnce)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        size_t nListed = TextureList.size(), nLive = lpDD ? lpDD->LiveSurfaces() : 0;
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&sd, 16, 16, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        EXPECT_EQ(std::count(TextureList.begin(), TextureList.end(), &sd), IsD3D(m) ? 1 : 0) << ModeName(m);
        if (lpDD) {
            EXPECT_EQ(lpDD->LiveSurfaces(), nLive + 1) << ModeName(m);
        }
        DDReleaseSurface(&sd);
        EXPECT_EQ(TextureList.size(), nListed) << ModeName(m);
    }
}

TEST(GfxSurfaces, ListsInsertRemoveAndLinkedRelease)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    std::list<DDSURFACEDATA> l;
    std::list<cSurfaceDesc> d;
    ASSERT_TRUE(DDAddSurfaceToList(l, d, 8, 8, 0, 0, 0, nullptr));
    ASSERT_TRUE(DDInsertSurface(l, d, -3, 9, 9, 0, 0, 0, nullptr));
    ASSERT_TRUE(DDInsertSurface(l, d, 2, 10, 10, 0, 0, 0, nullptr));
    ASSERT_TRUE(DDInsertSurface(l, d, 0, 11, 11, 0, 0, 0, nullptr));
    std::vector<int> widths;
    for (auto& sd : l) widths.push_back(sd.nWidth);
    EXPECT_EQ(widths, (std::vector<int>{11, 8, 9, 10}));
    EXPECT_EQ(d.size(), 4u);
    DDSURFACEDATA stranger;
    EXPECT_FALSE(DDRemoveSurface(l, d, &stranger));
    EXPECT_TRUE(DDRemoveSurface(l, d, &*std::next(l.begin())));
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(d.size(), 3u);
    // A mirror view shares its partner's texture; releasing the view leaves it.
    DDSURFACEDATA& owner = l.front();
    DDSURFACEDATA view;
    ASSERT_TRUE(DDCreateSurface(&view, 11, 11, 0, 0, 0, &owner, 0));
    DDReleaseSurface(&view);
    EXPECT_NE(owner.lpDT->lpTexture, nullptr);
    size_t nBefore = TextureList.size();
    DDReleaseSurfaceList(l);
    EXPECT_EQ(TextureList.size(), nBefore - 3);
    // A vector that grows keeps TextureList pointing at its records.
    std::vector<DDSURFACEDATA> v;
    std::vector<cSurfaceDesc> vd;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(DDAddSurface(v, vd, 4, 4, 0, 0, 0, nullptr));
    for (auto& sd : v) EXPECT_NE(std::find(TextureList.begin(), TextureList.end(), &sd), TextureList.end());
    DDReleaseSurfaceVector(v);
}

TEST(GfxPalette, BlendTableTransmitRgbAndFade)
{
    {
        cModeEnv env(eMode::DD8);
        ASSERT_TRUE(env.Ok());
        std::string table(65536, '\0');
        for (size_t i = 0; i < table.size(); ++i) table[i] = char(i * 7);
        env.Folder().WriteFile("bmp/hbt/hbt00.dat", table);
        env.Folder().WriteFile("bmp/hbt/hbt01.dat", std::string(1000, 'x'));
        env.Folder().WriteFile("bmp/hbt/hbt02.dat", std::string(70000, 'x'));
        std::memset(BlendTable, 0, sizeof BlendTable);
        EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt00.dat"));
        EXPECT_EQ(BlendTable[3 * 256 + 5], uint8_t((3 * 256 + 5) * 7));
        // A short file loads what it has and keeps the rest of the table; that
        // is no failure, and nothing is reported.
        std::vector<std::string> lines;
        platform::SetReportSink([&](const std::string& str) { lines.push_back(str); });
        EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt01.dat"));
        platform::SetReportSink(nullptr);
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(BlendTable[999], 'x');
        EXPECT_EQ(BlendTable[1000], uint8_t(1000 * 7));
        EXPECT_EQ(BlendTable[65535], uint8_t(65535 * 7));
        EXPECT_FALSE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt03.dat")); // missing: the table stays
        EXPECT_EQ(BlendTable[1000], uint8_t(1000 * 7));
        // A long file gives its first 65,536 bytes.
        EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt02.dat"));
        EXPECT_EQ(BlendTable[65535], 'x');
    }
    {
        cModeEnv env(eMode::DD32);
        ASSERT_TRUE(env.Ok());
        DDSetTransmitRGB(255, 0, 128);
        EXPECT_EQ(dwTransmitKey, 16711808u);
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 0, 1, 0, nullptr, 0));
        DDFillSurfaceARGB(&src, 0xC86400);
        DDFade_UnPal(&BackBuffer, 128, 0, 0, 0, &src);
        EXPECT_EQ(RawAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0x643200u);
        DDReleaseSurface(&src);
    }
    {
        // 16 bits, 5-6-5, source (25, 40, 7). Level 256 gives the source as it is (through 8 bits,
        // 25 -> 205 -> 24, 40 -> 161 -> 39, 7 -> 57 -> 6, it would come back one step darker).
        // Level 128 toward black: 205 * 128 >> 8 = 102 -> 12, 161 -> 80 -> 19, 57 -> 28 -> 3.
        // Level 0 gives the colour (200, 100, 50): 200 -> 24, 100 -> 24, 50 -> 6.
        cModeEnv env(eMode::DD16);
        ASSERT_TRUE(env.Ok());
        ASSERT_EQ(TexFormat.nRShift, 11);
        ASSERT_EQ(TexFormat.nGMax, 63);
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 0, 1, 0, nullptr, 0));
        PixelsOf(&src)->Put(0, 0, 25u << 11 | 40u << 5 | 7u);
        const struct {
            int32_t nLevel, r, g, b;
            uint32_t nWant;
        } kCases[] = {{256, 0, 0, 0, 25u << 11 | 40u << 5 | 7u},
                      {128, 0, 0, 0, 12u << 11 | 19u << 5 | 3u},
                      {0, 200, 100, 50, 24u << 11 | 24u << 5 | 6u}};
        for (const auto& c : kCases) {
            DDFade_UnPal(&BackBuffer, c.nLevel, c.r, c.g, c.b, &src);
            EXPECT_EQ(RawAt(&BackBuffer, 0, 0), c.nWant) << "level " << c.nLevel;
        }
        DDReleaseSurface(&src);
    }
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\none.dat")); // not read under Direct3D
    }
}

TEST(GfxFills, BatchRunsKeyClearsAndBlending)
{
    for (eMode m : {eMode::D3D16, eMode::D3D32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok());
        DDSURFACEDATA a, b;
        ASSERT_TRUE(DDCreateSurface(&a, 16, 16, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&b, 16, 16, 0, 0, 0, nullptr, 0));
        DDBeginFillBatch();
        DDBoxFill(&a, 0, 0, 2, 2, 1);
        DDBoxFill(&a, 2, 0, 2, 2, 2);
        DDBoxFill(&a, 4, 0, 2, 2, 3);
        DDBoxFill(&b, 0, 0, 2, 2, 1);
        DDBoxFill(&a, 6, 0, 2, 2, 5);
        EXPECT_EQ(RawAt(&a, 0, 0), RawAt(&a, 15, 15)) << ModeName(m); // still as created
        // The transparent colour on a keyed target is cleared at once, inside the batch too.
        DDBoxFill(&a, 0, 8, 2, 2, 0);
        EXPECT_EQ(RawAt(&a, 0, 8), 0u) << ModeName(m);
        DDEndFillBatch();
        const auto& runs = DDLastFillRuns();
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[0], std::make_pair(&a, 3));
        EXPECT_EQ(runs[1], std::make_pair(&b, 1));
        EXPECT_EQ(runs[2], std::make_pair(&a, 1));
        EXPECT_EQ(RgbAt(&a, 0, 0), 0xFF0000u);
        EXPECT_EQ(RgbAt(&a, 6, 0), 0xFFFFFFu);
        // Half-transparent white over red blends on a render target...
        DDBoxFillARGB(&a, 0, 0, 1, 1, 0x80FFFFFF);
        uint32_t g = (RgbAt(&a, 0, 0) >> 8) & 255;
        EXPECT_GE(g, 120u);
        EXPECT_LE(g, 136u);
        DDReleaseSurface(&a);
        DDReleaseSurface(&b);
        // ...and overwrites a texture from a file (at 16 bits it becomes transparent).
        env.Folder().WriteFile("bmp/Key.bmp", IndexedBmp(4, 2, kKeyPicture));
        DDSURFACEDATA f;
        ASSERT_EQ(DDCreateSurfaceFromFile(&f, "bmp\\key.bmp", 1, Bpp(m), 0, 0, nullptr, 0, 0, 0, 0), 0);
        DDBoxFillARGB(&f, 0, 0, 1, 1, 0x80FFFFFF);
        EXPECT_EQ(RawAt(&f, 0, 0), m == eMode::D3D16 ? 0x7FFFu : 0x80FFFFFFu);
        DDReleaseSurface(&f);
    }
}

TEST(GfxPresent, VirtualBackBufferLocksAndDialogMode)
{
    {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        DDFillSurface(&BackBuffer, 6);
        DDSetVirBackBuffer(1);
        DDBoxFill(&BackBuffer, 0, 0, 10, 10, 1);
        EXPECT_EQ(RawAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0xFF0000u); // read through the redirection
        EXPECT_EQ(lpDevice->BackBuffer()->px.Get(0, 0) & 0xFFFFFF, 0u);
        DDSetVirBackBuffer(0);
        EXPECT_EQ(lpDevice->BackBuffer()->px.Get(0, 0) & 0xFFFFFF, 0xFF0000u);
        DDBoxFill(&VirBackBuffer, 0, 0, 10, 10, 2);
        DDSetVirBackBuffer(0); // off twice: nothing more is copied
        EXPECT_EQ(lpDevice->BackBuffer()->px.Get(0, 0) & 0xFFFFFF, 0xFF0000u);
        // A render target's pixels go through its system copy and back.
        DDSURFACEDATA rt;
        ASSERT_TRUE(DDCreateSurface(&rt, 8, 8, 0, 0, 0, nullptr, 0));
        {
            cDDLock lock(&rt);
            ASSERT_TRUE(lock.IsLocked());
            lock.Row32(1)[2] = 0xFF123456;
        }
        EXPECT_EQ(RawAt(&rt, 2, 1), 0xFF123456u);
        DDReleaseSurface(&rt);
        {
            // Released, the record has no Direct3D part: its lock fails.
            cDDLock lock(&rt);
            EXPECT_FALSE(lock.IsLocked());
        }
        void* p = &rt;
        EXPECT_TRUE(DDLock(&BackBuffer, nullptr, &p, 32));
        EXPECT_EQ(p, &rt);
        int nCursor = DDCursorCount();
        EXPECT_TRUE(DDSetDialogMode(1)); // window: nothing happens
        EXPECT_EQ(DDCursorCount(), nCursor);
        EXPECT_TRUE(DDBeginScene());
        EXPECT_TRUE(DDBeginScene());
        DDEndScene();
        DDEndScene();
        EXPECT_FALSE(lpDevice->InScene());
    }
    {
        cModeEnv env(eMode::D3D32, 0);
        ASSERT_TRUE(env.Ok());
        EXPECT_LT(DDCursorCount(), 0);
        EXPECT_EQ(DDMesBox("text", "caption", 0), 1);
        EXPECT_LT(DDCursorCount(), 0);
        auto boxes = tw_test::TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().strText, "text");
        EXPECT_TRUE(DDSetDialogMode(1));
        EXPECT_GE(DDCursorCount(), 0);
        EXPECT_TRUE(DDSetDialogMode(0));
        EXPECT_LT(DDCursorCount(), 0);
    }
}

} // namespace
