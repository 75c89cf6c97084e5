// Services of subsystems that come after the application core: graphics,
// sound and music, input, dialogs and stage play. Each subsystem installs its
// entries at start-up; an empty entry means the subsystem is not there yet,
// and the caller does what the player does without it (no sound, the
// placeholder frame, a cancelled dialog).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

    // Start-up and shutdown (the step numbers of AppInit.cpp).
    std::function<void(uint32_t nSeed)> SeedRandom;
    std::function<void()> InitParamTable; // 3: the flow engine's parameter limits of the command kinds
    // 11: the start-up dialog when "Direct3D" is 2 or more (with its stored
    // choice): 1 Direct3D, 0 DirectDraw, -1 cancelled (start-up fails without a further box).
    std::function<int()> ChooseDrawMode;
    // 37: the stage named by "FreeStage" or the command line, an existing file
    // in its newest numbered version, loaded for play (StartFreeStage with the
    // at-start flag): 1 started, 0 failed (the loader's box was shown), 2 no
    // such file after all (reported; the title follows).
    std::function<int(char* szFreeStage)> StartStageAtStart;
    // 20-21: the device, Direct3D first when asked (a fallback shows the window
    // with the show command); 0 fails start-up.
    std::function<int(int nShowCmd)> InitGraphics;
    std::function<void()> WriteDisplayReport; // 24
    std::function<int()> LoadPalette;       // 25: palette and transparent colour; 0 fails start-up
    std::function<int()> LoadFixedSurfaces; // 27: fixed surfaces 1 and 50; 0 fails start-up
    std::function<int()> CreateFonts;       // 28: the three fonts and their digit strips; 0 fails start-up
    std::function<void()> ReleaseGraphics;  // font report, fonts, digit strips, device
    std::function<void()> InitMusic;        // 33: the music manager with its five built-in tunes
    // 35: DirectSound and the sound table at a master volume; 0 fails start-up.
    std::function<int(int32_t nVolume)> InitSound;
    std::function<void()> ReleaseSound;     // DirectSound
    std::function<void()> ReleaseMusic;     // the music players
    std::function<void()> RemoveKeyboardHook;
    std::function<void()> ReleaseInput; // joysticks and the key listener, before the window system ends

    // Window procedure.
    std::function<void(platform::WPARAM nEntry)> PlaySound;                       // UM_PLAY_SE
    std::function<void()> StopBgm;                                                // closing sequence
    std::function<void()> RestoreDevice;                                          // UM_RESTORE_DEVICE
    std::function<void(int bOn)> SetDialogMode;                                   // DDSetDialogMode
    // WM_PAINT under DirectDraw once the player runs: the frame shown last, again.
    std::function<void()> RepaintFrame;
    // WM_QUERYNEWPALETTE (and WM_PALETTECHANGED from another window) under
    // DirectDraw: the palette is set on the primary surface again.
    std::function<void()> RealizePalette;
    // The dialog of UM_NAME_ENTRY .. UM_SAVE_REPLAY, run inside the modal frame,
    // on the name or path it edits: 1 chosen, 0 cancelled, -1 when it cannot be allocated.
    std::function<int(uint32_t nMsg, std::string* pText)> RunRequestDialog;
    std::function<void()> AbortPlay; // the play scene's abort flag, on WM_CLOSE while thPause runs
    std::function<int32_t()> GetStageFrameRate; // the running stage's rate while the play scene exists

    // What the requests act on, in the front end and the play scene. A missing
    // entry is reported when a request needs it (see MainWindow.cpp).
    std::function<int32_t(const char* szPath)> StartFreeStage;       // UM_LOAD_STAGE, flag 0
    std::function<int32_t(const char* szPath)> LoadReplayFile;       // UM_LOAD_REPLAY; the path becomes the play's file name
    std::function<int32_t(const char* szPath, int bPrevious)> SaveReplayFile; // UM_SAVE_REPLAY
    std::function<int32_t(std::string& strName)> MakeReplayFileName; // the suggested replay name
    std::function<std::string*()> GetPlayRankName; // the play scene's ranking name (name entry outside the options)

    // Palettes of 8-bit DirectDraw and the blink colours.
    std::function<int(const char* szBlendFile)> LoadBlendTable;
    std::function<int(uint32_t* pPalette256)> LoadMasterPalette; // from the palette picture
    std::function<void(const uint32_t* pPalette256, int nFirst, int nCount)> SetPalette; // master and working palette, device entries
    std::function<void()> CycleWorkPalette; // CyclePaletteGroups on the working palette, entries 208-239 to the device
    std::function<int32_t()> GetBlinkStep;  // the project's blink step
    std::function<bool()> IsPaletteCycleOn; // the project's palette-cycle switch
};

extern tAppHooks AppHooks;
