// What the play screen and the end of a play read from the play progress:
// the status bar's five numbers, the five result values and the result
// panel's rows. The scores are set apart (the game's score, the score of the
// play, the total of best scores) so that each reader shows which it takes.
#include "gfx/GfxTestEnv.h"
#include "play/PlayTestEnv.h"

#include "gfx/Font.h"
#include "objects/CharaDraw.h"
#include "platform/font.h"
#include "project/FixedTables.h"
#include "project/RankFile.h"

#include <string>
#include <vector>

using namespace gfx_test;

namespace {

constexpr uint32_t kInk = 0xFFFFFF; // palette entry 5 of the test palette

class cDigitFace : public platform::cFontFace {
public:
    explicit cDigitFace(int nHeight) : m_nHeight(nHeight) {}
    int CellHeight() const override { return m_nHeight; }
    const platform::tGlyph* Glyph(char32_t cp) override
    {
        const bool bDigit = cp >= U'0' && cp <= U'9';
        m_glyph.nAdvance = m_nHeight / 2;
        m_glyph.nWidth = bDigit ? 1 : 0;
        m_glyph.nHeight = bDigit ? int(cp - U'0') + 1 : 0;
        m_glyph.vBits.assign(size_t(m_glyph.nWidth * m_glyph.nHeight), 1);
        m_glyph.FindInk();
        return &m_glyph;
    }

private:
    int m_nHeight;
    platform::tGlyph m_glyph;
};

// The numbers drawn in the bar's 20 rows, left to right: each ink column is a
// digit (its height less one); columns more than a cell (16) apart part numbers.
std::vector<std::string> NumbersInTheBar()
{
    std::vector<std::string> v;
    int nLast = -100;
    for (int x = 0; x < 640; ++x) {
        int nInk = 0;
        for (int y = 0; y < 20; ++y) nInk += RgbAt(&BackBuffer, x, y) == kInk;
        if (nInk == 0) continue;
        if (x - nLast > 16) v.emplace_back();
        v.back() += char('0' + nInk - 1);
        nLast = x;
    }
    return v;
}

class cScoreReaders : public play_test::cPlayTest {
protected:
    void TearDown() override
    {
        platform::SetFontFactory({});
        SceneManager.m_nRanking = 0;
        cPlayTest::TearDown();
    }
};

// The bar's entries, in order: the game's score, the score of the play, the
// hero's HP and SP (printed over their gauges), the lives. Drawn in Direct3D
// 32-bit with a stand-in glyph source whose digit d is a column of d + 1 ink
// pixels, so each number reads straight off the bar.
TEST_F(cScoreReaders, TheStatusBarShowsEachEntrysOwnValue)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    InitSurfaceDescs();
    for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) {
        const cSurfaceDesc& d = Desc_Fixed[n];
        ASSERT_TRUE(
            DDCreateSurface(&Off_Fixed[n], d.nWidth, d.nHeight, d.bTrans, d.nMemoryType, d.nDTMemoryType, nullptr, 0));
    }
    SelectSheetSurfaces(0);
    platform::SetFontFactory([](std::string_view, int nHeight, int) { return std::make_unique<cDigitFace>(nHeight); });
    cFontDesc desc;
    desc.nHeight = desc.nCharPitch = desc.nLinePitch = 16;
    desc.nColor = 5;
    desc.nWindowPicture = desc.nGlyphPicture = -1;
    const cFontDesc descs[2] = {desc, desc};
    ASSERT_EQ(DDCreateFonts(Fonts, descs, 2), 1);

    play_test::MakeStage(20, 15);
    cPlayScene& scene = Start();
    scene.m_bStatusBar = 1;
    // Numbers only: no icons, no captions; the gauges print theirs.
    for (cDisplayItem& d : SystemData.m_DisplayItems) {
        d.m_Show = 1;
        d.m_Icon = 0;
        d.m_Caption.clear();
        d.m_Width = 6;
        d.m_ShowNumber = 1;
    }
    cHero& hero = *scene.m_World.PlayerHero();
    hero.m_nHp = 7;
    hero.m_Def.m_nMaxSP = 5;
    hero.m_nSp = 2;
    SaveData.m_nGameScore = 321;
    SaveData.m_nScore = 54;
    SaveData.m_nTotalScore = 987;
    SaveData.m_nLives = 6;
    scene.DrawPlayScreen(0, 1, 0, 0);
    DDEndScene();
    EXPECT_EQ(NumbersInTheBar(), (std::vector<std::string>{"321", "54", "7", "2", "6"}));

    m_pScene.reset();
    for (Font& f : Fonts) f.Release();
    for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) DDReleaseSurface(&Off_Fixed[n]);
}

// The five result values of a play: the game's score with the play's score
// added (5,000 + 700), the time left summed (40 + 25), the play time (1,000 +
// 1,234 hundredths), the hero's HP (7 + 6) and SP (2 + 3).
TEST_F(cScoreReaders, TheResultValuesAreTheSumsWithThePlayAdded)
{
    play_test::MakeStage(20, 15);
    cPlayScene& scene = Start();
    SceneManager.m_nRanking = 1;
    cPlayWorld& w = scene.m_World;
    w.m_bNoTimeLimit = 0;
    w.m_nTimeLeft = 25;
    w.m_nPlayTime = 1234;
    cHero& hero = *w.PlayerHero();
    hero.m_nHp = 6;
    hero.m_Def.m_nMaxSP = 5;
    hero.m_nSp = 3;
    SaveData.m_nGameScore = 5000;
    SaveData.m_nScore = 700;
    SaveData.m_nTotalScore = 99999;
    SaveData.m_nSumTimeLeft = 40;
    SaveData.m_nSumPlayTime = 1000;
    SaveData.m_nSumHp = 7;
    SaveData.m_nSumSp = 2;
    w.m_nEndRequest = 1;
    scene.EndOfPlay();
    EXPECT_EQ(scene.m_RankScores, (cCheckedVector<int32_t>{5700, 65, 2234, 13, 5}));
}

// The result panel's rows, every genre shown: the game's score, the time
// left, the play time (8,345 hundredths as a time), HP and SP, each summed.
TEST_F(cScoreReaders, TheResultPanelShowsTheSums)
{
    Stage.m_vResultItem.assign(5, 1);
    SaveData.m_nGameScore = 321;
    SaveData.m_nScore = 54;
    SaveData.m_nTotalScore = 987;
    SaveData.m_nSumTimeLeft = 77;
    SaveData.m_nSumPlayTime = 8345;
    SaveData.m_nSumHp = 13;
    SaveData.m_nSumSp = 5;
    const int32_t anPos[5] = {-1, -1, -1, -1, -1};
    tPanelOps v;
    LayoutResultPanel(v, 0, 0, anPos, 2, 1); // a stage given at start: the stage's switches alone
    std::vector<std::string> vValues;
    int nText = 0;
    for (const tPanelOp& op : v)
        if (op.eOp == tPanelOp::TEXT && nText++ % 2 == 1) vValues.push_back(op.strText); // caption, value
    EXPECT_EQ(vValues, (std::vector<std::string>{"321", "77", "01:23.45", "13", "5"}));
}

} // namespace
