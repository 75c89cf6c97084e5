#include "support/SoundServer.h"

#include "support/VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace tw_test {

namespace fs = std::filesystem;

cSoundServer::cSoundServer()
{
    char szTemplate[] = "/tmp/tw_sound_XXXXXX";
    if (!mkdtemp(szTemplate)) return;
    m_strFolder = szTemplate;
    std::ofstream(m_strFolder + "/client.conf") << "autospawn = no\n";
    Start();
}

cSoundServer::~cSoundServer()
{
    Stop();
    if (!m_strFolder.empty()) {
        std::error_code ec;
        fs::remove_all(m_strFolder, ec);
    }
}

std::vector<std::string> cSoundServer::ClientEnvironment() const
{
    return {"PULSE_SERVER=unix:" + m_strFolder + "/native", "PULSE_CLIENTCONFIG=" + m_strFolder + "/client.conf"};
}

bool cSoundServer::Start()
{
    if (m_strFolder.empty() || m_nPid > 0) return m_nPid > 0;
    const std::string strSocket = m_strFolder + "/native";
    std::error_code ec;
    fs::remove(strSocket, ec);
    std::vector<std::string> vEnv = ChildEnvironment({});
    std::erase_if(vEnv, [](const std::string& e) {
        for (const char* sz : {"DBUS_SESSION_BUS_ADDRESS=", "PULSE_", "HOME=", "XDG_RUNTIME_DIR="})
            if (e.rfind(sz, 0) == 0) return true;
        return false;
    });
    for (const std::string& e : {"HOME=" + m_strFolder, "XDG_RUNTIME_DIR=" + m_strFolder,
                                 "PULSE_RUNTIME_PATH=" + m_strFolder + "/runtime", "PULSE_STATE_PATH=" + m_strFolder + "/state"})
        vEnv.push_back(e);
    // -n: no default script, so nothing but the two modules (no session, no
    // hardware, no D-Bus); it never exits by itself.
    m_nPid = SpawnProgram({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                           "--system=no", "--disallow-exit=no", "--log-target=stderr",
                           "-L", "module-null-sink sink_name=tw rate=44100",
                           "-L", "module-native-protocol-unix socket=" + strSocket + " auth-anonymous=1"},
                          vEnv, m_strFolder, "", m_strFolder + "/server.log");
    if (m_nPid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(strSocket)) {
        int nStatus = 0;
        if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid || std::chrono::steady_clock::now() > deadline) {
            KillAndReap(m_nPid);
            m_nPid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void cSoundServer::Stop()
{
    if (m_nPid <= 0) return;
    Resume();
    kill(m_nPid, SIGTERM);
    if (WaitForExit(m_nPid, std::chrono::seconds(60)) == -1) KillAndReap(m_nPid);
    m_nPid = -1;
}

void cSoundServer::Pause()
{
    if (m_nPid > 0 && !m_bPaused && kill(m_nPid, SIGSTOP) == 0) m_bPaused = true;
}

void cSoundServer::Resume()
{
    if (m_nPid > 0 && m_bPaused) kill(m_nPid, SIGCONT);
    m_bPaused = false;
}

cMonitorRecording::cMonitorRecording(const cSoundServer& server, const std::string& strFile) : m_strFile(strFile)
{
    if (!server.Running()) return;
    // Its own short latency, not one the player's environment asks for.
    std::vector<std::string> vEnv = ChildEnvironment(server.ClientEnvironment());
    std::erase_if(vEnv, [](const std::string& e) { return e.rfind("PULSE_LATENCY_MSEC=", 0) == 0; });
    m_nPid = SpawnProgram({"parec", "-d", "tw.monitor", "--raw", "--format=s16le", "--channels=2", "--rate=44100",
                           "--latency-msec=5"},
                          vEnv, "", strFile, "");
}

cMonitorRecording::~cMonitorRecording() { Stop(); }

void cMonitorRecording::Stop()
{
    if (m_nPid <= 0) return;
    kill(m_nPid, SIGTERM);
    if (WaitForExit(m_nPid, std::chrono::seconds(60)) == -1) KillAndReap(m_nPid);
    m_nPid = -1;
}

std::vector<int16_t> cMonitorRecording::Samples() const
{
    const std::string strBytes = ReadWholeFile(m_strFile);
    std::vector<int16_t> v(strBytes.size() / 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(uint16_t(uint8_t(strBytes[2 * i]) | uint8_t(strBytes[2 * i + 1]) << 8));
    return v;
}

int Peak(const std::vector<int16_t>& vSamples, size_t nFrom)
{
    int nPeak = 0;
    for (size_t i = nFrom; i < vSamples.size(); ++i) nPeak = std::max(nPeak, std::abs(int(vSamples[i])));
    return nPeak;
}

} // namespace tw_test
