// Statuses of a character's definition copy that the object rules read under
// their own names. The definition record (stagedata/EdChara.h) keeps several of
// them as generic "character settings"; which setting holds which status is
// decided here, in one place.
#pragma once
#include <cstdint>

#include "stagedata/EdChara.h"

// Fly mode: 0 walking, 1 flying through blocks, 2 flying stopped by blocks,
// 3 flying and dying on blocks (member 27, handed to the object set-up).
inline int8_t& DefFlyMode(cEdChara& def) { return def.m_nSetting27; }
inline int8_t DefFlyMode(const cEdChara& def) { return def.m_nSetting27; }

// Synchronised with the automatic scroll (member 36, present from version 210).
inline int8_t& DefScrollSync(cEdChara& def) { return def.m_nSetting36; }
inline int8_t DefScrollSync(const cEdChara& def) { return def.m_nSetting36; }

// Facing at spawn, 1 right (member 5; the stage set-up places the hero by it).
inline int8_t DefFacing(const cEdChara& def) { return def.m_nSetting5; }

// Control byte: 0 the player's characters, 1 computer-controlled (member 31,
// 1 in a new definition).
inline int8_t DefControl(const cEdChara& def) { return def.m_nSetting31; }

// Player number: the controller a hero reads. The record keeps none; the one
// controller of the player is number 0.
inline int8_t DefPlayerNo(const cEdChara&) { return 0; }

// Faction 0..7 that target searches filter on (member 49, 1 in a new definition).
inline int8_t DefFaction(const cEdChara& def) { return def.m_nSetting49; }

// Invincibility mode: 0 none; searches may leave out modes 1 and 2 (member 32).
inline int8_t DefInvincibleMode(const cEdChara& def) { return def.m_bInvincible; }

// Hit-range choice 0..3: character range, character-versus-shot range,
// shot-versus-character range, the graphic cell (member 42, the box type).
inline int8_t DefHitRange(const cEdChara& def) { return def.m_nBoxType; }

// Wake mode: 1 = once woken, always counts as in view (member 52).
inline int8_t DefWakeMode(const cEdChara& def) { return def.m_nWakeMode; }

// In-view mode: 0 on screen, 1 horizontal position only, 2 vertical position
// only, 3 anywhere (member 53, the wake option).
inline int8_t DefInViewMode(const cEdChara& def) { return def.m_nWakeOption; }

// Open mapping, as the two above: the record names no member for these two
// statuses. The carried statuses (draw layer, transparent, effect, fixed
// direction, fly mode, invincible) follow the inheritance groups of the record
// (draw layer 17, member 18, effects, mark, members 31 and 30, invincible 32);
// with 27 and 31 already read as fly mode and control, these are the members
// left in those places.
// Transparent: the character is not drawn (member 18, documented as hiding
// the icon of its carried item, which a character that is not drawn never shows).
inline int8_t& DefTransparent(cEdChara& def) { return def.m_bItemIconHidden; }
inline int8_t DefTransparent(const cEdChara& def) { return def.m_bItemIconHidden; }
// Fixed direction: movement commands do not turn the character, the direction
// command does (member 30).
inline int8_t& DefFixedDirection(cEdChara& def) { return def.m_bSwitch30; }
inline int8_t DefFixedDirection(const cEdChara& def) { return def.m_bSwitch30; }
