// The stage and replay file choosers over a fixture folder, scripted headless.
#include "ui/FileDialog.h"
#include "ui/NameEntryDialog.h"

#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

namespace {
constexpr int kList = 1120, kName = 1152;

class FileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::path root(folder.Path());
        fs::create_directories(root / "data");
        fs::create_directories(root / "user_data");
        fs::copy(fs::path(TARNWICK_FIXTURES) / "dialogs" / "stg4", root / "data" / "stg4", fs::copy_options::recursive);
        fs::copy(fs::path(TARNWICK_FIXTURES) / "dialogs" / "rpl4", root / "user_data" / "rpl4", fs::copy_options::recursive);
        tw_test::TakeBoxes();
    }
    void TearDown() override
    {
        SetDialogScript({});
        UnhookKeyboard();
        DialogServices = {};
    }
    // The chooser is the nested dialog; act runs on its first pass.
    LRESULT Run(int32_t nMode, std::string& path, std::function<void(HDLG)> act) { return Run(nMode, &path, act); }
    LRESULT Run(int32_t nMode, std::string* pPath, std::function<void(HDLG)> act)
    {
        SetDialogScript([&, act](HDLG h, int nPass) {
            if (nPass == 0 && HasDlgItem(h, kList)) {
                vList.clear();
                for (int i = 0; i < GetListCount(h, kList); ++i) vList.push_back(GetListText(h, kList, i));
                strCaption = GetDialogCaption(h);
                strName = GetDlgItemText(h, kName);
                act(h);
            }
            if (nPass > 50) EndDialog(h, -99);
        });
        cFileDialog dlg(104, nullptr, 1, &WindowList, pPath, nMode);
        return dlg.DoModal(0);
    }
    tw_test::cTempGameFolder folder;
    std::vector<std::string> vList;
    std::string strCaption, strName;
};
} // namespace

TEST_F(FileDialogTest, StageChooserListsStagesAndReplaysAndReturnsTheChosenPath)
{
    std::string path;
    std::vector<int> vFocus;
    LRESULT r = Run(0, path, [&](HDLG h) {
        // From the name box Tab goes on through the buttons to the list.
        vFocus.push_back(GetDlgFocus(h));
        for (int i = 0; i < 3; ++i) {
            PressKey(h, VK_TAB);
            vFocus.push_back(GetDlgFocus(h));
        }
        PressKey(h, VK_DOWN); // the folder above
        PressKey(h, VK_DOWN); // old_ver
        PressKey(h, VK_DOWN); // Alpha
        PressKey(h, VK_DOWN); // beta
        PressKey(h, VK_RETURN);
    });
    EXPECT_EQ(vFocus, (std::vector<int>{kName, IDOK, IDCANCEL, kList}));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(path, "data\\stg4\\beta.STG4_833");
    // The folder above and the subfolder first, then the files the pattern
    // takes, in case-insensitive order; no text file.
    EXPECT_EQ(vList, (std::vector<std::string>{"[..]", "[old_ver]", "Alpha.stg4_834", "beta.STG4_833",
                                               "Gamma.rpl4_834", "\x83X\x83""e\x81[\x83W.stg4_834"}));
    EXPECT_EQ(strCaption, "\x83X\x83""e\x81[\x83W\x83t\x83@\x83""C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD");

    // A double click takes the Japanese name.
    DialogServices.GetEnglish = [] { return 1; };
    r = Run(0, path, [](HDLG h) {
        SetListSel(h, kList, 5);
        SetDlgItemText(h, kName, "\x83X\x83""e\x81[\x83W.stg4_834");
        SendDlgMessage(h, WM_COMMAND, (static_cast<WPARAM>(LBN_DBLCLK) << 16) | kList, 0);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(path, "data\\stg4\\\x83X\x83""e\x81[\x83W.stg4_834");
    EXPECT_EQ(strCaption, "load stage file");
}

// Both load choosers open with the focus in the name box, as the system's
// do: a name typed at once and Enter open that file. Typed text comes as
// UTF-8 and names the file in Shift-JIS.
TEST_F(FileDialogTest, ANameTypedAtOnceAndEnterOpenTheFile)
{
    struct {
        int32_t nMode;
        const char* szTyped;
        const char* szPath;
    } const kCases[] = {
        {0, "Alpha.stg4_834", "data\\stg4\\Alpha.stg4_834"},
        {0, "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.stg4_834", // ステージ
         "data\\stg4\\\x83X\x83""e\x81[\x83W.stg4_834"},
        {1, "old.rpl4_834", "user_data\\rpl4\\old.rpl4_834"},
    };
    for (const auto& c : kCases) {
        std::string path;
        int nFocus = -1;
        const LRESULT r = Run(c.nMode, path, [&](HDLG h) {
            nFocus = GetDlgFocus(h);
            InjectText(h, c.szTyped);
            PressKey(h, VK_RETURN);
        });
        EXPECT_EQ(nFocus, kName) << c.szPath;
        EXPECT_EQ(r, 1) << c.szPath;
        EXPECT_EQ(path, c.szPath);
    }
}

TEST_F(FileDialogTest, EscapeCancelsAndLeavesThePathEmpty)
{
    std::string path = "left over";
    EXPECT_EQ(Run(0, path, [](HDLG h) { PressKey(h, VK_ESCAPE); }), 0);
    EXPECT_EQ(path, "");
    EXPECT_EQ(Run(1, path, [](HDLG h) { PostDlgMessage(h, WM_CLOSE, 0, 0); }), 0);
    EXPECT_EQ(vList, (std::vector<std::string>{"[..]", "old.rpl4_834"}));
}

TEST_F(FileDialogTest, TypedNamesStayInTheListedFolderAndMustExistForLoading)
{
    std::string path;
    std::vector<std::string> vNames;
    LRESULT r = Run(0, path, [&](HDLG h) {
        for (const char* sz : {"..\\..\\System.ini", "old_ver\\Old.stg4_700", "/etc/passwd", "C:x", "missing.stg4_834"}) {
            SetDlgItemText(h, kName, sz);
            PressKey(h, VK_RETURN);
            if (!IsDialogRunning(h)) vNames.push_back(sz);
        }
        PressKey(h, VK_ESCAPE);
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(vNames.empty());
    EXPECT_EQ(tw_test::TakeBoxes().size(), 5u); // each refusal told
}

// Folders are stepped into and out of, by name or from the list, down to any
// depth and up to the game folder, never above it.
TEST_F(FileDialogTest, FoldersAreEnteredAndLeftInsideTheGameFolderOnly)
{
    auto list = [](HDLG h) {
        std::vector<std::string> v;
        for (int i = 0; i < GetListCount(h, kList); ++i) v.push_back(GetListText(h, kList, i));
        return v;
    };
    auto open = [&](HDLG h, const std::string& strEntry) {
        const std::vector<std::string> v = list(h);
        const auto it = std::find(v.begin(), v.end(), strEntry);
        ASSERT_NE(it, v.end()) << strEntry;
        SetListSel(h, kList, static_cast<int>(it - v.begin()));
        SendDlgMessage(h, WM_COMMAND, (static_cast<WPARAM>(LBN_DBLCLK) << 16) | kList, 0);
    };
    std::string path;
    std::vector<std::string> vOld, vTop, vFolders;
    int nBoxesAtTop = -1;
    LRESULT r = Run(0, path, [&](HDLG h) {
        SetDlgItemText(h, kName, "old_ver"); // a folder typed by name
        PressKey(h, VK_RETURN);
        vOld = list(h);
        vFolders.push_back(GetDlgItemText(h, 1090));
        for (int i = 0; i < 3; ++i) {
            SetDlgItemText(h, kName, "..");
            PressKey(h, VK_RETURN);
            vFolders.push_back(GetDlgItemText(h, 1090));
        }
        vTop = list(h);
        SetDlgItemText(h, kName, ".."); // above the game folder: not a name
        PressKey(h, VK_RETURN);
        nBoxesAtTop = static_cast<int>(tw_test::TakeBoxes().size());
        open(h, "[data]");
        open(h, "[stg4]");
        open(h, "[old_ver]");
        open(h, "Old.stg4_700");
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(path, "data\\stg4\\old_ver\\Old.stg4_700");
    EXPECT_EQ(vOld, (std::vector<std::string>{"[..]", "Old.stg4_700"}));
    EXPECT_EQ(vFolders, (std::vector<std::string>{"data\\stg4\\old_ver\\", "data\\stg4\\", "data\\", ".\\"}));
    // The game folder: its folders, nothing above it.
    EXPECT_NE(std::find(vTop.begin(), vTop.end(), "[data]"), vTop.end());
    EXPECT_NE(std::find(vTop.begin(), vTop.end(), "[user_data]"), vTop.end());
    EXPECT_EQ(std::find(vTop.begin(), vTop.end(), "[..]"), vTop.end());
    EXPECT_EQ(nBoxesAtTop, 1);
}

TEST_F(FileDialogTest, SavingANewReplayTakesTheDefaultExtensionAndAnExistingOneAsksFirst)
{
    std::string path = "user_data\\rpl4\\stage__2026__01_02__03_04.rpl4_834";
    std::string strOffered;
    LRESULT r = Run(2, path, [&](HDLG h) {
        strOffered = GetDlgItemText(h, kName);
        SetDlgItemText(h, kName, "mine");
        PressKey(h, VK_RETURN);
    });
    EXPECT_EQ(strOffered, "stage__2026__01_02__03_04.rpl4_834");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(path, "user_data\\rpl4\\mine.rpl4_834"); // a new file: "must exist" does not apply
    EXPECT_EQ(strCaption, "\x83\x8A\x83v\x83\x8C\x83""C\x83t\x83@\x83""C\x83\x8B\x82\xCC\x95\xDB\x91\xB6");

    tw_test::QueueBoxAnswer(IDNO);
    bool bOpenAfterNo = false;
    r = Run(2, path, [&](HDLG h) {
        SetDlgItemText(h, kName, "OLD.rpl4_834");
        PressKey(h, VK_RETURN);
        bOpenAfterNo = IsDialogRunning(h);
        PressKey(h, VK_RETURN); // Yes this time
    });
    EXPECT_TRUE(bOpenAfterNo);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(path, "user_data\\rpl4\\OLD.rpl4_834");
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].nType & 0xF, MB_YESNO);

    // Cancelled: the suggested name stays.
    path = "user_data\\rpl4\\keep.rpl4_834";
    EXPECT_EQ(Run(2, path, [](HDLG h) { PressKey(h, VK_ESCAPE); }), 0);
    EXPECT_EQ(path, "user_data\\rpl4\\keep.rpl4_834");
}

// A suggested name longer than the 260-byte path buffer is offered cut to
// its first 259 bytes, and that is what a cancel leaves.
TEST_F(FileDialogTest, ASuggestedNameTooLongForThePathIsCut)
{
    std::string path(300, 'a');
    EXPECT_EQ(Run(2, path, [](HDLG h) { PressKey(h, VK_ESCAPE); }), 0);
    EXPECT_EQ(path, std::string(259, 'a'));
}

// A chooser given no string to fill runs and ends as ever, in every mode.
TEST_F(FileDialogTest, AChooserWithoutATargetAssignsNothing)
{
    for (int32_t nMode : {0, 1, 2}) EXPECT_EQ(Run(nMode, nullptr, [](HDLG h) { PressKey(h, VK_ESCAPE); }), 0) << nMode;
}

// Once its dialog is gone a dialog procedure reaches nothing: a late message
// is answered 0.
TEST(DialogProcedure, AnswersNothingOnceItsDialogIsGone)
{
    std::string text;
    delete new cFileDialog(104, nullptr, 1, &WindowList, &text, 0);
    EXPECT_EQ(cFileDialog::DlgProc(nullptr, WM_COMMAND, 0, 0), 0);
    delete new cNameEntryDialog(102, nullptr, 1, &WindowList, &text);
    EXPECT_EQ(cNameEntryDialog::DlgProc(nullptr, WM_COMMAND, 0, 0), 0);
}

TEST(FilePattern, Matches)
{
    struct {
        const char* szName;
        const char* szPattern;
        bool bWant;
    } cases[] = {
        {"A.STG4_834", "*.stg4_*;*.rpl4_*", true},
        {"x.rpl4_834", "*.stg4_*;*.rpl4_*", true},
        {"a.stg4", "*.stg4_*", false},
        {"a.stg4_834.txt", "*.stg4_*", true},
        {"README", "*.*", true},
        {"ab", "a?", true},
        {"abc", "a?", false},
        {"\x83X.STG4_1", "*.stg4_?", true},
    };
    for (auto& c : cases) EXPECT_EQ(MatchFilePattern(c.szName, c.szPattern), c.bWant) << c.szName << " " << c.szPattern;
}
