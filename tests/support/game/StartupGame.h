// A small game folder for start-up: what AppInit reads, written through the
// record classes' own Save (every record at its defaults unless asked
// otherwise) and a few plain pictures, and the program entry run over it.
// Shared by the start-up tests and the start-up benchmark; it needs no test
// framework.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class cSystemData;

namespace tw_game {

struct tStartupGame {
    // "System.ini" as written (its "Exit" line included); empty writes none.
    std::string strIni = "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=0\r\nExit\r\n";
    // File names of the Sound database's records (record 0 first); empty keeps its defaults.
    std::vector<std::string> vSoundFiles;
    // File names of the Bgm database's records (record 0 first); empty keeps its defaults.
    std::vector<std::string> vBgmFiles;
    // The project's music number of screen slot 0 (title).
    int32_t nTitleBgm = 0;
    int32_t nFullColour = 0;
    int32_t nDepthDD = 2;
    std::string strTitle = "Start-up game";
    // Any further change to the system record before it is saved.
    std::function<void(cSystemData&)> fnSystem;
    // Under "default\" instead of "data\" (no "data\" is made).
    bool bAsDefault = false;
};

// Writes into the current game folder; with bOnlyMissing a file that exists
// is kept. False with a line on stderr naming the file that failed.
bool WriteStartupGame(const tStartupGame& game = tStartupGame(), bool bOnlyMissing = false);

// The project's global records, tables and start-up values as a new run has
// them, so that one process can start up many times.
void ResetStartupGlobals();

struct tEntryRun {
    int nExitCode = 0;
    // Still running tw_test::kHangSeconds after it began, the run was closed
    // by the helper (WM_CLOSE from its next frame): it should have ended by
    // then, and a test fails on this instead of hanging.
    bool bClosedByBound = false;
};

// The program entry run to its end with placeholder scenes; onFrame runs at
// the start of every frame's input step on the game thread, with its number
// from 1. The scene factory, the frame presenter, the hooks, the window
// services, the active and running flags and the threads' shutdown are put
// back afterwards; the start-up values stay as the run left them.
tEntryRun RunEntryWithPlaceholders(const std::function<void(int)>& onFrame);

// An 8-bit BMP of w x h whose pixel (x, y) is fnIndex(x, y), with a palette
// whose entry i is the colour 0x00RRGGBB of fnColour(i).
std::string MakeBmp8(int w, int h, uint32_t (*fnIndex)(int x, int y), uint32_t (*fnColour)(int i));

} // namespace tw_game
