// Readers of project data (project/) that need more than a plain access to its
// globals: entries of the databases, the effect tables, the play progress. A
// reader whose data is not part of the build yet writes one report-log line
// naming what is missing and answers as a new, empty project would. The system
// record's switches are read directly (SystemData, project/Globals.h).
#pragma once
#include <cstdint>

class cAnimSet;
class cCharaEffect;

// Writes "not connected: <what>" to the report log, once per text.
void ReportMissing(const char* szWhat);

// Entry n of the animation-set database; an index outside it is reported
// through the checked access (logged, WM_CLOSE) and entry 0 is used (a spare
// set when the database has no entry at all).
const cAnimSet& GetAnimSetEntry(int32_t n);

// Common variable n of the current game (the play progress keeps 1,001); an
// index outside them is reported by the checked access, which hands out
// variable 0.
int32_t& CommonVar(int32_t n);

// Adds to the current game's score (play progress), clamped to 0..999999.
void AddGameScore(int32_t nScore);

// Starts character effect n on a character: a copy of prototype n of the
// forward table, of the reversed one for mode 1.
void StartCharaEffect(cCharaEffect& effect, int32_t n, int32_t nMode, int32_t bLoop);
