// Stepping flows with the command handlers swapped for recorders: which
// command runs in which pass, when a flow ends, and what happens when a
// handler changes the flows being stepped.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "flow/CmdTable.h"
#include "flow/FlowTestWorld.h"
#include "objects/Hero.h"

namespace {

// (pass, tag) of every handler call.
using tLog = std::vector<std::pair<int32_t, int32_t>>;

struct FlowStep : ::testing::Test {
    cFlowTestWorld tw;
    tLog log;
    int32_t nPass = 0;

    FlowStep()
    {
        // Kinds 1 (waiting) and 2 (no-wait) both log their tag.
        auto Record = [this](cCharaBase&, cFlowCmdRun& run) { log.emplace_back(nPass, run.m_pCmd->m_vParam[0]); };
        tw.engine.Table().SetRunHandler(1, Record);
        tw.engine.Table().SetRunHandler(2, Record);
        tw.engine.Table().SetSetup(2, nullptr);
    }

    // Sets the passes each command of flow i lasts.
    static void SetPasses(cCharaBase& chara, size_t i, std::initializer_list<int32_t> passes)
    {
        size_t k = 0;
        for (int32_t n : passes) chara.m_FlowRuns[i].m_vCmdRuns[k++].m_nTotalFrames = n;
    }

    void Start(cCharaBase& chara, size_t i)
    {
        tw.world.m_pCurObj = &chara;
        tw.engine.StartFlow(chara.m_FlowRuns[i]);
        tw.world.m_pCurObj = nullptr;
    }

    // The player's hero with these flows installed.
    cHero& AddHero(std::initializer_list<cFlow> flows)
    {
        cEdChara def;
        def.m_nMaxHP = 10;
        def.m_vFlow.clear();
        for (const cFlow& flow : flows) def.m_vFlow.push_back(flow);
        cHero& hero = tw.world.m_Heroes.Emplace(tw.world);
        hero.Setup(&def, 0, 0, 0);
        hero.SetFlows(hero.m_Def.m_vFlow, 0, -1);
        return hero;
    }

    // One pass of flow i, as the flows pass makes it.
    int32_t Step(cChara& chara, size_t i)
    {
        ++nPass;
        tw.world.m_pCurObj = &chara;
        const int32_t nEnded = tw.engine.StepFlow(chara.m_FlowRuns[i]);
        tw.world.m_pCurObj = nullptr;
        return nEnded;
    }
};

TEST_F(FlowStep, WaitingCommandsRunOneAfterAnother)
{
    // Three waiting commands of 1, 2 and 1 passes: passes 1, 2-3, 4; the flow
    // ends in pass 4 and is idle after the flows pass.
    cChara& chara = tw.AddChara({MakeFlow(0, {MakeCmd(1, 1), MakeCmd(1, 2), MakeCmd(1, 3)})});
    SetPasses(chara, 0, {1, 2, 1});
    chara.FireTrigger(0);
    ASSERT_TRUE(chara.m_FlowRuns[0].m_bRunning);
    std::vector<int32_t> vEnded;
    for (int32_t p = 0; p < 4; ++p) vEnded.push_back(Step(chara, 0));
    EXPECT_EQ(log, (tLog{{1, 1}, {2, 2}, {3, 2}, {4, 3}}));
    EXPECT_EQ(vEnded, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(chara.m_FlowRuns[0].m_nFrames, 3);

    // Through the flows pass: the ended flow is stopped.
    cChara& other = tw.AddChara({MakeFlow(22, {MakeCmd(1, 7)})}, 2);
    Start(other, 0);
    EXPECT_EQ(other.ProcessFlows(0), 0);
    EXPECT_FALSE(other.m_FlowRuns[0].m_bRunning);
    EXPECT_EQ(tw.world.m_pCurObj, nullptr);
    EXPECT_EQ(tw.world.m_pCurFlowRun, nullptr);
}

TEST_F(FlowStep, NoWaitCommandRunsBesideTheOnesAfterIt)
{
    // [no-wait move of 10 passes, wait of 3, X of 8]: the move and the wait
    // start together, X in pass 4 while the move runs on until pass 10.
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(2, 1, 1), MakeCmd(1, 2), MakeCmd(1, 3)})});
    SetPasses(chara, 0, {10, 3, 8});
    Start(chara, 0);
    int32_t nEndPass = 0;
    for (int32_t p = 1; p <= 12 && !nEndPass; ++p)
        if (Step(chara, 0)) nEndPass = p;
    EXPECT_EQ(nEndPass, 11);
    auto Passes = [&](int32_t nTag) {
        std::vector<int32_t> v;
        for (const auto& [p, t] : log)
            if (t == nTag) v.push_back(p);
        return v;
    };
    EXPECT_EQ(Passes(1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Passes(2), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Passes(3), (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(FlowStep, CommandOfNoTimeRunsOnceAndTheFlowEndsWithItsLastCommand)
{
    // A command of 0 passes runs its handler once and finishes in that pass.
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(1, 1)}), MakeFlow(22, {MakeCmd(1, 2), MakeCmd(1, 3)})});
    SetPasses(chara, 0, {0});
    SetPasses(chara, 1, {0, 1});
    Start(chara, 0);
    EXPECT_EQ(Step(chara, 0), 1);
    Start(chara, 1);
    EXPECT_EQ(Step(chara, 1), 0);
    EXPECT_EQ(Step(chara, 1), 1);
    EXPECT_EQ(log, (tLog{{1, 1}, {2, 2}, {3, 3}}));

    // A last no-wait command that finishes at once ends the flow although an
    // earlier no-wait command has not finished; that one does not run again.
    log.clear();
    cChara& other = tw.AddChara({MakeFlow(22, {MakeCmd(2, 4, 1), MakeCmd(2, 5, 1)})}, 2);
    SetPasses(other, 0, {10, 0});
    Start(other, 0);
    other.ProcessFlows(0);
    EXPECT_FALSE(other.m_FlowRuns[0].m_bRunning);
    other.ProcessFlows(0);
    EXPECT_EQ(log, (tLog{{3, 4}, {3, 5}}));
}

TEST_F(FlowStep, AbortEndsThePassWithoutCountingIt)
{
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(2, 1, 1), MakeCmd(1, 2)})});
    SetPasses(chara, 0, {5, 5});
    tw.engine.Table().SetRunHandler(2, [this](cCharaBase&, cFlowCmdRun& run) {
        log.emplace_back(nPass, run.m_pCmd->m_vParam[0]);
        if (nPass == 2) tw.world.m_pCurFlowRun->m_bAbortPass = 1;
    });
    Start(chara, 0);
    Step(chara, 0);
    EXPECT_EQ(chara.m_FlowRuns[0].m_nFrames, 1);
    EXPECT_EQ(Step(chara, 0), 0);
    EXPECT_EQ(chara.m_FlowRuns[0].m_nFrames, 1);
    Step(chara, 0);
    EXPECT_EQ(chara.m_FlowRuns[0].m_nFrames, 2);
    EXPECT_EQ(log, (tLog{{1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}}));
}

TEST_F(FlowStep, StoppingAPausedFlowLeavesItPaused)
{
    cChara& chara = tw.AddChara({MakeFlow(0, {MakeCmd(1, 1, 0, 1)})});
    chara.FireTrigger(0);
    cFlowRun& run = chara.m_FlowRuns[0];
    ASSERT_TRUE(run.m_bRunning);
    tw.engine.PauseFlow(run);
    EXPECT_EQ(tw.engine.StopFlow(run, chara), 1);
    EXPECT_EQ(tw.engine.StopFlow(run, chara), 0);
    EXPECT_TRUE(run.m_bPaused);
    chara.ResetTriggerFlags();
    chara.FireTrigger(0);
    EXPECT_FALSE(run.m_bRunning);
    tw.engine.ResumeFlow(run);
    chara.FireTrigger(0);
    EXPECT_TRUE(run.m_bRunning);
}

TEST_F(FlowStep, ArrangeEntriesGoWithTheNextCommandThatStarts)
{
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(38, 1, 1), MakeCmd(1, 2)})});
    tw.engine.Table().SetCmdHandler(38, [](cCharaBase&, cFlowCmd&) {});
    cFlowRun& run = chara.m_FlowRuns[0];
    Start(chara, 0);
    run.m_lArrange.push_back(cArrangeEntry{5, 0, 0, 0, 0});
    // The arrange command starting keeps the queue; the next command takes it.
    tw.world.m_pCurObj = &chara;
    tw.world.m_pCurFlowRun = &run;
    tw.engine.ResetCmdRun(run.m_vCmdRuns[0]);
    EXPECT_EQ(run.m_lArrange.size(), 1u);
    tw.engine.ResetCmdRun(run.m_vCmdRuns[1]);
    EXPECT_TRUE(run.m_lArrange.empty());
    // A stop empties it too.
    run.m_lArrange.push_back(cArrangeEntry{5, 0, 0, 0, 0});
    tw.engine.StopFlow(run, chara);
    EXPECT_TRUE(run.m_lArrange.empty());
    tw.world.m_pCurObj = nullptr;
    tw.world.m_pCurFlowRun = nullptr;
}

TEST_F(FlowStep, FlowBeforeStageStartRunsItsNoWaitCommandsAtOnce)
{
    // Trigger 21 [wait, status operation (no-wait)]: only the status operation
    // runs, at once, and the flow ends idle.
    int32_t nStatusOps = 0;
    tw.engine.Table().SetCmdHandler(22, [&](cCharaBase&, cFlowCmd&) { ++nStatusOps; });
    cChara& chara = tw.AddChara({MakeFlow(21, {MakeCmd(1, 1, 0, 5), MakeCmd(22, 2, 1)})});
    chara.FireTrigger(21);
    EXPECT_EQ(nStatusOps, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(chara.m_FlowRuns[0].m_bRunning);
    EXPECT_EQ(tw.world.m_pCurObj, nullptr);
    EXPECT_EQ(tw.world.m_nFlowDepth, 0);
}

TEST_F(FlowStep, KeyWaitMessagesPassTheShownFlagOn)
{
    // Two key-wait messages in a row: the second learns that one was shown.
    // A waiting command, or a message that is not a key wait, clears it.
    std::vector<int32_t> vShown;
    tw.engine.Table().SetMessageHandler(
        [&](cCharaBase&, cFlowCmd&, int32_t bShown) { vShown.push_back(bShown); });
    cFlowCmd timed = MakeCmd(19, 3);
    timed.m_vParam[6] = 2;
    cChara& chara =
        tw.AddChara({MakeFlow(22, {MakeCmd(19, 1), MakeCmd(19, 2), timed, MakeCmd(19, 4), MakeCmd(1, 5), MakeCmd(19, 6)})});
    SetPasses(chara, 0, {1, 1, 1, 1, 1, 1});
    Start(chara, 0);
    for (int32_t p = 0; p < 6; ++p) Step(chara, 0);
    EXPECT_EQ(vShown, (std::vector<int32_t>{0, 1, 0, 0, 0}));
}

TEST_F(FlowStep, RunningCommandsSeeTheirContextAndUnknownKindsDoNothing)
{
    // Kinds outside the table and kinds not built run nothing and end on time.
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(-3, 1), MakeCmd(77, 2), MakeCmd(11, 3), MakeCmd(1, 4)})});
    SetPasses(chara, 0, {1, 1, 1, 1});
    tw.engine.Table().SetRunHandler(1, [&](cCharaBase& c, cFlowCmdRun& run) {
        EXPECT_EQ(&c, &chara);
        EXPECT_EQ(tw.world.m_pCurObj, &chara);
        EXPECT_EQ(tw.world.m_pCurFlowRun, &chara.m_FlowRuns[0]);
        EXPECT_EQ(tw.world.m_pCurCmdRun, &run);
        log.emplace_back(nPass, run.m_pCmd->m_vParam[0]);
    });
    Start(chara, 0);
    int32_t nEnded = 0;
    for (int32_t p = 0; p < 4; ++p) nEnded = Step(chara, 0);
    EXPECT_EQ(nEnded, 1);
    EXPECT_EQ(log, (tLog{{4, 4}}));
}

// ---------------------------------------------------------------------------
// Handlers that change what is being stepped

TEST_F(FlowStep, ARunMovedByItsHandlerIsSteppedOnceAndStoppedWhereItIs)
{
    // Runs [A, R, C] on a character and on the hero. R's first command (no-wait,
    // 1 pass) changes the runs before it: inserting three flows moves R on
    // (its waiting command runs once, not again where R now is); removing A
    // moves R back (R ends in this pass and is the run stopped; C, after it, is
    // stepped in this pass and keeps running).
    for (const bool bHero : {false, true}) {
        for (const bool bInsert : {true, false}) {
            SCOPED_TRACE(testing::Message() << (bHero ? "hero" : "character") << (bInsert ? ", insert" : ", remove"));
            log.clear();
            nPass = 1;
            const std::initializer_list<cFlow> flows = {
                MakeFlow(22, {MakeCmd(1, 4, 0, 1)}),
                bInsert ? MakeFlow(22, {MakeCmd(2, 1, 1), MakeCmd(1, 2, 0, 1)}) : MakeFlow(22, {MakeCmd(2, 1, 1)}),
                MakeFlow(22, {MakeCmd(1, 3, 0, 1)}),
            };
            cCharaBase& c = bHero ? static_cast<cCharaBase&>(AddHero(flows)) : tw.AddChara(flows, bInsert ? 1 : 2);
            const int32_t nRunId = c.m_FlowRuns[1].m_nRunId;
            if (bInsert) SetPasses(c, 1, {1, 6});
            else SetPasses(c, 1, {1});
            cCheckedVector<cFlow> vMore(3, MakeFlow(22, {MakeCmd(1, 9)}));
            tw.engine.Table().SetRunHandler(2, [&](cCharaBase& owner, cFlowCmdRun& run) {
                log.emplace_back(nPass, run.m_pCmd->m_vParam[0]);
                if (bInsert) owner.SetFlows(vMore, 1, 0);
                else owner.RemoveFlow(0);
            });
            for (size_t i = 0; i < 3; ++i) Start(c, i);
            EXPECT_EQ(c.ProcessFlows(0), 0);
            EXPECT_EQ(log, bInsert ? (tLog{{1, 4}, {1, 1}, {1, 2}, {1, 3}}) : (tLog{{1, 4}, {1, 1}, {1, 3}}));
            ASSERT_EQ(c.m_FlowRuns.size(), bInsert ? 6u : 2u);
            const cFlowRun& r = c.m_FlowRuns[bInsert ? 4 : 0];
            EXPECT_EQ(r.m_nRunId, nRunId);
            EXPECT_EQ(r.m_bRunning, bInsert ? 1 : 0);
            EXPECT_TRUE(c.m_FlowRuns.back().m_bRunning);
            if (bHero) tw.world.m_Heroes.Remove(static_cast<cHero*>(&c));
        }
    }
}

TEST_F(FlowStep, HandlerRemovingItsOwnFlowLeavesTheNextOneItsStep)
{
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(2, 1, 1), MakeCmd(1, 2)}), MakeFlow(22, {MakeCmd(1, 3)})});
    SetPasses(chara, 0, {3, 3});
    SetPasses(chara, 1, {3});
    tw.engine.Table().SetRunHandler(2, [&](cCharaBase& c, cFlowCmdRun&) { c.RemoveFlow(0); });
    Start(chara, 0);
    Start(chara, 1);
    EXPECT_EQ(chara.ProcessFlows(0), 0);
    ASSERT_EQ(chara.m_FlowRuns.size(), 1u);
    EXPECT_EQ(chara.m_Def.m_vFlow.size(), 1u);
    EXPECT_EQ(chara.m_FlowRuns[0].m_pFlow, &chara.m_Def.m_vFlow[0]);
    EXPECT_TRUE(chara.m_FlowRuns[0].m_bRunning);
    // The flow after it moved up into its place and is stepped in the same
    // pass, as in every pass after it.
    ++nPass;
    chara.ProcessFlows(0);
    EXPECT_EQ(log, (tLog{{0, 3}, {1, 3}}));
}

TEST_F(FlowStep, HandlerInstallingFlowsBeforeItsOwnKeepsStepping)
{
    // The first command inserts flows in front; the run moves, is found again
    // by its id and goes on with its next command in the same pass.
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(2, 1, 1), MakeCmd(1, 2)})});
    SetPasses(chara, 0, {1, 1});
    cCheckedVector<cFlow> vMore;
    for (int32_t i = 0; i < 40; ++i) vMore.push_back(MakeFlow(22, {MakeCmd(1, 9)}));
    tw.engine.Table().SetRunHandler(2, [&](cCharaBase& c, cFlowCmdRun& run) {
        log.emplace_back(nPass, run.m_pCmd->m_vParam[0]);
        c.SetFlows(vMore, 1, 0);
    });
    const int32_t nRunId = chara.m_FlowRuns[0].m_nRunId;
    Start(chara, 0);
    ++nPass;
    EXPECT_EQ(chara.ProcessFlows(0), 0);
    EXPECT_EQ(log, (tLog{{1, 1}, {1, 2}}));
    ASSERT_EQ(chara.m_FlowRuns.size(), 41u);
    const cFlowRun& moved = chara.m_FlowRuns[40];
    EXPECT_EQ(moved.m_nRunId, nRunId);
    EXPECT_EQ(moved.m_nFlowIndex, 40);
    EXPECT_FALSE(moved.m_bRunning);
    for (size_t i = 0; i < 40; ++i) EXPECT_FALSE(chara.m_FlowRuns[i].m_bRunning);
}

TEST_F(FlowStep, HandlerRemovingItsCharacterLeavesThePassAlone)
{
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(2, 1, 1), MakeCmd(1, 2)}), MakeFlow(22, {MakeCmd(1, 3)})});
    tw.engine.Table().SetRunHandler(2, [&](cCharaBase& c, cFlowCmdRun&) {
        tw.world.m_Charas.Remove(static_cast<cChara*>(&c));
    });
    Start(chara, 0);
    Start(chara, 1);
    // The pass ends (1: the character is not to be kept); the caller finds it gone.
    EXPECT_EQ(chara.ProcessFlows(0), 1);
    EXPECT_TRUE(tw.world.m_Charas.Empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tw.world.m_pCurObj, nullptr);
    EXPECT_EQ(tw.world.m_nFlowDepth, 0);
}

TEST_F(FlowStep, FlowsStartingThemselvesAtOnceStopAtTheNestingCap)
{
    // A flow before stage start whose flow operation starts it again: each
    // start runs it at once, one level deeper, until the cap.
    int32_t nRuns = 0;
    tw.engine.Table().SetCmdHandler(16, [&](cCharaBase&, cFlowCmd&) {
        ++nRuns;
        tw.engine.StartFlow(*tw.world.m_pCurFlowRun);
    });
    cChara& chara = tw.AddChara({MakeFlow(21, {MakeCmd(16, 1, 1)})});
    chara.FireTrigger(21);
    EXPECT_GT(nRuns, 1);
    EXPECT_LT(nRuns, cFlowNest::kMaxDepth);
    EXPECT_FALSE(chara.m_FlowRuns[0].m_bRunning);
    EXPECT_EQ(tw.world.m_nFlowDepth, 0);
    EXPECT_EQ(tw.world.m_pCurObj, nullptr);
}

TEST_F(FlowStep, ATriggerNoFlowAnswersSpendsNothingOfTheRunsCap)
{
    // A's pass restarts A's flow before stage start, which runs at once, one
    // run deep; its command fires trigger 5 on 1,100 characters whose flows
    // answer other triggers, then on one with a flow of trigger 5: nothing
    // ran before it, so its flow starts (under a runs bound of 1,000 here).
    struct cRunBudget {
        cRunBudget() { cFlowNest::SetRunBudget(1000); }
        ~cRunBudget() { cFlowNest::SetRunBudget(cFlowNest::kMaxRuns); }
    } budget;
    cChara& a = tw.AddChara({MakeFlow(22, {MakeCmd(22, 1, 0, 1)}), MakeFlow(21, {MakeCmd(23, 2, 1)})}, 1);
    std::vector<cChara*> vOthers;
    for (int32_t i = 0; i < 1100; ++i) vOthers.push_back(&tw.AddChara({MakeFlow(6, {MakeCmd(1, 9)})}, i + 2));
    cChara& last = tw.AddChara({MakeFlow(5, {MakeCmd(1, 7)})}, 2000);
    tw.engine.Table().SetCmdHandler(22, [&](cCharaBase&, cFlowCmd&) { tw.engine.StartFlow(a.m_FlowRuns[1]); });
    tw.engine.Table().SetCmdHandler(23, [&](cCharaBase& c, cFlowCmd&) {
        EXPECT_EQ(tw.world.m_nFlowDepth, 1);
        for (cChara* p : vOthers) p->FireTriggerEx(5, &c, 0);
        last.FireTriggerEx(5, &c, 0);
    });
    Start(a, 0);
    a.ProcessFlows(0);
    EXPECT_TRUE(last.m_FlowRuns[0].m_bRunning);
    for (const cChara* p : vOthers) EXPECT_FALSE(p->m_FlowRuns[0].m_bRunning);
    EXPECT_EQ(tw.world.m_nFlowDepth, 0);
}

TEST_F(FlowStep, NestedRunsGiveTheOuterRunItsContextBack)
{
    // A's command fires B's trigger; A's command run sees its own context
    // again afterwards.
    cChara& a = tw.AddChara({MakeFlow(22, {MakeCmd(22, 1, 0, 1)})}, 1);
    cChara& b = tw.AddChara({MakeFlow(1, {MakeCmd(1, 2)})}, 2);
    tw.engine.Table().SetCmdHandler(22, [&](cCharaBase& c, cFlowCmd&) {
        cFlowRun* pRun = tw.world.m_pCurFlowRun;
        cFlowCmdRun* pCmdRun = tw.world.m_pCurCmdRun;
        b.FireTriggerEx(1, &c, 0);
        EXPECT_TRUE(b.m_FlowRuns[0].m_bRunning);
        EXPECT_EQ(tw.world.m_pCurObj, &c);
        EXPECT_EQ(tw.world.m_pCurFlowRun, pRun);
        EXPECT_EQ(tw.world.m_pCurCmdRun, pCmdRun);
        log.emplace_back(nPass, 1);
    });
    Start(a, 0);
    a.ProcessFlows(0);
    EXPECT_EQ(log, (tLog{{0, 1}}));
    EXPECT_EQ(tw.world.m_pCurObj, nullptr);
}

TEST_F(FlowStep, AFlowBeforeStageStartRunInsideACommandGivesTheContextBack)
{
    // A's command starts A's own flow of trigger 21, which runs at once; the
    // command (and the rest of A's pass) then sees A's flow run and command
    // run again, not the finished flow's.
    cChara& a = tw.AddChara({MakeFlow(22, {MakeCmd(22, 1, 0, 1)}), MakeFlow(21, {MakeCmd(16, 2, 1)})}, 1);
    int32_t nRuns = 0;
    tw.engine.Table().SetCmdHandler(16, [&](cCharaBase&, cFlowCmd&) { ++nRuns; });
    tw.engine.Table().SetCmdHandler(22, [&](cCharaBase&, cFlowCmd&) {
        cFlowRun* pRun = tw.world.m_pCurFlowRun;
        cFlowCmdRun* pCmdRun = tw.world.m_pCurCmdRun;
        tw.engine.StartFlow(a.m_FlowRuns[1]);
        EXPECT_EQ(nRuns, 1);
        EXPECT_FALSE(a.m_FlowRuns[1].m_bRunning);
        EXPECT_EQ(tw.world.m_pCurFlowRun, pRun);
        EXPECT_EQ(tw.world.m_pCurCmdRun, pCmdRun);
        log.emplace_back(nPass, 1);
    });
    Start(a, 0);
    a.ProcessFlows(0);
    EXPECT_EQ(log, (tLog{{0, 1}}));
}

TEST_F(FlowStep, PassEndsForAVanishedCharacterAndAfterTheHitPointsRunOut)
{
    cChara& chara = tw.AddChara({MakeFlow(22, {MakeCmd(2, 1, 0, 1)}), MakeFlow(22, {MakeCmd(1, 2, 0, 1)})});
    tw.engine.Table().SetRunHandler(2, [&](cCharaBase& c, cFlowCmdRun&) { c.m_bVanished = 1; });
    Start(chara, 0);
    Start(chara, 1);
    EXPECT_EQ(chara.ProcessFlows(0), 1);
    EXPECT_TRUE(log.empty());
    chara.m_bVanished = 0;
    tw.engine.Table().SetRunHandler(2, [&](cCharaBase& c, cFlowCmdRun&) { c.m_nHp = 0; });
    EXPECT_EQ(chara.ProcessFlows(0), 1);
    EXPECT_TRUE(log.empty());
    // While dying only the death flows run; with no hit points left the pass
    // still answers 1.
    EXPECT_EQ(chara.ProcessFlows(1), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(FlowStep, DeleteRequestsAndGroupStopsAreAppliedAfterThePass)
{
    cFlow grouped = MakeFlow(0, {MakeCmd(1, 1)});
    grouped.m_nGroup = 3;
    cChara& chara = tw.AddChara({grouped, MakeFlow(22, {MakeCmd(1, 2, 0, 1)})});
    chara.FireTrigger(0);
    EXPECT_TRUE(chara.m_GroupRunning[3]);
    chara.m_FlowRuns[1].m_bDeleteRequest = 1;
    chara.m_bDeletePending = 1;
    chara.ProcessFlows(0);
    // The grouped flow ended: its group stays marked running until the end of the pass.
    EXPECT_EQ(chara.m_FlowRuns.size(), 1u);
    EXPECT_FALSE(chara.m_GroupRunning[3]);
    EXPECT_FALSE(chara.m_bStopQueued);
    EXPECT_FALSE(chara.m_bDeletePending);
}

} // namespace

namespace {

// The interpreter's table has a handler for every command kind from 16 on
// (kinds 1 to 15 act on the body and are played by their own tests): none
// of them falls back to "does nothing".
TEST(CmdTable, EveryLaterKindHasItsHandler)
{
    cActionCmdTable table;
    BuildActionCmdTable(table);
    for (int32_t k = 16; k <= 39; ++k) {
        SCOPED_TRACE(cActionCmdTable::KindName(k));
        switch (cActionCmdTable::CallOf(k)) {
        case cActionCmdTable::eCall::Cmd: EXPECT_TRUE(static_cast<bool>(table.CmdHandler(k))); break;
        case cActionCmdTable::eCall::Clear: EXPECT_TRUE(static_cast<bool>(table.ClearHandler())); break;
        case cActionCmdTable::eCall::Message: EXPECT_TRUE(static_cast<bool>(table.MessageHandler())); break;
        case cActionCmdTable::eCall::Sound: EXPECT_TRUE(static_cast<bool>(table.SoundHandler())); break;
        case cActionCmdTable::eCall::Music: EXPECT_TRUE(static_cast<bool>(table.MusicHandler())); break;
        case cActionCmdTable::eCall::Run: ADD_FAILURE() << "a run handler above kind 15"; break;
        }
    }
}

} // namespace
