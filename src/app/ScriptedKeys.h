// The windowed player played from a key script (TARNWICK_KEYS=FILE): the
// script's keys are held on the game's frames, counted as the headless runner
// counts them (every frame begun, the nested frames of the play's holds
// included), on top of the real keyboard. Frames are the game's logic frames,
// so a slow machine plays the same game, only slower.
#pragma once
#include <string>

// Reads the script named in TARNWICK_KEYS; true when none is named or it was read.
bool LoadScriptedKeys(std::string& strError);
// Holds the loaded script's keys from the next frame begun (AppHooks.BeginFrame);
// the report log says on which frame each scene begins ("key script: scene 4
// (play) from frame 75, stage ...").
void InstallScriptedKeys();
// The report line of the frames the script saw.
void ReportScriptedKeys();
// A dialog or box opens while a script plays: the script cannot answer it, so
// the report says on which frame one waits.
void ReportScriptedDialog();
