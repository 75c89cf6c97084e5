#include "sound/SoundEffect.h"
#include "sound/SoundTestEnv.h"
#include "sound/WaveBytes.h"
#include "support/Wait.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>

namespace {

using namespace tw_test;

class SoundEffects : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        std::vector<int16_t> v(64);
        for (int i = 0; i < 64; ++i) v[i] = int16_t(i * 100);
        m_folder.WriteFile("wave/a.wav", PcmWave(1, 22050, 16, Samples16(v)));
        m_folder.WriteFile("wave/b.wav", PcmWave(2, 11025, 8, std::string(40, '\x90')));
    }
    // Loads the named files with the given copies and own volumes.
    void Load(const std::vector<std::tuple<const char*, int32_t, int32_t>>& table, int32_t nVolume)
    {
        m_sounds.assign(table.size(), DSSOUNDDATA{});
        m_infos.assign(table.size(), DSSOUNDINFO{});
        for (size_t i = 0; i < table.size(); ++i) {
            std::snprintf(m_infos[i].file, sizeof m_infos[i].file, "%s", std::get<0>(table[i]));
            m_infos[i].copies = std::get<1>(table[i]);
            m_infos[i].volume = std::get<2>(table[i]);
            m_infos[i].flag = 1;
        }
        EXPECT_EQ(DS_LoadSounds(&m_sounds, &m_infos, nVolume), 1);
    }
    static void Render(int nFrames)
    {
        std::vector<int16_t> v(size_t(nFrames) * 2);
        platform::RenderAudio(v.data(), nFrames, 22050);
    }
    static bool Playing(const DSSOUNDDATA& s, int i) { return s.buffers[i]->IsPlaying(); }
    static uint32_t Position(const DSSOUNDDATA& s, int i) { return s.buffers[i]->GetCurrentPosition(); }
};

TEST_F(SoundEffects, CopiesRotateAndAFurtherPlayRestartsTheOldest)
{
    Load({{"wave\\a.wav", 2, 0}, {"wave\\a.wav", 1, 0}}, 0);
    DSSOUNDDATA& s = m_sounds[0];
    ASSERT_EQ(s.copies, 2);
    EXPECT_STREQ(s.file, "wave\\a.wav");

    DS_Play(s, 0);
    EXPECT_TRUE(Playing(s, 0));
    EXPECT_FALSE(Playing(s, 1));
    EXPECT_EQ(s.next, 1);
    Render(10);
    DS_Play(s, 0);
    EXPECT_TRUE(Playing(s, 1));
    EXPECT_EQ(s.next, 0);
    Render(10);
    EXPECT_EQ(Position(s, 0), 40u); // 20 frames of 2 bytes
    DS_Play(s, 0);
    EXPECT_EQ(s.next, 1);
    EXPECT_EQ(Position(s, 0), 0u);  // restarted
    EXPECT_EQ(Position(s, 1), 20u); // still sounding

    // With one copy every play restarts the same buffer.
    DSSOUNDDATA& one = m_sounds[1];
    DS_Play(one, 0);
    Render(5);
    DS_Play(one, 0);
    EXPECT_EQ(Position(one, 0), 0u);
    EXPECT_EQ(one.next, 0);
}

// A sound holds the copies it is asked for; 0 would leave no room for the loaded buffer: one.
TEST_F(SoundEffects, CopiesAsAskedAndAtLeastOne)
{
    Load({{"wave\\a.wav", 100, 0}, {"wave\\a.wav", 0, 0}, {"wave\\a.wav", -3, 0}}, 0);
    EXPECT_EQ(m_sounds[0].copies, 100);
    EXPECT_EQ(m_sounds[1].copies, 1);
    // A negative count cannot be allocated: the sound is not loaded and plays nothing.
    EXPECT_EQ(m_sounds[2].copies, 0);
    EXPECT_EQ(m_sounds[2].buffers, nullptr);
    DS_Play(m_sounds[2], 0);
    for (int i = 0; i < 101; ++i) DS_Play(m_sounds[0], 0);
    EXPECT_EQ(m_sounds[0].next, 1);
    DS_Play(m_sounds[1], 0);
    EXPECT_TRUE(Playing(m_sounds[1], 0));
}

TEST_F(SoundEffects, VolumesAreClampedToSilenceAndFull)
{
    Load({{"wave\\a.wav", 2, 0}}, 0);
    DSSOUNDDATA& s = m_sounds[0];
    struct tCase {
        int32_t nStart, nVolume;
        bool bRelative;
        int32_t nExpected;
    };
    const tCase cases[] = {
        {0, -12000, false, -10000}, {-500, 300, false, 0},        {-9900, -300, true, -10000},
        {-200, 500, true, 0},       {-1000, -300, true, -1300},   {-10000, INT32_MIN, true, -10000},
        {0, INT32_MAX, true, 0},    {-800, -800, false, -800},
    };
    for (const tCase& c : cases) {
        DS_SetVolume(s, 1, c.nStart, false);
        EXPECT_EQ(DS_SetVolume(s, 1, c.nVolume, c.bRelative), c.nExpected) << c.nStart << " " << c.nVolume;
        EXPECT_EQ(DS_GetVolume(s, 1), c.nExpected);
        EXPECT_EQ(DS_GetVolume(s, 0), 0) << "the other copy keeps its volume";
    }
    // Copies that do not exist.
    EXPECT_EQ(DS_SetVolume(s, 2, -100, false), 0);
    EXPECT_EQ(DS_SetVolume(s, -1, -100, false), 0);
    EXPECT_EQ(DS_GetVolume(s, 2), 0);
}

TEST_F(SoundEffects, LoadingTakesTheMasterVolumeElseEachSoundsOwn)
{
    Load({{"wave\\a.wav", 2, -300}, {"wave\\missing.wav", 1, -100}, {"wave\\b.wav", 1, 0}}, -800);
    EXPECT_EQ(DS_GetVolume(m_sounds[0], 0), -800);
    EXPECT_EQ(DS_GetVolume(m_sounds[0], 1), -800);
    EXPECT_EQ(DS_GetVolume(m_sounds[2], 0), -800);
    // The missing sound stays in the table and plays nothing.
    EXPECT_EQ(m_sounds[1].copies, 0);
    EXPECT_EQ(m_sounds[1].buffers[0], nullptr);
    DS_Play(m_sounds[1], 0);
    EXPECT_NE(TakeReport().find("wave\\missing.wav の読み込みに失敗しました！"), std::string::npos);
    DS_Release();

    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    Load({{"wave\\a.wav", 2, -300}, {"wave\\b.wav", 1, 0}}, 0);
    EXPECT_EQ(DS_GetVolume(m_sounds[0], 1), -300);
    EXPECT_EQ(DS_GetVolume(m_sounds[1], 0), 0);
    // Sounds already loaded are left alone by a second load.
    platform::cSoundBuffer* pBefore = m_sounds[0].buffers[0];
    EXPECT_EQ(DS_LoadSounds(&m_sounds, &m_infos, -2000), 1);
    EXPECT_EQ(m_sounds[0].buffers[0], pBefore);
    EXPECT_EQ(DS_GetVolume(m_sounds[0], 0), -300);
}

TEST_F(SoundEffects, MoveSoundPlaysForTheDirectionsTheModeAsksFor)
{
    Load({{"wave\\a.wav", 2, 0}}, 0);
    DSSOUNDDATA& s = m_sounds[0];
    struct tCase {
        uint16_t nDirection;
        int32_t nMode;
        int nPlays;
    };
    const tCase cases[] = {
        {1 | 4, 3, 2}, // a diagonal in a four-way menu sounds twice
        {1, 2, 0},     {2, 2, 0}, {4, 2, 1}, {8, 2, 1}, {1, 1, 1}, {8, 1, 0},
        {1 | 2, 3, 1}, {0, 3, 0}, {0xFFF0, 3, 0},
    };
    for (const tCase& c : cases) {
        s.buffers[0]->Stop();
        s.buffers[1]->Stop();
        s.next = 0;
        DS_PlayMoveSound(c.nDirection, c.nMode, kMoveSound);
        int nPlays = int(Playing(s, 0)) + int(Playing(s, 1));
        EXPECT_EQ(nPlays, c.nPlays) << c.nDirection << " mode " << c.nMode;
        EXPECT_EQ(s.next, c.nPlays % 2);
    }
}

TEST_F(SoundEffects, EveryOperationIsHarmlessWithoutADevice)
{
    DS_Release();
    DS_LoadSounds(nullptr, nullptr, 0);
    platform::SetAudioCreateFails(true);
    EXPECT_FALSE(DS_Init(nullptr, 22050, 8, 1));
    platform::SetAudioCreateFails(false);

    DSSOUNDDATA s;
    std::memset(&s, 0, sizeof s);
    DS_PlayMoveSound(0xF, 3, 0); // no table remembered
    EXPECT_TRUE(DS_CreateSound(s, "wave\\a.wav", 2, -500));
    EXPECT_EQ(s.buffers, nullptr);
    DS_Play(s, 0);
    EXPECT_EQ(DS_SetVolume(s, 0, -500, false), 0);
    EXPECT_EQ(DS_GetVolume(s, 0), 0);
    Load({{"wave\\a.wav", 1, 0}}, -800);
    EXPECT_EQ(m_sounds[0].buffers, nullptr);
    DS_PlayMoveSound(0xF, 3, 0);
    DS_ReleaseSound(m_sounds[0]);
    DS_Release();
    EXPECT_EQ(TakeReport(), "");
}

TEST_F(SoundEffects, PlaysFromTwoThreadsWhileTheMixerRuns)
{
    // The window thread plays on request while the game thread plays the move sound.
    Load({{"wave\\a.wav", 2, 0}}, 0);
    std::thread window([&] {
        for (int i = 0; i < 500; ++i) DS_Play(m_sounds[0], 0);
    });
    std::thread game([&] {
        for (int i = 0; i < 500; ++i) DS_PlayMoveSound(8, 2, kMoveSound);
    });
    for (int i = 0; i < 200; ++i) Render(16);
    window.join();
    game.join();
    EXPECT_EQ(m_sounds[0].next, 0); // 1,000 plays over two copies
}

TEST_F(SoundEffects, PlaysHeadlessThroughTheDummyDriver)
{
    DS_Release();
    platform::SetAudioOffline(false);
    cAudioDriverEnv env("dummy");
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    EXPECT_FALSE(platform::IsAudioNullSink());
    m_folder.WriteFile("wave/long.wav", PcmWave(1, 22050, 16, Samples16(std::vector<int16_t>(2205, 500))));
    Load({{"wave\\long.wav", 1, 0}}, -300);
    DS_Play(m_sounds[0], 0);
    EXPECT_TRUE(tw_test::WaitUntil([&] { return !Playing(m_sounds[0], 0); }))
        << "the device never played the sound through";
    DS_Release();
    EXPECT_EQ(platform::GetAudioOutputRate(), 0);
}

} // namespace
