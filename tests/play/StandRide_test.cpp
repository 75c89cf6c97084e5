// Standing and riding on the demo's rule stages (tools/mkdemo/RuleStages.cpp)
// and on its course: computer characters' jumps, the hero's jump off a lift,
// a row of blocks with item events, and how often a character standing still
// lands. Each stage is played by the headless runner as a stage given at
// start; its watch file gives the positions frame by frame. Play starts at
// frame 90 (10 frames of fade-in, 80 of caption); the watch line of frame n
// holds the state after frame n - 1, so line 90 + k follows play sub-step
// k x b (b sub-steps a frame).
//
// Stage values used below: speed level a gives b = a sub-steps a frame (a <=
// 10), a speed limit of 6 dots a sub-step, gravity g = G / b^2 a sub-step. A
// jump of h dots starts at s0 = (-g - sqrt(g (g + 8h))) x 0.5 (x (0.99 -
// G x 0.025) for the player's hero). In each sub-step the flows set the
// speed, gravity adds g, and the move clamps the speed to the limit and adds
// it to y; the rise is the sum of the upward speeds so moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WatchFile.h"
#include "support/Command.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;
using tw_test::JsonField;
using watch_test::ReadWatch;
using watch_test::tObj;
using watch_test::tWatch;

namespace {

constexpr int kFirstPlayFrame = 90;

// The y of character nId in each frame (0 where it is not).
std::vector<double> CharaY(const std::vector<tWatch>& v, int nId)
{
    std::vector<double> vY;
    for (const tWatch& fr : v) {
        double y = 0;
        for (const tObj& c : fr.vCharas)
            if (c.nId == nId) y = c.y;
        vY.push_back(y);
    }
    return vY;
}

// The highest point (least y) within [nFrom, nTo); its frame through pTop.
double TopY(const std::vector<double>& vY, int nFrom, int nTo, int* pTop = nullptr)
{
    double dTop = vY.at(size_t(nFrom));
    for (int f = nFrom; f < nTo && f < int(vY.size()); ++f) {
        if (vY[size_t(f)] < dTop) {
            dTop = vY[size_t(f)];
            if (pTop) *pTop = f;
        }
    }
    return dTop;
}

// The id of the character at x as play starts.
int CharaAt(const std::vector<tWatch>& v, double x)
{
    if (v.size() <= size_t(kFirstPlayFrame)) return -1;
    for (const tObj& c : v[kFirstPlayFrame].vCharas)
        if (c.x == x) return c.nId;
    return -1;
}

class StandRideTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = new tw_test::cTempGameFolder;
        s_strGame = s_pFolder->Path() + "/demo";
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + s_strGame + " 2>/dev/null");
        ASSERT_NE(strOut.find("mkdemo: wrote"), std::string::npos) << strOut;
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }

    // Plays data\stg4\<szFile>.stg4 for nFrames with a key script; the
    // frames of the watch file, the runner's report through pJson.
    std::vector<tWatch> Play(const char* szFile, const std::string& strKeys, int nFrames,
                             std::string* pJson = nullptr)
    {
        s_pFolder->WriteFile("keys.txt", strKeys);
        const std::string strWatch = s_pFolder->Path() + "/watch.txt";
        const std::string strJson =
            CommandOutput(std::string(TARNWICK_RUN) + " " + s_strGame + " --stage data\\\\stg4\\\\" + szFile +
                          ".stg4 --keys " + s_pFolder->Path() + "/keys.txt --frames " + std::to_string(nFrames) +
                          " --watch " + strWatch + " 2>/dev/null");
        if (pJson) *pJson = strJson;
        std::vector<tWatch> v = ReadWatch(strWatch);
        EXPECT_EQ(v.size(), size_t(nFrames)) << strJson;
        return v;
    }

    static tw_test::cTempGameFolder* s_pFolder;
    static std::string s_strGame;
};

tw_test::cTempGameFolder* StandRideTest::s_pFolder = nullptr;
std::string StandRideTest::s_strGame;

} // namespace

// A character at column 10 (x 640.5; 32 x 32, its feet on the last dot above
// the ground, y 672) jumps 4 half blocks (h = 64) as play starts. It can take
// off only while nothing counts it in the air; set up, it is in the air until
// it first lands, and a landing puts its bottom back on the last dot above the
// ground, keeping the fraction by which it sank in.
//  - Level 1, G 0.4 (g 0.4): y + 0.4 in sub-step 1, + 0.8 in sub-step 2 puts
//    its bottom in the ground and it lands at 672.2; it takes off in
//    sub-step 3 (frame 92). s0 = (-0.4 - sqrt(0.4 x 512.4)) x 0.5 = -7.358;
//    -7.358 + 0.4 is clamped to -6, then -5.6, ..., -0.4: 6 + 0.4 x (14 +
//    ... + 1) = 48 dots, the top after the 15th move, sub-step 17: watch
//    line 107 at 624.2.
//  - Level 1, G 1.0 (g 1): y + 1 lands at once, at 672 again, in every
//    sub-step; it takes off in sub-step 2. s0 = (-1 - sqrt(513)) x 0.5 =
//    -11.82; -10.82 is clamped to -6, then -5, ..., -1: 21 dots, top 651
//    after sub-step 7 (line 97).
//  - Level 4, G 0.4 (g 0.025): 0.025 x 9 x 10 / 2 = 1.125 lands it in
//    sub-step 9 at 672.125; it takes off in sub-step 10. s0 = (-0.025 -
//    sqrt(0.025 x 512.025)) x 0.5 = -1.8013979, upward for k = 1 .. 72:
//    72 s0 + 0.025 x 72 x 73 / 2 = -64.0007, top 608.1243 after sub-step 81.
//    The watch sees sub-step 80 (line 110), one move of 0.0014 before it.
// (A command that cannot take off within 4 frames gives up: a character
// counted in the air at every flows pass never rises.)
TEST_F(StandRideTest, AComputerCharacterJumpsItsHeightAtEverySpeedLevel)
{
    const struct {
        const char* szStage;
        double dTop;
        int nTopLine;
        double dTolerance;
    } kCases[] = {
        {"RuleLeap1", 672.2 - 48, 107, 1e-9},
        {"RuleLeap1Heavy", 672.0 - 21, 97, 1e-9},
        {"RuleLeap4", 672.125 - 64.0007, 110, 0.002},
    };
    for (const auto& c : kCases) {
        const std::vector<tWatch> v = Play(c.szStage, "", 200);
        const std::vector<double> vY = CharaY(v, CharaAt(v, 640.5));
        ASSERT_EQ(vY.size(), 200u) << c.szStage;
        EXPECT_EQ(vY[kFirstPlayFrame], 672.0) << c.szStage;
        EXPECT_NEAR(TopY(vY, kFirstPlayFrame, 200), c.dTop, c.dTolerance) << c.szStage;
        EXPECT_NEAR(vY[size_t(c.nTopLine)], c.dTop, c.dTolerance) << c.szStage;
    }
}

// The Frog of "Trial: Leap" (column 11, x 680.5) sits for a second, then
// leaps 5 half blocks while walking on: at level 10 (g = 0.004), s0 =
// (-0.004 - sqrt(0.004 x 640.004)) x 0.5 = -0.8020025, upward for k = 1 ..
// 200, a rise of 200 s0 + 0.004 x 200 x 201 / 2 = 80.0005 dots. Its wait
// ends in frame 150; standing, it lands every 22 sub-steps or so and takes
// off in the flows pass after a landing, within 3 frames. Standing, its y is
// 712 and the fraction it sank in (less than a dot), so its top lies within
// [632, 633) less 0.0005; the watch sees within 5 moves of it, each at most
// 0.02 dot.
TEST_F(StandRideTest, TheFrogOfTheCourseLeaps)
{
    const std::vector<tWatch> v = Play("c01-2", "", 300);
    const std::vector<double> vY = CharaY(v, CharaAt(v, 680.5));
    ASSERT_EQ(vY.size(), 300u);
    EXPECT_EQ(vY[kFirstPlayFrame], 712.0);
    int nLaunch = 150;
    while (nLaunch + 1 < 300 && vY[size_t(nLaunch) + 1] >= vY[size_t(nLaunch)]) ++nLaunch;
    EXPECT_LE(nLaunch, 153);
    const double dTop = TopY(vY, 150, 230);
    EXPECT_GE(dTop, 632.0 - 0.0005);
    EXPECT_LT(dTop, 633.0 - 0.0005 + 0.1);
}

// The hero (24 dots high) at y 648, its feet on the last dot above a lift at
// row 11 (y 672), sinks at g = 0.004 a sub-step (level 10) until its box
// overlaps the lift: 0.004 x 22 x 23 / 2 = 1.012 >= 1 in sub-step 22, in
// frame 92; there it boards the lift, back at y 648. Z (jump, held) goes down
// 5, 50 or 300 frames later. Riding, the jump starts in the frame's last
// sub-step at 1.02 times the speed: h = 7 half blocks = 112,
// s0 = (-0.004 - sqrt(0.004 x 896.004)) x 0.5 x (0.99 - 0.4 x 0.025)
// x 1.0199999809 = -0.9481946, upward for k = 1 .. 237: a rise of
// 237 s0 + 0.004 x 237 x 238 / 2 = 111.910. The top comes after move 237,
// in sub-step 6 of the 24th frame after the press; the watch sees it 4 moves
// later (0.0038 + 0.0078 + 0.0118 + 0.0158 = 0.039 lower): 648 - 111.871.
// Riding counts as standing however long the ride lasts, on a still lift and
// on one that glides sideways alike.
TEST_F(StandRideTest, TheHeroJumpsOffALiftAtAnyTime)
{
    constexpr int kBoard = 92;
    for (const char* szStage : {"RuleLiftStill", "RuleLiftMoving"}) {
        for (int nAfter : {5, 50, 300}) {
            SCOPED_TRACE(std::string(szStage) + ", " + std::to_string(nAfter) + " frames after boarding");
            const int nPress = kBoard + nAfter;
            const std::string strKeys = std::to_string(nPress) + "-" + std::to_string(nPress + 60) + " Z\n";
            const std::vector<tWatch> v = Play(szStage, strKeys, nPress + 100);
            ASSERT_EQ(v.size(), size_t(nPress + 100));
            std::vector<double> vY;
            for (const tWatch& fr : v) vY.push_back(fr.dHeroY);
            EXPECT_EQ(vY[kFirstPlayFrame], 648.0);
            EXPECT_GT(vY[kBoard], 648.0); // still sinking onto the lift
            EXPECT_EQ(vY[kBoard + 1], 648.0);
            EXPECT_EQ(vY[size_t(nPress)], 648.0);
            int nTop = 0;
            EXPECT_NEAR(TopY(vY, nPress, nPress + 100, &nTop), 648.0 - 111.871, 0.001);
            EXPECT_EQ(nTop, nPress + 25);
        }
    }
}

// The hero starts on the first of six blocks (columns 1 to 6) that each give
// a coin (10 points) to the hero standing on it, and walks right over them
// (frames 90 to 239) onto the ground past the row. The first landing gives a
// coin and a second of cooldown; stepping onto the next block (a landing cell
// other than the previous sub-step's) ends the cooldown and the next landing
// there gives its coin: 6 coins, 60 points.
TEST_F(StandRideTest, EveryBlockOfARowGivesItsCoin)
{
    std::string strJson;
    const std::vector<tWatch> v = Play("RuleCoinRow", "90-239 RIGHT\n", 300, &strJson);
    EXPECT_EQ(JsonField(strJson, "score"), "60") << strJson;
    const double dHeroX = std::stod(JsonField(JsonField(strJson, "hero"), "x"));
    EXPECT_GE(dHeroX, (7 + 10) * 32); // past the row
}

// A character standing still lands again and again: gravity each sub-step,
// the bottom-edge check, and a landing puts the bottom back on the last dot
// above the block, keeping the fraction by which it sank in. At level 1
// (g = 0.4), from a bottom fraction of 0: 0.4 (in the air), 1.2 (lands at
// 0.2); 0.6, 1.4 (0.4); 0.8, 1.6 (0.6); then 0.6 + 0.4, which is 1.0 in
// decimals but falls just short of the dot in doubles (0.4 is not exact):
// 1.0- (in the air), 1.8 (0.8), 1.2 (0.2), and round again. Landings come in
// sub-steps 2, 4, 6, 8, 9 and then 4 in every 7 (the decimals' cycle, 2 2 2 1,
// also lands 4 times in 7, and 77 times below). Each starts the landing flow,
// whose command runs in the next flows pass (one sub-step later) and adds 1
// to the score. Sub-steps 1 .. 135 (frames 90 .. 224): 5 + 18 x 4 = 77
// landings, all counted by frame 226.
TEST_F(StandRideTest, AStandingCharacterLandsFourTimesInSevenSubSteps)
{
    std::string strJson;
    const std::vector<tWatch> v = Play("RuleLanding", "", 226, &strJson);
    EXPECT_EQ(JsonField(strJson, "score"), "77") << strJson;
    // It stays within the last dot above the ground (the watch rounds to
    // the thousandth: 1.0- reads 673.000).
    const std::vector<double> vY = CharaY(v, CharaAt(v, 640.5));
    ASSERT_EQ(vY.size(), 226u);
    for (size_t f = kFirstPlayFrame; f < vY.size(); ++f) {
        EXPECT_GE(vY[f], 672.0) << f;
        EXPECT_LE(vY[f], 673.0) << f;
    }
}
