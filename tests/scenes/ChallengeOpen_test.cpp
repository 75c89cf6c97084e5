// A project whose challenge courses open one by one (the system record's
// all-open switch at 0): the list holds only the courses opened so far, as
// the challenge progress records them, and a course cleared in play opens
// the next. The demo game, copied and changed through the records' own
// classes: three courses, the switch off.
//
// The list is read two ways: the cursor, which down keys move to the last
// course listed and no further (each move selects the course under it, the
// runner's "stage"), and the rows drawn: row i of the list, "ワールド" and
// its number, at y = 160 + 32 i.
#include "FrontEndRun.h"

#include "app/Input.h"
#include "app/MenuCursor.h"
#include "gfx/GfxTestEnv.h"
#include "platform/image.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "platform/messages.h"
#include "scenes/ChallengeScene.h"
#include "scenes/SaveSlotScene.h"
#include "support/Golden.h"

#include <algorithm>
#include <vector>

using namespace front_test;

namespace {

constexpr int kCourses = 3;
// Title: down twice onto "チャレンジ", decide; the list takes keys from frame 37.
const std::string kToList = "12 DOWN\n14 DOWN\n16 Z\n";
// Down more times than there are courses.
const std::string kDownToTheLast = "40 DOWN\n42 DOWN\n44 DOWN\n46 DOWN\n";

// The pixels of list row i right of the cursor's column (x 64 to 399).
std::vector<uint32_t> Row(const platform::tImage& img, int i)
{
    std::vector<uint32_t> v;
    if (img.nWidth != 640 || img.nHeight != 480) return v;
    for (int y = 160 + 32 * i; y < 192 + 32 * i; ++y)
        for (int x = 64; x < 400; ++x) v.push_back(img.At(x, y) & 0xFFFFFF);
    return v;
}

class cChallengeOpenTest : public cFrontEndTest {
protected:
    void SetUp() override
    {
        cFrontEndTest::SetUp();
        ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
        SystemData.m_ChallengeCount = kCourses;
        SetAllOpen(0);
    }

    void SetAllOpen(int32_t bAllOpen)
    {
        SystemData.m_ChallengeAllOpen = bAllOpen;
        ASSERT_TRUE(SystemData.SaveFile(GetPath(PATH_SYSTEM)));
    }

    // The challenge progress as the player keeps it, with nOpen courses open,
    // saved by a project of nCourses courses (the record keeps the progress
    // within the course count when it saves).
    void SaveProgress(int32_t nOpen, int32_t nCourses)
    {
        SystemData.m_ChallengeCount = nCourses;
        cSaveData progress;
        progress.ResetForNewGame();
        progress.m_nChallengeOpen = nOpen;
        ASSERT_TRUE(progress.SaveChallenge());
        SystemData.m_ChallengeCount = kCourses;
    }
};

// The last course the cursor reaches, and the rows drawn before any key on
// the list, for: every course open; a new challenge (no progress file: a new
// game's progress, course 1 open); progress with two open; and nine open,
// saved when the project had its default 40 courses, which loading holds to
// the three it has now.
TEST_F(cChallengeOpenTest, TheListHoldsTheCoursesOpenedSoFar)
{
    struct tCase {
        const char* szWhat;
        int32_t bAllOpen;
        int32_t nOpen; // 0: no progress file
        int32_t nCoursesWhenSaved;
        const char* szLast;
    };
    const tCase kCases[] = {
        {"every course open", 1, 0, 0, "c03."},
        {"a new challenge", 0, 0, 0, "c01."},
        {"two courses opened", 0, 2, kCourses, "c02."},
        {"more opened than the project has", 0, 9, 40, "c03."},
    };
    std::vector<platform::tImage> vShots;
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        SetAllOpen(c.bAllOpen);
        std::filesystem::remove(m_folder.Path() + "/user_data/challenge/Challenge.dat");
        if (c.nOpen) SaveProgress(c.nOpen, c.nCoursesWhenSaved);
        const std::string strShot = m_folder.Path() + "/list.png";
        const std::string strOut = Run(kToList + kDownToTheLast, 50, "--shot 39:" + strShot);
        EXPECT_EQ(JsonField(strOut, "scene"), "3") << strOut;
        EXPECT_EQ(JsonField(strOut, "stage"), std::string("\"data\\\\stg4\\\\") + c.szLast + "\"") << strOut;
        vShots.push_back(tw_test::ReadPng(strShot));
    }
    // The rows: all three listed; one; two; three.
    const auto& all = vShots[0];
    const auto& one = vShots[1];
    const auto& two = vShots[2];
    const auto& held = vShots[3];
    ASSERT_FALSE(Row(all, 0).empty());
    EXPECT_EQ(Row(one, 0), Row(all, 0));
    EXPECT_EQ(Row(two, 0), Row(all, 0));
    EXPECT_NE(Row(one, 1), Row(two, 1)) << "a second course listed before it was opened";
    EXPECT_EQ(Row(two, 1), Row(all, 1));
    EXPECT_EQ(Row(one, 2), Row(two, 2));
    EXPECT_NE(Row(two, 2), Row(all, 2)) << "a third course listed before it was opened";
    for (int i = 0; i < kCourses; ++i) EXPECT_EQ(Row(held, i), Row(all, i)) << "row " << i;
}

// A project of no courses lists none, but button 1 still plays course 1, the
// course of row 0, when its file is there (the demo's is).
TEST_F(cChallengeOpenTest, AnEmptyListStillPlaysCourseOne)
{
    SystemData.m_ChallengeCount = 0;
    SetAllOpen(1);
    const std::string strOut = Run(kToList + "40 Z\n", 60);
    EXPECT_EQ(JsonField(strOut, "scene"), "4") << strOut;
    EXPECT_EQ(JsonField(strOut, "game_mode"), "1");
    EXPECT_EQ(JsonField(strOut, "stage_no"), "1");
    EXPECT_NE(JsonField(strOut, "stage").find("c01."), std::string::npos) << strOut;
}

// A course cleared opens the next one: course 1 made a single part whose flag
// stands on the hero (the demo's rule stage "RuleChain-1", cleared in its
// first frame of play; the demo's parts 2 and 3 taken away, so the course ends
// with it). Before it, the cursor stays on course 1; the end of play records
// it cleared with course 2 open (course number + 1) in the challenge file, and
// back on the list the cursor reaches course 2, in this run and in the next.
TEST_F(cChallengeOpenTest, ClearingACourseOpensTheNextOne)
{
    m_folder.WriteFile("data/stg4/c01-1.stg4_834", m_folder.ReadFile("data/stg4/RuleChain-1.stg4_834"));
    for (const char* szPart : {"data/stg4/c01-2.stg4_834", "data/stg4/c01-3.stg4_834"})
        ASSERT_TRUE(std::filesystem::remove(m_folder.Path() + "/" + szPart)) << szPart;

    const std::string strBefore = Run(kToList + kDownToTheLast, 50);
    EXPECT_EQ(JsonField(strBefore, "stage"), "\"data\\\\stg4\\\\c01.\"") << strBefore;
    EXPECT_FALSE(m_folder.Exists("user_data/challenge/Challenge.dat"));

    // Course 1 from frame 40; the list again once its play has ended.
    const std::string strKeys = kToList + "40 Z\n300 DOWN\n302 DOWN\n304 DOWN\n";
    const std::string strAfter = Run(strKeys, 310);
    EXPECT_EQ(JsonField(strAfter, "scene"), "3") << strAfter;
    EXPECT_EQ(JsonField(strAfter, "stage"), "\"data\\\\stg4\\\\c02.\"") << strAfter;
    cSaveData progress;
    ASSERT_TRUE(progress.LoadFile("user_data\\challenge\\Challenge.dat"));
    EXPECT_EQ(progress.m_nChallengeOpen, 2);
    ASSERT_EQ(progress.m_vChallenge.size(), size_t(kCourses));
    EXPECT_EQ(progress.m_vChallenge[0].m_bCleared, 1);
    EXPECT_EQ(progress.m_vChallenge[1].m_bCleared, 0);

    const std::string strNext = Run(kToList + kDownToTheLast, 50);
    EXPECT_EQ(JsonField(strNext, "stage"), "\"data\\\\stg4\\\\c02.\"") << strNext;
}

// A project may make its window picture see-through: here all of it is the
// transparent colour (the palette picture's first pixel), so the list shows
// only its texts and the window's edge over the screen. A scroll then leaves
// nothing of the rows it replaced, on the panel or on the screen under it.
// Fifteen courses, down ten times from row 0: the list shows courses 2 to 11,
// the cursor on its last row. The same place drawn afresh: course 11 played
// from there (a one-part course cleared in its first frame, the rule stage of
// ClearingACourseOpensTheNextOne) brings the list back on its row and top.
// The first nine rows (courses 2 to 10; the tenth now has its cleared mark)
// have the same drawn pixels (those unlike the empty screen at (600, 440)) in
// both; colours are not compared, as the menu colours blink.
TEST_F(cChallengeOpenTest, ASeeThroughListScrollsWithoutTheRowsItReplaced)
{
    SystemData.m_ChallengeCount = 15;
    SetAllOpen(1);
    m_folder.WriteFile("data/stg4/c11-1.stg4_834", m_folder.ReadFile("data/stg4/RuleChain-1.stg4_834"));
    const std::string strPalette = m_folder.ReadFile("bmp/plt/Palette.bmp");
    platform::tImage palette;
    std::string strWhy;
    ASSERT_TRUE(platform::DecodeBmp(reinterpret_cast<const uint8_t*>(strPalette.data()), strPalette.size(), palette,
                                    strWhy))
        << strWhy;
    ASSERT_EQ(palette.nBitCount, 8);
    m_folder.WriteFile("bmp/Window.bmp", gfx_test::WriteBmp(640, 480, 8, palette.vColorTable,
                                                            std::vector<uint32_t>(640 * 480, palette.vIndices.at(0))));

    std::string strKeys = kToList;
    for (int i = 0; i < 10; ++i) strKeys += std::to_string(40 + 2 * i) + " DOWN\n";
    strKeys += "62 Z\n";
    const std::string strScrolled = m_folder.Path() + "/scrolled.png", strAfresh = m_folder.Path() + "/afresh.png";
    const std::string strOut = Run(strKeys, 361, "--shot 61:" + strScrolled + " --shot 360:" + strAfresh);
    EXPECT_EQ(JsonField(strOut, "scene"), "3") << strOut;
    EXPECT_EQ(JsonField(strOut, "stage"), "\"data\\\\stg4\\\\c11.\"") << strOut;

    auto Drawn = [](const platform::tImage& img) {
        std::vector<bool> v;
        if (img.nWidth != 640 || img.nHeight != 480) return v;
        const uint32_t nEmpty = img.At(600, 440) & 0xFFFFFF;
        for (int y = 160; y < 160 + 9 * 32; ++y)
            for (int x = 0; x < 640; ++x) v.push_back((img.At(x, y) & 0xFFFFFF) != nEmpty);
        return v;
    };
    const std::vector<bool> vScrolled = Drawn(tw_test::ReadPng(strScrolled)), vAfresh = Drawn(tw_test::ReadPng(strAfresh));
    ASSERT_FALSE(vAfresh.empty());
    ASSERT_EQ(vScrolled.size(), vAfresh.size());
    int nDiffer = 0;
    for (size_t i = 0; i < vAfresh.size(); ++i) nDiffer += vScrolled[i] != vAfresh[i];
    EXPECT_EQ(nDiffer, 0);
    EXPECT_GT(std::count(vAfresh.begin(), vAfresh.end(), true), 1000) << "no rows drawn";
}

// The course list driven directly, without pictures: the globals it reads
// are put back after each test.
class ChallengeListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vController.empty()) vController.resize(1);
        SystemData.m_ChallengeAllOpen = 1;
    }
    void TearDown() override
    {
        SystemData.m_ChallengeAllOpen = m_bAllOpen;
        SystemData.m_ChallengeCount = m_nCount;
        SaveData = m_save;
        curMenu = m_cursor;
        vController = m_controllers;
    }
    // One frame of the list from row nRow under scroll top nTop, with the direction word wDir.
    void Step(int32_t nRow, int32_t nTop, uint16_t wDir)
    {
        curMenu.Reset();
        curMenu.m_pCur->nRow = nRow;
        m_scene.m_nTop = nTop;
        vController.At(0).m_wDir = wDir;
        vController.At(0).m_wButton = 0;
        m_scene.StateList();
    }

    const int32_t m_bAllOpen = SystemData.m_ChallengeAllOpen, m_nCount = SystemData.m_ChallengeCount;
    const cSaveData m_save = SaveData;
    const cMenuCursor m_cursor = curMenu;
    const cCheckedVector<cInputState> m_controllers = vController;
    cChallengeScene m_scene;
};

// The rows shown are counted once a frame, before the move: a list that
// shrank since the last visit (eight courses, the scroll top of five kept
// from a longer list) shows min(10, 8 - 5) = 3 rows; up from row 5 takes the
// top and the row to 4, and the panel drawn on that move still holds 3 rows
// (the fourth, course 8, comes with the next frame's count).
TEST_F(ChallengeListTest, TheRowsShownAreCountedBeforeTheMove)
{
    SystemData.m_ChallengeCount = 8;
    SaveData.m_vChallenge.resize(8);
    Step(5, 5, 4); // up
    EXPECT_EQ(m_scene.m_nTop, 4);
    EXPECT_EQ(curMenu.m_pCur->nRow, 4);
    EXPECT_EQ(m_scene.m_nVisible, 3);
    Step(4, 4, 0);
    EXPECT_EQ(m_scene.m_nVisible, 4);
}

// A project of more courses than records are held for (70,000; the play
// progress holds 65,536 records at most): the list ends with the last record,
// so down on its row stays there and no row reads a record never made.
TEST_F(ChallengeListTest, TheListEndsWithTheLastRecordHeld)
{
    SystemData.m_ChallengeCount = 70000;
    SaveData.m_vChallenge.resize(size_t(cSaveData::kMaxChallenge));
    Step(cSaveData::kMaxChallenge - 1, cSaveData::kMaxChallenge - 10, 8); // down
    EXPECT_EQ(curMenu.m_pCur->nRow, cSaveData::kMaxChallenge - 1);
    EXPECT_EQ(m_scene.m_nTop, cSaveData::kMaxChallenge - 10);
}

// A state past a scene's handlers (none is written in play) writes a report
// line and closes the player instead of running nothing for ever.
TEST_F(ChallengeListTest, AStateWithoutAHandlerIsReportedAndCloses)
{
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    cSaveSlotScene saveSlots;
    const struct {
        cFrontScene* pScene;
        int32_t nState;
        const char* szLine;
    } kCases[] = {
        {&m_scene, 3, "challenge: state 3 has no handler"},
        {&saveSlots, 7, "save slots: state 7 has no handler"},
    };
    for (const auto& c : kCases) {
        platform::TakeRecordedMessages();
        c.pScene->m_nState = c.nState;
        c.pScene->Run();
        size_t nCloses = 0;
        for (const auto& m : platform::TakeRecordedMessages()) nCloses += m.nMsg == platform::WM_CLOSE;
        EXPECT_EQ(nCloses, 1u) << c.szLine;
        EXPECT_NE(folder.ReportText().find(c.szLine), std::string::npos) << c.szLine;
        EXPECT_EQ(c.pScene->m_nState, c.nState) << c.szLine;
    }
}

} // namespace
