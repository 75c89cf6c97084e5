// The real player on a real sound server: a private PulseAudio (a null sink
// whose monitor is recorded) and a virtual X server of each test's own, the
// demo game at its title, where the title tune plays. SDL picks the server as
// it does on a desktop (no SDL_AUDIODRIVER). The close must not wait on the
// server, and the sound must come back after the server restarts. Every wait
// is for an event (a report line, the player's end, sound in the recording),
// bounded only by the hang limit.
#include "app/LivePlayer.h"
#include "support/Command.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFirstFrame = "key script: first frame presented";
const char* const kLost = "the sound device was lost";
const char* const kLeftBehind = "the sound server does not answer";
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

class PlayerSound : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int nStatus = -1;
        tw_test::CommandOutput("command -v Xvfb >/dev/null && command -v pulseaudio >/dev/null && "
                               "command -v parec >/dev/null",
                               &nStatus);
        s_bHasTools = nStatus == 0;
        s_pDemo = new tw_test::cTempGameFolder;
        s_strMade = tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " " + s_pDemo->Path() + " 2>&1", &nStatus);
    }
    static void TearDownTestSuite()
    {
        delete s_pDemo;
        s_pDemo = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bHasTools) << "Xvfb, pulseaudio or parec is missing (scripts/deps installs them)";
        ASSERT_TRUE(s_pDemo->Exists("data/System.dat")) << s_strMade;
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
    static const std::string& Demo() { return s_pDemo->Path(); }

    tw_test::cSoundServer m_server;
    tw_test::cVirtualDisplay m_display;
    static inline tw_test::cTempGameFolder* s_pDemo = nullptr;
    static inline std::string s_strMade;
    static inline bool s_bHasTools = false;
};

TEST_F(PlayerSound, ClosesAtTheWindowsFirstShowing)
{
    cSoundPlayer player(Demo());
    StartOn(player, m_server, m_display.Name());
    ASSERT_TRUE(player.WaitForWindow()) << player.Trace();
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
}

TEST_F(PlayerSound, SoundComesBackAfterTheServerRestarts)
{
    cSoundPlayer player(Demo());
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle(player));
    m_server.Stop();
    ASSERT_TRUE(player.WaitForReport(kLost)) << player.Trace();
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
}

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
    const std::string strSocket = m_server.Folder() + "/native";
    fs::remove(strSocket);
    const int nListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(nListen, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(strSocket.size(), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, strSocket.c_str(), strSocket.size() + 1);
    ASSERT_EQ(bind(nListen, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(nListen, 4), 0);
    // A connection waiting to be taken is the player's attempt.
    pollfd p{nListen, POLLIN, 0};
    EXPECT_TRUE(tw_test::WaitUntil([&] { return poll(&p, 1, 0) > 0; }))
        << "the player never tried to open the device again\n" << player.Trace();
    player.Signal(SIGTERM);
    const int nStatus = player.WaitForEnd();
    close(nListen);
    ASSERT_NE(nStatus, -1) << "the server that does not answer held the close\n" << player.Trace();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << player.Trace();
    EXPECT_NE(player.Report().find(kLeftBehind), std::string::npos) << player.Trace();
    EXPECT_TRUE(fs::exists(player.Path("user_data/Window.dat"))) << "the window's place was not written";
}

} // namespace
