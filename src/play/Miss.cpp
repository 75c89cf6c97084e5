// Miss, continue and game over: the hero's dying display decides the miss,
// the continue menu (state 5) and the game-over screen (state 6).
#include "play/PlayScene.h"

#include "app/AppInit.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "objects/Hero.h"
#include "app/SceneManager.h"
#include "play/Replay.h"
#include "project/SaveData.h"
#include "play/PlayScreen.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "sound/SoundEffect.h"

namespace {
constexpr int32_t kUnlimitedLives = 999999;
} // namespace

int32_t cPlayScene::UseLife()
{
    if (g_bStageAtStart) return 1;
    const int32_t nLives = SaveData.m_nLives;
    if (nLives == kUnlimitedLives) return 1;
    if (nLives <= 0) return 0;
    SaveData.m_nLives = nLives - 1;
    return 1;
}

void cPlayScene::DrawPlayerHero(int32_t bHold)
{
    cHero* pHero = m_World.PlayerHero();
    if (!pHero) return;
    pHero->UpdateScreenRect();
    if (!pHero->m_bDying) {
        pHero->Draw(PlayTarget(), bHold);
        DrawGauges(*pHero);
        return;
    }
    if (!DrawDying(*pHero, bHold)) return;
    // The dying display is over: the miss, decided by the play's own drawing
    // only. A held drawing shows the stage standing: inside a hold the stage
    // would be rebuilt under the command that holds (the next frame decides
    // it); the continue menu and game over draw the hero still dying, whose
    // display a computer's hero ends at every drawing.
    if (bHold) return;
    if (ReplayPlayback()) {
        SaveData.RestoreStageStart(1, SceneManager.m_nGameMode, g_bStageAtStart);
        SetStage(1, 1);
        m_nState = STATE_READY;
        m_nOutcome = OUTCOME_REPLAY;
        return;
    }
    if (!UseLife()) {
        m_nState = STATE_GAMEOVER;
        m_nOutcome = OUTCOME_GAMEOVER;
        return;
    }
    if (Stage.m_bCarryStatus) SaveData.ClearCarryFlags();
    SaveData.RestoreStageStart(0, SceneManager.m_nGameMode, g_bStageAtStart);
    if (SceneManager.m_nGameMode == 0 && SystemData.m_StoryContinueMenu) {
        m_nSubState = 0;
        m_nState = STATE_CONTINUE;
        m_nOutcome = OUTCOME_CONTINUE;
        return;
    }
    SetStage(1, 0);
    m_nState = STATE_READY;
    m_nOutcome = OUTCOME_RETRY;
}

void cPlayScene::StateContinue()
{
    if (PollReplayKeys()) return;
    if (m_nSubState == 0) {
        curMenu.m_pCur->nRow = 0;
        m_nSubState = 1;
    }
    cInputState& in = vController.At(0);
    in.OneShotButtons(3);
    in.RepeatDirections();
    const int32_t x = SystemData.GetTextMenuX(kContinueMenuX, 23, 2, 1);
    curMenu.MoveGrid(&in.m_wDir, x, kContinueMenuY, 0, 16, 1, 2);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (in.m_wButton & 1) {
        PlaySE(1);
        if (curMenu.m_pCur->nRow == 0) {
            SetStage(1, 0);
            m_nState = STATE_READY;
        } else {
            SaveData.m_bMapReturn = 1;
            SceneManager.m_nNextType = SCENE_WORLDMAP;
            m_nSubState = 0;
            m_nState = STATE_FADEOUT;
        }
        return;
    }
    DrawPlayScreen(0, 1, 0, 1);
    if (PlayDrawsPixels()) {
        SystemData.DrawTextMenu(x, kContinueMenuY, 23, 2, 1);
        DDBlt(&BackBuffer, curMenu.m_pCur->nX, curMenu.m_pCur->nY, 16, 16, &Off_Fixed[FIX_ACCESSORY], 64, 0, 1);
    }
}

void cPlayScene::StateGameOver()
{
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = STATE_PAUSE;
        return;
    }
    if (PollReplayKeys()) return;
    if (vController.At(0).m_wButton & 1) {
        PlaySE(1);
        m_nState = STATE_FADEOUT;
        SceneManager.m_nNextType = SCENE_TITLE;
        return;
    }
    DrawPlayScreen(0, 1, 0, 1);
    if (PlayDrawsPixels() && Stage.m_bGameOverPicture)
        DDBlt(&BackBuffer, 248, 224, 144, 32, &Off_Fixed[FIX_WORD], 0, 96, 1);
}
