#include "platform/fs.h"

#include "platform/report.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_strGameFolder;
std::function<bool()> g_commitFailHook;

// Listing cache: a folder's entries, valid while its modification time holds.
struct tListing {
    timespec mtime{};
    std::vector<std::string> vNames;
};
std::map<std::string, tListing> g_listings;

std::string GameFolderLocked()
{
    if (g_strGameFolder.empty()) {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) g_strGameFolder = buf;
        else g_strGameFolder = ".";
    }
    return g_strGameFolder;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

bool StatPath(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

const std::vector<std::string>* ListingLocked(const std::string& hostDir)
{
    struct stat st;
    if (!StatPath(hostDir, st) || !S_ISDIR(st.st_mode)) return nullptr;
    auto it = g_listings.find(hostDir);
    if (it != g_listings.end() && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return &it->second.vNames;
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) return nullptr;
    tListing listing;
    listing.mtime = st.st_mtim;
    while (dirent* ent = readdir(dir)) {
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
        listing.vNames.emplace_back(ent->d_name);
    }
    closedir(dir);
    std::sort(listing.vNames.begin(), listing.vNames.end());
    if (g_listings.size() > 1024) g_listings.clear();
    auto& slot = g_listings[hostDir];
    slot = std::move(listing);
    return &slot.vNames;
}

// Splits a game path into elements; false when it would leave the game folder.
bool SplitGamePath(std::string_view sjisPath, std::vector<std::string>& vElements, std::string& strWhy)
{
    if (sjisPath.find('\0') != std::string_view::npos) {
        strWhy = "NUL in path";
        return false;
    }
    // Decode first: a 0x5C trail byte of a two-byte character is not a separator.
    std::string utf8 = SjisToUtf8(sjisPath);
    if (!utf8.empty() && (utf8[0] == '\\' || utf8[0] == '/')) {
        strWhy = "absolute path";
        return false;
    }
    if (utf8.size() >= 2 && utf8[1] == ':') {
        strWhy = "drive letter";
        return false;
    }
    std::string cur;
    auto flush = [&]() -> bool {
        if (cur.empty() || cur == ".") {
        } else if (cur == "..") {
            if (vElements.empty()) return false;
            vElements.pop_back();
        } else {
            vElements.push_back(cur);
        }
        cur.clear();
        return true;
    };
    for (char c : utf8) {
        if (c == '\\' || c == '/') {
            if (!flush()) {
                strWhy = "leaves the game folder";
                return false;
            }
        } else {
            cur += c;
        }
    }
    if (!flush()) {
        strWhy = "leaves the game folder";
        return false;
    }
    return true;
}

bool ResolveLocked(std::string_view sjisPath, std::string& hostPath, bool bReport)
{
    std::vector<std::string> vElements;
    std::string strWhy;
    if (!SplitGamePath(sjisPath, vElements, strWhy)) {
        if (bReport) ReportLine("refused path \"" + std::string(sjisPath) + "\": " + strWhy);
        return false;
    }
    std::string host = GameFolderLocked();
    bool bExists = true;
    for (const std::string& elem : vElements) {
        std::string next = host + "/" + elem;
        if (bExists) {
            struct stat st;
            if (!StatPath(next, st)) {
                // Match by letter case, or by the raw Shift-JIS bytes of the name.
                const std::vector<std::string>* pNames = ListingLocked(host);
                bool bFound = false;
                if (pNames) {
                    for (const std::string& name : *pNames) {
                        if (EqualsNoCase(name, elem) || EqualsNoCase(SjisToUtf8(name), elem)) {
                            next = host + "/" + name;
                            bFound = true;
                            break;
                        }
                    }
                }
                if (!bFound) bExists = false;
            }
        }
        host = std::move(next);
    }
    hostPath = std::move(host);
    return true;
}

bool Resolve(std::string_view sjisPath, std::string& hostPath)
{
    std::lock_guard lock(g_mutex);
    return ResolveLocked(sjisPath, hostPath, true);
}

bool CopyFileHost(const std::string& from, const std::string& to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buf[65536];
    bool bOk = true;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        if (std::fwrite(buf, 1, n, out) != n) {
            bOk = false;
            break;
        }
    if (std::ferror(in)) bOk = false;
    std::fclose(in);
    if (std::fclose(out) != 0) bOk = false;
    return bOk;
}

bool CopyTreeHost(const std::string& from, const std::string& to, int nDepth)
{
    if (nDepth > 32) return false; // a link loop must not recurse forever
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true; // links could point outside the game folder
    if (S_ISREG(st.st_mode)) return CopyFileHost(from, to);
    if (!S_ISDIR(st.st_mode)) return true;
    if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST) return false;
    DIR* dir = opendir(from.c_str());
    if (!dir) return false;
    std::vector<std::string> vNames;
    while (dirent* ent = readdir(dir))
        if (std::strcmp(ent->d_name, ".") && std::strcmp(ent->d_name, "..")) vNames.emplace_back(ent->d_name);
    closedir(dir);
    bool bOk = true;
    for (const std::string& name : vNames)
        bOk = CopyTreeHost(from + "/" + name, to + "/" + name, nDepth + 1) && bOk;
    return bOk;
}

} // namespace

void SetGameFolder(const std::string& hostPath)
{
    std::lock_guard lock(g_mutex);
    g_strGameFolder = hostPath;
    while (g_strGameFolder.size() > 1 && g_strGameFolder.back() == '/') g_strGameFolder.pop_back();
    g_listings.clear();
}

std::string GetGameFolder()
{
    std::lock_guard lock(g_mutex);
    return GameFolderLocked();
}

bool ResolvePath(std::string_view sjisPath, std::string& hostPath) { return Resolve(sjisPath, hostPath); }

bool IsSafeRelativePath(std::string_view sjisPath)
{
    std::vector<std::string> v;
    std::string why;
    return SplitGamePath(sjisPath, v, why);
}

FILE* OpenFile(std::string_view sjisPath, const char* szMode)
{
    std::string host;
    if (!Resolve(sjisPath, host)) return nullptr;
    return std::fopen(host.c_str(), szMode);
}

bool FileExists(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    std::string host;
    if (!ResolveLocked(sjisPath, host, false)) return false;
    struct stat st;
    return StatPath(host, st);
}

bool IsDirectory(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    std::string host;
    if (!ResolveLocked(sjisPath, host, false)) return false;
    struct stat st;
    return StatPath(host, st) && S_ISDIR(st.st_mode);
}

bool CreateDirectory(std::string_view sjisPath)
{
    std::string host;
    if (!Resolve(sjisPath, host)) return false;
    if (::mkdir(host.c_str(), 0755) == 0) return true;
    struct stat st;
    return errno == EEXIST && StatPath(host, st) && S_ISDIR(st.st_mode);
}

bool CreateDirectories(std::string_view sjisPath)
{
    std::string path(sjisPath);
    for (char& c : path)
        if (c == '/') c = '\\';
    bool bOk = true;
    size_t pos = 0;
    while (true) {
        // Separators are found in the decoded name, so a 0x5C trail byte never splits.
        size_t next = std::string::npos;
        for (size_t i = pos; i < path.size(); ++i) {
            auto c = static_cast<uint8_t>(path[i]);
            if (IsSjisLeadByte(c) && i + 1 < path.size()) {
                ++i;
                continue;
            }
            if (c == '\\') {
                next = i;
                break;
            }
        }
        std::string prefix = path.substr(0, next);
        if (!prefix.empty()) bOk = CreateDirectory(prefix);
        if (next == std::string::npos || !bOk) break;
        pos = next + 1;
    }
    return bOk;
}

bool RemoveFile(std::string_view sjisPath)
{
    std::string host;
    if (!Resolve(sjisPath, host)) return false;
    return ::unlink(host.c_str()) == 0;
}

bool ReadWholeFile(std::string_view sjisPath, std::vector<uint8_t>& vBytes, size_t nMaxBytes)
{
    vBytes.clear();
    FILE* fp = OpenFile(sjisPath, "rb");
    if (!fp) return false;
    struct stat st;
    if (::fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > nMaxBytes) {
        std::fclose(fp);
        return false;
    }
    vBytes.resize(static_cast<size_t>(st.st_size));
    size_t n = vBytes.empty() ? 0 : std::fread(vBytes.data(), 1, vBytes.size(), fp);
    std::fclose(fp);
    vBytes.resize(n);
    return true;
}

bool ListDirectory(std::string_view sjisDir, std::vector<std::string>& vNames, bool bFilesOnly)
{
    vNames.clear();
    std::lock_guard lock(g_mutex);
    std::string host;
    if (!ResolveLocked(sjisDir, host, true)) return false;
    const std::vector<std::string>* pNames = ListingLocked(host);
    if (!pNames) return false;
    for (const std::string& name : *pNames) {
        struct stat st;
        if (bFilesOnly && !(StatPath(host + "/" + name, st) && S_ISREG(st.st_mode))) continue;
        // Host names are UTF-8; the game sees Shift-JIS.
        vNames.push_back(Utf8ToSjis(name));
    }
    std::sort(vNames.begin(), vNames.end());
    return true;
}

bool CopyTree(std::string_view sjisFrom, std::string_view sjisTo)
{
    std::string from, to;
    if (!Resolve(sjisFrom, from) || !Resolve(sjisTo, to)) return false;
    return CopyTreeHost(from, to, 0);
}

cAtomicFile::~cAtomicFile() { Abort(); }

FILE* cAtomicFile::Open(std::string_view sjisPath)
{
    Abort();
    if (!Resolve(sjisPath, m_strTarget)) return nullptr;
    m_strTemp = m_strTarget + ".tmp-XXXXXX";
    int fd = ::mkstemp(m_strTemp.data());
    if (fd < 0) {
        m_strTemp.clear();
        return nullptr;
    }
    ::fchmod(fd, 0644);
    m_fp = ::fdopen(fd, "wb");
    if (!m_fp) {
        ::close(fd);
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
    return m_fp;
}

bool cAtomicFile::Commit()
{
    if (!m_fp) return false;
    bool bOk = std::fflush(m_fp) == 0 && !std::ferror(m_fp) && ::fsync(fileno(m_fp)) == 0;
    bOk = std::fclose(m_fp) == 0 && bOk;
    m_fp = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (bOk && g_commitFailHook && g_commitFailHook()) bOk = false;
    }
    if (bOk) bOk = std::rename(m_strTemp.c_str(), m_strTarget.c_str()) == 0;
    if (!bOk) {
        ::unlink(m_strTemp.c_str());
        ReportLine("could not write \"" + Utf8ToSjis(m_strTarget) + "\"");
    }
    m_strTemp.clear();
    return bOk;
}

void cAtomicFile::Abort()
{
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (!m_strTemp.empty()) {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
}

bool AtomicWriteFile(std::string_view sjisPath, const void* pData, size_t nSize)
{
    cAtomicFile file;
    FILE* fp = file.Open(sjisPath);
    if (!fp) return false;
    if (nSize && std::fwrite(pData, 1, nSize, fp) != nSize) return false;
    return file.Commit();
}

void SetAtomicCommitFailHook(std::function<bool()> hook)
{
    std::lock_guard lock(g_mutex);
    g_commitFailHook = std::move(hook);
}

FILE* OpenHostFile(const std::string& hostPath, const char* szMode) { return std::fopen(hostPath.c_str(), szMode); }

} // namespace platform
