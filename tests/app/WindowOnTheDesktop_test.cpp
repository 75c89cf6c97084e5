// The player's window as a user's desktop shows it, with the real player in
// the demo game on a virtual X server under a window manager that publishes
// its frame (openbox) and one that does not (twm): a stored place or size
// the screen cannot hold (a smaller monitor, a monitor gone), the start-up
// dialog's showing of the window, the captions a manager that reads only
// the older name properties (twm) shows, and a start beside a manager that
// is starting too (fluxbox).
#include "app/LivePlayer.h"
#include "support/ByteWriter.h"
#include "support/ChildProcess.h"
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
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

// Whether a SIGTERM sent to the process waits for it to take it.
bool SigtermPending(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/status");
    for (std::string strLine; std::getline(in, strLine);)
        if (strLine.rfind("ShdPnd:", 0) == 0 || strLine.rfind("SigPnd:", 0) == 0)
            if ((std::stoull(strLine.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) return true;
    return false;
}

// A close while the player starts under openbox on 1024x768, with (300, 200)
// stored: SIGTERM, or another program destroying the window (as `xdotool
// windowclose` does). Before the window exists (the double-start question
// stands), as the window is made, and as openbox puts it in its frame before
// showing it at its place, with the whole server held by tw_x_window while
// the close is sent; and once it shows. Each start ends with status 0 and
// leaves Window.dat's bytes as they were: only a place the window had on the
// screen is written, which once it shows is the stored one.
TEST_F(WindowOnTheDesktop, ACloseAtAnyMomentOfTheStartKeepsTheStoredPlace)
{
    tw_test::cManagedDisplay display(kManagers[0].vCommand, kManagers[0].bEwmh);
    ASSERT_EQ(display.Failure(), "");
    const std::string strStored = WindowRecord(300, 200, 640, 480, 0);
    enum class eWhen { BeforeTheWindow, Made, Framed, Shown };
    const struct {
        const char* szCase;
        eWhen when;
        bool bDestroy; // else SIGTERM
    } aCases[] = {
        {"SIGTERM before the window exists", eWhen::BeforeTheWindow, false},
        {"SIGTERM as the window is made", eWhen::Made, false},
        {"destroyed as it is made", eWhen::Made, true},
        {"SIGTERM as openbox frames it, before it shows", eWhen::Framed, false},
        {"destroyed as openbox frames it", eWhen::Framed, true},
        {"SIGTERM once it shows", eWhen::Shown, false},
        {"destroyed once it shows", eWhen::Shown, true},
    };
    // The double-start question's caption, 二重起動, as the box's title.
    const std::string strQuestion = "\xE4\xBA\x8C\xE9\x87\x8D\xE8\xB5\xB7\xE5\x8B\x95";
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        std::unique_ptr<tw_test::cLivePlayer> pPlayer;
        if (c.when == eWhen::Made || c.when == eWhen::Framed) {
            // The held window may have shown before the hold took (a busy
            // machine): that start is closed and another one tried.
            std::string strHeld;
            for (int nTry = 0; nTry < 10 && strHeld != "held 3 640x480 unmapped"; ++nTry) {
                if (pPlayer) Close(*pPlayer);
                pPlayer = std::make_unique<tw_test::cLivePlayer>(Demo());
                pPlayer->Folder().WriteFile("user_data/Window.dat", strStored);
                tw_test::cChildProcess hold;
                std::vector<std::string> vArgs = {TARNWICK_X_WINDOW, display.Name(), "hold", "framed"};
                if (c.when == eWhen::Made) vArgs = {TARNWICK_X_WINDOW, display.Name(), "hold", "made", "3"};
                std::string strLine;
                ASSERT_TRUE(hold.Start(vArgs) && hold.ReadLine(strLine) && strLine == "ready") << strLine;
                pPlayer->Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
                ASSERT_TRUE(hold.ReadLine(strHeld)) << pPlayer->Trace();
                if (strHeld.rfind("held", 0) != 0) continue;
                const pid_t nPid = pPlayer->Pid();
                if (strHeld == "held 3 640x480 unmapped" && !c.bDestroy) {
                    kill(nPid, SIGTERM);
                    ASSERT_TRUE(tw_test::WaitUntil([&] { return !SigtermPending(nPid); }));
                }
                ASSERT_TRUE(hold.WriteLine(strHeld == "held 3 640x480 unmapped" && c.bDestroy ? "destroy" : "go"));
                ASSERT_TRUE(hold.ReadLine(strLine) && strLine == "released") << strLine;
            }
            ASSERT_EQ(strHeld, "held 3 640x480 unmapped");
        } else {
            pPlayer = std::make_unique<tw_test::cLivePlayer>(Demo());
            pPlayer->Folder().WriteFile("user_data/Window.dat", strStored);
        }
        tw_test::cLivePlayer& player = *pPlayer;
        // A running player (another process holding the game's lock, its window marked).
        tw_test::cChildProcess holder;
        if (c.when == eWhen::BeforeTheWindow) {
            ASSERT_TRUE(holder.Start({TARNWICK_INSTANCE_HOLDER, player.Folder().Path(), "window"}));
            ASSERT_TRUE(tw_test::WaitUntil([&] { return player.Folder().Exists("holder.ready"); }));
            player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
            const std::string strBox = XWindow(display.Name(), "describe", player.Pid());
            ASSERT_NE(strBox.find(strQuestion), std::string::npos) << strBox << player.Trace();
            player.Signal(SIGTERM);
        }
        if (c.when == eWhen::Shown) {
            player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
            tPlace place;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
            EXPECT_EQ(place.nOuterX, 300) << place.strLine;
            EXPECT_EQ(place.nOuterY, 200) << place.strLine;
            if (c.bDestroy) EXPECT_EQ(XWindow(display.Name(), "destroy", player.Pid()), "");
            else player.Signal(SIGTERM);
        }
        const int nStatus = player.WaitForEnd();
        ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), strStored) << player.Trace();
    }
}

// A desktop that starts the game from its own start-up file starts it beside
// its window manager, which takes the display over while the player starts.
// SDL decides as its video starts whether a manager runs; where it found none
// it asks the focus for its window itself once the window is mapped, and
// fluxbox maps it in a frame it has not mapped yet. fluxbox started 0, 0.2
// and 0.4 s before the player, and 0.3 s after it, each time on a new
// server; and, to meet that moment whatever the machine's load, fluxbox
// stopped as it takes the screen (before it names itself) until the player's
// window exists, the player then stopped until fluxbox runs, and let go half
// a second later. Every start comes up (its first frame presented, once the
// window has the focus) and closes with status 0.
TEST_F(WindowOnTheDesktop, AStartBesideAStartingManagerComesUpAndCloses)
{
    constexpr int kHeld = INT_MIN;
    const struct {
        const char* szCase;
        int nManagerAheadMs; // negative: the player first
        int nStarts;
    } aCases[] = {
        {"fluxbox and the player at once", 0, 1},
        {"fluxbox 0.2 s before the player", 200, 1},
        {"fluxbox 0.4 s before the player", 400, 1},
        {"the player 0.3 s before fluxbox", -300, 1},
        {"the player's video started as fluxbox takes the screen, its window shown once fluxbox runs", kHeld, 3},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        for (int nStart = 0; nStart < c.nStarts; ++nStart) {
            SCOPED_TRACE("start " + std::to_string(nStart + 1));
            tw_test::cManagedDisplay display({"fluxbox"}, true, "1024x768x24", tw_test::cManagedDisplay::eStart::Later);
            ASSERT_EQ(display.Failure(), "");
            tw_test::cLivePlayer player(Demo());
            const std::string strDisplay = "DISPLAY=" + display.Name();
            if (c.nManagerAheadMs == kHeld) {
                display.StartManager();
                EXPECT_TRUE(display.HoldAsItTakesTheScreen());
                player.Start("600 LEFT\n", {strDisplay});
                ASSERT_TRUE(player.WaitForWindow()) << player.Trace();
                player.Signal(SIGSTOP);
                display.Continue();
                const bool bRuns = display.WaitForManager();
                std::this_thread::sleep_for(std::chrono::milliseconds(500)); // its start-up done
                player.Signal(SIGCONT);
                ASSERT_TRUE(bRuns) << display.Failure();
            } else if (c.nManagerAheadMs >= 0) {
                display.StartManager();
                std::this_thread::sleep_for(std::chrono::milliseconds(c.nManagerAheadMs));
                player.Start("600 LEFT\n", {strDisplay});
            } else {
                player.Start("600 LEFT\n", {strDisplay});
                std::this_thread::sleep_for(std::chrono::milliseconds(-c.nManagerAheadMs));
                display.StartManager();
            }
            ASSERT_TRUE(display.WaitForManager()) << display.Failure();
            // fluxbox may leave a window it took over while it started
            // without the focus, and the game stands still until it has it:
            // as a user clicks a window that shows nothing, the focus is
            // asked for it when no frame has come within 10 s.
            const bool bCameUp = tw_test::WaitUntil(
                [&] { return player.Report().find(kFirstFrame) != std::string::npos || player.Ended(); }, 10);
            if (!bCameUp) {
                EXPECT_EQ(XWindow(display.Name(), "activate", player.Pid()), "");
            }
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
        }
    }
}

} // namespace
