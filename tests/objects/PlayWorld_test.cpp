#include "objects/PlayWorld.h"

#include <gtest/gtest.h>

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
