// Commands on the relations between objects: the warp (kind 20), the target
// setting (21), the vanish (24) and the item get (25).
//
// Links between characters change only through cCharaBase::SetTargetSlot,
// which keeps the reverse links in step; shots are taken out only through
// cShotList, or only flagged for removal while the contact pass walks them.
// The item get runs an item's command list on the player's hero, which can
// hold the game (game wait, message) in turn.
#pragma once
#include <cstdint>

class cCharaBase;

// Vanishes the character's summoned children (back-links of slot 4) and
// theirs, down to 1000 levels, with their own shots when bShots.
void VanishChildren(cCharaBase& chara, cCharaBase& c, int32_t nDepth, int32_t bShots);
// Takes the character's own shots (shot links of kind 4) away.
void VanishOwnShots(cCharaBase& c);
