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
        m_vSeq.push_back(std::move(vSteps));
    }
}

void cAnimSeq::AddSequence(std::vector<AnimStep> vSteps) { m_vSeq.push_back(std::move(vSteps)); }

const AnimStep* cAnimSeq::CurrentStep() const
{
    // Sequence and step numbers can come from data (a jump code, a flow's
    // animation request): a number that names no step shows cell 0 and never
    // reads outside the tables.
    if (m_nSeq < 0 || static_cast<size_t>(m_nSeq) >= m_vSeq.size()) return nullptr;
    const std::vector<AnimStep>& vSteps = m_vSeq[static_cast<size_t>(m_nSeq)];
    if (m_nStep < 0 || static_cast<size_t>(m_nStep) >= vSteps.size()) return nullptr;
    return &vSteps[static_cast<size_t>(m_nStep)];
}

int32_t cAnimSeq::IsLocked() const
{
    const AnimStep* p = CurrentStep();
    return p && p->nFlag != 0 ? 1 : 0;
}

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
    const AnimStep* pStep = CurrentStep();
    if (!pStep) return 0;
    // An end step is where the owners stop; advancing there stays there.
    if (pStep->nCell == kAnimEnd) return kAnimEnd;
    ++m_nTick;
    if (m_nTick >= pStep->nTime) {
        m_nTick = 0;
        ++m_nStep;
        const AnimStep* pNew = CurrentStep();
        if (pNew) {
            switch (pNew->nCell) {
            case kAnimJump: SetSequence(pNew->nTime, 1); break;
            case kAnimLoop: m_nStep = 0; break;
            case kAnimHold:
                if (m_nStep > 0) --m_nStep;
                break;
            default: break;
            }
        } else {
            // A sequence without a closing code holds its last step.
            --m_nStep;
        }
    }
    return CurrentFrame();
}

int32_t cAnimSeq::CurrentFrame() const
{
    const AnimStep* p = CurrentStep();
    return p ? p->nCell : 0;
}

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
