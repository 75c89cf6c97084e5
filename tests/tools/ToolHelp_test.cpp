// The tools' options as their users meet them: --help and -h print the usage
// on standard output and end with status 0; an unknown option is refused
// with the usage on standard error and a non-zero status; neither writes a
// file (mkdemo once took "--help" for the folder to write the demo into).
#include "support/Command.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(ToolOptions, HelpAndUnknownOptionsWriteNothing)
{
    const struct {
        const char* szTool;
        const char* szPath;
    } tools[] = {{"mkdemo", TARNWICK_MKDEMO}, {"tarnwick-run", TARNWICK_RUN}, {"tarnwick-dump", TARNWICK_DUMP_EXE}};
    const struct {
        const char* szArgs;
        bool bHelp;
    } cases[] = {{"--help", true}, {"-h", true}, {"game --help", true}, {"--no-such-option", false}};
    for (const auto& tool : tools) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tool.szTool) + " " + c.szArgs);
            tw_test::cTempGameFolder folder; // the working folder: empty, and left so
            int nStatus = -1;
            const std::string strOut = tw_test::CommandOutput(
                "cd '" + folder.Path() + "' && '" + tool.szPath + "' " + c.szArgs + " 2>'" + folder.Path() + ".err'", &nStatus);
            std::ifstream errFile(folder.Path() + ".err");
            const std::string strErr((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
            std::filesystem::remove(folder.Path() + ".err");
            if (c.bHelp) {
                EXPECT_EQ(nStatus, 0);
                EXPECT_EQ(strOut.rfind("usage: ", 0), 0u) << strOut;
                EXPECT_EQ(strErr, "");
            } else {
                EXPECT_GT(nStatus, 0);
                EXPECT_EQ(strOut, "");
                EXPECT_NE(strErr.find("usage: "), std::string::npos) << strErr;
            }
            EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
        }
    }
}

} // namespace
