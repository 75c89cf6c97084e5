// Members of a shot definition (cEdShot) that the shot and firing rules read
// under their own names. The record keeps several of them as generic "shot
// settings"; which member holds which value is decided here, in one place, by
// the order in which the record declares them.
#pragma once
#include <cstdint>

#include "stagedata/EdShot.h"

// Straight A and the fan turn their placement around the shooter (setting 56).
inline int8_t ShotRotates(const cEdShot& def) { return def.m_nSetting56; }
// Draw layer of the shot, 0..7 (setting 70).
inline int8_t ShotZLayer(const cEdShot& def) { return def.m_nSetting70; }
inline int8_t& ShotZLayer(cEdShot& def) { return def.m_nSetting70; }
// The shot takes its shooter's group instead of its own faction (setting 71).
inline int8_t ShotTakesShooterGroup(const cEdShot& def) { return def.m_nSetting71; }
// The shot is not drawn (setting 74).
inline int8_t ShotHidden(const cEdShot& def) { return def.m_nSetting74; }
// The shot moves with the automatic scroll (the member files before version
// 212 set for the homing kinds).
inline int8_t ShotScrollSync(const cEdShot& def) { return def.m_bHoming; }
// Acceleration switch, acceleration and its step per volley, tenths of a dot
// per frame (settings 90, 92, 94).
inline int8_t ShotAccelerates(const cEdShot& def) { return def.m_nSetting90; }
inline int16_t ShotAccel(const cEdShot& def) { return def.m_nSetting92; }
inline int16_t ShotAccelStep(const cEdShot& def) { return def.m_nSetting94; }
inline int16_t& ShotAccel(cEdShot& def) { return def.m_nSetting92; }
inline int16_t& ShotAccelStep(cEdShot& def) { return def.m_nSetting94; }
// 1: the shot flies through blocks (setting 108).
inline int8_t ShotPassesBlocks(const cEdShot& def) { return def.m_nSetting108; }
// Vanish value 1..9 of the shot (setting 109, after the pass-through switch).
inline int8_t ShotVanishValue(const cEdShot& def) { return def.m_nSetting109; }
inline int8_t& ShotVanishValue(cEdShot& def) { return def.m_nSetting109; }
// The last two members: the shot credits its hits to its shooter (triggers 18
// and 19) and the flow ID it hands on (settings 139, 140).
inline int8_t ShotCreditsShooter(const cEdShot& def) { return def.m_nSetting139; }
inline int8_t ShotCreditFlowId(const cEdShot& def) { return def.m_nSetting140; }
