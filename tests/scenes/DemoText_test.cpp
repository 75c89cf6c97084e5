// The demo's texts drawn through the glyph caches and without them, by the
// headless runner in the five drawing modes: the world map's caption
// "1 Green Meadow" and the first stage's sign message are the same pictures
// with "DD_FontCache" and "D3D_FontCache" 1 as with 0.
#include "FrontEndRun.h"

#include "platform/image.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace front_test;

struct tMode {
    const char* szName;
    const char* szIni; // the drawing mode's keys of "System.ini"
};
void PrintTo(const tMode& m, std::ostream* os) { *os << m.szName; }

// DirectDraw full screen at 8, 16 and 32 bits; Direct3D full screen at 16 (a
// 5-6-5 back buffer) and in a window at 32.
const tMode kModes[] = {
    {"DD8", "Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\n"},
    {"DD16", "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\n"},
    {"DD32", "Direct3D=0\r\nWindowMode=0\r\nBpp=32\r\n"},
    {"D3D16", "Direct3D=1\r\nWindowMode=0\r\nBpp=16\r\n"},
    {"D3D32", "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\n"},
};

// A new story from the title, four steps east on the map (the caption of the
// first stage shows at frame 59), the stage entered and walked to its sign,
// whose message holds the game at frame 220 (meadow.keys).
const char kStoryKeys[] = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n170-1175 RIGHT\n";

class cDemoTextTest : public cFrontEndTest, public ::testing::WithParamInterface<tMode> {
protected:
    // The map's and the message's pictures in one mode, with the caches on or off.
    void Shoot(const tMode& m, int nCache, platform::tImage& map, platform::tImage& msg)
    {
        m_folder.WriteFile("System.ini", std::string(m.szIni) + "VSync=2\r\nD3D_FontCache=" + std::to_string(nCache) +
                                             "\r\nDD_FontCache=" + std::to_string(nCache) +
                                             "\r\nDD_VideoStretch=0\r\nShowFps=0\r\nFreeStage=\r\nEnglish=0\r\nExit\r\n");
        std::filesystem::remove_all(m_folder.Path() + "/user_data"); // a new story each time
        const std::string strMap = m_folder.Path() + "/map.png", strMsg = m_folder.Path() + "/msg.png";
        const std::string strOut = Run(kStoryKeys, 221, "--shot 59:" + strMap + " --shot 220:" + strMsg);
        Decode(strMap, map);
        Decode(strMsg, msg);
        EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    }

    static void Decode(const std::string& strPath, platform::tImage& img)
    {
        std::ifstream f(strPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::string strWhy;
        EXPECT_TRUE(platform::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, strWhy))
            << strPath << ": " << strWhy;
    }

    static int Differ(const platform::tImage& a, const platform::tImage& b)
    {
        if (a.nWidth != b.nWidth || a.nHeight != b.nHeight) return -1;
        int n = 0;
        for (size_t i = 0; i < a.vPixels.size(); ++i) n += (a.vPixels[i] & 0xFFFFFF) != (b.vPixels[i] & 0xFFFFFF);
        return n;
    }
};

TEST_P(cDemoTextTest, CachedTextIsTheTextDrawnWithoutCaches)
{
    platform::tImage map[2], msg[2];
    for (int nCache : {0, 1}) Shoot(GetParam(), nCache, map[nCache], msg[nCache]);
    ASSERT_EQ(msg[0].nWidth, 640);
    ASSERT_EQ(msg[0].nHeight, 480);
    EXPECT_EQ(Differ(map[0], map[1]), 0);
    EXPECT_EQ(Differ(msg[0], msg[1]), 0);
    // The message is centred on the screen and 80 dots lower (the sign's
    // offset): its widest line of 31 characters and its six lines of font 1
    // (16 dots) make a window of 31 x 16 + 2 = 498 by 6 x 16 + 2 = 98 dots at
    // (71, 271), the text drawn 1 dot in, the frame outside the text: the bottom
    // frame line is row 272 + 96 = 368, x 71 to 568. The descenders of
    // "Press Z to go on." stay above it.
    for (int nCache : {0, 1}) {
        const platform::tImage& img = msg[nCache];
        int nText = 0, nBroken = 0;
        for (int y = 272; y < 368; ++y)
            for (int x = 72; x < 568; ++x) nText += (img.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
        for (int x = 71; x <= 568; ++x) nBroken += (img.At(x, 368) & 0xFFFFFF) != (img.At(71, 368) & 0xFFFFFF);
        EXPECT_GT(nText, 500) << "cache " << nCache;
        EXPECT_EQ(nBroken, 0) << "cache " << nCache;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, cDemoTextTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<tMode>& info) { return std::string(info.param.szName); });

} // namespace
