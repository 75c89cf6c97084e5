// The presentation commands on a world whose play services record the
// effects, screen effects, screen colours and pictures they ask for.
#include "flow/PresentCmds.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "flow/CmdTable.h"
#include "flow/CmdTestWorld.h"
#include "project/Database.h"
#include "project/EffectTables.h"
#include "project/StepTables.h"
#include "stagedata/BgLayer.h"
#include "support/TestEnv.h"

namespace {

struct cEffectCall {
    int32_t nEffect;
    double x, y;
    int32_t w, h, bHoldFree;
};

struct cPictureCall {
    cPictureSetup setup;
    int32_t hReplace;
    int32_t hPic;
};

class cPresentServices : public cRecordingServices {
public:
    using cRecordingServices::cRecordingServices;

    void StartEffect(int32_t nEffect, double x, double y, int32_t w, int32_t h, int32_t bHoldFree) override
    {
        m_vEffects.push_back({nEffect, x, y, w, h, bHoldFree});
    }
    void ClearEffects() override { ++m_nCleared; }
    void StartScreenEffect(int32_t n, int32_t nMode, int32_t bLoop) override
    {
        m_vScreen.push_back({n, nMode, bLoop});
    }
    void StartScreenColor(const int32_t (&p)[8]) override
    {
        std::array<int32_t, 8> a;
        for (int32_t i = 0; i < 8; ++i) a[static_cast<size_t>(i)] = p[i];
        m_vColours.push_back(a);
    }
    int32_t FindPictureById(int32_t nId) override
    {
        for (const auto& [hPic, nPicId] : m_Pictures)
            if (nPicId == nId) return hPic;
        return 0;
    }
    int32_t ShowPicture(const cPictureSetup& setup, int32_t hReplace) override
    {
        if (m_bLoadFails) return 0;
        if (hReplace) Erase(hReplace);
        const int32_t hPic = ++m_nLastPic;
        m_Pictures.push_back({hPic, setup.m_bHasId ? setup.m_nId : -1});
        m_vShownPics.push_back({setup, hReplace, hPic});
        return hPic;
    }
    void RemovePicture(int32_t hPic) override
    {
        m_vRemoved.push_back(hPic);
        Erase(hPic);
    }
    void RemoveAllPictures() override
    {
        m_vRemoved.push_back(-1);
        m_Pictures.clear();
    }

    void Erase(int32_t hPic)
    {
        for (size_t i = 0; i < m_Pictures.size(); ++i)
            if (m_Pictures[i].first == hPic) m_Pictures.erase(m_Pictures.begin() + static_cast<std::ptrdiff_t>(i));
    }

    std::vector<cEffectCall> m_vEffects;
    int32_t m_nCleared = 0;
    std::vector<std::array<int32_t, 3>> m_vScreen;
    std::vector<std::array<int32_t, 8>> m_vColours;
    std::vector<std::pair<int32_t, int32_t>> m_Pictures; // handle, ID (-1 none)
    std::vector<cPictureCall> m_vShownPics;
    std::vector<int32_t> m_vRemoved;
    int32_t m_nLastPic = 0;
    int32_t m_bLoadFails = 0;
};

// The user sounds and tunes requested while it lives (the test thread serves
// the sends as the main thread).
class cMainRecorder {
public:
    cMainRecorder()
    {
        platform::OpenMainQueue([this](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM lParam) -> platform::LRESULT {
            if (nMsg == UM_PLAY_SE) m_vSounds.push_back(static_cast<int32_t>(wParam));
            if (nMsg == UM_BGM) m_vTunes.push_back(static_cast<int32_t>(lParam));
            return 0;
        });
    }
    ~cMainRecorder()
    {
        platform::CloseMainQueue();
        platform::SetMainWindowPoster(nullptr);
    }
    cMainRecorder(const cMainRecorder&) = delete;
    cMainRecorder& operator=(const cMainRecorder&) = delete;

    std::vector<int32_t> m_vSounds;
    std::vector<int32_t> m_vTunes;
};

struct PresentCmdsTest : ::testing::Test {
    tw_test::cTempGameFolder folder;
    cCmdTestWorld w{2};
    cPresentServices ps{w.world};

    PresentCmdsTest()
    {
        folder.OpenReport();
        w.world.m_pServices = &ps;
        w.world.m_ScrollX.m_nMargin = 10;
        w.world.m_ScrollY.m_nMargin = 10;
        // Effect 1: three frames of 0.2 s, cells 32 x 16; effect 2 without frames.
        Database.m_vEffect.assign(3, cEffectAnimDef());
        cEffectAnimDef& def = Database.m_vEffect[1];
        def.m_nCellWidth = 32;
        def.m_nCellHeight = 16;
        def.m_vFrame.clear();
        Database.m_vEffect[2].m_vFrame.clear();
        for (int32_t i = 0; i < 3; ++i) {
            cIntPairRec rec;
            rec.m_nFirst = i;
            rec.m_nSecond = 2;
            def.m_vFrame.push_back(rec);
        }
        Database.m_vPicture.assign(3, cPictureDef());
        Database.m_vPicture[1].m_strFile = "pic\\one.bmp";
        Database.m_vPicture[2].m_strFile = "pic\\two.bmp";
    }
    ~PresentCmdsTest() override
    {
        Database.SetDefaults();
        AnimSteps.clear();
        CharaEffects = {};
    }

    // Runs one command of the kind on the character as its flow would.
    void Run(cCharaBase& c, const cFlowCmd& cmd)
    {
        cFlowCmd copy = cmd;
        const auto& fn = w.engine.Table().CmdHandler(cmd.m_nKind);
        ASSERT_TRUE(fn) << "kind " << int(cmd.m_nKind);
        fn(c, copy);
    }
};

} // namespace

// The effect's place by its mode, with the view at (320, 320), the character's
// screen rectangle at (80, 80) 32 x 32 and the hero's at (0, 0): 150 % of a
// 32 x 16 cell is 48 x 24.
TEST_F(PresentCmdsTest, EffectPlaces)
{
    cHero& hero = w.AddHero(320, 320);
    cChara& c = w.AddChara({}, 400, 400);
    ASSERT_EQ(c.m_rcDraw.left, 80);
    ASSERT_EQ(hero.m_rcDraw.left, 0);
    struct Case {
        int32_t nMode;
        double x, y;
    } cases[] = {
        {0, 5 + 320 + 320 - 24, 7 + 320 + 240 - 12}, // the screen centre
        {1, 5 + 80 + 16 + 320 - 24, 7 + 80 + 16 + 320 - 12}, // the character's centre
        {2, 5 + 0 + 16 + 320 - 24, 7 + 0 + 16 + 320 - 12},   // the first hero's
        {3, 320 + 2 * 32 + 5, 3 * 32 + 320 + 7},             // a screen cell
        {4, (2 + 10) * 32 + 5, (3 + 10) * 32 + 7},           // a stage cell
        {9, 0, 0},                                           // no such mode
    };
    for (const Case& k : cases) {
        ps.m_vEffects.clear();
        Run(c, Cmd(29, {{0, 1}, {1, k.nMode}, {2, 2}, {3, 3}, {4, 5}, {5, 7}, {6, 150}}));
        ASSERT_EQ(ps.m_vEffects.size(), 1u) << k.nMode;
        const cEffectCall& e = ps.m_vEffects[0];
        EXPECT_EQ(e.nEffect, 1);
        EXPECT_EQ(e.x, k.x) << k.nMode;
        EXPECT_EQ(e.y, k.y) << k.nMode;
        EXPECT_EQ(e.w, 48);
        EXPECT_EQ(e.h, 24);
        EXPECT_EQ(e.bHoldFree, 0);
    }
    EXPECT_TRUE(ps.m_vHolds.empty());
    // 50 % of 33 dots is 16.5: 17, halves away from zero.
    Database.m_vEffect[1].m_nCellWidth = 33;
    ps.m_vEffects.clear();
    Run(c, Cmd(29, {{0, 1}, {6, 50}}));
    EXPECT_EQ(ps.m_vEffects.at(0).w, 17);
}

// A held effect of three frames of 0.2 s holds the game 36 frames and plays
// on while it does; effect 0 removes the running effects; nothing once the
// window closed.
TEST_F(PresentCmdsTest, EffectHoldsAndClears)
{
    cChara& c = w.AddChara({Flow({Cmd(29, {{0, 1}, {7, 1}}), Cmd(29, {{0, 0}})})});
    for (int32_t i = 0; i < 4; ++i) w.Pass(c);
    ASSERT_EQ(ps.m_vEffects.size(), 1u);
    EXPECT_EQ(ps.m_vEffects[0].bHoldFree, 1);
    ASSERT_EQ(ps.m_vHolds.size(), 1u);
    const cWaitRec& wait = ps.m_vHolds[0].m_Wait;
    EXPECT_EQ(wait.m_nKind, 2);
    EXPECT_EQ(wait.m_nValue, 0);
    EXPECT_EQ(wait.m_nFrames, 36);
    EXPECT_EQ(ps.m_nCleared, 1);
    EXPECT_EQ(EffectHoldFrames(2), 0);

    ps.m_bExit = 1;
    Run(c, Cmd(29, {{0, 1}, {7, 1}}));
    Run(c, Cmd(29, {{0, 0}}));
    EXPECT_EQ(ps.m_vEffects.size(), 1u);
    EXPECT_EQ(ps.m_nCleared, 1);
}

// Pictures: the set-up values, the hold for the duration and the removal
// after it; picture ID 5 shown again replaces the first one in its place; p0 0
// removes one by its ID or all of them; a picture that cannot be loaded holds nothing.
TEST_F(PresentCmdsTest, PictureCommand)
{
    cHero& hero = w.AddHero(300, 300);
    hero.m_nId = 77;
    cChara& c = w.AddChara({}, 400, 400, 31);
    Run(c, Cmd(32, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {7, 50}, {8, 2}, {9, 3}, {10, 1},
                    {11, 1}, {12, 1}, {13, 5}}));
    ASSERT_EQ(ps.m_vShownPics.size(), 1u);
    const cPictureSetup& s = ps.m_vShownPics[0].setup;
    EXPECT_EQ(s.m_nPicture, 1);
    EXPECT_EQ(s.m_strFile, "pic\\one.bmp");
    EXPECT_EQ(s.m_nPlacement, 2);
    EXPECT_EQ(s.m_nBlockX, 3);
    EXPECT_EQ(s.m_nBlockY, 4);
    EXPECT_EQ(s.m_nOffsetX, 5);
    EXPECT_EQ(s.m_nOffsetY, 6);
    EXPECT_EQ(s.m_nDepth, 1);
    EXPECT_EQ(s.m_nPercent, 50);
    EXPECT_EQ(s.m_nDisplayMode, 2);
    EXPECT_EQ(s.m_nDisplayTime, 18);
    EXPECT_EQ(s.m_bCountWhileHeld, 1);
    EXPECT_EQ(s.m_bScreenFixed, 1);
    EXPECT_EQ(s.m_bHasId, 1);
    EXPECT_EQ(s.m_nId, 5);
    EXPECT_EQ(s.m_nCharaId, 77);
    ASSERT_EQ(ps.m_vHolds.size(), 1u);
    EXPECT_EQ(ps.m_vHolds[0].m_Wait.m_nKind, 3);
    EXPECT_EQ(ps.m_vHolds[0].m_Wait.m_nFrames, 18);
    EXPECT_EQ(ps.m_vRemoved, std::vector<int32_t>{1});

    // Not held: ID 5 twice, the second replaces the first; until the key
    // without time limit; on the character.
    Run(c, Cmd(32, {{0, 1}, {1, 1}, {12, 1}, {13, 5}, {14, 1}}));
    Run(c, Cmd(32, {{0, 2}, {12, 1}, {13, 5}}));
    ASSERT_EQ(ps.m_vShownPics.size(), 3u);
    EXPECT_EQ(ps.m_vShownPics[1].setup.m_nCharaId, 31);
    EXPECT_EQ(ps.m_vShownPics[1].setup.m_nDisplayTime, 1);
    EXPECT_EQ(ps.m_vShownPics[1].hReplace, 0);
    EXPECT_EQ(ps.m_vShownPics[2].hReplace, ps.m_vShownPics[1].hPic);
    EXPECT_EQ(ps.m_vShownPics[2].setup.m_strFile, "pic\\two.bmp");
    EXPECT_EQ(ps.m_vHolds.size(), 1u);
    Run(c, Cmd(32, {{0, 2}}));
    EXPECT_EQ(ps.m_Pictures.size(), 2u);
    Run(c, Cmd(32, {{0, 0}, {12, 1}, {13, 5}}));
    EXPECT_EQ(ps.m_vRemoved.back(), ps.m_vShownPics[2].hPic);
    Run(c, Cmd(32, {{0, 0}}));
    EXPECT_EQ(ps.m_vRemoved.back(), -1);
    EXPECT_TRUE(ps.m_Pictures.empty());

    // Until the key (and, as the message command does, "until the stage ends" too).
    for (int32_t nMode : {0, 1}) {
        Run(c, Cmd(32, {{0, 1}, {8, nMode}, {10, 1}}));
        EXPECT_EQ(ps.m_vHolds.back().m_Wait.m_nKind, 3);
        EXPECT_EQ(ps.m_vHolds.back().m_Wait.m_nValue, 1);
    }
    // A mode outside 0..2 sets no wait: the hold waits for what the last one left.
    for (int32_t nMode : {3, -1}) {
        w.world.m_Wait.Set(4, 0, 7, 0);
        Run(c, Cmd(32, {{0, 1}, {8, nMode}, {10, 1}}));
        EXPECT_EQ(ps.m_vHolds.back().m_Wait.m_nKind, 4);
        EXPECT_EQ(ps.m_vHolds.back().m_Wait.m_nFrames, 7);
    }
    const size_t nHolds = ps.m_vHolds.size();
    ps.m_bLoadFails = 1;
    Run(c, Cmd(32, {{0, 1}, {8, 2}, {10, 1}}));
    EXPECT_EQ(ps.m_vHolds.size(), nHolds);
}

// Character and screen effects, the screen colour, the background layers.
TEST_F(PresentCmdsTest, EffectsColourAndBackground)
{
    Database.m_vCharaEffect.assign(3, cCharaEffectDef());
    CharaEffects.vForward.assign(3, cCharaEffect{});
    CharaEffects.vReversed.assign(3, cCharaEffect{});
    CharaEffects.vForward[2].m_nEnd = 10;
    CharaEffects.vReversed[2].m_nEnd = 20;
    cChara& c = w.AddChara({}, 400, 400);
    Run(c, Cmd(30, {{0, 2}, {1, 1}, {2, 1}}));
    EXPECT_EQ(c.m_Effect.m_nNumber, 2);
    EXPECT_EQ(c.m_Effect.m_nEnd, 20);
    EXPECT_EQ(c.m_Effect.m_bReversed, 1);
    EXPECT_EQ(c.m_Effect.m_bLoop, 1);
    Run(c, Cmd(30, {{0, 2}, {1, 2}}));
    EXPECT_EQ(c.m_Effect.m_nEnd, 10);
    EXPECT_EQ(c.m_Effect.m_nMode, 2);

    Run(c, Cmd(31, {{0, 65537}, {1, 2}, {2, 1}}));
    ASSERT_EQ(ps.m_vScreen.size(), 1u);
    EXPECT_EQ(ps.m_vScreen[0], (std::array<int32_t, 3>{1, 2, 1})); // the number is 16-bit

    Run(c, Cmd(33, {{0, 255}, {1, 128}, {2, 1}, {3, 50}, {4, 1}, {5, 3}, {6, 1}, {7, 4}}));
    ASSERT_EQ(ps.m_vColours.size(), 1u);
    EXPECT_EQ(ps.m_vColours[0], (std::array<int32_t, 8>{255, 128, 1, 50, 1, 3, 1, 4}));

    cCheckedVector<cBgLayer>& layers = w.t.stage.m_vLayer;
    layers.assign(2, cBgLayer());
    struct Case {
        int32_t nLayer, nOp;
        int32_t bFirst, bSecond;
    } cases[] = {
        {2, 1, 1, 0}, {2, 2, 1, 1}, {2, 2, 1, 0}, {1, 1, 0, 0}, {1, 0, 1, 0},
        {0, 1, 1, 0}, {3, 1, 1, 0}, {1, 3, 1, 0}, {-1, 2, 1, 0},
    };
    for (const Case& k : cases) {
        Run(c, Cmd(34, {{0, k.nLayer}, {1, k.nOp}}));
        EXPECT_EQ(layers[0].m_bShown, k.bFirst) << k.nLayer << "/" << k.nOp;
        EXPECT_EQ(layers[1].m_bShown, k.bSecond) << k.nLayer << "/" << k.nOp;
    }
}

// Graphic change, animation set and the animation command: the override goes
// in front, tagged with the flow run that started it, -1 without one.
TEST_F(PresentCmdsTest, GraphicAndAnimations)
{
    cChara& c = w.AddChara({}, 400, 400);
    Run(c, Cmd(26, {{0, 4}, {1, 7}, {2, 3}}));
    EXPECT_EQ(c.m_Def.m_nGraphicKind, 4);
    EXPECT_EQ(c.m_Def.m_nGraphic, 7);
    EXPECT_EQ(c.m_nGraphic, 7);
    EXPECT_EQ(c.m_Def.m_nGraphicSub, 3);

    Run(c, Cmd(27, {{0, 3}}));
    EXPECT_EQ(c.m_Def.m_nAnimSet, 3);

    AnimSteps.assign(3, tStepTable());
    AnimSteps[2] = {{5, 6, 0}, {6, 6, 0}, {-4, 0, 0}};
    AnimSteps[1] = {{9, 6, 0}, {-4, 0, 0}};
    c.m_AnimOverrides.clear();
    Run(c, Cmd(28, {{0, 2}}));
    ASSERT_EQ(c.m_AnimOverrides.size(), 1u);
    EXPECT_EQ(c.m_AnimOverrides.front().m_nRunId, -1);
    EXPECT_EQ(c.m_AnimOverrides.front().m_bPriority, 1);
    EXPECT_EQ(c.m_AnimOverrides.front().m_Seq.CurrentFrame(), 5);

    cChara& d = w.AddChara({Flow({Cmd(28, {{0, 2}}), Cmd(28, {{0, 1}})})});
    d.m_AnimOverrides.clear();
    for (int32_t i = 0; i < 3; ++i) w.Pass(d);
    ASSERT_EQ(d.m_AnimOverrides.size(), 2u);
    EXPECT_EQ(d.m_AnimOverrides.front().m_Seq.CurrentFrame(), 9); // the later one in front
    EXPECT_EQ(d.m_AnimOverrides.front().m_nRunId, d.m_FlowRuns[0].m_nRunId);
    EXPECT_EQ(d.m_AnimOverrides.back().m_nRunId, d.m_FlowRuns[0].m_nRunId);
}

// Sound and music reach the main thread: a user sound k as entry k + 16, not
// from a character off screen when the command says on screen only; music
// with its number and value.
TEST_F(PresentCmdsTest, SoundAndMusic)
{
    cMainRecorder rec;
    cChara& c = w.AddChara({}, 400, 400);
    cFlowCmd se = Cmd(35, {{0, 3}});
    se.m_bSoundOnScreenOnly = 1;
    const auto& fnSound = w.engine.Table().SoundHandler();
    ASSERT_TRUE(fnSound);
    c.m_bOnScreen = 1;
    fnSound(se, c);
    c.m_bOnScreen = 0;
    fnSound(se, c);
    se.m_bSoundOnScreenOnly = 0;
    se.m_vParam[0] = 4;
    fnSound(se, c);
    EXPECT_EQ(rec.m_vSounds, (std::vector<int32_t>{19, 20}));

    cFlowCmd bgm = Cmd(36, {{0, 6}, {1, 2}});
    w.engine.Table().MusicHandler()(bgm);
    EXPECT_EQ(rec.m_vTunes, std::vector<int32_t>{6});
}
