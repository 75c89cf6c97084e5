#include "base/Log.h"

#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/sysinfo.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

const std::string kErrorCaption = "\x83\x47\x83\x89\x81\x5B"; // エラー

size_t CountCloses()
{
    size_t n = 0;
    for (const auto& m : platform::TakeRecordedMessages())
        if (m.nMsg == platform::WM_CLOSE) ++n;
    return n;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) v.push_back(line);
    return v;
}

TEST(ReportLog, LinesAreAppendedInUtf8AndTheLogStartsEmpty)
{
    tw_test::cTempGameFolder game;
    game.WriteFile("Report_Game.txt", "left from the last run\n");
    ASSERT_EQ(OpenReportLog("Report_Game.txt"), 1); // a game path is made absolute
    EXPECT_EQ(GetReportLogPath(), game.Path() + "/Report_Game.txt");
    EXPECT_EQ(game.ReportText(), "");

    EXPECT_EQ(LogReport("App : ver %s", "834"), 1);
    EXPECT_EQ(LogReport("%s", "\x95\x5C\x8E\xA6"), 1); // 表示
    EXPECT_EQ(game.ReportText(), "App : ver 834\n\xE8\xA1\xA8\xE7\xA4\xBA\n");

    // A full path inside the game folder names the same log.
    std::string full;
    ASSERT_TRUE(platform::GetGameFolderWinPath(full));
    ASSERT_EQ(OpenReportLog((full + "\\Report_Game.txt").c_str()), 1);
    EXPECT_EQ(GetReportLogPath(), game.Path() + "/Report_Game.txt");
}

TEST(ReportLog, BothAndErrorWriteTheirTextPlainAndCutAt1023)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    tw_test::TakeBoxes();

    const char* szName = "100%s%d%n.bmp"; // a file name with printf specifiers in it
    EXPECT_EQ(LogBoth("file %s", szName), 1);
    EXPECT_EQ(LogError("bad %s", szName), 1);
    EXPECT_EQ(game.ReportText(), "file 100%s%d%n.bmp\nbad 100%s%d%n.bmp\n");
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "bad 100%s%d%n.bmp");
    EXPECT_EQ(boxes[0].strCaption, kErrorCaption);
    EXPECT_EQ(boxes[0].nType, 0u); // MB_OK

    game.OpenReport();
    std::string longText(3000, 'z');
    LogBoth("%s", longText.c_str());
    LogError("%s", longText.c_str());
    ErrorBoxF("%s", longText.c_str());
    LogReport("%s", std::string(9000, 'y').c_str()); // a report line has no limit
    auto lines = Lines(game.ReportText());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(1023, 'z'));
    EXPECT_EQ(lines[1], std::string(1023, 'z'));
    EXPECT_EQ(lines[2].size(), 9000u);
    EXPECT_EQ(lines[2].find_first_not_of('y'), std::string::npos);
    boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].strText, std::string(1023, 'z'));
    EXPECT_EQ(boxes[1].strText, std::string(1023, 'z'));

    // The cut counts bytes: a two-byte character across it keeps its first byte.
    std::string kana;
    for (int i = 0; i < 600; ++i) kana += "\x82\xA0"; // あ
    ErrorBoxF("%s", kana.c_str());
    boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText.size(), 1023u);
    EXPECT_TRUE(boxes[0].strText == kana.substr(0, 1023));
}

TEST(ReportLog, ALogThatCannotBeOpenedIsNeverACrash)
{
    tw_test::cTempGameFolder game;
    const char* badPaths[] = {"no_such_folder\\Report_Game.txt", "..\\Report_Game.txt", "/proc/no/such/log", ""};
    for (const char* p : badPaths) EXPECT_EQ(OpenReportLog(p), 0) << p;

    game.OpenReport();
    EXPECT_EQ(LogReport("one"), 1);
    // Removed, then a folder in its place: lines are dropped, nothing else happens.
    std::filesystem::remove(game.Path() + "/Report_Game.txt");
    EXPECT_EQ(LogReport("two"), 0);
    std::filesystem::create_directory(game.Path() + "/Report_Game.txt");
    EXPECT_EQ(LogReport("three"), 0);
    EXPECT_EQ(LogBoth("four %d", 4), 0);
    EXPECT_EQ(WriteSystemReport(), 0);
}

TEST(ReportLog, SystemReportLinesInOrder)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    ASSERT_EQ(WriteSystemReport(), 1);
    auto lines = Lines(game.ReportText());
    const char* prefixes[] = {"OS : ", "CPU : ", "Mem Total : ", "Mem Free : ", "Vir Total : ", "Vir Free : ", "HD Free : "};
    ASSERT_EQ(lines.size(), std::size(prefixes)) << game.ReportText();
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << lines[i];
    EXPECT_GT(lines[0].size(), std::strlen("OS : ")); // uname always names the system
    EXPECT_EQ(lines.back().substr(lines.back().size() - 2), "MB");

    // The free space is capped at 2,147,483,647 bytes, which the line shows as 2048.
    int64_t nFree = GetDiskFree(nullptr);
    EXPECT_GE(nFree, 0);
    EXPECT_LE(nFree, 2147483647);
    if (platform::GetDiskFreeBytes(game.Path()) > 2147483647ull) {
        EXPECT_EQ(nFree, 2147483647);
        EXPECT_EQ(lines.back(), "HD Free : 2048MB");
    }
    EXPECT_EQ(GetDiskFree("..\\elsewhere"), 0);
}

TEST(DebugLog, OffByDefaultYetFatalStillCloses)
{
    tw_test::cTempGameFolder game;
    platform::TakeRecordedMessages();
    tw_test::TakeBoxes();
    ASSERT_FALSE(IsDebugLogOn());
    LogDebug("x");
    LogDebugF("%d", 1);
    EXPECT_EQ(DebugBoxF("%s", "never shown"), 0);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    LogFatal("scene threw %s", "oops");
    EXPECT_EQ(CountCloses(), 1u);
    EXPECT_FALSE(game.Exists("EC_Game.txt"));

    OutOfMemoryBox();
    auto boxes = tw_test::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // メモリが不足しています！
    EXPECT_EQ(boxes[0].strText, "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49");
    EXPECT_EQ(boxes[0].strCaption, kErrorCaption);
    EXPECT_EQ(CountCloses(), 1u);
}

TEST(DebugLog, FirstWriteEmptiesTheFileLaterWritesAppend)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    game.WriteFile("EC_Game.txt", "old\n");
    SetDebugLog(1, "EC_Game.txt");
    LogDebug("first");
    LogDebugF("%s %d", "second", 2);
    LogBoth("both %s", "%d");
    EXPECT_EQ(game.ReadFile("EC_Game.txt"), "first\nsecond 2\nboth %d\n");
    EXPECT_EQ(game.ReportText(), "both %d\n");
    SetDebugLog(0, "EC_Game.txt");
    LogDebug("off again");
    EXPECT_EQ(game.ReadFile("EC_Game.txt"), "first\nsecond 2\nboth %d\n");
}

TEST(OsVersion, ActsAsAModernWindows)
{
    std::string text;
    int nMajor = 0, nMinor = 0;
    GetOsName(&text, &nMajor, &nMinor);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(IsWindowsVersionAtLeast(6, 0));
    EXPECT_TRUE(IsWindowsVersionAtLeast(nMajor, nMinor));
    EXPECT_FALSE(IsWindowsVersionAtLeast(nMajor, nMinor + 1));
    EXPECT_FALSE(IsWindowsVersionAtLeast(nMajor + 1, 0));
}

} // namespace
