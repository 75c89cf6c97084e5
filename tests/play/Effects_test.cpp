// Effects at run time: the prototypes' set-up, the steps of character and
// screen effects (values worked out by hand: steps chosen exact in binary),
// effect animations and the seeded jitter of hit effects.
#include "play/Effects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "objects/HitArea.h"
#include "objects/ObjTestWorld.h"
#include "project/Database.h"
#include "project/StepTables.h"
#include "support/TestEnv.h"

namespace {

template <class T>
T Def(int32_t nKind, std::initializer_list<int32_t> params)
{
    T def;
    def.m_nKind = nKind;
    int32_t i = 0;
    for (int32_t v : params) def.m_nParam[i++] = v;
    return def;
}

class cEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.OpenReport();
        InstallEffectSetUp();
    }
    void TearDown() override
    {
        SetCharaEffectInit(nullptr);
        SetScrEffectInit(nullptr);
        Database.SetDefaults();
        CharaEffects = {};
        ScrEffects = {};
        EffectSteps.clear();
    }
    // Entry 0 is "no effect", as loading makes it; the given definitions follow.
    void CharaDefs(std::initializer_list<cCharaEffectDef> defs)
    {
        Database.m_vCharaEffect.assign(1, cCharaEffectDef());
        Database.m_vCharaEffect[0].m_nKind = 0;
        for (const cCharaEffectDef& d : defs) Database.m_vCharaEffect.push_back(d);
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffects.vForward, CharaEffects.vReversed);
    }
    void ScrDefs(std::initializer_list<cScrEffectDef> defs)
    {
        Database.m_vScrEffect.assign(1, cScrEffectDef());
        Database.m_vScrEffect[0].m_nKind = 0;
        for (const cScrEffectDef& d : defs) Database.m_vScrEffect.push_back(d);
        Database.MakeEffectWorkCopies();
        BuildScrEffectTables(ScrEffects.vForward, ScrEffects.vReversed);
    }
    // The frames of an effect animation {cell, tenths}; cells w x h, scalable or not.
    void EffectDefs(std::initializer_list<std::pair<int32_t, int32_t>> frames, int32_t w = 32, int32_t h = 32,
                    int32_t bScalable = 0)
    {
        Database.m_vEffect.assign(2, cEffectAnimDef());
        cEffectAnimDef& def = Database.m_vEffect[1];
        def.m_nCellWidth = w;
        def.m_nCellHeight = h;
        def.m_bScalable = bScalable;
        def.m_vFrame.clear();
        for (const auto& [nCell, nTime] : frames) {
            cIntPairRec rec;
            rec.m_nFirst = nCell;
            rec.m_nSecond = nTime;
            def.m_vFrame.push_back(rec);
        }
        BuildEffectTable(EffectSteps);
    }

    tw_test::cTempGameFolder m_folder;
};

// Steps until the effect reports its end; the values after each step.
std::vector<double> RunChara(cCharaEffect& e, int32_t nMax, int32_t* pEndStep)
{
    std::vector<double> v;
    *pEndStep = 0;
    for (int32_t i = 1; i <= nMax; ++i) {
        if (e.Step()) {
            *pEndStep = i;
            break;
        }
        v.push_back(e.m_dValue);
    }
    return v;
}

} // namespace

// Start 0, end 24 over 2 tenths (12 frames): 2 dots a frame, the value
// reaches 24 on the 12th step and the 13th reports the end; reversed it runs
// 24 down to 0 from the working copy, whose slots are swapped; the loaded
// definition stays as it was.
TEST_F(cEffectsTest, CharaEffectRunsForwardAndReversed)
{
    CharaDefs({Def<cCharaEffectDef>(1, {2, 0, 24})});
    const cCharaEffect& fwd = CharaEffects.vForward[1];
    EXPECT_EQ(fwd.m_nStart, 0);
    EXPECT_EQ(fwd.m_nEnd, 24);
    EXPECT_EQ(fwd.m_dStep, 2.0);
    EXPECT_EQ(fwd.m_nDuration, 2);
    EXPECT_EQ(fwd.m_pDef, &Database.m_vCharaEffect[1]);
    const cCharaEffect& rev = CharaEffects.vReversed[1];
    EXPECT_EQ(rev.m_nStart, 24);
    EXPECT_EQ(rev.m_nEnd, 0);
    EXPECT_EQ(rev.m_dValue, 24.0);
    EXPECT_EQ(rev.m_pDef, &Database.m_vCharaEffectWork[1]);
    EXPECT_EQ(Database.m_vCharaEffect[1].m_nParam[1], 0);
    EXPECT_EQ(Database.m_vCharaEffectWork[1].m_nParam[1], 24);

    cCharaEffect e;
    e.Start(1, 0, 0);
    int32_t nEnd = 0;
    std::vector<double> v = RunChara(e, 100, &nEnd);
    EXPECT_EQ(nEnd, 13);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v.front(), 2.0);
    EXPECT_EQ(v.back(), 24.0);

    e.Start(1, 1, 0);
    EXPECT_EQ(e.m_bReversed, 1);
    v = RunChara(e, 100, &nEnd);
    EXPECT_EQ(nEnd, 13);
    EXPECT_EQ(v.front(), 22.0);
    EXPECT_EQ(v.back(), 0.0);
}

// Mode 2 runs forward, turns (the 13th step restarts it reversed) and ends
// after the way back; with the loop flag it turns for ever.
TEST_F(cEffectsTest, CharaEffectBackAndForthAndLoop)
{
    CharaDefs({Def<cCharaEffectDef>(1, {2, 0, 24})});
    cCharaEffect e;
    e.Start(1, 2, 0);
    int32_t nEnd = 0;
    std::vector<double> v = RunChara(e, 100, &nEnd);
    EXPECT_EQ(nEnd, 26);
    ASSERT_EQ(v.size(), 25u);
    EXPECT_EQ(v[11], 24.0); // the top of the way out
    EXPECT_EQ(v[12], 24.0); // the turn: a fresh reversed copy, counter 0
    EXPECT_EQ(v[24], 0.0);

    e.Start(1, 2, 1);
    v = RunChara(e, 200, &nEnd);
    EXPECT_EQ(nEnd, 0);
    // 13 steps a run: 200 steps are 15 turns (reversed) and 5 steps down from 24.
    EXPECT_EQ(e.m_bReversed, 1);
    EXPECT_EQ(e.m_dValue, 14.0);
}

// Equal start and end: the effect lasts its running time (2 tenths = 12
// frames, the 13th reports the end); a blink is timed by its running time,
// and its reversed copy has slots 2 and 3 swapped like every other kind.
TEST_F(cEffectsTest, CharaEffectsOfFixedDuration)
{
    CharaDefs({Def<cCharaEffectDef>(11, {2, 40, 40}), Def<cCharaEffectDef>(6, {2, 3}),
               Def<cCharaEffectDef>(14, {2, 9999})});
    for (int32_t n = 1; n <= 3; ++n) {
        for (int32_t nMode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "effect " << n << " mode " << nMode);
            cCharaEffect e;
            e.Start(n, nMode, 0);
            int32_t nEnd = 0;
            RunChara(e, 100, &nEnd);
            EXPECT_EQ(nEnd, 13);
        }
    }
    EXPECT_EQ(Database.m_vCharaEffectWork[2].m_nParam[1], 0);
    EXPECT_EQ(Database.m_vCharaEffectWork[2].m_nParam[2], 3);
    EXPECT_EQ(Database.m_vCharaEffectWork[3].m_nParam[1], 0);
    EXPECT_EQ(Database.m_vCharaEffectWork[3].m_nParam[2], 9999);
    EXPECT_EQ(Database.m_vCharaEffect[2].m_nParam[1], 3);
    EXPECT_EQ(CharaEffects.vReversed[2].m_nEnd, 2);
}

// Kind 0 never ends by itself, nor does a number beyond the table (entry 0
// stands in). A kind the player does not know has its start and end left at
// 0, equal, so it lasts its running time: 2 tenths, the 13th step ends it.
TEST_F(cEffectsTest, CharaEffectsOfNoOrUnknownKind)
{
    CharaDefs({Def<cCharaEffectDef>(99, {2, 0, 24}), Def<cCharaEffectDef>(-3, {2, 5, 9})});
    const struct {
        int32_t n, nEnd;
    } kCases[] = {{0, 0}, {1, 13}, {2, 13}, {7, 0}};
    for (const auto& c : kCases) {
        for (int32_t nMode : {0, 1}) {
            cCharaEffect e;
            e.Start(c.n, nMode, 0);
            int32_t nEnd = 0;
            RunChara(e, 50, &nEnd);
            EXPECT_EQ(nEnd, c.nEnd) << "effect " << c.n << " mode " << nMode;
        }
    }
}

// A definition missing from the working copy is a list read out of range:
// reported, and the window is asked to close.
TEST_F(cEffectsTest, AReversedDefinitionMissingFromTheWorkingCopyIsReported)
{
    CharaDefs({Def<cCharaEffectDef>(7, {1, 0, 3})});
    ScrDefs({Def<cScrEffectDef>(9, {1, 0, 3})});
    Database.m_vCharaEffectWork.clear();
    Database.m_vScrEffectWork.clear();
    cCharaEffect c;
    InitCharaEffectEntry(c, 1, 1);
    cScreenEffect s;
    InitScrEffectEntry(s, 1, 1);
    const std::string report = m_folder.ReportText();
    EXPECT_NE(report.find("err V[1] ( 0 , "), std::string::npos) << report;
    EXPECT_NE(report.find("err V[1] ( 0 , ", report.find("err V[1] ( 0 , ") + 1), std::string::npos) << report;
}

// Screen effects compare the value truncated, character effects as it is:
// 3 down to 0 in half dots, -0.5 still counts as 0 for the screen effect.
TEST_F(cEffectsTest, ScreenAndCharaEffectsEndDifferently)
{
    CharaDefs({Def<cCharaEffectDef>(7, {1, 0, 3})});
    ScrDefs({Def<cScrEffectDef>(9, {1, 0, 3})});
    cCharaEffect c;
    c.Start(1, 1, 0);
    int32_t nEnd = 0;
    RunChara(c, 50, &nEnd);
    EXPECT_EQ(nEnd, 7);

    cScreenEffect s;
    s.Start(1, 1, 0);
    EXPECT_EQ(s.m_dValue, 3.0);
    EXPECT_EQ(s.m_dStep, 0.5);
    int32_t i = 1;
    // Kind 9 steps from p1 to p2 of its (swapped) definition.
    while (!s.Step(s.m_pDef->m_nParam[1], s.m_pDef->m_nParam[2], s.m_dStep) && i < 50) ++i;
    EXPECT_EQ(i, 8);
}

// The prototypes of the screen kinds, forward and reversed.
TEST_F(cEffectsTest, ScreenEffectPrototypes)
{
    ScrDefs({Def<cScrEffectDef>(1, {10, -40, 20, 640, 100}), Def<cScrEffectDef>(4, {2, 0, 24, 15}),
             Def<cScrEffectDef>(13, {3, 8, 8}), Def<cScrEffectDef>(2, {10, 4, 4}), Def<cScrEffectDef>(7, {5, 100, 0, 4, 10})});
    struct Row {
        int32_t n, bRev;
        double dValue, dStep;
        int32_t nWork0, nWork1, bFixed, nDuration;
    } rows[] = {
        {1, 0, 0, 1.0 / 6, -40, 20, 0, 0},   // move: from (p1, p2)
        {1, 1, 0, 1.0 / 6, 640, 100, 0, 0},  // reversed: from (p3, p4)
        {2, 0, 0, 2, 0, 0, 0, 0},            // 24 dots over 12 frames
        {2, 1, 24, 2, 0, 0, 0, 0},
        {3, 0, 8, 1.0 / 6, 0, 0, 1, 3},      // equal start and end: 3 tenths
        {4, 1, 0, 1.0 / 6, 0, 0, 0, 0},      // shake
        {5, 0, 100, 100.0 / 30, 0, 0, 0, 0}, // wave: phase 0
        {5, 1, 0, 100.0 / 30, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "effect " << r.n << " reversed " << r.bRev);
        const cScreenEffect& e = (r.bRev ? ScrEffects.vReversed : ScrEffects.vForward)[r.n];
        EXPECT_EQ(e.m_nNumber, r.n);
        EXPECT_EQ(e.m_dValue, r.dValue);
        EXPECT_EQ(e.m_dStep, r.dStep);
        EXPECT_EQ(e.m_nWork[0], r.nWork0);
        EXPECT_EQ(e.m_nWork[1], r.nWork1);
        EXPECT_EQ(e.m_bFixed, r.bFixed);
        EXPECT_EQ(e.m_nDuration, r.nDuration);
    }
}

// One frame of the screen effect a drawn frame: it ends after its run and
// the play scene's instance goes back to none; held frames do not advance it;
// mode 2 comes back; the loop flag never ends.
TEST_F(cEffectsTest, ScreenEffectRunsHoldsAndTurns)
{
    ScrDefs({Def<cScrEffectDef>(4, {2, 0, 24, 15})});
    cObjTestWorld t;
    struct Case {
        int32_t nMode, bLoop, nFrames; // frames until the number is 0 (0: never within 100)
    } cases[] = {{0, 0, 13}, {1, 0, 13}, {2, 0, 26}, {0, 1, 0}, {2, 1, 0}, {7, 0, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " loop " << c.bLoop);
        cPlayEffects fx;
        fx.m_Screen.Start(1, c.nMode, c.bLoop);
        for (int32_t i = 0; i < 5; ++i) fx.RunScreenEffect(t.world, 1, 0, nullptr);
        EXPECT_EQ(fx.m_Screen.m_dValue, c.nMode == 1 ? 24.0 : 0.0);
        int32_t nFrames = 0;
        for (int32_t i = 1; i <= 100 && fx.m_Screen.m_nNumber; ++i) {
            fx.RunScreenEffect(t.world, 0, 0, nullptr);
            if (!fx.m_Screen.m_nNumber) nFrames = i;
        }
        EXPECT_EQ(nFrames, c.nFrames);
    }
}

// The stage blinks: each frame the background layers are drawn over it while
// its flag is 0; then a counter that has reached the interval goes back to 0
// and the flag turns, and the counter grows by one. With an interval of 2 the
// stage is hidden 3 frames, then shown 2, hidden 2...; with 3, hidden 4, then
// 3 and 3. 1 tenth (6 frames) ends it on the 12th frame (the value runs until
// its truncation passes 1).
TEST_F(cEffectsTest, BlinkScreenEffect)
{
    ScrDefs({Def<cScrEffectDef>(8, {1, 2}), Def<cScrEffectDef>(8, {1, 3})});
    cObjTestWorld t;
    const struct {
        int32_t n;
        const char* szHidden;
    } cases[] = {{1, "111001100110"}, {2, "111100011100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        cPlayEffects fx;
        fx.m_Screen.Start(c.n, 0, 0);
        std::string strDrawn;
        for (int32_t i = 0; i < 12; ++i) {
            int32_t nDepths = 0;
            fx.RunScreenEffect(t.world, 0, 1, [&](int32_t nDepth) { nDepths += 1 << nDepth; });
            strDrawn += nDepths == 3 ? '1' : nDepths == 0 ? '0' : '?';
            if (i < 11) {
                EXPECT_EQ(fx.m_Screen.m_nNumber, c.n) << i;
            }
        }
        EXPECT_EQ(strDrawn, c.szHidden);
        EXPECT_EQ(fx.m_Screen.m_nNumber, 0);
    }
}

// Kind 0 draws nothing and never ends; a kind the player does not know (no
// draw function of the 14 is its own) ends at once, with a line.
TEST_F(cEffectsTest, ScreenEffectOfNoOrUnknownKind)
{
    ScrDefs({Def<cScrEffectDef>(0, {2, 0, 24}), Def<cScrEffectDef>(42, {2, 0, 24})});
    cObjTestWorld t;
    cPlayEffects fx;
    fx.m_Screen.Start(1, 0, 0);
    for (int32_t i = 0; i < 50; ++i) fx.RunScreenEffect(t.world, 0, 0, nullptr);
    EXPECT_EQ(fx.m_Screen.m_nNumber, 1);
    fx.m_Screen.Start(2, 0, 0);
    fx.RunScreenEffect(t.world, 0, 0, nullptr);
    EXPECT_EQ(fx.m_Screen.m_nNumber, 0);
    EXPECT_NE(m_folder.ReportText().find("screen effect 2: unknown kind 42, ended"), std::string::npos);
}

// Three frames of 0.2 s: cells 0, 1, 2 shown 12 frames each; the first frame
// already advanced one tick, so the end step comes with the 36th frame.
// Held, it shows its first cell without advancing unless it is hold-free.
TEST_F(cEffectsTest, EffectAnimationPlaysItsStepsAndHolds)
{
    EffectDefs({{0, 2}, {1, 2}, {2, 2}});
    cObjTestWorld t;
    cEffectAnim anim(1, 10, 20, 32, 32, 0);
    EXPECT_EQ(anim.m_bScaled, 0);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(anim.Draw(t.world, 1, 0), 0);
    EXPECT_EQ(anim.m_Seq.CurrentFrame(), 0);
    EXPECT_EQ(anim.m_Seq.m_nTick, 0);
    std::string strCells;
    int32_t nEnd = 0;
    for (int32_t i = 1; i <= 50; ++i) {
        if (anim.Draw(t.world, 0, 0)) {
            nEnd = i;
            break;
        }
        strCells += static_cast<char>('0' + anim.m_Seq.CurrentFrame());
    }
    EXPECT_EQ(nEnd, 36);
    EXPECT_EQ(strCells, std::string(11, '0') + std::string(12, '1') + std::string(12, '2'));

    cEffectAnim free(1, 10, 20, 64, 64, 1);
    EXPECT_EQ(free.m_bScaled, 1);
    for (int32_t i = 0; i < 12; ++i) free.Draw(t.world, 1, 0);
    EXPECT_EQ(free.m_Seq.CurrentFrame(), 1);

    // An effect without frames ends at its first drawing.
    Database.m_vEffect[1].m_vFrame.clear();
    cEffectAnim empty(1, 0, 0, 32, 32, 0);
    EXPECT_EQ(empty.Draw(t.world, 0, 0), 1);
}

// The list removes the animations that end and keeps the others in order.
TEST_F(cEffectsTest, EffectListRemovesEndedAnimations)
{
    EffectDefs({{0, 1}});
    cObjTestWorld t;
    cPlayEffects fx;
    fx.AddAnim(cEffectAnim(1, 1, 0, 32, 32, 0));
    fx.AddAnim(cEffectAnim(1, 2, 0, 32, 32, 1));
    fx.DrawAnims(t.world, 1, 0); // held: only the hold-free one advances
    fx.DrawAnims(t.world, 1, 0);
    EXPECT_EQ(fx.m_vAnims.size(), 2u);
    for (int32_t i = 0; i < 4; ++i) fx.DrawAnims(t.world, 1, 0);
    ASSERT_EQ(fx.m_vAnims.size(), 1u);
    EXPECT_EQ(fx.m_vAnims[0].m_dX, 1.0);
    fx.ClearAnims();
    EXPECT_TRUE(fx.m_vAnims.empty());
}

// Hit effects: centred on the overlap of the two areas, three times the cell
// of a scalable effect at scale 3, then jittered by up to 12 dots each way from
// the play's generator (seeded 1: 41 and 18467, each taken modulo 25 from -12).
TEST_F(cEffectsTest, HitEffectIsCentredAndJittered)
{
    EffectDefs({{0, 1}}, 16, 16, 1);
    cObjTestWorld t;
    t.world.m_Random.Seed(1);
    const cRectD a{100, 100, 131, 131};
    const cRectD b{120, 110, 150, 140};
    cEffectAnim hit(t.world, 1, a, b, 3);
    EXPECT_EQ(hit.m_nWidth, 48);
    EXPECT_EQ(hit.m_nHeight, 48);
    EXPECT_EQ(hit.m_bScaled, 1);
    // Overlap (120, 110)-(131, 131): x = 120 + (12 >> 1) - 24 + 4, y = 110 + (22 >> 1) - 24 + 5.
    EXPECT_EQ(hit.m_dX, 106.0);
    EXPECT_EQ(hit.m_dY, 102.0);

    // Areas apart: centred near (0, 0); an effect that is not scalable keeps
    // its cell size and jitters by up to 4 (6334 % 9 = 7, 26500 % 9 = 4).
    Database.m_vEffect[1].m_bScalable = 0;
    cEffectAnim apart(t.world, 1, a, cRectD{300, 300, 310, 310}, 3);
    EXPECT_EQ(apart.m_nWidth, 16);
    EXPECT_EQ(apart.m_bScaled, 0);
    EXPECT_EQ(apart.m_dX, 0 + (1 >> 1) - 8 + (-4 + 7));
    EXPECT_EQ(apart.m_dY, 0 + (1 >> 1) - 8 + (-4 + 4));
}

// A move of no running time (the editor never writes one) divides by it in
// floating point as the step does: its place after a frame is no number,
// truncated to INT32_MIN on both axes (the screen is drawn off the screen).
TEST_F(cEffectsTest, AMoveOfNoRunningTimeHasNoPlace)
{
    ScrDefs({Def<cScrEffectDef>(1, {0, -40, 20, 640, 100})});
    cObjTestWorld t;
    cPlayEffects fx;
    fx.m_Screen.Start(1, 0, 0);
    fx.RunScreenEffect(t.world, 0, 0, nullptr);
    EXPECT_EQ(fx.m_Screen.m_nWork[0], INT32_MIN);
    EXPECT_EQ(fx.m_Screen.m_nWork[1], INT32_MIN);
}
