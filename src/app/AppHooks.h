// Services of subsystems that come after the application core: graphics,
// sound and music, input, dialogs and stage play. Each subsystem installs its
// entries at start-up; an empty entry means the subsystem is not there yet,
// and the caller does what the player does without it (no sound, the
// placeholder frame, a cancelled dialog).
#pragma once
#include <cstdint>
#include <functional>

#include "platform/messages.h"

struct tAppHooks {
    // Frame loop.
    std::function<void()> UpdateControllerInput; // frame step 4: controller 0 from keyboard and joysticks
    std::function<int()> RestoreLostSurfaces;    // DirectDraw: 0 when a lost surface cannot be restored
    std::function<int()> PresentFrame;           // the graphics library's present; 0 when the device was lost
    // The start of every frame, the nested frames of the play's hold included
    // (headless runs count frames and feed scripted keys here); false skips the frame.
    std::function<bool()> BeginFrame;
    // Frame-rate text "FPS%2d(%2d)" onto the back buffer: mode 2 small text, else a text window.
    std::function<void(int32_t nShowFps, const char* szText)> DrawFps;
    std::function<void(const void* pSheet, int x, int y, const char* szText)> PrintBmpText;

    // Start-up and shutdown.
    std::function<void(uint32_t nSeed)> SeedRandom;
    // The start-up dialog when "Direct3D" is 2 or more (with its stored choice):
    // 1 Direct3D, 0 DirectDraw, -1 cancelled (start-up fails without a further box).
    std::function<int()> ChooseDrawMode;
    // The stage named by "FreeStage" or the command line, an existing file in
    // its newest numbered version: 1 started, 0 failed (its box was shown).
    std::function<int(char* szFreeStage)> StartStageAtStart;
    std::function<int()> InitGraphics;  // device, palette, fixed surfaces, fonts; 0 fails start-up
    std::function<void()> ReleaseGraphics;
    std::function<int()> InitInput;     // key repeat, button masks, key configuration
    std::function<int()> InitSound;     // music manager and sound effects; 0 fails start-up
    std::function<void()> ReleaseSound; // DirectSound and the music players
    std::function<void()> RemoveKeyboardHook;
    std::function<void()> ReleaseInput; // joysticks and the key listener, before the window system ends

    // Window procedure.
    std::function<void(platform::WPARAM nEntry)> PlaySound;                       // UM_PLAY_SE
    std::function<void(platform::WPARAM nSlot, platform::LPARAM nMusic)> ChangeBgm; // UM_BGM
    std::function<void()> StopBgm;                                                // closing sequence
    std::function<void()> RestoreDevice;                                          // UM_RESTORE_DEVICE
    std::function<void(int bOn)> SetDialogMode;                                   // DDSetDialogMode
    // The dialog of UM_NAME_ENTRY .. UM_SAVE_REPLAY, run inside the modal frame:
    // 1 chosen, 0 cancelled (or nothing to ask), -1 when it cannot be allocated.
    std::function<int(uint32_t nMsg, platform::WPARAM wParam)> RunRequestDialog;
    // The action after a chosen file (load a stage or replay, save a replay): the
    // request's result; it posts WM_CLOSE itself when loading or saving fails.
    std::function<int(uint32_t nMsg, platform::WPARAM wParam)> RunRequestAction;
    std::function<void()> AbortPlay; // the play scene's abort flag, on WM_CLOSE while thPause runs
    std::function<int32_t()> GetStageFrameRate; // the running stage's rate while the play scene exists

    // Palettes of 8-bit DirectDraw and the blink colours.
    std::function<int(const char* szBlendFile)> LoadBlendTable;
    std::function<int(uint32_t* pPalette256)> LoadMasterPalette; // from the palette picture
    std::function<void(const uint32_t* pPalette256, int nFirst, int nCount)> SetPalette; // master and working palette, device entries
    std::function<void()> CycleWorkPalette; // CyclePaletteGroups on the working palette, entries 208-239 to the device
    std::function<int32_t()> GetBlinkStep;  // the project's blink step
    std::function<bool()> IsPaletteCycleOn; // the project's palette-cycle switch
};

extern tAppHooks AppHooks;
