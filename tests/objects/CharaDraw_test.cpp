// Character drawing without pixels: the frame chosen among animations, the
// sheet cell, the draw modes' effect steps and ends, the dying display and the
// gauges. Expected values worked out by hand from the drawing rules.
#include <gtest/gtest.h>

#include "ObjTestWorld.h"
#include "objects/Chara.h"
#include "objects/CharaDraw.h"
#include "objects/Hero.h"
#include "project/Database.h"
#include "project/EffectDef.h"
#include "project/FixedTables.h"

namespace {

cAnimOverride Override(int32_t nCell, int32_t bPriority, int32_t nRemaining, int32_t bPaused = 0)
{
    cAnimOverride o;
    o.m_Seq.AddSequence({{nCell, 100, 0}, {kAnimEnd, 0, 0}});
    o.m_bPriority = bPriority;
    o.m_nRemaining = nRemaining;
    o.m_bPaused = bPaused;
    return o;
}

TEST(CharaDraw, AnimFrameChoosesAmongOverrides)
{
    cObjTestWorld t;
    cChara c(t.world);
    c.m_Anim.AddSequence({{9, 100, 0}, {kAnimLoop, 0, 0}});
    EXPECT_EQ(c.AnimFrame(1), 9); // nothing over the base sequence

    const struct {
        std::vector<cAnimOverride> v;
        int32_t nFrame;
        const char* szWhy;
    } cases[] = {
        {{Override(1, 1, 5), Override(2, 1, 3)}, 2, "the priority one with fewer ticks left"},
        {{Override(1, 0, 5), Override(2, 1, 30)}, 2, "a priority one beats a plain one"},
        {{Override(1, 0, 5), Override(2, 0, 1)}, 1, "the first plain one when no priority one runs"},
        {{Override(1, 0, 5), Override(3, 1, 4, 1), Override(2, 0, 1)}, 1, "a paused priority one chooses nothing"},
        {{Override(1, 1, 0), Override(2, 1, -3)}, 2, "overdue: the most overdue one after the first"},
        {{Override(1, 1, 4, 1)}, 9, "a paused one is skipped"},
    };
    for (const auto& k : cases) {
        c.m_AnimOverrides.assign(k.v.begin(), k.v.end());
        EXPECT_EQ(c.AnimFrame(1), k.nFrame) << k.szWhy;
    }
}

TEST(CharaDraw, OverridesTickAndEndOutsideHolds)
{
    cObjTestWorld t;
    cChara c(t.world);
    c.m_Anim.AddSequence({{9, 100, 0}, {kAnimLoop, 0, 0}});
    cAnimOverride o;
    o.m_Seq.AddSequence({{4, 3, 0}, {kAnimEnd, 0, 0}});
    o.m_bPriority = 1;
    o.m_nRemaining = 10;
    c.m_AnimOverrides.push_back(o);
    EXPECT_EQ(c.AnimFrame(1), 4);
    EXPECT_EQ(c.m_AnimOverrides.front().m_nRemaining, 10); // held: nothing advances
    EXPECT_EQ(c.AnimFrame(0), 4);
    ASSERT_FALSE(c.m_AnimOverrides.empty());
    EXPECT_EQ(c.m_AnimOverrides.front().m_nRemaining, 9);
    // The sequence reaches its end code: the override is dropped.
    int32_t n = 0;
    while (!c.m_AnimOverrides.empty() && n < 10) {
        c.AnimFrame(0);
        ++n;
    }
    EXPECT_TRUE(c.m_AnimOverrides.empty());
    EXPECT_EQ(c.AnimFrame(1), 9);
}

TEST(CharaDraw, SheetCells)
{
    cSheetCell s;
    // Blocks: column g / 15, row g % 15.
    SelectSheet(s, 0, kSheetBlock, 16, 0, 0, 0);
    EXPECT_EQ(s.m_nSrcX, 32);
    EXPECT_EQ(s.m_nSrcY, 32);
    EXPECT_EQ(s.m_pSurface[0], &Off_Fixed[2]);
    EXPECT_EQ(s.m_pSurface[1], &Off_Fixed[3]);
    // Items drawn as items: two cells per column, the frame picks the cell.
    SelectSheet(s, 2, kSheetItem, 17, 0, 0, 1);
    EXPECT_EQ(s.m_nSrcX, 64 + 32);
    EXPECT_EQ(s.m_nSrcY, 64);
    SelectSheet(s, 1, kSheetItem, 17, 0, 0, 1);
    EXPECT_EQ(s.m_nSrcX, 64);
    // Shots: 30 rows to a column of 64, the facing picks the work sheet.
    SelectSheet(s, 1, kSheetShot, 31, 0, 1, 0);
    EXPECT_EQ(s.m_nSrcX, 64);
    EXPECT_EQ(s.m_nSrcY, 32);
    EXPECT_EQ(s.m_pSurface[0], &Off_Fixed[64]);
    // Characters: sheet g / 15; a cell off its sheet (no picture loaded here)
    // shows the first cell of sheet 1 (entries 4 and 22).
    SelectSheet(s, 1, kSheetChara, 20, 3, 1, 2);
    EXPECT_EQ(s.m_pSurface[0], &Off_Fixed[4]);
    EXPECT_EQ(s.m_pSurface[1], &Off_Fixed[22]);
    EXPECT_EQ(s.m_nSrcX, 0);
    EXPECT_EQ(s.m_nSrcY, 0);
    Off_Fixed[7].nWidth = 640;
    Off_Fixed[7].nHeight = 480;
    SelectSheet(s, 1, kSheetChara, 20, 3, 1, 2); // sheet 2 facing right: entries 7 and 25
    EXPECT_EQ(s.m_pSurface[0], &Off_Fixed[7]);
    EXPECT_EQ(s.m_pSurface[1], &Off_Fixed[25]);
    EXPECT_EQ(s.m_pSurface[2], &Off_Fixed[6]);
    EXPECT_EQ(s.m_nSrcX, 5 * 32);
    EXPECT_EQ(s.m_nSrcY, 5 * 32);
    Off_Fixed[7].nWidth = 0;
    Off_Fixed[7].nHeight = 0;
    // A graphic beyond the eight character sheets (or below 0) names no sheet:
    // the first cell of sheet 1, even where entry 4 + 2 x (g / 15) is another
    // loaded picture (120: entry 20, the shot sheet).
    Off_Fixed[20].nWidth = 640;
    Off_Fixed[20].nHeight = 480;
    for (int32_t g : {120, -1}) {
        SelectSheet(s, 1, kSheetChara, g, 0, 0, 0);
        EXPECT_EQ(s.m_pSurface[0], &Off_Fixed[4]) << g;
        EXPECT_EQ(s.m_pSurface[1], &Off_Fixed[22]) << g;
        EXPECT_EQ(s.m_nSrcX, 0) << g;
        EXPECT_EQ(s.m_nSrcY, 0) << g;
    }
    Off_Fixed[20].nWidth = 0;
    Off_Fixed[20].nHeight = 0;
}

// The stage's own bitmaps (kind 4) with cells of s blocks hold 16 / s cells to
// a row: cell n at ((n % (16 / s)) x 32s, (n / (16 / s)) x 32s), in the
// integer division of the drawing (toward zero). Sizes the sheet cannot
// divide into a row (0, and beyond 16 either way) still give every cell a
// place: 0 is a cell of one block, a cell wider than the row a row of its own.
TEST(CharaDraw, OwnBitmapCellsOfEverySize)
{
    const struct {
        int32_t s, n;
        int32_t nWantX, nWantY, nWantScale;
    } cases[] = {
        {2, 9, 32 * 2, 32 * 2, 2},       // 8 to a row: row 1, column 1
        {12, 1, 0, 384, 12},             // 16 / 12 = 1: one cell to a row
        {16, 1, 0, 512, 16},             // 16 / 16 = 1
        {-2, 9, -64, 64, -2},            // 16 / -2 = -8: 9 % -8 = 1, 9 / -8 = -1
        {-16, 3, 0, 3 * 32 * 16, -16},   // 16 / -16 = -1: 3 % -1 = 0, 3 / -1 = -3
        {0, 17, 32, 32, 1},              // no size: one block, 16 to a row
        {17, 2, 0, 2 * 32 * 17, 17},     // wider than the row: a row each
        {-17, 2, 0, 2 * 32 * 17, -17},   // the same, as 16 / -16 would give
    };
    for (const auto& k : cases) {
        cCharaBmpDef own;
        own.m_bOwnCellSize = 1;
        own.m_nCellSize = k.s;
        Database.m_vCharaBmp.assign({cCharaBmpDef{}, own});
        cSheetCell sel;
        SelectSheet(sel, 1, kSheetExtra, 1, 0, 0, k.n);
        EXPECT_EQ(sel.m_nSrcX, k.nWantX) << "s " << k.s << " cell " << k.n;
        EXPECT_EQ(sel.m_nSrcY, k.nWantY) << "s " << k.s << " cell " << k.n;
        EXPECT_EQ(sel.m_nOwnScale, k.nWantScale) << "s " << k.s;
    }
    Database.m_vCharaBmp.clear();
}

// An effect definition of a kind whose stepper ends after a set number of steps.
struct cEffectFixture {
    cCharaEffectDef def;
    static int32_t s_nSteps;
    static int32_t s_nEndAt;
    static int32_t Step(cCharaEffect&) { return ++s_nSteps >= s_nEndAt ? 1 : 0; }
    cEffectFixture(int32_t nKind, int32_t nEndAt)
    {
        def.m_nKind = nKind;
        def.m_nParam[1] = 2; // blink interval (slot 2)
        s_nSteps = 0;
        s_nEndAt = nEndAt;
        SetCharaEffectStep(&Step);
    }
    ~cEffectFixture() { SetCharaEffectStep(nullptr); }
    void StartOn(cCharaBase& c)
    {
        c.m_Effect = cCharaEffect{};
        c.m_Effect.m_nNumber = 1;
        c.m_Effect.m_pDef = &def;
    }
};
int32_t cEffectFixture::s_nSteps = 0;
int32_t cEffectFixture::s_nEndAt = 0;

TEST(CharaDraw, EffectStepsOncePerDrawAndEnds)
{
    cObjTestWorld t;
    for (int32_t nKind = 1; nKind <= 16; ++nKind) {
        cEffectFixture fx(nKind, 3);
        cChara c(t.world);
        c.m_Anim.AddSequence({{0, 100, 0}, {kAnimLoop, 0, 0}});
        fx.StartOn(c);
        c.Draw(nullptr, 1); // held: no step
        EXPECT_EQ(cEffectFixture::s_nSteps, 0) << nKind;
        c.Draw(nullptr, 0);
        c.Draw(nullptr, 0);
        EXPECT_EQ(c.m_Effect.m_nNumber, 1) << nKind;
        c.Draw(nullptr, 0); // the third step ends it: drawn with it one last time
        EXPECT_EQ(c.m_Effect.m_nNumber, 0) << nKind;
        EXPECT_EQ(CharaEffectKind(c), 0);
    }
}

TEST(CharaDraw, TransparentCharacterStillRunsItsEffect)
{
    cObjTestWorld t;
    cEffectFixture fx(15, 2);
    cChara c(t.world);
    c.m_Def.m_bItemIconHidden = 1; // the transparent status
    fx.StartOn(c);
    c.Draw(nullptr, 0);
    c.Draw(nullptr, 0);
    EXPECT_EQ(c.m_Effect.m_nNumber, 0);
}

TEST(CharaDraw, BlinkFlipsEveryIntervalOfDrawnFrames)
{
    cObjTestWorld t;
    cEffectFixture fx(6, 100);
    cChara c(t.world);
    fx.StartOn(c);
    std::vector<int32_t> vOn;
    for (int i = 0; i < 6; ++i) {
        c.Draw(nullptr, 0);
        vOn.push_back(c.m_Effect.m_nWork[1]);
    }
    EXPECT_EQ(vOn, (std::vector<int32_t>{0, 1, 1, 0, 0, 1}));
}

TEST(CharaDraw, DyingDisplay)
{
    cObjTestWorld t;
    t.stage.m_nFrameRate = 60;
    // Computer-controlled without a death effect: over at once.
    cChara c(t.world);
    c.m_nControl = 1;
    EXPECT_EQ(c.DrawDying(nullptr, 0), 1);
    // With one: over on the frame the effect ends.
    cEffectFixture fx(1, 2);
    fx.StartOn(c);
    EXPECT_EQ(c.DrawDying(nullptr, 0), 0);
    EXPECT_EQ(c.DrawDying(nullptr, 0), 1);
    EXPECT_EQ(c.m_Effect.m_nNumber, 0);
    // The player's character: its effect, then frame-rate frames more.
    cHero h(t.world);
    h.m_nControl = 0;
    fx.StartOn(h);
    cEffectFixture::s_nSteps = 0;
    EXPECT_EQ(h.DrawDying(nullptr, 0), 0);
    EXPECT_EQ(h.DrawDying(nullptr, 0), 0); // the effect ends, still not over
    EXPECT_EQ(h.m_Effect.m_nNumber, 0);
    int32_t nFrames = 0;
    while (!h.DrawDying(nullptr, 0) && nFrames < 1000) {
        EXPECT_EQ(h.DrawDying(nullptr, 1), 0); // a hold neither counts nor ends it
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 60); // the 61st counted frame exceeds the rate
}

// An effect whose kind is none of the 17 draw modes counts as no effect: a
// computer-controlled character dying with it ends its display at once, and
// it is never stepped.
TEST(CharaDraw, EffectOfAnUnknownKindCountsAsNone)
{
    cObjTestWorld t;
    for (int32_t nKind : {17, -1}) {
        cEffectFixture fx(nKind, 1);
        cChara c(t.world);
        c.m_nControl = 1;
        fx.StartOn(c);
        EXPECT_EQ(CharaEffectKind(c), 0) << nKind;
        EXPECT_EQ(c.DrawDying(nullptr, 0), 1) << nKind;
        EXPECT_EQ(cEffectFixture::s_nSteps, 0) << nKind;
    }
}

// The player's character without a death effect ends its display once the
// counted frames exceed the stage's own frame rate, whatever the rate: 30
// frames go by at 30, and at 0 (or below) the first counted frame ends it.
TEST(CharaDraw, DyingDisplayFollowsTheStagesFrameRate)
{
    for (int32_t nRate : {30, 0, -5}) {
        SCOPED_TRACE(nRate);
        cObjTestWorld t;
        t.stage.m_nFrameRate = nRate;
        cHero h(t.world);
        h.m_nControl = 0;
        int32_t nFrames = 0;
        while (!h.DrawDying(nullptr, 0) && nFrames < 1000) ++nFrames;
        EXPECT_EQ(nFrames, nRate > 0 ? nRate : 0);
    }
}

TEST(CharaDraw, GaugeChangeShrinksForSixtyFramesThenVanishes)
{
    cObjTestWorld t;
    cChara c(t.world);
    c.m_Def.m_nMaxHP = 100;
    c.m_nHp = 50;
    c.ChangeHp(10, 0, 1);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 120);
    EXPECT_DOUBLE_EQ(c.m_HpGauge.m_dChange, 5.0); // 10 of 100 on a 50-dot gauge
    c.DrawHpGauge(nullptr);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 119);
    EXPECT_NEAR(c.m_HpGauge.m_dChange, 5.0 - 5.0 / 60, 1e-9);
    for (int i = 1; i < 61; ++i) c.DrawHpGauge(nullptr);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 59);
    EXPECT_EQ(c.m_HpGauge.m_dChange, 0.0);
    for (int i = 0; i < 100; ++i) c.DrawHpGauge(nullptr);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 0); // nothing once the frames are used up
}

TEST(CharaDraw, FindCharaOrHeroByIdPrefersHeroes)
{
    cObjTestWorld t;
    cChara& a = t.world.m_Charas.Emplace(t.world);
    a.m_nId = 3;
    cHero& h = t.world.m_Heroes.Emplace(t.world);
    h.m_nId = 3;
    cChara& b = t.world.m_Charas.Emplace(t.world);
    b.m_nId = 4;
    EXPECT_EQ(FindCharaOrHeroById(t.world, 3), &h);
    EXPECT_EQ(FindCharaOrHeroById(t.world, 4), &b);
    EXPECT_EQ(FindCharaOrHeroById(t.world, 5), nullptr);
}

} // namespace
