#include "objects/Hero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FlowStub.h"
#include "ObjTestWorld.h"
#include "app/Input.h"
#include "base/Trunc.h"
#include "objects/PlayServices.h"
#include "project/Globals.h"

// The hero on a tiny map: a stage of 20 x 15 cells with a floor along map row
// 20 (stage row 10, dots 640..671). The hero walks with the stage's default
// boxes: body 16 x 24 standing on the cell bottom, so box offset (8, 8). It
// starts standing with its bottom on dot 639, at y = 616.
//
// One sub-step is driven as the play frame's hero pass drives it (per-sub-step
// resets, flows pass, horizontal move, gravity, vertical move); the floor
// check below stands in for the block rules' bottom edge: a solid cell under
// the bottom edge while falling lands the hero, a passable one counts air time.
namespace {
constexpr double kStartY = 616.0;

struct HeroWorld {
    cObjTestWorld t;
    cFlowStub flows{t.world};
    cInputState pad;
    cHero* pHero = nullptr;
    int32_t nAir = 0;
    std::vector<double> vY;    // y after each sub-step
    std::vector<int32_t> vHit; // the hero landed in that sub-step

    explicit HeroWorld(int32_t nLevel) : t(20, 15, nLevel, 0.4)
    {
        for (int32_t c = 0; c < 40; ++c) t.PutBlock(c, 20);
        cEdChara def;
        def.m_nType = 0;
        def.m_nGraphic = 1;
        def.m_nControl = 0;     // the player's character
        def.m_nStartFacing = 1; // facing right
        pHero = &t.world.m_Heroes.Emplace(t.world);
        pHero->Spawn(1, def, 496, 624, 0);
        pHero->m_pInput = &pad;
        pHero->m_dX = 488;
        pHero->m_dY = kStartY;
        pHero->ClampX();
        pHero->ClampY();
        Stand();
    }
    cHero& Hero() { return *pHero; }
    int32_t b() const { return t.stage.m_nSubSteps; }

    void Stand()
    {
        cHero& h = Hero();
        h.m_bInAir = 0;
        h.m_pFootBlock = &t.world.m_BlockMap.At(t.world.CellIndex(15, 20));
    }

    // Button 1 held (or not) for the next frame, as the play frame reads input.
    void Press(bool bDown)
    {
        pad.m_wButton = bDown ? 1 : 0;
        pad.UpdateCommandBuffers();
    }

    void CheckFloor()
    {
        cHero& h = Hero();
        const int32_t nRow = TruncToInt(h.m_dBottom) >> 5;
        cBlockCell& left = t.world.m_BlockMap.At(t.world.CellIndex(TruncToInt(h.m_dX) >> 5, nRow));
        cBlockCell& right = t.world.m_BlockMap.At(t.world.CellIndex(TruncToInt(h.m_dRight) >> 5, nRow));
        cBlockCell* pSolid = left.GetHitType(h.m_nBlockGroup) ? &left : right.GetHitType(h.m_nBlockGroup) ? &right : nullptr;
        if (pSolid && h.m_dVy >= 0) {
            h.m_pFootBlock = pSolid;
            h.LandOnBlock();
            nAir = 0;
        } else if (!pSolid) {
            h.m_pFootBlock = nullptr;
            if (!h.m_bRiding && ++nAir >= 8 * b()) {
                h.m_bInAir = 1;
                h.m_bFalling = 1;
            }
        }
    }

    void SubStep(int32_t s)
    {
        cHero& h = Hero();
        t.world.m_nSubStep = s;
        h.ClearContactFlags();
        h.SavePrevPos();
        h.KeepFacing();
        h.KeepBlockContact();
        h.ProcessFlows(0);
        h.MoveX();
        h.ApplyGravity();
        h.MoveY();
        CheckFloor();
        vY.push_back(h.m_dY);
        vHit.push_back(h.m_bHitBottom);
    }
    void Frame()
    {
        for (int32_t s = 1; s <= b(); ++s) SubStep(s);
    }

    // Sub-step (counted from 1) of the lowest y, and of the first landing.
    size_t ApexStep() const
    {
        size_t n = 0;
        for (size_t i = 1; i < vY.size(); ++i)
            if (vY[i] < vY[n]) n = i;
        return n + 1;
    }
    size_t LandingStep() const
    {
        for (size_t i = 0; i < vHit.size(); ++i)
            if (vHit[i]) return i + 1;
        return 0;
    }

    // A jump command of key mode nMode, height nHbl half blocks, armed as the
    // jump command's set-up arms it: speed JumpSpeedForHbl, passes
    // JumpTimeForHbl x b x 6.
    // nRemaining: passes the command runs for, when not its own length.
    cFlowRun& AddJump(int32_t nMode, int32_t nHbl, const cFlowSub* pKey = nullptr, int32_t nRemaining = 0)
    {
        cHero& h = Hero();
        cFlowRun& run = cFlowStub::AddFlow(h, cFlowStub::JumpCmd(nMode, 0, nHbl, 0, 0),
                                           h.JumpTimeForHbl(static_cast<int8_t>(nHbl)) * b() * 6, 0, pKey);
        run.m_vCmdRuns[0].m_dSpeed = h.JumpSpeedForHbl(static_cast<int8_t>(nHbl));
        if (nRemaining) run.m_vCmdRuns[0].m_nRemaining = nRemaining;
        return run;
    }
};

// s0 for a height of h dots under gravity g for the player's characters:
// (-g - sqrt(g (g + 8h))) x 0.5 x (0.99 - G x 0.025).
double HeroJumpSpeed(double G, int32_t b, double h)
{
    const double g = G / (b * b);
    return (-g - std::sqrt(g * (g + 8 * h))) * 0.5 * (0.99 - G * 0.025);
}

// Height reached after K sub-steps of a jump from s0: each sub-step adds g
// before moving, so the rise is -(K s0 + g K (K + 1) / 2).
double Rise(double s0, double g, int32_t K) { return -(K * s0 + g * K * (K + 1) / 2); }

cFlowSub ButtonOne()
{
    cFlowSub key;
    key.m_vKeyState[cFlowSub::kKeyStates - 9 + 1] = 1; // button slot 1 pressed
    return key;
}
} // namespace

// A fixed jump (key mode 0) of 2 half blocks at speed levels 1 and 4 (G 0.4).
TEST(HeroJump, FullJumpApexAndLandingAtLevels1And4)
{
    struct Case {
        int32_t nLevel;
        size_t nApex, nLanding;
    } cases[] = {
        // Level 1: g = 0.4, s0 = -5.158...; the hero rises while s0 + k g < 0,
        // k < 12.896: apex after sub-step 12 (frame 12). It is back at the
        // floor when k s0 + g k (k + 1) / 2 >= 1 (its bottom enters the floor
        // cell): k = 25 gives 1.04, k = 24 gives -3.8. Landing in frame 25.
        {1, 12, 25},
        // Level 4: g = 0.025, s0 = -1.2519...; k < 50.08: apex after sub-step
        // 50 (frame 13); 100 s0 + 0.025 x 5050 = 1.06 >= 1, 99 gives -0.19:
        // landing in sub-step 100, the last of frame 25.
        {4, 50, 100},
    };
    for (const Case& c : cases) {
        HeroWorld w(c.nLevel);
        cHero& h = w.Hero();
        const double s0 = HeroJumpSpeed(0.4, w.b(), 32);
        EXPECT_DOUBLE_EQ(h.JumpSpeedForHbl(2), s0);
        // JumpTimeForHbl: trunc(b - s0 / g) / b / 6 + 1 = 13 / 1 / 6 + 1 (level
        // 1), 54 / 4 / 6 + 1 (level 4): 3 tenths, 18 x b passes.
        cFlowRun& run = w.AddJump(0, 2);
        EXPECT_EQ(run.m_vCmdRuns[0].m_nTotalFrames, 18 * w.b());
        for (int f = 0; f < 30; ++f) w.Frame();
        EXPECT_EQ(w.ApexStep(), c.nApex) << "level " << c.nLevel;
        const double g = 0.4 / (w.b() * w.b());
        EXPECT_NEAR(kStartY - w.vY[c.nApex - 1], Rise(s0, g, static_cast<int32_t>(c.nApex)), 1e-9);
        EXPECT_EQ(w.LandingStep(), c.nLanding) << "level " << c.nLevel;
        EXPECT_EQ((c.nLanding - 1) / w.b() + 1, 25u); // the same frame at both levels
        EXPECT_EQ(h.m_bInAir, 0);
        EXPECT_EQ(TruncToInt(h.m_dBottom), 639);
        // The command's passes were used up before the landing; the pass then
        // found no jump and made the jump ready again.
        EXPECT_EQ(run.m_bRunning, 0);
        EXPECT_EQ(h.m_bJumpReady, 1);
        EXPECT_EQ(h.m_nJumpHold, 0);
    }
}

// Key mode 1 with the key released after 3 frames: the upward speed is cut to
// 0.3 once (the short hop), and the landing ends the command.
TEST(HeroJump, ShortHopAtLevels1And4)
{
    struct Case {
        int32_t nLevel;
        size_t nApex, nLanding;
    } cases[] = {
        // Level 1: speeds s0 + k g for k = 1..3; the release is seen in
        // sub-step 4: v = 0.3 (s0 + 3 g) + g = -0.987, then + g per sub-step:
        // negative up to sub-step 5 (apex, rise 14.25 dots); the sum of the
        // moves reaches 1 in sub-step 15.
        {1, 5, 15},
        // Level 4: released after 12 sub-steps; v13 = 0.3 (s0 + 12 g) + g =
        // -0.2606, rising until sub-step 23; landing in sub-step 59.
        {4, 23, 59},
    };
    const cFlowSub key = ButtonOne();
    for (const Case& c : cases) {
        HeroWorld w(c.nLevel);
        cHero& h = w.Hero();
        cFlowRun& run = w.AddJump(1, 2, &key);
        const double s0 = h.JumpSpeedForHbl(2);
        const double g = 0.4 / (w.b() * w.b());
        for (int f = 0; f < 3; ++f) {
            w.Press(true);
            w.Frame();
        }
        EXPECT_EQ(h.m_nJumpHold, 3 * w.b());
        w.Press(false);
        w.SubStep(1);
        // The cut is made before the sub-step's gravity, on the speed that
        // gravity built up sub-step by sub-step.
        double v = s0;
        for (int32_t k = 0; k < 3 * w.b(); ++k) v += g;
        EXPECT_EQ(h.m_dVy, v * 0.3 + g);
        EXPECT_EQ(h.m_bJumpEnded, 1);
        for (int32_t s = 2; s <= w.b(); ++s) w.SubStep(s);
        for (int f = 0; f < 20; ++f) w.Frame();
        EXPECT_EQ(w.ApexStep(), c.nApex) << "level " << c.nLevel;
        EXPECT_EQ(w.LandingStep(), c.nLanding) << "level " << c.nLevel;
        // With key conditions and the key up, the landing ended the command.
        EXPECT_EQ(run.m_bRunning, 0);
        EXPECT_LT(static_cast<int32_t>(c.nLanding), run.m_vCmdRuns[0].m_nTotalFrames);
    }
}

// A jump while riding waits for the frame's last sub-step and is 1.02 (single
// precision) times stronger.
TEST(HeroJump, RideJumpOnlyInTheLastSubStep)
{
    for (int32_t nLevel : {1, 4}) {
        HeroWorld w(nLevel);
        cHero& h = w.Hero();
        h.m_bRiding = 1;
        h.m_pFootBlock = nullptr;
        w.AddJump(0, 2);
        const double s0 = h.JumpSpeedForHbl(2);
        const double g = 0.4 / (w.b() * w.b());
        for (int32_t s = 1; s < w.b(); ++s) {
            w.SubStep(s);
            EXPECT_EQ(h.m_dVy, 0.0) << "level " << nLevel << " sub-step " << s;
            EXPECT_EQ(h.m_dY, kStartY);
            EXPECT_EQ(h.m_bRiding, 1);
        }
        w.SubStep(w.b());
        EXPECT_EQ(h.m_bRiding, 0);
        EXPECT_DOUBLE_EQ(h.m_dVy, s0 * 1.0199999809265137 + g) << "level " << nLevel;
        EXPECT_DOUBLE_EQ(h.m_dY, kStartY + (s0 * 1.0199999809265137 + g));
    }
}

// A change of fly mode gives 2 sub-steps of grace: the one of the change and
// the next; a death found then is skipped, and with the restore request the
// hero first returns to the position saved with the change.
TEST(HeroFlyMode, GraceLastsTwoSubStepsAndRestoresOnce)
{
    for (int32_t nLevel : {1, 4}) {
        HeroWorld w(nLevel);
        cHero& h = w.Hero();
        cFlowStub::AddFlow(h, cFlowCmd{}, 1000);
        int32_t nPass = 0;
        w.flows.m_OnStep = [&] {
            if (++nPass == 2) h.SetFlyMode(1, 0, 1, 1); // a status command in the second pass
        };
        std::vector<int32_t> vGrace;
        for (int32_t i = 1; i <= 5; ++i) {
            w.SubStep((i - 1) % w.b() + 1);
            if (i == 2) {
                EXPECT_EQ(h.m_bFlying, 1);
                EXPECT_EQ(h.m_nRideAux, 2);
                h.m_dX += 40; // pushed somewhere deadly
                h.m_dY -= 30;
            }
            vGrace.push_back(h.InFlyModeGrace());
            if (i == 2) {
                // Back where the change was made (x 488, y 616 after the first sub-step).
                EXPECT_EQ(h.m_dX, 488);
                EXPECT_EQ(h.m_bRestoreOnDeath, 0);
            }
        }
        EXPECT_EQ(vGrace, (std::vector<int32_t>{0, 1, 1, 0, 0})) << "level " << nLevel;
    }
}

TEST(HeroFlyMode, ChangeRebuildsBoxesAndStopsAFlyerThatLands)
{
    HeroWorld w(1);
    cHero& h = w.Hero();
    // Walking: 16 x 24 standing on the cell bottom, offset (8, 8).
    EXPECT_EQ(h.m_nBoxW, 16);
    EXPECT_EQ(h.m_nBoxH, 24);
    EXPECT_EQ(h.m_nDrawOffY, 8);
    // The character hit area (choice 0, walking range 16 x 24 on the bottom)
    // sits at offset (16 - 8 - 8, 32 - 8 - 24) = (0, 0) from the box; the shot
    // area 12 x 8 centred at (16 - 8 - 6, 16 - 8 - 4) = (2, 4).
    EXPECT_EQ(h.m_BodyArea.m_nOffX, 0);
    EXPECT_EQ(h.m_BodyArea.m_nOffY, 0);
    EXPECT_EQ(h.m_ShotArea.m_nOffX, 2);
    EXPECT_EQ(h.m_ShotArea.m_nOffY, 4);
    h.SetFlyMode(2, 0, 0, 0);
    // Flying: 16 x 16 centred, offset (8, 8); in the air for 8 frames.
    EXPECT_EQ(h.m_nBoxH, 16);
    EXPECT_EQ(h.m_nDrawOffY, 8);
    EXPECT_EQ(h.m_BodyArea.m_nHeight, 16);
    EXPECT_EQ(h.m_bInAir, 1);
    EXPECT_EQ(h.m_nLandAux, 8);
    h.m_dCmdVx = 2;
    h.m_dVy = 1;
    h.SetFlyMode(0, 0, 0, 0);
    EXPECT_EQ(h.m_dCmdVx, 0.0);
    EXPECT_EQ(h.m_dVy, 0.0);
    EXPECT_EQ(h.m_nBoxH, 24);
}

// Key mode 2: the height follows |command speed x| between parameter 3 (low,
// giving parameter 4) and parameter 1 (high, giving parameter 2), in tenths of
// a dot per frame: at level 1 hi = 30 / 10 = 3, lo = 10 / 10 = 1.
TEST(HeroJump, HeightBySpeedThresholds)
{
    struct Case {
        double dCmdVx;
        int32_t nHbl;
    } cases[] = {
        {3.0, 6},  // exactly the upper threshold: parameter 2
        {-4.0, 6}, // beyond it, either direction
        {1.0, 2},  // exactly the lower threshold: parameter 4
        {0.0, 2},
        {2.0, 4},  // trunc((6 - 2) x 2 / 3 + 2) = trunc(4.67)
        {2.9, 5},  // trunc(4 x 2.9 / 3 + 2) = trunc(5.87)
    };
    for (const Case& c : cases) {
        HeroWorld w(1);
        cHero& h = w.Hero();
        cFlowRun& run = cFlowStub::AddFlow(h, cFlowStub::JumpCmd(2, 30, 6, 10, 2), 100);
        h.m_dCmdVx = c.dCmdVx;
        w.t.world.m_pCurFlowRun = &run;
        h.m_bJumpDone = 0;
        h.Jump(&run.m_vCmdRuns[0]);
        EXPECT_EQ(run.m_vCmdRuns[0].m_dSpeed, h.JumpSpeedForHeight(c.nHbl * 16)) << "speed " << c.dCmdVx;
    }
}

// A new jump starts only while the hold count is within the first frame's
// sub-steps: a key still held after the landing does not jump again; letting
// it go resets the count and ends the command (its flow starts again on the
// next press).
TEST(HeroJump, HeldKeyDoesNotJumpAgain)
{
    const cFlowSub key = ButtonOne();
    for (int32_t nLevel : {1, 4}) {
        HeroWorld w(nLevel);
        cHero& h = w.Hero();
        cFlowRun& run = w.AddJump(1, 2, &key, 100000);
        w.Press(true);
        for (int f = 0; f < 30; ++f) w.Frame();
        // Held all along: the full jump, landing in frame 25 as above; after it
        // the hero only settles on the floor (gravity and landing within a dot).
        const size_t nLanding = w.LandingStep();
        EXPECT_EQ((nLanding - 1) / w.b() + 1, 25u) << "level " << nLevel;
        for (size_t i = nLanding; i < w.vY.size(); ++i) EXPECT_GT(w.vY[i], kStartY - 1) << "sub-step " << i + 1;
        EXPECT_EQ(h.m_nJumpHold, 30 * w.b());
        EXPECT_EQ(run.m_bRunning, 1);
        w.Press(false);
        for (int f = 0; f < 3; ++f) w.Frame();
        EXPECT_EQ(h.m_nJumpHold, 0);
        EXPECT_EQ(run.m_bRunning, 0);
    }
}

TEST(HeroMove, FallingOutOfTheStageIsSeven)
{
    HeroWorld w(1);
    cHero& h = w.Hero();
    // Stage rows end at dot 800; a walker moved below them fell out.
    h.m_dY = 790;
    h.m_dVy = 5;
    EXPECT_EQ(h.MoveY(), 7);
    EXPECT_EQ(h.m_dY, 800 - 24); // kept in the stage by its own clamp
    h.SetFlyMode(1, 0, 0, 0);
    h.m_dY = 790;
    h.m_dVy = 5;
    EXPECT_EQ(h.MoveY(), 0); // a flyer is kept in the view instead
}

// The floor speed factor changes a walk by (4 / b) / b / 60 x (factor - 1) per
// sub-step, never turning it round.
TEST(HeroMove, FloorFactorSpeedsUpOrSlowsDown)
{
    struct Case {
        double dCmdVx, dFactor, dWantCmdVx;
    } cases[] = {
        {2.0, 1.5, 2.0 + 4.0 / 60 * 0.5},
        {-2.0, 1.5, -2.0 - 4.0 / 60 * 0.5},
        {0.01, 0.0, 0.0},  // slowed past 0: stops
        {-0.01, 0.0, 0.0},
        {2.0, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        HeroWorld w(1);
        cHero& h = w.Hero();
        h.m_dDecel = 0;
        h.m_dCmdVx = c.dCmdVx;
        h.m_bFloorEffect = 1;
        h.m_nFloorEffect = 3;
        h.m_dFloorFactor = c.dFactor;
        h.m_dVx = 0;
        const double dX = h.m_dX;
        EXPECT_EQ(h.MoveX(), 0);
        EXPECT_DOUBLE_EQ(h.m_dCmdVx, c.dWantCmdVx);
        EXPECT_DOUBLE_EQ(h.m_dX, dX + c.dWantCmdVx);
    }
    // The speed limit per sub-step (6 at level 1) holds after the floor.
    HeroWorld w(1);
    cHero& h = w.Hero();
    h.m_dCmdVx = 9;
    h.m_dDecel = 0;
    const double dX = h.m_dX;
    h.MoveX();
    EXPECT_EQ(h.m_dX, dX + 6);
}

TEST(HeroBoxes, OverlayKeepsEqualAreasInOrder)
{
    cObjTestWorld t;
    // Every box 16 x 16: body, item, character area, shot area.
    for (int32_t& n : t.stage.m_nHeroBox) n = 16;
    for (int32_t& n : t.stage.m_nHeroJudge) n = 16;
    t.stage.m_nOverlay[4] = 2; // body colour 2: palette 208 + 8
    cHero h(t.world);
    cEdChara def;
    def.m_nControl = 0;
    h.Spawn(1, def, 0, 0, 0);
    std::vector<int32_t> vKinds;
    for (const cOverlayEntry& e : h.m_Overlay) vKinds.push_back(e.m_nKind);
    EXPECT_EQ(vKinds, (std::vector<int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(h.m_Overlay[0].m_nColour, 216);
    // A larger shot area moves to the front; the others keep their order.
    t.stage.m_nHeroJudge[4] = 20;
    h.SetFlyMode(0, 0, 0, 0);
    vKinds.clear();
    for (const cOverlayEntry& e : h.m_Overlay) vKinds.push_back(e.m_nKind);
    EXPECT_EQ(vKinds, (std::vector<int32_t>{3, 0, 2, 1}));
}

TEST(HeroItems, TouchedListAndCommandResults)
{
    cObjTestWorld t;
    cHero h(t.world);
    h.m_Def.m_nMaxHP = 10;
    h.m_nHp = 10;
    EXPECT_EQ(h.IsNewItemContact(7), 1);
    h.AddItemContact(7);
    h.AddItemContact(7);
    EXPECT_EQ(h.IsNewItemContact(7), 0);
    h.ForgetItemContact(7);
    EXPECT_EQ(h.IsNewItemContact(7), 1);

    // Handlers: the first nonzero result is returned, 2 as soon as HP is 0.
    struct cCmdEngine : cFlowEngine {
        std::vector<int32_t> vResults;
        size_t n = 0;
        cHero* pHero = nullptr;
        int32_t nKillAt = -1;
        int32_t RunHeroCmd(cHero& hero, cFlowCmd&) override
        {
            if (static_cast<int32_t>(n) == nKillAt) hero.m_nHp = 0;
            return vResults[n++];
        }
        void ApplyHeroArrangeList(cHero&, cFlowCmd&) override {}
    } engine;
    t.world.m_pFlowEngine = &engine;
    cCheckedVector<cFlowCmd> vCmds(3);
    engine.vResults = {0, 1, 0};
    EXPECT_EQ(h.RunFlowCmds(vCmds), 1);
    EXPECT_EQ(engine.n, 2u);
    engine.n = 0;
    engine.vResults = {0, 1, 0};
    engine.nKillAt = 0;
    EXPECT_EQ(h.RunFlowCmds(vCmds), 2);
    EXPECT_EQ(engine.n, 1u);
    t.world.m_pFlowEngine = &NullFlowEngine();
}

TEST(HeroSight, WindowStaysInsideThePicture)
{
    cObjTestWorld t;
    cHero h(t.world);
    h.m_nDrawW = h.m_nDrawH = 32;
    // A 1280 x 960 picture centred on the hero: sx = 640 - 16 - left.
    int32_t sx = 0, sy = 0;
    h.m_rcDraw.left = 304;
    h.m_rcDraw.top = 224;
    h.SightWindow(1280, 960, sx, sy);
    EXPECT_EQ(sx, 320);
    EXPECT_EQ(sy, 240);
    // Near the screen's left edge the window would start past the picture's
    // right edge: held at 1280 - 640.
    h.m_rcDraw.left = -100;
    h.SightWindow(1280, 960, sx, sy);
    EXPECT_EQ(sx, 640);
    // Near the right edge: held at 0.
    h.m_rcDraw.left = 700;
    h.m_rcDraw.top = 600;
    h.SightWindow(1280, 960, sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}
