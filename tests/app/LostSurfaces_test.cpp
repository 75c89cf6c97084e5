// A full-screen DirectDraw player whose display loses its video memory (a
// switch away from the game does it): the next frame restores the device's
// surfaces, the pictures of the play and of the front end and the digit
// strips, so from that frame on the screen is what an undisturbed run shows,
// at 8, 16 and 32 bits. The headless runner loses the surfaces as the given
// frame begins (--lose).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/Command.h"
#include "support/Golden.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;

namespace {

struct tScreen {
    const char* szName;
    const char* szArgs; // what the runner is given besides the game
    const char* szKeys; // the key script
    int nLoseAt;        // the frame that begins with the loss
};
void PrintTo(const tScreen& s, std::ostream* os) { *os << s.szName; }

class LostSurfaces : public testing::TestWithParam<tScreen> {
protected:
    void SetUp() override
    {
        const std::string strMade = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + "/demo 2>&1");
        ASSERT_NE(strMade.find("mkdemo: wrote"), std::string::npos) << strMade;
    }

    // The frames presented at the loss and 10 frames later, with or without the loss.
    std::vector<platform::tImage> Frames(const tScreen& s, int nBpp, bool bLose)
    {
        m_folder.WriteFile("demo/System.ini", tw_test::FullScreenIni(nBpp));
        m_folder.WriteFile("keys.txt", s.szKeys);
        const std::string strDir = m_folder.Path();
        std::string strCommand = std::string(TARNWICK_RUN) + " " + strDir + "/demo " + s.szArgs + " --keys " + strDir +
                                 "/keys.txt --frames " + std::to_string(s.nLoseAt + 11);
        std::vector<std::string> vShots;
        for (int n : {s.nLoseAt, s.nLoseAt + 10}) {
            vShots.push_back(strDir + "/shot" + std::to_string(n) + ".png");
            std::remove(vShots.back().c_str());
            strCommand += " --shot " + std::to_string(n) + ":" + vShots.back();
        }
        if (bLose) strCommand += " --lose " + std::to_string(s.nLoseAt);
        const std::string strOut = CommandOutput(strCommand + " 2>/dev/null");
        EXPECT_EQ(tw_test::JsonField(strOut, "end"), "\"frames\"") << strOut;
        std::vector<platform::tImage> v;
        for (const std::string& strShot : vShots) v.push_back(tw_test::ReadPng(strShot));
        return v;
    }

    tw_test::cTempGameFolder m_folder;
};

TEST_P(LostSurfaces, TheFramesAfterTheLossAreThoseOfAnUndisturbedRun)
{
    const tScreen& s = GetParam();
    for (int nBpp : {8, 16, 32}) {
        SCOPED_TRACE(std::to_string(nBpp) + " bits");
        const std::vector<platform::tImage> vWant = Frames(s, nBpp, false);
        const std::vector<platform::tImage> vGot = Frames(s, nBpp, true);
        ASSERT_EQ(vWant.size(), vGot.size());
        for (size_t i = 0; i < vWant.size(); ++i) {
            ASSERT_EQ(vWant[i].vPixels.size(), 640u * 480u);
            ASSERT_EQ(vGot[i].vPixels.size(), 640u * 480u);
            int nDiffer = 0;
            for (size_t k = 0; k < vWant[i].vPixels.size(); ++k) nDiffer += vWant[i].vPixels[k] != vGot[i].vPixels[k];
            EXPECT_EQ(nDiffer, 0) << "frame " << s.nLoseAt + 10 * static_cast<int>(i);
        }
    }
}

// RuleRestore: play runs from frame 90; by frame 150 its three knights of
// the bitmap database's sheet stand on the ground, one striking with its star
// sword and one sparkling, under the welcome picture, a framed window and
// the hero's coin counter. The title at frame 30 shows its menu window. On
// the world map the token goes right to the first stage and the ranking panel
// is opened (C) at frame 75: by frame 90 it is drawn beside the stage's menu.
INSTANTIATE_TEST_SUITE_P(
    Screens, LostSurfaces,
    testing::Values(tScreen{"Stage", "--stage data\\\\stg4\\\\RuleRestore.stg4", "", 150},
                    tScreen{"Title", "", "", 30},
                    tScreen{"WorldMap", "", "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n75 C\n", 90}),
    [](const testing::TestParamInfo<tScreen>& info) { return std::string(info.param.szName); });

} // namespace
