// The pictures a play loads for itself: the sheets that the project's
// databases name for characters, swords and effects (loaded when the play
// scene initialises), and the sight mask, a large surface with a transparent
// hole that the hero's overlay lays over the screen around the hero.
#pragma once
#include <cstdint>

struct DDSURFACEDATA;
class cPlayWorld;

// Four surfaces per character bitmap from entry 1 on (plain, mirrored, and a
// second pair), four per sword type from entry 0 on, two per effect from
// entry 1 on. A picture that cannot be loaded only goes to the debug log.
void LoadStageCharaSheets();
void LoadStageSwordSheets();
void LoadStageEffectSheets();

// Releases every surface of the three lists, the pictures and the message
// windows (the play scene's end).
void ReleaseStageResources();

// Rebuilds the mask (fixed surface 65) and its work surface (66) around
// hero 0's sight radius: twice the screen plus the hole's diameter, colour 16
// with a hole of the sight's shape at its centre.
void BuildSightMask(cPlayWorld& world, DDSURFACEDATA* lpMask, DDSURFACEDATA* lpWork);
