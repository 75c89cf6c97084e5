// What stage objects and flows ask of the play scene (play/), which sits above
// them: presentation (effects, messages, pictures), the play rules that live
// there and the nested hold loop. The play scene implements this and stores
// itself in the world (cPlayWorld::m_pServices). Every operation has a body
// that reports the step as not connected, so a world without a play scene
// (tests, tools) runs and says what it skipped.
#pragma once
#include <cstdint>

class cCharaBase;
class cFlowRun;
class cHero;
class cItem;
struct cRectD;

class cPlayServices {
public:
    virtual ~cPlayServices() = default;

    // Gives an item to the hero (its pop-up, sound and command list); the play
    // rules' result: 0 nothing, 1 the play ends now, 2 the hero died.
    virtual int32_t ApplyItemToHero(cItem& item, cHero& hero);

    // Appends a hit effect centred on where two areas meet, sized by nScale.
    virtual void StartHitEffect(int32_t nEffect, const cRectD& rcA, const cRectD& rcB, int32_t nScale);

    // The condition gate of a flow (its conditions with the stay-true latch).
    virtual int32_t CheckFlowConds(cCharaBase& chara, cFlowRun& run);

    // Runs the nested frame loop that holds the game (message, game wait,
    // effect and picture commands) until the wait of the world ends; 0 when the
    // loop could not run.
    virtual int32_t RunHoldLoop();

    // Pops an icon up above the hero for 30 frames (a timed message window
    // holding a picture of a sheet: kind, graphic, cell).
    virtual void ShowPopupIcon(cHero& hero, int32_t nKind, int32_t nGraphic, int32_t nCell);

    // Rebuilds the sight mask of the play screen around hero 0's sight radius
    // (after a status change of the hero's sight).
    virtual void BuildSightMask();
};

// Services of a world that has no play scene: every call reports the step as
// not connected.
cPlayServices& NullPlayServices();
