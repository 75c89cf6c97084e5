#include "platform/audio.h"
#include "platform/audiomix.h"
#include "sound/AudioDriverEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace platform;
using tw_test::cAudioDriverEnv;

WAVEFORMATEX Pcm(uint16_t nChannels, uint32_t nRate, uint16_t nBits)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = nChannels;
    f.nSamplesPerSec = nRate;
    f.wBitsPerSample = nBits;
    f.nBlockAlign = uint16_t(nChannels * nBits / 8);
    f.nAvgBytesPerSec = nRate * f.nBlockAlign;
    return f;
}

cSoundBuffer* MakeBuffer(cSoundDevice* pDevice, const WAVEFORMATEX& f, const void* pBytes, uint32_t nBytes)
{
    cSoundBuffer* p = pDevice->CreateSoundBuffer(DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME, nBytes, &f);
    if (!p) return nullptr;
    void* pLocked;
    uint32_t nLocked;
    EXPECT_TRUE(p->Lock(&pLocked, &nLocked));
    EXPECT_EQ(nLocked, nBytes);
    std::memcpy(pLocked, pBytes, nBytes);
    p->Unlock();
    return p;
}

// A device that only the test's RenderAudio calls pull.
class OfflineAudio : public testing::Test {
protected:
    void SetUp() override
    {
        SetAudioOffline(true);
        m_pDevice = DirectSoundCreate();
        ASSERT_NE(m_pDevice, nullptr);
    }
    void TearDown() override
    {
        for (cSoundBuffer* p : m_vBuffers) p->Release();
        m_pDevice->Release();
        SetAudioOffline(false);
    }
    cSoundBuffer* Buffer(const WAVEFORMATEX& f, const void* pBytes, uint32_t nBytes)
    {
        cSoundBuffer* p = MakeBuffer(m_pDevice, f, pBytes, nBytes);
        if (p) m_vBuffers.push_back(p);
        return p;
    }
    std::vector<int16_t> Render(int nFrames, int nRate)
    {
        std::vector<int16_t> v(size_t(nFrames) * 2);
        RenderAudio(v.data(), nFrames, nRate);
        return v;
    }
    cSoundDevice* m_pDevice = nullptr;
    std::vector<cSoundBuffer*> m_vBuffers;
};

TEST(VolumeToGain, HundredthsOfADecibel)
{
    EXPECT_EQ(VolumeToGain(0), 1.0);
    EXPECT_EQ(VolumeToGain(-10000), 0.0);
    EXPECT_EQ(VolumeToGain(-20000), 0.0);
    EXPECT_NEAR(VolumeToGain(-2000), 0.1, 1e-12);
    EXPECT_NEAR(VolumeToGain(-600), 0.501187, 1e-6);
}

TEST_F(OfflineAudio, TwoSoundsAtMinus600MixToTheirGain)
{
    std::vector<int16_t> a(500), b(500);
    for (int i = 0; i < 500; ++i) {
        a[i] = int16_t((i * 7919) % 60001 - 30000);
        b[i] = int16_t(20000 * std::sin(i * 0.05));
    }
    auto* pA = Buffer(Pcm(1, 22050, 16), a.data(), 1000);
    auto* pB = Buffer(Pcm(1, 22050, 16), b.data(), 1000);
    ASSERT_TRUE(pA && pB);
    EXPECT_TRUE(pA->SetVolume(-600));
    EXPECT_TRUE(pB->SetVolume(-600));
    pA->Play(0, 0, 0);
    pB->Play(0, 0, 0);
    auto out = Render(600, 22050);
    const double g = std::pow(10.0, -600 / 2000.0);
    for (int i = 0; i < 600; ++i) {
        double expected = i < 500 ? std::clamp((a[i] + b[i]) * g, -32768.0, 32767.0) : 0.0;
        ASSERT_LE(std::abs(out[2 * i] - expected), 1.0) << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "mono goes to both sides";
    }
    EXPECT_FALSE(pA->IsPlaying());
    EXPECT_FALSE(pB->IsPlaying());
}

TEST_F(OfflineAudio, ClipsAndSilencesAtMinus10000)
{
    std::vector<int16_t> loud(64, 30000);
    auto* p1 = Buffer(Pcm(1, 44100, 16), loud.data(), 128);
    auto* p2 = Buffer(Pcm(1, 44100, 16), loud.data(), 128);
    auto* pMuted = Buffer(Pcm(1, 44100, 16), loud.data(), 128);
    pMuted->SetVolume(-10000);
    for (auto* p : {p1, p2, pMuted}) p->Play(0, 0, 0);
    auto out = Render(64, 44100);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[127], 32767);
    p1->Release();
    m_vBuffers.erase(m_vBuffers.begin());
    p2->SetVolume(-10000);
    p2->SetCurrentPosition(0);
    p2->Play(0, 0, 0);
    pMuted->SetCurrentPosition(0);
    pMuted->Play(0, 0, 0);
    out = Render(64, 44100);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    EXPECT_FALSE(p2->SetVolume(1));
    EXPECT_FALSE(p2->SetVolume(-10001));
    EXPECT_EQ(p2->GetVolume(), -10000);
}

TEST_F(OfflineAudio, ResamplesEightBitStereoAndKeepsTheSidesApart)
{
    // 11,025 Hz played at 44,100 Hz: each source frame spans four output frames.
    const uint8_t frames[] = {128, 128, 132, 124, 136, 120, 140, 116};
    auto* p = Buffer(Pcm(2, 11025, 8), frames, sizeof frames);
    p->Play(0, 0, 0);
    auto out = Render(20, 44100);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(out[2 * (4 * k)], (frames[2 * k] - 128) * 256) << k;
        EXPECT_EQ(out[2 * (4 * k) + 1], (frames[2 * k + 1] - 128) * 256) << k;
    }
    EXPECT_EQ(out[2 * 2], 512);   // half way from 0 to 1024
    EXPECT_EQ(out[2 * 2 + 1], -512);
    EXPECT_EQ(out[2 * 13], 3072); // the last frame is held, not faded
    EXPECT_EQ(out[2 * 16], 0);    // and then it ends
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(OfflineAudio, LoopingWrapsAndDuplicatesShareSamplesOnly)
{
    std::vector<int16_t> v = {1000, 2000, 3000};
    auto* p = Buffer(Pcm(1, 8000, 16), v.data(), 6);
    cSoundBuffer* pDup = m_pDevice->DuplicateSoundBuffer(p);
    ASSERT_NE(pDup, nullptr);
    m_vBuffers.push_back(pDup);
    p->Play(0, 0, DSBPLAY_LOOPING);
    auto out = Render(7, 8000);
    const int16_t expected[] = {1000, 2000, 3000, 1000, 2000, 3000, 1000};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(p->GetCurrentPosition(), 2u); // one frame past the second wrap
    EXPECT_FALSE(pDup->IsPlaying());
    p->Stop();

    // The duplicate hears its source's samples, at its own volume and position.
    void* pLocked;
    uint32_t n;
    ASSERT_TRUE(p->Lock(&pLocked, &n));
    static_cast<int16_t*>(pLocked)[0] = -4000;
    p->Unlock();
    pDup->SetVolume(-2000);
    pDup->Play(0, 0, 0);
    out = Render(1, 8000);
    EXPECT_EQ(out[0], -400);
    EXPECT_EQ(p->GetVolume(), 0);
    EXPECT_EQ(pDup->GetCurrentPosition(), 2u);
}

TEST_F(OfflineAudio, RefusesFormatsItCannotPlay)
{
    struct tCase {
        WAVEFORMATEX f;
        uint32_t nBytes;
    };
    WAVEFORMATEX adpcm = Pcm(1, 22050, 16);
    adpcm.wFormatTag = 2;
    WAVEFORMATEX badAlign = Pcm(2, 22050, 16);
    badAlign.nBlockAlign = 2;
    const tCase cases[] = {
        {adpcm, 100},          {Pcm(3, 22050, 16), 96}, {Pcm(1, 22050, 24), 99}, {Pcm(1, 22050, 0), 100},
        {badAlign, 100},       {Pcm(1, 50, 8), 100},    {Pcm(1, 300000, 8), 100}, {Pcm(1, 22050, 8), 0},
        {Pcm(1, 22050, 8), kMaxBufferBytes + 1},
    };
    for (const auto& c : cases) EXPECT_EQ(m_pDevice->CreateSoundBuffer(DSBCAPS_STATIC, c.nBytes, &c.f), nullptr);
    EXPECT_EQ(m_pDevice->CreateSoundBuffer(DSBCAPS_STATIC, 10, nullptr), nullptr);
}

TEST_F(OfflineAudio, AudioSourcesAreAddedBeforeClipping)
{
    std::vector<int16_t> v(16, 10000);
    auto* p = Buffer(Pcm(1, 22050, 16), v.data(), 32);
    p->Play(0, 0, 0);
    int nSeenRate = 0;
    int nId = AddAudioSource([&](int32_t* pMix, int nFrames, int nRate) {
        nSeenRate = nRate;
        for (int i = 0; i < nFrames * 2; ++i) pMix[i] += 30000;
    });
    auto out = Render(20, 22050);
    RemoveAudioSource(nId);
    EXPECT_EQ(nSeenRate, 22050);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2 * 19], 30000);
}

// The output thread plays at the pace of its device: a wait for it ends
// when it has done something, only a hang times it out.
using tw_test::WaitUntil;

void PlayThroughOutput(bool bExpectNullSink)
{
    cSoundDevice* pDevice = DirectSoundCreate();
    ASSERT_NE(pDevice, nullptr);
    EXPECT_EQ(IsAudioNullSink(), bExpectNullSink);
    EXPECT_GT(GetAudioOutputRate(), 0);
    std::atomic<int> nCalls{0};
    int nId = AddAudioSource([&](int32_t*, int, int) { ++nCalls; });
    std::vector<int16_t> v(2205, 1000); // 0.1 s
    cSoundBuffer* p = MakeBuffer(pDevice, Pcm(1, 22050, 16), v.data(), uint32_t(v.size() * 2));
    ASSERT_NE(p, nullptr);
    p->Play(0, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !p->IsPlaying(); })) << "the output never played the sound through";
    EXPECT_TRUE(WaitUntil([&] { return nCalls.load() > 0; }));
    RemoveAudioSource(nId);
    p->Release();
    pDevice->Release();
    EXPECT_EQ(GetAudioOutputRate(), 0);
}

TEST(AudioOutput, PlaysHeadlessUnderTheDummyDriver)
{
    cAudioDriverEnv env("dummy");
    PlayThroughOutput(false);
}

TEST(AudioOutput, FallsBackToTheNullSinkWithoutADevice)
{
    cAudioDriverEnv env("no-such-driver");
    PlayThroughOutput(true);
}

TEST(AudioOutput, CreateCanBeMadeToFail)
{
    SetAudioCreateFails(true);
    EXPECT_EQ(DirectSoundCreate(), nullptr);
    SetAudioCreateFails(false);
    EXPECT_EQ(GetAudioOutputRate(), 0);
}

} // namespace
