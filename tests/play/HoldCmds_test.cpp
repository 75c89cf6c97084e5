// The commands that hold the game (game wait, key-wait message) run by a
// character's flow inside a play scene: the scene's own hold loop, with its
// frames counted and its keys scripted through the frame-start hook.
#include "PlayTestEnv.h"

#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/MainWindow.h"
#include "flow/FlowInterp.h"
#include "objects/CharaDef.h"
#include "platform/input.h"
#include "platform/messages.h"

using namespace play_test;

namespace {

// Kind 33 (screen colour) counts its runs here.
constexpr int32_t kRec = 33;

// A scene that keeps a list of the message windows the commands ask for (the
// windows themselves are drawn elsewhere).
class cMessageScene : public cCountingScene {
public:
    int32_t ShowMessage(const cMessageSetup& setup, int32_t, int32_t) override
    {
        m_vTexts.push_back(setup.m_strTemplate);
        m_vOpen.push_back(++m_nLast);
        return m_nLast;
    }
    void CloseMessage(int32_t hWin) override { std::erase(m_vOpen, hWin); }

    std::vector<std::string> m_vTexts;
    std::vector<int32_t> m_vOpen;
    int32_t m_nLast = 0;
};

cFlowCmd Command(int32_t nKind, std::initializer_list<std::pair<int32_t, int32_t>> params = {})
{
    cFlowCmd cmd;
    cmd.m_nKind = static_cast<int8_t>(nKind);
    cmd.m_vParam.assign(20, 0);
    for (const auto& [i, v] : params) cmd.m_vParam[static_cast<size_t>(i)] = v;
    cmd.m_nSound = 0;
    return cmd;
}

class HoldCmdsTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        m_nQueue = platform::CreateThreadQueue();
        platform::BindThreadQueue(m_nQueue);
        bActive = 1;
        AppHooks.BeginFrame = [this] {
            ++m_nFrames;
            if (m_fnKeys) m_fnKeys(m_nFrames);
            return true;
        };
        AppHooks.PresentFrame = [this] {
            ++m_nPresents;
            return 1;
        };
        // The test thread serves the main window: sounds are recorded.
        platform::OpenMainQueue([this](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
            if (nMsg == UM_PLAY_SE) m_vSounds.push_back(static_cast<int32_t>(wParam));
            return 0;
        });
        MakeStage(20, 15);
        m_pMsgScene = std::make_unique<cMessageScene>();
        m_pMsgScene->SetStage(0, 1);
        m_pEngine = &InstallFlowEngine(m_pMsgScene->m_World);
        m_pEngine->Table().SetCmdHandler(kRec, [this](cCharaBase&, cFlowCmd&) { ++m_nRec; });
    }
    void TearDown() override
    {
        m_pMsgScene.reset();
        platform::CloseMainQueue();
        platform::SetMainWindowPoster(nullptr);
        AppHooks.BeginFrame = nullptr;
        AppHooks.PresentFrame = nullptr;
        platform::test_input::ClearOverrides();
        platform::ReleaseThreadQueue(m_nQueue);
        bActive = 0;
        cPlayTest::TearDown();
    }

    // A character of the scene with one flow of these commands, started.
    cChara& Actor(std::initializer_list<cFlowCmd> cmds)
    {
        cPlayWorld& w = m_pMsgScene->m_World;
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

    bool ClosePosted()
    {
        bool bClose = false;
        platform::tPostedMessage msg;
        while (platform::TakePostedMessage(msg)) bClose = bClose || msg.nMsg == platform::WM_CLOSE;
        return bClose;
    }

    uint32_t m_nQueue = 0;
    int m_nFrames = 0;
    int m_nPresents = 0;
    int m_nRec = 0;
    std::vector<int32_t> m_vSounds;
    std::function<void(int)> m_fnKeys;
    std::unique_ptr<cMessageScene> m_pMsgScene;
    cFlowInterp* m_pEngine = nullptr;
};

// Controller 0 as the game thread knows it.
void ExpectSameController(const cInputState& a, const cInputState& b)
{
    EXPECT_EQ(a.m_wDir, b.m_wDir);
    EXPECT_EQ(a.m_wButton, b.m_wButton);
    EXPECT_EQ(a.m_wDirLog, b.m_wDirLog);
    EXPECT_EQ(a.m_nDirHistoryPos, b.m_nDirHistoryPos);
    EXPECT_EQ(a.m_nButtonHistoryPos, b.m_nButtonHistoryPos);
    for (int i = 0; i < kInputHistoryLength; ++i) {
        EXPECT_EQ(a.m_aDirHistory[i].wValue, b.m_aDirHistory[i].wValue);
        EXPECT_EQ(a.m_aDirHistory[i].nFrames, b.m_aDirHistory[i].nFrames);
        EXPECT_EQ(a.m_aButtonHistory[i].wValue, b.m_aButtonHistory[i].wValue);
        EXPECT_EQ(a.m_aButtonHistory[i].nFrames, b.m_aButtonHistory[i].nFrames);
    }
    EXPECT_EQ(a.m_vButtonCmd.size(), b.m_vButtonCmd.size());
    EXPECT_EQ(a.m_nDirNumber, b.m_nDirNumber);
    EXPECT_EQ(a.m_bOneShotLatch, b.m_bOneShotLatch);
}

} // namespace

// A game wait of 1.0 s (60 frames) draws the frozen screen 60 times and ends
// on the 61st pass of the hold; the play frame counter, the stage and
// controller 0 (with its history) are as they were; the flow then ends.
TEST_F(HoldCmdsTest, GameWaitHoldsTheFrameCounterAndControllerZero)
{
    cPlayScene& scene = *m_pMsgScene;
    cInputState& in = vController.At(0);
    in.m_wButton = 1;
    in.RecordHistory();
    in.RecordHistory();
    const cInputState before = in;
    const int32_t nFrame = scene.m_World.m_nFrameCount;
    const int32_t nSubSteps = scene.m_World.m_nSubStepCount;
    cHero& hero = *scene.m_World.PlayerHero();
    const double dHeroX = hero.m_dX, dHeroY = hero.m_dY;
    // Keys pressed during the hold reach only its own copy.
    m_fnKeys = [](int n) { platform::test_input::SetKey('X', n % 2 == 0); };
    cChara& c = Actor({Command(18, {{0, 10}}), Command(kRec)});
    c.ProcessFlows(0);
    EXPECT_EQ(m_nFrames, 61);
    EXPECT_EQ(m_nPresents, 60);
    EXPECT_EQ(scene.m_World.m_nFrameCount, nFrame);
    EXPECT_EQ(scene.m_World.m_nSubStepCount, nSubSteps);
    EXPECT_EQ(hero.m_dX, dHeroX);
    EXPECT_EQ(hero.m_dY, dHeroY);
    ExpectSameController(in, before);
    // The window of the wait went with it; the flow goes on in its next pass.
    EXPECT_EQ(m_pMsgScene->m_vTexts.size(), 1u);
    EXPECT_TRUE(m_pMsgScene->m_vOpen.empty());
    EXPECT_EQ(m_nRec, 0);
    c.ProcessFlows(0);
    EXPECT_EQ(m_nRec, 1);
}

// A close during the hold (the quit the shutdown posts to the game thread)
// ends it on the pass that sees it; the key-wait message after it in the same
// flow opens nothing and holds nothing, and the next play frame closes again.
TEST_F(HoldCmdsTest, CloseDuringTheGameWaitQuitsOnTheNextPlayFrame)
{
    cPlayScene& scene = *m_pMsgScene;
    m_fnKeys = [this](int n) {
        if (n == 5) platform::PostThreadMessage(m_nQueue, platform::WM_QUIT);
    };
    cFlowCmd message = Command(19, {{8, 1}});
    message.m_strText = "after";
    cChara& c = Actor({Command(18, {{0, 100}}), message});
    c.ProcessFlows(0);
    EXPECT_EQ(m_nFrames, 5);
    EXPECT_EQ(scene.m_bExitRequest.load(), 1);
    c.ProcessFlows(0);
    EXPECT_EQ(m_nFrames, 5);
    EXPECT_EQ(m_pMsgScene->m_vTexts.size(), 1u); // the wait's window only
    EXPECT_TRUE(m_vSounds.empty());
    ClosePosted();
    scene.m_nState = cPlayScene::STATE_PLAY;
    scene.Run();
    EXPECT_TRUE(ClosePosted());
}

// A key-wait message opens its window with sound 11, ignores the decide
// button for 10 frames (a press at passes 5 and 6 does nothing), ends on the
// fresh press at pass 14 with sound 12, takes its window away and lets the
// flow go on in its next pass.
TEST_F(HoldCmdsTest, KeyWaitMessageOpensWaitsForTheKeyAndResumes)
{
    cPlayScene& scene = *m_pMsgScene;
    m_fnKeys = [](int n) { platform::test_input::SetKey('Z', n <= 2 || n == 5 || n == 6 || n >= 14); };
    cFlowCmd message = Command(19, {{8, 1}});
    message.m_strText = "Press Z";
    cChara& c = Actor({message, Command(kRec)});
    c.ProcessFlows(0);
    EXPECT_EQ(m_pMsgScene->m_vTexts, std::vector<std::string>{"Press Z"});
    EXPECT_EQ(m_nFrames, 14);
    EXPECT_EQ(m_vSounds, (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(m_pMsgScene->m_vOpen.empty());
    EXPECT_EQ(scene.m_bHoldButtons, 1);
    EXPECT_EQ(c.m_FlowRuns[0].m_bMessageShown, 1);
    EXPECT_EQ(m_nRec, 0);
    c.ProcessFlows(0);
    EXPECT_EQ(m_nRec, 1);
}

// A dying character whose flow holds the game is drawn by the hold's frames,
// and its dying display ends at once (computer-controlled, no death effect):
// the first of those frames removes it, though its own command holds. The
// hold still runs to its end (a wait of 0.1 s: 6 frames; a key wait: the
// press at pass 14), and nothing of the character or its flow runs after it.
TEST_F(HoldCmdsTest, ADyingCharacterGoesAtTheFirstFrameOfItsOwnHold)
{
    cPlayScene& scene = *m_pMsgScene;
    cPlayWorld& w = scene.m_World;
    m_fnKeys = [](int n) { platform::test_input::SetKey('Z', n >= 14); };
    cFlowCmd message = Command(19, {{8, 1}});
    message.m_strText = "last words";
    struct tCase {
        cFlowCmd hold;
        int nPresents;
    };
    size_t nLeftAtFirstFrame = 99;
    AppHooks.PresentFrame = [&] {
        if (++m_nPresents == 1) nLeftAtFirstFrame = w.m_Charas.Count();
        return 1;
    };
    for (const tCase& k : {tCase{Command(18, {{0, 1}}), 6}, tCase{message, 13}}) {
        m_nFrames = m_nPresents = m_nRec = 0;
        nLeftAtFirstFrame = 99;
        cChara& c = Actor({k.hold, Command(kRec)});
        c.m_Def.m_vFlow[0].m_nTrigger = 3; // runs while dying
        w.m_Layers.At(DefFaction(c.m_Def)).push_back(&c);
        c.m_nControl = 1;
        c.m_bDying = 1;
        c.ProcessFlows(1);
        EXPECT_EQ(nLeftAtFirstFrame, 0u) << k.hold.m_nKind;
        EXPECT_EQ(m_nPresents, k.nPresents) << k.hold.m_nKind;
        EXPECT_EQ(w.m_Charas.Count(), 0u) << k.hold.m_nKind;
        EXPECT_EQ(m_nRec, 0) << k.hold.m_nKind;
    }
}

// The hero's dying display ends (at once: it has no death effect and is not
// the player's) while a command of another character holds the game: the miss
// is not decided in the hold, where the retry would rebuild the stage under
// the command that holds; the first drawing after the hold decides it.
TEST_F(HoldCmdsTest, AMissIsDecidedAfterTheHoldEnds)
{
    cPlayScene& scene = *m_pMsgScene;
    SceneManager.m_nGameMode = 2;
    SceneManager.m_nTitleChoice = 3;
    g_bStageAtStart = 0;
    SaveData.m_nLives = 3;
    scene.m_nState = cPlayScene::STATE_PLAY;
    cHero& hero = *scene.m_World.PlayerHero();
    ASSERT_EQ(hero.m_nControl, 1);
    hero.m_bDying = 1;
    cChara& c = Actor({Command(18, {{0, 1}}), Command(kRec)});
    c.ProcessFlows(0);
    EXPECT_EQ(m_nPresents, 6);
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PLAY);
    EXPECT_EQ(SaveData.m_nLives, 3);
    c.ProcessFlows(0);
    EXPECT_EQ(m_nRec, 1);
    scene.DrawPlayerHero(0);
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_READY);
    EXPECT_EQ(SaveData.m_nLives, 2);
}

// Characters against characters: U (layer 3) and V (layer 4) kill each other
// with body hits. U dies first (it has no death flow); V's death flow holds
// the game (a game wait of 0.1 s), and the hold's drawing removes every dying
// character whose display is over (no death effect): U, met by the pass at
// that moment, and D, dying before the pass and waiting in layer 3 behind U.
// The pass meets neither again; V stays while its own hold runs.
TEST_F(HoldCmdsTest, ContactsPassOverTheCharactersAHoldRemoved)
{
    cPlayScene& scene = *m_pMsgScene;
    cPlayWorld& w = scene.m_World;
    Stage.m_bContactOnScreen = 0;
    w.m_nSubStep = 1;
    w.m_ContactSteps.assign(1, 0);
    int32_t nId = 600;
    auto Body = [&](int32_t nLayer, double x, std::vector<cFlowCmd> vDeath) -> cChara& {
        cEdChara def;
        def.m_vFlow.clear();
        if (!vDeath.empty()) {
            cFlow flow;
            flow.m_nTrigger = 3;
            flow.m_vCmd.assign(vDeath.begin(), vDeath.end());
            def.m_vFlow.push_back(flow);
        }
        def.m_nGroupNumber = static_cast<int8_t>(nLayer);
        def.m_nPower = 5;
        DefFlyMode(def) = 1;
        cChara& c = w.m_Charas.Emplace(w);
        c.Spawn(nId++, def, nullptr, x, 200, 0);
        c.m_bActive = 1;
        c.m_nControl = 1;
        c.m_nHp = 1;
        for (cHitArea* a : {&c.m_BodyArea, &c.m_ShotArea}) {
            a->m_dLeft = x;
            a->m_dTop = 200;
            a->m_dRight = x + 19;
            a->m_dBottom = 219;
        }
        w.m_Layers.At(nLayer).push_back(&c);
        return c;
    };
    cChara& u = Body(3, 300, {});
    cChara& d = Body(3, 400, {});
    d.m_bDying = 1;
    cChara& v = Body(4, 310, {Command(18, {{0, 1}}), Command(kRec)});
    ASSERT_FALSE(w.PlayerHero()->m_BodyArea.Rect().Overlaps(u.m_BodyArea.Rect()));
    const uint64_t nSeqU = u.m_nListSeq, nSeqD = d.m_nListSeq;
    EXPECT_EQ(scene.ObjectContacts(), 0);
    EXPECT_EQ(m_nPresents, 6);
    EXPECT_EQ(w.m_Charas.Count(), 1u);
    for (size_t i = 0; i < w.m_Charas.Size(); ++i)
        if (const cChara* p = w.m_Charas[i]) {
            EXPECT_NE(p->m_nListSeq, nSeqU);
            EXPECT_NE(p->m_nListSeq, nSeqD);
        }
    EXPECT_EQ(v.m_bDying, 1);
    EXPECT_EQ(v.m_nHp, 0);
    EXPECT_EQ(m_nRec, 0); // the flow goes on in V's next pass
    EXPECT_EQ(w.m_bContactPass, 0);
}
