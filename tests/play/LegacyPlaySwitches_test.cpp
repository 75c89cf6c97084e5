// The compatibility switches of the system record that stage set-up, the
// play frame, block collision and object contacts read, each played on a
// stage of the demo made for it (tools/mkdemo/LegacyPlayStages.cpp) by the
// headless runner, once with the switch 0 (a project of this version) and
// once with it 1 (a project saved before it), the demo's "data\System.dat"
// loaded, changed and saved again through the record's own class.
//
// A stage given at start fades in for 10 frames and shows its start caption
// for 80: play starts at frame 90, and the watch line of frame n holds the
// state after frame n - 1 (the carried course starts from the title). At
// speed level 1 a frame is one sub-step, gravity g = 0.4 a sub-step and the
// speed limit 6 dots a sub-step; a landing moves an object up by (its
// bottom's dot & 31) + 1, keeping the fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WatchFile.h"
#include "project/PathTable.h"
#include "project/SystemData.h"
#include "support/Command.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;
using tw_test::JsonField;
using watch_test::tWatch;

namespace {

// What a row reads: from the runner's report at the end of the run, or from
// the watch line of a frame.
enum eWhat { kScore, kHeroHp, kHeroY, kCharaX, kCharaY, kCharaHp, kEffects };

struct tProbe {
    eWhat eKind;
    int nFrame; // watch line; unused for the report's values
    int nId;    // the character's id (the hero is 0, the placements count from 1)
    double dOff, dOn;
};

struct tRow {
    const char* szSwitch;
    int32_t cSystemData::*pSwitch;
    std::string strStart; // how the runner starts: "--stage FILE", or the title with "--choose FILE"
    const char* szKeys;
    int nFrames;
    std::vector<tProbe> vProbes;
    void (*fnProject)(cSystemData&) = nullptr; // further changes of the project, both runs alike
};

// The carried course from the title's free stage: part 1 chosen, Z clears
// it in its first frames of play, X takes the hero's HP in part 2. The
// project clears carried item 13 (the maximum HP) after a miss.
const char kCarryStart[] = "--choose data\\\\stg4\\\\CompatCarry-1.stg4_834";
const char kCarryKeys[] = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n60 Z\n90 X\n";
void ClearCarriedMaxHp(cSystemData& sys) { sys.m_CarryClear.At(13) = 1; }

std::string Stage(const char* szName) { return std::string("--stage data\\\\stg4\\\\") + szName + ".stg4"; }

// The number that follows szWord on a watch line; NAN when the word is missing.
double WatchValue(const std::string& strLine, const char* szWord)
{
    std::istringstream in(strLine);
    std::string strTok;
    while (in >> strTok)
        if (strTok == szWord && in >> strTok) return std::stod(strTok);
    return NAN;
}

class LegacyPlaySwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_NE(strOut.find("mkdemo: wrote"), std::string::npos) << strOut;
        m_strSystem = m_folder.ReadFile("data/System.dat");
        // Loaded and saved unchanged, the record gives back the demo's bytes:
        // a run differs from the demo by the switch alone.
        cSystemData sys;
        ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        ASSERT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
        ASSERT_EQ(m_folder.ReadFile("data/System.dat"), m_strSystem);
    }

    // One run: the runner's report, and each frame's watch line as read and as it stands.
    struct tRun {
        std::string strJson;
        std::vector<tWatch> vFrames;
        std::vector<std::string> vLines;
    };

    // The demo's system record with the switch set to nValue (and the row's
    // further changes), played as the row says.
    tRun Play(const tRow& row, int32_t nValue, const std::string& strExtra = "")
    {
        m_folder.WriteFile("data/System.dat", m_strSystem);
        cSystemData sys;
        EXPECT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        sys.*row.pSwitch = nValue;
        if (row.fnProject) row.fnProject(sys);
        EXPECT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
        m_folder.WriteFile("keys.txt", row.szKeys);
        const std::string strWatch = m_folder.Path() + "/watch.txt";
        tRun run;
        run.strJson = CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " " + row.strStart +
                                    " --keys " + m_folder.Path() + "/keys.txt --frames " +
                                    std::to_string(row.nFrames) + " --watch " + strWatch + " " + strExtra +
                                    " 2>/dev/null");
        run.vFrames = watch_test::ReadWatch(strWatch);
        std::ifstream f(strWatch);
        for (std::string strLine; std::getline(f, strLine);) run.vLines.push_back(strLine);
        EXPECT_EQ(run.vFrames.size(), size_t(row.nFrames)) << run.strJson;
        m_folder.WriteFile("data/System.dat", m_strSystem);
        return run;
    }

    static double Read(const tProbe& p, const tRun& run)
    {
        switch (p.eKind) {
        case kScore: return std::stod("0" + JsonField(run.strJson, "score"));
        case kHeroHp: return std::stod("0" + JsonField(run.strJson, "hp"));
        default: break;
        }
        if (p.nFrame < 0 || size_t(p.nFrame) >= run.vFrames.size()) return NAN;
        if (p.eKind == kEffects) return WatchValue(run.vLines[size_t(p.nFrame)], "effects");
        const tWatch& w = run.vFrames[size_t(p.nFrame)];
        if (p.eKind == kHeroY) return w.bHero ? w.dHeroY : NAN;
        for (const watch_test::tObj& c : w.vCharas)
            if (c.nId == p.nId) return p.eKind == kCharaX ? c.x : p.eKind == kCharaY ? c.y : c.nHp;
        return NAN;
    }

    tw_test::cTempGameFolder m_folder;
    std::string m_strSystem;
};

} // namespace

// Each row: the switch, its stage, what the switch changes there and the
// values with the switch 0 and with it 1, worked out from the rule.
TEST_F(LegacyPlaySwitchesTest, EachSwitchKeepsTheOlderRuleOnItsStage)
{
    const tRow kRows[] = {
        // m_Legacy697, stage set-up, trigger 21: with 0 the appearance step
        // comes first and only the counter that has appeared counts (1); with
        // 1 both counters' flows run (2). The stage score is 0 before them.
        {"m_Legacy697", &cSystemData::m_Legacy697, Stage("CompatStartTrigger"), "", 92, {{kScore, -1, 0, 1, 2}}},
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
         {{kCharaX, 122, 1, 456.5, 456.5}, {kCharaX, 122, 2, 488.5, 456.5}, {kCharaX, 122, 3, 520.5, 456.5}}},
        // m_Legacy827, stage set-up on a retry: Z in part 1 raises the hero's
        // maximum HP to 7 and carries it into part 2 (7 HP there); X there
        // takes its HP, and the miss drops the carried maximum (the project's
        // clear switch of item 13). With 0 the retry gives the hero's placement
        // back the definition as loaded (3 HP); with 1 the placement keeps the
        // maximum that part 2 restored into it (7 HP).
        {"m_Legacy827",
         &cSystemData::m_Legacy827,
         kCarryStart,
         kCarryKeys,
         170,
         {{kHeroHp, -1, 0, 3, 7}},
         ClearCarriedMaxHp},
        // m_Legacy793, the end of a floor effect: on the 100 % speed floor the
        // effect ends in every sub-step. The hero lands at 680.2 in frame 91
        // (680.4, then + 0.8), and the new floor under it ends an effect at
        // once: vy becomes 7 (0: vy was 0, the floor solid 4 dots below) or
        // 0 + 1 (1). Frame 92: 0 leaves 7, + g, limited to 6: 686.2, lands by
        // (709 & 31) + 1 = 6 to 680.2; 1 makes it 2, + g: 682.6, lands by 2
        // to 680.6.
        {"m_Legacy793", &cSystemData::m_Legacy793, Stage("CompatFloorEnd"), "", 94, {{kHeroY, 93, 0, 680.2, 680.6}}},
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
         {{kCharaY, 99, 1, 622.6, 592.6}, {kCharaX, 99, 1, 608.5, 640.5}}},
        // m_Legacy763A, body hits: both hit each other in frame 90. The slime's
        // two damage flows each count: one always (10), one only while the
        // mushroom that hit it still has HP (1). With 0 its triggers fire after
        // both hits, the mushroom at 0 HP (10); with 1 at once (11).
        {"m_Legacy763A", &cSystemData::m_Legacy763A, Stage("CompatBodyTriggers"), "", 92, {{kScore, -1, 0, 10, 11}}},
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
         {{kEffects, 102, 0, 0, 0}, {kEffects, 103, 0, 1, 0}, {kEffects, 140, 0, 1, 0}, {kCharaHp, 140, 2, 2, 2}}},
        // m_Legacy808, a block character above: the bat's impact 1, straight
        // up, knocks the slime up at (sqrt(1 + 128) - 1) / 2 = 5.179 a sub-step
        // (frame 90). Frame 91: from 672.4 up into the lift, put back at its
        // bottom + 1, 672, vy 0; 0 also ends the knock-back. Frame 92: 0 falls
        // by g to 672.4; 1 keeps it, decayed by 1, and adds the change, 1 dot
        // down: 673, lands to 672.
        {"m_Legacy808", &cSystemData::m_Legacy808, Stage("CompatKnockCeiling"), "", 94, {{kCharaY, 93, 1, 672.4, 672}}},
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
         {{kCharaY, 91, 1, 606.5, 605}, {kCharaX, 91, 1, 608.5, 608.5}}},
    };
    for (const tRow& row : kRows) {
        SCOPED_TRACE(row.szSwitch);
        const tRun off = Play(row, 0), on = Play(row, 1);
        for (const tProbe& p : row.vProbes) {
            SCOPED_TRACE("frame " + std::to_string(p.nFrame) + ", id " + std::to_string(p.nId));
            EXPECT_NEAR(Read(p, off), p.dOff, 1e-3) << off.strJson;
            EXPECT_NEAR(Read(p, on), p.dOn, 1e-3) << on.strJson;
        }
    }
}

// m_Legacy827 and replays: the set-up of a replay's restart takes the stage,
// the hero's placement with it, from the replay and never gives the placement
// back the hero definition, whatever the switch. The play recorded is the
// retry of the carried course: its stage's hero has 3 HP, and its progress
// at the retry no longer carries the maximum HP of 7. Played back, the replay
// ends and starts again, and the hero has 3 HP with the switch 0 as with 1.
TEST_F(LegacyPlaySwitchesTest, AReplaysRestartKeepsItsOwnHeroWhateverTheSwitch)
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
        while (nPlayed < run.vFrames.size() && run.vFrames[nPlayed].nState != 2) ++nPlayed;
        ASSERT_LT(nPlayed, run.vFrames.size()) << run.strJson;
        EXPECT_EQ(run.vFrames.back().nState, 1) << run.strJson;
        EXPECT_EQ(JsonField(run.strJson, "hp"), "3") << run.strJson;
    }
}
