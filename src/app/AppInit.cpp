#include "app/AppInit.h"
#include "app/AppServices.h"

#include "app/AppHooks.h"
#include "app/Input.h"
#include "app/KeyConfig.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/DataRec.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "project/Database.h"
#include "project/DefaultData.h"
#include "project/EffectTables.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/PathTable.h"
#include "project/SaveData.h"
#include "project/StepTables.h"
#include "project/WorldMap.h"
#include "stagedata/StageLoad.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/video.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <vector>

int32_t g_nBackEnd = BACKEND_NONE;
int32_t g_nWindowMode = 1;
int32_t g_nColorDepth = 32;
int32_t g_bBlitFlag = 0;
int32_t g_bVSync = 0;
int32_t g_bStageAtStart = 0;

const char* GetGameTitle() { return SystemData.m_Title.c_str(); }

namespace {
constexpr int SW_MAXIMIZE = 3;

// データベースの読み込みに失敗…
constexpr char kDatabaseFailedText[] =
    "\x83" "f\x81[\x83^\x83x\x81[\x83X\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81" "c";
// %s の読み込みに失敗…
constexpr char kReadFailedFormat[] = "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81" "c";
// %s のロードに失敗！
constexpr char kLoadFailedFormat[] = "%s \x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x81I";
// System.ini の読み込みに失敗しました！
constexpr char kIniFailedText[] =
    "System.ini \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I";
// 画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！
constexpr char kWindowModeText[] =
    "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I\x0A\x83" "E\x83" "C\x83\x93\x83h\x83"
    "E\x83\x82\x81[\x83h\x82\xC5\x82\xCDSystem.ini\x82\xCC\x90\xDD\x92\xE8\x82\xC6\x89\xE6\x96\xCA\x82\xCC\x90" "F\x82"
    "\xCC\x90\xDD\x92\xE8\x82\xF0\x8D\x87\x82\xED\x82\xB9\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I";
// 画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！
constexpr char kScreenModeText[] =
    "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I\x0ASystem.ini\x82\xC6\x89\xE6\x96\xCA"
    "\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8C\xA9\x92\xBC\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I";
// 「%s」の読み込みに失敗しました！
constexpr char kStageMissingFormat[] =
    "\x81u%s\x81v\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I";

// What start-up carries from step to step.
struct tStartup {
    const char* szCmdLine = "";
    int nShowCmd = 0;
    int32_t nDesktopBpp = 32;
};

int32_t g_nFailStep = 0;
int32_t g_nStep = 0;
bool g_bCut = false;

// A step whose collaborator this build lacks says so once per start-up.
void ReportMissing(const char* szWhat) { LogReport("start-up: not connected: %s", szWhat); }

// ---------------------------------------------------------------- 1 to 10: project data

bool StepTimer(tStartup&)
{
    platform::BeginTimerPeriod(1);
    if (AppHooks.SeedRandom) AppHooks.SeedRandom(platform::GetTicks());
    return true;
}

bool StepDataVersion(tStartup&)
{
    DATA_VERSION = 834;
    bStripCR = 1;
    bNewerFile = 0;
    // The stage loader and the definition checks read through these.
    InstallProjectPalettes();
    return true;
}

bool StepParamTable(tStartup&)
{
    if (AppHooks.InitParamTable) AppHooks.InitParamTable();
    else ReportMissing("the parameter table of the command kinds (flows)");
    return true;
}

bool StepDefaultData(tStartup&)
{
    if (CreateDefaultData(nullptr)) return true;
    LogError("%s", kCreateDataFailedText);
    return false;
}

bool StepFolders(tStartup&)
{
    // After the "data" copy: a "data" made here would stop it for good.
    CreateStartupFolders();
    return true;
}

bool StepDatabases(tStartup&)
{
    if (Database.LoadDatabases()) return true;
    LogError("%s", kDatabaseFailedText);
    return false;
}

bool StepEffectCopies(tStartup&)
{
    Database.MakeEffectWorkCopies();
    return true;
}

bool StepTables(tStartup&)
{
    BuildAnimTable(AnimSteps);
    BuildEffectTable(EffectSteps);
    BuildCharaEffectTables(CharaEffects.vForward, CharaEffects.vReversed);
    BuildScrEffectTables(ScrEffects.vForward, ScrEffects.vReversed);
    return true;
}

bool StepSystemData(tStartup&)
{
    const char* szFile = GetPath(PATH_SYSTEM);
    if (!SystemData.LoadFile(szFile)) {
        LogError(kReadFailedFormat, szFile);
        return false;
    }
    // The definition checks of every stage read from now on drop the test-play flows unless kept.
    Database.SetPlayFlags(bTestPlay, SystemData.m_KeepTestFlows);
    return true;
}

bool StepSystemIni(tStartup&)
{
    // The key names and defaults are the project's (a loaded record has all ten).
    tIniKey aKeys[kIniKeyCount];
    for (int i = 0; i < kIniKeyCount; ++i) {
        const cIniKey& key = SystemData.m_IniKeys.At(i);
        aKeys[i] = {key.m_Key.c_str(), key.m_Number, key.m_IsText ? key.m_Text.c_str() : nullptr};
    }
    SetIniDefaults(SystemIni, aKeys);
    if (!ReadSystemIni("System.ini", SystemIni, aKeys)) {
        LogError("%s", kIniFailedText);
        SetIniDefaults(SystemIni, aKeys);
    }
    return true;
}

// ---------------------------------------------------------------- 11 to 19: screen mode and window

bool StepDrawChoice(tStartup&)
{
    if (SystemIni.Direct3D < 2) return true;
    // The dialog is drawn in the main window, which shows for it as the start
    // shows it later: titled, and at its stored place (step 22 finds it there).
    platform::SetMainWindowTitle(GetGameTitle());
    if (SystemIni.WindowMode && WindowData.LoadFile(GetPath(PATH_WINDOW)))
        platform::MoveMainWindow(WindowData.m_nX, WindowData.m_nY);
    // Without the dialog toolkit the choice is Direct3D.
    int nMode = AppHooks.ChooseDrawMode ? AppHooks.ChooseDrawMode() : 1;
    if (nMode < 0) return false;
    SystemIni.Direct3D = nMode == 1 ? 1 : 0;
    return true;
}

bool StepCommandLine(tStartup& s)
{
    if (s.szCmdLine && *s.szCmdLine) std::snprintf(SystemIni.FreeStage, sizeof SystemIni.FreeStage, "%s", s.szCmdLine);
    return true;
}

bool StepSceneManager(tStartup&)
{
    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nFadeStep = 10;
    return true;
}

bool StepKeyRepeat(tStartup&)
{
    for (cInputState& c : vController) c.SetKeyRepeat(18, 6);
    return true;
}

bool StepWindowMode(tStartup&)
{
    // This host counts as Windows 6.0 or later, so a full-screen DirectDraw "VSync" of 2 blits.
    if (SystemIni.Direct3D) {
        g_nWindowMode = SystemIni.WindowMode != 0;
        if (SystemIni.VSync >= 2) SystemIni.VSync = 1;
    } else if (SystemIni.WindowMode) {
        g_nWindowMode = 1;
        SystemIni.VSync = 0;
    } else {
        g_nWindowMode = 0;
        if (SystemIni.VSync >= 2) SystemIni.VSync = 0;
    }
    return true;
}

// The project's full-screen depth for the back end when "Bpp" leaves it open.
int32_t ProjectDepth()
{
    if (SystemIni.Direct3D) return SystemData.m_DepthD3D == 1 ? 16 : 32;
    switch (SystemData.m_DepthDD) {
    case 1: return 16;
    case 2: return SystemData.m_FullColour ? 32 : 8;
    default: return 32;
    }
}

bool StepColourDepth(tStartup& s)
{
    // A 24-bit desktop counts as 32 bits: frames reach the window as 32-bit XRGB.
    s.nDesktopBpp = platform::GetDesktopBitsPerPixel();
    if (SystemIni.Bpp == 0) SystemIni.Bpp = g_nWindowMode ? s.nDesktopBpp : ProjectDepth();
    g_nColorDepth = SystemIni.Bpp;
    return true;
}

bool StepScreenModeValid(tStartup& s)
{
    const int32_t n = g_nColorDepth;
    bool bValid = n == 16 || n == 32 || (n == 8 && !SystemIni.Direct3D && !SystemData.m_FullColour && !g_nWindowMode);
    if (g_nWindowMode && n != s.nDesktopBpp) bValid = false;
    if (!bValid) {
        ErrorBoxF("%s", g_nWindowMode && (n == 16 || n == 32) ? kWindowModeText : kScreenModeText);
        return false;
    }
    if (SystemIni.Direct3D && g_nWindowMode && SystemIni.WindowMode == 2) platform::SetMainWindowResizable(true);
    return true;
}

bool StepWindowTitle(tStartup&)
{
    platform::SetMainWindowTitle(GetGameTitle());
    return true;
}

bool StepVSync(tStartup&)
{
    g_bVSync = SystemIni.VSync != 0;
    if (g_nColorDepth == 8) SystemIni.DD_VideoStretch = 0;
    return true;
}

// ---------------------------------------------------------------- 20 to 30: graphics and input

bool StepGraphics(tStartup& s)
{
    // The graphics service may fall back from Direct3D to DirectDraw and turn
    // VSync off; it sets the back end and VSync in use.
    g_nBackEnd = SystemIni.Direct3D ? BACKEND_DIRECT3D : BACKEND_DIRECTDRAW;
    return !AppHooks.InitGraphics || AppHooks.InitGraphics(s.nShowCmd);
}

// Step 21 (the texture-failure text and the linked surfaces) is the graphics service's own.
bool StepTextureText(tStartup&) { return true; }

bool StepWindowPlace(tStartup& s)
{
    if (g_nWindowMode && WindowData.LoadFile(GetPath(PATH_WINDOW))) {
        platform::MoveMainWindow(WindowData.m_nX, WindowData.m_nY);
        if (SystemIni.Direct3D && SystemIni.WindowMode == 2)
            platform::SetMainWindowClientSize(WindowData.m_nWidth, WindowData.m_nHeight);
        if (WindowData.m_bMaximized) s.nShowCmd = SW_MAXIMIZE;
    }
    // A close already asked, or a window already gone, took no place or size
    // from here: the stored record is the place to keep.
    if (!platform::IsCloseSignalPending() && !platform::IsMainWindowGone()) SetWindowPlaceApplied(true);
    return true;
}

bool StepShowWindow(tStartup& s)
{
    if (g_nBackEnd == BACKEND_DIRECT3D || g_nWindowMode)
        platform::ShowMainWindow(s.nShowCmd == SW_MAXIMIZE, !g_nWindowMode);
    else
        platform::ShowMainWindow(true, true);
    return true;
}

bool StepDisplayReport(tStartup&)
{
    if (AppHooks.WriteDisplayReport) AppHooks.WriteDisplayReport();
    return true;
}

bool StepPalette(tStartup&) { return !AppHooks.LoadPalette || AppHooks.LoadPalette(); }

bool StepBlitFlag(tStartup&)
{
    // DirectDraw presents by blit in a window, with VSync off, and on a
    // monitor slower than the frame rate.
    g_bBlitFlag = g_nBackEnd == BACKEND_DIRECTDRAW &&
                  (g_nWindowMode || !g_bVSync || platform::VideoFacts().nRefreshRate < 60) ? 1 : 0;
    return true;
}

bool StepFixedSurfaces(tStartup&) { return !AppHooks.LoadFixedSurfaces || AppHooks.LoadFixedSurfaces(); }

bool StepFonts(tStartup&) { return !AppHooks.CreateFonts || AppHooks.CreateFonts(); }

bool StepButtonMasks(tStartup&)
{
    for (cInputState& c : vController) c.SetButtonMasks();
    return true;
}

bool StepKeyConfig(tStartup&)
{
    if (!ReadKeyConfig(GetPath(PATH_KEY_CONFIG), KeyConfig)) SetDefaultKeyConfig(KeyConfig);
    return true;
}

// ---------------------------------------------------------------- 31 to 37: options, sound, map, stage

bool StepOptions(tStartup&)
{
    LoadOptions(OptionData); // a missing file keeps the defaults
    return true;
}

bool StepPaletteVariant(tStartup&)
{
    // The variant reports its own failure in a box.
    return g_nColorDepth != 8 || LoadPaletteVariant(OptionData.PaletteInUse());
}

bool StepMusic(tStartup&)
{
    // With the music option off no music manager runs and no tune is ever opened.
    if (OptionData.MusicInUse() && AppHooks.InitMusic) AppHooks.InitMusic();
    return true;
}

bool StepSoundTable(tStartup&)
{
    // n + 16 entries. A Sound database with no record leaves no room for the
    // last system sound: that entry is the checked access's (reported, the
    // player closes).
    const size_t nRecords = Database.m_vSound.size();
    const size_t nEntries = nRecords + kUserSoundBase;
    SoundTable.assign(nEntries, DSSOUNDDATA{});
    SoundDescs.assign(nEntries, DSSOUNDINFO{});
    for (int32_t i = 0; i < kSystemSoundCount; ++i) {
        DSSOUNDINFO& info = SoundDescs.At(i);
        std::snprintf(info.file, sizeof info.file, "%s", SystemData.m_SystemSounds.At(i).c_str());
    }
    // Record 0 is no sound: user sound 0 plays nothing.
    for (size_t k = 1; k < nRecords; ++k)
        std::snprintf(SoundDescs[k + kUserSoundBase].file, sizeof SoundDescs[0].file, "%s", Database.m_vSound[k].m_strFile.c_str());
    for (DSSOUNDINFO& info : SoundDescs) {
        info.copies = 1;
        info.volume = 0;
        info.flag = 1;
    }
    return true;
}

bool StepSound(tStartup&) { return !AppHooks.InitSound || AppHooks.InitSound(GetVolumeOfStep(OptionData.m_nVolume)); }

bool StepWorldMap(tStartup&)
{
    for (int32_t nPath : {PATH_WORLD_MAP, PATH_COMMON_PALETTE}) {
        const char* szFile = GetPath(nPath);
        int bOk = nPath == PATH_WORLD_MAP ? WorldMap.LoadFile(szFile) : CommonPalette.LoadFile(szFile);
        if (!bOk) {
            LogError(kLoadFailedFormat, szFile);
            return false;
        }
    }
    return true;
}

// The stage named at start, in its newest numbered version. A missing file is
// a report line and the title; a file that cannot be played fails start-up.
bool StepStageAtStart(tStartup&)
{
    char* szName = SystemIni.FreeStage;
    if (!szName[0]) return true;
    // Only numbered versions are ever played: without one the name stands
    // for no stage, even where a file of exactly that name exists.
    if (!FindNewestVersionFile(szName, szName, kStageFileExt) || !platform::FileExists(szName)) {
        LogBoth(kStageMissingFormat, szName);
        szName[0] = 0;
        return true;
    }
    if (!AppHooks.StartStageAtStart) {
        // The loader still reads it, so a broken file says so as it will once it plays.
        if (!StartStagePlay(szName, 1, &StageSnapshot, &HeroDef)) return false;
        LogReport("%s : not played, there is no stage play in this build", szName);
        szName[0] = 0;
        return true;
    }
    g_bStageAtStart = 1;
    const int nStarted = AppHooks.StartStageAtStart(szName);
    if (nStarted == 0) return false;
    if (nStarted == 2) { // the play side found no such file after all: reported there, the title follows
        g_bStageAtStart = 0;
        szName[0] = 0;
        return true;
    }
    SaveData.m_bNumbered = 0;
    SceneManager.m_nGameMode = 2;
    SceneManager.m_nRanking = 1;
    SceneManager.m_nTitleChoice = 3;
    SceneManager.m_nCurrentType = SCENE_PLAY;
    SceneManager.m_nPrevType = SCENE_TITLE;
    return true;
}

struct tStep {
    int32_t nNumber;
    const char* szName;
    bool (*fn)(tStartup&);
};

// The order is the player's: "data" before its folders, the databases before
// the system record, the system record before "System.ini" (its keys), the
// screen mode before the device, the options before the palette variant, the
// music and the sounds.
constexpr tStep kSteps[kStartupSteps] = {
    {1, "timer", StepTimer},
    {2, "data version", StepDataVersion},
    {3, "parameter table", StepParamTable},
    {4, "default data", StepDefaultData},
    {5, "folders", StepFolders},
    {6, "databases", StepDatabases},
    {7, "effect working copies", StepEffectCopies},
    {8, "run-time tables", StepTables},
    {9, "System.dat", StepSystemData},
    {10, "System.ini", StepSystemIni},
    {11, "drawing choice", StepDrawChoice},
    {12, "command line", StepCommandLine},
    {13, "scene manager", StepSceneManager},
    {14, "key repeat", StepKeyRepeat},
    {15, "window mode", StepWindowMode},
    {16, "colour depth", StepColourDepth},
    {17, "screen mode", StepScreenModeValid},
    {18, "window title", StepWindowTitle},
    {19, "VSync", StepVSync},
    {20, "graphics", StepGraphics},
    {21, "texture message", StepTextureText},
    {22, "window place", StepWindowPlace},
    {23, "show window", StepShowWindow},
    {24, "display report", StepDisplayReport},
    {25, "palette", StepPalette},
    {26, "blit flag", StepBlitFlag},
    {27, "fixed surfaces", StepFixedSurfaces},
    {28, "fonts", StepFonts},
    {29, "button masks", StepButtonMasks},
    {30, "key configuration", StepKeyConfig},
    {31, "options", StepOptions},
    {32, "palette variant", StepPaletteVariant},
    {33, "music", StepMusic},
    {34, "sound table", StepSoundTable},
    {35, "sound", StepSound},
    {36, "world map", StepWorldMap},
    {37, "stage at start", StepStageAtStart},
};
} // namespace

void SetStartupFailStep(int32_t nStep) { g_nFailStep = nStep; }
int32_t GetStartupStep() { return g_nStep; }
bool IsStartupCut() { return g_bCut; }

bool AppInit(const char* szCmdLine, int nShowCmd)
{
    tStartup s;
    s.szCmdLine = szCmdLine ? szCmdLine : "";
    s.nShowCmd = nShowCmd;
    g_nStep = 0;
    g_bCut = false;
    SetWindowPlaceApplied(false);
    for (const tStep& step : kSteps) {
        g_nStep = step.nNumber;
        if (step.nNumber == g_nFailStep) {
            LogReport("start-up: step %d (%s) failed on request", static_cast<int>(step.nNumber), step.szName);
            return false;
        }
        if (!step.fn(s)) return false;
        // The rest of start-up (pictures, fonts, sound, the first frame's
        // set-up) would keep the close waiting well past its goal.
        if (step.nNumber >= kShowWindowStep && (platform::IsCloseSignalPending() || platform::IsMainWindowGone())) {
            g_bCut = true;
            return true;
        }
    }
    return true;
}

void AppExit()
{
    // Every release accepts what start-up never built.
    LogFontCaches();
    platform::EndTimerPeriod(1);
    if (AppHooks.ReleaseSound) AppHooks.ReleaseSound();
    // The music players leave the mixer while it still stands.
    if (AppHooks.ReleaseMusic) AppHooks.ReleaseMusic();
    SceneManager.DeleteAllScenes();
    if (AppHooks.ReleaseGraphics) AppHooks.ReleaseGraphics();
    if (AppHooks.RemoveKeyboardHook) AppHooks.RemoveKeyboardHook();
    if (AppHooks.ReleaseInput) AppHooks.ReleaseInput();
}
