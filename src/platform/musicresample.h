// Linear resampling of interleaved stereo float frames, for music sources
// whose own rate (a tune's, the synthesiser's) differs from the mixer's.
#pragma once
#include <array>

namespace platform {

class cStereoResampler {
public:
    void Reset()
    {
        m_dFrac = 0.0;
        m_bPrimed = false;
        m_nBlockPos = m_nBlockLen = 0;
    }

    // Writes up to nOut frames to pOut, reading the source through
    // pull(float* pFrames, int nMax) -> frames given (0 at its end). Returns
    // the frames written; fewer than nOut only when the source ended.
    template <class tPull>
    int Render(float* pOut, int nOut, double dStep, tPull&& pull)
    {
        if (!m_bPrimed) {
            if (!Next(pull, m_prev)) return 0;
            if (!Next(pull, m_next)) m_next = m_prev;
            m_bPrimed = true;
        }
        for (int i = 0; i < nOut; ++i) {
            pOut[2 * i] = m_prev[0] + (m_next[0] - m_prev[0]) * static_cast<float>(m_dFrac);
            pOut[2 * i + 1] = m_prev[1] + (m_next[1] - m_prev[1]) * static_cast<float>(m_dFrac);
            m_dFrac += dStep;
            while (m_dFrac >= 1.0) {
                m_dFrac -= 1.0;
                m_prev = m_next;
                if (!Next(pull, m_next)) {
                    m_bPrimed = false;
                    m_dFrac = 0.0;
                    return i + 1;
                }
            }
        }
        return nOut;
    }

private:
    static constexpr int kBlock = 64;

    template <class tPull>
    bool Next(tPull& pull, std::array<float, 2>& frame)
    {
        if (m_nBlockPos >= m_nBlockLen) {
            m_nBlockLen = pull(m_block.data(), kBlock);
            m_nBlockPos = 0;
            if (m_nBlockLen <= 0) {
                m_nBlockLen = 0;
                return false;
            }
        }
        frame = {m_block[2 * m_nBlockPos], m_block[2 * m_nBlockPos + 1]};
        ++m_nBlockPos;
        return true;
    }

    double m_dFrac = 0.0;
    bool m_bPrimed = false;
    std::array<float, 2> m_prev{};
    std::array<float, 2> m_next{};
    std::array<float, 2 * kBlock> m_block{};
    int m_nBlockPos = 0;
    int m_nBlockLen = 0;
};

} // namespace platform
