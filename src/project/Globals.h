// The global objects of the player: the game state and the fixed resources
// that live for the whole run. They are all defined in Globals.cpp, one
// translation unit, so they are constructed in the order listed there and
// destroyed in the reverse order, whatever the link order of the files.
//
// Not here: the objects of the running stage (heroes, characters, items),
// which belong to the play world; the threads, declared with their
// services in app/Threads.h; the controller vector (vController, app/Input.h),
// the menu cursor (curMenu, app/MenuCursor.h) and the dialog owner list
// (WindowList, ui/Window.h), whose types live above this folder.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/CheckedContainer.h"
#include "gfx/Surface.h"
#include "project/FixedTables.h"
#include "project/PathTable.h"
#include "project/SystemData.h"
#include "sound/Bgm.h"
#include "sound/SoundEffect.h"
#include "stagedata/DefSet.h"
#include "stagedata/EdBlock.h"
#include "stagedata/EdChara.h"
#include "stagedata/Stage.h"

// Picture collections loaded and released by the play scene and the front end.
extern cCheckedVector<DDSURFACEDATA> Off_Bmp;     // the bitmap database's character pictures
extern std::vector<cSurfaceDesc> Desc_Bmp;
extern cCheckedVector<DDSURFACEDATA> Off_Sword;   // the sword database's pictures, four per entry
extern std::vector<cSurfaceDesc> Desc_Sword;
extern cCheckedVector<DDSURFACEDATA> Off_Effect;  // the effect database's pictures
extern std::vector<cSurfaceDesc> Desc_Effect;
extern std::vector<DDSURFACEDATA> Off_Scene;   // the current front-end scene's pictures
extern std::vector<cSurfaceDesc> Desc_Scene;
extern std::list<DDSURFACEDATA> Off_Picture;   // one per picture shown by the picture command
extern std::list<cSurfaceDesc> Desc_Picture;
extern std::list<DDSURFACEDATA> Off_Msg;       // one per open message window
extern std::list<cSurfaceDesc> Desc_Msg;

// Sound effects: the 17 system sounds, then user sound k at 16 + k.
extern cCheckedVector<DSSOUNDDATA> SoundTable;
extern cCheckedVector<DSSOUNDINFO> SoundDescs;
// The background-music manager, idle until start-up initialises it.
extern cBgm Music;

// The common palette; entry 0 of each of its lists exists before it is read.
extern cDefSet CommonPalette;

// The project system record, read from "data\System.dat" at start-up.
extern cSystemData SystemData;

// The running stage record (play changes it), the stage as loaded (restarts
// and replays start from it), and the definition of the stage's hero.
extern cStage Stage;
extern cStage StageSnapshot;
extern cEdChara HeroDef;

// The running stage's block map, sized by the stage set-up; the play scene's
// world works on it (objects/PlayWorld.h). It lives for the whole run, so a
// new play scene finds the cells, and their latches, as the last one left them.
extern cCheckedVector<cBlockCell> BlockMap;

// Makes the common palette and the running stage the palettes that
// definitions inherit from and are checked against. Start-up calls it once.
void InstallProjectPalettes();
