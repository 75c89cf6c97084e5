#include "platform/fs.h"

#include "platform/report.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Longer paths are refused before any work; Windows itself stops at 259 bytes.
constexpr size_t kMaxGamePath = 4095;
// A tree deeper than this is not a game's data; it ends a copy or removal.
constexpr int kMaxTreeDepth = 64;
// Links followed in one path, as the kernel allows.
constexpr int kMaxLinks = 40;
// The temporary file of a save: this prefix and six letters or digits.
constexpr char kSaveTempPrefix[] = ".tw-save-";
constexpr size_t kSaveTempLength = sizeof kSaveTempPrefix - 1 + 6;
// A temporary file older than this belongs to no save under way.
constexpr time_t kStaleSaveSeconds = 60;
constexpr char kLinkOut[] = "a link leads out of the game folder";

class cFd {
public:
    cFd() = default;
    explicit cFd(int nFd) : m_nFd(nFd) {}
    ~cFd() { Reset(); }
    cFd(cFd&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)) {}
    cFd& operator=(cFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_nFd = std::exchange(other.m_nFd, -1);
        }
        return *this;
    }
    cFd(const cFd&) = delete;
    cFd& operator=(const cFd&) = delete;
    int Get() const { return m_nFd; }
    int Release() { return std::exchange(m_nFd, -1); }
    void Reset()
    {
        if (m_nFd >= 0) ::close(m_nFd);
        m_nFd = -1;
    }
    explicit operator bool() const { return m_nFd >= 0; }

private:
    int m_nFd = -1;
};

cFd Dup(int nFd) { return cFd(::fcntl(nFd, F_DUPFD_CLOEXEC, 0)); }

std::mutex g_mutex;
std::string g_strGameFolder;
// Everything is opened beneath this descriptor of the game folder, never by
// a path name: a folder swapped for a link after it was checked cannot lead
// a later step out.
cFd g_root;
std::string g_strRootReal; // its real path, for links written absolute
std::function<bool()> g_commitFailHook;
std::function<void(const std::string&)> g_syncTap;
thread_local int t_nUnsynced = 0;
thread_local std::string t_strWriteError;

// Listing cache: a folder's entries by folded name, keyed by the folder's host
// path below the game folder. A listing is trusted while the folder is the same
// one with the same modification time, and was at least a second old when it
// was read (file systems stamp folders coarsely, so a younger listing may miss
// a file made in the same tick). Our own writes drop the listing outright.
struct tListing {
    dev_t nDev = 0;
    ino_t nIno = 0;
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

int RootLocked()
{
    if (!g_root) {
        g_root = cFd(::open(GameFolderLocked().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        char* pReal = g_root ? ::realpath(GameFolderLocked().c_str(), nullptr) : nullptr;
        g_strRootReal = pReal ? pReal : "";
        std::free(pReal);
    }
    return g_root.Get();
}

std::string JoinKey(const std::string& key, const std::string& name) { return key.empty() ? name : key + "/" + name; }

void InvalidateLocked(const std::string& key) { g_listings.erase(key); }

void Invalidate(const std::string& key)
{
    std::lock_guard lock(g_mutex);
    InvalidateLocked(key);
}

void InvalidateAll()
{
    std::lock_guard lock(g_mutex);
    g_listings.clear();
}

// Host names that are not UTF-8 are taken for raw Shift-JIS (copied from an archive as they were).
std::string HostNameToUtf8(const std::string& name) { return IsValidUtf8(name) ? name : SjisToUtf8(name); }

// The entry names of an open folder, sorted; empty when it cannot be read.
std::vector<std::string> ReadNamesAt(int nDir)
{
    std::vector<std::string> vNames;
    cFd fd(::openat(nDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return vNames;
    DIR* dir = ::fdopendir(fd.Get());
    if (!dir) return vNames;
    fd.Release();
    while (dirent* ent = readdir(dir))
        if (std::strcmp(ent->d_name, ".") && std::strcmp(ent->d_name, "..")) vNames.emplace_back(ent->d_name);
    closedir(dir);
    std::sort(vNames.begin(), vNames.end());
    return vNames;
}

const tListing* ListingLocked(int nDir, const std::string& key)
{
    struct stat st;
    if (::fstat(nDir, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    auto it = g_listings.find(key);
    if (it != g_listings.end() && it->second.bSettled && it->second.nDev == st.st_dev && it->second.nIno == st.st_ino &&
        it->second.mtime.tv_sec == st.st_mtim.tv_sec && it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return &it->second;
    tListing listing;
    listing.nDev = st.st_dev;
    listing.nIno = st.st_ino;
    listing.mtime = st.st_mtim;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    listing.bSettled = now.tv_sec > st.st_mtim.tv_sec + 1;
    listing.vNames = ReadNamesAt(nDir);
    for (const std::string& name : listing.vNames) listing.byFolded.emplace(FoldCaseUtf8(HostNameToUtf8(name)), name);
    if (g_listings.size() >= kMaxListings) g_listings.clear();
    auto& slot = g_listings[key];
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


// Where a game path leads, found beneath the game folder's descriptor.
struct tWalk {
    cFd dir;                     // the folder that holds the entry
    std::string name;            // the entry's host name in it; "." for that folder itself
    std::string key;             // the folder's host path below the game folder ("" for the game folder)
    bool bExists = false;        // the entry is there (then st describes it)
    bool bParentMissing = false; // a folder on the way is not there: nothing can be opened or made
    bool bIsRoot = false;        // the entry is the game folder itself
    struct stat st{};
    std::string host; // the host path as the game named it (links not followed)

    std::string EntryKey() const { return name == "." ? key : JoinKey(key, name); }
};

bool ReadLinkAt(int nDir, const std::string& name, std::string& target)
{
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = ::readlinkat(nDir, name.c_str(), buf.data(), buf.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < buf.size()) {
            target.assign(buf.data(), static_cast<size_t>(n));
            return true;
        }
        if (buf.size() >= 65536) return false;
        buf.resize(buf.size() * 2);
    }
}

// Walks the elements one by one from the game folder's descriptor, each folder
// opened beneath the one before without following links by name. Existing
// elements are matched by name as given, else case-insensitively; the first
// element that does not exist and all after it stay as given. A link is read
// and its target walked the same way: it must lead to something that exists
// inside the game folder, or the path is refused (a game archive may carry
// links). With bFollowLast false a last element that is a link is the result
// itself (removed or renamed as a link), once its target has been checked.
bool WalkLocked(const std::vector<std::string>& vElements, bool bFollowLast, tWalk& w, std::string& strWhy)
{
    w = tWalk();
    w.host = GameFolderLocked();
    int nRoot = RootLocked();
    if (nRoot < 0) {
        strWhy = "the game folder cannot be opened";
        return false;
    }
    struct tLevel {
        cFd fd;
        std::string key;
    };
    std::vector<tLevel> vStack;
    vStack.push_back({Dup(nRoot), ""});
    if (!vStack.back().fd) {
        strWhy = "the game folder cannot be opened";
        return false;
    }
    struct tStep {
        std::string name;
        bool bGiven; // from the caller's path, not from a link
    };
    std::deque<tStep> pending;
    for (const std::string& elem : vElements) pending.push_back({elem, true});
    int nLinks = 0;
    bool bHeld = false; // the last element is a link kept as the result while its target is checked
    auto setResult = [&](const tLevel& level, const std::string& name, const struct stat& st) {
        w.dir = Dup(level.fd.Get());
        w.key = level.key;
        w.name = name;
        w.st = st;
        w.bExists = true;
    };
    while (!pending.empty()) {
        tStep step = std::move(pending.front());
        pending.pop_front();
        if (step.name.empty() || step.name == ".") continue; // only links' targets have these
        if (step.name == "..") {
            if (vStack.size() == 1) {
                strWhy = kLinkOut;
                return false;
            }
            vStack.pop_back();
            continue;
        }
        const bool bLast = pending.empty();
        const tLevel& cur = vStack.back();
        std::string name = step.name;
        struct stat st;
        bool bFound = ::fstatat(cur.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!bFound && step.bGiven) {
            if (const tListing* pListing = ListingLocked(cur.fd.Get(), cur.key)) {
                auto it = pListing->byFolded.find(FoldCaseUtf8(name));
                if (it != pListing->byFolded.end()) {
                    name = it->second;
                    bFound = ::fstatat(cur.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
                }
            }
        }
        if (step.bGiven) w.host += "/" + name;
        if (!bFound) {
            if (!step.bGiven) { // a link to nothing
                strWhy = kLinkOut;
                return false;
            }
            // Given elements from here on: the rest stays as given.
            w.dir = Dup(cur.fd.Get());
            w.key = cur.key;
            w.name = name;
            w.bParentMissing = !bLast;
            for (const tStep& rest : pending) w.host += "/" + rest.name;
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            if (++nLinks > kMaxLinks || !ReadLinkAt(cur.fd.Get(), name, target) || target.empty()) {
                strWhy = kLinkOut;
                return false;
            }
            if (bLast && step.bGiven && !bFollowLast) {
                setResult(cur, name, st);
                bHeld = true;
            }
            if (target[0] == '/') {
                // Written absolute: it counts only inside the game folder, by its real path or as it was named.
                auto under = [&target](const std::string& root) {
                    return !root.empty() && root[0] == '/' &&
                           (root == "/" || target == root || target.compare(0, root.size() + 1, root + "/") == 0);
                };
                const std::string& root = under(g_strRootReal) ? g_strRootReal : g_strGameFolder;
                if (!under(root)) {
                    strWhy = kLinkOut;
                    return false;
                }
                target.erase(0, root == "/" ? 1 : root.size());
                vStack.resize(1);
            }
            std::vector<std::string> vTarget;
            SplitHostPath(target, vTarget);
            for (auto it = vTarget.rbegin(); it != vTarget.rend(); ++it) pending.push_front({*it, false});
            continue;
        }
        if (bLast) {
            if (!bHeld) setResult(cur, name, st);
            return true;
        }
        if (!S_ISDIR(st.st_mode)) { // a file where a folder should be
            w.dir = Dup(cur.fd.Get());
            w.key = cur.key;
            w.name = name;
            w.bParentMissing = true;
            for (const tStep& rest : pending)
                if (rest.bGiven) w.host += "/" + rest.name;
            if (bHeld) strWhy = kLinkOut; // the link checked leads nowhere
            return !bHeld;
        }
        cFd next(::openat(cur.fd.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat stNext;
        if (!next || ::fstat(next.Get(), &stNext) != 0 || !S_ISDIR(stNext.st_mode)) {
            strWhy = "a folder changed while it was opened";
            return false;
        }
        std::string key = JoinKey(cur.key, name);
        vStack.push_back({std::move(next), std::move(key)});
    }
    // The walk ended on a folder (the game folder, or a link's target).
    if (!bHeld) {
        const tLevel& cur = vStack.back();
        struct stat st;
        if (::fstat(cur.fd.Get(), &st) != 0) {
            strWhy = "a folder changed while it was opened";
            return false;
        }
        setResult(cur, ".", st);
        w.bIsRoot = vStack.size() == 1;
    }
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

bool WalkGamePathLocked(std::string_view sjisPath, bool bFollowLast, tWalk& w, std::string& strWhy)
{
    std::vector<std::string> vElements;
    return SplitGamePath(sjisPath, vElements, strWhy) && WalkLocked(vElements, bFollowLast, w, strWhy);
}

// The walk with a report line for a refusal (made outside the lock: the
// report sink may open a game file itself).
bool Walk(std::string_view sjisPath, bool bFollowLast, tWalk& w, bool bReport = true, std::string* pWhy = nullptr)
{
    std::string strWhy;
    {
        std::lock_guard lock(g_mutex);
        if (WalkGamePathLocked(sjisPath, bFollowLast, w, strWhy)) return true;
    }
    if (bReport) ReportRefusal(sjisPath, strWhy);
    if (pWhy) *pWhy = strWhy;
    return false;
}

bool IsRegularFile(int fd, struct stat& st, std::string& strWhy)
{
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
    strWhy = "not a regular file";
    errno = EINVAL;
    return false;
}

// A regular file was opened without blocking; its reads may block as usual.
// Closes the descriptor and gives -1 when that fails.
int BlockingFromNowOn(int fd)
{
    int nFl = ::fcntl(fd, F_GETFL);
    if (nFl < 0 || ::fcntl(fd, F_SETFL, nFl & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens an entry with open(2) flags, never through a link and never blocking
// on what is not a regular file (a pipe or a device in place of a data file
// is a file that cannot be read). A file that has other names too (a hard
// link, maybe to a file outside the game folder) is never written through:
// when it is to be emptied anyway its name gets a new file of its own; an
// append or an update is refused. -1 with strWhy for a refusal.
int OpenEntryAt(int nDir, const std::string& name, int nFlags, std::string& strWhy)
{
    const bool bWrite = (nFlags & O_ACCMODE) != O_RDONLY;
    const bool bTruncate = (nFlags & O_TRUNC) != 0;
    const int nOpen = (nFlags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::openat(nDir, name.c_str(), nOpen, 0666);
    if (fd < 0) {
        if (errno == ELOOP) strWhy = "the file changed into a link while it was opened";
        else if (errno == ENXIO) strWhy = "not a regular file";
        return -1;
    }
    struct stat st;
    if (!IsRegularFile(fd, st, strWhy)) {
        ::close(fd);
        return -1;
    }
    if (bWrite && st.st_nlink > 1) {
        ::close(fd);
        if (!bTruncate) {
            strWhy = "the file has other names (a hard link) and is not written through";
            errno = EPERM;
            return -1;
        }
        if (::unlinkat(nDir, name.c_str(), 0) != 0) return -1;
        fd = ::openat(nDir, name.c_str(), nOpen | O_CREAT | O_EXCL, 0666);
        if (fd < 0) return -1;
    } else if (bWrite && bTruncate && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return BlockingFromNowOn(fd);
}

// fopen's mode letters as open(2) flags; -1 for a mode fopen would refuse.
int ModeFlags(const char* szMode)
{
    if (!szMode) return -1;
    const bool bPlus = std::strchr(szMode, '+') != nullptr;
    const int nExcl = std::strchr(szMode, 'x') ? O_EXCL : 0;
    switch (szMode[0]) {
    case 'r': return bPlus ? O_RDWR : O_RDONLY;
    case 'w': return (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | nExcl;
    case 'a': return (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND | nExcl;
    default: return -1;
    }
}

bool IsWriteMode(const char* szMode) { return szMode && std::strpbrk(szMode, "wa+") != nullptr; }

// Opens a walked entry as a stream with fopen modes.
FILE* OpenWalked(const tWalk& w, const char* szMode, std::string& strWhy)
{
    int nFlags = ModeFlags(szMode);
    if (nFlags < 0 || w.bParentMissing || !w.dir || w.name == ".") {
        errno = nFlags < 0 ? EINVAL : ENOENT;
        return nullptr;
    }
    int fd = OpenEntryAt(w.dir.Get(), w.name, nFlags, strWhy);
    if (fd < 0) return nullptr;
    FILE* fp = ::fdopen(fd, szMode);
    if (!fp) ::close(fd);
    return fp;
}

bool IsSaveTempName(const std::string& name)
{
    if (name.size() != kSaveTempLength || name.compare(0, sizeof kSaveTempPrefix - 1, kSaveTempPrefix) != 0) return false;
    return std::all_of(name.begin() + sizeof kSaveTempPrefix - 1, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// A new temporary file of our pattern in an open folder.
int CreateSaveTempAt(int nDir, std::string& strName)
{
    static const char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int nTry = 0; nTry < 100; ++nTry) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            uint64_t n = static_cast<uint64_t>(std::time(nullptr)) * 2654435761u + static_cast<uint64_t>(getpid()) * 40503u +
                         static_cast<uint64_t>(nTry) * 977u;
            for (unsigned char& c : random) {
                c = static_cast<unsigned char>(n);
                n = n * 6364136223846793005u + 1442695040888963407u;
                c ^= static_cast<unsigned char>(n >> 33);
            }
        }
        strName = kSaveTempPrefix;
        for (unsigned char c : random) strName += kLetters[c % 62];
        int fd = ::openat(nDir, strName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::fchmod(fd, 0644);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    strName.clear();
    return -1;
}

void SyncFolder(int nDir)
{
    cFd fd(::openat(nDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.Get());
}

bool CopyFileAt(int nFromDir, const std::string& from, int nToDir, const std::string& to)
{
    std::string strWhy;
    cFd in(OpenEntryAt(nFromDir, from, O_RDONLY, strWhy));
    if (!in) return false;
    cFd out(OpenEntryAt(nToDir, to, O_WRONLY | O_CREAT | O_TRUNC, strWhy));
    if (!out) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in.Get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t nDone = 0; nDone < n;) {
            ssize_t m = ::write(out.Get(), buf + nDone, static_cast<size_t>(n - nDone));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) return false;
            nDone += m;
        }
    }
    return ::fsync(out.Get()) == 0 && ::close(out.Release()) == 0;
}

bool CopyTreeAt(int nFromDir, const std::string& from, int nToDir, const std::string& to, int nDepth)
{
    if (nDepth > kMaxTreeDepth) return false;
    struct stat st;
    if (::fstatat(nFromDir, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true; // a link could point outside the game folder
    if (S_ISREG(st.st_mode)) return CopyFileAt(nFromDir, from, nToDir, to);
    if (!S_ISDIR(st.st_mode)) return true;
    if (::mkdirat(nToDir, to.c_str(), 0755) != 0 && errno != EEXIST) return false;
    cFd fromDir(::openat(nFromDir, from.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    cFd toDir(::openat(nToDir, to.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fromDir || !toDir) return false;
    bool bOk = true;
    for (const std::string& name : ReadNamesAt(fromDir.Get()))
        bOk = CopyTreeAt(fromDir.Get(), name, toDir.Get(), name, nDepth + 1) && bOk;
    return bOk;
}

bool RemoveTreeAt(int nDir, const std::string& name, int nDepth)
{
    if (nDepth > kMaxTreeDepth) return false;
    struct stat st;
    if (::fstatat(nDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(nDir, name.c_str(), 0) == 0;
    cFd sub(::openat(nDir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub) return false;
    bool bOk = true;
    for (const std::string& entry : ReadNamesAt(sub.Get())) bOk = RemoveTreeAt(sub.Get(), entry, nDepth + 1) && bOk;
    return ::unlinkat(nDir, name.c_str(), AT_REMOVEDIR) == 0 && bOk;
}

int RemoveStaleSaveFilesAt(int nDir, int nDepth, time_t nNow)
{
    int nRemoved = 0;
    for (const std::string& name : ReadNamesAt(nDir)) {
        struct stat st;
        if (::fstatat(nDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (nDepth <= 0) continue;
            cFd sub(::openat(nDir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub) nRemoved += RemoveStaleSaveFilesAt(sub.Get(), nDepth - 1, nNow);
        } else if (S_ISREG(st.st_mode) && IsSaveTempName(name) && nNow - st.st_mtim.tv_sec >= kStaleSaveSeconds &&
                   ::unlinkat(nDir, name.c_str(), 0) == 0) {
            ++nRemoved;
        }
    }
    return nRemoved;
}

// The folder a walk ended on, opened; invalid when it is no folder.
cFd OpenWalkedFolder(const tWalk& w)
{
    if (!w.bExists || w.bParentMissing || !S_ISDIR(w.st.st_mode)) return cFd();
    return cFd(::openat(w.dir.Get(), w.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

void SetGameFolder(const std::string& hostPath)
{
    std::lock_guard lock(g_mutex);
    g_strGameFolder = hostPath;
    while (g_strGameFolder.size() > 1 && g_strGameFolder.back() == '/') g_strGameFolder.pop_back();
    g_root.Reset();
    g_strRootReal.clear();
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

bool ResolvePath(std::string_view sjisPath, std::string& hostPath)
{
    tWalk w;
    if (!Walk(sjisPath, false, w)) return false;
    hostPath = std::move(w.host);
    return true;
}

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

FILE* OpenFile(std::string_view sjisPath, const char* szMode, bool bReport)
{
    {
        std::lock_guard lock(g_tapMutex);
        if (g_openTap) g_openTap(sjisPath, szMode);
    }
    tWalk w;
    if (!Walk(sjisPath, true, w, bReport)) return nullptr;
    std::string strWhy;
    FILE* fp = OpenWalked(w, szMode, strWhy);
    int nErr = errno;
    if (fp && IsWriteMode(szMode)) Invalidate(w.key);
    if (!fp && bReport && !strWhy.empty()) ReportRefusal(sjisPath, strWhy);
    errno = nErr;
    return fp;
}

int OpenFileDescriptor(std::string_view sjisPath, int nOpenFlags)
{
    {
        std::lock_guard lock(g_tapMutex);
        if (g_openTap) g_openTap(sjisPath, (nOpenFlags & O_ACCMODE) == O_RDONLY ? "rb" : "r+b");
    }
    tWalk w;
    if (!Walk(sjisPath, true, w)) {
        errno = EACCES;
        return -1;
    }
    if (w.bParentMissing || w.name == ".") {
        errno = w.bParentMissing ? ENOENT : EISDIR;
        return -1;
    }
    std::string strWhy;
    int fd = OpenEntryAt(w.dir.Get(), w.name, nOpenFlags, strWhy);
    const int nErr = errno;
    if (fd >= 0 && (nOpenFlags & O_ACCMODE) != O_RDONLY) Invalidate(w.key);
    if (fd < 0 && !strWhy.empty()) ReportRefusal(sjisPath, strWhy);
    errno = nErr;
    return fd;
}

FILE* OpenLogFile(const std::string& hostPath, bool bFresh)
{
    const char* szMode = bFresh ? "wb" : "ab";
    tWalk w;
    bool bInside = false;
    {
        std::lock_guard lock(g_mutex);
        std::string root = GameFolderLocked();
        if (hostPath.compare(0, root.size() + 1, root + "/") == 0) {
            std::vector<std::string> vElements;
            SplitHostPath(hostPath.substr(root.size() + 1), vElements);
            std::string strWhy;
            bInside = true;
            if (!WalkLocked(vElements, true, w, strWhy)) return nullptr;
        }
    }
    if (!bInside) {
        // A log outside the game folder (a tool's): its folder by name, the file itself never through a link.
        size_t nSlash = hostPath.find_last_of('/');
        std::string folder = nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : hostPath.substr(0, nSlash);
        w.dir = cFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        w.name = nSlash == std::string::npos ? hostPath : hostPath.substr(nSlash + 1);
        if (!w.dir || w.name.empty()) return nullptr;
    }
    std::string strWhy;
    // Appending never makes the log anew: one removed meanwhile stays removed.
    if (!bFresh) {
        struct stat st;
        if (w.bParentMissing || !w.dir || ::fstatat(w.dir.Get(), w.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return nullptr;
    }
    return OpenWalked(w, szMode, strWhy);
}

bool FileExists(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    tWalk w;
    std::string strWhy;
    return WalkGamePathLocked(sjisPath, true, w, strWhy) && w.bExists && !w.bParentMissing;
}

bool IsDirectory(std::string_view sjisPath)
{
    std::lock_guard lock(g_mutex);
    tWalk w;
    std::string strWhy;
    return WalkGamePathLocked(sjisPath, true, w, strWhy) && w.bExists && !w.bParentMissing && S_ISDIR(w.st.st_mode);
}

bool CreateDirectory(std::string_view sjisPath)
{
    tWalk w;
    if (!Walk(sjisPath, true, w)) return false;
    if (w.bParentMissing) return false;
    if (w.bExists) return S_ISDIR(w.st.st_mode);
    bool bMade = ::mkdirat(w.dir.Get(), w.name.c_str(), 0755) == 0;
    int nErr = errno;
    Invalidate(w.key);
    if (bMade) return true;
    struct stat st;
    return nErr == EEXIST && ::fstatat(w.dir.Get(), w.name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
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
        tWalk w;
        bool bInside;
        {
            std::lock_guard lock(g_mutex);
            bInside = WalkLocked(vPrefix, true, w, strWhy);
            if (bInside) InvalidateLocked(w.key);
        }
        if (!bInside) {
            ReportRefusal(sjisPath, strWhy);
            return false;
        }
        if (w.bParentMissing) return false;
        if (w.bExists) {
            if (!S_ISDIR(w.st.st_mode)) return false;
            continue;
        }
        struct stat st;
        if (::mkdirat(w.dir.Get(), w.name.c_str(), 0755) != 0 &&
            (errno != EEXIST || ::fstatat(w.dir.Get(), w.name.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)))
            return false;
    }
    return true;
}

bool MakeWritableFolder(std::string_view sjisPath)
{
    errno = 0;
    const bool bMade = CreateDirectories(sjisPath);
    const int nErr = errno;
    tWalk w;
    cFd dir;
    if (bMade && Walk(sjisPath, true, w)) dir = OpenWalkedFolder(w);
    if (!dir) {
        // A name on the way that is a file, or a refused path, leaves no errno of its own.
        errno = nErr ? nErr : ENOTDIR;
        return false;
    }
    std::string strName;
    const int fd = CreateSaveTempAt(dir.Get(), strName);
    if (fd < 0) return false;
    ::close(fd);
    ::unlinkat(dir.Get(), strName.c_str(), 0);
    Invalidate(w.EntryKey());
    return true;
}

bool RemoveFile(std::string_view sjisPath)
{
    tWalk w;
    if (!Walk(sjisPath, false, w)) return false;
    if (w.bParentMissing || !w.bExists || w.name == ".") return false;
    bool bOk = ::unlinkat(w.dir.Get(), w.name.c_str(), 0) == 0;
    Invalidate(w.key);
    return bOk;
}

bool RenamePath(std::string_view sjisFrom, std::string_view sjisTo)
{
    tWalk from, to;
    if (!Walk(sjisFrom, false, from) || !Walk(sjisTo, false, to)) return false;
    if (from.bIsRoot || to.bIsRoot || from.name == "." || to.name == ".") {
        ReportRefusal(sjisFrom, "the game folder itself");
        return false;
    }
    if (from.bParentMissing || to.bParentMissing || !from.bExists) return false;
    bool bOk = ::renameat2(from.dir.Get(), from.name.c_str(), to.dir.Get(), to.name.c_str(), RENAME_NOREPLACE) == 0;
    if (!bOk && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: test, then rename.
        struct stat st;
        bOk = ::fstatat(to.dir.Get(), to.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
              ::renameat(from.dir.Get(), from.name.c_str(), to.dir.Get(), to.name.c_str()) == 0;
    }
    InvalidateAll();
    return bOk;
}

bool RemoveTree(std::string_view sjisPath)
{
    tWalk w;
    if (!Walk(sjisPath, false, w)) return false;
    if (w.bIsRoot || w.name == ".") {
        ReportRefusal(sjisPath, "the game folder itself");
        return false;
    }
    if (w.bParentMissing || !w.bExists) return true; // nothing there
    bool bOk = RemoveTreeAt(w.dir.Get(), w.name, 0);
    InvalidateAll();
    return bOk;
}

bool ReadWholeFile(std::string_view sjisPath, std::vector<uint8_t>& vBytes, size_t nMaxBytes, uint64_t* pnTooLarge)
{
    vBytes.clear();
    if (pnTooLarge) *pnTooLarge = 0;
    FILE* fp = OpenFile(sjisPath, "rb");
    if (!fp) return false;
    struct stat st;
    const bool bFile = ::fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
    if (!bFile || static_cast<uint64_t>(st.st_size) > nMaxBytes) {
        if (bFile && pnTooLarge) *pnTooLarge = static_cast<uint64_t>(st.st_size);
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
    tWalk w;
    if (!Walk(sjisDir, true, w)) return false;
    std::lock_guard lock(g_mutex);
    cFd dir = OpenWalkedFolder(w);
    if (!dir) return false;
    const std::string key = w.EntryKey();
    const tListing* pListing = ListingLocked(dir.Get(), key);
    if (!pListing) return false;
    std::vector<std::string> vKey;
    SplitHostPath(key, vKey);
    for (const std::string& name : std::vector<std::string>(pListing->vNames)) {
        struct stat st;
        if (::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // A link that leads out of the game folder cannot be opened: not listed.
            std::vector<std::string> vEntry = vKey;
            vEntry.push_back(name);
            tWalk entry;
            std::string strWhy;
            if (!WalkLocked(vEntry, true, entry, strWhy) || !entry.bExists || entry.bParentMissing) continue;
            st = entry.st;
        }
        if (bFilesOnly && !S_ISREG(st.st_mode)) continue;
        // The game sees Shift-JIS; raw Shift-JIS host names pass as they are.
        vNames.push_back(IsValidUtf8(name) ? Utf8ToSjis(name) : name);
    }
    std::sort(vNames.begin(), vNames.end());
    return true;
}

bool CopyTree(std::string_view sjisFrom, std::string_view sjisTo)
{
    tWalk from, to;
    if (!Walk(sjisFrom, true, from) || !Walk(sjisTo, true, to)) return false;
    // Compared where the walks really ended, links followed.
    const std::string fromKey = from.EntryKey(), toKey = to.EntryKey();
    if (from.bIsRoot || toKey == fromKey || toKey.compare(0, fromKey.size() + 1, fromKey + "/") == 0) {
        ReportRefusal(sjisTo, "copy into its own source");
        return false;
    }
    if (!from.bExists || from.bParentMissing || to.bParentMissing) return false;
    bool bOk = CopyTreeAt(from.dir.Get(), from.name, to.dir.Get(), to.name, 0);
    InvalidateAll();
    return bOk;
}

cAtomicFile::~cAtomicFile() { Abort(); }

FILE* cAtomicFile::Open(std::string_view sjisPath)
{
    Abort();
    t_strWriteError.clear();
    tWalk w;
    // A last link is replaced, never written through.
    std::string strWhy;
    if (!Walk(sjisPath, false, w, true, &strWhy)) {
        t_strWriteError = strWhy;
        return nullptr;
    }
    m_strTarget = w.host;
    int fd = -1;
    int nErr = ENOENT; // no folder to make the file in
    if (w.bExists && S_ISREG(w.st.st_mode) && !(w.st.st_mode & S_IWUSR)) {
        // A file made read-only (no write bit for its owner) is not replaced:
        // the save fails as a write in place would. Windows refuses that even
        // to an administrator, so root is refused too.
        nErr = EACCES;
    } else if (!w.bParentMissing && w.name != ".") {
        // A short name beside the target, in the folder opened: same file system, so the rename is atomic.
        fd = CreateSaveTempAt(w.dir.Get(), m_strTemp);
        nErr = errno;
    }
    if (fd < 0) {
        m_strTemp.clear();
        NoteWriteError(nErr);
        ReportLine("could not write \"" + Utf8ToSjis(m_strTarget) + "\"");
        return nullptr;
    }
    m_fp = ::fdopen(fd, "wb");
    if (!m_fp) {
        NoteWriteError(errno);
        ::close(fd);
        ::unlinkat(w.dir.Get(), m_strTemp.c_str(), 0);
        m_strTemp.clear();
        return nullptr;
    }
    m_strName = w.name;
    m_strKey = w.key;
    m_nDirFd = w.dir.Release();
    return m_fp;
}

bool cAtomicFile::Commit()
{
    if (!m_fp) return false;
    const bool bSync = t_nUnsynced == 0;
    std::function<bool()> hook;
    std::function<void(const std::string&)> syncTap;
    {
        std::lock_guard lock(g_mutex);
        hook = g_commitFailHook;
        syncTap = g_syncTap;
    }
    if (bSync && syncTap) syncTap(m_strTarget);
    // The first step that fails says why (a full disk shows at the flush or the sync).
    int nErr = 0;
    bool bOk = std::fflush(m_fp) == 0 && !std::ferror(m_fp) && (!bSync || ::fsync(fileno(m_fp)) == 0);
    if (!bOk) nErr = errno;
    if (std::fclose(m_fp) != 0 && bOk) {
        nErr = errno;
        bOk = false;
    }
    m_fp = nullptr;
    if (bOk && hook && hook()) {
        nErr = errno;
        bOk = false;
    }
    if (bOk && ::renameat(m_nDirFd, m_strTemp.c_str(), m_nDirFd, m_strName.c_str()) != 0) {
        nErr = errno;
        bOk = false;
    }
    if (!bOk) {
        NoteWriteError(nErr);
        ::unlinkat(m_nDirFd, m_strTemp.c_str(), 0);
        ReportLine("could not write \"" + Utf8ToSjis(m_strTarget) + "\"");
    } else if (bSync) {
        SyncFolder(m_nDirFd);
    }
    Invalidate(m_strKey);
    m_strTemp.clear();
    ::close(m_nDirFd);
    m_nDirFd = -1;
    return bOk;
}

void cAtomicFile::Abort()
{
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (m_nDirFd >= 0) {
        if (!m_strTemp.empty()) ::unlinkat(m_nDirFd, m_strTemp.c_str(), 0);
        ::close(m_nDirFd);
        m_nDirFd = -1;
    }
    m_strTemp.clear();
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
    tWalk w;
    if (!Walk(sjisDir, true, w)) return 0;
    cFd dir = OpenWalkedFolder(w);
    if (!dir) return 0;
    int nRemoved = RemoveStaleSaveFilesAt(dir.Get(), std::min(nDepth, kMaxTreeDepth), std::time(nullptr));
    if (nRemoved) InvalidateAll();
    return nRemoved;
}

cUnsyncedSaves::cUnsyncedSaves() { ++t_nUnsynced; }
cUnsyncedSaves::~cUnsyncedSaves() { --t_nUnsynced; }

std::string LastWriteError() { return t_strWriteError; }

void NoteWriteError(int nErrno)
{
    // The first reason stands: what fails after it (the clean-up) says less.
    if (t_strWriteError.empty() && nErrno != 0) t_strWriteError = std::strerror(nErrno);
}

void SetAtomicCommitFailHook(std::function<bool()> hook)
{
    std::lock_guard lock(g_mutex);
    g_commitFailHook = std::move(hook);
}

void SetAtomicSyncTap(std::function<void(const std::string& hostPath)> tap)
{
    std::lock_guard lock(g_mutex);
    g_syncTap = std::move(tap);
}

FILE* OpenHostFile(const std::string& hostPath, const char* szMode) { return std::fopen(hostPath.c_str(), szMode); }

int OpenHostFileDescriptor(const std::string& hostPath)
{
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    std::string strWhy;
    if (!IsRegularFile(fd, st, strWhy)) {
        ::close(fd);
        return -1;
    }
    return BlockingFromNowOn(fd);
}

} // namespace platform
