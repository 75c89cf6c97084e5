// The scene base and the scene manager: one object per scene type, only the
// current one alive, and the values scenes hand to each other. Also the
// music request with its repeat guard, the 8-bit palette variant and the
// blink-colour animation.
#pragma once
#include <cstdint>
#include <functional>

class cScene {
public:
    virtual ~cScene() = default;
    virtual void Run() {}
    virtual void Init() {}
    virtual void FadeIn() {}
    virtual void FadeOut() {}
};

enum {
    SCENE_TITLE = 0,
    SCENE_WORLDMAP = 1,
    SCENE_SAVESLOT = 2,
    SCENE_CHALLENGE = 3,
    SCENE_PLAY = 4,
    SCENE_OPTION = 5,
};

class cSceneManager {
public:
    ~cSceneManager();

    int RunFrame(); // one frame of the game thread (see GameLoop.cpp)
    void DeleteAllScenes();
    void RequestBgm(int32_t nMusic, int32_t nLoop, int32_t nSlot);
    // Another tune played (or the music stopped or restarted): the next
    // scene's request plays even when it repeats the last one.
    void ForgetBgm();
    // The scene object of a type 0-5 (null while it does not exist, or for another type).
    cScene*& SceneOf(int32_t nType);
    cScene* GetCurrentScene();

    cScene* m_pTitle = nullptr;
    cScene* m_pWorldMap = nullptr;
    cScene* m_pSaveSlot = nullptr;
    cScene* m_pChallenge = nullptr;
    cScene* m_pOption = nullptr;
    cScene* m_pPlay = nullptr;
    int32_t m_nCurrentType = 0;
    int32_t m_nNextType = 0;
    int32_t m_nPrevType = 0;
    int32_t m_nTitleChoice = 0; // 0 new story, 1 continue, 2 challenge, 3 free stage, 4 replay, 5 options, 6 quit
    int32_t m_nGameMode = 0;    // 0 story, 1 challenge, 2 free stage, 3 replay
    int32_t m_anChallengePos[2] = {};
    int32_t m_nRanking = 0;
    int32_t m_nFrameRate = 0;
    int32_t m_nFadeStep = 0;
    int32_t m_nLastMusic = 0;
    int32_t m_nLastLoop = 0;
};

extern cSceneManager SceneManager;
// The play scene while it exists (set on creation, cleared on deletion).
extern cScene* lpPlayScene;

// Deletes every scene of another type, then creates the requested one when missing.
void SwitchScene(int32_t nType);
// One frame of a scene's fade in or out by the scene manager's fade step; 1
// when it is complete. Without pixels the fade takes as many frames as the
// library's: dAngle moves by the step until it has covered 90 degrees.
int32_t StepSceneFade(int32_t bIn, bool bPixels, double& dAngle);

// How a scene of a type is made. The program's wiring installs the real one
// (the play scene for type 4, the front-end scenes for the others); tests
// put their own over it (the placeholder scene, say) and take it away again
// with nullptr.
using tSceneFactory = std::function<cScene*(int32_t nType)>;
void InstallSceneFactory(tSceneFactory factory);
void SetSceneFactory(tSceneFactory factory);

// The placeholder scene: a plain frame with its text, drawn through the
// graphics library when it stands, else into its own buffer.
class cPlaceholderScene : public cScene {
public:
    explicit cPlaceholderScene(int32_t nType) : m_nType(nType) {}
    void Run() override;

private:
    int32_t m_nType;
    uint32_t m_nFrame = 0;
};
// The frame the placeholder drew last (640x480 XRGB), shown when no graphics library presents.
const uint32_t* GetPlaceholderFrame();

// 8-bit DirectDraw palette variants 0-23.
int LoadPaletteVariant(int32_t n);
// Entries 16-207 of a 256-entry palette for variant n: rotated by n groups of
// 16 below 12, every group replaced by group n - 11 from 12 on.
void ApplyPaletteVariant(uint32_t* pPalette, int32_t n);

// Blink colours: entries 1-9 {A8R8G8B8 colour, colour operation}.
struct tBlinkColor {
    uint32_t dwColor;
    int32_t nColorOp;
};
extern tBlinkColor BlinkColor[10];
void AnimateBlinkColors();
// One step with the given level step; bDirect3D picks the table, else the palette cycle.
void AnimateBlinkColorsStep(int32_t nStep, bool bDirect3D, bool bPaletteCycle8);
// Eight groups of four entries from 208 on, each rotated by one entry.
void CyclePaletteGroups(uint32_t* pPalette);
void ResetBlinkColors(); // tests
