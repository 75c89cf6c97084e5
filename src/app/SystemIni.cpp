#include "app/SystemIni.h"

#include "platform/fs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const tIniKey kDefaultIniKeys[kIniKeyCount] = {
    {"Direct3D", 2, nullptr},      {"WindowMode", 1, nullptr},    {"Bpp", 0, nullptr},
    {"VSync", 2, nullptr},         {"D3D_FontCache", 0, nullptr}, {"DD_FontCache", 1, nullptr},
    {"DD_VideoStretch", 0, nullptr}, {"ShowFps", 1, nullptr},     {"FreeStage", 0, ""},
    {"English", 0, nullptr},
};

cSystemIni SystemIni;

namespace {
constexpr size_t kMaxToken = 2047;
constexpr int kMaxEntries = 10000;

int32_t* IntMember(cSystemIni& ini, int nKey)
{
    switch (nKey) {
    case 0: return &ini.Direct3D;
    case 1: return &ini.WindowMode;
    case 2: return &ini.Bpp;
    case 3: return &ini.VSync;
    case 4: return &ini.D3D_FontCache;
    case 5: return &ini.DD_FontCache;
    case 6: return &ini.DD_VideoStretch;
    case 7: return &ini.ShowFps;
    case 9: return &ini.English;
    default: return nullptr;
    }
}

// atoi without its overflow behaviour: the leading number, saturated to int32.
int32_t LeadingNumber(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f'))
        ++i;
    bool bNeg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNeg = s[i++] == '-';
    int64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > 0x80000000LL) n = 0x80000000LL;
    }
    if (bNeg) n = -n;
    if (n > INT32_MAX) n = INT32_MAX;
    return static_cast<int32_t>(n);
}

struct tFileCloser {
    FILE* fp;
    ~tFileCloser()
    {
        if (fp) std::fclose(fp);
    }
};
} // namespace

void SetIniDefaults(cSystemIni& ini, const tIniKey* pKeys)
{
    for (int i = 0; i < 8; ++i) *IntMember(ini, i) = pKeys[i].nDefault;
    std::memset(ini.FreeStage, 0, sizeof ini.FreeStage);
    if (pKeys[8].szDefault) std::snprintf(ini.FreeStage, sizeof ini.FreeStage, "%s", pKeys[8].szDefault);
    ini.English = 0;
}

int ReadSystemIni(const char* szFileName, cSystemIni& ini, const tIniKey* pKeys)
{
    tFileCloser file{platform::OpenFile(szFileName, "rb")};
    FILE* fp = file.fp;
    if (!fp) return 0;
    for (int nEntry = 0; nEntry < kMaxEntries; ++nEntry) {
        std::string key;
        bool bValue = false;
        for (;;) {
            int c = std::fgetc(fp);
            if (c == EOF) return 0; // a file must end with "Exit" or a NUL
            if (c == 0) return 1;
            if (c == '\r' || c == ' ' || c == '\t') continue;
            if (c == '=') {
                bValue = true;
                break;
            }
            if (c == '\n') {
                if (key == "Exit") return 1;
                break;
            }
            if (key.size() >= kMaxToken) return 0;
            key.push_back(static_cast<char>(c));
        }
        if (!bValue) continue;

        std::string value;
        for (;;) {
            int c = std::fgetc(fp);
            if (c == EOF) return 0;
            if (c == ' ' || c == '\t' || c == '/' || c == '\n' || c == 0) break;
            if (value.size() >= kMaxToken) return 0;
            value.push_back(static_cast<char>(c));
        }

        int nKey = -1;
        for (int i = 0; i < kIniKeyCount; ++i) {
            if (key == pKeys[i].szName) {
                nKey = i;
                break;
            }
        }
        if (nKey < 0) continue;
        if (nKey == 8) {
            if (value.size() >= 2 && value.size() <= 259) std::snprintf(ini.FreeStage, sizeof ini.FreeStage, "%s", value.c_str());
        } else {
            *IntMember(ini, nKey) = LeadingNumber(value);
        }
    }
    return 1;
}
