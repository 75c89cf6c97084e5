// The statuses of a character definition under the names the play rules use.
// Several of them are members the record itself knows only by number; which
// member holds which status is decided here and nowhere else. Objects, the
// carry-over and the tools all read and write them through these accessors.
//
// Why each member (numbers count the record's registered members):
//  5  facing at spawn: the placements list facing, member count, type, item in
//     this order, and a summon sets the facing of its copy here.
//  6  member count: the group just before the copies' offsets (7 to 12), and
//     the one value besides block-like that a hero is forced to 0.
//  18 transparent: carried over between the draw layer and the character
//     effect, exactly where inheritance group 12 sits; a transparent character
//     shows no icon of the item it carries, which is all the hide-item-icon
//     flag does, so the two are one byte.
//  27 player number: inherited with the character type and handed to the
//     object set-up; 0, its default, is the one controller there is.
//  28 faction: characters live in one layer per faction, and the layer is
//     this group number, which is also the block group.
//  30 fly mode: the animation set's third offset (the newest, added with the
//     flying animations) is the flying offset, added while this is not 0; the
//     carry-over keeps it right after the fixed-direction flag, in the order
//     of inheritance groups 16 and 17.
//  31 fixed direction: inheritance group 16, carried just before the fly mode.
//  32 invincible, a mode: 0 none; the searches can leave out modes 1 and 2.
//  34 block character; its animation offset is the second one, the one
//     called the alternate pose.
//  36 synchronised with the auto scroll: carried right after the giant scale,
//     in the place of inheritance group 21; it came in with version 210.
//  49 control byte: of the two settings a new definition sets to 1 (31 and
//     49) the other is the fixed direction, and a new character must be
//     computer-controlled (only those can be summoned).
//  52, 53 wake mode and its option, the in-view mode.
#pragma once
#include <cstdint>

#include "stagedata/EdChara.h"

// Facing at spawn, 0 left, 1 right (member 5).
inline int8_t& DefFacing(cEdChara& def) { return def.m_nStartFacing; }
inline int8_t DefFacing(const cEdChara& def) { return def.m_nStartFacing; }

// Copies a placement or a summon makes besides the first (member 6); none
// when negative.
inline int8_t DefMemberCount(const cEdChara& def) { return def.m_nMemberCount; }

// Control byte: 0 the player's characters, 1 computer-controlled (member 49).
inline int8_t& DefControl(cEdChara& def) { return def.m_nControl; }
inline int8_t DefControl(const cEdChara& def) { return def.m_nControl; }

// Player number: the controller a player's character reads (member 27).
inline int8_t DefPlayerNo(const cEdChara& def) { return def.m_nPlayerNo; }

// Faction 0..7, which is also the layer and the block group (member 28).
inline int8_t DefFaction(const cEdChara& def) { return def.m_nGroupNumber; }

// Fly mode: 0 walking, 1 flying through blocks, 2 flying stopped by blocks,
// 3 flying and dying on blocks (member 30).
inline int8_t& DefFlyMode(cEdChara& def) { return def.m_nFlyMode; }
inline int8_t DefFlyMode(const cEdChara& def) { return def.m_nFlyMode; }

// Fixed direction: moving does not turn the character; only a direction
// change does (member 31).
inline int8_t& DefFixedDirection(cEdChara& def) { return def.m_bFixedDirection; }
inline int8_t DefFixedDirection(const cEdChara& def) { return def.m_bFixedDirection; }

// Transparent: the character is not drawn (member 18).
inline int8_t& DefTransparent(cEdChara& def) { return def.m_bItemIconHidden; }
inline int8_t DefTransparent(const cEdChara& def) { return def.m_bItemIconHidden; }

// The icon of the carried item is not shown: the same byte as transparent.
inline int8_t DefHideItemIcon(const cEdChara& def) { return def.m_bItemIconHidden; }

// Invincible status (member 32); as a mode 0 none, 1 or 2 for the searches.
inline int8_t& DefInvincible(cEdChara& def) { return def.m_bInvincible; }
inline int8_t DefInvincible(const cEdChara& def) { return def.m_bInvincible; }
inline int8_t DefInvincibleMode(const cEdChara& def) { return def.m_bInvincible; }

// Colour of the tinted drawing while invincible (member 33).
inline int8_t DefInvincibleColour(const cEdChara& def) { return def.m_nColourVariation; }

// Alternate pose: the block-character byte, whose animation offset is the
// set's second one (member 34).
inline int8_t DefAltPose(const cEdChara& def) { return def.m_bBlockLike; }

// Synchronised with the auto scroll (member 36, from version 210).
inline int8_t& DefScrollSync(cEdChara& def) { return def.m_bScrollSync; }
inline int8_t DefScrollSync(const cEdChara& def) { return def.m_bScrollSync; }

// Base cell of the picture, also called the graphic offset (member 15).
inline int16_t& DefBaseCell(cEdChara& def) { return def.m_nGraphicSub; }
inline int16_t DefBaseCell(const cEdChara& def) { return def.m_nGraphicSub; }

// Hit-range choice 0..3: character range, character-versus-shot range,
// shot-versus-character range, the graphic cell (member 42, the box type).
inline int8_t& DefHitRange(cEdChara& def) { return def.m_nBoxType; }
inline int8_t DefHitRange(const cEdChara& def) { return def.m_nBoxType; }

// Wake mode: 1 = once woken, always counts as in view (member 52).
inline int8_t DefWakeMode(const cEdChara& def) { return def.m_nWakeMode; }

// In-view mode: 0 on screen, 1 horizontal position only, 2 vertical position
// only, 3 anywhere (member 53, the wake option).
inline int8_t DefInViewMode(const cEdChara& def) { return def.m_nWakeOption; }
