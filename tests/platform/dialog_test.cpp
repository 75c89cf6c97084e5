// The in-window dialog manager: keys, text entry with a composition, mouse,
// items, nesting and the composed picture, driven headless by scripts.
#include "platform/dialog.h"

#include "platform/input.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {
// 6 pixels a byte, 12 high; keeps the texts it was asked to draw.
class cStubDrawer : public cDialogTextDrawer {
public:
    int LineHeight() override { return 12; }
    int Measure(std::string_view s) override { return 6 * static_cast<int>(s.size()); }
    void Draw(tPixels& dst, int x, int y, std::string_view s, uint32_t nRgb) override
    {
        vDrawn.emplace_back(s);
        dst.Fill(x, y + 11, x + Measure(s), y + 12, nRgb);
    }
    std::vector<std::string> vDrawn;
};

struct tCommand {
    int nId, nCode;
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        drawer = std::make_shared<cStubDrawer>();
        SetDialogTextDrawer(drawer);
        SetDialogHooks({});
    }
    void TearDown() override
    {
        SetDialogScript({});
        SetDialogTextDrawer(nullptr);
        SetKeyboardHook({});
    }

    static tDlgTemplate Template()
    {
        tDlgTemplate t;
        t.cx = 200;
        t.cy = 120;
        t.strCaption = "Test";
        t.vItems = {
            {10, eDlgItem::Edit, 10, 10, 80, 14, "", kItemTabStop},
            {20, eDlgItem::RadioButton, 10, 30, 40, 10, "A", kItemTabStop | kItemGroup},
            {21, eDlgItem::RadioButton, 60, 30, 40, 10, "B", kItemTabStop},
            {30, eDlgItem::CheckBox, 10, 45, 80, 10, "Check", kItemTabStop | kItemGroup},
            {40, eDlgItem::ListBox, 100, 10, 90, 50, "", kItemTabStop},
            {IDOK, eDlgItem::DefPushButton, 10, 90, 50, 15, "OK", kItemTabStop},
            {IDCANCEL, eDlgItem::PushButton, 70, 90, 50, 15, "Cancel", kItemTabStop},
        };
        return t;
    }

    // Runs the template: the procedure records commands, OK ends with 1 and
    // Cancel with 2; the script acts on pass 0 only and gives up after 50 passes.
    LRESULT Run(const std::function<void(HDLG)>& act, const tDlgTemplate& t = Template())
    {
        SetDialogScript([&](HDLG h, int nPass) {
            if (nPass == 0) act(h);
            if (nPass > 50) EndDialog(h, -99);
        });
        return DialogBox(t, [&](HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM) -> LRESULT {
            if (nMsg == WM_INITDIALOG) SetListItems(h, 40, {"one", "two", "three"});
            if (nMsg == WM_KEYDOWN) vKeys.push_back(static_cast<uint32_t>(wParam));
            if (nMsg != WM_COMMAND) return 0;
            vCommands.push_back({static_cast<int>(wParam & 0xFFFF), static_cast<int>(wParam >> 16)});
            if ((wParam & 0xFFFF) == IDOK) EndDialog(h, 1);
            if ((wParam & 0xFFFF) == IDCANCEL) EndDialog(h, 2);
            return 1;
        }, 0);
    }

    bool Got(int nId, int nCode) const
    {
        for (auto& c : vCommands)
            if (c.nId == nId && c.nCode == nCode) return true;
        return false;
    }

    std::shared_ptr<cStubDrawer> drawer;
    std::vector<tCommand> vCommands;
    std::vector<uint32_t> vKeys;
};
} // namespace

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    EXPECT_EQ(Run([](HDLG h) { PressKey(h, VK_RETURN); }), 1);
    EXPECT_EQ(Run([](HDLG h) { PressKey(h, VK_ESCAPE); }), 2);
    // Enter on a focused push button presses that button.
    EXPECT_EQ(Run([](HDLG h) {
                  SetDlgFocus(h, IDCANCEL);
                  PressKey(h, VK_RETURN);
              }),
              2);
}

TEST_F(DialogTest, TabWalksTheTabStopsAndEntersARadioGroupAtItsCheckedButton)
{
    std::vector<int> vFocus;
    Run([&](HDLG h) {
        CheckDlgButton(h, 21, 1);
        vFocus.push_back(GetDlgFocus(h));
        for (int i = 0; i < 5; ++i) {
            PressKey(h, VK_TAB);
            vFocus.push_back(GetDlgFocus(h));
        }
        InjectKey(h, VK_TAB, true, true); // Shift+Tab
        InjectKey(h, VK_TAB, false, true);
        vFocus.push_back(GetDlgFocus(h));
        EndDialog(h, 0);
    });
    EXPECT_EQ(vFocus, (std::vector<int>{10, 21, 30, 40, IDOK, IDCANCEL, IDOK}));
}

TEST_F(DialogTest, ArrowsMoveARadioGroupAndSpaceTicksACheckBox)
{
    int nA = -1, nB = -1, nCheck = -1;
    Run([&](HDLG h) {
        ClickDlgItem(h, 20);
        PressKey(h, VK_RIGHT);
        nA = IsDlgButtonChecked(h, 20);
        nB = IsDlgButtonChecked(h, 21);
        SetDlgFocus(h, 30);
        PressKey(h, VK_SPACE);
        nCheck = IsDlgButtonChecked(h, 30);
        EndDialog(h, 0);
    });
    EXPECT_EQ(nA, 0);
    EXPECT_EQ(nB, 1);
    EXPECT_EQ(nCheck, 1);
    EXPECT_TRUE(Got(21, BN_CLICKED));
    EXPECT_TRUE(Got(30, BN_CLICKED));
}

TEST_F(DialogTest, TypedTextIsShiftJisWithinTheByteLimitAndEditKeysWork)
{
    std::string strText, strLimited, strAfterBack, strOverLimit;
    int nStart = -1, nEnd = -1;
    Run([&](HDLG h) {
        SetDlgFocus(h, 10);
        InjectText(h, "a\xE3\x81\x82" "b"); // aあb
        strText = GetDlgItemText(h, 10);
        PressKey(h, VK_LEFT);
        PressKey(h, VK_BACK); // removes あ whole
        strAfterBack = GetDlgItemText(h, 10);
        GetEditSel(h, 10, nStart, nEnd);
        SetDlgItemText(h, 10, "");
        LimitEditText(h, 10, 5);
        InjectText(h, "xy\xE3\x81\x84\xE3\x81\x86"); // xyいう: 6 bytes, the second character does not fit
        strLimited = GetDlgItemText(h, 10);
        LimitEditText(h, 10, 2); // below the text already there
        SetEditSel(h, 10, 4, 4);
        InjectText(h, "z");
        strOverLimit = GetDlgItemText(h, 10);
        EndDialog(h, 0);
    });
    EXPECT_EQ(strText, "a\x82\xA0" "b");
    EXPECT_EQ(strAfterBack, "ab");
    EXPECT_EQ(nStart, 1);
    EXPECT_EQ(nEnd, 1);
    EXPECT_EQ(strLimited, "xy\x82\xA2");
    EXPECT_EQ(strOverLimit, "xy\x82\xA2");
    EXPECT_TRUE(Got(10, EN_UPDATE));
    EXPECT_TRUE(Got(10, EN_CHANGE));
}

TEST_F(DialogTest, EnterDuringACompositionEndsTheCompositionNotTheDialog)
{
    bool bComposing = false, bStillOpen = false;
    std::string strText;
    LRESULT r = Run([&](HDLG h) {
        SetDlgFocus(h, 10);
        InjectComposition(h, "\xE3\x81\x8B"); // か being composed
        bComposing = IsImeComposing(h);
        PressKey(h, VK_RETURN); // the input method commits...
        InjectText(h, "\xE5\xAE\xB6"); // ...家
        bStillOpen = IsDialogRunning(h);
        strText = GetDlgItemText(h, 10);
        PressKey(h, VK_RETURN);
    });
    EXPECT_TRUE(bComposing);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(strText, "\x89\xC6");
    EXPECT_EQ(r, 1);
}

TEST_F(DialogTest, GetDlgItemTextNeverCutsACharacterInHalf)
{
    std::string s3, s4;
    Run([&](HDLG h) {
        SetDlgItemText(h, 10, "a\x82\xA0\x82\xA2");
        GetDlgItemText(h, 10, s3, 3); // room for 2 bytes: "a" and half of あ
        GetDlgItemText(h, 10, s4, 4);
        EndDialog(h, 0);
    });
    EXPECT_EQ(s3, "a");
    EXPECT_EQ(s4, "a\x82\xA0");
}

TEST_F(DialogTest, ListBoxKeysAndDoubleClick)
{
    int nSel = -2;
    Run([&](HDLG h) {
        SetDlgFocus(h, 40);
        PressKey(h, VK_DOWN);
        PressKey(h, VK_DOWN);
        PressKey(h, VK_END);
        PressKey(h, VK_UP);
        nSel = GetListSel(h, 40);
        ClickDlgItem(h, 40, true); // the first row, twice
        EndDialog(h, 0);
    });
    EXPECT_EQ(nSel, 1);
    EXPECT_TRUE(Got(40, LBN_SELCHANGE));
    EXPECT_TRUE(Got(40, LBN_DBLCLK));
}

TEST_F(DialogTest, KeyboardHookSeesEveryKeyFirst)
{
    std::vector<std::pair<uint32_t, bool>> vSeen;
    SetKeyboardHook([&](uint32_t nVk, LPARAM lParam) {
        vSeen.emplace_back(nVk, (static_cast<uint32_t>(lParam) & 0x80000000u) != 0);
    });
    Run([](HDLG h) { PressKey(h, VK_F1 + 4); PressKey(h, VK_RETURN); });
    ASSERT_GE(vSeen.size(), 3u);
    EXPECT_EQ(vSeen[0], std::make_pair(VK_F1 + 4, false));
    EXPECT_EQ(vSeen[1], std::make_pair(VK_F1 + 4, true));
    EXPECT_EQ(vSeen[2], std::make_pair(VK_RETURN, false));
}

TEST_F(DialogTest, PostedMessagesReachTheProcedureOnTheNextPass)
{
    LRESULT r = Run([](HDLG h) { PostDlgMessage(h, WM_KEYDOWN, VK_F1, 0); });
    (void)r;
    EXPECT_EQ(vKeys, std::vector<uint32_t>{VK_F1});
}

TEST_F(DialogTest, WindowCloseReachesTheProcedure)
{
    bool bClose = false;
    SetDialogScript([](HDLG h, int nPass) {
        if (nPass == 0) PostDlgMessage(h, WM_CLOSE, 0, 0);
        if (nPass > 5) EndDialog(h, -99);
    });
    LRESULT r = DialogBox(Template(), [&](HDLG h, uint32_t nMsg, WPARAM, LPARAM) -> LRESULT {
        if (nMsg == WM_CLOSE) {
            bClose = true;
            EndDialog(h, 7);
        }
        return 0;
    }, 0);
    EXPECT_TRUE(bClose);
    EXPECT_EQ(r, 7);
}

TEST_F(DialogTest, TheComposedPictureDrawsOverTheGamesLastFrame)
{
    tDialogHooks hooks;
    int nPresented = 0;
    hooks.GetBackdrop = [](tPixels& p) {
        p.Create(640, 480, ePixelFormat::X8R8G8B8);
        p.Fill(0, 0, 640, 480, 0x123456);
        return true;
    };
    hooks.Present = [&](const tFrame& f) {
        EXPECT_EQ(f.nWidth, 640);
        EXPECT_EQ(f.nHeight, 480);
        ++nPresented;
        return true;
    };
    SetDialogHooks(hooks);
    tPixels pic;
    tRect rc;
    Run([&](HDLG h) {
        MoveDialog(h, 20, 30, 0, 0);
        GetDialogRect(h, rc);
        RenderDialog(h, pic);
        EndDialog(h, 0);
    });
    SetDialogHooks({});
    EXPECT_EQ(rc.nWidth, DluToPixelsX(200) + 6);
    EXPECT_EQ(rc.nHeight, DluToPixelsY(120) + 6 + GetSystemMetric(SM_CYCAPTION));
    ASSERT_EQ(pic.nWidth, 640);
    EXPECT_EQ(pic.Get(5, 5) & 0xFFFFFF, 0x123456u);             // the game shows around the dialog
    EXPECT_EQ(pic.Get(rc.x + rc.nWidth - 10, rc.y + rc.nHeight - 10) & 0xFFFFFF, 0xD4D0C8u); // dialog face
    EXPECT_GE(nPresented, 1);
    bool bCaption = false;
    for (auto& s : drawer->vDrawn) bCaption |= s == "Test";
    EXPECT_TRUE(bCaption);
}

TEST_F(DialogTest, ANestedDialogTakesTheKeysAndTheOuterOneGoesOn)
{
    LRESULT nInner = 0;
    int nDepth = 0;
    tDlgTemplate inner;
    inner.cx = 50;
    inner.cy = 30;
    inner.vItems = {{IDOK, eDlgItem::DefPushButton, 5, 5, 40, 14, "OK", kItemTabStop}};
    SetDialogScript([&](HDLG h, int nPass) {
        if (nPass > 50) EndDialog(h, -99);
        if (nPass != 0) return;
        PressKey(h, VK_RETURN);
    });
    LRESULT r = DialogBox(Template(), [&](HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM) -> LRESULT {
        if (nMsg == WM_INITDIALOG && nDepth == 0) {
            ++nDepth;
            nInner = DialogBox(inner, [](HDLG hi, uint32_t m, WPARAM w, LPARAM) -> LRESULT {
                if (m == WM_COMMAND && (w & 0xFFFF) == IDOK) EndDialog(hi, 5);
                return 0;
            }, 0);
            return 0;
        }
        if (nMsg == WM_COMMAND && (wParam & 0xFFFF) == IDOK) EndDialog(h, 1);
        return 0;
    }, 0);
    EXPECT_EQ(nInner, 5);
    EXPECT_EQ(r, 1);
}

TEST_F(DialogTest, SdlEventsFromThePumpDriveTheDialog)
{
    ASSERT_TRUE(test_input::StartHeadlessEvents());
    std::string strText;
    bool bComposingSeen = false;
    tRect rc;
    SetDialogScript([&](HDLG h, int nPass) {
        if (nPass == 0) {
            GetDialogRect(h, rc);
            SetDlgFocus(h, 10);
            PushTextInputEvent("\xE3\x81\x8B", true); // か being composed
            test_input::PushKey(40, 13, true);          // Enter goes to the input method
            test_input::PushKey(40, 13, false);
        }
        if (nPass == 1) {
            bComposingSeen = IsImeComposing(h);
            PushTextInputEvent("\xE5\xAE\xB6", false); // 家 committed
            // A click on the check box (client 15, 45 * 1.5 + 7), then Enter.
            PushMouseClickEvent(rc.x + 3 + 17, rc.y + 3 + 19 + 70, 1);
            test_input::PushKey(40, 13, true);
            test_input::PushKey(40, 13, false);
        }
        if (nPass == 2) strText = GetDlgItemText(h, 10);
        if (nPass > 50) EndDialog(h, -99);
    });
    LRESULT r = DialogBox(Template(), [&](HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM) -> LRESULT {
        if (nMsg == WM_COMMAND) {
            vCommands.push_back({static_cast<int>(wParam & 0xFFFF), static_cast<int>(wParam >> 16)});
            if ((wParam & 0xFFFF) == IDOK) {
                strText = GetDlgItemText(h, 10);
                EndDialog(h, IsDlgButtonChecked(h, 30) ? 11 : 10);
            }
        }
        return 0;
    }, 0);
    test_input::StopHeadlessEvents();
    EXPECT_TRUE(bComposingSeen);
    EXPECT_EQ(strText, "\x89\xC6");
    EXPECT_EQ(r, 11);
}

TEST_F(DialogTest, InWindowMessageBoxAnswers)
{
    struct {
        uint32_t nType;
        uint32_t nKey;
        int nWant;
    } cases[] = {
        {MB_OK, VK_RETURN, IDOK},   {MB_OK, VK_ESCAPE, IDOK},       {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNO, VK_RETURN, IDYES}, {MB_YESNO, VK_TAB, IDNO}, // Tab to "いいえ", then Enter
    };
    for (auto& c : cases) {
        std::vector<std::string> vDrawn;
        SetDialogScript([&](HDLG h, int nPass) {
            if (nPass == 0) {
                tPixels pic;
                drawer->vDrawn.clear();
                RenderDialog(h, pic);
                vDrawn = drawer->vDrawn;
                PressKey(h, c.nKey);
                if (c.nKey == VK_TAB) PressKey(h, VK_RETURN);
            }
            if (nPass > 5) EndDialog(h, -99);
        });
        EXPECT_EQ(ShowDialogMessageBox("line one\r\nline two", "Caption", c.nType), c.nWant) << c.nType << " " << c.nKey;
        EXPECT_NE(std::find(vDrawn.begin(), vDrawn.end(), "line two"), vDrawn.end());
    }
}

// The arrows step the focus through a box's row of buttons, round and round,
// as the dialog manager steps through a group; Return or Space then presses
// the button that has it.
TEST_F(DialogTest, ArrowsStepThroughABoxsButtons)
{
    const struct {
        uint32_t nType;
        std::vector<uint32_t> vKeys;
        int nWant;
    } cases[] = {
        {MB_YESNO, {VK_RIGHT, VK_RETURN}, IDNO},
        {MB_YESNO, {VK_DOWN, VK_RETURN}, IDNO},
        {MB_YESNO, {VK_LEFT, VK_RETURN}, IDNO}, // from the first button back round to the last
        {MB_YESNO, {VK_RIGHT, VK_RIGHT, VK_RETURN}, IDYES},
        {MB_YESNO, {VK_RIGHT, VK_UP, VK_RETURN}, IDYES},
        {MB_OKCANCEL, {VK_RIGHT, VK_SPACE}, IDCANCEL},
        {MB_OK, {VK_RIGHT, VK_LEFT, VK_RETURN}, IDOK},
    };
    for (const auto& c : cases) {
        SetDialogScript([&](HDLG h, int nPass) {
            if (nPass == 0)
                for (uint32_t nKey : c.vKeys) PressKey(h, nKey);
            if (nPass > 5) EndDialog(h, -99);
        });
        EXPECT_EQ(ShowDialogMessageBox("question", "Caption", c.nType), c.nWant) << c.nType << " " << c.vKeys.size();
    }
}

// Once nobody can answer (the window is gone), a dialog ends at its next pass
// as its close ends it: one asked for then at its first, one open since
// earlier at the pass it sees it, a box with its way out (OK, Cancel, No), a
// dialog that ignores its close as cancelled (0), and a nested pair both, the
// outer one as soon as the inner returns.
TEST_F(DialogTest, OnceNobodyCanAnswerADialogEndsAsItsCloseEndsIt)
{
    bool bQuitting = false;
    tDialogHooks hooks;
    hooks.IsQuitting = [&] { return bQuitting; };
    SetDialogHooks(hooks);
    int nLastPass = -1;
    int nQuitFromPass = 0;
    SetDialogScript([&](HDLG h, int nPass) {
        nLastPass = nPass;
        if (nPass == nQuitFromPass) bQuitting = true;
        if (nPass > 50) EndDialog(h, -99);
    });

    const struct {
        uint32_t nType;
        int nWant;
    } kBoxes[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}};
    for (const auto& c : kBoxes) {
        SCOPED_TRACE(c.nType);
        bQuitting = true;
        nLastPass = -1;
        EXPECT_EQ(ShowDialogMessageBox("asked after the window went", "Caption", c.nType), c.nWant);
        EXPECT_EQ(nLastPass, 0);
    }

    const struct {
        const char* szCase;
        int nQuitFrom;  // the pass at which the window goes (0: already gone)
        bool bEndsOnClose;
        LRESULT nWant;
    } kDialogs[] = {
        {"asked after, ends on its close", 0, true, 7},
        {"asked after, ignores its close", 0, false, 0},
        {"open before, ends on its close", 3, true, 7},
        {"open before, ignores its close", 3, false, 0},
    };
    for (const auto& c : kDialogs) {
        SCOPED_TRACE(c.szCase);
        bQuitting = c.nQuitFrom == 0;
        nQuitFromPass = c.nQuitFrom;
        int nCloses = 0;
        LRESULT r = DialogBox(Template(), [&](HDLG h, uint32_t nMsg, WPARAM, LPARAM) -> LRESULT {
            if (nMsg != WM_CLOSE) return 0;
            ++nCloses;
            if (c.bEndsOnClose) EndDialog(h, 7);
            return 1;
        }, 0);
        EXPECT_EQ(r, c.nWant);
        EXPECT_EQ(nCloses, 1);
        EXPECT_EQ(nLastPass, c.nQuitFrom);
    }

    // The inner dialog opens from the outer's first pass and is open when the window goes.
    bQuitting = false;
    nQuitFromPass = 3;
    LRESULT nInner = -1;
    std::vector<int> vOuterPasses;
    tDlgTemplate inner = Template();
    inner.strCaption = "Inner";
    SetDialogScript([&](HDLG h, int nPass) {
        if (GetDialogCaption(h) == "Inner") {
            if (nPass == nQuitFromPass) bQuitting = true;
        } else {
            vOuterPasses.push_back(nPass);
            if (nPass == 0) nInner = DialogBox(inner, [](HDLG, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; }, 0);
        }
        if (nPass > 50) EndDialog(h, -99);
    });
    LRESULT nOuter = DialogBox(Template(), [](HDLG, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; }, 0);
    EXPECT_EQ(nInner, 0);
    EXPECT_EQ(nOuter, 0);
    EXPECT_EQ(vOuterPasses, (std::vector<int>{0}));
    SetDialogHooks({});
}
