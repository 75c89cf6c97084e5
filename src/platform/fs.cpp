#include "platform/fs.h"

#include "platform/report.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Longer paths are refused before any work; Windows itself stops at 259 bytes.
constexpr size_t kMaxGamePath = 4095;
// A tree deeper than this is not a game's data; it ends a copy or removal.
constexpr int kMaxTreeDepth = 64;
// The temporary file of a save: this prefix and mkstemp's six characters.
constexpr char kSaveTempPrefix[] = ".tw-save-";
constexpr size_t kSaveTempLength = sizeof kSaveTempPrefix - 1 + 6;
// A temporary file older than this belongs to no save under way.
constexpr time_t kStaleSaveSeconds = 60;

std::mutex g_mutex;
std::string g_strGameFolder;
std::function<bool()> g_commitFailHook;

// Listing cache: a folder's entries by folded name. A listing is trusted while
// the folder's modification time holds and was at least a second old when it
// was read (file systems stamp folders coarsely, so a younger listing may miss
// a file made in the same tick). Our own writes drop the listing outright.
struct tListing {
    timespec mtime{};
    bool bSettled = false;
    std::map<std::string, std::string> byFolded; // folded UTF-8 name -> host name (first in byte order)
    std::vector<std::string> vNames;             // host names, byte order
};
std::map<std::string, tListing> g_listings;
constexpr size_t kMaxListings = 1024;

std::string GameFolderLocked()
{
    if (g_strGameFolder.empty()) {
        char buf[4096];
        if (!getcwd(buf, sizeof buf)) std::strcpy(buf, "."); // no folder to name: relative to wherever we are
        g_strGameFolder.assign(buf);
    }
    return g_strGameFolder;
}

bool StatPath(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

std::string ParentOf(const std::string& host)
{
    size_t pos = host.find_last_of('/');
    if (pos == std::string::npos) return ".";
    if (pos == 0) return "/";
    return host.substr(0, pos);
}

void InvalidateLocked(const std::string& hostDir) { g_listings.erase(hostDir); }

void InvalidateParent(const std::string& host)
{
    std::lock_guard lock(g_mutex);
    InvalidateLocked(ParentOf(host));
}

// Host names that are not UTF-8 are taken for raw Shift-JIS (copied from an archive as they were).
std::string HostNameToUtf8(const std::string& name) { return IsValidUtf8(name) ? name : SjisToUtf8(name); }

const tListing* ListingLocked(const std::string& hostDir)
{
    struct stat st;
    if (!StatPath(hostDir, st) || !S_ISDIR(st.st_mode)) return nullptr;
    auto it = g_listings.find(hostDir);
    if (it != g_listings.end() && it->second.bSettled && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return &it->second;
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) return nullptr;
    tListing listing;
    listing.mtime = st.st_mtim;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    listing.bSettled = now.tv_sec > st.st_mtim.tv_sec + 1;
    while (dirent* ent = readdir(dir)) {
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
        listing.vNames.emplace_back(ent->d_name);
    }
    closedir(dir);
    std::sort(listing.vNames.begin(), listing.vNames.end());
    for (const std::string& name : listing.vNames) listing.byFolded.emplace(FoldCaseUtf8(HostNameToUtf8(name)), name);
    if (g_listings.size() >= kMaxListings) g_listings.clear();
    auto& slot = g_listings[hostDir];
    slot = std::move(listing);
    return &slot;
}

void SplitHostPath(const std::string& host, std::vector<std::string>& vElements)
{
    std::string cur;
    for (char c : host) {
        if (c == '/') {
            if (!cur.empty()) vElements.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) vElements.push_back(cur);
}

// Splits a game path into UTF-8 elements below the game folder; false (with
// the reason) when it would leave the folder.
bool SplitGamePath(std::string_view sjisPath, std::vector<std::string>& vElements, std::string& strWhy)
{
    vElements.clear();
    if (sjisPath.size() > kMaxGamePath) {
        strWhy = "path too long";
        return false;
    }
    if (sjisPath.find('\0') != std::string_view::npos) {
        strWhy = "NUL in path";
        return false;
    }
    // Decoded first: a 0x5C trail byte of a two-byte character is no separator.
    std::string utf8 = SjisToUtf8(sjisPath);
    if (utf8.find(':') != std::string::npos) {
        strWhy = "drive letter or stream name";
        return false;
    }
    bool bRooted = !utf8.empty() && (utf8[0] == '\\' || utf8[0] == '/');
    std::string cur;
    bool bAbove = false;
    auto flush = [&]() {
        if (cur.empty() || cur == ".") {
        } else if (cur == "..") {
            if (vElements.empty()) bAbove = true;
            else vElements.pop_back();
        } else {
            vElements.push_back(cur);
        }
        cur.clear();
    };
    for (char c : utf8) {
        if (c == '\\' || c == '/') flush();
        else cur += c;
        if (bAbove && !bRooted) break;
    }
    flush();
    if (bAbove && !bRooted) {
        strWhy = "leaves the game folder";
        return false;
    }
    if (!bRooted) return true;

    // A full path counts only when it lies inside the game folder.
    std::vector<std::string> vRoot;
    SplitHostPath(GameFolderLocked(), vRoot);
    if (vElements.size() < vRoot.size() || !std::equal(vRoot.begin(), vRoot.end(), vElements.begin())) {
        strWhy = "absolute path outside the game folder";
        vElements.clear();
        return false;
    }
    vElements.erase(vElements.begin(), vElements.begin() + static_cast<std::ptrdiff_t>(vRoot.size()));
    return true;
}

// True when a host path, its links followed, lies in the game folder (itself
// followed to its real path). A link to nothing cannot be checked: false.
bool IsInsideGameFolderLocked(const std::string& host)
{
    char* pReal = ::realpath(host.c_str(), nullptr);
    if (!pReal) return false;
    std::string real(pReal);
    std::free(pReal);
    char* pRoot = ::realpath(GameFolderLocked().c_str(), nullptr);
    if (!pRoot) return false;
    std::string root(pRoot);
    std::free(pRoot);
    if (root == "/") return true;
    return real == root || real.compare(0, root.size() + 1, root + "/") == 0;
}

// Existing elements are matched by name as given, else case-insensitively;
// the first element that does not exist and all after it stay as given. An
// existing element that is a symbolic link must lead to a place inside the
// game folder, or the path is refused (a game archive may carry links).
bool HostPathLocked(const std::vector<std::string>& vElements, std::string& hostPath, std::string& strWhy)
{
    std::string host = GameFolderLocked();
    bool bExists = true;
    for (const std::string& elem : vElements) {
        std::string next = host + "/" + elem;
        if (bExists) {
            struct stat st;
            bool bFound = ::lstat(next.c_str(), &st) == 0;
            if (!bFound) {
                if (const tListing* pListing = ListingLocked(host)) {
                    auto it = pListing->byFolded.find(FoldCaseUtf8(elem));
                    if (it != pListing->byFolded.end()) {
                        next = host + "/" + it->second;
                        bFound = ::lstat(next.c_str(), &st) == 0;
                    }
                }
            }
            if (!bFound) {
                bExists = false;
            } else if (S_ISLNK(st.st_mode) && !IsInsideGameFolderLocked(next)) {
                strWhy = "a link leads out of the game folder";
                return false;
            }
        }
        host = std::move(next);
    }
    hostPath = std::move(host);
    return true;
}

void ReportRefusal(std::string_view sjisPath, const std::string& strWhy)
{
    // A hostile path may be huge; the line names its start.
    std::string shown(sjisPath.substr(0, 259));
    for (char& c : shown)
        if (c == '\0') c = '?';
    ReportLine("refused path \"" + shown + (sjisPath.size() > 259 ? "...\": " : "\": ") + strWhy);
}

// Without the report line: the caller holds the lock.
bool ResolveLocked(std::string_view sjisPath, std::string& hostPath)
{
    std::vector<std::string> vElements;
    std::string strWhy;
    return SplitGamePath(sjisPath, vElements, strWhy) && HostPathLocked(vElements, hostPath, strWhy);
}

bool Resolve(std::string_view sjisPath, std::string& hostPath)
{
    std::string strWhy;
    {
        std::lock_guard lock(g_mutex);
        std::vector<std::string> vElements;
        if (SplitGamePath(sjisPath, vElements, strWhy) && HostPathLocked(vElements, hostPath, strWhy)) return true;
    }
    // Reported outside the lock: the report sink may open a game file itself.
    ReportRefusal(sjisPath, strWhy);
    return false;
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
    if (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0) bOk = false;
    if (std::fclose(out) != 0) bOk = false;
    return bOk;
}

std::vector<std::string> ReadNames(const std::string& hostDir)
{
    std::vector<std::string> vNames;
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) return vNames;
    while (dirent* ent = readdir(dir))
        if (std::strcmp(ent->d_name, ".") && std::strcmp(ent->d_name, "..")) vNames.emplace_back(ent->d_name);
    closedir(dir);
    std::sort(vNames.begin(), vNames.end());
    return vNames;
}

bool CopyTreeHost(const std::string& from, const std::string& to, int nDepth)
{
    if (nDepth > kMaxTreeDepth) return false;
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true; // a link could point outside the game folder
    if (S_ISREG(st.st_mode)) return CopyFileHost(from, to);
    if (!S_ISDIR(st.st_mode)) return true;
    if (::mkdir(to.c_str(), 0755) != 0) {
        struct stat dst;
        if (errno != EEXIST || ::lstat(to.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) return false;
    }
    bool bOk = true;
    for (const std::string& name : ReadNames(from)) bOk = CopyTreeHost(from + "/" + name, to + "/" + name, nDepth + 1) && bOk;
    return bOk;
}

bool RemoveTreeHost(const std::string& host, int nDepth)
{
    if (nDepth > kMaxTreeDepth) return false;
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(host.c_str()) == 0;
    bool bOk = true;
    for (const std::string& name : ReadNames(host)) bOk = RemoveTreeHost(host + "/" + name, nDepth + 1) && bOk;
    return ::rmdir(host.c_str()) == 0 && bOk;
}

bool IsSaveTempName(const std::string& name)
{
    if (name.size() != kSaveTempLength || name.compare(0, sizeof kSaveTempPrefix - 1, kSaveTempPrefix) != 0) return false;
    return std::all_of(name.begin() + sizeof kSaveTempPrefix - 1, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

int RemoveStaleSaveFilesHost(const std::string& hostDir, int nDepth, time_t nNow)
{
    int nRemoved = 0;
    for (const std::string& name : ReadNames(hostDir)) {
        std::string entry = hostDir + "/" + name;
        struct stat st;
        if (::lstat(entry.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (nDepth > 0) nRemoved += RemoveStaleSaveFilesHost(entry, nDepth - 1, nNow);
        } else if (S_ISREG(st.st_mode) && IsSaveTempName(name) && nNow - st.st_mtim.tv_sec >= kStaleSaveSeconds &&
                   ::unlink(entry.c_str()) == 0) {
            ++nRemoved;
        }
    }
    return nRemoved;
}

bool IsWriteMode(const char* szMode) { return szMode && std::strpbrk(szMode, "wa+") != nullptr; }

void SyncDirectory(const std::string& hostDir)
{
    int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

bool GetGameFolderWinPath(std::string& sjisPath)
{
    std::vector<std::string> vRoot;
    SplitHostPath(GetGameFolder(), vRoot);
    std::string out;
    for (const std::string& elem : vRoot) {
        std::string sjis;
        // A name without a Shift-JIS form, or one the game would read as a separator or drive, cannot be written.
        if (!IsValidUtf8(elem) || !Utf8ToSjis(elem, sjis) || elem.find_first_of("\\:") != std::string::npos) return false;
        out += '\\';
        out += sjis;
    }
    if (out.empty()) out.push_back('\\');
    sjisPath = std::move(out);
    return true;
}

bool ResolvePath(std::string_view sjisPath, std::string& hostPath) { return Resolve(sjisPath, hostPath); }

bool IsSafeRelativePath(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    std::vector<std::string> v;
    std::string why;
    return SplitGamePath(sjisPath, v, why);
}

namespace {
std::mutex g_tapMutex;
std::function<void(std::string_view, const char*)> g_openTap;
} // namespace

void SetFileOpenTap(std::function<void(std::string_view sjisPath, const char* szMode)> tap)
{
    std::lock_guard lock(g_tapMutex);
    g_openTap = std::move(tap);
}

FILE* OpenFile(std::string_view sjisPath, const char* szMode)
{
    {
        std::lock_guard lock(g_tapMutex);
        if (g_openTap) g_openTap(sjisPath, szMode);
    }
    std::string host;
    if (!Resolve(sjisPath, host)) return nullptr;
    FILE* fp = std::fopen(host.c_str(), szMode);
    if (fp && IsWriteMode(szMode)) InvalidateParent(host);
    return fp;
}

bool FileExists(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    std::string host;
    if (!ResolveLocked(sjisPath, host)) return false;
    struct stat st;
    return StatPath(host, st);
}

bool IsDirectory(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    std::string host;
    if (!ResolveLocked(sjisPath, host)) return false;
    struct stat st;
    return StatPath(host, st) && S_ISDIR(st.st_mode);
}

bool CreateDirectory(std::string_view sjisPath)
{
    std::string host;
    if (!Resolve(sjisPath, host)) return false;
    bool bMade = ::mkdir(host.c_str(), 0755) == 0;
    int nErr = errno;
    InvalidateParent(host);
    if (bMade) return true;
    struct stat st;
    return nErr == EEXIST && StatPath(host, st) && S_ISDIR(st.st_mode);
}

bool CreateDirectories(std::string_view sjisPath)
{
    std::vector<std::string> vElements;
    std::string strWhy;
    bool bSafe;
    {
        std::lock_guard lock(g_mutex);
        bSafe = SplitGamePath(sjisPath, vElements, strWhy);
    }
    if (!bSafe) {
        ReportRefusal(sjisPath, strWhy);
        return false;
    }
    std::vector<std::string> vPrefix;
    for (const std::string& elem : vElements) {
        vPrefix.push_back(elem);
        std::string host;
        bool bInside;
        {
            std::lock_guard lock(g_mutex);
            bInside = HostPathLocked(vPrefix, host, strWhy);
            if (bInside) InvalidateLocked(ParentOf(host));
        }
        if (!bInside) {
            ReportRefusal(sjisPath, strWhy);
            return false;
        }
        if (::mkdir(host.c_str(), 0755) != 0) {
            struct stat st;
            if (errno != EEXIST || !StatPath(host, st) || !S_ISDIR(st.st_mode)) return false;
        }
    }
    return true;
}

bool RemoveFile(std::string_view sjisPath)
{
    std::string host;
    if (!Resolve(sjisPath, host)) return false;
    bool bOk = ::unlink(host.c_str()) == 0;
    InvalidateParent(host);
    return bOk;
}

bool RenamePath(std::string_view sjisFrom, std::string_view sjisTo)
{
    std::string from, to;
    if (!Resolve(sjisFrom, from) || !Resolve(sjisTo, to)) return false;
    if (from == GetGameFolder() || to == GetGameFolder()) {
        ReportRefusal(sjisFrom, "the game folder itself");
        return false;
    }
    bool bOk = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    if (!bOk && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: test, then rename.
        struct stat st;
        bOk = ::lstat(to.c_str(), &st) != 0 && errno == ENOENT && std::rename(from.c_str(), to.c_str()) == 0;
    }
    std::lock_guard lock(g_mutex);
    g_listings.clear();
    return bOk;
}

bool RemoveTree(std::string_view sjisPath)
{
    std::string host;
    if (!Resolve(sjisPath, host)) return false;
    if (host == GetGameFolder()) {
        ReportRefusal(sjisPath, "the game folder itself");
        return false;
    }
    bool bOk = RemoveTreeHost(host, 0);
    std::lock_guard lock(g_mutex);
    g_listings.clear();
    return bOk;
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
    std::string host;
    if (!Resolve(sjisDir, host)) return false;
    std::lock_guard lock(g_mutex);
    const tListing* pListing = ListingLocked(host);
    if (!pListing) return false;
    for (const std::string& name : pListing->vNames) {
        std::string entry = host + "/" + name;
        struct stat st;
        // A link that leads out of the game folder cannot be opened: not listed.
        if (::lstat(entry.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !IsInsideGameFolderLocked(entry)) continue;
        if (bFilesOnly && !(StatPath(entry, st) && S_ISREG(st.st_mode))) continue;
        // The game sees Shift-JIS; raw Shift-JIS host names pass as they are.
        vNames.push_back(IsValidUtf8(name) ? Utf8ToSjis(name) : name);
    }
    std::sort(vNames.begin(), vNames.end());
    return true;
}

bool CopyTree(std::string_view sjisFrom, std::string_view sjisTo)
{
    std::string from, to;
    if (!Resolve(sjisFrom, from) || !Resolve(sjisTo, to)) return false;
    if (to == from || to.compare(0, from.size() + 1, from + "/") == 0) {
        ReportRefusal(sjisTo, "copy into its own source");
        return false;
    }
    bool bOk = CopyTreeHost(from, to, 0);
    std::lock_guard lock(g_mutex);
    g_listings.clear();
    return bOk;
}

cAtomicFile::~cAtomicFile() { Abort(); }

FILE* cAtomicFile::Open(std::string_view sjisPath)
{
    Abort();
    if (!Resolve(sjisPath, m_strTarget)) return nullptr;
    // A short name beside the target: same file system, so the rename is atomic.
    m_strTemp = ParentOf(m_strTarget) + "/" + kSaveTempPrefix + "XXXXXX";
    int fd = ::mkstemp(m_strTemp.data());
    if (fd < 0) {
        m_strTemp.clear();
        ReportLine("could not write \"" + Utf8ToSjis(m_strTarget) + "\"");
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
    std::function<bool()> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_commitFailHook;
    }
    if (bOk && hook && hook()) bOk = false;
    if (bOk) bOk = std::rename(m_strTemp.c_str(), m_strTarget.c_str()) == 0;
    if (!bOk) {
        ::unlink(m_strTemp.c_str());
        ReportLine("could not write \"" + Utf8ToSjis(m_strTarget) + "\"");
    } else {
        SyncDirectory(ParentOf(m_strTarget));
    }
    InvalidateParent(m_strTarget);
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

int RemoveStaleSaveFiles(std::string_view sjisDir, int nDepth)
{
    std::string host;
    if (!Resolve(sjisDir, host)) return 0;
    int nRemoved = RemoveStaleSaveFilesHost(host, std::min(nDepth, kMaxTreeDepth), std::time(nullptr));
    if (nRemoved) {
        std::lock_guard lock(g_mutex);
        g_listings.clear();
    }
    return nRemoved;
}

void SetAtomicCommitFailHook(std::function<bool()> hook)
{
    std::lock_guard lock(g_mutex);
    g_commitFailHook = std::move(hook);
}

FILE* OpenHostFile(const std::string& hostPath, const char* szMode) { return std::fopen(hostPath.c_str(), szMode); }

} // namespace platform
