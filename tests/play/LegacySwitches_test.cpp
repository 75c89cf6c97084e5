// The switches of the system record that keep how projects saved by older
// versions play, each on the demo's stage made for it (tools/mkdemo/
// LegacyStages.cpp): the stage is played by the headless runner with the
// switch 0, as a project of this version has it, and with the switch 1, as
// loading an older project sets it, and each run must give the number the
// rule gives. Each stage shows its start caption until frame 90: play starts
// there, and the watch line of frame n holds the state after frame n - 1,
// so that frame 90 + k has seen k frames of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "WatchFile.h"
#include "project/PathTable.h"
#include "project/SystemData.h"
#include "support/Command.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;
using tw_test::JsonField;
using watch_test::ReadWatch;
using watch_test::tWatch;

namespace {

using tSwitch = int32_t cSystemData::*;

// The switches the stages show; every run sets all of them.
const tSwitch kSwitches[] = {
    &cSystemData::m_Legacy525, &cSystemData::m_Legacy695, &cSystemData::m_Legacy721, &cSystemData::m_Legacy728,
    &cSystemData::m_Legacy733, &cSystemData::m_Legacy744, &cSystemData::m_Legacy773, &cSystemData::m_Legacy782,
    &cSystemData::m_Legacy783, &cSystemData::m_Legacy818B,
};

struct tRun {
    std::string strJson;
    std::vector<tWatch> vWatch;
};

// What a row measures in a run.
using tMeasure = std::function<double(const tRun&)>;

double Score(const tRun& r) { return std::stod(JsonField(r.strJson, "score")); }

// How far the stage's one character has moved in x by watch line nLine
// since play began.
tMeasure CharaMovedBy(int nLine)
{
    return [nLine](const tRun& r) {
        const std::vector<tWatch>& v = r.vWatch;
        if (v.size() <= size_t(nLine) || v[90].vCharas.empty() || v[nLine].vCharas.empty()) return -1e9;
        return v[nLine].vCharas[0].x - v[90].vCharas[0].x;
    };
}

// The first watch line on which the stage's one character has 1 HP.
double FirstLineAtOneHp(const tRun& r)
{
    for (size_t f = 0; f < r.vWatch.size(); ++f)
        if (!r.vWatch[f].vCharas.empty() && r.vWatch[f].vCharas[0].nHp == 1) return double(f);
    return -1;
}

// How far the hero moved in x in frame 100.
double HeroStepXAt100(const tRun& r)
{
    if (r.vWatch.size() < 102) return -1e9;
    return r.vWatch[101].dHeroX - r.vWatch[100].dHeroX;
}

// How far the hero rose above where it stood at frame 100.
double HeroRiseFrom100(const tRun& r)
{
    if (r.vWatch.size() < 101) return -1e9;
    double dTop = r.vWatch[100].dHeroY;
    for (size_t f = 100; f < r.vWatch.size(); ++f) dTop = std::min(dTop, r.vWatch[f].dHeroY);
    return r.vWatch[100].dHeroY - dTop;
}

struct tRow {
    const char* szSwitch; // the switch, as the system record names it
    tSwitch pSwitch;
    const char* szStage;
    int nFrames;
    const char* szKeys;
    tMeasure fnMeasure;
    double dOff, dOn; // the measure with the switch 0 and 1
    double dTolerance;
    std::vector<tSwitch> base = {}; // other switches set to 1 in both runs
};

class LegacySwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_TRUE(m_folder.Exists("data/System.dat")) << strOut;
    }

    // The demo's system record with the given switches 1 and the others 0.
    void SetSwitches(const std::vector<tSwitch>& vOn)
    {
        cSystemData sys;
        ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        for (tSwitch p : kSwitches) sys.*p = 0;
        for (tSwitch p : vOn) sys.*p = 1;
        ASSERT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
    }

    // The row's stage with its switch 0 or 1, played from the start.
    tRun Play(const tRow& row, bool bOn)
    {
        std::vector<tSwitch> vOn(row.base);
        if (bOn) vOn.push_back(row.pSwitch);
        SetSwitches(vOn);
        m_folder.WriteFile("keys.txt", row.szKeys);
        const std::string strWatch = m_folder.Path() + "/watch.txt";
        tRun r;
        r.strJson = CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " --stage data\\\\stg4\\\\" +
                                  row.szStage + ".stg4 --keys " + m_folder.Path() + "/keys.txt --frames " +
                                  std::to_string(row.nFrames) + " --watch " + strWatch + " 2>/dev/null");
        r.vWatch = ReadWatch(strWatch);
        EXPECT_EQ(r.vWatch.size(), size_t(row.nFrames)) << r.strJson;
        EXPECT_EQ(r.vWatch.size() > 90 ? r.vWatch[90].nState : -1, 2) << "play begins at frame 90";
        return r;
    }

    tw_test::cTempGameFolder m_folder;
};

} // namespace

TEST_F(LegacySwitchesTest, EachSwitchKeepsTheOlderRuleOfItsStage)
{
    const tRow kRows[] = {
        // m_Legacy525, flow offers: at 2 sub-steps a frame the flow's condition
        // holds only at the frame's second offer. With 0 the first offer, which
        // failed, was the frame's one offer: it never starts. With 1 offers are
        // not limited: it starts at the second, once in each of the 60 frames.
        {"m_Legacy525", &cSystemData::m_Legacy525, "Legacy525", 150, "", Score, 0, 60, 0},
        // m_Legacy744, flow offers: at 4 sub-steps a frame the flow (+1, then 21
        // sub-steps) ends in mid-frame. With 0 the offers it had while running
        // do not count: it starts again at the next sub-step, every 21 of the
        // 240 sub-steps, 1 + 21k <= 240: 12 times. With 1 its offer while
        // running in the sub-step it ends was the frame's one offer: it starts
        // again at the next frame's first sub-step, every 24: 1 + 24k <= 240, 10.
        {"m_Legacy744", &cSystemData::m_Legacy744, "Legacy744", 150, "", Score, 12, 10, 0},
        // m_Legacy525 beside m_Legacy744 = 1: with 525 at 1 the frame's
        // one-offer limit of 744 is gone, so every 21 sub-steps again: 10, 12.
        {"m_Legacy525 (m_Legacy744 = 1)", &cSystemData::m_Legacy525, "Legacy744", 150, "", Score, 10, 12, 0,
         {&cSystemData::m_Legacy744}},
        // m_Legacy733, the area condition: the looker's picture top e is 32 dots
        // below the hero's T, its range above and below [e - 4, e + 36] starts at
        // T + 28. The hero's box, 24 high at the bottom of its 32-dot picture,
        // offset 8: [T + 8, T + 31] with 0 (a box that reaches the picture's
        // bottom keeps it), [T + 8, T + 31 - 8] with 1. In range in each of the
        // 60 frames with 0, never with 1.
        {"m_Legacy733", &cSystemData::m_Legacy733, "Legacy733", 150, "", Score, 60, 0, 0},
        // m_Legacy782, the area condition: the hero's box (16 wide, x 360.5 + 4k
        // after k frames) is drawn 8 dots to the left of it and 320 off the
        // screen's stage x, so its range is [40 + 4k, 55 + 4k]; the watcher's,
        // both sides with no length, [160, 192]. They first meet at k = 27
        // (55 + 108 >= 160), in frame 116: watch line 117 with 0, which draws
        // the hero's rectangle again for the test; with 1 the test reads the
        // rectangle of the last drawing, a frame behind: line 118.
        {"m_Legacy782", &cSystemData::m_Legacy782, "Legacy782", 120, "", FirstLineAtOneHp, 117, 118, 0},
        // m_Legacy818B, the hero's fly mode: Z sets fly mode 2 and 0 in one pass,
        // then jumps 2 half blocks. With 0 flying puts the hero in the air, so
        // the jump, which must start in the frame of the key at 1 sub-step a
        // frame, never does: it stays within the dot a standing hero sinks.
        // With 1 it jumps at s0 = (-0.4 - sqrt(0.4 x (0.4 + 8 x 32))) x 0.5 x
        // (0.99 - 0.4 x 0.025) = -5.158324 a sub-step, rising while s0 + 0.4k < 0,
        // k = 1..12: 12 x 5.158324 - 0.4 x 78 = 30.700.
        {"m_Legacy818B", &cSystemData::m_Legacy818B, "Legacy818B", 140, "100 Z\n", HeroRiseFrom100, 0, 30.700, 1},
        // m_Legacy695, movement timing: 1 dot a frame for -4 half blocks: the
        // time -64 / 1 is made 64 frames with 0, and is kept with 1, where a
        // command of no time runs one pass: 64 and 1 dots by line 159.
        {"m_Legacy695", &cSystemData::m_Legacy695, "Legacy695", 160, "", CharaMovedBy(159), 64, 1, 0},
        // m_Legacy728, the charge's angle: toward the hero on its left the step
        // is (-2, 0); turned by 60: with 0, a' = 60 + trunc(atan2(0, -2) + 180) =
        // 420 and vx = -2 cos 420 = -1; with 1, a' = 60 + trunc(atan2(-2, 0) +
        // 90) = 60 and vx = 2 cos 60 = +1. The target command takes the first
        // frame: 59 frames of charge by line 150.
        {"m_Legacy728", &cSystemData::m_Legacy728, "Legacy728", 151, "", CharaMovedBy(150), -59, 59, 1e-9},
        // m_Legacy773, straight movement: a move right at 1 dot a frame that
        // must not move in x: still with 0, 60 dots in 60 frames with 1.
        {"m_Legacy773", &cSystemData::m_Legacy773, "Legacy773", 151, "", CharaMovedBy(150), 0, 60, 0},
        // m_Legacy783, straight movement toward a point: 1 dot a frame to the
        // right; the mover (fixed direction) turns left in frame 61 of play. With
        // 0 a move toward a point keeps its way: 80 dots by line 170; with 1 it
        // turns back from frame 62: 61 - 19 = 42.
        {"m_Legacy783", &cSystemData::m_Legacy783, "Legacy783", 171, "", CharaMovedBy(170), 80, 42, 0},
        // m_Legacy721, the warp: 2 half blocks the way of UP+RIGHT held, for a
        // walking hero: diagonally with 0, 32 / sqrt(2) = 22.627 in x; with 1 a
        // walker warps only straight: 32.
        {"m_Legacy721", &cSystemData::m_Legacy721, "Legacy721", 102, "95-101 UP+RIGHT\n100 Z\n", HeroStepXAt100,
         32 / std::sqrt(2.0), 32, 1e-3},
    };
    for (const tRow& row : kRows) {
        SCOPED_TRACE(row.szSwitch);
        const tRun off = Play(row, false);
        EXPECT_NEAR(row.fnMeasure(off), row.dOff, row.dTolerance) << row.szSwitch << " = 0\n" << off.strJson;
        const tRun on = Play(row, true);
        EXPECT_NEAR(row.fnMeasure(on), row.dOn, row.dTolerance) << row.szSwitch << " = 1\n" << on.strJson;
    }
}
