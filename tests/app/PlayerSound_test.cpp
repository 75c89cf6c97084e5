// The real player on a real sound server: a private PulseAudio (a null sink
// whose monitor is recorded) and a virtual X server of each test's own, the
// demo game at its title, where the title tune plays. SDL picks the server as
// it does on a desktop (no SDL_AUDIODRIVER). Neither the start nor the close
// may wait on the server, and the sound must come when the server answers,
// or back after it restarts. Every wait is for an event (a report line, the
// player's end, sound in the recording), bounded only by the hang limit.
#include "app/LivePlayer.h"
#include "support/Command.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFirstFrame = "key script: first frame presented";
const char* const kLost = "the sound device was lost";
const char* const kLeftBehind = "the sound server does not answer: the sound device is left to close by itself";
const char* const kNoAnswerAtStart = "the sound server does not answer: sound starts when it does";
const char* const kGaveUp = "the sound device did not open again";
const char* const kNoDeviceAtStart = ": sound is silent until one opens";
// A device that did not open in time, and one left to close, with no server to name.
const char* const kLateAtStart = "the sound device did not open in time: sound starts when it does";
const char* const kLeftBehindNoServer = "the sound device did not close in time: it is left to close by itself";
const char* const kSoundStartsLater = ": sound starts when it does";
// Holds the title (LEFT moves nothing there) until the test closes the player.
const char* const kStayAtTheTitle = "99999 LEFT\n";

using cSoundPlayer = tw_test::cLivePlayer;

// The player held at its title, its sound going to the private server (SDL
// picks the server as on a desktop).
void StartOn(cSoundPlayer& player, const tw_test::cSoundServer& server, const std::string& strDisplay)
{
    std::vector<std::string> vEnv = server.ClientEnvironment();
    vEnv.push_back("DISPLAY=" + strDisplay);
    player.Start(kStayAtTheTitle, vEnv, false);
}

// Waits until the recording holds sound after its first nFrom samples.
bool WaitForSound(const tw_test::cMonitorRecording& rec, size_t nFrom = 0)
{
    return tw_test::WaitUntil([&] { return tw_test::Peak(rec.Samples(), nFrom) > 0; });
}

// A server that takes connections but never answers: a listening socket of
// the test's own where the server's was, which nobody accepts on.
class cDeafSocket {
public:
    explicit cDeafSocket(const std::string& strPath) : m_strPath(strPath)
    {
        fs::remove(strPath);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (strPath.size() >= sizeof(addr.sun_path)) return;
        std::memcpy(addr.sun_path, strPath.c_str(), strPath.size() + 1);
        m_nFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_nFd < 0) return;
        if (bind(m_nFd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_nFd, 4) != 0) Close();
    }
    ~cDeafSocket() { Close(); }
    cDeafSocket(const cDeafSocket&) = delete;
    cDeafSocket& operator=(const cDeafSocket&) = delete;
    bool Listening() const { return m_nFd >= 0; }
    // A connection waiting to be taken.
    bool HasCaller() const
    {
        pollfd p{m_nFd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    // The callers waiting get their connection closed; the path goes.
    void Close()
    {
        if (m_nFd >= 0) close(m_nFd);
        m_nFd = -1;
        fs::remove(m_strPath);
    }

private:
    std::string m_strPath;
    int m_nFd = -1;
};

// A sound device with no sound server anywhere whose open takes as long as the
// test likes: SDL's file output writing into a named pipe, whose open waits
// until the test opens the reading end.
class cPipeDevice {
public:
    explicit cPipeDevice(const std::string& strPath) : m_strPath(strPath)
    {
        fs::remove(strPath);
        m_bMade = mkfifo(strPath.c_str(), 0600) == 0;
    }
    ~cPipeDevice()
    {
        if (m_nFd >= 0) close(m_nFd);
        fs::remove(m_strPath);
    }
    cPipeDevice(const cPipeDevice&) = delete;
    cPipeDevice& operator=(const cPipeDevice&) = delete;
    bool Made() const { return m_bMade; }
    std::vector<std::string> Environment() const { return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + m_strPath}; }
    // The reading end opens: the device's open ends.
    bool Open()
    {
        m_nFd = open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return m_nFd >= 0;
    }
    // Reads what the device wrote so far (16-bit samples); the largest magnitude yet.
    int Drain()
    {
        uint8_t buf[8192];
        ssize_t n;
        while (m_nFd >= 0 && (n = read(m_nFd, buf, sizeof(buf))) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (!m_bHalf) {
                    m_nLow = buf[i];
                    m_bHalf = true;
                    continue;
                }
                m_bHalf = false;
                const int nSample = int16_t(uint16_t(m_nLow | buf[i] << 8));
                m_nPeak = std::max(m_nPeak, std::abs(nSample));
            }
        }
        return m_nPeak;
    }

private:
    std::string m_strPath;
    bool m_bMade = false;
    int m_nFd = -1;
    uint8_t m_nLow = 0;
    bool m_bHalf = false;
    int m_nPeak = 0;
};

class PlayerSound : public tw_test::cLivePlayerTest {
protected:
    static void SetUpTestSuite() { MakeDemo({"Xvfb", "pulseaudio", "parec"}); }
    void SetUp() override
    {
        cLivePlayerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_server.Running()) << "the private sound server did not start: "
                                        << tw_test::ReadWholeFile(m_server.Folder() + "/server.log");
        ASSERT_FALSE(m_display.Name().empty()) << "Xvfb did not start";
    }
    // The player at its title, its tune reaching the server.
    void StartAtTheTitle(cSoundPlayer& player)
    {
        tw_test::cMonitorRecording rec(m_server, m_server.Folder() + "/title.raw");
        StartOn(player, m_server, m_display.Name());
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
        ASSERT_TRUE(WaitForSound(rec)) << "the title tune never reached the sound server\n" << player.Trace();
    }
    std::string SocketPath() const { return m_server.Folder() + "/native"; }

    tw_test::cSoundServer m_server;
    tw_test::cVirtualDisplay m_display;
};

TEST_F(PlayerSound, ClosesAtTheWindowsFirstShowing)
{
    cSoundPlayer player(Demo());
    StartOn(player, m_server, m_display.Name());
    ASSERT_TRUE(player.WaitForWindow()) << player.Trace();
    // Once it shows (tw_x_window place waits for that): a window closed
    // before it showed writes no place.
    tw_test::CommandOutput(std::string(TARNWICK_X_WINDOW) + " " + m_display.Name() + " place " +
                           std::to_string(player.Pid()));
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    ASSERT_NE(nStatus, -1) << "SIGTERM did not end the player\n" << player.Trace();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
    EXPECT_EQ(player.Report().find("sound is silent"), std::string::npos) << player.Trace();
    EXPECT_TRUE(fs::exists(player.Path("user_data/Window.dat"))) << "the window's place was not written";
}

TEST_F(PlayerSound, ClosesWhileTheServerIsStopped)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle(player));
    m_server.Pause();
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    m_server.Resume();
    ASSERT_NE(nStatus, -1) << "the stopped server held the close\n" << player.Trace();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
    EXPECT_TRUE(fs::exists(player.Path("user_data/Window.dat"))) << "the window's place was not written";
    // Woken from its wait on the server, SDL's audio thread lets the device close.
    EXPECT_EQ(player.Report().find(kLeftBehind), std::string::npos) << player.Trace();
}

// The player asks the server to hold about 60 ms ahead of its 512-frame
// mixer (PULSE_LATENCY_MSEC); left to SDL's own request the server holds
// under 10 ms, which a busy machine outruns. The server reports what it holds
// for the player's stream; the most of a few readings is taken, as the amount
// moves while it plays, and on a loaded machine it stays a little under the
// 40 ms it mostly shows, so 30 ms is asked: three times SDL's own request.
TEST_F(PlayerSound, TheServerHoldsTheLatencyAskedFor)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle(player));
    std::string strCommand = "env";
    for (const std::string& e : m_server.ClientEnvironment()) strCommand += " '" + e + "'";
    strCommand += " pactl list sink-inputs";
    long nMostUsec = -1;
    std::string strLast;
    for (int i = 0; i < 10; ++i) {
        int nStatus = -1;
        strLast = tw_test::CommandOutput(strCommand, &nStatus);
        ASSERT_EQ(nStatus, 0) << strLast;
        const std::string strTag = "Buffer Latency: ";
        const size_t nAt = strLast.find(strTag);
        ASSERT_NE(nAt, std::string::npos) << "the player's stream is not on the server\n" << strLast;
        EXPECT_EQ(strLast.find(strTag, nAt + 1), std::string::npos) << "more streams than the player's\n" << strLast;
        nMostUsec = std::max(nMostUsec, std::atol(strLast.c_str() + nAt + strTag.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GE(nMostUsec, 30000) << strLast;
    player.Signal(SIGTERM);
    EXPECT_NE(player.WaitForEnd(), -1) << player.Trace();
}

// The game started before the sound server, as on a desktop that starts its
// own (the client's autospawn off): the start finds no device and goes on
// with one line, or, on a busy machine, goes on before its try ends with a
// line that names no server, as there is none yet. The tries that follow are
// those after a loss, so the sound starts once the server is up 2 s later,
// without a restart, and the tries before it write nothing.
TEST_F(PlayerSound, SoundStartsWhenTheServerComesUpAfterTheStart)
{
    m_server.Stop();
    cSoundPlayer player(Demo());
    const auto started = std::chrono::steady_clock::now();
    StartOn(player, m_server, m_display.Name());
    ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << player.Trace();
    std::this_thread::sleep_until(started + std::chrono::seconds(2));
    ASSERT_TRUE(m_server.Start());
    {
        tw_test::cMonitorRecording rec(m_server, m_server.Folder() + "/late.raw");
        EXPECT_TRUE(WaitForSound(rec)) << "no sound once the server was up\n" << player.Trace();
    }
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    ASSERT_NE(nStatus, -1) << player.Trace();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
    const std::string strReport = player.Report();
    const size_t nNoDevice = tw_test::CountOccurrences(strReport, "no audio ");
    EXPECT_EQ(nNoDevice + tw_test::CountOccurrences(strReport, kLateAtStart), 1u) << player.Trace();
    EXPECT_EQ(tw_test::CountOccurrences(strReport, kNoDeviceAtStart), nNoDevice) << player.Trace();
    for (const char* sz : {kLost, kGaveUp, kLeftBehind, kNoAnswerAtStart})
        EXPECT_EQ(strReport.find(sz), std::string::npos) << sz << "\n" << player.Trace();
}

// No sound server anywhere and a device whose open outlasts the start's wait,
// as a busy machine's first try can: the line says the device did not open in
// time and names no server; the sound starts once the device opens, and a
// close while it is still opening leaves it behind naming no server either.
class PlayerSoundLateDevice : public PlayerSound {
protected:
    void StartLate(cSoundPlayer& player, cPipeDevice& device)
    {
        m_server.Stop();
        ASSERT_TRUE(device.Made());
        std::vector<std::string> vEnv = device.Environment();
        vEnv.push_back("DISPLAY=" + m_display.Name());
        player.Start(kStayAtTheTitle, vEnv, false);
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << "the device's open held the start\n" << player.Trace();
        ASSERT_TRUE(player.WaitForReport(kSoundStartsLater)) << player.Trace();
        ASSERT_NE(player.Report().find(kLateAtStart), std::string::npos) << player.Trace();
    }
    // SIGTERM, the device read meanwhile; the end's status and the report's lines.
    void Close(cSoundPlayer& player, cPipeDevice& device)
    {
        player.Signal(SIGTERM);
        tw_test::WaitUntil([&] {
            device.Drain();
            return player.Ended();
        });
        const int nStatus = player.WaitForEnd();
        ASSERT_NE(nStatus, -1) << "the device's open held the close\n" << player.Trace();
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
        EXPECT_TRUE(fs::exists(player.Path("user_data/Window.dat"))) << "the window's place was not written";
        EXPECT_EQ(tw_test::CountOccurrences(player.Report(), kLateAtStart), 1u) << player.Trace();
        EXPECT_EQ(player.Report().find("sound server"), std::string::npos) << player.Trace();
    }
};

TEST_F(PlayerSoundLateDevice, SoundStartsWhenTheDeviceOpens)
{
    cSoundPlayer player(Demo());
    cPipeDevice device(m_server.Folder() + "/device.pipe");
    ASSERT_NO_FATAL_FAILURE(StartLate(player, device));
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(tw_test::WaitUntil([&] { return device.Drain() > 0; }))
        << "no sound once the device opened\n" << player.Trace();
    ASSERT_NO_FATAL_FAILURE(Close(player, device));
    EXPECT_EQ(player.Report().find(kLeftBehindNoServer), std::string::npos) << player.Trace();
}

TEST_F(PlayerSoundLateDevice, ClosesWhileTheDeviceIsOpening)
{
    cSoundPlayer player(Demo());
    cPipeDevice device(m_server.Folder() + "/device.pipe");
    ASSERT_NO_FATAL_FAILURE(StartLate(player, device));
    ASSERT_NO_FATAL_FAILURE(Close(player, device));
    EXPECT_NE(player.Report().find(kLeftBehindNoServer), std::string::npos) << player.Trace();
}

// The server down for a moment (back before the player's first try), for a
// few of the tries (1.5 s: the tries at 0.25, 0.75 and 1.75 s), and for longer
// than tries every 0.25 s would last (150 of them end after about 40 s).
class PlayerSoundDown : public PlayerSound, public testing::WithParamInterface<std::chrono::milliseconds> {};

TEST_P(PlayerSoundDown, SoundComesBackAfterTheServerRestarts)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle(player));
    m_server.Stop();
    ASSERT_TRUE(player.WaitForReport(kLost)) << player.Trace();
    std::this_thread::sleep_for(GetParam());
    ASSERT_TRUE(m_server.Start());
    {
        tw_test::cMonitorRecording rec(m_server, m_server.Folder() + "/after.raw");
        EXPECT_TRUE(WaitForSound(rec)) << "no sound after the server restarted\n" << player.Trace();
    }
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    ASSERT_NE(nStatus, -1) << player.Trace();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
    EXPECT_EQ(tw_test::CountOccurrences(player.Report(), kLost), 1u) << player.Trace();
    EXPECT_EQ(player.Report().find(kGaveUp), std::string::npos) << player.Trace();
}

INSTANTIATE_TEST_SUITE_P(, PlayerSoundDown,
                         testing::Values(std::chrono::milliseconds(0), std::chrono::milliseconds(1500),
                                         std::chrono::milliseconds(45000)),
                         [](const testing::TestParamInfo<std::chrono::milliseconds>& info) {
                             return "Down" + std::to_string(info.param.count()) + "ms";
                         });

// A server that takes connections but never answers comes up where the lost
// one was: the player's next attempt to open the device waits on it, where no
// signal ends the wait. The close leaves that attempt behind, says so, and
// ends the player with its status.
TEST_F(PlayerSound, ClosesWhileOpeningOnAServerThatDoesNotAnswer)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle(player));
    m_server.Stop();
    ASSERT_TRUE(player.WaitForReport(kLost)) << player.Trace();
    cDeafSocket deaf(SocketPath());
    ASSERT_TRUE(deaf.Listening());
    // A connection waiting to be taken is the player's attempt.
    EXPECT_TRUE(tw_test::WaitUntil([&] { return deaf.HasCaller(); }))
        << "the player never tried to open the device again\n" << player.Trace();
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    deaf.Close();
    ASSERT_NE(nStatus, -1) << "the server that does not answer held the close\n" << player.Trace();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
    EXPECT_NE(player.Report().find(kLeftBehind), std::string::npos) << player.Trace();
    EXPECT_TRUE(fs::exists(player.Path("user_data/Window.dat"))) << "the window's place was not written";
}

// A start on a server that takes the connection but does not answer: stopped
// (SIGSTOP), or a listening socket nobody accepts on where its socket was.
// The start goes on without the device: the title's first frame, one line
// that says so, and a close by SIGTERM as at any other time; once the server
// answers (continued; the socket closed and the server started there) the
// sound starts without a restart.
enum class eDeaf { Stopped, Socket };
void PrintTo(eDeaf e, std::ostream* pOut) { *pOut << (e == eDeaf::Stopped ? "stopped" : "socket"); }

class PlayerSoundDeafAtStart : public PlayerSound, public testing::WithParamInterface<eDeaf> {
protected:
    void MakeDeaf()
    {
        if (GetParam() == eDeaf::Stopped) {
            m_server.Pause();
            return;
        }
        m_server.Stop();
        m_pDeaf = std::make_unique<cDeafSocket>(SocketPath());
        ASSERT_TRUE(m_pDeaf->Listening());
    }
    void MakeAnswer()
    {
        if (GetParam() == eDeaf::Stopped) {
            m_server.Resume();
            return;
        }
        m_pDeaf.reset();
        ASSERT_TRUE(m_server.Start());
    }
    // The player started on the deaf server, at its title without sound.
    void StartDeaf(cSoundPlayer& player)
    {
        ASSERT_NO_FATAL_FAILURE(MakeDeaf());
        StartOn(player, m_server, m_display.Name());
        ASSERT_TRUE(player.WaitForReport(kFirstFrame)) << "the server held the start\n" << player.Trace();
        ASSERT_TRUE(player.WaitForReport(kSoundStartsLater)) << player.Trace();
        ASSERT_NE(player.Report().find(kNoAnswerAtStart), std::string::npos) << player.Trace();
    }
    void ExpectClosed(cSoundPlayer& player, int nStatus)
    {
        ASSERT_NE(nStatus, -1) << "the server that does not answer held the close\n" << player.Trace();
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
        EXPECT_TRUE(fs::exists(player.Path("user_data/Window.dat"))) << "the window's place was not written";
        EXPECT_EQ(tw_test::CountOccurrences(player.Report(), kNoAnswerAtStart), 1u) << player.Trace();
    }

    std::unique_ptr<cDeafSocket> m_pDeaf;
};

TEST_P(PlayerSoundDeafAtStart, ClosesAtTheTitle)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartDeaf(player));
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    ASSERT_NO_FATAL_FAILURE(MakeAnswer());
    ExpectClosed(player, nStatus);
}

TEST_P(PlayerSoundDeafAtStart, SoundStartsWhenTheServerAnswers)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartDeaf(player));
    ASSERT_NO_FATAL_FAILURE(MakeAnswer());
    {
        tw_test::cMonitorRecording rec(m_server, m_server.Folder() + "/answered.raw");
        EXPECT_TRUE(WaitForSound(rec)) << "no sound once the server answered\n" << player.Trace();
    }
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    ExpectClosed(player, nStatus);
    EXPECT_EQ(player.Report().find(kLeftBehind), std::string::npos) << player.Trace();
}

INSTANTIATE_TEST_SUITE_P(, PlayerSoundDeafAtStart, testing::Values(eDeaf::Stopped, eDeaf::Socket),
                         [](const testing::TestParamInfo<eDeaf>& info) {
                             return info.param == eDeaf::Stopped ? "Stopped" : "Socket";
                         });

} // namespace
