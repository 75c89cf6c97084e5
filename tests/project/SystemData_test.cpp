#include "project/Globals.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RecIo.h"
#include "platform/text.h"
#include "project/SystemBytes.h"
#include "stagedata/TestDb.h"
#include "support/TestEnv.h"

namespace {

using namespace sys_bytes;

std::string Sj(const char* szUtf8) { return platform::Utf8ToSjis(szUtf8); }

std::vector<std::string> SjList(std::initializer_list<const char*> l)
{
    std::vector<std::string> v;
    for (const char* s : l) v.push_back(Sj(s));
    return v;
}

// The texts of a new project (written here in UTF-8, converted to Shift-JIS).
std::vector<std::string> DefaultTexts()
{
    return SjList({"ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間",
                   "クリア時間", "残りHP", "残りSP", "ステージに挑む", "やっぱりやめる", "セーブする",
                   "やっぱりやめる", "オートセーブＯＮ", "オートセーブＯＦＦ",
                   "保存先が不明です！一度は「セーブ」して下さい！", "タイトルへ戻る", "やっぱりやめる",
                   "しゅうりょう", "つづける", "リトライ", "マップへ戻る", "リトライ", "マップへ戻る",
                   "Vキーでジャンルの切り替え", "スペースキーでタイトルへ戻る", "スペースキーで終了",
                   "F3キーでランキングへ登録"});
}

std::vector<tCmd> Menu(std::initializer_list<const char*> l)
{
    std::vector<tCmd> v;
    for (const char* s : l) v.push_back({1, Sj(s)});
    return v;
}

std::vector<tKey> DefaultKeys()
{
    return {{0, "Direct3D", 2, ""},      {0, "WindowMode", 0, ""},      {0, "Bpp", 0, ""},
            {0, "VSync", 2, ""},         {0, "D3D_FontCache", 0, ""},   {0, "DD_FontCache", 1, ""},
            {0, "DD_VideoStretch", 0, ""}, {0, "ShowFps", 1, ""},       {1, "FreeStage", 0, ""},
            {0, "English", 0, ""}};
}

// Scalar defaults of a new project; every other member is 0.
const std::map<std::string, int64_t>& DefaultScalars()
{
    static const std::map<std::string, int64_t> m = {
        {"ExtraLifeScore", 100},   {"PauseHidesPlay", 1},       {"FontFace", 60},           {"ReplayOn", 1},
        {"TitleMenuPicture", 1},   {"UseSaveSlots", 1},         {"StoryKeepLives", 1},      {"StoryContinueMenu", 1},
        {"MapShowLives", 1},       {"ChallengeCount", 40},      {"ChallengeAllOpen", 1},    {"MapShowScore", 1},
        {"SlotShowTotal", 1},      {"ChallengeShowHigh", 1},    {"ChallengeShowTotal", 1},  {"StoryRestoreVars", 1},
        {"ChallengeRestoreVars", 1}, {"FreeRestoreVars", 1},    {"StoryPauseRetry", 1},     {"ChallengePauseRetry", 1},
        {"StoryPauseToMap", 1},    {"BlinkStep", 16},           {"DepthDD", 2},
    };
    return m;
}

int64_t DefaultScalar(const std::string& strName)
{
    auto it = DefaultScalars().find(strName);
    return it == DefaultScalars().end() ? 0 : it->second;
}

tSystem DefaultSystem()
{
    tSystem s;
    for (const tScalar& r : Scalars()) s.vScalar.push_back(DefaultScalar(r.szName));
    s.vCarryItems.assign(25, 0);
    for (int i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) s.vCarryItems[i] = 1;
    s.vCarryClear.assign(25, 0);
    s.vCarryClear[11] = s.vCarryClear[12] = 1;
    const int kWidth[5] = {4, 3, 0, 0, 2};
    const auto captions = SjList({"スコア", "スコア", "HP", "SP", "人"});
    for (int i = 0; i < 5; ++i) s.vDisplay.push_back({1, 1, kWidth[i], 0, 0, 0, captions[i]});
    s.vStartLives = {5, 5, 5, 99};
    s.vInfiniteLives = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) s.vRules.push_back({i < 3, std::vector<uint8_t>(5, i < 3)});
    s.vTexts = DefaultTexts();
    s.vSounds.assign(17, "");
    s.vSceneBgm = {0, 0, 0, 0};
    s.vSceneBgmKeep = {1, 1, 1, 1};
    s.vTitleMenu = Menu({"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"});
    s.vMapMenu = Menu({"セーブ", "オートセーブ", "もどる", "タイトルへ"});
    s.vOptionMenu = Menu({"BGM", "SE", "ランキング登録", "ランキング登録名", "もどる", ""});
    s.vRankModeNames = SjList({"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）",
                               "自動登録（登録名固定）"});
    s.vKeys = DefaultKeys();
    return s;
}

std::vector<uint8_t> SaveBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    EXPECT_EQ(rec.Save(pFile.get()), 1);
    return pFile->Bytes();
}

std::string SaveString(cDataRec& rec)
{
    std::vector<uint8_t> v = SaveBytes(rec);
    return std::string(v.begin(), v.end());
}

int LoadBytes(cDataRec& rec, const std::string& bytes)
{
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), "data\\System.dat");
    if (!pFile) return -1;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk;
}

// Scalar members by the names of the file table.
int64_t Scalar(const cSystemData& d, const std::string& strName)
{
#define M(x) {#x, &cSystemData::m_##x}
    static const std::map<std::string, int32_t cSystemData::*> kInt = {
        M(ExtraLifeOn), M(ExtraLifeScore), M(PauseHidesPlay), M(FontSwitch), M(FontFace), M(FontSetting),
        M(KeepTestFlows), M(ReplayOn), M(TitleMenuPicture), M(UseSaveSlots), M(StoryKeepLives),
        M(StoryContinueMenu), M(MapShowLives), M(ChallengeCount), M(ChallengeAllOpen), M(MapShowScore),
        M(SlotShowTotal), M(StoryRestoreVars), M(StoryPauseRetry), M(ChallengeShowHigh), M(ChallengeShowTotal),
        M(ChallengeRestoreVars), M(ChallengePauseRetry), M(FreeRestoreVars), M(StartStageRestoreVars),
        M(FullColour), M(Legacy214), M(Legacy261), M(DeathDisplay), M(DrawSwitch287), M(BlinkStep),
        M(PaletteBlink), M(StoryPauseToMap), M(Legacy525), M(Legacy555), M(Legacy637), M(Legacy669), M(Legacy677),
        M(Legacy695), M(Legacy696), M(Legacy697), M(Legacy721), M(Legacy728), M(Legacy733), M(Legacy744),
        M(Legacy749), M(Legacy752), M(Legacy763A), M(Legacy763B), M(Legacy768), M(Legacy773), M(Legacy781),
        M(Legacy782), M(Legacy783), M(Legacy793), M(Legacy805), M(Legacy808), M(Legacy818A), M(Legacy818B),
        M(Legacy819), M(Legacy822), M(Legacy827), M(Legacy831), M(Legacy833), M(DepthD3D), M(DepthDD),
    };
#undef M
    if (strName == "KeyColourR") return d.m_KeyColourR;
    if (strName == "KeyColourG") return d.m_KeyColourG;
    if (strName == "KeyColourB") return d.m_KeyColourB;
    auto it = kInt.find(strName);
    if (it == kInt.end()) {
        ADD_FAILURE() << "no member " << strName;
        return -1;
    }
    return d.*(it->second);
}

TEST(SystemData, ANewRecordSavesTheDefaultsInTheFileLayout)
{
    cSystemData d;
    EXPECT_EQ(SaveString(d), File(834, DefaultSystem()));
    // The pause menu's captions.
    EXPECT_EQ(d.m_Texts.At(19), Sj("しゅうりょう"));
    EXPECT_EQ(d.m_Texts.At(22), Sj("マップへ戻る"));
}

TEST(SystemData, SaveLoadSaveIsByteIdentical)
{
    tw_test_db::cScopedDb db;
    cSystemData d;
    const std::string first = SaveString(d);
    cSystemData again;
    ASSERT_EQ(LoadBytes(again, first), 1);
    EXPECT_EQ(SaveString(again), first);

    // A file of 834 unlike the defaults in every field and list size.
    tSystem s = DefaultSystem();
    for (size_t i = 0; i < s.vScalar.size(); ++i)
        if (Stored(Scalars()[i], 834)) s.vScalar[i] = Scalars()[i].nWidth == 1 ? 60 + int(i) : 1000 + int(i);
    s.strTitle = Sj("ゲーム");
    s.vCarryItems.assign(30, 2);
    s.vDisplay.push_back({0, 0, 7, 1, 9, 1, "x"});
    s.vRules[1].vGenres = {1, 0, 1, 0, 1, 1, 1};
    s.vTexts.push_back("30th");
    s.vSceneBgm = {999, 0, 5, 1}; // below the 1000 music entries of the test database
    s.vTitleMenu[2].nEnabled = 0;
    s.vKeys[8].strText = "stage.stg4";
    const std::string file = File(834, s);
    cSystemData loaded;
    ASSERT_EQ(LoadBytes(loaded, file), 1);
    EXPECT_EQ(SaveString(loaded), file);
}

// The expected value of a scalar the file does not hold: its upgrade step
// when the file is older than the step's version, else the new record's value.
int64_t Upgraded(const cSystemData& d, const std::string& strName, int32_t v)
{
    struct tStep {
        const char* szName;
        int32_t nBelow;
        int64_t nValue;
    };
    static const tStep kSteps[] = {
        {"KeepTestFlows", 113, 0},     {"TitleMenuPicture", 157, 0},  {"MapShowScore", 167, 1},
        {"SlotShowTotal", 167, 1},     {"ChallengeShowHigh", 167, 1}, {"ChallengeShowTotal", 167, 1},
        {"FontSetting", 170, 0},       {"ReplayOn", 184, 1},          {"ExtraLifeOn", 185, 1},
        {"FullColour", 187, 0},        {"KeyColourR", 187, 0},        {"KeyColourG", 187, 177},
        {"KeyColourB", 187, 0},        {"StoryRestoreVars", 188, 1},  {"ChallengeRestoreVars", 188, 1},
        {"FreeRestoreVars", 188, 1},   {"StoryContinueMenu", 191, 0}, {"MapShowLives", 191, 0},
        {"StartStageRestoreVars", 192, 1}, {"FontFace", 205, 60},     {"Legacy214", 214, 1},
        {"StoryPauseRetry", 224, 0},   {"ChallengePauseRetry", 224, 0}, {"Legacy261", 261, 1},
        {"DeathDisplay", 272, 0},      {"DrawSwitch287", 287, 0},     {"BlinkStep", 515, 16},
        {"Legacy525", 525, 1},         {"Legacy555", 555, 1},         {"Legacy669", 669, 1},
        {"DepthD3D", 670, 0},          {"DepthDD", 670, 2},           {"Legacy677", 677, 1},
        {"Legacy695", 695, 1},         {"Legacy696", 696, 1},         {"Legacy697", 697, 1},
        {"Legacy721", 721, 1},         {"Legacy728", 728, 1},         {"Legacy733", 733, 1},
        {"Legacy744", 744, 1},         {"Legacy749", 749, 1},         {"Legacy752", 752, 1},
        {"StoryPauseToMap", 757, 0},   {"Legacy763A", 763, 1},        {"Legacy763B", 763, 1},
        {"Legacy768", 768, 1},         {"Legacy773", 773, 1},         {"Legacy781", 781, 1},
        {"Legacy782", 782, 1},         {"Legacy783", 783, 1},         {"Legacy793", 793, 1},
        {"Legacy805", 805, 1},         {"Legacy808", 808, 1},         {"Legacy818A", 818, 1},
        {"Legacy818B", 818, 1},        {"Legacy819", 819, 1},         {"UseSaveSlots", 821, 0},
        {"Legacy822", 822, 1},         {"Legacy827", 827, 1},         {"Legacy831", 831, 1},
    };
    if (strName == "PaletteBlink" && v < 289) return d.m_FullColour == 0 ? 1 : 0;
    if (strName == "Legacy637" && v < 637) return v <= 616 ? 1 : 0;
    if (strName == "Legacy833") return v >= 817 && v <= 832 ? 1 : 0;
    for (const tStep& s : kSteps)
        if (strName == s.szName && v < s.nBelow) return s.nValue;
    return DefaultScalar(strName);
}

// A file as the editor of version v wrote it: scalars with distinct values,
// lists in the layout of that version (texts and keys before the later
// insertions), so that the upgrade must bring back the current layout.
tSystem OldFile(int32_t v)
{
    tSystem s = DefaultSystem();
    for (size_t i = 0; i < s.vScalar.size(); ++i) s.vScalar[i] = Scalars()[i].nWidth == 1 ? 60 + int(i) : 1000 + int(i);
    s.strTitle = "T";
    s.vCarryItems.clear();
    for (int i = 1; i <= 25; ++i) s.vCarryItems.push_back(static_cast<uint8_t>(i));
    for (int i = 0; i < 25; ++i) s.vCarryClear[i] = static_cast<uint8_t>(i % 3);
    s.vDisplay.clear();
    for (int i = 0; i < 5; ++i) s.vDisplay.push_back({i % 2, 1, i + 1, 0, 10 + i, 0, "c" + std::to_string(i)});
    s.vStartLives = {3, 4, 5, 6};
    s.vInfiniteLives = {1, 0, 1, 0};
    for (tRule& r : s.vRules) r = {1, {1, 0, 1, 0, 1}};
    for (int i = 0; i < 17; ++i) s.vSounds[i] = "s" + std::to_string(i);
    s.vSceneBgm = {1, 2, 3, 4};
    s.vSceneBgmKeep = {0, 1, 0, 1};
    s.vTitleMenu[3].nEnabled = 0;
    for (int i = 0; i < 4; ++i) s.vRankModeNames[i] = "r" + std::to_string(i);

    // Texts: without those that later versions insert.
    std::vector<int> vInserted;
    if (v < 169) vInserted = {8, 9, 14, 15, 16, 22, 23, 24};
    else if (v < 756) vInserted = {22};
    std::vector<std::string> vTexts;
    for (int i = 0; i < 29; ++i)
        if (std::find(vInserted.begin(), vInserted.end(), i) == vInserted.end()) vTexts.push_back(s.vTexts[i]);
    s.vTexts = vTexts;
    if (v < 169) s.vMapMenu = Menu({"セーブ", "もどる", "タイトルへ", "old3"});
    if (v < 286) {
        s.vKeys = {{0, "WindowMode", 1, ""}, {0, "Bpp", 16, ""}, {0, "VSync", 5, ""},
                   {0, "ShowFps", 1, ""},    {1, "FreeStage", 0, "a.stg4"}, {0, "Old", 5, ""}};
    } else if (v < 672) {
        s.vKeys = DefaultKeys();
        s.vKeys[9] = {0, "Old", 5, ""};
    } else {
        s.vKeys[9].nNumber = 1;
    }
    return s;
}

class cSystemVersions : public testing::TestWithParam<int32_t> {};

TEST_P(cSystemVersions, OldFilesLoadToTheUpgradedValues)
{
    const int32_t v = GetParam();
    const tSystem s = OldFile(v);
    cSystemData d;
    ASSERT_EQ(LoadBytes(d, File(v, s)), 1);

    const auto& rows = Scalars();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (std::string(rows[i].szName) == "(dropped)") continue;
        const int64_t nExpected = Stored(rows[i], v) ? s.vScalar[i] : Upgraded(d, rows[i].szName, v);
        EXPECT_EQ(Scalar(d, rows[i].szName), nExpected) << rows[i].szName << " at " << v;
    }
    EXPECT_EQ(d.m_Title, "T");

    // Carried items: 0 inserted at 14 (below 201), then at 9 (below 210).
    std::vector<uint8_t> vCarry(s.vCarryItems);
    if (v < 201) vCarry = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 0, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(std::vector<uint8_t>(d.m_CarryItems.begin(), d.m_CarryItems.end()), vCarry);
    std::vector<uint8_t> vClear = v < 501 ? std::vector<uint8_t>(25, 0) : s.vCarryClear;
    EXPECT_EQ(std::vector<uint8_t>(d.m_CarryClear.begin(), d.m_CarryClear.end()), vClear);

    ASSERT_EQ(d.m_DisplayItems.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const cDisplayItem& item = d.m_DisplayItems.At(i);
        EXPECT_EQ(item.m_Show, i % 2);
        EXPECT_EQ(item.m_Width, i + 1);
        EXPECT_EQ(item.m_Caption, "c" + std::to_string(i));
        EXPECT_EQ(item.m_ShowNumber, v < 204 ? 1 : 0);
        const bool bGauge = i == 2 || i == 3;
        // Entries read from a file without thresholds start fresh (0), gauges then get 33 %.
        EXPECT_EQ(item.m_Threshold, v < 587 ? (bGauge ? 33 : 0) : 10 + i) << i;
        EXPECT_EQ(item.m_ThresholdPercent, v < 587 && bGauge ? 1 : 0) << i;
    }

    EXPECT_EQ(std::vector<int32_t>(d.m_StartLives.begin(), d.m_StartLives.end()), s.vStartLives);
    const std::vector<int32_t> vInfinite = v < 191 ? std::vector<int32_t>{0, 0, 0, 1} : s.vInfiniteLives;
    EXPECT_EQ(std::vector<int32_t>(d.m_InfiniteLives.begin(), d.m_InfiniteLives.end()), vInfinite);
    ASSERT_EQ(d.m_RankRules.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const cRankRule& r = d.m_RankRules.At(i);
        // Before 186 the defaults stay, and before 181 genres 3 and 4 are off.
        const bool bOn = v >= 186 || i < 3;
        const std::vector<uint8_t> vGenres = v >= 186 ? std::vector<uint8_t>{1, 0, 1, 0, 1}
                                                      : std::vector<uint8_t>{bOn, bOn, bOn, 0, 0};
        EXPECT_EQ(r.m_On, bOn ? 1 : 0) << i;
        EXPECT_EQ(std::vector<uint8_t>(r.m_Genres.begin(), r.m_Genres.end()), vGenres) << i;
    }

    EXPECT_EQ(std::vector<std::string>(d.m_Texts.begin(), d.m_Texts.end()), DefaultTexts());
    EXPECT_EQ(std::vector<std::string>(d.m_SystemSounds.begin(), d.m_SystemSounds.end()), s.vSounds);
    EXPECT_EQ(std::vector<int32_t>(d.m_SceneBgm.begin(), d.m_SceneBgm.end()), s.vSceneBgm);
    const std::vector<uint8_t> vKeep = v < 202 ? std::vector<uint8_t>{1, 1, 1, 1} : s.vSceneBgmKeep;
    EXPECT_EQ(std::vector<uint8_t>(d.m_SceneBgmKeep.begin(), d.m_SceneBgmKeep.end()), vKeep);
    EXPECT_EQ(d.m_TitleMenu.At(3).m_Enabled, 0);

    // The world-map menu gets "オートセーブ" at 1; the old item 3 drops out.
    ASSERT_EQ(d.m_MapMenu.size(), 4u);
    const auto vMap = SjList({"セーブ", "オートセーブ", "もどる", "タイトルへ"});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.m_MapMenu.At(i).m_Caption, vMap[i]);
        EXPECT_EQ(d.m_MapMenu.At(i).m_Enabled, 1);
    }
    const std::vector<std::string> vNames =
        v < 674 ? DefaultSystem().vRankModeNames : s.vRankModeNames;
    EXPECT_EQ(std::vector<std::string>(d.m_RankModeNames.begin(), d.m_RankModeNames.end()), vNames);

    // Keys: "Direct3D" 1 at 0 (below 286, with a VSync of 3 or more cut to 2),
    // the two font caches at 4 and 5 and "DD_VideoStretch" at 6 (below 568),
    // "English" 0 at 9 (below 672).
    std::vector<tKey> vKeys;
    if (v < 286)
        vKeys = {{0, "Direct3D", 1, ""},      {0, "WindowMode", 1, ""},   {0, "Bpp", 16, ""},
                 {0, "VSync", 2, ""},         {0, "D3D_FontCache", 0, ""}, {0, "DD_FontCache", 1, ""},
                 {0, "DD_VideoStretch", 0, ""}, {0, "ShowFps", 1, ""},    {1, "FreeStage", 0, "a.stg4"},
                 {0, "English", 0, ""}};
    else if (v < 672)
        vKeys = DefaultKeys();
    else
        vKeys = s.vKeys;
    ASSERT_EQ(d.m_IniKeys.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const cIniKey& k = d.m_IniKeys.At(i);
        EXPECT_EQ(k.m_Key, vKeys[i].strKey) << i;
        EXPECT_EQ(k.m_IsText, vKeys[i].nIsText) << i;
        EXPECT_EQ(k.m_Number, vKeys[i].nNumber) << i;
        EXPECT_EQ(k.m_Text, vKeys[i].strText) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SystemData, cSystemVersions,
                         testing::Values(168, 250, 260, 616, 617, 637, 816, 817, 832, 833));

TEST(SystemData, TheVersion286UpgradeChangesOnlyTheNumberOfKey3)
{
    // Below 286 "Direct3D" goes in at 0, so the file's key 2 becomes key 3,
    // and a number of 3 or more there becomes 2. Its text flag, name and text
    // stay as the file has them; from 286 on the key is left alone.
    struct {
        int32_t nVersion;
        tKey file, want;
    } cases[] = {
        {250, {1, "VSync", 5, "t"}, {1, "VSync", 2, "t"}}, // a text key stays a text key
        {285, {1, "VSync", 3, "t"}, {1, "VSync", 2, "t"}}, // 3 is "3 or more"
        {250, {1, "VSync", 2, "t"}, {1, "VSync", 2, "t"}},
        {250, {0, "VSync", 7, ""}, {0, "VSync", 2, ""}},
        {250, {0, "VSync", -4, ""}, {0, "VSync", -4, ""}},
        {286, {1, "VSync", 5, "t"}, {1, "VSync", 5, "t"}}, // no step at 286
    };
    for (const auto& c : cases) {
        tSystem s = OldFile(c.nVersion);
        s.vKeys[c.nVersion < 286 ? 2 : 3] = c.file;
        cSystemData d;
        ASSERT_EQ(LoadBytes(d, File(c.nVersion, s)), 1) << c.nVersion;
        const cIniKey& k = d.m_IniKeys.At(3);
        EXPECT_EQ(k.m_IsText, c.want.nIsText) << c.nVersion << " " << c.file.nNumber;
        EXPECT_EQ(k.m_Key, c.want.strKey) << c.nVersion << " " << c.file.nNumber;
        EXPECT_EQ(k.m_Number, c.want.nNumber) << c.nVersion << " " << c.file.nNumber;
        EXPECT_EQ(k.m_Text, c.want.strText) << c.nVersion << " " << c.file.nNumber;
    }
}

TEST(SystemData, OldFileTextsAreInsertedInTheOrderOfTheUpgrade)
{
    // A file of 168 whose texts are the 21 of its time, each marked: the
    // inserted texts land at 8, 9, 14, 15, 16, 22, 23 and 24 around them.
    tSystem s = OldFile(168);
    for (size_t i = 0; i < s.vTexts.size(); ++i) s.vTexts[i] = "t" + std::to_string(i);
    cSystemData d;
    ASSERT_EQ(LoadBytes(d, File(168, s)), 1);
    const auto texts = DefaultTexts();
    const std::vector<std::string> vExpected = {
        "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", texts[8], texts[9], "t8", "t9", "t10", "t11",
        texts[14], texts[15], texts[16], "t12", "t13", "t14", "t15", "t16", texts[22], texts[23], texts[24],
        "t17", "t18", "t19", "t20"};
    EXPECT_EQ(std::vector<std::string>(d.m_Texts.begin(), d.m_Texts.end()), vExpected);
}

TEST(SystemData, ValueOfVersions221To259IsReadAndDropped)
{
    // At 250 the value follows m_Legacy214 as the last scalar; the lists after
    // it are read in place only if it is taken.
    for (int32_t v : {250, 260}) {
        tSystem s = OldFile(v);
        cSystemData d;
        ASSERT_EQ(LoadBytes(d, File(v, s)), 1) << v;
        EXPECT_EQ(d.m_Legacy214, 1000 + 29) << v; // row 29 of the table
        EXPECT_EQ(d.m_StartLives.At(3), 6) << v;
    }
}

TEST(SystemData, MusicOutsideTheDatabaseBecomesZeroAfterLoadingAndBeforeSaving)
{
    tw_test_db::cScopedDb db;
    db.m_nCount[DB_BGM] = 5;
    tSystem s = DefaultSystem();
    s.vSceneBgm = {5, -1, 4, 0};
    cSystemData d;
    ASSERT_EQ(LoadBytes(d, File(834, s)), 1);
    EXPECT_EQ(std::vector<int32_t>(d.m_SceneBgm.begin(), d.m_SceneBgm.end()), (std::vector<int32_t>{0, 0, 4, 0}));
    d.m_SceneBgm.At(1) = 7;
    s.vSceneBgm = {0, 0, 4, 0};
    EXPECT_EQ(SaveString(d), File(834, s));
}

TEST(SystemData, RankGenresCountOnlyWhenTheRuleIsOn)
{
    cSystemData d;
    EXPECT_EQ(d.CountRankGenres(0), 5);
    EXPECT_EQ(d.CountRankGenres(3), 0);
    d.m_RankRules.At(3).m_Genres.SetAll(1);
    EXPECT_EQ(d.CountRankGenres(3), 0); // off
    d.m_RankRules.At(1).m_Genres.assign({1, 0, 2, 0, 0, 1});
    EXPECT_EQ(d.CountRankGenres(1), 3);
}

TEST(SystemData, TextMenuLeftX)
{
    cSystemData d;
    d.m_Texts.At(23) = Sj("リトライ");     // 4 characters
    d.m_Texts.At(24) = Sj("マップへ戻る"); // 6 characters
    d.m_Texts.At(10) = "ab\ncd";           // a line feed does not count
    struct {
        int32_t x, nFirst, nCount, bGap, nExpected;
    } const kCases[] = {
        {320, 23, 2, 1, 320 - 7 * 8}, // 264
        {320, 23, 2, 0, 320 - 6 * 8},
        {320, 23, 1, 0, 320 - 4 * 8},
        {304, 10, 1, 0, 304 - 4 * 8},
        {320, 23, 0, 0, 320},
        {320, 23, 0, 1, 312},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(d.GetTextMenuX(c.x, c.nFirst, c.nCount, c.bGap), c.nExpected) << c.nFirst << " " << c.nCount;
}

TEST(SystemData, LowValueOfTheGauges)
{
    cSystemData d;
    cDisplayItem& hp = d.m_DisplayItems.At(2);
    struct {
        int32_t nThreshold, bPercent, nValue, nMax, nExpected;
    } const kCases[] = {
        {33, 1, 10, 40, 1},  // 25 % <= 33
        {33, 1, 14, 40, 0},  // 35 % > 33
        {33, 1, 0, 0, 0},    // no maximum: never low at 0 or above
        {33, 1, 5, 0, 0},
        {33, 1, -1, 0, 1},
        {25, 1, 10, 40, 1},  // exactly the threshold
        {33, 0, 33, 0, 1},   // a plain value
        {33, 0, 34, 100, 0},
    };
    for (const auto& c : kCases) {
        hp.m_Threshold = c.nThreshold;
        hp.m_ThresholdPercent = c.bPercent;
        EXPECT_EQ(d.IsLowValue(2, c.nValue, c.nMax), c.nExpected) << c.nValue << "/" << c.nMax;
    }
}

// A file that ends early or holds absurd counts: read as far as it goes, one
// report line naming the file and the byte; each list as long as the file
// and the upgrade steps make it (what the file does not reach keeps its
// default), never padded to a new project's sizes.
class cSystemBroken : public testing::Test {
protected:
    void SetUp() override { m_folder.OpenReport(); }
    int Load(cSystemData& d, const std::string& bytes)
    {
        m_folder.WriteFile("data/System.dat", bytes);
        return d.LoadFile("data\\System.dat");
    }
    static int CountLines(const std::string& strText, const std::string& strPart)
    {
        int n = 0;
        for (size_t at = strText.find(strPart); at != std::string::npos; at = strText.find(strPart, at + 1)) ++n;
        return n;
    }
    tw_test::cTempGameFolder m_folder;
};

TEST_F(cSystemBroken, AFileCutAnywhereIsReadAsFarAsItGoes)
{
    for (int32_t v : {168, 834}) {
        const std::string bytes = File(v, OldFile(v));
        // Cut at a spread of places, the version word kept.
        for (size_t nCut = 5; nCut < bytes.size(); nCut += bytes.size() / 23 + 1) {
            cSystemData d;
            const std::string strBefore = m_folder.ReportText();
            EXPECT_EQ(Load(d, bytes.substr(0, nCut)), 1) << nCut;
            const std::string strNew = m_folder.ReportText().substr(strBefore.size());
            EXPECT_EQ(CountLines(strNew, "is broken at byte"), 1) << nCut;
            EXPECT_NE(strNew.find("System.dat"), std::string::npos);
            EXPECT_FALSE(rec_io::SaveBytes(d).empty());
        }
    }
}

// The last byte missing: the last key's text (empty) cannot be read and keeps
// its value (empty): the record is the whole file's.
TEST_F(cSystemBroken, AFileMissingOnlyItsLastByteIsTheWholeFilesRecord)
{
    const std::string bytes = File(834, DefaultSystem());
    cSystemData d;
    EXPECT_EQ(Load(d, bytes.substr(0, bytes.size() - 1)), 1);
    EXPECT_EQ(rec_io::SaveBytes(d), bytes);
    EXPECT_NE(m_folder.ReportText().find("System.dat\" is broken at byte"), std::string::npos);
}

TEST_F(cSystemBroken, ShortListsStayAsTheFileHoldsThem)
{
    tSystem s = DefaultSystem();
    s.vTexts.resize(3);
    s.vKeys.resize(2);
    s.vTitleMenu.clear();
    s.vRules[0].vGenres = {1};
    cSystemData d;
    EXPECT_EQ(Load(d, File(834, s)), 1);
    EXPECT_EQ(d.m_Texts.size(), 3u);
    EXPECT_EQ(d.m_Texts.At(2), Sj("スコア"));
    EXPECT_EQ(d.m_IniKeys.size(), 2u);
    EXPECT_TRUE(d.m_TitleMenu.empty());
    EXPECT_EQ(d.m_RankRules[0].m_Genres.size(), 1u);
    EXPECT_EQ(d.CountRankGenres(0), d.m_RankRules[0].m_On ? 1 : 0);
    EXPECT_EQ(rec_io::SaveBytes(d), File(834, s));

    // A count whose elements no memory could hold is refused: the list and
    // the lists after it keep their defaults.
    cByteWriter w;
    w.Version(834).Count(0).Count(1).Str("").Count(0x7FFFFFFF);
    cSystemData huge;
    EXPECT_EQ(Load(huge, w.Data()), 1);
    EXPECT_EQ(huge.m_CarryItems, cSystemData().m_CarryItems);
    EXPECT_EQ(huge.m_Texts.size(), 29u);
    EXPECT_EQ(huge.m_IniKeys.size(), 10u);
}

TEST_F(cSystemBroken, LongStringsOfTheListsLoadWholeAndAreCutOnSave)
{
    // A text longer than a saved string can be (the editor never writes
    // one) is read whole; only a save cuts it, to 5,119 bytes.
    tSystem s = DefaultSystem();
    s.vTexts[5] = std::string(6000, 'a');
    cSystemData d;
    EXPECT_EQ(Load(d, File(834, s)), 1);
    EXPECT_EQ(d.m_Texts.At(5), std::string(6000, 'a'));
    EXPECT_EQ(d.m_Texts.At(6), Sj("残り時間"));
    s.vTexts[5].resize(5119);
    EXPECT_EQ(rec_io::SaveBytes(d), File(834, s));
    // A length of 0 reads nothing: the empty text, and the reading goes on.
    cByteWriter w;
    w.Version(834).Count(0).Count(1).Str("");
    w.Count(0).Count(0).Count(0).Count(0).Count(0).Count(0); // carried .. ranking rules
    w.Count(2).StrRaw(0, "").Str("b");                       // a text of length 0, then "b"
    w.Count(1).Str("s");                                     // one system sound
    cSystemData zero;
    EXPECT_EQ(Load(zero, w.Data()), 1);
    EXPECT_EQ(zero.m_Texts, (cCheckedVector<std::string>{"", "b"}));
    EXPECT_EQ(zero.m_SystemSounds, cCheckedVector<std::string>{"s"});
}

TEST(Cmd, RowsMapToEnabledItems)
{
    cCheckedVector<cCmd> v(4);
    v.At(1).m_Enabled = 0;
    EXPECT_EQ(cCmd::CountEnabled(v), 3);
    struct {
        int32_t nRow, nItem;
    } const kCases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}};
    for (const auto& c : kCases) EXPECT_EQ(cCmd::GetCmdNum(c.nRow, v), c.nItem) << c.nRow;

    cCheckedVector<cCmd> vEmpty;
    EXPECT_EQ(cCmd::CountEnabled(vEmpty), 0);
    EXPECT_EQ(cCmd::GetCmdNum(0, vEmpty), 0);
    // An enabled item with an empty caption still takes a row.
    cCheckedVector<cCmd> vBlank(2);
    vBlank.At(0).m_Caption.clear();
    EXPECT_EQ(cCmd::CountEnabled(vBlank), 2);
    EXPECT_EQ(cCmd::GetCmdNum(1, vBlank), 1);
}

} // namespace
