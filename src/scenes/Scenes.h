// The front end's connection to the application: the scene objects the scene
// manager makes on demand, and the requests the window procedure and the
// play scene route to the front end.
#pragma once
#include <cstdint>

class cScene;

// A new front-end scene of type 0 title, 1 world map, 2 save slot, 3
// challenge or 5 options; null for any other type (or out of memory).
cScene* CreateFrontScene(int32_t nType);

// Installs the front end's entries of the application hooks: the stage of
// the free-stage dialog and of start-up is started as a free stage.
void InstallSceneHooks();
