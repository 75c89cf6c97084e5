// The global objects, in the order of their construction; destruction runs
// in the reverse order. Keep them all in this one file: across files the
// language leaves the order open.
#include "project/Globals.h"

#include "platform/thread.h"
#include "project/Database.h"
#include "project/EffectTables.h"
#include "project/OptionData.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/SaveSlots.h"
#include "project/StepTables.h"
#include "project/WorldMap.h"
#include "stagedata/Inherit.h"

// (path strings) PathTable, ExtTable: constant tables (PathTable.cpp), there
// before anything below is constructed.

// DialogParam: the dialog toolkit's owner list (WindowList, ui/Window.cpp).
// MainWindow: the platform window stands in for the main window object.

platform::cThread thGame("thGame");       // the frame loop
platform::cThread thPause("thPause");     // nested frame loop of the modal screens inside a stage
platform::cThread thRanking("thRanking"); // nested loop of the ranking registration
platform::cThread thLoader("thLoader");   // the stage-file reader

// MenuCursor: curMenu (app/MenuCursor.cpp).
// Controllers: vController (app/Input.cpp).

cCheckedVector<DDSURFACEDATA> Off_Bmp;
std::vector<cSurfaceDesc> Desc_Bmp;
cCheckedVector<DDSURFACEDATA> Off_Sword;
std::vector<cSurfaceDesc> Desc_Sword;
cCheckedVector<DDSURFACEDATA> Off_Effect;
std::vector<cSurfaceDesc> Desc_Effect;
std::vector<DDSURFACEDATA> Off_Scene;
std::vector<cSurfaceDesc> Desc_Scene;
std::list<DDSURFACEDATA> Off_Picture;
std::list<cSurfaceDesc> Desc_Picture;
std::list<DDSURFACEDATA> Off_Msg;
std::list<cSurfaceDesc> Desc_Msg;

DDSURFACEDATA Off_Fixed[kFixedSurfaces];
Font Fonts[kFixedFonts];
DDSURFACEDATA Off_FontDigits[kFixedFonts];
cSurfaceDesc Desc_Fixed[kFixedSurfaces];
cFontDesc FontDescs[kFixedFonts];
cSurfaceDesc Desc_FontDigits[kFixedFonts];

namespace {
// The static initialisers of the three descriptor tables, between the fonts
// and the sound table.
[[maybe_unused]] const int s_bFixedTablesFilled = (InitSurfaceDescs(), InitFontDescs(), InitFontDigitDescs(), 1);
} // namespace

cCheckedVector<DSSOUNDDATA> SoundTable;
cCheckedVector<DSSOUNDINFO> SoundDescs;
cBgm Music;
cDefSet CommonPalette;

cSystemData SystemData;

// The project databases and the run-time tables built from them.
cDatabase Database;
tStepTables AnimSteps;
tStepTables EffectSteps;
tEffectTables<cCharaEffect> CharaEffects;
tEffectTables<cScreenEffect> ScrEffects;

// Replay, ReplayPrev: the replays of the current and the previous play.
// -- Replay
// -- ReplayPrev

// Heroes, Charas, Items: the running stage's objects live in the play world
// (objects/PlayWorld.h), not here.

// The running stage's block map: the play scene's world works on it, and its
// cells with their condition latches stay from one play scene to the next.
cCheckedVector<cBlockCell> BlockMap;

cStage Stage;
cStage StageSnapshot;
cEdChara HeroDef;

cWorldMap WorldMap;
cSaveData SaveData;          // the current game
cSaveData SaveDataPlayStart; // the game as the current play started (its replay's copy)
cSaveData SaveDataPrevPlay;  // the same for the previous play
cOptionData OptionData;
cCheckedVector<cSaveSlot> SaveSlots(kSaveSlots);
cRankFile RankFile;

void InstallProjectPalettes()
{
    SetCommonPalette(&CommonPalette);
    SetRunningStage(&Stage);
}
