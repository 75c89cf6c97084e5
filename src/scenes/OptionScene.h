// Scene 5, the options: palette variant, music, volume, ranking registration
// mode and ranking name. Palette and volume apply at once; the music switch
// and "user_data\Option.dat" are dealt with when the scene fades out.
#pragma once
#include <cstdint>
#include <vector>

#include "scenes/FrontScene.h"

class cOptionScene : public cFrontScene {
public:
    enum { STATE_FADEIN = 0, STATE_MENU = 1, STATE_FADEOUT = 2 };
    enum { ITEM_PALETTE = 0, ITEM_MUSIC, ITEM_VOLUME, ITEM_RANK_MODE, ITEM_RANK_NAME, ITEM_BACK };
    static constexpr int32_t kMenuX = 48;
    static constexpr int32_t kMenuY = 96;

    cOptionScene();

    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    void StateMenu();

    // Applies an option at once where it has an immediate effect (palette, volume).
    static void ApplyOption(int32_t nItem);

    int32_t m_nEntries = 0;
    std::vector<int32_t> m_vEntries;
    int32_t m_nItem = -1;
    int32_t m_nBefore = 0;
    int32_t* m_pValue = nullptr;
    int32_t m_nMax = 0;

protected:
    void RunState() override;

private:
    void DrawOptionSurface();
    void DrawScreen();
};
