#include "DemoFile.h"

#include "platform/fs.h"

#include <cstdio>

namespace {
std::vector<tDemoFile> s_vWritten;
}

bool WriteDemoFile(std::string_view sjisPath, const void* pData, size_t nSize)
{
    // Each writer stands alone: the file's folder is made when missing.
    size_t nSlash = sjisPath.rfind('\\');
    if (nSlash != std::string_view::npos) platform::CreateDirectories(sjisPath.substr(0, nSlash));
    FILE* fp = platform::OpenFile(sjisPath, "wb");
    bool bOk = fp && std::fwrite(pData, 1, nSize, fp) == nSize;
    if (fp && std::fclose(fp) != 0) bOk = false;
    if (!bOk) {
        std::fprintf(stderr, "mkdemo: cannot write %.*s\n", int(sjisPath.size()), sjisPath.data());
        return false;
    }
    s_vWritten.push_back({std::string(sjisPath), nSize});
    return true;
}

const std::vector<tDemoFile>& DemoFilesWritten() { return s_vWritten; }
