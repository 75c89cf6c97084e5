// The effect command inside a play scene: a held effect holds the game for
// exactly the effect's length, and the effect plays on during the hold (it is
// hold-free) and is gone when the hold ends; the screen-effect command starts
// the scene's screen effect, which the set-up of the next play clears.
#include "PlayTestEnv.h"

#include "app/AppHooks.h"
#include "flow/FlowInterp.h"
#include "objects/CharaDef.h"
#include "platform/messages.h"
#include "project/Database.h"
#include "project/StepTables.h"

using namespace play_test;

namespace {

cFlowCmd Command(int32_t nKind, std::initializer_list<std::pair<int32_t, int32_t>> params = {})
{
    cFlowCmd cmd;
    cmd.m_nKind = static_cast<int8_t>(nKind);
    cmd.m_vParam.assign(20, 0);
    for (const auto& [i, v] : params) cmd.m_vParam[static_cast<size_t>(i)] = v;
    cmd.m_nSound = 0;
    return cmd;
}

class EffectHoldTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        m_nQueue = platform::CreateThreadQueue();
        platform::BindThreadQueue(m_nQueue);
        bActive = 1;
        AppHooks.BeginFrame = [this] {
            ++m_nFrames;
            return true;
        };
        AppHooks.PresentFrame = [this] {
            ++m_nPresents;
            return 1;
        };
        // Effect 1: three frames of 0.2 s; screen effect 1: a split over 1 s.
        Database.m_vEffect.assign(2, cEffectAnimDef());
        cEffectAnimDef& def = Database.m_vEffect[1];
        def.m_vFrame.clear();
        for (int32_t i = 0; i < 3; ++i) {
            cIntPairRec rec;
            rec.m_nFirst = i;
            rec.m_nSecond = 2;
            def.m_vFrame.push_back(rec);
        }
        BuildEffectTable(EffectSteps);
        Database.m_vScrEffect.assign(2, cScrEffectDef());
        Database.m_vScrEffect[0].m_nKind = 0;
        Database.m_vScrEffect[1].m_nKind = 4;
        Database.m_vScrEffect[1].m_nParam[0] = 10;
        Database.m_vScrEffect[1].m_nParam[2] = 640;
        Database.m_vScrEffect[1].m_nParam[3] = 15;
        Database.MakeEffectWorkCopies();
        InstallEffectSetUp();
        BuildScrEffectTables(ScrEffects.vForward, ScrEffects.vReversed);
        MakeStage(20, 15);
        Start();
        m_pEngine = &InstallFlowEngine(m_pScene->m_World);
    }
    void TearDown() override
    {
        m_pScene.reset();
        AppHooks.BeginFrame = nullptr;
        AppHooks.PresentFrame = nullptr;
        platform::ReleaseThreadQueue(m_nQueue);
        bActive = 0;
        SetScrEffectInit(nullptr);
        SetCharaEffectInit(nullptr);
        ScrEffects = {};
        EffectSteps.clear();
        Database.SetDefaults();
        cPlayTest::TearDown();
    }

    cChara& Actor(std::initializer_list<cFlowCmd> cmds)
    {
        cPlayWorld& w = m_pScene->m_World;
        cEdChara def;
        def.m_vFlow.clear();
        cFlow flow;
        flow.m_nTrigger = 22;
        for (const cFlowCmd& cmd : cmds) flow.m_vCmd.push_back(cmd);
        def.m_vFlow.push_back(flow);
        DefFlyMode(def) = 1;
        cChara& c = w.m_Charas.Emplace(w);
        c.Spawn(500, def, nullptr, 480, 480, 0);
        c.m_nHp = 10;
        w.m_pCurObj = &c;
        m_pEngine->StartFlow(c.m_FlowRuns[0]);
        w.m_pCurObj = nullptr;
        return c;
    }

    uint32_t m_nQueue = 0;
    int m_nFrames = 0;
    int m_nPresents = 0;
    cFlowInterp* m_pEngine = nullptr;
};

} // namespace

// Three frames of 0.2 s hold the game 36 frames: 36 drawn and presented, the
// 37th pass ends the hold; the held effect's last step came with the 36th
// drawing, so the list is empty again.
TEST_F(EffectHoldTest, HeldEffectHoldsItsLength)
{
    cChara& c = Actor({Command(29, {{0, 1}, {6, 100}, {7, 1}})});
    c.ProcessFlows(0);
    EXPECT_EQ(m_nPresents, 36);
    EXPECT_EQ(m_nFrames, 37);
    EXPECT_TRUE(m_pScene->m_Effects.m_vAnims.empty());

    // Not held: it stays in the list, at its first cell while the play is held.
    cChara& d = Actor({Command(29, {{0, 1}, {6, 100}})});
    d.ProcessFlows(0);
    ASSERT_EQ(m_pScene->m_Effects.m_vAnims.size(), 1u);
    m_pScene->DrawPlayScreen(0, 1, 0, 0);
    EXPECT_EQ(m_pScene->m_Effects.m_vAnims[0].m_Seq.m_nTick, 0);
    m_pScene->DrawPlayScreen(1, 0, 0, 0);
    EXPECT_EQ(m_pScene->m_Effects.m_vAnims[0].m_Seq.m_nTick, 1);
}

// The screen-effect command replaces the scene's screen effect; the play
// screen runs it one step a frame (not while held) and the next set-up clears it.
TEST_F(EffectHoldTest, ScreenEffectCommandAndSetUp)
{
    cChara& c = Actor({Command(31, {{0, 1}})});
    c.ProcessFlows(0);
    cScreenEffect& e = m_pScene->m_Effects.m_Screen;
    EXPECT_EQ(e.m_nNumber, 1);
    EXPECT_EQ(e.m_dStep, 640.0 / 60);
    m_pScene->DrawPlayScreen(0, 1, 0, 0);
    EXPECT_EQ(e.m_dValue, 0.0);
    m_pScene->DrawPlayScreen(1, 0, 0, 0);
    EXPECT_EQ(e.m_dValue, 640.0 / 60);
    m_pScene->SetStage(0, 0);
    EXPECT_EQ(m_pScene->m_Effects.m_Screen.m_nNumber, 0);
}
