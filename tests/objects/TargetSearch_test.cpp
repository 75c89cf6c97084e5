#include "objects/TargetSearch.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "ObjTestWorld.h"
#include "objects/Chara.h"

namespace {
struct SearchTest : ::testing::Test {
    cObjTestWorld t;
    std::vector<std::unique_ptr<cChara>> vCharas;
    std::list<cCharaBase*> list;

    // An active character whose screen centre is (x, y), appended to the list.
    cChara& Add(int32_t nId, int32_t x, int32_t y, int32_t bOnScreen = 1)
    {
        vCharas.push_back(std::make_unique<cChara>(t.world));
        cChara& c = *vCharas.back();
        c.m_nId = nId;
        c.m_nDrawW = c.m_nDrawH = 32;
        c.m_rcDraw.left = x - 16;
        c.m_rcDraw.top = y - 16;
        c.m_bActive = 1;
        c.m_bOnScreen = bOnScreen;
        list.push_back(&c);
        return c;
    }
};
} // namespace

TEST_F(SearchTest, NearestTiesAndModes)
{
    // Distances from (100, 100) are |dx| + |dy|: 30, 30, 10 (off screen), 50 (inactive).
    cChara& a = Add(1, 120, 110);
    cChara& b = Add(2, 80, 90);
    cChara& off = Add(3, 105, 95, 0);
    cChara& idle = Add(4, 100, 150);
    idle.m_bActive = 0;
    const cCharaFilter any;
    // Equal distances: the earlier in the list.
    EXPECT_EQ(FindNearestChara(100, 100, list, 2, any), &a);
    // Mode 0 prefers any character on screen to a nearer one off screen.
    EXPECT_EQ(FindNearestChara(100, 100, list, 0, any), &a);
    // Mode 1 takes every active one.
    EXPECT_EQ(FindNearestChara(100, 100, list, 1, any), &off);
    // Other modes find nothing; inactive characters are never found.
    EXPECT_EQ(FindNearestChara(100, 100, list, 3, any), nullptr);
    a.m_bOnScreen = b.m_bOnScreen = 0;
    EXPECT_EQ(FindNearestChara(100, 100, list, 0, any), &off); // second pass: off screen
    EXPECT_EQ(FindNearestChara(100, 100, list, 2, any), nullptr);
    // The shots' search leaves out invincibility mode 2 only, and looks off
    // screen too (mode 0) unless the stage's on-screen-only switch is set.
    t.stage.m_nStored84 = 0;
    off.m_Def.m_bInvincible = 2;
    EXPECT_EQ(FindNearestFromPoint(a, 100, 100, list), &a); // all off screen: a and b at 30, a first
    off.m_Def.m_bInvincible = 1;
    EXPECT_EQ(FindNearestFromPoint(a, 100, 100, list), &off);
    t.stage.m_nStored84 = 1;
    EXPECT_EQ(FindNearestFromPoint(a, 100, 100, list), nullptr);
}

TEST_F(SearchTest, Filters)
{
    cChara& c = Add(5, 0, 0);
    c.m_Def.m_nGroupNumber = 3; // faction
    struct Case {
        const char* szWhat;
        cCharaFilter filter;
        int32_t bDying, nInvincible, bBlock;
        int32_t bWant;
    } cases[] = {
        {"no filter", {}, 0, 0, 0, 1},
        {"dead is never found", {}, 1, 0, 0, 0},
        {"faction 3", {.m_bFaction = 1, .m_nFaction = 3}, 0, 0, 0, 1},
        {"faction 2", {.m_bFaction = 1, .m_nFaction = 2}, 0, 0, 0, 0},
        {"not self", {.m_bNotSelf = 1, .m_nSelfId = 5}, 0, 0, 0, 0},
        {"not another", {.m_bNotSelf = 1, .m_nSelfId = 6}, 0, 0, 0, 1},
        {"no kind 1", {.m_bNoKind1 = 1}, 0, 1, 0, 0},
        {"no kind 1 keeps kind 2", {.m_bNoKind1 = 1}, 0, 2, 0, 1},
        {"no kind 2", {.m_bNoKind2 = 1}, 0, 2, 0, 0},
        {"no block characters", {.m_bNoBlock = 1}, 0, 0, 1, 0},
    };
    for (const Case& k : cases) {
        c.m_bDying = k.bDying;
        c.m_Def.m_bInvincible = static_cast<int8_t>(k.nInvincible);
        c.m_Def.m_bBlockLike = static_cast<int8_t>(k.bBlock);
        EXPECT_EQ(PassesFilter(c, k.filter), k.bWant) << k.szWhat;
        EXPECT_EQ(FindCharaByFilter(list, k.filter) == &c, k.bWant == 1) << k.szWhat;
    }
}

// The variable is the left operand: v op value.
TEST_F(SearchTest, VariableComparisons)
{
    cChara& c = Add(1, 0, 0);
    struct Case {
        int32_t nVar, nValue, nOp, bWant;
    } cases[] = {
        {6, 3, 0, 0}, {6, 6, 0, 1}, {6, 3, 1, 1}, {6, 3, 2, 1}, {3, 3, 2, 1}, {6, 3, 3, 0},
        {6, 3, 4, 1}, {3, 3, 4, 0}, {6, 3, 5, 0}, {2, 3, 5, 1},
        {6, 3, 6, 1}, {6, 4, 6, 0}, {-6, 3, 6, 1}, {-6, 4, 7, 1}, {6, 3, 7, 0},
        // By 0: "divisible" holds, "not divisible" does not.
        {5, 0, 6, 1}, {5, 0, 7, 0},
        // Codes 8 and up never match.
        {6, 6, 8, 0}, {6, 6, -1, 0},
    };
    for (const Case& k : cases) {
        c.m_Vars[2] = k.nVar;
        cCharaFilter f;
        f.m_bVar = 1;
        f.m_nVarIndex = 2;
        f.m_nValue = k.nValue;
        f.m_nOp = k.nOp;
        EXPECT_EQ(PassesFilter(c, f), k.bWant) << k.nVar << " op " << k.nOp << " " << k.nValue;
    }
}

// The link search walks back from the last link: the most recently linked wins.
TEST_F(SearchTest, LinkSearchRunsBackward)
{
    cChara& parent = Add(1, 0, 0);
    cChara& old = Add(2, 0, 0);
    cChara& young = Add(3, 0, 0);
    cChara& other = Add(4, 0, 0);
    old.m_nBlockGroup = young.m_nBlockGroup = 5;
    other.m_nBlockGroup = 6;
    old.InitLinks(&parent);
    young.InitLinks(&parent);
    other.InitLinks(&parent);
    parent.SetTargetSlot(1, &young, 1); // a target link of kind 1: not a child
    const cCharaFilter any;
    const std::vector<cBackLink>& links = parent.BackLinks();
    EXPECT_EQ(FindCharaByFilter2(links, 4, 0, 1, any), &other);
    EXPECT_EQ(FindCharaByFilter2(links, 4, 5, 0, any), &young);
    cCharaFilter notYoung;
    notYoung.m_bNotSelf = 1;
    notYoung.m_nSelfId = 3;
    EXPECT_EQ(FindCharaByFilter2(links, 4, 5, 0, notYoung), &old);
    EXPECT_EQ(FindCharaByFilter2(links, 4, 7, 0, any), nullptr);
    EXPECT_EQ(FindCharaByFilter2(links, 1, 0, 1, any), nullptr); // parent targets young, not the reverse
    // The first-match search goes forward.
    EXPECT_EQ(FindCharaByFilter(list, any), &parent);
}
