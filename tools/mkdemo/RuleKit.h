// Building blocks of the one-screen showcase stages (RuleStages.cpp and the
// stages that show the older projects' rules, LegacyStages.cpp): plain
// characters and heroes, and the plain screen they stand on. The stage's own
// palette entries are placed with StageKit.h.
#pragma once
#include <cstdint>

#include "StageKit.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

constexpr char kSkyRow[] = "....................";
constexpr char kGrassRow[] = "====================";

// The stage at its defaults, named.
void RuleSettings(cStage& stage, const char* szName);
// A computer-controlled character of the enemies' layer.
cEdChara Plain(const char* szName, int16_t nGraphic, int16_t nAnimSet, int32_t nHp, int8_t nFacing);
// A player's hero of 3 HP facing right, from the stage's own palette so that
// it carries the stage's own flows.
cEdChara FlowHero(const char* szName, int16_t nAnimSet);
// One screen, 20 blocks wide: the sky, rows 10 to 12 as given (in the legend
// of StageKit.h) and dirt on rows 13 and 14.
bool PlaceLowRows(cStage& stage, const cDefSet& common, const char* szRow10, const char* szRow11,
                  const char* szRow12);
// The sky, szRow11 (what stands on the ground) and the ground.
bool PlaceScreen(cStage& stage, const cDefSet& common, const char* szRow11);
