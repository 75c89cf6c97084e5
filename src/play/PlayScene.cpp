#include "play/PlayScene.h"

#include <cmath>
#include <exception>

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/AppServices.h"
#include "app/GameLoop.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "base/StateHash.h"
#include "flow/CondEngine.h"
#include "flow/FlowInterp.h"
#include "gfx/Blit.h"
#include "gfx/Fade.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "gfx/Shape.h"
#include "gfx/Surface.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/ProjectLink.h"
#include "app/SceneManager.h"
#include "project/RankFile.h"
#include "play/StageResources.h"
#include "objects/CharaDraw.h"
#include "app/SystemIni.h"
#include "play/Replay.h"
#include "project/SaveData.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "stagedata/StageLoad.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

constexpr int kVkSpace = 0x20;

bool g_bPixelsOn = true;

// The fixed surfaces that belong to play: blocks, characters and their mirrors,
// shots, items, marks, windows, the status bar, the accessory and word
// pictures, the eight backgrounds and the work surfaces. The palette, title,
// glyph and world-map pictures stay with start-up and the front end.
std::vector<int32_t> PlaySurfaceEntries()
{
    std::vector<int32_t> v;
    for (int32_t i = FIX_BLOCK; i <= FIX_STATUS_WINDOW; ++i) v.push_back(i);
    v.push_back(FIX_ACCESSORY);
    v.push_back(FIX_WORD);
    for (int32_t i = FIX_LAYER1; i < kFixedSurfaces; ++i) v.push_back(i);
    return v;
}

std::vector<int32_t> BackgroundEntries()
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < 8; ++i) v.push_back(FIX_LAYER1 + i);
    return v;
}

} // namespace

bool PlayDrawsPixels() { return g_bPixelsOn && GraphicsReady(); }
void SetPlayPixels(bool bOn) { g_bPixelsOn = bOn; }

cPlayScene* CurrentPlayScene() { return dynamic_cast<cPlayScene*>(lpPlayScene); }

void InstallPlayHooks()
{
    AppHooks.AbortPlay = [] {
        if (cPlayScene* p = CurrentPlayScene()) p->m_bExitRequest = 1;
    };
    AppHooks.GetStageFrameRate = [] { return Stage.m_nFrameRate; };
    InstallEffectSetUp();
    // The name-entry dialog of a ranking registration edits the scene's name buffer.
    AppHooks.GetPlayRankName = []() -> std::string* {
        cPlayScene* p = CurrentPlayScene();
        return p ? &p->m_strRankName : nullptr;
    };
    InstallReplayHooks();
}

// ---------------------------------------------------------------------------

cPlayScene::cPlayScene()
    : m_World(&BlockMap), m_RankPlaces(5, -1), m_RankScores(5, 0)
{
    m_aHandlers[STATE_FADEIN] = &cPlayScene::FadeIn;
    m_aHandlers[STATE_READY] = &cPlayScene::StateReady;
    m_aHandlers[STATE_PLAY] = &cPlayScene::StatePlay;
    m_aHandlers[STATE_PAUSE] = &cPlayScene::StatePause;
    m_aHandlers[STATE_RESULT] = &cPlayScene::StateResult;
    m_aHandlers[STATE_CONTINUE] = &cPlayScene::StateContinue;
    m_aHandlers[STATE_GAMEOVER] = &cPlayScene::StateGameOver;
    m_aHandlers[STATE_FADEOUT] = &cPlayScene::FadeOut;
    m_World.m_pStage = &Stage;
    m_World.m_pServices = this;
    // Characters reach the flow interpreter through the world.
    InstallFlowEngine(m_World);
    SetBlockServices(this);
    SaveData.m_nBgm = 0;
}

cPlayScene::~cPlayScene()
{
    // The objects go first, while the services they may call still stand.
    m_World.ClearObjects();
    m_World.m_pServices = &NullPlayServices();
    if (GetBlockServices() == this) SetBlockServices(nullptr);
    m_Pictures.ReleasePictures();
    m_Messages.Clear();
    if (GraphicsReady()) {
        for (int32_t i : PlaySurfaceEntries()) DDReleaseSurface(&Off_Fixed[i]);
        ReleaseStageResources();
    }
}

void cPlayScene::Run()
{
    if (m_nState == STATE_INIT) {
        try {
            Init();
        } catch (const char* szText) {
            LogFatal("%s", szText ? szText : "");
        } catch (const std::exception& e) {
            LogFatal("%s", e.what());
        }
        m_nState = STATE_FADEIN;
    }
    if (m_nState < STATE_FADEIN || m_nState > STATE_FADEOUT) {
        LogReport("play scene: state %d has no handler", static_cast<int>(m_nState));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        return;
    }
    (this->*m_aHandlers[m_nState])();
}

void cPlayScene::Init()
{
    m_RankPlaces.resize(5, 0);
    m_RankScores.resize(5, 0);
    const bool bAfterPlay = SceneManager.m_nPrevType == SCENE_PLAY;

    // The stage's own background pictures go into the eight layer descriptors.
    for (int32_t i = 0; i < 8; ++i) {
        cSurfaceDesc& desc = Desc_Fixed[FIX_LAYER1 + i];
        std::string strName;
        if (i < static_cast<int32_t>(Stage.m_vLayer.size())) {
            strName = Stage.m_vLayer[i].m_strPicture;
            if (!strName.empty() && GraphicsReady()) {
                int bTooBig = 0;
                DDCheckBitmapSize(&bTooBig, strName.c_str(), 640, 480);
            }
        }
        std::snprintf(desc.szFile, sizeof desc.szFile, "%s", strName.c_str());
    }

    SelectSheetSurfaces(SystemIni.DD_VideoStretch);
    if (GraphicsReady()) {
        std::vector<int32_t> vEntries = bAfterPlay ? BackgroundEntries() : PlaySurfaceEntries();
        if (!DDLoadSurfaces(Off_Fixed, vEntries.data(), static_cast<int32_t>(vEntries.size()))) {
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            return;
        }
    }
    if (!bAfterPlay) {
        if (GraphicsReady()) {
            RelayShotCells();
            LoadStageCharaSheets();
            LoadStageSwordSheets();
            LoadStageEffectSheets();
        }
        StartNewPlay();
        // A replay's record holds the lives in play, its first life already taken.
        if (!ReplayPlayback()) UseLife();
    }
    SetStage(bAfterPlay ? 1 : 0, 1);
    curMenu.Reset();
    m_nSubState = 0;
}

void cPlayScene::RelayShotCells()
{
    DDSURFACEDATA* apWork[2] = {&Off_Fixed[FIX_SHOT_WORK], &Off_Fixed[FIX_SHOT_MIRROR_WORK]};
    DDSURFACEDATA* apSheet[2] = {&Off_Fixed[FIX_SHOT], &Off_Fixed[FIX_SHOT_MIRROR]};
    for (int k = 0; k < 2; ++k) {
        DDFillSurface(apWork[k], 0);
        for (int32_t r = 0; r < 30; ++r) {
            const int32_t y = 8 + 32 * r;
            for (int32_t c = 0; c < 4; ++c) {
                DDBlt(apWork[k], 8 + 64 * c, y, 16, 16, apSheet[k], 32 * c, 16 * r, 0);
                DDBlt(apWork[k], 40 + 64 * c, y, 16, 16, apSheet[k], 32 * c + 16, 16 * r, 0);
            }
        }
    }
}

void cPlayScene::StartNewPlay()
{
    const int32_t bReplay = ReplayPlayback();
    if (!bReplay) SaveData.ApplyEntryVariable();
    SaveData.ResetForNewPlay(bReplay);
    m_World.m_ScrollX.m_dPos = 0.0;
    m_World.m_ScrollY.m_dPos = 0.0;
    m_nSubState = 0;
    m_nReadyCount = 0;
    m_nReadyCount2 = 0;
    m_bHoldButtons = 0;
    m_World.m_nTimeLeft = 0;
    m_bRegistered = 0;
    m_Messages.Clear();
    ReleaseMessageSurfaces();
    if (!bReplay) ResetReplays();
    if (g_bStageAtStart) SaveData.m_nStageSeq = 1;
    if (SceneManager.m_nRanking) LoadRanking(RankFile, SceneManager.m_nGameMode, SaveData);
}

int32_t cPlayScene::StepFade(int32_t bIn) { return StepSceneFade(bIn, PlayDrawsPixels(), m_dFadeAngle); }

void cPlayScene::FadeIn()
{
    DrawPlayScreen(0, 1, 0, 1);
    if (StepFade(1)) m_nState = STATE_READY;
}

void cPlayScene::StateReady()
{
    DrawPlayScreen(0, 1, 0, 1);
    DDSURFACEDATA* pWord = &Off_Fixed[FIX_WORD];
    const bool bPixels = PlayDrawsPixels();
    if (!(bTestPlay && g_bStageAtStart)) {
        if (ReplayPlayback()) {
            if (++m_nReadyCount < kReadyFrames) {
                if (bPixels) DDBlt(&BackBuffer, 256, 224, 128, 32, pWord, 0, 32, 1);
                return;
            }
        } else if (Stage.m_bReady1) {
            if (++m_nReadyCount < kReadyFrames) {
                if (bPixels) {
                    DDBlt(&BackBuffer, 256, 224, 128, 32, pWord, 0, 0, 1);
                    DDDrawNumber(&BackBuffer, 384, 224, 32, 32, pWord, 0, 128, 1, SaveData.m_nStageSeq, 1, 0);
                }
                return;
            }
        }
        // The start caption follows the replay caption as it follows the stage's.
        if (Stage.m_bReady2) {
            if (++m_nReadyCount2 < kReadyFrames) {
                if (bPixels) DDBlt(&BackBuffer, 280, 224, 80, 32, pWord, 160, 0, 1);
                return;
            }
        }
    }
    if (cHero* pHero = m_World.PlayerHero()) pHero->m_Anim.SetSequence(DefFlyMode(pHero->m_Def) ? 2 : 0, 1);
    m_nReadyCount = 0;
    m_nState = STATE_PLAY;
}

int32_t cPlayScene::CheckPauseKey()
{
    if (!platform::IsKeyHeld(kVkSpace)) return 0;
    PlaySE(4);
    m_nSavedState = m_nState;
    m_nSavedSubState = m_nSubState;
    return 1;
}

void cPlayScene::FadeOut()
{
    if (!StepFade(0)) return;
    if (PlayDrawsPixels()) DDFillSurface(&BackBuffer, 16);
    if ((SceneManager.m_nTitleChoice == 3 && !SaveData.m_bNumbered) || g_bStageAtStart) {
        SaveData.m_bNumbered = 0;
        // The front end starts the stage file (it resets the game's progress for it).
        int32_t bStarted = 0;
        if (!AppHooks.StartFreeStage) ReportMissing("front end: starting the next free stage");
        else bStarted = AppHooks.StartFreeStage(Stage.m_strFileName.c_str());
        if (!bStarted) platform::PostMainWindowMessage(platform::WM_CLOSE);
    }
    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nCurrentType = SceneManager.m_nNextType;
    SceneManager.m_nPrevType = SCENE_PLAY;
    m_nState = STATE_INIT;
}

// ---------------------------------------------------------------------------
// The hold loop: one frame of the game's wait per pass, the stage standing.

cPlayScene::tHoldFrame cPlayScene::BeginHoldFrame()
{
    platform::tPostedMessage msg;
    if (platform::PeekThreadMessage(msg)) {
        if (msg.nMsg != platform::WM_QUIT) return tHoldFrame::Skip;
        // The close ends the hold at once; the next play frame closes again.
        m_bExitRequest = 1;
        return tHoldFrame::Stop;
    }
    if (!bActive) {
        platform::Sleep(1);
        return tHoldFrame::Skip;
    }
    if (m_bExitRequest) return tHoldFrame::Stop;
    if (AppHooks.BeginFrame && !AppHooks.BeginFrame()) return tHoldFrame::Skip;
    WaitFrame();
    if (!RestoreLostSurfaces()) platform::PostMainWindowMessage(platform::WM_CLOSE);
    return tHoldFrame::Run;
}

int32_t cPlayScene::RunHoldLoop()
{
    if (m_bExitRequest) return 0;
    if (m_nHoldDepth >= kMaxHoldDepth) {
        LogReport("play scene: a hold inside %d holds is refused", static_cast<int>(m_nHoldDepth));
        return 0;
    }
    ++m_nHoldDepth;
    // A private copy of the controllers: the game's own key history stays as
    // it was, and the wait starts from a released controller.
    cCheckedVector<cInputState> vInput = vController;
    if (!vInput.empty()) {
        cInputState& in = vInput.At(0);
        in.ClearHistory();
        in.ResetCommandBuffers();
        in.ClearDirection();
        in.ClearButtons();
    }
    cWaitRec& wait = m_World.m_Wait;
    for (;;) {
        const tHoldFrame frame = BeginHoldFrame();
        if (frame == tHoldFrame::Stop) break;
        if (frame == tHoldFrame::Skip) continue;
        UpdateControllerInput(vInput);
        cInputState& in = vInput.At(0);
        in.RecordHistory();
        in.OneShotButtons(0);
        if (PollReplayKeys()) continue;
        bool bEnd = false;
        if (wait.m_nDelay > 0) {
            --wait.m_nDelay;
        } else if (wait.m_nValue != 0) {
            if (!(in.GetHistory(1, 1) & 1) && (in.m_wButton & 1)) {
                PlaySE(wait.m_nKind == 1 ? 12 : 1);
                m_bHoldButtons = 1;
                bEnd = true;
            }
        } else if (--wait.m_nFrames < 0) {
            bEnd = true;
        }
        if (bEnd) break;
        DrawPlayScreen(0, 1, 0, 1);
        PresentFrame();
    }
    --m_nHoldDepth;
    return 1;
}

// ---------------------------------------------------------------------------
// Services.

int32_t cPlayScene::CheckBlockConds(cEdBlock& block)
{
    // Blocks ask only for cells of the block map.
    return CheckBlockCell(static_cast<cBlockCell&>(block));
}

int32_t cPlayScene::CheckFlowConds(cCharaBase& chara, cFlowRun& run)
{
    if (!run.m_pFlow) return 1;
    cFlow& flow = *run.m_pFlow;
    if (flow.m_vCond.empty()) return 1;
    if (flow.m_bStayTrue && run.m_bCondLatched) return 1;
    if (!::CheckCondList(m_World, flow.m_vCond, flow.m_nCondMode, &chara)) return 0;
    run.m_bCondLatched = 1;
    return 1;
}

void cPlayScene::HashState(cStateHash& hash) const
{
    m_World.HashState(hash);
    hash.Add(m_nState);
    hash.Add(m_nSubState);
    // Left out, as a play and its replay differ there alone: the ready
    // captions (playback counts the replay caption on the first counter where
    // the live play may count the stage's second caption on the other) and
    // the hold-buttons flag (it filters live keys, and playback never clears it).
    if (m_nState != STATE_READY) hash.Add(m_nReadyCount);
    hash.Add(SaveData.m_nLives);
    m_Effects.HashState(hash);
}
