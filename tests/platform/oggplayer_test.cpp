#include "platform/oggplayer.h"

#include "platform/audiomix.h"
#include "platform/report.h"
#include "sound/MakeOgg.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct tRendered {
    int nSounding = 0; // frames with a non-zero sample
    double dRms = 0;
    std::vector<int32_t> vLeft; // every frame rendered, left channel
};

// Renders until the player stops (or nMaxFrames) on the test thread, letting
// the decoder thread catch up before each block as a real device's pace would.
tRendered Render(platform::cVoxPlayer& player, int nMaxFrames, int nRate = 44100)
{
    tRendered r;
    std::vector<int32_t> mix(512 * 2);
    double dSum = 0;
    for (int n = 0; n < nMaxFrames && player.IsPlaying(); n += 512) {
        player.WaitDecoderIdle();
        std::fill(mix.begin(), mix.end(), 0);
        platform::MixAudioSources(mix.data(), 512, nRate);
        for (int i = 0; i < 512; ++i) {
            if (mix[2 * i] || mix[2 * i + 1]) ++r.nSounding;
            dSum += double(mix[2 * i]) * mix[2 * i];
            r.vLeft.push_back(mix[2 * i]);
        }
    }
    r.dRms = r.nSounding ? std::sqrt(dSum / r.nSounding) : 0;
    return r;
}

// Sign changes of the left channel in [nFrom, nTo): twice the tone's frequency times the time.
int Crossings(const std::vector<int32_t>& v, size_t nFrom, size_t nTo)
{
    int n = 0;
    for (size_t i = nFrom + 1; i < nTo && i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
}

struct OggPlayerTest : ::testing::Test {
    tw_test::cTempGameFolder folder;
    void SetUp() override
    {
        folder.WriteFile("bgm/.keep", "");
        if (!ogg_test::MakeOgg(folder.Path() + "/bgm/Tune.ogg", 0.5) ||
            !ogg_test::MakeOgg(folder.Path() + "/bgm/Mono.ogg", 0.25, 22050, 1))
            GTEST_SKIP() << "sox cannot make an OGG file";
    }
    // A test that catches the report lines may end early on a failed assertion.
    void TearDown() override { platform::SetReportSink(nullptr); }
};

TEST_F(OggPlayerTest, DecodesLoopsAndChangesVolume)
{
    platform::cVoxPlayer player;
    ASSERT_TRUE(player.Load("BGM\\tune.OGG")); // a game path, any letter case
    player.Play();
    tRendered once = Render(player, 44100 * 3);
    EXPECT_NEAR(once.nSounding, 22050, 600);
    EXPECT_NEAR(once.dRms, 0.5 * 32767 / std::sqrt(2.0), 1500);
    EXPECT_FALSE(player.IsPlaying()); // ended, rewound

    player.SetLoop(2);
    player.Play();
    tRendered looped = Render(player, 44100 * 5);
    EXPECT_NEAR(looped.nSounding, 3 * 22050, 1200);

    player.SetVolume(0.25f);
    player.Play();
    tRendered quiet = Render(player, 44100 * 3);
    EXPECT_NEAR(quiet.dRms / once.dRms, 0.25, 0.02);

    // A new load starts at full volume and plays once.
    ASSERT_TRUE(player.Load("bgm\\Tune.ogg"));
    EXPECT_FLOAT_EQ(player.GetVolume(), 1.0f);
    player.Play();
    EXPECT_NEAR(Render(player, 44100 * 3).nSounding, 22050, 600);
}

TEST_F(OggPlayerTest, MonoAtAnotherRateIsResampledToTheMixer)
{
    platform::cVoxPlayer player;
    ASSERT_TRUE(player.Load("bgm\\Mono.ogg"));
    player.Play();
    std::vector<int32_t> mix(512 * 2);
    player.WaitDecoderIdle();
    platform::MixAudioSources(mix.data(), 512, 44100);
    for (int i = 100; i < 512; ++i) EXPECT_EQ(mix[2 * i], mix[2 * i + 1]) << i;
    EXPECT_NEAR(Render(player, 44100 * 2).nSounding + 512, 11025, 600);
}

// Three tunes of 0.25 s at 440 Hz, 0.5 s at 660 Hz and 0.25 s at 880 Hz
// chained into one file: played front to back, 44100 frames at 44.1 kHz, each
// link with its own tone; a loop starts again at the first link, so the second
// play repeats the first frame for frame (at the tune's own rate the mixer
// takes the decoded frames as they are).
TEST_F(OggPlayerTest, ChainedTunePlaysLinkAfterLinkAndLoopsFromItsFirst)
{
    std::vector<std::string> vLinks;
    for (auto [dSeconds, nHz] : {std::pair{0.25, 440}, {0.5, 660}, {0.25, 880}}) {
        ASSERT_TRUE(ogg_test::MakeOgg(folder.Path() + "/bgm/Link.ogg", dSeconds, 44100, 2, 0.5, nHz));
        vLinks.push_back(folder.ReadFile("bgm/Link.ogg"));
    }
    ASSERT_TRUE(ogg_test::WriteChain(folder.Path() + "/bgm/Chain.ogg", vLinks));

    platform::cVoxPlayer player;
    ASSERT_TRUE(player.Load("bgm\\Chain.ogg"));
    player.Play();
    tRendered once = Render(player, 44100 * 3);
    EXPECT_NEAR(once.nSounding, 44100, 600);
    ASSERT_GE(once.vLeft.size(), 44100u);
    EXPECT_NEAR(Crossings(once.vLeft, 0, 11025), 220, 4);      // 440 Hz for 0.25 s
    EXPECT_NEAR(Crossings(once.vLeft, 11025, 33075), 660, 4);  // 660 Hz for 0.5 s
    EXPECT_NEAR(Crossings(once.vLeft, 33075, 44100), 440, 4);  // 880 Hz for 0.25 s

    player.SetLoop(1);
    player.Play();
    tRendered twice = Render(player, 44100 * 5);
    EXPECT_NEAR(twice.nSounding, 2 * 44100, 1200);
    ASSERT_GE(twice.vLeft.size(), 2 * 44100u);
    // The last frame of a play that ends is not mixed: the resampler stops when nothing follows it.
    for (size_t i = 0; i < 44099; ++i) {
        ASSERT_EQ(twice.vLeft[i], once.vLeft[i]) << i;
        ASSERT_EQ(twice.vLeft[44100 + i], once.vLeft[i]) << i;
    }
    EXPECT_FALSE(player.IsPlaying());
}

// A chained tune whose second link has a rate and channel count of its own:
// 0.25 s of 440 Hz at 44,100 Hz stereo, then 0.5 s of 660 Hz at 22,050 Hz
// mono, played twice. Each link plays at its own rate, so at the mixer's
// 44,100 Hz the first takes 0.25 x 44,100 = 11,025 frames and the second
// 0.5 x 44,100 = 22,050, a play 33,075; the second's tone crosses zero
// 2 x 660 x 0.5 = 660 times. (At the first link's rate the second would take
// 11,025 frames at 1,320 Hz.) The loop goes back to the first link and its rate.
TEST_F(OggPlayerTest, ChainedLinkOfAnotherRatePlaysAtItsOwnRate)
{
    std::vector<std::string> vLinks;
    ASSERT_TRUE(ogg_test::MakeOgg(folder.Path() + "/bgm/Link.ogg", 0.25, 44100, 2, 0.5, 440));
    vLinks.push_back(folder.ReadFile("bgm/Link.ogg"));
    ASSERT_TRUE(ogg_test::MakeOgg(folder.Path() + "/bgm/Link.ogg", 0.5, 22050, 1, 0.5, 660));
    vLinks.push_back(folder.ReadFile("bgm/Link.ogg"));
    ASSERT_TRUE(ogg_test::WriteChain(folder.Path() + "/bgm/Chain.ogg", vLinks));

    platform::cVoxPlayer player;
    ASSERT_TRUE(player.Load("bgm\\Chain.ogg"));
    player.SetLoop(1);
    player.Play();
    tRendered r = Render(player, 44100 * 5);
    EXPECT_NEAR(r.nSounding, 2 * 33075, 1200);
    ASSERT_GE(r.vLeft.size(), 2 * 33075u);
    for (size_t nPlay : {size_t(0), size_t(33075)}) {
        SCOPED_TRACE(nPlay);
        EXPECT_NEAR(Crossings(r.vLeft, nPlay, nPlay + 11025), 220, 4);          // 440 Hz for 0.25 s
        EXPECT_NEAR(Crossings(r.vLeft, nPlay + 11025, nPlay + 33075), 660, 4);  // 660 Hz for 0.5 s
    }
    EXPECT_FALSE(player.IsPlaying());
}

// A chained tune whose second link cannot be played: 0.25 s of 440 Hz at
// 44,100 Hz stereo, then a link cut after its first page or with its
// identification header changed (rate at bytes 12-15 of the packet, channels
// at byte 11). libvorbis itself refuses a rate of 0, and a stereo setup header
// read as 255 channels no longer parses; a rate of 1,000,000 Hz it takes, the
// player does not. The first link plays, 11,025 frames crossing zero
// 2 x 440 x 0.25 = 220 times, then the tune stops, loops or not, and the
// report log has one line saying why; a second play finds the same cut and
// writes no more.
TEST_F(OggPlayerTest, ChainedTuneCutShortByABrokenLinkSaysWhyOnce)
{
    ASSERT_TRUE(ogg_test::MakeOgg(folder.Path() + "/bgm/Link.ogg", 0.25, 44100, 2, 0.5, 440));
    const std::string strFirst = folder.ReadFile("bgm/Link.ogg");
    ASSERT_TRUE(ogg_test::MakeOgg(folder.Path() + "/bgm/Link.ogg", 0.25, 44100, 2, 0.5, 660));
    const std::string strSecond = folder.ReadFile("bgm/Link.ogg");
    ASSERT_GT(strSecond.size(), 27u);
    const size_t nIdent = 27 + uint8_t(strSecond[26]); // the identification packet opens the first page's body
    ASSERT_EQ(strSecond.compare(nIdent, 7, "\x01vorbis"), 0);
    size_t nFirstPage = nIdent;
    for (size_t i = 0; i < uint8_t(strSecond[26]); ++i) nFirstPage += uint8_t(strSecond[27 + i]);

    const std::string strPrefix = "Ogg: bgm\\Cut.ogg is cut short: a later link of the chained tune ";
    struct tCase {
        const char* szName;
        int nChannels; // -1: as made
        int64_t nRate; // -1: as made
        bool bCut;     // only the first page is left
        std::string strWhy;
    } kCases[] = {
        {"cut after its first page", -1, -1, true, "holds no complete OGG Vorbis headers"},
        {"rate 0", -1, 0, false, "has broken Vorbis headers"},
        {"rate 1,000,000", -1, 1000000, false, "declares an unplayable rate of 1000000 Hz"},
        {"255 channels", 255, -1, false, "has broken Vorbis headers"},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::string strLink = c.bCut ? strSecond.substr(0, nFirstPage) : strSecond;
        if (c.nChannels >= 0) strLink[nIdent + 11] = char(c.nChannels);
        for (int b = 0; c.nRate >= 0 && b < 4; ++b) strLink[nIdent + 12 + size_t(b)] = char(uint8_t(c.nRate >> (8 * b)));
        ASSERT_TRUE(ogg_test::WriteChain(folder.Path() + "/bgm/Cut.ogg", {strFirst, strLink}));

        // The decoder reads ahead from the load on, so it may meet the cut before the play.
        std::vector<std::string> vReport;
        platform::SetReportSink([&](const std::string& line) { vReport.push_back(line); });
        platform::cVoxPlayer player;
        ASSERT_TRUE(player.Load("bgm\\Cut.ogg"));
        player.SetLoop(2);
        player.Play();
        tRendered r = Render(player, 44100 * 3);
        EXPECT_FALSE(player.IsPlaying());
        player.WaitDecoderIdle();
        const std::vector<std::string> vAfterPlay = vReport;
        player.Play();
        Render(player, 44100 * 3);
        player.WaitDecoderIdle();
        platform::SetReportSink(nullptr);

        EXPECT_NEAR(r.nSounding, 11025, 600);
        EXPECT_NEAR(Crossings(r.vLeft, 0, 11025), 220, 4);
        EXPECT_EQ(vAfterPlay, std::vector<std::string>{strPrefix + c.strWhy});
        EXPECT_EQ(vReport, vAfterPlay);
    }
}

// The decoder runs ahead of the mixer, round the loops of a short tune (0.25 s
// at 22,050 Hz: about 5,500 frames, three to the decoder's buffer). A loop
// count lowered mid-play still counts from where the play stands: with none
// left, the tune ends after this play, as if it had not been decoded ahead.
TEST_F(OggPlayerTest, LoopsLoweredMidPlayCountFromWhereThePlayStands)
{
    platform::cVoxPlayer player;
    ASSERT_TRUE(player.Load("bgm\\Mono.ogg"));
    player.SetLoop(5);
    player.Play();
    tRendered first = Render(player, 512);
    player.SetLoop(0);
    EXPECT_NEAR(first.nSounding + Render(player, 44100 * 3).nSounding, 11025, 600);
}

TEST_F(OggPlayerTest, StopRewindsAndBadFilesDoNotLoad)
{
    platform::cVoxPlayer player;
    ASSERT_TRUE(player.Load("bgm\\Tune.ogg"));
    player.Play();
    std::vector<int32_t> mix(10000 * 2);
    player.WaitDecoderIdle();
    platform::MixAudioSources(mix.data(), 10000, 44100);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    EXPECT_NEAR(Render(player, 44100 * 3).nSounding, 22050, 600);

    folder.WriteFile("bgm/Bad.ogg", "OggS but not really a vorbis stream");
    folder.WriteFile("bgm/Empty.ogg", "");
    for (const char* szPath : {"bgm\\Bad.ogg", "bgm\\Empty.ogg", "bgm\\None.ogg", "..\\Tune.ogg", ""}) {
        EXPECT_FALSE(player.Load(szPath)) << szPath;
        EXPECT_FALSE(player.IsLoaded()) << szPath;
        player.Play();
        EXPECT_FALSE(player.IsPlaying()) << szPath;
    }
}

// A tune whose headers read but whose decoder cannot be made (one of its
// codebooks is broken; made from a sox file by changing four bytes of its
// setup header). libvorbis leaves such a decoder half made and divides by
// zero when it is asked again, so the tune is refused when it is loaded, with
// its report line, and never decoded again.
TEST_F(OggPlayerTest, TuneWhoseDecoderCannotBeMadeIsRefused)
{
    std::ifstream in(std::string(TARNWICK_FIXTURES) + "/sound/SetupBooksUnusable.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 3462u);
    folder.WriteFile("bgm/Books.ogg", bytes);
    std::vector<std::string> vReport;
    platform::SetReportSink([&](const std::string& line) { vReport.push_back(line); });
    platform::cVoxPlayer player;
    EXPECT_FALSE(player.Load("bgm\\Books.ogg"));
    platform::SetReportSink(nullptr);
    EXPECT_EQ(vReport, std::vector<std::string>{"Ogg: bgm\\Books.ogg cannot be played: its Vorbis data cannot be decoded"});
    player.SetLoop(3);
    player.Play();
    EXPECT_EQ(Render(player, 44100).nSounding, 0);
}

TEST(OggModule, MissingLibraryHasNoCreateVox)
{
    platform::SetVoxMissingForTest(true);
    platform::HVOXMODULE h = platform::LoadVoxModule();
    EXPECT_EQ(platform::GetCreateVox(h), nullptr);
    EXPECT_EQ(platform::FreeVoxModule(h), 0);
    platform::SetVoxMissingForTest(false);
    h = platform::LoadVoxModule();
    platform::tCreateVox create = platform::GetCreateVox(h);
    ASSERT_NE(create, nullptr);
    platform::cVoxPlayer* p = create();
    ASSERT_NE(p, nullptr);
    p->Delete();
    EXPECT_EQ(platform::FreeVoxModule(h), 1);
}

} // namespace
