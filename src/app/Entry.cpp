#include "app/Entry.h"

#include "base/Log.h"
#include "platform/fs.h"

#include <string>

int TarnwickMain(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::string strReport = platform::GetGameFolder() + "/Report_Game.txt";
    if (!OpenReportLog(strReport.c_str())) return 1;
    LogReport("App : ver %d", 834);
    WriteSystemReport();
    return 0;
}
