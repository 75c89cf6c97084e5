// Stage set-up: everything that runs on a stage, (re)built from the stage data.
#include "play/PlayScene.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "app/AppInit.h"
#include "app/FrameTimer.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "app/MenuCursor.h"
#include "app/Threads.h"
#include "base/Log.h"
#include "base/Trunc.h"
#include "gfx/Device.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/ProjectLink.h"
#include "objects/Shot.h"
#include "app/SceneManager.h"
#include "play/Replay.h"
#include "project/SaveData.h"
#include "project/Globals.h"
#include "platform/clock.h"
#include "platform/messages.h"

namespace {

// Bit length of n (n > 0): the row shift that makes the row stride a power of two.
int32_t BitLength(int64_t n)
{
    int32_t k = 0;
    while (n > 0) {
        ++k;
        n >>= 1;
    }
    return k;
}

// The largest block map a stage may ask for, in cells: a 4,096 x 4,096-cell
// stage and its margins, and no more than the memory budget of the block map.
// Sizes come from the stage file (or the replay's); beyond this the set-up
// fails as an allocation failure would, before anything is allocated.
constexpr int64_t kBlockMapBudget = int64_t{1} << 30; // bytes
constexpr int64_t kMaxMapCells =
    std::min(int64_t{4116} * 8192, kBlockMapBudget / static_cast<int64_t>(sizeof(cBlockCell)));

int32_t NonNegative(int64_t n) { return n < 0 ? 0 : (n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n)); }

// The stage file whose play last set the block map's cells up. Its cells'
// condition latches are that stage's: a retry, or a new play scene of the
// same stage, keeps them; another stage starts with them all at 0, so a
// block that stays once its conditions held is not shown where its own
// conditions never did.
std::string g_strLatchStage;

} // namespace

// Contact sub-steps: with C contact passes a frame over N sub-steps, the
// entries at 0, N/C, 2N/C, ... (truncated) and, when fewer than C were set, the last.
void BuildContactSteps(cCheckedVector<int32_t>& v, int32_t N, int32_t C)
{
    v.assign(static_cast<size_t>(N), C == 0 ? 1 : 0);
    if (C == 0) return;
    const double dStep = static_cast<double>(N) / C;
    int32_t nCount = 0;
    for (int64_t k = 0;; ++k) {
        const int32_t nPos = TruncToInt(dStep * static_cast<double>(k));
        if (nPos < 0 || nPos >= N) break;
        v[static_cast<size_t>(nPos)] = 1;
        ++nCount;
        if (dStep <= 0.0) break;
    }
    if (nCount < C) v[static_cast<size_t>(N - 1)] = 1;
}

void cPlayScene::SetStage(int32_t bLoadStage, int32_t bStartMusic)
{
    cPlayWorld& w = m_World;
    LogDebugF("In SetStage bLoadStage = %d", static_cast<int>(bLoadStage));
    w.m_nFrameCount = 0;

    // The previous run's objects. The hero object stays; the set-up spawns it again.
    w.m_pCurObj = nullptr;
    w.m_pCurFlowRun = nullptr;
    w.m_pCurCmdRun = nullptr;
    w.m_ShotFactions.resize(cPlayWorld::kLayers);
    for (auto& faction : w.m_ShotFactions) faction.clear();
    w.m_Shots.Clear();
    w.m_Layers.resize(cPlayWorld::kLayers);
    for (auto& layer : w.m_Layers) layer.clear();
    w.m_Charas.Clear();
    w.m_Items.Clear();

    const int32_t bReplay = ReplayPlayback();
    if (bLoadStage) {
        if (bReplay && !ReloadReplayFile(Stage)) platform::PostMainWindowMessage(platform::WM_CLOSE);
        // The settings, layers, names, rules and result switches as loaded. The
        // snapshot holds no placements; the running stage keeps its own.
        Stage.CopyFrom(StageSnapshot);
        Stage.m_vLayer = StageSnapshot.m_vLayer;
        Stage.m_vVarName = StageSnapshot.m_vVarName;
        for (int32_t i = 0; i < cStage::kRules; ++i) Stage.m_Rule[i] = StageSnapshot.m_Rule[i];
        Stage.m_vResultItem = StageSnapshot.m_vResultItem;
        if (!bReplay && !SystemData.m_Legacy827) Stage.m_vChara.At(Stage.FindHero()) = HeroDef;
    }

    // The seed: the replay's, or the time; recording keeps it with the replay.
    const uint32_t nSeed = bReplay ? static_cast<uint32_t>(Replay.m_nSeed) : platform::GetTicks();
    if (SystemData.m_ReplayOn && !bReplay) {
        RotatePlayStartCopies();
        RotateReplays(nSeed);
    }
    w.m_nSeed = nSeed;
    w.m_Random.Seed(nSeed);
    // Rules that changed over the versions follow the version that recorded the replay.
    w.m_nPlaybackVersion = bReplay ? Replay.m_nFileVersion : 0;

    const int32_t nHeroIndex = Stage.FindHero();
    if (Stage.m_bCarryStatus) SaveData.RestoreCarryOver(0, Stage.m_vChara.At(nHeroIndex), Stage);

    // Music.
    const int32_t nTune = Stage.m_nBgm;
    if (bStartMusic) {
        if (!(Stage.m_bKeepTune && nTune == SaveData.m_nBgm && nTune != 0)) {
            PlayBGM(nTune, Stage.m_nBgmValue);
            SaveData.m_nBgm = nTune;
        }
    } else if (nTune != SaveData.m_nBgm) {
        PlayBGM(nTune, Stage.m_nBgmValue);
        SaveData.m_nBgm = nTune;
    }

    w.m_Wait.m_nCounter = 0;
    w.m_nNextCharaId = 0;
    w.m_nNextItemId = 0;
    w.m_nNextShotId = 0;
    Stage.SetSpeedLevel(Stage.m_nSpeedLevel);
    const int32_t N = Stage.m_nSubSteps < 1 ? 1 : Stage.m_nSubSteps;

    // Scroll axes and the block map's layout. A width below -19 has no bit
    // length for its row stride, a height below -20 no count of rows: such a
    // size (never written by the editor) counts as 0.
    const int32_t nWidth = Stage.m_nWidth < -19 ? 0 : Stage.m_nWidth;
    const int32_t nHeight = Stage.m_nHeight < -20 ? 0 : Stage.m_nHeight;
    const int32_t k = BitLength(int64_t{nWidth} + 19);
    const int64_t nRows = int64_t{nHeight} + 20;
    const int64_t nCells = k < 40 ? nRows << k : -1;
    cScrollAxis& ax = w.m_ScrollX;
    cScrollAxis& ay = w.m_ScrollY;
    ax.m_nAxis = 0;
    ax.m_nViewSize = 640;
    ax.m_nMargin = cPlayWorld::kMapMargin;
    ax.m_nOuterBound = WrapInt32(int64_t{Stage.m_nBoundX} + 640);
    ax.m_nExtent = NonNegative(int64_t{nWidth} + 20);
    ax.m_nStride = k < 31 ? 1 << k : INT32_MAX;
    ax.m_nShift = k;
    ax.m_nBaseFirst = 320;
    ax.m_nBaseLast = NonNegative((int64_t{nWidth} + 10) * 32);
    ay.m_nAxis = 1;
    ay.m_nViewSize = 480;
    ay.m_nMargin = cPlayWorld::kMapMargin;
    ay.m_nOuterBound = WrapInt32(int64_t{Stage.m_nBoundY} + 640);
    ay.m_nExtent = NonNegative(nRows);
    ay.m_nStride = NonNegative(nRows);
    ay.m_nShift = 0;
    ay.m_nBaseFirst = 320;
    ay.m_nBaseLast = NonNegative((int64_t{nHeight} + 10) * 32);
    ax.SetAutoScroll(Stage.m_bAutoScrollX, Stage.m_nAutoScrollSpeedX, N);
    ay.SetAutoScroll(Stage.m_bAutoScrollY, Stage.m_nAutoScrollSpeedY, N);
    ax.SetLimits(Stage.m_nScrollLimit[0], Stage.m_nScrollLimit[1], Stage.m_bScrollLimit[0], Stage.m_bScrollLimit[1]);
    ay.SetLimits(Stage.m_nScrollLimit[2], Stage.m_nScrollLimit[3], Stage.m_bScrollLimit[2], Stage.m_bScrollLimit[3]);

    // The block map keeps its cells (and their latches) when its size stays.
    const bool bOtherStage = Stage.m_strFileName != g_strLatchStage;
    g_strLatchStage = Stage.m_strFileName;
    bool bAllocated = nCells >= 0 && nCells <= kMaxMapCells;
    if (bAllocated) {
        try {
            w.m_BlockMap.resize(static_cast<size_t>(nCells));
        } catch (const std::bad_alloc&) {
            bAllocated = false;
        }
    }
    if (!bAllocated) {
        // The run keeps the map: let go of its memory too.
        cCheckedVector<cBlockCell>().swap(w.m_BlockMap);
        // メモリ不足により、ステージの初期設定に失敗しました！
        ErrorBoxF("%s", "\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB\x82\xC9\x82\xE6\x82\xE8\x81\x41\x83\x58\x83\x65\x81\x5B"
                        "\x83\x57\x82\xCC\x8F\x89\x8A\xFA\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82"
                        "\xB5\x82\xBD\x81\x49");
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        return;
    }
    for (cBlockCell& cell : w.m_BlockMap) {
        cell.m_nGraphic = 0;
        cell.m_nHitType = 0;
        cell.m_bProtected = 0;
        if (bOtherStage) cell.m_nLatch = 0;
    }
    for (const cEdBlock& block : Stage.m_vBlock) {
        const int64_t nCell = (int64_t{block.m_nColumn} + cPlayWorld::kMapMargin) +
                              ((int64_t{block.m_nRow} + cPlayWorld::kMapMargin) << k);
        const int32_t nIndex = nCell >= 0 && nCell < nCells ? static_cast<int32_t>(nCell) : -1;
        w.m_BlockMap.At(nIndex) = block;
    }

    // The hero.
    w.m_nHeroCount = 1;
    while (w.m_Heroes.Size() > 1) w.m_Heroes.Remove(w.m_Heroes[w.m_Heroes.Size() - 1]);
    if (w.m_Heroes.Size() == 0) w.m_Heroes.Emplace(w);
    cHero& hero = *w.m_Heroes[0];
    cEdChara& heroPlace = Stage.m_vChara.At(nHeroIndex);
    int32_t nStartCol = 0, nStartRow = 0, nStartFacing = 0;
    const int32_t bStartPos = SaveData.StartPos(nStartCol, nStartRow, nStartFacing);
    if (bStartPos) heroPlace.m_nStartFacing = static_cast<int8_t>(nStartFacing);
    hero.Spawn(w.m_nNextCharaId++, heroPlace, (heroPlace.m_nColumn + cPlayWorld::kMapMargin) * 32.0 + 16,
               (heroPlace.m_nRow + cPlayWorld::kMapMargin) * 32.0 + 16, 0);
    if (bStartPos) {
        heroPlace.m_nColumn = static_cast<int16_t>(nStartCol);
        heroPlace.m_nRow = static_cast<int16_t>(nStartRow);
    }
    hero.SetCell(heroPlace.m_nColumn, heroPlace.m_nRow, 1);
    {
        const int32_t nFacing = heroPlace.m_nStartFacing;
        const double dx = heroPlace.GetOffsetX(0, nFacing), dy = heroPlace.GetOffsetY(0, nFacing);
        hero.m_dX += dx;
        hero.m_dRight += dx;
        hero.m_dY += dy;
        hero.m_dBottom += dy;
    }
    if (Stage.m_bCarryStatus) SaveData.RestoreCarryOver2(0, hero.m_nHp, hero.m_nSp);
    hero.m_Anim.SetSequence(DefFlyMode(hero.m_Def) ? 2 : 0, 1);

    ax.m_dPos = hero.m_dX - 320 + hero.m_nBoxW / 2;
    ay.m_dPos = hero.m_dY - 240 + hero.m_nBoxH / 2;
    ax.Clamp();
    ay.Clamp();
    hero.UpdateScreenRect();
    if (hero.m_Def.m_nSightShape != 0) BuildSightMask();

    w.m_StageVars.assign(cPlayWorld::kStageVars, 0);

    // Characters, with the items they carry; then the items left over.
    cCheckedVector<uint8_t> vItemUsed(Stage.m_vItem.size(), 0);
    for (size_t i = 0; i < Stage.m_vChara.size(); ++i) {
        const cEdChara& place = Stage.m_vChara[i];
        if (place.m_nType != 1) continue;
        if (place.m_nCarriedItem == -1) {
            PlaceChara(place.m_nColumn, place.m_nRow, place, nullptr);
            continue;
        }
        cEdItem itemDef = Stage.m_vItem.At(place.m_nCarriedItem);
        cItem item(w);
        item.Setup(w.m_nNextItemId++, itemDef, 1);
        PlaceChara(place.m_nColumn, place.m_nRow, place, &item);
        vItemUsed.At(place.m_nCarriedItem) = 1;
    }
    for (size_t i = 0; i < Stage.m_vItem.size(); ++i)
        if (!vItemUsed[i]) PlaceItem(Stage.m_vItem[i].m_nColumn, Stage.m_vItem[i].m_nRow, Stage.m_vItem[i]);

    // Layers by group number (faction), which the contacts walk: the hero, then
    // the characters in list order. Characters of one layer never touch.
    w.m_Layers.At(DefFaction(hero.m_Def)).push_back(&hero);
    for (size_t i = 0; i < w.m_Charas.Size(); ++i)
        if (cChara* c = w.m_Charas[i]) w.m_Layers.At(DefFaction(c->m_Def)).push_back(c);

    auto AnySide = [](const cOutRule& r) { return r.m_bLeft || r.m_bRight || r.m_bTop || r.m_bBottom ? 1 : 0; };
    w.m_bCharaRuleA = AnySide(Stage.m_Rule[0]);
    w.m_bCharaRuleB = AnySide(Stage.m_Rule[1]);
    w.m_bItemRule = AnySide(Stage.m_Rule[2]);

    ClearPresentation();
    m_Effects.Clear();
    m_ScreenColor = cScreenColor{};
    w.m_Wait.m_nCounter = 0;

    BuildContactSteps(w.m_ContactSteps, N, Stage.m_nContactSteps < 0 ? 0 : Stage.m_nContactSteps);

    w.m_nEndRequest = 0;
    m_nReadyCount = 0;
    m_nReadyCount2 = 0;
    if (Stage.m_bTimeLimit) {
        // The count starts at the whole limit; readers see at most 999 (TimeLeftShown).
        w.m_nTimeLeft = Stage.m_nTimeLimit;
        w.m_bNoTimeLimit = 0;
    } else {
        w.m_nTimeLeft = 999;
        w.m_bNoTimeLimit = 1;
    }
    w.m_nPlayFrames = 0;
    w.m_nPlayTime = 0;
    w.m_WakeGroups.assign(cPlayWorld::kWakeGroups, 0);
    w.m_nNextStageNo = 0;
    w.m_nSubStep = 0;
    w.m_nSubStepCount = 0;

    SaveData.m_nScore = 0;
    if (bReplay || (bTestPlay && g_bStageAtStart)) SaveData.ResetTotals();
    SaveData.StoreStageStart();

    for (cInputState& in : vController) in.Reset();
    curMenu.Reset();
    FrameSkipCounter(0, 0);
    for (cBgLayer& layer : Stage.m_vLayer) {
        layer.m_dOffsetX = 0.0;
        layer.m_dOffsetY = 0.0;
    }
    if (PlayDrawsPixels() && lpDDCon && DDMode.nBpp == 8) {
        std::memcpy(WorkPalette, MainPalette, sizeof WorkPalette);
        DDSetWorkPalette();
    }
    SceneManager.m_nFrameRate = Stage.m_nFrameRate;

    hero.InitLinks(nullptr);
    for (size_t i = 0; i < w.m_Charas.Size(); ++i)
        if (cChara* c = w.m_Charas[i]) c->InitLinks(nullptr);

    // Trigger 21, before the stage starts; a character it finishes goes at once.
    const bool bOld = SystemData.m_Legacy697 != 0;
    if (!bOld) StepAppearance();
    hero.FireTrigger(21);
    {
        cObjList<cChara>::cWalk walk(w.m_Charas);
        for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
            cChara* c = w.m_Charas[i];
            if (!c || (!bOld && !c->m_bActive)) continue;
            c->FireTrigger(21);
            if (w.m_Charas[i] != c) continue;
            if (c->m_bVanished) {
                RemoveFromLists(c);
            } else if (c->m_nHp < 1) {
                DefeatChara(*c);
                if (w.m_Charas[i] == c) RemoveFromLists(c);
            }
        }
    }

    StepAppearance();
    m_bStatusBar = Stage.m_bStatusBar;
    if (PlayDrawsPixels() && lpDTCon) DDSetVirBackBuffer(0);
    LogDebug("Out SetStage");
}
