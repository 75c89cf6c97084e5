// The player's window as a user's desktop shows it, with the real player in
// the demo game on a virtual X server under a window manager that publishes
// its frame (openbox) and one that does not (twm): a stored place or size
// the screen cannot hold (a smaller monitor, a monitor gone), the start-up
// dialog's showing of the window, and the captions a manager that reads only
// the older name properties (twm) shows.
#include "app/LivePlayer.h"
#include "support/ByteWriter.h"
#include "support/ChildProcess.h"
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFirstFrame = "key script: first frame presented";
const char* const kBootDialogOpen = "key script: dialog open before the first frame";

// The demo's title as "data\System.dat" holds it (the record's first string:
// its length with the terminating 0, the text, the 0), and a Japanese one in
// its place: "ターンウィック体験版" in Shift-JIS, and in UTF-8 as a title shows it.
const std::string kDemoTitleBytes = std::string("\x0E\0\0\0Tarnwick Demo\0", 18);
const std::string kJapaneseTitleBytes =
    std::string("\x15\0\0\0", 4) + "\x83\x5E\x81\x5B\x83\x93\x83\x45\x83\x42\x83\x62\x83\x4E\x91\xCC\x8C\xB1\x94\xC5" +
    std::string(1, '\0');
const char* const kJapaneseTitle = "\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\xB3\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\x83\xE3\x82"
                                   "\xAF\xE4\xBD\x93\xE9\xA8\x93\xE7\x89\x88";
// The caption of the question to make "data" from "default": デフォルトデータ作成の確認.
const char* const kDefaultDataCaption = "\xE3\x83\x87\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x88\xE3\x83\x87\xE3"
                                        "\x83\xBC\xE3\x82\xBF\xE4\xBD\x9C\xE6\x88\x90\xE3\x81\xAE\xE7\xA2\xBA\xE8\xAA\x8D";

int WaitStatusCode(int nStatus) { return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1; }

// "user_data\Window.dat" as the close writes it: data version 834, five
// members, x, y, width, height, maximised, no strings (32 bytes).
std::string WindowRecord(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t bMaximised)
{
    return tw_test::cByteWriter().Version(834).Count(5).I32(x).I32(y).I32(nWidth).I32(nHeight).I32(bMaximised).Count(0).Data();
}

// What tw_x_window prints of the player's shown window (its command "place").
struct tPlace {
    int nOuterX = -1, nOuterY = -1, nOuterW = 0, nOuterH = 0;
    int nClientX = -1, nClientY = -1, nWidth = 0, nHeight = 0;
    std::string strLine;
};

bool ReadPlace(const std::string& strDisplay, pid_t nPid, tPlace& place)
{
    tw_test::cChildProcess client;
    if (!client.Start({TARNWICK_X_WINDOW, strDisplay, "place", std::to_string(nPid)}) || !client.ReadLine(place.strLine))
        return false;
    std::istringstream in(place.strLine);
    in >> place.nOuterX >> place.nOuterY >> place.nOuterW >> place.nOuterH >> place.nClientX >> place.nClientY >>
        place.nWidth >> place.nHeight;
    return static_cast<bool>(in);
}

std::string XWindow(const std::string& strDisplay, const std::string& strCommand, pid_t nPid,
                    const std::string& strArg = "")
{
    return tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + strDisplay + " " + strCommand + " " +
                                  std::to_string(nPid) + (strArg.empty() ? "" : " " + strArg));
}

struct tManager {
    const char* szName;
    std::vector<std::string> vCommand;
    bool bEwmh; // publishes its frame (and answers the request for it before a window shows)
};
const tManager kManagers[] = {{"openbox", {"openbox", "--sm-disable"}, true}, {"twm", {"twm"}, false}};
// One that draws another frame round a window whose decorations change (the
// window's own corner kept), as the window's do once the back end is chosen.
const tManager kIcewm = {"icewm", {"icewm"}, true};

class WindowOnTheDesktop : public tw_test::cLivePlayerTest {};

// On an 800x600 screen (the work area: neither manager keeps a panel), a
// stored place is used whenever at least 64x16 px of the window's title bar
// would lie on the screen; else the window is centred as at a first start:
// by its outer size where the manager tells the frame before the window
// shows (openbox), by its 640x480 client area where not (twm):
// (800 - 640) / 2 = 80, (600 - 480) / 2 = 60. A stored client size larger
// than the screen is cut so the window, frame included, fits it: 1000x750
// becomes the screen less the frame, at its corner. What the close writes is
// where the window stood.
TEST_F(WindowOnTheDesktop, AStoredPlaceOffTheScreenOrASizeLargerThanItIsMended)
{
    enum class eExpect { Centred, Kept, FillsTheScreen };
    const struct {
        const char* szCase;
        const char* szDirect3D;
        const char* szWindowMode;
        int32_t aStored[4];
        eExpect expect;
    } aCases[] = {
        {"stored beyond the screen (a larger monitor's place)", "1", "1", {1200, 900, 640, 480}, eExpect::Centred},
        {"at the screen's corner, 100 px of the title bar on it", "1", "1", {700, 500, 640, 480}, eExpect::Kept},
        {"at the right edge, 40 px of the title bar on it", "0", "1", {760, 100, 640, 480}, eExpect::Centred},
        {"WindowMode=2, 1000x750 stored", "1", "2", {100, 50, 1000, 750}, eExpect::FillsTheScreen},
    };
    for (const tManager& m : kManagers) {
        SCOPED_TRACE(m.szName);
        tw_test::cManagedDisplay display(m.vCommand, m.bEwmh, "800x600x24");
        ASSERT_EQ(display.Failure(), "");
        for (const auto& c : aCases) {
            SCOPED_TRACE(c.szCase);
            tw_test::cLivePlayer player(Demo());
            player.SetIni("Direct3D", c.szDirect3D);
            player.SetIni("WindowMode", c.szWindowMode);
            player.Folder().WriteFile("user_data/Window.dat",
                                      WindowRecord(c.aStored[0], c.aStored[1], c.aStored[2], c.aStored[3], 0));
            player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
            tPlace place;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
            switch (c.expect) {
            case eExpect::Centred:
                if (m.bEwmh) {
                    EXPECT_EQ(place.nOuterX, (800 - place.nOuterW) / 2) << place.strLine;
                    EXPECT_EQ(place.nOuterY, (600 - place.nOuterH) / 2) << place.strLine;
                } else {
                    EXPECT_EQ(place.nOuterX, 80) << place.strLine;
                    EXPECT_EQ(place.nOuterY, 60) << place.strLine;
                }
                break;
            case eExpect::Kept:
                EXPECT_EQ(place.nOuterX, c.aStored[0]) << place.strLine;
                EXPECT_EQ(place.nOuterY, c.aStored[1]) << place.strLine;
                break;
            case eExpect::FillsTheScreen:
                EXPECT_EQ(place.nOuterX, 0) << place.strLine;
                EXPECT_EQ(place.nOuterY, 0) << place.strLine;
                EXPECT_EQ(place.nOuterW, 800) << place.strLine;
                EXPECT_EQ(place.nOuterH, 600) << place.strLine;
                break;
            }
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
            EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"),
                      WindowRecord(place.nOuterX, place.nOuterY, place.nWidth, place.nHeight, 0));
        }
    }
}

// On a 640x480 screen under openbox the window and its frame do not fit.
// Centred (a first start, or a place stored off the screen), the frame's
// corner stays in the work area (the whole screen: openbox keeps no panel),
// so the whole title bar is on the screen and the rest falls off right and
// bottom. The close writes that place.
TEST_F(WindowOnTheDesktop, OnAScreenSmallerThanTheWindowTheTitleBarStaysOnIt)
{
    tw_test::cManagedDisplay display(kManagers[0].vCommand, kManagers[0].bEwmh, "640x480x24");
    ASSERT_EQ(display.Failure(), "");
    const struct {
        const char* szCase;
        const char* szDirect3D;
        bool bStored;
    } aCases[] = {
        {"a first start, Direct3D", "1", false},
        {"stored at (1200, 900), DirectDraw", "0", true},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        tw_test::cLivePlayer player(Demo());
        player.SetIni("Direct3D", c.szDirect3D);
        if (c.bStored) player.Folder().WriteFile("user_data/Window.dat", WindowRecord(1200, 900, 640, 480, 0));
        player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace place;
        ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
        EXPECT_GT(place.nOuterW, 640) << place.strLine;
        EXPECT_GT(place.nOuterH, 480) << place.strLine;
        EXPECT_EQ(place.nOuterX, 0) << place.strLine;
        EXPECT_EQ(place.nOuterY, 0) << place.strLine;
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(0, 0, 640, 480, 0));
    }
}

// "Direct3D=2" without "user_data\Boot.dat": the start-up dialog is drawn in
// the main window, which shows for it. From that first showing the window
// stands at its stored place and carries the game's title (here a Japanese
// one, which twm, reading only WM_NAME, can show from compound text), and a
// start through the dialog (Return presses its start button) stores the
// place it was given, start after start, though the window then takes the
// Direct3D window's size limits and decorations (twm took SDL's move as
// they change for a move of its frame, icewm drew a thinner frame round the
// window where it stood). The box before the window (the question to make
// "data" from "default") is captioned the same way.
TEST_F(WindowOnTheDesktop, TheStartUpDialogShowsTheWindowTitledWhereItWasStored)
{
    for (const tManager& m : {kManagers[0], kManagers[1], kIcewm}) {
        SCOPED_TRACE(m.szName);
        tw_test::cManagedDisplay display(m.vCommand, m.bEwmh);
        ASSERT_EQ(display.Failure(), "");
        tw_test::cLivePlayer player(Demo());
        std::string strSystem = player.Folder().ReadFile("data/System.dat");
        const size_t nAt = strSystem.find(kDemoTitleBytes);
        ASSERT_NE(nAt, std::string::npos);
        player.Folder().WriteFile("data/System.dat", strSystem.replace(nAt, kDemoTitleBytes.size(), kJapaneseTitleBytes));
        player.SetIni("Direct3D", "2");
        const std::string strStored = WindowRecord(157, 89, 640, 480, 0);
        player.Folder().WriteFile("user_data/Window.dat", strStored);
        const std::string strNames =
            std::string("WM_NAME COMPOUND_TEXT ") + kJapaneseTitle + "\nWM_ICON_NAME COMPOUND_TEXT " + kJapaneseTitle + "\n";
        for (int nStart = 0; nStart < 3; ++nStart) {
            SCOPED_TRACE("start " + std::to_string(nStart + 1));
            player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
            ASSERT_TRUE(player.WaitForReport(kBootDialogOpen)) << player.Trace();
            tPlace place;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
            EXPECT_EQ(place.nOuterX, 157) << place.strLine;
            EXPECT_EQ(place.nOuterY, 89) << place.strLine;
            EXPECT_EQ(XWindow(display.Name(), "names", player.Pid()), strNames);
            EXPECT_EQ(XWindow(display.Name(), "key", player.Pid(), "Return"), "");
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
            tPlace after;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), after)) << player.Trace();
            EXPECT_EQ(after.nOuterX, 157) << after.strLine;
            EXPECT_EQ(after.nOuterY, 89) << after.strLine;
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
            EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), strStored);
        }
        EXPECT_TRUE(player.Folder().Exists("user_data/Boot.dat"));

        SCOPED_TRACE("the box before the window");
        fs::remove_all(player.Path("data"));
        player.Start("", {"DISPLAY=" + display.Name()});
        EXPECT_EQ(XWindow(display.Name(), "names", player.Pid()),
                  std::string("WM_NAME COMPOUND_TEXT ") + kDefaultDataCaption + "\nWM_ICON_NAME COMPOUND_TEXT " +
                      kDefaultDataCaption + "\n");
        EXPECT_NE(Close(player), -1) << player.Trace();
    }
}

} // namespace
