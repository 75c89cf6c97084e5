#include "sound/Bgm.h"

#include "platform/audiomix.h"
#include "platform/midi.h"
#include "platform/oggplayer.h"
#include "sound/MakeOgg.h"
#include "sound/MidiStream.h"
#include "sound/SmfBytes.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace smf_test;

namespace {

struct BgmTest : ::testing::Test {
    tw_test::cTempGameFolder folder;
    BGMENTRY ogg[kBgmEntries];
    BGMENTRY midi[kBgmEntries];
    cBgm bgm;
    std::mutex mutex;
    int nNoteOns = 0;

    BgmTest()
    {
        std::memcpy(ogg, BgmOggTable, sizeof ogg);
        std::memcpy(midi, BgmMidiTable, sizeof midi);
        platform::SetVoxMissingForTest(false);
        platform::MidiShutdown();
        platform::SetSoundFontSetting("");
        platform::SetSystemSoundFontsForTest({});
        platform::SetMidiEventTap([this](uint64_t, uint32_t dwMsg) {
            std::lock_guard lock(mutex);
            if ((dwMsg & 0xF0) == 0x90) ++nNoteOns;
        });
        tw_test::TakeBoxes();
    }
    ~BgmTest() override
    {
        bgm.Release();
        platform::SetMidiEventTap(nullptr);
        platform::SetVoxMissingForTest(false);
        platform::MidiShutdown();
    }

    int NoteOns()
    {
        std::lock_guard lock(mutex);
        return nNoteOns;
    }
    void Render(int nFrames)
    {
        platform::GetLoadedSoundFont(); // the synthesiser is there: every frame rendered counts
        std::vector<int32_t> mix(size_t(nFrames) * 2);
        platform::MixAudioSources(mix.data(), nFrames, 44100);
        if (cMidiStream* p = bgm.MidiPlayer(0)) p->WaitWorkerIdle();
    }
    void WriteTune(const std::string& strRelPath)
    {
        cTrack t;
        t.Ev(0, {0x90, 60, 100}).Ev(960, {0x80, 60, 0}).End();
        folder.WriteFile(strRelPath, File(0, 96, {t}));
    }
    bool WriteOgg(const std::string& strRelPath)
    {
        folder.WriteFile(strRelPath, "");
        return ogg_test::MakeOgg(folder.Path() + "/" + strRelPath, 0.3);
    }
};

TEST_F(BgmTest, SetEntryDecidesTheKindByTheExactExtension)
{
    struct tCase {
        const char* szName;
        int nResult;
        int nKind;
        const char* szOgg;  // entry 4 of the OGG table afterwards
        const char* szMidi; // and of the MIDI table
        int nOggVolume;
        int nMidiVolume;
    } cases[] = {
        {"bgm\\a.mid", 1, 2, "bgm\\Stage.ogg", "bgm\\a.mid", 0, 80},
        {"bgm\\a.MID", 1, 2, "bgm\\Stage.ogg", "bgm\\a.mid", 0, 80},
        {"bgm\\a.ogg", 1, 1, "bgm\\a.ogg", "bgm\\Stage.mid", 80, 0},
        {"bgm\\a.OGG", 1, 1, "bgm\\a.OGG", "bgm\\Stage.mid", 80, 0},
        {"bgm\\a.Mid", 0, 0, "bgm\\a.Mid", "bgm\\a.Mid", 80, 80},
        {"bgm\\a.wav", 0, 0, "bgm\\a.wav", "bgm\\a.wav", 80, 80},
        {"bgm\\noext", 0, 0, "", "", 0, 0},
    };
    for (const tCase& c : cases) {
        std::memcpy(ogg, BgmOggTable, sizeof ogg);
        std::memcpy(midi, BgmMidiTable, sizeof midi);
        cBgm local;
        EXPECT_EQ(local.SetEntry(4, c.szName, 80), 1) << "not started: nothing to do";
        EXPECT_STREQ(ogg[4].file, "bgm\\Stage.ogg");
        ASSERT_EQ(local.Init(1, ogg, midi, kBgmEntries), 1);
        EXPECT_EQ(local.SetEntry(4, c.szName, 80), c.nResult) << c.szName;
        EXPECT_EQ(local.Kind(4), c.nKind) << c.szName;
        EXPECT_STREQ(ogg[4].file, c.szOgg) << c.szName;
        EXPECT_STREQ(midi[4].file, c.szMidi) << c.szName;
        EXPECT_EQ(ogg[4].volume, c.nOggVolume) << c.szName;
        EXPECT_EQ(midi[4].volume, c.nMidiVolume) << c.szName;
        EXPECT_STREQ(ogg[3].file, "bgm\\Option.ogg");
        local.Release();
    }
}

TEST_F(BgmTest, SameEntryPlaysOnceUnlessForcedAndStopHoldsItUntilForced)
{
    WriteTune("bgm/Stage.mid");
    ASSERT_EQ(bgm.Init(1, ogg, midi, kBgmEntries), 1);
    ASSERT_EQ(bgm.SetEntry(4, "bgm\\Stage.MID", 100), 1);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 0), 1);
    Render(1024);
    EXPECT_EQ(NoteOns(), 1);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 0), 1); // goes on
    Render(1024);
    EXPECT_EQ(NoteOns(), 1);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 1), 1); // restarts
    Render(1024);
    EXPECT_EQ(NoteOns(), 2);

    bgm.Stop();
    EXPECT_EQ(bgm.Current(), 4);
    ASSERT_NE(bgm.MidiPlayer(0), nullptr);
    EXPECT_EQ(bgm.MidiPlayer(0)->GetState(), cMidiStream::STATE_STOPPED);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 0), 1);
    Render(1024);
    EXPECT_EQ(bgm.MidiPlayer(0)->GetState(), cMidiStream::STATE_STOPPED);
    EXPECT_EQ(NoteOns(), 2);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 1), 1);
    Render(1024);
    EXPECT_EQ(NoteOns(), 3);
}

TEST_F(BgmTest, EntriesThatCannotPlayStopEverything)
{
    WriteTune("bgm/Stage.mid");
    WriteTune("bgm/x.Mid");
    ASSERT_EQ(bgm.Init(1, ogg, midi, kBgmEntries), 1);
    ASSERT_EQ(bgm.Play(0, 4, 0, 0, 1), 1); // the built-in "bgm\Stage.mid" (kind 0: the OGG one is missing)
    ASSERT_NE(bgm.MidiPlayer(0), nullptr);
    EXPECT_EQ(bgm.MidiPlayer(0)->GetState(), cMidiStream::STATE_PLAYING);

    struct tCase {
        const char* szWhat;
        const char* szName;
    } cases[] = {
        {"no extension", "bgm\\Stage"},
        {"missing file", "bgm\\none.mid"},
        {"MIDI named .Mid: only .mid reaches the MIDI players", "bgm\\x.Mid"},
        {"not a tune", "bgm\\x.wav"},
    };
    for (const tCase& c : cases) {
        ASSERT_EQ(bgm.Play(0, 4, 0, 0, 1), 1) << c.szWhat;
        bgm.SetEntry(3, c.szName, 100);
        EXPECT_EQ(bgm.Play(0, 3, 0, 0, 1), 0) << c.szWhat;
        EXPECT_EQ(bgm.Current(), -1) << c.szWhat;
        cMidiStream* p = bgm.MidiPlayer(0);
        EXPECT_TRUE(!p || p->GetState() != cMidiStream::STATE_PLAYING) << c.szWhat;
    }
}

TEST_F(BgmTest, OggPlaysAtItsVolumeAndNoVolumeCarriesIntoTheNextTune)
{
    if (!WriteOgg("bgm/a.ogg")) GTEST_SKIP() << "sox cannot make an OGG file";
    WriteOgg("bgm/a.dat");
    WriteTune("bgm/Stage.mid");
    ASSERT_EQ(bgm.Init(1, ogg, midi, kBgmEntries), 1);
    platform::cVoxPlayer* pObject = bgm.OggPlayer().Object(0);
    ASSERT_NE(pObject, nullptr);

    ASSERT_EQ(bgm.Play(0, 4, 1, 0, 1), 1); // MIDI first
    bgm.SetEntry(3, "bgm\\a.ogg", 99);
    EXPECT_EQ(bgm.Play(0, 3, 1, 0, 1), 1);
    EXPECT_TRUE(pObject->IsPlaying());
    EXPECT_FLOAT_EQ(pObject->GetVolume(), 0.99f);
    EXPECT_EQ(bgm.MidiPlayer(0)->GetState(), cMidiStream::STATE_STOPPED); // OGG halts MIDI

    bgm.SetEntry(2, "bgm\\a.ogg", 100); // full volume sets nothing on the object: the load reset it
    EXPECT_EQ(bgm.Play(0, 2, 1, 0, 1), 1);
    EXPECT_FLOAT_EQ(pObject->GetVolume(), 1.0f);

    bgm.SetEntry(1, "bgm\\a.dat", 50); // kind 0: the OGG player takes it
    EXPECT_EQ(bgm.Kind(1), 0);
    EXPECT_EQ(bgm.Play(0, 1, 0, 0, 1), 1);
    EXPECT_FLOAT_EQ(pObject->GetVolume(), 0.5f);

    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 1), 1); // back to MIDI: the OGG stops
    EXPECT_FALSE(pObject->IsPlaying());
    EXPECT_EQ(bgm.MidiPlayer(0)->GetState(), cMidiStream::STATE_PLAYING);
}

TEST_F(BgmTest, WithoutTheOggPlayerNothingStartsAndNoMusicPlays)
{
    WriteTune("bgm/Stage.mid");
    platform::SetVoxMissingForTest(true);
    EXPECT_EQ(bgm.Init(1, ogg, midi, kBgmEntries), 0);
    std::vector<tw_test::tBox> boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "\x6f\x67\x67\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x81\x49"); // oggの初期化に失敗！
    EXPECT_EQ(bgm.IsInit(), 0);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 1), 1); // nothing to do
    EXPECT_EQ(bgm.MidiPlayer(0), nullptr);

    // The option turned on again: the library loads and the pool is made anew.
    platform::SetVoxMissingForTest(false);
    bgm.Release();
    ASSERT_EQ(bgm.Init(1, ogg, midi, kBgmEntries), 1);
    EXPECT_NE(bgm.OggPlayer().Object(0), nullptr);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 1), 1);
    bgm.Release();
    EXPECT_EQ(bgm.MidiPlayer(0), nullptr);
    EXPECT_EQ(bgm.OggPlayer().Object(0), nullptr);
    EXPECT_EQ(bgm.Play(0, 4, 1, 0, 1), 1); // released: nothing to do
}

} // namespace
