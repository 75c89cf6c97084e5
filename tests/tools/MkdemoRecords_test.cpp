// The demo's project data, judged by the player's own readers: every record
// file loads whole without a line in the report log and saves back to the
// same bytes with the databases installed (so no reference of a stage was
// out of range), "default\" holds the same project, tarnwick-dump reads each
// file cleanly, the world map's road leads from stage to stage as their
// gates open, every stage has its hero and its goal, what the records name
// exists (database entries, pictures, sounds and tunes), and "System.ini"
// opens no start-up dialog.
#include "Art.h"
#include "DemoFile.h"
#include "FlowKit.h"
#include "Records.h"
#include "Sound.h"
#include "Tunes.h"

#include "app/SystemIni.h"
#include "base/Paths.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "project/Database.h"
#include "project/PathTable.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "stagedata/CharaFields.h"
#include "stagedata/DefSet.h"
#include "stagedata/Inherit.h"
#include "stagedata/Stage.h"
#include "stagedata/StageLoad.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string OnDisk(const tDemoStage& s)
{
    char sz[64];
    return StageFileOnDisk(s.szFile, sz, int(sizeof sz));
}

// Every project file under a folder ("data" or "default"), by path below it.
void ListTree(const std::string& strRoot, const std::string& strSub, std::map<std::string, std::vector<uint8_t>>& out)
{
    const std::string strDir = strSub.empty() ? strRoot : strRoot + "\\" + strSub;
    std::vector<std::string> vFiles, vAll;
    ASSERT_TRUE(platform::ListDirectory(strDir, vFiles, true)) << strDir;
    ASSERT_TRUE(platform::ListDirectory(strDir, vAll, false)) << strDir;
    for (const std::string& f : vFiles) {
        const std::string strRel = strSub.empty() ? f : strSub + "\\" + f;
        ASSERT_TRUE(platform::ReadWholeFile(strRoot + "\\" + strRel, out[strRel], 1 << 24)) << strRel;
    }
    std::set<std::string> files(vFiles.begin(), vFiles.end());
    for (const std::string& d : vAll)
        if (!files.count(d) && d != "." && d != "..") ListTree(strRoot, strSub.empty() ? d : strSub + "\\" + d, out);
}

std::vector<uint8_t> SaveBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    EXPECT_TRUE(rec.Save(pFile.get()));
    return pFile->Bytes();
}

std::vector<uint8_t> FileBytes(const std::string& strPath)
{
    std::vector<uint8_t> v;
    EXPECT_TRUE(platform::ReadWholeFile(strPath, v, 1 << 24)) << strPath;
    return v;
}

class MkdemoRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSystemIni() && WriteArt() && WriteSounds() && WriteTunes() && WriteRecords());
        m_folder.OpenReport();
    }
    void TearDown() override
    {
        SetCommonPalette(nullptr);
        SetRunningStage(nullptr);
    }

    // The project as the player reads it: the databases (which install the
    // reference checks) and the run's switches, the common palette, and each stage found by the
    // newest-version search the player uses.
    void LoadProject()
    {
        ASSERT_EQ(m_db.LoadDatabases(), 1);
        cSystemData sys;
        ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        m_db.SetPlayFlags(0, sys.m_KeepTestFlows); // a normal run, as start-up sets it
        SetCommonPalette(&m_common);
        ASSERT_EQ(m_common.LoadFile(GetPath(PATH_COMMON_PALETTE)), 1);
        for (const tDemoStage& s : kDemoStages) {
            m_vStage.emplace_back();
            SetRunningStage(&m_vStage.back());
            ASSERT_EQ(StartStagePlay(s.szFile, 1, nullptr, nullptr), 1) << s.szFile;
            EXPECT_EQ(m_vStage.back().m_strFileName, OnDisk(s));
        }
    }

    tw_test::cTempGameFolder m_folder;
    cDatabase m_db;
    cDefSet m_common;
    std::deque<cStage> m_vStage; // never moved: the running stage points at one
};

TEST_F(MkdemoRecords, EveryRecordFileLoadsWholeAndSavesBackUnchanged)
{
    cSystemData sys;
    EXPECT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
    EXPECT_EQ(SaveBytes(sys), FileBytes(GetPath(PATH_SYSTEM)));
    cWorldMap map;
    EXPECT_EQ(map.LoadFile(GetPath(PATH_WORLD_MAP)), 1);
    EXPECT_EQ(SaveBytes(map), FileBytes(GetPath(PATH_WORLD_MAP)));

    LoadProject();
    for (int32_t n = 0; n < cDatabase::kFiles; ++n) {
        auto pFile = cDataFile::OpenMemoryWrite();
        pFile->WriteInt32(DATA_VERSION);
        ASSERT_TRUE(m_db.WriteList(n, pFile.get()));
        EXPECT_EQ(pFile->Bytes(), FileBytes(cDatabase::FileName(n))) << cDatabase::FileName(n);
    }
    // With the databases' checks installed, any reference past a list would
    // have been reset while loading and the bytes would differ.
    EXPECT_EQ(SaveBytes(m_common), FileBytes(GetPath(PATH_COMMON_PALETTE)));
    for (size_t i = 0; i < m_vStage.size(); ++i) {
        SetRunningStage(&m_vStage[i]);
        EXPECT_EQ(SaveBytes(m_vStage[i]), FileBytes(OnDisk(kDemoStages[i]))) << kDemoStages[i].szFile;
    }
    EXPECT_EQ(m_folder.ReportText(), "");
}

TEST_F(MkdemoRecords, DefaultHoldsTheSameProjectAsData)
{
    std::map<std::string, std::vector<uint8_t>> data, def;
    ListTree("data", "", data);
    ListTree("default", "", def);
    EXPECT_EQ(data.size(), size_t(cDatabase::kFiles + 3 + kStoryStages + kCourseParts + kShowcaseStages +
                                  kRuleStageCount + kOverlayStages + kLegacyStages + kScreenRuleStages +
                                  kLegacyPlayStages));
    EXPECT_TRUE(data == def);
}

TEST_F(MkdemoRecords, TarnwickDumpReadsAndResavesEveryFileCleanly)
{
    std::vector<std::string> vFiles = {"data/System.dat", "data/WorldMap.dat", "data/CommonPalette.cplt4"};
    for (int32_t n = 0; n < cDatabase::kFiles; ++n) {
        std::string s = cDatabase::FileName(n);
        for (char& c : s)
            if (c == '\\') c = '/';
        vFiles.push_back(s);
    }
    for (const tDemoStage& st : kDemoStages) {
        std::string s = OnDisk(st);
        for (char& c : s)
            if (c == '\\') c = '/';
        vFiles.push_back(s);
    }
    for (const std::string& f : vFiles) {
        const std::string strCommand = "cd '" + m_folder.Path() + "' && '" TARNWICK_DUMP_EXE
                                       "' --resave resaved.bin '" + f + "' >/dev/null 2>dump.err && cmp -s resaved.bin '" +
                                       f + "'";
        const int nStatus = std::system(strCommand.c_str());
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << f;
        EXPECT_EQ(m_folder.ReadFile("dump.err"), "") << f;
    }
}

// The applicable node entries with the given stages cleared, walked from the
// start the way the token walks: onto a node whose entry is not a wall, or
// onto a chip that does not block when no entry applies there.
std::set<std::pair<int, int>> Reachable(cWorldMap& map, const std::set<int32_t>& cleared)
{
    cCheckedVector<int32_t> vClear(1000, 0), vVar(1001, 0);
    vClear[0] = 1;
    for (int32_t n : cleared) vClear[size_t(n)] = 1;
    auto canEnter = [&](int x, int y) {
        if (cMapNode* node = map.FindNode(x, y))
            if (const cMapEntry* e = node->FindEntry(vClear, vVar, 0)) return e->m_Kind != cMapEntry::KIND_WALL;
        return !map.ChipAt(x, y).m_Blocks;
    };
    std::set<std::pair<int, int>> seen = {{map.m_StartX, map.m_StartY}};
    std::deque<std::pair<int, int>> todo = {{map.m_StartX, map.m_StartY}};
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= map.m_Width || ny >= map.m_Height || seen.count({nx, ny})) continue;
            if (!canEnter(nx, ny)) continue;
            seen.insert({nx, ny});
            // The token stops on a stage it has not cleared: its menu opens.
            if (cMapNode* node = map.FindNode(nx, ny)) {
                const cMapEntry* e = node->FindEntry(vClear, vVar, 0);
                if (e && e->m_Kind == cMapEntry::KIND_STAGE && !vClear[size_t(e->m_ClearFlag)]) continue;
            }
            todo.push_back({nx, ny});
        }
    }
    return seen;
}

TEST_F(MkdemoRecords, TheRoadLeadsFromStageToStageAsTheGatesOpen)
{
    cWorldMap map;
    ASSERT_EQ(map.LoadFile(GetPath(PATH_WORLD_MAP)), 1);
    cWorldMap checked = map;
    checked.Validate();
    EXPECT_EQ(SaveBytes(checked), SaveBytes(map)); // nothing for the validation to mend
    EXPECT_EQ(map.m_Chips.size(), size_t(kChipCount));

    // The stage nodes along the road, in story order, with the stage files.
    std::vector<std::pair<int, int>> vStage;
    for (cMapNode& node : map.m_Nodes)
        for (const cMapEntry& e : node.m_Entries)
            if (e.m_Kind == cMapEntry::KIND_STAGE) {
                ASSERT_EQ(e.m_ClearFlag, int32_t(vStage.size() + 1)) << node.m_Name;
                EXPECT_EQ(e.m_StageFile, kDemoStages[vStage.size()].szFile);
                EXPECT_FALSE(e.m_Caption.empty());
                EXPECT_TRUE(map.IsStageOnMap(e.m_StageFile.substr(0, e.m_StageFile.rfind('.') + 1), 0, 0, 0));
                vStage.push_back({node.m_X, node.m_Y});
            }
    ASSERT_EQ(vStage.size(), size_t(kStoryStages));

    // Nothing cleared: only the first stage can be reached; each clear opens the next gate.
    std::set<int32_t> cleared;
    for (int n = 0; n < kStoryStages; ++n) {
        std::set<std::pair<int, int>> reach = Reachable(map, cleared);
        for (int k = 0; k < kStoryStages; ++k)
            EXPECT_EQ(reach.count(vStage[size_t(k)]) == 1, k <= n) << "stage " << k + 1 << " with " << n << " cleared";
        cleared.insert(n + 1);
    }
    EXPECT_TRUE(platform::FileExists(map.m_BackPictureFile));
}

TEST_F(MkdemoRecords, EveryStageHasItsHeroAndAGoalThatLeadsOn)
{
    LoadProject();
    for (size_t i = 0; i < m_vStage.size(); ++i) {
        cStage& stage = m_vStage[i];
        SCOPED_TRACE(kDemoStages[i].szFile);
        ASSERT_TRUE(stage.HasHero());
        const cEdChara& hero = stage.m_vChara.At(stage.FindHero());
        EXPECT_EQ(hero.m_nGraphic, kCharaHero);
        EXPECT_EQ(DefControl(hero), 0); // the player's
        EXPECT_EQ(DefFaction(hero), kLayerHero);
        EXPECT_EQ(stage.m_nHeight, cStage::kScreenRows);
        // The goal: a character that clears the stage when touched.
        std::vector<const cFlowCmd*> vClear;
        for (const cEdChara& c : stage.m_vChara)
            for (const cFlow& f : c.m_vFlow)
                for (const cFlowCmd& cmd : f.m_vCmd)
                    if (f.m_nTrigger == kTrigTouchChara && cmd.m_nKind == kCmdStageClear) vClear.push_back(&cmd);
        ASSERT_EQ(vClear.size(), 1u);
        // The story's stages and the course's parts but its last lead on to
        // "the next numbered stage" (in the story the map's stages are not
        // numbered, so the map follows); the course's last part ends it.
        const int32_t nNext = vClear[0]->m_vParam.At(0);
        EXPECT_EQ(nNext, i + 1 == m_vStage.size() ? 3 : 0);
    }
    // The challenge scene names its courses by number; each has its parts.
    for (int32_t n = 1; n <= kChallengeCourses; ++n)
        for (int32_t part = 1; part <= kCourseParts; ++part) {
            char sz[64];
            std::snprintf(sz, sizeof sz, "%s%02d-%d.%s", GetPath(PATH_CHALLENGE_STAGE), n, part, GetExt(EXT_STAGE));
            char szFound[300];
            EXPECT_TRUE(FindNewestVersionFile(szFound, sz, GetExt(EXT_STAGE))) << sz;
        }
}

// Calls fn(database list, index, what) for every database reference of the
// project's definitions and stages.
void ForEachReference(const cDefSet& common, const std::deque<cStage>& vStage,
                      const std::function<void(int32_t, int32_t, const std::string&)>& fn)
{
    std::function<void(const cFlowCmd&, const std::string&)> cmdRefs = [&](const cFlowCmd& cmd, const std::string& s) {
        if (cmd.m_nSound) fn(cDatabase::LIST_SOUND, cmd.m_nSound, s + " sound");
        if (cmd.m_nAnim) fn(cDatabase::LIST_ANIM, cmd.m_nAnim, s + " animation");
        const int32_t nKind = cmd.FullKind();
        static const std::map<int32_t, int32_t> kParam0 = {
            {kCmdEffect, cDatabase::LIST_EFFECT},         {kCmdCharaEffect, cDatabase::LIST_CHARA_EFFECT},
            {kCmdScreenEffect, cDatabase::LIST_SCR_EFFECT}, {kCmdPicture, cDatabase::LIST_PICTURE},
            {kCmdSound, cDatabase::LIST_SOUND},
        };
        if (auto it = kParam0.find(nKind); it != kParam0.end()) fn(it->second, cmd.m_vParam.At(0), s + " parameter 0");
        if (cmd.m_pShot && cmd.m_pShot->m_nEffect)
            fn(cDatabase::LIST_EFFECT, cmd.m_pShot->m_nEffect, s + " shot effect");
    };
    auto charaRefs = [&](const cEdChara& c) {
        fn(-cDatabase::LIST_ANIMSET - 1, c.m_nAnimSet, c.m_strName + " animation set"); // entry 0 is a set too
        if (c.m_nDeathEffect) fn(cDatabase::LIST_CHARA_EFFECT, c.m_nDeathEffect, c.m_strName + " death effect");
        if (c.m_nHitEffect) fn(cDatabase::LIST_EFFECT, c.m_nHitEffect, c.m_strName + " hit effect");
        for (const cFlow& f : c.m_vFlow)
            for (const cFlowCmd& cmd : f.m_vCmd) cmdRefs(cmd, c.m_strName);
    };
    auto itemRefs = [&](const cEdItem& item) {
        if (item.m_nSound) fn(cDatabase::LIST_SOUND, item.m_nSound, item.m_strName + " sound");
        for (const cFlowCmd& cmd : item.m_vCmd) cmdRefs(cmd, item.m_strName);
    };
    for (const cEdChara& c : common.m_vChara) charaRefs(c);
    for (const cEdItem& i : common.m_vItem) itemRefs(i);
    for (const cStage& s : vStage) {
        fn(cDatabase::LIST_BGM, s.m_nBgm, s.m_strName + " music");
        for (const cEdChara& c : s.m_vCharaPalette) charaRefs(c);
        for (const cEdItem& i : s.m_vItemPalette) itemRefs(i);
    }
}

TEST_F(MkdemoRecords, TheDatabasesHoldEveryEntryTheRecordsNameAndItsFileExists)
{
    LoadProject();
    int nRefs = 0;
    ForEachReference(m_common, m_vStage, [&](int32_t nList, int32_t n, const std::string& what) {
        ++nRefs;
        const bool bEntryZeroUsed = nList < 0; // animation sets: entry 0 is one
        if (bEntryZeroUsed) nList = -nList - 1;
        EXPECT_GE(n, bEntryZeroUsed ? 0 : 1) << what;
        EXPECT_LT(uint32_t(n), m_db.Count(nList)) << what;
    });
    EXPECT_GT(nRefs, 40);

    // Every file a database entry names, from entry 1 (and every sword type).
    auto exists = [](const std::string& f) { return f.empty() || platform::FileExists(f); };
    for (size_t i = 1; i < m_db.m_vCharaBmp.size(); ++i) EXPECT_TRUE(exists(m_db.m_vCharaBmp[i].m_strFile)) << i;
    for (cSwordTypeDef& s : m_db.m_vSword)
        EXPECT_TRUE(platform::FileExists(s.m_strPictureLeft) && platform::FileExists(s.m_strPictureRight));
    for (size_t i = 1; i < m_db.m_vEffect.size(); ++i) EXPECT_TRUE(platform::FileExists(m_db.m_vEffect[i].m_strFile));
    for (size_t i = 1; i < m_db.m_vPicture.size(); ++i) EXPECT_TRUE(platform::FileExists(m_db.m_vPicture[i].m_strFile));
    for (size_t i = 1; i < m_db.m_vSound.size(); ++i) EXPECT_TRUE(platform::FileExists(m_db.m_vSound[i].m_strFile));
    for (size_t i = 1; i < m_db.m_vBgm.size(); ++i) EXPECT_TRUE(platform::FileExists(m_db.m_vBgm[i].m_strFile));
    for (const cStage& s : m_vStage)
        for (const cBgLayer& l : s.m_vLayer) EXPECT_TRUE(platform::FileExists(l.m_strPicture)) << s.m_strName;

    // Graphics inside the sheets the art writer drew.
    for (const cEdBlock& b : m_common.m_vBlock) EXPECT_LT(b.m_nGraphic, kBlockGraphicEnd) << b.m_strName;
    for (size_t i = 1; i < m_common.m_vChara.size(); ++i) {
        EXPECT_GE(m_common.m_vChara[i].m_nGraphic, kCharaHero);
        EXPECT_LT(m_common.m_vChara[i].m_nGraphic, kCharaGraphicEnd);
    }
    for (const cEdItem& item : m_common.m_vItem) EXPECT_LT(item.m_nGraphic, kItemGraphicCount) << item.m_strName;
}

TEST_F(MkdemoRecords, SystemRecordIsANewProjectsWithTheDemosOwnChoices)
{
    cSystemData sys;
    ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
    cSystemData fresh;
    EXPECT_EQ(sys.m_Title, kDemoGameTitle);
    EXPECT_EQ(sys.m_TitleMenuPicture, 0); // the menu is drawn from its captions
    EXPECT_EQ(sys.m_ChallengeCount, kChallengeCourses);
    // The options screen's items, in its order: palette, music, volume,
    // ranking mode, ranking name, back.
    const char* const kCaptions[] = {"パレット", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"};
    ASSERT_EQ(sys.m_OptionMenu.size(), std::size(kCaptions));
    for (size_t i = 0; i < std::size(kCaptions); ++i) {
        EXPECT_EQ(sys.m_OptionMenu[i].m_Caption, platform::Utf8ToSjis(kCaptions[i])) << i;
        EXPECT_EQ(sys.m_OptionMenu[i].m_Enabled, 1);
    }
    ASSERT_EQ(sys.m_SystemSounds.size(), 17u);
    for (const std::string& s : sys.m_SystemSounds) EXPECT_TRUE(platform::FileExists(s)) << s;
    ASSERT_EQ(sys.m_SceneBgm.size(), 4u);
    for (int32_t n : sys.m_SceneBgm) {
        EXPECT_GE(n, 1);
        EXPECT_LT(n, kBgmRecords);
    }
    // Lives run out in the story and the challenge (3 each), not in free
    // stages; an extra life every 1,000 points.
    EXPECT_EQ(sys.m_StartLives.At(0), 3);
    EXPECT_EQ(sys.m_InfiniteLives.At(0), 0);
    EXPECT_EQ(sys.m_StartLives.At(1), 3);
    EXPECT_EQ(sys.m_InfiniteLives.At(1), 0);
    EXPECT_EQ(sys.m_InfiniteLives.At(2), 1);
    EXPECT_EQ(sys.m_ExtraLifeOn, 1);
    EXPECT_EQ(sys.m_ExtraLifeScore, 1000);
    EXPECT_EQ(sys.m_StoryContinueMenu, 1); // a miss with lives left asks
    // Everything else as a new project has it.
    sys.m_StartLives = fresh.m_StartLives;
    sys.m_InfiniteLives = fresh.m_InfiniteLives;
    sys.m_ExtraLifeOn = fresh.m_ExtraLifeOn;
    sys.m_ExtraLifeScore = fresh.m_ExtraLifeScore;
    sys.m_Title = fresh.m_Title;
    sys.m_TitleMenuPicture = fresh.m_TitleMenuPicture;
    sys.m_ChallengeCount = fresh.m_ChallengeCount;
    sys.m_OptionMenu = fresh.m_OptionMenu;
    sys.m_SystemSounds = fresh.m_SystemSounds;
    sys.m_SceneBgm = fresh.m_SceneBgm;
    EXPECT_EQ(SaveBytes(sys), SaveBytes(fresh));
}

TEST_F(MkdemoRecords, SystemIniEndsWithExitAndAsksNothingAtStart)
{
    cSystemIni ini;
    ASSERT_EQ(ReadSystemIni("System.ini", ini, kDefaultIniKeys), 1); // 0 without the closing "Exit"
    EXPECT_LT(ini.Direct3D, 2); // 2 or more opens the start-up dialog
    EXPECT_EQ(ini.WindowMode, 1);
}

TEST_F(MkdemoRecords, TheMakerWritesTheSameBytesEveryTime)
{
    std::map<std::string, std::vector<uint8_t>> first, second;
    ListTree("data", "", first);
    {
        tw_test::cTempGameFolder again;
        ASSERT_TRUE(WriteRecords());
        ListTree("data", "", second);
    }
    EXPECT_TRUE(first == second);
}

} // namespace
