#include "play/FreeStage.h"

#include <cstring>

#include "app/AppInit.h"
#include "app/MainWindow.h"
#include "base/Paths.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "stagedata/StageLoad.h"

namespace {

constexpr int32_t kFreeMode = 2;
constexpr int32_t kUnlimitedLives = cSaveData::kUnlimitedLives;

int32_t ModeValue(const cCheckedVector<int32_t>& v, int32_t nMode)
{
    return nMode >= 0 && static_cast<size_t>(nMode) < v.size() ? v[static_cast<size_t>(nMode)] : 0;
}

} // namespace

int32_t StartFreeStage(const char* szPath, int32_t bNewest)
{
    // A copy: the path may be the running stage's own file name, which the load replaces.
    char szName[kMaxPath] = {};
    if (szPath) std::strncpy(szName, szPath, kMaxPath - 1);
    SaveData.ResetForNewGame();
    if (!StartStagePlay(szName, bNewest, &StageSnapshot, &HeroDef)) return 0;
    SaveData.m_nStageNo = 1;
    SaveData.m_nStageSeq = 1;
    if (g_bStageAtStart || ModeValue(SystemData.m_InfiniteLives, kFreeMode)) {
        SaveData.m_nLivesShown = kUnlimitedLives;
        SaveData.m_nLives = kUnlimitedLives;
    } else {
        SaveData.m_nLivesShown = ModeValue(SystemData.m_StartLives, kFreeMode);
        SaveData.m_nLives = SaveData.m_nLivesShown - 1; // the life in play is not counted
    }
    MakeRelativePath(szName);
    SaveData.SetCurrentStage(szName, 0, 0, 0);
    return 1;
}

int32_t RequestLoadStage() { return RequestDialog(UM_LOAD_STAGE) ? 1 : 0; }
