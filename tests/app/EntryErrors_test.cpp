// The ways out of the program entry and the frame loop that only a failure
// takes, each where it runs: the whole entry on the dummy video driver, its
// game thread running frames, boxes answered by the test hook.
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/AppServices.h"
#include "app/Entry.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "gfx/Device.h"
#include "project/OptionData.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/thread.h"
#include "platform/video.h"
#include "wiring/Wiring.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

const std::string kDoubleStart = "\x93\xF1\x8F""d\x8BN\x93\xAE"; // 二重起動
const std::string kError = "\x83G\x83\x89\x81[";                 // エラー

// The start-up game with the test's own "System.ini".
void WriteGame(const char* szIni)
{
    tw_game::ResetStartupGlobals();
    tw_game::tStartupGame game;
    game.strIni = szIni;
    ASSERT_TRUE(tw_game::WriteStartupGame(game));
}

// The entry run to its end with placeholder scenes (onFrame as
// RunEntryWithPlaceholders takes it), the start-up values reset after it.
// Every run here ends by itself or by its test's own close: one the helper
// had to close went on where it should have ended.
int RunEntry(const std::function<void(int)>& onFrame, bool bServices = false)
{
    if (bServices) InstallProgram();
    const tw_game::tEntryRun run = tw_game::RunEntryWithPlaceholders(onFrame);
    tw_game::ResetStartupGlobals();
    EXPECT_FALSE(run.bClosedByBound) << "still running after " << tw_test::kHangSeconds << " s";
    return run.nExitCode;
}

// A second start answered Yes, whose running player may not be signalled
// (the system refuses, as for another user's process): the box says the
// player could not be ended and this start ends with 0, before its window,
// leaving the running player, its lock and its report log as they were.
TEST(EntryErrors, ARunningPlayerThatCannotBeEndedEndsThisStartWithItsBox)
{
    tw_test::cTempGameFolder folder;
    WriteGame("WindowMode=1\r\nExit\r\n");
    tw_test::cChildProcess holder; // holds the lock with its window made
    ASSERT_TRUE(holder.Start({TARNWICK_INSTANCE_HOLDER, folder.Path(), "window"}));
    ASSERT_TRUE(tw_test::WaitUntil([&] { return folder.Exists("holder.ready"); }));
    const std::string strLock = folder.ReadFile("user_data/Game.lock");
    const int32_t nHolder = std::atoi(strLock.c_str());
    ASSERT_GT(nHolder, 1);
    const std::string strRunning = "App : ver 834\nthe running player's line\n";
    folder.WriteFile("Report_Game.txt", strRunning);

    std::atomic<int> nRefused{0};
    platform::SetSignalSender([&](int32_t nPid, int nSignal) {
        if (nPid != nHolder) return ::kill(nPid, nSignal);
        ++nRefused;
        errno = EPERM;
        return -1;
    });
    tw_test::TakeBoxes();
    tw_test::QueueBoxAnswer(platform::IDYES);
    const int nExitCode = RunEntry([](int) {});
    platform::SetSignalSender(nullptr);

    EXPECT_EQ(nExitCode, 0);
    EXPECT_EQ(nRefused.load(), 1); // one signal asked for, none sent
    auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 2u);
    EXPECT_EQ(vBoxes[0].nType, platform::MB_YESNO);
    EXPECT_EQ(vBoxes[1].strText,
              "\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xCC\x8FI\x97\xB9\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81""B"); // プログラムの終了に失敗しました。
    EXPECT_EQ(vBoxes[1].strCaption, kDoubleStart);
    EXPECT_EQ(vBoxes[1].nType, platform::MB_OK);
    EXPECT_EQ(::kill(nHolder, 0), 0) << "the running player was ended";
    EXPECT_EQ(folder.ReadFile("user_data/Game.lock"), strLock);
    EXPECT_EQ(folder.ReadFile("Report_Game.txt"), strRunning);
    EXPECT_FALSE(folder.Exists("user_data/Window.dat")); // no window, no close
}

// Under DirectDraw a lost surface that cannot be restored makes the frame
// answer 0: the game thread asks for the close and ends its loop, and the
// window closes as when asked (its place saved, exit code 0), with nothing
// shown. The frame answered 0 before its input step, so the third frame's
// restore is the last thing the loop did.
TEST(EntryErrors, AFrameThatFailsClosesThePlayer)
{
    tw_test::cTempGameFolder folder;
    WriteGame("Direct3D=0\r\nWindowMode=1\r\nExit\r\n");
    std::atomic<int> nRestores{0};
    std::atomic<int> nInputs{0};
    AppHooks.RestoreLostSurfaces = [&] { return ++nRestores == 3 ? 0 : 1; };
    tw_test::TakeBoxes();
    const int nExitCode = RunEntry([&](int nFrame) {
        ++nInputs;
        if (nFrame == 10) platform::PostMainWindowMessage(platform::WM_CLOSE); // only if the loop went on
    });
    EXPECT_EQ(nExitCode, 0);
    EXPECT_EQ(nRestores.load(), 3);
    EXPECT_EQ(nInputs.load(), 2);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_EQ(folder.ReadFile("user_data/Window.dat").size(), 32u);
    EXPECT_EQ(folder.ReadFile("Report_Game.txt").find("left behind"), std::string::npos);
}

// A text exception out of the scene switch (a scene whose making throws) is
// written to the debug log and asks for the close; the frame goes on: the
// scene of the current type runs (none was made, so none runs), the frame is
// presented, and the player closes: waited for in real time, not frames (a
// run the helper had to close fails in RunEntry). Text thrown as a C string
// and as a standard exception alike.
TEST(EntryErrors, AnExceptionOutOfTheSceneSwitchIsLoggedAndClosesThePlayer)
{
    struct tCase {
        const char* szWhat;
        std::function<cScene*()> fnMake;
        const char* szLine;
    };
    const tCase kCases[] = {
        {"C string", []() -> cScene* { throw "options: the scene cannot be made"; },
         "options: the scene cannot be made"},
        {"standard exception", []() -> cScene* { throw std::runtime_error("options: out of pictures"); },
         "options: out of pictures"},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        tw_test::cTempGameFolder folder;
        WriteGame("WindowMode=1\r\nExit\r\n");
        std::atomic<int> nFrameNow{0};
        std::atomic<int> nFirstPresentedAfterThrow{0}; // the frame
        std::atomic<int> nRun{0};
        std::atomic<bool> bThrown{false};
        const int nExitCode = RunEntry([&](int nFrame) {
            nFrameNow = nFrame;
            if (nFrame == 1) {
                SetDebugLog(1, "EC_Game.txt");
                // The options scene is made by throwing; the title is a placeholder that counts its frames.
                SetSceneFactory([&](int32_t nType) -> cScene* {
                    if (nType == SCENE_OPTION) {
                        bThrown = true;
                        return c.fnMake();
                    }
                    struct cCounted : cPlaceholderScene {
                        std::atomic<int>& nRunRef;
                        explicit cCounted(std::atomic<int>& n) : cPlaceholderScene(SCENE_TITLE), nRunRef(n) {}
                        void Run() override { ++nRunRef; }
                    };
                    return new cCounted(nRun);
                });
                AppHooks.PresentFrame = [&] {
                    if (bThrown && !nFirstPresentedAfterThrow) nFirstPresentedAfterThrow = nFrameNow.load();
                    return 1;
                };
            }
            if (nFrame == 3) SceneManager.m_nCurrentType = SCENE_OPTION; // the title asks for the options
        });
        SetDebugLog(0, "EC_Game.txt");
        EXPECT_EQ(nExitCode, 0);
        EXPECT_TRUE(bThrown.load());
        EXPECT_EQ(nRun.load(), 2); // the title in frames 1 and 2; from frame 3 no scene
        EXPECT_EQ(nFirstPresentedAfterThrow.load(), 3); // the frame that threw went on to its end
        const std::string strDebug = folder.ReadFile("EC_Game.txt");
        EXPECT_NE(strDebug.find(c.szLine), std::string::npos) << strDebug;
        EXPECT_EQ(SceneManager.m_pOption, nullptr);
    }
}

// At 8 bits under DirectDraw start-up reads the blend table of the option's
// palette variant: variant 5 without "bmp\hbt\hbt05.dat" shows the box that
// names the file, and start-up fails (exit status 1) before any frame.
TEST(EntryErrors, AMissingBlendTableOfThePaletteVariantEndsStartUpWithItsBox)
{
    tw_test::cTempGameFolder folder;
    WriteGame("Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\nVSync=0\r\nExit\r\n");
    folder.WriteFile("user_data/.keep", "");
    cOptionData options;
    options.m_nPalette = 5;
    ASSERT_EQ(SaveOptions(options), 1);
    tw_test::TakeBoxes();
    std::atomic<int> nFrames{0};
    const int nExitCode = RunEntry(
        [&](int) {
            if (++nFrames == 5) platform::PostMainWindowMessage(platform::WM_CLOSE); // only if start-up went on
        },
        true);
    EXPECT_EQ(nExitCode, 1);
    EXPECT_EQ(nFrames.load(), 0);
    auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strText, "bmp\\hbt\\hbt05.dat \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81I"); // の読み込みに失敗！
    EXPECT_EQ(vBoxes[0].strCaption, kError);
}

// A full-screen Direct3D player whose device is lost (at frame 3) presents
// nothing until the application is activated again: the activation, coming
// while it was inactive, restores the device before the next frame, and
// frames are presented again. Activated while still active, nothing is
// restored.
TEST(EntryErrors, ReactivatingAFullScreenDirect3DPlayerRestoresItsDevice)
{
    struct tCase {
        const char* szWhat;
        bool bDeactivate;
        bool bRestored;
    };
    const tCase kCases[] = {{"inactive, then active", true, true}, {"active again while active", false, false}};
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        tw_test::cTempGameFolder folder;
        WriteGame("Direct3D=1\r\nWindowMode=0\r\nBpp=32\r\nVSync=0\r\nShowFps=0\r\nExit\r\n");
        std::atomic<int> nPresented{0};
        std::atomic<int> nLostPresents{-1};
        std::atomic<int> bLostAtEnd{-1};
        std::atomic<int> bFullScreenD3D{0};
        const int nExitCode = RunEntry(
            [&](int nFrame) {
                if (nFrame == 1) {
                    bFullScreenD3D = lpDTCon && lpDevice && g_nWindowMode == 0;
                    platform::SetFramePresenter([&](const platform::tFrame&) {
                        ++nPresented;
                        return true;
                    });
                }
                if (nFrame == 3) {
                    DDSimulateDeviceLoss(true);
                    nPresented = 0;
                }
                if (nFrame == 8) {
                    // Sent, not posted: the window thread restores while this
                    // thread waits, as when the game thread is idle meanwhile.
                    nLostPresents = nPresented.load();
                    if (c.bDeactivate) platform::SendMainWindowMessage(platform::WM_ACTIVATEAPP, 0);
                    platform::SendMainWindowMessage(platform::WM_ACTIVATEAPP, 1);
                }
                if (nFrame == 20) {
                    bLostAtEnd = lpDevice && lpDevice->IsLost();
                    platform::PostMainWindowMessage(platform::WM_CLOSE);
                }
            },
            true);
        EXPECT_EQ(nExitCode, 0);
        EXPECT_EQ(bFullScreenD3D.load(), 1);
        EXPECT_EQ(nLostPresents.load(), 0); // frames 3 to 7 showed nothing
        EXPECT_EQ(bLostAtEnd.load(), c.bRestored ? 0 : 1);
        if (c.bRestored) EXPECT_GE(nPresented.load(), 13); // frames 8 to 20, and any before the close ends them
        else EXPECT_EQ(nPresented.load(), 0);
    }
}

} // namespace
