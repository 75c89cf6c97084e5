#include "app/SceneManager.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/AppServices.h"
#include "project/FixedTables.h"
#include "app/MainWindow.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Fade.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "platform/messages.h"

#include <algorithm>
#include <new>
#include <vector>

cSceneManager SceneManager;
cScene* lpPlayScene = nullptr;

namespace {
tSceneFactory g_installed; // the program's scenes
tSceneFactory g_factory;   // a test's, over them

cScene* CreateScene(int32_t nType)
{
    if (g_factory) return g_factory(nType);
    if (g_installed) return g_installed(nType);
    LogReport("scene %d : no scene factory is installed", nType);
    return nullptr;
}

void DeleteScene(cScene*& pScene, bool bPlay)
{
    if (!pScene) return;
    delete pScene;
    pScene = nullptr;
    if (bPlay) lpPlayScene = nullptr;
}
} // namespace

void InstallSceneFactory(tSceneFactory factory) { g_installed = std::move(factory); }
void SetSceneFactory(tSceneFactory factory) { g_factory = std::move(factory); }

cSceneManager::~cSceneManager() { DeleteAllScenes(); }

cScene*& cSceneManager::SceneOf(int32_t nType)
{
    static cScene* pNone;
    switch (nType) {
    case SCENE_TITLE: return m_pTitle;
    case SCENE_WORLDMAP: return m_pWorldMap;
    case SCENE_SAVESLOT: return m_pSaveSlot;
    case SCENE_CHALLENGE: return m_pChallenge;
    case SCENE_PLAY: return m_pPlay;
    case SCENE_OPTION: return m_pOption;
    default: pNone = nullptr; return pNone;
    }
}

cScene* cSceneManager::GetCurrentScene() { return SceneOf(m_nCurrentType); }

void cSceneManager::DeleteAllScenes()
{
    DeleteScene(m_pTitle, false);
    DeleteScene(m_pWorldMap, false);
    DeleteScene(m_pSaveSlot, false);
    DeleteScene(m_pChallenge, false);
    DeleteScene(m_pOption, false);
    DeleteScene(m_pPlay, true);
}

void SwitchScene(int32_t nType)
{
    cSceneManager& sm = SceneManager;
    if (nType != SCENE_TITLE) DeleteScene(sm.m_pTitle, false);
    if (nType != SCENE_SAVESLOT) DeleteScene(sm.m_pSaveSlot, false);
    if (nType != SCENE_WORLDMAP) DeleteScene(sm.m_pWorldMap, false);
    if (nType != SCENE_CHALLENGE) DeleteScene(sm.m_pChallenge, false);
    if (nType != SCENE_PLAY) DeleteScene(sm.m_pPlay, true);
    if (nType != SCENE_OPTION) DeleteScene(sm.m_pOption, false);
    if (nType < 0 || nType > 5) return;
    cScene*& pScene = sm.SceneOf(nType);
    if (pScene) return;
    pScene = CreateScene(nType);
    if (!pScene) {
        OutOfMemoryBox();
        return;
    }
    if (nType == SCENE_PLAY) lpPlayScene = pScene;
}

void cSceneManager::RequestBgm(int32_t nMusic, int32_t nLoop, int32_t nSlot)
{
    if (nMusic != 0 && (nLoop & 0xFF) != 0 && nMusic == m_nLastMusic && m_nLastLoop != 0) return;
    m_nLastMusic = nMusic;
    m_nLastLoop = nLoop & 0xFF;
    platform::SendMainWindowMessage(UM_BGM, static_cast<platform::WPARAM>(nSlot), 0);
}

void cSceneManager::ForgetBgm()
{
    m_nLastMusic = 0;
    m_nLastLoop = 0;
}

// ---- Placeholder scene ----

namespace {
std::vector<uint32_t> g_vPlaceholder;
} // namespace

const uint32_t* GetPlaceholderFrame() { return g_vPlaceholder.empty() ? nullptr : g_vPlaceholder.data(); }

void cPlaceholderScene::Run()
{
    // A dark field in the scene's own colour family with a band that moves
    // one line a frame, so a running frame loop can be told from a frozen one.
    int32_t nType = m_nType >= 0 && m_nType < 6 ? m_nType : 0;
    int nBand = static_cast<int>(m_nFrame++ % 480);
    if (GraphicsReady()) {
        // Through the graphics library: palette numbers of the fixed palette's colour families.
        static const uint32_t kFamily[6] = {8, 4, 0, 9, 1, 6};
        DDBoxFill(&BackBuffer, 0, 0, 640, 480, 16 + kFamily[nType] * 16 + 3);
        DDBoxFill(&BackBuffer, 0, nBand, 640, 8, 224);
        Fonts[2].Draw(&BackBuffer, 64, 160, "Tarnwick");
        // 準備中 (in preparation)
        Fonts[1].Printf(&BackBuffer, 64, 208, "%s  scene %d", "\x8F\x80\x94\xF5\x92\x86", static_cast<int>(nType));
        return;
    }
    static const uint32_t kHue[6] = {0x203050, 0x205030, 0x503020, 0x403050, 0x302020, 0x304040};
    g_vPlaceholder.resize(640 * 480);
    uint32_t nBase = kHue[nType];
    for (int y = 0; y < 480; ++y) {
        uint32_t c = (y >= nBand && y < nBand + 8) ? 0x8090A0 : nBase;
        for (int x = 0; x < 640; ++x) g_vPlaceholder[static_cast<size_t>(y) * 640 + x] = c;
    }
}

// ---- Palette variants ----

void ApplyPaletteVariant(uint32_t* pPalette, int32_t n)
{
    uint32_t aOld[192];
    for (int i = 0; i < 192; ++i) aOld[i] = pPalette[16 + i];
    if (n < 12) {
        int nShift = (n < 0 ? 0 : n) * 16;
        for (int i = 0; i < 192; ++i) pPalette[16 + i] = aOld[(i + nShift) % 192];
    } else {
        // Group n - 11 of the palette's sixteen: from variant 27 on there is
        // none to take, and the palette stays as it is.
        if (n - 11 > 15) return;
        int nFrom = (n - 11) * 16;
        uint32_t aGroup[16];
        for (int k = 0; k < 16; ++k) aGroup[k] = (nFrom + k >= 16 && nFrom + k < 208) ? aOld[nFrom + k - 16] : pPalette[nFrom + k];
        for (int i = 0; i < 192; ++i) pPalette[16 + i] = aGroup[i % 16];
    }
}

int LoadPaletteVariant(int32_t n)
{
    if (g_nBackEnd != BACKEND_DIRECTDRAW || g_nColorDepth != 8) return 1;
    std::string strNum, strName;
    FormatNumber(strNum, n, 2, 1, 0);
    FormatStr(strName, "bmp\\hbt\\hbt%s.dat", strNum.c_str());
    if (!AppHooks.LoadBlendTable || !AppHooks.LoadBlendTable(strName.c_str())) {
        ErrorBoxF("%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81I", strName.c_str()); // %s の読み込みに失敗！
        return 0;
    }
    uint32_t aPalette[256] = {};
    if (!AppHooks.LoadMasterPalette || !AppHooks.LoadMasterPalette(aPalette)) {
        LogDebug("DDLoadPaletteFromFile\x8E\xB8\x94s"); // DDLoadPaletteFromFile失敗
        return 0;
    }
    ApplyPaletteVariant(aPalette, n);
    // Entries 0 to 254 only: entry 255 stays as the display has it.
    if (AppHooks.SetPalette) AppHooks.SetPalette(aPalette, 0, 255);
    return 1;
}

// ---- Blink colours ----

tBlinkColor BlinkColor[10];

namespace {
int32_t g_anLevel[9];
int32_t g_abFalling[9];
int32_t g_nPhase9 = 0;
int32_t g_nCycleCount = 0;

// Returns true when the level completed a fall.
bool PingPong(int32_t& nLevel, int32_t& bFalling, int32_t nStep)
{
    if (!bFalling) {
        if (nLevel + nStep >= 255) bFalling = 1;
        else nLevel += nStep;
        return false;
    }
    if (nLevel - nStep <= 0) {
        bFalling = 0;
        return true;
    }
    nLevel -= nStep;
    return false;
}

uint32_t Argb(int32_t r, int32_t g, int32_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           static_cast<uint32_t>(b & 0xFF);
}
} // namespace

void ResetBlinkColors()
{
    for (int i = 0; i < 9; ++i) g_anLevel[i] = g_abFalling[i] = 0;
    g_nPhase9 = 0;
    g_nCycleCount = 0;
    for (auto& c : BlinkColor) c = {};
}

void CyclePaletteGroups(uint32_t* pPalette)
{
    for (int g = 208; g < 240; g += 4) {
        uint32_t nFirst = pPalette[g];
        for (int k = 0; k < 3; ++k) pPalette[g + k] = pPalette[g + k + 1];
        pPalette[g + 3] = nFirst;
    }
}

void AnimateBlinkColorsStep(int32_t nStep, bool bDirect3D, bool bPaletteCycle8)
{
    if (bDirect3D) {
        const int32_t* L = g_anLevel;
        BlinkColor[1] = {Argb(L[0], L[0], L[0]), 7};
        BlinkColor[2] = {Argb(L[1], L[1], L[1]), 10};
        BlinkColor[3] = {Argb(L[2], 0, 0), 7};
        BlinkColor[4] = {Argb(0, L[3], 0), 7};
        BlinkColor[5] = {Argb(0, 0, L[4]), 7};
        BlinkColor[6] = {Argb(L[5], L[5], 0), 7};
        BlinkColor[7] = {Argb(L[6], 0, L[6] >> 2), 7};
        BlinkColor[8] = {Argb(L[7] >> 2, 0, L[7]), 7};
        switch (g_nPhase9) {
        case 0: BlinkColor[9] = {Argb(L[8], 0, 0), 7}; break;
        case 1: BlinkColor[9] = {Argb(0, L[8], 0), 7}; break;
        case 2: BlinkColor[9] = {Argb(0, 0, L[8]), 7}; break;
        default: BlinkColor[9] = {Argb(L[8], L[8], 0), 7}; break;
        }
        for (int i = 0; i < 9; ++i) {
            if (PingPong(g_anLevel[i], g_abFalling[i], nStep) && i == 8) g_nPhase9 = (g_nPhase9 + 1) & 3;
        }
        return;
    }
    if (!bPaletteCycle8) return;
    if (++g_nCycleCount < 6) return;
    g_nCycleCount = 0;
    if (AppHooks.CycleWorkPalette) AppHooks.CycleWorkPalette();
}

void AnimateBlinkColors()
{
    int32_t nStep = AppHooks.GetBlinkStep ? AppHooks.GetBlinkStep() : 0;
    bool bCycle = AppHooks.IsPaletteCycleOn && AppHooks.IsPaletteCycleOn() && g_nColorDepth == 8;
    AnimateBlinkColorsStep(nStep, g_nBackEnd == BACKEND_DIRECT3D, bCycle);
}

int32_t StepSceneFade(int32_t bIn, bool bPixels, double& dAngle)
{
    const double dStep = SceneManager.m_nFadeStep;
    if (bPixels)
        return bIn ? DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, dStep, MainPalette, 0)
                   : DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, dStep, MainPalette, 0);
    // Without pixels the angle moves as the fades move it: by the step as given.
    if (dAngle < 90.0) {
        dAngle = std::min(dAngle + dStep, 90.0);
        return 0;
    }
    dAngle = 0.0;
    return 1;
}
