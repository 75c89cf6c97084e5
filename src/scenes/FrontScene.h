// The frame the five front-end scenes share (title, world map, save slots,
// challenge, options): controller 0 with key repeat and one-shot buttons,
// initialisation while the state is -1, the state's handler, and the same
// fade-in, fade-out, picture loading and music request.
//
// Without the graphics library (headless runs) the scenes keep every rule
// and count the fades in frames as the library counts them; only pixels are
// skipped.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/SceneManager.h"
#include "gfx/Surface.h"

class cInputState;

class cFrontScene : public cScene {
public:
    // Buttons 1 and 2 act once per press. bRankButtons: so do 3 and 4 (the
    // ranking panel and its genre), on a latch of their own, so that one
    // held does not swallow a press of the others.
    explicit cFrontScene(int32_t nType, bool bRankButtons = false);
    ~cFrontScene() override;
    cFrontScene(const cFrontScene&) = delete;
    cFrontScene& operator=(const cFrontScene&) = delete;

    void Run() override;

    int32_t Type() const { return m_nType; }

    int32_t m_nState = -1;
    int32_t m_nSubState = 0;

protected:
    // The handler of the current state (the first is the fade-in, the last the fade-out).
    virtual void RunState() = 0;

    // Music of a scene slot: title 0, world map and save slots 1, challenge 2, options 3.
    static void RequestSceneBgm(int32_t nSlot);
    // Loads the scene's fixed surfaces (released again by the destructor);
    // a failure posts WM_CLOSE. Nothing is loaded without the graphics library.
    bool LoadPictures(std::initializer_list<int32_t> entries);
    // The scene's own surfaces, made anew in the front end's surface list
    // (Off_Scene, where a lost display restores them): n surfaces of the
    // given sizes. A failure posts WM_CLOSE. Without the graphics library
    // there are none. One front-end scene lives at a time, so the list is its own.
    bool CreateOwnSurfaces(std::initializer_list<std::pair<int32_t, int32_t>> sizes, int32_t bTrans);
    DDSURFACEDATA* OwnSurface(size_t n);
    void ReleaseOwnSurfaces();

    // One step of the palette fade; 1 when it is complete.
    int32_t StepFadeIn();
    int32_t StepFadeOut();
    // The end of every fade-out: the back buffer cleared, the cursor reset,
    // the scene manager on to its next scene with this one as the previous.
    void FinishFadeOut();

    static cInputState& Controller();
    static bool Pixels();
    // The 16 x 16 or 32 x 32 cell of the accessory picture at (x, y).
    static void DrawAccessory(int32_t x, int32_t y, int32_t nSrcX, int32_t nSrcY, int32_t nSize);

private:
    int32_t StepFade(int32_t bIn);

    int32_t m_nType;
    bool m_bRankButtons;
    std::vector<int32_t> m_vFixed;
    double m_dFadeAngle = 0.0;
};

// The indices of the enabled items of a menu of the system record, at most
// nMax; one entry 0 when none is enabled.
class cCmd;
template <class T>
class cCheckedVector;
std::vector<int32_t> EnabledEntries(const cCheckedVector<cCmd>& vItems, size_t nMax);
