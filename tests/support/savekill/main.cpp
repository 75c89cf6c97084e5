// Helper of the save-kill test. Started once in a game folder, it makes the
// two games, warms what the first save would load (the path resolver's
// tables, the clock's time zone), then serves lines on its standard input:
//   "<slot> <game>"  forks a writer that saves <game> (1 or 2) and then the
//                    two games in turn to story slot <slot>, without end;
//                    answers "<pid>" at once and, once the writer is dead,
//                    "<signal>" (the signal that ended it, 0 for none).
// The test kills each writer with SIGKILL at a random moment of its writing.
// Forking the warm helper costs a millisecond where starting a fresh
// process costs tens, so 200 kills take a second or two.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveKillRecords.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "project/SaveSlots.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    platform::SetGameFolder(argv[1]);
    cSaveData games[2];
    save_kill::MakeGame(games[0], 1);
    save_kill::MakeGame(games[1], 2);
    std::string strName, strHost;
    platform::tLocalTime now;
    MakeStoryFileName(strName, 0);
    if (!platform::ResolvePath(strName, strHost)) return 3;
    platform::GetLocalTime(now);

    int32_t nSlot = 0, nGame = 0;
    while (std::scanf("%d %d", &nSlot, &nGame) == 2) {
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid < 0) return 4;
        if (pid == 0) {
            for (int i = nGame == 2 ? 1 : 0;; i ^= 1)
                if (!games[i].SaveToSlot(nSlot)) ::_exit(5);
        }
        std::printf("%d\n", static_cast<int>(pid));
        std::fflush(stdout);
        int nStatus = 0;
        while (::waitpid(pid, &nStatus, 0) < 0) {
        }
        std::printf("%d\n", WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0);
        std::fflush(stdout);
    }
    return 0;
}
