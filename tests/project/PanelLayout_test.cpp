// Layouts of the ranking list, the result panel and the save-slot list.
#include <gtest/gtest.h>

#include "gfx/GfxTestEnv.h"
#include "platform/messages.h"
#include "project/Globals.h"
#include "project/RankFile.h"
#include "project/SaveSlots.h"
#include "support/TestEnv.h"

// Failures print the steps readably.
void PrintTo(const tPanelOp& op, std::ostream* os)
{
    *os << "{" << op.eOp << " " << op.x << "," << op.y << " " << op.w << "x" << op.h << " \"" << op.strText << "\"}";
}

namespace {

tPanelOp Op(tPanelOp::eKind e, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0, const std::string& s = {})
{
    tPanelOp op;
    op.eOp = e;
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.strText = s;
    return op;
}

// Project settings and records the panels read, put back afterwards.
class PanelLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_vTexts = SystemData.m_Texts;
        m_vRules = SystemData.m_RankRules;
        m_nFontSwitch = SystemData.m_FontSwitch;
        m_vResultItem = Stage.m_vResultItem;
        m_save = SaveData;
        SystemData.m_Texts.assign(29, "");
        SystemData.m_Texts[5] = "Pts";
        SystemData.m_Texts[6] = "\x8e\x63\x82\xe8\x8e\x9e\x8a\xd4"; // four two-byte characters
        SystemData.m_Texts[7] = "Time";
        SystemData.m_Texts[25] = "hint text";
        SystemData.m_FontSwitch = 0;
        for (auto& rule : SystemData.m_RankRules) {
            rule.m_On = 1;
            rule.m_Genres.assign(5, 0);
        }
    }
    void TearDown() override
    {
        SystemData.m_Texts = m_vTexts;
        SystemData.m_RankRules = m_vRules;
        SystemData.m_FontSwitch = m_nFontSwitch;
        Stage.m_vResultItem = m_vResultItem;
        SaveData = m_save;
    }

private:
    decltype(SystemData.m_Texts) m_vTexts;
    decltype(SystemData.m_RankRules) m_vRules;
    int32_t m_nFontSwitch = 0;
    decltype(Stage.m_vResultItem) m_vResultItem;
    cSaveData m_save;
};

TEST_F(PanelLayoutTest, RankingListEndsItsValuesInOneColumn)
{
    cRankList list;
    list.m_bHigherBetter = 1;
    InsertRankEntry(list, "ann", 12345);
    InsertRankEntry(list, "bob", 800);
    SystemData.m_RankRules[0].m_Genres = {1, 0, 0, 0, 0}; // one genre: no hint
    tPanelOps v;
    LayoutRanking(v, list, 100, 50, 0, 1, 0, 1);
    // Five digits in the first entry: its value at x + 9 x 16, three digits two columns further.
    const tPanelOps expected = {
        Op(tPanelOp::WINDOW, 101, 51, 270, 350),
        Op(tPanelOp::TEXT, 100, 50, 0, 0, "Ranking     Pts"),
        Op(tPanelOp::TEXT, 116, 66, 0, 0, "1"),
        Op(tPanelOp::TEXT, 164, 66, 0, 0, "ann"),
        Op(tPanelOp::TEXT, 244, 66, 0, 0, "12345"),
        Op(tPanelOp::TEXT, 116, 82, 0, 0, "2"),
        Op(tPanelOp::TEXT, 164, 82, 0, 0, "bob"),
        Op(tPanelOp::TEXT, 276, 82, 0, 0, "800"),
        Op(tPanelOp::HIGHLIGHT, 100, 82),
    };
    EXPECT_EQ(v, expected);
}

TEST_F(PanelLayoutTest, RankingOfTimesWithHintAndFontSwitch)
{
    cRankList list;
    InsertRankEntry(list, "fast", 6500);
    SystemData.m_RankRules[1].m_Genres = {1, 0, 1, 0, 0}; // two genres: the hint shows
    SystemData.m_FontSwitch = 1;
    tPanelOps v;
    LayoutRanking(v, list, 0, 0, 2, -1, 1, 0);
    const tPanelOps expected = {
        Op(tPanelOp::WINDOW, 1, 1, 270, 350),
        Op(tPanelOp::GLYPH_OFF, 0, 0),
        Op(tPanelOp::TEXT, 0, 0, 0, 0, "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f    Time"),
        Op(tPanelOp::GLYPH_ON, 0, 0),
        Op(tPanelOp::TEXT, 16, 16, 0, 0, "1"),
        Op(tPanelOp::GLYPH_OFF, 0, 0),
        Op(tPanelOp::TEXT, 64, 16, 0, 0, "fast"),
        Op(tPanelOp::GLYPH_ON, 0, 0),
        Op(tPanelOp::TEXT, 144, 16, 0, 0, "01:05.00"),
        // "hint text": 9 characters, centred on 136; below the 20th row.
        Op(tPanelOp::TEXT, 136 - 72, 16 * 21, 0, 0, "hint text"),
    };
    EXPECT_EQ(v, expected);
    // The rule switched off counts no genres.
    SystemData.m_RankRules[1].m_On = 0;
    v.clear();
    LayoutRanking(v, list, 0, 0, 2, -1, 1, 0);
    EXPECT_NE(v.back().strText, "hint text");
}

TEST_F(PanelLayoutTest, ResultPanelHighlightsOnlyRankedRows)
{
    Stage.m_vResultItem = {1, 1, 0, 1, 0};
    SystemData.m_RankRules[0].m_Genres = {1, 1, 0, 0, 0}; // genre 3 is the stage's but not the mode's
    SaveData.m_nGameScore = 12345;
    SaveData.m_nSumTimeLeft = 77;
    const int32_t anPos[5] = {-1, 4, 0, 0, 0};
    tPanelOps v;
    LayoutResultPanel(v, 200, 300, anPos, 0, 0);
    // Label width 4 (the longer caption), value width 5: (5 + 4 + 3) x 16 wide, two rows.
    const tPanelOps expected = {
        Op(tPanelOp::WINDOW, 200, 300, 192, 32),
        Op(tPanelOp::TEXT, 216, 300, 0, 0, "Pts"),
        Op(tPanelOp::TEXT, 296, 300, 0, 0, "12345"),
        Op(tPanelOp::TEXT, 216, 316, 0, 0, "\x8e\x63\x82\xe8\x8e\x9e\x8a\xd4"),
        Op(tPanelOp::TEXT, 296, 316, 0, 0, "77"),
        Op(tPanelOp::HIGHLIGHT, 200, 316),
    };
    EXPECT_EQ(v, expected);
}

TEST_F(PanelLayoutTest, ResultPanelOfAStageGivenAtStartAndOfNone)
{
    Stage.m_vResultItem = {0, 0, 1, 0, 0};
    SaveData.m_nSumPlayTime = 8345;
    const int32_t anPos[5] = {-1, -1, -1, -1, -1};
    tPanelOps v;
    LayoutResultPanel(v, 0, 0, anPos, 2, 1); // the mode's rule does not count
    const tPanelOps expected = {
        Op(tPanelOp::WINDOW, 0, 0, (8 + 4 + 3) * 16, 16),
        Op(tPanelOp::TEXT, 16, 0, 0, 0, "Time"),
        Op(tPanelOp::TEXT, 96, 0, 0, 0, "01:23.45"),
    };
    EXPECT_EQ(v, expected);
    v.clear();
    LayoutResultPanel(v, 0, 0, anPos, 2, 0); // the mode ranks nothing: no panel
    EXPECT_TRUE(v.empty());
    LayoutResultPanel(v, 0, 0, anPos, 7, 0); // nor an unknown mode
    EXPECT_TRUE(v.empty());
}

TEST_F(PanelLayoutTest, SaveSlotRowsStopAtTheEndOfTheList)
{
    cCheckedVector<cSaveSlot> vSlots(99);
    vSlots[96].m_bPresent = 1;
    vSlots[96].m_Time = SYSTEMTIME{2009, 3, 0, 7, 5, 9, 0, 0};
    tPanelOps v;
    LayoutSaveSlots(v, 10, 20, vSlots, 95, 10);
    const tPanelOps expected = {
        Op(tPanelOp::WINDOW, 10, 20, 320, 160),
        Op(tPanelOp::LINE, 10, 35, 320, 1),
        Op(tPanelOp::TEXT, 26, 20, 0, 0, "96"),
        Op(tPanelOp::LINE, 10, 51, 320, 1),
        Op(tPanelOp::TEXT, 26, 36, 0, 0, "97"),
        Op(tPanelOp::TEXT, 74, 36, 0, 0, "2009/03/07 05:09\n"),
        Op(tPanelOp::LINE, 10, 67, 320, 1),
        Op(tPanelOp::TEXT, 26, 52, 0, 0, "98"),
        Op(tPanelOp::LINE, 10, 83, 320, 1),
        Op(tPanelOp::TEXT, 26, 68, 0, 0, "99"),
        Op(tPanelOp::LINE, 10, 99, 320, 1), // the fifth row's line, then the end
    };
    EXPECT_EQ(v, expected);
    // The last row has no line; without slot files only the numbers show.
    v.clear();
    LayoutSaveSlots(v, 0, 0, cCheckedVector<cSaveSlot>(99), 0, 2);
    const tPanelOps two = {
        Op(tPanelOp::WINDOW, 0, 0, 320, 32),
        Op(tPanelOp::LINE, 0, 15, 320, 1),
        Op(tPanelOp::TEXT, 16, 0, 0, 0, "1"),
        Op(tPanelOp::TEXT, 16, 16, 0, 0, "2"),
    };
    EXPECT_EQ(v, two);
}

// The window is as high as the rows asked for, wherever the list ends; a row
// before the list shows its number and reads its entry through the checked
// access: reported, the player asked to close, entry 0 shown.
TEST_F(PanelLayoutTest, SaveSlotRowsBeforeTheListReadEntryZero)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    platform::TakeRecordedMessages();
    cCheckedVector<cSaveSlot> vSlots(99);
    vSlots[0].m_bPresent = 1;
    vSlots[0].m_Time = SYSTEMTIME{2011, 4, 0, 2, 3, 4, 0, 0};
    tPanelOps v;
    LayoutSaveSlots(v, 0, 0, vSlots, -1, 3);
    const tPanelOps expected = {
        Op(tPanelOp::WINDOW, 0, 0, 320, 48),
        Op(tPanelOp::LINE, 0, 15, 320, 1),
        Op(tPanelOp::TEXT, 16, 0, 0, 0, "0"),
        Op(tPanelOp::TEXT, 64, 0, 0, 0, "2011/04/02 03:04\n"),
        Op(tPanelOp::LINE, 0, 31, 320, 1),
        Op(tPanelOp::TEXT, 16, 16, 0, 0, "1"),
        Op(tPanelOp::TEXT, 64, 16, 0, 0, "2011/04/02 03:04\n"),
        Op(tPanelOp::TEXT, 16, 32, 0, 0, "2"),
    };
    EXPECT_EQ(v, expected);
    EXPECT_EQ(game.ReportText(), "err V[-1] ( 99 , " + std::to_string(sizeof(cSaveSlot)) + " )\n");
    const auto posts = platform::TakeRecordedMessages();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].nMsg, platform::WM_CLOSE);

    // 199 rows from slot 1: the window is 199 rows high, the rows end after the 99th's line.
    v.clear();
    LayoutSaveSlots(v, 0, 0, vSlots, 0, 199);
    ASSERT_EQ(v.size(), 1u + 100u + 99u + 1u);
    EXPECT_EQ(v.front(), Op(tPanelOp::WINDOW, 0, 0, 320, 199 * 16));
    EXPECT_EQ(v.back(), Op(tPanelOp::LINE, 0, 99 * 16 + 15, 320, 1));
}

TEST_F(PanelLayoutTest, DrawingWithoutADeviceDoesNothingHarmful)
{
    cRankFile rank;
    rank.DrawList(nullptr, 0, 0, 9, 0, 0, 0);
    const int32_t anPos[5] = {0, 0, 0, 0, 0};
    Stage.m_vResultItem = {1, 1, 1, 1, 1};
    DrawResultPanel(nullptr, 0, 0, anPos, 0, 1);
    DrawSaveSlots(nullptr, 0, 0, SaveSlots, -3, 5);
}

// The steps drawn on a headless DirectDraw device: the highlight is the
// accessory picture's cell at (16, 48), the line palette colour 240.
TEST(PanelDraw, HighlightCellAndLine)
{
    using namespace gfx_test;
    tw_test::cTempGameFolder folder;
    platform::ResetVideoFacts();
    platform::VideoFacts().nDesktopBpp = 32;
    folder.WriteFile("bmp/plt/Palette.bmp", PaletteBmp());
    std::vector<uint32_t> table(256), pixels(64 * 64, 0);
    for (int i = 0; i < 256; ++i) table[i] = TestPaletteRgb(i);
    for (int y = 48; y < 64; ++y)
        for (int x = 16; x < 32; ++x) pixels[size_t(y) * 64 + x] = (x + y) % 2 ? 4 : 2;
    folder.WriteFile("bmp/Accessory.bmp", WriteBmp(64, 64, 8, table, pixels));
    InitSurfaceDescs();
    LinkSurfaceTable();
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, Off_Fixed, Desc_Fixed, kFixedSurfaces, 0) &&
                DDLoadPaletteFromFile(MainPalette, "bmp\\plt\\Palette.bmp", 1) &&
                DDSetTransmit("bmp\\plt\\Palette.bmp"));
    const int32_t nAccessory = 49;
    ASSERT_TRUE(DDLoadSurfaces(Off_Fixed, &nAccessory, 1));
    DDBoxFill(&BackBuffer, 0, 0, 640, 480, 6);
    tPanelOps v = {Op(tPanelOp::HIGHLIGHT, 100, 200), Op(tPanelOp::LINE, 10, 20, 320, 1)};
    DrawPanelOps(&BackBuffer, v);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(RgbAt(&BackBuffer, 100 + x, 200 + y), TestPaletteRgb((x + y) % 2 ? 4 : 2)) << x << "," << y;
    EXPECT_EQ(RgbAt(&BackBuffer, 99, 200), TestPaletteRgb(6));
    EXPECT_EQ(RgbAt(&BackBuffer, 116, 215), TestPaletteRgb(6));
    EXPECT_EQ(RgbAt(&BackBuffer, 10, 20), TestPaletteRgb(240));
    EXPECT_EQ(RgbAt(&BackBuffer, 329, 20), TestPaletteRgb(240));
    EXPECT_EQ(RgbAt(&BackBuffer, 330, 20), TestPaletteRgb(6));
    EXPECT_EQ(RgbAt(&BackBuffer, 10, 21), TestPaletteRgb(6));

    DDReleaseSurface(&Off_Fixed[nAccessory]);
    Off_Fixed[nAccessory] = DDSURFACEDATA{};
    DDEnd();
    TextureList.clear();
    std::memset(MainPalette, 0, sizeof MainPalette);
    dwTransmitKey = 0;
    for (DDSURFACEDATA* sd : {&BackBuffer, &PrimarySD, &FadeSD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};
    DDMode = DDMODE{};
    platform::ResetVideoFacts();
}

} // namespace
