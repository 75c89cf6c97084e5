// The movement commands (kinds 2..8), the direction change (9) and the jump
// (10), with wait (1) and the two kinds that do nothing (0, 39). A movement
// handler does not move the character: each pass it works out a velocity and
// a facing request and hands both to ApplyMove; the character's own movement
// step then moves it against the block map.
//
// The angles and target offsets of a command are given for a character
// facing left; a character facing right gets them mirrored where the command
// asks for it.
#pragma once
#include <cstdint>

#include "objects/Movement.h"

class cCharaBase;
class cEdMove;
class cFlowCmd;
class cFlowCmdRun;
class cPlayWorld;

// A direction code (0..12) as one of 2, 3, 6..11 for this character: front
// and back by its facing, 12 by the pressed key (live, or the one remembered
// when the flow started), diagonals of a key folded to left or right unless
// bDiagonals. Codes outside 0..12 stay as they are.
int32_t ResolveDirCode(cCharaBase& chara, int32_t nCode, int32_t bLiveInput, int32_t bRule, int32_t bDiagonals);
// DirFromInput, the direction of a pressed-key index, is the shots' too: objects/Movement.h.

// Turns the character by the request (1 left, 2 right), adds the velocity to
// its speeds (or accelerates its command speeds toward it) and asks for its
// walking or standing animation.
void ApplyMove(cCharaBase& chara, double dVx, double dVy, int32_t nFaceReq, cFlowCmdRun& run, const cEdMove& move,
               int32_t bOverride);

// The timing of a movement command from its distance: the speed from the
// time (mode 1) or the time from the speed (mode 2).
void ResolveMoveTime(cFlowCmdRun& run, const cFlowCmd& cmd, int32_t nClone);
