// A second process for the single-instance tests: takes the player's lock in
// the game folder given, marks its window when asked ("window"), writes
// "holder.ready" and waits to be ended; it ends by itself once the test that
// started it is gone (or after ten minutes, should it miss that).
// With "slow-end" it plays a player whose end takes time: SIGTERM runs a
// close of its own, which writes "holder.closed", and the lock outlives the
// process by 300 ms (a process of its own holds it on, as the system tearing
// a large process down does).
#include "app/Entry.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/instance.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
char g_szClosed[4096];

void CloseOnTerm(int)
{
    int fd = ::open(g_szClosed, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
    ::_exit(0);
}

// The lock's descriptor goes with the fork, so the lock stays until this child ends.
void HoldLockPastTheEnd()
{
    const pid_t nHolder = ::getpid();
    if (::fork() != 0) return;
    while (::getppid() == nHolder) ::usleep(1000);
    ::usleep(300 * 1000);
    ::_exit(0);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    platform::SetGameFolder(argv[1]);
    platform::cInstanceLock lock;
    if (lock.Acquire(kInstanceLockPath) != platform::eInstanceLock::Acquired) return 3;
    if (std::strcmp(argv[2], "window") == 0) lock.MarkWindowExists();
    if (argc > 3 && std::strcmp(argv[3], "slow-end") == 0) {
        std::snprintf(g_szClosed, sizeof g_szClosed, "%s/holder.closed", argv[1]);
        std::signal(SIGTERM, CloseOnTerm);
        HoldLockPastTheEnd();
    }
    std::string strReady = std::string(argv[1]) + "/holder.ready";
    if (FILE* fp = std::fopen(strReady.c_str(), "w")) std::fclose(fp);
    const pid_t nParent = ::getppid();
    for (int i = 0; i < 60000 && ::getppid() == nParent; ++i) platform::Sleep(10);
    return 0;
}
