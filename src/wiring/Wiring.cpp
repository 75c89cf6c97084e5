#include "wiring/Wiring.h"

#include "app/AppHooks.h"
#include "app/AppServices.h"
#include "app/SceneManager.h"
#include "flow/ParamTable.h"
#include "play/PlayScene.h"
#include "scenes/Scenes.h"

#include <new>

void InstallProgram()
{
    InstallAppServices();
    InstallPlayHooks();
    InstallSceneHooks();
    AppHooks.InitParamTable = InitParamTable;
    InstallSceneFactory([](int32_t nType) -> cScene* {
        if (nType == SCENE_PLAY) return new (std::nothrow) cPlayScene();
        return CreateFrontScene(nType);
    });
}
