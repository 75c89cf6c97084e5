// The database and the tables built from it, in their order of construction.
#include "project/Database.h"
#include "project/EffectTables.h"
#include "project/StepTables.h"

cDatabase Database;
tStepTables AnimSteps;
tStepTables EffectSteps;
tEffectTables<cCharaEffect> CharaEffects;
tEffectTables<cScreenEffect> ScrEffects;
