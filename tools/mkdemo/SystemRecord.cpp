// "System.ini", the player's own settings, and "data\System.dat", the
// project's system record.
//
// "data\System.dat": a new project's values, with what a playable demo needs
// on top: its title, the system sounds and the front-end tunes, a challenge
// course of the length the demo ships, lives that run out with an extra life
// on the way, a title menu drawn from its captions, and option captions that
// name the items the options screen has.
#include "DemoFile.h"
#include "Records.h"

#include "platform/text.h"
#include "project/PathTable.h"
#include "project/SystemData.h"
#include "project/SystemTexts.h"

namespace {

// Keys in the order of the key table; "FreeStage" empty, then the closing
// "Exit". Direct3D in a window: a "Direct3D" below 2 needs no start-up dialog.
constexpr char kSystemIni[] =
    "Direct3D=1\r\n"
    "WindowMode=1\r\n"
    "Bpp=0\r\n"
    "VSync=2\r\n"
    "D3D_FontCache=0\r\n"
    "DD_FontCache=1\r\n"
    "DD_VideoStretch=0\r\n"
    "ShowFps=1\r\n"
    "FreeStage=\r\n"
    "English=0\r\n"
    "Exit\r\n";

} // namespace

bool WriteSystemIni() { return WriteDemoFile("System.ini", kSystemIni, sizeof kSystemIni - 1); }

void BuildSystemData(cSystemData& sys)
{
    sys.SetDefaults();
    sys.m_Title = kDemoGameTitle;

    // The title menu as a framed box of the captions, not rows of the menu picture.
    sys.m_TitleMenuPicture = 0;

    // The options screen's items are palette, music, volume, ranking mode,
    // ranking name and back; a new project's captions start at the music item
    // and leave the last one empty.
    sys.m_OptionMenu.At(0).m_Caption = platform::Utf8ToSjis("パレット");
    for (int32_t i = 1; i < cSystemData::kOptionMenu; ++i)
        sys.m_OptionMenu.At(i).m_Caption = DefaultOptionMenu[i - 1];

    sys.m_ChallengeCount = kChallengeCourses;

    // Lives that run out: the story and the challenge start with three (the
    // continue menu after a miss in the story, game over after the last
    // one), an extra life every kExtraLifeScore points; free stages keep
    // unlimited lives.
    sys.m_StartLives.At(kModeStory) = kDemoLives;
    sys.m_InfiniteLives.At(kModeStory) = 0;
    sys.m_StartLives.At(kModeChallenge) = kDemoLives;
    sys.m_InfiniteLives.At(kModeChallenge) = 0;
    sys.m_ExtraLifeOn = 1;
    sys.m_ExtraLifeScore = kExtraLifeScore;

    for (int32_t i = 0; i < cSystemData::kSystemSounds; ++i) sys.m_SystemSounds.At(i) = kSystemSoundFiles[i];

    // Scene groups: title, world map and save slots, challenge, options.
    sys.m_SceneBgm.assign({DemoBgm(kTuneTitle), DemoBgm(kTuneWorldMap), DemoBgm(kTuneWorldMap), DemoBgm(kTuneTitle)});
}

bool WriteSystemData()
{
    cSystemData sys;
    BuildSystemData(sys);
    return WriteProjectRecord(GetPath(PATH_SYSTEM), sys);
}
