// Shared set-up of the play tests: a small stage built in memory as the
// running stage, the global game state of a fresh free-stage play, and a play
// scene that counts what it hands to the hero.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/AppInit.h"
#include "app/Input.h"
#include "app/MenuCursor.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "play/PlayScene.h"
#include "play/PlayScreen.h"
#include "play/Replay.h"
#include "project/Globals.h"
#include "project/SaveData.h"
#include "support/TestEnv.h"

namespace play_test {

// A stage of w x h cells with the hero placed at (nHeroCol, nHeroRow); the
// scroll bounds reach the map's edges.
inline void MakeStage(int32_t w, int32_t h, int32_t nHeroCol = 2, int32_t nHeroRow = 2, int32_t nLevel = 1)
{
    Stage = cStage();
    Stage.m_nWidth = w;
    Stage.m_nHeight = h;
    Stage.m_nBoundX = (w + 20) * 32 - 640;
    Stage.m_nBoundY = (h + 20) * 32 - 640;
    Stage.m_nSpeedLevel = nLevel;
    Stage.m_bTimeLimit = 0;
    Stage.m_bReady1 = 0;
    Stage.m_bReady2 = 0;
    cEdChara hero;
    hero.m_nType = 0;
    hero.m_nGraphic = 1;
    hero.m_nColumn = static_cast<int16_t>(nHeroCol);
    hero.m_nRow = static_cast<int16_t>(nHeroRow);
    hero.m_nMaxHP = 10;
    Stage.m_vChara.push_back(hero);
    StageSnapshot = Stage;
    HeroDef = hero;
}

// A solid (hit type 1) or deadly (2) block placed on the stage.
inline void PlaceBlock(int32_t nCol, int32_t nRow, int8_t nHitType = 1)
{
    cEdBlock block;
    block.m_nColumn = static_cast<int16_t>(nCol);
    block.m_nRow = static_cast<int16_t>(nRow);
    block.m_nGraphic = 1;
    block.m_nHitType = nHitType;
    Stage.m_vBlock.push_back(block);
}

// The global state of a fresh free-stage play.
inline void ResetGame()
{
    SceneManager.m_nCurrentType = SCENE_PLAY;
    SceneManager.m_nNextType = SCENE_PLAY;
    SceneManager.m_nPrevType = SCENE_TITLE;
    SceneManager.m_nGameMode = 2;
    SceneManager.m_nTitleChoice = 3;
    SceneManager.m_nFadeStep = 10;
    SceneManager.m_nRanking = 0;
    SystemData = cSystemData();
    g_bStageAtStart = 0;
    bTestPlay = 0;
    SaveData.ResetForNewGame();
    SaveData.m_nLives = 3;
    for (cInputState& in : vController) in.Reset();
    curMenu.Reset();
    BlockMap.clear(); // a run's map exists from its first stage set-up
}

// A play scene whose items and item events are counted instead of run.
class cCountingScene : public cPlayScene {
public:
    int32_t ApplyItemToHero(cItem& item, cHero&) override
    {
        ++m_nApplied;
        m_nLastItem = item.m_nId;
        // An item whose commands clear the stage raises the request as the stage-clear command does.
        if (m_nItemResult == 1) m_World.m_nEndRequest = 1;
        return m_nItemResult;
    }
    int32_t m_nApplied = 0;
    int32_t m_nLastItem = -1;
    int32_t m_nItemResult = 0;
};

// A character of the world placed by hand: its box at (x, y), w x h, the
// previous box as given (or the same).
inline cChara& AddChara(cPlayWorld& world, double x, double y, int32_t w, int32_t h, bool bBlock)
{
    cChara& c = world.m_Charas.Emplace(world);
    c.m_Def.m_bBlockLike = bBlock ? 1 : 0;
    c.m_bActive = 1;
    c.m_nLifeFrames = INT32_MAX;
    c.m_Def.m_nMaxHP = 10;
    c.m_nHp = 10;
    c.m_nBoxW = c.m_nBaseBoxW = w;
    c.m_nBoxH = c.m_nBaseBoxH = h;
    c.m_dX = x;
    c.m_dY = y;
    c.m_dRight = x + w - 1;
    c.m_dBottom = y + h - 1;
    c.m_nId = 100 + static_cast<int32_t>(world.m_Charas.Size());
    c.SavePrevPos();
    return c;
}

inline void MoveBox(cCharaBase& c, double x, double y)
{
    c.m_dX = x;
    c.m_dY = y;
    c.m_dRight = x + c.m_nBoxW - 1;
    c.m_dBottom = y + c.m_nBoxH - 1;
}

// The play tests' fixture: a temporary game folder, a fresh game, a stage.
class cPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.OpenReport();
        ResetGame();
    }
    void TearDown() override
    {
        m_pScene.reset();
        Stage = cStage();
    }
    // The scene on the current stage, set up as a free stage's first play.
    cCountingScene& Start()
    {
        m_pScene = std::make_unique<cCountingScene>();
        m_pScene->SetStage(0, 1);
        return *m_pScene;
    }

    tw_test::cTempGameFolder m_folder;
    std::unique_ptr<cCountingScene> m_pScene;
};

} // namespace play_test
