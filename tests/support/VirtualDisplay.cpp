#include "support/VirtualDisplay.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tw_test {

cVirtualDisplay::cVirtualDisplay(const std::string& strScreen)
{
    int aFds[2];
    if (pipe(aFds) != 0) return;
    fcntl(aFds[0], F_SETFD, FD_CLOEXEC);
    // The write end is inherited: the server writes its display number there once it listens.
    m_nPid = SpawnProgram({"Xvfb", "-displayfd", std::to_string(aFds[1]), "-screen", "0", strScreen, "-nolisten", "tcp"},
                          ChildEnvironment({}), "", "", "");
    close(aFds[1]);
    std::string strNumber;
    pollfd p{aFds[0], POLLIN, 0};
    char c;
    while (m_nPid > 0 && poll(&p, 1, 60000) > 0 && read(aFds[0], &c, 1) == 1 && c != '\n') strNumber += c;
    close(aFds[0]);
    if (!strNumber.empty()) m_strDisplay = ":" + strNumber;
}

cVirtualDisplay::~cVirtualDisplay() { Stop(); }

void cVirtualDisplay::Stop()
{
    if (m_nPid <= 0) return;
    kill(m_nPid, SIGTERM);
    waitpid(m_nPid, nullptr, 0);
    m_nPid = -1;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& vExtra)
{
    // A program reads the first of two entries of a name: one given must
    // replace this process's own (a manager's HOME), not follow it.
    auto IsGiven = [&vExtra](const std::string& e) {
        const size_t nEquals = e.find('=');
        if (nEquals == std::string::npos) return false;
        const std::string strName = e.substr(0, nEquals + 1);
        return std::any_of(vExtra.begin(), vExtra.end(), [&](const std::string& x) { return x.rfind(strName, 0) == 0; });
    };
    std::vector<std::string> vEnv;
    for (char** p = environ; *p; ++p) {
        const std::string e = *p;
        // The sound code linked into this process set PULSE_LATENCY_MSEC for
        // itself: a player is to set its own, as it does when a user starts it.
        if (e.rfind("DISPLAY=", 0) == 0 || e.rfind("WAYLAND_DISPLAY=", 0) == 0 || e.rfind("SDL_", 0) == 0 ||
            e.rfind("ASAN_OPTIONS=", 0) == 0 || e.rfind("PULSE_LATENCY_MSEC=", 0) == 0 || IsGiven(e))
            continue;
        vEnv.push_back(e);
    }
    vEnv.insert(vEnv.end(), vExtra.begin(), vExtra.end());
    return vEnv;
}

std::string PlayerOnXAsanOptions()
{
    std::string strAsan = "detect_leaks=0";
    if (const char* sz = std::getenv("ASAN_OPTIONS")) strAsan = std::string(sz) + ":" + strAsan;
    return strAsan;
}

pid_t SpawnProgram(const std::vector<std::string>& vArgs, const std::vector<std::string>& vEnv,
                   const std::string& strFolder, const std::string& strOutFile, const std::string& strErrFile,
                   bool bOwnGroup)
{
    std::vector<char*> argv, envp;
    std::vector<std::string> vArgsCopy = vArgs, vEnvCopy = vEnv;
    for (auto& a : vArgsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : vEnvCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!strFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, strFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, strOutFile.empty() ? "/dev/null" : strOutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, strErrFile.empty() ? "/dev/null" : strErrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (bOwnGroup) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    pid_t nPid = -1;
    if (posix_spawnp(&nPid, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) nPid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return nPid;
}

int WaitForExit(pid_t nPid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int nStatus = 0;
        if (waitpid(nPid, &nStatus, WNOHANG) == nPid) return nStatus;
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void KillAndReap(pid_t nPid)
{
    if (nPid <= 0) return;
    kill(nPid, SIGKILL);
    waitpid(nPid, nullptr, 0);
}

int RunProgram(const std::vector<std::string>& vArgs, std::chrono::seconds limit)
{
    const pid_t nPid = SpawnProgram(vArgs, ChildEnvironment({}), "", "", "");
    if (nPid <= 0) return -1;
    const int nStatus = WaitForExit(nPid, limit);
    if (nStatus == -1) {
        KillAndReap(nPid);
        return -1;
    }
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace tw_test
