// The player itself closed while its game thread raises boxes. In the demo
// game with "Green Meadow" cut by one byte, a new story walks onto that stage
// from the map: the game thread raises "ステージファイル … が破損しています！"
// in the window and, once that box is answered, "… が読み込めません！". The
// player is closed (SIGTERM, or the window's close box) once the first box
// is up (the key script's report says a dialog waits). One close must end
// it: within the hang limit, with status 0, the second box answered without
// being drawn (it goes to stderr), and no thread left behind. On a virtual X
// server, where the boxes are drawn in the window.
#include "app/LivePlayer.h"
#include "support/TestEnv.h"
#include "support/Command.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only stops a run that went wrong; the close's speed is close_bench's.
constexpr auto kHangLimit = std::chrono::seconds(60);

// From the title: a new story in slot 1, then four steps east onto the first
// stage, which opens its menu and loads the stage (tools/mkdemo/meadow.keys).
const char* const kWalkOntoTheStage = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n";

// The second box's text as stderr has it (UTF-8).
const char* const kUnreadableBox = "\xE3\x81\x8C\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"; // が読み込めません

enum class eClose { Signal, CloseBox };

struct tOutcome {
    bool bOpened = false; // the stage file was opened (the boxes follow)
    bool bBoxUp = false;  // the first box waits in the window
    bool bEnded = false;
    int nStatus = -1;
    std::string strReport;
    std::string strErr;
};

tOutcome CloseWhileTheBoxIsUp(const std::string& strDemo, const std::string& strDisplay, eClose how)
{
    tOutcome out;
    tw_test::cTempGameFolder folder;
    fs::copy(strDemo, folder.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string strStage;
    for (const auto& e : fs::directory_iterator(folder.Path() + "/data/stg4"))
        if (e.path().filename().string().rfind("Meadow.stg4_", 0) == 0) strStage = e.path().string();
    if (strStage.empty()) return out;
    fs::resize_file(strStage, fs::file_size(strStage) - 1);
    folder.WriteFile("walk.keys", kWalkOntoTheStage);

    const int nNotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (nNotify < 0 || inotify_add_watch(nNotify, strStage.c_str(), IN_OPEN) < 0) return out;
    const std::string strErrFile = folder.Path() + "/stderr.txt";
    const pid_t nPid = tw_test::SpawnProgram(
        {TARNWICK_EXE},
        tw_test::ChildEnvironment({"DISPLAY=" + strDisplay, "SDL_AUDIODRIVER=dummy",
                                   "ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions(),
                                   "TARNWICK_KEYS=" + folder.Path() + "/walk.keys"}),
        folder.Path(), "", strErrFile);
    if (nPid <= 0) {
        close(nNotify);
        return out;
    }

    // The stage file's first open is the end check, which raises the box at once.
    pollfd p{nNotify, POLLIN, 0};
    out.bOpened = poll(&p, 1, 120000) > 0;
    close(nNotify);
    if (out.bOpened) {
        // The key script's report says when a box waits; a player that ended first is left to the wait below.
        tw_test::WaitUntil(
            [&] {
                out.bBoxUp = folder.ReportText().find("key script: dialog open on frame ") != std::string::npos;
                siginfo_t info{};
                return out.bBoxUp || (waitid(P_PID, static_cast<id_t>(nPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                                      info.si_pid == nPid);
            },
            static_cast<int>(kHangLimit.count()));
        if (how == eClose::Signal) {
            kill(nPid, SIGTERM);
        } else {
            const pid_t nCloser = tw_test::SpawnProgram({TARNWICK_X_WINDOW, strDisplay, "close", std::to_string(nPid)},
                                                        tw_test::ChildEnvironment({"DISPLAY=" + strDisplay}), "", "", "");
            if (nCloser > 0) waitpid(nCloser, nullptr, 0);
        }
        out.nStatus = tw_test::WaitForExit(nPid, kHangLimit);
        out.bEnded = out.nStatus != -1;
    }
    if (!out.bEnded) tw_test::KillAndReap(nPid);
    out.strReport = folder.ReportText();
    out.strErr = tw_test::ReadWholeFile(strErrFile);
    return out;
}

TEST(CloseWithBox, OneCloseEndsThePlayerWhateverBoxesTheGameThreadRaises)
{
    int nStatus = -1;
    tw_test::CommandOutput("command -v Xvfb >/dev/null", &nStatus);
    ASSERT_EQ(nStatus, 0) << "Xvfb is missing (scripts/deps installs xvfb)";
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

    tw_test::cTempGameFolder demo;
    const std::string strMade =
        tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " " + demo.Path() + " 2>&1", &nStatus);
    ASSERT_TRUE(demo.Exists("data/System.dat")) << strMade;

    for (eClose how : {eClose::Signal, eClose::CloseBox}) {
        for (int nRun = 0; nRun < 3; ++nRun) {
            SCOPED_TRACE(std::string(how == eClose::Signal ? "SIGTERM" : "close box") + ", run " + std::to_string(nRun));
            const tOutcome out = CloseWhileTheBoxIsUp(demo.Path(), display.Name(), how);
            ASSERT_TRUE(out.bOpened) << "the story never reached the stage\n" << out.strReport << out.strErr;
            ASSERT_TRUE(out.bBoxUp) << "no box in the window\n" << out.strReport << out.strErr;
            ASSERT_TRUE(out.bEnded) << "still running " << kHangLimit.count() << " s after the close\n"
                                    << out.strReport << out.strErr;
            EXPECT_TRUE(WIFEXITED(out.nStatus) && WEXITSTATUS(out.nStatus) == 0) << out.nStatus << "\n" << out.strErr;
            EXPECT_EQ(out.strReport.find("left behind"), std::string::npos) << out.strReport;
            // The box that came after the close began was answered, not drawn.
            const size_t nUnreadable = out.strErr.find(kUnreadableBox);
            ASSERT_NE(nUnreadable, std::string::npos) << out.strErr;
            EXPECT_NE(out.strErr.find("not shown: closing", nUnreadable), std::string::npos) << out.strErr;
        }
    }
}

// tw_x_window at the player's window; its exit status.
int RunXWindow(const std::string& strDisplay, const std::vector<std::string>& vArgs)
{
    std::vector<std::string> vAll = {TARNWICK_X_WINDOW, strDisplay};
    vAll.insert(vAll.end(), vArgs.begin(), vArgs.end());
    return tw_test::RunProgram(vAll, kHangLimit);
}

// One close while modal levels stand one over another, each waiting for an
// answer: a box over the free-stage file dialog's chooser ("zzz" names no
// file), a box over F1's replay chooser in a stage ("a*b" is no file name),
// and the chooser alone inside its file dialog. The window's close request
// or one SIGTERM must end them all, each as its close ends it (the box
// answered, each dialog under it cancelled), and then the player: status 0,
// no thread left behind, no replay saved. In a window, and in full screen
// under either back end. (How fast: close_bench.)
TEST(CloseWithBox, OneCloseEndsEveryModalLevelAndThePlayer)
{
    int nStatus = -1;
    tw_test::CommandOutput("command -v Xvfb >/dev/null", &nStatus);
    ASSERT_EQ(nStatus, 0) << "Xvfb is missing (scripts/deps installs xvfb)";
    tw_test::cTempGameFolder demo;
    const std::string strMade =
        tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " " + demo.Path() + " 2>&1", &nStatus);
    ASSERT_TRUE(demo.Exists("data/System.dat")) << strMade;

    // The title menu's fourth line is the free stage; F1 on frame 200 of
    // "Green Meadow" (tools/mkdemo/meadow.keys) saves the replay.
    const char* const kFreeStage = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n";
    const char* const kReplayInTheStage = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n200 F1\n";
    // Each dialog and box reports itself as it opens: the file dialog, its
    // chooser, then the box over them.
    const char* const kOpen = "key script: dialog open on frame ";
    const std::vector<std::string> vNoFile = {"z", "z", "z", "Return"};
    const std::vector<std::string> vBadName = {"a", "KP_Multiply", "b", "Return"};
    const struct {
        const char* szCase;
        const char* szKeys;
        std::vector<std::string> vTyped; // into the chooser, raising the box
        const char* szDirect3D;          // null: the demo's own choice, in a window
    } aPlaces[] = {
        {"a box over the free-stage dialog", kFreeStage, vNoFile, nullptr},
        {"a box over F1's dialog in a stage", kReplayInTheStage, vBadName, nullptr},
        {"the free-stage dialog's chooser", kFreeStage, {}, nullptr},
        {"a box over the free-stage dialog in full screen, Direct3D", kFreeStage, vNoFile, "1"},
        {"a box over the free-stage dialog in full screen, DirectDraw", kFreeStage, vNoFile, "0"},
        {"a box over F1's dialog in a stage in full screen, DirectDraw", kReplayInTheStage, vBadName, "0"},
    };
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    for (const auto& place : aPlaces) {
        for (eClose how : {eClose::CloseBox, eClose::Signal}) {
            SCOPED_TRACE(std::string(place.szCase) + (how == eClose::Signal ? ", SIGTERM" : ", the close request"));
            tw_test::cLivePlayer player(demo.Path());
            if (place.szDirect3D) {
                player.SetIni("Direct3D", place.szDirect3D);
                player.SetIni("WindowMode", "0");
            }
            player.Start(place.szKeys, {"DISPLAY=" + display.Name()});
            const pid_t nPid = player.Pid();
            const tw_test::cTempGameFolder& folder = player.Folder();
            auto WaitForLevels = [&](size_t nLevels) {
                return tw_test::WaitUntil([&] { return tw_test::CountOccurrences(player.Report(), kOpen) >= nLevels || player.Ended(); }) &&
                       tw_test::CountOccurrences(player.Report(), kOpen) >= nLevels;
            };
            bool bReady = WaitForLevels(2);
            if (bReady && !place.vTyped.empty()) {
                for (const std::string& strKey : place.vTyped)
                    EXPECT_EQ(RunXWindow(display.Name(), {"key", std::to_string(nPid), strKey}), 0);
                bReady = WaitForLevels(3);
            }
            ASSERT_TRUE(bReady) << "the levels never stood\n" << player.Trace();

            if (how == eClose::Signal) kill(nPid, SIGTERM);
            else EXPECT_EQ(RunXWindow(display.Name(), {"close", std::to_string(nPid)}), 0);
            const int nEnd = player.WaitForEnd();
            ASSERT_NE(nEnd, -1) << "still running after one close\n" << player.Trace();
            EXPECT_TRUE(WIFEXITED(nEnd) && WEXITSTATUS(nEnd) == 0) << nEnd << "\n" << player.Trace();
            // The close ran to its end (the key script's last line comes after the threads stopped).
            EXPECT_NE(folder.ReportText().find(" frames begun"), std::string::npos) << player.Trace();
            EXPECT_EQ(folder.ReportText().find("left behind"), std::string::npos) << player.Trace();
            // No level opened after the close (each open reports itself), and nothing saved.
            EXPECT_EQ(tw_test::CountOccurrences(folder.ReportText(), kOpen), place.vTyped.empty() ? 2u : 3u) << player.Trace();
            std::error_code ec;
            size_t nReplays = 0;
            for (const auto& e : fs::directory_iterator(folder.Path() + "/user_data/rpl4", ec)) nReplays += e.is_regular_file();
            EXPECT_EQ(nReplays, 0u);
        }
    }
}

// One close while the stage is held by a modal screen of the play: "Green
// Meadow" from a new story, the hero walking right until the sign's message
// holds the game for a press of the decide key (from about frame 210; the key
// script never gives it), and Escape on frame 230, inside the hold. The nested
// loop runs on the game thread, so that close stops the game thread, whose
// hold ends on it, and ends the player: no second close is needed. Unseen
// (SDL's dummy driver, chosen), so no display is needed.
TEST(CloseWithBox, OneCloseDuringAHoldOfTheStageEndsThePlayer)
{
    int nStatus = -1;
    tw_test::cTempGameFolder demo;
    const std::string strMade =
        tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " " + demo.Path() + " 2>&1", &nStatus);
    ASSERT_TRUE(demo.Exists("data/System.dat")) << strMade;
    tw_test::cLivePlayer player(demo.Path());
    player.Start(std::string(kWalkOntoTheStage) + "60 UP\n64 Z\n170-1175 RIGHT\n230 ESCAPE\n",
                 {"SDL_VIDEODRIVER=dummy"});
    const int nEnd = player.WaitForEnd();
    ASSERT_NE(nEnd, -1) << "still running after one close\n" << player.Trace();
    EXPECT_TRUE(WIFEXITED(nEnd) && WEXITSTATUS(nEnd) == 0) << nEnd << "\n" << player.Trace();
    const std::string strReport = player.Report();
    EXPECT_NE(strReport.find("key script: scene 4 "), std::string::npos) << strReport; // the stage was played
    // The close ran to its end, from the frame of the Escape.
    const size_t nBegun = strReport.find(" frames begun");
    ASSERT_NE(nBegun, std::string::npos) << strReport;
    const size_t nFrom = strReport.rfind("key script: ", nBegun);
    EXPECT_GE(std::stol(strReport.substr(nFrom + 12, nBegun - nFrom - 12)), 230) << strReport;
    EXPECT_EQ(strReport.find("left behind"), std::string::npos) << strReport;
}

} // namespace
