// Scene 0, the title: the title picture and a vertical menu of up to seven
// entries (new story, continue, challenge, free stage, replay, options,
// quit) whose captions, order and visibility come from the system record,
// and the slot lists of a new story and of a continued one.
#pragma once
#include <cstdint>
#include <vector>

#include "scenes/FrontScene.h"

class cTitleScene : public cFrontScene {
public:
    enum { STATE_FADEIN = 0, STATE_MENU = 1, STATE_NEW_STORY = 2, STATE_CONTINUE = 3, STATE_FADEOUT = 4 };
    // Title-menu entry numbers: the index of the item in the system record's title menu.
    enum { ENTRY_NEW_STORY = 0, ENTRY_CONTINUE, ENTRY_CHALLENGE, ENTRY_FREE, ENTRY_REPLAY, ENTRY_OPTIONS, ENTRY_QUIT };
    static constexpr int32_t kMenuY = 240;
    static constexpr int32_t kListX = 160;
    static constexpr int32_t kListY = 160;

    cTitleScene();

    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    void StateMenu();
    void StateSlots();

    int32_t m_nMenuX = 192;
    int32_t m_nEntries = 0;
    std::vector<int32_t> m_vEntries;
    int32_t m_nTop = 0;
    int32_t m_nVisible = 0;

protected:
    void RunState() override;

private:
    void BuildMenuSurface();
    void DrawMenuSurface(DDSURFACEDATA* lpSD);
    void DrawTitle();
    void Choose(int32_t nEntry);
};
