#include "objects/ScrollAxis.h"

#include "base/StateHash.h"
#include "base/Trunc.h"

void cScrollAxis::Clamp()
{
    if (m_dPos < m_nFirst) {
        m_dPos = m_nFirst;
        m_bAtLimit = 1;
    } else if (m_dPos + m_nViewSize >= m_nLast) {
        m_dPos = WrapInt32(int64_t{m_nLast} - m_nViewSize);
        if (m_dPos < m_nFirst) m_dPos = m_nFirst;
        m_bAtLimit = 1;
    } else {
        m_bAtLimit = 0;
    }
}

void cScrollAxis::Step()
{
    m_dPos += m_dAutoSpeed;
    Clamp();
}

void cScrollAxis::SetAutoScroll(int32_t bOn, int32_t nSpeed, int32_t nSubSteps)
{
    if (bOn) {
        m_dAutoSpeed = nSpeed * 0.1 / static_cast<double>(nSubSteps);
        m_bAutoOn = 1;
    } else {
        m_dAutoSpeed = 0.0;
        m_bAutoOn = 0;
    }
}

void cScrollAxis::SetLimits(int32_t nFirst, int32_t nLast, int32_t bUseFirst, int32_t bUseLast)
{
    // Cell numbers come from the stage file: a huge one wraps in the
    // 32-bit sums and products replays are recorded with.
    m_nFirst = bUseFirst ? WrapInt32(m_nBaseFirst + int64_t{nFirst} * 32) : m_nBaseFirst;
    if (bUseLast) {
        m_nLast = WrapInt32(m_nBaseFirst + (int64_t{nLast} + 1) * 32);
        if (m_nLast < m_nFirst) m_nLast = m_nFirst;
    } else {
        m_nLast = m_nBaseLast;
    }
}

void cScrollAxis::HashState(cStateHash& hash) const
{
    hash.Add(m_dPos);
    hash.Add(m_bAtLimit);
    hash.Add(m_nFirst);
    hash.Add(m_nLast);
    hash.Add(m_dAutoSpeed);
    hash.Add(m_bAutoOn);
}
