// Path and text helpers over hostile bytes: no overrun, no escape from the
// game folder, and Shift-JIS that survives a round trip stays byte-equal.
#include "base/Paths.h"
#include "base/Text.h"
#include "platform/fs.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::string input(reinterpret_cast<const char*>(pData), nSize);
    std::string text = input.substr(0, input.find('\0'));

    CountMbChars(text.c_str());
    std::string utf8 = platform::SjisToUtf8(text);
    std::string back;
    if (platform::Utf8ToSjis(utf8, back) && utf8.find("\xEF\xBF\xBD") == std::string::npos) {
        // Every character came through: converting again must give the same text.
        if (platform::SjisToUtf8(back) != utf8) std::abort();
    }
    platform::SjisToCodePoints(text);
    platform::FoldCaseUtf8(utf8);

    if (text.size() < kMaxPath) {
        char buf[kMaxPath];
        std::memcpy(buf, text.c_str(), text.size() + 1);
        StripDirectory(buf);
        char dst[kMaxPath];
        ChangeExtension(dst, text.c_str(), "bmp");
        ChangeExtension(dst, text.c_str(), nullptr);
        GetExtension(dst, text.c_str());
        MakeNumberedName(dst, text.c_str(), 12);
        std::memcpy(buf, text.c_str(), text.size() + 1);
        RemoveExtension(buf);
    }

    std::string host;
    if (platform::ResolvePath(text, host)) {
        // Whatever resolves lies inside the game folder.
        std::string root = platform::GetGameFolder();
        if (host.compare(0, root.size(), root) != 0) std::abort();
        if (host.size() > root.size() && host[root.size()] != '/') std::abort();
    }
    return 0;
}
