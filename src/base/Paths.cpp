#include "base/Paths.h"

#include "base/Text.h"
#include "platform/fs.h"
#include "platform/text.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Length of a text read through a path buffer; kMaxPath means it does not fit.
size_t PathLen(const char* sz) { return sz ? strnlen(sz, kMaxPath) : 0; }

bool FitsPath(const char* sz) { return sz && PathLen(sz) < static_cast<size_t>(kMaxPath); }

bool CopyToBuffer(char* szDst, const std::string& str)
{
    if (str.size() >= static_cast<size_t>(kMaxPath) || str.find('\0') != std::string::npos) return false;
    std::memcpy(szDst, str.c_str(), str.size() + 1);
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// PathIsRelativeA: rooted paths and drive letters are not relative.
bool IsRelative(const char* sz)
{
    if (IsSeparator(sz[0])) return false;
    return !(sz[0] && sz[1] == ':');
}

bool HasDrive(const char* sz) { return sz[0] && sz[1] == ':'; }

// Splits at separators, stepping over two-byte characters; "." is dropped and
// ".." removes the element before it (never above the start).
void SplitPath(const std::string& path, std::vector<std::string>& vElements, bool& bTrailingSep)
{
    std::string cur;
    bTrailingSep = false;
    auto flush = [&]() {
        if (cur == "..") {
            if (!vElements.empty()) vElements.pop_back();
        } else if (!cur.empty() && cur != ".") {
            vElements.push_back(cur);
        }
        cur.clear();
    };
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (IsDoubleByteChar(path.c_str() + i)) {
            cur += c;
            cur += path[++i];
            bTrailingSep = false;
        } else if (IsSeparator(c)) {
            flush();
            bTrailingSep = true;
        } else {
            cur += c;
            bTrailingSep = false;
        }
    }
    flush();
}

// Case folding of the ASCII letters outside two-byte characters, as the
// platform compares folder names.
std::string FoldAscii(const std::string& s)
{
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsDoubleByteChar(out.c_str() + i)) {
            ++i;
            continue;
        }
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] + 32);
    }
    return out;
}

void SplitRoot(const std::string& root, std::vector<std::string>& vRoot)
{
    bool bTrailing;
    SplitPath(root, vRoot, bTrailing);
}

} // namespace

int MakeRelativePath(char* szPath)
{
    if (!FitsPath(szPath)) return 0;
    if (IsRelative(szPath)) return 1;
    if (HasDrive(szPath)) return 0; // another drive: no relative path leads there
    std::string root;
    if (!platform::GetGameFolderWinPath(root)) return 0;
    std::vector<std::string> vRoot, vPath;
    bool bTrailing;
    SplitRoot(root, vRoot);
    SplitPath(szPath, vPath, bTrailing);
    size_t nCommon = 0;
    while (nCommon < vRoot.size() && nCommon < vPath.size() && FoldAscii(vRoot[nCommon]) == FoldAscii(vPath[nCommon]))
        ++nCommon;
    // As PathRelativePathToA writes it: ".\" below the folder, "..\" per level above.
    std::string rel;
    if (nCommon == vRoot.size()) {
        rel = ".";
    } else {
        for (size_t i = nCommon; i < vRoot.size(); ++i) rel += i + 1 < vRoot.size() ? "..\\" : "..";
    }
    for (size_t i = nCommon; i < vPath.size(); ++i) rel += "\\" + vPath[i];
    if (bTrailing && vPath.size() > nCommon) rel += "\\";
    return CopyToBuffer(szPath, rel) ? 1 : 0;
}

int MakeRelativePathStr(std::string& strPath)
{
    char buf[kMaxPath];
    if (!CopyToBuffer(buf, strPath)) return 0;
    int r = MakeRelativePath(buf);
    if (r) strPath = buf;
    return r;
}

int MakeFullPath(char* szPath)
{
    if (!FitsPath(szPath)) return 0;
    if (!IsRelative(szPath)) return 1;
    if (!szPath[0]) return 0; // GetFullPathNameA has nothing to work on
    std::string root;
    if (!platform::GetGameFolderWinPath(root)) return 0;
    std::vector<std::string> vRoot, vPath;
    bool bTrailing;
    SplitRoot(root, vRoot);
    SplitPath(root + "\\" + szPath, vPath, bTrailing);
    std::string full;
    for (const std::string& elem : vPath) full += "\\" + elem;
    if (full.empty() || bTrailing) full += "\\";
    return CopyToBuffer(szPath, full) ? 1 : 0;
}

void StripDirectory(char* szPath)
{
    if (!szPath) return;
    size_t n = PathLen(szPath);
    if (n < 2 || n >= static_cast<size_t>(kMaxPath)) return;
    // The last byte is not looked at: "a\b\" keeps "b\".
    size_t nLast = std::string::npos;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (IsDoubleByteChar(szPath + i)) {
            ++i;
            continue;
        }
        if (szPath[i] == '\\') nLast = i;
    }
    if (nLast != std::string::npos) std::memmove(szPath, szPath + nLast + 1, n - nLast); // with the terminator
}

int ChangeExtension(char* szDst, const char* szSrc, const char* szExt)
{
    if (!szDst) return 0;
    if (!FitsPath(szSrc)) {
        szDst[0] = '\0';
        return 0;
    }
    std::string path(szSrc); // szDst may be szSrc
    size_t nDot = path.rfind('.');
    if (nDot == std::string::npos) return CopyToBuffer(szDst, path), 0;
    std::string out = szExt ? path.substr(0, nDot + 1) + szExt : path.substr(0, nDot);
    if (!CopyToBuffer(szDst, out)) return CopyToBuffer(szDst, path), 0;
    return 1;
}

int RemoveExtension(char* szPath)
{
    if (!FitsPath(szPath)) return 0;
    char* pDot = std::strrchr(szPath, '.');
    if (!pDot) return 0;
    *pDot = '\0';
    return 1;
}

int RemoveExtensionStr(std::string& strPath)
{
    char buf[kMaxPath];
    if (!CopyToBuffer(buf, strPath)) return 0;
    int r = RemoveExtension(buf);
    if (r) strPath = buf;
    return r;
}

int GetExtension(char* szDst, const char* szPath)
{
    if (!szDst || !FitsPath(szPath)) return 0;
    const char* pDot = std::strrchr(szPath, '.');
    if (!pDot) return 0;
    std::memmove(szDst, pDot + 1, std::strlen(pDot + 1) + 1);
    return 1;
}

int MakeNumberedName(char* szDst, const char* szSrc, int32_t n)
{
    if (!szDst) return 0;
    if (!FitsPath(szSrc)) {
        szDst[0] = '\0';
        return 0;
    }
    char src[kMaxPath], ext[kMaxPath];
    std::memcpy(src, szSrc, PathLen(szSrc) + 1);
    std::memcpy(szDst, src, PathLen(src) + 1);
    // Extensions are at most 31 bytes (they go through a 32-byte buffer).
    if (!GetExtension(ext, src) || std::strlen(ext) > 31) return 0;
    RemoveExtension(src);
    std::string out;
    FormatStr(out, "%s (%d).%s", src, n, ext);
    if (!CopyToBuffer(szDst, out)) return 0; // szDst still holds the copy of szSrc
    return 1;
}

int FindNewestVersionFile(char* szDst, const char* szPath, const char* szExt)
{
    if (!szDst || !FitsPath(szPath)) return 0;
    char base[kMaxPath];
    // Without a dot the path is used unchanged; a base too long for a path finds nothing.
    if (!ChangeExtension(base, szPath, szExt) && std::strchr(szPath, '.')) return 0;
    char name[kMaxPath + 16];
    for (int d1 = 9; d1 >= 0; --d1)
        for (int d2 = 9; d2 >= 0; --d2)
            for (int d3 = 9; d3 >= 0; --d3) {
                int n = std::snprintf(name, sizeof name, "%s_%d%d%d", base, d1, d2, d3);
                if (n < 0 || n >= kMaxPath) return 0; // no such name fits a path
                // Through the resolver: any letter case, never outside the game folder.
                if (platform::FileExists(name)) {
                    std::memcpy(szDst, name, static_cast<size_t>(n) + 1);
                    return 1;
                }
            }
    return 0;
}

int FindNewestVersionFileStr(std::string& strDst, const std::string& strPath, const char* szExt)
{
    char path[kMaxPath], found[kMaxPath];
    if (!CopyToBuffer(path, strPath)) return 0;
    if (!FindNewestVersionFile(found, path, szExt)) return 0;
    strDst = found;
    return 1;
}
