// The play screen in its fixed order. What drawing changes in play (the
// background's automatic scroll, animations, effects, the dying displays that
// end characters and decide the miss, gauges, message and picture times, the
// screen colour, the blink colours) runs whether or not pixels are drawn;
// only the pixel output is skipped without the graphics library.
#include "play/PlayScreen.h"

#include <algorithm>
#include <cmath>

#include "app/AppInit.h"
#include "app/FrameTimer.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "base/Text.h"
#include "base/Trunc.h"
#include "gfx/Batch.h"
#include "gfx/BlendBlt.h"
#include "gfx/Blit.h"
#include "gfx/ChangeColor.h"
#include "gfx/Device.h"
#include "gfx/Fade.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "gfx/Shape.h"
#include "gfx/Surface.h"
#include "objects/Chara.h"
#include "objects/CharaDraw.h"
#include "objects/ConditionAreas.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/ProjectLink.h"
#include "objects/Shot.h"
#include "objects/ShotDef.h"
#include "project/SaveData.h"
#include "play/PlayScene.h"
#include "play/StageResources.h"
#include "project/FixedTables.h"
#include "project/Globals.h"

DDSURFACEDATA* PlayTarget() { return PlayDrawsPixels() ? &BackBuffer : nullptr; }

namespace {

constexpr int32_t kUnlimitedLives = 999999;
constexpr int32_t kMaxTiles = 1000;

// Layer i's picture: one of the eight layer surfaces, so only the first eight
// layers carry one (past them the table holds the shot work sheets).
DDSURFACEDATA* LayerPicture(size_t i)
{
    return i < kLayerSurfaces ? &Off_Fixed[FIX_LAYER1 + static_cast<int32_t>(i)] : nullptr;
}

// The background layers' offsets move by their factors each frame, wrapped
// into the picture's size (nothing to wrap into without the picture).
void StepBgAutoScroll(int32_t nState)
{
    if (nState == cPlayScene::STATE_PAUSE) return;
    for (size_t i = 0; i < Stage.m_vLayer.size(); ++i) {
        cBgLayer& layer = Stage.m_vLayer[i];
        DDSURFACEDATA* pPic = LayerPicture(i);
        const int32_t nWidth = pPic ? pPic->nWidth : 0, nHeight = pPic ? pPic->nHeight : 0;
        if (layer.m_bAutoScrollX) {
            layer.m_dOffsetX -= layer.m_dFactorX;
            if (nWidth > 0) {
                if (layer.m_dOffsetX < 0) layer.m_dOffsetX += nWidth;
                else if (layer.m_dOffsetX >= nWidth) layer.m_dOffsetX -= nWidth;
            }
        }
        if (layer.m_bAutoScrollY) {
            layer.m_dOffsetY -= layer.m_dFactorY;
            if (nHeight > 0) {
                if (layer.m_dOffsetY < 0) layer.m_dOffsetY += nHeight;
                else if (layer.m_dOffsetY >= nHeight) layer.m_dOffsetY -= nHeight;
            }
        }
    }
}

// Sprite batches only where pixels are drawn; a sorting batch draws the
// overlay-icon picture first.
void BeginBatch(DDSURFACEDATA* lpTarget, int32_t bSort)
{
    if (!lpTarget) return;
    DDBeginBatch(bSort);
    if (bSort) DDBatchRegisterSurface(&Off_Fixed[FIX_MARK]);
}

void EndBatch(DDSURFACEDATA* lpTarget)
{
    if (lpTarget) DDEndBatch();
}

// The source row or column a tiling starts at: the offset within the picture, never negative.
int32_t TileStart(int64_t nOffset, int32_t nSize)
{
    const int64_t n = nOffset % nSize;
    return static_cast<int32_t>(n < 0 ? n + nSize : n);
}

// One layer's offset along an axis.
int32_t LayerOffset(const cScrollAxis& axis, int32_t bAuto, double dOffset, double dFactor)
{
    if (bAuto) return TruncToInt(dOffset + axis.m_dPos - axis.m_nMargin * 32.0);
    return TruncToInt((TruncToInt(axis.m_dPos + 0.5) - axis.m_nMargin * 32.0) * dFactor);
}

void TileLayer(DDSURFACEDATA* lpTarget, DDSURFACEDATA* pPic, int32_t ox, int32_t oy, int32_t bTrans)
{
    const int32_t w = pPic->nWidth, h = pPic->nHeight;
    DDBeginBatch(0);
    int32_t y = 0;
    int32_t sy = TileStart(oy, h);
    for (int32_t nRow = 0; y < 480 && nRow < kMaxTiles; ++nRow) {
        const int32_t th = h - sy;
        int32_t x = 0;
        int32_t sx = TileStart(ox, w);
        for (int32_t nCol = 0; x < 640 && nCol < kMaxTiles; ++nCol) {
            DDBlt(lpTarget, x, y, w - sx, th, pPic, sx, sy, bTrans);
            x += w - sx;
            sx = 0;
        }
        y += th;
        sy = 0;
    }
    DDEndBatch();
}

void DrawBgLayers(cPlayWorld& w, DDSURFACEDATA* lpTarget, int32_t nDepth)
{
    if (!lpTarget) return;
    const cCheckedVector<cBgLayer>& vLayers = Stage.m_vLayer;
    if (nDepth == 0) {
        bool bAny = false;
        for (const cBgLayer& layer : vLayers) bAny = bAny || layer.m_bShown;
        if (!bAny) {
            DDBoxFill(lpTarget, 0, 0, 640, 480, 16);
            return;
        }
    }
    int32_t nDrawn = 0;
    for (size_t i = 0; i < vLayers.size(); ++i) {
        const cBgLayer& layer = vLayers[i];
        if (layer.m_nDepthKey != nDepth || !layer.m_bShown) continue;
        if (layer.m_bFill) {
            DDBoxFill(lpTarget, 0, 0, 640, 480, static_cast<uint32_t>(layer.m_nFillColour));
            ++nDrawn;
            continue;
        }
        // A layer without a picture (none loaded, or past the eighth) is not drawn.
        DDSURFACEDATA* pPic = LayerPicture(i);
        if (!pPic || pPic->nWidth <= 0 || pPic->nHeight <= 0) continue;
        const int32_t ox = LayerOffset(w.m_ScrollX, layer.m_bAutoScrollX, layer.m_dOffsetX, layer.m_dFactorX);
        const int32_t oy = LayerOffset(w.m_ScrollY, layer.m_bAutoScrollY, layer.m_dOffsetY, layer.m_dFactorY);
        // The first layer behind everything is opaque; every later one keyed.
        TileLayer(lpTarget, pPic, ox, oy, nDepth == 0 && nDrawn == 0 ? 0 : 1);
        ++nDrawn;
    }
    if (nDepth == 0 && nDrawn == 0) DDBoxFill(lpTarget, 0, 0, 640, 480, 16);
}

// The appearance conditions of the visible cells are asked (and their stay-true
// latches set) with or without pixels.
void DrawBlockMap(cPlayScene& scene, DDSURFACEDATA* lpTarget, int32_t nDepth)
{
    cPlayWorld& w = scene.m_World;
    const int32_t sx = TruncToInt(w.m_ScrollX.m_dPos), sy = TruncToInt(w.m_ScrollY.m_dPos);
    const int32_t nCol0 = sx >> 5, nRow0 = sy >> 5;
    const int32_t nFineX = sx & 31, nFineY = sy & 31;
    BeginBatch(lpTarget, 1);
    for (int32_t r = 0; r < 16; ++r) {
        const int32_t nRow = nRow0 + r;
        if (nRow < 0 || nRow >= w.m_ScrollY.m_nExtent) continue;
        for (int32_t c = 0; c < 21; ++c) {
            const int32_t nCol = nCol0 + c;
            if (nCol < 0 || nCol >= w.m_ScrollX.m_nExtent) continue;
            cBlockCell& cell = w.m_BlockMap.At(static_cast<size_t>(w.CellIndex(nCol, nRow)));
            if (cell.m_nGraphic == 0 || cell.m_nDrawLayer != nDepth) continue;
            // A hidden block's conditions are asked too: their stay-true latch
            // is set while it is in view, as for any other block.
            if (!scene.CheckBlockCell(cell) || cell.m_bHidden || !lpTarget) continue;
            cell.Draw(lpTarget, c * 32 - nFineX, r * 32 - nFineY);
        }
    }
    EndBatch(lpTarget);
}

int32_t LabelWidth(const cDisplayItem& d) { return d.m_Icon ? 16 : CountMbChars(d.m_Caption.c_str()) * 16; }

void DrawStatusBar(cPlayScene& scene, DDSURFACEDATA* lpTarget)
{
    if (!scene.m_bStatusBar) return;
    // The five entries, each read once a frame, with or without pixels.
    const cDisplayItem* apItem[5];
    for (int32_t j = 0; j < 5; ++j) apItem[j] = &SystemData.m_DisplayItems.At(j);
    int32_t n = 0;
    int64_t nSum = 0;
    for (int32_t j = 0; j < 5; ++j) {
        const cDisplayItem& d = *apItem[j];
        if (!d.m_Show) continue;
        ++n;
        nSum += LabelWidth(d) + (j == 2 || j == 3 ? 50 : int64_t{d.m_Width} * 16);
    }
    if (n == 0) return;
    // The gauges' alarm colour reads its entry again, with or without pixels too.
    const cHero* pHero = scene.m_World.PlayerHero();
    int32_t anValue[5] = {}, anMax[5] = {};
    bool abLow[5] = {};
    for (int32_t j = 2; j <= 3; ++j) {
        if (!apItem[j]->m_Show) continue;
        anValue[j] = pHero ? (j == 2 ? pHero->m_nHp : pHero->m_nSp) : 0;
        anMax[j] = pHero ? (j == 2 ? pHero->m_Def.m_nMaxHP : pHero->m_Def.m_nMaxSP) : 0;
        abLow[j] = SystemData.IsLowValue(j, anValue[j], anMax[j]) != 0;
    }
    if (!lpTarget) return;
    const int32_t nGap = WrapInt32((638 - nSum) / (n + 1));
    DDSURFACEDATA* pAcc = &Off_Fixed[FIX_ACCESSORY];
    DDBlt(lpTarget, 0, 0, 640, 20, &Off_Fixed[FIX_STATUS_WINDOW], 0, 0, 1);
    int64_t x = nGap;
    for (int32_t j = 0; j < 5; ++j) {
        const cDisplayItem& d = *apItem[j];
        if (!d.m_Show) continue;
        const int32_t nx = WrapInt32(x);
        const char* szLabel = d.m_Caption.c_str();
        if (d.m_Icon) DDBlt(lpTarget, nx, 3, 16, 16, pAcc, j * 16, 32, 1);
        if (j == 0 || j == 1) {
            const int32_t nValue = j == 0 ? SaveData.m_nGameScore : SaveData.m_nScore;
            if (d.m_Icon) Fonts[1].Printf(lpTarget, nx + 16, 3, "%d", nValue);
            else Fonts[1].Printf(lpTarget, nx, 3, "%s%d", szLabel, nValue);
        } else if (j == 2 || j == 3) {
            if (!d.m_Icon) Fonts[1].Printf(lpTarget, nx, 3, "%s", szLabel);
            const int32_t gx = nx + LabelWidth(d);
            const int32_t nValue = anValue[j], nMax = anMax[j];
            const int32_t nSrcX = j == 2 ? 0 : 64;
            DDBlt(lpTarget, gx, 3, 50, 16, pAcc, nSrcX, 128, 1);
            const int32_t nFill = nMax == 0 ? 0 : std::clamp<int32_t>(WrapInt32(int64_t{nValue} * 50 / nMax), 0, 50);
            DDBlt(lpTarget, gx, 3, nFill, 16, pAcc, nSrcX, abLow[j] ? 160 : 144, 1);
            if (d.m_ShowNumber) Fonts[0].Printf(lpTarget, gx, 6, "%d", nValue);
        } else {
            const int32_t nLives = SaveData.m_nLives;
            if (d.m_Icon) {
                if (nLives == kUnlimitedLives) Fonts[1].Draw(lpTarget, nx + 16, 3, "-");
                else Fonts[1].Printf(lpTarget, nx + 16, 3, "%d", nLives);
            } else {
                if (nLives == kUnlimitedLives) Fonts[1].Printf(lpTarget, nx, 3, "%s-", szLabel);
                else Fonts[1].Printf(lpTarget, nx, 3, "%s%d", szLabel, nLives);
            }
        }
        x += LabelWidth(d) + (j == 2 || j == 3 ? 50 : int64_t{d.m_Width} * 16) + nGap;
    }
}

void DrawTimeLeft(cPlayScene& scene, DDSURFACEDATA* lpTarget, int32_t bSound)
{
    const cPlayWorld& w = scene.m_World;
    if (w.m_bNoTimeLimit) return;
    const int32_t nTime = w.TimeLeftShown();
    if (lpTarget) DDDrawNumber(lpTarget, 272, 24, 32, 32, &Off_Fixed[FIX_WORD], 0, 160, 1, nTime, 3, 1);
    const int32_t nRate = Stage.m_nFrameRate > 0 ? Stage.m_nFrameRate : 60;
    if (nTime >= 1 && nTime <= Stage.m_nTimeWarning && bSound &&
        FrameSkipCounter(2, static_cast<uint32_t>(nRate)))
        PlaySE(13);
}

// The blink table's entry n for the invincible tint.
int32_t BlinkColourEntry(int32_t n, int32_t& nColour, int32_t& nOp)
{
    if (n < 1 || n >= 10) return 0;
    nColour = static_cast<int32_t>(BlinkColor[n].dwColor);
    nOp = BlinkColor[n].nColorOp;
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------

void DrawPlayBgLayers(cPlayScene& scene, int32_t nDepth) { DrawBgLayers(scene.m_World, PlayTarget(), nDepth); }

void cPlayScene::DrawPlayScreen(int32_t bLive, int32_t bHold, int32_t bTimeSound, int32_t bCaption)
{
    cPlayWorld& w = m_World;
    DDSURFACEDATA* lpTarget = PlayTarget();
    SetBlinkColourSource(BlinkColourEntry);
    // 1. The shot work sheets come back after a loss of their contents.
    if (lpTarget && (Off_Fixed[FIX_SHOT_WORK].bLost || Off_Fixed[FIX_SHOT_MIRROR_WORK].bLost)) {
        RelayShotCells();
        Off_Fixed[FIX_SHOT_WORK].bLost = 0;
        Off_Fixed[FIX_SHOT_MIRROR_WORK].bLost = 0;
    }
    // 2. A screen effect takes the finished frame as its source.
    BeginScreenEffect();
    // 3. Layers behind everything.
    StepBgAutoScroll(m_nState);
    DrawBgLayers(w, lpTarget, 0);
    // 4. A paused stage that the project hides shows only its backgrounds.
    if (!bLive && m_nState == STATE_PAUSE && SystemData.m_PauseHidesPlay) {
        DrawBgLayers(w, lpTarget, 1);
        StepScreenColor(bHold);
        return;
    }
    // 5. Pictures and blocks behind the objects.
    m_Pictures.DrawAll(lpTarget, 0, bHold, w);
    DrawBlockMap(*this, lpTarget, 0);

    // 6. The objects, layer by layer (one pass without layers).
    const int32_t nLayers = Stage.m_bLayeredDraw ? cPlayWorld::kLayers : 1;
    cHero* pHero = w.PlayerHero();
    for (int32_t d = 0; d < nLayers; ++d) {
        if (nLayers == 1 || (pHero && pHero->m_Def.m_nDrawLayer == d)) DrawPlayerHero(bHold);

        BeginBatch(lpTarget, 1);
        {
            cObjList<cItem>::cWalk walk(w.m_Items);
            for (size_t i = 0; i < w.m_Items.Size(); ++i) {
                cItem* p = w.m_Items[i];
                if (!p || (nLayers > 1 && p->m_nBlockGroup != d)) continue;
                if (!p->m_bActive || !p->IsOnScreen()) continue;
                p->UpdateScreenRect();
                p->Draw(lpTarget, bHold);
            }
        }
        EndBatch(lpTarget);

        {
            cObjList<cChara>::cWalk walk(w.m_Charas);
            for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
                cChara* c = w.m_Charas[i];
                if (!c || (nLayers > 1 && c->m_Def.m_nDrawLayer != d)) continue;
                if (c->m_bDying) {
                    c->UpdateScreenRect();
                    if (DrawDying(*c, bHold) && w.m_Charas[i] == c) RemoveFromLists(c);
                    continue;
                }
                DrawCharaLive(*c, bHold);
            }
        }

        BeginBatch(lpTarget, 0);
        {
            cObjList<cShot>::cWalk walk(w.m_Shots);
            for (size_t i = 0; i < w.m_Shots.Size(); ++i) {
                cShot* s = w.m_Shots[i];
                if (!s || (nLayers > 1 && ShotZLayer(s->m_Def) != d)) continue;
                if (!s->IsOnScreen()) continue;
                s->UpdateScreenRect();
                s->Draw(lpTarget, bHold);
            }
        }
        EndBatch(lpTarget);
    }

    // 7. What lies in front of the objects.
    DrawBlockMap(*this, lpTarget, 1);
    DrawBgLayers(w, lpTarget, 1);
    DrawConditionAreas(lpTarget, w, bTestPlay, m_nAreaColourStep);
    if (pHero) pHero->DrawOverlayPicture(lpTarget);
    m_Pictures.DrawAll(lpTarget, 1, bHold, w);
    // 8. Effect animations.
    DrawEffectAnims(bHold);
    // 9. Message windows.
    m_Messages.UpdateAll(lpTarget, bHold, w);
    // 10. The screen effect.
    RunScreenEffect(bHold);
    // 11. Status bar and time.
    DrawStatusBar(*this, lpTarget);
    DrawTimeLeft(*this, lpTarget, bTimeSound);
    // 12. The caption line.
    if (bCaption) {
        std::string strCaption;
        if (g_bStageAtStart) strCaption = SystemData.m_Texts.At(27);
        else if (bTestPlay) strCaption = SystemData.m_Texts.At(26);
        if (lpTarget && !strCaption.empty())
            Fonts[1].Draw(lpTarget, 320 - (CountMbChars(strCaption.c_str()) * 16) / 2, 456, strCaption.c_str());
    }
    // 13. Menu colours, then the screen colour over everything.
    AnimateBlinkColors();
    StepScreenColor(bHold);
}

// ---------------------------------------------------------------------------
// The screen colour

int32_t ScreenColourPaletteWeight(int32_t nLevel)
{
    // Level 255 is no colour: the saved palette exactly (a weight of 255 would
    // leave every entry a step toward the colour).
    return nLevel >= 255 ? 256 : std::max(nLevel, 0);
}

void SetScreenColourPalette(int32_t nLevel, uint8_t r, uint8_t g, uint8_t b)
{
    DDBlendPalette(WorkPalette, 0, 255, ScreenColourPaletteWeight(nLevel), r, g, b, MainPalette);
    DDSetWorkPalette();
}

void cPlayScene::StepScreenColor(int32_t bHold)
{
    cScreenColor& sc = m_ScreenColor;
    if (!sc.m_bActive) return;
    if (lpDDCon) {
        // DirectDraw colours the screen only through the 8-bit palette.
        if (bHold) return;
        if (DDMode.nBpp != 8) {
            sc.m_bActive = 0;
            return;
        }
    }
    const double dPart = sc.m_nTime != 0 ? static_cast<double>(sc.m_nCounter) / sc.m_nTime : 1.0;
    double dLevel = 0.0;
    if (sc.m_bFlash || !sc.m_bReturn) dLevel = 255.0 - dPart * sc.m_nStrength * 2.55;
    else dLevel = sc.m_nTime != 0 ? sc.m_nPrevLevel + dPart * (255 - sc.m_nPrevLevel) : 255.0;
    int32_t nLevel = TruncToInt(dLevel);
    if (sc.m_bFlash && sc.m_nCounter >= sc.m_nTime) nLevel = 255;
    sc.m_nLevel = nLevel;

    DDSURFACEDATA* lpTarget = PlayTarget();
    const bool bPrev = sc.m_bReturn && !sc.m_bFlash;
    const uint8_t r = bPrev ? sc.m_nPrevRed : sc.m_nRed;
    const uint8_t g = bPrev ? sc.m_nPrevGreen : sc.m_nGreen;
    const uint8_t b = bPrev ? sc.m_nPrevBlue : sc.m_nBlue;
    if (lpTarget && lpDDCon) {
        // 8 bits: the palette itself goes toward the colour, from the saved one.
        SetScreenColourPalette(nLevel, r, g, b);
    } else if (lpTarget && lpDTCon && nLevel < 255) {
        const int32_t nAlpha = std::clamp(nLevel, 0, 255);
        if (lpDTCon->bVirBackBuffer) {
            DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
            DDFillSurfaceARGB(pWork, 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b);
            DDBltAlpha(lpTarget, 0, 0, 640, 480, pWork, 0, 0, 0, BlendTable, nAlpha);
        } else {
            DDChangeColor(lpTarget, 0, 0, 640, 480, nAlpha, r, g, b);
        }
    }

    if (sc.m_bFlash) {
        if (sc.m_nCounter >= sc.m_nTime) {
            if (!bHold) {
                sc.m_nCounter = 0;
                if (++sc.m_nRepeatsDone >= sc.m_nRepeat) sc.m_bActive = 0;
            }
        } else if (!bHold) {
            ++sc.m_nCounter;
        }
    } else if (sc.m_bReturn) {
        if (sc.m_nCounter >= sc.m_nTime) sc.m_bActive = 0;
        else if (!bHold) ++sc.m_nCounter;
    } else {
        if (sc.m_nCounter >= sc.m_nTime) {
            if (sc.m_nStrength == 0) sc.m_bActive = 0;
        } else if (!bHold) {
            ++sc.m_nCounter;
        }
    }
}

// ---------------------------------------------------------------------------
// Characters on the play screen

int32_t DrawDying(cCharaBase& chara, int32_t bHold) { return chara.DrawDying(PlayTarget(), bHold); }

void DrawGauges(cCharaBase& chara)
{
    DDSURFACEDATA* lpTarget = PlayTarget();
    chara.DrawHpGauge(lpTarget);
    chara.DrawSpGauge(lpTarget);
}

void DrawCharaLive(cChara& chara, int32_t bHold)
{
    DDSURFACEDATA* lpTarget = PlayTarget();
    if (chara.m_bOnScreen) {
        chara.UpdateScreenRect();
        if (chara.m_bHiddenThisFrame) {
            chara.AnimFrame(0);
            chara.RunEffectOnly(0);
            DrawGauges(chara);
            return;
        }
        chara.Draw(lpTarget, bHold);
        DrawGauges(chara);
        chara.DrawItemIcon(lpTarget);
    } else if (chara.m_bActive && chara.m_bInView) {
        // In view off the screen (its in-view or wake mode): it animates and
        // its effect runs, so it comes on screen in step.
        chara.UpdateScreenRect();
        chara.AnimFrame(0);
        chara.RunEffectOnly(0);
    }
}

// ---------------------------------------------------------------------------
// Services of the play screen's windows and pictures

void cPlayScene::DrawSheetPicture(DDSURFACEDATA* pDest, int32_t x, int32_t y, int8_t nKind, int16_t nNumber,
                                  int16_t nSub)
{
    cSheetCell sel;
    SelectSheet(sel, 0, nKind, nNumber, nSub, 0, 0);
    if (sel.m_pSurface[0]) DDBlt(pDest, x, y, 32, 32, sel.m_pSurface[0], sel.m_nSrcX, sel.m_nSrcY, 1);
}

void cPlayScene::DrawMarkPicture(DDSURFACEDATA* pDest, int32_t x, int32_t y, int32_t nSrcX, int32_t nSrcY)
{
    DDBlt(pDest, x, y, 32, 32, &Off_Fixed[FIX_MARK], nSrcX, nSrcY, 1);
}

int32_t cPlayScene::FindMessageById(int32_t nId) { return m_Messages.FindById(nId); }

int32_t cPlayScene::MessageSizeMatches(int32_t hWin, const std::string& strText, int32_t bSubstitute)
{
    return m_Messages.SizeMatches(hWin, strText, bSubstitute, m_World);
}

int32_t cPlayScene::ShowMessage(const cMessageSetup& setup, int32_t hWin, int32_t bReuse)
{
    return m_Messages.Show(setup, hWin, bReuse, m_World);
}

void cPlayScene::CloseMessage(int32_t hWin) { m_Messages.Close(hWin); }

void cPlayScene::ShowPopupIcon(cHero& hero, int32_t nKind, int32_t nGraphic, int32_t nCell)
{
    cMessageSetup setup;
    setup.m_nKind = 2;
    setup.m_nIconKind = nKind;
    setup.m_nIconIndex = WrapInt16(nGraphic);
    setup.m_nIconCell = WrapInt16(nCell);
    setup.m_nPlacement = 4;
    setup.m_bScreenFixed = 1;
    setup.m_nDisplayMode = 2;
    setup.m_nDisplayTime = 30;
    setup.m_nCharaId = hero.m_nId;
    m_Messages.Show(setup, 0, 0, m_World);
}

void cPlayScene::BuildSightMask()
{
    // Without pixels there is no mask to build (and nothing to lay it over).
    if (!PlayDrawsPixels()) return;
    ::BuildSightMask(m_World, &Off_Fixed[FIX_SIGHT_MASK], &Off_Fixed[FIX_SIGHT_WORK]);
}

void cPlayScene::ClearPresentation()
{
    m_Pictures.ReleasePictures();
    m_Messages.Clear();
    ReleaseMessageSurfaces();
}
