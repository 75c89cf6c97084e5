// The real player as a process on a virtual X server of its own (Xvfb), for
// the tests that watch what a window system, a signal or another program
// does to it.
#pragma once
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tw_test {

// An Xvfb on a display number of its own choosing, for the object's life.
class cVirtualDisplay {
public:
    explicit cVirtualDisplay(const std::string& strScreen = "1024x768x24");
    ~cVirtualDisplay();
    cVirtualDisplay(const cVirtualDisplay&) = delete;
    cVirtualDisplay& operator=(const cVirtualDisplay&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& Name() const { return m_strDisplay; }
    // Ends the server now (its clients lose their display).
    void Stop();

private:
    pid_t m_nPid = -1;
    std::string m_strDisplay;
};

// This process's environment without any display, SDL driver, sanitizer
// options or sound server latency, plus the entries given, each in place of
// this process's own entry of its name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& vExtra);
// ASAN_OPTIONS for a player on X: the X client libraries keep allocations
// past the exit that the leak check cannot tell apart (the player's own are
// checked by the headless runs).
std::string PlayerOnXAsanOptions();

// Starts a program in strFolder ("" for here); its standard output and error
// go to the files named ("" is /dev/null). With bOwnGroup it leads a process
// group of its own (the pid's), so the programs it starts end with it. The
// child's pid, or -1.
pid_t SpawnProgram(const std::vector<std::string>& vArgs, const std::vector<std::string>& vEnv,
                   const std::string& strFolder, const std::string& strOutFile, const std::string& strErrFile,
                   bool bOwnGroup = false);
// The child's wait status once it ended, or -1 when it still runs after the limit.
int WaitForExit(pid_t nPid, std::chrono::seconds limit);
// SIGKILL and reap, for a child that went wrong.
void KillAndReap(pid_t nPid);
// Runs a program to its end with the test's environment, its output dropped:
// its exit code, or -1 when a signal ended it or it was killed after the limit.
int RunProgram(const std::vector<std::string>& vArgs, std::chrono::seconds limit);

std::string ReadWholeFile(const std::string& strPath);

} // namespace tw_test
