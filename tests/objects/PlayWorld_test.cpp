#include "objects/PlayWorld.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/StateHash.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/Shot.h"
#include "stagedata/Stage.h"

// A world builds and tears down its objects with their links in any state.
TEST(PlayWorld, ClearsObjectsWithTheirLinks)
{
    cStage stage;
    stage.SetSpeedLevel(1);
    cPlayWorld world;
    world.m_pStage = &stage;
    cHero& hero = world.m_Heroes.Emplace(world);
    cChara& a = world.m_Charas.Emplace(world);
    cChara& b = world.m_Charas.Emplace(world);
    a.InitLinks(nullptr);
    b.InitLinks(&a);
    b.SetTargetSlot(2, &a, 1);
    cShot& shot = world.m_Shots.Emplace(world);
    shot.SetLinks(&hero, &b);
    EXPECT_EQ(a.Target(0), &hero);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(hero.BackLinks().size(), 2u);
    EXPECT_EQ(a.BackLinks().size(), 2u);
    world.ClearObjects();
    EXPECT_TRUE(world.m_Heroes.Empty());
    EXPECT_TRUE(world.m_Charas.Empty());
}

TEST(PlayWorld, DDRandomIsTheRunTimeLibraryGenerator)
{
    cPlayWorld world;
    world.m_Random.Seed(1);
    // rand() after srand(1): 41, 18467, 6334, 26500, 19169.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32_t v : expected) EXPECT_EQ(world.DDRandom(0, 32767), v);
}

// Walking a list while it changes: removed objects leave holes the walk skips,
// appended ones are visited, and the order is kept when the walk ends.
TEST(ObjList, WalkSurvivesRemovalAndAppend)
{
    cObjList<int> list;
    for (int i = 0; i < 5; ++i) list.Emplace(i);
    std::vector<int> seen;
    {
        cObjList<int>::cWalk walk(list);
        for (size_t i = 0; i < list.Size(); ++i) {
            int* p = list[i];
            if (!p) continue;
            seen.push_back(*p);
            if (*p == 1) {
                list.Remove(list[3]); // ahead of the walk
                list.Remove(p);       // the walked one itself
                list.Emplace(9);
            }
        }
        EXPECT_EQ(list.Size(), 6u);
        EXPECT_EQ(list.Count(), 4u);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4, 9}));
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(*list[0], 0);
    EXPECT_EQ(*list[1], 2);
    EXPECT_EQ(*list[2], 4);
    EXPECT_EQ(*list[3], 9);
    EXPECT_EQ(list.IndexOf(list[2]), 2);
    EXPECT_FALSE(list.Remove(nullptr));
}
