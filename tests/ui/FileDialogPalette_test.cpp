// The stage and replay choosers over a full-screen DirectDraw display: at 8
// bits palette entry 0 is black on screen while a chooser is open and shows the
// colour it showed before once the chooser is closed, by OK or by Cancel; at 16
// bits the palette and the picture are left alone. The pictures are taken as
// the window is handed them, with the dialogs wired to it as in the player.
#include "gfx/GfxTestEnv.h"

#include "platform/dialog.h"
#include "platform/window.h"
#include "ui/FileDialog.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

using namespace platform;
using gfx_test::cModeEnv;
using gfx_test::eMode;

namespace {
constexpr int kList = 1120;
// The game's picture holds one pixel value on its left half and another on its
// right; these points lie outside every chooser.
constexpr int kLeftX = 10, kRightX = 630, kY = 10;

struct tEntry {
    uint8_t r, g, b, flags;
    bool operator==(const tEntry&) const = default;
};
tEntry ShownEntry0()
{
    const tDDPaletteEntry& e = lpDD->Palette()[0];
    return {e.r, e.g, e.b, e.flags};
}

using tPicture = std::vector<uint32_t>; // 640x480 XRGB

// What the window shows at the two points.
struct tSides {
    uint32_t nLeft, nRight;
    bool operator==(const tSides&) const = default;
};
std::ostream& operator<<(std::ostream& os, const tSides& s)
{
    return os << std::hex << "{0x" << s.nLeft << ", 0x" << s.nRight << "}" << std::dec;
}
tSides SidesOf(const tPicture& v)
{
    if (v.size() != 640u * 480u) return {0xDEAD, 0xDEAD};
    return {v[kY * 640 + kLeftX] & 0xFFFFFF, v[kY * 640 + kRightX] & 0xFFFFFF};
}
tSides LastShown()
{
    tPicture v;
    GetLastShownFrame(v);
    return SidesOf(v);
}

class FileDialogPalette : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateMainWindow(640, 480, [](uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; }));
        // As the player wires them: the backdrop is the frame last shown; every
        // picture a dialog draws is recorded on its way to the window.
        tDialogHooks hooks;
        hooks.PumpOnce = PumpWindowOnce;
        hooks.GetBackdrop = [](tPixels& frame) {
            tPicture v;
            if (!GetLastShownFrame(v)) return false;
            frame.Create(640, 480, ePixelFormat::X8R8G8B8);
            std::memcpy(frame.vData.data(), v.data(), v.size() * 4);
            return true;
        };
        hooks.Present = [this](const tFrame& f) {
            m_last.resize(640u * 480u);
            for (int y = 0; y < 480; ++y)
                std::memcpy(&m_last[size_t(y) * 640], f.pPixels + size_t(y) * size_t(f.nPitch), 640 * 4);
            return PresentFrame(f);
        };
        SetDialogHooks(std::move(hooks));
    }
    void TearDown() override
    {
        SetDialogScript({});
        SetDialogHooks({});
        UnhookKeyboard();
        DialogServices = {};
        DestroyMainWindow();
    }
    // The game flips a picture of nLeft and nRight pixels from its own thread;
    // the window shows it.
    static void ShowGamePicture(uint32_t nLeft, uint32_t nRight)
    {
        tDDSurface* pBack = BackBuffer.lpDDData->lpDDSurface;
        lpDD->ColorFill(pBack, 0, 0, 320, 480, nLeft);
        lpDD->ColorFill(pBack, 320, 0, 640, 480, nRight);
        std::thread([pBack] { lpDD->Flip(pBack); }).join();
        PumpWindowOnce();
    }
    // The chooser of nMode answered with szTyped and Enter, or with Escape
    // when it is null; what entry 0 held, what the window was handed and
    // what it kept as the game's frame (what a repaint shows) while it was open.
    LRESULT Run(int32_t nMode, const char* szTyped, tEntry& during, tSides& shownDuring, tSides& keptDuring)
    {
        SetDialogScript([&](HDLG h, int nPass) {
            // By its second pass the chooser has been drawn once.
            if (nPass == 1 && HasDlgItem(h, kList)) {
                tRect rc;
                EXPECT_TRUE(GetDialogRect(h, rc));
                EXPECT_TRUE(kLeftX < rc.x && kRightX >= rc.x + rc.nWidth && kY < rc.y);
                during = ShownEntry0();
                shownDuring = SidesOf(m_last);
                keptDuring = LastShown();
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
        m_last.clear();
        return dlg.DoModal(0);
    }
    // The picture last handed to the window by a dialog.
    tSides LastPresented() const { return SidesOf(m_last); }

private:
    tPicture m_last;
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

TEST_F(FileDialogPalette, EntryZeroIsBlackOnScreenWhileAChooserIsOpenAtEightBits)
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
    // Index 0 on the left, index 4 (200, 100, 50 in the test palette) on the right.
    ShowGamePicture(0, 4);
    const tSides game{0x285078, 0xC86432};
    ASSERT_EQ(LastShown(), game);
    for (const tCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << (c.szTyped ? " OK" : " Cancel"));
        tEntry during{1, 1, 1, 1};
        tSides shownDuring{}, keptDuring{};
        EXPECT_EQ(Run(c.nMode, c.szTyped, during, shownDuring, keptDuring), c.nResult);
        EXPECT_EQ(during, (tEntry{0, 0, 0, 0}));
        // Around the chooser index 0 is black, and so in the game's frame
        // kept under it; the other colours stay.
        EXPECT_EQ(shownDuring, (tSides{0x000000, 0xC86432}));
        EXPECT_EQ(keptDuring, (tSides{0x000000, 0xC86432}));
        EXPECT_EQ(ShownEntry0(), shown);
        // The game's picture comes back with entry 0's colour, and later
        // dialogs open over that.
        EXPECT_EQ(LastPresented(), game);
        EXPECT_EQ(LastShown(), game);
    }
}

TEST_F(FileDialogPalette, SixteenBitsKeepThePaletteAndThePictureAsTheyAre)
{
    cModeEnv env(eMode::DD16, 0);
    ASSERT_TRUE(env.Ok());
    CopyFixtures(env);
    const tEntry before = ShownEntry0();
    ShowGamePicture(0x001F, 0xF800); // blue, red
    const tSides game{0x0000FF, 0xFF0000};
    ASSERT_EQ(LastShown(), game);
    for (const tCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << (c.szTyped ? " OK" : " Cancel"));
        tEntry during{};
        tSides shownDuring{}, keptDuring{};
        EXPECT_EQ(Run(c.nMode, c.szTyped, during, shownDuring, keptDuring), c.nResult);
        EXPECT_EQ(during, before);
        EXPECT_EQ(shownDuring, game);
        EXPECT_EQ(keptDuring, game);
        EXPECT_EQ(ShownEntry0(), before);
        EXPECT_EQ(LastPresented(), game);
        EXPECT_EQ(LastShown(), game);
    }
}
