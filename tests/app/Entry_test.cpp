#include "app/AppHooks.h"
#include "app/Entry.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "app/AppInit.h"
#include "app/AppServices.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/editorlink.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "support/ByteWriter.h"
#include "support/TestEnv.h"
#include "StartupGame.h"
#include "wiring/Wiring.h"
#include "stagedata/Stage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kCaption = "\x93\xF1\x8F""d\x8BN\x93\xAE"; // 二重起動

TEST(SingleInstance, FirstStartTakesTheLock)
{
    tw_test::cTempGameFolder folder;
    platform::cInstanceLock lock;
    EXPECT_TRUE(CheckSingleInstance(lock, kInstanceLockPath));
    EXPECT_TRUE(lock.IsOwned());
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST(SingleInstance, SecondStartAskedNoEnds)
{
    tw_test::cTempGameFolder folder;
    platform::cInstanceLock first;
    ASSERT_EQ(first.Acquire(kInstanceLockPath), platform::eInstanceLock::Acquired);
    tw_test::TakeBoxes();
    tw_test::QueueBoxAnswer(platform::IDNO);
    platform::cInstanceLock second;
    EXPECT_FALSE(CheckSingleInstance(second, kInstanceLockPath));
    auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strCaption, kCaption);
    EXPECT_EQ(vBoxes[0].nType, platform::MB_YESNO);
    EXPECT_NE(vBoxes[0].strText.find("Running this program now. Restart?"), std::string::npos);
    EXPECT_TRUE(first.IsOwned()); // the first is untouched
}

TEST(SingleInstance, YesWhileTheOwnerHasNoPidGoesOnWithBoth)
{
    tw_test::cTempGameFolder folder;
    platform::cInstanceLock first;
    ASSERT_EQ(first.Acquire(kInstanceLockPath), platform::eInstanceLock::Acquired);
    // The owner has no window yet, so the lock holds no id.
    tw_test::TakeBoxes();
    tw_test::QueueBoxAnswer(platform::IDYES);
    platform::cInstanceLock second;
    EXPECT_TRUE(CheckSingleInstance(second, kInstanceLockPath));
    EXPECT_FALSE(second.IsOwned());
    EXPECT_TRUE(first.IsOwned());
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
}

TEST(SingleInstance, StaleLockOfADeadProcessIsTakenOverSilently)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("user_data/Game.lock", "999999\n"); // no process holds its flock
    tw_test::TakeBoxes();
    platform::cInstanceLock lock;
    EXPECT_TRUE(CheckSingleInstance(lock, kInstanceLockPath));
    EXPECT_TRUE(lock.IsOwned());
    EXPECT_EQ(lock.GetOwnerPid(), platform::GetCurrentProcessId());
    EXPECT_EQ(folder.ReadFile("user_data/Game.lock"), ""); // the dead player's id is gone
    lock.MarkWindowExists();
    EXPECT_EQ(folder.ReadFile("user_data/Game.lock"), std::to_string(platform::GetCurrentProcessId()) + "\n");
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

// A lock that cannot be had (its name taken by a folder) would let a second
// player write the same saves: the start ends with the box that names the
// file and the system's reason, and status 1.
TEST(SingleInstance, ALockFileThatCannotBeMadeEndsTheStartWithItsBox)
{
    tw_test::cTempGameFolder folder;
    std::filesystem::create_directories(folder.Path() + "/user_data/Game.lock");
    tw_test::TakeBoxes();
    platform::cInstanceLock lock;
    int nStatus = -1;
    EXPECT_FALSE(CheckSingleInstance(lock, kInstanceLockPath, &nStatus));
    EXPECT_EQ(nStatus, 1);
    EXPECT_FALSE(lock.IsOwned());
    const auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strCaption, "\x83G\x83\x89\x81["); // エラー
    // 「…/user_data/Game.lock」に書き込めません！\nIs a directory
    EXPECT_EQ(vBoxes[0].strText, "\x81u" + folder.Path() + "/user_data/Game.lock\x81v\x82\xC9\x8F\x91\x82\xAB\x8D\x9E"
                                 "\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81I\nIs a directory");
}

// ---- Whole runs of the entry on the dummy video driver ----

struct tRun {
    std::vector<platform::tEditorNotice> vNotices;
    int nExitCode = -1;
};

std::atomic<int> g_nFrames{0};

// The folder's own "System.ini" is kept; the rest of a start-up game is written.
void WriteGame()
{
    tw_game::ResetStartupGlobals();
    tw_game::tStartupGame game;
    game.strIni.clear();
    ASSERT_TRUE(tw_game::WriteStartupGame(game));
}

tRun RunPlayer(int nShowCmd, int nCloseAfterFrames, const char* szCmdLine = "")
{
    tRun run;
    WriteGame();
    g_nFrames = 0;
    platform::RegisterEditorWindow([&](const platform::tEditorNotice& n) { run.vNotices.push_back(n); });
    AppHooks.UpdateControllerInput = [nCloseAfterFrames] {
        if (++g_nFrames == nCloseAfterFrames) platform::PostMainWindowMessage(platform::WM_CLOSE);
    };
    // The application core alone: its scenes are placeholders.
    SetSceneFactory([](int32_t nType) -> cScene* { return new cPlaceholderScene(nType); });
    run.nExitCode = WinMain(szCmdLine, nShowCmd);
    SetSceneFactory(nullptr);
    AppHooks = tAppHooks();
    platform::RegisterEditorWindow(nullptr);
    bActive = 0;
    bRunning = 0;
    platform::ResetThreadShutdown(); // the close refuses every later thread start in this process
    return run;
}

// A start that finds a player running leaves that player's log alone; the
// log is emptied only once the start goes on, and then holds the lines
// written before the question, "App : ver 834" first.
TEST(Entry, ASecondStartKeepsTheRunningPlayersLog)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    const std::string strRunning = "App : ver 834\nthe running player's line\n";
    folder.WriteFile("Report_Game.txt", strRunning);
    {
        platform::cInstanceLock running;
        ASSERT_EQ(running.Acquire(kInstanceLockPath), platform::eInstanceLock::Acquired);
        tw_test::TakeBoxes();
        tw_test::QueueBoxAnswer(platform::IDNO);
        EXPECT_EQ(RunPlayer(1, 3).nExitCode, 0);
        EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
        EXPECT_EQ(folder.ReadFile("Report_Game.txt"), strRunning);
    }
    // Alone, the start empties the log.
    EXPECT_EQ(RunPlayer(1, 3).nExitCode, 0);
    const std::string strReport = folder.ReadFile("Report_Game.txt");
    EXPECT_EQ(strReport.rfind("App : ver 834\n", 0), 0u) << strReport;
    EXPECT_EQ(strReport.find("the running player's line"), std::string::npos) << strReport;
}

TEST(Entry, TestPlayTellsTheEditorOfStartAndEnd)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    tRun run = RunPlayer(5, 3);
    EXPECT_EQ(run.nExitCode, 0);
    ASSERT_EQ(run.vNotices.size(), 2u);
    EXPECT_EQ(run.vNotices[0].dwData, 1u);
    EXPECT_EQ(run.vNotices[0].nValue, 1);
    EXPECT_EQ(run.vNotices[1].dwData, 0u);
    EXPECT_EQ(run.vNotices[1].nValue, 1);
    EXPECT_GE(g_nFrames.load(), 3);
    EXPECT_NE(folder.ReadFile("Report_Game.txt").find("App : ver 834"), std::string::npos);
    // The window's place was saved on close: 32 bytes, version 834, five members, no strings.
    std::string strWin = folder.ReadFile("user_data/Window.dat");
    ASSERT_EQ(strWin.size(), 32u);
    EXPECT_EQ(strWin.substr(0, 8), std::string("\x42\x03\x00\x00\x05\x00\x00\x00", 8));
    EXPECT_EQ(strWin.substr(28), std::string(4, '\0'));
    EXPECT_EQ(SceneManager.m_pTitle, nullptr); // shutdown deleted the scenes
}

// The close writes the window's place and nothing else; it does not wait for
// the disk (the close is kept quick).
TEST(Entry, CloseWritesTheWindowPlaceWithoutWaitingForTheDisk)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    std::vector<std::string> vSynced;
    std::mutex mutex;
    platform::SetAtomicSyncTap([&](const std::string& strHost) {
        std::lock_guard lock(mutex);
        vSynced.push_back(strHost);
    });
    tRun run = RunPlayer(1, 3);
    platform::SetAtomicSyncTap(nullptr);
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_EQ(folder.ReadFile("user_data/Window.dat").size(), 32u);
    for (const std::string& strHost : vSynced) EXPECT_EQ(strHost.find("Window.dat"), std::string::npos) << strHost;
}

// "Direct3D=2": the start-up dialog shows the window before the start puts
// it at its stored place and size. A close that comes between (SIGTERM, as
// the graphics start) leaves "user_data\Window.dat" as stored: with
// "WindowMode=2", 800 x 600 at (300, 200), not the 640 x 480 the dialog
// showed.
TEST(Entry, ACloseBeforeTheStoredPlaceIsTakenKeepsTheWindowRecord)
{
    tw_test::cTempGameFolder folder;
    tw_game::ResetStartupGlobals();
    tw_game::tStartupGame game;
    game.strIni = "Direct3D=2\r\nWindowMode=2\r\nBpp=0\r\nVSync=0\r\nExit\r\n";
    ASSERT_TRUE(tw_game::WriteStartupGame(game));
    const std::string strStored =
        tw_test::cByteWriter().Version(834).Count(5).I32(300).I32(200).I32(800).I32(600).I32(0).Count(0).Data();
    folder.WriteFile("user_data/Window.dat", strStored);
    InstallProgram();
    platform::SetDialogScript([](platform::HDLG h, int nPass) {
        if (nPass == 0) platform::PressKey(h, platform::VK_RETURN); // "ゲーム開始"
        if (nPass > 50) platform::EndDialog(h, 0);
    });
    bool bShownByTheDialog = false;
    const auto init = AppHooks.InitGraphics;
    AppHooks.InitGraphics = [&bShownByTheDialog, init](int nShowCmd) {
        bShownByTheDialog = platform::IsMainWindowShown();
        platform::CatchCloseSignal();
        std::raise(SIGTERM);
        return init ? init(nShowCmd) : true;
    };
    const tw_game::tEntryRun run = tw_game::RunEntryWithPlaceholders([](int) {});
    platform::SetDialogScript({});
    std::signal(SIGTERM, SIG_DFL);
    tw_game::ResetStartupGlobals();
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_TRUE(bShownByTheDialog);
    EXPECT_EQ(folder.ReadFile("user_data/Window.dat"), strStored);
}

TEST(Entry, NormalStartSendsNoNotices)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    tRun run = RunPlayer(1, 2);
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_TRUE(run.vNotices.empty());
}

TEST(Entry, FailedStartUpInTestPlayTellsTheEditorZero)
{
    tw_test::cTempGameFolder folder;
    // 16 bits in a window on a 32-bit desktop: the screen-mode box, start-up fails.
    folder.WriteFile("System.ini", "WindowMode=1\nBpp=16\nExit\n");
    tw_test::TakeBoxes();
    tRun run = RunPlayer(5, 1000);
    EXPECT_EQ(run.nExitCode, 1); // a failed start is no success
    ASSERT_EQ(run.vNotices.size(), 2u);
    EXPECT_EQ(run.vNotices[1].dwData, 0u);
    EXPECT_EQ(run.vNotices[1].nValue, 0);
    auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strText.substr(0, 12), "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA"); // 画面モードが
    EXPECT_FALSE(folder.Exists("user_data/Window.dat"));
}

// A start the user cancelled in the start-up dialog failed in nothing: it
// ends with status 0, where a start-up that failed ends with 1.
TEST(Entry, AStartUpDialogCancelledEndsWithStatusZero)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Direct3D=2\nWindowMode=1\nExit\n");
    AppHooks.ChooseDrawMode = [] { return -1; };
    tRun run = RunPlayer(1, 1000);
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_EQ(GetStartupStep(), kDrawChoiceStep);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

// Without its palette picture the player cannot draw: the box names the
// file, as for the other start-up pictures, and the status is not 0.
TEST(Entry, AMissingPalettePictureEndsWithItsBoxAndAFailedStatus)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    WriteGame();
    ASSERT_TRUE(std::filesystem::remove(folder.Path() + "/bmp/plt/Palette.bmp"));
    tw_test::TakeBoxes();
    InstallAppServices();
    const int nExitCode = WinMain("", 1);
    AppHooks = tAppHooks();
    EXPECT_EQ(nExitCode, 1);
    auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strText, "bmp\\plt\\Palette.bmp \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81I"); // の読み込みに失敗！
    EXPECT_NE(folder.ReadFile("Report_Game.txt").find("bmp\\plt\\Palette.bmp : the palette cannot be read"),
              std::string::npos);
}

// "user_data" or its lock that cannot be written ends the start with the box
// naming it; the report log, which can be written, is this start's and ends
// with the box's text, not an earlier run's log left as it was.
TEST(Entry, AUserDataThatCannotBeWrittenEndsTheReportLogWithTheBoxText)
{
    const struct {
        const char* szCase;
        const char* szFolder; // made in the place of the name
        const char* szFile;
    } aCases[] = {
        {"a file in the place of user_data", nullptr, "user_data"},
        {"a folder in the place of its lock", "user_data/Game.lock", nullptr},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        tw_test::cTempGameFolder folder;
        folder.WriteFile("Report_Game.txt", "App : ver 834\nan earlier run's line\n");
        if (c.szFolder) std::filesystem::create_directories(folder.Path() + "/" + c.szFolder);
        if (c.szFile) folder.WriteFile(c.szFile, "");
        tw_test::TakeBoxes();
        EXPECT_EQ(WinMain("", 1), 1);
        const auto vBoxes = tw_test::TakeBoxes();
        ASSERT_EQ(vBoxes.size(), 1u);
        const std::string strText = platform::SjisToUtf8(vBoxes[0].strText);
        EXPECT_NE(strText.find("に書き込めません！\n"), std::string::npos) << strText;
        const std::string strReport = folder.ReadFile("Report_Game.txt");
        EXPECT_EQ(strReport.rfind("App : ver 834\n", 0), 0u) << strReport;
        EXPECT_EQ(strReport.find("an earlier run's line"), std::string::npos) << strReport;
        ASSERT_GE(strReport.size(), strText.size() + 1) << strReport;
        EXPECT_EQ(strReport.substr(strReport.size() - strText.size() - 1), strText + "\n") << strReport;
    }
}

TEST(Entry, StartRemovesSavesAnEarlierRunNeverFinished)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    folder.WriteFile("user_data/story/.tw-save-k1ll3d", "half a save");
    folder.WriteFile("user_data/Option.dat", "kept");
    std::filesystem::last_write_time(folder.Path() + "/user_data/story/.tw-save-k1ll3d",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    tRun run = RunPlayer(1, 2);
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_FALSE(folder.Exists("user_data/story/.tw-save-k1ll3d"));
    EXPECT_TRUE(folder.Exists("user_data/Option.dat"));
    EXPECT_NE(folder.ReadFile("Report_Game.txt").find("1 unfinished save(s) of an earlier run removed"), std::string::npos);
}

TEST(Entry, StageAtStartThatIsMissingGivesTheReportLineAndTheTitle)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    tRun run = RunPlayer(1, 2, "data\\stg4\\none.stg4_834");
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_GE(g_nFrames.load(), 2); // the player ran on
    EXPECT_NE(folder.ReadFile("Report_Game.txt").find("\xE3\x80\x8C" "data\\stg4\\none.stg4_834\xE3\x80\x8D"
                                                       "\xE3\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF"
                                                       "\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE"
                                                       "\xE3\x81\x97\xE3\x81\x9F\xEF\xBC\x81\n"), // 「…」の読み込みに失敗しました！
              std::string::npos);
    EXPECT_EQ(SystemIni.FreeStage[0], 0);
    EXPECT_EQ(g_bStageAtStart, 0);
}

TEST(Entry, StageAtStartWithoutStagePlayIsReadAndNamedInTheReport)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    folder.WriteFile("data/stg4/.keep", "");
    cStage stage;
    cEdChara hero;
    hero.m_nGraphic = 1; // a placed character of type 0 with a picture is the hero
    hero.m_nType = 0;
    stage.m_vChara.push_back(hero);
    ASSERT_EQ(stage.SaveFile("data\\stg4\\a.stg4_834"), 1);
    tRun run = RunPlayer(1, 2, "data\\stg4\\a.stg4_834");
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_GE(g_nFrames.load(), 2); // the title follows
    EXPECT_NE(folder.ReadFile("Report_Game.txt").find("data\\stg4\\a.stg4_834 : not played, there is no stage play"),
              std::string::npos);
}

// ---- The game thread's way out ----

// A run whose game thread, at frame 3, asks for the close, waits until the
// close has asked it to stop, and then runs onWayOut before ending its frame.
int RunPlayerClosingAt3(const std::function<void()>& onWayOut)
{
    WriteGame();
    g_nFrames = 0;
    AppHooks.UpdateControllerInput = [onWayOut] {
        if (++g_nFrames != 3) return;
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        while (!platform::IsQuitPosted()) platform::Sleep(1);
        onWayOut();
    };
    SetSceneFactory([](int32_t nType) -> cScene* { return new cPlaceholderScene(nType); });
    return WinMain("", 1);
}

// After the run's checks: the threads' shutdown is put back, which also
// forgets the threads left behind that have ended since.
void EndRun()
{
    SetSceneFactory(nullptr);
    AppHooks = tAppHooks();
    bActive = 0;
    bRunning = 0;
    platform::SetThreadExitTimeout(1000);
    platform::ResetThreadShutdown();
}

// The close stops the stage loader, thPause, the ranking worker and the game
// thread in this order, between its own two trace lines: the idle three
// write nothing, the game thread's stop its five steps; the window's
// destroy follows.
TEST(Entry, TheCloseTracesTheStopOfTheGameThread)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    WriteGame();
    g_nFrames = 0;
    AppHooks.UpdateControllerInput = [] {
        if (++g_nFrames != 3) return;
        SetDebugLog(1, "EC_Game.txt"); // the start turned it off
        platform::PostMainWindowMessage(platform::WM_CLOSE);
    };
    SetSceneFactory([](int32_t nType) -> cScene* { return new cPlaceholderScene(nType); });
    EXPECT_EQ(WinMain("", 1), 0);
    SetDebugLog(0, "EC_Game.txt");
    EndRun();
    const std::string strDebug = folder.ReadFile("EC_Game.txt"); // UTF-8
    const std::string strClose = "WM_CLOSE \xE6\x88\x90\xE5\x8A\x9F\xEF\xBC\x81\n"; // WM_CLOSE 成功！
    const size_t nAt = strDebug.find(strClose);
    ASSERT_NE(nAt, std::string::npos) << strDebug;
    EXPECT_EQ(strDebug.substr(nAt + strClose.size()),
              "thPause.Exit()\nExit A\nExit B\nExit C\nExit D\nExit E\nthGame.Exit()\nWM_DESTROY\n");
}

// Once the close has begun a box is answered at once (No to a question) and
// never drawn; a request the thread sends on its way out keeps the window
// thread 1.5 s, longer than the whole of the close's wait (its usual 1 s),
// which does not count it: the thread ends and is not left behind. The rest
// of the way out has the second left: a shorter wait failed on a machine at
// load 116 (8 cores), where the thread waited that long to be run.
TEST(Entry, TheGameThreadsWayOutIsNotCountedAgainstItsStop)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    platform::SetThreadExitTimeout(1000);
    std::atomic<int> nAnswer{0};
    std::atomic<int> nServed{0};
    tw_test::TakeBoxes();
    AppHooks.PlaySound = [&](platform::WPARAM) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ++nServed;
    };
    const int nExitCode = RunPlayerClosingAt3([&] {
        nAnswer = platform::ShowMessageBox("?", "?", platform::MB_YESNO);
        PlaySE(1);
    });
    EXPECT_EQ(nExitCode, 0);
    EXPECT_EQ(nAnswer.load(), platform::IDNO);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_EQ(nServed.load(), 1);
    EXPECT_FALSE(platform::AnyThreadLeftBehind());
    EXPECT_EQ(folder.ReadFile("Report_Game.txt").find("left behind"), std::string::npos);
    EXPECT_EQ(SceneManager.m_pTitle, nullptr); // shutdown ran
    EndRun();
}

// While another window has the focus the application is inactive and no
// frame begins (a manager that gives a box the focus at the player's first
// showing holds it there); with the focus back the frames go on.
TEST(Entry, NoFrameBeginsWhileAnotherWindowHasTheFocus)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    WriteGame();
    g_nFrames = 0;
    std::atomic<int> nFramesWhileAway{-1};
    std::thread other;
    AppHooks.UpdateControllerInput = [&] {
        const int nFrame = ++g_nFrames;
        if (nFrame == 3) {
            platform::test_input::PushFocusLost();
            for (int i = 0; i < 10000 && bActive; ++i) platform::Sleep(1); // the pump has taken it
            other = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                nFramesWhileAway = g_nFrames.load();
                platform::PostMainWindowMessage(platform::WM_ACTIVATEAPP, 1);
            });
        }
        if (nFrame == 5) platform::PostMainWindowMessage(platform::WM_CLOSE);
    };
    SetSceneFactory([](int32_t nType) -> cScene* { return new cPlaceholderScene(nType); });
    EXPECT_EQ(WinMain("", 1), 0);
    if (other.joinable()) other.join();
    EndRun();
    EXPECT_EQ(nFramesWhileAway.load(), 3);
    // Frames again once active; the close is taken by the window thread, so a
    // busy machine may begin one more frame before the game thread stops.
    EXPECT_GE(g_nFrames.load(), 5);
}

// A thread that does not stop within its wait is left behind, and what it
// may use is not released under it: no scene deleted, no graphics, sound or
// input released, until it has ended.
TEST(Entry, NothingIsReleasedUnderAThreadLeftBehind)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "WindowMode=1\nExit\n");
    platform::SetThreadExitTimeout(50);
    std::atomic<int> bGo{0};
    std::atomic<int> nReleased{0};
    std::atomic<int> bTitleThroughout{1};
    AppHooks.ReleaseGraphics = [&] { ++nReleased; };
    AppHooks.ReleaseSound = [&] { ++nReleased; };
    AppHooks.ReleaseInput = [&] { ++nReleased; };
    const int nExitCode = RunPlayerClosingAt3([&] {
        // Still at work on the title after its stop was given up on.
        while (!bGo) {
            if (!SceneManager.m_pTitle) bTitleThroughout = 0;
            platform::Sleep(1);
        }
    });
    EXPECT_EQ(nExitCode, 0);
    EXPECT_TRUE(platform::AnyThreadLeftBehind());
    EXPECT_TRUE(platform::AnyThreadLeftBehindRunning());
    EXPECT_NE(folder.ReadFile("Report_Game.txt").find("Thread thGame did not stop; left behind"), std::string::npos);
    EXPECT_EQ(nReleased.load(), 0);
    EXPECT_NE(SceneManager.m_pTitle, nullptr);

    bGo = 1;
    for (int i = 0; i < 10000 && platform::AnyThreadLeftBehindRunning(); ++i) platform::Sleep(1);
    EXPECT_FALSE(platform::AnyThreadLeftBehindRunning());
    EXPECT_EQ(bTitleThroughout.load(), 1);
    // Ended now: what start-up built is released as usual.
    AppExit();
    platform::ShutdownWindowSystem();
    EXPECT_EQ(nReleased.load(), 3);
    EndRun();
    EXPECT_FALSE(platform::AnyThreadLeftBehind());
}

TEST(Entry, StageAtStartIsPlayedInItsNewestVersion)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    folder.WriteFile("data/stg4/My Stage.stg4_001", "x");
    folder.WriteFile("data/stg4/My Stage.stg4_834", "x");
    std::string strStarted;
    AppHooks.StartStageAtStart = [&](char* szName) {
        strStarted = szName;
        return 0; // the loader's box was shown: start-up fails
    };
    // The whole command line names the stage, spaces and all.
    char szProgram[] = "tarnwick", szArg1[] = "data\\stg4\\my", szArg2[] = "STAGE.stg4_001";
    char* argv[] = {szProgram, szArg1, szArg2, nullptr};
    std::string strCmdLine = JoinCommandLine(3, argv);
    EXPECT_EQ(strCmdLine, "data\\stg4\\my STAGE.stg4_001");
    tRun run = RunPlayer(1, 1000, strCmdLine.c_str());
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_EQ(g_nFrames.load(), 0);
    EXPECT_EQ(strStarted, "data\\stg4\\my STAGE.stg4_834");
}

TEST(WindowData, LoadKeepsThePlaceOnTheDesktop)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("user_data/.keep", "");
    cWindowData data;
    data.Set(-50, 100000, 700, 500, 1);
    ASSERT_EQ(data.SaveFile("user_data\\Window.dat"), 1);
    cWindowData loaded;
    ASSERT_EQ(loaded.LoadFile("user_data\\Window.dat"), 1);
    EXPECT_EQ(loaded.m_nX, 0);
    EXPECT_GT(loaded.m_nY, 0);
    EXPECT_LT(loaded.m_nY, 100000);
    EXPECT_EQ(loaded.m_nWidth, 700);
    EXPECT_EQ(loaded.m_nHeight, 500);
    EXPECT_EQ(loaded.m_bMaximized, 1);

    // A newer data version is refused; a short file is read as far as it goes and keeps what it lacks.
    folder.WriteFile("user_data/Window.dat", std::string("\x43\x03\x00\x00\x05\x00\x00\x00", 8) + std::string(24, '\0'));
    EXPECT_EQ(loaded.LoadFile("user_data\\Window.dat"), 0);
    folder.WriteFile("user_data/Window.dat", std::string("\x42\x03\x00\x00\x05\x00\x00\x00\x07\x00\x00\x00", 12));
    EXPECT_EQ(loaded.LoadFile("user_data\\Window.dat"), 1);
    EXPECT_EQ(loaded.m_nX, 7);
    EXPECT_EQ(loaded.m_nWidth, 700);
    EXPECT_EQ(loaded.LoadFile("user_data\\Missing.dat"), 0);
}

} // namespace
