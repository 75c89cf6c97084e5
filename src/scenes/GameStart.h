// Putting the play progress into the state a new game needs: a new story
// from the title, and one stage file played on its own (from the command
// line, the free-stage file dialog, or the next numbered file after a clear).
#pragma once
#include <cstdint>

// The new-game reset of the play progress, then the world map's start, and
// the story's lives.
void NewStoryGame();
// The new-game reset, then the stage loaded for play (bNewest: its newest
// numbered version). 1 when it was loaded; 0 leaves the progress reset and
// the stage as the loader left it (the loader has shown its box).
int32_t StartFreeStage(const char* szPath, int32_t bNewest);
// The title's free-stage choice: the window thread runs the stage file
// dialog, which starts the chosen stage. 1 when a file was chosen.
int32_t RequestLoadStage();
// The title's replay choice: the replay file dialog. 1 when a replay was loaded.
int32_t RequestLoadReplayFromTitle();
