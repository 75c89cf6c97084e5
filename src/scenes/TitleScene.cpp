#include "scenes/TitleScene.h"

#include <algorithm>

#include "app/AppInit.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "gfx/Shape.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"
#include "scenes/GameStart.h"
#include "sound/SoundEffect.h"
#include "platform/messages.h"

cTitleScene::cTitleScene() : cFrontScene(SCENE_TITLE) {}

void cTitleScene::RunState()
{
    switch (m_nState) {
    case STATE_FADEIN: FadeIn(); break;
    case STATE_MENU: StateMenu(); break;
    case STATE_NEW_STORY:
    case STATE_CONTINUE: StateSlots(); break;
    case STATE_FADEOUT: FadeOut(); break;
    default:
        LogReport("title: state %d has no handler", static_cast<int>(m_nState));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        break;
    }
}

void cTitleScene::Init()
{
    RequestSceneBgm(0);
    LoadPictures({FIX_TITLE, FIX_GAME_MODE, FIX_ACCESSORY, FIX_WINDOW});
    curMenu.Reset();
    m_vEntries = EnabledEntries(SystemData.m_TitleMenu, 7);
    m_nEntries = static_cast<int32_t>(m_vEntries.size());
    // The cursor starts on the entry chosen last time, while it is still there.
    const auto it = std::find(m_vEntries.begin(), m_vEntries.end(), SceneManager.m_nTitleChoice);
    if (it != m_vEntries.end()) curMenu.m_pCur->nRow = static_cast<int32_t>(it - m_vEntries.begin());
    if (SystemData.m_TitleMenuPicture) m_nMenuX = 288 - Off_Fixed[FIX_GAME_MODE].nWidth / 2;
    BuildMenuSurface();
    m_nSubState = 0;
}

void cTitleScene::BuildMenuSurface()
{
    if (!Pixels()) return;
    int32_t nWidth;
    if (SystemData.m_TitleMenuPicture) {
        nWidth = Off_Fixed[FIX_GAME_MODE].nWidth + 32;
    } else {
        int32_t nLongest = 0;
        for (int32_t n : m_vEntries)
            nLongest = std::max(nLongest, CountMbChars(SystemData.m_TitleMenu.At(n).m_Caption.c_str()));
        nWidth = nLongest * 32 + 34;
    }
    if (!CreateOwnSurfaces({{nWidth, m_nEntries * 32 + 2}}, 1)) return;
    DrawMenuSurface(OwnSurface(0));
}

void cTitleScene::DrawMenuSurface(DDSURFACEDATA* lpSD)
{
    if (!lpSD) return;
    if (SystemData.m_TitleMenuPicture) {
        DDFillSurface(lpSD, 0);
        DDSURFACEDATA* pMode = &Off_Fixed[FIX_GAME_MODE];
        for (int32_t i = 0; i < m_nEntries; ++i)
            DDBlt(lpSD, 32, 32 * i, pMode->nWidth, 32, pMode, 0, m_vEntries[static_cast<size_t>(i)] * 32, 0);
        return;
    }
    // The window picture framed with the menu font's frame.
    Fonts[2].DrawWindow(lpSD, 1, 1, lpSD->nWidth - 2, lpSD->nHeight - 2);
    for (int32_t i = 0; i < m_nEntries; ++i)
        Fonts[2].Draw(lpSD, 32, 32 * i, SystemData.m_TitleMenu.At(m_vEntries[static_cast<size_t>(i)]).m_Caption.c_str());
}

void cTitleScene::DrawTitle()
{
    if (Pixels()) {
        DDBlt(&BackBuffer, 0, 0, 640, 480, &Off_Fixed[FIX_TITLE], 0, 0, 0);
        if (DDSURFACEDATA* pMenu = OwnSurface(0)) {
            if (pMenu->bLost) {
                DrawMenuSurface(pMenu);
                pMenu->bLost = 0;
            }
            DDBlt(&BackBuffer, m_nMenuX, kMenuY, pMenu->nWidth, pMenu->nHeight, pMenu, 0, 0, 1);
        }
    }
    AnimateBlinkColors();
}

void cTitleScene::FadeIn()
{
    // At 8 bits the menu's colours follow the palette being faded.
    if (g_nColorDepth == 8) DrawMenuSurface(OwnSurface(0));
    DrawTitle();
    if (StepFadeIn()) m_nState = STATE_MENU;
}

void cTitleScene::StateMenu()
{
    cInputState& in = Controller();
    curMenu.MoveGrid(&in.m_wDir, m_nMenuX, kMenuY, 0, 32, 1, m_nEntries);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (!(in.m_wButton & 1)) {
        DrawTitle();
        DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 0, 0, 32);
        return;
    }
    PlaySE(1);
    const int32_t nRow = std::clamp(curMenu.m_pCur->nRow, 0, m_nEntries - 1);
    Choose(m_vEntries[static_cast<size_t>(nRow)]);
}

void cTitleScene::Choose(int32_t nEntry)
{
    SceneManager.m_nTitleChoice = nEntry;
    auto SetMode = [](int32_t nMode) {
        SceneManager.m_nGameMode = nMode;
        SceneManager.m_nRanking = SystemData.m_RankRules.At(nMode).m_On;
    };
    switch (nEntry) {
    case ENTRY_NEW_STORY:
    case ENTRY_CONTINUE:
        SetMode(0);
        curMenu.Push(0);
        m_nSubState = 0;
        m_nState = nEntry == ENTRY_NEW_STORY ? STATE_NEW_STORY : STATE_CONTINUE;
        break;
    case ENTRY_CHALLENGE:
        SetMode(1);
        if (!SaveData.LoadChallenge()) {
            SaveData.ResetForNewGame();
            // The course length comes from the project: bounded as the progress bounds it.
            const int32_t nCount = std::clamp(SystemData.m_ChallengeCount, 0, cSaveData::kMaxChallenge);
            SaveData.m_vChallenge.assign(static_cast<size_t>(nCount), cChallengeRec());
        }
        SceneManager.m_nNextType = SCENE_CHALLENGE;
        m_nState = STATE_FADEOUT;
        break;
    case ENTRY_FREE:
        SetMode(2);
        if (RequestLoadStage()) {
            SceneManager.m_nNextType = SCENE_PLAY;
            m_nState = STATE_FADEOUT;
        }
        break;
    case ENTRY_REPLAY:
        SetMode(3);
        if (RequestLoadReplayFromTitle()) {
            SceneManager.m_nNextType = SCENE_PLAY;
            m_nState = STATE_FADEOUT;
        }
        break;
    case ENTRY_OPTIONS:
        SceneManager.m_nNextType = SCENE_OPTION;
        m_nState = STATE_FADEOUT;
        break;
    case ENTRY_QUIT:
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        break;
    default: break;
    }
}

void cTitleScene::StateSlots()
{
    const bool bNew = m_nState == STATE_NEW_STORY;
    if (m_nSubState == 0) {
        if (bNew && !SystemData.m_UseSaveSlots) {
            NewStoryGame();
            SceneManager.m_nNextType = SCENE_WORLDMAP;
            m_nState = STATE_FADEOUT;
            return;
        }
        ScanSaveSlots(SaveSlots);
        *curMenu.m_pCur = CURSORLEVEL{0, 0, 0, 0};
        m_nTop = 0;
        m_nSubState = 1;
    }
    cInputState& in = Controller();
    const int32_t nSlots = static_cast<int32_t>(SaveSlots.size());
    m_nVisible = std::min(nSlots, 10);
    curMenu.MoveList(&in.m_wDir, 1, &m_nTop, kListY, 16, kListX, m_nVisible, nSlots, 1);
    DS_PlayMoveSound(in.m_wDir, 3, 0);
    const int32_t nSlot = curMenu.m_pCur->nRow;
    if (in.m_wButton & 1) {
        const bool bPresent = SaveSlots.At(nSlot).m_bPresent != 0;
        if (bNew) {
            if (bPresent) {
                PlaySE(3);
                return;
            }
            PlaySE(1);
            NewStoryGame();
            SaveData.m_nSlot = nSlot;
            SaveData.m_bAutoSave = 1;
        } else {
            if (!bPresent) {
                PlaySE(3);
                return;
            }
            // A slot listed as present whose file is gone (or newer) by now is
            // refused like an empty one: the map never opens on another game.
            if (!SaveData.LoadFromSlot(nSlot)) {
                LogReport("title: save slot %d cannot be read", static_cast<int>(nSlot + 1));
                PlaySE(3);
                return;
            }
            PlaySE(1);
        }
        SceneManager.m_nNextType = SCENE_WORLDMAP;
        m_nState = STATE_FADEOUT;
        return;
    }
    if (in.m_wButton & 2) {
        PlaySE(2);
        curMenu.Pop(1);
        m_nState = STATE_MENU;
        m_nSubState = 0;
        return;
    }
    if (Pixels()) DDBlt(&BackBuffer, 0, 0, 640, 480, &Off_Fixed[FIX_TITLE], 0, 0, 0);
    AnimateBlinkColors();
    if (Pixels()) DrawSaveSlots(&BackBuffer, kListX, kListY, SaveSlots, m_nTop, m_nVisible);
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
}

void cTitleScene::FadeOut()
{
    if (!StepFadeOut()) return;
    FinishFadeOut();
}
