// What the play screen steps besides pixels: characters in view off the
// screen animate and run their effects, and a run without pixels ends in the
// same state as one with them (areas, effects through the work surfaces, the
// screen colour).
#include "gfx/GfxTestEnv.h"
#include "play/PlayTestEnv.h"

#include "base/StateHash.h"
#include "objects/CharaDraw.h"
#include "project/EffectDef.h"

using namespace gfx_test;

namespace {

// Effects that count their steps in their value and never end.
int32_t CountStep(cCharaEffect& e)
{
    e.m_dValue += 1;
    return 0;
}

void GiveEffect(cChara& c, const cCharaEffectDef& def)
{
    c.m_Effect.m_nNumber = 1;
    c.m_Effect.m_pDef = &def;
    c.m_Effect.m_dValue = 4;
}

class cPlayScreenState : public play_test::cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        SetCharaEffectStep(CountStep);
        m_Mosaic.m_nKind = 15;
    }
    void TearDown() override
    {
        SetCharaEffectStep(nullptr);
        SetPlayPixels(true);
        cPlayTest::TearDown();
    }
    cCharaEffectDef m_Mosaic;
};

TEST_F(cPlayScreenState, OffScreenCharactersInViewAnimate)
{
    play_test::MakeStage(60, 20);
    cPlayScene& scene = Start();
    cPlayWorld& w = scene.m_World;
    struct {
        int32_t bOnScreen, bActive, bInView;
        double dStepped; // effect steps after 5 drawings
    } const kCases[] = {
        {1, 1, 1, 5}, // drawn
        {0, 1, 1, 5}, // in view off the screen (in-view or wake mode): animates
        {0, 1, 0, 0}, // out of view
        {0, 0, 1, 0}, // not active
    };
    std::vector<cChara*> v;
    for (const auto& k : kCases) {
        cChara& c = play_test::AddChara(w, k.bOnScreen ? 100 : 1500, 100, 32, 32, false);
        c.m_nDrawW = c.m_nDrawH = 32;
        c.m_bOnScreen = k.bOnScreen;
        c.m_bActive = k.bActive;
        c.m_bInView = k.bInView;
        GiveEffect(c, m_Mosaic);
        v.push_back(&c);
    }
    for (int i = 0; i < 5; ++i)
        for (cChara* c : v) DrawCharaLive(*c, 0);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i]->m_Effect.m_dValue - 4, kCases[i].dStepped) << i;
}

cCond AreaCond(int32_t nMeasure, int32_t nHalfBlocks)
{
    cCond c;
    c.m_nKind = 7;
    c.m_nLeftKind = 1;
    c.m_nMeasure = static_cast<int8_t>(nMeasure);
    c.m_nValue = nHalfBlocks;
    c.m_nRightSource = 1;
    return c;
}

uint64_t RunFrames(cPlayScene& scene, const cCharaEffectDef& mosaic, const cCharaEffectDef& lens,
                   const cCharaEffectDef& blur, int32_t& nAreaStep)
{
    cPlayWorld& w = scene.m_World;
    // The set-up seeds the generator from the clock; the drawing never draws from it.
    w.m_Random.Seed(1);
    scene.m_bStatusBar = 0;
    const cCharaEffectDef* kDefs[] = {&mosaic, &lens, &blur};
    for (int i = 0; i < 3; ++i) {
        cChara& c = play_test::AddChara(w, 100 + 80 * i, 200, 32, 32, false);
        c.m_nDrawW = c.m_nDrawH = c.m_nBaseDrawW = c.m_nBaseDrawH = 32;
        c.m_bOnScreen = 1;
        GiveEffect(c, *kDefs[i]);
        c.m_Def.m_vCond.push_back(AreaCond(i == 2 ? 6 : i * 3, 5));
        w.m_Layers.At(1).push_back(&c);
    }
    // In view off the screen, and inactive on the screen with an area it shows anyway.
    cChara& far = play_test::AddChara(w, 1500, 200, 32, 32, false);
    far.m_bInView = 1;
    GiveEffect(far, lens);
    cChara& idle = play_test::AddChara(w, 400, 300, 32, 32, false);
    idle.m_bActive = 0;
    idle.m_Def.m_vCond.push_back(AreaCond(6, 8));
    w.m_Layers.At(1).push_back(&idle);
    const int32_t aColour[8] = {0, 0, 255, 60, 0, 2, 1, 3};
    scene.StartScreenColor(aColour);
    for (int i = 0; i < 12; ++i) scene.DrawPlayScreen(1, 0, 1, 1);
    nAreaStep = scene.m_nAreaColourStep;
    cStateHash hash;
    scene.HashState(hash);
    return hash.Value();
}

TEST_F(cPlayScreenState, ARunWithoutPixelsEndsInTheSameState)
{
    cCharaEffectDef lens, blur;
    lens.m_nKind = 12;
    lens.m_nParam[3] = 4;
    blur.m_nKind = 16;
    uint64_t aHash[2] = {};
    int32_t aStep[2] = {};
    for (int bPixels = 1; bPixels >= 0; --bPixels) {
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        InitSurfaceDescs();
        for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) {
            const cSurfaceDesc& d = Desc_Fixed[n];
            ASSERT_TRUE(DDCreateSurface(&Off_Fixed[n], d.nWidth, d.nHeight, d.bTrans, d.nMemoryType, d.nDTMemoryType,
                                        nullptr, 0));
        }
        SelectSheetSurfaces(0);
        SetPlayPixels(bPixels != 0);
        play_test::MakeStage(60, 20);
        cPlayScene& scene = Start();
        aHash[bPixels] = RunFrames(scene, m_Mosaic, lens, blur, aStep[bPixels]);
        m_pScene.reset();
        for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) DDReleaseSurface(&Off_Fixed[n]);
    }
    EXPECT_EQ(aHash[0], aHash[1]);
    EXPECT_EQ(aStep[0], aStep[1]);
    EXPECT_EQ(aStep[1], 12);
}

} // namespace

// The block map asks the conditions of every block in view, hidden ones too,
// before it leaves a hidden block undrawn: a hidden solid block whose stay-true
// conditions held while it was in view stays solid when they stop holding.
TEST_F(cPlayScreenState, HiddenBlocksInViewLatchTheirConditions)
{
    play_test::MakeStage(20, 15);
    for (int8_t bHidden : {0, 1}) {
        play_test::PlaceBlock(4 + 2 * bHidden, 4);
        cEdBlock& b = Stage.m_vBlock.back();
        cCond c; // stage variable 5 = 1
        c.m_nKind = 2;
        c.m_nIndex = 5;
        c.m_nValue = 1;
        b.m_vCond.push_back(c);
        b.m_bStayOn = 1;
        b.m_bHidden = bHidden;
    }
    StageSnapshot = Stage;
    cPlayScene& scene = Start();
    cPlayWorld& w = scene.m_World;
    SetPlayPixels(false);
    // The stage's top-left corner is on the screen: cells (14, 14) and (16, 14) are in view.
    cBlockCell& shown = w.m_BlockMap.At(static_cast<size_t>(w.CellIndex(14, 14)));
    cBlockCell& hidden = w.m_BlockMap.At(static_cast<size_t>(w.CellIndex(16, 14)));
    scene.DrawPlayScreen(0, 1, 0, 0);
    EXPECT_EQ(hidden.m_nLatch & 0xFF, 0);
    w.m_StageVars[5] = 1;
    scene.DrawPlayScreen(0, 1, 0, 0);
    w.m_StageVars[5] = 0;
    for (cBlockCell* p : {&shown, &hidden}) {
        EXPECT_EQ(p->m_nLatch & 0xFF, 1);
        EXPECT_EQ(p->GetHitType(0), 1);
    }
}
