#include "platform/fs.h"

#include "support/TestEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kHyouSjis = "\x95\x5C";     // 表, trail byte 0x5C
const std::string kHyouUtf8 = "\xE8\xA1\xA8";

TEST(Resolver, Table)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    game.WriteFile("Data/Stage.DAT", "s");
    game.WriteFile("bmp/" + kHyouUtf8 + ".bmp", "b");
    game.WriteFile(kHyouUtf8 + "/x.txt", "x");
    game.WriteFile("raw/\x82\xA0.txt", "r"); // a host name in raw Shift-JIS bytes (あ)
    std::string full;
    ASSERT_TRUE(platform::GetGameFolderWinPath(full));
    const std::string& g = game.Path();

    const struct {
        std::string path;
        bool bOk;
        std::string host; // relative to the game folder
    } cases[] = {
        {"data\\stage.dat", true, "Data/Stage.DAT"},
        {"DATA/STAGE.dat", true, "Data/Stage.DAT"},
        {"Data\\Stage.DAT", true, "Data/Stage.DAT"},
        {"bmp\\" + kHyouSjis + ".BMP", true, "bmp/" + kHyouUtf8 + ".bmp"},
        {kHyouSjis + "\\X.TXT", true, kHyouUtf8 + "/x.txt"}, // the 0x5C trail byte splits nothing
        {"raw\\\x82\xA0.TXT", true, "raw/\x82\xA0.txt"},
        {".\\data\\..\\DATA\\stage.dat", true, "Data/Stage.DAT"},
        {"data\\new.dat", true, "Data/new.dat"}, // not there yet: the rest as given
        {"", true, ""},
        {full + "\\data\\stage.dat", true, "Data/Stage.DAT"}, // a full path inside the game folder
        {"\x82\\..\\x", true, "\xEF\xBF\xBD../x"}, // lead byte + 0x5C is one (invalid) character
        {"\x82\\..\\..\\x", true, "x"},
        {"\x82\\..\\..\\..\\x", false, ""},
        {"..\\x", false, ""},
        {"data\\..\\..\\x", false, ""},
        {"data\\..\\..\\" + fs::path(g).filename().string() + "\\data\\stage.dat", false, ""},
        {full + "\\..\\x", false, ""},
        {"\\etc\\passwd", false, ""},
        {"/etc/passwd", false, ""},
        {"C:\\x.dat", false, ""},
        {"c:x.dat", false, ""},
        {"\\\\server\\share\\x", false, ""},
        {"data\\stage.dat:stream", false, ""},
        {std::string("data\0x", 6), false, ""},
        {std::string(5000, 'a'), false, ""},
    };
    for (const auto& c : cases) {
        std::string host;
        EXPECT_EQ(platform::ResolvePath(c.path, host), c.bOk) << c.path;
        EXPECT_EQ(platform::IsSafeRelativePath(c.path), c.bOk) << c.path;
        if (c.bOk) EXPECT_EQ(host, c.host.empty() ? g : g + "/" + c.host) << c.path;
        else EXPECT_FALSE(platform::OpenFile(c.path, "rb")) << c.path;
    }
    // Each refusal names the path in the report log (its start, for a huge one).
    std::string report = game.ReportText();
    EXPECT_NE(report.find("refused path \"..\\x\""), std::string::npos) << report;
    EXPECT_NE(report.find("refused path \"/etc/passwd\""), std::string::npos);
    EXPECT_NE(report.find("\"" + std::string(259, 'a') + "...\""), std::string::npos);
}

TEST(Resolver, NamesThatDifferOnlyInCase)
{
    tw_test::cTempGameFolder game;
    game.WriteFile("Same.txt", "upper");
    game.WriteFile("same.txt", "lower");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile("same.txt", bytes, 100)); // the exact name wins
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lower");
    ASSERT_TRUE(platform::ReadWholeFile("Same.txt", bytes, 100));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "upper");
    ASSERT_TRUE(platform::ReadWholeFile("SAME.TXT", bytes, 100)); // else the first in byte order
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "upper");
    EXPECT_FALSE(platform::ReadWholeFile("SAME.TXT", bytes, 4)); // larger than the bound
}

TEST(Resolver, ListingCacheSeesNewFiles)
{
    tw_test::cTempGameFolder game;
    game.WriteFile("stage/a.dat", "a");
    EXPECT_TRUE(platform::FileExists("STAGE\\A.DAT"));
    EXPECT_FALSE(platform::FileExists("STAGE\\B.DAT")); // the listing is cached now
    // Made behind the resolver's back within the same moment, then through it.
    game.WriteFile("stage/b.dat", "b");
    EXPECT_TRUE(platform::FileExists("STAGE\\B.DAT"));
    ASSERT_TRUE(platform::AtomicWriteFile("Stage\\C.dat", "c", 1));
    EXPECT_TRUE(platform::FileExists("stage\\c.DAT"));
    EXPECT_TRUE(game.Exists("stage/C.dat"));
    ASSERT_TRUE(platform::RemoveFile("STAGE\\c.dat"));
    EXPECT_FALSE(platform::FileExists("stage\\c.dat"));

    std::vector<std::string> names;
    game.WriteFile("stage/" + kHyouUtf8 + ".dat", "h");
    game.WriteFile("stage/\x82\xA0.dat", "raw");
    ASSERT_TRUE(platform::CreateDirectory("stage\\sub"));
    ASSERT_TRUE(platform::ListDirectory("STAGE", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "b.dat", "\x82\xA0.dat", kHyouSjis + ".dat"}));
    ASSERT_TRUE(platform::ListDirectory("stage", names, false));
    EXPECT_EQ(names.size(), 5u);
    EXPECT_FALSE(platform::ListDirectory("..", names));
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll)
{
    tw_test::cTempGameFolder game;
    game.WriteFile("user_data/save.dat", "old");
    ASSERT_TRUE(platform::AtomicWriteFile("USER_DATA\\save.dat", "new!", 4));
    EXPECT_EQ(game.ReadFile("user_data/save.dat"), "new!");

    platform::SetAtomicCommitFailHook([] { return true; });
    EXPECT_FALSE(platform::AtomicWriteFile("user_data\\save.dat", "broken", 6));
    platform::SetAtomicCommitFailHook(nullptr);
    EXPECT_EQ(game.ReadFile("user_data/save.dat"), "new!");

    {
        platform::cAtomicFile file;
        FILE* fp = file.Open("user_data\\save.dat");
        ASSERT_TRUE(fp);
        std::fputs("half", fp);
    } // never committed
    EXPECT_EQ(game.ReadFile("user_data/save.dat"), "new!");

    EXPECT_FALSE(platform::AtomicWriteFile("..\\escape.dat", "x", 1));
    EXPECT_FALSE(platform::AtomicWriteFile("no_folder\\x.dat", "x", 1));
    // No temporary file is left behind by any of it.
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(game.Path() + "/user_data")) n += e.is_regular_file();
    EXPECT_EQ(n, 1u);
    EXPECT_FALSE(fs::exists(fs::path(game.Path()).parent_path() / "escape.dat"));
}

// A file made read-only (its owner may not write it) is refused as a write in
// place would be, for root too: it keeps its bytes and its mode, the save fails
// with the system's reason and the report line. A file its owner may write is
// replaced whatever the other bits say; a link to a read-only file is replaced
// as a link is, the file it led to untouched.
TEST(AtomicFile, AFileMadeReadOnlyIsNotReplaced)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    const struct {
        const char* szName;
        mode_t nMode;
        bool bReplaced;
    } cases[] = {
        {"a.dat", 0444, false},
        {"b.dat", 0400, false},
        {"c.dat", 0464, false}, // the owner's bit taken from a file its group may write
        {"d.dat", 0644, true},
        {"e.dat", 0200, true},
    };
    for (const auto& c : cases) {
        const std::string host = game.Path() + "/user_data/" + c.szName;
        game.WriteFile(std::string("user_data/") + c.szName, "old");
        ASSERT_EQ(::chmod(host.c_str(), c.nMode), 0);
        EXPECT_EQ(platform::AtomicWriteFile(std::string("USER_DATA\\") + c.szName, "new!", 4), c.bReplaced) << c.szName;
        EXPECT_EQ(platform::LastWriteError(), c.bReplaced ? "" : std::strerror(EACCES)) << c.szName;
        EXPECT_EQ(game.ReadFile(std::string("user_data/") + c.szName), c.bReplaced ? "new!" : "old") << c.szName;
        struct stat st;
        ASSERT_EQ(::stat(host.c_str(), &st), 0);
        if (!c.bReplaced) {
            EXPECT_EQ(st.st_mode & 07777, c.nMode) << c.szName;
        }
        const bool bReported = game.ReportText().find("could not write \"" + host + "\"") != std::string::npos;
        EXPECT_EQ(bReported, !c.bReplaced) << c.szName;
    }
    ASSERT_EQ(::symlink("a.dat", (game.Path() + "/user_data/link.dat").c_str()), 0);
    EXPECT_TRUE(platform::AtomicWriteFile("user_data\\link.dat", "new!", 4));
    EXPECT_FALSE(fs::is_symlink(game.Path() + "/user_data/link.dat"));
    EXPECT_EQ(game.ReadFile("user_data/a.dat"), "old");
    // Nothing but the files themselves: no temporary file is made for a refused save.
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(game.Path() + "/user_data")) n += e.is_regular_file();
    EXPECT_EQ(n, std::size(cases) + 1);
}

TEST(AtomicFile, StaleTemporaryFilesOfOurPatternAreRemoved)
{
    tw_test::cTempGameFolder game;
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    const struct {
        std::string path;
        bool bOld, bRemoved;
    } cases[] = {
        {".tw-save-q1W2e3", true, true},
        {"user_data/.tw-save-abc123", true, true},
        {"user_data/rpl4/.tw-save-Zz9999", true, true},
        {"user_data/.tw-save-fresh1", false, false},     // a save under way
        {"user_data/.tw-save-toolong1", true, false},    // not our pattern
        {"user_data/.tw-save-ab_123", true, false},
        {"user_data/save.dat", true, false},
        {"data/.tw-save-abc123", true, false},           // not a folder the player writes
        {"user_data/a/b/c/d/e/f/g/h/i/.tw-save-abc123", true, false}, // deeper than the sweep
    };
    for (const auto& c : cases) {
        game.WriteFile(c.path, "half");
        if (c.bOld) fs::last_write_time(game.Path() + "/" + c.path, old);
    }
    // A link of the pattern is never followed nor removed.
    ASSERT_EQ(::symlink((game.Path() + "/user_data/save.dat").c_str(), (game.Path() + "/user_data/.tw-save-link00").c_str()), 0);
    EXPECT_EQ(platform::RemoveStaleSaveFiles("", 0) + platform::RemoveStaleSaveFiles("USER_DATA", 8), 3);
    for (const auto& c : cases) EXPECT_EQ(game.Exists(c.path), !c.bRemoved) << c.path;
    EXPECT_TRUE(fs::is_symlink(game.Path() + "/user_data/.tw-save-link00"));
    EXPECT_EQ(game.ReadFile("user_data/save.dat"), "half");
}

TEST(Directories, CreateCopyAndRemove)
{
    tw_test::cTempGameFolder game;
    EXPECT_TRUE(platform::CreateDirectory("user_data"));
    EXPECT_TRUE(platform::CreateDirectory("USER_DATA")); // exists afterwards: true
    EXPECT_TRUE(platform::IsDirectory("user_data"));
    game.WriteFile("file", "f");
    EXPECT_FALSE(platform::CreateDirectory("FILE"));
    EXPECT_FALSE(platform::CreateDirectory("..\\outside"));
    EXPECT_TRUE(platform::CreateDirectories("User_Data\\rpl4\\" + kHyouSjis));
    EXPECT_TRUE(game.Exists("user_data/rpl4/" + kHyouUtf8));
    EXPECT_FALSE(platform::CreateDirectories("a\\..\\..\\b"));

    game.WriteFile("default/System.dat", "sys");
    game.WriteFile("default/stage/" + kHyouUtf8 + ".stg4_834", "stage");
    std::string outside = fs::temp_directory_path() / "tarnwick-outside-XXXXXX";
    ASSERT_TRUE(mkdtemp(outside.data()));
    std::fclose(std::fopen((outside + "/keep").c_str(), "wb"));
    ASSERT_EQ(::symlink(outside.c_str(), (game.Path() + "/default/link").c_str()), 0);
    ASSERT_TRUE(platform::CopyTree("default", "data"));
    EXPECT_EQ(game.ReadFile("data/System.dat"), "sys");
    EXPECT_EQ(game.ReadFile("data/stage/" + kHyouUtf8 + ".stg4_834"), "stage");
    EXPECT_FALSE(fs::exists(fs::symlink_status(game.Path() + "/data/link"))); // links are not copied
    EXPECT_TRUE(platform::FileExists("DATA\\STAGE\\" + kHyouSjis + ".STG4_834"));

    // As the restore calls it: full paths, the destination with its final backslash.
    std::string full;
    ASSERT_TRUE(platform::GetGameFolderWinPath(full));
    ASSERT_TRUE(platform::CopyTree(full + "\\default", full + "\\data2\\"));
    EXPECT_EQ(game.ReadFile("data2/System.dat"), "sys");
    ASSERT_TRUE(platform::RemoveTree(full + "\\data2\\"));
    EXPECT_FALSE(game.Exists("data2"));

    EXPECT_FALSE(platform::CopyTree("default", "default\\inner"));
    EXPECT_FALSE(platform::CopyTree("default", "..\\stolen"));
    EXPECT_FALSE(platform::CopyTree("\\etc", "data"));

    EXPECT_FALSE(platform::RemoveTree(""));
    EXPECT_FALSE(platform::RemoveTree(".."));
    ASSERT_TRUE(platform::RemoveTree("DATA"));
    EXPECT_FALSE(game.Exists("data"));
    EXPECT_FALSE(platform::FileExists("data\\System.dat"));
    ASSERT_TRUE(platform::RemoveTree("default"));
    EXPECT_TRUE(fs::exists(outside + "/keep")); // the link was removed, never followed
    fs::remove_all(outside);
}

// Links carried by a game folder: followed only while they stay inside it.
TEST(Resolver, LinksThatLeaveTheGameFolderAreRefused)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    std::string outside = fs::temp_directory_path() / "tarnwick-outside-XXXXXX";
    ASSERT_TRUE(mkdtemp(outside.data()));
    std::fclose(std::fopen((outside + "/secret.txt").c_str(), "wb"));
    fs::create_directory(outside + "/dir");
    game.WriteFile("data/x.dat", "x");
    const std::string& g = game.Path();
    ASSERT_EQ(::symlink("/", (g + "/lnk_root").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (g + "/Lnk_Out").c_str()), 0);              // a folder outside
    ASSERT_EQ(::symlink((outside + "/secret.txt").c_str(), (g + "/file_out.dat").c_str()), 0); // a file outside
    ASSERT_EQ(::symlink("../..", (g + "/data/up").c_str()), 0);                       // a parent above the folder
    ASSERT_EQ(::symlink("nothing/here", (g + "/dangling").c_str()), 0);               // a link to nothing
    ASSERT_EQ(::symlink("..", (g + "/data/self_up").c_str()), 0);                     // a parent inside
    ASSERT_EQ(::symlink("data", (g + "/alias").c_str()), 0);                          // a folder inside
    ASSERT_EQ(::symlink("data/x.dat", (g + "/alias_file.dat").c_str()), 0);           // a file inside
    ASSERT_EQ(::symlink((g + "/data").c_str(), (g + "/abs_alias").c_str()), 0);      // a folder inside, written absolute

    std::string strOutsideWin = outside;
    for (char& c : strOutsideWin)
        if (c == '/') c = '\\';
    const std::string kRefused[] = {
        "lnk_root\\etc\\passwd", "LNK_ROOT\\ETC\\passwd", "lnk_root" + strOutsideWin + "\\secret.txt",
        "Lnk_Out\\secret.txt", "lnk_out\\SECRET.TXT", "LNK_OUT\\dir", "lnk_out\\new.dat",
        "file_out.dat", "FILE_OUT.DAT", "data\\up\\tw-escaped", "DATA\\UP\\tw-escaped", "dangling", "DANGLING",
    };
    for (const std::string& path : kRefused) {
        std::string host;
        EXPECT_FALSE(platform::ResolvePath(path, host)) << path << " -> " << host;
        EXPECT_FALSE(platform::FileExists(path)) << path;
        EXPECT_FALSE(platform::OpenFile(path, "rb")) << path;
        EXPECT_FALSE(platform::OpenFile(path, "ab")) << path;
        EXPECT_FALSE(platform::AtomicWriteFile(path, "w", 1)) << path;
        EXPECT_FALSE(platform::CreateDirectory(path + "\\made")) << path;
        EXPECT_FALSE(platform::CreateDirectories(path + "\\a\\b")) << path;
        EXPECT_FALSE(platform::RemoveTree(path)) << path;
    }
    // Nothing outside was read, written, made or removed.
    std::vector<std::string> vLeft;
    for (const auto& e : fs::recursive_directory_iterator(outside)) vLeft.push_back(e.path().filename().string());
    std::sort(vLeft.begin(), vLeft.end());
    EXPECT_EQ(vLeft, (std::vector<std::string>{"dir", "secret.txt"}));
    EXPECT_EQ(fs::file_size(outside + "/secret.txt"), 0u);
    EXPECT_FALSE(fs::exists(fs::path(g).parent_path() / "tw-escaped"));
    EXPECT_NE(game.ReportText().find("refused path \"LNK_ROOT\\ETC\\passwd\": a link leads out of the game folder"),
              std::string::npos) << game.ReportText();

    // Links that stay inside work both ways, in any letter case.
    std::vector<uint8_t> bytes;
    for (const char* szPath :
         {"alias\\x.dat", "ALIAS\\X.DAT", "alias_file.dat", "data\\self_up\\data\\x.dat", "Abs_Alias\\x.dat"}) {
        EXPECT_TRUE(platform::ReadWholeFile(szPath, bytes, 10)) << szPath;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "x") << szPath;
    }
    std::vector<std::string> vNames;
    ASSERT_TRUE(platform::ListDirectory("", vNames, false));
    EXPECT_EQ(vNames, (std::vector<std::string>{"Report_Game.txt", "abs_alias", "alias", "alias_file.dat", "data"}));
    ASSERT_TRUE(platform::AtomicWriteFile("Alias\\new.dat", "n", 1));
    EXPECT_EQ(game.ReadFile("data/new.dat"), "n");
    EXPECT_TRUE(platform::CreateDirectories("ALIAS\\made\\deep"));
    EXPECT_TRUE(game.Exists("data/made/deep"));
    fs::remove_all(outside);
}

TEST(Directories, RenameNeverReplaces)
{
    tw_test::cTempGameFolder game;
    game.WriteFile("part/System.dat", "sys");
    game.WriteFile("taken/keep", "k");
    EXPECT_FALSE(platform::RenamePath("part", "taken"));
    EXPECT_EQ(game.ReadFile("taken/keep"), "k");
    ASSERT_TRUE(platform::RenamePath("PART", "data"));
    EXPECT_EQ(game.ReadFile("data/System.dat"), "sys");
    EXPECT_FALSE(game.Exists("part"));
    EXPECT_TRUE(platform::FileExists("data\\System.dat")); // the listing follows the rename
    EXPECT_FALSE(platform::RenamePath("missing", "other"));
    EXPECT_FALSE(platform::RenamePath("data", "..\\outside"));
    EXPECT_TRUE(game.Exists("data/System.dat"));
}

// A pipe, a folder or a device where a file should be: nothing blocks, and
// the refusal names the file.
TEST(Resolver, OnlyRegularFilesOpen)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    game.WriteFile("data/keep", "");
    ASSERT_EQ(::mkfifo((game.Path() + "/data/System.dat").c_str(), 0644), 0);
    fs::create_directory(game.Path() + "/data/folder.dat");
    ASSERT_EQ(::symlink("/dev/zero", (game.Path() + "/data/zero.dat").c_str()), 0);
    for (const char* szPath : {"data\\System.dat", "DATA\\SYSTEM.DAT", "data\\folder.dat"}) {
        for (const char* szMode : {"rb", "r+b", "ab", "wb"}) EXPECT_FALSE(platform::OpenFile(szPath, szMode)) << szPath << szMode;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(platform::ReadWholeFile(szPath, bytes, 100)) << szPath;
        EXPECT_LT(platform::OpenFileDescriptor(szPath, O_RDWR | O_CREAT), 0) << szPath;
    }
    EXPECT_FALSE(platform::OpenFile("data\\zero.dat", "rb")); // a link out of the folder, to a device
    struct stat st;
    ASSERT_EQ(::lstat((game.Path() + "/data/System.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)); // left as it was
    EXPECT_NE(game.ReportText().find("refused path \"DATA\\SYSTEM.DAT\": not a regular file"), std::string::npos)
        << game.ReportText();
}

// A file that has a second name outside the game folder (a hard link) is never
// written through: what empties it gives the name a file of its own, appends
// and updates are refused, a save replaces the name.
TEST(Resolver, HardLinksAreNotWrittenThrough)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    const std::string outside = game.Path() + "-outside";
    fs::create_directory(outside);
    const std::string victim = outside + "/victim";
    std::fclose(std::fopen(victim.c_str(), "wb"));
    const std::string kNames[] = {"EC_Game.txt", "append.txt", "update.txt", "save.dat", "lock", "Report_Game.txt"};
    for (const std::string& name : kNames) {
        fs::remove(game.Path() + "/" + name);
        ASSERT_EQ(::link(victim.c_str(), (game.Path() + "/" + name).c_str()), 0) << name;
    }

    FILE* fp = platform::OpenFile("ec_game.txt", "wb");
    ASSERT_TRUE(fp);
    std::fputs("log", fp);
    std::fclose(fp);
    EXPECT_EQ(game.ReadFile("EC_Game.txt"), "log");
    EXPECT_FALSE(platform::OpenFile("append.txt", "ab"));
    EXPECT_FALSE(platform::OpenFile("update.txt", "r+b"));
    EXPECT_LT(platform::OpenFileDescriptor("lock", O_RDWR | O_CREAT), 0);
    EXPECT_TRUE(platform::AtomicWriteFile("save.dat", "save", 4));
    EXPECT_EQ(game.ReadFile("save.dat"), "save");
    // The report log: made anew when opened, appends refused once it is linked again.
    FILE* pLog = platform::OpenLogFile(game.Path() + "/Report_Game.txt", true);
    ASSERT_TRUE(pLog);
    std::fclose(pLog);
    ASSERT_EQ(::unlink((game.Path() + "/Report_Game.txt").c_str()), 0);
    ASSERT_EQ(::link(victim.c_str(), (game.Path() + "/Report_Game.txt").c_str()), 0);
    EXPECT_FALSE(platform::OpenLogFile(game.Path() + "/Report_Game.txt", false));
    EXPECT_FALSE(platform::OpenLogFile(game.Path() + "/missing.txt", false)); // an append never makes the log

    EXPECT_EQ(fs::file_size(victim), 0u);
    EXPECT_EQ(fs::hard_link_count(victim), 5u); // itself, append.txt, update.txt, lock and the report log left alone
    fs::remove_all(outside);
}

// One thread swaps a folder of the game between the real folder and a link to
// a folder outside while this one reads, saves and appends through it: every
// read gives the inside file or nothing, and nothing is written outside.
TEST(Resolver, FolderSwappedForALinkNeverLeadsOut)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    const std::string g = game.Path();
    const std::string outside = g + "-outside";
    fs::create_directories(outside);
    std::fclose(std::fopen((outside + "/x.dat").c_str(), "wb"));
    game.WriteFile("data/x.dat", "inside");
    ASSERT_EQ(::symlink(outside.c_str(), (g + "/spare").c_str()), 0);

    std::atomic<bool> bStop{false};
    std::atomic<int> nSwaps{0};
    std::thread swapper([&] {
        while (!bStop.load()) {
            if (::renameat2(AT_FDCWD, (g + "/data").c_str(), AT_FDCWD, (g + "/spare").c_str(), RENAME_EXCHANGE) == 0)
                ++nSwaps;
        }
    });
    int nInside = 0, nOutside = 0, nSaved = 0;
    // Three seconds of races at least, and on a busy machine as long as both
    // threads need to have had their turns (bounded only for a hang).
    const auto tStart = std::chrono::steady_clock::now();
    const auto Raced = [&] {
        const auto tSpent = std::chrono::steady_clock::now() - tStart;
        if (tSpent >= std::chrono::seconds(tw_test::kHangSeconds)) return true;
        return tSpent >= std::chrono::seconds(3) && nSwaps.load() > 100 && nInside > 0 && nSaved > 0;
    };
    while (!Raced()) {
        std::vector<uint8_t> bytes;
        if (platform::ReadWholeFile("DATA\\X.DAT", bytes, 100)) {
            (bytes.empty() ? nOutside : nInside) += 1;
        }
        if (FILE* fp = platform::OpenFile("data\\x.dat", "rb")) {
            (std::fgetc(fp) == EOF ? nOutside : nInside) += 1;
            std::fclose(fp);
        }
        nSaved += platform::AtomicWriteFile("data\\save.dat", "s", 1);
        if (FILE* fp = platform::OpenFile("data\\log.txt", "ab")) std::fclose(fp);
        platform::CreateDirectory("data\\made");
    }
    bStop = true;
    swapper.join();
    EXPECT_GT(nSwaps.load(), 100);
    EXPECT_GT(nInside, 0);
    EXPECT_GT(nSaved, 0);
    EXPECT_EQ(nOutside, 0) << nInside << " inside, " << nSwaps.load() << " swaps";
    std::vector<std::string> vLeft;
    for (const auto& e : fs::directory_iterator(outside)) vLeft.push_back(e.path().filename().string());
    EXPECT_EQ(vLeft, std::vector<std::string>{"x.dat"});
    EXPECT_EQ(fs::file_size(outside + "/x.dat"), 0u);
    fs::remove_all(outside);
}

} // namespace
