// The game thread's loop and the steps of one frame.
#pragma once
#include <cstdint>

// Thread procedure of thGame; returns 1.
uint32_t GameLoop(void* pArg);
// DirectDraw pacing: returns when the next frame is due.
void WaitFrame();
// Shows the finished frame (the graphics library's present, or the placeholder frame).
void PresentFrame();
// DirectDraw: 1 when nothing was lost or all was restored.
int RestoreLostSurfaces();

// The frames-per-second value of the last frame, for the play scene.
extern int32_t nFrameFps;
