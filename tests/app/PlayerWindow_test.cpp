// The player's window and process as the surroundings treat them, with the
// real player in the demo game on a virtual X server of each test's own:
// a start with no display to show it, full screen through an in-window
// dialog, the window destroyed by another X client, SIGTERM from the first
// instruction of the program the user runs, and that program (the launcher)
// becoming the player. Every wait is for an event (a file opened, a report
// line, a window event, a process's state), bounded only by the hang limit.
#include "app/LivePlayer.h"
#include "support/ByteWriter.h"
#include "support/ChildProcess.h"
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr auto kHangLimit = std::chrono::seconds(tw_test::kHangSeconds);

// "ウインドウが生成出来ません！" as stderr and the report log have it (UTF-8).
const char* const kWindowBox = "\xE3\x82\xA6\xE3\x82\xA4\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6\xE3\x81\x8C\xE7\x94\x9F"
                               "\xE6\x88\x90\xE5\x87\xBA\xE6\x9D\xA5\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xEF\xBC\x81";
const char* const kFirstFrame = "key script: first frame presented";
const char* const kDisplayLost = "the display connection was lost";

// From the title: a new story in slot 1 (the world map), then four steps
// east onto "Green Meadow", its menu answered (tools/mkdemo/meadow.keys), and
// in the stage, which plays from frame 165, F1 saves the replay of the play
// under way, in a file dialog. A key script's report says when a dialog
// waits for it.
const char* const kToTheMap = "15 Z\n20 Z\n";
const char* const kReplayDialogInTheStage =
    "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n200 F1\n";
const char* const kReplayDialogOpen = "key script: dialog open on frame 200";
const char* const kDialogOpen = "key script: dialog open on frame ";

int WaitStatusCode(int nStatus) { return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1; }

std::string DescribeStatus(int nStatus)
{
    if (nStatus == -1) return "still running";
    if (WIFSIGNALED(nStatus)) return "killed by signal " + std::to_string(WTERMSIG(nStatus));
    return "exit status " + std::to_string(WEXITSTATUS(nStatus));
}

// Waits for the first open from now on of a folder itself (a listing of
// it) or, with a name, of that entry of it (made or opened).
class cOpenWatch {
public:
    explicit cOpenWatch(const std::string& strFolder, const std::string& strName = "") : m_strName(strName)
    {
        m_nFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_nFd >= 0 && inotify_add_watch(m_nFd, strFolder.c_str(), IN_OPEN | IN_CREATE | IN_ONLYDIR) < 0) {
            close(m_nFd);
            m_nFd = -1;
        }
    }
    ~cOpenWatch()
    {
        if (m_nFd >= 0) close(m_nFd);
    }
    bool Wait()
    {
        const auto tEnd = std::chrono::steady_clock::now() + kHangLimit;
        while (m_nFd >= 0) {
            alignas(inotify_event) char aBuf[4096];
            for (ssize_t n; (n = read(m_nFd, aBuf, sizeof aBuf)) > 0;) {
                for (ssize_t i = 0; i < n;) {
                    const auto* pEv = reinterpret_cast<const inotify_event*>(aBuf + i);
                    const std::string strEntry = pEv->len ? pEv->name : "";
                    if (strEntry == m_strName && (pEv->mask & (m_strName.empty() ? IN_OPEN : IN_OPEN | IN_CREATE)))
                        return true;
                    i += static_cast<ssize_t>(sizeof(inotify_event) + pEv->len);
                }
            }
            const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now());
            if (nLeft.count() <= 0) return false;
            pollfd p{m_nFd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(nLeft.count()));
        }
        return false;
    }

private:
    int m_nFd = -1;
    std::string m_strName;
};

using cPlayer = tw_test::cLivePlayer;

// tw_x_window at the player's window; its exit status.
int RunXWindow(const std::string& strDisplay, const std::vector<std::string>& vArgs)
{
    std::vector<std::string> vAll = {TARNWICK_X_WINDOW, strDisplay};
    vAll.insert(vAll.end(), vArgs.begin(), vArgs.end());
    return tw_test::RunProgram(vAll, kHangLimit);
}

// Whether another start could take the game's lock now.
bool LockIsFree(const std::string& strPath)
{
    const int nFd = open(strPath.c_str(), O_RDWR | O_CLOEXEC);
    if (nFd < 0) return true;
    const bool bFree = flock(nFd, LOCK_EX | LOCK_NB) == 0;
    close(nFd);
    return bFree;
}

// The names in a folder ("" when it is missing).
std::string Listing(const std::string& strFolder)
{
    std::string s;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(strFolder, ec)) s += e.path().filename().string() + "\n";
    return s;
}

// "user_data\Window.dat" as the close writes it: data version 834, five
// members, x, y, width, height, maximised, no strings (32 bytes).
std::string WindowRecord(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t bMaximised)
{
    return tw_test::cByteWriter().Version(834).Count(5).I32(x).I32(y).I32(nWidth).I32(nHeight).I32(bMaximised).Count(0).Data();
}

class PlayerWindow : public tw_test::cLivePlayerTest {};

// A stand-in window manager of tw_x_window (manage KIND) on the display:
// its first line, "ready" once it manages the screen.
std::string StartStandInManager(tw_test::cChildProcess& manager, const std::string& strDisplayName, const char* szKind)
{
    std::string strLine;
    if (!manager.Start({TARNWICK_X_WINDOW, strDisplayName, "manage", szKind}) || !manager.ReadLine(strLine)) return "";
    return strLine;
}

// A second start of the player in the running one's game folder: it asks
// the double-start question.
pid_t StartSecondPlayer(const std::string& strDisplay, tw_test::cLivePlayer& player)
{
    return tw_test::SpawnProgram(
        {TARNWICK_EXE},
        tw_test::ChildEnvironment({strDisplay, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions()}),
        player.Folder().Path(), "", "");
}

// The second start's question stands above the running player; SIGTERM
// answers it No, and the running player stays.
void ExpectQuestionAboveThenNo(const std::string& strDisplayName, pid_t nSecond, tw_test::cLivePlayer& player)
{
    const std::string strAbove = std::string(TARNWICK_X_WINDOW) + " " + strDisplayName + " above " +
                                 std::to_string(nSecond) + " " + std::to_string(player.Pid());
    std::string strSaid;
    EXPECT_TRUE(tw_test::WaitUntil([&] { return (strSaid = tw_test::CommandOutput(strAbove)) == "above\n"; }))
        << strSaid;
    kill(nSecond, SIGTERM);
    const int nEnd = tw_test::WaitForExit(nSecond, kHangLimit);
    if (nEnd == -1) tw_test::KillAndReap(nSecond);
    EXPECT_EQ(WaitStatusCode(nEnd), 0) << DescribeStatus(nEnd);
    EXPECT_FALSE(player.Ended());
}

// A display number no X server listens on.
std::string UnopenableDisplay()
{
    for (int n = 187;; ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
}

// Without a display, SDL would fall back to a driver that shows nothing and
// the player would run unseen until killed. The window cannot be made: its
// box ("ウインドウが生成出来ません！") goes to stderr, where a box that cannot be
// shown goes, and to the report log, and the start ends with a failed start's
// status. A driver the environment chose (the tests' dummy) still runs.
TEST_F(PlayerWindow, WithoutADisplayTheStartEndsWithTheWindowBox)
{
    const std::string strNoServer = UnopenableDisplay();
    const struct {
        const char* szCase;
        std::vector<std::string> vEnv;
    } aCases[] = {
        {"a display that cannot be opened, no driver chosen", {"DISPLAY=" + strNoServer}},
        {"no display at all, no driver chosen", {}},
        {"the X11 driver chosen, its display cannot be opened", {"DISPLAY=" + strNoServer, "SDL_VIDEODRIVER=x11"}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        cPlayer player(Demo());
        player.Start("", c.vEnv);
        const int nStatus = player.WaitForEnd();
        ASSERT_NE(nStatus, -1) << "the player runs on unseen\n" << player.Trace();
        EXPECT_EQ(WaitStatusCode(nStatus), 1) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_NE(player.Err().find(kWindowBox), std::string::npos) << player.Trace();
        EXPECT_NE(player.Report().find(kWindowBox), std::string::npos) << player.Trace();
        EXPECT_NE(player.Report().find("SDL video: "), std::string::npos) << player.Trace(); // and why
    }

    // The dummy driver chosen: the title is played, unseen as asked; SIGTERM ends it.
    cPlayer player(Demo());
    player.Start("600 LEFT\n", {"DISPLAY=" + strNoServer, "SDL_VIDEODRIVER=dummy"});
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    kill(player.Pid(), SIGTERM);
    const int nStatus = player.WaitForEnd();
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    EXPECT_EQ(player.Report().find(kWindowBox), std::string::npos) << player.Trace();
}

// The place of the window as another X client sees it, line by line (tw_x_window watch).
struct tPlaces {
    std::vector<std::string> vLines;
    // Every place from the first full-screen one (0, 0, 1024×768: the whole
    // virtual display) until the window is unmapped on its way out is that
    // one; false too when the window never covered the display.
    bool StaysFullScreen() const
    {
        bool bFull = false, bMapped = false;
        for (const std::string& s : vLines) {
            if (s == "map") bMapped = true;
            if (s == "unmap" && bFull && bMapped) return true;
            if (s == "unmap") bMapped = false;
            if (s.rfind("configure ", 0) != 0) continue;
            const bool bCovers = s == "configure 0 0 1024 768";
            if (bFull && !bCovers) return false;
            bFull = bFull || bCovers;
        }
        return bFull;
    }
    std::string Text() const
    {
        std::string s;
        for (const std::string& l : vLines) s += l + "\n";
        return s;
    }
};

// Full screen ("WindowMode=0") under either back end: the free-stage file
// dialog opened from the title and cancelled, then the challenge list. The
// window covers the display before, during and after the dialog (the
// dialog is drawn over the full-screen picture): no other X client sees it
// change its place or size until the close unmaps it.
TEST_F(PlayerWindow, FullScreenStaysThroughAnInWindowDialog)
{
    // Title menu: new story, continue, challenge, free stage (three steps
    // down, as challenge.keys takes two to the challenge); then, the dialog
    // cancelled, one step up and the challenge list.
    const char* const kKeys = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n40 UP\n44 Z\n";
    for (const char* szDirect3D : {"1", "0"}) {
        SCOPED_TRACE(std::string("Direct3D=") + szDirect3D);
        tw_test::cVirtualDisplay display;
        ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
        cPlayer player(Demo());
        player.SetIni("Direct3D", szDirect3D);
        player.SetIni("WindowMode", "0");
        // The challenge list's tune, the first file it opens (the title's is another).
        cOpenWatch challenge(player.Path("bgm"), "WorldMap.mid");
        player.Start(kKeys, {"DISPLAY=" + display.Name()});
        ASSERT_TRUE(player.WaitForWindow()) << player.Trace();

        tw_test::cChildProcess watch;
        ASSERT_TRUE(watch.Start({TARNWICK_X_WINDOW, display.Name(), "watch", std::to_string(player.Pid())}));
        tPlaces places;
        std::string strLine;
        ASSERT_TRUE(watch.ReadLine(strLine)) << "the window never appeared\n" << player.Trace();
        places.vLines.push_back(strLine);

        // The dialog waits for keys: Escape cancels it.
        ASSERT_TRUE(player.WaitForReport(kDialogOpen)) << "no file dialog\n" << player.Trace();
        ASSERT_EQ(RunXWindow(display.Name(), {"key", std::to_string(player.Pid()), "Escape"}), 0);
        ASSERT_TRUE(challenge.Wait()) << "the title did not go on after the dialog\n" << player.Trace();

        kill(player.Pid(), SIGTERM);
        const int nStatus = player.WaitForEnd();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        while (watch.ReadLine(strLine)) places.vLines.push_back(strLine);
        EXPECT_TRUE(places.StaysFullScreen()) << places.Text();
    }
}

// Another X client destroys the window (XDestroyWindow, as `xdotool
// windowclose` does) at the title, on the world map and in a stage under
// F1's file dialog (which the close must end too, as cancelled: no replay is
// saved, as no key can reach it any more), in a window and in full screen
// under either back end: the player ends as a close ends it, status 0, no X
// error on the terminal, and in a window its place written. The window was
// centred on the 1024×768 display with its 640×480 client area and no frame
// (no window manager):
// x = (1024 − 640) / 2 = 192, y = (768 − 480) / 2 = 144, not maximised; full
// screen keeps no place. A display that really goes away still ends the
// player with status 1 and the report line.
TEST_F(PlayerWindow, AWindowDestroyedByAnotherProgramClosesThePlayer)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    enum class ePlace { Title, Map, Dialog };
    const struct {
        const char* szCase;
        ePlace place;
        const char* szDirect3D; // null: the demo's own choice, in a window
    } aCases[] = {
        {"the title", ePlace::Title, nullptr},
        {"the world map", ePlace::Map, nullptr},
        {"a stage under F1's file dialog", ePlace::Dialog, nullptr},
        {"the title in full screen, Direct3D", ePlace::Title, "1"},
        {"the title in full screen, DirectDraw", ePlace::Title, "0"},
        {"a stage under F1's file dialog in full screen, Direct3D", ePlace::Dialog, "1"},
        {"a stage under F1's file dialog in full screen, DirectDraw", ePlace::Dialog, "0"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        cPlayer player(Demo());
        if (c.szDirect3D) {
            player.SetIni("Direct3D", c.szDirect3D);
            player.SetIni("WindowMode", "0");
        }
        // The map's background picture is first read as the map begins.
        std::unique_ptr<cOpenWatch> map;
        if (c.place == ePlace::Map) map = std::make_unique<cOpenWatch>(player.Path("bmp"), "WorldBack.bmp");
        player.Start(c.place == ePlace::Title ? "600 LEFT\n" : c.place == ePlace::Map ? kToTheMap : kReplayDialogInTheStage,
                     {"DISPLAY=" + display.Name()});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        if (map) {
            ASSERT_TRUE(map->Wait()) << player.Trace();
        }
        // F1 opens a dialog only while a stage is on the screen.
        const std::string strReplays = Listing(player.Path("user_data/rpl4"));
        if (c.place == ePlace::Dialog) {
            ASSERT_TRUE(player.WaitForReport(kReplayDialogOpen)) << player.Trace();
        }

        ASSERT_EQ(RunXWindow(display.Name(), {"destroy", std::to_string(player.Pid())}), 0) << player.Trace();
        const int nStatus = player.WaitForEnd();
        ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Err().find("X Error"), std::string::npos) << player.Trace();
        EXPECT_EQ(player.Report().find(kDisplayLost), std::string::npos) << player.Trace();
        // The close ran to its end (the key script's last line comes after the threads stopped).
        EXPECT_NE(player.Report().find(" frames begun"), std::string::npos) << player.Trace();
        if (c.szDirect3D) EXPECT_FALSE(player.Folder().Exists("user_data/Window.dat"));
        else EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(192, 144, 640, 480, 0));
        // The file dialog ended as cancelled: no replay saved.
        EXPECT_EQ(Listing(player.Path("user_data/rpl4")), strReplays);
    }

    tw_test::cVirtualDisplay lost;
    ASSERT_FALSE(lost.Name().empty()) << "Xvfb did not start";
    cPlayer player(Demo());
    player.Start("600 LEFT\n", {"DISPLAY=" + lost.Name()});
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    lost.Stop();
    const int nStatus = player.WaitForEnd();
    ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
    EXPECT_EQ(WaitStatusCode(nStatus), 1) << DescribeStatus(nStatus) << "\n" << player.Trace();
    EXPECT_NE(player.Report().find(kDisplayLost), std::string::npos) << player.Trace();
}

// A display whose connection breaks as SDL's video starts, at the same
// moment in every run: a relay on a display number of its own to a real
// server hands on the first connection's set-up (the display is open), and
// closes that connection when its client sends the first request after it.
class cBreakingDisplay {
public:
    explicit cBreakingDisplay(const std::string& strServer) : m_strServer(strServer)
    {
        for (int n = 600; n < 1000 && m_nListen < 0; ++n) {
            // Claimed as an X server claims it: the lock file, then the socket
            // clients try first (the abstract one).
            const std::string strLock = "/tmp/.X" + std::to_string(n) + "-lock";
            const int nLock = open(strLock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (nLock < 0) continue;
            const std::string strPid = std::to_string(getpid()) + "\n";
            if (write(nLock, strPid.data(), strPid.size()) < 0) { /* the lock is the file itself */ }
            close(nLock);
            const int nFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const std::string strPath = "/tmp/.X11-unix/X" + std::to_string(n);
            std::memcpy(addr.sun_path + 1, strPath.data(), strPath.size()); // abstract: a leading NUL
            const socklen_t nLen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + strPath.size());
            if (nFd >= 0 && bind(nFd, reinterpret_cast<sockaddr*>(&addr), nLen) == 0 && listen(nFd, 4) == 0) {
                m_nListen = nFd;
                m_strLock = strLock;
                m_strName = ":" + std::to_string(n);
            } else {
                if (nFd >= 0) close(nFd);
                unlink(strLock.c_str());
            }
        }
        if (m_nListen >= 0) m_relay = std::thread([this] { Relay(); });
    }
    ~cBreakingDisplay()
    {
        m_bStop = true;
        if (m_relay.joinable()) m_relay.join();
        if (m_nListen >= 0) close(m_nListen);
        if (!m_strLock.empty()) unlink(m_strLock.c_str());
    }
    cBreakingDisplay(const cBreakingDisplay&) = delete;
    cBreakingDisplay& operator=(const cBreakingDisplay&) = delete;

    const std::string& Name() const { return m_strName; } // "" when no number was free
    bool Broke() const { return m_bBroke; }

private:
    // Waits for one fd to be readable, in short steps so that the end is seen.
    bool WaitReadable(int nFd)
    {
        pollfd p{nFd, POLLIN, 0};
        while (!m_bStop)
            if (poll(&p, 1, 50) > 0) return true;
        return false;
    }
    void Relay()
    {
        if (!WaitReadable(m_nListen)) return;
        const int nClient = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        const int nServer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string strPath = "/tmp/.X11-unix/X" + m_strServer.substr(1);
        std::memcpy(addr.sun_path, strPath.data(), strPath.size());
        if (nClient >= 0 && nServer >= 0 && connect(nServer, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            // The set-up answer: 8 bytes, then as many 4-byte units as bytes 6-7 say.
            std::vector<uint8_t> vSetup;
            size_t nSetupBytes = SIZE_MAX;
            pollfd p[2] = {{nClient, POLLIN, 0}, {nServer, POLLIN, 0}};
            uint8_t aBuf[65536];
            while (!m_bStop) {
                if (poll(p, 2, 50) <= 0) continue;
                if (p[0].revents) {
                    const ssize_t n = read(nClient, aBuf, sizeof aBuf);
                    if (n <= 0) break;
                    if (vSetup.size() >= nSetupBytes) { // the first request after the set-up
                        m_bBroke = true;
                        break;
                    }
                    if (write(nServer, aBuf, static_cast<size_t>(n)) != n) break;
                }
                if (p[1].revents) {
                    // Only the set-up is handed on; nothing else comes before a request.
                    const size_t nWant = vSetup.size() < 8 ? 8 - vSetup.size() : nSetupBytes - vSetup.size();
                    if (nWant == 0) break;
                    const ssize_t n = read(nServer, aBuf, std::min(nWant, sizeof aBuf));
                    if (n <= 0) break;
                    vSetup.insert(vSetup.end(), aBuf, aBuf + n);
                    if (vSetup.size() == 8) nSetupBytes = 8 + 4 * size_t(vSetup[6] | vSetup[7] << 8);
                    if (write(nClient, aBuf, static_cast<size_t>(n)) != n) break;
                }
            }
        }
        if (nClient >= 0) close(nClient);
        if (nServer >= 0) close(nServer);
    }

    std::string m_strServer, m_strName, m_strLock;
    int m_nListen = -1;
    std::atomic<bool> m_bStop{false}, m_bBroke{false};
    std::thread m_relay;
};

// A display lost while SDL's video starts (right after the display opened)
// ends the player with status 1 and says so in the report log.
TEST_F(PlayerWindow, ADisplayLostAsTheVideoStartsIsSaidInTheReport)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    cBreakingDisplay breaking(display.Name());
    ASSERT_FALSE(breaking.Name().empty()) << "no display number free";
    cPlayer player(Demo());
    player.Start("600 LEFT\n", {"DISPLAY=" + breaking.Name()});
    const int nStatus = player.WaitForEnd();
    ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
    EXPECT_TRUE(breaking.Broke()) << player.Trace();
    EXPECT_EQ(WaitStatusCode(nStatus), 1) << DescribeStatus(nStatus) << "\n" << player.Trace();
    EXPECT_NE(player.Report().find(kDisplayLost), std::string::npos) << player.Trace();
}

// The player started in a fresh copy of the demo while another X client
// (tw_x_window start WHEN [K]) lies in wait for its windows; what the client
// says it hit. A window the player dropped before the client could hit it is
// tried again in a new start (the machine may be busy): the first window
// lives well under a millisecond.
std::string StartUnderAttack(std::unique_ptr<cPlayer>& pPlayer, const std::string& strDemo,
                             const std::string& strDisplay, const std::vector<std::string>& vIni,
                             const std::vector<std::string>& vAttack)
{
    std::string strLine;
    for (int nTry = 0; nTry < 10; ++nTry) {
        pPlayer = std::make_unique<cPlayer>(strDemo);
        for (size_t i = 0; i + 1 < vIni.size(); i += 2) pPlayer->SetIni(vIni[i], vIni[i + 1]);
        tw_test::cChildProcess client;
        std::vector<std::string> vArgs = {TARNWICK_X_WINDOW, strDisplay, "start"};
        vArgs.insert(vArgs.end(), vAttack.begin(), vAttack.end());
        if (!client.Start(vArgs) || !client.ReadLine(strLine) || strLine != "ready") return "no client: " + strLine;
        pPlayer->Start("600 LEFT\n", {"DISPLAY=" + strDisplay});
        if (!client.ReadLine(strLine)) return "the client said nothing";
        if (strLine != "missed") return strLine;
        kill(pPlayer->Pid(), SIGTERM);
        pPlayer->WaitForEnd();
    }
    return strLine;
}

// Another X client destroys a window of the player's while it starts: the
// first window SDL makes, as it is made; the small one SDL makes to ask
// OpenGL about, as it is made; the player's own window as it is made (SDL
// has not read its place and visual yet), and as it is to be shown (the
// other client stands as a window manager until then and destroys it
// instead of mapping it, while SDL waits for its map). The client says which
// window it hit and that it was not shown yet. In a window and in full screen
// under either back end the player ends as a close ends it: status 0,
// nothing on the terminal, the report line, the game's lock free for the
// next start, and no window place written (the window never had one on the
// screen). A dialog asked for once
// the window is gone (the start-up dialog of "Direct3D=2") ends at once as
// cancelled, and the start with it.
TEST_F(PlayerWindow, AWindowDestroyedWhileThePlayerStartsClosesIt)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const char* const kGone = "another program destroyed the window: the player closes";
    // What the client hit: the window's place among those made, its size in
    // a window and in full screen (made to cover the display before it shows).
    const struct {
        std::vector<std::string> vAttack;
        const char* szHit;
        const char* szHitFullScreen;
    } aMoments[] = {
        {{"made", "1"}, "1 640x480", "1 640x480"},
        {{"made", "2"}, "2 32x32", "2 32x32"},
        {{"made", "3"}, "3 640x480", "3 640x480"},
        {{"show"}, "3 640x480", "3 1024x768"},
    };
    const struct {
        const char* szDirect3D;
        bool bFullScreen;
    } aModes[] = {{"1", false}, {"0", false}, {"1", true}, {"0", true}};
    for (const auto& m : aMoments) {
        for (const auto& mode : aModes) {
            SCOPED_TRACE(m.vAttack[0] + (m.vAttack.size() > 1 ? " " + m.vAttack[1] : "") +
                         ", Direct3D=" + mode.szDirect3D + (mode.bFullScreen ? ", full screen" : ", in a window"));
            std::unique_ptr<cPlayer> pPlayer;
            const std::string strHit = StartUnderAttack(pPlayer, Demo(), display.Name(),
                                                        {"Direct3D", mode.szDirect3D, "WindowMode", mode.bFullScreen ? "0" : "1"},
                                                        m.vAttack);
            cPlayer& player = *pPlayer;
            EXPECT_EQ(strHit, std::string("destroyed ") + (mode.bFullScreen ? m.szHitFullScreen : m.szHit) + " unmapped")
                << player.Trace();
            const int nStatus = player.WaitForEnd();
            ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
            EXPECT_EQ(player.Err(), "") << player.Trace();
            EXPECT_NE(player.Report().find(kGone), std::string::npos) << player.Trace();
            EXPECT_EQ(player.Report().find(kFirstFrame), std::string::npos) << player.Trace();
            EXPECT_TRUE(LockIsFree(player.Path("user_data/Game.lock")));
            EXPECT_FALSE(player.Folder().Exists("user_data/Window.dat"));
        }
    }

    // The start-up dialog comes after the window is gone; it ends as cancelled (no choice kept).
    std::unique_ptr<cPlayer> pPlayer;
    EXPECT_EQ(StartUnderAttack(pPlayer, Demo(), display.Name(), {"Direct3D", "2"}, {"made", "1"}),
              "destroyed 1 640x480 unmapped");
    cPlayer& player = *pPlayer;
    const int nStatus = player.WaitForEnd();
    ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    EXPECT_NE(player.Report().find("key script: dialog open before the first frame"), std::string::npos)
        << player.Trace();
    EXPECT_FALSE(player.Folder().Exists("user_data/Boot.dat"));
    EXPECT_EQ(player.Err(), "") << player.Trace();
}

// A manager that has put the window in a frame of its own but not shown the
// frame yet (tw_x_window manage unframed: the window at (10, 30) in it): the
// window's place is the one it was given until the frame shows. A close then
// writes that place, the stored (300, 200), not where the window stands in
// the hidden frame (310, 230).
TEST_F(PlayerWindow, AWindowNotYetFramedKeepsThePlaceItWasGiven)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    tw_test::cChildProcess manager;
    std::string strLine = StartStandInManager(manager, display.Name(), "unframed");
    ASSERT_EQ(strLine, "ready");
    cPlayer player(Demo());
    player.Folder().WriteFile("user_data/Window.dat", WindowRecord(300, 200, 640, 480, 0));
    player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(manager.ReadLine(strLine) && strLine == "framed") << strLine << "\n" << player.Trace();
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    kill(player.Pid(), SIGTERM);
    const int nStatus = player.WaitForEnd();
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(300, 200, 640, 480, 0));
}

// A manager that names the frame-extents request and does not answer it
// (tw_x_window manage mute): a SIGTERM as the request arrives ends the wait
// for the answer at once. The stand-in answers only once the signal was
// sent: a player still waiting would take the answer and move its window to
// centre it by the outer size it tells, which nothing else moves it to.
TEST_F(PlayerWindow, ACloseEndsTheWaitForTheManagersFrame)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    tw_test::cChildProcess manager;
    std::string strLine = StartStandInManager(manager, display.Name(), "mute");
    ASSERT_EQ(strLine, "ready");
    cPlayer player(Demo()); // no stored place: the first start asks
    player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(manager.ReadLine(strLine) && strLine == "request") << strLine << "\n" << player.Trace();
    const auto tSent = std::chrono::steady_clock::now();
    kill(player.Pid(), SIGTERM);
    ASSERT_TRUE(manager.WriteLine("answer"));
    ASSERT_TRUE(manager.ReadLine(strLine) && strLine == "answered") << strLine;
    const int nStatus = player.WaitForEnd();
    const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tSent);
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    // The stand-in ends with its display; what it saw after its answer is all said then.
    display.Stop();
    std::string strMoves;
    while (manager.ReadLine(strLine)) strMoves += strLine + "\n";
    EXPECT_EQ(strMoves, "") << "closed " << nMs.count() << " ms after the signal\n" << player.Trace();
}

// Whether SIGTERM is in a signal mask of the process ("SigBlk:" the blocked,
// "SigCgt:" the caught ones, in /proc; bit n − 1 for signal n).
bool SigtermIn(pid_t nPid, const std::string& strMask)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/status");
    for (std::string strLine; std::getline(in, strLine);)
        if (strLine.rfind(strMask, 0) == 0)
            return (std::stoull(strLine.substr(strMask.size()), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Whether the system is loading the player's libraries (SDL is mapped).
bool LoadsLibraries(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/maps");
    for (std::string strLine; std::getline(in, strLine);)
        if (strLine.find("libSDL2") != std::string::npos) return true;
    return false;
}

// SIGTERM closes the player as a close of its window does, from the first
// instruction of the program the user runs: the launcher holds the signal
// back through its exec of the player and the loading of the player's
// libraries, and the player's handler takes it as its own code begins. A
// start that has not made its window yet simply ends with status 0; one
// that has closes as usual. Only the kernel's making of the process, before
// any instruction of it, is beyond a program's reach: a moment "after the
// start" counts from when the process is seen to run (SIGTERM held or
// handled, or, were it started without the launcher, its libraries loading).
TEST_F(PlayerWindow, SigtermAtAnyMomentOfTheStartEndsThePlayerWithStatusZero)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    enum class eWhen { ReportOpened, AfterMs, LibrariesLoading, WindowMade, FirstFrame };
    const struct {
        eWhen when;
        int nMs;
    } aMoments[] = {{eWhen::ReportOpened, 0}, {eWhen::AfterMs, 0},  {eWhen::AfterMs, 1},
                    {eWhen::AfterMs, 3},      {eWhen::AfterMs, 10}, {eWhen::AfterMs, 30},
                    {eWhen::AfterMs, 100},    {eWhen::LibrariesLoading, 0},
                    {eWhen::WindowMade, 0},   {eWhen::FirstFrame, 0}};
    for (const auto& m : aMoments) {
        SCOPED_TRACE(m.when == eWhen::ReportOpened       ? "as the report log is opened, before the window"
                     : m.when == eWhen::AfterMs          ? std::to_string(m.nMs) + " ms after the start"
                     : m.when == eWhen::LibrariesLoading ? "while the player's libraries load"
                     : m.when == eWhen::WindowMade       ? "once the window exists"
                                                         : "at the title's first frame");
        cPlayer player(Demo());
        cOpenWatch report(player.Folder().Path(), "Report_Game.txt");
        const auto tStart = std::chrono::steady_clock::now();
        player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
        if (m.when == eWhen::ReportOpened) {
            ASSERT_TRUE(report.Wait()) << player.Trace();
        }
        if (m.when == eWhen::AfterMs) {
            ASSERT_TRUE(tw_test::WaitUntil([&] {
                const pid_t n = player.Pid();
                return SigtermIn(n, "SigBlk:") || SigtermIn(n, "SigCgt:") || LoadsLibraries(n) || player.Ended();
            })) << player.Trace();
            std::this_thread::sleep_until(tStart + std::chrono::milliseconds(m.nMs));
        }
        if (m.when == eWhen::LibrariesLoading) {
            ASSERT_TRUE(tw_test::WaitUntil([&] { return LoadsLibraries(player.Pid()) || player.Ended(); }))
                << player.Trace();
        }
        if (m.when == eWhen::WindowMade) {
            ASSERT_TRUE(player.WaitForWindow()) << player.Trace();
        }
        if (m.when == eWhen::FirstFrame) {
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        }
        kill(player.Pid(), SIGTERM);
        const int nStatus = player.WaitForEnd();
        ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        // The close waits about a second for the game thread to stop. Its
        // first frame sets the title up (loads its pictures), which a slow
        // build on a busy machine makes longer than that: a thread still in
        // that frame is left behind, as a busy thread is meant to be. One that
        // began no frame, or is between the title's later frames, stops.
        const std::string strReport = player.Report();
        if (strReport.find("key script: 1 frames begun") == std::string::npos) {
            EXPECT_EQ(strReport.find("left behind"), std::string::npos) << player.Trace();
        }
        // The close of a window writes its place.
        if (m.when == eWhen::FirstFrame) {
            EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(192, 144, 640, 480, 0));
        }
    }
}

// The launcher becomes the player: the same process, with the arguments
// and the environment it was given, under the name the user knows (ps,
// killall and the window's class go by it). Without a player beside it, or
// with one that cannot be run, it says so in one line naming that file, and
// the start fails.
TEST_F(PlayerWindow, TheLauncherBecomesThePlayer)
{
    tw_test::cTempGameFolder game;
    fs::copy(Demo(), game.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::vector<std::string> vArgs = {TARNWICK_EXE, "first", "two words"};
    const std::vector<std::string> vEnv = tw_test::ChildEnvironment(
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions()});
    const pid_t nPid = tw_test::SpawnProgram(vArgs, vEnv, game.Path(), "", "");
    ASSERT_GT(nPid, 0);
    int nStatus = 0;
    const bool bHandled = tw_test::WaitUntil(
        [&] { return SigtermIn(nPid, "SigCgt:") || waitpid(nPid, &nStatus, WNOHANG) == nPid; });
    // The process's own lists, NUL-terminated entries.
    auto Entries = [nPid](const char* szFile) {
        std::vector<std::string> v;
        std::ifstream in("/proc/" + std::to_string(nPid) + "/" + szFile, std::ios::binary);
        for (std::string str; std::getline(in, str, '\0');) v.push_back(str);
        return v;
    };
    const std::vector<std::string> vCmdLine = Entries("cmdline"), vEnviron = Entries("environ");
    const std::string strComm = tw_test::ReadWholeFile("/proc/" + std::to_string(nPid) + "/comm");
    const bool bPlayer = SigtermIn(nPid, "SigCgt:");
    tw_test::KillAndReap(nPid);
    ASSERT_TRUE(bHandled && bPlayer) << "the player never took SIGTERM: " << DescribeStatus(nStatus);
    EXPECT_EQ(vCmdLine, vArgs);
    EXPECT_EQ(vEnviron, vEnv);
    EXPECT_EQ(strComm, "tarnwick\n");

    tw_test::cTempGameFolder lone;
    fs::copy_file(TARNWICK_EXE, lone.Path() + "/tarnwick");
    const std::string strPlayer = lone.Path() + "/player/tarnwick";
    for (const bool bFilePresent : {false, true}) {
        SCOPED_TRACE(bFilePresent ? "a player file without leave to run" : "no player file");
        if (bFilePresent) {
            lone.WriteFile("player/tarnwick", "#!/bin/sh\nexit 0\n");
            fs::permissions(strPlayer, fs::perms::owner_read | fs::perms::owner_write);
        }
        const pid_t n = tw_test::SpawnProgram({lone.Path() + "/tarnwick"}, tw_test::ChildEnvironment({}), lone.Path(),
                                              "", lone.Path() + "/stderr.txt");
        ASSERT_GT(n, 0);
        const int nEnd = tw_test::WaitForExit(n, kHangLimit);
        if (nEnd == -1) tw_test::KillAndReap(n);
        EXPECT_EQ(WaitStatusCode(nEnd), 1) << DescribeStatus(nEnd);
        const std::string strErr = tw_test::ReadWholeFile(lone.Path() + "/stderr.txt");
        EXPECT_NE(strErr.find(strPlayer), std::string::npos) << strErr;
        EXPECT_EQ(strErr.find('\n'), strErr.size() - 1) << strErr;
    }
}

// ---------------------------------------------------------------- under a window manager

// The window as another X client sees it (tw_x_window place), once shown.
struct tPlace {
    int nOuterX = -1, nOuterY = -1; // the frame's corner (the window's own without a frame)
    int nOuterW = 0, nOuterH = 0;
    int nClientX = -1, nClientY = -1;
    int nWidth = 0, nHeight = 0; // the client area
    bool bMaximized = false;
    int nLeft = -1, nTop = -1, nRight = -1, nBottom = -1; // the extents published (-1: none)
    std::string strLine;
    // The corner of the frame the user sees: the extents' where the manager
    // publishes them (its frame window may reach beyond it), else the frame window's.
    int VisibleX() const { return nLeft >= 0 ? nClientX - nLeft : nOuterX; }
    int VisibleY() const { return nTop >= 0 ? nClientY - nTop : nOuterY; }
};

bool ReadPlace(const std::string& strDisplay, pid_t nPid, tPlace& place)
{
    tw_test::cChildProcess client;
    if (!client.Start({TARNWICK_X_WINDOW, strDisplay, "place", std::to_string(nPid)}) || !client.ReadLine(place.strLine))
        return false;
    std::istringstream in(place.strLine);
    std::string strState;
    in >> place.nOuterX >> place.nOuterY >> place.nOuterW >> place.nOuterH >> place.nClientX >> place.nClientY >> place.nWidth >> place.nHeight >> strState >> place.nLeft >> place.nTop >> place.nRight >> place.nBottom;
    place.bMaximized = strState == "maximized";
    return static_cast<bool>(in);
}

// What the player's window shows: its size and its four corner pixels
// (0xRRGGBB: top left, top right, bottom left, bottom right), through a PPM
// written to strFile; false without a picture.
struct tCorners {
    int nWidth = 0, nHeight = 0;
    uint32_t aRgb[4] = {};
    bool operator==(const tCorners&) const = default;
};

bool ReadCorners(const std::string& strDisplay, pid_t nPid, const std::string& strFile, tCorners& corners)
{
    if (RunXWindow(strDisplay, {"image", std::to_string(nPid), strFile}) != 0) return false;
    std::ifstream in(strFile, std::ios::binary);
    std::string strMagic;
    int nMax = 0;
    if (!(in >> strMagic >> corners.nWidth >> corners.nHeight >> nMax) || strMagic != "P6" || nMax != 255 ||
        corners.nWidth <= 0 || corners.nHeight <= 0)
        return false;
    in.get();
    std::vector<unsigned char> v(static_cast<size_t>(corners.nWidth) * corners.nHeight * 3);
    if (!in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size()))) return false;
    const size_t aAt[4] = {0, static_cast<size_t>(corners.nWidth) - 1,
                           static_cast<size_t>(corners.nHeight - 1) * corners.nWidth,
                           static_cast<size_t>(corners.nHeight) * corners.nWidth - 1};
    for (int i = 0; i < 4; ++i)
        corners.aRgb[i] = (v[aAt[i] * 3] << 16) | (v[aAt[i] * 3 + 1] << 8) | v[aAt[i] * 3 + 2];
    return true;
}

std::string DescribeCorners(const tCorners& c)
{
    char sz[96];
    std::snprintf(sz, sizeof sz, "%dx%d %06X %06X %06X %06X", c.nWidth, c.nHeight, c.aRgb[0], c.aRgb[1], c.aRgb[2],
                  c.aRgb[3]);
    return sz;
}

// The managers the window's tests run under: one that frames its windows and
// publishes the frame's size and states (openbox), one that frames them and
// publishes nothing (twm: no frame extents, no maximised or full-screen state).
struct tManager {
    const char* szName;
    std::vector<std::string> vCommand;
    bool bEwmh;
};

class PlayerUnderAManager : public PlayerWindow {
protected:
    void RunCases(const tManager& m);
    void RunPlaceCases(const tManager& m, bool bMaximisesAnyWindow, int nFullScreenStarts);
};

// The window's place is its frame's outer corner, under a manager that
// publishes the frame's size and one that does not: the place written at
// the close is where the frame stood, the next start puts the frame there
// again, so over start after start (and over starts closed just as their
// window maps, before the manager has framed it) the window stays where it
// is; dialogs shown over it never move it. The first start centres the
// window on the 1024×768 display by its outer size where the manager tells
// the frame before the window shows (openbox), else by its client area (twm):
// (1024 − 640) / 2 = 192, (768 − 480) / 2 = 144. Direct3D with "WindowMode=2"
// opens at the stored client size; a Direct3D window may be maximised (the
// picture is stretched over it, and a click in a dialog lands on what shows
// there) and the flag brings it back maximised; full screen covers
// the display, through a dialog too, also where the manager keeps its title
// bar (twm); the manager's close request closes the player and keeps the place.
void PlayerUnderAManager::RunCases(const tManager& m)
{
    tw_test::cManagedDisplay display(m.vCommand, m.bEwmh);
    ASSERT_EQ(display.Failure(), "") << m.szName;
    const std::string strDisplay = "DISPLAY=" + display.Name();

    // Starts and closes: the place of a first start, then kept.
    tPlace first;
    {
        SCOPED_TRACE("start and close, three times");
        cPlayer player(Demo());
        for (int nStart = 0; nStart < 3; ++nStart) {
            SCOPED_TRACE("start " + std::to_string(nStart + 1));
            player.Start("600 LEFT\n", {strDisplay});
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
            tPlace place;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
            EXPECT_EQ(place.nWidth, 640);
            EXPECT_EQ(place.nHeight, 480);
            if (nStart == 0) {
                first = place;
                // Framed: the window lies inside the frame.
                EXPECT_TRUE(place.nClientY > place.nOuterY) << place.strLine;
                if (m.bEwmh) {
                    EXPECT_EQ(place.nOuterX, (1024 - place.nOuterW) / 2) << place.strLine;
                    EXPECT_EQ(place.nOuterY, (768 - place.nOuterH) / 2) << place.strLine;
                } else {
                    EXPECT_EQ(place.nOuterX, 192) << place.strLine;
                    EXPECT_EQ(place.nOuterY, 144) << place.strLine;
                }
            } else {
                EXPECT_EQ(place.strLine, first.strLine);
            }
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
            EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"),
                      WindowRecord(first.nOuterX, first.nOuterY, 640, 480, 0));
        }
    }
    if (HasFatalFailure()) return;

    {
        SCOPED_TRACE("closed as the window maps, three times");
        cPlayer player(Demo());
        for (int nStart = 0; nStart < 3; ++nStart) {
            SCOPED_TRACE("start " + std::to_string(nStart + 1));
            player.Start("600 LEFT\n", {strDisplay});
            ASSERT_TRUE(player.WaitForWindow()) << player.Trace();
            tw_test::cChildProcess watch;
            ASSERT_TRUE(watch.Start({TARNWICK_X_WINDOW, display.Name(), "watch", std::to_string(player.Pid())}));
            std::string strLine;
            while (watch.ReadLine(strLine) && strLine != "map") {}
            ASSERT_EQ(strLine, "map") << player.Trace();
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
            EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"),
                      WindowRecord(first.nOuterX, first.nOuterY, 640, 480, 0));
        }
    }

    {
        SCOPED_TRACE("the free-stage dialog opened and cancelled three times");
        cPlayer player(Demo());
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(100, 50, 640, 480, 0));
        player.Start("12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n30 Z\n42 Z\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace before;
        ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), before)) << player.Trace();
        EXPECT_EQ(before.nOuterX, 100) << before.strLine;
        EXPECT_EQ(before.nOuterY, 50) << before.strLine;
        for (const char* szFrame : {"18", "30", "42"}) {
            ASSERT_TRUE(player.WaitForReport(std::string(kDialogOpen) + szFrame)) << player.Trace();
            tPlace during;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), during)) << player.Trace();
            EXPECT_EQ(during.strLine, before.strLine) << szFrame;
            ASSERT_EQ(RunXWindow(display.Name(), {"key", std::to_string(player.Pid()), "Escape"}), 0);
        }
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(100, 50, 640, 480, 0));
    }

    {
        SCOPED_TRACE("Direct3D, WindowMode=2: the stored client size");
        cPlayer player(Demo());
        player.SetIni("Direct3D", "1");
        player.SetIni("WindowMode", "2");
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(200, 100, 960, 720, 0));
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace place;
        ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
        EXPECT_EQ(place.nOuterX, 200) << place.strLine;
        EXPECT_EQ(place.nOuterY, 100) << place.strLine;
        EXPECT_EQ(place.nWidth, 960) << place.strLine;
        EXPECT_EQ(place.nHeight, 720) << place.strLine;
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(200, 100, 960, 720, 0));
    }

    if (m.bEwmh) {
        SCOPED_TRACE("Direct3D, WindowMode=1: maximised, and maximised again at the next start");
        cPlayer player(Demo());
        player.SetIni("Direct3D", "1");
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        // The title's corners at 640x480, once it stands still: sky above, never black.
        const std::string strShot = player.Folder().Path() + "/shot.ppm";
        tCorners shot;
        ASSERT_TRUE(tw_test::WaitUntil([&] {
            const tCorners previous = shot;
            return ReadCorners(display.Name(), player.Pid(), strShot, shot) && shot == previous &&
                   shot.nWidth == 640 && shot.nHeight == 480 && shot.aRgb[0] != 0 && shot.aRgb[1] != 0;
        })) << DescribeCorners(shot);
        const tCorners title = shot;
        ASSERT_EQ(RunXWindow(display.Name(), {"maximize", std::to_string(player.Pid())}), 0);
        tPlace place;
        ASSERT_TRUE(tw_test::WaitUntil([&] {
            return ReadPlace(display.Name(), player.Pid(), place) && place.bMaximized && place.nWidth > 640;
        })) << place.strLine;
        // The picture fills the client area, stretched: its corners are the
        // title's, where a picture kept at 4:3 would leave black bars (the
        // client area is wider than 4:3 by the frame's title bar).
        EXPECT_GT(place.nWidth * 3, place.nHeight * 4) << place.strLine;
        tCorners stretched = title;
        stretched.nWidth = place.nWidth;
        stretched.nHeight = place.nHeight;
        EXPECT_TRUE(tw_test::WaitUntil([&] {
            return ReadCorners(display.Name(), player.Pid(), strShot, shot) && shot == stretched;
        })) << DescribeCorners(shot) << " for " << DescribeCorners(stretched);
        // The whole display (the work area) but the frame.
        EXPECT_EQ(place.nOuterX, 0) << place.strLine;
        EXPECT_EQ(place.nOuterY, 0) << place.strLine;
        EXPECT_EQ(place.nOuterW, 1024) << place.strLine;
        EXPECT_EQ(place.nOuterH, 768) << place.strLine;
        EXPECT_EQ(place.nWidth, 1024 - (place.nOuterW - place.nWidth)) << place.strLine;
        // The manager's close comes after the maximise it handled.
        ASSERT_EQ(RunXWindow(display.Name(), {"wmclose", std::to_string(player.Pid())}), 0);
        int nStatus = player.WaitForEnd();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"),
                  WindowRecord(place.nOuterX, place.nOuterY, place.nWidth, place.nHeight, 1));

        // The free-stage dialog, opened again once its Cancel is clicked.
        player.Start("12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n30 Z\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace again;
        ASSERT_TRUE(tw_test::WaitUntil([&] {
            return ReadPlace(display.Name(), player.Pid(), again) && again.bMaximized && again.nWidth > 640;
        })) << again.strLine;
        EXPECT_EQ(again.strLine, place.strLine);
        // A click lands on the frame point the stretched window shows there:
        // the dialog (280x196 units, 1.5 pixels each, a 3-pixel frame and a
        // 19-pixel caption: 426x319) stands centred at (107, 80), its Cancel
        // (226, 163, 47x15 units) at (449, 347) 71x23, its middle (484, 358).
        ASSERT_TRUE(player.WaitForReport(std::string(kDialogOpen) + "18")) << player.Trace();
        ASSERT_EQ(RunXWindow(display.Name(), {"click", std::to_string(player.Pid()),
                                              std::to_string((2 * 484 + 1) * again.nWidth / 1280),
                                              std::to_string((2 * 358 + 1) * again.nHeight / 960)}),
                  0);
        EXPECT_TRUE(player.WaitForReport(std::string(kDialogOpen) + "30")) << player.Trace();
        nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    }
    if (m.bEwmh) {
        SCOPED_TRACE("DirectDraw, WindowMode=1: a maximise leaves the window at its largest size, 640x480");
        cPlayer player(Demo());
        player.SetIni("Direct3D", "0");
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(100, 50, 640, 480, 0));
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        // The manager handles the two requests in turn: the close sees what the maximise did.
        ASSERT_EQ(RunXWindow(display.Name(), {"maximize", std::to_string(player.Pid())}), 0);
        ASSERT_EQ(RunXWindow(display.Name(), {"wmclose", std::to_string(player.Pid())}), 0);
        const int nStatus = player.WaitForEnd();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(100, 50, 640, 480, 0));
    }

    for (const char* szDirect3D : {"1", "0"}) {
        SCOPED_TRACE(std::string("full screen through the free-stage dialog, Direct3D=") + szDirect3D);
        cPlayer player(Demo());
        player.SetIni("Direct3D", szDirect3D);
        player.SetIni("WindowMode", "0");
        player.Start("12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        const std::string strCovers = "0 0 1024 768";
        auto Covers = [&](tPlace& place) {
            return ReadPlace(display.Name(), player.Pid(), place) &&
                   std::to_string(place.nClientX) + " " + std::to_string(place.nClientY) + " " +
                           std::to_string(place.nWidth) + " " + std::to_string(place.nHeight) == strCovers;
        };
        tPlace place;
        EXPECT_TRUE(tw_test::WaitUntil([&] { return Covers(place); })) << place.strLine;
        ASSERT_TRUE(player.WaitForReport(std::string(kDialogOpen) + "18")) << player.Trace();
        EXPECT_TRUE(Covers(place)) << place.strLine;
        ASSERT_EQ(RunXWindow(display.Name(), {"key", std::to_string(player.Pid()), "Escape"}), 0);
        EXPECT_TRUE(Covers(place)) << place.strLine;
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_FALSE(player.Folder().Exists("user_data/Window.dat"));
    }

    {
        SCOPED_TRACE("the manager's close request");
        cPlayer player(Demo());
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(300, 200, 640, 480, 0));
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        // twm knows no request of other clients: its close box asks the window itself.
        ASSERT_EQ(RunXWindow(display.Name(), {m.bEwmh ? "wmclose" : "close", std::to_string(player.Pid())}), 0);
        const int nStatus = player.WaitForEnd();
        ASSERT_NE(nStatus, -1) << "still running\n" << player.Trace();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(300, 200, 640, 480, 0));
    }
}

TEST_F(PlayerUnderAManager, Openbox) { RunCases({"openbox", {"openbox", "--sm-disable"}, true}); }
TEST_F(PlayerUnderAManager, Twm) { RunCases({"twm", {"twm"}, false}); }

// Two more managers as a new user meets them: metacity (the GNOME family's
// frames: its frame window carries borders for sizing nobody sees round the
// frame its extents describe, and it puts that visible frame where it is
// asked to) and fluxbox (it names the frame-extents request and never
// answers it, and maximises any window, whatever its size hints). Over four
// starts, each closed by SIGTERM, and over a maximise and its restore, the
// window stays exactly at its stored place, the visible frame's corner
// (300, 200), and is written there; its class is the boxes' ("tarnwick",
// "Tarnwick"). A DirectDraw window keeps 640x480: one a manager maximised
// regardless is written unmaximised at 640x480, the corner of the frame it
// had, and comes back so. The double-start question of a second start shows
// above a full-screen player. fluxbox's full screen covers the display in
// start after start (nFullScreenStarts of them).
void PlayerUnderAManager::RunPlaceCases(const tManager& m, bool bMaximisesAnyWindow, int nFullScreenStarts)
{
    tw_test::cManagedDisplay display(m.vCommand, m.bEwmh);
    ASSERT_EQ(display.Failure(), "") << m.szName;
    const std::string strDisplay = "DISPLAY=" + display.Name();

    {
        SCOPED_TRACE("start and close at a stored place, four times");
        cPlayer player(Demo());
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(300, 200, 640, 480, 0));
        for (int nStart = 0; nStart < 4; ++nStart) {
            SCOPED_TRACE("start " + std::to_string(nStart + 1));
            player.Start("600 LEFT\n", {strDisplay});
            ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
            tPlace place;
            ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
            EXPECT_EQ(place.VisibleX(), 300) << place.strLine;
            EXPECT_EQ(place.VisibleY(), 200) << place.strLine;
            if (nStart == 0) {
                EXPECT_EQ(tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + display.Name() + " class " +
                                                 std::to_string(player.Pid())),
                          "tarnwick Tarnwick\n");
            }
            const int nStatus = Close(player);
            EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
            EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(300, 200, 640, 480, 0));
        }
    }
    if (HasFatalFailure()) return;

    {
        SCOPED_TRACE("Direct3D: maximised and restored at a stored place");
        cPlayer player(Demo());
        player.SetIni("Direct3D", "1");
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(300, 200, 640, 480, 0));
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        const std::string strPid = std::to_string(player.Pid());
        tPlace place;
        ASSERT_EQ(RunXWindow(display.Name(), {"maximize", strPid}), 0);
        ASSERT_TRUE(tw_test::WaitUntil([&] { return ReadPlace(display.Name(), player.Pid(), place) && place.bMaximized; }))
            << place.strLine;
        ASSERT_EQ(RunXWindow(display.Name(), {"restore", strPid}), 0);
        ASSERT_TRUE(tw_test::WaitUntil([&] {
            return ReadPlace(display.Name(), player.Pid(), place) && !place.bMaximized && place.nWidth == 640;
        })) << place.strLine;
        EXPECT_EQ(place.VisibleX(), 300) << place.strLine;
        EXPECT_EQ(place.VisibleY(), 200) << place.strLine;
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"), WindowRecord(300, 200, 640, 480, 0));
    }

    {
        SCOPED_TRACE("DirectDraw: maximised by the manager");
        cPlayer player(Demo());
        player.SetIni("Direct3D", "0");
        player.Folder().WriteFile("user_data/Window.dat", WindowRecord(100, 50, 640, 480, 0));
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace place;
        ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), place)) << player.Trace();
        ASSERT_EQ(RunXWindow(display.Name(), {"maximize", std::to_string(player.Pid())}), 0);
        if (bMaximisesAnyWindow) {
            ASSERT_TRUE(tw_test::WaitUntil([&] {
                return ReadPlace(display.Name(), player.Pid(), place) && place.bMaximized && place.nWidth > 640;
            })) << place.strLine;
        }
        // The manager handles the requests in turn: the close sees what the maximise did.
        ASSERT_EQ(RunXWindow(display.Name(), {"wmclose", std::to_string(player.Pid())}), 0);
        int nStatus = player.WaitForEnd();
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
        EXPECT_EQ(player.Folder().ReadFile("user_data/Window.dat"),
                  WindowRecord(place.VisibleX(), place.VisibleY(), 640, 480, 0))
            << place.strLine;

        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace again;
        ASSERT_TRUE(ReadPlace(display.Name(), player.Pid(), again)) << player.Trace();
        EXPECT_FALSE(again.bMaximized) << again.strLine;
        EXPECT_EQ(again.nWidth, 640) << again.strLine;
        EXPECT_EQ(again.nHeight, 480) << again.strLine;
        nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    }

    {
        SCOPED_TRACE("the double-start question over a full-screen player");
        cPlayer player(Demo());
        player.SetIni("WindowMode", "0");
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        const pid_t nSecond = StartSecondPlayer(strDisplay, player);
        ASSERT_GT(nSecond, 0);
        ExpectQuestionAboveThenNo(display.Name(), nSecond, player);
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    }

    for (int nStart = 0; nStart < nFullScreenStarts; ++nStart) {
        SCOPED_TRACE("full screen, start " + std::to_string(nStart + 1));
        cPlayer player(Demo());
        player.SetIni("WindowMode", "0");
        player.Start("600 LEFT\n", {strDisplay});
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        tPlace place;
        ASSERT_TRUE(tw_test::WaitUntil([&] {
            return ReadPlace(display.Name(), player.Pid(), place) && place.nClientX == 0 && place.nClientY == 0 &&
                   place.nWidth == 1024 && place.nHeight == 768;
        })) << place.strLine;
        const int nStatus = Close(player);
        EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
    }
}

TEST_F(PlayerUnderAManager, Metacity)
{
    RunPlaceCases({"metacity", {"dbus-run-session", "--", "metacity"}, true}, false, 0);
}
TEST_F(PlayerUnderAManager, Fluxbox) { RunPlaceCases({"fluxbox", {"fluxbox"}, true}, true, 10); }

// A manager with the full-screen state that misses the request for it
// (tw_x_window manage late): the full-screen window, not covering the display
// after its wait, asks for the state again, leaving it and taking it anew, and
// then covers the display.
TEST_F(PlayerWindow, AFullScreenRequestTheManagerMissedIsAskedAgain)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    tw_test::cChildProcess manager;
    std::string strLine = StartStandInManager(manager, display.Name(), "late");
    ASSERT_EQ(strLine, "ready");
    cPlayer player(Demo());
    player.SetIni("WindowMode", "0");
    player.Start("600 LEFT\n", {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(manager.ReadLine(strLine) && strLine == "add missed") << strLine << "\n" << player.Trace();
    std::string strAsked;
    while (strLine != "add covered" && manager.ReadLine(strLine)) strAsked += strLine + "\n";
    EXPECT_EQ(strAsked, "remove\nadd covered\n") << player.Trace();
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    tPlace place;
    EXPECT_TRUE(tw_test::WaitUntil([&] {
        return ReadPlace(display.Name(), player.Pid(), place) && place.nClientX == 0 && place.nClientY == 0 &&
               place.nWidth == 1024 && place.nHeight == 768;
    })) << place.strLine;
    const int nStatus = Close(player);
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
}

// A manager that puts the double-start question above the others and then
// raises the full-screen player over it once (tw_x_window manage raise), as
// fluxbox raises a full-screen player a moment after it took the focus: the
// box, covered after it stood above, asks to stand above again, leaving the
// state and taking it anew, and stands over the player.
TEST_F(PlayerWindow, ABoxCoveredAfterItStoodAboveAsksAgain)
{
    tw_test::cVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    tw_test::cChildProcess manager;
    std::string strLine = StartStandInManager(manager, display.Name(), "raise");
    ASSERT_EQ(strLine, "ready");
    const std::string strDisplay = "DISPLAY=" + display.Name();
    cPlayer player(Demo());
    player.SetIni("WindowMode", "0");
    player.Start("600 LEFT\n", {strDisplay});
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    const pid_t nSecond = StartSecondPlayer(strDisplay, player);
    ASSERT_GT(nSecond, 0);
    std::string strAsked;
    while (strLine != "above again" && manager.ReadLine(strLine)) strAsked += strLine + "\n";
    EXPECT_EQ(strAsked, "above covered\nremove\nabove again\n");
    ExpectQuestionAboveThenNo(display.Name(), nSecond, player);
    const int nStatus = Close(player);
    EXPECT_EQ(WaitStatusCode(nStatus), 0) << DescribeStatus(nStatus) << "\n" << player.Trace();
}

} // namespace
