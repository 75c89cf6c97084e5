#include "project/OptionData.h"

#include <gtest/gtest.h>

#include "RecIo.h"
#include "support/ByteWriter.h"
#include "project/PathTable.h"
#include "support/TestEnv.h"

namespace {

using tw_test::cByteWriter;

TEST(OptionData, DefaultFileIsThirtySixBytes)
{
    tw_test::cTempGameFolder folder;
    CreateStartupFolders();
    cOptionData options;
    ASSERT_EQ(SaveOptions(options), 1);
    // Version, then 4 members (0, 1, 7, 0), then 1 string "aaa" with its NUL.
    const std::string expected = cByteWriter().Version(834).Count(4).I32(0).I32(1).I32(7).I32(0).Count(1).Str("aaa").Data();
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(folder.ReadFile("user_data/Option.dat"), expected);
}

TEST(OptionData, MissingShortAndWildFiles)
{
    tw_test::cTempGameFolder folder;
    CreateStartupFolders();
    cOptionData options;
    options.m_nVolume = 3;
    EXPECT_EQ(LoadOptions(options), 0); // no file: the values stay
    EXPECT_EQ(options.m_nVolume, 3);

    cOptionData fresh;
    EXPECT_EQ(fresh.m_nPalette, 0);
    EXPECT_EQ(fresh.m_bMusic, 1);
    EXPECT_EQ(fresh.m_nVolume, 7);
    EXPECT_EQ(GetVolumeOfStep(fresh.m_nVolume), -150);
    EXPECT_EQ(fresh.m_nRankMode, 0);
    EXPECT_EQ(fresh.m_strRankName, "aaa");

    // Ends after the four integers: read as far as it goes, the name stays "aaa".
    folder.WriteFile("user_data/Option.dat", cByteWriter().Version(834).Count(4).I32(5).I32(0).I32(2).I32(3).Data());
    EXPECT_EQ(LoadOptions(fresh), 1);
    EXPECT_EQ(fresh.m_nPalette, 5);
    EXPECT_EQ(fresh.m_bMusic, 0);
    EXPECT_EQ(fresh.m_nVolume, 2);
    EXPECT_EQ(fresh.m_nRankMode, 3);
    EXPECT_EQ(fresh.m_strRankName, "aaa");

    // Values outside their ranges are used as the file holds them, but for
    // the volume table, which a step outside it would index past its end;
    // a save writes the file back as it was.
    const std::string strWild =
        cByteWriter().Version(834).Count(4).I32(24).I32(-1).I32(11).I32(4).Count(1).Str("me").Data();
    folder.WriteFile("user_data/Option.dat", strWild);
    folder.OpenReport();
    cOptionData wild;
    EXPECT_EQ(LoadOptions(wild), 1);
    // The volume, used otherwise than the file says, is told.
    EXPECT_EQ(folder.ReportText(), "options: volume step 11 out of range; the volume of 7 used\n");
    EXPECT_EQ(wild.PaletteInUse(), 24);
    EXPECT_EQ(wild.MusicInUse(), -1);
    EXPECT_EQ(wild.VolumeInUse(), 11);
    EXPECT_EQ(GetVolumeOfStep(wild.m_nVolume), -150);
    EXPECT_EQ(wild.RankModeInUse(), 4);
    EXPECT_EQ(wild.m_strRankName, "me");
    folder.WriteFile("user_data/Option.dat", "");
    ASSERT_EQ(SaveOptions(wild), 1);
    EXPECT_EQ(folder.ReadFile("user_data/Option.dat"), strWild);
    // The last values of each range are in use as they stand.
    folder.WriteFile("user_data/Option.dat", cByteWriter().Version(834).Count(4).I32(23).I32(0).I32(10).I32(3).Data());
    ASSERT_EQ(LoadOptions(wild), 1);
    EXPECT_EQ(wild.PaletteInUse(), 23);
    EXPECT_EQ(wild.MusicInUse(), 0);
    EXPECT_EQ(wild.VolumeInUse(), 10);
    EXPECT_EQ(wild.RankModeInUse(), 3);
}

TEST(OptionData, VolumeTableAndSteps)
{
    const int32_t kVolumes[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
    for (int32_t n = 0; n <= 10; ++n) EXPECT_EQ(GetVolumeOfStep(n), kVolumes[n]);
    EXPECT_EQ(GetVolumeOfStep(11), -150);
    EXPECT_EQ(GetVolumeOfStep(-1), -150);
    struct {
        int32_t nValue, nDelta, nTop, nResult;
    } const kCases[] = {
        {23, 1, 23, 0}, {0, -1, 10, 10}, {0, -1, 1, 1}, {1, 1, 1, 0}, {2, 1, 3, 3}, {3, 1, 3, 0}, {5, -1, 23, 4},
    };
    for (const auto& c : kCases) EXPECT_EQ(StepOptionValue(c.nValue, c.nDelta, c.nTop), c.nResult);
}

} // namespace
