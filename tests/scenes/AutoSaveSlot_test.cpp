// The map's auto-save with the slot number the progress holds, played
// through the headless runner over the demo game.
#include "FrontEndRun.h"

#include "base/DataRec.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

using namespace front_test;

namespace {

// A story whose slot number lies outside the list (a damaged file): back on
// the map from a play, the auto-save writes the file that number names, which
// no slot reads, leaves slot 1's file as it was, reports the list entry as a
// bad index and closes the player.
TEST_F(cFrontEndTest, AnAutoSaveToASlotOutsideTheListWritesItsOwnFileAndCloses)
{
    SaveStoryOnMeadow();
    cSaveData story;
    ASSERT_TRUE(story.LoadFile("user_data\\story\\Story01.dat"));
    story.m_nSlot = 99;
    ASSERT_TRUE(story.SaveFile("user_data\\story\\Story01.dat"));
    const std::string strSlot1 = m_folder.ReadFile("user_data/story/Story01.dat");
    const std::string strKeys = "12 DOWN\n15 Z\n"                         // continue: the slot list
                                "20 Z\n"                                  // slot 1
                                "45 Z\n50 UP\n54 Z\n"                     // the stage's menu, its first choice
                                "155 SPACE\n158 DOWN\n161 DOWN\n164 Z\n"; // pause, "to the map"
    const std::string strOut = Run(strKeys, 230);
    EXPECT_EQ(JsonField(strOut, "end"), "\"close\"") << strOut;
    cSaveData saved;
    ASSERT_TRUE(saved.LoadFile("user_data\\story\\Story100.dat"));
    EXPECT_EQ(saved.m_nSlot, 99);
    EXPECT_NE(saved.m_SaveTime.wYear, 0);
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Story01.dat"), strSlot1);
    EXPECT_NE(m_folder.ReadFile("Report_Game.txt").find("err V[99] ( 99 , "), std::string::npos);
}

// A story whose slot number is the largest 32-bit one, with the file that
// number names blocked by a folder: the failed save is reported with the
// slot's number as the 32-bit sum prints it (the one the file's
// name carries), from the save menu's auto-save switch and from the map's
// auto-save after a play.
TEST_F(cFrontEndTest, AFailedSaveToTheLargestSlotNumberIsReportedWithTheNumberWrapped)
{
    SaveStoryOnMeadow();
    cSaveData story;
    ASSERT_TRUE(story.LoadFile("user_data\\story\\Story01.dat"));
    story.m_nSlot = INT32_MAX;
    ASSERT_TRUE(story.SaveFile("user_data\\story\\Story01.dat"));
    std::filesystem::create_directories(m_folder.Path() + "/user_data/story/Story-2147483648.dat");
    const struct {
        std::string strKeys;
        int nFrames;
        const char* szLine;
    } kCases[] = {
        // Continue slot 1; the save menu; "オートセーブ", ON.
        {"12 DOWN\n15 Z\n20 Z\n45 X\n70 DOWN\n72 Z\n76 Z\n", 85, "save slots: slot -2147483648 cannot be written"},
        // Continue slot 1; the stage; pause, "to the map": the map auto-saves.
        {"12 DOWN\n15 Z\n20 Z\n45 Z\n50 UP\n54 Z\n155 SPACE\n158 DOWN\n161 DOWN\n164 Z\n", 230,
         "world map: the auto-save to slot -2147483648 failed"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szLine);
        m_folder.WriteFile("Report_Game.txt", "");
        const std::string strOut = Run(c.strKeys, c.nFrames);
        EXPECT_NE(JsonField(strOut, "end"), "") << strOut;
        EXPECT_NE(m_folder.ReadFile("Report_Game.txt").find(c.szLine), std::string::npos)
            << m_folder.ReadFile("Report_Game.txt");
    }
}

} // namespace
