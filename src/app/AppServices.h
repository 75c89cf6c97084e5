#pragma once
#include "gfx/Font.h"
#include "gfx/Surface.h"

#include <cstdint>

// Installs the entries of AppHooks for the subsystems this build has. Called
// once by the program entry before start-up; tests leave hooks empty to run
// the application core alone.
void InstallAppServices();

// The fixed surfaces and fonts that start-up builds are the project's tables
// (project/FixedTables.h).

// True while a drawing back end stands (start-up's DDInit succeeded).
bool GraphicsReady();

// The report log's lines on the first two fonts' glyph caches (shutdown's
// first step, while the back end still stands).
void LogFontCaches();
