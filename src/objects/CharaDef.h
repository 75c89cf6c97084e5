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

// Transparent: the character is not drawn (member 18; the editor's record calls
// it the carried-item icon switch). Not confirmed: the carry-over of the hero's
// status maps it here too.
inline int8_t& DefTransparent(cEdChara& def) { return def.m_bItemIconHidden; }
inline int8_t DefTransparent(const cEdChara& def) { return def.m_bItemIconHidden; }

// Fixed direction: movement does not turn the character; only the
// direction-change command does (member 6, 0 in a new definition and forced to
// 0 for a hero). Not confirmed: member 31, which the carry-over uses, is 1 in a
// new definition and is the control byte that summoning tests.
inline int8_t& DefFixedDir(cEdChara& def) { return def.m_nSetting6; }
inline int8_t DefFixedDir(const cEdChara& def) { return def.m_nSetting6; }
