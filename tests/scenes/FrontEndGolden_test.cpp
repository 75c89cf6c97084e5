// Reviewed pictures of the demo game's front end, drawn by the headless
// runner through the software Direct3D device: the title menu, the new
// story's slot list, the world map with a stage's caption and entry menu,
// the save menu and the options screen. TW_UPDATE_GOLDEN=1 rewrites them.
#include "FrontEndRun.h"

#include "platform/image.h"
#include "project/SystemData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace front_test;

std::string ReadBytes(const std::string& strPath)
{
    std::ifstream f(strPath, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class cFrontEndGolden : public cFrontEndTest {
protected:
    void SetUp() override
    {
        cFrontEndTest::SetUp();
        // No frame-rate figure in the pictures.
        std::string strIni = m_folder.ReadFile("System.ini");
        const size_t n = strIni.find("ShowFps=1");
        ASSERT_NE(n, std::string::npos);
        strIni.replace(n, 9, "ShowFps=0");
        m_folder.WriteFile("System.ini", strIni);
    }

    // The frame presented at nFrame of the key script, against the reviewed picture.
    void CheckShot(const std::string& strKeys, int nFrame, const std::string& strName)
    {
        SCOPED_TRACE(strName);
        const std::string strShot = m_folder.Path() + "/shot.png";
        const std::string strOut =
            Run(strKeys, nFrame + 1, "--shot " + std::to_string(nFrame) + ":" + strShot);
        ASSERT_TRUE(m_folder.Exists("shot.png")) << strOut;
        const std::string strGolden = std::string(TARNWICK_GOLDEN) + "/scenes/" + strName;
        if (std::getenv("TW_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(std::string(TARNWICK_GOLDEN) + "/scenes");
            std::filesystem::copy_file(strShot, strGolden, std::filesystem::copy_options::overwrite_existing);
            return;
        }
        platform::tImage shot, golden;
        std::string strWhy;
        const std::string strShotBytes = ReadBytes(strShot), strGoldenBytes = ReadBytes(strGolden);
        ASSERT_TRUE(platform::DecodePng(reinterpret_cast<const uint8_t*>(strShotBytes.data()), strShotBytes.size(),
                                        shot, strWhy))
            << strWhy;
        ASSERT_TRUE(platform::DecodePng(reinterpret_cast<const uint8_t*>(strGoldenBytes.data()),
                                        strGoldenBytes.size(), golden, strWhy))
            << strGolden << ": " << strWhy;
        ASSERT_EQ(shot.nWidth, golden.nWidth);
        ASSERT_EQ(shot.nHeight, golden.nHeight);
        int nDiff = 0;
        for (size_t i = 0; i < shot.vPixels.size(); ++i)
            if ((shot.vPixels[i] & 0xFFFFFF) != (golden.vPixels[i] & 0xFFFFFF)) ++nDiff;
        if (nDiff) std::filesystem::copy_file(strShot, "actual_" + strName, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(nDiff, 0) << strName << " differs; the picture drawn is actual_" << strName << " in the test folder";
    }
};

TEST_F(cFrontEndGolden, TitleAndSlotList)
{
    CheckShot("", 12, "title.png");
    CheckShot("15 Z\n", 25, "title_slots.png");
}

TEST_F(cFrontEndGolden, WorldMapWithTheStageMenu)
{
    CheckShot("15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n", 65, "world_map.png");
}

TEST_F(cFrontEndGolden, SaveMenuAndOptions)
{
    CheckShot("15 Z\n20 Z\n45 X\n", 70, "save_menu.png");
    CheckShot("12 UP\n14 UP\n16 Z\n40 DOWN\n42 DOWN\n44 Z\n46 UP\n", 48, "options.png");
}

// A project without save slots: a new story has no slot yet, so the save
// menu's auto-save entry shows the notice to save once first, alone on the
// screen where it can be read.
TEST_F(cFrontEndGolden, AutoSaveNoticeWithoutASlot)
{
    cSystemData sys;
    ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
    sys.m_UseSaveSlots = 0;
    ASSERT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
    CheckShot("15 Z\n40 X\n70 DOWN\n72 Z\n", 80, "save_notice.png");
    const std::string strOut = Run("15 Z\n40 X\n70 DOWN\n72 Z\n", 80);
    EXPECT_EQ(JsonField(strOut, "scene"), "2") << strOut;
    EXPECT_EQ(JsonField(strOut, "slot"), "-1");
}

// The same notice under a save menu of two items (back and to the title
// switched off): the menu's window ends above the notice's line, so the
// notice is drawn over the menu screen, both readable.
TEST_F(cFrontEndGolden, AutoSaveNoticeUnderAShortMenu)
{
    cSystemData sys;
    ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
    sys.m_UseSaveSlots = 0;
    ASSERT_GE(sys.m_MapMenu.size(), 4u);
    sys.m_MapMenu[2].m_Enabled = 0;
    sys.m_MapMenu[3].m_Enabled = 0;
    ASSERT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
    CheckShot("15 Z\n40 X\n70 DOWN\n72 Z\n", 80, "save_notice_short_menu.png");
}

} // namespace
