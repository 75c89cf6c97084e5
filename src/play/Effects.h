// Effects at run time: the effect animations the play scene keeps in its
// effect list (an explosion at a place, a spark where two objects met), the
// set-up of the character-effect and screen-effect prototypes, and the play
// scene's one screen effect (play/ScreenEffects.cpp draws it).
//
// An effect animation plays the step table of its effect (EffectSteps) and
// draws the cells of the effect's picture (effect surfaces 2n - 2 and 2n - 1).
// Its sequence advances once per drawn frame, not while the play is held
// unless it is hold-free; it ends when its sequence reaches the end code.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "objects/AnimSeq.h"
#include "project/EffectTables.h"

class cPlayWorld;
class cStateHash;
struct cRectD;

class cEffectAnim {
public:
    // The effect command: the effect at (x, y) stage dots, drawn w x h.
    cEffectAnim(int32_t nNumber, double x, double y, int32_t nWidth, int32_t nHeight, int32_t bHoldFree);
    // A hit between two objects: centred on where the areas overlap, sized by
    // nScale when the effect is scalable, jittered by the play's generator.
    cEffectAnim(cPlayWorld& world, int32_t nNumber, const cRectD& rcA, const cRectD& rcB, int32_t nScale);

    // The sequence becomes exactly the effect's step table, started.
    void SetAnim(int32_t nNumber);
    // One drawn frame (pixels only with bPixels); 1 when the effect is over
    // (its sequence ended, or it has no frames).
    int32_t Draw(const cPlayWorld& world, int32_t bHold, int32_t bPixels);

    void HashState(cStateHash& hash) const;

    int32_t m_nNumber = 0; // index into the effect database (low 16 bits)
    double m_dX = 0.0;     // top-left, stage dots
    double m_dY = 0.0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bScaled = 0; // drawn at another size than the cell
    cAnimSeq m_Seq;
    int32_t m_nWork[3] = {0, 0, 0};
    int32_t m_bHoldFree = 0; // advances even while the play is held
};

// The prototypes' set-up (registered with the effect tables by
// InstallEffectSetUp). bReversed reads the working copy of definition n and
// swaps its start and end there first.
void InitCharaEffectEntry(cCharaEffect& effect, int32_t n, int32_t bReversed);
void InitScrEffectEntry(cScreenEffect& effect, int32_t n, int32_t bReversed);
// Registers the two set-ups; start-up builds the tables with them.
void InstallEffectSetUp();

// The presentation the play scene keeps besides messages and pictures: the
// effect animations and the one screen effect.
class cPlayEffects {
public:
    void AddAnim(const cEffectAnim& anim) { m_vAnims.push_back(anim); }
    void ClearAnims() { m_vAnims.clear(); }
    // Every effect animation, in list order; the ones that end are removed.
    void DrawAnims(const cPlayWorld& world, int32_t bHold, int32_t bPixels);
    // One frame of the screen effect over the finished play screen (nothing
    // while none runs); the stage's blink needs the background drawing.
    using tDrawBgLayers = std::function<void(int32_t nDepth)>;
    void RunScreenEffect(const cPlayWorld& world, int32_t bHold, int32_t bPixels, const tDrawBgLayers& fnBgLayers);
    // The stage set-up: no effects from the previous play.
    void Clear();

    void HashState(cStateHash& hash) const;

    std::vector<cEffectAnim> m_vAnims;
    cScreenEffect m_Screen; // number 0: none running
};
