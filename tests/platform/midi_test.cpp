#include "platform/midi.h"

#include "platform/audiomix.h"
#include "platform/fs.h"
#include "platform/report.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

const char* kTimGM = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A buffer of stream events built word by word.
struct cBuffer {
    std::vector<uint32_t> words;
    MIDIHDR hdr{};
    cBuffer& Ev(uint32_t dwDelta, uint32_t dwEvent)
    {
        words.insert(words.end(), {dwDelta, 0, dwEvent});
        return *this;
    }
    MIDIHDR* Header()
    {
        hdr.lpData = reinterpret_cast<char*>(words.data());
        hdr.dwBufferLength = hdr.dwBytesRecorded = uint32_t(words.size() * 4);
        return &hdr;
    }
};

// Copies a SoundFont whose samples ("smpl", the one chunk of "sdta") grow
// by nExtra bytes of silence, left as a hole of a sparse file: a SoundFont of
// that size on disk in a few megabytes. Through pSamplesAt and pSamples the
// offset and size of the grown samples.
bool WriteGrownSoundFont(const std::string& strFrom, const std::string& strTo, uint32_t nExtra,
                         int64_t* pSamplesAt, int64_t* pSamples)
{
    std::ifstream in(strFrom, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto U32 = [&](size_t n) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(d[n + size_t(i)]);
        return v;
    };
    auto Put = [&](size_t n, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[n + size_t(i)] = char(v >> (8 * i));
    };
    if (d.size() < 12 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "sfbk")) return false;
    size_t nSdta = 12;
    while (nSdta + 12 <= d.size() && d.compare(nSdta + 8, 4, "sdta")) nSdta += 8 + U32(nSdta + 4) + (U32(nSdta + 4) & 1);
    const size_t nSmpl = nSdta + 12;
    if (nSmpl + 8 > d.size() || d.compare(nSmpl, 4, "smpl") || U32(nSdta + 4) != 4 + 8 + U32(nSmpl + 4)) return false;
    const size_t nTail = nSmpl + 8 + U32(nSmpl + 4); // pdta follows the samples
    Put(4, U32(4) + nExtra);
    Put(nSdta + 4, U32(nSdta + 4) + nExtra);
    Put(nSmpl + 4, U32(nSmpl + 4) + nExtra);
    *pSamplesAt = int64_t(nSmpl + 8);
    *pSamples = int64_t(U32(nSmpl + 4));
    int fd = ::open(strTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool bOk = ::pwrite(fd, d.data(), nTail, 0) == ssize_t(nTail) &&
               ::pwrite(fd, d.data() + nTail, d.size() - nTail, off_t(nTail + nExtra)) == ssize_t(d.size() - nTail);
    ::close(fd);
    return bOk;
}

struct tCall {
    uint32_t nMsg;
    MIDIHDR* pHdr;
    uint32_t dwFlagsThen;
    uint64_t nFrame;
};

struct MidiOutTest : ::testing::Test {
    tw_test::cTempGameFolder folder;
    std::vector<std::string> vReport;
    std::vector<std::pair<uint64_t, uint32_t>> vTapped;
    std::vector<tCall> vCalls;
    std::vector<HMIDISTRM> vOpen;
    std::mutex mutex;

    MidiOutTest()
    {
        MidiShutdown();
        SetSoundFontSetting("");
        SetSystemSoundFontsForTest({});
        SetReportSink([this](const std::string& line) {
            std::lock_guard lock(mutex);
            vReport.push_back(line);
        });
        SetMidiEventTap([this](uint64_t nFrame, uint32_t dwMsg) {
            std::lock_guard lock(mutex);
            vTapped.push_back({nFrame, dwMsg});
        });
    }
    ~MidiOutTest() override
    {
        for (HMIDISTRM h : vOpen) midiStreamClose(h); // those a failed check left open
        SetMidiEventTap(nullptr);
        SetReportSink(nullptr);
        MidiShutdown();
    }
    HMIDISTRM Open()
    {
        HMIDISTRM h = nullptr;
        EXPECT_EQ(midiStreamOpen(&h,
                                 [this](uint32_t nMsg, MIDIHDR* pHdr) {
                                     std::lock_guard lock(mutex);
                                     vCalls.push_back({nMsg, pHdr, pHdr->dwFlags, 0});
                                 }),
                  MMSYSERR_NOERROR);
        GetLoadedSoundFont(); // the synthesiser is there: every frame rendered counts
        uint32_t dwDiv = 96;
        EXPECT_EQ(midiStreamProperty(h, &dwDiv, MIDIPROP_SET | MIDIPROP_TIMEDIV), MMSYSERR_NOERROR);
        vOpen.push_back(h);
        return h;
    }
    void Close(HMIDISTRM h)
    {
        EXPECT_EQ(midiStreamClose(h), MMSYSERR_NOERROR);
        std::erase(vOpen, h);
    }
    void Queue(HMIDISTRM h, MIDIHDR* pHdr)
    {
        ASSERT_EQ(midiOutPrepareHeader(h, pHdr), MMSYSERR_NOERROR);
        ASSERT_EQ(midiStreamOut(h, pHdr), MMSYSERR_NOERROR);
    }
    static void Render(int nFrames)
    {
        std::vector<int32_t> mix(size_t(nFrames) * 2);
        MixAudioSources(mix.data(), nFrames, 44100);
    }
};

TEST_F(MidiOutTest, BuffersPlayInOrderAndReturnBeforeTheirLastCallback)
{
    HMIDISTRM h = Open();
    uint64_t nBase = GetMidiClockFrames();
    cBuffer a, b;
    a.Ev(0, 0x90 | 60 << 8 | 100 << 16).Ev(96, MEVT_F_CALLBACK | 0x80 | 60 << 8);
    b.Ev(0, MEVT_TEMPO << 24 | 250000).Ev(96, 0x90 | 62 << 8 | 1 << 16);
    b.Ev(0, MEVT_F_LONG | MEVT_F_CALLBACK | 3).words.push_back(0xF77EF0); // F0 7E F7, a callback on a long message
    b.Ev(96, MEVT_F_CALLBACK | 0x2FFF);
    Queue(h, a.Header());
    Queue(h, b.Header());
    Render(1000);
    EXPECT_TRUE(vTapped.empty()); // opened paused
    ASSERT_EQ(midiStreamRestart(h), MMSYSERR_NOERROR);
    Render(50000);
    std::vector<std::pair<uint64_t, uint32_t>> expected = {
        {nBase + 1000, 0x90 | 60 << 8 | 100 << 16},
        {nBase + 1000 + 22050, 0x80 | 60 << 8},
        {nBase + 1000 + 22050 + 11025, 0x90 | 62 << 8 | 1 << 16}, // the tempo halved
        {nBase + 1000 + 22050 + 11025, 0xF0 | 3 << 8},            // FF 2F 00 is never sent
    };
    EXPECT_EQ(vTapped, expected);
    ASSERT_EQ(vCalls.size(), 5u);
    EXPECT_EQ(vCalls[0].nMsg, MM_MOM_POSITIONCB);
    EXPECT_EQ(vCalls[0].pHdr, &a.hdr);
    EXPECT_EQ(vCalls[0].dwFlagsThen & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE); // free to refill at once
    EXPECT_EQ(a.hdr.dwOffset, 12u);
    EXPECT_EQ(vCalls[1].nMsg, MM_MOM_DONE);
    EXPECT_EQ(vCalls[2].nMsg, MM_MOM_POSITIONCB); // the long message
    EXPECT_EQ(vCalls[2].dwFlagsThen & MHDR_INQUEUE, MHDR_INQUEUE);
    EXPECT_EQ(vCalls[3].nMsg, MM_MOM_POSITIONCB);
    EXPECT_EQ(vCalls[3].pHdr, &b.hdr);
    EXPECT_EQ(b.hdr.dwOffset, 40u);
    EXPECT_EQ(vCalls[4].nMsg, MM_MOM_DONE);
    Close(h);
    EXPECT_EQ(midiStreamOut(h, a.Header()), MMSYSERR_INVALHANDLE); // closed
}

// A receiver that restarts its tune from the end-of-track callback (stop,
// queue the buffer again, restart) has the buffer back in the queue: it is
// not reported done then, only when it ends without being queued again.
TEST_F(MidiOutTest, BufferQueuedAgainInItsLastCallbackIsNotReportedDone)
{
    cBuffer a;
    a.Ev(0, 0x90 | 60 << 8 | 100 << 16).Ev(96, MEVT_F_CALLBACK | 0x2FFF);
    HMIDISTRM h = nullptr;
    int nRestarts = 0;
    ASSERT_EQ(midiStreamOpen(&h,
                             [&](uint32_t nMsg, MIDIHDR* pHdr) {
                                 {
                                     std::lock_guard lock(mutex);
                                     vCalls.push_back({nMsg, pHdr, pHdr->dwFlags, GetMidiClockFrames()});
                                 }
                                 if (nMsg != MM_MOM_POSITIONCB || nRestarts++ == 2) return;
                                 midiStreamStop(h);
                                 midiStreamOut(h, pHdr);
                                 midiStreamRestart(h);
                             }),
              MMSYSERR_NOERROR);
    vOpen.push_back(h);
    GetLoadedSoundFont();
    uint32_t dwDiv = 96;
    midiStreamProperty(h, &dwDiv, MIDIPROP_SET | MIDIPROP_TIMEDIV);
    uint64_t nBase = GetMidiClockFrames();
    Queue(h, a.Header());
    midiStreamRestart(h);
    Render(80000);
    // 96 ticks at the default tempo: 22050 frames a pass, three passes.
    std::vector<std::pair<uint32_t, uint64_t>> got, expected = {
        {MM_MOM_POSITIONCB, 22050}, {MM_MOM_POSITIONCB, 44100}, {MM_MOM_POSITIONCB, 66150}, {MM_MOM_DONE, 66150}};
    for (const tCall& c : vCalls) {
        got.push_back({c.nMsg, c.nFrame - nBase});
        EXPECT_EQ(c.pHdr, &a.hdr);
        if (c.nMsg == MM_MOM_DONE) {
            EXPECT_EQ(c.dwFlagsThen & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE);
        }
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(a.hdr.dwFlags & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE);
    Close(h);
}

TEST_F(MidiOutTest, StopReturnsQueuedBuffersAndPauseHoldsThePosition)
{
    HMIDISTRM h = Open();
    cBuffer a;
    a.Ev(0, 0x90 | 60 << 8 | 1 << 16).Ev(96, 0x90 | 61 << 8 | 1 << 16).Ev(96, 0x90 | 62 << 8 | 1 << 16);
    Queue(h, a.Header());
    EXPECT_EQ(midiOutUnprepareHeader(h, &a.hdr), MIDIERR_STILLPLAYING);
    midiStreamRestart(h);
    Render(10000);
    midiStreamPause(h);
    Render(50000); // nothing plays while paused
    midiStreamRestart(h);
    Render(13000);
    ASSERT_EQ(vTapped.size(), 2u);
    EXPECT_EQ(vTapped[1].first - vTapped[0].first, 22050u + 50000u);

    midiStreamStop(h);
    EXPECT_EQ(a.hdr.dwFlags & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE);
    EXPECT_EQ(vCalls.back().nMsg, MM_MOM_DONE);
    vTapped.clear();
    Queue(h, a.Header()); // from its start again
    midiStreamRestart(h);
    Render(100);
    ASSERT_EQ(vTapped.size(), 1u);
    EXPECT_EQ(vTapped[0].second, 0x90u | 60 << 8 | 1 << 16);

    // The queue holds 64 buffers (a ring that never allocates); a stop hands them all back.
    midiStreamStop(h);
    std::vector<cBuffer> vMany(65);
    for (size_t i = 0; i < 64; ++i) Queue(h, vMany[i].Ev(0, 0x90 | 61 << 8 | 1 << 16).Header());
    ASSERT_EQ(midiOutPrepareHeader(h, vMany[64].Ev(0, 0x90).Header()), MMSYSERR_NOERROR);
    EXPECT_EQ(midiStreamOut(h, &vMany[64].hdr), MMSYSERR_NOMEM);
    EXPECT_EQ(vMany[64].hdr.dwFlags & MHDR_INQUEUE, 0u);
    vCalls.clear();
    midiStreamStop(h);
    EXPECT_EQ(vCalls.size(), 64u);
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(vMany[i].hdr.dwFlags & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE) << i;
    Close(h);
}

TEST_F(MidiOutTest, NoSoundFontGivesOneReportLineAndSilence)
{
    HMIDISTRM h = Open();
    HMIDISTRM h2 = Open(); // the synthesiser is looked for once
    EXPECT_EQ(GetLoadedSoundFont(), "");
    ASSERT_EQ(vReport.size(), 1u);
    EXPECT_NE(vReport[0].find("no SoundFont found"), std::string::npos) << vReport[0];
    cBuffer a;
    a.Ev(0, 0x90 | 60 << 8 | 100 << 16).Ev(10, MEVT_F_CALLBACK | 0x80 | 60 << 8);
    Queue(h, a.Header());
    midiStreamRestart(h);
    std::vector<int32_t> mix(4000 * 2);
    MixAudioSources(mix.data(), 4000, 44100);
    for (int32_t v : mix) ASSERT_EQ(v, 0);
    EXPECT_EQ(vTapped.size(), 2u);
    EXPECT_EQ(vCalls.size(), 2u); // the stream still runs and calls back
    Close(h);
    Close(h2);
}

TEST_F(MidiOutTest, SoundFontSearchOrder)
{
    if (!std::filesystem::exists(kTimGM)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    // A copy: a link in the game folder to a file outside it is refused like any path that leaves it.
    std::filesystem::copy_file(kTimGM, folder.Path() + "/Game.SF2");
    std::filesystem::create_directory(folder.Path() + "/fonts"); // only the folder itself is searched
    std::string strSetting = folder.Path() + "/fonts/setting.sf2";
    std::filesystem::create_symlink(kTimGM, strSetting);
    struct tCase {
        const char* szWhat;
        std::string strSetting;
        std::vector<std::string> vSystem;
        std::string strExpected;
    } cases[] = {
        {"the setting first", strSetting, {kTimGM}, strSetting},
        {"then the game folder", "", {kTimGM}, folder.Path() + "/Game.SF2"},
        {"a missing setting is reported and passed over", folder.Path() + "/none.sf2", {}, folder.Path() + "/Game.SF2"},
    };
    for (const tCase& c : cases) {
        MidiShutdown();
        SetSoundFontSetting(c.strSetting);
        SetSystemSoundFontsForTest(c.vSystem);
        HMIDISTRM h = Open();
        EXPECT_EQ(GetLoadedSoundFont(), c.strExpected) << c.szWhat;
        Close(h);
    }
    EXPECT_NE(vReport.back().find("none.sf2 not found"), std::string::npos);

    std::filesystem::remove(folder.Path() + "/Game.SF2");
    folder.WriteFile("Broken.sf2", "RIFF, but no SoundFont"); // reported, and the next one tried
    MidiShutdown();
    SetSoundFontSetting("");
    SetSystemSoundFontsForTest({"/nonexistent/default-GM.sf2", kTimGM});
    HMIDISTRM h = Open();
    EXPECT_EQ(GetLoadedSoundFont(), kTimGM);
    EXPECT_NE(vReport.back().find("Broken.sf2 cannot be loaded"), std::string::npos) << vReport.back();
    // With a SoundFont the notes sound.
    cBuffer a;
    a.Ev(0, 0xC0 | 0 << 8).Ev(0, 0x90 | 60 << 8 | 120 << 16).Ev(192, 0x80 | 60 << 8);
    Queue(h, a.Header());
    midiStreamRestart(h);
    std::vector<int32_t> mix(8192 * 2);
    MixAudioSources(mix.data(), 8192, 44100);
    int32_t nPeak = 0;
    for (int32_t v : mix) nPeak = std::max(nPeak, std::abs(v));
    EXPECT_GT(nPeak, 1000);
    Close(h);
}


// The SoundFont loads on a thread of its own: a stream opens at once, and
// while the load goes on it waits, its clock standing, so that the tune plays
// whole once the synthesiser is there (here a broken SoundFont: silence, but
// the stream runs).
TEST_F(MidiOutTest, StreamsOpenAtOnceAndWaitWhileTheSoundFontLoads)
{
    folder.WriteFile("Broken.sf2", "RIFF, but no SoundFont");
    std::promise<void> opening, release;
    std::shared_future<void> released = release.get_future().share();
    SetFileOpenTap([&](std::string_view sjisPath, const char*) {
        if (sjisPath != "Broken.sf2") return;
        opening.set_value();
        released.wait();
    });
    HMIDISTRM h = nullptr;
    EXPECT_EQ(midiStreamOpen(&h, {}), MMSYSERR_NOERROR);
    vOpen.push_back(h);
    EXPECT_EQ(opening.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    uint32_t dwDiv = 96;
    midiStreamProperty(h, &dwDiv, MIDIPROP_SET | MIDIPROP_TIMEDIV);
    uint64_t nBase = GetMidiClockFrames();
    cBuffer a;
    a.Ev(0, 0x90 | 60 << 8 | 100 << 16).Ev(96, 0x80 | 60 << 8); // 96 ticks: 22050 frames
    Queue(h, a.Header());
    midiStreamRestart(h);
    Render(30000);
    EXPECT_EQ(GetMidiClockFrames(), nBase);
    EXPECT_TRUE(vTapped.empty());
    release.set_value();
    EXPECT_EQ(GetLoadedSoundFont(), "");
    SetFileOpenTap(nullptr);
    ASSERT_FALSE(vReport.empty());
    EXPECT_NE(vReport.front().find("Broken.sf2 cannot be loaded"), std::string::npos) << vReport.front();
    Render(30000);
    std::vector<std::pair<uint64_t, uint32_t>> expected = {{nBase, 0x90 | 60 << 8 | 100 << 16},
                                                           {nBase + 22050, 0x80 | 60 << 8}};
    EXPECT_EQ(vTapped, expected);
    Close(h);
}

// The samples of a SoundFont are asked for in one piece; a large one (here
// 256 MB more of them, a hole in a sparse file) is read in slices, and a load
// given up during one (as at the end of the process) stops after it: the
// first read of the samples covers only part of them and is the last read,
// and the load ends with no synthesiser and without a report line.
TEST_F(MidiOutTest, LargeSoundFontLoadGivenUpStopsAfterTheSliceUnderWay)
{
    if (!std::filesystem::exists(kTimGM)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    int64_t nSamplesAt = 0, nSamples = 0;
    ASSERT_TRUE(WriteGrownSoundFont(kTimGM, folder.Path() + "/Large.sf2", 256u << 20, &nSamplesAt, &nSamples));
    std::vector<std::pair<int64_t, int64_t>> vReads;
    SetSoundFontReadTapForTest([&](int64_t nAt, int64_t nCount) {
        std::lock_guard lock(mutex);
        vReads.push_back({nAt, nCount});
        if (nAt >= nSamplesAt && nAt < nSamplesAt + nSamples) CancelSoundFontLoadForTest();
    });
    HMIDISTRM h = nullptr;
    EXPECT_EQ(midiStreamOpen(&h, {}), MMSYSERR_NOERROR);
    vOpen.push_back(h);
    EXPECT_EQ(GetLoadedSoundFont(), ""); // the load is over
    SetSoundFontReadTapForTest(nullptr);
    ASSERT_FALSE(vReads.empty());
    EXPECT_EQ(vReads.back().first, nSamplesAt);
    EXPECT_GT(vReads.back().second, 0);
    EXPECT_LT(vReads.back().second, nSamples);
    for (size_t i = 0; i + 1 < vReads.size(); ++i) // the records before and after the samples
        EXPECT_TRUE(vReads[i].first < nSamplesAt || vReads[i].first >= nSamplesAt + nSamples) << i;
    EXPECT_TRUE(vReport.empty()) << vReport.front();
    Close(h);
}

// The game folder's SoundFont is read from what its name holds when it is
// opened: swapped after the folder was listed for a link to a SoundFont
// outside, or for a pipe, it is refused with its line; nothing outside is
// opened, and the start does not wait on the pipe.
TEST_F(MidiOutTest, SoundFontSwappedAfterTheListingIsRefusedWhenOpened)
{
    if (!std::filesystem::exists(kTimGM)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    const std::string strOutside = folder.Path() + "-outside";
    std::filesystem::create_directory(strOutside);
    std::filesystem::copy_file(kTimGM, strOutside + "/Out.sf2");
    const std::string strGame = folder.Path() + "/Game.sf2";
    struct tCase {
        const char* szWhat;
        std::function<void()> fnSwap;
        const char* szWhy;
    } cases[] = {
        {"a link out", [&] { std::filesystem::create_symlink(strOutside + "/Out.sf2", strGame); }, "a link leads out"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(strGame.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        MidiShutdown();
        vReport.clear();
        std::filesystem::remove(strGame);
        std::filesystem::copy_file(kTimGM, strGame); // listed as a regular file
        int nNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(nNotify, 0);
        ASSERT_GE(::inotify_add_watch(nNotify, (strOutside + "/Out.sf2").c_str(), IN_OPEN | IN_ACCESS), 0);
        bool bOpened = false;
        SetFileOpenTap([&](std::string_view sjisPath, const char*) {
            if (sjisPath != "Game.sf2") return;
            bOpened = true;
            std::filesystem::remove(strGame);
            c.fnSwap();
        });
        auto started = std::async(std::launch::async, [&] {
            HMIDISTRM h = nullptr;
            midiStreamOpen(&h, {});
            GetLoadedSoundFont(); // the load is over
            return h;
        });
        if (started.wait_for(std::chrono::seconds(tw_test::kHangSeconds)) != std::future_status::ready) {
            int fd = ::open(strGame.c_str(), O_WRONLY | O_NONBLOCK); // lets a reader blocked on the pipe go
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "the start waits on the SoundFont";
        }
        vOpen.push_back(started.get());
        SetFileOpenTap(nullptr);
        EXPECT_TRUE(bOpened); // opened beneath the game folder, after the listing
        EXPECT_EQ(GetLoadedSoundFont(), "");
        bool bRefused = false;
        for (const std::string& line : vReport)
            bRefused |= line.find("refused path \"Game.sf2\": " + std::string(c.szWhy)) != std::string::npos;
        EXPECT_TRUE(bRefused);
        char events[4096];
        EXPECT_LE(::read(nNotify, events, sizeof events), 0) << "the SoundFont outside was opened";
        ::close(nNotify);
        Close(vOpen.back());
    }
    std::filesystem::remove_all(strOutside);
}

} // namespace
