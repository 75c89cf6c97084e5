// Child processes for tests that must see a real process die mid-way: started
// by posix_spawn (fork and exec), with a pipe on its standard output, ended by SIGKILL.
#pragma once
#include <string>
#include <vector>

namespace tw_test {

class cChildProcess {
public:
    cChildProcess() = default;
    ~cChildProcess(); // a child still running is killed and reaped
    cChildProcess(const cChildProcess&) = delete;
    cChildProcess& operator=(const cChildProcess&) = delete;

    // Starts vArgs[0] with the arguments; false when it cannot be started.
    bool Start(const std::vector<std::string>& vArgs);
    // Waits for one byte on the child's standard output; false at its end.
    bool WaitForByte();
    // SIGKILL and reap; true when the child died by the signal (not before it).
    bool Kill();
    // Reaps a child that ends by itself; its exit code, or -1.
    int Wait();

private:
    int m_nPid = -1;
    int m_nReadFd = -1;
};

// Sleeps for the given microseconds.
void SleepMicroseconds(unsigned nMicroseconds);

} // namespace tw_test
