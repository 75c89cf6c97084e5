// The player itself closed while its game thread raises boxes. In the demo
// game with "Green Meadow" cut by one byte, a new story walks onto that stage
// from the map: the game thread raises "ステージファイル … が破損しています！"
// in the window and, once that box is answered, "… が読み込めません！". The
// player is closed (SIGTERM, or the window's close box) right after the stage
// file is opened, while the first box is up or about to be. One close must end
// it: within the hang limit, with status 0, the second box answered without
// being drawn (it goes to stderr), and no thread left behind. On a virtual X
// server, where the boxes are drawn in the window.
#include "support/TestEnv.h"
#include "support/Command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tClock = std::chrono::steady_clock;

// Only stops a run that went wrong; the close's speed is close_bench's.
constexpr auto kHangLimit = std::chrono::seconds(60);

// From the title: a new story in slot 1, then four steps east onto the first
// stage, which opens its menu and loads the stage (tools/mkdemo/meadow.keys).
const char* const kWalkOntoTheStage = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n";

// The second box's text as stderr has it (UTF-8).
const char* const kUnreadableBox = "\xE3\x81\x8C\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"; // が読み込めません

std::vector<std::string> Environment(const std::vector<std::string>& vExtra)
{
    std::vector<std::string> vEnv;
    for (char** p = environ; *p; ++p) {
        const std::string e = *p;
        if (e.rfind("DISPLAY=", 0) == 0 || e.rfind("WAYLAND_DISPLAY=", 0) == 0 || e.rfind("SDL_", 0) == 0 ||
            e.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        vEnv.push_back(e);
    }
    vEnv.insert(vEnv.end(), vExtra.begin(), vExtra.end());
    return vEnv;
}

// Starts a program; stdout and stderr go to the files named ("" is /dev/null).
pid_t Spawn(const std::vector<std::string>& vArgs, const std::vector<std::string>& vEnv, const std::string& strFolder,
            const std::string& strErrFile)
{
    std::vector<char*> argv, envp;
    std::vector<std::string> vArgsCopy = vArgs, vEnvCopy = vEnv;
    for (auto& a : vArgsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : vEnvCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!strFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, strFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, strErrFile.empty() ? "/dev/null" : strErrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t nPid = -1;
    if (posix_spawnp(&nPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) nPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return nPid;
}

// Waits for the end of a child up to the deadline; its wait status, or -1 while it runs.
int WaitUntil(pid_t nPid, tClock::time_point deadline)
{
    for (;;) {
        int nStatus = 0;
        if (waitpid(nPid, &nStatus, WNOHANG) == nPid) return nStatus;
        if (tClock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A virtual X server on a display of its own choosing, for the test's life.
class cVirtualDisplay {
public:
    cVirtualDisplay()
    {
        int aFds[2];
        if (pipe(aFds) != 0) return;
        fcntl(aFds[0], F_SETFD, FD_CLOEXEC);
        m_nPid = Spawn({"Xvfb", "-displayfd", std::to_string(aFds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                       Environment({}), "", ""); // the write end is inherited
        close(aFds[1]);
        std::string strNumber;
        pollfd p{aFds[0], POLLIN, 0};
        char c;
        while (m_nPid > 0 && poll(&p, 1, 20000) > 0 && read(aFds[0], &c, 1) == 1 && c != '\n') strNumber += c;
        close(aFds[0]);
        if (!strNumber.empty()) m_strDisplay = ":" + strNumber;
    }
    ~cVirtualDisplay()
    {
        if (m_nPid <= 0) return;
        kill(m_nPid, SIGTERM);
        waitpid(m_nPid, nullptr, 0);
    }
    const std::string& Name() const { return m_strDisplay; }

private:
    pid_t m_nPid = -1;
    std::string m_strDisplay;
};

std::string ReadWhole(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class eClose { Signal, CloseBox };

struct tOutcome {
    bool bOpened = false; // the stage file was opened (the boxes follow)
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
    // The X client libraries keep allocations past the exit that the leak
    // check cannot tell apart (as for the live play); the player's own are
    // checked by the headless runs.
    std::string strAsan = "detect_leaks=0";
    if (const char* sz = std::getenv("ASAN_OPTIONS")) strAsan = std::string(sz) + ":" + strAsan;
    const std::string strErrFile = folder.Path() + "/stderr.txt";
    const pid_t nPid = Spawn({TARNWICK_EXE},
                             Environment({"DISPLAY=" + strDisplay, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + strAsan,
                                          "TARNWICK_KEYS=" + folder.Path() + "/walk.keys"}),
                             folder.Path(), strErrFile);
    if (nPid <= 0) {
        close(nNotify);
        return out;
    }

    // The stage file's first open is the end check, which raises the box at once.
    pollfd p{nNotify, POLLIN, 0};
    out.bOpened = poll(&p, 1, 120000) > 0;
    close(nNotify);
    if (out.bOpened) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the box is drawn
        if (how == eClose::Signal) {
            kill(nPid, SIGTERM);
        } else {
            const pid_t nCloser = Spawn({TARNWICK_CLOSE_WINDOW, std::to_string(nPid)}, Environment({"DISPLAY=" + strDisplay}),
                                        "", "");
            if (nCloser > 0) waitpid(nCloser, nullptr, 0);
        }
        out.nStatus = WaitUntil(nPid, tClock::now() + kHangLimit);
        out.bEnded = out.nStatus != -1;
    }
    if (!out.bEnded) {
        kill(nPid, SIGKILL);
        waitpid(nPid, nullptr, 0);
    }
    out.strReport = folder.ReportText();
    out.strErr = ReadWhole(strErrFile);
    return out;
}

TEST(CloseWithBox, OneCloseEndsThePlayerWhateverBoxesTheGameThreadRaises)
{
    int nStatus = -1;
    tw_test::CommandOutput("command -v Xvfb >/dev/null", &nStatus);
    ASSERT_EQ(nStatus, 0) << "Xvfb is missing (scripts/deps installs xvfb)";
    cVirtualDisplay display;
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

} // namespace
