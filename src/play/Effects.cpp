#include "play/Effects.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "app/SystemIni.h"
#include "base/StateHash.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "objects/HitArea.h"
#include "objects/PlayWorld.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "project/StepTables.h"

namespace {

// |end - start| spread over the running time at 6 frames a tenth. A time of 0
// (the editor never writes one) gives an infinite step, as the floating-point
// division gives it: the effect reaches its end at the first step.
double StepOver(int32_t nStart, int32_t nEnd, int32_t nTenths)
{
    const double dSpan = std::fabs(static_cast<double>(nEnd) - nStart);
    const double dFrames = static_cast<double>(nTenths) * 6;
    if (dFrames == 0) return dSpan == 0 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    return dSpan / dFrames;
}

const cEffectAnimDef& EffectDef(int32_t nNumber) { return Database.m_vEffect.At(nNumber); }

} // namespace

// ---------------------------------------------------------------------------
// Effect animations

cEffectAnim::cEffectAnim(int32_t nNumber, double x, double y, int32_t nWidth, int32_t nHeight, int32_t bHoldFree)
    : m_nNumber(nNumber), m_dX(x), m_dY(y), m_nWidth(nWidth), m_nHeight(nHeight), m_bHoldFree(bHoldFree)
{
    m_bScaled = EffectDef(WrapInt16(nNumber)).m_nCellWidth != nWidth ? 1 : 0;
    SetAnim(nNumber);
}

cEffectAnim::cEffectAnim(cPlayWorld& world, int32_t nNumber, const cRectD& rcA, const cRectD& rcB, int32_t nScale)
    : m_nNumber(nNumber)
{
    const cEffectAnimDef& def = EffectDef(WrapInt16(nNumber));
    const int32_t nCellW = def.m_nCellWidth;
    const int32_t nCellH = def.m_nCellHeight;
    const bool bScalable = def.m_bScalable != 0;
    if (bScalable && nScale > 1) {
        m_nWidth = WrapInt32(int64_t{nScale} * nCellW);
        m_nHeight = WrapInt32(int64_t{nScale} * nCellH);
        m_bScaled = 1;
    } else {
        m_nWidth = nCellW;
        m_nHeight = nCellH;
        m_bScaled = 0;
    }
    cRectD rc;
    if (rcA.Overlaps(rcB)) {
        rc.left = std::max(rcA.left, rcB.left);
        rc.top = std::max(rcA.top, rcB.top);
        rc.right = std::min(rcA.right, rcB.right);
        rc.bottom = std::min(rcA.bottom, rcB.bottom);
    }
    m_dX = rc.left + (TruncToInt(rc.right - rc.left + 1) >> 1) - m_nWidth / 2;
    m_dY = rc.top + (TruncToInt(rc.bottom - rc.top + 1) >> 1) - m_nHeight / 2;
    const int32_t s = bScalable ? nScale : 1;
    const int32_t nJitter = WrapInt32(int64_t{s} * 4);
    m_dX += world.DDRandom(-nJitter, nJitter);
    m_dY += world.DDRandom(-nJitter, nJitter);
    SetAnim(nNumber);
}

void cEffectAnim::SetAnim(int32_t nNumber)
{
    m_Seq.Clear();
    const tStepTable& vTable = EffectSteps.At(WrapInt16(nNumber));
    m_Seq.AddSequence(std::vector<AnimStep>(vTable.begin(), vTable.end()));
    m_Seq.SetSequence(0, 1);
}

int32_t cEffectAnim::Draw(const cPlayWorld& world, int32_t bHold, int32_t bPixels)
{
    const int32_t n = WrapInt16(m_nNumber);
    const cEffectAnimDef& def = EffectDef(n);
    if (def.m_vFrame.empty()) return 1;
    int32_t nCell;
    if (m_bHoldFree || !bHold) {
        nCell = m_Seq.Advance();
        if (nCell == kAnimEnd) return 1;
    } else {
        nCell = m_Seq.CurrentFrame();
    }
    if (!bPixels) return 0;
    // Two pictures per entry from entry 1 on.
    const int32_t nFirst = n * 2 - 2;
    const int32_t x = TruncToInt(m_dX - world.m_ScrollX.m_dPos);
    const int32_t y = TruncToInt(m_dY - world.m_ScrollY.m_dPos);
    if (m_bScaled) {
        const bool bVideoStretch = lpDDCon && SystemIni.DD_VideoStretch;
        DDSURFACEDATA* pSrc = &Off_Effect.At(bVideoStretch ? nFirst : nFirst + 1);
        DDStretchBlt(&BackBuffer, x, y, m_nWidth, m_nHeight, pSrc, WrapInt32(int64_t{nCell} * def.m_nCellWidth), 0,
                     def.m_nCellWidth, def.m_nCellHeight, 1);
    } else {
        DDBlt(&BackBuffer, x, y, m_nWidth, m_nHeight, &Off_Effect.At(nFirst), WrapInt32(int64_t{nCell} * m_nWidth), 0,
              1);
    }
    return 0;
}

void cEffectAnim::HashState(cStateHash& hash) const
{
    hash.Add(m_nNumber);
    hash.Add(m_dX);
    hash.Add(m_dY);
    hash.Add(m_nWidth);
    hash.Add(m_nHeight);
    hash.Add(m_bHoldFree);
    m_Seq.HashState(hash);
}

// ---------------------------------------------------------------------------
// Prototypes

void InitCharaEffectEntry(cCharaEffect& effect, int32_t n, int32_t bReversed)
{
    cCheckedVector<cCharaEffectDef>& vDefs = bReversed ? Database.m_vCharaEffectWork : Database.m_vCharaEffect;
    cCharaEffectDef& def = vDefs.At(n);
    const int32_t nKind = def.m_nKind;
    // Every kind is turned round, the blinks too: their reversed copy takes
    // its interval from the unused slot 3 and blinks as fast as it can.
    const bool bBlink = nKind == 6 || nKind == 14;
    if (bReversed) std::swap(def.m_nParam[1], def.m_nParam[2]);
    effect.m_nNumber = WrapInt16(n);
    effect.m_pDef = &def;
    effect.m_nDuration = def.m_nParam[0];
    effect.m_nWork[0] = 0;
    effect.m_nWork[1] = 0;
    effect.m_dElapsed = 0;
    if (nKind == 0) return; // no effect
    if (bBlink) {
        effect.m_nStart = 0;
        effect.m_nEnd = effect.m_nDuration;
        effect.m_dValue = 0;
        effect.m_dStep = 1.0 / 6;
    } else if (nKind >= 1 && nKind <= 16) {
        effect.m_nStart = def.m_nParam[1];
        effect.m_nEnd = def.m_nParam[2];
        effect.m_dValue = effect.m_nStart;
        effect.m_dStep = StepOver(effect.m_nStart, effect.m_nEnd, effect.m_nDuration);
    }
    // A kind this player does not know keeps start and end equal (0): it
    // lasts its running time like any effect that goes nowhere.
    if (effect.m_nStart == effect.m_nEnd) {
        effect.m_dStep = 1.0 / 6;
        effect.m_dElapsed = 0;
    }
}

void InitScrEffectEntry(cScreenEffect& effect, int32_t n, int32_t bReversed)
{
    cCheckedVector<cScrEffectDef>& vDefs = bReversed ? Database.m_vScrEffectWork : Database.m_vScrEffect;
    cScrEffectDef& def = vDefs.At(n);
    int32_t* p = def.m_nParam;
    effect.m_nNumber = WrapInt16(n);
    effect.m_pDef = &def;
    switch (def.m_nKind) {
    case 1:
        if (bReversed) {
            std::swap(p[1], p[3]);
            std::swap(p[2], p[4]);
        }
        effect.m_dValue = 0;
        effect.m_dStep = 1.0 / 6;
        effect.m_nWork[0] = p[1];
        effect.m_nWork[1] = p[2];
        break;
    case 2:
    case 3:
        effect.m_dValue = 0;
        effect.m_dValue2 = 0;
        effect.m_dStep = 1.0 / 6;
        effect.m_nWork[0] = 0;
        break;
    case 8:
        effect.m_dValue = 0;
        effect.m_dStep = 1.0 / 6;
        effect.m_nWork[0] = 0;
        effect.m_nWork[1] = 0;
        break;
    case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 13:
        if (bReversed) std::swap(p[1], p[2]);
        effect.m_dValue = p[1];
        effect.m_dStep = StepOver(p[1], p[2], p[0]);
        if (def.m_nKind == 6 || def.m_nKind == 7) effect.m_nWork[0] = 0;
        if (p[1] == p[2]) {
            effect.m_bFixed = 1;
            effect.m_dStep = 1.0 / 6;
            effect.m_dElapsed = 0;
            effect.m_nDuration = p[0];
        }
        break;
    default: break; // no effect, or a kind this player does not know: drawing ends it
    }
}

void InstallEffectSetUp()
{
    SetCharaEffectInit(InitCharaEffectEntry);
    SetScrEffectInit(InitScrEffectEntry);
}

// ---------------------------------------------------------------------------
// The play scene's effects

void cPlayEffects::DrawAnims(const cPlayWorld& world, int32_t bHold, int32_t bPixels)
{
    for (size_t i = 0; i < m_vAnims.size();) {
        if (m_vAnims[i].Draw(world, bHold, bPixels)) m_vAnims.erase(m_vAnims.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

void cPlayEffects::Clear()
{
    m_vAnims.clear();
    m_Screen = cScreenEffect{};
}

void cPlayEffects::HashState(cStateHash& hash) const
{
    hash.Add(static_cast<int64_t>(m_vAnims.size()));
    for (const cEffectAnim& anim : m_vAnims) anim.HashState(hash);
    const cScreenEffect& s = m_Screen;
    hash.Add(s.m_nNumber);
    hash.Add(s.m_nMode);
    hash.Add(s.m_bLoop);
    hash.Add(s.m_bReversed);
    hash.Add(s.m_nCounter);
    hash.Add(s.m_dValue);
    hash.Add(s.m_dValue2);
    hash.Add(s.m_nWork[0]);
    hash.Add(s.m_nWork[1]);
    hash.Add(s.m_dElapsed);
}
