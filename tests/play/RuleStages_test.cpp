// Rules of play on the demo's rule stages (tools/mkdemo/RuleStages.cpp),
// each played by the headless runner as a stage given at start, its watch
// file read frame by frame. Every stage fades in for 10 frames and shows its
// start caption for 80: play starts at frame 90, and the watch line of frame
// n holds the state after frame n - 1.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "WatchFile.h"
#include "platform/image.h"
#include "support/Command.h"
#include "support/Golden.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;
using tw_test::JsonField;
using watch_test::ReadWatch;
using watch_test::tObj;
using watch_test::tWatch;

namespace {

constexpr int kFirstPlayFrame = 90;

class RuleStagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strGame = m_folder.Path() + "/demo";
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_strGame + " 2>/dev/null");
        ASSERT_NE(strOut.find("mkdemo: wrote"), std::string::npos) << strOut;
    }

    // The stage data\stg4\<szStage>.stg4 with a key script; the watch file's
    // lines, one per frame. strJson gets the runner's report.
    std::vector<tWatch> Play(const char* szStage, const std::string& strKeys, int nFrames,
                             std::string* pJson = nullptr, const std::string& strExtra = "")
    {
        m_folder.WriteFile("keys.txt", strKeys);
        const std::string strWatch = m_folder.Path() + "/watch.txt";
        const std::string strJson =
            CommandOutput(std::string(TARNWICK_RUN) + " " + m_strGame + " --stage data\\\\stg4\\\\" + szStage +
                          ".stg4 --keys " + m_folder.Path() + "/keys.txt --frames " + std::to_string(nFrames) +
                          " --watch " + strWatch + " " + strExtra + " 2>/dev/null");
        if (pJson) *pJson = strJson;
        std::vector<tWatch> v = ReadWatch(strWatch);
        EXPECT_EQ(v.size(), size_t(nFrames)) << strJson;
        return v;
    }

    tw_test::cTempGameFolder m_folder;
    std::string m_strGame;
};

} // namespace

// A spring floor of 13 half blocks (208 dots) at speed level 10 (b = 10
// sub-steps a frame, gravity G = 0.4, g = G / b^2 = 0.004 a sub-step) throws
// the player's hero at
//   s0 = (-g - sqrt(g (g + 8 x 208))) x 0.5 x (0.99 - G x 0.025) = -1.2661235 a sub-step.
// Each sub-step adds g, then moves by the speed, while it is upwards:
// sub-steps 1 .. 316 (s0 + 316 g < 0 <= s0 + 317 g), a rise of
//   -(316 s0 + g x 316 x 317 / 2) = 199.751 dots
// (a full jump of the hero's 7 half blocks rises 107.556 the same way).
// The hero (24 dots high) starts at y 680, its bottom on the last dot above
// the spring, and sinks until its bottom enters the spring's cell, y >= 681:
// 680 + g x 22 x 23 / 2 = 681.012 in sub-step 22. Landing puts it back by
// whole dots, to 680.012, and the spring throws it in sub-step 23; the top
// comes 316 sub-steps later, in sub-step 338, the 8th of frame 123: the
// watch line of frame 124, two sub-steps past the top (0.008 dot lower).
// Measured from y 680 the rise is 199.751 - 0.012 - 0.008; the tolerance
// covers those fractions. Landing on the spring again, it is thrown again.
TEST_F(RuleStagesTest, ASpringFloorThrowsTheHeroUpItsHeight)
{
    const std::vector<tWatch> v = Play("RuleSpring", "", 400);
    ASSERT_EQ(v.size(), 400u);
    ASSERT_TRUE(v[kFirstPlayFrame].bHero);
    const double dStart = v[kFirstPlayFrame].dHeroY;
    EXPECT_EQ(dStart, 680.0);
    auto Top = [&](int nFrom, int nTo, int& nAt) {
        double dTop = dStart;
        for (int f = nFrom; f < nTo; ++f) {
            if (v[f].dHeroY < dTop) {
                dTop = v[f].dHeroY;
                nAt = f;
            }
        }
        return dTop;
    };
    int nTopFrame = 0;
    const double dTop = Top(kFirstPlayFrame, 200, nTopFrame);
    EXPECT_NEAR(dStart - dTop, 199.751, 0.03);
    EXPECT_EQ(nTopFrame, 124);
    // Down on the spring again (falling faster, it lands up to 1.27 dots
    // deeper, and stands that much lower) and thrown as high again.
    int nSecondTop = 0;
    const double dSecond = Top(200, 400, nSecondTop);
    EXPECT_NEAR(dSecond, dTop, 1.3);
}

// At 4 sub-steps a frame the walker (column 6) goes right and the block
// character (column 10) left, 40 tenths of a dot a frame: 1 dot a sub-step
// each, both 32 dots wide. In sub-step k of play (k = 1 in frame 90) the
// block character moves first to x0 + 128 - k, then the walker to x0 + k;
// they touch (edges included) when x0 + k + 31 >= x0 + 128 - k: k = 49, the
// first sub-step of frame 102. From the left of it, the walker is put at the
// block character's x - 32 - 0.5 = x0 + 46.5 with its wall contact (the
// block character's x then, x0 + 79). In sub-step 50 the block character is
// at x0 + 78, d = -1: the walker, facing right, turns left with
// -1 + 2 d = -3 dots, to x0 + 43.5; sub-steps 51 and 52 walk left 1 dot
// each: x0 + 41.5 facing left after frame 102, where x0 + 48 facing right
// was its place after frame 101.
TEST_F(RuleStagesTest, AWalkerTurnsBackWhereABlockCharacterPushesIt)
{
    const std::vector<tWatch> v = Play("RuleWalker", "", 110);
    ASSERT_EQ(v.size(), 110u);
    ASSERT_EQ(v[kFirstPlayFrame].vCharas.size(), 2u);
    const double x0 = v[kFirstPlayFrame].vCharas[0].x;
    EXPECT_EQ(v[kFirstPlayFrame].vCharas[1].x, x0 + 128);
    const tObj& before = v[102].vCharas[0];
    EXPECT_EQ(before.x, x0 + 48);
    EXPECT_EQ(before.nFacing, 1);
    const tObj& after = v[103].vCharas[0];
    EXPECT_EQ(after.x, x0 + 41.5);
    EXPECT_EQ(after.nFacing, 0);
    EXPECT_EQ(v[103].vCharas[1].x, x0 + 128 - 52);
    // Then 4 dots a frame to the left.
    EXPECT_EQ(v[104].vCharas[0].x, x0 + 37.5);
}

// The hero throws a star (X at frame 100) at a ghost whose invincibility lets
// shots pass (mode 2) with a dummy of 1 HP behind it: the star is not stopped
// by the ghost and takes the dummy's HP; the ghost keeps its HP.
TEST_F(RuleStagesTest, ShotsPassACharacterImmuneToThem)
{
    const std::vector<tWatch> v = Play("RuleImmune", "100 X\n", 150);
    ASSERT_EQ(v.size(), 150u);
    ASSERT_EQ(v[100].vCharas.size(), 2u);
    const std::vector<tObj>& after = v[149].vCharas;
    ASSERT_GE(after.size(), 1u);
    EXPECT_EQ(after[0].nId, v[100].vCharas[0].nId); // the ghost
    EXPECT_EQ(after[0].nHp, 1);
    // The dummy: gone, or at 0 HP while its death shows.
    EXPECT_TRUE(after.size() == 1 || after[1].nHp == 0) << after.size();
}

// A shot plays the two cells of its graphic in turn, 8 drawn frames each, for
// as long as it lives. The turret fires in the first sub-step of frame 90, so
// the shot's n-th drawing is at frame 89 + n and shows cell (n / 8) mod 2:
// cell 0 at frames 96 (n = 7), 105 (16) and 201 (112); cell 1 at frames 97
// (8), 104 (15) and 200 (111), long after the three-cell sequence (21 ticks)
// would have ended. The orb hovers where it was fired, at the turret's right
// (screen x 128) and its middle less half a shot (screen y 352 + 16 - 8).
TEST_F(RuleStagesTest, AShotIsDrawnFromItsTwoCellsForItsWholeLife)
{
    const std::string strDir = m_folder.Path();
    std::string strShots;
    for (int f : {96, 97, 104, 105, 200, 201})
        strShots += " --shot " + std::to_string(f) + ":" + strDir + "/f" + std::to_string(f) + ".png";
    std::string strJson;
    const std::vector<tWatch> v = Play("RuleShot", "", 202, &strJson, strShots);
    ASSERT_EQ(v.size(), 202u);
    ASSERT_EQ(v[201].vShots.size(), 1u) << strJson;

    auto Cell = [&](int f) {
        std::ifstream in(strDir + "/f" + std::to_string(f) + ".png", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        platform::tImage img;
        std::string why;
        EXPECT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, why)) << why;
        std::vector<uint32_t> cell;
        for (int y = 360; y < 376 && img.nHeight >= 376; ++y)
            for (int x = 128; x < 144; ++x) cell.push_back(img.At(x, y));
        return cell;
    };
    const std::vector<uint32_t> c0 = Cell(96), c1 = Cell(97);
    ASSERT_EQ(c0.size(), 256u);
    EXPECT_NE(c0, c1);
    EXPECT_EQ(Cell(105), c0);
    EXPECT_EQ(Cell(201), c0);
    EXPECT_EQ(Cell(104), c1);
    EXPECT_EQ(Cell(200), c1);
    tw_test::ComparePngWithGolden(strDir + "/f200.png", std::string(TARNWICK_GOLDEN) + "/play/rule_shot_cell1.png");
}

// Two summoners each summon once, as play starts, a definition that places
// three members: the one with the summon's clear switch places one, the other
// all three. 2 summoners + 1 + 3 characters.
TEST_F(RuleStagesTest, TheSummonsClearSwitchPlacesOneMember)
{
    std::string strJson;
    const std::vector<tWatch> v = Play("RuleSummon", "", 100, &strJson);
    ASSERT_EQ(v.size(), 100u);
    EXPECT_EQ(v[kFirstPlayFrame].vCharas.size(), 2u);
    EXPECT_EQ(v[99].vCharas.size(), 6u);
    EXPECT_EQ(JsonField(strJson, "characters"), "6") << strJson;
}

// A shot whose start direction is the input direction flies the way of the
// arrow key held when the throw's flow started (X at frame 100), whatever
// the thrower faces (right): up (0, -4) with UP, left (-4, 0) with LEFT, and
// ahead (4, 0) without an arrow key; 40 tenths of a dot a frame.
TEST_F(RuleStagesTest, AnInputDirectionShotFliesTheWayOfTheKeyHeld)
{
    struct tCase {
        const char* szKeys;
        double dx, dy;
    };
    const tCase kCases[] = {
        {"95-110 UP\n100 X\n", 0, -4},
        {"95-110 LEFT\n100 X\n", -4, 0},
        {"100 X\n", 4, 0},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szKeys);
        const std::vector<tWatch> v = Play("RuleInputShot", c.szKeys, 106);
        ASSERT_EQ(v.size(), 106u);
        ASSERT_EQ(v[104].vShots.size(), 1u);
        ASSERT_EQ(v[105].vShots.size(), 1u);
        EXPECT_EQ(v[105].vShots[0].x - v[104].vShots[0].x, c.dx);
        EXPECT_EQ(v[105].vShots[0].y - v[104].vShots[0].y, c.dy);
    }
}
