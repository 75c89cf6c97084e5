// What stage objects and flows ask of the play scene (play/), which sits above
// them: presentation (effects, messages, pictures), the play rules that live
// there and the nested hold loop. The play scene implements this and stores
// itself in the world (cPlayWorld::m_pServices). Every operation has a body
// that reports the step as not connected, so a world without a play scene
// (tests, tools) runs and says what it skipped.
#pragma once
#include <cstdint>

class cCharaBase;
class cEdBlock;
class cEdChara;
class cEdItem;
class cEdShot;
class cFlowRun;
class cHero;
class cItem;
class cStageObj;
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

    // Run-time spawning of the summon commands, at (x, y) dots (the top-left of
    // the 32 x 32 cell box): the characters of one summon facing nFacing, with
    // nValue as their group; one item; one block-map cell placed, erased or
    // toggled (the result is ignored by callers).
    virtual void SpawnChara(int32_t x, int32_t y, int32_t nValue, int32_t nFacing, const cEdShot& params,
                            const cEdChara& def, cCharaBase* pParent);
    virtual void SpawnItem(int32_t x, int32_t y, const cEdShot& params, const cEdItem& def);
    virtual int32_t SpawnBlock(int32_t x, int32_t y, const cEdShot& params, const cEdBlock& def);
    // 1 when the object's box touches a solid or deadly cell or a live block character.
    virtual int32_t IsPositionBlocked(cStageObj& obj);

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
