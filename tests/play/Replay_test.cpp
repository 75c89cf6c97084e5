// Replays: the run-length streams, the replay file read from bytes written
// field by field (not by the record's own Save), refusals of broken files,
// the proposed file name, F1 and F2, and a recorded play played back frame
// for frame.
#include "KeyMoveFlow.h"
#include "PlayTestEnv.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AppHooks.h"
#include "app/MainWindow.h"
#include "base/Paths.h"
#include "base/StateHash.h"
#include "play/Replay.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "project/PlayerBytes.h"
#include "stagedata/StageBytes.h"
#include "stagedata/StageLoad.h"

using namespace play_test;

namespace {

using tw_test::cByteWriter;

// ---- Replay files, field by field ----

struct tStreams {
    int32_t nSeed = 0;
    std::vector<int16_t> vDir, vButton;
    std::vector<int32_t> vDirRun, vButtonRun;
    // Counts as written; kReal writes the real size.
    static constexpr int32_t kReal = INT32_MIN;
    int32_t nDirCount = kReal, nButtonCount = kReal, nDirRunCount = kReal, nButtonRunCount = kReal;
};

std::string ReplayRecordBytes(const tStreams& r)
{
    cByteWriter w;
    w.Count(1).I32(r.nSeed).Count(0); // the record block: one member, no strings
    auto Count = [&](int32_t nForced, size_t nSize) { w.Count(nForced != tStreams::kReal ? nForced : static_cast<int32_t>(nSize)); };
    Count(r.nDirCount, r.vDir.size());
    for (int16_t n : r.vDir) w.I16(n);
    Count(r.nButtonCount, r.vButton.size());
    for (int16_t n : r.vButton) w.I16(n);
    Count(r.nDirRunCount, r.vDirRun.size());
    for (int32_t n : r.vDirRun) w.I32(n);
    Count(r.nButtonRunCount, r.vButtonRun.size());
    for (int32_t n : r.vButtonRun) w.I32(n);
    return w.Data();
}

// A 20 x 15 stage with its hero at (2, 5) and one placed block.
stage_bytes::tStage SampleStage(bool bHero = true)
{
    stage_bytes::tStage s;
    s.strName = "castle";
    s.mMember[1] = 20;  // width
    s.mMember[4] = 15;  // height
    s.mMember[13] = 60; // frame rate
    s.mMember[22] = 1;  // speed level
    s.vCharaPal = {stage_bytes::tChara()};
    s.vBlockPal = {stage_bytes::tBlock()};
    s.vItemPal = {stage_bytes::tItem()};
    stage_bytes::tChara hero;
    hero.mMember = {{13, 1}, {26, bHero ? 0 : 1}}; // graphic 1, placement kind 0 (the hero)
    hero.nCol = 2;
    hero.nRow = 5;
    s.vChara = {hero};
    stage_bytes::tBlock block;
    block.nCol = 4;
    block.nRow = 6;
    block.nGraphic = 3;
    s.vBlock = {block};
    s.vVarName = {"a", "b"};
    return s;
}

player_bytes::tSave SampleProgress()
{
    player_bytes::tSave p;
    p.strStage = "data\\stg4\\castle.stg4_834";
    p.nLives = 7;
    p.nStageNo = 4;
    p.vCommonVar[5] = 55;
    return p;
}

tStreams SampleStreams()
{
    tStreams r;
    r.nSeed = 12345;
    r.vDir = {0, 2, 6};
    r.vDirRun = {3, 1, 2};
    r.vButton = {0, 1};
    r.vButtonRun = {4, 2};
    return r;
}

// The file: version, stage (its own version head dropped), replay record,
// and from version 173 on the progress (its version head dropped).
std::string ReplayFileBytes(int32_t v, const stage_bytes::tStage& s, const tStreams& r, const player_bytes::tSave& p)
{
    std::string out = stage_bytes::StageFile(v, s);
    out += ReplayRecordBytes(r);
    if (v > 172) out += player_bytes::SaveFile(v, p).substr(4);
    return out;
}

std::vector<std::pair<uint16_t, uint16_t>> PlayAll(cReplay& replay, size_t nMax = 1000)
{
    std::vector<std::pair<uint16_t, uint16_t>> v;
    uint16_t wDir = 0xEEEE, wButton = 0xEEEE;
    while (v.size() < nMax && !replay.PlayFrame(wDir, wButton)) v.emplace_back(wDir, wButton);
    return v;
}

class cReplayTest : public cPlayTest {
protected:
    void SetUp() override
    {
        cPlayTest::SetUp();
        InstallProjectPalettes();
        Replay.Reset();
        ReplayPrev.Reset();
        m_folder.WriteFile("user_data/rpl4/.keep", "");
        tw_test::TakeBoxes();
    }
    void TearDown() override
    {
        Replay.Reset();
        ReplayPrev.Reset();
        StageSnapshot = cStage();
        SetRunningStage(nullptr);
        SetCommonPalette(nullptr);
        cPlayTest::TearDown();
    }
    int32_t LoadBytes(const std::string& strBytes, const char* szName = "user_data\\rpl4\\t.rpl4_834")
    {
        std::string strHost = szName;
        for (char& c : strHost)
            if (c == '\\') c = '/';
        m_folder.WriteFile(strHost, strBytes);
        return Replay.LoadReplayFile(szName, Stage, StageSnapshot, SaveData);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Streams

TEST(ReplayStreams, RecordingKeepsRunsOfEqualWordsPerStream)
{
    struct tCase {
        const char* szName;
        std::vector<std::pair<uint16_t, uint16_t>> vFrames;
        std::vector<int16_t> vDir;
        std::vector<int32_t> vDirRun;
        std::vector<int16_t> vButton;
        std::vector<int32_t> vButtonRun;
    };
    const tCase kCases[] = {
        {"the same keys for the whole play", {{2, 1}, {2, 1}, {2, 1}, {2, 1}}, {2}, {4}, {1}, {4}},
        {"a direction change starts no button run", {{0, 3}, {1, 3}, {1, 3}, {8, 3}}, {0, 1, 8}, {1, 2, 1}, {3}, {4}},
        {"a button change starts no direction run", {{4, 0}, {4, 1}, {4, 0}}, {4}, {3}, {0, 1, 0}, {1, 1, 1}},
        // Words are 16 bits; the top bit survives the int16 stream.
        {"the whole word is kept", {{0xFFFF, 0x8000}, {0xFFFF, 0x8000}}, {-1}, {2}, {-32768}, {2}},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        cReplay r;
        for (auto [wDir, wButton] : c.vFrames) r.RecordFrame(wDir, wButton);
        EXPECT_EQ(std::vector<int16_t>(r.m_vDirValue.begin(), r.m_vDirValue.end()), c.vDir);
        EXPECT_EQ(std::vector<int32_t>(r.m_vDirRun.begin(), r.m_vDirRun.end()), c.vDirRun);
        EXPECT_EQ(std::vector<int16_t>(r.m_vButtonValue.begin(), r.m_vButtonValue.end()), c.vButton);
        EXPECT_EQ(std::vector<int32_t>(r.m_vButtonRun.begin(), r.m_vButtonRun.end()), c.vButtonRun);
        // Played back: the same words, frame for frame, then the end.
        EXPECT_EQ(PlayAll(r), c.vFrames);
    }
}

// A run holds at most INT32_MAX frames (its field is an int32): the frame after
// a full run starts a new run of the same word, which plays back the same.
TEST(ReplayStreams, ARunFullToInt32MaxStartsANewRun)
{
    struct tCase {
        int32_t nRunBefore;
        std::vector<int32_t> vRunAfter; // after two more frames of the same keys
    };
    const tCase kCases[] = {
        {INT32_MAX - 2, {INT32_MAX}},
        {INT32_MAX - 1, {INT32_MAX, 1}},
        {INT32_MAX, {INT32_MAX, 2}},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.nRunBefore);
        cReplay r;
        r.m_vDirValue = {5};
        r.m_vDirRun = {c.nRunBefore};
        r.m_vButtonValue = {1};
        r.m_vButtonRun = {c.nRunBefore};
        r.RecordFrame(5, 1);
        r.RecordFrame(5, 1);
        EXPECT_EQ(std::vector<int32_t>(r.m_vDirRun.begin(), r.m_vDirRun.end()), c.vRunAfter);
        EXPECT_EQ(std::vector<int32_t>(r.m_vButtonRun.begin(), r.m_vButtonRun.end()), c.vRunAfter);
        EXPECT_EQ(std::vector<int16_t>(r.m_vDirValue.begin(), r.m_vDirValue.end()),
                  std::vector<int16_t>(c.vRunAfter.size(), 5));
    }
    // Played back across the seam: the same word, and the end where the frames end.
    cReplay r;
    r.m_vDirValue = {5, 5};
    r.m_vDirRun = {INT32_MAX, 2};
    r.m_vButtonValue = {1, 1};
    r.m_vButtonRun = {INT32_MAX, 2};
    r.m_nDirUsed = r.m_nButtonUsed = INT32_MAX - 1; // the full run's last frame is next
    uint16_t wDir = 0, wButton = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.PlayFrame(wDir, wButton), 0) << i;
        EXPECT_EQ(wDir, 5);
        EXPECT_EQ(wButton, 1);
    }
    EXPECT_EQ(r.PlayFrame(wDir, wButton), 1);
}

TEST(ReplayStreams, PlaybackEndsWhenEitherStreamRunsOutAndWritesNothingThen)
{
    cReplay r;
    r.m_vDirValue = {1, 2};
    r.m_vDirRun = {2, 3}; // 5 frames
    r.m_vButtonValue = {7};
    r.m_vButtonRun = {3}; // 3 frames
    EXPECT_EQ(PlayAll(r), (std::vector<std::pair<uint16_t, uint16_t>>{{1, 7}, {1, 7}, {2, 7}}));
    uint16_t wDir = 99, wButton = 98;
    EXPECT_EQ(r.PlayFrame(wDir, wButton), 1);
    EXPECT_EQ(wDir, 99);
    EXPECT_EQ(wButton, 98);
    // An empty replay ends at once.
    cReplay empty;
    EXPECT_EQ(empty.PlayFrame(wDir, wButton), 1);
}

TEST(ReplayStreams, AssignmentCopiesSeedAndStreamsButNotTheCursors)
{
    cReplay a;
    a.m_nSeed = 77;
    a.RecordFrame(1, 0);
    a.RecordFrame(2, 0);
    cReplay b;
    b.RecordFrame(9, 9);
    uint16_t wDir = 0, wButton = 0;
    b.PlayFrame(wDir, wButton); // b's cursors move past its only frame
    b = a;
    EXPECT_EQ(b.m_nSeed, 77);
    EXPECT_EQ(b.m_vDirValue.size(), 2u);
    EXPECT_EQ(b.m_nDirIndex, 1);
    // Reset empties and rewinds.
    b.Reset();
    EXPECT_EQ(b.m_nSeed, 0);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.m_nDirIndex, 0);
    EXPECT_EQ(b.m_nDirUsed, 0);
}

// ---------------------------------------------------------------------------
// The file

TEST_F(cReplayTest, AReplayFileWrittenFieldByFieldLoads)
{
    SaveData.m_nLives = 1;
    ASSERT_EQ(LoadBytes(ReplayFileBytes(834, SampleStage(), SampleStreams(), SampleProgress())), 1);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());

    // The running stage: settings, palettes and placements; it keeps the replay's name.
    EXPECT_EQ(Stage.m_nWidth, 20);
    EXPECT_EQ(Stage.m_nHeight, 15);
    ASSERT_EQ(Stage.m_vChara.size(), 1u);
    EXPECT_EQ(Stage.m_vChara[0].m_nColumn, 2);
    EXPECT_EQ(Stage.m_vChara[0].m_nRow, 5);
    EXPECT_EQ(Stage.m_vBlock.size(), 1u);
    EXPECT_EQ(Stage.m_strFileName, "user_data\\rpl4\\t.rpl4_834");
    // The snapshot: the settings, layers and names, never palettes or placements.
    EXPECT_EQ(StageSnapshot.m_nWidth, 20);
    EXPECT_EQ(StageSnapshot.m_nFrameRate, 60);
    EXPECT_EQ(StageSnapshot.m_vVarName.size(), Stage.m_vVarName.size());
    EXPECT_EQ(StageSnapshot.m_vLayer.size(), 1u);
    EXPECT_TRUE(StageSnapshot.m_vChara.empty());
    EXPECT_TRUE(StageSnapshot.m_vBlock.empty());
    EXPECT_TRUE(StageSnapshot.m_vCharaPalette.empty());
    // The replay and the progress.
    EXPECT_EQ(Replay.m_nSeed, 12345);
    EXPECT_EQ(Replay.m_nFileVersion, 834);
    EXPECT_EQ(PlayAll(Replay),
              (std::vector<std::pair<uint16_t, uint16_t>>{{0, 0}, {0, 0}, {0, 0}, {2, 0}, {6, 1}, {6, 1}}));
    EXPECT_EQ(SaveData.m_nLives, 7);
    EXPECT_EQ(SaveData.m_nStageNo, 4);
    EXPECT_EQ(SaveData.m_vCommonVar.At(5), 55);
    EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\castle.stg4_834");

    // The record's own Save writes the record's part of the layout.
    auto pFile = cDataFile::OpenMemoryWrite();
    Replay.Save(pFile.get());
    const std::vector<uint8_t>& v = pFile->Bytes();
    EXPECT_EQ(std::string(v.begin(), v.end()), ReplayRecordBytes(SampleStreams()));

    // Seeds of the fuzz corpus, when asked for.
    if (const char* szOut = std::getenv("TW_REPLAY_CORPUS_OUT")) {
        std::filesystem::create_directories(szOut);
        std::ofstream(std::string(szOut) + "/replay_834", std::ios::binary)
            << ReplayFileBytes(834, SampleStage(), SampleStreams(), SampleProgress());
        std::ofstream(std::string(szOut) + "/replay_172", std::ios::binary)
            << ReplayFileBytes(172, SampleStage(), SampleStreams(), SampleProgress());
    }
}

TEST_F(cReplayTest, AFileOfVersion172HasNoProgressPartAndKeepsTheProgress)
{
    SaveData.m_nLives = 9;
    SaveData.m_vCommonVar.At(5) = 1;
    ASSERT_EQ(LoadBytes(ReplayFileBytes(172, SampleStage(), SampleStreams(), SampleProgress())), 1);
    EXPECT_EQ(Replay.m_nFileVersion, 172);
    EXPECT_EQ(Replay.m_nSeed, 12345);
    EXPECT_EQ(PlayAll(Replay).size(), 6u);
    EXPECT_EQ(SaveData.m_nLives, 9);
    EXPECT_EQ(SaveData.m_vCommonVar.At(5), 1);
}

TEST_F(cReplayTest, BrokenReplaysAreRefusedWithTheLoadBoxAndChangeNothing)
{
    struct tCase {
        const char* szName;
        std::function<void(int32_t&, stage_bytes::tStage&, tStreams&)> fnBreak;
    };
    const tCase kCases[] = {
        {"fewer direction lengths than words", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.vDirRun = {3, 1}; }},
        {"more button lengths than words", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.vButtonRun = {4, 2, 1}; }},
        {"a run of no frames", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.vButtonRun = {4, 0}; }},
        {"a negative run", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.vDirRun = {3, -1, 2}; }},
        {"a count beyond the file", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.nDirCount = 0x7FFFFFFF; }},
        {"a negative count", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.nButtonRunCount = -1; }},
        {"a count past the words that follow", [](int32_t&, stage_bytes::tStage&, tStreams& r) { r.nDirCount = 4; }},
        {"no hero on the stage", [](int32_t&, stage_bytes::tStage& s, tStreams&) { s = SampleStage(false); }},
        {"a newer data version", [](int32_t& v, stage_bytes::tStage&, tStreams&) { v = 835; }},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        int32_t v = 834;
        stage_bytes::tStage s = SampleStage();
        tStreams r = SampleStreams();
        c.fnBreak(v, s, r);
        Replay.Reset();
        Replay.m_nSeed = 4242;
        Replay.RecordFrame(5, 5);
        SaveData.m_nLives = 3;
        EXPECT_EQ(LoadBytes(ReplayFileBytes(v, s, r, SampleProgress())), 0);
        // Nothing of it is played: the replay and the progress are as they were.
        EXPECT_EQ(Replay.m_nSeed, 4242);
        EXPECT_EQ(Replay.m_vDirValue.size(), 1u);
        EXPECT_EQ(SaveData.m_nLives, 3);
        // "... の読み込みに失敗しました！" names the file.
        auto vBoxes = tw_test::TakeBoxes();
        ASSERT_EQ(vBoxes.size(), 1u);
        EXPECT_NE(vBoxes[0].strText.find("user_data\\rpl4\\t.rpl4_834 \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"),
                  std::string::npos);
    }
    EXPECT_NE(m_folder.ReportText().find("run lengths"), std::string::npos);
    EXPECT_NE(m_folder.ReportText().find("no hero placed"), std::string::npos);
    // A file that is not there.
    EXPECT_EQ(Replay.LoadReplayFile("user_data\\rpl4\\missing.rpl4_834", Stage, StageSnapshot, SaveData), 0);
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
}

// The record alone, cut inside a stream: the stream keeps its count, the
// values before the end read and the rest 0; a stream whose count the file
// does not reach stays as it was (a replay file cut short is refused all the same).
TEST(ReplayStreams, ARecordCutInsideAStreamKeepsItsCount)
{
    tStreams r;
    r.vDir = {1, 2, 3};
    r.vDirRun = {4, 5, 6};
    const std::string strRecord = ReplayRecordBytes(r); // block 12, words 10, buttons 4, runs 16
    const struct {
        const char* szWhat;
        size_t nKeep; // bytes of the record
        std::vector<int16_t> vDir;
        std::vector<int32_t> vDirRun;
    } kCases[] = {
        {"inside the direction words", 12 + 4 + 2 + 1, {1, 0, 0}, {}},
        {"inside the direction run lengths", 12 + 10 + 4 + 4 + 4 + 3, {1, 2, 3}, {4, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        const std::string strBytes = cByteWriter().Version(834).Data() + strRecord.substr(0, c.nKeep);
        cDataFile* pFile = OpenDataFileReadMemory(strBytes.data(), strBytes.size(), "t.rpl4_834");
        cReplay replay;
        EXPECT_EQ(replay.Load(pFile), 0);
        CloseDataFile(pFile);
        EXPECT_EQ(std::vector<int16_t>(replay.m_vDirValue.begin(), replay.m_vDirValue.end()), c.vDir);
        EXPECT_EQ(std::vector<int32_t>(replay.m_vDirRun.begin(), replay.m_vDirRun.end()), c.vDirRun);
    }
}

TEST_F(cReplayTest, ATruncatedReplayIsRefusedWhereverItEnds)
{
    const std::string strWhole = ReplayFileBytes(834, SampleStage(), SampleStreams(), SampleProgress());
    const size_t nStage = stage_bytes::StageFile(834, SampleStage()).size();
    const size_t nRecord = ReplayRecordBytes(SampleStreams()).size();
    std::vector<size_t> vCuts;
    for (size_t n = 4; n < nStage; n += 37) vCuts.push_back(n);                    // in the stage
    for (size_t n = nStage; n < nStage + nRecord; ++n) vCuts.push_back(n);        // every byte of the record
    for (size_t n = nStage + nRecord; n < strWhole.size(); n += 97) vCuts.push_back(n); // in the progress
    vCuts.push_back(strWhole.size() - 1);
    for (size_t n : vCuts) {
        SCOPED_TRACE(n);
        Replay.Reset();
        Replay.m_nSeed = 4242;
        EXPECT_EQ(LoadBytes(strWhole.substr(0, n)), 0);
        EXPECT_EQ(Replay.m_nSeed, 4242);
    }
    EXPECT_EQ(tw_test::TakeBoxes().size(), vCuts.size());
    EXPECT_EQ(LoadBytes(strWhole), 1);
}

// ---------------------------------------------------------------------------
// The proposed name

TEST_F(cReplayTest, TheProposedNameIsTheStemCourseAndTimeNumberedWhileTaken)
{
    const platform::tLocalTime t{2026, 1, 5, 2, 3, 4, 0, 0};
    platform::SetLocalTimeOverride(&t);
    auto Full = [](const std::string& strRel) {
        char sz[kMaxPath] = {};
        std::snprintf(sz, sizeof sz, "%s", strRel.c_str());
        EXPECT_EQ(MakeFullPath(sz), 1);
        return std::string(sz);
    };
    struct tCase {
        const char* szName;
        const char* szStage;
        int32_t bCourse, nCourse, nPart;
        const char* szWant; // relative; "" for an empty name
    };
    const tCase kCases[] = {
        {"a stage", "data\\stg4\\Castle.stg4_834", 0, 0, 0, "user_data\\rpl4\\Castle__2026__01_02__03_04.rpl4_834"},
        // The suffix goes on before the extension is cut, which takes it along.
        {"a stage of a course", "data\\stg4\\Castle.stg4_834", 1, 3, 2,
         "user_data\\rpl4\\Castle__2026__01_02__03_04.rpl4_834"},
        {"a course stage without extension", "data\\stg4\\Castle", 1, 3, 2,
         "user_data\\rpl4\\Castle_c003_2__2026__01_02__03_04.rpl4_834"},
        {"a Japanese name", "data\\stg4\\\x83X\x83""e.stg4_700", 0, 0, 0,
         "user_data\\rpl4\\\x83X\x83""e__2026__01_02__03_04.rpl4_834"},
        {"no stage", "", 0, 0, 0, ""},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SaveData.m_bCourse = c.bCourse;
        SaveData.m_nCourse = c.nCourse;
        SaveData.m_nCoursePart = c.nPart;
        std::string strName;
        EXPECT_EQ(MakeReplayFileName(strName, c.szStage), 1);
        EXPECT_EQ(strName, *c.szWant ? Full(c.szWant) : std::string());
    }
    // Saved twice in the same minute: the second gets " (2)", then " (3)".
    SaveData.m_bCourse = 0;
    m_folder.WriteFile("user_data/rpl4/Castle__2026__01_02__03_04.rpl4_834", "x");
    std::string strName;
    MakeReplayFileName(strName, "data\\stg4\\Castle.stg4_834");
    EXPECT_EQ(strName, Full("user_data\\rpl4\\Castle__2026__01_02__03_04 (2).rpl4_834"));
    m_folder.WriteFile("user_data/rpl4/Castle__2026__01_02__03_04 (2).rpl4_834", "x");
    MakeReplayFileName(strName, "data\\stg4\\Castle.stg4_834");
    EXPECT_EQ(strName, Full("user_data\\rpl4\\Castle__2026__01_02__03_04 (3).rpl4_834"));
    // The folder, the time, the extension and the end leave 260 - 15 - 21 -
    // 8 - 1 = 215 bytes of the 260-byte path to the stem: a longer one is cut
    // to them, one of 212 stays whole, and only when that name is taken is it
    // cut by the 4 bytes of " (2)" (a name of 259 bytes). Too long to be made
    // absolute below the game folder, the name is offered as it is.
    const std::string strTime = "__2026__01_02__03_04";
    MakeReplayFileName(strName, "data\\stg4\\" + std::string(230, 'A') + ".stg4_834");
    EXPECT_EQ(strName, "user_data\\rpl4\\" + std::string(215, 'A') + strTime + ".rpl4_834");
    const std::string strLong = "user_data\\rpl4\\" + std::string(212, 'A') + strTime + ".rpl4_834";
    MakeReplayFileName(strName, "data\\stg4\\" + std::string(212, 'A') + ".stg4_834");
    EXPECT_EQ(strName, strLong);
    std::string strOnDisk = strLong;
    std::replace(strOnDisk.begin(), strOnDisk.end(), '\\', '/');
    m_folder.WriteFile(strOnDisk, "x");
    MakeReplayFileName(strName, "data\\stg4\\" + std::string(212, 'A') + ".stg4_834");
    EXPECT_EQ(strName, "user_data\\rpl4\\" + std::string(211, 'A') + strTime + " (2).rpl4_834");
    platform::SetLocalTimeOverride(nullptr);
}

// ---------------------------------------------------------------------------
// F1 and F2

namespace {

class cReplayKeysTest : public cReplayTest {
protected:
    void SetUp() override
    {
        cReplayTest::SetUp();
        m_savedHooks = AppHooks;
        InstallReplayHooks();
        // The chooser: it records the name offered and takes the name set here.
        AppHooks.RunRequestDialog = [this](uint32_t nMsg, std::string* pText) {
            m_vRequests.push_back(nMsg);
            m_strOffered = pText ? *pText : "";
            if (m_strChosen.empty()) return 0;
            if (pText) *pText = m_strChosen;
            return 1;
        };
        // The test thread serves the main window; sounds are recorded.
        platform::OpenMainQueue([this](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM lParam) {
            if (nMsg == UM_PLAY_SE) {
                m_vSounds.push_back(static_cast<int32_t>(wParam));
                return platform::LRESULT{0};
            }
            return MainWndProc(nMsg, wParam, lParam);
        });
    }
    void TearDown() override
    {
        platform::CloseMainQueue();
        platform::test_input::ClearOverrides();
        AppHooks = m_savedHooks;
        cReplayTest::TearDown();
    }
    tAppHooks m_savedHooks;
    std::vector<uint32_t> m_vRequests;
    std::vector<int32_t> m_vSounds;
    std::string m_strOffered, m_strChosen;
};

} // namespace

TEST_F(cReplayKeysTest, F1AndF2SaveTheCurrentAndThePreviousPlayThroughTheChooser)
{
    MakeStage(20, 15);
    Stage.m_strFileName = "data\\stg4\\run.stg4_834";
    SaveDataPlayStart.m_nLives = 11;
    SaveDataPrevPlay.m_nLives = 22;
    Replay.m_nSeed = 1;
    Replay.RecordFrame(2, 0);
    ReplayPrev.m_nSeed = 2;
    ReplayPrev.RecordFrame(1, 1);
    ReplayPrev.RecordFrame(1, 1);

    struct tCase {
        int nKey;
        const char* szChosen;
        int32_t nSeed;
        size_t nFrames;
        int32_t nLives;
    };
    const tCase kCases[] = {{0x70, "user_data\\rpl4\\now.rpl4_834", 1, 1, 11},
                            {0x71, "user_data\\rpl4\\before.rpl4_834", 2, 2, 22}};
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szChosen);
        Stage.m_strFileName = "data\\stg4\\run.stg4_834";
        m_vSounds.clear();
        m_strChosen = c.szChosen;
        platform::test_input::SetKey(c.nKey, true);
        EXPECT_EQ(PollReplayKeys(), 1);
        platform::test_input::SetKey(c.nKey, false);
        EXPECT_EQ(m_vSounds, std::vector<int32_t>{1});
        EXPECT_NE(m_strOffered.find("run__"), std::string::npos) << m_strOffered;
        EXPECT_EQ(nFileDialogResult.load(), 1);
        cReplay loaded;
        cStage snapshot;
        cSaveData progress;
        ASSERT_EQ(loaded.LoadReplayFile(c.szChosen, Stage, snapshot, progress), 1);
        EXPECT_EQ(loaded.m_nSeed, c.nSeed);
        EXPECT_EQ(PlayAll(loaded).size(), c.nFrames);
        EXPECT_EQ(progress.m_nLives, c.nLives);
    }
    // Saving changes neither replay.
    EXPECT_EQ(Replay.m_vDirRun.At(0), 1);
    EXPECT_EQ(ReplayPrev.m_vDirRun.At(0), 2);
    EXPECT_EQ(m_vRequests, (std::vector<uint32_t>{UM_SAVE_REPLAY, UM_SAVE_REPLAY}));

    // Cancelled: no file, and the frame still ends.
    m_strChosen.clear();
    platform::test_input::SetKey(0x70, true);
    EXPECT_EQ(PollReplayKeys(), 1);
    EXPECT_EQ(nFileDialogResult.load(), 0);
}

// A save that fails (a full disk at the flush, a folder that is not there)
// is told in a box with the system's reason and a report line; the
// request is not granted, the player is not asked to close, and no file is left.
TEST_F(cReplayKeysTest, AReplayThatCannotBeSavedIsToldAndThePlayGoesOn)
{
    MakeStage(20, 15);
    Stage.m_strFileName = "data\\stg4\\run.stg4_834";
    Replay.RecordFrame(2, 0);
    // リプレイファイル %s を保存できませんでした。\n
    const std::string strNotSaved = "\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\n";
    const std::string strHead = "\x83\x8A\x83\x76\x83\x8C\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8B ";
    struct tCase {
        const char* szHow;
        const char* szChosen;
        const char* szWhy;
    } kCases[] = {
        {"a full disk", "user_data\\rpl4\\full.rpl4_834", "No space left on device"},
        {"a folder that is not there", "user_data\\rpl4\\gone\\x.rpl4_834", "No such file or directory"},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szHow);
        tw_test::TakeBoxes();
        platform::SetAtomicCommitFailHook([] {
            errno = ENOSPC;
            return true;
        });
        m_strChosen = c.szChosen;
        platform::test_input::SetKey(0x70, true);
        EXPECT_EQ(PollReplayKeys(), 1);
        platform::test_input::SetKey(0x70, false);
        platform::SetAtomicCommitFailHook(nullptr);
        EXPECT_EQ(nFileDialogResult.load(), 0);
        const std::vector<tw_test::tBox> vBoxes = tw_test::TakeBoxes();
        ASSERT_EQ(vBoxes.size(), 1u);
        EXPECT_EQ(vBoxes[0].strText, strHead + c.szChosen + " " + strNotSaved + c.szWhy);
        bool bClose = false;
        platform::tPostedMessage m;
        while (platform::TakePostedMessage(m)) bClose |= m.nMsg == platform::WM_CLOSE;
        EXPECT_FALSE(bClose);
        const std::string strReport = m_folder.ReportText();
        // The box's text, in UTF-8.
        const std::string strNotSavedUtf8 = "\xE3\x82\x92\xE4\xBF\x9D\xE5\xAD\x98\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x81\xA7\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82";
        EXPECT_NE(strReport.find(std::string(c.szChosen) + " " + strNotSavedUtf8), std::string::npos) << strReport;
        EXPECT_NE(strReport.find(c.szWhy), std::string::npos);
        EXPECT_NE(strReport.find(std::string("was not saved: the player goes on")), std::string::npos);
    }
    EXPECT_FALSE(m_folder.Exists("user_data/rpl4/full.rpl4_834"));
}

TEST_F(cReplayKeysTest, AStageStartedByAFullPathOffersItsOwnNameForTheReplay)
{
    const platform::tLocalTime t{2026, 1, 5, 2, 3, 4, 0, 0};
    platform::SetLocalTimeOverride(&t);
    MakeStage(20, 15);
    m_folder.WriteFile("data/stg4/.keep", "");
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\Castle.stg4_834"));
    std::string strWinDir = m_folder.Path();
    for (char& c : strWinDir)
        if (c == '/') c = '\\';
    char szWant[kMaxPath] = "user_data\\rpl4\\Castle__2026__01_02__03_04.rpl4_834";
    ASSERT_EQ(MakeFullPath(szWant), 1);

    struct tCase {
        const char* szHow;
        std::string strPath;
        int32_t bNewest;
        const char* szFile; // the running stage's name
    } cases[] = {
        {"the Linux way", m_folder.Path() + "/data/stg4/Castle.stg4_834", 0, ".\\data\\stg4\\Castle.stg4_834"},
        {"the Windows way", strWinDir + "\\data\\stg4\\Castle.stg4", 1, ".\\data\\stg4\\Castle.stg4_834"},
        {"relative", "data\\stg4\\Castle.stg4_834", 0, "data\\stg4\\Castle.stg4_834"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.szHow);
        ASSERT_EQ(StartStagePlay(c.strPath.c_str(), c.bNewest, &StageSnapshot, &HeroDef), 1);
        EXPECT_EQ(Stage.m_strFileName, c.szFile);
        // The name offered for the replay is made from the stage's file name alone.
        Replay.Reset();
        Replay.RecordFrame(1, 1);
        platform::test_input::SetKey(0x70, true);
        EXPECT_EQ(PollReplayKeys(), 1);
        platform::test_input::SetKey(0x70, false);
        EXPECT_EQ(m_strOffered, szWant);
    }

    // Outside the game folder the relative name climbs out of it, and the
    // load refuses it with the box that names it.
    tw_test::TakeBoxes();
    const std::string strOutside = m_folder.Path() + "/../elsewhere/Castle.stg4_834";
    EXPECT_EQ(StartStagePlay(strOutside.c_str(), 0, &StageSnapshot, &HeroDef), 0);
    EXPECT_EQ(Stage.m_strFileName, "..\\elsewhere\\Castle.stg4_834");
    const std::vector<tw_test::tBox> vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_NE(vBoxes[0].strText.find("..\\elsewhere\\Castle.stg4_834"), std::string::npos);
    platform::SetLocalTimeOverride(nullptr);
}

TEST_F(cReplayKeysTest, NothingRecordedGivesTheRefusalSoundOnceASecond)
{
    for (int i = 0; i < 60; ++i) PollReplayKeys(); // a cool-down left from before runs out
    platform::test_input::SetKey(0x70, true);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(PollReplayKeys(), 0);
    EXPECT_EQ(m_vSounds, std::vector<int32_t>{3});
    EXPECT_EQ(PollReplayKeys(), 0); // the 61st frame
    EXPECT_EQ(m_vSounds, (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(m_vRequests.empty());

    // While a replay plays, and in a project without replays, F1 does nothing.
    Replay.RecordFrame(1, 1);
    m_vSounds.clear();
    SceneManager.m_nTitleChoice = 4;
    EXPECT_EQ(PollReplayKeys(), 0);
    SceneManager.m_nTitleChoice = 3;
    SystemData.m_ReplayOn = 0;
    EXPECT_EQ(PollReplayKeys(), 0);
    EXPECT_TRUE(m_vSounds.empty());
    EXPECT_TRUE(m_vRequests.empty());
}

// ---------------------------------------------------------------------------
// Recording and playback in the play state

namespace {

// The keys of a scripted play: walk right, jump, walk back, with buttons.
void ScriptedInput(int32_t nFrame, cInputState& in)
{
    in.m_wDir = 0;
    in.m_wButton = 0;
    if (nFrame >= 10 && nFrame < 70) in.m_wDir = kDirRight;
    if (nFrame >= 30 && nFrame < 36) in.m_wButton = 1;
    if (nFrame >= 90 && nFrame < 120) in.m_wDir = kDirLeft | kDirUp;
    if (nFrame >= 100 && nFrame < 104) in.m_wButton = 2;
}

uint64_t Hash(const cPlayScene& scene)
{
    cStateHash hash;
    scene.HashState(hash);
    return hash.Value();
}

} // namespace

TEST_F(cReplayTest, ARecordedPlaySavedAndLoadedPlaysBackFrameForFrame)
{
    constexpr int32_t kFrames = 150;
    MakeStage(20, 15);
    for (int32_t c = 0; c < 20; ++c) PlaceBlock(c, 3); // the floor under the hero
    // The hero walks right while right is held (key slot 2) and left while left is (slot 1).
    MakeWalker(Stage.m_vChara.At(0));
    HeroDef = Stage.m_vChara.At(0);
    StageSnapshot = Stage;
    StageSnapshot.m_vBlock.clear();
    StageSnapshot.m_vChara.clear();
    Stage.m_strFileName = "data\\stg4\\run.stg4_834";

    // The recorded play.
    cCountingScene& rec = Start();
    rec.m_nState = cPlayScene::STATE_PLAY;
    EXPECT_EQ(rec.m_World.m_nPlaybackVersion, 0);
    const double dStartX = rec.m_World.PlayerHero()->m_dX;
    std::vector<uint64_t> vTrace;
    for (int32_t f = 0; f < kFrames; ++f) {
        ScriptedInput(f, vController.At(0));
        rec.StatePlay();
        vTrace.push_back(Hash(rec));
    }
    EXPECT_NE(rec.m_World.PlayerHero()->m_dX, dStartX); // the keys moved the hero
    const int32_t nSeed = Replay.m_nSeed;
    EXPECT_EQ(static_cast<uint32_t>(nSeed), rec.m_World.m_nSeed);
    ASSERT_EQ(Replay.SaveReplayFile("user_data\\rpl4\\run.rpl4_834", Stage, StageSnapshot, SaveDataPlayStart), 1);
    m_pScene.reset();

    // Played back as the title's replay choice plays it: the keys held now do not count.
    SceneManager.m_nTitleChoice = 4;
    SceneManager.m_nGameMode = 3;
    Replay.Reset();
    Stage = cStage();
    StageSnapshot = cStage();
    ASSERT_EQ(Replay.LoadReplayFile("user_data\\rpl4\\run.rpl4_834", Stage, StageSnapshot, SaveData), 1);
    EXPECT_EQ(Replay.m_nSeed, nSeed);
    cCountingScene& play = Start();
    // Rules that changed over the versions read the version that recorded the replay.
    EXPECT_EQ(play.m_World.m_nPlaybackVersion, 834);
    auto PlayBack = [&](const char* szWhich) {
        SCOPED_TRACE(szWhich);
        play.m_nState = cPlayScene::STATE_PLAY;
        int32_t nFirstDiff = -1;
        for (int32_t f = 0; f < kFrames; ++f) {
            vController.At(0).m_wDir = kDirLeft;
            vController.At(0).m_wButton = 0xFF;
            play.StatePlay();
            if (nFirstDiff < 0 && Hash(play) != vTrace[static_cast<size_t>(f)]) nFirstDiff = f;
        }
        EXPECT_EQ(nFirstDiff, -1) << "first frame that differs";
        EXPECT_EQ(play.m_nState, cPlayScene::STATE_PLAY);
        // The streams are used up: the next frame starts the replay again from the ready state.
        play.StatePlay();
        EXPECT_EQ(play.m_nState, cPlayScene::STATE_READY);
        EXPECT_EQ(play.m_nOutcome, OUTCOME_REPLAY);
    };
    PlayBack("the first playback");
    // The restart read the file again (into the running stage) and rewound the streams.
    EXPECT_EQ(Stage.m_strFileName, "user_data\\rpl4\\run.rpl4_834");
    EXPECT_EQ(Replay.m_nDirIndex, 0);
    PlayBack("the same replay again");
}
