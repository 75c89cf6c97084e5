// Player files cut short, met the way a player meets them, through the
// headless runner over the demo game: a story slot that lost its last bytes
// is still listed, a new story refuses it and leaves its bytes alone, and it
// can be continued and played; a ranking file cut inside its last genre keeps
// its four whole genres through a registration, its old bytes kept beside it.
// A stage file that cannot be read names itself in every box and in the
// report log, in the story and on the command line; a stage or replay chosen
// at the title that cannot be loaded closes the player, a replay that cannot
// be saved leaves the play going on.
#include "FrontEndRun.h"

#include "../project/PlayerBytes.h"
#include "project/RankFile.h"

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace front_test;

namespace {

class cDamagedFilesTest : public cFrontEndTest {
protected:
    static constexpr const char* kSlot = "user_data/story/Story01.dat";

    static constexpr const char* kMeadow = "data/stg4/Meadow.stg4_834";

    // The runner with its boxes (standard error) kept in m_strBoxes, as UTF-8.
    std::string RunSeeingBoxes(const std::string& strKeys, int nFrames, const std::string& strExtra = "",
                               int* pStatus = nullptr)
    {
        m_folder.WriteFile("keys.txt", strKeys);
        const std::string strErr = m_folder.Path() + "/err.txt";
        const std::string strOut = CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " --keys " +
                                                     m_folder.Path() + "/keys.txt --frames " + std::to_string(nFrames) +
                                                     " " + strExtra + " 2>" + strErr,
                                                 pStatus);
        m_strBoxes = m_folder.ReadFile("err.txt");
        return strOut;
    }
    // The boxes shown, each "caption: text" on one line.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> v;
        const std::string strMark = "tarnwick-run: box ";
        for (size_t n = m_strBoxes.find(strMark); n != std::string::npos; n = m_strBoxes.find(strMark, n + 1)) {
            size_t nEnd = m_strBoxes.find("\ntarnwick-run: ", n + 1);
            v.push_back(m_strBoxes.substr(n + strMark.size(), nEnd == std::string::npos ? std::string::npos
                                                                                        : nEnd - n - strMark.size()));
        }
        return v;
    }
    // Green Meadow's stage file as the case wants it: cut to 5,000 bytes, gone, or a named pipe.
    void BreakMeadow(const std::string& strHow)
    {
        const std::string strHost = m_folder.Path() + "/" + kMeadow;
        if (strHow == "cut") m_folder.WriteFile(kMeadow, m_folder.ReadFile(kMeadow).substr(0, 5000));
        if (strHow != "cut") std::remove(strHost.c_str());
        if (strHow == "pipe") {
            ASSERT_EQ(::mkfifo(strHost.c_str(), 0644), 0);
        }
    }

    // The demo made again over the last case's, without its player files.
    void MakeAfresh()
    {
        std::filesystem::remove_all(m_folder.Path() + "/user_data");
        SetUp();
    }

    std::string m_strBoxes;

    // The story of slot 1 with its last 8 bytes gone (two common variables); its bytes.
    std::string CutTheSlot()
    {
        SaveStoryOnMeadow();
        const std::string strWhole = m_folder.ReadFile(kSlot);
        const std::string strCut = strWhole.substr(0, strWhole.size() - 8);
        m_folder.WriteFile(kSlot, strCut);
        return strCut;
    }
};

// Button 1 on slot 1 of the new-story list: refused, the title stays on the list.
TEST_F(cDamagedFilesTest, ANewStoryRefusesASlotCutShortAndLeavesItsBytes)
{
    const std::string strCut = CutTheSlot();
    const std::string strOut = Run("15 Z\n20 Z\n", 40);
    EXPECT_EQ(JsonField(strOut, "scene"), "0") << strOut;
    EXPECT_EQ(JsonField(strOut, "front_state"), "2"); // still the new story's slot list
    EXPECT_EQ(JsonField(strOut, "slot"), "-1");
    EXPECT_EQ(m_folder.ReadFile(kSlot), strCut);
    EXPECT_FALSE(m_folder.Exists("user_data/story/Story01.dat.damaged"));
}

// Continue lists the slot and plays it: the map with the first stage cleared,
// the stage started; back on the map the auto-save writes the slot, its old
// bytes kept once as Story01.dat.damaged.
TEST_F(cDamagedFilesTest, ASlotCutShortIsContinuedAndPlayed)
{
    const std::string strCut = CutTheSlot();
    const std::string strKeys = "12 DOWN\n15 Z\n" // continue: the slot list
                                "20 Z\n"          // slot 1
                                "45 Z\n50 UP\n54 Z\n"; // the stage's menu, its first choice
    const std::string strPlay = Run(strKeys, 160);
    EXPECT_EQ(JsonField(strPlay, "scene"), "4") << strPlay;
    EXPECT_EQ(JsonField(strPlay, "title_choice"), "1");
    EXPECT_EQ(JsonField(strPlay, "slot"), "0");
    EXPECT_EQ(JsonField(strPlay, "cleared"), "[1]");
    EXPECT_EQ(m_folder.ReadFile(kSlot), strCut); // playing writes nothing

    // Paused on the first play frame, "to the map": the auto-save.
    const std::string strMap = Run(strKeys + "155 SPACE\n158 DOWN\n161 DOWN\n164 Z\n", 230);
    EXPECT_EQ(JsonField(strMap, "scene"), "1") << strMap;
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Story01.dat.damaged"), strCut);
    cSaveData saved;
    bool bWhole = false;
    ASSERT_EQ(saved.LoadFile("user_data\\story\\Story01.dat", &bWhole), 1);
    EXPECT_TRUE(bWhole);
    // The count the cut file held, the two variables it lacked 0.
    ASSERT_EQ(saved.m_vCommonVar.size(), 1001u);
    EXPECT_EQ(saved.m_vCommonVar[1000], 0);
    EXPECT_NE(m_folder.ReportText().find("Story01.dat.damaged"), std::string::npos);
}

// The texts of the stage loader's boxes and of the map's, as the report log
// and the runner's standard error have them (UTF-8), around the file's name.
const std::string kStageFile = "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB ";                 // ステージファイル
const std::string kDamaged = " \xE3\x81\x8C\xE7\xA0\xB4\xE6\x90\x8D\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xEF\xBC\x81";                     // が破損しています！
const std::string kLoadFailed = " \xE3\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xEF\xBC\x81";               // の読み込みに失敗しました！
const std::string kUnreadable = " \xE3\x81\x8C\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xEF\xBC\x81";               // が読み込めません！

// A new story walks onto "Green Meadow", whose stage file cannot be read:
// every box names the file that failed (its numbered version, where there
// is one) and its text is in the report log. A file cut short is damaged:
// its box closes the player, as the loader's check does; a missing file or a
// named pipe leaves the map with the stage not loaded.
TEST_F(cDamagedFilesTest, AStageThatCannotBeReadInTheStoryNamesItsFileInEveryBox)
{
    const std::string strNumbered = "data\\stg4\\Meadow.stg4_834";
    const struct {
        const char* szHow;
        std::vector<std::string> vBoxes; // in order
        const char* szEnd;
    } kCases[] = {
        {"cut", {kStageFile + strNumbered + kDamaged, kStageFile + strNumbered + kUnreadable}, "\"close\""},
        {"missing", {kStageFile + "data\\stg4\\Meadow.stg4" + kUnreadable}, "\"frames\""},
        {"pipe", {kStageFile + strNumbered + kLoadFailed, kStageFile + strNumbered + kUnreadable}, "\"frames\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szHow);
        MakeAfresh();
        BreakMeadow(c.szHow);
        const std::string strOut = RunSeeingBoxes("15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n", 90);
        EXPECT_EQ(JsonField(strOut, "end"), c.szEnd) << strOut;
        EXPECT_EQ(JsonField(strOut, "scene"), "1");
        const std::vector<std::string> vBoxes = Boxes();
        ASSERT_EQ(vBoxes.size(), c.vBoxes.size()) << m_strBoxes;
        const std::string strReport = m_folder.ReportText();
        for (size_t i = 0; i < vBoxes.size(); ++i) {
            EXPECT_NE(vBoxes[i].find(c.vBoxes[i]), std::string::npos) << vBoxes[i];
            EXPECT_EQ(tw_test::CountOccurrences(strReport, c.vBoxes[i] + "\n"), 1u) << strReport;
        }
    }
}

// The same files named on the command line: a missing one is only a report
// line; one that cannot be read fails the start with its box, whose text is
// in the report log too.
TEST_F(cDamagedFilesTest, AStageThatCannotBeReadOnTheCommandLineIsNamedInTheReport)
{
    const std::string strNumbered = "data\\stg4\\Meadow.stg4_834";
    const struct {
        const char* szHow;
        std::string strLine;
        size_t nBoxes;
    } kCases[] = {
        {"cut", kStageFile + strNumbered + kDamaged, 1},
        // 「data\stg4\Meadow.stg4」の読み込みに失敗しました！ (no numbered version to name)
        {"missing", "\xE3\x80\x8C" "data\\stg4\\Meadow.stg4\xE3\x80\x8D" + kLoadFailed.substr(1), 0},
        {"pipe", kStageFile + strNumbered + kLoadFailed, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szHow);
        MakeAfresh();
        BreakMeadow(c.szHow);
        const std::string strOut = RunSeeingBoxes("", 10, "--stage data\\\\stg4\\\\Meadow.stg4");
        EXPECT_EQ(JsonField(strOut, "scene"), "0") << strOut; // no stage is played
        EXPECT_EQ(Boxes().size(), c.nBoxes) << m_strBoxes;
        EXPECT_EQ(tw_test::CountOccurrences(m_folder.ReportText(), c.strLine + "\n"), 1u) << m_folder.ReportText();
    }
}

// A file chosen in a dialog that cannot be loaded or saved: its box and the
// report line. A stage or a replay chosen at the title closes the player
// there (the request granted: the title goes on to its fade-out as the close
// comes), whether or not the loader asked for the close itself (a stage cut
// short, where it does; a stage file gone or a replay cut short, where it
// does not). A replay that cannot be saved leaves the play under way going
// on exactly as after a cancel (the same outcome to the last field).
TEST_F(cDamagedFilesTest, AFileChosenAtTheTitleThatCannotBeLoadedClosesThePlayerAReplayNotSavedLeavesThePlay)
{
    const std::string kFreeStage = "12 DOWN\n14 DOWN\n16 DOWN\n18 Z\n";
    const struct {
        const char* szHow;
        std::string strKeys;
        int nFrames;
        std::string strAnswer; // the dialog's answer; without it the dialog is cancelled
        std::string strBase;   // the run's other options
        std::string strBox;
        const char* szScene;
        bool bCloses;
    } kCases[] = {
        {"a stage cut short", kFreeStage, 40, "--choose data\\\\stg4\\\\Meadow.stg4_834", "",
         kStageFile + "data\\stg4\\Meadow.stg4_834" + kDamaged, "0", true},
        {"a stage file gone", kFreeStage, 40, "--choose data\\\\stg4\\\\Meadow.stg4_834", "",
         kStageFile + "data\\stg4\\Meadow.stg4_834" + kLoadFailed, "0", true},
        {"a replay cut short", "12 DOWN\n14 DOWN\n16 DOWN\n18 DOWN\n20 Z\n", 40,
         "--choose user_data\\\\rpl4\\\\bad.rpl4_834", "", "user_data\\rpl4\\bad.rpl4_834" + kLoadFailed, "0", true},
        // The replay folder is a file: nothing can be saved in it.
        {"a replay that cannot be written", "100 F1\n", 160, "--save-as user_data\\\\rpl4\\\\x.rpl4_834",
         "--stage data\\\\stg4\\\\Meadow.stg4", "user_data\\rpl4\\x.rpl4_834 \xE3\x82\x92\xE4\xBF\x9D\xE5\xAD\x98\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x81\xA7\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82", "4", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szHow);
        MakeAfresh();
        if (c.strBase.empty()) {
            BreakMeadow(std::string(c.szHow) == "a stage file gone" ? "missing" : "cut");
            m_folder.WriteFile("user_data/rpl4/bad.rpl4_834", std::string("\x42\x03\x00\x00", 4) + "cut short");
        } else {
            std::filesystem::remove_all(m_folder.Path() + "/user_data/rpl4");
            m_folder.WriteFile("user_data/rpl4", "a file, not a folder");
        }
        const std::string strCancelled = RunSeeingBoxes(c.strKeys, c.nFrames, c.strBase);
        EXPECT_TRUE(Boxes().empty()) << m_strBoxes;
        const std::string strOut = RunSeeingBoxes(c.strKeys, c.nFrames, c.strBase + " " + c.strAnswer);
        EXPECT_EQ(JsonField(strOut, "scene"), c.szScene) << strOut;
        if (c.bCloses) {
            EXPECT_EQ(JsonField(strOut, "end"), "\"close\"") << strOut;
            EXPECT_EQ(JsonField(strOut, "front_state"), "4") << strOut; // the title's fade-out: granted
        } else {
            EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
            EXPECT_EQ(strOut, strCancelled);
        }
        const std::vector<std::string> vBoxes = Boxes();
        ASSERT_EQ(vBoxes.size(), 1u) << m_strBoxes;
        EXPECT_NE(vBoxes[0].find(c.strBox), std::string::npos) << vBoxes[0];
        const std::string strReport = m_folder.ReportText();
        EXPECT_NE(strReport.find(c.strBox), std::string::npos) << strReport;
        EXPECT_EQ(strReport.find(": the player goes on") != std::string::npos, !c.bCloses) << strReport;
    }
}

// The first stage's clear route from a new story in slot 1 (the route of the
// demo's story test: the stage's script 75 frames later than alone), then F3
// on the result screen: the ranking registered under the runner's name.
std::string StoryClearAndRegister()
{
    std::string s = "15 Z\n20 Z\n50 RIGHT\n52 RIGHT\n54 RIGHT\n56 RIGHT\n60 UP\n64 Z\n";
    const struct {
        int nFrom, nTo;
        const char* szKeys;
    } kRoute[] = {{95, 1100, "RIGHT"}, {150, 150, "Z"},     {330, 350, "Z"},
                  {522, 542, "Z"},     {705, 705, "SPACE"}, {712, 712, "X"}};
    for (const auto& l : kRoute)
        s += std::to_string(l.nFrom + 75) + "-" + std::to_string(l.nTo + 75) + " " + l.szKeys + "\n";
    for (int f = 180; f <= 1000; f += 20) s += std::to_string(f + 75) + " X\n";
    return s + "1120 F3\n1160 Z\n";
}

// The stage's ranking, cut inside its last genre (entry 19 of genre 4 ends
// inside its numbers): a registration keeps the five results of each genre,
// the four whole genres and the last one as far as it went, and the old bytes
// are kept beside the file before it is written.
TEST_F(cDamagedFilesTest, ARankingCutInsideItsLastGenreKeepsItsGenresThroughARegistration)
{
    std::vector<player_bytes::tRankList> vOld(5);
    const int32_t kHigher[5] = {1, 1, 0, 1, 1};
    for (int32_t g = 0; g < 5; ++g) {
        vOld[g].bHigherBetter = kHigher[g];
        // Five results no play of the stage beats (time: 1 hundredth).
        for (int32_t i = 0; i < 5; ++i)
            vOld[g].vEntries[i] = {1, kHigher[g] ? 2000000000 - i : 1 + i, "g" + std::to_string(g) + "e" + std::to_string(i)};
    }
    const std::string strWhole = player_bytes::RankFile(834, vOld);
    const std::string strCut = strWhole.substr(0, strWhole.size() - 10);
    const char* const kRanking = "user_data/story/Meadow.rkg";
    m_folder.WriteFile(kRanking, strCut);

    const std::string strOut = Run(StoryClearAndRegister(), 1170, "--name TWK");
    EXPECT_EQ(JsonField(strOut, "outcome"), "\"clear\"") << strOut;
    EXPECT_EQ(m_folder.ReadFile("user_data/story/Meadow.rkg.damaged"), strCut);

    cRankFile rank;
    const std::string strNew = m_folder.ReadFile(kRanking);
    cDataFile* pFile = OpenDataFileReadMemory(strNew.data(), strNew.size(), "Meadow.rkg");
    ASSERT_NE(pFile, nullptr);
    const int bWhole = rank.Load(pFile);
    EXPECT_EQ(CloseDataFile(pFile) && bWhole, 1);
    ASSERT_EQ(rank.m_vLists.size(), 5u);
    int nRegistered = 0;
    for (int32_t g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        const cRankList& list = rank.m_vLists[static_cast<size_t>(g)];
        ASSERT_EQ(list.m_vEntries.size(), 20u);
        EXPECT_EQ(list.m_bHigherBetter, kHigher[g]);
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(list.m_vEntries[static_cast<size_t>(i)].m_strName, vOld[g].vEntries[i].strName);
            EXPECT_EQ(list.m_vEntries[static_cast<size_t>(i)].m_nValue, vOld[g].vEntries[i].nValue);
        }
        if (list.m_vEntries[5].m_bUsed) {
            EXPECT_EQ(list.m_vEntries[5].m_strName, "TWK");
            ++nRegistered;
        }
    }
    EXPECT_GE(nRegistered, 1);
}

} // namespace
