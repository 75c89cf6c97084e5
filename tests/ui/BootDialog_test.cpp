// The start-up dialog and "user_data\Boot.dat", scripted headless.
#include "ui/BootDialog.h"

#include "platform/dialog.h"
#include "platform/fs.h"
#include "support/TestEnv.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace platform;

namespace {
std::string ReadFixture(const char* szName)
{
    std::ifstream f(std::string(TARNWICK_FIXTURES) + "/dialogs/" + szName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class BootDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        BootData.m_nDrawMode = 1;
        BootData.m_bNoAsk = 0;
        CreateDirectory("user_data");
    }
    void TearDown() override
    {
        SetDialogScript({});
        UnhookKeyboard();
        DialogServices = {};
    }
    // Counts the dialogs shown; act runs on the first pass of each.
    void Script(std::function<void(HDLG)> act)
    {
        SetDialogScript([this, act](HDLG h, int nPass) {
            if (nPass == 0) {
                ++nShown;
                act(h);
            }
            if (nPass > 50) EndDialog(h, -99);
        });
    }
    tw_test::cTempGameFolder folder;
    int nShown = 0;
};
} // namespace

TEST_F(BootDialogTest, ChoosingDirectDrawAndNotAskingAgainWritesTheFileAndSkipsTheNextStart)
{
    int nD3D = -1, nDD = -1, nNoAsk = -1;
    Script([&](HDLG h) {
        nD3D = IsDlgButtonChecked(h, 1002);
        nDD = IsDlgButtonChecked(h, 1003);
        nNoAsk = IsDlgButtonChecked(h, 1004);
        ClickDlgItem(h, 1003);
        PressKey(h, VK_SPACE); // the focus went to the radio button: Space keeps it checked
        ClickDlgItem(h, 1004);
        PressKey(h, VK_RETURN); // the default button, "ゲーム開始"
    });
    EXPECT_EQ(ChooseDrawMode(), 0);
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(nD3D, 1); // no file: Direct3D, box clear
    EXPECT_EQ(nDD, 0);
    EXPECT_EQ(nNoAsk, 0);
    EXPECT_EQ(folder.ReadFile("user_data/Boot.dat"), ReadFixture("Boot_DirectDraw_NoAsk.dat"));

    // The next start reads the file and does not ask.
    BootData.m_nDrawMode = 1;
    BootData.m_bNoAsk = 0;
    EXPECT_EQ(ChooseDrawMode(), 0);
    EXPECT_EQ(nShown, 1);
}

TEST_F(BootDialogTest, OnlyDirect3DTwoOrMoreAsks)
{
    folder.WriteFile("user_data/Boot.dat", ReadFixture("Boot_DirectDraw_NoAsk.dat"));
    BootData.m_bNoAsk = 0;
    Script([](HDLG h) { ClickDlgItem(h, 1000); });
    struct {
        int32_t nIni, nWant;
    } cases[] = {{0, 0}, {1, 1}};
    for (auto& c : cases) {
        int32_t n = c.nIni;
        EXPECT_TRUE(ApplyStartupDrawMode(n));
        EXPECT_EQ(n, c.nWant);
    }
    EXPECT_EQ(BootData.m_bNoAsk, 0); // the file was not read
    RemoveFile("user_data\\Boot.dat");
    int32_t n = 2;
    EXPECT_TRUE(ApplyStartupDrawMode(n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(nShown, 1);
}

// A choice file of a newer data version is refused: the defaults (Direct3D,
// ask) stand, as they do for no file; the same choice of version 834 is read.
TEST_F(BootDialogTest, ChoiceFileOfANewerDataVersionIsRefusedAndTheDefaultsUsed)
{
    auto BootFile = [](char cVersionLow) {
        // {version, member count 2, DirectDraw 0, do not ask 1, string count 0}
        return std::string{cVersionLow, '\x03', 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    };
    int nD3D = -1, nNoAsk = -1;
    Script([&](HDLG h) {
        nD3D = IsDlgButtonChecked(h, 1002);
        nNoAsk = IsDlgButtonChecked(h, 1004);
        ClickDlgItem(h, 1001);
    });
    folder.WriteFile("user_data/Boot.dat", BootFile('\x43')); // 835
    EXPECT_EQ(ChooseDrawMode(), -1);
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(nD3D, 1);
    EXPECT_EQ(nNoAsk, 0);
    EXPECT_EQ(BootData.m_nDrawMode, 1);
    EXPECT_EQ(BootData.m_bNoAsk, 0);

    folder.WriteFile("user_data/Boot.dat", BootFile('\x42')); // 834
    EXPECT_EQ(ChooseDrawMode(), 0);
    EXPECT_EQ(nShown, 1); // not asked
}

TEST_F(BootDialogTest, StopWritesNothingAndEscapeIsIgnored)
{
    bool bOpenAfterEscape = false;
    Script([&](HDLG h) {
        PressKey(h, VK_ESCAPE);
        bOpenAfterEscape = IsDialogRunning(h) && GetDlgProp(h, "cHook") != nullptr;
        ClickDlgItem(h, 1001); // "ゲーム中止"
    });
    EXPECT_EQ(ChooseDrawMode(), -1);
    EXPECT_TRUE(bOpenAfterEscape);
    EXPECT_FALSE(folder.Exists("user_data/Boot.dat"));
}

TEST_F(BootDialogTest, StoredChoiceIsShownAndAnUnwritableFolderStillStarts)
{
    folder.WriteFile("user_data/Boot.dat", std::string("\x42\x03\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20));
    int nDD = -1;
    Script([&](HDLG h) {
        nDD = IsDlgButtonChecked(h, 1003);
        ClickDlgItem(h, 1000);
    });
    EXPECT_EQ(ChooseDrawMode(), 0);
    EXPECT_EQ(nDD, 1);

    // No "user_data" folder: the save fails silently and the choice still holds.
    RemoveTree("user_data");
    BootData.m_nDrawMode = 1;
    Script([&](HDLG h) { ClickDlgItem(h, 1000); });
    EXPECT_EQ(ChooseDrawMode(), 1);
    EXPECT_FALSE(folder.Exists("user_data/Boot.dat"));
}

TEST_F(BootDialogTest, LabelsPlaceAndCaption)
{
    DialogServices.GetGameTitle = [] { return std::string("\x83Q\x81[\x83\x80"); }; // ゲーム
    struct tSeen {
        std::string s1006, s1000, s1001, s1005, s1004, s1002, s1003, strCaption;
        tRect rc;
    };
    auto look = [&](tSeen& seen) {
        Script([&](HDLG h) {
            seen = {GetDlgItemText(h, 1006), GetDlgItemText(h, 1000), GetDlgItemText(h, 1001),
                    GetDlgItemText(h, 1005), GetDlgItemText(h, 1004), GetDlgItemText(h, 1002),
                    GetDlgItemText(h, 1003), GetDialogCaption(h), {}};
            GetDialogRect(h, seen.rc);
            ClickDlgItem(h, 1001);
        });
        ChooseDrawMode();
    };
    tSeen ja, en;
    look(ja);
    DialogServices.GetEnglish = [] { return 1; };
    look(en);
    EXPECT_EQ(ja.s1006, "\x95`\x89\xE6\x83\x82\x81[\x83h");
    EXPECT_EQ(ja.s1000, "\x83Q\x81[\x83\x80\x8AJ\x8En");
    EXPECT_EQ(ja.strCaption, "\x83Q\x81[\x83\x80");
    // The main window's centre less half the dialog: (133, 104) in the game frame.
    EXPECT_EQ(ja.rc.x, 133);
    EXPECT_EQ(ja.rc.y, 104);
    EXPECT_EQ(en.s1006, "Drawing mode");
    EXPECT_EQ(en.s1000, "Start");
    EXPECT_EQ(en.s1001, "Cancel");
    EXPECT_EQ(en.s1005, "Configure the detail settings at \"System.ini\".");
    EXPECT_EQ(en.s1004, "Do not ask this dialog again");
    EXPECT_EQ(en.s1002, "Direct3D");
    EXPECT_EQ(en.s1003, "DirectDraw");
}
