#include "app/Entry.h"

#include "app/AppInit.h"
#include "app/GameLoop.h"
#include "app/MainWindow.h"
#include "app/ScriptedKeys.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "platform/editorlink.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const char* const kDoubleStartCaption = "\x93\xF1\x8F""d\x8BN\x93\xAE"; // 二重起動
const char* const kErrorCaption = "\x83G\x83\x89\x81[";                   // エラー
// 「%s」に書き込めません！\n%s
constexpr char kCannotWriteFormat[] =
    "\x81u%s\x81v\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81I\x0A%s";

const char kUsage[] =
    "usage: tarnwick [STAGE_FILE]\n"
    "  Plays the game in the current folder (its data and bmp folders, System.ini);\n"
    "  the story, save slots, replays and options are kept in user_data there.\n"
    "  STAGE_FILE  a stage to play at once (data/stg4/Name.stg4_834). A missing\n"
    "              one is reported in Report_Game.txt and the title follows; one\n"
    "              that cannot be read (cut short, broken, a pipe) is named in a\n"
    "              box and in Report_Game.txt, and the player ends (status 1).\n"
    "keys: arrow keys move; Z, X, C and V are the buttons (Z decides, X cancels;\n"
    "  in play Z jumps and X throws, in the demo; C shows or hides a ranking and V\n"
    "  steps its genre); Space pauses; X on the world map opens its menu (save,\n"
    "  auto-save, back, to the title); F1 and F2 save the replay of this play and\n"
    "  of the one before; F3, on the result screen after a clear, registers the\n"
    "  result in the ranking (elsewhere it does nothing); Escape ends the player,\n"
    "  as does the close box; in the file dialog it cancels the dialog, while the\n"
    "  start-up dialog and the ranking's name entry ignore it; an OK box takes it\n"
    "  as OK, a Yes/No box ignores it.\n"
    "environment:\n"
    "  TARNWICK_KEYS=FILE       plays a key script: lines \"FROM[-TO] KEY[+KEY...]\",\n"
    "                           frames counted from the first frame\n"
    "  TARNWICK_SOUNDFONT=FILE  the SoundFont for MIDI tunes\n"
    "  TARNWICK_SHOWCMD=5       test play, as the editor starts a stage\n"
    "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's drivers (dummy shows or plays nothing)\n";

// The host path of a game path, for a box that names it.
std::string HostPath(const char* szGamePath)
{
    std::string strHost;
    return platform::ResolvePath(szGamePath, strHost) ? strHost : platform::GetGameFolder() + "/" + szGamePath;
}

// A write the start cannot do without failed (the report log, "user_data" or
// its lock): the box names the file or folder and the system's reason, and
// stderr has it too, as the report log may be what could not be written.
// Where the log can be written, this start's lines, kept back until now, end
// with the same text, before the box waits for its answer; not where a
// running player holds the lock, whose log it is.
void ShowCannotWriteBox(const std::string& strHostPath, int nError)
{
    char szText[2048];
    std::snprintf(szText, sizeof szText, kCannotWriteFormat, platform::Utf8ToSjis(strHostPath).c_str(),
                  platform::Utf8ToSjis(std::strerror(nError)).c_str());
    if (!platform::IsInstanceLockHeldByOther(kInstanceLockPath)) {
        ReleaseReportLog();
        LogReportText(szText);
    }
    platform::ShowMessageBoxAlsoOnStderr(szText, kErrorCaption, platform::MB_OK);
}

bool AsksForUsage(int argc, char** argv)
{
    for (int i = 1; i < argc && argv[i]; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}
} // namespace

bool CheckSingleInstance(platform::cInstanceLock& lock, const char* szLockPath, int* pnStatus)
{
    if (pnStatus) *pnStatus = 0;
    switch (lock.Acquire(szLockPath)) {
    case platform::eInstanceLock::Acquired: return true;
    case platform::eInstanceLock::Failed:
        // Without it two players could write the same saves.
        ShowCannotWriteBox(HostPath(szLockPath), errno);
        if (pnStatus) *pnStatus = 1;
        return false;
    case platform::eInstanceLock::HeldByOther: break;
    }
    // A player started from a script with nobody to ask must not end the running one.
    int nAnswer = platform::ShowMessageBoxUnattended(
        "\x8A\xF9\x82\xC9\x8BN\x93\xAE\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81""B\x0A\x8E\xC0\x8Ds\x92\x86\x82\xCC\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xF0\x95\xC2\x82\xB6\x82\xC4\x8D\xC4\x8BN\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H\x0A\x0ARunning this program now. Restart?", // 既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?
        kDoubleStartCaption, platform::MB_YESNO, platform::IDNO);
    if (nAnswer != platform::IDYES) return false;
    // The running player as it is now: it may have ended, or made its window, while the question was open.
    if (lock.AcquireWithin(0) == platform::eInstanceLock::Acquired) return true;
    int32_t nPid = lock.GetOwnerPid();
    if (nPid == 0) return true; // the running player has no window yet: nothing to end, both run
    if (platform::TerminateProcessById(nPid, 500) == platform::eTerminate::NoAccess) {
        ShowMesBox("\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xCC\x8FI\x97\xB9\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81""B", // プログラムの終了に失敗しました。
                   kDoubleStartCaption, platform::MB_OK);
        return false;
    }
    // The ended player's lock passes to this one once the system has torn the
    // process down, which a killed, loaded process can take a while to finish.
    lock.AcquireWithin(2000);
    return true;
}

void RemoveUnfinishedSaves()
{
    // Saves land in the game folder and under "user_data"; a player killed
    // while saving leaves its temporary file there.
    int nRemoved = platform::RemoveStaleSaveFiles("", 0) + platform::RemoveStaleSaveFiles("user_data", 8);
    if (nRemoved) LogReport("%d unfinished save(s) of an earlier run removed", nRemoved);
}

int WinMain(const char* szCmdLine, int nShowCmd)
{
    SetDebugLog(0, "EC_Game.txt");
    std::string strReport = platform::GetGameFolder() + "/Report_Game.txt";
    // Held until this start is the only player: a start that finds one running
    // must leave that player's log as it is.
    if (!OpenReportLog(strReport.c_str(), true)) {
        // A failed start is never reported as a success: it says why and ends with status 1.
        ShowCannotWriteBox(strReport, errno);
        return 1;
    }
    LogReport("App : ver %s", "834");
    WriteSystemReport();

    bTestPlay = nShowCmd == 5 ? 1 : 0;

    // Every save goes under "user_data": a folder that takes no new file
    // would lose them all unseen.
    if (!platform::MakeWritableFolder(kUserDataFolder)) {
        ShowCannotWriteBox(HostPath(kUserDataFolder), errno);
        return 1;
    }
    platform::cInstanceLock lock;
    int nEndStatus = 0;
    if (!CheckSingleInstance(lock, kInstanceLockPath, &nEndStatus)) return nEndStatus;
    ReleaseReportLog();
    RemoveUnfinishedSaves();

    platform::ResetThreadShutdown();
    if (!platform::CreateMainWindow(640, 480, MainWndProc)) {
        // Also in the report log, and with a failed start's status: with no
        // display the box itself is seen by nobody.
        LogError("%s", "\x83""E\x83""C\x83\x93\x83h\x83""E\x82\xAA\x90\xB6\x90\xAC\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x81I"); // ウインドウが生成出来ません！
        return 1;
    }
    lock.MarkWindowExists(); // from now on a second start may end this player
    if (bTestPlay) NotifyEditorStarted();

    if (!AppInit(szCmdLine, nShowCmd)) {
        // A start-up that failed ends with status 1, so a script sees it; the
        // start-up dialog cancelled (step 11) is the user's choice, status 0.
        const int nStatus = GetStartupStep() == kDrawChoiceStep ? 0 : 1;
        AppExit();
        if (bTestPlay) NotifyEditor(0);
        if (platform::AnyThreadLeftBehindRunning()) return nStatus;
        platform::ShutdownWindowSystem();
        return nStatus;
    }

    bRunning = 1;
    // A start-up cut short by a close has nothing to play: the close follows.
    if (!IsStartupCut()) {
        thGame.Start(GameLoop, nullptr);
        PostStartHandshake(thGame);
    }

    int nExitCode = platform::RunMessagePump(bActive);
    ReportScriptedKeys();
    // A thread the close had to leave behind may still be drawing, playing or
    // reading input: nothing is released under it, and the process leaves
    // without tearing anything down (TarnwickMain).
    if (platform::AnyThreadLeftBehindRunning()) return nExitCode;
    AppExit();
    // The sound device's close may be left waiting on the sound server: the
    // window system is not torn down under it either.
    if (platform::AnyThreadLeftBehindRunning()) return nExitCode;
    platform::ShutdownWindowSystem();
    return nExitCode;
}

std::string JoinCommandLine(int argc, char** argv)
{
    std::string strLine;
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (i > 1) strLine += ' ';
        strLine += argv[i];
    }
    return strLine;
}

int TarnwickMain(int argc, char** argv)
{
    // Before anything is opened: asking for the usage writes nothing into the folder.
    if (AsksForUsage(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string strCmdLine = JoinCommandLine(argc, argv);
    // A key script that cannot be read ends the start: playing on without it
    // would not be the play that was asked for.
    std::string strError;
    if (!LoadScriptedKeys(strError)) {
        std::fprintf(stderr, "tarnwick: %s\n", strError.c_str());
        return 2;
    }
    InstallScriptedKeys();
    int nExitCode = WinMain(strCmdLine.c_str(), platform::GetStartShowCommand());
    if (platform::AnyThreadLeftBehind()) {
        // A thread that would not stop may still run: leave without static
        // destructors pulling its globals away under it.
        std::fflush(nullptr);
        std::_Exit(nExitCode);
    }
    return nExitCode;
}
