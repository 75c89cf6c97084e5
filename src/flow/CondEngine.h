// The condition engine: a list of conditions in all-or-any mode, one
// condition by its kind, and the comparison by operator code
// (CompareByOp, objects/CompareOp.h) that every numeric condition uses.
//
// Callers that gate on a list (flows, block cells, appearance) apply the
// list's stay-true latch themselves before calling CheckCondList.
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"
#include "objects/CompareOp.h"

class cCharaBase;
class cCond;
class cPlayWorld;

// Mode 0: every condition holds (an empty list holds), evaluated in order up
// to the first false one. Mode 1: any holds (an empty list does not), up to
// the first true one. Any other mode: 0. The conditions are the character's
// (the player's hero for block cells and items); without one, the conditions
// about a character fail.
int32_t CheckCondList(cPlayWorld& world, cCheckedVector<cCond>& vConds, int32_t nMode, cCharaBase* pChara);

// One condition by its kind: 1 common, 2 stage, 3 character variable against
// the constant; 4 status; 5 status of the definition; 6 state; 7 area; any
// other kind does not hold.
int32_t EvalCond(cPlayWorld& world, cCond& cond, cCharaBase* pChara);
