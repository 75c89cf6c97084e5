#include "base/Paths.h"

#include "platform/fs.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "表" is 0x95 0x5C: its trail byte is the backslash code.
const std::string kHyou = "\x95\x5C";

std::string Buf(const std::string& s)
{
    std::string b = s;
    b.resize(kMaxPath, '\0');
    return b;
}

TEST(StripDirectory, Table)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"a1\\b2\\c.txt", "c.txt"},
        {"a1\\b2\\", "b2\\"},         // the last byte is not looked at
        {"name.txt", "name.txt"},
        {"a", "a"},
        {"", ""},
        {"\\x", "x"},
        {"bmp\\" + kHyou + ".bmp", kHyou + ".bmp"},
        {kHyou + "x", kHyou + "x"},       // a trail byte 0x5C is no separator
        {"d\\" + kHyou + "\\y", "y"},
    };
    for (const auto& c : cases) {
        std::string b = Buf(c.in);
        StripDirectory(b.data());
        EXPECT_STREQ(b.c_str(), c.out.c_str()) << c.in;
    }
}

TEST(ExtensionFunctions, Table)
{
    const struct {
        const char* src;
        const char* ext;
        int r;
        const char* out;
    } change[] = {
        {"a1.dir\\file", "bmp", 1, "a1.bmp"}, // the folder's dot is taken
        {"x.dat", "bmp", 1, "x.bmp"},
        {"x.dat", nullptr, 1, "x"},
        {"x.dat", "", 1, "x."},
        {"noext", "bmp", 0, "noext"},
        {"x.stg4_123", "stg4", 1, "x.stg4"},
    };
    for (const auto& c : change) {
        std::string b = Buf("junk");
        EXPECT_EQ(ChangeExtension(b.data(), c.src, c.ext), c.r) << c.src;
        EXPECT_STREQ(b.c_str(), c.out) << c.src;
    }

    std::string b = Buf("a.b.c");
    EXPECT_EQ(RemoveExtension(b.data()), 1);
    EXPECT_STREQ(b.c_str(), "a.b");
    b = Buf("abc");
    EXPECT_EQ(RemoveExtension(b.data()), 0);
    EXPECT_STREQ(b.c_str(), "abc");

    std::string ext = Buf("untouched");
    EXPECT_EQ(GetExtension(ext.data(), "a.b.c"), 1);
    EXPECT_STREQ(ext.c_str(), "c");
    ext = Buf("untouched");
    EXPECT_EQ(GetExtension(ext.data(), "abc"), 0);
    EXPECT_STREQ(ext.c_str(), "untouched");

    std::string s = "dir\\a.b.c";
    EXPECT_EQ(RemoveExtensionStr(s), 1);
    EXPECT_EQ(s, "dir\\a.b");
    s = "abc";
    EXPECT_EQ(RemoveExtensionStr(s), 0);
    EXPECT_EQ(s, "abc");
}

TEST(MakeNumberedName, Table)
{
    const struct {
        const char* src;
        int32_t n;
        int r;
        const char* out;
    } cases[] = {
        {"x.dat", 3, 1, "x (3).dat"},
        {"user_data\\rpl4\\s.rpl", 12, 1, "user_data\\rpl4\\s (12).rpl"},
        {"noext", 2, 0, "noext"},
        {"x.0123456789012345678901234567890123", 2, 0, "x.0123456789012345678901234567890123"}, // extension over 31 bytes
    };
    for (const auto& c : cases) {
        std::string b = Buf("junk");
        EXPECT_EQ(MakeNumberedName(b.data(), c.src, c.n), c.r) << c.src;
        EXPECT_STREQ(b.c_str(), c.out) << c.src;
    }
}

TEST(PathFunctions, OverLongInputNeverOverruns)
{
    std::string longName(kMaxPath - 3, 'a'); // 257 bytes: fits, but not with more
    std::string b = Buf(longName + ".d");
    std::string dst = Buf("");
    EXPECT_EQ(ChangeExtension(dst.data(), b.c_str(), "long_extension"), 0);
    EXPECT_EQ(std::string(dst.c_str()), longName + ".d");
    EXPECT_EQ(MakeNumberedName(dst.data(), b.c_str(), 123456), 0);
    EXPECT_EQ(std::string(dst.c_str()), longName + ".d");

    std::string s(400, 'b');
    s += ".txt";
    EXPECT_EQ(RemoveExtensionStr(s), 0);
    EXPECT_EQ(s.size(), 404u);
    EXPECT_EQ(MakeRelativePathStr(s), 0);
    std::string found = "keep";
    EXPECT_EQ(FindNewestVersionFileStr(found, s, "stg4"), 0);
    EXPECT_EQ(found, "keep");

    // A buffer with no terminator within the path limit is not read past it.
    std::string unterminated(kMaxPath, 'c');
    EXPECT_EQ(RemoveExtension(unterminated.data()), 0);
    EXPECT_EQ(MakeFullPath(unterminated.data()), 0);
    StripDirectory(unterminated.data());
    EXPECT_EQ(unterminated, std::string(kMaxPath, 'c'));
}

TEST(FullAndRelativePaths, AgainstTheGameFolder)
{
    tw_test::cTempGameFolder game;
    std::string root;
    ASSERT_TRUE(platform::GetGameFolderWinPath(root));
    ASSERT_EQ(root[0], '\\');
    std::string upperRoot = root;
    for (char& c : upperRoot)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    std::string parent = root.substr(0, root.rfind('\\'));

    const struct {
        std::string in;
        int r;
        std::string out;
    } full[] = {
        {"data\\x.dat", 1, root + "\\data\\x.dat"},
        {"default\\", 1, root + "\\default\\"},  // keeps its final backslash
        {".\\a\\..\\b.txt", 1, root + "\\b.txt"},
        {"..\\other\\x", 1, parent + "\\other\\x"}, // as GetFullPathNameA; the resolver refuses it
        {kHyou + "\\x", 1, root + "\\" + kHyou + "\\x"},
        {"\\abs\\x", 1, "\\abs\\x"},                // not relative: unchanged
        {"C:\\x", 1, "C:\\x"},
        {std::string(kMaxPath - 2, 'n'), 0, std::string(kMaxPath - 2, 'n')}, // no room for the folder
    };
    for (const auto& c : full) {
        std::string b = Buf(c.in);
        EXPECT_EQ(MakeFullPath(b.data()), c.r) << c.in;
        EXPECT_EQ(std::string(b.c_str()), c.out) << c.in;
    }

    const struct {
        std::string in;
        int r;
        std::string out;
    } rel[] = {
        {"data\\x.dat", 1, "data\\x.dat"}, // relative: unchanged
        {root + "\\data\\x.dat", 1, ".\\data\\x.dat"},
        {upperRoot + "\\data\\", 1, ".\\data\\"}, // folder names compare in any case
        {root, 1, "."},
        {parent + "\\other\\x", 1, "..\\other\\x"},
        {"C:\\x", 0, "C:\\x"}, // another drive
    };
    for (const auto& c : rel) {
        std::string b = Buf(c.in);
        EXPECT_EQ(MakeRelativePath(b.data()), c.r) << c.in;
        EXPECT_EQ(std::string(b.c_str()), c.out) << c.in;
    }

    // Both forms name the same file through the resolver.
    game.WriteFile("data/x.dat", "x");
    std::string b = Buf("data\\x.dat");
    ASSERT_EQ(MakeFullPath(b.data()), 1);
    EXPECT_TRUE(platform::FileExists(b.c_str()));
    std::string s = b.c_str();
    ASSERT_EQ(MakeRelativePathStr(s), 1);
    EXPECT_EQ(s, ".\\data\\x.dat");
    EXPECT_TRUE(platform::FileExists(s));
}

TEST(FindNewestVersionFile, PicksTheHighestSuffix)
{
    tw_test::cTempGameFolder game;
    const struct {
        std::vector<std::string> files; // host names under stage/
        const char* path;
        int r;
        const char* out;
    } cases[] = {
        {{"x.stg4_001", "x.stg4_834"}, "stage\\x.stg4_123", 1, "stage\\x.stg4_834"},
        {{"x.stg4_001", "x.stg4_834"}, "stage\\x.stg4", 1, "stage\\x.stg4_834"},
        {{"x.stg4_000"}, "stage\\x.stg4", 1, "stage\\x.stg4_000"},
        {{"X.STG4_500"}, "STAGE\\x.stg4", 1, "STAGE\\x.stg4_500"}, // any letter case
        {{"y_777"}, "stage\\y", 1, "stage\\y_777"},               // no dot: the path as it is
        {{}, "stage\\x.stg4", 0, "junk"},
    };
    for (const auto& c : cases) {
        tw_test::cTempGameFolder g;
        for (const auto& f : c.files) g.WriteFile("stage/" + f, "");
        std::string b = Buf("junk");
        EXPECT_EQ(FindNewestVersionFile(b.data(), c.path, "stg4"), c.r) << c.path;
        EXPECT_STREQ(b.c_str(), c.out) << c.path;
    }

    // A numbered file beside the game folder, outside it, is never found: the
    // lookups go through the path layer, which looks nowhere else.
    {
        tw_test::cTempGameFolder outer;
        outer.WriteFile("stage/x.stg4_999", "");
        outer.WriteFile("game/stage/y.stg4_001", "");
        platform::SetGameFolder(outer.Path() + "/game");
        const std::string aPaths[] = {"..\\stage\\x.stg4", "stage\\..\\..\\stage\\x.stg4", outer.Path() + "/stage/x.stg4"};
        for (const std::string& path : aPaths) {
            std::string b = Buf("junk");
            EXPECT_EQ(FindNewestVersionFile(b.data(), path.c_str(), "stg4"), 0) << path;
            EXPECT_STREQ(b.c_str(), "junk") << path;
        }
        std::string b = Buf("junk");
        EXPECT_EQ(FindNewestVersionFile(b.data(), "stage\\y.stg4", "stg4"), 1); // inside it is
    }

    // All of _000 to _999 present: each removal of the newest uncovers the next.
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s.stg4_%03d", i);
        game.WriteFile(name, "");
    }
    for (int expect : {999, 998, 997}) {
        std::string found;
        ASSERT_EQ(FindNewestVersionFileStr(found, "s.stg4_001", "stg4"), 1);
        char name[32];
        std::snprintf(name, sizeof name, "s.stg4_%03d", expect);
        EXPECT_EQ(found, name);
        ASSERT_TRUE(platform::RemoveFile(found));
    }
}

} // namespace
