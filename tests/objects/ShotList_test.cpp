// The shot list and the faction lists: 10,000 shots added and removed in a
// seeded random order, also from inside a walk; after every batch the shot
// list holds the survivors in the order they were added, each faction list
// exactly its survivors in that order, and every shot link stands where its
// shot says. ASan watches for any pointer left behind.
#include "objects/ShotList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShotTestWorld.h"
#include "base/Random.h"
#include "objects/PlayWorld.h"
#include "platform/messages.h"
#include "support/TestEnv.h"

namespace {
struct cListTorture {
    cShotTestWorld w{1};
    cRandom rnd{4242};
    std::vector<cChara*> vChars;
    int32_t nAdded = 0;

    cListTorture()
    {
        for (int32_t i = 0; i < 6; ++i) vChars.push_back(&w.MakeChara(100 + i, 400 + 40 * i, 400));
    }

    int32_t Pick(int32_t n) { return rnd.Range(0, n - 1); }

    cShot& AddOne()
    {
        cChara& shooter = *vChars[static_cast<size_t>(Pick(6))];
        shooter.SetTargetSlot(0, vChars[static_cast<size_t>(Pick(6))], 1);
        cEdShot def;
        def.m_nFaction = static_cast<int8_t>(Pick(8));
        def.m_nMoveKind = static_cast<int8_t>(Pick(2) ? 3 : 0); // target kinds keep their target
        ++nAdded;
        return w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0), &shooter);
    }

    cShot* AnyShot()
    {
        const size_t n = w.world.m_Shots.Size();
        for (size_t tries = 0; tries < 4 && n > 0; ++tries)
            if (cShot* p = w.world.m_Shots[static_cast<size_t>(Pick(static_cast<int32_t>(n)))]) return p;
        return w.world.m_Shots.First();
    }

    void Check()
    {
        cPlayWorld& world = w.world;
        // The shot list: ids were handed out in order, so survivors ascend.
        std::vector<std::vector<cShot*>> vByFaction(8);
        int32_t nLastId = -1;
        size_t nShots = 0;
        for (size_t i = 0; i < world.m_Shots.Size(); ++i) {
            cShot* p = world.m_Shots[i];
            if (!p) continue; // the place of an erased shot
            ASSERT_GT(p->m_nId, nLastId);
            nLastId = p->m_nId;
            ++nShots;
            ASSERT_EQ(p->m_nFactionList, p->m_nBlockGroup);
            vByFaction[static_cast<size_t>(p->m_nBlockGroup)].push_back(p);
        }
        for (size_t f = 0; f < 8; ++f) {
            const cShotFaction& list = world.m_ShotFactions[f];
            ASSERT_EQ(std::vector<cShot*>(list.begin(), list.end()), vByFaction[f]) << "faction " << f;
        }
        // Every link stands where its shot says, and every shot is linked.
        size_t nOwnLinks = 0;
        for (cChara* c : vChars) {
            const std::vector<cShotLink>& v = c->ShotLinks();
            for (size_t i = 0; i < v.size(); ++i) {
                cShot* s = v[i].m_pShot;
                ASSERT_EQ(s->LinkPos(v[i].m_nKind), static_cast<int32_t>(i));
                ASSERT_EQ(v[i].m_nKind == 0 ? s->m_pTarget : s->m_pShooter, c);
                nOwnLinks += v[i].m_nKind == kParentSlot ? 1 : 0;
            }
        }
        ASSERT_EQ(nOwnLinks, nShots);
        ASSERT_EQ(world.m_Shots.Count(), nShots);
        // Empty places never outnumber the shots for long.
        ASSERT_LE(world.m_Shots.Size(), 2 * nShots + 17);
    }
};
} // namespace

TEST(ShotList, TenThousandShotsInRandomOrderKeepTheListOrder)
{
    cListTorture t;
    cPlayWorld& world = t.w.world;
    // Grow to 6,000, then add and remove at random until 10,000 were added.
    while (t.nAdded < 6000) t.AddOne();
    t.Check();
    int32_t nOps = 0;
    while (t.nAdded < 10000) {
        if (t.Pick(2)) t.AddOne();
        else ASSERT_TRUE(cShotList::Erase(world, *t.AnyShot()));
        if (++nOps % 1000 == 0) {
            t.Check();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // Removals from inside a walk leave holes until the walk ends.
    {
        cObjList<cShot>::cWalk walk(world.m_Shots);
        for (size_t i = 0; i < world.m_Shots.Size(); ++i)
            if (cShot* p = world.m_Shots[i]; p && p->m_nId % 3 == 0) cShotList::Erase(world, *p);
        EXPECT_GT(world.m_Shots.Size(), world.m_Shots.Count());
    }
    t.Check();
    // The rest in random order; a target or a shooter going away on the way.
    while (!world.m_Shots.Empty()) {
        ASSERT_TRUE(cShotList::Erase(world, *t.AnyShot()));
        if (world.m_Shots.Count() % 997 == 0) {
            t.Check();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    t.Check();
    for (const cShotFaction& f : world.m_ShotFactions) EXPECT_TRUE(f.empty());
    for (cChara* c : t.vChars) EXPECT_TRUE(c->ShotLinks().empty());
}

// However a shot goes (erased, removed from the list directly, its shooter or
// target gone first, the whole world cleared with the faction lists emptied
// before it), no list keeps a pointer to it.
TEST(ShotList, EveryWayOutLeavesNoPointer)
{
    cShotTestWorld w(1);
    cChara& target = w.MakeChara(30, 600, 400);
    w.pShooter->SetTargetSlot(0, &target, 1);
    cEdShot def;
    def.m_nMoveKind = 6;
    def.m_nFaction = 3;
    cShot& a = w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0));
    cShot& b = w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0));
    cShot& c = w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0));
    EXPECT_EQ(target.ShotLinks().size(), 3u);
    EXPECT_EQ(w.pShooter->ShotLinks().size(), 3u);
    EXPECT_EQ(w.world.m_ShotFactions[3].size(), 3u);

    w.world.m_Shots.Remove(&b);
    EXPECT_EQ(w.world.m_ShotFactions[3].size(), 2u);
    EXPECT_EQ(target.ShotLinks().size(), 2u);

    w.world.m_Charas.Remove(&target);
    EXPECT_EQ(a.m_pTarget, nullptr);
    EXPECT_EQ(a.LinkPos(0), -1);
    EXPECT_EQ(c.m_pTarget, nullptr);
    w.world.m_Charas.Remove(w.pShooter);
    EXPECT_EQ(a.m_pShooter, nullptr);

    // The stage set-up empties the faction lists before the shots.
    for (cShotFaction& f : w.world.m_ShotFactions) f.clear();
    w.world.m_Shots.Clear();
    EXPECT_TRUE(w.world.m_Shots.Empty());
}

// A faction outside 0..7 is a bad index of the faction lists' checked access:
// adding the shot writes "err L[faction] ( 8 , size )" and asks to close, and
// the shot meets nobody but is a shot of the list like any other; erasing it
// looks its faction list up again, with the same line and close once more.
TEST(ShotList, FactionOutsideTheListsIsInNone)
{
    tw_test::cTempGameFolder game;
    const std::string strSize = std::to_string(sizeof(cShotFaction));
    auto Closes = [] {
        size_t n = 0;
        for (const auto& m : platform::TakeRecordedMessages()) n += m.nMsg == platform::WM_CLOSE;
        return n;
    };
    for (int8_t nFaction : {9, 8, -1}) {
        SCOPED_TRACE(nFaction);
        cShotTestWorld w(1);
        game.OpenReport();
        platform::TakeRecordedMessages();
        const std::string strLine = "err L[" + std::to_string(nFaction) + "] ( 8 , " + strSize + " )\n";
        cEdShot def;
        def.m_nFaction = nFaction;
        cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0));
        EXPECT_EQ(s.m_nFactionList, -1);
        for (const cShotFaction& f : w.world.m_ShotFactions) EXPECT_TRUE(f.empty());
        EXPECT_EQ(game.ReportText(), strLine);
        EXPECT_EQ(Closes(), 1u);
        EXPECT_TRUE(cShotList::Erase(w.world, s));
        EXPECT_TRUE(w.world.m_Shots.Empty());
        EXPECT_EQ(game.ReportText(), strLine + strLine);
        EXPECT_EQ(Closes(), 1u);
    }
    // A shot of faction 7 is added and erased without a line or a close.
    cShotTestWorld w(1);
    game.OpenReport();
    cEdShot def;
    def.m_nFaction = 7;
    cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0));
    EXPECT_EQ(w.world.m_ShotFactions[7].size(), 1u);
    EXPECT_TRUE(cShotList::Erase(w.world, s));
    EXPECT_TRUE(w.world.m_ShotFactions[7].empty());
    EXPECT_EQ(game.ReportText(), "");
    EXPECT_EQ(Closes(), 0u);
}

// With the shooter-group flag the shot takes its shooter's group as faction.
TEST(ShotList, ShooterGroupDecidesTheFaction)
{
    cShotTestWorld w(1);
    w.pShooter->m_nBlockGroup = 6;
    cEdShot def;
    def.m_nFaction = 1;
    def.m_nSetting71 = 1;
    cShot& s = w.Add(def, cShotTestWorld::Volley(400, 400, 1.0, 0.0, 1.0));
    EXPECT_EQ(s.m_nBlockGroup, 6);
    EXPECT_EQ(s.m_Def.m_nFaction, 6);
    EXPECT_EQ(w.world.m_ShotFactions[6].size(), 1u);
}
