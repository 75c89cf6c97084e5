// Start-up and shutdown from a game folder: what the user sees for each
// missing or broken file, shutdown after a failure at every step, the sound
// table, the music option, and the window's requests with fake senders.
#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "base/Log.h"
#include "app/AppServices.h"
#include "wiring/Wiring.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "app/GameLoop.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "project/FixedTables.h"
#include "project/Database.h"
#include "project/DefaultData.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/SaveData.h"
#include "sound/SoundEffect.h"
#include "stagedata/Stage.h"
#include "platform/audio.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/video.h"
#include "platform/window.h"
#include "support/ByteWriter.h"
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> v;
    for (const tw_test::tBox& b : tw_test::TakeBoxes()) v.push_back(platform::SjisToUtf8(b.strText));
    return v;
}

class Startup : public testing::Test {
protected:
    tw_test::cTempGameFolder m_folder;

    void SetUp() override
    {
        tw_game::ResetStartupGlobals();
        m_folder.OpenReport();
        tw_test::TakeBoxes();
        platform::TakeRecordedMessages();
    }
    void TearDown() override
    {
        AppHooks = tAppHooks();
        DDSetWindowServices(tDDWindowServices{});
        platform::SetFileOpenTap(nullptr);
        tw_game::ResetStartupGlobals();
        bRunning = 0;
        bActive = 0;
    }

    // AppInit on the window thread of a hidden window, then (after fnUp while
    // start-up holds) AppExit and the end of the window system, as the entry runs them.
    bool Start(const char* szCmdLine = "", const std::function<void()>& fnUp = {})
    {
        platform::ResetThreadShutdown();
        EXPECT_TRUE(platform::CreateMainWindow(640, 480, MainWndProc));
        bool bOk = AppInit(szCmdLine, 1);
        if (bOk && fnUp) fnUp();
        AppExit();
        platform::ShutdownWindowSystem();
        return bOk;
    }
    std::string Report() const { return m_folder.ReportText(); }
};

// Takes the window thread's posted messages: true when a WM_CLOSE was among them.
bool ClosePosted()
{
    bool bClose = false;
    platform::tPostedMessage m;
    while (platform::TakePostedMessage(m)) bClose |= m.nMsg == platform::WM_CLOSE;
    return bClose;
}

// ---------------------------------------------------------------- what the user sees

struct tFailCase {
    const char* szName;
    std::function<void(tw_test::cTempGameFolder&)> fnSetUp;
    std::vector<int> vAnswers;         // answers to the boxes that ask
    const char* szCmdLine;
    bool bServices;                    // graphics, sound and dialogs installed
    bool bStarts;
    std::vector<std::string> vBoxes;   // UTF-8
    const char* szReport;              // a line the report log holds (UTF-8), or null
};

void WriteGame(tw_game::tStartupGame game = {}) { ASSERT_TRUE(tw_game::WriteStartupGame(game)); }
void Remove(const char* szPath) { ASSERT_TRUE(platform::RemoveFile(szPath)) << szPath; }
void Ini(tw_test::cTempGameFolder& f, const char* szText) { f.WriteFile("System.ini", szText); }

const char* const kDataQuestion = "データが存在しません！デフォルトデータを作成しますか？\n";
const char* const kDataFailed = "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";
const char* const kWindowModeBox = "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char* const kScreenModeBox = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";

TEST_F(Startup, EachMissingOrBrokenFileEndsOrGoesOnWithItsBox)
{
    auto game = [](tw_test::cTempGameFolder&) { WriteGame(); };
    auto asDefault = [](tw_test::cTempGameFolder&) {
        tw_game::tStartupGame g;
        g.bAsDefault = true;
        WriteGame(g);
    };
    const std::string strSoundDb = cDatabase::FileName(cDatabase::LIST_SOUND);
    // A command line longer than "FreeStage" holds: its first 259 bytes are the stage's name.
    const std::string strLongLine(300, 'a');
    const std::string strCutLine = "「" + std::string(259, 'a') + "」の";
    const tFailCase kCases[] = {
        {"no data and no default", [](tw_test::cTempGameFolder& f) { Ini(f, "Direct3D=0\nExit\n"); }, {}, "", false, false,
         {kDataFailed}, nullptr},
        {"data missing, Yes", asDefault, {platform::IDYES}, "", false, true, {kDataQuestion}, nullptr},
        {"data missing, No", asDefault, {platform::IDNO}, "", false, false, {kDataQuestion, kDataFailed}, nullptr},
        {"a database missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove(strSoundDb.c_str()); }, {}, "", false,
         false, {strSoundDb + " の読み込みに失敗しました！", "データベースの読み込みに失敗…"}, nullptr},
        {"System.dat missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove("data\\System.dat"); }, {}, "", false,
         false, {"data\\System.dat の読み込みに失敗…"}, nullptr},
        // Cut by its last byte (the length of the last key's empty text): read as far as it goes, and start-up goes on.
        {"System.dat missing its last byte",
         [&](tw_test::cTempGameFolder& f) {
             game(f);
             const std::string strBytes = f.ReadFile("data/System.dat");
             f.WriteFile("data/System.dat", strBytes.substr(0, strBytes.size() - 1));
         },
         {}, "", false, true, {}, "\"data\\System.dat\" is broken at byte"},
        {"WorldMap.dat missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove("data\\WorldMap.dat"); }, {}, "",
         false, false, {"data\\WorldMap.dat のロードに失敗！"}, nullptr},
        {"CommonPalette.cplt4 missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove("data\\CommonPalette.cplt4"); },
         {}, "", false, false, {"data\\CommonPalette.cplt4 のロードに失敗！"}, nullptr},
        // Start-up goes on with the project's defaults: no "Direct3D" key, so
        // "Direct3D" is 2 and, without the dialog toolkit, Direct3D is chosen.
        {"System.ini missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove("System.ini"); }, {}, "", false, true,
         {"System.ini の読み込みに失敗しました！"}, nullptr},
        // The box as for every start-up picture (no box at all would end the player as if closed).
        {"palette picture missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove("bmp\\plt\\Palette.bmp"); }, {},
         "", true, false, {"bmp\\plt\\Palette.bmp の読み込みに失敗！"},
         "bmp\\plt\\Palette.bmp : the palette cannot be read from this picture"},
        {"glyph picture missing", [&](tw_test::cTempGameFolder& f) { game(f); Remove("bmp\\Symbol.bmp"); }, {}, "", true,
         false, {"bmp\\Symbol.bmp の読み込みに失敗！"}, nullptr},
        {"16 bits in a window on a 32-bit desktop",
         [&](tw_test::cTempGameFolder& f) { game(f); Ini(f, "Direct3D=0\nWindowMode=1\nBpp=16\nExit\n"); }, {}, "",
         false, false, {kWindowModeBox}, nullptr},
        {"8 bits in a window",
         [&](tw_test::cTempGameFolder& f) { game(f); Ini(f, "Direct3D=0\nWindowMode=1\nBpp=8\nExit\n"); }, {}, "", false,
         false, {kScreenModeBox}, nullptr},
        {"24 bits in full screen",
         [&](tw_test::cTempGameFolder& f) { game(f); Ini(f, "Direct3D=0\nWindowMode=0\nBpp=24\nExit\n"); }, {}, "",
         false, false, {kScreenModeBox}, nullptr},
        {"8 bits under Direct3D",
         [&](tw_test::cTempGameFolder& f) { game(f); Ini(f, "Direct3D=1\nWindowMode=0\nBpp=8\nExit\n"); }, {}, "", false,
         false, {kScreenModeBox}, nullptr},
        {"8 bits with the project's transparent colour on",
         [&](tw_test::cTempGameFolder&) {
             tw_game::tStartupGame g;
             g.nFullColour = 1;
             g.strIni = "Direct3D=0\nWindowMode=0\nBpp=8\nExit\n";
             WriteGame(g);
         },
         {}, "", false, false, {kScreenModeBox}, nullptr},
        {"a stage at start that does not exist", game, {}, "data\\stg4\\none.stg4", false, true, {},
         "「data\\stg4\\none.stg4」の読み込みに失敗しました！"},
        {"a stage at start named by a command line longer than a path", game, {}, strLongLine.c_str(), false, true, {},
         strCutLine.c_str()},
        {"a stage at start without a numbered version",
         [&](tw_test::cTempGameFolder& f) { game(f); f.WriteFile("data/stg4/plain.stg4", "x"); }, {},
         "data\\stg4\\plain.stg4", false, true, {}, "「data\\stg4\\plain.stg4」の読み込みに失敗しました！"},
        // One byte: the file opens and ends before its version, so it is read
        // as this version's, and its end mark is missing.
        {"a stage at start that is broken",
         [&](tw_test::cTempGameFolder& f) { game(f); f.WriteFile("data/stg4/b.stg4_834", "x"); }, {},
         "data\\stg4\\b.stg4", false, false, {"ステージファイル data\\stg4\\b.stg4_834 が破損しています！"}, nullptr},
    };
    for (const tFailCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        tw_test::cTempGameFolder folder;
        folder.OpenReport();
        tw_game::ResetStartupGlobals();
        c.fnSetUp(folder);
        for (int n : c.vAnswers) tw_test::QueueBoxAnswer(n);
        if (c.bServices) InstallProgram();
        EXPECT_EQ(Start(c.szCmdLine), c.bStarts);
        AppHooks = tAppHooks();
        EXPECT_EQ(BoxTexts(), c.vBoxes);
        if (c.szReport) {
            EXPECT_NE(folder.ReportText().find(c.szReport), std::string::npos) << folder.ReportText();
        }
        EXPECT_FALSE(GraphicsReady());
    }
}

TEST_F(Startup, DataFromDefaultIsCopiedBeforeTheFoldersAreMade)
{
    tw_game::tStartupGame g;
    g.bAsDefault = true;
    WriteGame(g);
    tw_test::QueueBoxAnswer(platform::IDYES);
    EXPECT_TRUE(Start());
    EXPECT_EQ(BoxTexts().size(), 1u); // the question before the copy, and no other
    EXPECT_TRUE(m_folder.Exists("data/System.dat"));
    EXPECT_TRUE(m_folder.Exists("data/database"));
    EXPECT_TRUE(m_folder.Exists("user_data/rpl4")); // the folders follow the copy
    EXPECT_EQ(SystemData.m_Title, "Start-up game");
}

TEST_F(Startup, SettingsComeFromTheProject)
{
    tw_game::tStartupGame g;
    g.strTitle = "\x83Q\x81[\x83\x80"; // ゲーム
    g.strIni = "Direct3D=0\r\nExit\r\n";
    // The project's key table: its own default for "ShowFps" and its own name for "Bpp".
    g.fnSystem = [](cSystemData& sys) {
        sys.m_IniKeys.At(7).SetNumber("ShowFps", 2);
        sys.m_IniKeys.At(2).SetNumber("Depth", 0);
        sys.m_KeepTestFlows = 1;
    };
    WriteGame(g);
    m_folder.WriteFile("System.ini", "Direct3D=0\r\nWindowMode=1\r\nBpp=16\r\nExit\r\n");
    EXPECT_TRUE(Start());
    EXPECT_EQ(SystemIni.ShowFps, 2);
    EXPECT_EQ(SystemIni.Bpp, 32); // "Bpp" is no key of this project: the desktop's depth
    EXPECT_STREQ(GetGameTitle(), "\x83Q\x81[\x83\x80");
    EXPECT_TRUE(BoxTexts().empty());
}

// A "WindowMode" that System.ini does not set is the project's key-table
// default, which a new project's record holds as 0: full screen.
TEST_F(Startup, WithoutWindowModeInSystemIniANewProjectPlaysInFullScreen)
{
    tw_game::tStartupGame g;
    g.strIni = "Direct3D=0\r\nVSync=0\r\nExit\r\n";
    g.nDepthDD = 0; // 32 bits in full screen
    WriteGame(g);
    int32_t nIni = -1, nMode = -1;
    EXPECT_TRUE(Start("", [&] {
        nIni = SystemIni.WindowMode;
        nMode = g_nWindowMode;
    }));
    EXPECT_EQ(nIni, 0);
    EXPECT_EQ(nMode, 0);
    EXPECT_TRUE(BoxTexts().empty());
}

// ---------------------------------------------------------------- shutdown after every step

TEST_F(Startup, ShutdownAfterAFailureAtAnyStepReleasesWhatWasBuilt)
{
    for (const char* szIni : {"Direct3D=1\nWindowMode=1\nVSync=0\nExit\n", "Direct3D=0\nWindowMode=0\nBpp=8\nVSync=0\nExit\n"}) {
        // Start-up writes nothing but folders, so one game folder serves every step.
        tw_test::cTempGameFolder folder;
        folder.OpenReport();
        tw_game::tStartupGame g;
        g.strIni = szIni;
        g.vBgmFiles = {"", "bgm\\Title.mid"};
        g.nTitleBgm = 1;
        tw_game::ResetStartupGlobals();
        WriteGame(g);
        for (int32_t nStep = 1; nStep <= kStartupSteps + 1; ++nStep) {
            SCOPED_TRACE(std::string(szIni) + " step " + std::to_string(nStep));
            tw_game::ResetStartupGlobals();
            InstallProgram();
            SetStartupFailStep(nStep); // past the last step: none fails
            const bool bOk = Start("", [] {
                // A tune playing and the fixed surfaces up while shutdown comes.
                MainWndProc(UM_BGM, 0, 0);
                EXPECT_TRUE(GraphicsReady());
                EXPECT_TRUE(Music.IsInit());
            });
            EXPECT_EQ(bOk, nStep > kStartupSteps);
            EXPECT_EQ(GetStartupStep(), std::min(nStep, kStartupSteps));
            EXPECT_FALSE(GraphicsReady());
            EXPECT_FALSE(Music.IsInit());
            EXPECT_EQ(DS_GetDevice(), nullptr);
            EXPECT_TRUE(BoxTexts().empty());
            AppHooks = tAppHooks();
            DDSetWindowServices(tDDWindowServices{});
        }
    }
}

// Shutdown names the fonts' glyph caches first, before the sound, the music
// and the graphics are released.
TEST_F(Startup, ShutdownLogsTheFontCachesFirst)
{
    tw_game::tStartupGame g;
    g.strIni = "Direct3D=1\nWindowMode=1\nD3D_FontCache=1\nVSync=0\nExit\n";
    g.vBgmFiles = {"", "bgm\\Title.mid"};
    g.nTitleBgm = 1;
    WriteGame(g);
    InstallAppServices();
    const tAppHooks services = AppHooks;
    AppHooks.ReleaseSound = [&services] {
        LogReport("test: the sound is released");
        if (services.ReleaseSound) services.ReleaseSound();
    };
    ASSERT_TRUE(Start()) << Report();
    const std::string strReport = Report();
    const size_t nFont10 = strReport.find("Font10 : ");
    const size_t nFont16 = strReport.find("Font16 : ");
    const size_t nSound = strReport.find("test: the sound is released");
    ASSERT_NE(nFont10, std::string::npos) << strReport;
    ASSERT_NE(nFont16, std::string::npos) << strReport;
    ASSERT_NE(nSound, std::string::npos) << strReport;
    EXPECT_LT(nFont10, nFont16);
    EXPECT_LT(nFont16, nSound);
}

// The sound device's start-up leaves its own two texts in the debug log:
// "DSCreate" when the device is up, "DS_Init失敗！" when it cannot be started
// (and start-up fails, with no box).
TEST_F(Startup, SoundDeviceStartWritesItsTextsToTheDebugLog)
{
    for (const bool bFail : {false, true}) {
        SCOPED_TRACE(bFail ? "device fails" : "device up");
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame g;
        g.strIni = "Direct3D=1\nWindowMode=1\nVSync=0\nExit\n";
        WriteGame(g);
        m_folder.WriteFile("EC_Game.txt", "");
        SetDebugLog(1, "EC_Game.txt");
        InstallAppServices();
        platform::SetAudioCreateFails(bFail);
        const bool bOk = Start();
        platform::SetAudioCreateFails(false);
        SetDebugLog(0, "EC_Game.txt");
        EXPECT_EQ(bOk, !bFail) << Report();
        const std::string strDebug = m_folder.ReadFile("EC_Game.txt"); // written in UTF-8
        EXPECT_NE(strDebug.find(bFail ? "DS_Init\xE5\xA4\xB1\xE6\x95\x97\xEF\xBC\x81\n" : "DSCreate\n"), std::string::npos)
            << strDebug;
        EXPECT_EQ(strDebug.find(bFail ? "DSCreate" : "DS_Init"), std::string::npos) << strDebug;
        EXPECT_TRUE(BoxTexts().empty());
        AppHooks = tAppHooks();
        DDSetWindowServices(tDDWindowServices{});
    }
}

// ---------------------------------------------------------------- sound table and music

TEST_F(Startup, SoundTableHoldsTheSystemSoundsThenTheUserSounds)
{
    struct {
        std::vector<std::string> vRecords;
        size_t nEntries;
    } kCases[] = {
        {{"wave\\never.wav"}, 17},                                              // one record: the system sounds only
        {{"wave\\never.wav", "wave\\a.wav"}, 17},                               // user sound 1 is entry 17
        {{"wave\\never.wav", "wave\\a.wav", "wave\\b.wav", "wave\\c.wav"}, 20}, // n records: n + 16
    };
    kCases[1].nEntries = 18;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.vRecords.size());
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame g;
        g.vSoundFiles = c.vRecords;
        WriteGame(g);
        ASSERT_TRUE(Start());
        ASSERT_EQ(SoundDescs.size(), c.nEntries);
        EXPECT_EQ(SoundTable.size(), c.nEntries);
        for (int i = 0; i < 17; ++i) EXPECT_EQ(SoundDescs[size_t(i)].file, SystemData.m_SystemSounds.At(i)) << i;
        for (size_t k = 1; k < c.vRecords.size(); ++k) EXPECT_EQ(SoundDescs[k + 16].file, c.vRecords[k]) << k;
        for (const DSSOUNDINFO& info : SoundDescs) {
            EXPECT_EQ(info.copies, 1);
            EXPECT_EQ(info.volume, 0);
            EXPECT_EQ(info.flag, 1);
        }
    }
}

// A Sound database with no record gives n + 16 = 16 entries, one short of the
// 17 system sounds: the last one is a checked access out of range (the "err V"
// line, and the player closes).
TEST_F(Startup, ASoundDatabaseWithNoRecordHasNoEntryForTheLastSystemSound)
{
    WriteGame();
    cDatabase db;
    db.m_vSound.clear();
    ASSERT_TRUE(db.SaveListFile(cDatabase::LIST_SOUND, cDatabase::FileName(cDatabase::LIST_SOUND)));
    bool bClose = false;
    EXPECT_TRUE(Start("", [&] { bClose = ClosePosted(); }));
    EXPECT_EQ(SoundDescs.size(), 16u);
    EXPECT_EQ(SoundTable.size(), 16u);
    EXPECT_NE(Report().find("err V[16] ( 16 , "), std::string::npos) << Report();
    EXPECT_TRUE(bClose);
}

TEST_F(Startup, MusicOptionOffOpensNoTune)
{
    for (int32_t bMusic : {0, 1}) {
        SCOPED_TRACE(bMusic);
        tw_test::cTempGameFolder folder;
        folder.OpenReport();
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame g;
        g.vBgmFiles = {"", "bgm\\Title.mid", "bgm\\Stage.ogg"};
        g.nTitleBgm = 1;
        WriteGame(g);
        folder.WriteFile("bgm/Title.mid", "MThd");
        folder.WriteFile("bgm/Stage.ogg", "OggS");
        cOptionData options;
        options.m_bMusic = bMusic;
        ASSERT_TRUE(platform::CreateDirectory("user_data"));
        ASSERT_EQ(SaveOptions(options), 1);

        std::mutex mutex;
        std::vector<std::string> vOpened;
        platform::SetFileOpenTap([&](std::string_view sjisPath, const char*) {
            std::lock_guard lock(mutex);
            if (sjisPath.substr(0, 4) == "bgm\\") vOpened.emplace_back(sjisPath);
        });
        InstallProgram();
        EXPECT_TRUE(Start("", [&] {
            EXPECT_EQ(Music.IsInit(), bMusic);
            MainWndProc(UM_BGM, 0, 0); // the title's tune
            PlayBGM(2, 1);             // a stage's tune
            EXPECT_EQ(SaveData.m_nBgm, 2);
            EXPECT_EQ(SaveData.m_nBgmValue, 1);
        }));
        platform::SetFileOpenTap(nullptr);
        if (bMusic) EXPECT_EQ(vOpened, (std::vector<std::string>{"bgm\\Title.mid", "bgm\\Stage.ogg"}));
        else EXPECT_TRUE(vOpened.empty());
        AppHooks = tAppHooks();
    }
}

TEST_F(Startup, MusicRequestsFollowTheProjectsTuneList)
{
    tw_game::tStartupGame g;
    g.vBgmFiles = {"", "bgm\\Title.mid", "bgm\\Map.mid"};
    g.nTitleBgm = 2;
    WriteGame(g);
    InstallProgram();
    EXPECT_TRUE(Start("", [] {
        MainWndProc(UM_BGM, 0, 0);
        EXPECT_EQ(SystemData.m_SceneBgm.At(0), 2);
        EXPECT_EQ(Music.IsInit(), 1);
        EXPECT_EQ(Music.Kind(0), 2); // slot 0 holds the project's tune 2, a MIDI file
        MainWndProc(UM_BGM, 1, 0);   // the world map has no tune: the music stops
        EXPECT_EQ(Music.Current(), -1);
        MainWndProc(UM_BGM, 4, 0);   // stage tune 0: entry 4 from record 0, then the music stops
        EXPECT_EQ(SaveData.m_nBgm, 0);
        EXPECT_EQ(Music.Kind(4), 0);
        MainWndProc(UM_BGM, 7, 0);   // no such slot: nothing
        EXPECT_EQ(SaveData.m_nBgm, 0);
        EXPECT_FALSE(ClosePosted());
        // A tune number beyond the list: reported, the player closes, tune 0 stands in.
        MainWndProc(UM_BGM, 4, 9);
        EXPECT_EQ(SaveData.m_nBgm, 9);
        EXPECT_TRUE(ClosePosted());
    }));
    EXPECT_NE(Report().find("err V[9] ( 3 ,"), std::string::npos);
}

// ---------------------------------------------------------------- window messages

TEST_F(Startup, WindowMessagesOfTheDirectDrawWindow)
{
    int nRepaints = 0, nRealized = 0;
    AppHooks.RepaintFrame = [&] { ++nRepaints; };
    AppHooks.RealizePalette = [&] { ++nRealized; };
    struct {
        int32_t nBackEnd;
        int bRunning;
        uint32_t nMsg;
        platform::WPARAM wParam;
        int nRepaints, nRealized;
    } kCases[] = {
        {BACKEND_DIRECTDRAW, 1, platform::WM_PAINT, 0, 1, 0},
        {BACKEND_DIRECTDRAW, 0, platform::WM_PAINT, 0, 0, 0}, // before the game runs
        {BACKEND_DIRECT3D, 1, platform::WM_PAINT, 0, 0, 0},   // Direct3D presents by itself
        {BACKEND_DIRECTDRAW, 1, platform::WM_QUERYNEWPALETTE, 0, 0, 1},
        {BACKEND_DIRECTDRAW, 1, platform::WM_PALETTECHANGED, 0, 0, 0}, // changed by this window
        {BACKEND_DIRECTDRAW, 1, platform::WM_PALETTECHANGED, 1, 0, 1}, // by another
        {BACKEND_DIRECT3D, 1, platform::WM_QUERYNEWPALETTE, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        nRepaints = nRealized = 0;
        g_nBackEnd = c.nBackEnd;
        bRunning = c.bRunning;
        EXPECT_EQ(MainWndProc(c.nMsg, c.wParam, 0), 0);
        EXPECT_EQ(nRepaints, c.nRepaints) << c.nMsg;
        EXPECT_EQ(nRealized, c.nRealized) << c.nMsg;
    }

    // The window's size limits: 100 x 100 to 640 x 480 under DirectDraw, the default under Direct3D.
    for (int32_t nBackEnd : {BACKEND_DIRECTDRAW, BACKEND_DIRECT3D}) {
        g_nBackEnd = nBackEnd;
        platform::tMinMaxInfo info;
        info.nMinTrackX = info.nMinTrackY = 1;
        MainWndProc(platform::WM_GETMINMAXINFO, 0, reinterpret_cast<platform::LPARAM>(&info));
        const bool bDD = nBackEnd == BACKEND_DIRECTDRAW;
        EXPECT_EQ(info.nMinTrackX, bDD ? 100 : 1);
        EXPECT_EQ(info.nMinTrackY, bDD ? 100 : 1);
        EXPECT_EQ(info.nMaxTrackX, bDD ? 640 : 0);
        EXPECT_EQ(info.nMaxTrackY, bDD ? 480 : 0);
    }
}

// The fixed table's mirrors and second copies are linked to the records they
// show once the device is up, under Direct3D only: DirectDraw, asked for or
// taken when the driver is below Direct3D 9, never reads the links.
TEST_F(Startup, TheFixedSurfacesAreLinkedOnceDirect3DIsUp)
{
    const struct {
        const char* szCase;
        const char* szIni;
        int nDdiLevel;
        bool bLinked;
    } kCases[] = {
        {"Direct3D", "Direct3D=1\r\nWindowMode=1\r\nExit\r\n", 9, true},
        {"DirectDraw", "Direct3D=0\r\nWindowMode=1\r\nExit\r\n", 9, false},
        {"Direct3D asked, a driver below 9", "Direct3D=1\r\nWindowMode=1\r\nExit\r\n", 8, false},
    };
    // Entry: the record it shows (entries 2 and 67 show themselves).
    const int32_t kLinks[][2] = {{3, 2}, {5, 4}, {19, 18}, {23, 4}, {37, 18}, {39, 20}, {41, 40}, {44, 43}, {68, 67}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szCase);
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame game;
        game.strIni = c.szIni;
        WriteGame(game);
        InstallProgram();
        platform::VideoFacts().nDdiLevel = c.nDdiLevel;
        EXPECT_TRUE(Start("", [&] {
            EXPECT_EQ(g_nBackEnd, c.bLinked ? BACKEND_DIRECT3D : BACKEND_DIRECTDRAW);
            for (const auto& l : kLinks)
                EXPECT_EQ(Off_Fixed[l[0]].lpLinked, c.bLinked ? &Off_Fixed[l[1]] : nullptr) << l[0];
            EXPECT_EQ(Off_Fixed[2].lpLinked, nullptr);
            EXPECT_EQ(Off_Fixed[67].lpLinked, nullptr);
        }));
        platform::ResetVideoFacts();
        AppHooks = tAppHooks();
    }
}

// A digit strip that cannot be made (here the third, 320 px wide, on a card
// whose textures stop at 200 px) stays empty, the other two are made, and the
// result is success all the same: start-up goes on.
TEST_F(Startup, ADigitStripThatCannotBeMadeLeavesTheOthers)
{
    tw_game::tStartupGame game;
    game.strIni = "Direct3D=1\r\nWindowMode=1\r\nExit\r\n";
    WriteGame(game);
    InstallProgram();
    EXPECT_TRUE(Start("", [&] {
        ASSERT_EQ(g_nBackEnd, BACKEND_DIRECT3D);
        platform::VideoFacts().nMaxTextureWidth = 200;
        DDSURFACEDATA strips[kFixedFonts];
        EXPECT_EQ(DDCreateDigitSurfaces(strips, Desc_FontDigits, kFixedFonts, Fonts, FontDescs), 1);
        EXPECT_EQ(strips[0].nWidth, 100);
        EXPECT_EQ(strips[1].nWidth, 160);
        for (int i = 0; i < 2; ++i) EXPECT_NE(strips[i].lpDT ? strips[i].lpDT->lpTexture : nullptr, nullptr) << i;
        EXPECT_EQ(strips[2].lpDT ? strips[2].lpDT->lpTexture : nullptr, nullptr);
        for (DDSURFACEDATA& sd : strips) DDReleaseSurface(&sd);
        platform::ResetVideoFacts();
    }));
    EXPECT_TRUE(BoxTexts().empty());
}

// Direct3D with "WindowMode=2" takes the stored client size; one of no size
// or less in either direction is the window's smallest (its smallest client
// area, 100 x 100), as any size below it is.
TEST_F(Startup, AStoredClientSizeIsTakenDownToTheSmallestWindow)
{
    const struct {
        int32_t nWidth, nHeight;
        int nShownWidth, nShownHeight;
    } kCases[] = {{320, 200, 320, 200}, {0, 0, 100, 100}, {-5, 300, 100, 300}, {300, -1, 300, 100}, {50, 60, 100, 100}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + " x " + std::to_string(c.nHeight));
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame game;
        game.strIni = "Direct3D=1\r\nWindowMode=2\r\nExit\r\n";
        WriteGame(game);
        m_folder.WriteFile("user_data/Window.dat", tw_test::cByteWriter()
                                                       .Version(834)
                                                       .Count(5)
                                                       .I32(100)
                                                       .I32(50)
                                                       .I32(c.nWidth)
                                                       .I32(c.nHeight)
                                                       .I32(0)
                                                       .Count(0)
                                                       .Data());
        InstallProgram();
        EXPECT_TRUE(Start("", [&] {
            platform::tWindowRect rect;
            ASSERT_TRUE(platform::GetMainWindowRect(rect));
            EXPECT_EQ(rect.nWidth, c.nShownWidth);
            EXPECT_EQ(rect.nHeight, c.nShownHeight);
        }));
        AppHooks = tAppHooks();
    }
}

// Under DirectDraw a repaint of the window shows the frame last presented,
// not the back buffer, which holds the next frame as far as it is drawn.
TEST_F(Startup, ARepaintUnderDirectDrawShowsTheFrameLastPresented)
{
    WriteGame(); // DirectDraw in a window
    InstallProgram();
    EXPECT_TRUE(Start("", [&] {
        ASSERT_EQ(g_nBackEnd, BACKEND_DIRECTDRAW);
        bRunning = 1;
        DDFillSurfaceARGB(&BackBuffer, 0xFF204060);
        PresentFrame();
        std::vector<uint32_t> vPresented, vShown, vNext;
        ASSERT_TRUE(platform::GetLastShownFrame(vPresented));
        DDFillSurfaceARGB(&BackBuffer, 0xFF60A020); // the next frame, half drawn
        MainWndProc(platform::WM_PAINT, 0, 0);
        ASSERT_TRUE(platform::GetLastShownFrame(vShown));
        EXPECT_TRUE(vShown == vPresented);
        PresentFrame();
        ASSERT_TRUE(platform::GetLastShownFrame(vNext));
        EXPECT_FALSE(vNext == vPresented); // the two frames differ
        bRunning = 0;
    }));
}

// ---------------------------------------------------------------- dialog requests

void RunRequestCases();

struct tRequestCase {
    const char* szName;
    uint32_t nMsg;
    platform::WPARAM wParam;
    int32_t nTitleChoice;
    int nDialog;              // what the dialog returns: 1 chosen, 0 cancelled, -1 no memory
    int32_t nAction;          // what loading or saving gives
    bool bNameMaker;          // a replay name can be made
    int32_t nResult;          // the file-dialog result
    std::string strActed;     // the call that acted on the file
    bool bClose;              // WM_CLOSE was posted
    const char* szDialogSaw;  // the text the dialog started from (null: no dialog)
};

TEST_F(Startup, RequestsRunTheirDialogAndActOnTheChoice)
{
    WriteGame();
    EXPECT_TRUE(Start("", [] { RunRequestCases(); }));
}

void RunRequestCases()
{
    const tRequestCase kCases[] = {
        {"stage chosen", UM_LOAD_STAGE, 0, 3, 1, 1, true, 1, "stage data\\stg4\\x.stg4_834", false, ""},
        // A chosen file that cannot be loaded closes the player, the request
        // granted; one that cannot be saved is not granted, and the play goes on.
        {"stage that fails to load", UM_LOAD_STAGE, 0, 3, 1, 0, true, 1, "stage data\\stg4\\x.stg4_834", true, ""},
        {"stage dialog cancelled", UM_LOAD_STAGE, 0, 3, 0, 1, true, 0, "", false, ""},
        {"replay chosen", UM_LOAD_REPLAY, 0, 4, 1, 1, true, 1, "replay data\\stg4\\x.stg4_834", false, ""},
        {"replay that fails to load", UM_LOAD_REPLAY, 0, 4, 1, 0, true, 1, "replay data\\stg4\\x.stg4_834", true, ""},
        {"save of the current play", UM_SAVE_REPLAY, 0, 2, 1, 1, true, 1, "save 0 data\\stg4\\x.stg4_834", false,
         "user_data\\rpl4\\Stage.rpl4"},
        {"save of the previous play", UM_SAVE_REPLAY, 1, 2, 1, 1, true, 1, "save 1 data\\stg4\\x.stg4_834", false,
         "user_data\\rpl4\\Stage.rpl4"},
        {"save that fails", UM_SAVE_REPLAY, 0, 2, 1, 0, true, 0, "save 0 data\\stg4\\x.stg4_834", false,
         "user_data\\rpl4\\Stage.rpl4"},
        {"save without a name", UM_SAVE_REPLAY, 0, 2, 1, 1, false, 0, "", false, nullptr},
        {"dialog without memory", UM_LOAD_STAGE, 0, 3, -1, 1, true, 0, "", true, ""},
    };
    for (const tRequestCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::string strActed;
        const char* szSaw = nullptr;
        std::string strSaw;
        SceneManager.m_nTitleChoice = c.nTitleChoice;
        AppHooks.RunRequestDialog = [&](uint32_t nMsg, std::string* pText) {
            EXPECT_EQ(nMsg, c.nMsg);
            strSaw = pText ? *pText : "(none)";
            szSaw = strSaw.c_str();
            if (c.nDialog > 0 && pText) *pText = "data\\stg4\\x.stg4_834";
            return c.nDialog;
        };
        AppHooks.StartFreeStage = [&](const char* szPath) { strActed = std::string("stage ") + szPath; return c.nAction; };
        AppHooks.LoadReplayFile = [&](const char* szPath) { strActed = std::string("replay ") + szPath; return c.nAction; };
        AppHooks.SaveReplayFile = [&](const char* szPath, int bPrev) {
            strActed = "save " + std::to_string(bPrev) + " " + szPath;
            return c.nAction;
        };
        AppHooks.MakeReplayFileName = [&](std::string& strName) {
            if (c.bNameMaker) strName = "user_data\\rpl4\\Stage.rpl4";
            return c.bNameMaker ? 1 : 0;
        };
        nFileDialogDone = 0;
        nFileDialogResult = 7;
        EXPECT_EQ(MainWndProc(c.nMsg, c.wParam, 0), 0);
        EXPECT_EQ(nFileDialogDone.load(), 1);
        EXPECT_EQ(nFileDialogResult.load(), c.nResult);
        EXPECT_EQ(strActed, c.strActed);
        EXPECT_EQ(ClosePosted(), c.bClose);
        if (c.szDialogSaw) EXPECT_EQ(strSaw, c.szDialogSaw);
        else EXPECT_EQ(szSaw, nullptr);
        std::vector<std::string> vBoxes = BoxTexts();
        EXPECT_EQ(vBoxes.size(), c.nDialog < 0 ? 1u : 0u);
    }
    // A file chosen for a loader that is not built: reported, and the request is not granted.
    AppHooks.RunRequestDialog = [](uint32_t, std::string* pText) {
        if (pText) *pText = "user_data\\rpl4\\x.rpl4_834";
        return 1;
    };
    AppHooks.LoadReplayFile = nullptr;
    nFileDialogResult = 7;
    EXPECT_EQ(MainWndProc(UM_LOAD_REPLAY, 0, 0), 0);
    EXPECT_EQ(nFileDialogDone.load(), 1);
    EXPECT_EQ(nFileDialogResult.load(), 0);
    EXPECT_FALSE(ClosePosted());
}

// A request's dialog that cannot be made: the box, and the request ends at
// once (result 0, done), leaving the modal frame as it stands (dialog mode on,
// the workers held) for the close the box asks for.
TEST_F(Startup, ADialogThatCannotBeMadeEndsItsRequestAtOnce)
{
    WriteGame();
    EXPECT_TRUE(Start("", [&] {
        std::vector<int> vModes;
        AppHooks.SetDialogMode = [&](int bOn) { vModes.push_back(bOn); };
        AppHooks.RunRequestDialog = [](uint32_t, std::string*) { return -1; };
        for (uint32_t nMsg : {UM_NAME_ENTRY, UM_LOAD_STAGE}) {
            SCOPED_TRACE(nMsg);
            vModes.clear();
            nNameEntryDone = 0;
            nFileDialogDone = 0;
            nFileDialogResult = 7;
            EXPECT_EQ(MainWndProc(nMsg, 0, 0), 0);
            EXPECT_EQ(vModes, std::vector<int>{1});
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"メモリが不足しています！"});
            EXPECT_TRUE(ClosePosted());
            if (nMsg == UM_NAME_ENTRY) {
                EXPECT_EQ(nNameEntryDone.load(), 1);
            } else {
                EXPECT_EQ(nFileDialogDone.load(), 1);
                EXPECT_EQ(nFileDialogResult.load(), 0);
            }
        }
    }));
}

// A close asked while start-up runs (here SIGTERM at step 20) ends start-up
// once the window has shown (step 23): the steps after it do not run, and the
// close follows.
TEST_F(Startup, ACloseAskedDuringStartUpEndsItOnceTheWindowShows)
{
    WriteGame();
    platform::CatchCloseSignal();
    int nDisplayReports = 0;
    AppHooks.InitGraphics = [](int) {
        std::raise(SIGTERM);
        return 1;
    };
    AppHooks.WriteDisplayReport = [&] { ++nDisplayReports; }; // step 24
    bool bCut = false;
    int32_t nStep = 0;
    EXPECT_TRUE(Start("", [&] {
        bCut = IsStartupCut();
        nStep = GetStartupStep();
        platform::PumpWindowOnce(); // the signal taken: the close is posted
        EXPECT_TRUE(ClosePosted());
    }));
    std::signal(SIGTERM, SIG_DFL);
    EXPECT_TRUE(bCut);
    EXPECT_EQ(nStep, kShowWindowStep);
    EXPECT_EQ(nDisplayReports, 0);
}

TEST_F(Startup, NameEntryEditsTheOptionsNameOrThePlaysName)
{
    std::string strPlayName = "old";
    AppHooks.RunRequestDialog = [](uint32_t, std::string* pText) {
        if (pText) *pText = "ABC";
        return 1;
    };
    // On the options screen the options' name; elsewhere the play scene's.
    SceneManager.m_nTitleChoice = 5;
    MainWndProc(UM_NAME_ENTRY, 0, 0);
    EXPECT_EQ(OptionData.m_strRankName, "ABC");
    EXPECT_EQ(nNameEntryDone.load(), 1);
    SceneManager.m_nTitleChoice = 0;
    OptionData.m_strRankName = "aaa";
    AppHooks.GetPlayRankName = [&] { return &strPlayName; };
    MainWndProc(UM_NAME_ENTRY, 0, 0);
    EXPECT_EQ(strPlayName, "ABC");
    EXPECT_EQ(OptionData.m_strRankName, "aaa");
    // Without the play scene's name the dialog edits nothing and the report says so.
    AppHooks.GetPlayRankName = nullptr;
    nNameEntryDone = 0;
    MainWndProc(UM_NAME_ENTRY, 0, 0);
    EXPECT_EQ(nNameEntryDone.load(), 1);
    EXPECT_NE(Report().find("not connected: the play scene's ranking name"), std::string::npos);
}

TEST_F(Startup, ASenderOnAnotherThreadWaitsForTheDialogAndReadsItsResult)
{
    WriteGame();
    int32_t nResult = -1;
    std::string strStarted;
    EXPECT_TRUE(Start("", [&] {
        AppHooks.RunRequestDialog = [](uint32_t, std::string* pText) {
            *pText = "data\\stg4\\y.stg4_834";
            return 1;
        };
        AppHooks.StartFreeStage = [&](const char* szPath) {
            strStarted = szPath;
            return 1;
        };
        // The fake sender sends, then waits for the done value; the window thread pumps meanwhile.
        std::atomic<bool> bDone{false};
        std::thread sender([&] {
            nResult = RequestDialog(UM_LOAD_STAGE);
            bDone = true;
        });
        while (!bDone) platform::PumpWindowOnce();
        sender.join();
    }));
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(strStarted, "data\\stg4\\y.stg4_834");
}

// With the window up, the file dialogs' boxes are drawn in the window and
// wait for the player, never answered unseen: a stage name that does not
// exist is told, and the overwrite question answered Yes replaces the replay.
TEST_F(Startup, FileDialogBoxesAreShownInTheWindowAndAnswered)
{
    constexpr int kList = 1120, kName = 1152, kBoxText = 0xFFFF;
    WriteGame();
    InstallProgram();
    m_folder.WriteFile("user_data/rpl4/OLD.rpl4_834", "old");
    struct tSeen {
        std::string strCaption, strText;
        bool bYesNo = false;
    };
    std::vector<tSeen> vBoxes;
    EXPECT_TRUE(Start("", [&] {
        ASSERT_TRUE(platform::IsMainWindowShown());
        // No test hook: the box goes where the player's goes.
        platform::SetMessageBoxHook({});
        std::string strName;
        platform::SetDialogScript([&](platform::HDLG h, int nPass) {
            if (nPass == 0 && platform::HasDlgItem(h, kList)) {
                platform::SetDlgItemText(h, kName, strName);
                platform::PressKey(h, platform::VK_RETURN);
                // Still open after the box: the chooser waits for another name.
                if (platform::IsDialogRunning(h)) platform::PressKey(h, platform::VK_ESCAPE);
            } else if (nPass == 0) {
                vBoxes.push_back({platform::GetDialogCaption(h), platform::GetDlgItemText(h, kBoxText),
                                  platform::HasDlgItem(h, platform::IDYES)});
                platform::PressKey(h, platform::VK_RETURN); // the default button: OK, or Yes
            }
            if (nPass > 50) platform::EndDialog(h, 0);
        });
        strName = "missing.stg4_834";
        SceneManager.m_nTitleChoice = 3;
        AppHooks.StartFreeStage = [](const char*) { return 1; };
        MainWndProc(UM_LOAD_STAGE, 0, 0);
        EXPECT_EQ(nFileDialogResult.load(), 0);

        strName = "OLD.rpl4_834";
        AppHooks.MakeReplayFileName = [](std::string& strOffered) {
            strOffered = "user_data\\rpl4\\Stage.rpl4_834";
            return 1;
        };
        MainWndProc(UM_SAVE_REPLAY, 0, 0);
        EXPECT_EQ(nFileDialogResult.load(), 1);
        platform::SetDialogScript({});
        platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t nType) {
            return tw_test::RecordMessageBox(text, caption, nType);
        });
    }));
    ASSERT_EQ(vBoxes.size(), 2u);
    // ファイルが見つかりません。\nファイル名を確認してください。
    EXPECT_EQ(vBoxes[0].strText, "\x83t\x83@\x83""C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B\x0A"
                                 "\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xF0\x8Am\x94""F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81""B");
    EXPECT_FALSE(vBoxes[0].bYesNo);
    // OLD.rpl4_834 は既に存在します。\n上書きしますか?
    EXPECT_EQ(vBoxes[1].strText, "OLD.rpl4_834 \x82\xCD\x8A\xF9\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB7\x81""B\x0A"
                                 "\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9?");
    EXPECT_TRUE(vBoxes[1].bYesNo);
    // The replay written over the old file: a data file of version 834.
    EXPECT_EQ(m_folder.ReadFile("user_data/rpl4/OLD.rpl4_834").substr(0, 4), std::string("\x42\x03\x00\x00", 4));
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

// A box the game thread raises with the window up is drawn in the window by
// the window thread while the game thread waits, and the player's answer is
// what it returns: Yes here, where a box nobody saw would be answered No. A
// box still waiting when the window's queue closes is answered No at once.
TEST_F(Startup, GameThreadBoxesAreShownInTheWindowAndAnswered)
{
    constexpr int kBoxText = 0xFFFF;
    WriteGame();
    InstallProgram();
    std::string strCaption, strText;
    bool bYesNo = false, bDrawn = false;
    std::atomic<int> nAnswer{0}, nLate{0};
    EXPECT_TRUE(Start("", [&] {
        ASSERT_TRUE(platform::IsMainWindowShown());
        // No test hook: the box goes where the player's goes.
        platform::SetMessageBoxHook({});
        // What the window thread hands to the window (the dummy video driver shows nothing).
        std::vector<uint32_t> vShown;
        platform::SetFramePresenter([&](const platform::tFrame& f) {
            if (!platform::IsMainThread() || f.nWidth != 640 || f.nHeight != 480) return true;
            vShown.resize(640 * 480);
            for (int y = 0; y < 480; ++y)
                std::memcpy(&vShown[static_cast<size_t>(y) * 640], f.pPixels + static_cast<size_t>(y) * f.nPitch, 640 * 4);
            return true;
        });
        platform::SetDialogScript([&](platform::HDLG h, int nPass) {
            if (nPass == 0) {
                strCaption = platform::GetDialogCaption(h);
                strText = platform::GetDlgItemText(h, kBoxText);
                bYesNo = platform::HasDlgItem(h, platform::IDYES) && platform::HasDlgItem(h, platform::IDNO);
            }
            // The frame the window was given last is the box over the game.
            platform::tPixels box;
            if (nPass > 0 && !vShown.empty() && platform::RenderDialog(h, box)) {
                bDrawn = true;
                for (int y = 0; y < 480; ++y)
                    bDrawn &= std::memcmp(box.Row(y), &vShown[static_cast<size_t>(y) * 640], 640 * 4) == 0;
            }
            if (bDrawn || nPass > 50) platform::PressKey(h, platform::VK_RETURN); // the default button: Yes
        });
        std::atomic<bool> bDone{false};
        std::thread game([&] {
            nAnswer = ShowMesBox("Go on?", "Question", platform::MB_YESNO);
            bDone = true;
        });
        while (!bDone) platform::PumpWindowOnce();
        game.join();
        platform::SetDialogScript({});
        platform::SetFramePresenter(nullptr);

        // Nobody serves the queue now; closing it must not leave the box's thread waiting.
        std::thread late([&] { nLate = ShowMesBox("Go on?", "Question", platform::MB_YESNO); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        platform::CloseMainQueue();
        late.join();
        platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t nType) {
            return tw_test::RecordMessageBox(text, caption, nType);
        });
    }));
    EXPECT_EQ(strCaption, "Question");
    EXPECT_EQ(strText, "Go on?");
    EXPECT_TRUE(bYesNo);
    EXPECT_TRUE(bDrawn);
    EXPECT_EQ(nAnswer.load(), platform::IDYES);
    EXPECT_EQ(nLate.load(), platform::IDNO);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST_F(Startup, NameEntryRunsTheRealDialogOnTheOptionsName)
{
    WriteGame();
    InstallProgram();
    SceneManager.m_nTitleChoice = 5;
    EXPECT_TRUE(Start("", [] {
        platform::SetDialogScript([](platform::HDLG h, int nPass) {
            if (nPass == 0) {
                platform::InjectText(h, "X");
                platform::InjectText(h, "Y");
                platform::InjectText(h, "Z");
                platform::PressKey(h, platform::VK_RETURN);
            }
            if (nPass > 50) platform::EndDialog(h, 0);
        });
        MainWndProc(UM_NAME_ENTRY, 0, 0);
        platform::SetDialogScript({});
    }));
    EXPECT_EQ(OptionData.m_strRankName, "XYZ");
}

// ---------------------------------------------------------------- full screen after the start-up dialog

// "Direct3D" 2 and full screen: the start-up dialog shows the window before a
// back end is chosen, and the window procedure limits it to a 640 x 480
// client area then. Full screen after the dialog still covers the display,
// whichever back end was chosen. The dummy video driver gives every
// full-screen window the display's size, so the start-ups run on a virtual X
// server without a window manager (1024 x 768), in a child run of this test.
TEST_F(Startup, FullScreenAfterTheStartupDialogCoversTheDisplay)
{
    const char* szDriver = std::getenv("SDL_VIDEODRIVER");
    if (!szDriver || std::string(szDriver) != "x11") {
        int nStatus = -1;
        tw_test::CommandOutput("command -v xvfb-run >/dev/null", &nStatus);
        ASSERT_EQ(nStatus, 0) << "xvfb-run is missing (scripts/deps installs xvfb and xauth)";
        // The X client libraries keep allocations past the exit (see LivePlay): no leak check in the child.
        std::string strAsan = "detect_leaks=0";
        if (const char* sz = std::getenv("ASAN_OPTIONS")) strAsan = std::string(sz) + ":" + strAsan;
        const std::string strOut = tw_test::CommandOutput(
            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ASAN_OPTIONS='" + strAsan +
                "' xvfb-run -a -s '-screen 0 1024x768x24' /proc/" + std::to_string(getpid()) +
                "/exe --gtest_filter=Startup.FullScreenAfterTheStartupDialogCoversTheDisplay 2>&1",
            &nStatus);
        EXPECT_EQ(nStatus, 0) << strOut;
        EXPECT_NE(strOut.find("[  PASSED  ] 1 test"), std::string::npos) << strOut;
        return;
    }
    for (const bool bDirect3D : {true, false}) {
        SCOPED_TRACE(bDirect3D ? "Direct3D" : "DirectDraw");
        tw_game::ResetStartupGlobals();
        tw_game::tStartupGame g;
        g.strIni = "Direct3D=2\r\nWindowMode=0\r\nBpp=0\r\nVSync=0\r\nExit\r\n";
        WriteGame(g);
        InstallProgram();
        int nDialogs = 0;
        platform::SetDialogScript([&](platform::HDLG h, int nPass) {
            if (nPass == 0) {
                ++nDialogs;
                if (!bDirect3D) platform::ClickDlgItem(h, 1003);
                platform::PressKey(h, platform::VK_RETURN); // "ゲーム開始"
            }
            if (nPass > 50) platform::EndDialog(h, 0);
        });
        platform::tWindowRect rc, desk;
        EXPECT_TRUE(Start("", [&] {
            desk = platform::GetDesktopWorkArea();
            // The X server applies the new size in its own time.
            const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            do {
                platform::PumpWindowOnce();
                platform::GetMainWindowRect(rc);
            } while ((rc.nWidth != desk.nWidth || rc.nHeight != desk.nHeight) && std::chrono::steady_clock::now() < tEnd);
        }));
        platform::SetDialogScript({});
        AppHooks = tAppHooks();
        EXPECT_EQ(nDialogs, 1);
        EXPECT_EQ(SystemIni.Direct3D, bDirect3D ? 1 : 0);
        EXPECT_EQ(desk.nWidth, 1024);
        EXPECT_EQ(desk.nHeight, 768);
        EXPECT_EQ(rc.x, desk.x);
        EXPECT_EQ(rc.y, desk.y);
        EXPECT_EQ(rc.nWidth, desk.nWidth);
        EXPECT_EQ(rc.nHeight, desk.nHeight);
    }
}

// ---------------------------------------------------------------- the display lost mid-run

// The exit status of the exit helper run in the folder (stderr into err.txt).
int RunExitHelper(const std::string& strFolder)
{
    std::vector<std::string> vEnv = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** p = environ; *p; ++p)
        if (std::string(*p).rfind("ASAN_OPTIONS=", 0) == 0 || std::string(*p).rfind("PATH=", 0) == 0) vEnv.push_back(*p);
    const pid_t nPid = tw_test::SpawnProgram({TARNWICK_EXIT_HELPER, strFolder}, vEnv, strFolder, "", strFolder + "/err.txt");
    int nStatus = -1;
    if (nPid > 0) waitpid(nPid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
}

TEST_F(Startup, ALostDisplayEndsThePlayerWithoutTouchingFreedState)
{
    tw_game::tStartupGame g;
    g.strIni = "Direct3D=0\nWindowMode=1\nVSync=0\nExit\n"; // DirectDraw: WM_PAINT reaches the repaint
    g.vBgmFiles = {"", "bgm\\Title.mid"};
    g.nTitleBgm = 1;
    WriteGame(g);
    // One track: a note held for a while, then its end.
    const char kTune[] = "MThd\0\0\0\6\0\0\0\1\0\x60"
                         "MTrk\0\0\0\x0D\0\x90\x3C\x40\x83\0\x80\x3C\x40\0\xFF\x2F\0";
    m_folder.WriteFile("bgm/Title.mid", std::string(kTune, sizeof kTune - 1));
    EXPECT_EQ(RunExitHelper(m_folder.Path()), 1) << m_folder.ReadFile("err.txt");
    const std::string strErr = m_folder.ReadFile("err.txt");
    EXPECT_EQ(strErr.find("AddressSanitizer"), std::string::npos) << strErr;
    EXPECT_EQ(strErr.find("terminate"), std::string::npos) << strErr;
    EXPECT_NE(m_folder.ReadFile("Report_Game.txt").find("the display connection was lost"), std::string::npos);
}

} // namespace
