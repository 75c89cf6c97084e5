// The play scene (scene type 4): one stage from its fade-in to the decision of
// what comes after it. It owns the play world (objects/PlayWorld.h) and hands
// it down; objects and flows reach the scene only through the services it
// implements (cPlayServices) and stores in the world.
//
// States: 0 fade-in, 1 ready captions, 2 play, 3 pause menu, 4 result,
// 5 continue menu, 6 game over, 7 fade-out; -1 while Init is pending.
//
// The nested loop that holds the game (message, game wait, effect and picture
// commands) runs re-entrantly on the game thread (RunHoldLoop): the stage does
// not advance while it runs, a close ends it at once, it reads a private copy
// of the controllers and draws the play screen with the hold arguments.
// Drawing runs the state updates that play depends on (dying displays end
// characters and decide the miss) with or without pixel output.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "base/CheckedContainer.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "play/Messages.h"
#include "play/Pictures.h"
#include "play/Effects.h"
#include "project/Cmd.h"
#include "stagedata/EdBlock.h"

class cChara;
class cCharaBase;
class cEdChara;
class cEdItem;
class cEdShot;
class cHero;
class cInputState;
class cItem;
class cShot;
class cStageObj;

// The screen-colour state: started by the screen-colour command, stepped by
// the drawing; its level starts at 255 (no colour).
struct cScreenColor {
    int32_t m_bSet = 0;
    uint8_t m_nRed = 0;
    uint8_t m_nGreen = 0;
    uint8_t m_nBlue = 0;
    int32_t m_nStrength = 0;
    int32_t m_bReturn = 0;
    int32_t m_nTime = 0;
    int32_t m_bFlash = 0;
    int32_t m_nRepeat = 0;
    int32_t m_bActive = 0;
    int32_t m_nCounter = 0;
    int32_t m_nRepeatsDone = 0;
    int32_t m_nLevel = 255;
    uint8_t m_nPrevRed = 0;
    uint8_t m_nPrevGreen = 0;
    uint8_t m_nPrevBlue = 0;
    int32_t m_nPrevStrength = 0;
    int32_t m_nPrevLevel = 0;
};

// Menu positions: x is replaced each frame by the left edge that centres the menu on 320.
constexpr int32_t kPauseMenuX = 320;
constexpr int32_t kPauseMenuY = 272;
constexpr int32_t kContinueMenuX = 320;
constexpr int32_t kContinueMenuY = 272;

// The outcome of the play last decided, for headless runs and tests.
enum ePlayOutcome {
    OUTCOME_NONE = 0,
    OUTCOME_CLEAR = 1,     // end of play with the stage cleared
    OUTCOME_END = 2,       // end of play after the hero's death
    OUTCOME_RETRY = 3,     // a miss with a life left: the stage again
    OUTCOME_CONTINUE = 4,  // a miss in story mode: the continue menu
    OUTCOME_GAMEOVER = 5,  // a miss with no life left
    OUTCOME_REPLAY = 6,    // a replay restarted
};

class cPlayScene : public cScene, public cPlayServices, public cBlockServices {
public:
    enum {
        STATE_INIT = -1,
        STATE_FADEIN = 0,
        STATE_READY = 1,
        STATE_PLAY = 2,
        STATE_PAUSE = 3,
        STATE_RESULT = 4,
        STATE_CONTINUE = 5,
        STATE_GAMEOVER = 6,
        STATE_FADEOUT = 7,
    };
    static constexpr int32_t kReadyFrames = 80;
    // Nested hold loops deeper than this are refused (a command that holds from
    // inside a hold, over and over), which would otherwise nest without end.
    static constexpr int32_t kMaxHoldDepth = 8;

    cPlayScene();
    ~cPlayScene() override;
    cPlayScene(const cPlayScene&) = delete;
    cPlayScene& operator=(const cPlayScene&) = delete;

    // Scene operations.
    void Run() override;
    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    // State handlers.
    void StateReady();
    void StatePlay();
    void StatePause();
    void StateResult();
    void StateContinue();
    void StateGameOver();
    // Space: remembers the state and goes to the pause menu; 1 when it did.
    int32_t CheckPauseKey();
    void StartNewPlay();
    void RelayShotCells();

    // Stage set-up.
    void SetStage(int32_t bLoadStage, int32_t bStartMusic);
    void PlaceChara(int32_t nColumn, int32_t nRow, const cEdChara& def, const cItem* pItem);
    void PlaceItem(int32_t nColumn, int32_t nRow, const cEdItem& def);
    // Unlinks the character, takes it out of its layer and destroys it.
    void RemoveFromLists(cChara* pChara);

    // The play frame's rules (results: 0 nothing, 1 the play ends now, 2 the hero died).
    int32_t StepTimeLimit(int32_t nDelta);
    void StepPlayTime();
    void StepAppearance();
    int32_t CheckStatusDeaths();
    int32_t ApplyFloorBlock(cHero& hero);
    void EndFloorEffect(cHero& hero);
    void KeepInScreenX(cHero& hero);
    int32_t KeepInScreenY(cHero& hero);
    void Ride(cCharaBase& chara);
    int32_t HeroTouchItems(cHero& hero);
    int32_t KillChara(cCharaBase& chara);
    int32_t DefeatChara(cCharaBase& chara);
    // The block item event under the hero; the contacts of one sub-step.
    int32_t RunBlockItemEvent(cHero& hero);
    int32_t ObjectContacts();
    // 1 when a block placed on the cell must be taken back (the summon forbids
    // placing it over the hero or characters it is solid for).
    int32_t BlockPlacedOverObjects(cBlockCell& cell, int32_t nColumn, int32_t nRow, const cEdShot& params);
    // End of play (EndOfPlay.cpp): the totals, extra lives and ranking places,
    // then the result state.
    void EndOfPlay();
    void AddPlayTotals();
    // Registers this play's places once (name entry, files, the ranking list).
    void RegisterRanking();
    // The next scene type: 0 title, 1 world map, 3 challenge, 4 play.
    int32_t DecideAfterPlay();
    // The file of numbered stage n of the course (or the file the stage-clear
    // command named) in its newest version; 0 and "" when there is none.
    int32_t MakeNextStageName(std::string& out, int32_t n);
    int32_t IsCourseEnd(int32_t n);
    // The hero's death wherever the play frame finds it; 1 when the play ended.
    int32_t HeroDeath(const char* szCause);

    // Condition gates of blocks, characters, items (evaluated for hero 0, the
    // character, hero 0) with their stay-true latches.
    int32_t CheckBlockCell(cBlockCell& cell);
    int32_t CheckCharaConds(cChara& chara);
    int32_t CheckItemConds(cItem& item);

    // Miss, continue and game over.
    void DrawPlayerHero(int32_t bHold);
    int32_t UseLife();

    // The play screen (bLive 1 only from the play state; bHold 0 only there).
    void DrawPlayScreen(int32_t bLive, int32_t bHold, int32_t bTimeSound, int32_t bCaption);
    // The pause menu's items for the current game mode.
    void BuildPauseMenu();

    // Services objects and flows ask of the play scene.
    int32_t ApplyItemToHero(cItem& item, cHero& hero) override;
    int32_t CheckFlowConds(cCharaBase& chara, cFlowRun& run) override;
    int32_t RunHoldLoop() override;
    void SpawnChara(int32_t x, int32_t y, int32_t nValue, int32_t nFacing, const cEdShot& params,
                    const cEdChara& def, cCharaBase* pParent) override;
    void SpawnItem(int32_t x, int32_t y, const cEdShot& params, const cEdItem& def) override;
    int32_t SpawnBlock(int32_t x, int32_t y, const cEdShot& params, const cEdBlock& def) override;
    int32_t IsPositionBlocked(cStageObj& obj) override;
    int32_t ExitRequested() override { return m_bExitRequest; }
    // Effects (play/PlayEffects.cpp).
    void StartHitEffect(int32_t nEffect, const cRectD& rcA, const cRectD& rcB, int32_t nScale) override;
    void StartEffect(int32_t nEffect, double x, double y, int32_t nWidth, int32_t nHeight, int32_t bHoldFree) override;
    void ClearEffects() override;
    void StartScreenEffect(int32_t n, int32_t nMode, int32_t bLoop) override;
    void StartScreenColor(const int32_t (&aParams)[8]) override;
    // The play screen's effect steps: the virtual back buffer on while a screen
    // effect runs (before anything is drawn), the effect animations, the screen effect.
    void BeginScreenEffect();
    void DrawEffectAnims(int32_t bHold);
    void RunScreenEffect(int32_t bHold);

    // Services blocks ask of the play scene.
    int CheckBlockConds(cEdBlock& block) override;
    void DrawSheetPicture(DDSURFACEDATA* pDest, int32_t x, int32_t y, int8_t nKind, int16_t nNumber,
                          int16_t nSub) override;
    void DrawMarkPicture(DDSURFACEDATA* pDest, int32_t x, int32_t y, int32_t nSrcX, int32_t nSrcY) override;

    // Message windows, pictures and the sight mask (play/PlayScreen.cpp).
    int32_t FindMessageById(int32_t nId) override;
    int32_t MessageSizeMatches(int32_t hWin, const std::string& strText, int32_t bSubstitute) override;
    int32_t ShowMessage(const cMessageSetup& setup, int32_t hWin, int32_t bReuse) override;
    void CloseMessage(int32_t hWin) override;
    // Pictures of the picture command (play/PictureServices.cpp).
    int32_t FindPictureById(int32_t nId) override;
    int32_t ShowPicture(const cPictureSetup& setup, int32_t hReplace) override;
    void RemovePicture(int32_t hPic) override;
    void RemoveAllPictures() override;
    void ShowPopupIcon(cHero& hero, int32_t nKind, int32_t nGraphic, int32_t nCell) override;
    void BuildSightMask() override;
    // The screen colour: started by the screen-colour command with its eight
    // parameters, stepped (and laid over the screen) at the end of every drawing.
    void StepScreenColor(int32_t bHold);
    // Empties the pictures and message windows with their surfaces (every stage set-up).
    void ClearPresentation();

    void HashState(cStateHash& hash) const;

    cPlayWorld m_World;
    int32_t m_nState = STATE_INIT;
    int32_t m_nSubState = 0;
    int32_t m_nSavedState = 0;
    int32_t m_nSavedSubState = 0;
    // Set by the window procedure when the window closes during a hold; the
    // next play frame closes again.
    std::atomic<int32_t> m_bExitRequest{0};
    int32_t m_nReadyCount = 0;
    int32_t m_nReadyCount2 = 0;
    int32_t m_bHoldButtons = 0;
    int32_t m_bStatusBar = 0;
    int32_t m_bPlaceReached = 0;
    cCheckedVector<int32_t> m_RankPlaces;
    cCheckedVector<int32_t> m_RankScores;
    std::string m_strRankName;
    int32_t m_bRegistered = 0;
    cScreenColor m_ScreenColor;
    int32_t m_nAreaColourStep = 0; // the area display's colour step, 0..31
    cMessageList m_Messages;
    cPictureList m_Pictures;
    cPlayEffects m_Effects;
    cCheckedVector<cCmd> m_PauseMenu;
    int32_t m_nHoldDepth = 0;
    int32_t m_nOutcome = OUTCOME_NONE;
    // Fade frames counted without the graphics library, as its fade counts them.
    double m_dFadeAngle = 0.0;

private:
    using tHandler = void (cPlayScene::*)();
    tHandler m_aHandlers[8] = {};

    int32_t StepFade(int32_t bIn);
    void ShowExtraLifeNotice();
    void RunRankingLoop();
    // The start of one frame of a nested loop: messages, a close, the frame's pacing.
    enum class tHoldFrame { Run, Skip, Stop };
    tHoldFrame BeginHoldFrame();
    int32_t HeroPass(cHero& hero);
    // 1 when the frame is to end.
    int32_t CharaPass(size_t nSlot, int32_t bBlockPass);
    void RemoveQuietly(cChara* pChara);
};

// The sub-steps of a frame in which shots meet characters: C passes over N
// sub-steps (C = 0: every sub-step).
void BuildContactSteps(cCheckedVector<int32_t>& v, int32_t N, int32_t C);

// Extra lives earned when the game score goes from nOld to nNew with one life
// every nStep points (0 when there is no step or the score fell).
int32_t CountExtraLives(int32_t nOld, int32_t nNew, int32_t nStep);

// True when play draws pixels: the graphics library stands and pixel output
// is not switched off (benchmarks of the play's state updates switch it off).
bool PlayDrawsPixels();
void SetPlayPixels(bool bOn);

// Connects the play scene to the application: the scene manager creates it as
// scene 4, the window procedure's abort reaches its exit request, and the
// present knows the stage's frame rate. Called once by the application's
// service installation.
void InstallPlayHooks();
// The play scene while scene 4 exists, else null.
cPlayScene* CurrentPlayScene();
