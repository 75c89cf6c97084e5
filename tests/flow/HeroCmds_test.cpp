// Command lists run on the hero (an item's commands) with the interpreter
// installed: the hero numbering, the results 0/1/2, the flow change queued
// while the hero's own flows run, and arrange entries across lists. Handlers
// that other groups build (stage clear, message, sound, item get) are
// recorders here.
#include "flow/HeroCmds.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/FlowTestWorld.h"
#include "flow/Progress.h"
#include "flow/StatusOps.h"
#include "objects/Hero.h"
#include "project/Globals.h"
#include "support/TestEnv.h"

namespace {

// A command of the hero numbering: kind byte n is kind n + 15.
cFlowCmd HeroCmd(int32_t nByte, std::initializer_list<std::pair<int, int32_t>> params = {})
{
    cFlowCmd cmd = MakeCmd(nByte + cFlowCmd::kShortKindOffset, 0);
    cmd.m_nKind = static_cast<int8_t>(nByte);
    cmd.m_nNumbering = cFlowCmd::kShortNumbering;
    for (const auto& [n, v] : params)
        cmd.m_vParam[static_cast<size_t>(n)] = v;
    return cmd;
}

// Status operation on the hero itself: status s set to v.
cFlowCmd SetStatus(int32_t nStatus, int32_t v) { return HeroCmd(7, {{4, nStatus}, {5, OP_SET}, {7, v}}); }

// A flow-change command: p0 operation, p1 flow ID, carrying flows of ID nNewId.
cFlowCmd FlowChange(int32_t nOp, int32_t nId, int32_t nNewId = 9)
{
    cFlowCmd cmd = HeroCmd(1, {{0, nOp}, {1, nId}});
    cFlow flow = MakeFlow(0, {MakeCmd(1, 0)});
    flow.m_nID = static_cast<int8_t>(nNewId);
    cmd.m_vFlow.push_back(flow);
    return cmd;
}

cFlow FlowWithId(int32_t nId)
{
    cFlow flow = MakeFlow(0, {MakeCmd(1, 0)});
    flow.m_nID = static_cast<int8_t>(nId);
    return flow;
}

struct HeroCmds : ::testing::Test {
    cFlowTestWorld tw;
    cHero& hero;
    std::vector<int32_t> vSounds, vMessageFlags;
    int32_t nClears = 0;

    HeroCmds() : hero(tw.world.m_Heroes.Emplace(tw.world))
    {
        cEdChara def;
        def.m_nMaxHP = 30;
        def.m_vFlow.clear();
        def.m_vFlow.push_back(FlowWithId(5));
        def.m_vFlow.push_back(FlowWithId(6));
        def.m_vFlow.push_back(FlowWithId(5));
        hero.Setup(&def, 0, 0, 0);
        hero.SetFlows(hero.m_Def.m_vFlow, 0, -1);
        CommonVars().assign(1001, 0);
        cActionCmdTable& table = tw.engine.Table();
        table.SetClearHandler([this](cCharaBase&, cFlowCmd&) {
            ++nClears;
            return 1;
        });
        table.SetSoundHandler([this](cFlowCmd& cmd, cCharaBase&) { vSounds.push_back(cmd.m_vParam[0]); });
        table.SetMessageHandler([this](cCharaBase&, cFlowCmd&, int32_t bShown) { vMessageFlags.push_back(bShown); });
    }

    int32_t Run(std::initializer_list<cFlowCmd> cmds)
    {
        cCheckedVector<cFlowCmd> vList(cmds);
        return hero.RunFlowCmds(vList);
    }

    std::vector<int32_t> FlowIds() const
    {
        std::vector<int32_t> v;
        for (const cFlow& flow : hero.m_Def.m_vFlow)
            v.push_back(flow.m_nID);
        return v;
    }
};

TEST_F(HeroCmds, ResultsOfAList)
{
    // [status operation, stage clear, sound]: the sound never plays; 1.
    EXPECT_EQ(Run({SetStatus(STATUS_POWER, 5), HeroCmd(2), HeroCmd(20)}), 1);
    EXPECT_EQ(hero.m_Def.m_nPower, 5);
    EXPECT_EQ(nClears, 1);
    EXPECT_TRUE(vSounds.empty());
    // Run to the end: 0, every command once.
    EXPECT_EQ(Run({HeroCmd(20), SetStatus(STATUS_DEF, 7), HeroCmd(24), HeroCmd(0)}), 0);
    EXPECT_EQ(vSounds.size(), 1u);
    EXPECT_EQ(hero.m_Def.m_nDefence, 7);
    // A status operation that takes the hero's hit points stops the list: 2.
    EXPECT_EQ(Run({SetStatus(STATUS_HP, 0), HeroCmd(20)}), 2);
    EXPECT_EQ(hero.m_nHp, 0);
    EXPECT_EQ(vSounds.size(), 1u);
    // With no hit points left, even an empty list ends with 2.
    EXPECT_EQ(Run({}), 2);
}

// Every kind byte of the hero numbering against the kind whose handler it
// reaches (-1 none) and the entry's result.
TEST_F(HeroCmds, NumberingTable)
{
    std::vector<int32_t> vCalled;
    cActionCmdTable& table = tw.engine.Table();
    for (int32_t k = 18; k < 40; ++k)
        if (cActionCmdTable::CallOf(k) == cActionCmdTable::eCall::Cmd)
            table.SetCmdHandler(k, [&vCalled, k](cCharaBase&, cFlowCmd&) { vCalled.push_back(k); });
    table.SetClearHandler([&](cCharaBase&, cFlowCmd&) {
        vCalled.push_back(17);
        return 1;
    });
    table.SetMessageHandler([&](cCharaBase&, cFlowCmd&, int32_t) { vCalled.push_back(19); });
    table.SetSoundHandler([&](cFlowCmd&, cCharaBase&) { vCalled.push_back(35); });
    table.SetMusicHandler([&](cFlowCmd&) { vCalled.push_back(36); });

    const int32_t kExpect[kFlowCmdTableSize] = {-1, -1, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                                28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, -1};
    for (int32_t nByte = 0; nByte < kFlowCmdTableSize; ++nByte) {
        SCOPED_TRACE(nByte);
        vCalled.clear();
        cFlowCmd cmd = HeroCmd(nByte, {{0, 7}});
        EXPECT_EQ(RunHeroCmd(table, hero, cmd), nByte == 2 ? 1 : 0);
        EXPECT_EQ(vCalled, kExpect[nByte] < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{kExpect[nByte]});
    }
    // Kind byte 1 is the flow change: p0 7 is no operation, so the flows stay.
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{5, 6, 5}));
}

TEST_F(HeroCmds, HeroNumberingReachesTheSameHandlers)
{
    // Kind byte 22 is the code command, 8 status operation 2; a byte outside
    // the table does nothing.
    cFlowCmd code = HeroCmd(22);
    code.m_strText = "C4 = 44";
    cFlowCmd invincible = HeroCmd(8, {{1, 4}, {2, 1}});
    cFlowCmd outside = HeroCmd(0);
    outside.m_nKind = 40;
    EXPECT_EQ(Run({code, invincible, outside}), 0);
    EXPECT_EQ(CommonVars()[4], 44);
    EXPECT_EQ(hero.m_Def.m_bInvincible, 1);
    // Each message is told whether one was shown before it in the list.
    EXPECT_EQ(Run({HeroCmd(4), HeroCmd(4)}), 0);
    EXPECT_EQ(Run({HeroCmd(4)}), 0);
    EXPECT_EQ(vMessageFlags, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(HeroCmds, ArrangeEntriesCarryOverToTheNextList)
{
    // Two entries set the random bounds (p8, p9) of the next status operation
    // from stage variable 5; they wait in the hero's list for a later list.
    tw.world.m_StageVars[5] = 7;
    EXPECT_EQ(Run({HeroCmd(23, {{0, 22}, {1, 0}, {2, 0}, {3, 1}, {4, 5}}),
                   HeroCmd(23, {{0, 22}, {1, 1}, {2, 0}, {3, 1}, {4, 5}})}),
              0);
    EXPECT_EQ(hero.m_ArrangeList.size(), 2u);
    cFlowCmd power = HeroCmd(7, {{4, STATUS_POWER}, {6, 1}});
    EXPECT_EQ(Run({power}), 0);
    EXPECT_EQ(hero.m_Def.m_nPower, 7);
    EXPECT_TRUE(hero.m_ArrangeList.empty());
}

TEST_F(HeroCmds, FlowChangeFromAListAtOnce)
{
    // Add: after the others.
    EXPECT_EQ(Run({FlowChange(0, 0)}), 0);
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{5, 6, 5, 9}));
    // Replace 5: both removed, the new one where the first was.
    EXPECT_EQ(Run({FlowChange(1, 5, 8)}), 0);
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{8, 6, 9}));
    // Replace an ID no flow has: appended.
    EXPECT_EQ(Run({FlowChange(1, 3, 4)}), 0);
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{8, 6, 9, 4}));
    // Remove 6; an unknown operation does nothing.
    EXPECT_EQ(Run({FlowChange(2, 6), FlowChange(3, 8)}), 0);
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{8, 9, 4}));
    ASSERT_EQ(hero.m_FlowRuns.size(), 3u);
    EXPECT_EQ(hero.m_FlowRuns[2].m_pFlow, &hero.m_Def.m_vFlow[2]);
    // Replace with ID 0 removes every flow and installs at the front.
    EXPECT_EQ(Run({FlowChange(1, 0, 2)}), 0);
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{2}));
    // Remove with ID 0 leaves none.
    EXPECT_EQ(Run({FlowChange(2, 0)}), 0);
    EXPECT_TRUE(FlowIds().empty());
}

TEST_F(HeroCmds, FlowChangeFromTheHerosOwnFlowWaitsForTheEndOfItsPass)
{
    // The hero's first flow runs an item's list (through a recorder for the
    // item-get command) that adds a flow: the change waits in the queue until
    // every flow of the hero has been stepped.
    std::vector<size_t> vSeen;
    tw.engine.Table().SetCmdHandler(25, [&](cCharaBase&, cFlowCmd&) {
        cCheckedVector<cFlowCmd> vList;
        vList.push_back(FlowChange(0, 0));
        hero.RunFlowCmds(vList);
        vSeen.push_back(hero.m_Def.m_vFlow.size());
        vSeen.push_back(hero.m_PendingFlowCmds.size());
    });
    hero.m_Def.m_vFlow[0].m_vCmd[0].m_nKind = 25;
    hero.SetFlows(hero.m_Def.m_vFlow, 0, -1);
    tw.world.m_pCurObj = &hero;
    tw.engine.StartFlow(hero.m_FlowRuns[0]);
    tw.world.m_pCurObj = nullptr;
    EXPECT_EQ(hero.ProcessFlows(0), 0);
    EXPECT_EQ(vSeen, (std::vector<size_t>{3, 1}));
    EXPECT_EQ(FlowIds(), (std::vector<int32_t>{5, 6, 5, 9}));
    EXPECT_TRUE(hero.m_PendingFlowCmds.empty());
}

// The handlers of this group through a character's own flow: a code command
// and an arrange entry for the status operation after it.
TEST(StatusCmdsInFlows, CodeAndArrangeRunFromAFlow)
{
    cFlowTestWorld tw;
    CommonVars().assign(1001, 0);
    tw.world.m_StageVars[3] = 12;
    cFlowCmd code = MakeCmd(37, 0);
    code.m_strText = "C1 = C1 + 5";
    cFlowCmd arrangeLow = MakeCmd(38, 22);
    arrangeLow.m_vParam[1] = 0;
    arrangeLow.m_vParam[3] = 1;
    arrangeLow.m_vParam[4] = 3;
    cFlowCmd arrangeHigh = arrangeLow;
    arrangeHigh.m_vParam[1] = 1;
    cFlowCmd power = MakeCmd(22, 0);
    power.m_vParam[4] = STATUS_POWER;
    power.m_vParam[6] = 1;
    cChara& chara = tw.AddChara({MakeFlow(22, {code, arrangeLow, arrangeHigh, power})});
    tw.world.m_pCurObj = &chara;
    tw.engine.StartFlow(chara.m_FlowRuns[0]);
    tw.world.m_pCurObj = nullptr;
    for (int i = 0; i < 4; ++i)
        chara.ProcessFlows(0);
    EXPECT_EQ(CommonVars()[1], 5);
    EXPECT_EQ(chara.m_Def.m_nPower, 12);
    EXPECT_EQ(chara.m_FlowRuns[0].m_vCmdRuns[3].m_pCmd->m_vParam[8], 12);
    EXPECT_TRUE(chara.m_FlowRuns[0].m_lArrange.empty());
}

// A flow that runs a broken line in every pass for a long time: each pass
// shows its box, which the hook answers at once as headless and scripted runs
// do, and the flow keeps running.
TEST(StatusCmdsInFlows, AnErrorInEveryPassDoesNotStopThePlay)
{
    cFlowTestWorld tw;
    cFlowCmd code = MakeCmd(37, 0, 0, 999); // 99.9 s
    code.m_strText = "C1 = C1 / 0";
    cChara& chara = tw.AddChara({MakeFlow(22, {code})});
    tw.world.m_pCurObj = &chara;
    tw.engine.StartFlow(chara.m_FlowRuns[0]);
    tw.world.m_pCurObj = nullptr;
    tw_test::TakeBoxes();
    constexpr int kPasses = 2000;
    for (int i = 0; i < kPasses; ++i) chara.ProcessFlows(0);
    EXPECT_EQ(tw_test::TakeBoxes().size(), static_cast<size_t>(kPasses));
    EXPECT_TRUE(chara.m_FlowRuns[0].m_bRunning);
}

} // namespace
