#include "objects/AnimSeq.h"

#include "base/StateHash.h"

namespace {
const AnimStep kItemSeq0[] = {{0, 15, 1}, {1, 15, 1}, {kAnimLoop, 0, 1}};
const AnimStep kShotSeq0[] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {kAnimEnd, 0, 0}};
const AnimStep kShotSeq1[] = {{0, 8, 0}, {1, 8, 0}, {kAnimLoop, 0, 0}};
} // namespace

const AnimStep* const ItemAnimTables[] = {kItemSeq0, nullptr};
const AnimStep* const ShotAnimTables[] = {kShotSeq0, kShotSeq1, nullptr};

void cAnimSeq::Load(const AnimStep* const* ppTables)
{
    if (!ppTables) return;
    Clear();
    for (; *ppTables; ++ppTables) {
        std::vector<AnimStep> vSteps;
        for (const AnimStep* p = *ppTables;; ++p) {
            // Only the low byte of the flag counts.
            vSteps.push_back({p->nCell, p->nTime, p->nFlag & 0xFF});
            if (p->nCell < 0) break;
        }
        AddSequence(std::move(vSteps));
    }
}

void cAnimSeq::AddSequence(std::vector<AnimStep> vSteps)
{
    m_vSeq.emplace_back();
    static_cast<std::vector<AnimStep>&>(m_vSeq.back()) = std::move(vSteps);
}

const AnimStep& cAnimSeq::CurrentStep() const { return m_vSeq.At(m_nSeq).At(m_nStep); }

int32_t cAnimSeq::IsLocked() const { return CurrentStep().nFlag != 0 ? 1 : 0; }

int32_t cAnimSeq::SetSequence(int32_t n, int32_t bForce)
{
    if (!bForce && IsLocked()) return 0;
    m_nSeq = n;
    m_nStep = 0;
    m_nTick = 0;
    return 1;
}

int32_t cAnimSeq::ChangeSequence(int32_t n, int32_t bForce)
{
    if (n == m_nSeq) return 1;
    return SetSequence(n, bForce);
}

int32_t cAnimSeq::Advance()
{
    if (m_vSeq.empty()) return 0;
    const AnimStep step = CurrentStep();
    // An end step is where the owners stop; advancing there stays there.
    if (step.nCell == kAnimEnd) return kAnimEnd;
    ++m_nTick;
    if (m_nTick >= step.nTime) {
        m_nTick = 0;
        ++m_nStep;
        const AnimStep now = CurrentStep();
        switch (now.nCell) {
        case kAnimJump: SetSequence(now.nTime, 1); break;
        case kAnimLoop: m_nStep = 0; break;
        case kAnimHold: --m_nStep; break;
        default: break;
        }
    }
    return CurrentFrame();
}

int32_t cAnimSeq::CurrentFrame() const { return CurrentStep().nCell; }

void cAnimSeq::Clear()
{
    m_vSeq.clear();
    m_nSeq = 0;
    m_nStep = 0;
    m_nTick = 0;
}

void cAnimSeq::HashState(cStateHash& hash) const
{
    hash.Add(m_nSeq);
    hash.Add(m_nStep);
    hash.Add(m_nTick);
    hash.Add(static_cast<int64_t>(m_vSeq.size()));
}
