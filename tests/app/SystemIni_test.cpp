#include "app/SystemIni.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct tIniCase {
    const char* szName;
    std::string strFile; // bytes of System.ini; "<none>" for no file
    int nResult;
    int32_t nDirect3D, nWindowMode, nBpp, nVSync, nShowFps, nEnglish;
    const char* szFreeStage;
};

// Defaults of a new project: Direct3D 2, WindowMode 1, Bpp 0, VSync 2, ShowFps 1, English 0.
const tIniCase kCases[] = {
    {"missing file", "<none>", 0, 2, 1, 0, 2, 1, 0, ""},
    {"plain values", "Direct3D=0\nWindowMode=0\nBpp=16\nVSync=1\nShowFps=2\nEnglish=1\nExit\n", 1, 0, 0, 16, 1, 2, 1, ""},
    {"no Exit line: values read so far are reported with failure", "Direct3D=0\nBpp=16\n", 0, 0, 1, 16, 2, 1, 0, ""},
    {"Exit without a line feed is not an end", "Bpp=16\nExit", 0, 2, 1, 16, 2, 1, 0, ""},
    {"NUL ends the file", std::string("Bpp=16\n\0garbage", 16), 1, 2, 1, 16, 2, 1, 0, ""},
    {"CR LF line ends", "Bpp=16\r\nVSync=0\r\nExit\r\n", 1, 2, 1, 16, 0, 1, 0, ""},
    {"space after = gives 0", "Bpp= 16\nExit\n", 1, 2, 1, 0, 2, 1, 0, ""},
    {"space inside a key is dropped", "Win dow Mode=0\nExit\n", 1, 2, 0, 0, 2, 1, 0, ""},
    {"comment after a value and comment lines", "/ settings\nBpp=32/ colour\n\nExit\n", 1, 2, 1, 32, 2, 1, 0, ""},
    {"two entries on a line", "Bpp=16 VSync=0\nExit\n", 1, 2, 1, 16, 0, 1, 0, ""},
    {"bad numbers", "Bpp=abc\nVSync=-3x\nShowFps=99999999999\nExit\n", 1, 2, 1, 0, -3, 2147483647, 0, ""},
    {"keys are case-sensitive", "bpp=16\nExit\n", 1, 2, 1, 0, 2, 1, 0, ""},
    {"the later of two entries wins", "Bpp=16\nBpp=32\nExit\n", 1, 2, 1, 32, 2, 1, 0, ""},
    {"FreeStage of one character is ignored", "FreeStage=\r\nExit\r\n", 1, 2, 1, 0, 2, 1, 0, ""},
    {"FreeStage keeps a CR of a CR LF file", "FreeStage=a\r\nExit\r\n", 1, 2, 1, 0, 2, 1, 0, "a\r"},
    {"FreeStage ends at a space", "FreeStage=stage one.stg4\nExit\n", 1, 2, 1, 0, 2, 1, 0, "stage"},
    {"end of file inside a value", "Bpp=16", 0, 2, 1, 0, 2, 1, 0, ""},
};

TEST(SystemIni, TableOfFiles)
{
    for (const tIniCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        tw_test::cTempGameFolder folder;
        if (c.strFile != "<none>") folder.WriteFile("System.ini", c.strFile);
        cSystemIni ini;
        SetIniDefaults(ini, kDefaultIniKeys);
        EXPECT_EQ(ReadSystemIni("System.ini", ini, kDefaultIniKeys), c.nResult);
        EXPECT_EQ(ini.Direct3D, c.nDirect3D);
        EXPECT_EQ(ini.WindowMode, c.nWindowMode);
        EXPECT_EQ(ini.Bpp, c.nBpp);
        EXPECT_EQ(ini.VSync, c.nVSync);
        EXPECT_EQ(ini.ShowFps, c.nShowFps);
        EXPECT_EQ(ini.English, c.nEnglish);
        EXPECT_STREQ(ini.FreeStage, c.szFreeStage);
    }
}

TEST(SystemIni, OverlongKeyOrValueFails)
{
    tw_test::cTempGameFolder folder;
    cSystemIni ini;
    SetIniDefaults(ini, kDefaultIniKeys);
    folder.WriteFile("System.ini", "Bpp=" + std::string(2048, '1') + "\nExit\n");
    EXPECT_EQ(ReadSystemIni("System.ini", ini, kDefaultIniKeys), 0);
    folder.WriteFile("System.ini", "FreeStage=" + std::string(2047, 'a') + "\nExit\n");
    SetIniDefaults(ini, kDefaultIniKeys);
    EXPECT_EQ(ReadSystemIni("System.ini", ini, kDefaultIniKeys), 1);
    EXPECT_STREQ(ini.FreeStage, ""); // longer than 259: not copied
    folder.WriteFile("System.ini", std::string(2048, 'K') + "=1\nExit\n");
    EXPECT_EQ(ReadSystemIni("System.ini", ini, kDefaultIniKeys), 0);
}

TEST(SystemIni, EntryLimitEndsTheReadAsSuccess)
{
    tw_test::cTempGameFolder folder;
    std::string s(10000, '\n');
    s += "Bpp=16\n"; // the 10,001st entry is never read
    folder.WriteFile("System.ini", s);
    cSystemIni ini;
    SetIniDefaults(ini, kDefaultIniKeys);
    EXPECT_EQ(ReadSystemIni("System.ini", ini, kDefaultIniKeys), 1);
    EXPECT_EQ(ini.Bpp, 0);
}

} // namespace
