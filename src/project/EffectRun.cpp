// Starting, restarting and stepping the character and screen effects: copies
// of the prototypes and the value's way from start to end. Drawing them is the
// play's (character draw modes, the screen effects).
#include "base/Trunc.h"
#include "project/EffectTables.h"

namespace {

void CopyProto(cCharaEffect& effect, const cCharaEffect& proto)
{
    effect.m_pDef = proto.m_pDef;
    effect.m_nStart = proto.m_nStart;
    effect.m_nEnd = proto.m_nEnd;
    effect.m_dValue = proto.m_dValue;
    effect.m_dStep = proto.m_dStep;
    effect.m_dElapsed = proto.m_dElapsed;
    effect.m_nDuration = proto.m_nDuration;
    effect.m_nWork[0] = proto.m_nWork[0];
    effect.m_nWork[1] = proto.m_nWork[1];
}

// Everything the prototype sets; number, mode, loop and direction are the run's.
void CopyProto(cScreenEffect& effect, const cScreenEffect& proto)
{
    effect.m_pDef = proto.m_pDef;
    effect.m_dValue = proto.m_dValue;
    effect.m_dValue2 = proto.m_dValue2;
    effect.m_dStep = proto.m_dStep;
    effect.m_nWork[0] = proto.m_nWork[0];
    effect.m_nWork[1] = proto.m_nWork[1];
    effect.m_bFixed = proto.m_bFixed;
    effect.m_dElapsed = proto.m_dElapsed;
    effect.m_nDuration = proto.m_nDuration;
}

template <class T>
const T& Proto(const tEffectTables<T>& tables, int32_t n, int32_t bReversed)
{
    // A number outside the table is reported by the checked access, which hands out entry 0.
    return (bReversed ? tables.vReversed : tables.vForward).At(n);
}

} // namespace

void cCharaEffect::Start(int32_t n, int32_t nMode, int32_t bLoop)
{
    CopyProto(*this, Proto(CharaEffects, n, nMode == 1));
    m_bReversed = nMode == 1 ? 1 : 0;
    m_nNumber = WrapInt16(n);
    m_nMode = nMode;
    m_bLoop = bLoop;
    m_nCounter = 0;
}

void cCharaEffect::Restart()
{
    if (m_nMode == 2) m_bReversed = !m_bReversed;
    CopyProto(*this, Proto(CharaEffects, m_nNumber, m_bReversed));
    m_nCounter = 0;
}

int32_t cCharaEffect::Step()
{
    if (m_nStart == m_nEnd) {
        m_dElapsed += m_dStep;
        if (m_dElapsed <= m_nDuration) return 0;
    } else if (m_nEnd < m_nStart) {
        m_dValue -= m_dStep;
        if (m_dValue >= m_nEnd) return 0;
    } else {
        m_dValue += m_dStep;
        if (m_dValue <= m_nEnd) return 0;
    }
    if (m_bLoop || (m_nMode == 2 && !m_bReversed)) {
        Restart();
        return 0;
    }
    return 1;
}

void cScreenEffect::Start(int32_t n, int32_t nMode, int32_t bLoop)
{
    CopyProto(*this, Proto(ScrEffects, n, nMode == 1));
    m_nNumber = WrapInt16(n);
    m_nMode = nMode;
    m_bLoop = bLoop;
    m_bReversed = nMode == 1 ? 1 : 0;
    m_nCounter = 0;
}

void cScreenEffect::Restart()
{
    if (m_nMode == 2) m_bReversed = !m_bReversed;
    CopyProto(*this, Proto(ScrEffects, m_nNumber, m_bReversed));
    m_nCounter = 0;
}

int32_t cScreenEffect::Step(int32_t nStart, int32_t nEnd, double dDelta)
{
    if (m_bFixed) {
        m_dElapsed += m_dStep;
        if (m_dElapsed <= m_nDuration) return 0;
    } else if (nStart <= nEnd) {
        m_dValue += dDelta;
        if (TruncToInt(m_dValue) <= nEnd) return 0;
    } else {
        m_dValue -= dDelta;
        if (TruncToInt(m_dValue) >= nEnd) return 0;
    }
    if (m_bLoop || (m_nMode == 2 && !m_bReversed)) {
        Restart();
        return 0;
    }
    return 1;
}
