// Application start-up and shutdown, and the values start-up decides.
#pragma once
#include <cstdint>

enum {
    BACKEND_NONE = 0,
    BACKEND_DIRECTDRAW = 1,
    BACKEND_DIRECT3D = 2,
};

// The drawing back end in use. The graphics library will tell it from its
// contexts once it lands; until then start-up sets it from "Direct3D".
extern int32_t g_nBackEnd;
extern int32_t g_nWindowMode;  // 1 window, 0 full screen
extern int32_t g_nColorDepth;  // 8, 16 or 32
extern int32_t g_bBlitFlag;    // DirectDraw full screen presents by blit
extern int32_t g_bVSync;
extern int32_t g_bStageAtStart;

constexpr int32_t DATA_VERSION_APP = 834; // the data version written at the head of the report

bool AppInit(const char* szCmdLine, int nShowCmd);
void AppExit();

// The game title shown by the main window and the start-up dialog (Shift-JIS);
// the project's own title replaces it once its system record loads.
const char* GetGameTitle();
