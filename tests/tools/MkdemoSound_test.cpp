// The demo's sounds through the player's WAVE reader and sound device: every
// file is short 8-bit mono PCM at the device's 22,050 Hz, and loads as a sound.
#include "Sound.h"

#include "sound/SoundEffect.h"
#include "sound/SoundTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using MkdemoSound = tw_test::SoundTest;

TEST_F(MkdemoSound, EverySoundIsShortAudibleEightBitMonoPcm)
{
    ASSERT_TRUE(WriteSounds());
    std::set<std::string> names;
    for (int n = 0; n < 17 + kUserSoundCount; ++n) {
        const char* szFile = n < 17 ? kSystemSoundFiles[n] : kUserSoundFiles[n - 17];
        EXPECT_TRUE(names.insert(szFile).second) << szFile << " named twice";
        EXPECT_EQ(std::string(szFile).rfind("wave\\", 0), 0u) << szFile;
        WAVEDATA wave{};
        ASSERT_TRUE(ReadWaveFile(szFile, wave)) << szFile;
        EXPECT_EQ(wave.format.wFormatTag, 1) << szFile;
        EXPECT_EQ(wave.format.nChannels, 1) << szFile;
        EXPECT_EQ(wave.format.nSamplesPerSec, 22050u) << szFile;
        EXPECT_EQ(wave.format.wBitsPerSample, 8) << szFile;
        EXPECT_EQ(wave.format.nBlockAlign, 1) << szFile;
        EXPECT_EQ(wave.format.nAvgBytesPerSec, 22050u) << szFile;
        // Short: at most a second (22,050 samples); audible: a swing of at least
        // a tenth of the range around the 8-bit centre 128.
        EXPECT_GT(wave.size, 400u) << szFile;
        EXPECT_LE(wave.size, 22050u) << szFile;
        int nPeak = 0;
        for (uint32_t i = 0; i < wave.size; ++i) nPeak = std::max(nPeak, std::abs(int(wave.data[i]) - 128));
        EXPECT_GE(nPeak, 26) << szFile;
        // Starts and ends at rest: no click when played or cut.
        EXPECT_NEAR(wave.data[0], 128, 2) << szFile;
        EXPECT_NEAR(wave.data[wave.size - 1], 128, 2) << szFile;
        FreeWaveData(wave);
        DSSOUNDDATA sound{};
        EXPECT_TRUE(DS_CreateSound(sound, szFile, 1, 0)) << szFile;
        EXPECT_NE(sound.buffers, nullptr) << szFile;
        DS_ReleaseSound(sound);
    }
    EXPECT_EQ(TakeReport().find("wav"), std::string::npos) << "no reader complaint";
}

} // namespace
