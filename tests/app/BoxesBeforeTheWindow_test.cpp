// The boxes a start raises before the player's window shows, with the real
// player in the demo game on a virtual X server of each test's own (no window
// manager): the double-start question (a second start while another process
// holds the game's lock), the question to copy "default" (no "data") and the
// box of a missing "data\System.dat". Each is
// the dialog toolkit's box in a window of its own: what that window shows is
// the toolkit's drawing of the box's client area pixel for pixel (the
// player's font, so the Japanese lines read), it is centred and titled with
// the box's caption, of class "Tarnwick", and the player has no child
// process while it is up. It is answered by keys, by a click, by its close
// box and by SIGTERM, which the box's window answers itself (the question's
// close answers No, the error box's OK), and afterwards nothing of the player
// is left on the display or in the process table.
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr auto kHangLimit = std::chrono::seconds(tw_test::kHangSeconds);

// The two boxes as the player has them (Shift-JIS).
const char* const kDoubleStartText =
    "\x8A\xF9\x82\xC9\x8BN\x93\xAE\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81""B\x0A\x8E\xC0\x8Ds\x92\x86\x82\xCC\x83v"
    "\x83\x8D\x83O\x83\x89\x83\x80\x82\xF0\x95\xC2\x82\xB6\x82\xC4\x8D\xC4\x8BN\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x82\xA9"
    "\x81H\x0A\x0ARunning this program now. Restart?"; // 既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\n…
const char* const kDoubleStartCaption = "\x93\xF1\x8F""d\x8BN\x93\xAE"; // 二重起動
const char* const kSystemDatText = "data\\System.dat \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81""c"; // … の読み込みに失敗…
const char* const kErrorCaption = "\x83G\x83\x89\x81[";                                                     // エラー
// データが存在しません！デフォルトデータを作成しますか？\n
const char* const kCopyDefaultText = "\x83" "f\x81[\x83^\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81I"
                                     "\x83" "f\x83t\x83H\x83\x8B\x83g\x83" "f\x81[\x83^\x82\xF0\x8D\xEC\x90\xAC\x82\xB5"
                                     "\x82\xDC\x82\xB7\x82\xA9\x81H\n";
const char* const kCopyDefaultCaption =
    "\x83" "f\x83t\x83H\x83\x8B\x83g\x83" "f\x81[\x83^\x8D\xEC\x90\xAC\x82\xCC\x8Am\x94" "F"; // デフォルトデータ作成の確認
// The error box's caption as the window's title has it (UTF-8).
const char* const kErrorTitle = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";

struct tPicture {
    int nWidth = 0, nHeight = 0;
    std::vector<uint32_t> vRgb; // 0x00RRGGBB
    int nNoX = 0, nNoY = 0;     // the middle of the No button (a question's), in the picture
    bool operator==(const tPicture& o) const { return nWidth == o.nWidth && nHeight == o.nHeight && vRgb == o.vRgb; }
};

// The toolkit's own drawing of the box, as the player's box window must
// show it: the box drawn in this process, its client area cut out (the
// caption is the window's title, the frame the desktop's).
tPicture ToolkitPicture(const std::string& strText, const std::string& strCaption, uint32_t nType)
{
    tPicture pic;
    std::vector<uint32_t> vFrame;
    int nPitch = 0;
    platform::tDialogHooks hooks;
    hooks.PumpOnce = [] {};
    hooks.Present = [&](const platform::tFrame& frame) {
        vFrame.assign(frame.pPixels, frame.pPixels + static_cast<size_t>(frame.nPitch) * frame.nHeight);
        nPitch = frame.nPitch;
        return true;
    };
    platform::SetDialogHooks(hooks);
    platform::tRect rc, rcNo;
    platform::SetDialogScript([&](platform::HDLG h, int nPass) {
        if (nPass == 0) return; // the first pass draws it
        // The client area: below the caption, inside the frame.
        platform::GetDialogRect(h, rc);
        rc.x += platform::GetSystemMetric(platform::SM_CXDLGFRAME);
        rc.y += platform::GetSystemMetric(platform::SM_CYDLGFRAME) + platform::GetSystemMetric(platform::SM_CYCAPTION);
        platform::GetDialogClientSize(h, rc.nWidth, rc.nHeight);
        platform::GetDlgItemRect(h, platform::IDNO, rcNo);
        platform::EndDialog(h, platform::IDOK);
    });
    platform::ShowDialogMessageBox(strText, strCaption, nType);
    platform::SetDialogScript({});
    platform::SetDialogHooks({});
    if (vFrame.empty() || rc.nWidth <= 0) return pic;
    pic.nWidth = rc.nWidth;
    pic.nHeight = rc.nHeight;
    pic.nNoX = rcNo.x + rcNo.nWidth / 2;
    pic.nNoY = rcNo.y + rcNo.nHeight / 2;
    for (int y = rc.y; y < rc.y + rc.nHeight; ++y)
        for (int x = rc.x; x < rc.x + rc.nWidth; ++x)
            pic.vRgb.push_back(vFrame[static_cast<size_t>(y) * nPitch + x] & 0xFFFFFF);
    return pic;
}

// A binary PPM as tw_x_window image writes it.
tPicture ReadPpm(const std::string& strPath)
{
    tPicture pic;
    std::ifstream in(strPath, std::ios::binary);
    std::string strMagic;
    int nMax = 0;
    if (!(in >> strMagic >> pic.nWidth >> pic.nHeight >> nMax) || strMagic != "P6" || nMax != 255) return {};
    in.get();
    std::vector<unsigned char> v(static_cast<size_t>(pic.nWidth) * pic.nHeight * 3);
    if (!in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size()))) return {};
    for (size_t i = 0; i < v.size(); i += 3) pic.vRgb.push_back((v[i] << 16) | (v[i + 1] << 8) | v[i + 2]);
    return pic;
}

// tw_x_window at the player's box: its exit status.
int RunXWindow(const std::string& strDisplay, const std::vector<std::string>& vArgs)
{
    std::vector<std::string> vAll = {TARNWICK_X_WINDOW, strDisplay};
    vAll.insert(vAll.end(), vArgs.begin(), vArgs.end());
    return tw_test::RunProgram(vAll, kHangLimit);
}

// Waits until the player's box window shows the picture (each shot taken to
// strShot, the last one read into shown) or the player has ended.
bool WaitForPicture(const std::string& strDisplay, pid_t nPid, const std::string& strShot, const tPicture& expected,
                    tPicture& shown)
{
    return tw_test::WaitUntil([&] {
        if (RunXWindow(strDisplay, {"image", std::to_string(nPid), strShot}) == 0) shown = ReadPpm(strShot);
        siginfo_t info{};
        return shown == expected ||
               (waitid(P_PID, static_cast<id_t>(nPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == nPid);
    });
}

// What tw_x_window describes of a box window of the picture's size, centred
// on the 1024x768 display, titled strTitle, of the player's class.
std::string CentredBox(const tPicture& pic, const std::string& strTitle)
{
    return "Tarnwick " + std::to_string((1024 - pic.nWidth) / 2) + " " + std::to_string((768 - pic.nHeight) / 2) + " " +
           std::to_string(pic.nWidth) + " " + std::to_string(pic.nHeight) + " " + strTitle + "\n";
}

// The process's children (every thread's), as the kernel lists them.
std::string Children(pid_t nPid)
{
    std::string s;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(nPid) + "/task", ec))
        s += tw_test::ReadWholeFile(e.path().string() + "/children");
    return s;
}

// Processes working in the folder (the player and anything it started).
int ProcessesIn(const std::string& strFolder)
{
    int n = 0;
    std::error_code ec;
    const fs::path folder = fs::canonical(strFolder, ec);
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        std::error_code ecCwd;
        if (fs::read_symlink(e.path() / "cwd", ecCwd) == folder) ++n;
    }
    return n;
}

enum class eBox { DoubleStart, CopyDefault, MissingSystemDat };
enum class eAnswer { Keys, Click, CloseBox, Signal };

TEST(BoxesBeforeTheWindow, DrawnByThePlayerAnsweredAndGoneWithoutATrace)
{
    int nStatus = -1;
    tw_test::CommandOutput("command -v Xvfb >/dev/null", &nStatus);
    ASSERT_EQ(nStatus, 0) << "Xvfb is missing (scripts/deps installs xvfb)";
    tw_test::cTempGameFolder demo;
    const std::string strMade = tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " " + demo.Path() + " 2>&1", &nStatus);
    ASSERT_TRUE(demo.Exists("data/System.dat")) << strMade;
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

    const tPicture question = ToolkitPicture(kDoubleStartText, kDoubleStartCaption, platform::MB_YESNO);
    const tPicture copyQuestion = ToolkitPicture(kCopyDefaultText, kCopyDefaultCaption, platform::MB_YESNO);
    const tPicture error = ToolkitPicture(kSystemDatText, kErrorCaption, platform::MB_OK);
    ASSERT_GT(question.nWidth, 0);
    ASSERT_GT(copyQuestion.nWidth, 0);
    ASSERT_GT(error.nWidth, 0);

    // Keys: Right steps from Yes to No, Return answers; the error box's OK takes Return at once.
    const struct {
        const char* szCase;
        eBox box;
        eAnswer answer;
        int nExit; // No ends the second start (0); a start without its data or system data fails (1)
    } aCases[] = {
        {"the double-start question, Right and Return", eBox::DoubleStart, eAnswer::Keys, 0},
        {"the double-start question, a click on No", eBox::DoubleStart, eAnswer::Click, 0},
        {"the double-start question, its close box", eBox::DoubleStart, eAnswer::CloseBox, 0},
        {"the double-start question, SIGTERM", eBox::DoubleStart, eAnswer::Signal, 0},
        {"the question to copy default, SIGTERM", eBox::CopyDefault, eAnswer::Signal, 1},
        {"the missing System.dat, Return", eBox::MissingSystemDat, eAnswer::Keys, 1},
        {"the missing System.dat, its close box", eBox::MissingSystemDat, eAnswer::CloseBox, 1},
        {"the missing System.dat, SIGTERM", eBox::MissingSystemDat, eAnswer::Signal, 1},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        tw_test::cTempGameFolder folder;
        fs::copy(demo.Path(), folder.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The running player: another process holding the game's lock, its window marked.
        pid_t nHolder = -1;
        if (c.box == eBox::DoubleStart) {
            nHolder = tw_test::SpawnProgram({TARNWICK_INSTANCE_HOLDER, folder.Path(), "window"},
                                            tw_test::ChildEnvironment({}), "", "", "");
            ASSERT_GT(nHolder, 0);
            ASSERT_TRUE(tw_test::WaitUntil([&] { return folder.Exists("holder.ready"); }));
        } else if (c.box == eBox::CopyDefault) {
            fs::remove_all(folder.Path() + "/data"); // the demo has its "default"
        } else {
            fs::remove(folder.Path() + "/data/System.dat");
        }
        const std::string strErr = folder.Path() + "/stderr.txt";
        const pid_t nPid = tw_test::SpawnProgram(
            {TARNWICK_EXE},
            tw_test::ChildEnvironment({"DISPLAY=" + display.Name(), "SDL_AUDIODRIVER=dummy",
                                       "ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions()}),
            folder.Path(), "", strErr);
        ASSERT_GT(nPid, 0);

        // The box window shows the toolkit's drawing once it is drawn.
        const tPicture& expected = c.box == eBox::DoubleStart ? question : c.box == eBox::CopyDefault ? copyQuestion : error;
        const char* const szCaption = c.box == eBox::DoubleStart   ? kDoubleStartCaption
                                      : c.box == eBox::CopyDefault ? kCopyDefaultCaption
                                                                   : kErrorCaption;
        const std::string strTitle = platform::SjisToUtf8(szCaption);
        const std::string strShot = folder.Path() + "/box.ppm";
        tPicture shown;
        // (A window of the player's start may show for a moment before it: another is taken then.)
        const bool bDrawn = WaitForPicture(display.Name(), nPid, strShot, expected, shown);
        EXPECT_TRUE(bDrawn && shown == expected)
            << "the box window shows " << shown.nWidth << "x" << shown.nHeight << ", the toolkit draws "
            << expected.nWidth << "x" << expected.nHeight << "\n" << folder.ReportText() << tw_test::ReadWholeFile(strErr);
        // Centred on the 1024x768 display, the caption its title, the player's class.
        const std::string strDescribed =
            tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + display.Name() + " describe " + std::to_string(nPid));
        EXPECT_EQ(strDescribed, CentredBox(expected, strTitle));
        EXPECT_EQ(Children(nPid), "") << "the box came from another process";

        switch (c.answer) {
        case eAnswer::Keys:
            if (c.box == eBox::DoubleStart) {
                EXPECT_EQ(RunXWindow(display.Name(), {"key", std::to_string(nPid), "Right"}), 0);
            }
            EXPECT_EQ(RunXWindow(display.Name(), {"key", std::to_string(nPid), "Return"}), 0);
            break;
        case eAnswer::Click:
            EXPECT_EQ(RunXWindow(display.Name(), {"click", std::to_string(nPid), std::to_string(expected.nNoX),
                                                  std::to_string(expected.nNoY)}),
                      0);
            break;
        case eAnswer::CloseBox: EXPECT_EQ(RunXWindow(display.Name(), {"close", std::to_string(nPid)}), 0); break;
        case eAnswer::Signal: kill(nPid, SIGTERM); break;
        }
        const int nEnd = tw_test::WaitForExit(nPid, kHangLimit);
        if (nEnd == -1) tw_test::KillAndReap(nPid);
        ASSERT_NE(nEnd, -1) << "still running after the answer\n" << folder.ReportText() << tw_test::ReadWholeFile(strErr);
        const std::string strStderr = tw_test::ReadWholeFile(strErr);
        EXPECT_TRUE(WIFEXITED(nEnd) && WEXITSTATUS(nEnd) == c.nExit) << nEnd << "\n" << strStderr;
        // A box that was shown is not also written out as one that was not
        // (the box that follows a question answered by SIGTERM is, at once).
        EXPECT_EQ(strStderr.find("[" + strTitle + "] " + platform::SjisToUtf8(
                                                              c.box == eBox::DoubleStart   ? kDoubleStartText
                                                              : c.box == eBox::CopyDefault ? kCopyDefaultText
                                                                                           : kSystemDatText) +
                                 " (not shown"),
                  std::string::npos)
            << strStderr;
        // SIGTERM was answered by the box's window as its close answers, not
        // by the end of the process: the box says so.
        const std::string strBySignal = std::string(" (answered by the close: ") +
                                        (c.box == eBox::MissingSystemDat ? "1" : "7") + ")";
        EXPECT_EQ(strStderr.find(strBySignal) != std::string::npos, c.answer == eAnswer::Signal) << strStderr;
        EXPECT_EQ(tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + display.Name() + " count 0"), "0\n");
        EXPECT_EQ(ProcessesIn(folder.Path()), 0);
        if (c.box == eBox::DoubleStart) {
            // No: the running player was left alone.
            EXPECT_EQ(waitpid(nHolder, nullptr, WNOHANG), 0);
            tw_test::KillAndReap(nHolder);
        } else if (c.box == eBox::CopyDefault) {
            EXPECT_FALSE(fs::exists(folder.Path() + "/data")); // No: nothing copied
        } else {
            EXPECT_NE(folder.ReportText().find("System.dat"), std::string::npos) << folder.ReportText();
        }
    }
}

// 「%s」に書き込めません！\n%s, as the player words a file or folder it cannot write.
std::string CannotWriteText(const std::string& strHostPath, const std::string& strReason)
{
    return "\x81u" + strHostPath + "\x81v\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81I\x0A" + strReason;
}

// A folder with its owner changed all the way down (the player run as nobody must reach it).
void ChangeOwner(const std::string& strFolder, uid_t nUid, gid_t nGid)
{
    ASSERT_EQ(lchown(strFolder.c_str(), nUid, nGid), 0);
    for (const auto& e : fs::recursive_directory_iterator(strFolder))
        ASSERT_EQ(lchown(e.path().c_str(), nUid, nGid), 0) << e.path();
}

// Where the write that fails is, and how it is made to fail.
enum class eUnwritable { GameFolder, UserData, UserDataBesideAPlayer };

// A game folder the player cannot write: the start ends with the box that
// names the file or folder and the system's reason, before the window, the
// same text on stderr and status 1, having written nothing. The whole folder
// read-only (a read-only bind mount in a mount namespace of the player's own
// where one can be made, else a folder without write permission), and
// "user_data" alone without write permission. Permissions do not bind root:
// a suite run as root starts the player as nobody for them. Where a player
// that runs holds the lock, its report log is left as it is.
TEST(BoxesBeforeTheWindow, AGameFolderThatCannotBeWrittenEndsTheStartWithItsBox)
{
    int nStatus = -1;
    tw_test::CommandOutput("command -v Xvfb >/dev/null", &nStatus);
    ASSERT_EQ(nStatus, 0) << "Xvfb is missing (scripts/deps installs xvfb)";
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const bool bRoot = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    const std::vector<std::string> vAsNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // In a mount namespace of its own, mounts $1 read-only over itself, then
    // runs the rest in the game folder $0.
    const std::string kReadOnlyMount = "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && cd \"$0\" && "
                                       "shift && exec \"$@\"";
    bool bMountNamespace = false;
    {
        tw_test::cTempGameFolder probe;
        bMountNamespace = tw_test::RunProgram({"unshare", "-m", "sh", "-c", kReadOnlyMount, probe.Path(), probe.Path(),
                                               "sh", "-c", "! touch probe 2>/dev/null"},
                                              kHangLimit) == 0;
    }
    // The build may lie under a folder nobody cannot enter (mktemp -d makes
    // them 0700); "user_data" is then made read-only by a mount instead.
    std::vector<std::string> vNobodyProbe = vAsNobody;
    vNobodyProbe.insert(vNobodyProbe.end(), {"test", "-x", TARNWICK_EXE});
    const bool bNobodyRuns = !bRoot || tw_test::RunProgram(vNobodyProbe, kHangLimit) == 0;

    const struct {
        const char* szCase;
        eUnwritable where;
    } aCases[] = {
        {"the game folder cannot be written", eUnwritable::GameFolder},
        {"user_data cannot be written", eUnwritable::UserData},
        {"user_data cannot be written beside a running player", eUnwritable::UserDataBesideAPlayer},
    };
    for (const auto& c : aCases) {
        tw_test::cTempGameFolder folder;
        const std::string strFolder = fs::canonical(folder.Path()).string();
        std::vector<std::string> vRun;
        std::string strNamed, strReason;
        const bool bFolder = c.where == eUnwritable::GameFolder;
        const bool bBeside = c.where == eUnwritable::UserDataBesideAPlayer;
        const std::string kRunningLog = "App : ver 834\nthe running player's line\n";
        if (bBeside) {
            fs::create_directory(strFolder + "/user_data");
            folder.WriteFile("user_data/Game.lock", "");
            folder.WriteFile("Report_Game.txt", kRunningLog);
        }
        if (bMountNamespace && (bFolder || !bNobodyRuns)) {
            if (!bFolder) fs::create_directory(strFolder + "/user_data");
            strNamed = strFolder + (bFolder ? "/Report_Game.txt" : "/user_data");
            vRun = {"unshare", "-m", "sh", "-c", kReadOnlyMount, strFolder, bFolder ? strFolder : strNamed};
            strReason = "Read-only file system";
        } else {
            if (!bNobodyRuns) GTEST_SKIP() << c.szCase << ": no mount namespace, and nobody cannot run " << TARNWICK_EXE;
            if (!bFolder) fs::create_directory(strFolder + "/user_data");
            if (bRoot) {
                ChangeOwner(strFolder, kNobody, kNobody);
                vRun = vAsNobody;
            }
            fs::permissions(bFolder ? strFolder : strFolder + "/user_data",
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            strNamed = strFolder + (bFolder ? "/Report_Game.txt" : "/user_data");
            strReason = "Permission denied";
        }
        SCOPED_TRACE(std::string(c.szCase) + ": " + strNamed + ": " + strReason);
        vRun.push_back(TARNWICK_EXE);
        // The running player's hold on the lock, as its flock(2) is.
        struct cHeldLock {
            int nFd = -1;
            ~cHeldLock() { if (nFd >= 0) close(nFd); }
        } held;
        if (bBeside) {
            held.nFd = open((strFolder + "/user_data/Game.lock").c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(flock(held.nFd, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
        }
        const std::string strText = CannotWriteText(strNamed, strReason);
        const tPicture expected = ToolkitPicture(strText, kErrorCaption, platform::MB_OK);
        ASSERT_GT(expected.nWidth, 0);

        const std::string strErr = fs::temp_directory_path().string() + "/tarnwick-unwritable-" + std::to_string(getpid()) + ".txt";
        const pid_t nPid = tw_test::SpawnProgram(
            vRun,
            tw_test::ChildEnvironment({"DISPLAY=" + display.Name(), "SDL_AUDIODRIVER=dummy",
                                       "ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions()}),
            strFolder, "", strErr);
        ASSERT_GT(nPid, 0);
        const std::string strShot = fs::temp_directory_path().string() + "/tarnwick-unwritable-" + std::to_string(getpid()) + ".ppm";
        tPicture shown;
        const bool bDrawn = WaitForPicture(display.Name(), nPid, strShot, expected, shown);
        fs::remove(strShot);
        const auto AllowWrites = [&] {
            fs::permissions(strFolder, fs::perms::owner_all, fs::perm_options::add);
            if (fs::exists(strFolder + "/user_data"))
                fs::permissions(strFolder + "/user_data", fs::perms::owner_all, fs::perm_options::add);
        };
        if (!bDrawn || !(shown == expected)) {
            // No box to describe or answer: each of those would wait for it in vain.
            tw_test::KillAndReap(nPid);
            ADD_FAILURE() << "the box window shows " << shown.nWidth << "x" << shown.nHeight << ", the toolkit draws "
                          << expected.nWidth << "x" << expected.nHeight << "\n" << tw_test::ReadWholeFile(strErr);
            fs::remove(strErr);
            AllowWrites();
            continue;
        }
        EXPECT_EQ(tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + display.Name() + " describe " +
                                         std::to_string(nPid)),
                  CentredBox(expected, kErrorTitle));
        EXPECT_EQ(RunXWindow(display.Name(), {"key", std::to_string(nPid), "Return"}), 0);
        const int nEnd = tw_test::WaitForExit(nPid, kHangLimit);
        if (nEnd == -1) tw_test::KillAndReap(nPid);
        const std::string strStderr = tw_test::ReadWholeFile(strErr);
        fs::remove(strErr);
        ASSERT_NE(nEnd, -1) << "still running after the answer\n" << strStderr;
        EXPECT_TRUE(WIFEXITED(nEnd) && WEXITSTATUS(nEnd) == 1) << nEnd << "\n" << strStderr;
        EXPECT_NE(strStderr.find("[" + std::string(kErrorTitle) + "] " + platform::SjisToUtf8(strText) + "\n"), std::string::npos)
            << strStderr;
        // The report log, where it can be written, ends with the same text;
        // a running player's is left as it was.
        if (bBeside) {
            EXPECT_EQ(tw_test::ReadWholeFile(strFolder + "/Report_Game.txt"), kRunningLog);
        } else if (!bFolder) {
            const std::string strReport = tw_test::ReadWholeFile(strFolder + "/Report_Game.txt");
            const std::string strLine = platform::SjisToUtf8(strText) + "\n";
            EXPECT_TRUE(strReport.size() >= strLine.size() &&
                        strReport.compare(strReport.size() - strLine.size(), strLine.size(), strLine) == 0)
                << strReport;
        }
        // Nothing was made: no lock (the running player's as it was), no save, no window left.
        EXPECT_EQ(fs::exists(strFolder + "/user_data/Game.lock"), bBeside);
        EXPECT_EQ(tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + display.Name() + " count 0"), "0\n");
        AllowWrites();
    }
}

} // namespace
