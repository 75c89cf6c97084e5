// A character's flows with the interpreter: installing (loops unrolled,
// animations scheduled), removing, triggers and key conditions.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "app/Input.h"
#include "flow/FlowTestWorld.h"
#include "objects/Hero.h"
#include "project/Globals.h"
#include "project/StepTables.h"
#include "project/SystemData.h"
#include "stagedata/Cond.h"

namespace {

// Tags (p0) of a command list; loops show as 100 + repetitions.
std::vector<int32_t> Tags(const cCheckedVector<cFlowCmd>& v)
{
    std::vector<int32_t> out;
    for (const cFlowCmd& cmd : v) out.push_back(cmd.m_vParam[0]);
    return out;
}

cFlowCmd Loop(int32_t nRepeat, int32_t nBody, int32_t nNumbering = 0)
{
    cFlowCmd cmd = MakeCmd(nNumbering ? 24 : 39, 0);
    cmd.m_nNumbering = static_cast<int8_t>(nNumbering);
    cmd.m_vParam[0] = nRepeat;
    cmd.m_vParam[1] = nBody;
    return cmd;
}

cCheckedVector<cFlowCmd> List(std::initializer_list<cFlowCmd> cmds) { return cCheckedVector<cFlowCmd>(cmds); }

TEST(UnrollLoops, RepeatsTheBodyInPlace)
{
    const cFlowCmd A = MakeCmd(1, 1), B = MakeCmd(1, 2), C = MakeCmd(1, 3);
    struct Case {
        cCheckedVector<cFlowCmd> cmds;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {List({Loop(3, 2), A, B, C}), {1, 2, 1, 2, 1, 2, 3}},
        // A body longer than the list ends with it.
        {List({Loop(3, 5), A, B, C}), {1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {List({Loop(0, 2), A, B, C}), {1, 2, 3}},
        {List({Loop(1, 2), A, B, C}), {1, 2, 3}},
        {List({Loop(-4, 2), A, B, C}), {1, 2, 3}},
        {List({A, Loop(2, 0), B}), {1, 2}},
        // Two in sequence, and one inside another (hero numbering too).
        {List({Loop(2, 1), A, Loop(3, 1), B}), {1, 1, 2, 2, 2}},
        {List({Loop(2, 3), A, Loop(2, 1, 1), B, C}), {1, 2, 2, 1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        cCheckedVector<cFlowCmd> v = c.cmds;
        UnrollLoops(v);
        EXPECT_EQ(Tags(v), c.expected);
    }
    // One step unrolls only the first loop.
    cCheckedVector<cFlowCmd> v = List({Loop(2, 1), A, Loop(2, 1), B});
    EXPECT_EQ(UnrollFirstLoop(v), 1);
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(UnrollFirstLoop(v), 1);
    EXPECT_EQ(UnrollFirstLoop(v), 0);
    EXPECT_EQ(Tags(v), (std::vector<int32_t>{1, 1, 2, 2}));
}

TEST(UnrollLoops, LoopsThatUnrollIntoThemselvesEnd)
{
    // The first loop's body is the second loop alone: unrolling it leaves
    // two copies of that loop, of which the first unrolls the same way, and
    // so on for ever. The unrolling ends, without loops, the command after
    // them kept.
    cCheckedVector<cFlowCmd> v = List({Loop(2, 1), Loop(2, 1), MakeCmd(1, 1)});
    cCheckedVector<cFlowCmd> once = v;
    EXPECT_EQ(UnrollFirstLoop(once), 1);
    EXPECT_EQ(once.size(), 3u);
    EXPECT_EQ(once[0].m_nKind, 39);
    UnrollLoops(v);
    ASSERT_FALSE(v.empty());
    for (const cFlowCmd& cmd : v) EXPECT_NE(cmd.m_nKind, 39);
    EXPECT_EQ(v.back().m_vParam[0], 1);
}

TEST(UnrollLoops, HugeRepetitionsAreBounded)
{
    // Loops of loops from hostile data stop growing within 256 MB: a
    // command of 20 parameters counts 768 + 4 x 20 bytes.
    cCheckedVector<cFlowCmd> v = List({Loop(30000, 2), Loop(30000, 1), MakeCmd(1, 1), MakeCmd(1, 2)});
    UnrollLoops(v);
    EXPECT_LE(v.size() * 848, kMaxUnrolledBytes);
    EXPECT_GT(v.size(), 300000u);
    for (const cFlowCmd& cmd : v) EXPECT_NE(cmd.m_nKind, 39);
}

TEST(UnrollLoops, CommandsThatCarryMoreRepeatLessOften)
{
    // Under a bound of 256 KB: a body with a text of 16 KB fits fewer than
    // 16 times, one that carries a flow of 20 commands (17 KB) fewer than 15.
    struct cBudget {
        cBudget() { SetUnrollBudget(256 << 10); }
        ~cBudget() { SetUnrollBudget(kMaxUnrolledBytes); }
    } budget;
    cFlowCmd text = MakeCmd(19, 1);
    text.m_strText.assign(16 << 10, 'a');
    cFlowCmd change = MakeCmd(1, 2);
    change.m_vFlow.push_back(MakeFlow(0, {}));
    for (int32_t i = 0; i < 20; ++i) change.m_vFlow[0].m_vCmd.push_back(MakeCmd(1, 3));
    for (const cFlowCmd& body : {text, change}) {
        cCheckedVector<cFlowCmd> v = List({Loop(INT32_MAX, 1), body});
        UnrollLoops(v);
        EXPECT_LT(v.size(), body.m_vFlow.empty() ? 16u : 15u);
        EXPECT_GT(v.size(), 10u);
    }
}

TEST(UnrollLoops, AllAtOnceIsFirstLoopAfterFirstLoop)
{
    // The whole unrolling against its definition, one first loop at a time,
    // on seeded random lists of loops within loops.
    std::mt19937 rng(25);
    int32_t nCompared = 0;
    for (int32_t nCase = 0; nCase < 300; ++nCase) {
        cCheckedVector<cFlowCmd> v;
        const int32_t n = 1 + static_cast<int32_t>(rng() % 9);
        for (int32_t i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                cFlowCmd loop = Loop(static_cast<int32_t>(rng() % 3), static_cast<int32_t>(rng() % 8) - 1, rng() % 2);
                loop.m_vParam[2] = 1000 + i;
                v.push_back(loop);
            } else {
                v.push_back(MakeCmd(1, i));
            }
        }
        // Lists whose loops unroll into themselves never end step by step;
        // they are the next test's.
        cCheckedVector<cFlowCmd> vStepwise = v;
        int32_t nSteps = 0;
        while (nSteps < 200 && UnrollFirstLoop(vStepwise)) ++nSteps;
        if (nSteps == 200) continue;
        UnrollLoops(v);
        ASSERT_EQ(Tags(v), Tags(vStepwise)) << "case " << nCase;
        ++nCompared;
    }
    EXPECT_GT(nCompared, 250);
}

struct CharaFlows : ::testing::Test {
    cFlowTestWorld tw;
    int32_t nRuns = 0;

    CharaFlows()
    {
        tw.engine.Table().SetRunHandler(1, [this](cCharaBase&, cFlowCmdRun&) { ++nRuns; });
    }
};

// A loop over a body of 30 commands repeated 500 times is installed whole.
TEST_F(CharaFlows, AFlowOfFifteenThousandUnrolledCommandsIsInstalledWhole)
{
    cFlow flow = MakeFlow(22, {Loop(500, 30)});
    for (int32_t i = 0; i < 30; ++i) flow.m_vCmd.push_back(MakeCmd(1, i));
    cChara& chara = tw.AddChara({flow});
    const cFlowRun& run = chara.m_FlowRuns[0];
    ASSERT_EQ(run.m_vCmdRuns.size(), 15000u);
    EXPECT_EQ(run.m_vCmdRuns[14999].m_pCmd->m_vParam[0], 29);
    EXPECT_EQ(run.m_vCmdRuns[14970].m_pCmd->m_vParam[0], 0);
}

TEST_F(CharaFlows, InstallingGivesEveryRunItsFlowCommandsAndId)
{
    cFlow flow = MakeFlow(0, {Loop(2, 1), MakeCmd(1, 1, 0, 3)});
    flow.m_nID = 5;
    cChara& chara = tw.AddChara({flow, MakeFlow(3, {MakeCmd(1, 2)})});
    ASSERT_EQ(chara.m_FlowRuns.size(), 2u);
    const cFlowRun& run = chara.m_FlowRuns[0];
    EXPECT_EQ(run.m_pFlow, &chara.m_Def.m_vFlow[0]);
    ASSERT_EQ(run.m_vCmdRuns.size(), 2u);
    EXPECT_EQ(run.m_vCmdRuns[1].m_pCmd, &chara.m_Def.m_vFlow[0].m_vCmd[1]);
    // 0.3 s at one sub-step per frame: 18 passes.
    EXPECT_EQ(run.m_vCmdRuns[0].m_nTotalFrames, 18);
    EXPECT_EQ(chara.m_FlowRuns[1].m_nRunId, run.m_nRunId + 1);

    // Inserted at 1: the runs after it move and are re-linked; the new one's
    // key latch starts armed (hold mode 0).
    cCheckedVector<cFlow> vMore{MakeFlow(4, {MakeCmd(1, 3)})};
    EXPECT_EQ(chara.SetFlows(vMore, 1, 1), 1);
    ASSERT_EQ(chara.m_FlowRuns.size(), 3u);
    EXPECT_EQ(chara.m_FlowRuns[1].m_pFlow->m_nTrigger, 4);
    EXPECT_EQ(chara.m_FlowRuns[1].m_bKeyArmed, 1);
    EXPECT_EQ(chara.m_FlowRuns[2].m_pFlow, &chara.m_Def.m_vFlow[2]);
    EXPECT_EQ(chara.m_FlowRuns[2].m_nFlowIndex, 2);
    // Appended when the place is not an index.
    EXPECT_EQ(chara.SetFlows(vMore, 1, 9), 1);
    EXPECT_EQ(chara.m_FlowRuns[3].m_pFlow->m_nTrigger, 4);

    // By ID: the index of the first one removed, -1 for an ID no flow has,
    // and every flow for ID 0.
    EXPECT_EQ(chara.RemoveFlowsById(5), 0);
    EXPECT_EQ(chara.m_FlowRuns.size(), 3u);
    EXPECT_EQ(chara.RemoveFlowsById(77), -1);
    EXPECT_EQ(chara.RemoveFlowsById(0), 0);
    EXPECT_TRUE(chara.m_FlowRuns.empty());
    EXPECT_TRUE(chara.m_Def.m_vFlow.empty());
}

TEST_F(CharaFlows, GroupBlocksOnlyConstantFlows)
{
    // A trigger-0 flow whose group runs is not offered; a trigger-1 flow of
    // the same group is.
    cFlow a = MakeFlow(0, {MakeCmd(1, 1, 0, 1)});
    a.m_nGroup = 2;
    cFlow b = MakeFlow(0, {MakeCmd(1, 2, 0, 1)});
    b.m_nGroup = 2;
    cFlow c = MakeFlow(1, {MakeCmd(1, 3, 0, 1)});
    c.m_nGroup = 2;
    cChara& chara = tw.AddChara({a, b, c});
    chara.FireTrigger(0);
    EXPECT_TRUE(chara.m_FlowRuns[0].m_bRunning);
    EXPECT_FALSE(chara.m_FlowRuns[1].m_bRunning);
    chara.FireTrigger(1);
    EXPECT_TRUE(chara.m_FlowRuns[2].m_bRunning);
    // Offered once per play frame: a flow that ended is not offered again
    // before the flags are reset.
    tw.engine.StopFlow(chara.m_FlowRuns[2], chara);
    chara.FireTrigger(1);
    EXPECT_FALSE(chara.m_FlowRuns[2].m_bRunning);
    chara.ResetTriggerFlags();
    chara.FireTrigger(1);
    EXPECT_TRUE(chara.m_FlowRuns[2].m_bRunning);
}

TEST_F(CharaFlows, PartnerTakenAsTargetOnlyWhenTheFlowStarts)
{
    cFlow flow = MakeFlow(1, {MakeCmd(1, 1, 0, 1)});
    flow.m_bPartnerAsTarget = 1;
    flow.m_nTargetSlot = 2;
    cCond cond;
    cond.m_nKind = 3;    // the character's variable 1
    cond.m_nIndex = 1;
    cond.m_nOperator = 0;
    cond.m_nValue = 7;
    flow.m_vCond.push_back(cond);
    cChara& chara = tw.AddChara({flow}, 1);
    cChara& old = tw.AddChara({}, 2);
    cChara& partner = tw.AddChara({}, 3);
    chara.SetTargetSlot(2, &old, 1);
    chara.FireTriggerEx(1, &partner, 0);
    EXPECT_FALSE(chara.m_FlowRuns[0].m_bRunning);
    EXPECT_EQ(chara.Target(2), &old);
    chara.m_Vars[1] = 7;
    chara.ResetTriggerFlags();
    chara.FireTriggerEx(1, &partner, 0);
    EXPECT_TRUE(chara.m_FlowRuns[0].m_bRunning);
    EXPECT_EQ(chara.Target(2), &partner);
}

TEST_F(CharaFlows, FlowIdFilterOfTheCreditTriggers)
{
    cFlow a = MakeFlow(18, {MakeCmd(1, 1, 0, 1)});
    a.m_nID = 4;
    cFlow b = MakeFlow(18, {MakeCmd(1, 2, 0, 1)});
    b.m_nID = 6;
    cChara& chara = tw.AddChara({a, b});
    chara.FireTriggerEx(18, nullptr, 6);
    EXPECT_FALSE(chara.m_FlowRuns[0].m_bRunning);
    EXPECT_TRUE(chara.m_FlowRuns[1].m_bRunning);
}

TEST_F(CharaFlows, HeldKeyStartsItsFlowOnceOnTheFirstFrame)
{
    cHero& hero = tw.world.m_Heroes.Emplace(tw.world);
    cInputState input;
    hero.m_pInput = &input;
    cFlowSub key;
    key.m_vKeyState[11] = 1; // button 1
    key.m_bAnyDuration = 1;
    cFlow flow = MakeFlow(0, {MakeCmd(1, 1)});
    flow.m_vKeyStep.push_back(key);
    cChara& chara = tw.AddChara({flow});
    std::vector<int32_t> vStarts;
    for (int32_t nFrame = 0; nFrame < 14; ++nFrame) {
        input.m_wButton = nFrame >= 2 && nFrame < 12 ? 1 : 0;
        input.UpdateCommandBuffers();
        chara.ResetTriggerFlags();
        chara.FireTrigger(0);
        if (chara.m_FlowRuns[0].m_bRunning) vStarts.push_back(nFrame);
        chara.ProcessFlows(0);
    }
    EXPECT_EQ(vStarts, (std::vector<int32_t>{2}));
}

TEST_F(CharaFlows, KeySequenceWithinTheGap)
{
    // Right, then button 1 within 3 frames of letting go of right.
    cHero& hero = tw.world.m_Heroes.Emplace(tw.world);
    cInputState input;
    hero.m_pInput = &input;
    cFlowSub right;
    right.m_vKeyState[2] = 1;
    right.m_bAnyDuration = 1;
    cFlowSub button;
    button.m_vKeyState[11] = 1;
    button.m_bAnyDuration = 1;
    cFlow flow = MakeFlow(0, {MakeCmd(1, 1)});
    flow.m_vKeyStep.push_back(right);
    flow.m_vKeyStep.push_back(button);
    cChara& chara = tw.AddChara({flow});
    auto Run = [&](int32_t nPause) {
        input = cInputState{};
        std::vector<std::pair<uint16_t, uint16_t>> frames;
        for (int32_t i = 0; i < 4; ++i) frames.push_back({kDirRight, 0});
        for (int32_t i = 0; i < nPause; ++i) frames.push_back({0, 0});
        frames.push_back({0, 1});
        bool bStarted = false;
        for (const auto& [wDir, wButton] : frames) {
            input.m_wDir = wDir;
            input.m_wButton = wButton;
            input.UpdateCommandBuffers();
            chara.m_FlowRuns[0].m_bKeyArmed = 0;
            chara.ResetTriggerFlags();
            tw.engine.StopFlow(chara.m_FlowRuns[0], chara);
            chara.FireTrigger(0);
            bStarted = chara.m_FlowRuns[0].m_bRunning != 0;
        }
        return bStarted;
    };
    EXPECT_TRUE(Run(0));
    EXPECT_TRUE(Run(2));
    EXPECT_FALSE(Run(6));
}

// Right, then button 1, pressed together in the newest frame: the button
// holds there; right is not found in the 3 frames before it, but holds one
// frame newer, where the button holds as well. That is no sequence unless the
// project keeps the rule from before version 669.
TEST_F(CharaFlows, KeySequenceFoundOnlyOneFrameNewer)
{
    cHero& hero = tw.world.m_Heroes.Emplace(tw.world);
    cInputState input;
    hero.m_pInput = &input;
    cFlowSub right;
    right.m_vKeyState[2] = 1;
    right.m_bAnyDuration = 1;
    cFlowSub button;
    button.m_vKeyState[11] = 1;
    button.m_bAnyDuration = 1;
    cFlow flow = MakeFlow(0, {MakeCmd(1, 1)});
    flow.m_vKeyStep.push_back(right);
    flow.m_vKeyStep.push_back(button);
    cChara& chara = tw.AddChara({flow});
    const int32_t nSaved = SystemData.m_Legacy669;
    auto Starts = [&](int32_t nLegacy669) {
        SystemData.m_Legacy669 = nLegacy669;
        input = cInputState{};
        for (int32_t i = 0; i < 3; ++i) {
            input.m_wDir = i == 2 ? kDirRight : 0;
            input.m_wButton = i == 2 ? 1 : 0;
            input.UpdateCommandBuffers();
        }
        chara.m_FlowRuns[0].m_bKeyArmed = 0;
        chara.ResetTriggerFlags();
        tw.engine.StopFlow(chara.m_FlowRuns[0], chara);
        chara.FireTrigger(0);
        return chara.m_FlowRuns[0].m_bRunning != 0;
    };
    EXPECT_FALSE(Starts(0));
    EXPECT_TRUE(Starts(1));
    SystemData.m_Legacy669 = nSaved;
}

TEST_F(CharaFlows, AnimationsAreScheduledToEndWhereTheirCommandStarts)
{
    // Animation 1: frames of 12 and 6 frames, the second locked: 18 frames
    // play before its command starts. Behind a wait of 30 passes it starts in
    // pass 30 - 18 = 12; behind a wait of 6 it starts at once, its first 12
    // frames skipped. The command's 0.2 s hold the locked step 12 - 1 frames longer.
    const tStepTables saved = AnimSteps;
    AnimSteps.assign(2, tStepTable{});
    AnimSteps[1] = tStepTable{{3, 12, 0}, {4, 6, 1}, {5, 6, 1}, {-4, 0, 0}};
    cFlowCmd anim = MakeCmd(1, 2, 0, 2);
    anim.m_nAnim = 1;
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(1, 1, 0, 5), anim}), MakeFlow(22, {MakeCmd(1, 1, 0, 1), anim})});
    ASSERT_EQ(chara.m_FlowRuns[0].m_vAnimSchedule.size(), 1u);
    const cFlowAnimEntry& covered = chara.m_FlowRuns[0].m_vAnimSchedule[0];
    EXPECT_EQ(covered.m_nStart, 12);
    EXPECT_EQ(covered.m_nSkip, 0);
    EXPECT_EQ(covered.m_nShow, 18);
    EXPECT_EQ(covered.m_nHold, 12);
    EXPECT_EQ(covered.m_bHold, 1);
    const cFlowAnimEntry& cut = chara.m_FlowRuns[1].m_vAnimSchedule[0];
    EXPECT_EQ(cut.m_nStart, 0);
    EXPECT_EQ(cut.m_nSkip, 12);
    EXPECT_EQ(cut.m_nShow, 6);

    tw.world.m_pCurObj = &chara;
    tw.engine.StartFlow(chara.m_FlowRuns[0]);
    tw.world.m_pCurObj = nullptr;
    int32_t nStartedAt = -1;
    for (int32_t p = 0; p < 20 && nStartedAt < 0; ++p) {
        // The pass starts the animations whose start pass has come, then steps.
        chara.ProcessFlows(0);
        if (!chara.m_AnimOverrides.empty()) nStartedAt = p;
    }
    EXPECT_EQ(nStartedAt, 12);
    ASSERT_EQ(chara.m_AnimOverrides.size(), 1u);
    const cAnimOverride& ov = chara.m_AnimOverrides.front();
    EXPECT_EQ(ov.m_Seq.m_vSeq[0][1].nTime, 6 + 11);
    EXPECT_EQ(ov.m_nRunId, chara.m_FlowRuns[0].m_nRunId);
    // Pausing keeps it, paused; deleting by run id drops it.
    chara.PauseFlowAnims(ov.m_nRunId);
    EXPECT_EQ(chara.m_AnimOverrides.front().m_bPaused, 1);
    chara.ResumeFlowAnims(ov.m_nRunId);
    EXPECT_EQ(chara.m_AnimOverrides.front().m_bPaused, 0);
    chara.DeleteFlowAnims(ov.m_nRunId);
    EXPECT_TRUE(chara.m_AnimOverrides.empty());
    AnimSteps = saved;
}

} // namespace
