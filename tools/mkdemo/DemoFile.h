// Files of the demo game: plain writes under the game folder (a fresh demo
// needs no crash-safe replace, and syncing every file would make the maker
// slow), with a list of what was written for the maker's summary.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct tDemoFile {
    std::string strPath; // game path, backslashes
    size_t nBytes = 0;
};

// False with a line on stderr naming the file.
bool WriteDemoFile(std::string_view sjisPath, const void* pData, size_t nSize);
const std::vector<tDemoFile>& DemoFilesWritten();
