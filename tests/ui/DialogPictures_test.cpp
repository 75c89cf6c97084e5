// Each dialog drawn with the real font over a game frame: the texts get ink.
// With TARNWICK_DIALOG_SHOTS set to a folder, the pictures are written there
// as PNG files to be looked at.
#include "ui/BootDialog.h"
#include "ui/FileDialog.h"
#include "ui/NameEntryDialog.h"

#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/msgbox.h"
#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

namespace {
class DialogPictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CreateFontFace("\x82l\x82r \x82o\x83S\x83V\x83""b\x83N", 12, 0)) GTEST_SKIP() << "no Japanese font installed";
        SetDialogTextDrawer(nullptr);
        tDialogHooks hooks;
        hooks.GetBackdrop = [](tPixels& p) {
            // A stand-in game frame: a vertical gradient.
            p.Create(640, 480, ePixelFormat::X8R8G8B8);
            for (int y = 0; y < 480; ++y) p.Fill(0, y, 640, y + 1, (static_cast<uint32_t>(y * 255 / 479) << 8) | 0x300060);
            return true;
        };
        SetDialogHooks(hooks);
        std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "data" / "stg4");
        std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "user_data" / "rpl4");
        folder.WriteFile("data/stg4/Alpha.stg4_834", "x");
        folder.WriteFile("data/stg4/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.stg4_834", "x"); // ステージ
    }
    void TearDown() override
    {
        SetDialogScript({});
        SetDialogHooks({});
        UnhookKeyboard();
        DialogServices = {};
    }

    // Renders the innermost dialog on its first pass after act, then ends it.
    void Shoot(const char* szName, std::function<void()> run, std::function<void(HDLG)> act = {})
    {
        tPixels pic;
        tRect rc;
        SetDialogScript([&](HDLG h, int nPass) {
            if (nPass == 0) {
                if (act) act(h);
                RenderDialog(h, pic);
                GetDialogRect(h, rc);
                EndDialog(h, 0);
            }
        });
        run();
        ASSERT_EQ(pic.nWidth, 640) << szName;
        // Ink of the text colour inside the dialog: the labels were drawn.
        int nInk = 0;
        for (int y = rc.y; y < rc.y + rc.nHeight; ++y)
            for (int x = rc.x; x < rc.x + rc.nWidth; ++x) nInk += (pic.Get(x, y) & 0xFFFFFF) == 0;
        EXPECT_GT(nInk, 200) << szName;
        if (const char* szDir = std::getenv("TARNWICK_DIALOG_SHOTS")) {
            std::vector<uint32_t> argb(640 * 480);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) argb[y * 640 + x] = pic.Get(x, y) | 0xFF000000u;
            std::vector<uint8_t> png;
            ASSERT_TRUE(EncodePng(argb.data(), 640, 480, png));
            std::ofstream(std::string(szDir) + "/" + szName + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }

    tw_test::cTempGameFolder folder;
};
} // namespace

TEST_F(DialogPictureTest, EveryDialogInJapaneseAndEnglish)
{
    for (int32_t nEnglish : {0, 1}) {
        DialogServices.GetEnglish = [nEnglish] { return nEnglish; };
        DialogServices.GetGameTitle = [] { return std::string("Tarnwick \x83\x8B\x81[\x83v"); }; // Tarnwick ループ
        std::string suffix = nEnglish ? "_en" : "_ja";
        BootData.m_nDrawMode = 1;
        BootData.m_bNoAsk = 0;
        Shoot(("boot" + suffix).c_str(), [] { ChooseDrawMode(); }, [](HDLG h) { ClickDlgItem(h, 1004); });
        std::string name = "\x82\xA0" "B"; // あB
        Shoot(("name" + suffix).c_str(), [&] {
            cNameEntryDialog dlg(102, nullptr, 1, &WindowList, &name);
            dlg.DoModal(0);
        }, [](HDLG h) { InjectText(h, "\xE5\x90\x8D"); InjectComposition(h, "\xE3\x81\x8B"); }); // 名, か composing
        std::string path;
        Shoot(("open" + suffix).c_str(), [&] {
            cFileDialog dlg(104, nullptr, 1, &WindowList, &path, 0);
            dlg.DoModal(0);
        }, [](HDLG h) { PressKey(h, VK_DOWN); PressKey(h, VK_DOWN); });
        // The overwrite question: a box drawn in the window.
        Shoot(("box" + suffix).c_str(), [nEnglish] {
            ShowDialogMessageBox(nEnglish ? "mine.rpl4_834 already exists.\nDo you want to replace it?"
                                          : "mine.rpl4_834 \x82\xCD\x8A\xF9\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB7\x81""B\x0A\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9?",
                                 "save replay file", MB_YESNO | MB_ICONQUESTION);
        });
        path = "user_data\\rpl4\\Alpha__2026__12_12__14_40.rpl4_834";
        Shoot(("save" + suffix).c_str(), [&] {
            cFileDialog dlg(104, nullptr, 1, &WindowList, &path, 2);
            dlg.DoModal(0);
        });
    }
}

// The template's units turn into dots by the dialog face's base units, so a
// label sized for its text in the template holds it on one line: the
// name-entry label "登録名(3文字まで)" in its 56 x 16 units.
TEST_F(DialogPictureTest, NameEntryLabelFitsItsTemplateWidth)
{
    const std::string strLabel = "\x93o\x98^\x96\xBC(3\x95\xB6\x8E\x9A\x82\xDC\x82\xC5)";
    int nBaseX = 0, nBaseY = 0;
    GetDialogBaseUnits(nBaseX, nBaseY);
    tRect rc{};
    std::string strShown;
    SetDialogScript([&](HDLG h, int nPass) {
        if (nPass == 0) {
            GetDlgItemRect(h, 1007, rc);
            strShown = GetDlgItemText(h, 1007);
            EndDialog(h, 0);
        }
    });
    std::string name;
    cNameEntryDialog dlg(102, nullptr, 1, &WindowList, &name);
    dlg.DoModal(0);
    EXPECT_EQ(strShown, strLabel);
    EXPECT_EQ(rc.nWidth, (56 * nBaseX + 2) / 4);
    EXPECT_EQ(rc.nHeight, (16 * nBaseY + 4) / 8);
    EXPECT_LE(GetDialogTextDrawer()->Measure(strLabel), rc.nWidth) << nBaseX << " x " << nBaseY;
}
