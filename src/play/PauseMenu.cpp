#include "play/PauseMenu.h"

#include "base/Text.h"
#include "gfx/Font.h"
#include "app/SceneManager.h"
#include "play/Replay.h"
#include "project/SaveData.h"
#include "play/PlayScene.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "app/AppInit.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "platform/messages.h"
#include "sound/SoundEffect.h"

int32_t LongestEnabledCaption(const cCheckedVector<cCmd>& vItems)
{
    int32_t c = 0;
    for (const cCmd& item : vItems)
        if (item.m_Enabled) c = std::max(c, CountMbChars(item.m_Caption.c_str()));
    return c;
}

int32_t GetCmdMenuX(int32_t x, const cCheckedVector<cCmd>& vItems)
{
    const int32_t c = LongestEnabledCaption(vItems);
    if (c == 0) return x;
    return x - ((c + 1) * 16) / 2;
}

void DrawCmdMenu(DDSURFACEDATA* pTarget, int32_t x, int32_t y, const cCheckedVector<cCmd>& vItems)
{
    const int32_t n = cCmd::CountEnabled(vItems);
    const int32_t c = LongestEnabledCaption(vItems);
    if (c == 0) return;
    Fonts[1].DrawWindow(pTarget, x, y, (c + 1) * 16, n * 16);
    for (int32_t j = 0; j < n; ++j) {
        const cCmd& item = vItems.At(cCmd::GetCmdNum(j, vItems));
        Fonts[1].Draw(pTarget, x + 16, y + 16 * j, item.m_Caption.c_str());
    }
}

// ---------------------------------------------------------------------------
// The pause state

void cPlayScene::BuildPauseMenu()
{
    m_PauseMenu.resize(4);
    for (int32_t i = 0; i < 4; ++i) {
        m_PauseMenu[static_cast<size_t>(i)].m_Enabled = 1;
        m_PauseMenu[static_cast<size_t>(i)].m_Caption = SystemData.m_Texts.At(19 + i);
    }
    cCmd& retry = m_PauseMenu[2];
    cCmd& toMap = m_PauseMenu[3];
    switch (SceneManager.m_nGameMode) {
    case 0:
        retry.m_Enabled = SystemData.m_StoryPauseRetry && SaveData.StageCleared() ? 1 : 0;
        toMap.m_Enabled = SystemData.m_StoryPauseToMap && SaveData.StageCleared() ? 1 : 0;
        break;
    case 1:
        retry.m_Enabled = SystemData.m_ChallengePauseRetry && SaveData.PrevChallengeCleared() ? 1 : 0;
        toMap.m_Enabled = 0;
        break;
    default:
        retry.m_Enabled = 1;
        toMap.m_Enabled = 0;
        break;
    }
}

void cPlayScene::StatePause()
{
    if (PollReplayKeys()) return;
    BuildPauseMenu();
    if (m_nSubState == 0) {
        curMenu.m_pCur->nRow = 1;
        m_nSubState = 1;
    }
    cInputState& in = vController.At(0);
    in.OneShotButtons(3);
    in.RepeatDirections();
    const int32_t x = GetCmdMenuX(kPauseMenuX, m_PauseMenu);
    curMenu.MoveGrid(&in.m_wDir, x, kPauseMenuY, 0, 16, 1, cCmd::CountEnabled(m_PauseMenu));
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (in.m_wButton & 1) {
        PlaySE(1);
        switch (cCmd::GetCmdNum(curMenu.m_pCur->nRow, m_PauseMenu)) {
        case 0:
            m_nState = STATE_FADEOUT;
            if (g_bStageAtStart) {
                platform::PostMainWindowMessage(platform::WM_CLOSE);
            } else {
                SceneManager.m_nNextType = SCENE_TITLE;
                curMenu.m_pCur->nRow = SceneManager.m_nTitleChoice;
                m_nSubState = 0;
            }
            break;
        case 1:
            m_bHoldButtons = 1;
            m_nState = m_nSavedState;
            m_nSubState = m_nSavedSubState;
            break;
        case 2:
            m_bHoldButtons = 1;
            SaveData.RestoreStageStart(1, SceneManager.m_nGameMode, g_bStageAtStart);
            SetStage(1, 0);
            m_nState = STATE_READY;
            m_nSubState = 0;
            break;
        case 3:
            m_bHoldButtons = 1;
            SaveData.RestoreStageStart(0, SceneManager.m_nGameMode, g_bStageAtStart);
            SaveData.m_bMapReturn = 1;
            SceneManager.m_nNextType = SCENE_WORLDMAP;
            m_nSubState = 0;
            m_nState = STATE_FADEOUT;
            break;
        default: break;
        }
        return;
    }
    if (in.m_wButton & 2) {
        PlaySE(2);
        m_bHoldButtons = 1;
        m_nState = m_nSavedState;
        m_nSubState = m_nSavedSubState;
        return;
    }
    DrawPlayScreen(0, 1, 0, 1);
    if (PlayDrawsPixels()) {
        DrawCmdMenu(&BackBuffer, x, kPauseMenuY, m_PauseMenu);
        DDBlt(&BackBuffer, curMenu.m_pCur->nX, curMenu.m_pCur->nY, 16, 16, &Off_Fixed[FIX_ACCESSORY], 64, 0, 1);
    }
}
