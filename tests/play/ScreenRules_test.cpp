// Rules on the demo's screen rule stages (tools/mkdemo/ScreenRuleStages.cpp),
// played by the headless runner as stages given at start: the death display
// and hits credited to a summoner or a shooter. Every stage fades in for 10
// frames and shows its start caption for 80: play starts at frame 90, the
// watch line of frame n holds the state after frame n - 1, and the play
// screen is drawn once in every frame from frame 0. The speed level is 10:
// 10 sub-steps a frame, a wait of t tenths lasts t x 6 x 10 passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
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

class ScreenRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_TRUE(m_folder.Exists("data/System.dat")) << strOut;
    }

    // The demo's system record with fnChange applied.
    void ChangeSystem(const std::function<void(cSystemData&)>& fnChange)
    {
        cSystemData sys;
        ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        fnChange(sys);
        ASSERT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
    }

    // The stage data\stg4\<szStage>.stg4 for nFrames; the runner's report. With
    // pWatch, the watch file's lines.
    std::string Play(const char* szStage, int nFrames, std::vector<tWatch>* pWatch = nullptr)
    {
        std::string strExtra;
        const std::string strWatch = m_folder.Path() + "/watch.txt";
        if (pWatch) strExtra += " --watch " + strWatch;
        const std::string strJson =
            CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " --stage data\\\\stg4\\\\" + szStage +
                          ".stg4 --frames " + std::to_string(nFrames) + strExtra + " 2>/dev/null");
        if (pWatch) {
            *pWatch = ReadWatch(strWatch);
            EXPECT_EQ(pWatch->size(), size_t(nFrames)) << strJson;
        }
        return strJson;
    }

    tw_test::cTempGameFolder m_folder;
};

// The sound effects of the runner's report: [frame, entry] pairs.
std::vector<std::pair<int, int>> Sounds(const std::string& strJson)
{
    std::vector<std::pair<int, int>> v;
    const std::string strKey = "\"sounds\":[";
    size_t n = strJson.find(strKey);
    if (n == std::string::npos) {
        ADD_FAILURE() << "no sounds in " << strJson;
        return v;
    }
    n += strKey.size();
    while (n < strJson.size() && strJson[n] == '[') {
        const char* p = strJson.c_str() + n + 1;
        char* pEnd = nullptr;
        const long nFrame = std::strtol(p, &pEnd, 10);
        const long nEntry = std::strtol(pEnd + 1, &pEnd, 10);
        v.emplace_back(int(nFrame), int(nEntry));
        n = size_t(pEnd - strJson.c_str()) + 1; // past "]"
        if (n < strJson.size() && strJson[n] == ',') ++n;
    }
    return v;
}

const tObj* FindChara(const tWatch& w, int nId)
{
    for (const tObj& o : w.vCharas)
        if (o.nId == nId) return &o;
    return nullptr;
}

} // namespace

// The death display. After a second (600 passes) the ghost's flow sets its
// own HP to 0: the command runs in the first sub-step of frame 150 and the
// flow pass reports the ghost finished. After two seconds the elder's flow
// targets the mushroom (frame 210, sub-step 1) and sets its HP to 0 in the
// next pass; the status change makes the death-by-status check defeat it in
// sub-step 2. Both die with the burst effect (slots: 5 tenths, from 0 to 32),
// stepped once a drawing by 32 / (5 x 6) until its value passes 32: in
// doubles the 31st step ends it, so a dying character's display ends in the
// 31st drawing from its death, the drawing of frame D + 30, which removes it.
// With the project's death-display switch on, each stays in the list, HP 0,
// in the watch lines D + 1 to D + 30, gone from D + 31, and system sound 9
// plays on its death frame; with it off, each is gone from line D + 1 and no
// sound 9 plays.
TEST_F(ScreenRulesTest, TheDeathDisplaySwitchKeepsTheDyingUntilTheirEffectEnds)
{
    int nSteps = 0;
    for (double v = 0; v <= 32; v += 32.0 / (5 * 6)) ++nSteps;
    ASSERT_EQ(nSteps, 31);
    const struct {
        const char* szName;
        int nIndex; // in the stage's list: ghost, mushroom, elder
        int nDeath;
    } kDying[] = {{"ghost", 0, 150}, {"mushroom", 1, 210}};

    for (int32_t bDisplay : {0, 1}) {
        SCOPED_TRACE(bDisplay ? "m_DeathDisplay = 1" : "m_DeathDisplay = 0");
        ChangeSystem([&](cSystemData& sys) { sys.m_DeathDisplay = bDisplay; });
        std::vector<tWatch> v;
        const std::string strJson = Play("RuleDeath", 260, &v);
        ASSERT_EQ(v.size(), 260u);
        ASSERT_EQ(v[90].vCharas.size(), 3u);
        std::vector<int> vNines;
        for (const auto& [nFrame, nEntry] : Sounds(strJson))
            if (nEntry == 9) vNines.push_back(nFrame);
        const std::vector<int> vWant = bDisplay ? std::vector<int>{150, 210} : std::vector<int>{};
        EXPECT_EQ(vNines, vWant) << strJson;

        for (const auto& d : kDying) {
            SCOPED_TRACE(d.szName);
            const int nId = v[90].vCharas[size_t(d.nIndex)].nId;
            const tObj* pAlive = FindChara(v[d.nDeath], nId);
            ASSERT_NE(pAlive, nullptr);
            EXPECT_EQ(pAlive->nHp, 100);
            const int nGoneFrom = bDisplay ? d.nDeath + nSteps : d.nDeath + 1;
            for (int f = d.nDeath + 1; f < nGoneFrom; ++f) {
                const tObj* p = FindChara(v[size_t(f)], nId);
                ASSERT_NE(p, nullptr) << "line " << f;
                EXPECT_EQ(p->nHp, 0) << "line " << f;
            }
            EXPECT_EQ(FindChara(v[size_t(nGoneFrom)], nId), nullptr) << "line " << nGoneFrom;
        }
    }
}

// Hits credited to a summoner or a shooter. The target's damage and impact
// flows keep their partner's ID in S1 and S2; the credited character's
// trigger 18 and 19 flows of flow ID 5 keep theirs (the target, 3) in S3 and
// S4, and its flows of flow ID 6 would set S5; the hero shows S1 .. S5 as the
// score's digits. A darter (ID 1) summoned by the caller (ID 2) with the
// summon's switch on acts for the caller: the target's triggers 1 and 2 name
// the caller, and the caller's triggers 18 and 19 fire with the target and
// the summon's flow ID 5 (the ID 6 flows are passed over). Without the
// switch they name the darter and nothing fires on the caller. A shot names
// its thrower (ID 1) either way; with its switch the thrower's triggers 18
// and 19 fire as the caller's did.
TEST_F(ScreenRulesTest, AHitCreditedToASummonerOrAShooterFiresTheirTriggers)
{
    const struct {
        const char* szStage;
        const char* szScore;
    } kCases[] = {
        {"RuleCreditBody", "223300"},
        {"RuleCreditBodyOff", "110000"},
        {"RuleCreditShot", "113300"},
        {"RuleCreditShotOff", "110000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szStage);
        const std::string strJson = Play(c.szStage, 200);
        EXPECT_EQ(JsonField(strJson, "score"), c.szScore) << strJson;
    }
}
