// The presentation commands: what the player sees and hears (kinds 26..36):
// the character's graphic and animations, effects at a place, character and
// screen effects, pictures, the screen colour, background layers, sound
// effects and music. Kind 37 (code) is with the status operations and kind
// 39 (loop) with the movement commands.
//
// The effect and picture commands may hold the game (the play scene's hold
// loop); as with the message command, nothing of the character or the
// command is touched after the hold, and pictures are named by handles.
#pragma once
#include <cstdint>

// Frames a held effect command holds the game: the effect's frame times, 6 frames a tenth.
int32_t EffectHoldFrames(int32_t nEffect);
