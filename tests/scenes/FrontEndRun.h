// The front-end tests' runs: the demo game made by the demo maker in a
// temporary game folder, and the headless runner over it with a key script.
#pragma once
#include "support/TestEnv.h"

#include "project/PathTable.h"
#include "project/SaveData.h"
#include "project/WorldMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "support/Command.h"

namespace front_test {

using tw_test::CommandOutput;
using tw_test::JsonField;

// One of the demo's key scripts (tools/mkdemo/*.keys).
inline std::string ReadDemoKeys(const char* szName)
{
    const std::filesystem::path path = std::filesystem::path(TARNWICK_DEMO_KEYS).parent_path() / szName;
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_FALSE(ss.str().empty()) << szName;
    return ss.str();
}

// "Green Meadow"'s clear route (as the stage alone plays it from frame 90),
// nOffset frames later: right all the way, the sign answered, both pits
// jumped, a pause and back, a star every 20 frames for the slimes, the frog
// and the mushroom, and one at 568, as the hero lands past the second pit,
// for the frog before it leaps again.
inline std::string MeadowClearRoute(int nOffset)
{
    struct tLine {
        int nFrom, nTo;
        const char* szKeys;
    };
    const tLine kRoute[] = {{95, 1100, "RIGHT"}, {150, 150, "Z"},     {330, 350, "Z"},
                            {522, 542, "Z"},     {568, 568, "X"},     {705, 705, "SPACE"},
                            {712, 712, "X"}};
    std::string s;
    for (const tLine& l : kRoute)
        s += std::to_string(l.nFrom + nOffset) + "-" + std::to_string(l.nTo + nOffset) + " " + l.szKeys + "\n";
    for (int f = 180; f <= 1000; f += 20) s += std::to_string(f + nOffset) + " X\n";
    return s;
}

class cFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_TRUE(m_folder.Exists("data/System.dat")) << strOut;
    }

    // The runner over the demo with a key script; extra options after it.
    std::string Run(const std::string& strKeys, int nFrames, const std::string& strExtra = "")
    {
        m_folder.WriteFile("keys.txt", strKeys);
        return CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " --keys " + m_folder.Path() +
                             "/keys.txt --frames " + std::to_string(nFrames) + " " + strExtra + " 2>/dev/null");
    }

    // A story saved in slot 1 (slot number 0): the first stage cleared, the
    // token on it, auto-save on. Written through the record's own Save: the
    // slot reader is not what these tests check.
    void SaveStoryOnMeadow() { SaveStory(13, 7, 12, 7, true); }

    // A story in slot 1 with the token at (x, y), come from (nFromX, nFromY),
    // and the first stage cleared or not.
    void SaveStory(int32_t x, int32_t y, int32_t nFromX, int32_t nFromY, bool bFirstCleared, bool bAutoSave = true)
    {
        // The record keeps its cells inside the map it is saved for.
        ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
        cSaveData save;
        save.ResetForNewGame();
        save.m_vStageClear.At(1) = bFirstCleared ? 1 : 0;
        save.m_nMapX = x;
        save.m_nMapY = y;
        save.m_nMenuCol = nFromX;
        save.m_nMenuRow = nFromY;
        save.m_nSlot = 0;
        save.m_bAutoSave = bAutoSave ? 1 : 0;
        save.m_nLives = save.m_nLivesShown = cSaveData::kUnlimitedLives;
        ASSERT_TRUE(save.SaveFile("user_data\\story\\Story01.dat"));
    }

    tw_test::cTempGameFolder m_folder;
};

} // namespace front_test
