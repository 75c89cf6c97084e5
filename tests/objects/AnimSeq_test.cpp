#include "objects/AnimSeq.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Frames returned by n calls of Advance.
std::vector<int32_t> Ticks(cAnimSeq& seq, int n)
{
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(seq.Advance());
    return v;
}
} // namespace

TEST(AnimSeq, ItemSequenceLoops)
{
    cAnimSeq seq;
    seq.Load(ItemAnimTables);
    seq.SetSequence(0, 1);
    EXPECT_EQ(seq.CurrentFrame(), 0);
    // Cell 0 lasts 15 ticks (the 15th tick moves on), then cell 1 for 15, then again.
    std::vector<int32_t> want(14, 0);
    want.insert(want.end(), 15, 1);
    want.insert(want.end(), 15, 0);
    want.push_back(1);
    EXPECT_EQ(Ticks(seq, 45), want);
}

TEST(AnimSeq, ShotSequenceEndsAndStays)
{
    cAnimSeq seq;
    seq.Load(ShotAnimTables);
    ASSERT_EQ(seq.m_vSeq.size(), 2u);
    // 7 + 7 + 7 ticks, then the end code, which stays.
    const std::vector<int32_t> v = Ticks(seq, 25);
    EXPECT_EQ(v[19], 2);
    EXPECT_EQ(v[20], kAnimEnd);
    EXPECT_EQ(v[24], kAnimEnd);
    EXPECT_EQ(seq.m_nStep, 3);
}

TEST(AnimSeq, ShortStepsAndStepCodes)
{
    cAnimSeq seq;
    // Durations 1 and 0 both change at the next tick; -1 holds the last real step.
    seq.AddSequence({{5, 1, 0}, {6, 0, 0}, {7, 2, 0}, {kAnimHold, 0, 0}});
    // A jump to sequence 2 from its first step.
    seq.AddSequence({{1, 1, 0}, {kAnimJump, 2, 0}});
    seq.AddSequence({{9, 3, 0}, {kAnimLoop, 0, 0}});
    EXPECT_EQ(Ticks(seq, 6), (std::vector<int32_t>{6, 7, 7, 7, 7, 7}));
    EXPECT_EQ(seq.m_nStep, 2);
    seq.SetSequence(1, 0);
    EXPECT_EQ(Ticks(seq, 4), (std::vector<int32_t>{9, 9, 9, 9}));
    EXPECT_EQ(seq.m_nSeq, 2);
}

TEST(AnimSeq, LocksRefuseUnforcedChanges)
{
    cAnimSeq seq;
    // The flag's low byte counts: 0x100 is unlocked, 0x101 locked.
    const AnimStep kLocked[] = {{3, 10, 0x101}, {kAnimLoop, 0, 0}};
    const AnimStep kFree[] = {{4, 10, 0x100}, {kAnimLoop, 0, 0}};
    const AnimStep* const tables[] = {kFree, kLocked, kFree, kFree, nullptr};
    seq.Load(tables);
    EXPECT_EQ(seq.m_vSeq[1][0].nFlag, 1);
    EXPECT_EQ(seq.m_vSeq[0][0].nFlag, 0);
    EXPECT_EQ(seq.SetSequence(1, 0), 1);
    seq.Advance();
    // Locked: an unforced change is refused and the sequence keeps running.
    EXPECT_EQ(seq.SetSequence(3, 0), 0);
    EXPECT_EQ(seq.m_nSeq, 1);
    EXPECT_EQ(seq.m_nTick, 1);
    EXPECT_EQ(seq.ChangeSequence(3, 0), 0);
    // The running sequence is not restarted by a change to itself.
    EXPECT_EQ(seq.ChangeSequence(1, 0), 1);
    EXPECT_EQ(seq.m_nTick, 1);
    // With force it switches.
    EXPECT_EQ(seq.SetSequence(3, 1), 1);
    EXPECT_EQ(seq.m_nSeq, 3);
    EXPECT_EQ(seq.m_nTick, 0);
    // An unlocked step gives way.
    EXPECT_EQ(seq.SetSequence(2, 0), 1);
}

TEST(AnimSeq, NumbersThatNameNoStepNeverReadOutside)
{
    cAnimSeq seq;
    EXPECT_EQ(seq.Advance(), 0);
    seq.AddSequence({{4, 1, 0}});
    // A sequence without a closing code holds its last step.
    EXPECT_EQ(Ticks(seq, 3), (std::vector<int32_t>{4, 4, 4}));
    seq.SetSequence(7, 1);
    EXPECT_EQ(seq.CurrentFrame(), 0);
    EXPECT_EQ(seq.Advance(), 0);
    EXPECT_EQ(seq.IsLocked(), 0);
    seq.Clear();
    EXPECT_TRUE(seq.Empty());
    EXPECT_EQ(seq.m_nSeq, 0);
}
