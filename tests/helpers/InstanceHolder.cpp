// A second process for the single-instance tests: takes the player's lock in
// the game folder given, marks its window when asked ("window"), writes
// "holder.ready" and waits to be ended; it ends by itself once the test that
// started it is gone (or after ten minutes, should it miss that).
#include "app/Entry.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/instance.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    platform::SetGameFolder(argv[1]);
    platform::cInstanceLock lock;
    if (lock.Acquire(kInstanceLockPath) != platform::eInstanceLock::Acquired) return 3;
    if (std::strcmp(argv[2], "window") == 0) lock.MarkWindowExists();
    std::string strReady = std::string(argv[1]) + "/holder.ready";
    if (FILE* fp = std::fopen(strReady.c_str(), "w")) std::fclose(fp);
    const pid_t nParent = ::getppid();
    for (int i = 0; i < 60000 && ::getppid() == nParent; ++i) platform::Sleep(10);
    return 0;
}
