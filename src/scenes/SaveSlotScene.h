// Scene 2, the story mode's save menu, opened from the world map: save into
// a slot, switch auto-save, go back to the map, or go to the title, as the
// project's world-map menu items offer them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/FrontScene.h"

class cSaveSlotScene : public cFrontScene {
public:
    enum {
        STATE_FADEIN = 0,
        STATE_MENU = 1,
        STATE_SAVE = 2,
        STATE_AUTOSAVE = 3,
        STATE_BACK = 4,
        STATE_TITLE = 5,
        STATE_FADEOUT = 6,
    };
    static constexpr int32_t kMenuX = 264;
    static constexpr int32_t kMenuY = 192;
    static constexpr int32_t kListX = 152;
    static constexpr int32_t kListY = 160;
    static constexpr int32_t kTotalY = 260;
    static constexpr int32_t kNoticeY = 232;

    cSaveSlotScene();

    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    void StateMenu();
    void StateSave();
    void StateAutoSave();
    void StateTitle();

    int32_t m_nTop = 0;
    int32_t m_nVisible = 0;
    int32_t m_nEntries = 0;
    std::vector<int32_t> m_vEntries;

protected:
    void RunState() override;

private:
    void DrawSaveMenu();
    void DrawSaveMenuPixels();
    // Whether the no-slot notice would cross the menu's window or the
    // total-score panel.
    bool NoticeCrossesTheMenu(const std::string& strNotice) const;
    void DrawList();
};
