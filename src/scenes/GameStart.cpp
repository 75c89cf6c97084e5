#include "scenes/GameStart.h"

#include <cstring>
#include <string>

#include "app/AppInit.h"
#include "app/MainWindow.h"
#include "base/Paths.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "stagedata/StageLoad.h"

namespace {

constexpr int32_t kGameStory = 0;
constexpr int32_t kGameFree = 2;

// The life in play is not counted: the shown count is the mode's start lives, the stock one less.
void SetStartLives(cSaveData& save, int32_t nMode, bool bUnlimited)
{
    if (bUnlimited || SystemData.m_InfiniteLives.At(nMode)) {
        save.m_nLivesShown = save.m_nLives = cSaveData::kUnlimitedLives;
        return;
    }
    save.m_nLivesShown = SystemData.m_StartLives.At(nMode);
    save.m_nLives = save.m_nLivesShown - 1;
}

} // namespace

void NewStoryGame()
{
    SaveData.ResetForNewGame();
    SaveData.m_nMapX = WorldMap.m_StartX;
    SaveData.m_nMapY = WorldMap.m_StartY;
    SaveData.m_nResetCount = 0;
    SetStartLives(SaveData, kGameStory, false);
}

int32_t StartFreeStage(const char* szPath, int32_t bNewest)
{
    // The path names at most 259 bytes, as the dialogs' buffers hold.
    char szName[kMaxPath] = {};
    std::strncpy(szName, szPath ? szPath : "", kMaxPath - 1);
    SaveData.ResetForNewGame();
    if (!StartStagePlay(szName, bNewest, &StageSnapshot, &HeroDef)) return 0;
    SaveData.m_nStageNo = 1;
    SaveData.m_nStageSeq = 1;
    SetStartLives(SaveData, kGameFree, g_bStageAtStart != 0);
    MakeRelativePath(szName);
    SaveData.SetCurrentStage(szName, 0, 0, 0);
    return 1;
}

int32_t RequestLoadStage() { return RequestDialog(UM_LOAD_STAGE, 0); }

int32_t RequestLoadReplayFromTitle() { return RequestDialog(UM_LOAD_REPLAY, 0); }
