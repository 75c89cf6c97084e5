#pragma once
#include "gfx/Font.h"
#include "gfx/Surface.h"

#include <cstdint>

// Installs the entries of AppHooks that the application core fills from the
// floors below it (graphics, sound, dialogs, the stage loader). The floors
// above it are wired by the program (wiring/Wiring.h); tests leave hooks
// empty to run the application core alone.
void InstallAppServices();

// The fixed surfaces and fonts that start-up builds are the project's tables
// (project/FixedTables.h).

// True while a drawing back end stands (start-up's DDInit succeeded).
bool GraphicsReady();

// The report log's lines on the first two fonts' glyph caches (shutdown's
// first step, while the back end still stands).
void LogFontCaches();
