#include "app/MainWindow.h"

#include "support/ByteWriter.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowData, ReadsIndependentlyWrittenBytes)
{
    tw_test::cTempGameFolder folder;
    tw_test::cByteWriter w;
    w.Version(834).Count(5).I32(-40).I32(1 << 30).I32(800).I32(600).I32(1).Count(0);
    ASSERT_EQ(w.Size(), 32u);
    folder.WriteFile("user_data/Window.dat", w.Data());

    cWindowData data;
    ASSERT_EQ(data.LoadFile("user_data\\Window.dat"), 1);
    EXPECT_EQ(data.m_nX, 0);           // negative: the left edge
    EXPECT_LT(data.m_nY, 1 << 30);     // beyond the desktop: its limit
    EXPECT_EQ(data.m_nWidth, 800);     // size and flag unchanged
    EXPECT_EQ(data.m_nHeight, 600);
    EXPECT_EQ(data.m_bMaximized, 1);
}

TEST(WindowData, SavesTheSameLayout)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("user_data/.keep", "");
    cWindowData data;
    data.Set(10, 20, 640, 480, 0);
    ASSERT_EQ(data.SaveFile("user_data\\Window.dat"), 1);
    tw_test::cByteWriter w;
    w.Version(834).Count(5).I32(10).I32(20).I32(640).I32(480).I32(0).Count(0);
    EXPECT_EQ(folder.ReadFile("user_data/Window.dat"), w.Data());

    cWindowData copy;
    copy = data;
    copy.Set(1, 2, 3, 4, 1);
    ASSERT_EQ(copy.SaveFile("user_data\\Window.dat"), 1); // the copy saves its own values
    EXPECT_EQ(folder.ReadFile("user_data/Window.dat").substr(8, 4), std::string("\x01\0\0\0", 4));
}

} // namespace
