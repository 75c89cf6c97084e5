// The vocabulary of the two effect families: the name of each kind, the
// label, range and default of each of its five parameters, and a note on its
// speed with and without Direct3D (two lines). Kind 0 is "no effect" with
// five empty slots; slot 1 is always the running time in tenths of a second.
// Texts are Shift-JIS bytes. The ranges say what a definition holds; the
// player never clamps to them.
#pragma once
#include <cstdint>

#include "stagedata/Vocab.h" // cParamSlot: the rows of every parameter-slot table

constexpr int32_t kCharaEffectKinds = 17; // 0 none, 1..16
constexpr int32_t kScrEffectKinds = 14;   // 0 none, 1..13

// Names and speed notes: entry k - 1 for kind k; the last entry is empty.
extern const char* const CharaEffectNames[kCharaEffectKinds];
extern const char* const CharaEffectSpeedNotes[kCharaEffectKinds];
extern const cParamSlot CharaEffectParams[kCharaEffectKinds][5];
extern const char* const ScrEffectNames[kScrEffectKinds];
extern const char* const ScrEffectSpeedNotes[kScrEffectKinds];
extern const cParamSlot ScrEffectParams[kScrEffectKinds][5];

// The slots of a kind; kind 0's empty row for a kind outside the family.
const cParamSlot* CharaEffectSlots(int32_t nKind);
const cParamSlot* ScrEffectSlots(int32_t nKind);
