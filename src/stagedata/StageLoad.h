// Loading a stage for play: the end-mark check, the read on the stage-loader
// thread while the caller keeps pumping its messages, the hero check, and the
// snapshot and hero definition taken for the play; and the shared failure
// report of the data-file loaders.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class cStage;
class cEdChara;

// Runs fnLoad on the stage-loader thread while the calling thread dispatches
// its own messages, and returns 1 once fnLoad has ended; 0 when WM_QUIT came
// first (the loader is then stopped). The application installs its thread and
// message services here; by default fnLoad runs inline on the caller.
using tLoaderRunner = std::function<int(const std::function<int()>& fnLoad)>;
void SetStageLoaderRunner(tLoaderRunner runner);

// The stage-file extension passed to the newest-version search.
extern const char* const kStageFileExt; // "stg4"

// Loads the stage into the running stage record (GetRunningStage); 1 when it
// is loaded and has a hero. snapshot and heroDef may be null.
int32_t StartStagePlay(const char* szName, int32_t bNewest, cStage* pSnapshot, cEdChara* pHeroDef);
// The loader thread's work: reads the running record from its file name.
int LoadStageProc();
// 0 when a file of version 174 or later does not end with the end mark (after
// telling the user, in a box and the report log, and asking the program to
// close); otherwise 1.
int32_t CheckStageFileEnd(const char* szName);
// The stage file the last StartStagePlay of this thread tried: the numbered
// version it found, or the name it was given when it found none.
const std::string& StageFileTried();

// Reports a data file that failed to load, in the log and a box.
void ReportLoadError(const std::string& strName);
