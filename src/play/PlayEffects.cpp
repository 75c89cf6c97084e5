// The play scene's side of the effects: the effect list, the screen effect
// and the screen colour as the flows and the objects start them, and the three
// steps of the play screen that draw the effects.
#include "gfx/Device.h"
#include "gfx/Present.h"
#include "play/PlayScene.h"
#include "play/PlayScreen.h"
#include "project/Globals.h"

void cPlayScene::StartHitEffect(int32_t nEffect, const cRectD& rcA, const cRectD& rcB, int32_t nScale)
{
    m_Effects.AddAnim(cEffectAnim(m_World, nEffect, rcA, rcB, nScale));
}

void cPlayScene::StartEffect(int32_t nEffect, double x, double y, int32_t nWidth, int32_t nHeight, int32_t bHoldFree)
{
    m_Effects.AddAnim(cEffectAnim(nEffect, x, y, nWidth, nHeight, bHoldFree));
}

void cPlayScene::ClearEffects() { m_Effects.ClearAnims(); }

void cPlayScene::StartScreenEffect(int32_t n, int32_t nMode, int32_t bLoop)
{
    m_Effects.m_Screen.Start(n, nMode, bLoop);
    if (m_Effects.m_Screen.m_nNumber == 0 && lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
}

void cPlayScene::StartScreenColor(const int32_t (&p)[8])
{
    cScreenColor& c = m_ScreenColor;
    // A change back to normal needs a change to come back from: at 8 bits under
    // DirectDraw the palette was set, elsewhere the colour is still laid over.
    const bool bPalette = lpDDCon && DDMode.nBpp == 8;
    if (p[4] && !(bPalette ? c.m_bSet : c.m_bActive)) return;
    c.m_nPrevRed = c.m_nRed;
    c.m_nPrevGreen = c.m_nGreen;
    c.m_nPrevBlue = c.m_nBlue;
    c.m_nPrevStrength = c.m_nStrength;
    c.m_nPrevLevel = c.m_nLevel;
    c.m_nRed = static_cast<uint8_t>(p[0]);
    c.m_nGreen = static_cast<uint8_t>(p[1]);
    c.m_nBlue = static_cast<uint8_t>(p[2]);
    c.m_nStrength = p[3];
    c.m_bReturn = p[4];
    c.m_nTime = WrapInt32(int64_t{p[5]} * 6);
    c.m_bFlash = p[6];
    c.m_nRepeat = p[7];
    c.m_bActive = 1;
    c.m_nCounter = 0;
    c.m_nRepeatsDone = 0;
    if (!p[4]) {
        c.m_nLevel = 0;
        c.m_bSet = 1;
    } else {
        // It fades back from where it stood.
        c.m_nRed = c.m_nPrevRed;
        c.m_nGreen = c.m_nPrevGreen;
        c.m_nBlue = c.m_nPrevBlue;
        c.m_nStrength = c.m_nPrevStrength;
        c.m_nLevel = c.m_nPrevLevel;
    }
}

void cPlayScene::BeginScreenEffect()
{
    if (m_Effects.m_Screen.m_nNumber != 0 && PlayDrawsPixels()) DDSetVirBackBuffer(1);
}

void cPlayScene::DrawEffectAnims(int32_t bHold)
{
    m_Effects.DrawAnims(m_World, bHold, PlayDrawsPixels() ? 1 : 0);
}

void cPlayScene::RunScreenEffect(int32_t bHold)
{
    // The blink kind hides the stage behind the background layers of both depths.
    m_Effects.RunScreenEffect(m_World, bHold, PlayDrawsPixels() ? 1 : 0,
                              [this](int32_t nDepth) { DrawPlayBgLayers(*this, nDepth); });
}
