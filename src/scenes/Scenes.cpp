#include "scenes/Scenes.h"

#include <new>

#include "app/AppHooks.h"
#include "scenes/ChallengeScene.h"
#include "scenes/GameStart.h"
#include "scenes/OptionScene.h"
#include "scenes/SaveSlotScene.h"
#include "scenes/TitleScene.h"
#include "scenes/WorldMapScene.h"

cScene* CreateFrontScene(int32_t nType)
{
    switch (nType) {
    case SCENE_TITLE: return new (std::nothrow) cTitleScene();
    case SCENE_WORLDMAP: return new (std::nothrow) cWorldMapScene();
    case SCENE_SAVESLOT: return new (std::nothrow) cSaveSlotScene();
    case SCENE_CHALLENGE: return new (std::nothrow) cChallengeScene();
    case SCENE_OPTION: return new (std::nothrow) cOptionScene();
    default: return nullptr;
    }
}

void InstallSceneHooks()
{
    // The file dialog's stage and the next numbered file after a clear: the exact file named.
    AppHooks.StartFreeStage = [](const char* szPath) { return StartFreeStage(szPath, 0); };
    // Start-up: the newest numbered version of the name (start-up has found it
    // already; the stage keeps that it was asked for the newest).
    AppHooks.StartStageAtStart = [](char* szName) { return StartFreeStage(szName, 1); };
}
