// The single-instance rule. A lock file under the game's "user_data" folder
// holds an exclusive flock and, once the owner's main window exists, the
// owner's process id; it stands in for the named mutex and for finding the
// running player's window. The kernel drops the flock when the owner dies, so
// a lock file left by a dead process is simply taken over.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class eInstanceLock {
    Acquired,    // this process owns the lock
    HeldByOther, // another running player owns it
    Failed,      // the lock file cannot be made
};

class cInstanceLock {
public:
    cInstanceLock() = default;
    ~cInstanceLock();
    cInstanceLock(const cInstanceLock&) = delete;
    cInstanceLock& operator=(const cInstanceLock&) = delete;

    // sjisPath is a game path such as "user_data\Instance.lock"; its folder is made.
    eInstanceLock Acquire(const std::string& sjisPath);
    // Tries again for up to nWaitMs (after the owner was asked to end).
    eInstanceLock AcquireWithin(uint32_t nWaitMs);
    void Release();
    bool IsOwned() const { return m_nFd >= 0 && m_bOwned; }
    // The owner has its main window now: its process id goes into the lock,
    // so a second start may end it. Until then the lock holds no id.
    void MarkWindowExists();
    // The process id written by the owner; 0 when it has no window yet or the
    // id cannot be read.
    int32_t GetOwnerPid() const { return m_nOwnerPid; }

private:
    int m_nFd = -1;
    bool m_bOwned = false;
    int32_t m_nOwnerPid = 0;
};

// Whether another process holds the lock at sjisPath now. The file is only
// opened for reading, so this answers in a folder that takes no writes.
bool IsInstanceLockHeldByOther(const std::string& sjisPath);

enum class eTerminate {
    Ended,    // the process is gone (or was never there)
    NoAccess, // it may not be signalled (it cannot be "opened")
};
// Ends another player at once (SIGKILL) and waits up to nWaitMs for it to be
// gone. Never signals process groups, this process or process 1.
eTerminate TerminateProcessById(int32_t nPid, uint32_t nWaitMs);
// Tests: what sends those signals in place of kill(2) (0, or -1 with errno
// set); nullptr puts kill(2) back.
using tSignalSender = std::function<int(int32_t nPid, int nSignal)>;
void SetSignalSender(tSignalSender sender);

int32_t GetCurrentProcessId();

} // namespace platform
