// A stage named on the command line by a full path plays under its name
// relative to the game folder, however the full path is written.
#include "PlayTestEnv.h"
#include "StartupGame.h"

#include <string>
#include "support/Command.h"

using namespace play_test;

using tw_test::CommandOutput;
using tw_test::JsonField;

TEST_F(cPlayTest, AStageNamedByAFullPathPlaysUnderItsRelativeName)
{
    MakeStage(20, 15);
    ASSERT_TRUE(tw_game::WriteStartupGame());
    m_folder.WriteFile("data/stg4/.keep", "");
    ASSERT_TRUE(Stage.SaveFile("data\\stg4\\Castle.stg4_834"));
    const std::string strDir = m_folder.Path();
    std::string strWinDir = strDir; // the game folder written the Windows way
    for (char& c : strWinDir)
        if (c == '/') c = '\\';

    // Made relative from the game folder as PathRelativePathToA writes it,
    // with ".\" before a path below the folder; a relative name stays as given.
    const std::string strRelative = "\".\\\\data\\\\stg4\\\\Castle.stg4_834\"";
    struct tCase {
        const char* szHow;
        std::string strStage;
        std::string strWant;
    } cases[] = {
        {"the Linux way", strDir + "/data/stg4/Castle.stg4_834", strRelative},
        {"the Linux way, newest version", strDir + "/data/stg4/Castle.stg4", strRelative},
        {"the Windows way", strWinDir + "\\data\\stg4\\Castle.stg4_834", strRelative},
        {"relative", "data\\stg4\\Castle.stg4", "\"data\\\\stg4\\\\Castle.stg4_834\""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.szHow);
        int nExit = -1;
        const std::string strOut = CommandOutput(std::string(TARNWICK_RUN) + " '" + strDir + "' --stage '" + c.strStage +
                                                     "' --frames 5 2>/dev/null",
                                                 &nExit);
        EXPECT_EQ(nExit, 0);
        EXPECT_EQ(JsonField(strOut, "end"), "\"frames\"") << strOut;
        EXPECT_EQ(JsonField(strOut, "stage_file"), c.strWant) << strOut;
    }
}
