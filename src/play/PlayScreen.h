// Where the play screen's drawing hands over to the effects (effect
// animations and the screen effect), which are built beside it: they register
// here. Without a registration the step writes one report-log line and draws
// nothing.
#pragma once
#include <cstdint>

struct DDSURFACEDATA;
class cPlayScene;

struct cPlayScreenHooks {
    // Step 2: 1 while a screen effect runs (the frame is then composed on the
    // virtual back buffer, which the effect takes as its source).
    int32_t (*ScreenEffectRunning)(cPlayScene& scene) = nullptr;
    // Step 8: every effect animation for one frame (a null target draws
    // nothing); the ended ones are removed.
    void (*DrawEffectAnims)(cPlayScene& scene, DDSURFACEDATA* lpTarget, int32_t bHold) = nullptr;
    // Step 10: one frame of the current screen effect.
    void (*RunScreenEffect)(cPlayScene& scene, int32_t bHold) = nullptr;
};
extern cPlayScreenHooks PlayScreenHooks;

// Where the play draws: the back buffer, or nothing when play draws no pixels.
DDSURFACEDATA* PlayTarget();
