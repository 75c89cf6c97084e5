#include "sound/MidiStream.h"

#include "platform/audiomix.h"
#include "platform/midi.h"
#include "sound/SmfBytes.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>

using namespace smf_test;
using platform::MIDIHDR;

// The audio thread must not allocate: the allocations a thread makes while it
// counts are counted. Otherwise these are the plain allocation functions (kept
// out of line, so that no inlined delete is taken for a free of new's memory).
namespace {
thread_local bool t_bCountAllocations = false;
thread_local size_t t_nAllocations = 0;
} // namespace

[[gnu::noinline]] void* operator new(std::size_t n)
{
    if (t_bCountAllocations) ++t_nAllocations;
    for (;;) {
        if (void* p = std::malloc(n ? n : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int kRate = 44100;

struct tTapped {
    uint64_t nFrame;
    uint32_t dwMsg;
    bool operator==(const tTapped&) const = default;
};

std::ostream& operator<<(std::ostream& os, const tTapped& t)
{
    return os << "{" << t.nFrame << ", 0x" << std::hex << t.dwMsg << std::dec << "}";
}

// Renders on a virtual clock: the test thread plays the audio thread, and the
// worker settles after every chunk, so event frames do not depend on timing.
struct MidiStreamTest : ::testing::Test {
    tw_test::cTempGameFolder folder;
    std::mutex mutex;
    std::vector<tTapped> vTapped;
    uint64_t nBase = 0;

    MidiStreamTest()
    {
        platform::MidiShutdown();
        platform::SetSoundFontSetting("");
        platform::SetSystemSoundFontsForTest({}); // silent and quick: only the schedule is looked at
        platform::SetMidiEventTap([this](uint64_t nFrame, uint32_t dwMsg) {
            std::lock_guard lock(mutex);
            vTapped.push_back({nFrame, dwMsg});
        });
    }
    ~MidiStreamTest() override
    {
        platform::SetMidiEventTap(nullptr);
        platform::MidiShutdown();
    }

    std::unique_ptr<cMidiStream> Make(const std::string& strFile)
    {
        folder.WriteFile("bgm/t.mid", strFile);
        auto p = std::make_unique<cMidiStream>("bgm\\t.mid");
        platform::GetLoadedSoundFont(); // the synthesiser is there: every frame rendered counts
        nBase = platform::GetMidiClockFrames();
        return p;
    }
    void Render(cMidiStream& player, int nFrames, int nChunk = 1024, int nRate = kRate)
    {
        std::vector<int32_t> mix;
        while (nFrames > 0) {
            int n = std::min(nFrames, nChunk);
            mix.assign(size_t(n) * 2, 0);
            platform::MixAudioSources(mix.data(), n, nRate);
            player.WaitWorkerIdle();
            nFrames -= n;
        }
    }
    // Events since the tune was made, frames counted from then.
    std::vector<tTapped> Taken()
    {
        std::lock_guard lock(mutex);
        std::vector<tTapped> v;
        for (const tTapped& t : vTapped) v.push_back({t.nFrame - nBase, t.dwMsg});
        vTapped.clear();
        return v;
    }
};

uint32_t On(int key, int vel) { return 0x90 | uint32_t(key) << 8 | uint32_t(vel) << 16; }
uint32_t Off(int key) { return 0x80 | uint32_t(key) << 8; }

// At 500000 us per quarter and 96 ticks per quarter one tick is 229.6875
// frames at 44100 Hz; after the tempo halves, 114.84375.
TEST_F(MidiStreamTest, Format1WithTempoChangeGivesEventFramesOnTheAudioClock)
{
    cTrack conductor, notes;
    conductor.Ev(192, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}).End(192);
    notes.Ev(0, {0x90, 60, 100}).Ev(1, {61, 100}).Ev(1, {62, 100}).Ev(1, {63, 100}) // running status
        .Ev(93, {0x80, 60, 0}).Ev(96, {0x90, 64, 90}).Ev(96, {0x80, 64, 0}).End();
    auto player = Make(File(1, 96, {conductor, notes}));
    ASSERT_TRUE(player->HasImage());
    player->Resume(0);
    Render(*player, 70000);
    std::vector<tTapped> expected = {
        {0, On(60, 100)}, {230, On(61, 100)}, {460, On(62, 100)}, {690, On(63, 100)}, // 229.6875 x 1, 2, 3 rounded up
        {22050, Off(60)}, {44100, On(64, 90)}, {55125, Off(64)},
    };
    EXPECT_EQ(Taken(), expected);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_STOPPED); // the end stops a tune that does not loop

    // A later start plays it again from the beginning, at the starting tempo.
    nBase = platform::GetMidiClockFrames();
    player->Resume(0);
    Render(*player, 23000);
    std::vector<tTapped> again = Taken();
    ASSERT_GE(again.size(), 5u);
    EXPECT_EQ(again[0], (tTapped{0, On(60, 100)}));
    EXPECT_EQ(again[4], (tTapped{22050, Off(60)}));
}

TEST_F(MidiStreamTest, SmpteDivisionCountsTicksPerSecond)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100}).Ev(50, {0x80, 60, 0}).End(); // 25 fps x 40 ticks: 50 ticks = 0.05 s
    auto player = Make(File(0, 0xE728, {t}));
    player->Resume(0);
    Render(*player, 4000);
    std::vector<tTapped> expected = {{0, On(60, 100)}, {2205, Off(60)}};
    EXPECT_EQ(Taken(), expected);
}

TEST_F(MidiStreamTest, TheMixersRateSetsTheClock)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100}).Ev(96, {0x80, 60, 0}).Ev(1, {0x90, 61, 100}).End();
    auto player = Make(File(0, 96, {t}));
    player->Resume(0);
    Render(*player, 20000, 1024, 22050);
    std::vector<tTapped> expected = {{0, On(60, 100)}, {11025, Off(60)}, {11140, On(61, 100)}}; // 11025 + 114.84375
    EXPECT_EQ(Taken(), expected);
}

TEST_F(MidiStreamTest, LoopRestartsOnTheFrameTheTuneEnds)
{
    cTrack t;
    t.Ev(0, {0xC0, 7}).Ev(0, {0x90, 60, 100}).Ev(96, {0x80, 60, 0}).End(96); // ends at 2 x 22050 = 44100
    auto player = Make(File(0, 96, {t}));
    player->Resume(1);
    Render(*player, 140000);
    // Stop, rewind and restart at the end of track: the next loop's first
    // events on the frame the last one ended, though that lies inside a chunk
    // ([44032, 45056) and [88064, 89088)); every loop lasts 44100 frames.
    std::vector<tTapped> expected = {
        {0, 0xC0 | 7 << 8},     {0, On(60, 100)},     {22050, Off(60)},
        {44100, 0xC0 | 7 << 8}, {44100, On(60, 100)}, {66150, Off(60)},
        {88200, 0xC0 | 7 << 8}, {88200, On(60, 100)}, {110250, Off(60)},
        {132300, 0xC0 | 7 << 8}, {132300, On(60, 100)},
    };
    EXPECT_EQ(Taken(), expected);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_PLAYING);
}

TEST_F(MidiStreamTest, LoopOfATuneThatTakesNoTimeLetsTheAudioThreadGoOn)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100}).Ev(0, {0x80, 60, 0}).End(0);
    auto player = Make(File(0, 96, {t}));
    player->Resume(1);
    Render(*player, 10 * 1024); // returns: the tune does not start again for ever on one frame
    std::vector<tTapped> got = Taken();
    EXPECT_GE(got.size(), 20u); // it still loops, a block at a time
    EXPECT_LE(got.size(), 4u * 11);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_PLAYING);
}

// At 2176 us a quarter and 96 ticks a quarter one tick is 2176 x 44100 /
// 96,000,000 = 0.9996 frames at 44100 Hz: the tune's note-off and end come one
// frame after its note-on, so it lasts one frame. In each 1024-frame block it
// starts at the block's first frame B (a restart the worker made between
// blocks; the first block by Resume), ends at B + 1 and starts again there in
// the callback; its next end at B + 2 is left to the worker, which starts it
// at the next block. So two note-ons a block, not one a frame. Restarts and
// hand-overs to the worker allocate nothing on the audio thread.
TEST_F(MidiStreamTest, LoopOfOneFrameRestartsOnceABlockOnTheAudioThreadAndAllocatesNothing)
{
    cTrack t;
    t.Ev(0, {0xFF, 0x51, 0x03, 0x00, 0x08, 0x80}).Ev(0, {0x90, 60, 100}).Ev(1, {0x80, 60, 0}).End(0);
    auto player = Make(File(0, 96, {t}));
    {
        std::lock_guard lock(mutex);
        vTapped.reserve(1 << 16); // the tap itself must not allocate while counted
    }
    player->Resume(1);
    const int kBlocks = 100;
    std::vector<int32_t> mix(1024 * 2);
    size_t nAllocations = 0;
    for (int i = 0; i < kBlocks; ++i) {
        t_nAllocations = 0;
        t_bCountAllocations = true;
        platform::MixAudioSources(mix.data(), 1024, kRate);
        t_bCountAllocations = false;
        nAllocations += t_nAllocations;
        player->WaitWorkerIdle();
    }
    EXPECT_EQ(nAllocations, 0u);
    std::vector<tTapped> got = Taken();
    std::vector<tTapped> expected;
    for (uint64_t b = 0; b < uint64_t(kBlocks) * 1024; b += 1024)
        expected.insert(expected.end(), {{b, On(60, 100)}, {b + 1, Off(60)}, {b + 1, On(60, 100)}, {b + 2, Off(60)}});
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "first events: " << ::testing::PrintToString(std::vector<tTapped>(
                                        got.begin(), got.begin() + std::min<ptrdiff_t>(12, ptrdiff_t(got.size()))));
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_PLAYING);
}

// The end of a looping tune can reach the worker after the game paused it:
// the one-frame tune of the test above ends a second time at frame 2 of the
// first block, which goes to the worker, and the game pauses before the
// worker runs (the test holds the streams' lock over the block and the
// pause). The worker then rewinds the tune and leaves it stopped: nothing
// plays while the game has it paused, and the game's next start plays it
// from its beginning, at the first frame of the block that follows.
TEST_F(MidiStreamTest, ALoopingTunePausedBeforeItsEndReachesTheWorkerStaysPaused)
{
    // A source mixed before the player's device takes the streams' lock when
    // armed and keeps it past the mix: taken inside the mix, it comes in the
    // mix's own order (the sources' lock, then the streams'), as on the audio
    // thread; taken before the mix, the order would be the reverse.
    std::unique_lock<std::recursive_mutex> held;
    bool bHold = false;
    struct tSource {
        int nId;
        ~tSource() { platform::RemoveAudioSource(nId); }
    } holder{platform::AddAudioSource([&](int32_t*, int, int) {
        if (bHold) held = platform::LockMidiStreams();
    })};

    cTrack t;
    t.Ev(0, {0xFF, 0x51, 0x03, 0x00, 0x08, 0x80}).Ev(0, {0x90, 60, 100}).Ev(1, {0x80, 60, 0}).End(0);
    auto player = Make(File(0, 96, {t}));
    player->Resume(1);
    std::vector<int32_t> mix(1024 * 2);
    bHold = true;
    platform::MixAudioSources(mix.data(), 1024, kRate);
    bHold = false;
    EXPECT_TRUE(held.owns_lock());
    player->Halt(1);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_PAUSED);
    if (held.owns_lock()) held.unlock();
    player->WaitWorkerIdle();
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_STOPPED);
    std::vector<tTapped> expected = {{0, On(60, 100)}, {1, Off(60)}, {1, On(60, 100)}, {2, Off(60)}};
    EXPECT_EQ(Taken(), expected);
    Render(*player, 4 * 1024);
    EXPECT_EQ(Taken(), std::vector<tTapped>{}); // silent while paused
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_STOPPED);

    player->Resume(1);
    Render(*player, 1024);
    expected = {{5 * 1024, On(60, 100)}, {5 * 1024 + 1, Off(60)}, {5 * 1024 + 1, On(60, 100)}, {5 * 1024 + 2, Off(60)}};
    EXPECT_EQ(Taken(), expected);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_PLAYING);
}

TEST_F(MidiStreamTest, PauseThenResumeContinuesWhereItStopped)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100}).Ev(96, {0x90, 62, 100}).Ev(96, {0x90, 64, 100}).End(96);
    auto player = Make(File(0, 96, {t}));
    player->Resume(0);
    Render(*player, 30000, 1000);
    player->Halt(1);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_PAUSED);
    Render(*player, 5000, 1000);
    player->Resume(0);
    Render(*player, 20000, 1000);
    std::vector<tTapped> expected = {{0, On(60, 100)}, {22050, On(62, 100)}, {49100, On(64, 100)}};
    EXPECT_EQ(Taken(), expected);
}

TEST_F(MidiStreamTest, TuneLongerThanTwoBuffersPlaysThroughOnTheWorkersRefills)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100});
    const int kEvents = 5000; // 60,000 bytes of stream events: three buffers
    for (int i = 1; i < kEvents; ++i) t.Ev(1, {i % 2 ? 0x80 : 0x90, 60, i % 2 ? 0 : 100});
    t.End();
    auto player = Make(File(0, 96, {t}));
    player->Resume(0);
    Render(*player, int(std::ceil(kEvents * 229.6875)) + 2048, 4096);
    std::vector<tTapped> got = Taken();
    ASSERT_EQ(got.size(), size_t(kEvents));
    for (int i : {0, 1, 1999, 2000, 2001, 3999, 4000, kEvents - 1})
        EXPECT_EQ(got[size_t(i)].nFrame, uint64_t(std::ceil(i * 229.6875))) << i;
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_STOPPED);
}

TEST_F(MidiStreamTest, RefusedFileGivesAnInertPlayer)
{
    auto player = Make("MThd" + Be32(7) + Be16(0) + Be16(1) + Be16(96));
    EXPECT_FALSE(player->HasImage());
    player->Resume(1); // does nothing
    player->Halt(0);
    EXPECT_EQ(player->GetState(), cMidiStream::STATE_STOPPED);
}

// Forty players of a looping tune made and destroyed one after another while
// an audio thread renders on its own: playing, stopped or paused, some as
// soon as they start and some once their tune was heard. Each one's state is
// what its last call made it; its destruction returns while the audio thread
// goes on rendering; and once it has returned the synthesiser gets nothing
// more (a stream left open, or a callback into the destroyed player, would
// go on sending the tune's events) over the whole block rendered after it.
TEST_F(MidiStreamTest, DestroyingPlayersMidTuneWhileTheAudioThreadRunsIsClean)
{
    cTrack t;
    t.Ev(0, {0x90, 60, 100}).Ev(1, {0x80, 60, 0}).End(1); // loops every 460 frames
    folder.WriteFile("bgm/t.mid", File(0, 96, {t}));
    std::atomic<bool> bRun{true};
    std::atomic<uint64_t> nMixes{0};
    std::thread audio([&] {
        std::vector<int32_t> mix(256 * 2);
        while (bRun) {
            platform::MixAudioSources(mix.data(), 256, kRate);
            ++nMixes;
        }
    });
    const auto Tapped = [&] {
        std::lock_guard lock(mutex);
        return vTapped.size();
    };
    const auto WaitMixes = [&](uint64_t n) {
        const uint64_t nFrom = nMixes;
        while (nMixes < nFrom + n) std::this_thread::yield();
    };
    size_t nHeard = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        auto player = std::make_unique<cMidiStream>("bgm\\t.mid");
        ASSERT_TRUE(player->HasImage());
        const size_t nBefore = Tapped();
        player->Resume(1);
        if (i % 2) {
            for (int k = 0; k < i % 5; ++k) std::this_thread::yield();
        } else {
            while (Tapped() == nBefore) std::this_thread::yield(); // its tune is heard
            ++nHeard;
        }
        // A loop is never seen stopped between its end and its new start.
        const int nState = i % 3 == 0 ? cMidiStream::STATE_STOPPED
                           : i % 3 == 1 ? cMidiStream::STATE_PAUSED
                                        : cMidiStream::STATE_PLAYING;
        if (nState != cMidiStream::STATE_PLAYING) player->Halt(nState == cMidiStream::STATE_PAUSED);
        EXPECT_EQ(player->GetState(), nState);
        player.reset();
        const size_t nAfter = Tapped();
        WaitMixes(2); // the block under way, then a whole one
        EXPECT_EQ(Tapped(), nAfter);
    }
    EXPECT_EQ(nHeard, 20u);
    bRun = false;
    audio.join();
}

TEST(MidiStreamBuild, StreamEventsFromTheImage)
{
    std::string image = Image(96, Var(0) + Bytes({0xC1, 5}) + Var(10) + Bytes({0x91, 60, 100}) +
                                      Var(5) + Bytes({0xFF, 0x01, 0x02, 'h', 'i'}) +          // skipped: 5 ticks carried
                                      Var(3) + Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +  // tempo
                                      Var(0) + Bytes({0xF0, 0x04, 0x7E, 0x7F, 0x09, 0xF7}) +  // 5 bytes, padded to 8
                                      Var(7) + Bytes({0xFF, 0x2F, 0x00}));
    std::vector<char> buf(cMidiStream::kBufferSize, 'x');
    MIDIHDR hdr{};
    hdr.lpData = buf.data();
    hdr.dwBufferLength = cMidiStream::kBufferSize;
    hdr.dwFlags = platform::MHDR_DONE | platform::MHDR_PREPARED;
    uint32_t dwCarry = 0;
    auto* pImage = reinterpret_cast<const uint8_t*>(image.data());
    uint32_t n = cMidiStream::BuildEvents(pImage, uint32_t(image.size()), 22, hdr, dwCarry);
    EXPECT_EQ(n, image.size() - 22);
    ASSERT_EQ(hdr.dwBytesRecorded, 12u * 5 + 8);
    EXPECT_EQ(hdr.dwFlags, 0u);
    std::vector<uint32_t> words(hdr.dwBytesRecorded / 4);
    std::memcpy(words.data(), buf.data(), hdr.dwBytesRecorded);
    std::vector<uint32_t> expected = {
        0, 0, 0xC1 | 5 << 8,
        10, 0, 0x91 | 60 << 8 | 100 << 16,
        8, 0, 0x01000000 | 0x07A120,       // the text event's 5 ticks + 3
        0, 0, 0x80000000 | 5,              // long message of 5 bytes
        0x7EF0 | 0x097F0000, 0x000000F7,   // F0 7E 7F 09 F7 00 00 00
        7, 0, 0x40000000 | 0x2FFF,         // end of track, with the callback flag
    };
    EXPECT_EQ(words, expected);
}

// A tempo event whose length is not 3 is stepped over by its length like any other meta
// event, its 4 ticks carried: read as 6 bytes, its fourth data byte would start the next event.
TEST(MidiStreamBuild, ATempoEventOfAnotherLengthIsSkippedByItsLength)
{
    std::string image = Image(96, Var(4) + Bytes({0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00}) +
                                      Var(2) + Bytes({0x91, 60, 100}) + Var(0) + Bytes({0xFF, 0x2F, 0x00}));
    std::vector<char> buf(cMidiStream::kBufferSize);
    MIDIHDR hdr{};
    hdr.lpData = buf.data();
    hdr.dwBufferLength = cMidiStream::kBufferSize;
    uint32_t dwCarry = 0;
    auto* pImage = reinterpret_cast<const uint8_t*>(image.data());
    cMidiStream::BuildEvents(pImage, uint32_t(image.size()), 22, hdr, dwCarry);
    ASSERT_EQ(hdr.dwBytesRecorded, 24u);
    std::vector<uint32_t> words(6);
    std::memcpy(words.data(), buf.data(), 24);
    EXPECT_EQ(words, (std::vector<uint32_t>{6, 0, 0x91 | 60 << 8 | 100 << 16, 0, 0, 0x40000000 | 0x2FFF}));
}

TEST(MidiStreamBuild, FullBufferEndsWithACallbackAndTheRestComesNext)
{
    // 2000 events fill 24,000 bytes exactly; the end of track then waits for the next buffer.
    std::string events;
    for (int i = 0; i < 2000; ++i) events += Var(1) + Bytes({0x90, 60, i % 2 ? 0 : 100});
    events += Var(2) + Bytes({0xFF, 0x01, 0x01, 'x'}) + Var(3) + Bytes({0xFF, 0x2F, 0x00});
    std::string image = Image(96, events);
    auto* pImage = reinterpret_cast<const uint8_t*>(image.data());
    std::vector<char> buf(cMidiStream::kBufferSize);
    MIDIHDR hdr{};
    hdr.lpData = buf.data();
    hdr.dwBufferLength = cMidiStream::kBufferSize;
    uint32_t dwCarry = 0;
    uint32_t nPos = 22;
    nPos += cMidiStream::BuildEvents(pImage, uint32_t(image.size()), nPos, hdr, dwCarry);
    EXPECT_EQ(hdr.dwBytesRecorded, 24000u);
    uint32_t last;
    std::memcpy(&last, buf.data() + 24000 - 4, 4);
    EXPECT_EQ(last, 0x40000000u | 0x90 | 60 << 8); // event 1999 (velocity 0), callback set
    uint32_t first;
    std::memcpy(&first, buf.data() + 8, 4);
    EXPECT_EQ(first & 0x40000000u, 0u);
    EXPECT_EQ(dwCarry, 2u); // the text event was consumed; its time waits for the end of track

    nPos += cMidiStream::BuildEvents(pImage, uint32_t(image.size()), nPos, hdr, dwCarry);
    EXPECT_EQ(nPos, image.size());
    ASSERT_EQ(hdr.dwBytesRecorded, 12u);
    uint32_t words[3];
    std::memcpy(words, buf.data(), 12);
    EXPECT_EQ(words[0], 5u);
    EXPECT_EQ(words[2], 0x40000000u | 0x2FFF);
}

TEST_F(MidiStreamTest, RealMidiFileRendersToSound)
{
    const char* szPath = "/usr/share/planetblupi/music/music000.mid";
    if (!std::filesystem::exists(szPath)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
    platform::MidiShutdown();
    platform::SetSystemSoundFontsForTest({"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                          "/usr/share/sounds/sf2/TimGM6mb.sf2"});
    std::ifstream in(szPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto player = Make(bytes);
    ASSERT_TRUE(player->HasImage());
    if (platform::GetLoadedSoundFont().empty()) GTEST_SKIP() << "no SoundFont installed";
    player->Resume(0);
    std::vector<int32_t> mix(2048 * 2);
    double dSum = 0;
    int32_t nPeak = 0;
    for (int i = 0; i < 6 * kRate / 2048; ++i) {
        std::fill(mix.begin(), mix.end(), 0);
        platform::MixAudioSources(mix.data(), 2048, kRate);
        player->WaitWorkerIdle();
        for (int32_t v : mix) {
            dSum += double(v) * v;
            nPeak = std::max(nPeak, std::abs(v));
        }
    }
    double dRms = std::sqrt(dSum / double(6 * kRate / 2048 * 4096));
    EXPECT_GT(nPeak, 2000);
    EXPECT_GT(dRms, 200.0);
    EXPECT_LE(nPeak, 32767);
    EXPECT_GT(Taken().size(), 50u);
}

} // namespace
