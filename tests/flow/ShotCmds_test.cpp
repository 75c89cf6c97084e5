// The shot, sword and summon commands at speed level 2 (two sub-steps a
// frame, so 0.1 s of command time is 12 passes): when they fire, what a
// sword is linked to, and the command's sound.
#include <gtest/gtest.h>

#include <vector>

#include "flow/CmdTestWorld.h"
#include "objects/Shot.h"
#include "project/Database.h"

namespace {

cFlowCmd ShotCmd(int32_t nKind, int32_t nTime)
{
    cFlowCmd cmd = Cmd(nKind, {}, nTime);
    MakeEdShot(cmd.m_pShot);
    cmd.m_pShot->m_nShots = 1;
    cmd.m_pShot->m_nSpeed = 10;
    cmd.m_pShot->m_nSummonPalette = 1;
    return cmd;
}

// Passes (1-based) in which the count grew, over n passes of the character.
std::vector<int32_t> FiringPasses(cCmdTestWorld& w, cChara& chara, int32_t n, const std::function<int32_t()>& count)
{
    std::vector<int32_t> v;
    int32_t nLast = count();
    for (int32_t i = 1; i <= n; ++i) {
        w.Pass(chara);
        if (count() != nLast) v.push_back(i);
        nLast = count();
    }
    return v;
}

// The sword types of the database for one test.
struct cSwordTypes {
    explicit cSwordTypes(size_t n)
    {
        m_Saved = Database.m_vSword;
        cSwordTypeDef type;
        cSwordFrame frame;
        frame.m_nWidth = 24;
        frame.m_nHeight = 16;
        frame.m_nOffsetX = 5;
        frame.m_nOffsetY = 7;
        type.m_vFrame.assign(1, frame);
        Database.m_vSword.assign(n, type);
    }
    ~cSwordTypes() { Database.m_vSword = m_Saved; }
    cCheckedVector<cSwordTypeDef> m_Saved;
};

} // namespace

// A shot command fires in its first pass and then every 6 x b = 12 passes
// while it lasts: 0.5 s is 5 x 12 = 60 passes, firing at 1, 13, 25, 37, 49;
// 0 s and 0.1 s fire once; 1 s ten times.
TEST(ShotCmds, VolleysEveryTenthOfASecondAtLevelTwo)
{
    struct tCase {
        int32_t nTime;
        std::vector<int32_t> vPasses;
    };
    const tCase cases[] = {
        {5, {1, 13, 25, 37, 49}},
        {0, {1}},
        {1, {1}},
        {10, {1, 13, 25, 37, 49, 61, 73, 85, 97, 109}},
    };
    for (const tCase& c : cases) {
        cCmdTestWorld w(2);
        ASSERT_EQ(w.SubSteps(), 2);
        cChara& chara = w.AddChara({Flow({ShotCmd(11, c.nTime)})});
        const auto shots = [&w] { return static_cast<int32_t>(w.world.m_Shots.Count()); };
        EXPECT_EQ(FiringPasses(w, chara, 130, shots), c.vPasses) << c.nTime;
        EXPECT_EQ(chara.m_FlowRuns[0].m_bRunning, 0);
    }
}

// The three summons fire on the same clock through the play scene's spawners.
TEST(ShotCmds, SummonsFireOnTheSameClock)
{
    for (int32_t nKind : {13, 14, 15}) {
        cCmdTestWorld w(2);
        w.t.stage.m_vBlockPalette.assign(1, cEdBlock{});
        cEdChara summoned;
        DefControl(summoned) = 1; // only computer-controlled characters are summoned
        w.t.stage.m_vCharaPalette.assign(1, summoned);
        w.t.stage.m_vItemPalette.assign(1, cEdItem{});
        cChara& chara = w.AddChara({Flow({ShotCmd(nKind, 5)})});
        const auto spawned = [&w, nKind] { return w.services.m_nSpawned[nKind]; };
        EXPECT_EQ(FiringPasses(w, chara, 70, spawned), (std::vector<int32_t>{1, 13, 25, 37, 49})) << nKind;
    }
}

// A shot, sword or summon command whose shot part is missing from the file
// fires, makes and summons nothing.
TEST(ShotCmds, CommandsWithoutTheirShotPartDoNothing)
{
    cSwordTypes types(1);
    for (int32_t nKind : {11, 12, 13, 14, 15}) {
        cCmdTestWorld w(2);
        w.t.stage.m_vBlockPalette.assign(1, cEdBlock{});
        w.t.stage.m_vItemPalette.assign(1, cEdItem{});
        cFlowCmd cmd = ShotCmd(nKind, 5);
        cmd.m_pShot.reset();
        cChara& chara = w.AddChara({Flow({cmd})});
        for (int i = 0; i < 30; ++i) w.Pass(chara);
        EXPECT_EQ(w.world.m_Shots.Count(), 0u) << nKind;
        EXPECT_EQ(w.services.m_nSpawned[nKind], 0) << nKind;
    }
}

// The sound plays with each firing unless it is for on-screen characters
// only and the character is off screen; the shots fire either way.
TEST(ShotCmds, SoundOnlyOnScreenWhenAsked)
{
    struct tCase {
        int8_t bOnScreenOnly;
        bool bOnScreen;
        size_t nSounds;
    };
    const tCase cases[] = {{1, true, 2}, {1, false, 0}, {0, false, 2}, {0, true, 2}};
    for (const tCase& c : cases) {
        cCmdTestWorld w(2);
        cSoundRecorder sounds;
        cFlowCmd cmd = ShotCmd(11, 2);
        cmd.m_nSound = 3;
        cmd.m_bSoundOnScreenOnly = c.bOnScreenOnly;
        cChara& chara = w.AddChara({Flow({cmd})}, c.bOnScreen ? 400 : 1400, 400);
        ASSERT_EQ(chara.m_bOnScreen, c.bOnScreen ? 1 : 0);
        for (int i = 0; i < 24; ++i) w.Pass(chara);
        EXPECT_EQ(w.world.m_Shots.Count(), 2u);
        EXPECT_EQ(sounds.m_vPlayed, std::vector<int32_t>(c.nSounds, 3 + 16)) << int(c.bOnScreenOnly) << c.bOnScreen;
    }
}

// A sword command of 2 s (240 passes at level 2) makes one sword: numbered by
// the shot counter, owned by the character (one link of kind 4), homing on
// nothing although the character's target slot holds the hero.
TEST(ShotCmds, OneSwordPerExecution)
{
    cSwordTypes types(1);
    cCmdTestWorld w(2);
    cHero& hero = w.AddHero(600, 400);
    cChara& chara = w.AddChara({Flow({ShotCmd(12, 20)})});
    ASSERT_EQ(chara.Target(0), &hero);
    w.world.m_nNextShotId = 70;
    for (int i = 0; i < 250; ++i) w.Pass(chara);
    EXPECT_EQ(chara.m_FlowRuns[0].m_bRunning, 0);
    ASSERT_EQ(w.world.m_Shots.Count(), 1u);
    cShot& sword = *w.world.m_Shots.First();
    EXPECT_EQ(sword.m_bIsShot, 0);
    EXPECT_EQ(sword.m_nId, 70);
    EXPECT_EQ(w.world.m_nNextShotId, 71);
    EXPECT_EQ(sword.m_pShooter, &chara);
    EXPECT_EQ(sword.m_pTarget, nullptr);
    EXPECT_EQ(chara.ShotLinks(), (std::vector<cShotLink>{{&sword, 4}}));
    EXPECT_TRUE(hero.ShotLinks().empty());
    // Its first frame's size; it takes its place beside the owner when it moves.
    EXPECT_EQ(sword.m_nBoxW, 24);
    EXPECT_EQ(sword.m_nBoxH, 16);

    // Run again, the command makes one more.
    w.Start(chara, 0);
    for (int i = 0; i < 250; ++i) w.Pass(chara);
    EXPECT_EQ(w.world.m_Shots.Count(), 2u);
}

// A sword number beyond the sword list is reported by the checked access,
// which asks the application to close; the sword is made from type 0.
TEST(ShotCmds, SwordBeyondTheListAsksToClose)
{
    cSwordTypes types(2);
    cCmdTestWorld w(2);
    cFlowCmd cmd = ShotCmd(12, 1);
    cmd.m_pShot->m_nMoveKind = 2;
    cChara& chara = w.AddChara({Flow({cmd})});
    platform::TakeRecordedMessages();
    w.Pass(chara);
    ASSERT_EQ(w.world.m_Shots.Count(), 1u);
    // Type 0's first frame.
    EXPECT_EQ(w.world.m_Shots.First()->m_nBoxW, 24);
    EXPECT_EQ(w.world.m_Shots.First()->m_nBoxH, 16);
    bool bClose = false;
    for (const auto& msg : platform::TakeRecordedMessages()) bClose = bClose || msg.nMsg == platform::WM_CLOSE;
    EXPECT_TRUE(bClose);
}
