// The player's thin thread object over std::thread. Each thread has a
// message queue with a sticky quit flag and a suspension gate (see
// messages.h): suspending a thread closes its gate, which the thread checks
// at the start of each frame, so a thread is never stopped in the middle of
// a request or while holding a lock. Stopping is cooperative: WM_QUIT, then a
// bounded wait; a thread that does not end in about a second is logged and
// left behind (detached, never destroyed while joinable), and the process
// then leaves without releasing what it may use or running static
// destructors under it.
#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "platform/messages.h"

namespace platform {

class cThread {
public:
    using tThreadProc = uint32_t (*)(void* pArg);

    explicit cThread(const char* szName = "");
    ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // 1 when the thread runs; 0 when none could be made or shutdown has begun.
    int Start(tThreadProc pProc, void* pArg);
    // Waits for the end of the thread; on the main thread, requests are served meanwhile.
    void Join();
    int Suspend();
    int Resume();
    // WM_QUIT, then waits (serving requests on the main thread) for about a
    // second, not counting the time spent serving them.
    void Exit();

    bool HasThread() const;  // m_hThread is not 0
    bool HasEnded() const;   // no thread, or its procedure has returned
    // Waits at most nMs of real time for the end (the time-out of a handle
    // wait); never moves the calling thread's virtual clock. True once ended.
    bool WaitForEnd(uint32_t nMs) const;
    uint32_t GetThreadId() const;
    const std::string& GetName() const { return m_strName; }

    struct tHandle;

private:
    std::shared_ptr<tHandle> Handle() const;
    void Finish(const std::shared_ptr<tHandle>& h);

    std::string m_strName;
    mutable std::mutex m_mutex;
    uint32_t m_nThreadId = 0;
    std::shared_ptr<tHandle> m_hThread;
    std::list<tPostedMessage> m_lPending; // no operation adds to it; emptied by Start
};

// From the start of the closing sequence on, no new thread starts.
void BeginThreadShutdown();
bool IsThreadShutdown();
// Tests, between runs: also forgets the threads left behind that have ended.
void ResetThreadShutdown();
// True when Exit had to leave a thread behind.
bool AnyThreadLeftBehind();
// True while a thread that Exit left behind still runs: nothing it may use
// (scenes, pictures, fonts, the devices) can be released under it.
bool AnyThreadLeftBehindRunning();
// How long Exit waits for a thread to end, in ms (tests shorten it).
void SetThreadExitTimeout(uint32_t nMs);
// A helper thread of the stand-in layer (not a cThread) that the close could
// not wait for, because it waits on another program: it counts as a thread
// left behind until pEnded turns true, so the process leaves as it does then.
void NoteHelperLeftBehind(std::shared_ptr<const std::atomic<bool>> pEnded);

} // namespace platform
