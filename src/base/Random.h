// The compatibility random generator: the linear congruential generator of the
// original platform's C run-time library. Replays hold only a seed and the input,
// so every value drawn during play must match the original bit for bit.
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

    // min + Next() % (max - min + 1) for a and b in either order. The span is
    // computed in 64 bits: the original's 32-bit span overflowed to 0 and trapped
    // for the full int32 range; every span that fits gives the original's value.
    int32_t Range(int32_t a, int32_t b)
    {
        int64_t nMin = a < b ? a : b, nMax = a < b ? b : a;
        int64_t nSpan = nMax - nMin + 1;
        return static_cast<int32_t>(nMin + Next() % nSpan);
    }

private:
    uint32_t m_nState;
    uint64_t m_nDraws = 0;
};
