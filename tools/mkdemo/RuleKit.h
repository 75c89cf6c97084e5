// Building blocks of the one-screen showcase stages (RuleStages.cpp,
// ScreenRuleStages.cpp and the stages that show the older projects' rules,
// LegacyStages.cpp and LegacyPlayStages.cpp): plain characters and heroes,
// and the plain screen they stand on. The stage's own palette entries are
// placed with StageKit.h.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Records.h"
#include "StageKit.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

constexpr char kSkyRow[] = "....................";
constexpr char kGrassRow[] = "====================";

// The stage at its defaults, named.
void RuleSettings(cStage& stage, const char* szName);
// Characters 32 dots wide and nHeight high on the cell's bottom: placed on a
// row at 32 high, the box's bottom is the last dot above the ground.
void CharaBox(cStage& stage, int32_t nHeight);
// A computer-controlled character, of the enemies' layer unless told.
cEdChara Plain(const char* szName, int16_t nGraphic, int16_t nAnimSet, int32_t nHp, int8_t nFacing,
               int8_t nLayer = kLayerEnemy);
// A player's hero of 3 HP facing right, from the stage's own palette so that
// it carries the stage's own flows.
cEdChara FlowHero(const char* szName, int16_t nAnimSet);
// One screen, 20 blocks wide: the sky, rows 10 to 12 as given (in the legend
// of StageKit.h) and dirt on rows 13 and 14.
bool PlaceLowRows(cStage& stage, const cDefSet& common, const char* szRow10, const char* szRow11,
                  const char* szRow12);
// The sky, szRow11 (what stands on the ground), grass on row 12 and dirt on
// rows 13 and 14; each of rows (row number, text) in place of its row.
bool PlaceScreen(cStage& stage, const cDefSet& common, const char* szRow11,
                 std::initializer_list<std::pair<int, const char*>> rows = {});
