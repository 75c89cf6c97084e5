// The title's tune through the player's start-up: from files that cannot be
// played, start-up goes on to the title without music and the report log says
// why; a tune far larger than any file read whole plays from its file.
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/MainWindow.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "sound/MakeOgg.h"
#include "platform/audio.h"
#include "platform/fs.h"
#include "platform/oggplayer.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "support/TestEnv.h"
#include "wiring/Wiring.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct tTuneCase {
    const char* szWhat;
    std::string strBytes; // the title's tune
    const char* szLine;   // the report line, or null when it plays
};

// Writes the start-up game with the title's tune "bgm\Title.ogg" and the
// music option on, and starts the player on it: true when the start went on.
bool StartWithTitleTune()
{
    tw_game::ResetStartupGlobals();
    tw_game::tStartupGame g;
    g.vBgmFiles = {"", "bgm\\Title.ogg"};
    g.nTitleBgm = 1;
    cOptionData options;
    options.m_bMusic = 1;
    if (!tw_game::WriteStartupGame(g) || !platform::CreateDirectory("user_data") || SaveOptions(options) != 1) return false;
    InstallProgram();
    platform::ResetThreadShutdown();
    return platform::CreateMainWindow(640, 480, MainWndProc) && AppInit("", 1);
}

void ExitPlayer()
{
    AppExit();
    platform::ShutdownWindowSystem();
    AppHooks = tAppHooks();
    tw_game::ResetStartupGlobals();
}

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
        folder.WriteFile("bgm/Title.ogg", c.strBytes);
        bool bStarted = StartWithTitleTune();
        int nCurrent = -2;
        if (bStarted) {
            MainWndProc(UM_BGM, 0, 0); // the title's tune
            nCurrent = Music.Current();
        }
        ExitPlayer();

        EXPECT_TRUE(bStarted);
        EXPECT_EQ(nCurrent, c.szLine ? -1 : 0); // -1: nothing plays
        std::string strReport = folder.ReportText();
        if (c.szLine) EXPECT_NE(strReport.find(c.szLine), std::string::npos) << strReport;
        else EXPECT_EQ(strReport.find("cannot be played"), std::string::npos) << strReport;
    }
}

long ResidentKb()
{
    std::ifstream in("/proc/self/status");
    std::string strLine;
    while (std::getline(in, strLine))
        if (strLine.rfind("VmRSS:", 0) == 0) return std::stol(strLine.substr(6));
    return 0;
}

// Renders nBlocks of 1024 frames at 44.1 kHz as the device would, the decoder
// thread given its time before each; the left channel of every frame.
std::vector<int16_t> RenderLeft(const platform::cVoxPlayer& player, int nBlocks)
{
    std::vector<int16_t> vLeft;
    std::vector<int16_t> vOut(1024 * 2);
    for (int b = 0; b < nBlocks; ++b) {
        player.WaitDecoderIdle();
        platform::RenderAudio(vOut.data(), 1024, 44100);
        for (int i = 0; i < 1024; ++i) vLeft.push_back(vOut[size_t(2 * i)]);
    }
    return vLeft;
}

// A title tune of 70 MB, more than a tune read whole into memory was allowed
// (64 MB): one short tune chained over and over, each link with a serial
// number of its own, as a valid chained OGG file may be. It plays from its
// file: the start-up plays it without a report line, its sound comes out, a
// stop and a new play begin again at its first frame, and the memory the
// process holds meanwhile grows by far less than the file.
TEST(MusicFiles, TitleTuneLargerThanAnyWholeReadPlaysFromItsFile)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("bgm/.keep", "");
    if (!ogg_test::MakeOgg(folder.Path() + "/bgm/Link.ogg", 0.5)) GTEST_SKIP() << "sox cannot make an OGG file";
    const uint64_t nTuneBytes = 70u << 20;
    ASSERT_TRUE(ogg_test::WriteChain(folder.Path() + "/bgm/Title.ogg", {folder.ReadFile("bgm/Link.ogg")}, nTuneBytes));
    folder.OpenReport();
    platform::SetAudioOffline(true); // the test renders the mixer itself
    bool bStarted = StartWithTitleTune();
    int nCurrent = -2;
    long nGrownKb = -1;
    std::vector<int16_t> vPlayed, vAgain;
    if (bStarted) {
        const long nBeforeKb = ResidentKb();
        MainWndProc(UM_BGM, 0, 0); // the title's tune
        nCurrent = Music.Current();
        if (platform::cVoxPlayer* pObject = Music.OggPlayer().Object(0)) {
            vPlayed = RenderLeft(*pObject, 86); // 2 s
            nGrownKb = ResidentKb() - nBeforeKb;
            pObject->Stop();
            pObject->Play();
            vAgain = RenderLeft(*pObject, 1);
        }
    }
    ExitPlayer();
    platform::SetAudioOffline(false);

    ASSERT_TRUE(bStarted);
    EXPECT_EQ(nCurrent, 0);
    std::string strReport = folder.ReportText();
    EXPECT_EQ(strReport.find("cannot be played"), std::string::npos) << strReport;
    ASSERT_EQ(vPlayed.size(), 86u * 1024);
    int nSounding = 0;
    for (int16_t n : vPlayed) nSounding += n != 0;
    EXPECT_GT(nSounding, 86 * 1024 * 9 / 10); // a sine: only its zero crossings are silent
    ASSERT_EQ(vAgain.size(), 1024u);
    EXPECT_TRUE(std::equal(vAgain.begin(), vAgain.end(), vPlayed.begin()));
    EXPECT_GE(nGrownKb, 0);
    EXPECT_LT(nGrownKb, 16 * 1024) << "the tune's file is " << (nTuneBytes >> 10) << " KB";
}

} // namespace
