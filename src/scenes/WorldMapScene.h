// Scene 1, the story mode's world map: a grid of chips with nodes on it; the
// player walks a token from cell to cell, and a node whose applicable entry
// is a stage offers that stage (at once when it is neither cleared nor free
// to pass). The node's caption, the stage's best score, the lives and, on
// request, the stage's ranking are shown over the map.
#pragma once
#include <cstdint>

#include "app/MenuCursor.h"
#include "scenes/FrontScene.h"

class cMapNode;
class cMapEntry;

// The box of "ステージファイル %s が読み込めません！" (a stage file that cannot
// be read) after a failed StartStagePlay, naming the file it tried; its text
// goes to the report log too.
void ShowStageUnreadable();

class cWorldMapScene : public cFrontScene {
public:
    enum { STATE_FADEIN = 0, STATE_CURSOR = 1, STATE_ENTRY = 2, STATE_FADEOUT = 3 };
    enum { FACE_DOWN = 0, FACE_UP = 1, FACE_LEFT = 2, FACE_RIGHT = 3 };
    // The token stays at screen cell (9, 7); the map scrolls under it.
    static constexpr int32_t kTokenX = 288;
    static constexpr int32_t kTokenY = 224;
    static constexpr int32_t kEntryMenuY = 260;
    static constexpr int32_t kRankPanelX = 367;
    static constexpr int32_t kRankPanelY = 64;

    cWorldMapScene();

    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    void StateCursor();
    void StateEntry();

    int32_t m_nOriginCol = 0;
    int32_t m_nOriginRow = 0;
    int32_t m_nFacing = FACE_DOWN;
    cMapNode* m_pNode = nullptr;
    const cMapEntry* m_pEntry = nullptr;
    CURSORLEVEL m_LevelBefore{};
    CURSORLEVEL m_LevelShown{};
    int32_t m_nBest = 0;
    int32_t m_nTokenFrame = 0;
    int32_t m_bStageLoaded = 0;

protected:
    void RunState() override;

private:
    // The node and the applicable entry under the token.
    void FindEntryAtCursor();
    // The view follows the token; the map surface is redrawn when it moved.
    void FollowToken();
    // True when the token stepped onto another cell.
    bool MoveToken();
    void ShowStageInfo();
    void PrepareStagePlay();
    void RankButtons();
    bool IsStage() const;
    bool IsCleared() const;
    bool IsPassable() const;
    void DrawRankPanel();
    void DrawMapSurface();
    void DrawWorldMap(int32_t bInfo);
    void OpenEntryMenu();
};
