// Makes a demo game folder: "System.ini" with the player's keys and their
// defaults, the folders the player makes at start-up, the project's
// pictures, sounds and tunes, and its records (databases, system record,
// common palette, stages, world map), all made by code. Each group of files
// has its own writer, called in turn below.
#include "Art.h"
#include "DemoFile.h"
#include "Palette.h"
#include "Records.h"
#include "Sound.h"
#include "Tunes.h"

#include "platform/fs.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kFolders[] = {
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
    "data", "data\\database", "data\\stg4", "data\\stg4\\old_ver", "data\\work", "data\\plt4",
    "default", "default\\database", "default\\stg4", "default\\stg4\\old_ver", "default\\work", "default\\plt4",
    "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect", "bmp\\picture", "bmp\\sword", "bmp\\convert", "bmp\\plt",
    "bmp\\hbt", "wave", "bgm",
};

bool MakeFolders()
{
    for (const char* szFolder : kFolders) {
        if (!platform::CreateDirectory(szFolder)) {
            std::fprintf(stderr, "mkdemo: cannot make the folder %s\n", szFolder);
            return false;
        }
    }
    return true;
}

const char kUsage[] = "usage: mkdemo <folder>\n"
                      "  writes the demo game into <folder>, made when it is not there\n";

} // namespace

int main(int argc, char** argv)
{
    const char* szRoot = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--help" || strArg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (strArg[0] == '-' || szRoot) {
            // An option unknown here is never taken for a folder to write into.
            if (strArg[0] == '-') std::fprintf(stderr, "mkdemo: unknown option %s\n", strArg.c_str());
            szRoot = nullptr;
            break;
        }
        szRoot = argv[i];
    }
    if (!szRoot) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string strRoot = szRoot;
    std::error_code ec;
    std::filesystem::create_directories(strRoot, ec);
    if (!std::filesystem::is_directory(strRoot, ec)) {
        std::fprintf(stderr, "mkdemo: cannot make the folder %s\n", strRoot.c_str());
        return 1;
    }
    platform::SetGameFolder(std::filesystem::absolute(strRoot, ec).string());
    if (!MakeFolders() || !WriteSystemIni()) return 1;
    // Every group is attempted, so one run names every file it could not write.
    bool bOk = WriteArt();
    bOk = WriteBlendTables() && bOk;
    bOk = WriteSounds() && bOk;
    bOk = WriteTunes() && bOk;
    bOk = WriteRecords() && bOk;
    if (!bOk) return 1;
    size_t nBytes = 0;
    for (const tDemoFile& f : DemoFilesWritten()) nBytes += f.nBytes;
    std::printf("mkdemo: wrote %zu files (%zu bytes) into %s\n", DemoFilesWritten().size(), nBytes, strRoot.c_str());
    return 0;
}
