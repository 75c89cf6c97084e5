// What stage objects read of the project data (project/) beyond the running
// stage: the databases, the effect tables, the system record's switches and
// the play progress. Each reader is one small function here, so that the
// objects do not care how the project keeps its globals; a reader whose data
// is not part of the build yet writes one report-log line naming what is
// missing and answers as a new, empty project would.
#pragma once
#include <cstdint>

class cAnimSet;
class cCharaEffect;

// Writes "not connected: <what>" to the report log, once per text.
void ReportMissing(const char* szWhat);

// Entry n of the animation-set database; an index outside it is reported
// through the checked access (logged, WM_CLOSE) and entry 0 is used. Null when
// the database has no entry at all.
const cAnimSet* GetAnimSetEntry(int32_t n);

// The project system record's legacy switch of that data version
// (m_Legacy261, m_Legacy781, m_Legacy831, ...); 0 for a new project.
int32_t SysLegacy(int32_t nVersion);

// Adds to the current game's score (play progress), clamped to 0..999999.
void AddGameScore(int32_t nScore);

// Starts character effect n on a character: a copy of prototype n of the
// forward table, of the reversed one for mode 1.
void StartCharaEffect(cCharaEffect& effect, int32_t n, int32_t nMode, int32_t bLoop);
