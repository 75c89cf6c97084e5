#include "scenes/FrontScene.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/AppServices.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "base/Log.h"
#include "gfx/Blit.h"
#include "gfx/Fade.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "project/Cmd.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/SystemData.h"
#include "platform/messages.h"

cFrontScene::cFrontScene(int32_t nType, bool bRankButtons) : m_nType(nType), m_bRankButtons(bRankButtons) {}

cFrontScene::~cFrontScene()
{
    ReleaseOwnSurfaces();
    if (Pixels())
        for (int32_t n : m_vFixed) DDReleaseSurface(&Off_Fixed[n]);
}

void cFrontScene::Run()
{
    cInputState& in = Controller();
    in.RepeatDirections();
    in.OneShotButtons(3);
    if (m_bRankButtons) in.OneShotButtons(12, in.m_bRankButtonLatch);
    if (m_nState == -1) {
        try {
            Init();
        } catch (const char* szText) {
            LogFatal("%s", szText ? szText : "");
        } catch (const std::exception& e) {
            LogFatal("%s", e.what());
        }
        m_nState = 0;
    }
    RunState();
}

void cFrontScene::RequestSceneBgm(int32_t nSlot)
{
    SceneManager.RequestBgm(SystemData.m_SceneBgm.At(nSlot), SystemData.m_SceneBgmKeep.At(nSlot), nSlot);
}

bool cFrontScene::LoadPictures(std::initializer_list<int32_t> entries)
{
    m_vFixed.assign(entries.begin(), entries.end());
    if (!Pixels()) return true;
    if (DDLoadSurfaces(Off_Fixed, m_vFixed.data(), static_cast<int32_t>(m_vFixed.size()))) return true;
    LogReport("front end: the pictures of scene %d cannot be loaded", static_cast<int>(m_nType));
    platform::PostMainWindowMessage(platform::WM_CLOSE);
    return false;
}

bool cFrontScene::CreateOwnSurfaces(std::initializer_list<std::pair<int32_t, int32_t>> sizes, int32_t bTrans)
{
    ReleaseOwnSurfaces();
    if (!Pixels()) return true;
    Off_Scene.reserve(sizes.size());
    for (const auto& [nWidth, nHeight] : sizes) {
        if (!DDAddSurface(Off_Scene, Desc_Scene, nWidth, nHeight, bTrans, 0, DTMEMORYTYPE_VIDEO_RT, nullptr)) {
            LogReport("front end: a %dx%d surface of scene %d cannot be made", static_cast<int>(nWidth),
                      static_cast<int>(nHeight), static_cast<int>(m_nType));
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            return false;
        }
    }
    return true;
}

DDSURFACEDATA* cFrontScene::OwnSurface(size_t n) { return n < Off_Scene.size() ? &Off_Scene[n] : nullptr; }

void cFrontScene::ReleaseOwnSurfaces()
{
    DDReleaseSurfaceVector(Off_Scene);
    Off_Scene.clear();
    Desc_Scene.clear();
}

int32_t cFrontScene::StepFade(int32_t bIn) { return StepSceneFade(bIn, Pixels(), m_dFadeAngle); }

int32_t cFrontScene::StepFadeIn() { return StepFade(1); }
int32_t cFrontScene::StepFadeOut() { return StepFade(0); }

void cFrontScene::FinishFadeOut()
{
    if (Pixels()) DDFillSurface(&BackBuffer, 16);
    curMenu.Reset();
    SceneManager.m_nCurrentType = SceneManager.m_nNextType;
    SceneManager.m_nPrevType = m_nType;
}

cInputState& cFrontScene::Controller() { return vController.At(0); }

bool cFrontScene::Pixels() { return GraphicsReady(); }

void cFrontScene::DrawAccessory(int32_t x, int32_t y, int32_t nSrcX, int32_t nSrcY, int32_t nSize)
{
    if (Pixels()) DDBlt(&BackBuffer, x, y, nSize, nSize, &Off_Fixed[FIX_ACCESSORY], nSrcX, nSrcY, 1);
}

std::vector<int32_t> EnabledEntries(const cCheckedVector<cCmd>& vItems, size_t nMax)
{
    std::vector<int32_t> v;
    for (size_t i = 0; i < vItems.size() && v.size() < nMax; ++i)
        if (vItems[i].m_Enabled) v.push_back(static_cast<int32_t>(i));
    if (v.empty()) v.push_back(0);
    return v;
}
