#include "platform/keyscript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {

namespace {

struct tKeyName {
    const char* szName;
    int nVk;
};
const tKeyName kKeys[] = {{"LEFT", 0x25},  {"RIGHT", 0x27}, {"UP", 0x26},     {"DOWN", 0x28}, {"Z", 0x5A},
                          {"X", 0x58},     {"C", 0x43},     {"V", 0x56},      {"A", 0x41},    {"S", 0x53},
                          {"SPACE", 0x20}, {"ENTER", 0x0D}, {"ESCAPE", 0x1B}, {"F1", 0x70},   {"F2", 0x71},
                          {"F3", 0x72}};

// A frame number: digits only, within int64.
bool ReadFrame(const char*& p, int64_t& nFrame)
{
    if (*p < '0' || *p > '9') return false;
    char* pEnd = nullptr;
    errno = 0;
    nFrame = std::strtoll(p, &pEnd, 10);
    if (errno == ERANGE) return false;
    p = pEnd;
    return true;
}

} // namespace

bool cKeyScript::LoadFile(const std::string& strPath, std::string& strError)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in) {
        strError = "cannot open key script " + strPath;
        return false;
    }
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(strText, strError);
}

bool cKeyScript::Parse(const std::string& strText, std::string& strError)
{
    m_vLines.clear();
    std::istringstream text(strText);
    std::string strLine;
    int nLine = 0;
    auto Fail = [&](const std::string& strWhat) {
        strError = "key script line " + std::to_string(nLine) + ": " + strWhat;
        m_vLines.clear();
        return false;
    };
    while (std::getline(text, strLine)) {
        ++nLine;
        if (const size_t nHash = strLine.find('#'); nHash != std::string::npos) strLine.erase(nHash);
        std::istringstream ss(strLine);
        std::string strRange, strKeys, strMore;
        if (!(ss >> strRange)) continue;
        if (!(ss >> strKeys)) return Fail("no keys");
        // "10 Z X" would hold only Z: keys held together are joined by "+".
        if (ss >> strMore) return Fail("more after the keys: " + strMore);
        if (m_vLines.size() >= kMaxLines) return Fail("more than " + std::to_string(kMaxLines) + " lines");
        tLine line;
        const char* p = strRange.c_str();
        bool bOk = ReadFrame(p, line.nFrom);
        line.nTo = line.nFrom;
        if (bOk && *p == '-') bOk = ReadFrame(++p, line.nTo);
        if (!bOk || *p != 0 || line.nTo < line.nFrom) return Fail("bad frame range " + strRange);
        std::istringstream keys(strKeys);
        std::string strKey;
        while (std::getline(keys, strKey, '+')) {
            int nVk = 0;
            for (const tKeyName& k : kKeys)
                if (strKey == k.szName) nVk = k.nVk;
            if (!nVk) return Fail("unknown key " + strKey);
            line.vKeys.push_back(nVk);
        }
        if (line.vKeys.empty() || strKeys.back() == '+') return Fail("unknown key \"\"");
        m_vLines.push_back(std::move(line));
    }
    return true;
}

void cKeyScript::HeldAt(int64_t nFrame, std::array<bool, 256>& aHeld) const
{
    aHeld.fill(false);
    for (const tLine& line : m_vLines)
        if (nFrame >= line.nFrom && nFrame <= line.nTo)
            for (int nVk : line.vKeys) aHeld[static_cast<size_t>(nVk)] = true;
}

int64_t cKeyScript::LastFrame() const
{
    int64_t nLast = -1;
    for (const tLine& line : m_vLines)
        if (line.nTo > nLast) nLast = line.nTo;
    return nLast;
}

const std::vector<int>& cKeyScript::KeyCodes()
{
    static const std::vector<int> v = [] {
        std::vector<int> codes;
        for (const tKeyName& k : kKeys) codes.push_back(k.nVk);
        return codes;
    }();
    return v;
}

std::string GetKeyScriptPath()
{
    const char* sz = std::getenv("TARNWICK_KEYS");
    return sz ? sz : "";
}

} // namespace platform
