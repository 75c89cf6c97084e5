#include "project/StepTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "project/Database.h"

// gtest prints steps by this.
void PrintTo(const AnimStep& s, std::ostream* os) { *os << "{" << s.nCell << ", " << s.nTime << ", " << s.nFlag << "}"; }

namespace {

struct tFrame {
    int32_t nCell, nTime, bLock;
};

cAnim MakeAnim(const std::vector<tFrame>& vFrames)
{
    cAnim anim;
    anim.m_vFrame.clear();
    for (const tFrame& f : vFrames) {
        anim.m_vFrame.emplace_back();
        anim.m_vFrame.back().m_nCell = f.nCell;
        anim.m_vFrame.back().m_nTime = f.nTime;
        anim.m_vFrame.back().m_bLock = f.bLock;
    }
    return anim;
}

cEffectAnimDef MakeEffect(const std::vector<tFrame>& vFrames)
{
    cEffectAnimDef effect;
    effect.m_vFrame.clear();
    for (const tFrame& f : vFrames) {
        effect.m_vFrame.emplace_back();
        effect.m_vFrame.back().m_nFirst = f.nCell;
        effect.m_vFrame.back().m_nSecond = f.nTime;
    }
    return effect;
}

std::vector<AnimStep> Steps(const tStepTable& v) { return std::vector<AnimStep>(v.begin(), v.end()); }

// The frames {3, 2, 0}, {4, 1, 1}, {5, 1, 0}: times x 6; the lock latches from the second frame on.
const std::vector<tFrame> kFrames = {{3, 2, 0}, {4, 1, 1}, {5, 1, 0}};

TEST(StepTables, AnimationsAndEffectsByIndex)
{
    struct tCase {
        const char* szWhat;
        bool bEffect;
        size_t nIndex;
        std::vector<tFrame> vFrames;
        std::vector<AnimStep> vExpected;
    };
    const tCase kCases[] = {
        {"animation 2", false, 2, kFrames, {{3, 12, 0}, {4, 6, 1}, {5, 6, 1}, {-4, 0, 0}}},
        {"animation 0 loops, no times, locked", false, 0, kFrames, {{3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {-2, 0, 1}}},
        {"animation without frames", false, 1, {}, {{-4, 0, 0}}},
        {"animation 0 without frames", false, 0, {}, {{-2, 0, 1}}},
        {"effect 2 has no lock", true, 2, kFrames, {{3, 12, 0}, {4, 6, 0}, {5, 6, 0}, {-4, 0, 0}}},
        {"effect 0 loops", true, 0, kFrames, {{3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {-2, 0, 1}}},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        tStepTables vSteps;
        if (c.bEffect) {
            cCheckedVector<cEffectAnimDef> vList(c.nIndex + 1, MakeEffect({{9, 9, 0}}));
            vList[c.nIndex] = MakeEffect(c.vFrames);
            BuildEffectTable(vSteps, vList);
        } else {
            cCheckedVector<cAnim> vList(c.nIndex + 1, MakeAnim({{9, 9, 1}}));
            vList[c.nIndex] = MakeAnim(c.vFrames);
            BuildAnimTable(vSteps, vList);
        }
        ASSERT_EQ(vSteps.size(), c.nIndex + 1);
        EXPECT_EQ(Steps(vSteps[c.nIndex]), c.vExpected);
    }
}

TEST(StepTables, LockLatchStartsAtTheFirstLockedFrame)
{
    // Frames 0 and 1 unlocked, 2 locked, 3 and 4 unlocked again: 2, 3, 4 carry the flag.
    cCheckedVector<cAnim> vList = {MakeAnim({}),
                                   MakeAnim({{0, 1, 0}, {1, 1, 0}, {2, 1, 7}, {3, 1, 0}, {4, 1, 0}})};
    tStepTables vSteps;
    BuildAnimTable(vSteps, vList);
    std::vector<int32_t> vFlags;
    for (const AnimStep& s : vSteps[1]) vFlags.push_back(s.nFlag);
    EXPECT_EQ(vFlags, (std::vector<int32_t>{0, 0, 1, 1, 1, 0}));
}

TEST(StepTables, TimesThatWouldOverflowSaturate)
{
    EXPECT_EQ(TenthsToFrames(357913941), 2147483646); // 357,913,941 x 6 still fits
    EXPECT_EQ(TenthsToFrames(357913942), INT32_MAX);
    EXPECT_EQ(TenthsToFrames(INT32_MAX), INT32_MAX);
    EXPECT_EQ(TenthsToFrames(-357913942), INT32_MIN);
    EXPECT_EQ(TenthsToFrames(-3), -18);

    cCheckedVector<cAnim> vList = {MakeAnim({}), MakeAnim({{1, INT32_MAX, 0}})};
    tStepTables vSteps;
    BuildAnimTable(vSteps, vList);
    EXPECT_EQ(vSteps[1][0].nTime, INT32_MAX);
}

TEST(StepTables, BuiltFromTheDatabaseBuiltInEntries)
{
    // Two built-in animations and two built-in effects, each of one default frame {0, time 1}.
    tStepTables vAnim, vEffect;
    BuildAnimTable(vAnim);
    BuildEffectTable(vEffect);
    ASSERT_EQ(vAnim.size(), 2u);
    EXPECT_EQ(Steps(vAnim[0]), (std::vector<AnimStep>{{0, 0, 1}, {-2, 0, 1}}));
    EXPECT_EQ(Steps(vAnim[1]), (std::vector<AnimStep>{{0, 6, 0}, {-4, 0, 0}}));
    ASSERT_EQ(vEffect.size(), 2u);
    EXPECT_EQ(Steps(vEffect[1]), (std::vector<AnimStep>{{0, 6, 0}, {-4, 0, 0}}));

    // Building again replaces what was there.
    vAnim.resize(7);
    BuildAnimTable(vAnim);
    EXPECT_EQ(vAnim.size(), 2u);
}

} // namespace
