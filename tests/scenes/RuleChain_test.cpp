// A numbered course of three parts (the demo's rule stages "RuleChain-1" to
// "-3", tools/mkdemo/RuleStages.cpp) played through in the three modes that
// chain numbered stages. Each part's flag stands on the hero and says "the
// next numbered stage", so every part is cleared in its first frame of play
// and its end leads to part number + 1 of the same course, until a part
// with no next file ends the course: the next number is the number of the
// part being played plus one, and the part played shows that number on its
// stage caption. The runner's watch file gives, frame by frame, the scene,
// the play state, the part's number and the stage's name.
#include "FrontEndRun.h"

#include "platform/fs.h"

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

using namespace front_test;

namespace {

// The parts in the order their stage captions showed, with the number shown.
std::vector<std::pair<std::string, int>> CaptionsShown(const std::string& strWatchPath)
{
    std::vector<std::pair<std::string, int>> v;
    std::ifstream f(strWatchPath);
    std::string strLine;
    while (std::getline(f, strLine)) {
        std::istringstream in(strLine);
        std::string strWord, strStage;
        int nScene = -1, nState = -1, nSeq = -1;
        while (in >> strWord) {
            if (strWord == "scene") in >> nScene;
            else if (strWord == "state") in >> nState;
            else if (strWord == "seq") in >> nSeq;
            else if (strWord == "stage") in >> strStage;
        }
        // The ready state (1) of the play scene (4) shows the stage caption.
        if (nScene != 4 || nState != 1) continue;
        if (v.empty() || v.back().first != strStage || v.back().second != nSeq) v.emplace_back(strStage, nSeq);
    }
    return v;
}

const std::vector<std::pair<std::string, int>> kInOrder = {{"RuleChain1", 1}, {"RuleChain2", 2}, {"RuleChain3", 3}};

class RuleChainTest : public cFrontEndTest {
protected:
    std::string RunWatched(const std::string& strKeys, int nFrames, const std::string& strExtra = "")
    {
        return Run(strKeys, nFrames, "--watch " + m_folder.Path() + "/watch.txt " + strExtra);
    }
    std::vector<std::pair<std::string, int>> Shown() { return CaptionsShown(m_folder.Path() + "/watch.txt"); }
};

} // namespace

// The title's free stage, part 1 chosen in the file dialog: parts 1, 2, 3;
// after the last the course ends and play goes back to the title.
TEST_F(RuleChainTest, FreePlayChainsThePartsInOrder)
{
    const std::string strOut =
        RunWatched("12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n", 520, "--choose data\\\\stg4\\\\RuleChain-1.stg4_834");
    EXPECT_EQ(Shown(), kInOrder) << strOut;
    EXPECT_EQ(JsonField(strOut, "scene"), "0") << strOut;
    EXPECT_EQ(JsonField(strOut, "game_mode"), "2");
}

// The challenge's first course made of the three parts (their files copied
// over the demo's course 1): parts 1, 2, 3, then the challenge list with the
// course cleared.
TEST_F(RuleChainTest, ChallengeChainsThePartsInOrder)
{
    for (int n = 1; n <= 3; ++n) {
        const std::string strPart = m_folder.ReadFile("data/stg4/RuleChain-" + std::to_string(n) + ".stg4_834");
        ASSERT_FALSE(strPart.empty());
        m_folder.WriteFile("data/stg4/c01-" + std::to_string(n) + ".stg4_834", strPart);
    }
    const std::string strOut = RunWatched("12 DOWN\n14 DOWN\n16 Z\n40 Z\n", 520);
    EXPECT_EQ(Shown(), kInOrder) << strOut;
    EXPECT_EQ(JsonField(strOut, "scene"), "3") << strOut;
    cSaveData challenge;
    ASSERT_TRUE(challenge.LoadFile("user_data\\challenge\\Challenge.dat"));
    ASSERT_GE(challenge.m_vChallenge.size(), 1u);
    EXPECT_EQ(challenge.m_vChallenge[0].m_bCleared, 1);
}

// The story's first stage on the map made part 1 of the course: parts 1, 2,
// 3, then the map with the stage cleared (its cleared flag, 1).
TEST_F(RuleChainTest, StoryChainsThePartsInOrder)
{
    ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
    bool bFound = false;
    for (cMapNode& node : WorldMap.m_Nodes)
        for (cMapEntry& entry : node.m_Entries)
            if (entry.m_Kind == cMapEntry::KIND_STAGE && entry.m_ClearFlag == 1) {
                entry.m_StageFile = "data\\stg4\\RuleChain-1.stg4";
                bFound = true;
            }
    ASSERT_TRUE(bFound);
    ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
    // New story in slot 1, four steps east onto the first stage, started.
    const std::string strOut = RunWatched("15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n", 600);
    EXPECT_EQ(Shown(), kInOrder) << strOut;
    EXPECT_EQ(JsonField(strOut, "scene"), "1") << strOut;
    EXPECT_EQ(JsonField(strOut, "cleared"), "[1]");
}
