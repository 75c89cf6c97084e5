// Step tables of the animation sequence player, built once at start-up from
// the animation and effect-animation databases, so that starting an
// animation or an effect during play is a copy, never a conversion.
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"
#include "project/DbRecords.h"
#include "stagedata/Anim.h"

// One step: the cell to draw, or a code in its place (-1 hold, -2 loop to
// step 0, -3 jump to the sequence named by the time, -4 end); how many play
// frames (1/60 s) it lasts; 1 when another sequence may not replace it
// without force.
struct AnimStep {
    int32_t nCell = 0;
    int32_t nTime = 0;
    int32_t nFlag = 0;

    bool operator==(const AnimStep&) const = default;
};

using tStepTable = cCheckedVector<AnimStep>;
using tStepTables = cCheckedVector<tStepTable>;

// Table n has one step per frame of animation (effect) n and one closing step.
extern tStepTables AnimSteps;
extern tStepTables EffectSteps;

// Frame times in tenths of a second as play frames; a time too large for
// the step (beyond about 357 million tenths) saturates instead of wrapping.
int32_t TenthsToFrames(int32_t nTenths);

// From the animation list of Database. Animation 0 loops for ever and
// never gives way; in any other animation every step from the first locked
// frame on is locked, and the last step ends it.
void BuildAnimTable(tStepTables& vSteps);
void BuildAnimTable(tStepTables& vSteps, const cCheckedVector<cAnim>& vAnim);
// From the effect-animation list of Database: as animations, without locks.
void BuildEffectTable(tStepTables& vSteps);
void BuildEffectTable(tStepTables& vSteps, const cCheckedVector<cEffectAnimDef>& vEffect);
