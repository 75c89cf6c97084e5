// A private sound server (PulseAudio) for the tests and benchmarks that play
// through a real one: its own runtime folder, one null sink and no user
// session, so it meets no desktop's server, and recordings of the sink's
// monitor, which hold what the players sent it.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace tw_test {

class cSoundServer {
public:
    cSoundServer(); // starts it
    ~cSoundServer();
    cSoundServer(const cSoundServer&) = delete;
    cSoundServer& operator=(const cSoundServer&) = delete;

    // False when pulseaudio could not be started (or is not installed).
    bool Running() const { return m_nPid > 0; }
    // Entries for a client's environment: this server, no autospawn.
    std::vector<std::string> ClientEnvironment() const;
    // Ends it (SIGTERM, reaped); Start makes a new one at the same place.
    void Stop();
    bool Start();
    // SIGSTOP and SIGCONT: a server that does not answer.
    void Pause();
    void Resume();
    pid_t Pid() const { return m_nPid; }
    const std::string& Folder() const { return m_strFolder; }

private:
    std::string m_strFolder;
    pid_t m_nPid = -1;
    bool m_bPaused = false;
};

// parec on the server's sink monitor into a file, 16-bit stereo at 44,100 Hz.
class cMonitorRecording {
public:
    cMonitorRecording(const cSoundServer& server, const std::string& strFile);
    ~cMonitorRecording();
    cMonitorRecording(const cMonitorRecording&) = delete;
    cMonitorRecording& operator=(const cMonitorRecording&) = delete;
    bool Running() const { return m_nPid > 0; }
    void Stop();
    // The samples so far (interleaved left, right).
    std::vector<int16_t> Samples() const;

private:
    std::string m_strFile;
    pid_t m_nPid = -1;
};

// The largest magnitude among samples [nFrom, end).
int Peak(const std::vector<int16_t>& vSamples, size_t nFrom = 0);

} // namespace tw_test
