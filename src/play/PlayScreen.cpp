// The play screen in its fixed order. What drawing changes in play (the
// background's automatic scroll, the dying displays that end characters and
// decide the miss, the blink colours) runs whether or not pixels are drawn;
// only the pixel output is skipped without the graphics library.
#include "play/PlayScene.h"

#include "app/AppInit.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "base/Text.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "gfx/Surface.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/ProjectLink.h"
#include "play/PlayLinks.h"
#include "project/FixedTables.h"
#include "project/Globals.h"

namespace {

// The background layers' offsets move by their factors each frame, wrapped
// into the picture's size (nothing to wrap into without the picture).
void StepBgAutoScroll(int32_t nState)
{
    if (nState == cPlayScene::STATE_PAUSE) return;
    for (size_t i = 0; i < Stage.m_vLayer.size() && i < 8; ++i) {
        cBgLayer& layer = Stage.m_vLayer[i];
        const DDSURFACEDATA& sd = Off_Fixed[FIX_LAYER1 + static_cast<int32_t>(i)];
        if (layer.m_bAutoScrollX) {
            layer.m_dOffsetX -= layer.m_dFactorX;
            if (sd.nWidth > 0) {
                if (layer.m_dOffsetX < 0) layer.m_dOffsetX += sd.nWidth;
                else if (layer.m_dOffsetX >= sd.nWidth) layer.m_dOffsetX -= sd.nWidth;
            }
        }
        if (layer.m_bAutoScrollY) {
            layer.m_dOffsetY -= layer.m_dFactorY;
            if (sd.nHeight > 0) {
                if (layer.m_dOffsetY < 0) layer.m_dOffsetY += sd.nHeight;
                else if (layer.m_dOffsetY >= sd.nHeight) layer.m_dOffsetY -= sd.nHeight;
            }
        }
    }
}

} // namespace

void cPlayScene::DrawPlayScreen(int32_t bLive, int32_t bHold, int32_t bTimeSound, int32_t bCaption)
{
    cPlayWorld& w = m_World;
    const bool bPixels = PlayDrawsPixels();
    (void)bTimeSound;
    if (bPixels && (Off_Fixed[FIX_SHOT_WORK].bLost || Off_Fixed[FIX_SHOT_MIRROR_WORK].bLost)) {
        RelayShotCells();
        Off_Fixed[FIX_SHOT_WORK].bLost = false;
        Off_Fixed[FIX_SHOT_MIRROR_WORK].bLost = false;
    }
    BeginScreenEffect();
    StepBgAutoScroll(m_nState);
    // Until the play screen's own layers are drawn, the screen is the empty stage colour.
    if (bPixels) DDFillSurface(&BackBuffer, 16);
    if (!bLive && m_nState == STATE_PAUSE && SysPauseHidesPlay()) return;

    const int32_t nLayers = Stage.m_bLayeredDraw ? cPlayWorld::kLayers : 1;
    cHero* pHero = w.PlayerHero();
    for (int32_t d = 0; d < nLayers; ++d) {
        if (nLayers == 1 || (pHero && pHero->m_Def.m_nDrawLayer == d)) DrawPlayerHero(bHold);
        cObjList<cChara>::cWalk walk(w.m_Charas);
        for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
            cChara* c = w.m_Charas[i];
            if (!c || (nLayers > 1 && c->m_Def.m_nDrawLayer != d)) continue;
            if (c->m_bDying) {
                c->UpdateScreenRect();
                // Inside a hold the character whose command holds stays until the hold ends.
                if (DrawDying(*c, bHold) && w.m_Charas[i] == c && !(m_nHoldDepth > 0 && c == w.m_pCurObj))
                    RemoveFromLists(c);
                continue;
            }
            if (c->m_bOnScreen) c->UpdateScreenRect();
            DrawCharaLive(*c, bHold);
        }
    }
    DrawEffectAnims(bHold);
    ReportMissing("play screen: pictures, message windows and the status bar");
    RunScreenEffect(bHold);

    if (bCaption && bPixels) {
        std::string strCaption;
        if (g_bStageAtStart) strCaption = SysText(27);
        else if (bTestPlay) strCaption = SysText(26);
        if (!strCaption.empty())
            Fonts[1].Draw(&BackBuffer, 320 - (CountMbChars(strCaption.c_str()) * 16) / 2, 456, strCaption.c_str());
    }
    AnimateBlinkColors();
}
