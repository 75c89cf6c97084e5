#include "sound/Smf.h"

#include "base/Log.h"
#include "sound/SmfBytes.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace smf_test;

namespace {

// A game folder with the report log in it; files are written under "bgm".
struct SmfTest : ::testing::Test {
    tw_test::cTempGameFolder folder;
    SmfTest() { OpenReportLog((folder.Path() + "/Report_Game.txt").c_str()); }
    std::string Report() const { return folder.ReadFile("Report_Game.txt"); }

    std::string ImageOf(const std::string& strFile)
    {
        folder.WriteFile("bgm/t.mid", strFile);
        cSmfFile smf("bgm\\t.mid");
        return std::string(smf.Image().begin(), smf.Image().end());
    }
};

TEST(SmfVarLen, ReadAndWriteAtEveryWidth)
{
    struct tCase {
        uint32_t v;
        std::string bytes;
    } cases[] = {
        {0, Bytes({0x00})},
        {0x7F, Bytes({0x7F})},
        {0x80, Bytes({0x81, 0x00})},
        {0x3FFF, Bytes({0xFF, 0x7F})},
        {0x4000, Bytes({0x81, 0x80, 0x00})},
        {0x1FFFFF, Bytes({0xFF, 0xFF, 0x7F})},
        {0x200000, Bytes({0x81, 0x80, 0x80, 0x00})},
        {0x0FFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const tCase& c : cases) {
        uint8_t out[4] = {};
        ASSERT_EQ(WriteVarLen(out, c.v), int(c.bytes.size())) << c.v;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), c.bytes.size()), c.bytes) << c.v;
        uint32_t v = 1;
        EXPECT_EQ(ReadVarLen(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), v), int(c.bytes.size()));
        EXPECT_EQ(v, c.v);
    }
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(WriteVarLen(out, 0x10000000), 0);
    EXPECT_EQ(out[0], 0xAA); // nothing written
    const uint8_t endless[5] = {0x81, 0x81, 0x81, 0x81, 0x01};
    uint32_t v;
    EXPECT_EQ(ReadVarLen(endless, 5, v), 0);
    EXPECT_EQ(ReadVarLen(endless, 2, v), 0); // runs past the bytes
}

TEST_F(SmfTest, Format0RunningStatusGetsAStatusBeforeEveryEvent)
{
    cTrack t;
    t.Ev(0, {0xC0, 5}).Ev(0, {0x90, 60, 100}).Ev(48, {62, 90}).Ev(48, {60, 0}).Ev(0, {0xB0, 7, 100}).Ev(0, {10, 50}).End(12);
    std::string expected = Image(96, Var(0) + Bytes({0xC0, 5}) + Var(0) + Bytes({0x90, 60, 100}) + Var(48) +
                                         Bytes({0x90, 62, 90}) + Var(48) + Bytes({0x90, 60, 0}) + Var(0) +
                                         Bytes({0xB0, 7, 100}) + Var(0) + Bytes({0xB0, 10, 50}) + Var(12) +
                                         Bytes({0xFF, 0x2F, 0x00}));
    EXPECT_EQ(ImageOf(File(0, 96, {t})), expected);
}

TEST_F(SmfTest, Format1TracksMergeByTimeAndEndOnceAtTheLatestEnd)
{
    cTrack t0, t1, t2;
    t0.Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}).Ev(100, {0x90, 60, 1}).End(10);       // ends at 110
    t1.Ev(50, {0x91, 61, 2}).Ev(100, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).End(300);         // ends at 450
    t2.Ev(100, {0x92, 62, 3}).Ev(0, {0xFF, 0x01, 0x02, 'h', 'i'}).Ev(200, {0xE2, 0, 64}).End(0); // ends at 300
    std::string expected = Image(480, Var(0) + Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + // t0 @0
                                          Var(50) + Bytes({0x91, 61, 2}) +                      // t1 @50
                                          Var(50) + Bytes({0x90, 60, 1}) +                      // t0 @100 before t2 @100
                                          Var(0) + Bytes({0x92, 62, 3}) +                       // t2 @100
                                          Var(0) + Bytes({0xFF, 0x01, 0x02, 'h', 'i'}) +        // t2 @100
                                          Var(50) + Bytes({0xF0, 0x03, 0x7E, 0x7F, 0xF7}) +     // t1 @150
                                          Var(150) + Bytes({0xE2, 0, 64}) +                     // t2 @300
                                          Var(150) + Bytes({0xFF, 0x2F, 0x00}));                // end @450
    EXPECT_EQ(ImageOf(File(1, 480, {t0, t1, t2})), expected);
}

TEST_F(SmfTest, BadFilesAreRefusedWithTheirReportLine)
{
    cTrack good;
    good.Ev(0, {0x90, 60, 100}).End(10);
    std::string strGood = File(0, 96, {good});
    std::string strTruncated = strGood.substr(0, strGood.size() - 2);
    cTrack noEnd;
    noEnd.Ev(0, {0x90, 60, 100});
    cTrack longMeta;
    longMeta.Ev(0, {0xFF, 0x01}).Raw(Var(1000) + "abc");
    // Deltas are below 2^28 each, but 17 of them pass 2^32 ticks: the first
    // track's time wraps, and merged with the second it steps backwards.
    cTrack wraps, steady;
    for (int i = 0; i < 17; ++i) wraps.Ev(0x0FFFFFFF, {0x90, 60, 1});
    for (int i = 0; i < 16; ++i) steady.Ev(0x0FFFFFFF, {0x91, 60, 1});
    wraps.End();
    steady.End();
    struct tCase {
        const char* szWhat;
        std::string strFile;
        const char* szLine;
    } cases[] = {
        {"not MThd", "RIFF" + strGood.substr(4), "Init 標準MIDIでない(4)"},
        {"header length 7", "MThd" + Be32(7) + strGood.substr(8), "Init 標準MIDIでない(6)"},
        {"format 2", Header(2, 1, 96) + good.Chunk(), "Init 対応フォーマットが2でない"},
        {"format 3", Header(3, 1, 96) + good.Chunk(), "Init 対応フォーマットが0または1でない"},
        {"no MTrk", Header(0, 1, 96) + "XTrk" + good.Chunk().substr(4), "Init 標準MIDIでない(4)"},
        {"too short", "MThd", "Init 標準MIDIでない(6)"},
        {"no track", Header(1, 0, 96) + good.Chunk(), "Init トラックがない"},
        {"events past the end", strTruncated, "Init トラックが壊れている"},
        {"no end of track", File(0, 96, {noEnd}), "Init トラックが壊れている"},
        {"meta longer than the file", File(0, 96, {longMeta}), "Init トラックが壊れている"},
        {"more tracks than chunks", Header(1, 3, 96) + good.Chunk(), "Init トラックが壊れている"},
        {"times past 2^32 ticks", File(1, 96, {wraps, steady}), "Init 時間が長すぎる"},
    };
    for (const tCase& c : cases) {
        folder.WriteFile("bgm/bad.mid", c.strFile);
        cSmfFile smf("bgm\\bad.mid");
        EXPECT_FALSE(smf.HasImage()) << c.szWhat;
        EXPECT_NE(Report().find(std::string("Midi bgm\\bad.mid ") + c.szLine), std::string::npos)
            << c.szWhat << "\n" << Report();
        OpenReportLog((folder.Path() + "/Report_Game.txt").c_str()); // empties it
    }
    cSmfFile missing("bgm\\none.mid");
    EXPECT_FALSE(missing.HasImage());
    EXPECT_NE(Report().find("Midi bgm\\none.mid Create ファイルが開けません"), std::string::npos) << Report();
}

// A long tune is read whole: 5,242,906 bytes, past 4 MiB, give their image.
// Only a file past 128 MiB is refused, and the line says it is too large.
TEST_F(SmfTest, LongFilesAreReadWholeAndOnlyHugeOnesAreRefusedAsTooLarge)
{
    cTrack t;
    for (int i = 0; i < 655360; ++i) t.Ev(1, {0x90, 60, 100}).Ev(1, {0x80, 60, 0});
    t.End();
    const std::string strFile = File(0, 96, {t});
    ASSERT_EQ(strFile.size(), 5242906u);
    // Format 0 with a status before every event: the image is the file's own bytes.
    const std::string strImage = ImageOf(strFile);
    EXPECT_EQ(strImage.size(), strFile.size());
    EXPECT_TRUE(strImage == Image(96, t.strEvents)); // not printed: 5 MB
    EXPECT_EQ(Report().find("Midi"), std::string::npos) << Report();

    // 128 MiB and one byte, sparse on disk: a header, then zeros.
    folder.WriteFile("bgm/huge.mid", File(0, 96, {t}).substr(0, 64));
    std::filesystem::resize_file(folder.Path() + "/bgm/huge.mid", (uint64_t(128) << 20) + 1);
    cSmfFile huge("bgm\\huge.mid");
    EXPECT_FALSE(huge.HasImage());
    EXPECT_NE(Report().find("Midi bgm\\huge.mid Create ファイルが大きすぎる(134217729 バイト)"), std::string::npos)
        << Report();
    EXPECT_EQ(Report().find("ファイルが開けません"), std::string::npos) << Report();
}

TEST_F(SmfTest, DeltasStayWhereTheFilePutsThemAcrossMetaEvents)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100}).Ev(100, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}).Ev(20, {0x80, 60, 0}).End();
    std::string image = ImageOf(File(0, 96, {t}));
    std::string expected = Image(96, Var(0) + Bytes({0x90, 60, 100}) + Var(100) + Bytes({0xFF, 0x01, 0x03, 'a', 'b', 'c'}) +
                                         Var(20) + Bytes({0x80, 60, 0}) + Var(0) + Bytes({0xFF, 0x2F, 0x00}));
    EXPECT_EQ(image, expected);
}

} // namespace
