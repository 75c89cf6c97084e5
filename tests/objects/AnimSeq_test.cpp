#include "objects/AnimSeq.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "support/TestEnv.h"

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

// The sequences and their steps are read with the checked access: a number
// that names no step writes the bad-index line and closes, and step 0 of
// sequence 0 stands in. A player without sequences advances to 0 silently.
TEST(AnimSeq, NumbersThatNameNoStepAreBadIndexes)
{
    tw_test::cTempGameFolder game;
    platform::TakeRecordedMessages();
    auto Closes = [] {
        size_t n = 0;
        for (const auto& m : platform::TakeRecordedMessages()) n += m.nMsg == platform::WM_CLOSE;
        return n;
    };
    const struct {
        const char* szName;
        int32_t nSeq;                   // sequence set before the ticks
        int nTicks;                     // Advance calls; 0: CurrentFrame once
        std::vector<int32_t> want;      // the frames seen
        std::vector<const char*> lines; // starts of the report lines, in order
    } cases[] = {
        {"a valid step", 1, 0, {7}, {}},
        {"a sequence past the list", 5, 0, {4}, {"err V[5] ( 3 , "}},
        {"a negative sequence", -1, 0, {4}, {"err V[-1] ( 3 , "}},
        // The jump names sequence 9: the tick lands on it and reads step 0 of sequence 0.
        {"a jump to a missing sequence", 2, 1, {4}, {"err V[9] ( 3 , "}},
        // Run past its last step, a sequence without a closing code reads
        // step 2 of two: step 0's cell stands in, the code of none applies.
        {"past a sequence's end", 0, 2, {5, 4}, {"err V[2] ( 2 , 12 )", "err V[2] ( 2 , 12 )"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        cAnimSeq seq;
        seq.AddSequence({{4, 1, 0}, {5, 1, 0}});
        seq.AddSequence({{7, 1, 1}, {kAnimLoop, 0, 1}});
        seq.AddSequence({{6, 1, 0}, {kAnimJump, 9, 0}});
        seq.SetSequence(c.nSeq, 1);
        game.OpenReport();
        std::vector<int32_t> got;
        if (c.nTicks == 0) got.push_back(seq.CurrentFrame());
        for (int i = 0; i < c.nTicks; ++i) got.push_back(seq.Advance());
        EXPECT_EQ(got, c.want);
        std::vector<std::string> vLines;
        std::istringstream in(game.ReportText());
        for (std::string line; std::getline(in, line);) vLines.push_back(line);
        ASSERT_EQ(vLines.size(), c.lines.size()) << game.ReportText();
        for (size_t i = 0; i < vLines.size(); ++i) EXPECT_EQ(vLines[i].rfind(c.lines[i], 0), 0u) << vLines[i];
        EXPECT_EQ(Closes(), c.lines.size());
    }

    cAnimSeq empty;
    game.OpenReport();
    EXPECT_EQ(empty.Advance(), 0);
    EXPECT_EQ(game.ReportText(), "");
    EXPECT_EQ(Closes(), 0u);
    empty.Clear();
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.m_nSeq, 0);
}
