// The program entry: logs, the single-instance rule, the main window,
// start-up, the game thread, the message pump and shutdown.
#pragma once
#include "platform/instance.h"

#include <string>

// The whole run on the main (window) thread. Returns the WM_QUIT code after
// a normal run, 0 after an early end the user chose and 1 after a failed start.
int WinMain(const char* szCmdLine, int nShowCmd);

// The folder of every save, which the start must be able to write.
constexpr const char* kUserDataFolder = "user_data";
// The lock file that stands in for the mutex "ゲーム".
constexpr const char* kInstanceLockPath = "user_data\\Game.lock";
// The single-instance rule; false when this start must end, *pnStatus then
// its exit status: 0 after the double-start question, 1 when the lock file
// cannot be had (its box says why).
bool CheckSingleInstance(platform::cInstanceLock& lock, const char* szLockPath, int* pnStatus = nullptr);

// The command line as the player receives it: the arguments after the
// program's name, joined by single spaces (a stage path may hold spaces).
std::string JoinCommandLine(int argc, char** argv);

// Removes the temporary files of saves an earlier run never finished.
void RemoveUnfinishedSaves();

// main(), once the program is wired (wiring/Wiring.h): the command line's stage
// path and the show command (TARNWICK_SHOWCMD) into WinMain.
int TarnwickMain(int argc, char** argv);
