// The map's auto-save with the slot number the progress holds, played
// through the headless runner over the demo game.
#include "FrontEndRun.h"

#include "base/DataRec.h"

#include <gtest/gtest.h>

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

} // namespace
