#include "scenes/ChallengeScene.h"

#include <algorithm>
#include <cstdio>

#include "app/AppInit.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "app/SystemIni.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/PathTable.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "scenes/WorldMapScene.h"
#include "sound/SoundEffect.h"
#include "stagedata/Stage.h"
#include "stagedata/StageLoad.h"
#include "platform/messages.h"

namespace {
constexpr int32_t kChallenge = 1;

bool ChallengeRankingOn() { return SystemData.m_RankRules.At(kChallenge).m_On != 0; }
} // namespace

// Buttons 3 and 4 (the ranking panel, its genre) act once per press, as 1 and 2.
cChallengeScene::cChallengeScene() : cFrontScene(SCENE_CHALLENGE, true) {}

void cChallengeScene::RunState()
{
    switch (m_nState) {
    case STATE_FADEIN: FadeIn(); break;
    case STATE_LIST: StateList(); break;
    case STATE_FADEOUT: FadeOut(); break;
    default:
        LogReport("challenge: state %d has no handler", static_cast<int>(m_nState));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        break;
    }
}

int32_t cChallengeScene::CourseCount()
{
    const int32_t n = SystemData.m_ChallengeAllOpen ? SystemData.m_ChallengeCount : SaveData.m_nChallengeOpen;
    return std::clamp(n, 0, cSaveData::kMaxChallenge);
}

std::string cChallengeScene::CourseFile(int32_t n)
{
    std::string strName;
    FormatStr(strName, "%s%02d-1.%s", GetPath(PATH_CHALLENGE_STAGE), static_cast<int>(n), GetExt(EXT_STAGE));
    return strName;
}

void cChallengeScene::Recount()
{
    m_nCourses = CourseCount();
    m_nVisible = std::min(10, m_nCourses - m_nTop);
}

void cChallengeScene::Init()
{
    RequestSceneBgm(2);
    LoadPictures({FIX_ACCESSORY, FIX_WINDOW});
    curMenu.Reset();
    // Back on the course of the last visit.
    curMenu.m_pCur->nRow = SceneManager.m_anChallengePos[0];
    m_nTop = SceneManager.m_anChallengePos[1];
    Recount();
    SelectCourse(curMenu.m_pCur->nRow + 1);
    CreateOwnSurfaces({{640, 480}}, 1);
    DrawChallengePanel();
    m_nSubState = 0;
}

void cChallengeScene::SelectCourse(int32_t n)
{
    SaveData.SetCurrentStage(CourseFile(n).c_str(), 0, 0, 0);
    if (SceneManager.m_nRanking)
        LoadRanking(RankFile, kChallenge, SaveData);
}

void cChallengeScene::DrawChallengePanel()
{
    DDSURFACEDATA* s = OwnSurface(0);
    if (!s) return;
    s->bLost = 0;
    DDFillSurface(s, 0);
    Fonts[2].DrawWindow(s, 1, 1, 638, 478);
    const std::string& strCaption = SystemData.m_TitleMenu.At(2).m_Caption;
    Fonts[2].Draw(s, 320 - CountMbChars(strCaption.c_str()) * 16, 32, strCaption.c_str());
    if (SystemData.m_ChallengeShowTotal && SaveData.m_nTotalScore > 0) {
        const std::string& strText = SystemData.m_Texts.At(4);
        char szDigits[16];
        const int nDigits = std::snprintf(szDigits, sizeof szDigits, "%d", static_cast<int>(SaveData.m_nTotalScore));
        const int32_t w = (CountMbChars(strText.c_str()) + nDigits + 1) * 16;
        std::string strLine;
        FormatStr(strLine, "%s%d", strText.c_str(), static_cast<int>(SaveData.m_nTotalScore));
        Fonts[1].Draw(s, 320 - w / 2, 88, strLine.c_str());
    }
    if (!SaveData.m_bRankShown && SystemData.m_ChallengeShowHigh) {
        std::string strHigh;
        FormatStr(strHigh, "         %s", SystemData.m_Texts.At(3).c_str());
        Fonts[2].Draw(s, 32, 128, strHigh.c_str());
    }
    const std::string& strWorld = SystemData.m_Texts.At(0);
    const int32_t nWorld = CountMbChars(strWorld.c_str());
    for (int32_t i = 0; i < m_nVisible; ++i) {
        const int32_t y = kListY + kRowPitch * i, c = m_nTop + i;
        std::string strRow;
        FormatStr(strRow, "%s%d", strWorld.c_str(), static_cast<int>(c + 1));
        Fonts[2].Draw(s, 64, y, strRow.c_str());
        const cChallengeRec& rec = SaveData.m_vChallenge.At(c);
        if (rec.m_bCleared) DDBlt(s, (nWorld + 4) * 32, y, 32, 32, &Off_Fixed[FIX_ACCESSORY], 96, 0, 1);
        if (SystemData.m_ChallengeShowHigh) {
            std::string strBest;
            FormatStr(strBest, "%d", static_cast<int>(rec.m_nBest));
            Fonts[2].Draw(s, nWorld * 32 + 192, y, strBest.c_str());
        }
    }
    if (ChallengeRankingOn() && SaveData.m_bRankShown)
        RankFile.DrawList(s, 292, 108, SaveData.m_nRankGenre, -1, kChallenge, SystemIni.English);
}

void cChallengeScene::DrawScreen()
{
    if (DDSURFACEDATA* s = OwnSurface(0)) {
        if (s->bLost) DrawChallengePanel();
        DDFillSurface(&BackBuffer, 16);
        DDBlt(&BackBuffer, 0, 0, 640, 480, s, 0, 0, 1);
    }
    AnimateBlinkColors();
}

void cChallengeScene::FadeIn()
{
    // At 8 bits the panel's colours follow the palette being faded.
    if (g_nColorDepth == 8) DrawChallengePanel();
    DrawScreen();
    if (StepFadeIn()) m_nState = STATE_LIST;
}

void cChallengeScene::StateList()
{
    cInputState& in = Controller();
    Recount();
    curMenu.MoveList(&in.m_wDir, 1, &m_nTop, kListY, kRowPitch, 32, m_nVisible, m_nCourses, 1);
    DS_PlayMoveSound(in.m_wDir, 3, 0);
    if (in.m_wDir & 15) {
        SelectCourse(curMenu.m_pCur->nRow + 1);
        DrawChallengePanel();
    }
    const int32_t nRow = curMenu.m_pCur->nRow;
    if (in.m_wButton & 1) {
        // An empty list still plays course 1 from row 0, as a list of one would.
        const std::string strFile = CourseFile(nRow + 1);
        if (!StartStagePlay(strFile.c_str(), 1, &StageSnapshot, &HeroDef)) {
            PlaySE(3);
            ShowStageUnreadable();
            return;
        }
        PlaySE(1);
        SaveData.SetCurrentStage(Stage.m_strFileName.c_str(), 0, 0, 0);
        SaveData.m_nStageNo = nRow + 1;
        SaveData.m_nStageSeq = 1;
        if (SystemData.m_InfiniteLives.At(kChallenge)) {
            SaveData.m_nLivesShown = SaveData.m_nLives = cSaveData::kUnlimitedLives;
        } else {
            SaveData.m_nLivesShown = SystemData.m_StartLives.At(kChallenge);
            SaveData.m_nLives = SaveData.m_nLivesShown - 1;
        }
        SaveData.m_bNumbered = 1;
        SceneManager.m_anChallengePos[0] = nRow;
        SceneManager.m_anChallengePos[1] = m_nTop;
        SceneManager.m_nNextType = SCENE_PLAY;
        SceneManager.m_nPrevType = SCENE_CHALLENGE;
        m_nState = STATE_FADEOUT;
        return;
    }
    if (in.m_wButton & 2) {
        PlaySE(2);
        SceneManager.m_nNextType = SCENE_TITLE;
        SceneManager.m_nPrevType = SCENE_CHALLENGE;
        m_nState = STATE_FADEOUT;
        return;
    }
    if (in.m_wButton & 4) {
        if (ChallengeRankingOn()) {
            PlaySE(6);
            SaveData.m_bRankShown = !SaveData.m_bRankShown;
            DrawChallengePanel();
        } else {
            // Not redrawn: the panel changes with the next redraw.
            SaveData.m_bRankShown = 0;
        }
    }
    if ((in.m_wButton & 8) && ChallengeRankingOn() && SystemData.CountRankGenres(kChallenge) >= 2) {
        PlaySE(6);
        SaveData.StepRankGenre(kChallenge, 1);
        DrawChallengePanel();
    }
    DrawScreen();
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 0, 0, 32);
}

void cChallengeScene::FadeOut()
{
    if (!StepFadeOut()) return;
    FinishFadeOut();
}
