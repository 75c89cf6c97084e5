// "System.ini" from hostile bytes, read from a file in a game folder of its
// own as the player reads it at start-up: keys and values are bounded, and
// the free-stage name stays a text inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/SystemIni.h"
#include "platform/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string strFolder = [] {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "tw-fuzz-ini-XXXXXX").string();
        if (!mkdtemp(strTemplate.data())) std::abort();
        platform::SetGameFolder(strTemplate);
        return strTemplate;
    }();
    {
        std::ofstream out(strFolder + "/System.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    }
    cSystemIni ini;
    SetIniDefaults(ini, kDefaultIniKeys);
    ReadSystemIni("System.ini", ini, kDefaultIniKeys);
    if (strnlen(ini.FreeStage, sizeof ini.FreeStage) >= sizeof ini.FreeStage) std::abort();
    return 0;
}
