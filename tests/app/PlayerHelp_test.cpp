// The player's own options: --help and -h, anywhere on the command line,
// print its usage on standard output and end with status 0 before anything
// is opened, in an empty folder and in a game folder alike, so the folder is
// left exactly as it was (it once took "--help" for a stage: a data-folder
// error in an empty folder, and a started game with a report log and
// user_data in a game folder).
#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every entry under a folder with its size (-1 for a folder).
std::map<std::string, intmax_t> Listing(const std::string& strFolder)
{
    std::map<std::string, intmax_t> files;
    for (const auto& e : fs::recursive_directory_iterator(strFolder))
        files[fs::relative(e.path(), strFolder).string()] =
            e.is_directory() ? -1 : static_cast<intmax_t>(e.file_size());
    return files;
}

TEST(PlayerHelp, HelpPrintsTheUsageAndWritesNothing)
{
    tw_test::cTempGameFolder empty, game;
    int nStatus = -1;
    const std::string strMade = tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " '" + game.Path() + "' 2>&1", &nStatus);
    ASSERT_EQ(nStatus, 0) << strMade;
    for (const tw_test::cTempGameFolder* pFolder : {&empty, &game}) {
        const auto before = Listing(pFolder->Path());
        for (const char* szArgs : {"--help", "-h", "data/stg4/x.stg4_834 --help"}) {
            SCOPED_TRACE(std::string(pFolder == &empty ? "an empty folder: " : "the demo game: ") + szArgs);
            const std::string strErrFile = pFolder->Path() + ".err";
            // No display and no driver chosen: a start that went on would end at its window.
            const std::string strOut = tw_test::CommandOutput("cd '" + pFolder->Path() + "' && env -u DISPLAY -u SDL_VIDEODRIVER '" +
                                                                  TARNWICK_EXE + "' " + szArgs + " 2>'" + strErrFile + "'",
                                                              &nStatus);
            const std::string strErr = tw_test::ReadWholeFile(strErrFile);
            fs::remove(strErrFile);
            EXPECT_EQ(nStatus, 0);
            EXPECT_EQ(strOut.rfind("usage: tarnwick [STAGE_FILE]\n", 0), 0u) << strOut;
            for (const char* szNamed : {"TARNWICK_KEYS", "Escape", "F1"})
                EXPECT_NE(strOut.find(szNamed), std::string::npos) << szNamed;
            EXPECT_EQ(strErr, "");
            EXPECT_EQ(Listing(pFolder->Path()), before);
        }
    }
}

} // namespace
