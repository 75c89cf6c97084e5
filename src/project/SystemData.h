// "data\System.dat", the project's system record: the game's title, the
// texts and captions of the player's own screens, the author's rules for
// lives, saving, rankings, pausing, replays and the status bar, the
// front-end music, the system sound names, the "System.ini" key defaults,
// the colour key and depths, and the switches that keep the behaviour of
// projects saved by older data versions.
//
// File layout after the version word: the record block (scalar members of
// the file's version, then the title), then the lists in this order, each an
// int32 count and its elements: carried items, carried-clear switches (from
// 501), status bar entries, start lives, infinite lives (191), ranking rules
// (186), texts, system sounds, scene music, scene music keep flags (202),
// title menu, world-map menu, options menu, ranking mode names (674), INI keys.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "project/Cmd.h"

// One status bar entry.
class cDisplayItem : public cDataRec {
public:
    cDisplayItem();
    cDisplayItem(const cDisplayItem& other) = default;
    cDisplayItem& operator=(const cDisplayItem& other) = default;
    ~cDisplayItem() override = default;

    void SetupMembers(int32_t nVersion) override;
    // Files before 204 print the number over the gauges.
    int Load(cDataFile* pFile) override;

    int32_t m_Show = 0;
    int32_t m_Icon = 0;        // 1: a 16-dot icon before the value, 0: the caption
    std::string m_Caption;
    int32_t m_ShowNumber = 0;  // gauges: the number over the gauge
    int32_t m_Width = 0;       // characters reserved for the value
    int32_t m_Threshold = 0;   // gauges: alarm colour at or below this
    int32_t m_ThresholdPercent = 0; // 1: m_Threshold is a percentage of the maximum
};

// The ranking rule of one game mode.
class cRankRule : public cDataRec {
public:
    static constexpr int32_t kGenres = 5; // score, time left, clear time, HP left, SP left

    cRankRule();
    cRankRule(const cRankRule& other) = default;
    cRankRule& operator=(const cRankRule& other) = default;
    ~cRankRule() override = default;

    void SetupMembers(int32_t nVersion) override;
    // The block, then int32 n and n genre switch bytes.
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    int32_t m_On = 0;
    cCheckedVector<uint8_t> m_Genres;
};

// One "System.ini" key with its default value.
class cIniKey : public cDataRec {
public:
    cIniKey();
    cIniKey(const cIniKey& other) = default;
    cIniKey& operator=(const cIniKey& other) = default;
    ~cIniKey() override = default;

    void SetupMembers(int32_t nVersion) override;
    void SetNumber(const char* szKey, int32_t nValue);
    void SetText(const char* szKey, const char* szText);

    int32_t m_IsText = 0; // 0 number key, 1 text key
    std::string m_Key;
    int32_t m_Number = 0;
    std::string m_Text;
};

class cSystemData : public cDataRec {
public:
    // The list sizes of a new project. Loading does not bring the lists to
    // them: a list holds what the file and the upgrade steps make it, and a
    // screen that reads past a short one is told by the checked access.
    static constexpr int32_t kCarryItems = 25;
    static constexpr int32_t kDisplayItems = 5;
    static constexpr int32_t kModes = 4;        // story, challenge, free stage, replay
    static constexpr int32_t kTexts = 29;
    static constexpr int32_t kSystemSounds = 17;
    static constexpr int32_t kSceneBgms = 4;    // title, world map and save slots, challenge, options
    static constexpr int32_t kTitleMenu = 7;
    static constexpr int32_t kMapMenu = 4;
    static constexpr int32_t kOptionMenu = 6;
    static constexpr int32_t kRankModeNames = 4;
    static constexpr int32_t kIniKeys = 10;

    // Every list empty, then the defaults of a new project.
    cSystemData();
    cSystemData(const cSystemData& other) = default;
    cSystemData& operator=(const cSystemData& other) = default;
    ~cSystemData() override = default;

    void SetupMembers(int32_t nVersion) override;
    // The block, the lists present in the file's version, the upgrade steps
    // of older versions, then ClampSceneBgm. On a broken file the steps still
    // run over what was read.
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // The values of a new project (texts in Shift-JIS).
    void SetDefaults();

    // Scene music numbers outside the music database (compared unsigned) become 0.
    void ClampSceneBgm();
    // Genres ranked in a game mode: 0 when the mode's rule is off.
    int32_t CountRankGenres(int32_t nMode);
    // Left x of the text menu of texts nFirst .. nFirst + nCount - 1 centred
    // on x, 16 dots a character (a leading cursor gap counts one).
    int32_t GetTextMenuX(int32_t x, int32_t nFirst, int32_t nCount, int32_t bCursorGap);
    // Draws that menu in a framed window of the second fixed font on the back buffer.
    void DrawTextMenu(int32_t x, int32_t y, int32_t nFirst, int32_t nCount, int32_t bCursorGap);
    // 1 when a gauge of status bar entry n shows its alarm colour.
    int32_t IsLowValue(int32_t n, int32_t nValue, int32_t nMax);

    // In the order the record has always kept them in memory.
    std::string m_Title;
    cCheckedVector<uint8_t> m_CarryItems;
    cCheckedVector<uint8_t> m_CarryClear;
    int32_t m_ExtraLifeOn = 0;
    int32_t m_ExtraLifeScore = 0;
    int32_t m_PauseHidesPlay = 0;
    int32_t m_FontSwitch = 0;
    int32_t m_FontFace = 0;
    int32_t m_FontSetting = 0;
    int32_t m_ReplayOn = 0;
    int32_t m_KeepTestFlows = 0;
    cCheckedVector<cDisplayItem> m_DisplayItems;
    int32_t m_TitleMenuPicture = 0;
    cCheckedVector<cCmd> m_TitleMenu;
    cCheckedVector<cCmd> m_MapMenu;
    cCheckedVector<cCmd> m_OptionMenu;
    cCheckedVector<std::string> m_RankModeNames;
    int32_t m_UseSaveSlots = 0;
    int32_t m_StoryKeepLives = 0;
    int32_t m_StoryContinueMenu = 0;
    int32_t m_MapShowLives = 0;
    int32_t m_ChallengeCount = 0;
    int32_t m_ChallengeAllOpen = 0;
    cCheckedVector<int32_t> m_StartLives;
    cCheckedVector<int32_t> m_InfiniteLives;
    cCheckedVector<cRankRule> m_RankRules;
    int32_t m_MapShowScore = 0;
    int32_t m_SlotShowTotal = 0;
    int32_t m_StoryRestoreVars = 0;
    int32_t m_StoryPauseRetry = 0;
    int32_t m_StoryPauseToMap = 0;
    int32_t m_ChallengeShowHigh = 0;
    int32_t m_ChallengeShowTotal = 0;
    int32_t m_ChallengeRestoreVars = 0;
    int32_t m_ChallengePauseRetry = 0;
    int32_t m_FreeRestoreVars = 0;
    int32_t m_StartStageRestoreVars = 0;
    int32_t m_FullColour = 0;
    uint8_t m_KeyColourR = 0;
    uint8_t m_KeyColourG = 0;
    uint8_t m_KeyColourB = 0;
    cCheckedVector<std::string> m_SystemSounds;
    cCheckedVector<int32_t> m_SceneBgm;
    cCheckedVector<uint8_t> m_SceneBgmKeep;
    cCheckedVector<std::string> m_Texts;
    cCheckedVector<cIniKey> m_IniKeys;
    int32_t m_Legacy214 = 0;
    int32_t m_Legacy261 = 0;
    int32_t m_DeathDisplay = 0;
    int32_t m_DrawSwitch287 = 0;
    int32_t m_BlinkStep = 0;
    int32_t m_PaletteBlink = 0;
    int32_t m_Legacy525 = 0;
    int32_t m_Legacy555 = 0;
    int32_t m_Legacy637 = 0;
    int32_t m_Legacy669 = 0;
    int32_t m_Legacy677 = 0;
    int32_t m_Legacy695 = 0;
    int32_t m_Legacy697 = 0;
    int32_t m_Legacy721 = 0;
    int32_t m_Legacy728 = 0;
    int32_t m_Legacy733 = 0;
    int32_t m_Legacy744 = 0;
    int32_t m_Legacy749 = 0;
    int32_t m_Legacy752 = 0;
    int32_t m_Legacy763A = 0;
    int32_t m_Legacy763B = 0;
    int32_t m_Legacy768 = 0;
    int32_t m_Legacy773 = 0;
    int32_t m_Legacy781 = 0;
    int32_t m_Legacy782 = 0;
    int32_t m_Legacy783 = 0;
    int32_t m_Legacy793 = 0;
    int32_t m_Legacy805 = 0;
    int32_t m_Legacy808 = 0;
    int32_t m_Legacy818A = 0;
    int32_t m_Legacy818B = 0;
    int32_t m_Legacy819 = 0;
    int32_t m_Legacy822 = 0;
    int32_t m_Legacy827 = 0;
    int32_t m_Legacy831 = 0;
    int32_t m_Legacy833 = 0;
    int32_t m_Legacy696 = 0;
    int32_t m_DepthD3D = 0;
    int32_t m_DepthDD = 0;

private:
    void Upgrade(int32_t nVersion);
};

// The one instance, with the other global objects (project/Globals.cpp).
extern cSystemData SystemData;

// A string of the record's lists: int32 L counting the terminator, then L
// bytes (none when L is 1); the text is kept up to its first 0 byte, at most
// 5,119 bytes. 0 when the file is broken there (reported by the stream).
int ReadString(cDataFile* pFile, std::string& str);
// L = length + 1 and the text with its terminator; at most 5,119 bytes are
// written, cut on a character boundary.
int WriteString(cDataFile* pFile, const std::string& str);
