// What the play screen draws, on the demo's rule stages (tools/mkdemo/
// RuleStages.cpp, ScreenRuleStages.cpp) played by the headless runner as
// stages given at start: the screen colour under a screen effect, background
// layers past the eighth, the turning draw modes, message windows placed on a
// character, and the time left as the screen and its other readers see it. Play starts at frame 90 (10 frames of fade-in, 80 of the start
// caption). The stages have no background layer, so the sky is palette colour
// 16, (10, 14, 44).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image.h"
#include "project/RankFile.h"
#include "support/Command.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;

namespace {

constexpr uint32_t kSky = 0xFF0A0E2Cu;

struct tRect {
    int l = 0, t = 0, w = 0, h = 0;
    bool operator==(const tRect&) const = default;
};

std::ostream& operator<<(std::ostream& o, const tRect& r)
{
    return o << "(" << r.l << ", " << r.t << ", " << r.w << " x " << r.h << ")";
}

class cPlayScreenRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = new tw_test::cTempGameFolder;
        const std::string strOut =
            CommandOutput(std::string(TARNWICK_MKDEMO) + " " + s_pFolder->Path() + "/demo 2>/dev/null");
        ASSERT_NE(strOut.find("mkdemo: wrote"), std::string::npos) << strOut;
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }

    // The stage data\stg4\<szStage>.stg4 played with strKeys (none) up to nFrames;
    // the frames presented at vShots, in that order; the runner's report in *pJson.
    std::vector<platform::tImage> Play(const char* szStage, int nFrames, const std::vector<int>& vShots,
                                       std::string* pJson = nullptr, const std::string& strExtra = "",
                                       const std::string& strKeys = "")
    {
        const std::string strDir = s_pFolder->Path();
        s_pFolder->WriteFile("keys.txt", strKeys);
        std::string strCmd = std::string(TARNWICK_RUN) + " " + strDir + "/demo --stage data\\\\stg4\\\\" + szStage +
                             ".stg4 --keys " + strDir + "/keys.txt --frames " + std::to_string(nFrames) + " " +
                             strExtra;
        for (int n : vShots) strCmd += " --shot " + std::to_string(n) + ":" + strDir + "/shot" + std::to_string(n) + ".png";
        const std::string strJson = CommandOutput(strCmd + " 2>/dev/null");
        if (pJson) *pJson = strJson;
        std::vector<platform::tImage> v;
        for (int n : vShots) {
            std::ifstream f(strDir + "/shot" + std::to_string(n) + ".png", std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
            platform::tImage img;
            std::string strWhy;
            EXPECT_TRUE(platform::DecodePng(bytes.data(), bytes.size(), img, strWhy)) << n << ": " << strWhy << strJson;
            v.push_back(img);
        }
        return v;
    }

    static tw_test::cTempGameFolder* s_pFolder;
};

tw_test::cTempGameFolder* cPlayScreenRulesTest::s_pFolder = nullptr;

// The smallest rectangle holding every pixel of colour c in rows y0 to y1 - 1.
tRect Bounds(const platform::tImage& img, uint32_t c, int y0, int y1)
{
    int l = img.nWidth, t = y1, r = -1, b = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < img.nWidth; ++x) {
            if (img.At(x, y) != c) continue;
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    }
    return r < 0 ? tRect{} : tRect{l, t, r - l + 1, b - t + 1};
}

int Channel(uint32_t p, int nShift) { return int(p >> nShift & 255); }

} // namespace

// RuleTint: from the first frame of play a looped shake runs (so the screen
// colour is laid over the finished frame as a picture at the level, level 0
// opaque to 255 invisible) and the screen is red (255, 0, 0) at strength 100,
// at once; a second later at strength 20. The level is 255 - strength x 2.55:
//   strength 100: level 0, the red covers the sky: (255, 0, 0);
//   strength 20: level 204, red at (255 - 204) / 255 = 1/5 over the sky:
//     (255 / 5 + 10 x 4/5, 14 x 4/5, 44 x 4/5) = (59, 11.2, 35.2).
TEST_F(cPlayScreenRulesTest, TheScreenColourKeepsItsStrengthUnderAScreenEffect)
{
    const std::vector<platform::tImage> v = Play("RuleTint", 301, {120, 300});
    ASSERT_EQ(v.size(), 2u);
    for (const auto& [x, y] : {std::pair{320, 100}, std::pair{100, 200}, std::pair{600, 300}}) {
        EXPECT_EQ(v[0].At(x, y), 0xFFFF0000u) << x << ", " << y;
        const uint32_t p = v[1].At(x, y);
        EXPECT_NEAR(Channel(p, 16), 59, 1) << x << ", " << y;
        EXPECT_NEAR(Channel(p, 8), 11.2, 1) << x << ", " << y;
        EXPECT_NEAR(Channel(p, 0), 35.2, 1) << x << ", " << y;
    }
}

// ShowcaseLayers: eight hidden sky pictures, a shown sky picture in place 9
// and a shown fill of palette 120, (214, 44, 44), in place 10, all behind the
// stage. Only the first eight layers carry pictures, so the ninth draws
// nothing; a fill layer needs none: the sky is red wherever its place in the
// list, and the ground is drawn over it.
TEST_F(cPlayScreenRulesTest, AFillLayerPastTheEighthFillsTheScreen)
{
    const std::vector<platform::tImage> v = Play("ShowcaseLayers", 41, {40});
    ASSERT_EQ(v.size(), 1u);
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{500, 200}, std::pair{600, 330}})
        EXPECT_EQ(v[0].At(x, y), 0xFFD62C2Cu) << x << ", " << y;
    EXPECT_NE(v[0].At(320, 440), 0xFFD62C2Cu);
}

// RuleTurns: three flyers of one picture in a row, 128 dots apart: a plain
// twin, the first turn (kind 7, which under Direct3D draws as kind 8) and the
// second turn (kind 8), both held at angle 0; at scale 1 on row 3 and giant
// (scale 2) on row 8. A turn at angle 0 puts the picture's centre on the
// pivot, so with the pivot on the centre of the draw rectangle every turner
// looks exactly as its twin, 128 and 256 dots to the right. (A pivot on the
// rectangle's top-left would show the picture half its size up and left.)
TEST_F(cPlayScreenRulesTest, TurnsAtAngleZeroDrawThePictureWhereItStands)
{
    const std::vector<platform::tImage> v = Play("RuleTurns", 151, {150});
    ASSERT_EQ(v.size(), 1u);
    const platform::tImage& img = v[0];
    struct {
        int nRow, nFrom, nTo; // the window compared, from the placed cell's corner
    } const kRows[] = {{3, -40, 72}, {8, -40, 104}};
    for (const auto& r : kRows) {
        const int x0 = 2 * 32, y0 = r.nRow * 32;
        int nDrawn = 0;
        for (int i : {1, 2}) {
            int nDiff = 0;
            for (int dy = r.nFrom; dy < r.nTo; ++dy) {
                for (int dx = r.nFrom; dx < r.nTo; ++dx) {
                    const uint32_t twin = img.At(x0 + dx, y0 + dy);
                    nDrawn += i == 1 && twin != kSky;
                    nDiff += img.At(x0 + 128 * i + dx, y0 + dy) != twin;
                }
            }
            EXPECT_EQ(nDiff, 0) << "row " << r.nRow << ", turn " << i;
        }
        EXPECT_GT(nDrawn, 300) << "row " << r.nRow; // the twin is there to compare with
    }
}

// RuleBalloons: the hero stands on its cell, column 9 of row 11: its draw
// rectangle is (288, 352), 32 x 32 (its hit box is narrower and lower).
// Windows of size w x h on the hero, from the hero's draw size (their frame
// is drawn over the whole window):
//   x = 288 + 32 / 2 - w / 2;
//   above: y = 352 - h; below: y = 352 + 32 + 1 = 385; on: y = 352 + 32 / 2 - h / 2.
// Each lies in its own rows: above the hero, over it, in the ground.
TEST_F(cPlayScreenRulesTest, WindowsOnACharacterArePlacedByItsDrawSize)
{
    const std::vector<platform::tImage> v = Play("RuleBalloons", 151, {150});
    ASSERT_EQ(v.size(), 1u);
    const platform::tImage& img = v[0];
    // The frame's colour: the top-left corner of what is drawn above the hero.
    uint32_t nFrame = 0;
    for (int y = 300; y < 352 && !nFrame; ++y)
        for (int x = 0; x < 640 && !nFrame; ++x)
            if (img.At(x, y) != kSky) nFrame = img.At(x, y);
    ASSERT_NE(nFrame, 0u);
    const tRect rcAbove = Bounds(img, nFrame, 300, 352);
    const tRect rcOn = Bounds(img, nFrame, 352, 384);
    const tRect rcBelow = Bounds(img, nFrame, 384, 440);
    ASSERT_GT(rcAbove.w * rcOn.w * rcBelow.w, 0);
    EXPECT_EQ(rcAbove, (tRect{304 - rcAbove.w / 2, 352 - rcAbove.h, rcAbove.w, rcAbove.h}));
    EXPECT_EQ(rcBelow, (tRect{304 - rcBelow.w / 2, 385, rcBelow.w, rcBelow.h}));
    EXPECT_EQ(rcOn, (tRect{304 - rcOn.w / 2, 368 - rcOn.h / 2, rcOn.w, rcOn.h}));
}

// RuleLongTime (a limit of 1,500 s) and RuleTime999 (999 s). Set-up starts
// the count at the stage's limit. Each play frame (from frame 90) begins with
// the time step: its 60-frame counter completes in play frames 60, 120, ...
// (frames 149, 209), and each completion takes a second off, a count of 1,000
// or more then becoming 999. 1,500: 1,499, so 999, in frame 149 and 998 in
// frame 209; 999: 998 in frame 149, 997 in frame 209. Whatever reads the
// count sees at most 999, so 1,500 reads 999:
// - the watch line of frame n holds the time as frame n begins (frame 0 comes
//   before the set-up): a change in frame 149 shows from line 150;
// - the counter at (272, 24), three digits 32 dots wide and high, is drawn
//   at the end of a frame, after its step: frame n shows what line n + 1 holds;
// - the hero's flow puts the time it reads into the score in every sub-step,
//   after the frame's step: the score after frame n is what line n + 1 holds;
// - the decide key at frame 120 clears the stage (count 1,500 or 999, both
//   read 999): the totals add that time left, and F3 registers them in the
//   free stage's rankings, 999 in the time ranking (genre 1) and the score
//   read in frame 120, 999, in the score ranking (genre 0).
TEST_F(cPlayScreenRulesTest, TheTimeLeftCountsFromTheWholeLimitAndReadsAtMost999)
{
    struct tSpan {
        int nFrom, nTo, nTime;
    };
    const struct {
        const char* szStage;
        std::vector<tSpan> vSpans; // watch lines 1 to 215
    } kCases[] = {
        {"RuleLongTime", {{1, 209, 999}, {210, 215, 998}}},
        {"RuleTime999", {{1, 149, 999}, {150, 209, 998}, {210, 215, 997}}},
    };
    const std::vector<int> vShots = {119, 180, 214};
    const std::string strWatch = s_pFolder->Path() + "/watch.txt";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szStage);
        auto TimeAt = [&](int nLine) {
            for (const tSpan& span : c.vSpans)
                if (nLine >= span.nFrom && nLine <= span.nTo) return span.nTime;
            return -1;
        };
        std::string strJson;
        const std::vector<platform::tImage> v = Play(c.szStage, 215, vShots, &strJson, "--watch " + strWatch);
        std::ifstream f(strWatch);
        std::string strLine, strFirstWrong;
        int nLines = 0;
        while (std::getline(f, strLine)) {
            const int nFrame = std::stoi(strLine);
            if (nFrame == 0) continue;
            const size_t at = strLine.find(" time ");
            ASSERT_NE(at, std::string::npos) << strLine;
            if (strFirstWrong.empty() && std::stoi(strLine.substr(at + 6)) != TimeAt(nFrame))
                strFirstWrong = strLine + " (wanted " + std::to_string(TimeAt(nFrame)) + ")";
            ++nLines;
        }
        EXPECT_EQ(nLines, 214) << strJson;
        EXPECT_EQ(strFirstWrong, "");
        EXPECT_EQ(tw_test::JsonField(strJson, "time_left"), std::to_string(TimeAt(215))) << strJson;
        EXPECT_EQ(tw_test::JsonField(strJson, "score"), std::to_string(TimeAt(215)));
        // The counter's pixels are the same exactly where the times shown are.
        ASSERT_EQ(v.size(), vShots.size());
        auto Counter = [](const platform::tImage& img) {
            std::vector<uint32_t> vPixels;
            for (int y = 24; y < 56; ++y)
                for (int x = 272; x < 368; ++x) vPixels.push_back(img.At(x, y));
            return vPixels;
        };
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                EXPECT_EQ(Counter(v[i]) == Counter(v[j]), TimeAt(vShots[i] + 1) == TimeAt(vShots[j] + 1))
                    << "frames " << vShots[i] << " and " << vShots[j];

        Play(c.szStage, 140, {}, &strJson, "--name TWK", "120 Z\n130 F3\n");
        EXPECT_EQ(tw_test::JsonField(strJson, "outcome"), "\"clear\"") << strJson;
        EXPECT_EQ(tw_test::JsonField(strJson, "score"), "999");
        cRankFile ranks;
        ASSERT_TRUE(ranks.LoadFile(std::string("demo\\user_data\\free\\") + c.szStage + ".rkg"));
        for (int32_t nGenre : {0, 1}) {
            const cRankEntry& top = ranks.List(nGenre).m_vEntries.At(0);
            EXPECT_EQ(top.m_bUsed, 1) << nGenre;
            EXPECT_EQ(top.m_nValue, 999) << nGenre;
        }
    }
}

// A stage given at start begins again after its clear in the same play
// scene: the next play's set-up loads only the background pictures, and the
// other pictures of play are still the ones the first play loaded. The
// decide key clears RuleLongTime at frame 120 and leaves the result at
// frame 300; the fade-out ends at 310, so the next play is the first one 311
// frames later (fade-in from 312, start caption from 321, play from 401).
// Its frames show what the first play's did, but for the frame rate in the
// corner box: 50 and 361 (the caption), 100 and 411 (the play).
TEST_F(cPlayScreenRulesTest, AStageBegunAgainAfterItsClearLooksAsItsFirstPlay)
{
    const std::vector<int> vShots = {50, 100, 361, 411};
    std::string strJson;
    const std::vector<platform::tImage> v = Play("RuleLongTime", 420, vShots, &strJson, "", "120 Z\n300 Z\n");
    ASSERT_EQ(v.size(), vShots.size()) << strJson;
    auto InFpsBox = [](int x, int y) { return x >= 490 && y >= 456; };
    for (size_t k = 0; k < 2; ++k) {
        const platform::tImage& first = v[k];
        const platform::tImage& next = v[k + 2];
        ASSERT_EQ(first.nWidth, 640);
        ASSERT_EQ(first.nHeight, 480);
        ASSERT_EQ(next.vPixels.size(), first.vPixels.size());
        int nDiffer = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (!InFpsBox(x, y) && first.vPixels[y * 640 + x] != next.vPixels[y * 640 + x]) ++nDiffer;
        EXPECT_EQ(nDiffer, 0) << "frames " << vShots[k] << " and " << vShots[k + 2];
        // The play's own pictures are there: not only sky.
        EXPECT_GT(std::count_if(next.vPixels.begin(), next.vPixels.end(), [](uint32_t c) { return c != kSky; }),
                  640 * 100);
    }
}
