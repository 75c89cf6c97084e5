// Commands that act on the interpreter and the course of play: the flow
// operation (kind 16), the stage clear (17), the game wait (18) and the
// message (19).
//
// The game wait and a message with its hold flag hold the game: they set the
// world's wait record and run the play scene's hold loop (cPlayServices::
// RunHoldLoop), in which the stage does not advance and only the play screen
// is drawn. That drawing may remove characters, and with them the flows and
// commands being run, so a holding handler reads everything it needs from its
// character and command before the hold and touches neither afterwards; its
// window is named by a handle, never by a pointer or a list index.
#pragma once
#include <cstdint>

class cCharaBase;
class cFlowCmd;

// The stage clear: where play goes next, the world-map position and the next
// stage's start; always 1 (the stage is cleared).
int32_t StageClearCmd(cCharaBase& chara, cFlowCmd& cmd);
// The message command with the message-shown flag of its flow (or of the list
// run on the hero): a window that follows a key-wait window opens without its
// key delay, sound and opening effect.
void MessageCmd(cCharaBase& chara, cFlowCmd& cmd, int32_t bShown);
