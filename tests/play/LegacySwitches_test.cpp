// The switches of the system record that keep how projects saved by older
// versions play, one row each: the switch, the demo's stage made for it
// (tools/mkdemo/LegacyStages.cpp and LegacyPlayStages.cpp), what its rule
// changes there and the values with the switch 0 (a project of this version)
// and with it 1 (as loading an older project sets it), worked out from the
// rule. The stage is played by the headless runner, the demo's
// "data\System.dat" loaded, changed and saved again through the record's own
// class.
//
// A stage given at start fades in for 10 frames and shows its start caption
// for 80: play starts at frame 90, and the watch line of frame n holds the
// state after frame n - 1, so that frame 90 + k has seen k frames of play
// (the carried course starts from the title). At speed level 1 a frame is
// one sub-step, gravity g = 0.4 a sub-step and the speed limit 6 dots a
// sub-step; a landing moves an object up by (its bottom's dot & 31) + 1,
// keeping the fraction.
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
using watch_test::tObj;
using watch_test::tWatch;

namespace {

// One run: the runner's report and each frame's watch line.
struct tRun {
    std::string strJson;
    std::vector<tWatch> vWatch;
};

// What a row reads from a run, and how a failure names it.
struct tMeasure {
    std::string strWhat;
    std::function<double(const tRun&)> fnRead;
};

// A number of the runner's report; NAN when it is missing.
tMeasure Reported(const char* szKey)
{
    return {std::string("the report's ") + szKey, [szKey](const tRun& r) {
                const std::string str = JsonField(r.strJson, szKey);
                return str.empty() ? NAN : std::stod(str);
            }};
}
tMeasure Score() { return Reported("score"); }
tMeasure HeroHp() { return Reported("hp"); }

const tWatch* Line(const tRun& r, int nLine)
{
    return nLine >= 0 && size_t(nLine) < r.vWatch.size() ? &r.vWatch[size_t(nLine)] : nullptr;
}

tMeasure HeroY(int nLine)
{
    return {"the hero's y on line " + std::to_string(nLine), [nLine](const tRun& r) {
                const tWatch* w = Line(r, nLine);
                return w && w->bHero ? w->dHeroY : NAN;
            }};
}

// A value of the character of id nId (the placements count from 1) on a watch line.
tMeasure CharaValue(const char* szWhat, int nLine, int nId, double (*fnValue)(const tObj&))
{
    return {std::string(szWhat) + " of character " + std::to_string(nId) + " on line " + std::to_string(nLine),
            [nLine, nId, fnValue](const tRun& r) {
                if (const tWatch* w = Line(r, nLine))
                    for (const tObj& c : w->vCharas)
                        if (c.nId == nId) return fnValue(c);
                return double(NAN);
            }};
}
tMeasure CharaX(int nLine, int nId) { return CharaValue("x", nLine, nId, [](const tObj& c) { return c.x; }); }
tMeasure CharaY(int nLine, int nId) { return CharaValue("y", nLine, nId, [](const tObj& c) { return c.y; }); }
tMeasure CharaHp(int nLine, int nId)
{
    return CharaValue("HP", nLine, nId, [](const tObj& c) { return double(c.nHp); });
}

tMeasure Effects(int nLine)
{
    return {"the effect animations on line " + std::to_string(nLine), [nLine](const tRun& r) {
                const tWatch* w = Line(r, nLine);
                return w && w->nEffects >= 0 ? double(w->nEffects) : NAN;
            }};
}

// How far the stage's one character has moved in x by watch line nLine
// since play began.
tMeasure CharaMovedBy(int nLine)
{
    return {"the character's move in x by line " + std::to_string(nLine), [nLine](const tRun& r) {
                const tWatch *w0 = Line(r, 90), *w = Line(r, nLine);
                if (!w0 || !w || w0->vCharas.empty() || w->vCharas.empty()) return double(NAN);
                return w->vCharas[0].x - w0->vCharas[0].x;
            }};
}

// The first watch line on which the stage's one character has 1 HP.
tMeasure FirstLineAtOneHp()
{
    return {"the first line with the character at 1 HP", [](const tRun& r) {
                for (size_t f = 0; f < r.vWatch.size(); ++f)
                    if (!r.vWatch[f].vCharas.empty() && r.vWatch[f].vCharas[0].nHp == 1) return double(f);
                return double(NAN);
            }};
}

// How far the hero moved in x in frame 100.
tMeasure HeroStepXAt100()
{
    return {"the hero's step in x in frame 100", [](const tRun& r) {
                if (r.vWatch.size() < 102) return double(NAN);
                return r.vWatch[101].dHeroX - r.vWatch[100].dHeroX;
            }};
}

// How far the hero rose above where it stood at frame 100.
tMeasure HeroRiseFrom100()
{
    return {"the hero's rise from frame 100", [](const tRun& r) {
                if (r.vWatch.size() < 101) return double(NAN);
                double dTop = r.vWatch[100].dHeroY;
                for (size_t f = 100; f < r.vWatch.size(); ++f) dTop = std::min(dTop, r.vWatch[f].dHeroY);
                return r.vWatch[100].dHeroY - dTop;
            }};
}

struct tProbe {
    tMeasure measure;
    double dOff, dOn;          // with the switch 0 and 1
    double dTolerance = 1e-3;
};

struct tRow {
    const char* szSwitch; // the switch, as the system record names it
    int32_t cSystemData::*pSwitch;
    std::string strStart; // how the runner starts: "--stage FILE", or the title with "--choose FILE"
    const char* szKeys;
    int nFrames;
    std::vector<tProbe> vProbes;
    void (*fnProject)(cSystemData&) = nullptr; // further changes of the project, both runs alike
};

std::string Stage(const char* szName) { return std::string("--stage data\\\\stg4\\\\") + szName + ".stg4"; }

void Legacy744On(cSystemData& sys) { sys.m_Legacy744 = 1; }

// The carried course from the title's free stage: part 1 chosen, Z clears
// it in its first frames of play, X takes the hero's HP in part 2. The
// project clears carried item 13 (the maximum HP) after a miss.
const char kCarryStart[] = "--choose data\\\\stg4\\\\CompatCarry-1.stg4_834";
const char kCarryKeys[] = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n60 Z\n90 X\n";
void ClearCarriedMaxHp(cSystemData& sys) { sys.m_CarryClear.At(13) = 1; }

class LegacySwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_NE(strOut.find("mkdemo: wrote"), std::string::npos) << strOut;
        m_strSystem = m_folder.ReadFile("data/System.dat");
        // Loaded and saved unchanged, the record gives back the demo's bytes:
        // a run differs from the demo by the row's changes alone.
        ASSERT_EQ(m_demo.LoadFile(GetPath(PATH_SYSTEM)), 1);
        ASSERT_EQ(m_demo.SaveFile(GetPath(PATH_SYSTEM)), 1);
        ASSERT_EQ(m_folder.ReadFile("data/System.dat"), m_strSystem);
    }

    // The demo's system record with the row's further changes and its switch
    // set to nValue, played as the row says.
    tRun Play(const tRow& row, int32_t nValue, const std::string& strExtra = "")
    {
        m_folder.WriteFile("data/System.dat", m_strSystem);
        cSystemData sys;
        EXPECT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        if (row.fnProject) row.fnProject(sys);
        sys.*row.pSwitch = nValue;
        EXPECT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
        m_folder.WriteFile("keys.txt", row.szKeys);
        const std::string strWatch = m_folder.Path() + "/watch.txt";
        tRun run;
        run.strJson = CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " " + row.strStart +
                                    " --keys " + m_folder.Path() + "/keys.txt --frames " +
                                    std::to_string(row.nFrames) + " --watch " + strWatch + " " + strExtra +
                                    " 2>/dev/null");
        run.vWatch = ReadWatch(strWatch);
        EXPECT_EQ(run.vWatch.size(), size_t(row.nFrames)) << run.strJson;
        if (row.strStart.rfind("--stage ", 0) == 0) {
            EXPECT_EQ(run.vWatch.size() > 90 ? run.vWatch[90].nState : -1, 2) << "play begins at frame 90";
        }
        return run;
    }

    tw_test::cTempGameFolder m_folder;
    std::string m_strSystem;
    cSystemData m_demo; // the demo's system record
};

} // namespace

TEST_F(LegacySwitchesTest, EachSwitchKeepsTheOlderRuleOfItsStage)
{
    const tRow kRows[] = {
        // m_Legacy525, flow offers: at 2 sub-steps a frame the flow's condition
        // holds only at the frame's second offer. With 0 the first offer, which
        // failed, was the frame's one offer: it never starts. With 1 offers are
        // not limited: it starts at the second, once in each of the 60 frames.
        {"m_Legacy525", &cSystemData::m_Legacy525, Stage("Legacy525"), "", 150, {{Score(), 0, 60, 0}}},
        // m_Legacy744, flow offers: at 4 sub-steps a frame the flow (+1, then 21
        // sub-steps) ends in mid-frame. With 0 the offers it had while running
        // do not count: it starts again at the next sub-step, every 21 of the
        // 240 sub-steps, 1 + 21k <= 240: 12 times. With 1 its offer while
        // running in the sub-step it ends was the frame's one offer: it starts
        // again at the next frame's first sub-step, every 24: 1 + 24k <= 240, 10.
        {"m_Legacy744", &cSystemData::m_Legacy744, Stage("Legacy744"), "", 150, {{Score(), 12, 10, 0}}},
        // m_Legacy525 beside m_Legacy744 = 1: with 525 at 1 the frame's
        // one-offer limit of 744 is gone, so every 21 sub-steps again: 10, 12.
        {"m_Legacy525 (m_Legacy744 = 1)",
         &cSystemData::m_Legacy525,
         Stage("Legacy744"),
         "",
         150,
         {{Score(), 10, 12, 0}},
         Legacy744On},
        // m_Legacy733, the area condition: the looker's picture top e is 32 dots
        // below the hero's T, its range above and below [e - 4, e + 36] starts at
        // T + 28. The hero's box, 24 high at the bottom of its 32-dot picture,
        // offset 8: [T + 8, T + 31] with 0 (a box that reaches the picture's
        // bottom keeps it), [T + 8, T + 31 - 8] with 1. In range in each of the
        // 60 frames with 0, never with 1.
        {"m_Legacy733", &cSystemData::m_Legacy733, Stage("Legacy733"), "", 150, {{Score(), 60, 0, 0}}},
        // m_Legacy782, the area condition: the hero's box (16 wide, x 360.5 + 4k
        // after k frames) is drawn 8 dots to the left of it and 320 off the
        // screen's stage x, so its range is [40 + 4k, 55 + 4k]; the watcher's,
        // both sides with no length, [160, 192]. They first meet at k = 27
        // (55 + 108 >= 160), in frame 116: watch line 117 with 0, which draws
        // the hero's rectangle again for the test; with 1 the test reads the
        // rectangle of the last drawing, a frame behind: line 118.
        {"m_Legacy782", &cSystemData::m_Legacy782, Stage("Legacy782"), "", 120, {{FirstLineAtOneHp(), 117, 118, 0}}},
        // m_Legacy818B, the hero's fly mode: Z sets fly mode 2 and 0 in one pass,
        // then jumps 2 half blocks. With 0 flying puts the hero in the air, so
        // the jump, which must start in the frame of the key at 1 sub-step a
        // frame, never does: it stays within the dot a standing hero sinks.
        // With 1 it jumps at s0 = (-0.4 - sqrt(0.4 x (0.4 + 8 x 32))) x 0.5 x
        // (0.99 - 0.4 x 0.025) = -5.158324 a sub-step, rising while s0 + 0.4k < 0,
        // k = 1..12: 12 x 5.158324 - 0.4 x 78 = 30.700.
        {"m_Legacy818B",
         &cSystemData::m_Legacy818B,
         Stage("Legacy818B"),
         "100 Z\n",
         140,
         {{HeroRiseFrom100(), 0, 30.700, 1}}},
        // m_Legacy695, movement timing: 1 dot a frame for -4 half blocks: the
        // time -64 / 1 is made 64 frames with 0, and is kept with 1, where a
        // command of no time runs one pass: 64 and 1 dots by line 159.
        {"m_Legacy695", &cSystemData::m_Legacy695, Stage("Legacy695"), "", 160, {{CharaMovedBy(159), 64, 1, 0}}},
        // m_Legacy728, the charge's angle: toward the hero on its left the step
        // is (-2, 0); turned by 60: with 0, a' = 60 + trunc(atan2(0, -2) + 180) =
        // 420 and vx = -2 cos 420 = -1; with 1, a' = 60 + trunc(atan2(-2, 0) +
        // 90) = 60 and vx = 2 cos 60 = +1. The target command takes the first
        // frame: 59 frames of charge by line 150.
        {"m_Legacy728", &cSystemData::m_Legacy728, Stage("Legacy728"), "", 151, {{CharaMovedBy(150), -59, 59, 1e-9}}},
        // m_Legacy773, straight movement: a move right at 1 dot a frame that
        // must not move in x: still with 0, 60 dots in 60 frames with 1.
        {"m_Legacy773", &cSystemData::m_Legacy773, Stage("Legacy773"), "", 151, {{CharaMovedBy(150), 0, 60, 0}}},
        // m_Legacy783, straight movement toward a point: 1 dot a frame to the
        // right; the mover (fixed direction) turns left in frame 61 of play. With
        // 0 a move toward a point keeps its way: 80 dots by line 170; with 1 it
        // turns back from frame 62: 61 - 19 = 42.
        {"m_Legacy783", &cSystemData::m_Legacy783, Stage("Legacy783"), "", 171, {{CharaMovedBy(170), 80, 42, 0}}},
        // m_Legacy721, the warp: 2 half blocks the way of UP+RIGHT held, for a
        // walking hero: diagonally with 0, 32 / sqrt(2) = 22.627 in x; with 1 a
        // walker warps only straight: 32.
        {"m_Legacy721",
         &cSystemData::m_Legacy721,
         Stage("Legacy721"),
         "95-101 UP+RIGHT\n100 Z\n",
         102,
         {{HeroStepXAt100(), 32 / std::sqrt(2.0), 32, 1e-3}}},
        // m_Legacy697, stage set-up, trigger 21: with 0 the appearance step
        // comes first and only the counter that has appeared counts (1); with
        // 1 both counters' flows run (2). The stage score is 0 before them.
        {"m_Legacy697", &cSystemData::m_Legacy697, Stage("CompatStartTrigger"), "", 92, {{Score(), 1, 2}}},
        // m_Legacy768, placement of a formation: members 1, 2, 3 stand at x0,
        // x0 + 32, x0 + 64 (x0 = 448 + 8 + 0.5, 16 wide) and fly 2 dots a pass toward their
        // placement position, for trunc(distance / 2) passes. With 0 each one's
        // position carries its offset: distance 0, no move. With 1 all share
        // member 1's: member k flies 32 (k - 1) dots in 16 (k - 1) passes, and
        // after the 32nd pass (frame 121) all three are at x0.
        {"m_Legacy768",
         &cSystemData::m_Legacy768,
         Stage("CompatFormationHome"),
         "",
         123,
         {{CharaX(122, 1), 456.5, 456.5}, {CharaX(122, 2), 488.5, 456.5}, {CharaX(122, 3), 520.5, 456.5}}},
        // m_Legacy827, stage set-up on a retry: Z in part 1 raises the hero's
        // maximum HP to 7 and carries it into part 2 (7 HP there); X there
        // takes its HP, and the miss drops the carried maximum (the project's
        // clear switch of item 13). With 0 the retry gives the hero's placement
        // back the definition as loaded (3 HP); with 1 the placement keeps the
        // maximum that part 2 restored into it (7 HP).
        {"m_Legacy827", &cSystemData::m_Legacy827, kCarryStart, kCarryKeys, 170, {{HeroHp(), 3, 7}}, ClearCarriedMaxHp},
        // m_Legacy793, the end of a floor effect: on the 100 % speed floor the
        // effect ends in every sub-step. The hero lands at 680.2 in frame 91
        // (680.4, then + 0.8), and the new floor under it ends an effect at
        // once: vy becomes 7 (0: vy was 0, the floor solid 4 dots below) or
        // 0 + 1 (1). Frame 92: 0 leaves 7, + g, limited to 6: 686.2, lands by
        // (709 & 31) + 1 = 6 to 680.2; 1 makes it 2, + g: 682.6, lands by 2
        // to 680.6.
        {"m_Legacy793", &cSystemData::m_Legacy793, Stage("CompatFloorEnd"), "", 94, {{HeroY(93), 680.2, 680.6}}},
        // m_Legacy677, the bottom edge while rising: the jumper (48 high) lands
        // at 656.2 in frame 91 and jumps in frame 92, rising 6, 5.6, 5.2, 4.8,
        // 4.4, 4.0, 3.6 (the limit, then + g each); the brick appears in frame
        // 95, with its head above it and its feet below. In frame 98 the feet
        // (622.6 + 47 = 669.6) enter the brick: 1 lands it on it, up by
        // (669 & 31) + 1 = 30 to 592.6; 0 lets it rise on, and the re-check of
        // its sides finds the brick at its right edge (dot 671): x goes back by
        // (671 & 31) + 1 = 32.
        {"m_Legacy677",
         &cSystemData::m_Legacy677,
         Stage("CompatRiseInBlock"),
         "",
         100,
         {{CharaY(99, 1), 622.6, 592.6}, {CharaX(99, 1), 608.5, 640.5}}},
        // m_Legacy763A, body hits: both hit each other in frame 90. The slime's
        // two damage flows each count: one always (10), one only while the
        // mushroom that hit it still has HP (1). With 0 its triggers fire after
        // both hits, the mushroom at 0 HP (10); with 1 at once (11).
        {"m_Legacy763A", &cSystemData::m_Legacy763A, Stage("CompatBodyTriggers"), "", 92, {{Score(), 10, 11}}},
        // m_Legacy763B, a shot without power, impact or item: the orb flies
        // from x 448, 4 dots a frame, its 16-dot box meeting the target's shot
        // range (30 dots centred in its cell, from x 513) in frame 102. With 0
        // the hit applies and its sparkle (8 cells of a tenth, 48 frames)
        // runs; with 1 it does not. Either way no invincibility: the powered
        // shot fired 12 frames later takes 1 of the target's 3 HP.
        {"m_Legacy763B",
         &cSystemData::m_Legacy763B,
         Stage("CompatBlankShot"),
         "",
         141,
         {{Effects(102), 0, 0}, {Effects(103), 1, 0}, {Effects(140), 1, 0}, {CharaHp(140, 2), 2, 2}}},
        // m_Legacy808, a block character above: the bat's impact 1, straight
        // up, knocks the slime up at (sqrt(1 + 128) - 1) / 2 = 5.179 a sub-step
        // (frame 90). Frame 91: from 672.4 up into the lift, put back at its
        // bottom + 1, 672, vy 0; 0 also ends the knock-back. Frame 92: 0 falls
        // by g to 672.4; 1 keeps it, decayed by 1, and adds the change, 1 dot
        // down: 673, lands to 672.
        {"m_Legacy808", &cSystemData::m_Legacy808, Stage("CompatKnockCeiling"), "", 94, {{CharaY(93, 1), 672.4, 672}}},
        // m_Legacy818A, the nudge out of the map: the slime, placed with its
        // feet 3 dots inside the still lift, lands on it in frame 90 (its top
        // to 637 - 32 = 605), its head in the brick above. With 0 the landing's move up is nudged back down
        // 15 times 0.1 (the brick still overlaps): 606.5; with 1 no pushed
        // flag is set (the lift does not move): 605. Then the side re-check
        // moves it off the lift by (671 & 31) + 1 = 32.
        {"m_Legacy818A",
         &cSystemData::m_Legacy818A,
         Stage("CompatNudge"),
         "",
         92,
         {{CharaY(91, 1), 606.5, 605}, {CharaX(91, 1), 608.5, 608.5}}},
    };
    // The demo has every switch 0: a run differs from it by its row alone.
    for (const tRow& row : kRows) ASSERT_EQ(m_demo.*row.pSwitch, 0) << row.szSwitch;
    for (const tRow& row : kRows) {
        SCOPED_TRACE(row.szSwitch);
        const tRun off = Play(row, 0), on = Play(row, 1);
        for (const tProbe& p : row.vProbes) {
            SCOPED_TRACE(p.measure.strWhat);
            EXPECT_NEAR(p.measure.fnRead(off), p.dOff, p.dTolerance) << row.szSwitch << " = 0\n" << off.strJson;
            EXPECT_NEAR(p.measure.fnRead(on), p.dOn, p.dTolerance) << row.szSwitch << " = 1\n" << on.strJson;
        }
    }
}

// m_Legacy827 and replays: the set-up of a replay's restart takes the stage,
// the hero's placement with it, from the replay and never gives the placement
// back the hero definition, whatever the switch. The play recorded is the
// retry of the carried course: its stage's hero has 3 HP, and its progress
// at the retry no longer carries the maximum HP of 7. Played back, the replay
// ends and starts again, and the hero has 3 HP with the switch 0 as with 1.
TEST_F(LegacySwitchesTest, AReplaysRestartKeepsItsOwnHeroWhateverTheSwitch)
{
    const char kFile[] = "user_data\\\\rpl4\\\\carry.rpl4_834";
    const tRow record = {"m_Legacy827", &cSystemData::m_Legacy827, kCarryStart, kCarryKeys, 175, {}, ClearCarriedMaxHp};
    Play(record, 0, std::string("--record ") + kFile);
    ASSERT_TRUE(m_folder.Exists("user_data/rpl4/carry.rpl4_834"));
    const tRow replay = {"m_Legacy827", &cSystemData::m_Legacy827, std::string("--replay ") + kFile, "", 160, {}};
    for (int32_t nValue : {0, 1}) {
        SCOPED_TRACE(nValue);
        const tRun run = Play(replay, nValue);
        // Played, then back in the ready state of its restart.
        size_t nPlayed = 0;
        while (nPlayed < run.vWatch.size() && run.vWatch[nPlayed].nState != 2) ++nPlayed;
        ASSERT_LT(nPlayed, run.vWatch.size()) << run.strJson;
        EXPECT_EQ(run.vWatch.back().nState, 1) << run.strJson;
        EXPECT_EQ(JsonField(run.strJson, "hp"), "3") << run.strJson;
    }
}
