// End of play: the play added to the running totals, extra lives, the ranking
// places, the result screen (state 4) with the ranking registration and its
// list, and the choice of what follows (the next numbered stage, the world
// map, the challenge list, the title or the same stage again).
#include "play/PlayScene.h"

#include <algorithm>

#include "app/AppInit.h"
#include "app/GameLoop.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Transition.h"
#include "objects/Hero.h"
#include "app/SceneManager.h"
#include "play/Replay.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/PathTable.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/WorldMap.h"
#include "stagedata/StageLoad.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

constexpr int kVkF3 = 0x72;
constexpr int32_t kUnlimitedLives = 999999;
constexpr int32_t kMaxLives = 99;
constexpr int32_t kExtraLifeFrames = 30;
constexpr int32_t kResultFrames = 199; // the result screen takes the decide button after this count
constexpr int32_t kRankListX = 184;
constexpr int32_t kRankListY = 64;
constexpr uint16_t kButtonDecide = 1;
constexpr uint16_t kButtonGenre = 8; // button 4

// The game mode ranks genre g.
int32_t ModeRanksGenre(int32_t nGameMode, int32_t g) { return SystemData.m_RankRules.At(nGameMode).m_Genres.At(g) ? 1 : 0; }

int32_t Add(int32_t a, int32_t b) { return WrapInt32(int64_t{a} + b); }

} // namespace

int32_t CountExtraLives(int32_t nOld, int32_t nNew, int32_t nStep)
{
    if (nStep == 0) return 0;
    // In 64 bits: INT32_MIN / -1 has no 32-bit result.
    const int64_t k = int64_t{nNew} / nStep - int64_t{nOld} / nStep;
    if (k <= 0) return 0;
    return k > INT32_MAX ? INT32_MAX : static_cast<int32_t>(k);
}

// ---------------------------------------------------------------------------
// The end of play and the totals

void cPlayScene::EndOfPlay()
{
    PlaySE(14);
    m_nOutcome = m_World.m_nEndRequest == 1 ? OUTCOME_CLEAR : OUTCOME_END;
    m_nState = STATE_RESULT;
    AddPlayTotals();
    m_bRegistered = 0;
    m_bPlaceReached = 0;
    m_RankPlaces.assign(cRankFile::kGenres, -1);
    m_RankScores.resize(cRankFile::kGenres, 0);
    // Rankings are computed at the last stage of a numbered course and for single stages.
    if (!g_bStageAtStart && (!SceneManager.m_nRanking || !IsCourseEnd(m_World.m_nNextStageNo))) return;
    const cSaveData& s = SaveData;
    const int32_t anValue[cRankFile::kGenres] = {s.m_nGameScore, s.m_nSumTimeLeft, s.m_nSumPlayTime, s.m_nSumHp,
                                                 s.m_nSumSp};
    for (int32_t g = 0; g < cRankFile::kGenres; ++g) m_RankScores[static_cast<size_t>(g)] = anValue[g];
    if (bTestPlay) return;
    const int32_t nGameMode = SceneManager.m_nGameMode;
    for (int32_t g = 0; g < cRankFile::kGenres; ++g) {
        if (!ModeRanksGenre(nGameMode, g) || !Stage.m_vResultItem.At(g)) continue;
        const int32_t nPlace = FindRankPos(RankFile.List(g), anValue[g]);
        m_RankPlaces[static_cast<size_t>(g)] = nPlace;
        if (nPlace != -1) m_bPlaceReached = 1;
    }
}

void cPlayScene::AddPlayTotals()
{
    cSaveData& s = SaveData;
    const int32_t nOldTotal = s.m_nGameScore;
    s.m_nGameScore = Add(s.m_nGameScore, s.m_nScore);
    if (!m_World.m_bNoTimeLimit) s.m_nSumTimeLeft = Add(s.m_nSumTimeLeft, m_World.TimeLeftShown());
    s.m_nSumPlayTime = Add(s.m_nSumPlayTime, m_World.m_nPlayTime);
    if (const cHero* pHero = m_World.PlayerHero()) {
        s.m_nSumHp = Add(s.m_nSumHp, pHero->m_nHp);
        s.m_nSumSp = Add(s.m_nSumSp, pHero->m_nSp);
    }

    if (s.m_nLives == kUnlimitedLives || !SystemData.m_ExtraLifeOn) return;
    const int32_t k = CountExtraLives(nOldTotal, s.m_nGameScore, SystemData.m_ExtraLifeScore);
    for (int32_t i = 0; i < k; ++i) {
        // A count already above the cap (start lives of 150) is not cut down to it.
        if (s.m_nLives < kMaxLives) ++s.m_nLives;
        PlaySE(15);
        ShowExtraLifeNotice();
        if (m_bExitRequest) {
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            break;
        }
        while (!bActive && !platform::IsQuitPosted()) platform::Sleep(1);
    }
}

// The extra-life icon over the hero for 30 frames, the stage held meanwhile.
void cPlayScene::ShowExtraLifeNotice()
{
    cMessageSetup setup;
    setup.m_nKind = 3;
    setup.m_nPlacement = 1; // above its character
    setup.m_nDisplayMode = 2;
    setup.m_nDisplayTime = kExtraLifeFrames;
    if (const cHero* pHero = m_World.PlayerHero()) setup.m_nCharaId = pHero->m_nId;
    const int32_t hWin = ShowMessage(setup, 0, 0);
    m_World.m_Wait.Set(4, 0, kExtraLifeFrames, 0);
    RunHoldLoop();
    if (hWin) CloseMessage(hWin);
}

// ---------------------------------------------------------------------------
// The result screen (state 4)

void cPlayScene::StateResult()
{
    const int32_t bSkip = Stage.m_bNoResultPanel;
    const int32_t nMode = OptionData.RankModeInUse();
    const bool bAskKey = nMode == 0 || nMode == 1;
    if (!bSkip) {
        if (CheckPauseKey()) {
            m_nSubState = 0;
            m_nState = STATE_PAUSE;
            return;
        }
        if (PollReplayKeys()) return; // a replay was saved: this frame is over
        if (bAskKey && platform::IsKeyHeld(kVkF3)) RegisterRanking();
    }
    if (m_nSubState == 0) {
        m_nReadyCount = 0;
        m_nSubState = 1;
    }

    bool bLeave = false;
    if (!bSkip) {
        if ((vController.At(0).m_wButton & kButtonDecide) && m_nReadyCount > kResultFrames) {
            if (!bAskKey && m_bPlaceReached) RegisterRanking();
            else PlaySE(1);
            bLeave = true;
        }
    } else if (m_nReadyCount > kResultFrames) {
        bLeave = true;
    }
    if (bLeave) {
        SceneManager.m_nNextType = DecideAfterPlay();
        m_nReadyCount = 0;
        m_nSubState = 0;
        m_nState = STATE_FADEOUT;
        return;
    }

    const bool bPixels = PlayDrawsPixels();
    // Only the registration hint redraws the play screen (its caption line
    // would sit where the hint goes); every other caption goes over the last frame.
    if (!bSkip && !m_bRegistered && m_bPlaceReached && bAskKey) {
        DrawPlayScreen(0, 1, 0, 0);
        const std::string strHint = SystemData.m_Texts.At(28);
        if (bPixels) {
            Fonts[1].Draw(&BackBuffer, 320 - CountMbChars(strHint.c_str()) * 16 / 2, 456, strHint.c_str());
        }
    }
    if (!Stage.m_bClearPicture) {
        m_nReadyCount = 200;
    } else {
        // The counter grows by 4 a frame; on a screen left open for months it
        // stops short of the sign bit, where it would read as below 100 again.
        if (m_nReadyCount <= INT32_MAX - 4) m_nReadyCount += 4;
        if (bPixels) {
            DDSURFACEDATA* pWord = &Off_Fixed[FIX_WORD];
            if (m_nReadyCount < 100)
                DDBlindsBlt(&BackBuffer, 256, 192, 128, 32, 4, 100 - m_nReadyCount, pWord, 0, 64, 1, 0);
            else
                DDBlt(&BackBuffer, 256, 192, 128, 32, pWord, 0, 64, 1);
        }
    }
    if (m_nReadyCount > kResultFrames && SceneManager.m_nRanking && !bSkip) {
        int32_t anPlaces[cRankFile::kGenres];
        for (int32_t g = 0; g < cRankFile::kGenres; ++g) anPlaces[g] = m_RankPlaces.At(g);
        // Laid out with or without pixels: the panel's reads of the lists are the same.
        tPanelOps vOps;
        LayoutResultPanel(vOps, 336, 224, anPlaces, SceneManager.m_nGameMode, g_bStageAtStart);
        if (bPixels) DrawPanelOps(&BackBuffer, vOps);
    }
}

// ---------------------------------------------------------------------------
// Ranking registration

void cPlayScene::RegisterRanking()
{
    if (!SceneManager.m_nRanking || !m_bPlaceReached || m_bRegistered) return;
    const int32_t nMode = OptionData.RankModeInUse();
    std::string strName;
    if (nMode == 1 || nMode == 3) {
        strName = OptionData.m_strRankName;
    } else {
        // The window thread runs the name-entry dialog on m_strRankName.
        m_strRankName = SaveData.m_strRankName;
        RequestDialog(UM_NAME_ENTRY);
        SaveData.m_strRankName = m_strRankName;
        strName = m_strRankName;
    }
    PlaySE(16);
    for (int32_t g = 0; g < cRankFile::kGenres; ++g)
        if (m_RankPlaces.At(g) != -1) InsertRankEntry(RankFile.List(g), strName, m_RankScores.At(g));
    // A failed write leaves the old file whole (it is replaced only once the new one is complete).
    if (!SaveRanking(RankFile, SceneManager.m_nGameMode, SaveData))
        LogReport("ranking: the results of \"%s\" could not be saved; the ranking file is unchanged",
                  SaveData.m_strStage.c_str());
    m_bRegistered = 1;
    RunRankingLoop();
}

// The ranking list of this stage until the decide button; button 4 steps
// through the genres the game mode ranks. Nested in the result state on the
// game thread: the stage stands, a close ends it at once.
void cPlayScene::RunRankingLoop()
{
    if (m_bExitRequest) return;
    const int32_t nGameMode = SceneManager.m_nGameMode;
    SaveData.StepRankGenre(nGameMode, 0);
    cInputState& in = vController.At(0);
    // The decide press that led here (modes 2 and 3) does not close the list at once.
    if (in.m_wButton & kButtonDecide) in.m_bOneShotLatch = 1;
    ++m_nHoldDepth;
    for (;;) {
        const tHoldFrame frame = BeginHoldFrame();
        if (frame == tHoldFrame::Stop) break;
        if (frame == tHoldFrame::Skip) continue;
        UpdateControllerInput();
        in.OneShotButtons(0);
        in.RepeatDirections();
        if (in.m_wButton & kButtonDecide) {
            PlaySE(1);
            break;
        }
        if ((in.m_wButton & kButtonGenre) && SystemData.CountRankGenres(nGameMode) > 1) {
            PlaySE(6);
            SaveData.StepRankGenre(nGameMode, 1);
        }
        DrawPlayScreen(0, 1, 0, 1);
        const int32_t nGenre = SaveData.m_nRankGenre;
        tPanelOps vOps;
        LayoutRanking(vOps, RankFile.List(nGenre), kRankListX, kRankListY, nGenre, m_RankPlaces.At(nGenre), nGameMode,
                      SystemIni.English);
        if (PlayDrawsPixels()) DrawPanelOps(&BackBuffer, vOps);
        PresentFrame();
    }
    --m_nHoldDepth;
}

// ---------------------------------------------------------------------------
// What follows the play

int32_t cPlayScene::MakeNextStageName(std::string& out, int32_t n)
{
    out.clear();
    if (!SaveData.m_bNumbered || n == 0) return 0;
    const char* szExt = GetExt(EXT_STAGE);
    std::string strName;
    if (!m_World.m_strNextStage.empty()) {
        // The stage-clear command stored the file with a "." appended.
        const std::string& strNext = m_World.m_strNextStage;
        FormatStr(strName, "%s.%s", strNext.substr(0, strNext.size() - 1).c_str(), szExt);
    } else {
        const std::string& strStage = SaveData.m_strStage;
        const std::string strBase = strStage.empty() ? strStage : strStage.substr(0, strStage.size() - 1);
        FormatStr(strName, "%s-%d.%s", strBase.c_str(), static_cast<int>(n), szExt);
    }
    if (!FindNewestVersionFileStr(out, strName, szExt)) {
        out.clear();
        return 0;
    }
    return 1;
}

int32_t cPlayScene::IsCourseEnd(int32_t n)
{
    std::string strName;
    return MakeNextStageName(strName, n) ? 0 : 1;
}

int32_t cPlayScene::DecideAfterPlay()
{
    cSaveData& s = SaveData;
    if (Stage.m_bCarryStatus) {
        for (size_t i = 0; i < m_World.m_Heroes.Size(); ++i) {
            const cHero* p = m_World.m_Heroes[i];
            if (!p) continue;
            s.StoreCarryOver(static_cast<int32_t>(i), p->m_Def, p->m_nHp, p->m_nSp, p->m_Effect.m_nNumber,
                             p->m_Effect.m_nMode, static_cast<int8_t>(p->m_Effect.m_bLoop), m_World.m_nTimeLeft,
                             s.m_nLives, s.m_nBgm);
        }
    }
    // The number of the stage file within its numbered course; the next file
    // of the course is looked for under the number the stage-clear command named.
    const int32_t n = m_World.m_nNextStageNo;
    const int32_t nOldSeq = s.m_nStageSeq;
    auto StartNext = [&]() {
        std::string strName;
        return MakeNextStageName(strName, n) && StartStagePlay(strName.c_str(), 1, &StageSnapshot, &HeroDef);
    };

    switch (SceneManager.m_nTitleChoice) {
    case 0:
    case 1: {
        if (s.m_bNumbered && n != 0) {
            s.m_nStageSeq = n;
            if (StartNext()) {
                ResetReplays();
                return SCENE_PLAY;
            }
        }
        s.m_vStageClear.At(s.m_nStageNo) = 1;
        s.UpdateBestScore(s.m_strStage, s.m_strRankKey, s.m_bCourse, s.m_nCourse, s.m_nCoursePart, s.m_nGameScore);
        const int32_t nRule = s.m_pMapNode ? s.m_pMapNode->m_AfterClear : 0;
        if (nRule == 2) {
            if (curMenu.m_pCur) curMenu.m_pCur->nRow = SceneManager.m_nTitleChoice;
            return SCENE_TITLE;
        }
        if (nRule == 1) s.ResetProgress();
        s.m_nStageSeq = nOldSeq;
        return SCENE_WORLDMAP;
    }
    case 2: {
        if (s.m_bNumbered && n != 0) {
            s.m_nStageSeq = n;
            if (StartNext()) {
                ResetReplays();
                return SCENE_PLAY;
            }
        }
        cChallengeRec& rec = s.m_vChallenge.At(s.m_nStageNo - 1);
        rec.m_bCleared = 1;
        if (rec.m_nBest < s.m_nGameScore) {
            s.m_nTotalScore = WrapInt32(int64_t{s.m_nTotalScore} + (int64_t{s.m_nGameScore} - rec.m_nBest));
            rec.m_nBest = s.m_nGameScore;
        }
        if (s.m_nChallengeOpen <= s.m_nStageNo)
            s.m_nChallengeOpen = std::min(Add(s.m_nStageNo, 1), SystemData.m_ChallengeCount);
        if (!s.SaveChallenge()) LogReport("challenge: the progress could not be saved; the file is unchanged");
        s.m_nStageSeq = nOldSeq;
        return SCENE_CHALLENGE;
    }
    case 3:
        if (!s.m_bNumbered || g_bStageAtStart) {
            s.m_bNextPos = 0;
            return SCENE_PLAY; // FadeOut starts the same stage file again
        }
        s.m_nStageSeq = n;
        if (n != 0 && StartNext()) {
            ResetReplays();
            return SCENE_PLAY;
        }
        s.m_nStageSeq = nOldSeq;
        return SCENE_TITLE;
    case 4:
        SaveData.RestoreStageStart(1, SceneManager.m_nGameMode, g_bStageAtStart);
        return SCENE_PLAY;
    default: return SCENE_CHALLENGE;
    }
}
