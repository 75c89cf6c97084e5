// Hostile copies of the demo game: a named pipe in place of a file the player
// reads. Opened by name, a pipe with no writer blocks for ever; the player must
// take it for a file that cannot be read, end or go on as it does for a broken
// file, and name it in the report log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

namespace {

namespace fs = std::filesystem;

TEST(HostileFiles, APipeInPlaceOfAFileIsAFileThatCannotBeRead)
{
    tw_test::cTempGameFolder folder;
    const std::string strDemo = folder.Path() + "/demo";
    const std::string strMade = tw_test::CommandOutput(std::string(TARNWICK_MKDEMO) + " " + strDemo + " 2>/dev/null");
    ASSERT_NE(strMade.find("mkdemo: wrote"), std::string::npos) << strMade;
    folder.WriteFile("title.keys", "15 Z\n"); // a new story: the slot list reads every slot
    const struct {
        const char* szFile; // host path in the game folder
        const char* szNamed; // as the report log names it
        std::string strArgs;
    } cases[] = {
        {"data/System.dat", "System.dat", "--frames 30"},
        {"data/stg4/Meadow.stg4_834", "Meadow.stg4_834", "--stage data\\\\stg4\\\\Meadow.stg4 --frames 30"},
        // Pictures are read only when frames are drawn.
        {"bmp/Character1.bmp", "Character1.bmp",
         "--stage data\\\\stg4\\\\Meadow.stg4 --frames 30 --shot 20:" + folder.Path() + "/shot.png"},
        {"user_data/story/Story01.dat", "Story01.dat", "--keys " + folder.Path() + "/title.keys --frames 40"},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        const std::string strGame = folder.Path() + "/game" + std::to_string(++nCase);
        fs::copy(strDemo, strGame, fs::copy_options::recursive);
        const fs::path file = fs::path(strGame) / c.szFile;
        fs::create_directories(file.parent_path());
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << c.szFile;
        // Bounded from outside: a player that blocks is ended by the time-out (status 124),
        // long enough that only a blocked player meets it.
        int nStatus = 0;
        tw_test::CommandOutput("timeout -k 5 " + std::to_string(tw_test::kHangSeconds) + " " +
                                   std::string(TARNWICK_RUN) + " " + strGame + " " + c.strArgs + " >/dev/null 2>&1",
                               &nStatus);
        EXPECT_NE(nStatus, 124) << c.szFile << ": the player blocked on the pipe";
        const std::string strReport = folder.ReadFile("game" + std::to_string(nCase) + "/Report_Game.txt");
        EXPECT_NE(strReport.find(std::string(c.szNamed) + "\": not a regular file"), std::string::npos)
            << c.szFile << "\n" << strReport;
    }
}

} // namespace
