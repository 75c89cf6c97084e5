// The compatibility random generator: the linear congruential generator of the
// Windows C run-time library (rand/srand). Replays hold only a seed and the input,
// so every value drawn during play must match that generator bit for bit.
#pragma once
#include <cstdint>

class cRandom {
public:
    explicit cRandom(uint32_t nSeed = 1) : m_nState(nSeed) {}

    void Seed(uint32_t nSeed) { m_nState = nSeed; }
    uint32_t State() const { return m_nState; }
    // Values drawn since construction; headless runs report it to compare plays.
    uint64_t Draws() const { return m_nDraws; }

    // 0..32767, as rand() of that run-time library: state = state * 214013 + 2531011
    // (modulo 2^32), value = bits 16..30 of the new state.
    int32_t Next()
    {
        ++m_nDraws;
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int32_t>((m_nState >> 16) & 0x7FFF);
    }

    // min + Next() % (max - min + 1) for a and b in either order, in the
    // 32-bit arithmetic replays depend on: a span past 2^31 wraps negative, and the
    // remainder by it keeps the sign of rand() (41 % -5 = 1). Only the full
    // int32 range, whose span wraps to 0 and trapped there, takes its true
    // span of 2^32, so the value is min + rand().
    int32_t Range(int32_t a, int32_t b)
    {
        const int32_t nMin = a < b ? a : b, nMax = a < b ? b : a;
        const int32_t nSpan = static_cast<int32_t>(static_cast<uint32_t>(nMax) - static_cast<uint32_t>(nMin) + 1u);
        const int32_t nValue = Next();
        const int32_t nOffset = nSpan == 0 ? nValue : nValue % nSpan;
        return static_cast<int32_t>(static_cast<uint32_t>(nMin) + static_cast<uint32_t>(nOffset));
    }

private:
    uint32_t m_nState;
    uint64_t m_nDraws = 0;
};
