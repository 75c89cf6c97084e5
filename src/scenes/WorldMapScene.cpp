#include "scenes/WorldMapScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/AppInit.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/SystemIni.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/Trunc.h"
#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "sound/SoundEffect.h"
#include "stagedata/Stage.h"
#include "stagedata/StageLoad.h"
#include "platform/messages.h"

void ShowStageUnreadable()
{
    // ステージファイル %s が読み込めません！ The numbered file that failed, not the
    // name the map or the course gives, which no file has.
    LogError("\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xAA\x93\xC7\x82\xDD\x8D\x9E"
             "\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x49",
             StageFileTried().c_str());
}

namespace {

constexpr int32_t kStory = 0;
constexpr int32_t kCell = 32;
constexpr int32_t kScreenCols = 20;
constexpr int32_t kScreenRows = 15;

const cMapEntry* EntryOf(const cMapNode* pNode)
{
    if (!pNode) return nullptr;
    return pNode->FindEntry(SaveData.m_vStageClear, SaveData.m_vCommonVar, SaveData.m_nTotalScore);
}

// Cells to dots, and the view's origin from the token's cell, in 32 bits,
// wrapping: a token or node far from the other (a damaged save, a map
// with nodes at far negative cells) wraps, and so does a picture row far past
// any picture. A multiple of 32 leaves the blitters room for the cell's rows.
int32_t CellDots(int64_t nCells) { return WrapInt32(nCells * kCell); }
int32_t ViewOrigin(int32_t nToken, int32_t nScreenCell) { return WrapInt32(int64_t{nToken} - nScreenCell); }

bool StoryRankingOn() { return SystemData.m_RankRules.At(kStory).m_On != 0; }

} // namespace

// Buttons 3 and 4 toggle the ranking panel and step its genre: once per press
// too, or a press would flip the panel on every frame it is held.
cWorldMapScene::cWorldMapScene() : cFrontScene(SCENE_WORLDMAP, true) {}

void cWorldMapScene::RunState()
{
    switch (m_nState) {
    case STATE_FADEIN: FadeIn(); break;
    case STATE_CURSOR: StateCursor(); break;
    case STATE_ENTRY: StateEntry(); break;
    case STATE_FADEOUT: FadeOut(); break;
    default:
        LogReport("world map: state %d has no handler", static_cast<int>(m_nState));
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        break;
    }
}

bool cWorldMapScene::IsStage() const { return m_pEntry && m_pEntry->m_Kind == cMapEntry::KIND_STAGE; }
bool cWorldMapScene::IsCleared() const { return m_pEntry && SaveData.m_vStageClear.At(m_pEntry->m_ClearFlag); }
bool cWorldMapScene::IsPassable() const { return m_pEntry && (m_pEntry->m_FreePass == 1 || IsCleared()); }

void cWorldMapScene::FindEntryAtCursor()
{
    m_pNode = FindNodeAt(WorldMap, curMenu);
    m_pEntry = EntryOf(m_pNode);
}

void cWorldMapScene::FollowToken()
{
    const int32_t nCol = ViewOrigin(curMenu.m_pCur->nCol, 9);
    const int32_t nRow = ViewOrigin(curMenu.m_pCur->nRow, 7);
    curMenu.m_pCur->nX = kTokenX;
    curMenu.m_pCur->nY = kTokenY;
    if (nCol == m_nOriginCol && nRow == m_nOriginRow) return;
    m_nOriginCol = nCol;
    m_nOriginRow = nRow;
    DrawMapSurface();
}

void cWorldMapScene::Init()
{
    RequestSceneBgm(1);
    // Always the map's own name: an empty one leaves the (optional) picture out.
    SetFixedSurfaceFile(FIX_WORLD_BACK, WorldMap.m_BackPictureFile.c_str());
    LoadPictures({FIX_WORLD_BACK, FIX_WORLD_MAP_CHIP, FIX_WORLD_EVENT, FIX_ACCESSORY, FIX_WINDOW, FIX_SCREEN_WORK});
    curMenu.Reset();

    SaveData.RecalcTotalScore();
    *curMenu.m_pCur = CURSORLEVEL{SaveData.m_nMapX, SaveData.m_nMapY, kTokenX, kTokenY};
    m_LevelBefore = CURSORLEVEL{SaveData.m_nMenuCol, SaveData.m_nMenuRow, kTokenX, kTokenY};
    m_nOriginCol = ViewOrigin(SaveData.m_nMapX, 9);
    m_nOriginRow = ViewOrigin(SaveData.m_nMapY, 7);
    m_nFacing = SaveData.m_nMapState & 3;
    FindEntryAtCursor();
    m_LevelShown = *curMenu.m_pCur;

    CreateOwnSurfaces({{272, 352}}, 1);
    DrawRankPanel();
    if (IsStage()) ShowStageInfo();
    if (SaveData.m_bAutoSave && SceneManager.m_nPrevType == SCENE_PLAY && !SaveData.SaveToSlot(SaveData.m_nSlot))
        LogReport("world map: the auto-save to slot %d failed",
                  static_cast<int>(WrapInt32(int64_t{SaveData.m_nSlot} + 1))); // as the file's name numbers it
    DrawMapSurface();
    m_nSubState = 0;
}

void cWorldMapScene::ShowStageInfo()
{
    SaveData.SetCurrentStage(m_pEntry->m_StageFile.c_str(), m_pEntry->m_CourseOn, m_pEntry->m_Course, m_pEntry->m_Part);
    m_nBest = SaveData.GetBestScore(SaveData.m_strRankKey);
    if (!SceneManager.m_nRanking) return;
    LoadRanking(RankFile, kStory, SaveData);
    SaveData.StepRankGenre(kStory, 0);
    DrawRankPanel();
}

void cWorldMapScene::DrawRankPanel()
{
    DDSURFACEDATA* pPanel = OwnSurface(0);
    if (!pPanel) return;
    pPanel->bLost = 0;
    DDFillSurface(pPanel, 0);
    RankFile.DrawList(pPanel, 0, 0, SaveData.m_nRankGenre, -1, kStory, SystemIni.English);
}

void cWorldMapScene::DrawMapSurface()
{
    if (!Pixels()) return;
    DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
    pWork->bLost = 0;
    DDFillSurface(pWork, static_cast<uint32_t>(WorldMap.m_BackColour));
    const int32_t oc = m_nOriginCol, orow = m_nOriginRow;
    if (WorldMap.m_ShowBackPicture) {
        // The picture's top-left corner lies on map cell (0, 0).
        DDBlt(pWork, oc < 0 ? CellDots(-int64_t{oc}) : 0, orow < 0 ? CellDots(-int64_t{orow}) : 0, 640, 480,
              &Off_Fixed[FIX_WORLD_BACK], oc >= 0 ? CellDots(oc) : 0, orow >= 0 ? CellDots(orow) : 0, 0);
    }
    DDBeginBatch(0);
    for (int32_t r = 0; r < kScreenRows; ++r) {
        const int32_t y = WrapInt32(int64_t{orow} + r);
        if (y < 0 || y >= WorldMap.m_Height) continue;
        for (int32_t c = 0; c < kScreenCols; ++c) {
            const int32_t x = WrapInt32(int64_t{oc} + c);
            if (x < 0 || x >= WorldMap.m_Width) continue;
            const cMapChip& chip = WorldMap.ChipAt(x, y);
            if (chip.m_Cell < 0) continue;
            DDBlt(pWork, c * kCell, r * kCell, kCell, kCell, &Off_Fixed[FIX_WORLD_MAP_CHIP], (chip.m_Cell % 5) * kCell,
                  CellDots(chip.m_Cell / 5), 1);
        }
    }
    DDEndBatch();
    DDBeginBatch(0);
    for (const cMapNode& node : WorldMap.m_Nodes) {
        const cMapEntry* pEntry = EntryOf(&node);
        if (!pEntry) continue;
        // Every node with an entry is drawn (and its cleared flag read); the blit clips it.
        const bool bCleared = SaveData.m_vStageClear.At(pEntry->m_ClearFlag) != 0;
        const int32_t x = CellDots(int64_t{node.m_X} - oc), y = CellDots(int64_t{node.m_Y} - orow);
        if (x <= -kCell || y <= -kCell || x >= 640 || y >= 480) continue;
        DDBlt(pWork, x, y, kCell, kCell, &Off_Fixed[FIX_WORLD_EVENT], bCleared ? kCell : 0, CellDots(pEntry->m_Icon),
              1);
    }
    DDEndBatch();
}

void cWorldMapScene::DrawWorldMap(int32_t bInfo)
{
    // The token's two frames, each 40 frames long, run on without pixels too.
    m_nTokenFrame = m_nTokenFrame % 80 + 1;
    if (!Pixels()) {
        AnimateBlinkColors();
        return;
    }
    DDSURFACEDATA* pWork = &Off_Fixed[FIX_SCREEN_WORK];
    if (pWork->bLost) DrawMapSurface();
    DDBlt(&BackBuffer, 0, 0, 640, 480, pWork, 0, 0, 0);

    static const int32_t kTokenSrc[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    const int32_t* pSrc = kTokenSrc[m_nFacing & 3];
    DrawAccessory(kTokenX, kTokenY, pSrc[0] + (m_nTokenFrame > 40 ? 32 : 0), pSrc[1], 32);

    if (SystemData.m_MapShowLives) {
        const int32_t nLives = SaveData.m_nLives;
        char szLives[16];
        std::snprintf(szLives, sizeof szLives, "%d", static_cast<int>(nLives));
        const int32_t d = nLives == cSaveData::kUnlimitedLives ? 1 : static_cast<int32_t>(std::string(szLives).size());
        Fonts[1].DrawWindow(&BackBuffer, 605 - 16 * d, 17, (d + 1) * 16, 20);
        DrawAccessory(605 - 16 * d, 19, 0, 48, 16);
        Fonts[1].Draw(&BackBuffer, 621 - 16 * d, 19, nLives == cSaveData::kUnlimitedLives ? "\x81\x87" : szLives); // ∞
    }

    if (bInfo && IsStage()) {
        if (StoryRankingOn() && SaveData.m_bRankShown)
            if (DDSURFACEDATA* pPanel = OwnSurface(0)) {
                if (pPanel->bLost) DrawRankPanel();
                DDBlt(&BackBuffer, kRankPanelX, kRankPanelY, pPanel->nWidth, pPanel->nHeight, pPanel, 0, 0, 1);
            }
        const bool bScore = SystemData.m_MapShowScore && m_nBest > 0;
        const int32_t y = bScore ? 184 : 204;
        const std::string& strCaption = m_pEntry->m_Caption;
        if (!strCaption.empty()) {
            const int32_t nLength = CountMbChars(strCaption.c_str());
            Fonts[1].DrawTextWindow(&BackBuffer, 304 - nLength * 8, y, nLength * 16, 16, strCaption.c_str(), 0);
        }
        if (bScore) {
            std::string strScore;
            FormatStr(strScore, "%s%d", SystemData.m_Texts.At(2).c_str(), static_cast<int>(m_nBest));
            int32_t w = 0, h = 0;
            Fonts[1].GetTextExtent(strScore.c_str(), &w, &h);
            Fonts[1].DrawTextWindow(&BackBuffer, 304 - w / 2, y + 20, w, 16, strScore.c_str(), 0);
        }
    }
    AnimateBlinkColors();
}

bool cWorldMapScene::MoveToken()
{
    cInputState& in = Controller();
    CURSORLEVEL& cur = *curMenu.m_pCur;
    const uint16_t wDir = in.m_wDir;
    if (!(wDir & 15)) return false;
    m_LevelBefore = cur;
    SaveData.m_nMenuCol = cur.nCol;
    SaveData.m_nMenuRow = cur.nRow;
    // One direction a frame. Every side is bounded by the grid, the top too:
    // a token above row 0 would stand on no cell at all.
    if (wDir & kDirLeft) {
        m_nFacing = FACE_LEFT;
        if (cur.nCol > 0) --cur.nCol;
    } else if (wDir & kDirRight) {
        m_nFacing = FACE_RIGHT;
        if (cur.nCol < WorldMap.m_Width - 1) ++cur.nCol;
    } else if (wDir & kDirUp) {
        m_nFacing = FACE_UP;
        if (cur.nRow > 0) --cur.nRow;
    } else {
        m_nFacing = FACE_DOWN;
        if (cur.nRow < WorldMap.m_Height - 1) ++cur.nRow;
    }
    FindEntryAtCursor();
    if ((!m_pEntry && WorldMap.ChipAt(cur.nCol, cur.nRow).m_Blocks) ||
        (m_pEntry && m_pEntry->m_Kind == cMapEntry::KIND_WALL)) {
        cur = m_LevelBefore;
        FindEntryAtCursor();
    } else {
        SaveData.m_nMapState = m_nFacing;
    }
    SaveData.m_nMapX = cur.nCol;
    SaveData.m_nMapY = cur.nRow;
    FollowToken();
    return cur.nCol != m_LevelBefore.nCol || cur.nRow != m_LevelBefore.nRow;
}

void cWorldMapScene::RankButtons()
{
    const uint16_t wButton = Controller().m_wButton;
    if (wButton & 4) {
        if (StoryRankingOn()) {
            PlaySE(6);
            SaveData.m_bRankShown = !SaveData.m_bRankShown;
        } else {
            SaveData.m_bRankShown = 0;
        }
        DrawRankPanel();
    }
    if ((wButton & 8) && StoryRankingOn() && SystemData.CountRankGenres(kStory) >= 2) {
        PlaySE(6);
        SaveData.StepRankGenre(kStory, 1);
        DrawRankPanel();
    }
}

void cWorldMapScene::OpenEntryMenu()
{
    curMenu.Push(0);
    m_nSubState = 0;
    m_nState = STATE_ENTRY;
}

void cWorldMapScene::StateCursor()
{
    cInputState& in = Controller();
    const bool bStepped = MoveToken();
    DS_PlayMoveSound(in.m_wDir, 3, 0);
    if (IsStage()) {
        // Any arrival counts, a step or a put-back (the menu of a stage it may
        // not pass left, a play left for the map): the stage under the token
        // becomes the current one, with its best score and ranking.
        const CURSORLEVEL& cur = *curMenu.m_pCur;
        if (cur.nCol != m_LevelShown.nCol || cur.nRow != m_LevelShown.nRow) {
            ShowStageInfo();
            m_LevelShown = cur;
        }
        // Only a step onto the stage opens its menu by itself. A token put
        // back on the stage it left (it had started at once, so the cell it
        // came from is its own) waits for button 1 like any other, else no
        // key could take it off or reach the save menu.
        if (!IsPassable() && bStepped) return OpenEntryMenu();
        if ((in.m_wButton & 1) && !(IsCleared() && !m_pEntry->m_Replay)) return OpenEntryMenu();
        RankButtons();
    }
    if (in.m_wButton & 2) {
        PlaySE(4);
        m_nSubState = 0;
        SceneManager.m_nNextType = SCENE_SAVESLOT;
        m_nState = STATE_FADEOUT;
        return;
    }
    DrawWorldMap(1);
}

void cWorldMapScene::StateEntry()
{
    cInputState& in = Controller();
    if (m_nSubState == 0) {
        PlaySE(1);
        m_bStageLoaded = IsStage() && StartStagePlay(m_pEntry->m_StageFile.c_str(), 1, &StageSnapshot, &HeroDef);
        if (!m_bStageLoaded) ShowStageUnreadable();
        curMenu.m_pCur->nRow = 1;
        m_nSubState = 1;
    }
    const int32_t x = SystemData.GetTextMenuX(304, 10, 2, 1);
    curMenu.MoveGrid(&in.m_wDir, x, kEntryMenuY, 0, 16, 1, 2);
    DS_PlayMoveSound(in.m_wDir, 2, 0);
    const bool bButton1 = in.m_wButton & 1, bButton2 = in.m_wButton & 2;
    if (bButton1 && curMenu.m_pCur->nRow == 0 && m_bStageLoaded) {
        PlaySE(1);
        SaveData.m_nMapState = m_nFacing;
        PrepareStagePlay();
        m_nSubState = 0;
        SceneManager.m_nNextType = SCENE_PLAY;
        m_nState = STATE_FADEOUT;
        return;
    }
    if (bButton1 || bButton2) {
        PlaySE(bButton1 ? 1 : 2);
        const bool bPassable = IsPassable();
        curMenu.Pop(1);
        if (!bPassable) {
            // The token steps back off the stage it may not pass.
            *curMenu.m_pCur = m_LevelBefore;
            SaveData.m_nMapX = m_LevelBefore.nCol;
            SaveData.m_nMapY = m_LevelBefore.nRow;
            FindEntryAtCursor();
            FollowToken();
        }
        m_nSubState = 0;
        m_nState = STATE_CURSOR;
        return;
    }
    RankButtons();
    DrawWorldMap(1);
    if (Pixels()) SystemData.DrawTextMenu(x, kEntryMenuY, 10, 2, 1);
    DrawAccessory(curMenu.m_pCur->nX, curMenu.m_pCur->nY, 64, 0, 16);
}

void cWorldMapScene::PrepareStagePlay()
{
    SaveData.m_pMapNode = m_pEntry;
    SaveData.SetCurrentStage(Stage.m_strFileName.c_str(), m_pEntry->m_CourseOn, m_pEntry->m_Course, m_pEntry->m_Part);
    SaveData.m_nStageNo = m_pEntry->m_ClearFlag;
    SaveData.m_nStageSeq = 1;
    const bool bUnlimited = SystemData.m_InfiniteLives.At(kStory) != 0;
    // The lives left come from a slot file and may be any number: the life in
    // play is added as a 32-bit sum, wrapping past the largest.
    if (SystemData.m_StoryKeepLives)
        SaveData.m_nLivesShown = bUnlimited ? cSaveData::kUnlimitedLives : WrapInt32(int64_t{SaveData.m_nLives} + 1);
    else
        SaveData.m_nLivesShown = bUnlimited ? cSaveData::kUnlimitedLives : SystemData.m_StartLives.At(kStory);
}

void cWorldMapScene::FadeIn()
{
    // At 8 bits the map's and the panel's colours follow the palette being faded.
    if (g_nColorDepth == 8) {
        DrawMapSurface();
        DrawRankPanel();
    }
    DrawWorldMap(!SaveData.m_bMapReturn);
    if (!StepFadeIn()) return;
    if (IsStage()) {
        if (SaveData.m_bMapReturn) {
            // Left the play for the map: an uncleared stage puts the token back where it came from.
            SaveData.m_bMapReturn = 0;
            if (!IsCleared()) {
                *curMenu.m_pCur = CURSORLEVEL{SaveData.m_nMenuCol, SaveData.m_nMenuRow, kTokenX, kTokenY};
                SaveData.m_nMapX = SaveData.m_nMenuCol;
                SaveData.m_nMapY = SaveData.m_nMenuRow;
                FindEntryAtCursor();
                FollowToken();
            }
        } else if (SceneManager.m_nPrevType != SCENE_SAVESLOT && !IsPassable()) {
            if (!StartStagePlay(m_pEntry->m_StageFile.c_str(), 1, &StageSnapshot, &HeroDef)) {
                ShowStageUnreadable();
                platform::PostMainWindowMessage(platform::WM_CLOSE);
            } else {
                PrepareStagePlay();
                SaveData.m_nMenuCol = curMenu.m_pCur->nCol;
                SaveData.m_nMenuRow = curMenu.m_pCur->nRow;
                SceneManager.m_nNextType = SCENE_PLAY;
                m_nState = STATE_FADEOUT;
                return;
            }
        }
    }
    m_nState = STATE_CURSOR;
}

void cWorldMapScene::FadeOut()
{
    DrawWorldMap(1);
    if (!StepFadeOut()) return;
    FinishFadeOut();
}
