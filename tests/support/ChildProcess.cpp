#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace tw_test {

cChildProcess::~cChildProcess()
{
    if (m_nPid > 0) Kill();
    if (m_nReadFd >= 0) ::close(m_nReadFd);
}

bool cChildProcess::Start(const std::vector<std::string>& vArgs)
{
    if (vArgs.empty() || m_nPid > 0) return false;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::vector<char*> vArgv;
    for (const std::string& s : vArgs) vArgv.push_back(const_cast<char*>(s.c_str()));
    vArgv.push_back(nullptr);
    // posix_spawn rather than fork: copying a large test process costs milliseconds a child.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int nErr = ::posix_spawn(&pid, vArgv[0], &actions, nullptr, vArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (nErr != 0) {
        ::close(fds[0]);
        return false;
    }
    m_nReadFd = fds[0];
    m_nPid = pid;
    return true;
}

bool cChildProcess::WaitForByte()
{
    char c;
    for (;;) {
        const ssize_t n = ::read(m_nReadFd, &c, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool cChildProcess::Kill()
{
    if (m_nPid <= 0) return false;
    ::kill(m_nPid, SIGKILL);
    int nStatus = 0;
    while (::waitpid(m_nPid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    m_nPid = -1;
    if (m_nReadFd >= 0) {
        ::close(m_nReadFd);
        m_nReadFd = -1;
    }
    return WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL;
}

int cChildProcess::Wait()
{
    if (m_nPid <= 0) return -1;
    int nStatus = 0;
    while (::waitpid(m_nPid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    m_nPid = -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

void SleepMicroseconds(unsigned nMicroseconds)
{
    timespec ts{static_cast<time_t>(nMicroseconds / 1000000), static_cast<long>(nMicroseconds % 1000000) * 1000};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

} // namespace tw_test
