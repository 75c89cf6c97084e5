// The options take effect where the player uses them: the player runs in
// this process over the demo game (sound effects on an offline sound device,
// the real music manager, no graphics), its frames driven from the test with
// keys, and what the options scene changes is read from the sound layer: the
// music manager's state and tune, and the volume of the sound effects; and
// the title's continue when a slot's file goes while its list is shown.
//
// Frames as in the front-end tests: the title takes keys from frame 12; a
// scene's fade takes 10 frames, the next scene starts the frame after.
#include "FrontEndRun.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "app/Threads.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "scenes/Scenes.h"
#include "sound/MidiStream.h"
#include "sound/SoundEffect.h"
#include "wiring/Wiring.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/keyscript.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <array>
#include <sstream>
#include <vector>

using namespace front_test;

namespace {

class cOptionSceneTest : public cFrontEndTest {
protected:
    void TearDown() override
    {
        if (m_bStarted) AppExit();
        platform::ShutdownWindowSystem();
        platform::SetScriptedKeys(std::array<bool, 256>{});
        platform::SetAudioOffline(false);
        AppHooks = tAppHooks();
    }

    // The player's start-up in this process, then frames on this thread (the
    // window thread's requests are served inline); keys from the script.
    bool Start(const std::string& strKeys)
    {
        std::string strError;
        EXPECT_TRUE(m_keys.Parse(strKeys, strError)) << strError;
        platform::SetAudioOffline(true);
        InstallProgram();
        AppHooks.ChooseDrawMode = [] { return 1; };
        AppHooks.InitGraphics = nullptr;
        AppHooks.ReleaseGraphics = nullptr;
        AppHooks.LoadFixedSurfaces = nullptr;
        AppHooks.CreateFonts = nullptr;
        AppHooks.BeginFrame = [this] {
            std::array<bool, 256> aHeld;
            m_keys.HeldAt(m_nFrame++, aHeld);
            platform::SetScriptedKeys(aHeld);
            return true;
        };
        platform::ResetThreadShutdown();
        if (!platform::CreateMainWindow(640, 480, MainWndProc)) return false;
        m_bStarted = AppInit("", 1);
        bActive = 1;
        bRunning = 1;
        return m_bStarted;
    }

    // Frames until nFrames have begun.
    void RunTo(int64_t nFrames)
    {
        while (m_nFrame < nFrames) ASSERT_TRUE(SceneManager.RunFrame());
    }

    // The volume of copy 0 of every sound effect that was loaded; -1 when they differ.
    static int32_t EffectVolume()
    {
        cCheckedVector<DSSOUNDDATA>* pSounds = DS_GetSounds();
        int32_t nVolume = 1;
        if (!pSounds) return nVolume;
        for (DSSOUNDDATA& sound : *pSounds) {
            if (!sound.buffers) continue;
            const int32_t n = DS_GetVolume(sound, 0);
            if (nVolume == 1) nVolume = n;
            else if (n != nVolume) return -1;
        }
        return nVolume;
    }

    // The title's tune (the music manager's entry 0) plays on its MIDI player.
    static bool TitleTunePlays()
    {
        cMidiStream* pPlayer = Music.MidiPlayer(0);
        return Music.IsInit() && Music.Current() == 0 && pPlayer &&
               pPlayer->GetState() == cMidiStream::STATE_PLAYING;
    }

    platform::cKeyScript m_keys;
    int64_t m_nFrame = 0;
    bool m_bStarted = false;
};

// A volume edit reaches every sound effect at once, step by step, and a
// cancelled edit puts the volume before it back (volume steps: 7 -150, 8 -80,
// 9 -30, 10 0 hundredths of a decibel). The music switch takes effect when
// the scene is left: off releases the music manager (the title's tune
// stops), on starts it again, and the title then plays its tune again.
TEST_F(cOptionSceneTest, VolumeAndMusicTakeEffect)
{
    const std::string strKeys = "12 UP\n14 UP\n16 Z\n"   // the options (the title's sixth entry); menu from 37
                                "40 DOWN\n42 DOWN\n44 Z\n" // the volume
                                "46 UP\n48 Z\n"            // 8, kept
                                "50 Z\n52 UP\n54 UP\n56 X\n" // 9, 10, cancelled: 8
                                "58 UP\n60 Z\n62 DOWN\n64 Z\n" // the music: off
                                "66 X\n"                   // to the title (fade-out 67-76, the title from 77)
                                "92 Z\n"                   // the options again (cursor on the entry chosen last)
                                "120 DOWN\n122 Z\n124 UP\n126 Z\n" // the music: on
                                "128 X\n";                 // to the title (fade-out 129-138, the title from 139)
    ASSERT_TRUE(Start(strKeys));
    EXPECT_TRUE(OptionData.m_bMusic);
    RunTo(40);
    ASSERT_EQ(SceneManager.m_nCurrentType, SCENE_OPTION);
    EXPECT_EQ(EffectVolume(), -150); // start-up's step 7
    EXPECT_TRUE(TitleTunePlays());   // the options' own tune is the title's

    struct tStep {
        int64_t nFrame;
        int32_t nVolume;
    };
    const tStep kVolume[] = {{47, -80}, {49, -80}, {53, -30}, {55, 0}, {57, -80}};
    for (const tStep& s : kVolume) {
        RunTo(s.nFrame);
        EXPECT_EQ(EffectVolume(), s.nVolume) << "after frame " << s.nFrame - 1;
    }

    RunTo(66);
    EXPECT_EQ(OptionData.m_bMusic, 0);
    EXPECT_TRUE(TitleTunePlays()) << "the switch took effect before the scene was left";
    RunTo(80);
    ASSERT_EQ(SceneManager.m_nCurrentType, SCENE_TITLE);
    EXPECT_FALSE(Music.IsInit());
    EXPECT_EQ(Music.MidiPlayer(0), nullptr);

    RunTo(128);
    ASSERT_EQ(SceneManager.m_nCurrentType, SCENE_OPTION);
    EXPECT_EQ(OptionData.m_bMusic, 1);
    EXPECT_FALSE(Music.IsInit());
    RunTo(142);
    ASSERT_EQ(SceneManager.m_nCurrentType, SCENE_TITLE);
    EXPECT_TRUE(TitleTunePlays());
    EXPECT_EQ(EffectVolume(), -80); // the volume stays as edited
}

// At 8 bits under DirectDraw a palette edit loads the variant's blend table
// at once: variant 1 without "bmp\hbt\hbt01.dat" shows the box that names
// the file and the scene goes on; variant 0, whose table is there, none.
// The headless runner over the demo set to 8-bit full screen, its boxes
// written to its standard error.
class cOptionPaletteTest : public cFrontEndTest {};

TEST_F(cOptionPaletteTest, AVariantWithoutItsBlendTableShowsTheBoxThatNamesIt)
{
    m_folder.WriteFile("System.ini", tw_test::FullScreenIni(8));
    ASSERT_TRUE(std::filesystem::remove(m_folder.Path() + "/bmp/hbt/hbt01.dat"));
    // The options; the palette (the first item): up to 1, down to 0, kept.
    m_folder.WriteFile("keys.txt", "12 UP\n14 UP\n16 Z\n40 Z\n42 UP\n44 DOWN\n46 Z\n");
    const std::string strDir = m_folder.Path();
    const std::string strOut = CommandOutput(std::string(TARNWICK_RUN) + " " + strDir + " --keys " + strDir +
                                             "/keys.txt --frames 50 --shot 49:" + strDir + "/shot.png 2>" + strDir +
                                             "/stderr.txt");
    EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
    EXPECT_EQ(JsonField(strOut, "scene"), "5") << strOut;
    std::istringstream err(m_folder.ReadFile("stderr.txt"));
    std::vector<std::string> vBoxes;
    for (std::string strLine; std::getline(err, strLine);)
        if (strLine.rfind("tarnwick-run: box ", 0) == 0) vBoxes.push_back(strLine);
    ASSERT_EQ(vBoxes.size(), 1u) << m_folder.ReadFile("stderr.txt");
    // "エラー": bmp\hbt\hbt01.dat の読み込みに失敗！
    EXPECT_EQ(vBoxes[0], "tarnwick-run: box \"\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\": bmp\\hbt\\hbt01.dat "
                         "\xE3\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF\xE3\x81\xAB\xE5\xA4\xB1"
                         "\xE6\x95\x97\xEF\xBC\x81");
}

} // namespace

// The same player in this process, on the title's continue: slot 1 is listed
// (its file opened when the list was made) and the file goes before it is
// chosen. The choice is refused as an empty slot's is (the report names the
// slot) and the title stays: the map never opens on progress that is not
// the slot's.
TEST_F(cOptionSceneTest, ASlotWhoseFileWentSinceItWasListedIsNotContinued)
{
    SaveStoryOnMeadow();
    m_folder.OpenReport();
    // The title's cursor starts on the last choice: a fresh start's, new story
    // (an earlier test in this process may have left another).
    SceneManager.m_nTitleChoice = 0;
    ASSERT_TRUE(Start("12 DOWN\n15 Z\n30 Z\n")); // continue: the slot list from 16; slot 1 chosen at 30
    RunTo(25);
    ASSERT_EQ(SceneManager.m_nCurrentType, SCENE_TITLE);
    ASSERT_TRUE(std::filesystem::remove(m_folder.Path() + "/user_data/story/Story01.dat"));
    RunTo(60);
    EXPECT_EQ(SceneManager.m_nCurrentType, SCENE_TITLE);
    EXPECT_NE(m_folder.ReportText().find("title: save slot 1 cannot be read"), std::string::npos);
}
