// Window layout, the dialog framework, the keyboard hook, the edit box's
// reflow and the name-entry dialog, run headless through scripted dialogs.
#include "ui/Dialog.h"
#include "ui/EditCtrl.h"
#include "ui/FileDialog.h"
#include "ui/NameEntryDialog.h"

#include "platform/dialog.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {
class cStubDrawer : public cDialogTextDrawer {
public:
    int LineHeight() override { return 12; }
    int Measure(std::string_view s) override { return 6 * static_cast<int>(s.size()); }
    void Draw(tPixels&, int, int, std::string_view, uint32_t) override {}
};

// Keys that reach a control's OnKey.
class cKeyCtrl : public cControl {
public:
    void OnKey(WPARAM wParam, LPARAM, int32_t) override { vKeys.push_back(static_cast<uint32_t>(wParam)); }
    std::vector<uint32_t> vKeys;
};

// A dialog with one edit box (id 1003) and two radio buttons bound to one value.
class cTestDialog : public cDialog {
public:
    explicit cTestDialog(const EDITDESC& desc) : m_Desc(desc)
    {
        Setup(900, nullptr, 1, &WindowList);
        s_pInstance = this;
        m_pfnDlgProc = [](HDLG h, uint32_t m, WPARAM w, LPARAM l) { return s_pInstance->HandleMessage(h, m, w, l); };
        SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
        m_Template.cx = 200;
        m_Template.cy = 100;
        m_Template.vItems = {
            {1003, eDlgItem::Edit, 10, 10, 150, 14, "", kItemTabStop},
            {1010, eDlgItem::RadioButton, 10, 40, 40, 10, "A", kItemTabStop | kItemGroup},
            {1011, eDlgItem::RadioButton, 60, 40, 40, 10, "B", kItemTabStop},
            {1000, eDlgItem::DefPushButton, 10, 70, 50, 15, "OK", kItemTabStop},
        };
    }
    ~cTestDialog() override { s_pInstance = nullptr; }
    LRESULT HandleMessage(HDLG h, uint32_t m, WPARAM w, LPARAM l) override { return HandleDialogMessage(h, m, w, l); }
    void OnInitDialog(WPARAM w, LPARAM l) override
    {
        cDialog::OnInitDialog(w, l);
        m_Edit.Attach(this, m_Desc);
        m_vControls.push_back(&m_Edit);
        m_RadioA.Bind(this, 1010);
        m_RadioA.m_pValue = &m_nChoice;
        m_RadioA.m_nValue = 5;
        m_RadioB.Bind(this, 1011);
        m_RadioB.m_pValue = &m_nChoice;
        m_RadioB.m_nValue = 9;
        m_Keys.Bind(this, 1000);
        m_vControls.push_back(&m_RadioA);
        m_vControls.push_back(&m_RadioB);
        m_vControls.push_back(&m_Keys);
        UpdateControls();
        SetDlgFocus(m_hWnd, 1003);
    }
    void OnCommand(WPARAM w, LPARAM l) override
    {
        if (!PreCommand(w)) return;
        cDialog::OnCommand(w, l);
        if ((w & 0xFFFF) == 1000) {
            ReadControls();
            End(1);
        }
    }

    static cTestDialog* s_pInstance;
    EDITDESC m_Desc;
    cEditCtrl m_Edit;
    cRadioCtrl m_RadioA, m_RadioB;
    cKeyCtrl m_Keys;
    int32_t m_nChoice = 9;
};
cTestDialog* cTestDialog::s_pInstance = nullptr;

class AppDialogTest : public testing::Test {
protected:
    void SetUp() override { SetDialogTextDrawer(std::make_shared<cStubDrawer>()); }
    void TearDown() override
    {
        SetDialogScript({});
        SetDialogTextDrawer(nullptr);
        UnhookKeyboard();
        DialogServices = {};
    }
    // The script runs its steps on the first pass; after 50 passes the dialog is given up.
    static void Script(std::function<void(HDLG)> act)
    {
        SetDialogScript([act](HDLG h, int nPass) {
            if (nPass == 0) act(h);
            if (nPass > 50) EndDialog(h, -99);
        });
    }
};

EDITDESC Desc(std::string* p, int32_t nMaxLen, int32_t nLineLen, int32_t nMaxLines, int32_t bMulti)
{
    EDITDESC d;
    d.nId = 1003;
    d.pValue = p;
    d.nMaxLen = nMaxLen;
    d.nLineLen = nLineLen;
    d.nMaxLines = nMaxLines;
    d.bMultiByte = bMulti;
    return d;
}
} // namespace

TEST(WindowLayout, FrameAndPlacement)
{
    cWindow w;
    w.SetLayout(640, 480, 100, 100, 640, 480, WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 0, 0, 0);
    // Thick-frame sizes on all four sides and the caption once.
    EXPECT_EQ(w.m_nBorderL, GetSystemMetric(SM_CXFRAME));
    EXPECT_EQ(w.m_nBorderT, GetSystemMetric(SM_CYCAPTION) + GetSystemMetric(SM_CYFRAME));
    EXPECT_EQ(w.m_rcOuter.Width(), 640 + 2 * GetSystemMetric(SM_CXFRAME));
    tMinMaxInfo mmi;
    w.GetMinMaxInfo(&mmi);
    EXPECT_EQ(mmi.nMinTrackX, 100 + w.m_nBorderW);
    EXPECT_EQ(mmi.nMaxTrackY, 480 + w.m_nBorderH);
    w.SetClientSize(300, 200);
    EXPECT_EQ(w.m_rcClient.Width(), 300);
    EXPECT_EQ(w.m_rcClient.Height(), 200);

    cWindow d;
    d.SetLayout(100, 50, 0, 0, 640, 480, WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 0);
    struct {
        int32_t x, y, wantX, wantY;
    } cases[] = {
        {-1000, 20, 0, 0},                        // one coordinate unset: no move
        {-5, 30, 0, 30},                          // left of the screen
        {640 - d.m_rcOuter.Width(), 0, 640 - d.m_rcOuter.Width(), 0}, // right edge exactly: same place
        {600, 470, 640 - d.m_rcOuter.Width(), 480 - d.m_rcOuter.Height()},
    };
    for (auto& c : cases) {
        d.m_ptPos[0] = d.m_ptPos[1] = 0;
        d.m_nPosX = c.x;
        d.m_nPosY = c.y;
        d.ApplyPosition();
        EXPECT_EQ(d.m_ptPos[0], c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(d.m_ptPos[1], c.wantY) << c.x << "," << c.y;
    }
}

TEST(WindowLayout, ACommandArrivingWhileAnotherIsHandledIsNotDispatched)
{
    // A box inside OnCommand lets a second command in before the first returns.
    struct cNested : cWindow {
        int nCommands = 0;
        LRESULT nInner = -1;
        void OnCommand(WPARAM, LPARAM) override
        {
            if (++nCommands == 1) nInner = WindowProc(nullptr, WM_COMMAND, 2, 0);
        }
    } w;
    EXPECT_EQ(w.WindowProc(nullptr, WM_COMMAND, 1, 0), 1);
    EXPECT_EQ(w.nInner, 0);
    EXPECT_EQ(w.nCommands, 1);
    // Once the first has returned the next one is dispatched.
    EXPECT_EQ(w.WindowProc(nullptr, WM_COMMAND, 3, 0), 1);
    EXPECT_EQ(w.nCommands, 2);
}

TEST_F(AppDialogTest, OneLineThreeCharacterBoxRefusesTheFourth)
{
    struct {
        const char* szTyped; // UTF-8
        const char* szWant;  // Shift-JIS
        int nCaret;
    } cases[] = {
        {"ABCD", "ABC", 3},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88", "\x82\xA0\x82\xA2\x82\xA4", 6}, // あいうえ -> あいう
        {"A\xE3\x81\x82" "BC", "A\x82\xA0" "B", 4},
    };
    for (auto& c : cases) {
        std::string name;
        cTestDialog dlg(Desc(&name, 4, 3, 1, 1));
        std::string shown;
        int s = -1, e = -1;
        Script([&](HDLG h) {
            // Typed one character at a time, as a player would.
            std::string u = c.szTyped;
            for (size_t i = 0; i < u.size();) {
                size_t n = (static_cast<uint8_t>(u[i]) >= 0xE0) ? 3 : 1;
                InjectText(h, u.substr(i, n));
                i += n;
            }
            shown = GetDlgItemText(h, 1003);
            GetEditSel(h, 1003, s, e);
            PressKey(h, VK_RETURN);
        });
        EXPECT_EQ(dlg.DoModal(0), 1);
        EXPECT_EQ(shown, c.szWant);
        EXPECT_EQ(s, c.nCaret);
        EXPECT_EQ(e, c.nCaret);
        EXPECT_EQ(name, c.szWant);
    }
}

TEST_F(AppDialogTest, ReflowOfLongLinesAndProgramValues)
{
    // A program value longer than one line is shown cut to the line length
    // (by at most one line's worth of bytes).
    {
        std::string v = "ABCDEF";
        cTestDialog dlg(Desc(&v, 0, 3, 1, 0));
        std::string shown;
        Script([&](HDLG h) {
            shown = GetDlgItemText(h, 1003);
            EndDialog(h, 0);
        });
        dlg.DoModal(0);
        EXPECT_EQ(shown, "ABC");
    }
    // 1500 single-byte characters in a box of 1024: broken after the 1024th.
    {
        std::string v(1500, 'x');
        cTestDialog dlg(Desc(&v, 5000, 0, 0, 0));
        std::string shown;
        Script([&](HDLG h) {
            shown = GetDlgItemText(h, 1003);
            EndDialog(h, 0);
        });
        dlg.DoModal(0);
        EXPECT_EQ(shown, std::string(1024, 'x') + "\r\n" + std::string(476, 'x'));
    }
    // 3000 characters: the removal stops at 1024 bytes.
    {
        std::string v(3000, 'y');
        cTestDialog dlg(Desc(&v, 5120, 0, 0, 0));
        std::string shown;
        Script([&](HDLG h) {
            shown = GetDlgItemText(h, 1003);
            EndDialog(h, 0);
        });
        dlg.DoModal(0);
        ASSERT_GE(shown.size(), 1978u);
        EXPECT_EQ(shown.substr(0, 1978), std::string(1976, 'y') + "\r\n");
    }
}

TEST_F(AppDialogTest, BackspaceJoinIsRefusedOntoAFullLine)
{
    for (bool bFull : {true, false}) {
        std::string v = bFull ? "ABC\r\nDE" : "AB\r\nDE";
        cTestDialog dlg(Desc(&v, 0, 3, 4, 0));
        std::string shown;
        Script([&](HDLG h) {
            int n = static_cast<int>(GetDlgItemText(h, 1003).find('D'));
            SetEditSel(h, 1003, n, n);
            PressKey(h, VK_BACK);
            shown = GetDlgItemText(h, 1003);
            EndDialog(h, 0);
        });
        dlg.DoModal(0);
        // Joined "ABDE" wraps again after three characters.
        EXPECT_EQ(shown, bFull ? "ABC\r\nDE" : "ABD\r\nE") << bFull;
    }
}

TEST_F(AppDialogTest, KeyboardHookPostsKeysToTheDialog)
{
    std::string v;
    cTestDialog dlg(Desc(&v, 0, 0, 0, 0));
    std::vector<uint32_t> vAfterF5, vAfterTab, vComposing;
    SetDialogScript([&](HDLG h, int nPass) {
        if (nPass == 0) PressKey(h, VK_F1 + 4); // F5: UM_DLG_KEY, sent on as WM_KEYDOWN
        if (nPass == 1) {
            vAfterF5 = dlg.m_Keys.vKeys;
            dlg.m_Keys.vKeys.clear();
            PressKey(h, VK_TAB);
        }
        if (nPass == 2) {
            vAfterTab = dlg.m_Keys.vKeys;
            SetDlgFocus(h, 1003);
            InjectComposition(h, "\xE3\x81\x8B");
            PressKey(h, VK_RETURN);
        }
        if (nPass == 3) {
            vComposing = dlg.m_Keys.vKeys;
            InjectComposition(h, "");
            PressKey(h, VK_RETURN);
        }
        if (nPass > 50) EndDialog(h, -99);
    });
    EXPECT_EQ(dlg.DoModal(0), 1);
    EXPECT_EQ(vAfterF5, std::vector<uint32_t>{VK_F1 + 4});
    EXPECT_TRUE(vAfterTab.empty());
    EXPECT_TRUE(vComposing.empty());
}

TEST_F(AppDialogTest, RadioGroupReadsTheCheckedValueAndAnOpenDialogIsNotOpenedTwice)
{
    std::string v;
    cTestDialog dlg(Desc(&v, 0, 0, 0, 0));
    int nChecked = -1;
    LRESULT nAgain = -1;
    Script([&](HDLG h) {
        nChecked = IsDlgButtonChecked(h, 1011); // from the bound value 9
        nAgain = dlg.DoModal(0);
        ClickDlgItem(h, 1010);
        PressKey(h, VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(0), 1);
    EXPECT_EQ(nChecked, 1);
    EXPECT_EQ(nAgain, 0);
    EXPECT_EQ(dlg.m_nChoice, 5);
}

TEST_F(AppDialogTest, ModalFrameSuspendsAndResumesTheWorkers)
{
    std::vector<std::string> vCalls;
    DialogServices.SuspendWorkers = [&] { vCalls.push_back("suspend"); };
    DialogServices.ResumeWorkers = [&] { vCalls.push_back("resume"); };
    std::string v;
    cTestDialog dlg(Desc(&v, 0, 0, 0, 0));
    Script([&](HDLG h) {
        vCalls.push_back("dialog");
        PressKey(h, VK_RETURN);
    });
    EXPECT_EQ(RunModalDialog(&dlg), 1);
    EXPECT_EQ(vCalls, (std::vector<std::string>{"suspend", "dialog", "resume"}));
}

TEST_F(AppDialogTest, NameEntryKeepsThreeCharactersAndOnlyOkStoresThem)
{
    struct {
        const char* szOld;
        std::function<void(HDLG)> act;
        LRESULT nWant;
        const char* szWant;
    } cases[] = {
        // The old name is selected, so typing replaces it; the fourth character is refused.
        {"XYZ", [](HDLG h) { InjectText(h, "A"); InjectText(h, "B"); InjectText(h, "C"); InjectText(h, "D"); PressKey(h, VK_RETURN); }, 1, "ABC"},
        {"XYZ", [](HDLG h) { InjectText(h, "\xE3\x81\x82"); ClickDlgItem(h, 1000); }, 1, "\x82\xA0"},
        // Escape matches no button of the dialog; closing keeps the old name.
        {"XYZ", [](HDLG h) { PressKey(h, VK_ESCAPE); InjectText(h, "Q"); PostDlgMessage(h, WM_CLOSE, 0, 0); }, 0, "XYZ"},
        {"XYZ", [](HDLG h) { PressKey(h, VK_BACK); PressKey(h, VK_RETURN); }, 1, ""},
        // Three characters, a two-byte character counted once (as the box counts
        // them); the fourth is refused whole, never half of it.
        {"XYZ", [](HDLG h) { InjectText(h, "AB"); InjectText(h, "\xE3\x81\x82"); PressKey(h, VK_RETURN); }, 1, "AB\x82\xA0"},
        {"XYZ", [](HDLG h) { InjectText(h, "A"); InjectText(h, "\xE3\x81\x82"); InjectText(h, "B"); InjectText(h, "C"); PressKey(h, VK_RETURN); }, 1, "A\x82\xA0" "B"},
        {"XYZ", [](HDLG h) { InjectText(h, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88"); PressKey(h, VK_RETURN); }, 1, "\x82\xA0\x82\xA2\x82\xA4"},
        // Input-method composition: Enter while composing belongs to the input
        // method; the committed text goes in, then Enter is OK.
        {"XYZ", [](HDLG h) { InjectComposition(h, "\xE3\x81\x82"); PressKey(h, VK_RETURN); InjectComposition(h, "");
                             InjectText(h, "\xE3\x81\x82"); PressKey(h, VK_RETURN); }, 1, "\x82\xA0"},
    };
    for (auto& c : cases) {
        std::string name = c.szOld;
        cNameEntryDialog dlg(102, nullptr, 1, &WindowList, &name);
        Script(c.act);
        EXPECT_EQ(dlg.DoModal(0), c.nWant);
        EXPECT_EQ(name, c.szWant);
    }
}

TEST_F(AppDialogTest, NameEntryLabelInEnglish)
{
    for (int32_t nEnglish : {0, 1}) {
        DialogServices.GetEnglish = [nEnglish] { return nEnglish; };
        std::string name, label;
        tRect rc;
        cNameEntryDialog dlg(102, nullptr, 1, &WindowList, &name);
        Script([&](HDLG h) {
            label = GetDlgItemText(h, 1007);
            GetDialogRect(h, rc);
            EndDialog(h, 0);
        });
        dlg.DoModal(0);
        EXPECT_EQ(label, nEnglish ? "     Name" : "\x93o\x98^\x96\xBC(3\x95\xB6\x8E\x9A\x82\xDC\x82\xC5)");
        EXPECT_EQ(rc.x, 240);
        EXPECT_EQ(rc.y, 220);
    }
}

TEST_F(AppDialogTest, DialogsDestroyedWithTheirWindowOpenLeaveTheOwnerList)
{
    // A window object takes its window from the messages its procedure sees,
    // so a dialog object handed a message of a running dialog window is
    // destroyed with that window open: it ends the window with 0 and leaves
    // the owner list, and one missing from the list says so in a box.
    const std::string kFailed =
        "\x83\x45\x83\x43\x83\x93\x83\x68\x83\x45\x82\xCC\x94\x6A\x8A\xFC\x82\xC9\x8E\xB8\x94\x73\x81\x49"; // ウインドウの破棄に失敗！
    struct {
        bool bFileDialog;
        bool bListed;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        tw_test::TakeBoxes();
        std::string text;
        Script([&](HDLG h) {
            cDialog* pDialog = nullptr;
            if (c.bFileDialog) pDialog = new cFileDialog(104, nullptr, 1, &WindowList, &text, 0);
            else pDialog = new cNameEntryDialog(102, nullptr, 1, &WindowList, &text);
            pDialog->HandleMessage(h, WM_MOVE, 0, 0);
            if (c.bListed) WindowList.m_vWindows.push_back(pDialog);
            delete pDialog;
        });
        tDlgTemplate host;
        host.cx = 50;
        host.cy = 20;
        EXPECT_EQ(DialogBox(host, [](HDLG, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; }, 0), 0)
            << c.bFileDialog << c.bListed;
        EXPECT_TRUE(WindowList.m_vWindows.empty()) << c.bFileDialog << c.bListed;
        const std::vector<tw_test::tBox> vBoxes = tw_test::TakeBoxes();
        ASSERT_EQ(vBoxes.size(), c.bListed ? 0u : 1u) << c.bFileDialog << c.bListed;
        if (!c.bListed) {
            EXPECT_EQ(vBoxes[0].strText, kFailed);
            EXPECT_EQ(vBoxes[0].strCaption, "\x83\x47\x83\x89\x81\x5B"); // エラー
        }
        WindowList.m_vWindows.clear();
    }

    // Run and destroyed as the window's requests do: the window is gone by
    // then, so nothing is ended or reported.
    tw_test::TakeBoxes();
    std::string name = "abc";
    auto* pDialog = new cNameEntryDialog(102, nullptr, 1, &WindowList, &name);
    Script([](HDLG h) { EndDialog(h, 0); });
    EXPECT_EQ(pDialog->DoModal(0), 0);
    delete pDialog;
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}
