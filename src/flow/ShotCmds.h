// The shot command (kind 11), the sword (12) and the block, character and item
// summons (13..15). The handlers decide when to fire and with what; the
// patterns, aiming and the objects made are the firing functions'
// (objects/Firing.h) and the shot object's (objects/Shot.h).
//
// Shots and summons fire in the first pass and again every 0.1 s of game time
// (6 x b passes) for as long as the command lasts; a sword is made once per
// execution of its command. The command's sound plays with each firing unless
// it is for on-screen characters only and the character is off screen.
#pragma once
#include <cstdint>

class cCharaBase;
class cFlowCmd;

// The command's sound (a user sound, 0 none) by the on-screen rule.
void PlayCmdSound(const cCharaBase& chara, const cFlowCmd& cmd);
