// Prototype instances of the character and screen effects: per effect
// definition one instance set up from the loaded definition (forward) and
// one from its working copy (reversed). Starting an effect during play copies
// a prototype. The instances are the play's; their set-up is registered by
// the play's effects (it reads only the databases).
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"
#include "project/EffectDef.h"

// A running character effect: a value that the character's draw mode applies.
class cCharaEffect {
public:
    // Copies prototype n of the reversed table for mode 1, else of the forward
    // one; mode 2 runs forward, then reversed.
    void Start(int32_t n, int32_t nMode, int32_t bLoop);
    // The next run: in mode 2 the direction turns; counter 0.
    void Restart();
    // One drawn frame; 1 when the effect is over (a looping one restarts).
    int32_t Step();

    int16_t m_nNumber = 0;                    // index into the character-effect list
    const cCharaEffectDef* m_pDef = nullptr; // the loaded definition or its working copy
    int32_t m_nMode = 0;                      // 0 forward, 1 reversed, 2 back and forth
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nCounter = 0; // 0 at every start and restart
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    double m_dValue = 0.0;
    double m_dStep = 0.0;
    double m_dElapsed = 0.0; // fixed-duration mode
    int32_t m_nDuration = 0; // tenths of a second
    int32_t m_nWork[2] = {0, 0}; // the kind's own (wave phase; blink counter and on/off)
};

// A running screen effect: a value that distorts the whole play screen.
class cScreenEffect {
public:
    void Start(int32_t n, int32_t nMode, int32_t bLoop);
    void Restart();
    // One frame towards nEnd from nStart by dDelta; 1 when the effect is over.
    // Unlike a character effect, the value is compared truncated.
    int32_t Step(int32_t nStart, int32_t nEnd, double dDelta);

    int16_t m_nNumber = 0; // index into the screen-effect list; 0 none running
    const cScrEffectDef* m_pDef = nullptr;
    int32_t m_nMode = 0;
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nCounter = 0;
    double m_dValue = 0.0;
    double m_dValue2 = 0.0; // the shake offset
    double m_dStep = 0.0;
    int32_t m_nWork[2] = {0, 0}; // the kind's own (move x and y; shake direction; wave phase; blink)
    int32_t m_bFixed = 0;        // start and end are equal: it runs for its duration
    double m_dElapsed = 0.0;
    int32_t m_nDuration = 0; // tenths of a second
};

template <class T>
struct tEffectTables {
    cCheckedVector<T> vForward;  // from the loaded definitions
    cCheckedVector<T> vReversed; // from the working copies
};

extern tEffectTables<cCharaEffect> CharaEffects;
extern tEffectTables<cScreenEffect> ScrEffects;

// Sets up one prototype from definition n: bReversed 0 reads the loaded list,
// 1 the working copy (which the reversed set-up may change).
using tCharaEffectInit = void (*)(cCharaEffect& effect, int32_t n, int32_t bReversed);
using tScrEffectInit = void (*)(cScreenEffect& effect, int32_t n, int32_t bReversed);
void SetCharaEffectInit(tCharaEffectInit fnInit);
void SetScrEffectInit(tScrEffectInit fnInit);

// One zero-filled instance per definition in each table, each then set up by
// the registered set-up; without one the instances stay zero and the report
// log says so.
void BuildCharaEffectTables(cCheckedVector<cCharaEffect>& vForward, cCheckedVector<cCharaEffect>& vReversed);
void BuildScrEffectTables(cCheckedVector<cScreenEffect>& vForward, cCheckedVector<cScreenEffect>& vReversed);
