// What stage objects and flows ask of the play scene (play/), which sits above
// them: presentation (effects, messages, pictures), the play rules that live
// there and the nested hold loop. The play scene implements this and stores
// itself in the world (cPlayWorld::m_pServices). Every operation has a body
// that reports the step as not connected, so a world without a play scene
// (tests, tools) runs and says what it skipped.
#pragma once
#include <cstdint>
#include <string>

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

// The values a message window is set up with, in the order of the window's
// set-up (the message and game-wait commands fill them).
struct cMessageSetup {
    int32_t m_nKind = 0;          // 0 the game wait's empty window, 1 text, 2 sheet icon, 3 fixed icon
    std::string m_strTemplate;    // the text before substitution
    int32_t m_nIconKind = 0;
    int32_t m_nIconIndex = 0;
    int32_t m_nIconCell = 0;
    int32_t m_nPlacement = 0;     // 0 screen centre .. 8 stage coordinates
    int32_t m_nBlockX = 0;
    int32_t m_nBlockY = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_bKeepInside = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_nDisplayMode = 0;   // 0 until the advance key, 1 until the stage ends, 2 for the time
    int32_t m_nDisplayTime = 0;   // frames
    int32_t m_bCountWhileHeld = 0;
    int32_t m_nCharaId = 0;       // the character placements 1..6 follow
    int32_t m_bNoOpening = 0;     // a key-wait window right after another opens without its effect
    int32_t m_bSubstitute = 0;    // "#C" / "#S" references replaced
    int32_t m_bLiveUpdate = 0;
    int32_t m_nInterval = 0;
    int32_t m_bFrame = 0;
    int32_t m_bHasId = 0;
    int32_t m_nId = 0;
};

// The values a picture is set up with (the picture command fills them), in
// the order of the picture's set-up; the picture's size comes from its surface.
struct cPictureSetup {
    int32_t m_nPicture = 0;       // entry of the picture database
    std::string m_strFile;        // its file, which the surface is loaded from
    int32_t m_nPlacement = 0;     // 0 screen centre .. 4 stage position
    int32_t m_nBlockX = 0;
    int32_t m_nBlockY = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_nDepth = 0;         // 0 behind the block map, 1 in front of the stage
    int32_t m_nPercent = 100;
    int32_t m_nDisplayMode = 0;   // 0 until the advance key, 1 until the stage ends, 2 for the time
    int32_t m_nDisplayTime = 0;   // frames
    int32_t m_bCountWhileHeld = 0;
    int32_t m_nCharaId = 0;       // the character placements 1 and 2 follow
    int32_t m_bHasId = 0;
    int32_t m_nId = 0;
};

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

    // 1 once the window was closed during a hold: the hold loops end and the
    // commands that would hold or open windows do nothing until the scene ends.
    virtual int32_t ExitRequested();

    // Message windows, named by a handle (never 0) that stays valid until the
    // window is gone, so that nothing holds a window across a hold loop whose
    // drawing may remove it. FindMessageById: the first window of the list
    // that carries the ID, 0 none. MessageSizeMatches: 1 when the text (its
    // references replaced when bSubstitute) measures as large as the window.
    // ShowMessage: bReuse sets the window hWin up again in place with its own
    // surface; else a new window replaces hWin at its place, or is appended
    // when hWin is 0; the new window's handle, 0 when none was made.
    // CloseMessage releases a window and takes it out (nothing when gone).
    virtual int32_t FindMessageById(int32_t nId);
    virtual int32_t MessageSizeMatches(int32_t hWin, const std::string& strText, int32_t bSubstitute);
    virtual int32_t ShowMessage(const cMessageSetup& setup, int32_t hWin, int32_t bReuse);
    virtual void CloseMessage(int32_t hWin);

    // Effect animations: one at (x, y) stage dots drawn w x h (hold-free: it
    // plays on while the game is held); ClearEffects removes every one.
    virtual void StartEffect(int32_t nEffect, double x, double y, int32_t nWidth, int32_t nHeight, int32_t bHoldFree);
    virtual void ClearEffects();
    // Starts screen effect n on the play scene's screen effect (replacing the running one).
    virtual void StartScreenEffect(int32_t n, int32_t nMode, int32_t bLoop);
    // The screen colour: red, green, blue, strength, return flag, time in
    // tenths, flash flag, repeat count.
    virtual void StartScreenColor(const int32_t (&aParams)[8]);

    // Pictures, named by a handle (never 0) as message windows are.
    // ShowPicture: hReplace (0 none) leaves the list and the new picture takes
    // its place, keeping its surface when the file is the same; the new
    // picture's handle, 0 when its surface could not be loaded.
    virtual int32_t FindPictureById(int32_t nId);
    virtual int32_t ShowPicture(const cPictureSetup& setup, int32_t hReplace);
    virtual void RemovePicture(int32_t hPic);
    virtual void RemoveAllPictures();

    // Rebuilds the sight mask of the play screen around hero 0's sight radius
    // (after a status change of the hero's sight).
    virtual void BuildSightMask();
};

// Services of a world that has no play scene: every call reports the step as
// not connected.
cPlayServices& NullPlayServices();
