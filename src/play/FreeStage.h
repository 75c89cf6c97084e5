// Playing one stage file as a free stage: from the command line or
// "FreeStage" at start, from the stage chooser of the title, and for the next
// numbered stage file after a clear.
#pragma once
#include <cstdint>

// A new game's progress and the stage loaded into the running stage with its
// snapshot and hero definition; bNewest opens the newest numbered version of
// the name (start-up), else exactly the file named. 0 when the stage could not
// be loaded (the loader said why).
int32_t StartFreeStage(const char* szPath, int32_t bNewest);
// The title's free-stage choice: the stage chooser, whose chosen file is
// started by the window procedure. 1 when a stage file was chosen.
int32_t RequestLoadStage();
