// The character effect that runs on a character: a changing value that the
// character's draw mode applies. Plain record; starting one copies a prototype
// of the effect tables built at start-up.
#pragma once
#include <cstdint>

class cStateHash;

class cCharaEffect {
public:
    // Copies prototype n of the forward table (the reversed one for mode 1).
    void Start(int32_t n, int32_t nMode, int32_t bLoop);
    // All zero: no effect runs.
    void Reset() { *this = cCharaEffect{}; }

    void HashState(cStateHash& hash) const;

    int16_t m_nNumber = 0;
    const void* m_pDef = nullptr; // the definition of the forward or reversed copy
    int32_t m_nMode = 0;          // 0 normal, 1 reversed, 2 back and forth
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nCounter = 0;
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    double m_dValue = 0.0;
    double m_dStep = 0.0;
    double m_dElapsed = 0.0;
    int32_t m_nDuration = 0;
    int32_t m_nWork1 = 0;
    int32_t m_nWork2 = 0;
};
