// "System.ini": the player's own settings text, read once at start-up.
// Key names and defaults come from a key table that the project system
// record carries; until that record is loaded the built-in table of a new
// project stands in.
#pragma once
#include <cstdint>

struct cSystemIni {
    int32_t Direct3D = 0;
    int32_t WindowMode = 0;
    int32_t Bpp = 0;
    int32_t VSync = 0;
    int32_t D3D_FontCache = 0;
    int32_t DD_FontCache = 0;
    int32_t DD_VideoStretch = 0;
    int32_t ShowFps = 0;
    int32_t English = 0;
    char FreeStage[260] = {};
};

// One key of the table, numbered 0 Direct3D ... 7 ShowFps, 8 FreeStage, 9 English.
struct tIniKey {
    const char* szName;
    int32_t nDefault;
    const char* szDefault; // text default (FreeStage); may be null
};
constexpr int kIniKeyCount = 10;

// The defaults of a new project: 2, 1, 0, 2, 0, 1, 0, 1, empty, 0.
extern const tIniKey kDefaultIniKeys[kIniKeyCount];

extern cSystemIni SystemIni;

void SetIniDefaults(cSystemIni& ini, const tIniKey* pKeys);
// 1 read, 0 failed (missing file, no "Exit" line or NUL at its end, an over-long key or value).
int ReadSystemIni(const char* szFileName, cSystemIni& ini, const tIniKey* pKeys);
