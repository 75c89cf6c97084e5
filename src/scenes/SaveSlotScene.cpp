#include "scenes/SaveSlotScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/AppServices.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/Trunc.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "project/FixedTables.h"
#include "project/SaveData.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"
#include "sound/SoundEffect.h"
#include "platform/messages.h"

namespace {

constexpr int32_t kMapMenuItems = 4;

// A text menu of the system record's texts, framed, centred on x 320.
void DrawTexts(int32_t y, int32_t nFirst, int32_t nCount)
{
    if (GraphicsReady()) SystemData.DrawTextMenu(SystemData.GetTextMenuX(320, nFirst, nCount, 1), y, nFirst, nCount, 1);
}

void SaveOrReport(int32_t nSlot)
{
    // The slot's number as the 32-bit sum gives it (the file's name too).
    if (!SaveData.SaveToSlot(nSlot))
        LogReport("save slots: slot %d cannot be written", static_cast<int>(WrapInt32(int64_t{nSlot} + 1)));
}

} // namespace

cSaveSlotScene::cSaveSlotScene() : cFrontScene(SCENE_SAVESLOT) {}

void cSaveSlotScene::RunState()
{
    switch (m_nState) {
    case STATE_FADEIN: FadeIn(); break;
    case STATE_MENU: StateMenu(); break;
    case STATE_SAVE: StateSave(); break;
    case STATE_AUTOSAVE: StateAutoSave(); break;
    case STATE_BACK:
        SceneManager.m_nNextType = SCENE_WORLDMAP;
        m_nState = STATE_FADEOUT;
        break;
    case STATE_TITLE: StateTitle(); break;
    case STATE_FADEOUT: FadeOut(); break;
    default:
        LogReport("save slots: state %d has no handler", static_cast<int>(m_nState));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        break;
    }
}

void cSaveSlotScene::Init()
{
    RequestSceneBgm(1);
    LoadPictures({FIX_WINDOW, FIX_ACCESSORY});
    // Four items, one for each state from save to the title; a longer list in
    // the file offers nothing past them.
    m_vEntries = EnabledEntries(SystemData.m_MapMenu, static_cast<size_t>(kMapMenuItems));
    std::erase_if(m_vEntries, [](int32_t n) { return n >= kMapMenuItems; });
    if (m_vEntries.empty()) m_vEntries.push_back(0);
    m_nEntries = static_cast<int32_t>(m_vEntries.size());
    curMenu.Reset();
}

void cSaveSlotScene::DrawSaveMenu()
{
    if (Pixels()) DrawSaveMenuPixels();
    AnimateBlinkColors();
}

void cSaveSlotScene::DrawSaveMenuPixels()
{
    DDFillSurface(&BackBuffer, 16);
    int32_t nLongest = 0;
    for (int32_t n : m_vEntries)
        nLongest = std::max(nLongest, CountMbChars(SystemData.m_MapMenu.At(n).m_Caption.c_str()));
    Fonts[1].DrawWindow(&BackBuffer, kMenuX, kMenuY, (nLongest + 1) * 16, m_nEntries * 16);
    for (int32_t i = 0; i < m_nEntries; ++i)
        Fonts[1].Draw(&BackBuffer, kMenuX + 16, kMenuY + 16 * i,
                      SystemData.m_MapMenu.At(m_vEntries[static_cast<size_t>(i)]).m_Caption.c_str());
    if (SystemData.m_SlotShowTotal && SaveData.m_nTotalScore > 0) {
        const std::string& strText = SystemData.m_Texts.At(4);
        char szDigits[16];
        const int nDigits = std::snprintf(szDigits, sizeof szDigits, "%d", static_cast<int>(SaveData.m_nTotalScore));
        std::string strLine;
        FormatStr(strLine, "%s%d", strText.c_str(), static_cast<int>(SaveData.m_nTotalScore));
        const int32_t w = (CountMbChars(strText.c_str()) + nDigits + 1) * 16;
        Fonts[1].DrawTextWindow(&BackBuffer, 320 - w / 2, kTotalY, w, 16, strLine.c_str(), 0);
    }
}

bool cSaveSlotScene::NoticeCrossesTheMenu(const std::string& strNotice) const
{
    const int32_t nLines = 1 + static_cast<int32_t>(std::count(strNotice.begin(), strNotice.end(), '\n'));
    const int32_t t = Fonts[1].m_nFrameThickness;
    // Rows y to y + h of a window framed t dots wide against the notice's lines.
    auto Crosses = [&](int32_t y, int32_t h) { return y - t < kNoticeY + 16 * nLines && kNoticeY < y + h + t; };
    if (Crosses(kMenuY, m_nEntries * 16)) return true;
    return SystemData.m_SlotShowTotal && SaveData.m_nTotalScore > 0 && Crosses(kTotalY, 16);
}

void cSaveSlotScene::DrawList()
{
    if (Pixels()) {
        DDFillSurface(&BackBuffer, 16);
        DrawSaveSlots(&BackBuffer, kListX, kListY, SaveSlots, m_nTop, m_nVisible);
    }
    AnimateBlinkColors();
}

void cSaveSlotScene::FadeIn()
{
    DrawSaveMenu();
    DrawAccessory(kMenuX, kMenuY, 64, 0, 16);
    if (StepFadeIn()) m_nState = STATE_MENU;
}

void cSaveSlotScene::StateMenu()
{
    cInputState& in = Controller();
    curMenu.MoveGrid(&in.m_wDir, kMenuX, kMenuY, 0, 16, 1, m_nEntries);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (in.m_wButton & 1) {
        PlaySE(1);
        // MoveGrid has just wrapped the row into the entries.
        m_nState = m_vEntries[static_cast<size_t>(curMenu.m_pCur->nRow)] + 2;
        m_nSubState = 0;
        curMenu.Push(0);
        return;
    }
    if (in.m_wButton & 2) {
        PlaySE(2);
        m_nState = STATE_BACK;
        return;
    }
    DrawSaveMenu();
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
}

void cSaveSlotScene::StateSave()
{
    cInputState& in = Controller();
    const int32_t nSlots = static_cast<int32_t>(SaveSlots.size());
    if (m_nSubState == 0) {
        *curMenu.m_pCur = CURSORLEVEL{0, SaveData.m_nSlot, 0, 0};
        ScanSaveSlots(SaveSlots);
        m_nVisible = std::min(nSlots, 10);
        m_nTop = SaveData.m_nSlot;
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        curMenu.MoveList(&in.m_wDir, 1, &m_nTop, kListY, 16, kListX, m_nVisible, nSlots, 1);
        DS_PlayMoveSound(in.m_wDir, 3, 0);
        if (in.m_wButton & 1) {
            PlaySE(1);
            curMenu.Push(0);
            curMenu.m_pCur->nRow = 1; // the confirmation starts on cancel
            m_nSubState = 2;
            return;
        }
        if (in.m_wButton & 2) {
            PlaySE(2);
            curMenu.Pop(1);
            m_nState = STATE_MENU;
            m_nSubState = 0;
            return;
        }
        DrawList();
        DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
        return;
    }
    const int32_t x = SystemData.GetTextMenuX(320, 12, 2, 1);
    curMenu.MoveGrid(&in.m_wDir, x, 400, 0, 16, 1, 2);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (in.m_wButton & 3) {
        if (in.m_wButton & 1) {
            if (curMenu.m_pCur->nRow == 0) {
                PlaySE(5);
                SaveData.m_nSlot = curMenu.m_pPrev->nRow; // the slot list's level, under the confirmation's
                SaveOrReport(SaveData.m_nSlot);
            } else {
                PlaySE(1);
            }
        } else {
            PlaySE(2);
        }
        curMenu.Pop(1);
        m_nSubState = 1;
        return;
    }
    DrawList();
    DrawTexts(400, 12, 2);
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 80, 0, 16);
}

void cSaveSlotScene::StateAutoSave()
{
    cInputState& in = Controller();
    if (m_nSubState == 0) {
        *curMenu.m_pCur = CURSORLEVEL{0, SaveData.m_bAutoSave == 1 ? 0 : 1, 0, 0};
        m_nSubState = SaveData.m_nSlot == -1 ? 2 : 1;
    }
    auto Close = [this] {
        curMenu.Pop(1);
        m_nSubState = 0;
        m_nState = STATE_MENU;
    };
    if (m_nSubState == 2) {
        // No slot yet: the notice that the story must be saved once first.
        if (in.m_wButton & 3) {
            PlaySE(in.m_wButton & 1 ? 1 : 2);
            return Close();
        }
        // Over the menu, or alone on the screen as the to-title question is
        // where it would cross the menu's rows and could not be read.
        if (Pixels()) {
            const std::string& strNotice = SystemData.m_Texts.At(16);
            if (NoticeCrossesTheMenu(strNotice)) DDFillSurface(&BackBuffer, 16);
            else DrawSaveMenuPixels();
            Fonts[1].Draw(&BackBuffer, SystemData.GetTextMenuX(320, 16, 1, 0), kNoticeY, strNotice.c_str());
        }
        AnimateBlinkColors();
        return;
    }
    const int32_t x = SystemData.GetTextMenuX(320, 14, 2, 1);
    curMenu.MoveGrid(&in.m_wDir, x, 224, 0, 16, 1, 2);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (in.m_wButton & 1) {
        PlaySE(1);
        if (curMenu.m_pCur->nRow == 0) {
            // Saved first: the slot keeps the switch as it was until the next save.
            SaveOrReport(SaveData.m_nSlot);
            SaveData.m_bAutoSave = 1;
        } else {
            SaveData.m_bAutoSave = 0;
        }
        return Close();
    }
    if (in.m_wButton & 2) {
        PlaySE(2);
        return Close();
    }
    DrawSaveMenu();
    DrawTexts(224, 14, 2);
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
}

void cSaveSlotScene::StateTitle()
{
    cInputState& in = Controller();
    if (m_nSubState == 0) {
        curMenu.m_pCur->nRow = 1;
        m_nSubState = 1;
    }
    const int32_t x = SystemData.GetTextMenuX(320, 17, 2, 1);
    curMenu.MoveGrid(&in.m_wDir, x, 224, 0, 16, 1, 2);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    const bool bTitle = (in.m_wButton & 1) && curMenu.m_pCur->nRow == 0;
    if (in.m_wButton & 3) {
        PlaySE(in.m_wButton & 1 ? 1 : 2);
        m_nSubState = 0;
        if (bTitle) {
            SceneManager.m_nNextType = SCENE_TITLE;
            m_nState = STATE_FADEOUT;
        } else {
            curMenu.Pop(1);
            m_nState = STATE_MENU;
        }
        return;
    }
    if (Pixels()) DDFillSurface(&BackBuffer, 16);
    DrawTexts(224, 17, 2);
    AnimateBlinkColors();
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
}

void cSaveSlotScene::FadeOut()
{
    if (!StepFadeOut()) return;
    FinishFadeOut();
    // Shown again, the scene starts from its initialisation.
    m_nState = -1;
}
