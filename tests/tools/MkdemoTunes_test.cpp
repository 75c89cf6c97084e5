// The demo's tunes through the player's standard MIDI file reader: each file
// is accepted and rebuilt, and its merged events make eight whole bars with
// every note ended, so the tune loops in time.
#include "Tunes.h"

#include "base/Log.h"
#include "sound/Smf.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct tSummary {
    uint32_t nTicks = 0;      // the time of the end of track
    uint32_t nTempo = 0;      // microseconds per quarter note at tick 0
    int nNotes = 0;
    int nUnended = 0;         // note-ons without a note-off
    std::set<int> channels;
    bool bEndSeen = false;
};

// Walks the rebuilt format-0 image: every event has its status byte.
tSummary Summarise(const std::vector<uint8_t>& img)
{
    tSummary s;
    std::map<int, int> open; // channel << 8 | key -> notes sounding
    size_t p = cSmfFile::kImageHeader;
    uint32_t nTime = 0;
    while (p < img.size() && !s.bEndSeen) {
        uint32_t d = 0;
        int n = ReadVarLen(img.data() + p, img.size() - p, d);
        if (n == 0) break;
        p += size_t(n);
        nTime += d;
        uint8_t st = img[p++];
        if (st == 0xFF) {
            uint8_t type = img[p];
            uint32_t len = 0;
            int m = ReadVarLen(img.data() + p + 1, img.size() - p - 1, len);
            const uint8_t* data = img.data() + p + 1 + m;
            if (type == 0x51 && nTime == 0) s.nTempo = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
            if (type == 0x2F) {
                s.bEndSeen = true;
                s.nTicks = nTime;
            }
            p += 1 + size_t(m) + len;
        } else if ((st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0) {
            p += 1;
        } else {
            uint8_t key = img[p], vel = img[p + 1];
            p += 2;
            int ch = st & 15;
            if ((st & 0xF0) == 0x90 && vel > 0) {
                ++s.nNotes;
                ++open[ch << 8 | key];
                s.channels.insert(ch);
            } else if ((st & 0xF0) == 0x80 || (st & 0xF0) == 0x90) {
                --open[ch << 8 | key];
            }
        }
    }
    for (const auto& [k, v] : open) s.nUnended += v;
    return s;
}

TEST(MkdemoTunes, EveryTuneReadsAsEightWholeBarsWithItsTempo)
{
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    ASSERT_TRUE(WriteTunes());
    // Tempo in beats per minute: 60,000,000 / bpm microseconds per quarter.
    const uint32_t kTempo[kTuneCount] = {60000000u / 96, 60000000u / 120, 60000000u / 144};
    for (int t = 0; t < kTuneCount; ++t) {
        cSmfFile smf(kTuneFiles[t]);
        ASSERT_TRUE(smf.HasImage()) << kTuneFiles[t];
        const std::vector<uint8_t>& img = smf.Image();
        EXPECT_EQ(int(img[12]) << 8 | img[13], 480) << "division";
        tSummary s = Summarise(img);
        EXPECT_TRUE(s.bEndSeen) << kTuneFiles[t];
        // 8 bars of 4/4 at 480 ticks a quarter: 8 x 4 x 480.
        EXPECT_EQ(s.nTicks, 15360u) << kTuneFiles[t];
        EXPECT_EQ(s.nTempo, kTempo[t]) << kTuneFiles[t];
        EXPECT_EQ(s.nUnended, 0) << kTuneFiles[t];
        EXPECT_GT(s.nNotes, 150) << kTuneFiles[t];
        // Melody, accompaniment, bass and the drums' channel 10 (9 from 0).
        EXPECT_EQ(s.channels, (std::set<int>{0, 1, 2, 9})) << kTuneFiles[t];
    }
    EXPECT_EQ(folder.ReportText().find("Midi"), std::string::npos) << folder.ReportText();
}

} // namespace
