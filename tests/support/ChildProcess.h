// Child processes for tests that must see a real process die mid-way:
// started by posix_spawn (fork and exec) with pipes on its standard input and
// output, talked to in lines.
#pragma once
#include <string>
#include <vector>

namespace tw_test {

class cChildProcess {
public:
    cChildProcess() = default;
    // Closes the child's input and reaps it; a child still running is killed.
    ~cChildProcess();
    cChildProcess(const cChildProcess&) = delete;
    cChildProcess& operator=(const cChildProcess&) = delete;

    // Starts vArgs[0] with the arguments; false when it cannot be started.
    bool Start(const std::vector<std::string>& vArgs);
    bool WriteLine(const std::string& strLine);
    // The next line of the child's output, without its line feed; false at its end.
    bool ReadLine(std::string& strLine);

private:
    int m_nPid = -1;
    int m_nToChild = -1;
    int m_nFromChild = -1;
    std::string m_strPending;
};

// SIGKILL to a process.
void KillProcess(int nPid);
// Sleeps for the given microseconds.
void SleepMicroseconds(unsigned nMicroseconds);

} // namespace tw_test
