#include "platform/thread.h"

#include "platform/clock.h"
#include "platform/report.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

struct cThread::tHandle {
    ~tHandle()
    {
        // Never destroyed while joinable: a thread nobody waited for is left behind.
        if (thread.joinable()) thread.detach();
    }
    std::thread thread;
    std::thread::id id;
    std::atomic<bool> bEnded{false};
    std::mutex endMutex; // with endCv: the end, for WaitForEnd
    std::condition_variable endCv;
    std::mutex joinMutex;

    void JoinOnce()
    {
        std::lock_guard lock(joinMutex);
        if (thread.joinable()) thread.join();
    }
    void LeaveBehind()
    {
        std::lock_guard lock(joinMutex);
        if (thread.joinable()) thread.detach();
    }
};

namespace {
// Start checks the shutdown flag and publishes the new handle under this
// lock, so once BeginThreadShutdown returns every started thread is visible
// to the Exit calls of the closing sequence.
std::mutex g_startMutex;
std::atomic<bool> g_bShutdown{false};
std::atomic<bool> g_bLeftBehind{false};
std::atomic<uint32_t> g_nExitTimeoutMs{1000};
// The threads left behind, until they are seen to have ended. Never
// destroyed: such a thread may outlive the static objects.
std::mutex& g_leftMutex = *new std::mutex;
std::vector<std::shared_ptr<cThread::tHandle>>& g_vLeft = *new std::vector<std::shared_ptr<cThread::tHandle>>;
std::vector<std::shared_ptr<const std::atomic<bool>>>& g_vLeftHelpers =
    *new std::vector<std::shared_ptr<const std::atomic<bool>>>;

// Drops the entries of threads that have ended; true when one still runs.
bool PruneLeftBehind()
{
    std::lock_guard lock(g_leftMutex);
    std::erase_if(g_vLeft, [](const auto& h) { return h->bEnded.load(std::memory_order_acquire); });
    std::erase_if(g_vLeftHelpers, [](const auto& p) { return p->load(std::memory_order_acquire); });
    return !g_vLeft.empty() || !g_vLeftHelpers.empty();
}

struct tStartArgs {
    cThread::tThreadProc pProc;
    void* pArg;
    uint32_t nId;
    std::shared_ptr<cThread::tHandle> handle;
};

void ThreadBody(tStartArgs args)
{
    BindThreadQueue(args.nId);
    args.pProc(args.pArg);
    BindThreadQueue(0);
    {
        std::lock_guard lock(args.handle->endMutex);
        args.handle->bEnded.store(true, std::memory_order_release);
    }
    args.handle->endCv.notify_all();
}
} // namespace

void BeginThreadShutdown()
{
    std::lock_guard lock(g_startMutex);
    g_bShutdown = true;
}
bool IsThreadShutdown() { return g_bShutdown; }
void ResetThreadShutdown()
{
    g_bShutdown = false;
    g_bLeftBehind = PruneLeftBehind();
}
bool AnyThreadLeftBehind() { return g_bLeftBehind; }
bool AnyThreadLeftBehindRunning() { return PruneLeftBehind(); }
void SetThreadExitTimeout(uint32_t nMs) { g_nExitTimeoutMs = nMs; }
void NoteHelperLeftBehind(std::shared_ptr<const std::atomic<bool>> pEnded)
{
    {
        std::lock_guard lock(g_leftMutex);
        g_vLeftHelpers.push_back(std::move(pEnded));
    }
    g_bLeftBehind = true;
}

cThread::cThread(const char* szName) : m_strName(szName ? szName : "") {}

cThread::~cThread()
{
    Exit();
    m_lPending.clear();
}

std::shared_ptr<cThread::tHandle> cThread::Handle() const
{
    std::lock_guard lock(m_mutex);
    return m_hThread;
}

bool cThread::HasThread() const { return Handle() != nullptr; }

bool cThread::HasEnded() const
{
    auto h = Handle();
    return !h || h->bEnded.load(std::memory_order_acquire);
}

bool cThread::WaitForEnd(uint32_t nMs) const
{
    auto h = Handle();
    if (!h) return true;
    std::unique_lock lock(h->endMutex);
    return h->endCv.wait_for(lock, std::chrono::milliseconds(nMs),
                             [&h] { return h->bEnded.load(std::memory_order_acquire); });
}

uint32_t cThread::GetThreadId() const
{
    std::lock_guard lock(m_mutex);
    return m_nThreadId;
}

int cThread::Start(tThreadProc pProc, void* pArg)
{
    std::lock_guard startLock(g_startMutex);
    if (!pProc || g_bShutdown) return 0;
    // A thread still running keeps its handle: starting over it would lose it.
    if (auto hOld = Handle()) {
        if (!hOld->bEnded.load(std::memory_order_acquire)) return 0;
        Finish(hOld);
    }
    // The queue exists before the thread runs, so the starter's handshake
    // succeeds at its first post and no thread message is lost.
    uint32_t nId = CreateThreadQueue();
    auto h = std::make_shared<tHandle>();
    try {
        h->thread = std::thread(ThreadBody, tStartArgs{pProc, pArg, nId, h});
    } catch (const std::system_error&) {
        ReleaseThreadQueue(nId);
        std::lock_guard lock(m_mutex);
        m_hThread.reset();
        return 0;
    }
    h->id = h->thread.get_id();
    {
        std::lock_guard lock(m_mutex);
        m_nThreadId = nId;
        m_hThread = h;
        m_lPending.clear();
    }
    return 1;
}

void cThread::Finish(const std::shared_ptr<tHandle>& h)
{
    uint32_t nId;
    {
        std::lock_guard lock(m_mutex);
        nId = m_nThreadId;
        if (m_hThread != h) return; // another caller finished it
        m_hThread.reset();
    }
    h->JoinOnce();
    ReleaseThreadQueue(nId);
}

void cThread::Join()
{
    auto h = Handle();
    if (!h || h->id == std::this_thread::get_id()) return;
    while (!h->bEnded.load(std::memory_order_acquire)) {
        PumpWhileWaiting();
        Sleep(1);
    }
    Finish(h);
}

int cThread::Suspend()
{
    if (!HasThread()) return 1;
    return SuspendThreadQueue(GetThreadId()) >= 0 ? 1 : 0;
}

int cThread::Resume()
{
    if (!HasThread()) return 1;
    return ResumeThreadQueue(GetThreadId()) >= 0 ? 1 : 0;
}

void cThread::Exit()
{
    auto h = Handle();
    if (!h) return;
    uint32_t nId = GetThreadId();
    // A quit also opens the suspension gate; the resume keeps the count honest.
    Resume();
    DebugLine("Exit A");
    PostThreadMessage(nId, WM_QUIT);
    DebugLine("Exit B");
    DebugLine("Exit C");
    if (h->id == std::this_thread::get_id()) {
        // A thread cannot wait for itself: it ends by the quit, its handle kept.
        DebugLine("Exit E");
        return;
    }
    uint32_t nTimeout = g_nExitTimeoutMs;
    // The wait counts from the quit, leaving out the time the main thread
    // spends serving requests: the thread may be the sender waiting for one
    // (a box, say), and cannot take its quit before that is done.
    const uint64_t nStart = GetTicks64();
    const uint64_t nServedBefore = GetServingTicks();
    while (!h->bEnded.load(std::memory_order_acquire)) {
        if (GetTicks64() - nStart - (GetServingTicks() - nServedBefore) >= nTimeout) {
            ReportLine("Thread " + m_strName + " did not stop; left behind");
            g_bLeftBehind = true;
            {
                std::lock_guard lock(g_leftMutex);
                g_vLeft.push_back(h);
            }
            DebugLine("Exit D");
            h->LeaveBehind();
            {
                std::lock_guard lock(m_mutex);
                if (m_hThread == h) m_hThread.reset();
            }
            DebugLine("Exit E");
            return;
        }
        PumpWhileWaiting();
        Sleep(1);
    }
    DebugLine("Exit D");
    Finish(h);
    DebugLine("Exit E");
}

} // namespace platform
