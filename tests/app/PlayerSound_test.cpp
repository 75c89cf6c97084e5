// The real player on a real sound server: a private PulseAudio (a null sink
// whose monitor is recorded) and a virtual X server of each test's own, the
// demo game at its title, where the title tune plays. SDL picks the server as
// it does on a desktop (no SDL_AUDIODRIVER). The close must not wait on the
// server, and the sound must come back after the server restarts. Every wait
// is for an event (a report line, the player's end, sound in the recording),
// bounded only by the hang limit.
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

class cSoundPlayer {
public:
    explicit cSoundPlayer(const std::string& strDemo)
    {
        fs::copy(strDemo, m_folder.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~cSoundPlayer()
    {
        if (m_nPid > 0 && !m_bEnded) tw_test::KillAndReap(m_nPid);
    }
    void Start(const tw_test::cSoundServer& server, const std::string& strDisplay)
    {
        m_folder.WriteFile("test.keys", kStayAtTheTitle);
        std::vector<std::string> vEnv = server.ClientEnvironment();
        vEnv.push_back("DISPLAY=" + strDisplay);
        vEnv.push_back("TARNWICK_KEYS=" + m_folder.Path() + "/test.keys");
        vEnv.push_back("ASAN_OPTIONS=" + tw_test::PlayerOnXAsanOptions());
        m_nPid = tw_test::SpawnProgram({TARNWICK_EXE}, tw_test::ChildEnvironment(vEnv), m_folder.Path(), "",
                                       m_folder.Path() + "/stderr.txt");
        ASSERT_GT(m_nPid, 0);
    }
    bool Ended()
    {
        if (!m_bEnded && waitpid(m_nPid, &m_nStatus, WNOHANG) == m_nPid) m_bEnded = true;
        return m_bEnded;
    }
    // The wait status at the end, or -1 when it still runs after the hang limit.
    int WaitForEnd()
    {
        tw_test::WaitUntil([this] { return Ended(); });
        return m_bEnded ? m_nStatus : -1;
    }
    bool WaitForReport(const std::string& strLine)
    {
        bool bFound = false;
        tw_test::WaitUntil([&] {
            bFound = Report().find(strLine) != std::string::npos;
            return bFound || Ended();
        });
        return bFound;
    }
    // The window exists once the lock file holds the player's id.
    bool WaitForWindow()
    {
        return tw_test::WaitUntil([this] {
            std::ifstream in(m_folder.Path() + "/user_data/Game.lock");
            long nId = 0;
            return (static_cast<bool>(in >> nId) && nId == m_nPid) || Ended();
        }) && !m_bEnded;
    }
    void Signal(int nSignal) const { kill(m_nPid, nSignal); }
    std::string Report() const { return m_folder.ReportText(); }
    std::string Trace() const
    {
        return "--- report\n" + Report() + "--- stderr\n" + tw_test::ReadWholeFile(m_folder.Path() + "/stderr.txt");
    }
    std::string Path(const std::string& strRel) const { return m_folder.Path() + "/" + strRel; }

private:
    tw_test::cTempGameFolder m_folder;
    pid_t m_nPid = -1;
    int m_nStatus = 0;
    bool m_bEnded = false;
};

// Waits until the recording holds sound after its first nFrom samples.
bool WaitForSound(const tw_test::cMonitorRecording& rec, size_t nFrom = 0)
{
    return tw_test::WaitUntil([&] { return tw_test::Peak(rec.Samples(), nFrom) > 0; });
}

size_t Occurrences(const std::string& strText, const std::string& strPart)
{
    size_t n = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1)) ++n;
    return n;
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
        player.Start(m_server, m_display.Name());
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
    player.Start(m_server, m_display.Name());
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
    EXPECT_EQ(Occurrences(player.Report(), kLost), 1u) << player.Trace();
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
