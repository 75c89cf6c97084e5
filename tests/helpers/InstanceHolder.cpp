// A second process for the single-instance tests: takes the player's lock in
// the game folder given, marks its window when asked ("window"), writes
// "holder.ready" and waits (at most 30 s) to be ended.
#include "app/Entry.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/instance.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    platform::SetGameFolder(argv[1]);
    platform::cInstanceLock lock;
    if (lock.Acquire(kInstanceLockPath) != platform::eInstanceLock::Acquired) return 3;
    if (std::strcmp(argv[2], "window") == 0) lock.MarkWindowExists();
    std::string strReady = std::string(argv[1]) + "/holder.ready";
    if (FILE* fp = std::fopen(strReady.c_str(), "w")) std::fclose(fp);
    for (int i = 0; i < 3000; ++i) platform::Sleep(10);
    return 0;
}
