#include "project/Globals.h"

#include <gtest/gtest.h>

#include <cstring>

#include "stagedata/Inherit.h"

namespace {

TEST(Globals, StateBeforeStartUp)
{
    // Entry 0 of each common palette list exists before the file is read.
    EXPECT_EQ(CommonPalette.m_vBlock.size(), 1u);
    EXPECT_EQ(CommonPalette.m_vChara.size(), 1u);
    EXPECT_EQ(CommonPalette.m_vItem.size(), 1u);
    // A new project's system record, the stage records without a hero.
    EXPECT_EQ(SystemData.m_Texts.size(), 29u);
    EXPECT_EQ(SystemData.m_FontFace, 60);
    EXPECT_EQ(Stage.FindHero(), -1);
    EXPECT_EQ(StageSnapshot.FindHero(), -1);
    // Picture and sound collections empty; the music manager idle.
    EXPECT_TRUE(Off_Bmp.empty() && Off_Sword.empty() && Off_Effect.empty() && Off_Scene.empty());
    EXPECT_TRUE(Off_Picture.empty() && Off_Msg.empty());
    EXPECT_TRUE(SoundTable.empty() && SoundDescs.empty());
    EXPECT_FALSE(Music.IsInit());
    // The fixed tables were filled before any test ran.
    EXPECT_STREQ(Desc_Fixed[FIX_PALETTE].szFile, "bmp\\plt\\Palette.bmp");
    EXPECT_STREQ(Desc_Fixed[70].szFile, "E");
    EXPECT_EQ(FontDescs[1].nHeight, 16);
}

TEST(Globals, StartUpInstallsThePalettesDefinitionsLinkTo)
{
    InstallProjectPalettes();
    EXPECT_EQ(GetCommonPalette(), &CommonPalette);
    EXPECT_EQ(GetRunningStage(), &Stage);
    SetCommonPalette(nullptr);
    SetRunningStage(nullptr);
}

} // namespace
