#pragma once
#include "gfx/Font.h"
#include "gfx/Surface.h"

#include <cstdint>

// Installs the entries of AppHooks for the subsystems this build has. Called
// once by the program entry before start-up; tests leave hooks empty to run
// the application core alone.
void InstallAppServices();

// The graphics library's fixed records that start-up builds: the surface
// table and its descriptors, the three fixed fonts and their digit strips.
constexpr int32_t kFixedSurfaceCount = 71;
constexpr int32_t kFixedFontCount = 3;
extern DDSURFACEDATA FixedSurface[kFixedSurfaceCount];
extern cSurfaceDesc FixedSurfaceDesc[kFixedSurfaceCount];
extern Font FixedFont[kFixedFontCount];
extern cFontDesc FixedFontDesc[kFixedFontCount];
extern DDSURFACEDATA DigitSurface[kFixedFontCount];

// True while a drawing back end stands (start-up's DDInit succeeded).
bool GraphicsReady();
