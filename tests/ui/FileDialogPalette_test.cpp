// The stage and replay choosers over a full-screen DirectDraw display: at 8
// bits palette entry 0 is black while a chooser is open and shows the colour
// it showed before once the chooser is closed, by OK or by Cancel; at 16 bits
// the palette is left alone.
#include "gfx/GfxTestEnv.h"

#include "platform/dialog.h"
#include "ui/FileDialog.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;
using gfx_test::cModeEnv;
using gfx_test::eMode;

namespace {
constexpr int kList = 1120;

struct tEntry {
    uint8_t r, g, b, flags;
    bool operator==(const tEntry&) const = default;
};
tEntry ShownEntry0()
{
    const tDDPaletteEntry& e = lpDD->Palette()[0];
    return {e.r, e.g, e.b, e.flags};
}

class FileDialogPalette : public testing::Test {
protected:
    void TearDown() override
    {
        SetDialogScript({});
        UnhookKeyboard();
        DialogServices = {};
    }
    // The chooser of nMode answered with szTyped and Enter, or with Escape
    // when it is null; what entry 0 showed while it was open.
    LRESULT Run(int32_t nMode, const char* szTyped, tEntry& during)
    {
        SetDialogScript([&](HDLG h, int nPass) {
            if (nPass == 0 && HasDlgItem(h, kList)) {
                during = ShownEntry0();
                if (szTyped) {
                    SetDlgItemText(h, 1152, szTyped);
                    PressKey(h, VK_RETURN);
                } else {
                    PressKey(h, VK_ESCAPE);
                }
            }
            if (nPass > 50) EndDialog(h, -99);
        });
        std::string path;
        cFileDialog dlg(104, nullptr, 1, &WindowList, &path, nMode);
        return dlg.DoModal(0);
    }
};

void CopyFixtures(const cModeEnv& env)
{
    namespace fs = std::filesystem;
    const fs::path root(env.Folder().Path());
    fs::create_directories(root / "data");
    fs::create_directories(root / "user_data");
    fs::copy(fs::path(TARNWICK_FIXTURES) / "dialogs" / "stg4", root / "data" / "stg4", fs::copy_options::recursive);
    fs::copy(fs::path(TARNWICK_FIXTURES) / "dialogs" / "rpl4", root / "user_data" / "rpl4",
             fs::copy_options::recursive);
}

struct tCase {
    int32_t nMode;         // 0 load a stage, 1 load a replay, 2 save a replay
    const char* szTyped;   // null: cancelled
    LRESULT nResult;
};
const tCase kCases[] = {
    {0, "Alpha.stg4_834", 1}, {0, nullptr, 0}, {1, "old.rpl4_834", 1},
    {1, nullptr, 0},          {2, "mine", 1},  {2, nullptr, 0},
};
} // namespace

TEST_F(FileDialogPalette, EntryZeroIsBlackWhileAChooserIsOpenAtEightBits)
{
    cModeEnv env(eMode::DD8, 0);
    ASSERT_TRUE(env.Ok());
    CopyFixtures(env);
    // The colours shown are the working palette's, here halfway through a
    // fade: entry 0 comes back as shown, not as the picture has it.
    WorkPalette[0] = {40, 80, 120, 0};
    DDSetWorkPalette();
    const tEntry shown = ShownEntry0();
    ASSERT_EQ(shown, (tEntry{40, 80, 120, 0}));
    for (const tCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << (c.szTyped ? " OK" : " Cancel"));
        tEntry during{1, 1, 1, 1};
        EXPECT_EQ(Run(c.nMode, c.szTyped, during), c.nResult);
        EXPECT_EQ(during, (tEntry{0, 0, 0, 0}));
        EXPECT_EQ(ShownEntry0(), shown);
    }
}

TEST_F(FileDialogPalette, SixteenBitsKeepThePaletteAsItIs)
{
    cModeEnv env(eMode::DD16, 0);
    ASSERT_TRUE(env.Ok());
    CopyFixtures(env);
    const tEntry before = ShownEntry0();
    for (const tCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << (c.szTyped ? " OK" : " Cancel"));
        tEntry during{};
        EXPECT_EQ(Run(c.nMode, c.szTyped, during), c.nResult);
        EXPECT_EQ(during, before);
        EXPECT_EQ(ShownEntry0(), before);
    }
}
