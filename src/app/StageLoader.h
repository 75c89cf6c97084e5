// The stage loader's runner: a stage file is read on thLoader while the
// thread that asked for it keeps taking its own messages.
#pragma once
#include <functional>

// Starts thLoader with fnLoad and, until it has ended, takes and dispatches
// the calling thread's messages. 1 once fnLoad has ended; 0 when WM_QUIT
// came first. The quit is never lost: it stays for the caller's own loop.
// A loader already reading is let finish, never cut off in the middle of the
// running stage record; one that has not begun yet skips its read.
int RunStageLoader(const std::function<int()>& fnLoad);

// Makes every start of a stage read through RunStageLoader.
void InstallStageLoader();
