#include "project/DefaultData.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "support/TestEnv.h"

namespace {

class cDefaultData : public testing::Test {
protected:
    void SetUp() override { tw_test::TakeBoxes(); }
    void TearDown() override { SetDefaultDataCopier(nullptr); }
    tw_test::cTempGameFolder m_game;
};

TEST_F(cDefaultData, PresentDataIsKeptWithoutLookingAtDefault)
{
    m_game.WriteFile("data/System.dat", "mine");
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_EQ(m_game.ReadFile("data/System.dat"), "mine");
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST_F(cDefaultData, NoDefaultFolderFailsWithoutAsking)
{
    EXPECT_EQ(CreateDefaultData(), 0);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_FALSE(m_game.Exists("data"));
}

TEST_F(cDefaultData, NoKeepsEverythingAsItWas)
{
    m_game.WriteFile("default/System.dat", "sys");
    tw_test::QueueBoxAnswer(platform::IDNO);
    EXPECT_EQ(CreateDefaultData(), 0);
    const auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, platform::Utf8ToSjis("データが存在しません！デフォルトデータを作成しますか？\n"));
    EXPECT_EQ(boxes[0].strCaption, platform::Utf8ToSjis("デフォルトデータ作成の確認"));
    EXPECT_EQ(boxes[0].nType, platform::MB_YESNO);
    EXPECT_FALSE(m_game.Exists("data"));
}

TEST_F(cDefaultData, YesCopiesTheContentsOfDefault)
{
    m_game.WriteFile("default/System.dat", "sys");
    m_game.WriteFile("default/database/Bgm.dat", "bgm");
    m_game.WriteFile("data.partial/stale", "x"); // an interrupted earlier copy
    tw_test::QueueBoxAnswer(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_EQ(m_game.ReadFile("data/System.dat"), "sys");
    EXPECT_EQ(m_game.ReadFile("data/database/Bgm.dat"), "bgm");
    EXPECT_FALSE(m_game.Exists("data/default"));
    EXPECT_FALSE(m_game.Exists("data/stale"));
    EXPECT_FALSE(m_game.Exists("data.partial"));
    EXPECT_EQ(m_game.ReadFile("default/System.dat"), "sys");
}

TEST_F(cDefaultData, NoDataExistsUntilTheCopyIsWhole)
{
    // A copy cut off by the end of the program leaves nothing named "data".
    m_game.WriteFile("default/System.dat", "sys");
    bool bDataSeen = true;
    SetDefaultDataCopier([&](std::string_view from, std::string_view to) {
        const bool bCopied = platform::CopyTree(from, to);
        bDataSeen = m_game.Exists("data"); // the moment before the copy is done
        return bCopied;
    });
    tw_test::QueueBoxAnswer(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_FALSE(bDataSeen);
    EXPECT_EQ(m_game.ReadFile("data/System.dat"), "sys");
}

TEST_F(cDefaultData, AFailedCopyLeavesNoDataAndDefaultUntouched)
{
    m_game.OpenReport();
    m_game.WriteFile("default/System.dat", "sys");
    m_game.WriteFile("default/WorldMap.dat", "map");
    // The copy breaks off after a part of the files.
    SetDefaultDataCopier([](std::string_view from, std::string_view to) {
        platform::CreateDirectory(to);
        platform::AtomicWriteFile(std::string(to) + "\\System.dat", "sys", 3);
        (void)from;
        return false;
    });
    tw_test::QueueBoxAnswer(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 0);
    // Start-up's own failure box and line say it; nothing is written before.
    EXPECT_EQ(m_game.ReportText(), "");
    EXPECT_FALSE(m_game.Exists("data"));
    EXPECT_FALSE(m_game.Exists("data.partial"));
    EXPECT_EQ(m_game.ReadFile("default/System.dat"), "sys");
    EXPECT_EQ(m_game.ReadFile("default/WorldMap.dat"), "map");
    // Asked again next time, and a whole copy then succeeds.
    SetDefaultDataCopier(nullptr);
    tw_test::QueueBoxAnswer(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_EQ(m_game.ReadFile("data/WorldMap.dat"), "map");
}

} // namespace
