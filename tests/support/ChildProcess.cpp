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
    if (m_nToChild >= 0) ::close(m_nToChild);
    if (m_nFromChild >= 0) ::close(m_nFromChild);
    if (m_nPid <= 0) return;
    // Its input closed, a well-behaved child ends; one that does not within a second is killed.
    int nStatus = 0;
    for (int i = 0; i < 1000; ++i) {
        if (::waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid) return;
        SleepMicroseconds(1000);
    }
    ::kill(m_nPid, SIGKILL);
    while (::waitpid(m_nPid, &nStatus, 0) < 0 && errno == EINTR) {
    }
}

bool cChildProcess::Start(const std::vector<std::string>& vArgs)
{
    if (vArgs.empty() || m_nPid > 0) return false;
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return false;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    std::vector<char*> vArgv;
    for (const std::string& s : vArgs) vArgv.push_back(const_cast<char*>(s.c_str()));
    vArgv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    const int nErr = ::posix_spawn(&pid, vArgv[0], &actions, nullptr, vArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (nErr != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return false;
    }
    m_nToChild = toChild[1];
    m_nFromChild = fromChild[0];
    m_nPid = pid;
    return true;
}

bool cChildProcess::WriteLine(const std::string& strLine)
{
    const std::string s = strLine + "\n";
    size_t nDone = 0;
    while (nDone < s.size()) {
        const ssize_t n = ::write(m_nToChild, s.data() + nDone, s.size() - nDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        nDone += static_cast<size_t>(n);
    }
    return true;
}

bool cChildProcess::ReadLine(std::string& strLine)
{
    for (;;) {
        const size_t nEnd = m_strPending.find('\n');
        if (nEnd != std::string::npos) {
            strLine = m_strPending.substr(0, nEnd);
            m_strPending.erase(0, nEnd + 1);
            return true;
        }
        char buf[256];
        const ssize_t n = ::read(m_nFromChild, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        m_strPending.append(buf, static_cast<size_t>(n));
    }
}

void KillProcess(int nPid)
{
    if (nPid > 0) ::kill(nPid, SIGKILL);
}

void SleepMicroseconds(unsigned nMicroseconds)
{
    timespec ts{static_cast<time_t>(nMicroseconds / 1000000), static_cast<long>(nMicroseconds % 1000000) * 1000};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

} // namespace tw_test
