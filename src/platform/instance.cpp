#include "platform/instance.h"

#include "platform/clock.h"
#include "platform/fs.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <utility>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {
tSignalSender g_signalSender;

int SendSignal(int32_t nPid, int nSignal) { return g_signalSender ? g_signalSender(nPid, nSignal) : kill(nPid, nSignal); }

int32_t ReadPid(int nFd)
{
    char buf[32] = {};
    ssize_t n = pread(nFd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    char* pEnd = nullptr;
    long nPid = std::strtol(buf, &pEnd, 10);
    if (pEnd == buf || nPid <= 1 || nPid > 0x7FFFFFFF) return 0;
    return static_cast<int32_t>(nPid);
}

void WritePid(int nFd)
{
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%d\n", static_cast<int>(getpid()));
    if (ftruncate(nFd, 0) != 0) return;
    if (pwrite(nFd, buf, static_cast<size_t>(n), 0) != n) return;
    fsync(nFd);
}
} // namespace

int32_t GetCurrentProcessId() { return static_cast<int32_t>(getpid()); }

cInstanceLock::~cInstanceLock() { Release(); }

eInstanceLock cInstanceLock::Acquire(const std::string& sjisPath)
{
    Release();
    std::string_view path(sjisPath);
    size_t nSlash = path.find_last_of('\\');
    if (nSlash != std::string_view::npos) CreateDirectories(path.substr(0, nSlash));
    // Opened beneath the game folder; a lock file with other names is refused, as its id would be written there.
    m_nFd = OpenFileDescriptor(path, O_RDWR | O_CREAT);
    if (m_nFd < 0) return eInstanceLock::Failed; // errno says why, as after a failed flock below
    return AcquireWithin(0);
}

eInstanceLock cInstanceLock::AcquireWithin(uint32_t nWaitMs)
{
    if (m_nFd < 0) return eInstanceLock::Failed;
    if (m_bOwned) return eInstanceLock::Acquired;
    uint64_t nStart = GetTicks64();
    for (;;) {
        if (flock(m_nFd, LOCK_EX | LOCK_NB) == 0) {
            m_bOwned = true;
            // No id until this player's window exists; a dead owner's id goes.
            if (ftruncate(m_nFd, 0) != 0) { /* an id left behind names a dead process: ending it does nothing */ }
            m_nOwnerPid = GetCurrentProcessId();
            return eInstanceLock::Acquired;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return eInstanceLock::Failed;
        m_nOwnerPid = ReadPid(m_nFd);
        if (GetTicks64() - nStart >= nWaitMs) return eInstanceLock::HeldByOther;
        Sleep(5);
    }
}

void cInstanceLock::MarkWindowExists()
{
    if (IsOwned()) WritePid(m_nFd);
}

void cInstanceLock::Release()
{
    if (m_nFd < 0) return;
    if (m_bOwned) {
        // Empty the file before unlocking, so a stale pid is never read as ours.
        if (ftruncate(m_nFd, 0) != 0) { /* the flock still goes with the descriptor */ }
        flock(m_nFd, LOCK_UN);
    }
    close(m_nFd);
    m_nFd = -1;
    m_bOwned = false;
}

bool IsInstanceLockHeldByOther(const std::string& sjisPath)
{
    // Asked as a start fails: no refusal line of the path layer is added to
    // the failure's own. Nothing is read or written through the file.
    std::string strHost;
    if (!ResolvePath(sjisPath, strHost)) return false;
    const int fd = open(strHost.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool bHeld = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd); // and with it any lock this took
    return bHeld;
}

void SetSignalSender(tSignalSender sender) { g_signalSender = std::move(sender); }

eTerminate TerminateProcessById(int32_t nPid, uint32_t nWaitMs)
{
    if (nPid <= 1 || nPid == GetCurrentProcessId()) return eTerminate::Ended;
    // Ended from outside, as a terminated process ends: its own close (the
    // window's place, its closing lines) does not run.
    if (SendSignal(nPid, SIGKILL) != 0) return errno == ESRCH ? eTerminate::Ended : eTerminate::NoAccess;
    uint64_t nStart = GetTicks64();
    while (GetTicks64() - nStart < nWaitMs) {
        if (SendSignal(nPid, 0) != 0 && errno == ESRCH) return eTerminate::Ended;
        Sleep(5);
    }
    return eTerminate::Ended;
}

} // namespace platform
