#include "scenes/OptionScene.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "app/AppInit.h"
#include "app/AppHooks.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/SystemData.h"
#include "sound/Bgm.h"
#include "sound/SoundEffect.h"
#include "platform/messages.h"

cOptionScene::cOptionScene() : cFrontScene(SCENE_OPTION) {}

void cOptionScene::RunState()
{
    switch (m_nState) {
    case STATE_FADEIN: FadeIn(); break;
    case STATE_MENU: StateMenu(); break;
    case STATE_FADEOUT: FadeOut(); break;
    default:
        LogReport("options: state %d has no handler", static_cast<int>(m_nState));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        break;
    }
}

void cOptionScene::Init()
{
    RequestSceneBgm(3);
    LoadPictures({FIX_ACCESSORY, FIX_WINDOW});
    curMenu.Reset();
    m_vEntries = EnabledEntries(SystemData.m_OptionMenu, SystemData.m_OptionMenu.size());
    m_nEntries = static_cast<int32_t>(m_vEntries.size());
    CreateOwnSurfaces({{640, 480}}, 0);
    DrawOptionSurface();
    m_nSubState = 0;
}

void cOptionScene::DrawOptionSurface()
{
    DDSURFACEDATA* s = OwnSurface(0);
    if (!s) return;
    s->bLost = 0;
    DDFillSurface(s, 0);
    Fonts[2].DrawWindow(s, 1, 1, 638, 478);
    const std::string& strTitle = SystemData.m_TitleMenu.At(5).m_Caption;
    Fonts[2].Draw(s, 320 - CountMbChars(strTitle.c_str()) * 16, 32, strTitle.c_str());
    for (int32_t i = 0; i < m_nEntries; ++i) {
        const int32_t nItem = m_vEntries[static_cast<size_t>(i)];
        const int32_t y = kMenuY + 16 * i;
        Fonts[1].Draw(s, 64, y, SystemData.m_OptionMenu.At(nItem).m_Caption.c_str());
        std::string strValue;
        switch (nItem) {
        case ITEM_PALETTE: FormatNumber(strValue, OptionData.PaletteInUse(), 0, 0, 0); break;
        case ITEM_MUSIC: strValue = OptionData.MusicInUse() ? "ON" : "OFF"; break;
        case ITEM_VOLUME: FormatNumber(strValue, OptionData.VolumeInUse(), 0, 0, 0); break;
        case ITEM_RANK_MODE: strValue = SystemData.m_RankModeNames.At(OptionData.RankModeInUse()); break;
        case ITEM_RANK_NAME: strValue = OptionData.m_strRankName; break;
        default: break;
        }
        if (nItem == ITEM_RANK_NAME && SystemData.m_FontSwitch) {
            // The name is drawn as typed, not through the project's glyph pictures.
            Fonts[1].bGlyph = 0;
            Fonts[1].Draw(s, 208, y, strValue.c_str());
            Fonts[1].bGlyph = 1;
        } else if (!strValue.empty()) {
            Fonts[1].Draw(s, 208, y, strValue.c_str());
        }
    }
}

void cOptionScene::DrawScreen()
{
    if (DDSURFACEDATA* s = OwnSurface(0)) {
        if (s->bLost) DrawOptionSurface();
        DDBlt(&BackBuffer, 0, 0, 640, 480, s, 0, 0, 0);
    }
    AnimateBlinkColors();
}

void cOptionScene::ApplyOption(int32_t nItem)
{
    if (nItem == ITEM_PALETTE) {
        LoadPaletteVariant(OptionData.PaletteInUse());
    } else if (nItem == ITEM_VOLUME) {
        const int32_t nLevel = GetVolumeOfStep(OptionData.m_nVolume);
        if (cCheckedVector<DSSOUNDDATA>* pSounds = DS_GetSounds())
            for (DSSOUNDDATA& sound : *pSounds) DS_SetVolume(sound, 0, nLevel, false);
    }
}

void cOptionScene::FadeIn()
{
    // At 8 bits the menu's colours follow the palette being faded.
    if (g_nColorDepth == 8) DrawOptionSurface();
    DrawScreen();
    if (StepFadeIn()) m_nState = STATE_MENU;
}

void cOptionScene::StateMenu()
{
    cInputState& in = Controller();
    if (m_nSubState == 0) {
        *curMenu.m_pCur = CURSORLEVEL{0, 0, 0, 0};
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        curMenu.MoveGrid(&in.m_wDir, kMenuX, kMenuY, 0, 16, 1, m_nEntries);
        DS_PlayMoveSound(in.m_wDir, 2, 0);
        if (in.m_wButton & 2) {
            PlaySE(2);
            SceneManager.m_nNextType = SCENE_TITLE;
            m_nSubState = 0;
            m_nState = STATE_FADEOUT;
            return;
        }
        if (in.m_wButton & 1) {
            PlaySE(1);
            const int32_t nRow = std::clamp(curMenu.m_pCur->nRow, 0, m_nEntries - 1);
            m_nItem = m_vEntries[static_cast<size_t>(nRow)];
            static const struct {
                int32_t* pValue;
                int32_t nMax;
            } kValues[4] = {{&OptionData.m_nPalette, cOptionData::kPaletteTop},
                            {&OptionData.m_bMusic, cOptionData::kMusicTop},
                            {&OptionData.m_nVolume, cOptionData::kVolumeTop},
                            {&OptionData.m_nRankMode, cOptionData::kRankModeTop}};
            if (m_nItem >= ITEM_PALETTE && m_nItem <= ITEM_RANK_MODE) {
                m_pValue = kValues[m_nItem].pValue;
                m_nMax = kValues[m_nItem].nMax;
                m_nBefore = *m_pValue;
                curMenu.Push(0);
                m_nSubState = 2;
            } else if (m_nItem == ITEM_RANK_NAME) {
                RequestDialog(UM_NAME_ENTRY);
                DrawOptionSurface();
            } else if (m_nItem == ITEM_BACK) {
                SceneManager.m_nNextType = SCENE_TITLE;
                m_nState = STATE_FADEOUT;
            }
            return;
        }
        DrawScreen();
        DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
        return;
    }

    // Editing a value: up adds 1, then down takes 1, each wrapping at both
    // ends and applied (both held: up and back down again).
    for (const auto& [wDir, nStep] : {std::pair<uint16_t, int32_t>{kDirUp, 1}, {kDirDown, -1}}) {
        if (!(in.m_wDir & wDir)) continue;
        // The value steps as it stands, one the file held out of range too:
        // the sum in 32 bits, wrapping, then wrapped into 0..max
        // (above it to 0, below 0 to the top).
        *m_pValue = StepOptionValue(WrapInt32(int64_t{*m_pValue} + nStep), 0, m_nMax);
        ApplyOption(m_nItem);
        DrawOptionSurface();
    }
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    if (in.m_wButton & 1) {
        PlaySE(1);
        curMenu.Pop(1);
        m_nSubState = 1;
        return;
    }
    if (in.m_wButton & 2) {
        PlaySE(2);
        *m_pValue = m_nBefore;
        ApplyOption(m_nItem);
        curMenu.Pop(1);
        m_nSubState = 1;
        DrawOptionSurface();
        return;
    }
    DrawScreen();
    // The edit cursor on the item being edited, a second pointer before its value.
    const CURSORLEVEL* pItem = curMenu.m_pPrev ? curMenu.m_pPrev : curMenu.m_pCur;
    DrawAccessory(pItem->nX, pItem->nY, 80, 0, 16);
    DrawAccessory(192, pItem->nY, 64, 0, 16);
}

void cOptionScene::FadeOut()
{
    if (!StepFadeOut()) return;
    // The music switch takes effect on leaving: off stops the manager, on
    // starts it again; either way the next request plays its tune.
    if (Music.IsInit() && !OptionData.MusicInUse()) {
        Music.Release();
        SceneManager.ForgetBgm();
    } else if (!Music.IsInit() && OptionData.MusicInUse()) {
        Music.Release();
        if (AppHooks.InitMusic) AppHooks.InitMusic();
        else LogReport("options: not connected: the music manager cannot be started");
        SceneManager.ForgetBgm();
    }
    // Written every time the scene is left, changed or not.
    if (!SaveOptions(OptionData)) LogReport("options: %s cannot be written", "user_data\\Option.dat");
    FinishFadeOut();
}
