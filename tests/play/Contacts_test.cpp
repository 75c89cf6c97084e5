// Object contacts of one sub-step: characters of different layers touch and
// hit each other once, shots hit characters of other layers, and the pass
// finds every overlapping pair.
#include "PlayTestEnv.h"

#include "base/Random.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"

using namespace play_test;

namespace {

class ContactsTest : public cPlayTest {
protected:
    cPlayScene& Scene()
    {
        if (!m_pScene) {
            MakeStage(40, 30);
            Stage.m_bContactOnScreen = 0;
            StageSnapshot = Stage;
            Start();
            m_pScene->m_World.m_nSubStep = 1;
        }
        return *m_pScene;
    }
    // A character of a layer with its body area (and shot area) at x, y, w x h.
    cChara& Body(int32_t nLayer, double x, double y, double w, double h, int32_t nPower)
    {
        cPlayWorld& world = Scene().m_World;
        cChara& c = AddChara(world, x, y, 16, 16, false);
        c.m_Def.m_nGroupNumber = static_cast<int8_t>(nLayer);
        c.m_Def.m_nPower = nPower;
        c.m_Def.m_nMaxHP = 100;
        c.m_nHp = 100;
        for (cHitArea* a : {&c.m_BodyArea, &c.m_ShotArea}) {
            a->m_dLeft = x;
            a->m_dTop = y;
            a->m_dRight = x + w - 1;
            a->m_dBottom = y + h - 1;
        }
        world.m_Layers.At(nLayer).push_back(&c);
        return c;
    }
};

} // namespace

TEST_F(ContactsTest, BodyHitsOncePerPairAcrossLayers)
{
    cPlayScene& scene = Scene();
    cChara& u = Body(1, 500, 500, 20, 20, 3);
    cChara& v = Body(2, 510, 510, 20, 20, 5);
    cChara& same = Body(1, 505, 505, 20, 20, 7); // u's layer: never touches u
    EXPECT_EQ(scene.ObjectContacts(), 0);
    EXPECT_EQ(u.m_nHp, 95);     // hit by v
    EXPECT_EQ(v.m_nHp, 100 - 3 - 7); // by u and by the other of layer 1
    EXPECT_EQ(same.m_nHp, 95);
    // The attackers' ids keep the hit characters from being hit again.
    EXPECT_EQ(scene.ObjectContacts(), 0);
    EXPECT_EQ(u.m_nHp, 95);
    EXPECT_EQ(v.m_nHp, 90);
    EXPECT_EQ(scene.m_World.m_bContactPass, 0);
}

TEST_F(ContactsTest, BlockCharactersAndTheDeadDoNotTouch)
{
    cPlayScene& scene = Scene();
    cChara& u = Body(1, 500, 500, 20, 20, 3);
    cChara& block = Body(2, 500, 500, 20, 20, 5);
    block.m_Def.m_bBlockLike = 1;
    cChara& dying = Body(3, 500, 500, 20, 20, 5);
    dying.m_bDying = 1;
    cChara& inactive = Body(4, 500, 500, 20, 20, 5);
    inactive.m_bActive = 0;
    scene.ObjectContacts();
    EXPECT_EQ(u.m_nHp, 100);
    EXPECT_EQ(block.m_nHp, 100);
}

// A character killed by a body hit ends the pass with the kill's result: the
// hero's death is 2.
TEST_F(ContactsTest, HeroKilledByABodyHitEndsThePass)
{
    cPlayScene& scene = Scene();
    cHero& hero = *scene.m_World.PlayerHero();
    hero.m_nHp = 3;
    const cRectD r = hero.m_BodyArea.Rect();
    cChara& enemy = Body(hero.m_Def.m_nGroupNumber == 1 ? 2 : 1, r.left, r.top, 16, 16, 5);
    EXPECT_EQ(scene.ObjectContacts(), 2);
    EXPECT_EQ(hero.m_nHp, 0);
    EXPECT_EQ(enemy.m_nHp, 100);
    EXPECT_EQ(scene.m_World.m_bContactPass, 0); // the pass is over
}

// Shots hit characters of other layers only and go after their hit.
TEST_F(ContactsTest, ShotsHitOtherLayers)
{
    cPlayScene& scene = Scene();
    cPlayWorld& w = scene.m_World;
    cChara& target = Body(1, 500, 500, 20, 20, 0);
    cChara& friendly = Body(0, 500, 500, 20, 20, 0);
    auto pShot = std::make_unique<cShot>(w);
    cShot& s = *pShot;
    s.m_nBlockGroup = 0; // faction 0
    s.m_Def.m_nPower = 4;
    s.m_Def.m_nSetting72 = 1; // removed on its hit
    s.m_nLifeFrames = INT32_MAX;
    s.m_HitArea.m_dLeft = 505;
    s.m_HitArea.m_dTop = 505;
    s.m_HitArea.m_dRight = 510;
    s.m_HitArea.m_dBottom = 510;
    cShotList::Add(w, std::move(pShot));
    w.m_ContactSteps.assign(1, 1);
    EXPECT_EQ(scene.ObjectContacts(), 0);
    EXPECT_EQ(target.m_nHp, 96);
    EXPECT_EQ(friendly.m_nHp, 100);
    EXPECT_EQ(w.m_Shots.Count(), 0u);
    EXPECT_TRUE(w.m_ShotFactions.At(0).empty());
}

// A shot meets a character's area for shots, not its body area: the
// character whose area for shots alone lies under the shot is hit (power 4),
// the one whose body area alone lies under it is not. A block character has a
// body area of no size and a 32 x 32 area for shots, and is hit there.
TEST_F(ContactsTest, ShotsMeetTheAreaForShots)
{
    cPlayScene& scene = Scene();
    cPlayWorld& w = scene.m_World;
    auto Place = [](cHitArea& a, double x, double y, double wd, double ht) {
        a.m_dLeft = x;
        a.m_dTop = y;
        a.m_dRight = x + wd - 1;
        a.m_dBottom = y + ht - 1;
    };
    cChara& byShotArea = Body(1, 500, 500, 20, 20, 0);
    Place(byShotArea.m_BodyArea, 400, 500, 20, 20);
    cChara& byBodyArea = Body(1, 800, 500, 20, 20, 0);
    Place(byBodyArea.m_ShotArea, 900, 500, 20, 20);
    cChara& block = Body(1, 1100, 500, 32, 32, 0);
    block.m_Def.m_bBlockLike = 1;
    Place(block.m_BodyArea, 1100, 500, 0, 0);
    for (double x : {505.0, 805.0, 1120.0}) {
        auto p = std::make_unique<cShot>(w);
        p->m_nBlockGroup = 0;
        p->m_Def.m_nPower = 4;
        p->m_nLifeFrames = INT32_MAX;
        Place(p->m_HitArea, x, 505, 6, 6);
        cShotList::Add(w, std::move(p));
    }
    w.m_ContactSteps.assign(1, 1);
    EXPECT_EQ(scene.ObjectContacts(), 0);
    EXPECT_EQ(byShotArea.m_nHp, 96);
    EXPECT_EQ(byBodyArea.m_nHp, 100);
    EXPECT_EQ(block.m_nHp, 96);
}

// A shot carrying an item hits its target as ever when there is no hero to
// give the item to; the item goes to nobody.
TEST_F(ContactsTest, AShotsItemWithNoHeroGoesToNobody)
{
    MakeStage(40, 30);
    Stage.m_bContactOnScreen = 0;
    Stage.m_vItemPalette.push_back(cEdItem());
    const int16_t nItem = static_cast<int16_t>(Stage.m_vItemPalette.size() - 1);
    StageSnapshot = Stage;
    InstallProjectPalettes();
    cPlayScene& scene = Start();
    scene.m_World.m_nSubStep = 1;
    cPlayWorld& w = scene.m_World;
    ASSERT_NE(GetItemDef(2, nItem), nullptr);
    cHero* pHero = w.PlayerHero();
    ASSERT_NE(pHero, nullptr);
    for (size_t i = 0; i < w.m_Layers.size(); ++i) w.m_Layers.At(i).remove(pHero);
    w.m_Heroes.Clear();
    ASSERT_EQ(w.PlayerHero(), nullptr);
    cChara& target = Body(1, 500, 500, 20, 20, 0);
    auto pShot = std::make_unique<cShot>(w);
    pShot->m_nBlockGroup = 0;
    pShot->m_Def.m_nPower = 4;
    pShot->m_Def.m_nItemSource = 2;
    pShot->m_Def.m_nItem = nItem;
    pShot->m_nLifeFrames = INT32_MAX;
    pShot->m_HitArea.m_dLeft = 505;
    pShot->m_HitArea.m_dTop = 505;
    pShot->m_HitArea.m_dRight = 510;
    pShot->m_HitArea.m_dBottom = 510;
    cShotList::Add(w, std::move(pShot));
    w.m_ContactSteps.assign(1, 1);
    EXPECT_EQ(scene.ObjectContacts(), 0);
    EXPECT_EQ(target.m_nHp, 96);
}

// Every pair of overlapping body areas in different layers meets exactly
// once: with power 1 each, a character loses one HP per such partner (counted
// here pair by pair), whatever the sizes and places of the areas.
TEST_F(ContactsTest, EveryOverlappingPairIsFound)
{
    cPlayScene& scene = Scene();
    cRandom rnd(7);
    std::vector<cChara*> v;
    for (int i = 0; i < 300; ++i) {
        const double x = 200 + rnd.Range(0, 1500) + rnd.Range(0, 9) / 10.0;
        const double y = 100 + rnd.Range(0, 900);
        const double s = i % 50 == 0 ? 3000 : rnd.Range(1, 90); // a few span the whole area
        v.push_back(&Body(rnd.Range(0, 7), x, y, s, rnd.Range(1, 90), 1));
    }
    std::vector<int32_t> vExpected(v.size(), 100);
    for (size_t a = 0; a < v.size(); ++a)
        for (size_t b = a + 1; b < v.size(); ++b)
            if (v[a]->m_Def.m_nGroupNumber != v[b]->m_Def.m_nGroupNumber &&
                v[a]->m_BodyArea.Rect().Overlaps(v[b]->m_BodyArea.Rect())) {
                --vExpected[a];
                --vExpected[b];
            }
    EXPECT_EQ(scene.ObjectContacts(), 0);
    for (size_t a = 0; a < v.size(); ++a) EXPECT_EQ(v[a]->m_nHp, vExpected[a]) << a;
}

// Shots against shots, pair by pair of faction lists i < j, shot A of list i
// against shot B of list j in list order: where they overlap and one of them
// breaks on shots, only B breakable -> B goes at once; only A breakable -> A
// goes after its walk of list j; both -> the lower strength goes, both when
// equal. A shot gone meets nothing more.
TEST_F(ContactsTest, BreakableShotsMeetPairByPair)
{
    struct tShot {
        int32_t nList;
        double x; // box x .. x + 15, y 500 .. 515
        int8_t bBreakable, nStrength;
        bool bStays;
    };
    const struct {
        const char* szCase;
        std::vector<tShot> vShots;
    } kCases[] = {
        {"only B breakable", {{0, 500, 0, 0, true}, {1, 510, 1, 0, false}}},
        {"only A breakable: A goes, and the weaker breakable B it meets in the same walk",
         {{0, 500, 1, 3, false}, {1, 505, 0, 0, true}, {1, 510, 1, 1, false}}},
        {"equal strength: both", {{2, 500, 1, 4, false}, {5, 500, 1, 4, false}}},
        {"the stronger stays", {{0, 500, 1, 2, false}, {3, 500, 1, 6, true}}},
        {"apart: nothing", {{0, 500, 1, 0, true}, {1, 516, 1, 0, true}}},
        {"neither breakable: nothing", {{0, 500, 0, 0, true}, {1, 500, 0, 0, true}}},
        // Lists 0 and 1 take each other out first; list 2's stronger shot
        // then meets nobody and stays.
        {"gone shots meet nothing more", {{0, 500, 1, 5, false}, {1, 500, 1, 5, false}, {2, 500, 1, 9, true}}},
        // An unbreakable A breaks every breakable B it overlaps, and those
        // are gone before the next A of its list.
        {"one A, several B", {{0, 500, 0, 0, true}, {0, 520, 1, 7, true}, {1, 505, 1, 1, false}, {1, 515, 1, 9, false}}},
    };
    for (const auto& c : kCases) {
        Stage = cStage();
        m_pScene.reset();
        cPlayScene& scene = Scene();
        cPlayWorld& w = scene.m_World;
        w.m_ContactSteps.assign(1, 0); // shots against characters are not this test's
        std::vector<cShot*> v;
        for (const tShot& t : c.vShots) {
            auto p = std::make_unique<cShot>(w);
            p->m_nBlockGroup = t.nList;
            p->m_Def.m_nSetting111 = t.bBreakable;
            p->m_Def.m_nSetting112 = t.nStrength;
            p->m_nLifeFrames = INT32_MAX;
            p->m_dX = t.x;
            p->m_dY = 500;
            p->m_dRight = t.x + 15;
            p->m_dBottom = 515;
            v.push_back(&cShotList::Add(w, std::move(p)));
        }
        std::vector<uint64_t> vSeq;
        for (cShot* p : v) vSeq.push_back(p->m_nListSeq);
        EXPECT_EQ(scene.ObjectContacts(), 0) << c.szCase;
        for (size_t k = 0; k < c.vShots.size(); ++k) {
            bool bThere = false;
            for (size_t n = 0; n < w.m_Shots.Size(); ++n)
                bThere = bThere || (w.m_Shots[n] && w.m_Shots[n]->m_nListSeq == vSeq[k]);
            EXPECT_EQ(bThere, c.vShots[k].bStays) << c.szCase << ", shot " << k;
        }
    }
}

// A block with an item event under the hero gives the hero that item: its
// commands run (here a status operation that sets the hero's HP to 7) although
// the item, set up as a placed one would be, never went through an appearance
// step; one second (N x 60 sub-steps) passes before it is given again.
TEST_F(cPlayTest, BlockItemEventGivesTheItemToTheHero)
{
    MakeStage(20, 15, 2, 2, 1);
    PlaceBlock(2, 3); // under the hero
    Stage.m_vBlock.back().m_nItemSource = 2;
    Stage.m_vBlock.back().m_nItemIndex = 1;
    cEdItem item;
    cFlowCmd cmd;
    cmd.m_nNumbering = cFlowCmd::kShortNumbering;
    cmd.m_nKind = 7; // hero numbering: status operation (kind 22)
    cmd.m_vParam.assign(20, 0);
    cmd.m_vParam[4] = 1; // "hp"
    cmd.m_vParam[5] = 0; // set
    cmd.m_vParam[7] = 7;
    item.m_vCmd.push_back(cmd);
    Stage.m_vItemPalette.push_back(item);
    StageSnapshot = Stage;
    InstallProjectPalettes(); // the item event's item is found in the running stage's palette
    cPlayScene scene;
    scene.SetStage(0, 1);
    cPlayWorld& w = scene.m_World;
    cHero& hero = *w.PlayerHero();
    hero.m_pFootBlock = &w.m_BlockMap.At(w.CellIndex(12, 13));
    hero.m_nLandCell = hero.m_nPrevLandCell = w.CellIndex(12, 13); // landed there before this sub-step
    hero.m_bInAir = 0; // standing on it
    ASSERT_EQ(hero.m_nHp, 10);
    EXPECT_EQ(scene.RunBlockItemEvent(hero), 0);
    EXPECT_EQ(hero.m_nHp, 7);
    EXPECT_EQ(hero.m_nBlockTimer, 59); // 60 at the event, one counted down at once
    hero.m_nHp = 10;
    EXPECT_EQ(scene.RunBlockItemEvent(hero), 0);
    EXPECT_EQ(hero.m_nHp, 10); // still cooling down
    // An item event naming no item of the palette gives nothing; the cooldown
    // starts all the same.
    hero.m_pFootBlock->m_nItemIndex = 99;
    hero.m_nBlockTimer = 0;
    EXPECT_EQ(scene.RunBlockItemEvent(hero), 0);
    EXPECT_EQ(hero.m_nHp, 10);
    EXPECT_EQ(hero.m_nBlockTimer, 59);
}
