#include "objects/CharaEffect.h"

#include "base/StateHash.h"
#include "objects/ProjectLink.h"

void cCharaEffect::Start(int32_t n, int32_t nMode, int32_t bLoop)
{
    const cCharaEffect* pProto = GetCharaEffectPrototype(n, nMode == 1 ? 1 : 0);
    if (pProto) {
        m_pDef = pProto->m_pDef;
        m_nStart = pProto->m_nStart;
        m_nEnd = pProto->m_nEnd;
        m_dValue = pProto->m_dValue;
        m_dStep = pProto->m_dStep;
        m_dElapsed = pProto->m_dElapsed;
        m_nDuration = pProto->m_nDuration;
        m_nWork1 = pProto->m_nWork1;
        m_nWork2 = pProto->m_nWork2;
    }
    m_bReversed = nMode == 1 ? 1 : 0;
    m_nNumber = static_cast<int16_t>(n);
    m_nMode = nMode;
    m_bLoop = bLoop;
    m_nCounter = 0;
}

void cCharaEffect::HashState(cStateHash& hash) const
{
    hash.Add(m_nNumber);
    hash.Add(m_nMode);
    hash.Add(m_bLoop);
    hash.Add(m_bReversed);
    hash.Add(m_nCounter);
    hash.Add(m_nStart);
    hash.Add(m_nEnd);
    hash.Add(m_dValue);
    hash.Add(m_dStep);
    hash.Add(m_dElapsed);
    hash.Add(m_nDuration);
    hash.Add(m_nWork1);
    hash.Add(m_nWork2);
}
