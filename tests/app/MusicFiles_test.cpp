// The title's tune from files that cannot be played: start-up goes on to the
// title without music, and the report log says why.
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/MainWindow.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "sound/MakeOgg.h"
#include "platform/fs.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "support/TestEnv.h"
#include "wiring/Wiring.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct tTuneCase {
    const char* szWhat;
    std::string strBytes; // the title's tune
    const char* szLine;   // the report line, or null when it plays
};

TEST(MusicFiles, TitleTuneThatCannotBePlayedIsReportedAndTheTitleFollows)
{
    std::string strGood;
    {
        tw_test::cTempGameFolder scratch;
        if (!ogg_test::MakeOgg(scratch.Path() + "/t.ogg", 0.1)) GTEST_SKIP() << "sox cannot make an OGG file";
        strGood = scratch.ReadFile("t.ogg");
    }
    const tTuneCase cases[] = {
        {"a tune that plays", strGood, nullptr},
        {"an empty file", "", "Ogg: bgm\\Title.ogg cannot be played: the file is empty"},
        {"not OGG Vorbis", "OggS, and then nothing of a Vorbis stream",
         "Ogg: bgm\\Title.ogg cannot be played: it holds no complete OGG Vorbis headers"},
        {"cut short in its headers", strGood.substr(0, 200),
         "Ogg: bgm\\Title.ogg cannot be played: it holds no complete OGG Vorbis headers"},
    };
    for (const tTuneCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        tw_test::cTempGameFolder folder;
        folder.OpenReport();
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame g;
        g.vBgmFiles = {"", "bgm\\Title.ogg"};
        g.nTitleBgm = 1;
        ASSERT_TRUE(tw_game::WriteStartupGame(g));
        folder.WriteFile("bgm/Title.ogg", c.strBytes);
        cOptionData options;
        options.m_bMusic = 1;
        ASSERT_TRUE(platform::CreateDirectory("user_data"));
        ASSERT_EQ(SaveOptions(options), 1);

        InstallProgram();
        platform::ResetThreadShutdown();
        ASSERT_TRUE(platform::CreateMainWindow(640, 480, MainWndProc));
        bool bStarted = AppInit("", 1);
        int nCurrent = -2;
        if (bStarted) {
            MainWndProc(UM_BGM, 0, 0); // the title's tune
            nCurrent = Music.Current();
        }
        AppExit();
        platform::ShutdownWindowSystem();
        AppHooks = tAppHooks();
        tw_game::ResetStartupGlobals();

        EXPECT_TRUE(bStarted);
        EXPECT_EQ(nCurrent, c.szLine ? -1 : 0); // -1: nothing plays
        std::string strReport = folder.ReportText();
        if (c.szLine) EXPECT_NE(strReport.find(c.szLine), std::string::npos) << strReport;
        else EXPECT_EQ(strReport.find("cannot be played"), std::string::npos) << strReport;
    }
}

} // namespace
