// The pointer over the player's window as another X client sees it: the
// pointer's image where it stands (XFixes), read with the pointer moved over
// the window. Hidden over a full-screen game, shown in a window, under
// Direct3D and DirectDraw; in full screen shown over a dialog and a box while
// they stand and hidden again after. The real player in the demo game, on a
// virtual X server of each start's own. Every wait is for a state (a report
// line, the pointer's image), bounded only by the hang limit.
#include "app/LivePlayer.h"
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const char* const kFirstFrame = "key script: first frame presented";
const char* const kDialogOpen = "key script: dialog open on frame ";
const char* const kStartUpDialogOpen = "key script: dialog open before the first frame";

using cPlayer = tw_test::cLivePlayer;

class PlayerCursor : public tw_test::cLivePlayerTest {};

// The pixels of the pointer's image that are not transparent, with the
// pointer at (x, y) of the player's window; -1 when it cannot be read.
int CursorPixels(const std::string& strDisplay, const cPlayer& player, int x, int y)
{
    int nStatus = -1;
    const std::string strOut = tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + strDisplay + " cursor " +
                                                          std::to_string(player.Pid()) + " " + std::to_string(x) + " " +
                                                          std::to_string(y),
                                                      &nStatus);
    if (nStatus != 0 || strOut.empty()) return -1;
    return std::stoi(strOut);
}

enum class ePointer { Hidden, Shown };

// Waits until the pointer over the window is hidden (no pixel shows) or
// shown; the pixels read last through pLast.
bool WaitForPointer(const std::string& strDisplay, const cPlayer& player, int x, int y, ePointer want, int* pLast)
{
    return tw_test::WaitUntil([&] {
        *pLast = CursorPixels(strDisplay, player, x, y);
        return want == ePointer::Hidden ? *pLast == 0 : *pLast > 0;
    });
}

int WaitStatusCode(int nStatus) { return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1; }

// At the title, after the first frame: over a full-screen game (the window
// covers the 1024×768 display) no pixel of the pointer shows; in a window
// (centred, 640×480) the pointer shows.
TEST_F(PlayerCursor, HiddenOverAFullScreenGameAndShownInAWindow)
{
    const struct {
        const char* szDirect3D;
        const char* szWindowMode;
        int x, y; // in the window
        ePointer want;
    } aCases[] = {
        {"1", "0", 512, 384, ePointer::Hidden},
        {"0", "0", 512, 384, ePointer::Hidden},
        {"1", "1", 320, 240, ePointer::Shown},
        {"0", "1", 320, 240, ePointer::Shown},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string("Direct3D=") + c.szDirect3D + ", WindowMode=" + c.szWindowMode);
        tw_test::cVirtualDisplay display;
        ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
        cPlayer player(Demo());
        player.SetIni("Direct3D", c.szDirect3D);
        player.SetIni("WindowMode", c.szWindowMode);
        player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();

        int nPixels = -1;
        EXPECT_TRUE(WaitForPointer(display.Name(), player, c.x, c.y, c.want, &nPixels))
            << "pixels of the pointer: " << nPixels << "\n" << player.Trace();
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
    }
}

// Full screen under either back end: the free stage's file dialog from the
// title (cancelled with Escape), and the box of a stage file that cannot be
// read, raised by the game thread on the world map ("Green Meadow" removed,
// answered with Return; the map stays). The pointer is hidden before, shown
// while the dialog or box stands, and hidden again once it is gone.
TEST_F(PlayerCursor, ShownOverADialogAndABoxInFullScreenAndHiddenAfter)
{
    // Title menu: new story, continue, challenge, free stage.
    const char* const kFreeStageDialog = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n";
    // A new story in slot 1, four steps east onto "Green Meadow" (tools/mkdemo/meadow.keys).
    const char* const kWalkOntoTheStage = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n";
    const struct {
        const char* szCase;
        const char* szKeys;
        const char* szAnswer; // the key that ends it
        bool bRemoveStage;
    } aCases[] = {
        {"file dialog", kFreeStageDialog, "Escape", false},
        {"box", kWalkOntoTheStage, "Return", true},
    };
    for (const char* szDirect3D : {"1", "0"}) {
        for (const auto& c : aCases) {
            SCOPED_TRACE(std::string("Direct3D=") + szDirect3D + ", " + c.szCase);
            tw_test::cVirtualDisplay display;
            ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
            cPlayer player(Demo());
            player.SetIni("Direct3D", szDirect3D);
            player.SetIni("WindowMode", "0");
            if (c.bRemoveStage) {
                std::string strStage;
                for (const auto& e : fs::directory_iterator(player.Path("data/stg4")))
                    if (e.path().filename().string().rfind("Meadow.stg4_", 0) == 0) strStage = e.path().string();
                ASSERT_FALSE(strStage.empty()) << "no Green Meadow in the demo";
                fs::remove(strStage);
            }
            player.Start(c.szKeys, {"DISPLAY=" + display.Name()});
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();

            int nPixels = -1;
            EXPECT_TRUE(WaitForPointer(display.Name(), player, 512, 384, ePointer::Hidden, &nPixels))
                << "before: pixels of the pointer " << nPixels << "\n" << player.Trace();
            ASSERT_TRUE(player.WaitForReport(kDialogOpen)) << "nothing opened\n" << player.Trace();
            EXPECT_TRUE(WaitForPointer(display.Name(), player, 512, 384, ePointer::Shown, &nPixels))
                << "while it stands: pixels of the pointer " << nPixels << "\n" << player.Trace();
            ASSERT_EQ(tw_test::RunProgram({TARNWICK_X_WINDOW, display.Name(), "key", std::to_string(player.Pid()),
                                           c.szAnswer},
                                          std::chrono::seconds(tw_test::kHangSeconds)),
                      0);
            EXPECT_TRUE(WaitForPointer(display.Name(), player, 512, 384, ePointer::Hidden, &nPixels))
                << "after: pixels of the pointer " << nPixels << "\n" << player.Trace();
            EXPECT_FALSE(player.Ended()) << "the player ended with the " << c.szCase << "\n" << player.Trace();
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
        }
    }
}

// "Direct3D=2" in full screen: the start-up dialog comes before the
// graphics set-up, in the window not yet full screen (640×480), and the
// pointer shows over it; started with Return (its default button), the game
// runs in full screen with the pointer hidden.
TEST_F(PlayerCursor, ShownOverTheStartUpDialogAndHiddenOnceTheFullScreenGameRuns)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    cPlayer player(Demo());
    player.SetIni("Direct3D", "2");
    player.SetIni("WindowMode", "0");
    player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(player.WaitForReport(kStartUpDialogOpen)) << "no start-up dialog\n" << player.Trace();

    int nPixels = -1;
    EXPECT_TRUE(WaitForPointer(display.Name(), player, 320, 240, ePointer::Shown, &nPixels))
        << "over the start-up dialog: pixels of the pointer " << nPixels << "\n" << player.Trace();
    ASSERT_EQ(tw_test::RunProgram({TARNWICK_X_WINDOW, display.Name(), "key", std::to_string(player.Pid()), "Return"},
                                  std::chrono::seconds(tw_test::kHangSeconds)),
              0);
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    EXPECT_TRUE(WaitForPointer(display.Name(), player, 512, 384, ePointer::Hidden, &nPixels))
        << "over the game: pixels of the pointer " << nPixels << "\n" << player.Trace();
    const int nStatus = Close(player);
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << player.Trace();
}

} // namespace
