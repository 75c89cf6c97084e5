// tarnwick-run: the real player code headless, for tests and benchmarks. No
// window, no sound, no pacing (the runner's thread runs on a virtual clock that
// moves only when it sleeps, so every run of the same input is the same run).
//
//   tarnwick-run GAME_DIR [--stage FILE | --replay FILE] [--keys SCRIPT]
//                [--frames N] [--shot FRAME:FILE.png]... [--record FILE] [--trace FILE]
//                [--watch FILE] [--debug-log] [--choose FILE] [--save-as FILE] [--name NAME]
//                [--lose FRAME]...
//
// Without --stage or --replay it starts at the title as the player does.
// --replay plays a replay file back as the title's replay choice does;
// --record saves the replay of the last play when the run ends (both FILEs
// are paths inside the game folder, as --stage). The window's requests run
// as in the player, but their dialogs answer at once: the stage and replay
// file dialogs with --choose (cancelled without it), the replay save dialog
// (F1, F2) with --save-as, the ranking name entry with --name (each cancelled
// without its option). A key
// script (platform/keyscript.h, as the windowed player's TARNWICK_KEYS) has
// lines "FROM[-TO] KEY[+KEY...]" (frames counted from 0, the nested frames of
// the play's holds included; keys LEFT RIGHT UP DOWN Z X C V A S SPACE ENTER
// ESCAPE F1 F2 F3, held during those frames; "#" starts a comment).
// ESCAPE closes the player as the window's close does. At the end one JSON
// object goes to standard output; --trace writes the play state's hash every
// 60 frames; --shot writes the frame presented at FRAME as a PNG (the graphics
// library is brought up only for shots).
//
// Two more options help write key scripts and find why a run went as it did:
// --watch FILE writes one line per frame (frame, scene, play state, the
// hero's position, speeds, HP and dying flag, time left, the stage's number
// in its course and its name, then every other
// character's id, position, facing and HP, every shot's position and the
// number of effect animations, as the frame begins); --debug-log turns
// the player's debug log "EC_Game.txt" on in the game folder (the causes of
// the hero's deaths, "Dead 1" to "Dead 9", go there).
//
// --lose FRAME: under DirectDraw (a "System.ini" of the game folder with
// "Direct3D=0") the display loses its video-memory surfaces as FRAME begins,
// as a switch away from a full-screen player loses them; that frame's
// restore brings them back. Under Direct3D it does nothing.
//
// The JSON's "music" lists the tunes asked of the music manager, in order:
// the scene current when asked, the music slot (0-3 a front-end scene's, 4
// the stage's) and the tune's number (0 stops the music); its "sounds" the
// sound effects asked for, in order, each as [frame, entry of the sound
// table] (0-16 the system sounds, 16 + k user sound k).
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "wiring/Wiring.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "base/StateHash.h"
#include "gfx/Device.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Shot.h"
#include "play/PlayScene.h"
#include "play/Replay.h"
#include "scenes/FrontScene.h"
#include "scenes/WorldMapScene.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/keyscript.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "project/Database.h"
#include "project/EffectTables.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/PathTable.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/StepTables.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "stagedata/StageLoad.h"

namespace {

// The virtual clock starts here, as a player's clock a second after its start.
constexpr uint64_t kClockStartMs = 1000;
constexpr int kTraceEvery = 60;

constexpr int kVkEscape = 0x1B;

struct tShot {
    int64_t nFrame = 0;
    std::string strFile;
    bool bWritten = false;
};

struct tOptions {
    std::string strGameDir;
    std::string strStage;
    std::string strReplay;
    std::string strKeys;
    std::string strRecord;
    std::string strTrace;
    std::string strWatch;
    bool bDebugLog = false;
    std::string strChoose;
    std::string strSaveAs;
    std::string strName;
    bool bChoose = false;
    bool bSaveAs = false;
    bool bName = false;
    bool bHelp = false;
    int64_t nFrames = 600;
    std::vector<tShot> vShots;
    std::vector<int64_t> vLoseAt;
};

// The run's shared state: the hooks below reach it.
struct tMusicAsk {
    int32_t nScene = 0;
    int32_t nSlot = 0;
    int32_t nTune = 0;
};

struct tSoundAsk {
    int64_t nFrame = 0;
    int64_t nEntry = 0;
};

struct tRun {
    tOptions opt;
    std::vector<tMusicAsk> vMusic;
    std::vector<tSoundAsk> vSounds;
    platform::cKeyScript keys;
    int64_t nFrames = 0;     // frames begun
    bool bClosed = false;
    uint32_t nThreadId = 0;
    std::FILE* pTrace = nullptr;
    std::FILE* pWatch = nullptr;
    std::vector<uint32_t> vLastFrame;
    bool bHaveFrame = false;
} g_run;

bool ParseArgs(int argc, char** argv, tOptions& opt, std::string& strError)
{
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        auto Next = [&](std::string& strOut) {
            if (i + 1 >= argc) {
                strError = strArg + " needs a value";
                return false;
            }
            strOut = argv[++i];
            return true;
        };
        std::string strValue;
        if (strArg == "--help" || strArg == "-h") {
            opt.bHelp = true;
            return true;
        } else if (strArg == "--stage") {
            if (!Next(opt.strStage)) return false;
        } else if (strArg == "--replay") {
            if (!Next(opt.strReplay)) return false;
        } else if (strArg == "--keys") {
            if (!Next(opt.strKeys)) return false;
        } else if (strArg == "--record") {
            if (!Next(opt.strRecord)) return false;
        } else if (strArg == "--trace") {
            if (!Next(opt.strTrace)) return false;
        } else if (strArg == "--watch") {
            if (!Next(opt.strWatch)) return false;
        } else if (strArg == "--debug-log") {
            opt.bDebugLog = true;
        } else if (strArg == "--choose") {
            if (!Next(opt.strChoose)) return false;
            opt.bChoose = true;
        } else if (strArg == "--save-as") {
            if (!Next(opt.strSaveAs)) return false;
            opt.bSaveAs = true;
        } else if (strArg == "--name") {
            if (!Next(opt.strName)) return false;
            opt.bName = true;
        } else if (strArg == "--frames") {
            if (!Next(strValue)) return false;
            opt.nFrames = std::strtoll(strValue.c_str(), nullptr, 10);
            if (opt.nFrames < 0) opt.nFrames = 0;
        } else if (strArg == "--lose") {
            if (!Next(strValue)) return false;
            opt.vLoseAt.push_back(std::strtoll(strValue.c_str(), nullptr, 10));
        } else if (strArg == "--shot") {
            if (!Next(strValue)) return false;
            const size_t nColon = strValue.find(':');
            if (nColon == std::string::npos) {
                strError = "--shot needs FRAME:FILE.png";
                return false;
            }
            opt.vShots.push_back({std::strtoll(strValue.substr(0, nColon).c_str(), nullptr, 10),
                                  strValue.substr(nColon + 1), false});
        } else if (!strArg.empty() && strArg[0] == '-') {
            strError = "unknown option " + strArg;
            return false;
        } else if (opt.strGameDir.empty()) {
            opt.strGameDir = strArg;
        } else {
            strError = "more than one game folder";
            return false;
        }
    }
    if (opt.strGameDir.empty()) {
        strError = "no game folder";
        return false;
    }
    if (!opt.strStage.empty() && !opt.strReplay.empty()) {
        strError = "--stage and --replay exclude each other";
        return false;
    }
    return true;
}

uint64_t PlayHash()
{
    cStateHash hash;
    if (cPlayScene* p = CurrentPlayScene()) p->HashState(hash);
    hash.Add(SceneManager.m_nCurrentType);
    return hash.Value();
}

// One line of the watch file: the state as the frame begins.
void WriteWatchLine()
{
    const cPlayScene* p = CurrentPlayScene();
    const cHero* pHero = p ? p->m_World.PlayerHero() : nullptr;
    std::fprintf(g_run.pWatch, "%" PRId64 " scene %d state %d", g_run.nFrames,
                 static_cast<int>(SceneManager.m_nCurrentType), p ? static_cast<int>(p->m_nState) : -1);
    if (pHero)
        std::fprintf(g_run.pWatch, " hero %.3f %.3f v %.3f %.3f hp %d dying %d", pHero->m_dX, pHero->m_dY,
                     pHero->m_dVx, pHero->m_dVy, static_cast<int>(pHero->m_nHp), static_cast<int>(pHero->m_bDying));
    if (p) {
        std::fprintf(g_run.pWatch, " time %d seq %d stage %s", static_cast<int>(p->m_World.TimeLeftShown()),
                     static_cast<int>(SaveData.m_nStageSeq), Stage.m_strName.c_str());
        // The other characters (id, position, facing, HP) and the shots (position), in list order.
        const cPlayWorld& w = p->m_World;
        for (size_t i = 0; i < w.m_Charas.Size(); ++i)
            if (const cChara* c = w.m_Charas[i])
                std::fprintf(g_run.pWatch, " chara %d %.3f %.3f %d %d", static_cast<int>(c->m_nId), c->m_dX, c->m_dY,
                             static_cast<int>(c->m_nFacing), static_cast<int>(c->m_nHp));
        for (size_t i = 0; i < w.m_Shots.Size(); ++i)
            if (const cShot* s = w.m_Shots[i]) std::fprintf(g_run.pWatch, " shot %.3f %.3f", s->m_dX, s->m_dY);
        std::fprintf(g_run.pWatch, " effects %zu", p->m_Effects.m_vAnims.size());
    }
    std::fprintf(g_run.pWatch, "\n");
}

// The start of every frame: the trace, the frame budget, the keys of the frame.
bool BeginFrame()
{
    tRun& r = g_run;
    if (r.bClosed || r.nFrames >= r.opt.nFrames) {
        // Nested loops end at the quit; the outer loop stops on its own.
        platform::PostThreadMessage(r.nThreadId, platform::WM_QUIT);
        return false;
    }
    if (r.pTrace && r.nFrames % kTraceEvery == 0)
        std::fprintf(r.pTrace, "%" PRId64 " %016" PRIx64 "\n", r.nFrames, PlayHash());
    if (r.pWatch) WriteWatchLine();
    if (lpDDCon && std::find(r.opt.vLoseAt.begin(), r.opt.vLoseAt.end(), r.nFrames) != r.opt.vLoseAt.end())
        DDSimulateDeviceLoss(false);
    std::array<bool, 256> aHeld;
    r.keys.HeldAt(r.nFrames, aHeld);
    platform::SetScriptedKeys(aHeld);
    ++r.nFrames;
    if (aHeld[kVkEscape]) {
        // The window's close: a hold ends at once, the run ends after this frame.
        r.bClosed = true;
        if (cPlayScene* p = CurrentPlayScene()) p->m_bExitRequest = 1;
        platform::PostThreadMessage(r.nThreadId, platform::WM_QUIT);
    }
    return true;
}

void WriteShots()
{
    tRun& r = g_run;
    for (tShot& shot : r.opt.vShots) {
        if (shot.bWritten || shot.nFrame != r.nFrames - 1) continue;
        if (!r.bHaveFrame) continue;
        std::vector<uint32_t> vPixels(r.vLastFrame.size());
        for (size_t i = 0; i < vPixels.size(); ++i) vPixels[i] = r.vLastFrame[i] | 0xFF000000u;
        std::vector<uint8_t> vPng;
        if (!platform::EncodePng(vPixels.data(), 640, 480, vPng)) continue;
        std::ofstream(shot.strFile, std::ios::binary).write(reinterpret_cast<const char*>(vPng.data()),
                                                            static_cast<std::streamsize>(vPng.size()));
        shot.bWritten = true;
    }
}

void InstallRunHooks(bool bPixels)
{
    AppHooks.BeginFrame = BeginFrame;
    // Headless: Direct3D without asking, no sound, no keyboard hook.
    AppHooks.ChooseDrawMode = [] { return 1; };
    AppHooks.InitSound = nullptr;
    AppHooks.ReleaseSound = nullptr;
    AppHooks.StopBgm = nullptr;
    AppHooks.RemoveKeyboardHook = nullptr;
    AppHooks.ReleaseInput = nullptr;
    if (!bPixels) {
        // The play's state updates run without the graphics library.
        AppHooks.InitGraphics = nullptr;
        AppHooks.ReleaseGraphics = nullptr;
        // No device: no fixed surfaces or fonts either.
        AppHooks.LoadFixedSurfaces = nullptr;
        AppHooks.CreateFonts = nullptr;
    }
    // The dialogs answer at once, as the options say; what they start or load runs as in the player.
    AppHooks.RunRequestDialog = [](uint32_t nMsg, std::string* pText) {
        const tOptions& o = g_run.opt;
        const bool bFile = nMsg == UM_LOAD_STAGE || nMsg == UM_LOAD_REPLAY;
        const bool bSave = nMsg == UM_SAVE_REPLAY;
        const bool bAnswer = bFile ? o.bChoose : bSave ? o.bSaveAs : (nMsg == UM_NAME_ENTRY && o.bName);
        LogReport("tarnwick-run: dialog %u %s", static_cast<unsigned>(nMsg), bAnswer ? "answered" : "cancelled");
        if (!bAnswer) return 0;
        if (pText) *pText = bFile ? o.strChoose : bSave ? o.strSaveAs : o.strName;
        return 1;
    };
    auto present = AppHooks.PresentFrame;
    AppHooks.PresentFrame = [present] {
        const int nResult = present ? present() : 1;
        WriteShots();
        return nResult;
    };
    platform::SetFramePresenter([](const platform::tFrame& frame) {
        tRun& r = g_run;
        r.vLastFrame.resize(640 * 480);
        for (int y = 0; y < 480 && y < frame.nHeight; ++y)
            for (int x = 0; x < 640 && x < frame.nWidth; ++x)
                r.vLastFrame[static_cast<size_t>(y) * 640 + x] = frame.pPixels[static_cast<size_t>(y) * frame.nPitch + x];
        r.bHaveFrame = true;
        return true;
    });
}

// The title's replay choice: the replay game mode with its ranking switch,
// the file loaded as the chooser's choice is, and the play scene next.
bool StartReplay(const std::string& strFile)
{
    SceneManager.m_nTitleChoice = 4;
    SceneManager.m_nGameMode = 3;
    const auto& vRules = SystemData.m_RankRules;
    SceneManager.m_nRanking = vRules.size() > 3 ? vRules[3].m_On : 0;
    if (!AppHooks.LoadReplayFile || !AppHooks.LoadReplayFile(strFile.c_str())) return false;
    SceneManager.m_nNextType = SCENE_PLAY;
    SceneManager.m_nCurrentType = SCENE_PLAY;
    SceneManager.m_nPrevType = SCENE_TITLE;
    return true;
}

// The replay of the last play, as F1 saves it.
bool SaveRecord(const std::string& strFile, std::string& strError)
{
    if (Replay.IsEmpty()) {
        strError = "nothing was recorded (the project's replays are off, or no play frame ran)";
        return false;
    }
    if (!AppHooks.SaveReplayFile || !AppHooks.SaveReplayFile(strFile.c_str(), 0)) {
        strError = "the replay could not be saved to " + strFile;
        return false;
    }
    return true;
}

const char* OutcomeName(int32_t n)
{
    switch (n) {
    case OUTCOME_CLEAR: return "clear";
    case OUTCOME_END: return "end";
    case OUTCOME_RETRY: return "miss";
    case OUTCOME_CONTINUE: return "continue";
    case OUTCOME_GAMEOVER: return "game_over";
    case OUTCOME_REPLAY: return "replay_restart";
    default: return "none";
    }
}

std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

void PrintOutcome(const char* szEnd, const std::string& strError)
{
    const cPlayScene* p = CurrentPlayScene();
    const cHero* pHero = p ? p->m_World.PlayerHero() : nullptr;
    std::printf("{\"scene\":%d,\"state\":%d,\"frames\":%" PRId64 ",\"end\":%s,\"outcome\":%s,",
                static_cast<int>(SceneManager.m_nCurrentType), p ? static_cast<int>(p->m_nState) : -1, g_run.nFrames,
                JsonString(szEnd).c_str(), JsonString(p ? OutcomeName(p->m_nOutcome) : "none").c_str());
    if (pHero)
        std::printf("\"hero\":{\"x\":%.17g,\"y\":%.17g,\"hp\":%d,\"sp\":%d,\"dying\":%d},", pHero->m_dX, pHero->m_dY,
                    static_cast<int>(pHero->m_nHp), static_cast<int>(pHero->m_nSp), static_cast<int>(pHero->m_bDying));
    else
        std::printf("\"hero\":null,");
    std::printf("\"score\":%d,\"game_score\":%d,\"lives\":%d,", static_cast<int>(SaveData.m_nScore),
                static_cast<int>(SaveData.m_nGameScore), static_cast<int>(SaveData.m_nLives));
    if (p)
        std::printf("\"time_left\":%d,\"play_time\":%d,\"characters\":%zu,\"shots\":%zu,\"random_draws\":%" PRIu64 ",",
                    static_cast<int>(p->m_World.TimeLeftShown()), static_cast<int>(p->m_World.m_nPlayTime),
                    p->m_World.m_Charas.Count(), p->m_World.m_Shots.Count(), p->m_World.m_Random.Draws());
    // The file the running stage was read from (a numbered course names its part here).
    if (p) std::printf("\"stage_file\":%s,", JsonString(Stage.m_strFileName).c_str());
    // The front end's view of the game: the title's choice, the mode, the map and the progress.
    const cFrontScene* pFront = dynamic_cast<const cFrontScene*>(SceneManager.GetCurrentScene());
    std::printf("\"front_state\":%d,", pFront ? static_cast<int>(pFront->m_nState) : -1);
    std::printf("\"title_choice\":%d,\"game_mode\":%d,\"map\":[%d,%d],\"slot\":%d,\"auto_save\":%d,"
                "\"stage_no\":%d,\"lives_shown\":%d,\"stage\":%s,\"cleared\":[",
                static_cast<int>(SceneManager.m_nTitleChoice), static_cast<int>(SceneManager.m_nGameMode),
                static_cast<int>(SaveData.m_nMapX), static_cast<int>(SaveData.m_nMapY), static_cast<int>(SaveData.m_nSlot),
                static_cast<int>(SaveData.m_bAutoSave), static_cast<int>(SaveData.m_nStageNo),
                static_cast<int>(SaveData.m_nLivesShown), JsonString(SaveData.m_strStage).c_str());
    const char* szSep = "";
    for (size_t i = 1; i < SaveData.m_vStageClear.size() && i < 100; ++i)
        if (SaveData.m_vStageClear[i]) {
            std::printf("%s%zu", szSep, i);
            szSep = ",";
        }
    std::printf("],");
    // The ranking panel of the map and the challenge list: shown or not, and its genre.
    std::printf("\"rank_shown\":%d,\"rank_genre\":%d,", static_cast<int>(SaveData.m_bRankShown),
                static_cast<int>(SaveData.m_nRankGenre));
    // The best score of the stage the map shows (-1 off the map) and the ranking read last: the
    // first result of its genre 0 (-1 when none).
    const cWorldMapScene* pMap = dynamic_cast<const cWorldMapScene*>(pFront);
    int32_t nRankFirst = -1;
    if (!RankFile.m_vLists.empty() && !RankFile.m_vLists[0].m_vEntries.empty() &&
        RankFile.m_vLists[0].m_vEntries[0].m_bUsed)
        nRankFirst = RankFile.m_vLists[0].m_vEntries[0].m_nValue;
    std::printf("\"map_best\":%d,\"rank_first\":%d,", pMap ? static_cast<int>(pMap->m_nBest) : -1,
                static_cast<int>(nRankFirst));
    // The stage running and its number within its numbered course.
    std::printf("\"stage_seq\":%d,\"stage_name\":%s,", static_cast<int>(SaveData.m_nStageSeq),
                JsonString(Stage.m_strName).c_str());
    std::printf("\"music\":[");
    szSep = "";
    for (const tMusicAsk& m : g_run.vMusic) {
        std::printf("%s{\"scene\":%d,\"slot\":%d,\"tune\":%d}", szSep, static_cast<int>(m.nScene),
                    static_cast<int>(m.nSlot), static_cast<int>(m.nTune));
        szSep = ",";
    }
    std::printf("],");
    std::printf("\"sounds\":[");
    szSep = "";
    for (const tSoundAsk& a : g_run.vSounds) {
        std::printf("%s[%" PRId64 ",%" PRId64 "]", szSep, a.nFrame, a.nEntry);
        szSep = ",";
    }
    std::printf("],");
    std::printf("\"state_hash\":\"%016" PRIx64 "\"", PlayHash());
    if (!strError.empty()) std::printf(",\"error\":%s", JsonString(strError).c_str());
    std::printf("}\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    tRun& r = g_run;
    std::string strError;
    const char* const szUsage = "usage: tarnwick-run GAME_DIR [--stage FILE | --replay FILE] [--keys SCRIPT] [--frames N]\n"
                                "                    [--shot FRAME:FILE.png]... [--record FILE] [--trace FILE]\n"
                                "                    [--watch FILE] [--debug-log] [--choose FILE] [--save-as FILE]\n"
                                "                    [--name NAME] [--lose FRAME]...\n";
    if (!ParseArgs(argc, argv, r.opt, strError)) {
        std::fprintf(stderr, "tarnwick-run: %s\n", strError.c_str());
        std::fputs(szUsage, stderr);
        return 2;
    }
    if (r.opt.bHelp) {
        std::fputs(szUsage, stdout);
        return 0;
    }
    if (!r.opt.strKeys.empty() && !r.keys.LoadFile(r.opt.strKeys, strError)) {
        std::fprintf(stderr, "tarnwick-run: %s\n", strError.c_str());
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path gameDir = std::filesystem::absolute(r.opt.strGameDir, ec);
    if (ec || !std::filesystem::is_directory(gameDir)) {
        std::fprintf(stderr, "tarnwick-run: %s is not a folder\n", r.opt.strGameDir.c_str());
        return 2;
    }
    // Shots and the trace are written where the caller asked, not into the game folder.
    for (tShot& shot : r.opt.vShots) shot.strFile = std::filesystem::absolute(shot.strFile).string();
    if (!r.opt.strTrace.empty()) {
        r.pTrace = std::fopen(std::filesystem::absolute(r.opt.strTrace).string().c_str(), "w");
        if (!r.pTrace) {
            std::fprintf(stderr, "tarnwick-run: cannot write %s\n", r.opt.strTrace.c_str());
            return 2;
        }
    }

    if (!r.opt.strWatch.empty()) {
        r.pWatch = std::fopen(std::filesystem::absolute(r.opt.strWatch).string().c_str(), "w");
        if (!r.pWatch) {
            std::fprintf(stderr, "tarnwick-run: cannot write %s\n", r.opt.strWatch.c_str());
            return 2;
        }
    }

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetGameFolder(gameDir.string());
    // Boxes are answered with their default button and written to standard error.
    platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t) {
        std::fprintf(stderr, "tarnwick-run: box \"%s\": %s\n", platform::SjisToUtf8(caption).c_str(),
                     platform::SjisToUtf8(text).c_str());
        return platform::IDYES;
    });
    platform::SetDialogScript([](platform::HDLG h, int nPass) {
        if (nPass == 0 || nPass > 50) {
            LogReport("tarnwick-run: a dialog is closed");
            platform::EndDialog(h, 0);
        }
    });
    platform::UseVirtualClock(kClockStartMs);
    r.nThreadId = platform::CreateThreadQueue();
    platform::BindThreadQueue(r.nThreadId);
    // This thread is the window thread too: the dialog requests reach the
    // window procedure inline; sounds and music are not played, the tunes
    // asked for are listed.
    platform::OpenMainQueue([](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM lParam) -> platform::LRESULT {
        switch (nMsg) {
        case UM_NAME_ENTRY:
        case UM_LOAD_STAGE:
        case UM_LOAD_REPLAY:
        case UM_SAVE_REPLAY: return MainWndProc(nMsg, wParam, lParam);
        case UM_BGM: {
            // As the window's music change reads it: a scene slot names the project's tune, slot 4 brings its own.
            if (wParam > 4) return 0; // no slot: the window changes nothing
            const int32_t nSlot = static_cast<int32_t>(wParam);
            const int32_t nTune = nSlot <= 3 ? SystemData.m_SceneBgm.At(nSlot) : static_cast<int32_t>(lParam);
            g_run.vMusic.push_back({SceneManager.m_nCurrentType, nSlot, nTune});
            return 0;
        }
        case UM_PLAY_SE:
            g_run.vSounds.push_back({g_run.nFrames - 1, static_cast<int64_t>(wParam)});
            return 0;
        default: return 0;
        }
    });
    // Posted messages stay recorded: the loop below reads the window's close there.
    platform::SetMainWindowPoster(nullptr);

    SetDebugLog(r.opt.bDebugLog ? 1 : 0, "EC_Game.txt");
    const std::string strReport = (gameDir / "Report_Game.txt").string();
    OpenReportLog(strReport.c_str());
    LogReport("App : ver %s", "834");
    LogReport("tarnwick-run: headless, no sound, no pacing");
    bTestPlay = 0;

    const bool bPixels = !r.opt.vShots.empty();
    InstallProgram();
    InstallRunHooks(bPixels);

    const char* szEnd = "frames";
    // The stage goes in as the player's command line does.
    bool bStarted = AppInit(r.opt.strStage.c_str(), 1);
    if (!bStarted) {
        std::fprintf(stderr, "tarnwick-run: start-up stopped at step %d\n", static_cast<int>(GetStartupStep()));
        szEnd = r.opt.strStage.empty() ? "startup_failed" : "stage_failed";
    } else if (!r.opt.strReplay.empty() && !StartReplay(r.opt.strReplay)) {
        szEnd = "replay_failed";
        bStarted = false;
    } else if (!r.opt.strStage.empty() && SceneManager.m_nCurrentType != SCENE_PLAY) {
        szEnd = "stage_failed";
        bStarted = false;
    }

    if (bStarted) {
        bActive = 1;
        bRunning = 1;
        for (;;) {
            if (r.bClosed) {
                szEnd = "close";
                break;
            }
            if (r.nFrames >= r.opt.nFrames) break;
            if (!SceneManager.RunFrame()) {
                szEnd = "frame_failed";
                break;
            }
            bool bClose = false;
            for (const platform::tPostedMessage& msg : platform::TakeRecordedMessages())
                if (msg.nMsg == platform::WM_CLOSE) bClose = true;
            if (bClose || r.bClosed) {
                szEnd = "close";
                break;
            }
        }
    }
    if (r.pTrace) {
        std::fprintf(r.pTrace, "%" PRId64 " %016" PRIx64 "\n", r.nFrames, PlayHash());
        std::fclose(r.pTrace);
    }
    if (r.pWatch) std::fclose(r.pWatch);
    bool bRecorded = true;
    if (bStarted && !r.opt.strRecord.empty()) bRecorded = SaveRecord(r.opt.strRecord, strError);
    for (const tShot& shot : r.opt.vShots)
        if (!shot.bWritten) std::fprintf(stderr, "tarnwick-run: no frame presented at %" PRId64 "\n", shot.nFrame);
    PrintOutcome(szEnd, strError);
    platform::UseRealClock();
    platform::CloseMainQueue();
    AppExit();
    return bStarted && bRecorded ? 0 : 1;
}
