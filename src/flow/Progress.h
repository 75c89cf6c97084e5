// The current game's play progress as flows read and change it: the common
// variables, the score of the play and the lives. Every reader and writer in
// flow/ goes through these three, so the record behind them is named once.
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"
#include "project/SaveData.h"

// Lives at this value are unlimited.
constexpr int32_t kUnlimitedLives = cSaveData::kUnlimitedLives;

// The common variables of the current game (SaveData), 1,001 in a new game.
cCheckedVector<int32_t>& CommonVars();
// The score of the current play, kept within 0..999999.
int32_t& GameScore();
// Lives left; kUnlimitedLives means unlimited.
int32_t& GameLives();
