// Child of the save-kill test: in the game folder and story slot (from 0) it
// is given, writes the two games in turn (the one named third first),
// without end, until it is killed. Before that it resolves the slot's path and
// reads the clock once (the first use of each loads tables), then writes one
// byte to its standard output: the kills land in the writes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SaveKillRecords.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "project/SaveSlots.h"

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    platform::SetGameFolder(argv[1]);
    cSaveData games[2];
    save_kill::MakeGame(games[0], 1);
    save_kill::MakeGame(games[1], 2);
    const int32_t nSlot = std::atoi(argv[2]);
    const int nFirst = argv[3][0] == '2' ? 1 : 0;
    std::string strName, strHost;
    platform::tLocalTime now;
    if (!MakeStoryFileName(strName, nSlot) || !platform::ResolvePath(strName, strHost)) return 4;
    platform::GetLocalTime(now);
    if (std::fputc('r', stdout) == EOF || std::fflush(stdout) != 0) return 3;
    for (int i = nFirst;; i ^= 1)
        if (!games[i].SaveToSlot(nSlot)) return 4;
}
