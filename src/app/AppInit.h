// Application start-up and shutdown, and the values start-up decides.
#pragma once
#include <cstdint>

enum {
    BACKEND_NONE = 0,
    BACKEND_DIRECTDRAW = 1,
    BACKEND_DIRECT3D = 2,
};

// The drawing back end in use: set from "Direct3D" before the graphics
// library starts, then from the context it made.
extern int32_t g_nBackEnd;
extern int32_t g_nWindowMode;  // 1 window, 0 full screen
extern int32_t g_nColorDepth;  // 8, 16 or 32
extern int32_t g_bBlitFlag;    // DirectDraw full screen presents by blit
extern int32_t g_bVSync;
extern int32_t g_bStageAtStart;

constexpr int32_t DATA_VERSION_APP = 834; // the data version written at the head of the report

// Runs the 37 steps of start-up in order; false at the first that fails
// (its box and report line were given). AppExit is safe after any of them.
bool AppInit(const char* szCmdLine, int nShowCmd);
void AppExit();

// The number of start-up steps, and the step a failure is forced at (tests:
// step n then fails as soon as it is reached; 0 forces nothing).
constexpr int32_t kStartupSteps = 37;
void SetStartupFailStep(int32_t nStep);
// The step start-up reached last (its number; 0 before the first).
int32_t GetStartupStep();
// The step of the start-up dialog, which fails when it is cancelled.
constexpr int32_t kDrawChoiceStep = 11;
// Once the window shows (this step), a close already asked for (SIGTERM, the
// window destroyed by another program) cuts start-up short: the steps left
// are not run, no game thread starts, and the close follows at once, as it
// would after them.
constexpr int32_t kShowWindowStep = 23;
bool IsStartupCut();

// The game title shown by the main window and the start-up dialog: the
// project's own (Shift-JIS), empty until its system record is loaded.
const char* GetGameTitle();
