// tarnwick-dump run as its users run it: a program, from another folder.
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"
#include "project/PlayerBytes.h"
#include "stagedata/StageBytes.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace stage_bytes;

namespace {

// A stage whose block and character palettes each link to an entry of the common palette.
std::string LinkedStage(bool bLinked)
{
    tStage s;
    s.mMember[1] = 20;
    s.mMember[4] = 15;
    tBlock block;
    if (bLinked) {
        block.nSrc = 1;
        block.nIdx = 2;
    }
    tChara chara;
    if (bLinked) {
        chara.mMember = {{1, 1}, {2, 3}};
        chara.vFlag.at(23) = 1; // inherits the hit points
    }
    s.vBlockPal = {tBlock(), block};
    s.vCharaPal = {tChara(), chara};
    return StageFile(834, s);
}

std::string CommonPalette()
{
    tChara strong;
    strong.mMember = {{39, 77}};
    return CommonPaletteFile(834, {tBlock(), tBlock(), tBlock()}, {tChara(), tChara(), tChara(), strong}, {tItem()});
}

int RunDump(const tw_test::cTempGameFolder& root, const std::string& strArgs)
{
    std::string strCommand = "cd '" + root.Path() + "' && '" TARNWICK_DUMP_EXE "' " + strArgs + " >/dev/null 2>dump.err";
    int nStatus = std::system(strCommand.c_str());
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

TEST(Dump, ResaveKeepsLinksToTheCommonPaletteOfTheStagesGame)
{
    tw_test::cTempGameFolder root; // the working folder holds no game
    root.WriteFile("game/DATA/commonpalette.CPLT4", CommonPalette()); // any letter case
    root.WriteFile("game/data/stg4/s.stg4_834", LinkedStage(true));
    ASSERT_EQ(RunDump(root, "game/data/stg4/s.stg4_834 --resave out.stg4"), 0) << root.ReadFile("dump.err");

    cDefSet common;
    cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    ASSERT_EQ(rec_bytes::LoadBytes(common, CommonPalette()), 1);
    ASSERT_EQ(rec_bytes::LoadBytes(stage, root.ReadFile("out.stg4")), 1);
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
    ASSERT_EQ(stage.m_vBlockPalette.size(), 2u);
    EXPECT_EQ(stage.m_vBlockPalette[1].m_nInheritSource, 1);
    EXPECT_EQ(stage.m_vBlockPalette[1].m_nInheritIndex, 2);
    ASSERT_EQ(stage.m_vCharaPalette.size(), 2u);
    EXPECT_EQ(stage.m_vCharaPalette[1].m_nInheritSource, 1);
    EXPECT_EQ(stage.m_vCharaPalette[1].m_nInheritIndex, 3);
    EXPECT_EQ(stage.m_vCharaPalette[1].m_nMaxHP, 77);
}

TEST(Dump, ResaveWithoutTheCommonPaletteRefusesWhenLinksWouldBeLost)
{
    tw_test::cTempGameFolder root;
    root.WriteFile("game/data/stg4/linked.stg4_834", LinkedStage(true));
    root.WriteFile("game/data/stg4/plain.stg4_834", LinkedStage(false));
    EXPECT_EQ(RunDump(root, "game/data/stg4/linked.stg4_834 --resave out.stg4"), 1);
    EXPECT_FALSE(root.Exists("out.stg4"));
    EXPECT_NE(root.ReadFile("dump.err").find("links to the common palette would be lost"), std::string::npos)
        << root.ReadFile("dump.err");
    // A stage without such links loses nothing.
    EXPECT_EQ(RunDump(root, "game/data/stg4/plain.stg4_834 --resave out.stg4"), 0) << root.ReadFile("dump.err");
    EXPECT_TRUE(root.Exists("out.stg4"));
}

// Story slots of every data version the play progress has known, re-saved
// by the tool as the player saves them: 834's members, 1,000 common
// variables for files before 754 (1,001 from 754), an empty carry list kept
// empty, and (no project here: the default course of 40 stages) 40
// challenge records.
TEST(Dump, ResaveWritesStorySlotsOfEveryVersionAsThePlayerDoes)
{
    tw_test::cTempGameFolder root;
    player_bytes::tSave s;
    s.nMapX = 3, s.nMapY = 4, s.nMenuCol = 5, s.nMenuRow = 6, s.nStageNo = 2, s.nSlot = 0, s.nScore = 70;
    s.strStage = "Meadow.", s.strRankKey = "Meadow.", s.bCourse = 1, s.nCourse = 2, s.nCoursePart = 1;
    s.nBgmValue = 2, s.bAutoSave = 1, s.nSumHp = 5, s.bMapReturn = 1, s.nMapState = 2, s.nNextDir = 1;
    s.vCarry.clear();
    s.vCommonVar[999] = 999;
    s.vCommonVar[1000] = 1000;
    player_bytes::tScore e;
    e.bCourse = 1, e.nCourse = 2, e.nPart = 1, e.nBest = 300, e.strName = "Meadow.", e.strKey = "Meadow_c002_1.";
    s.vScores = {e};
    const int32_t kVersions[] = {165, 166, 168, 169, 181, 182, 190, 191, 193, 194, 500, 501,
                                 677, 678, 679, 723, 724, 753, 754, 757, 758, 759, 803, 804, 834};
    for (int32_t v : kVersions) {
        SCOPED_TRACE(v);
        root.WriteFile("Story01.dat", player_bytes::SaveFile(v, s));
        ASSERT_EQ(RunDump(root, "--resave out.dat Story01.dat"), 0) << root.ReadFile("dump.err");
        player_bytes::tSave want = player_bytes::ResavedAs834(v, s);
        want.vChallenge.assign(40, {0, 0});
        EXPECT_EQ(root.ReadFile("out.dat"), player_bytes::SaveFile(834, want));
    }
}

} // namespace
