#include "platform/messages.h"

#include "platform/clock.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {
std::mutex g_mutex;
tMainWindowPoster g_poster;
std::vector<tPostedMessage> g_vRecorded;

// One request sent to the main thread; lives on the sender's stack.
struct tSentRequest {
    uint32_t nMsg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT nResult = 0;
    bool bDone = false;
};

struct tMainQueue {
    std::mutex mutex;
    std::condition_variable cv; // a post or a send arrived, or a request finished
    bool bOpen = false;
    std::thread::id mainId;
    tWndProc proc;
    std::deque<tPostedMessage> posted;
    std::deque<tSentRequest*> sent;
    bool bQuit = false;
    int nQuitCode = 0;
    std::function<void()> waitPump;
};
// Never destroyed: global thread objects may still stop their threads
// during static destruction, after this file's objects would be gone.
tMainQueue& g_main = *new tMainQueue;

struct tThreadQueue {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<tPostedMessage> posted;
    bool bQuit = false;
    int nSuspend = 0;
};
std::mutex& g_threadsMutex = *new std::mutex;
std::map<uint32_t, std::shared_ptr<tThreadQueue>>& g_threads = *new std::map<uint32_t, std::shared_ptr<tThreadQueue>>;
uint32_t g_nNextThreadId = 1;
thread_local std::shared_ptr<tThreadQueue> t_queue;
// Time spent in sent requests, counted at the outermost one (a request may
// run a wait loop that serves others).
thread_local uint64_t t_nServingMs = 0;
thread_local int t_nServingDepth = 0;

std::shared_ptr<tThreadQueue> FindQueue(uint32_t nId)
{
    std::lock_guard lock(g_threadsMutex);
    auto it = g_threads.find(nId);
    return it == g_threads.end() ? nullptr : it->second;
}

// Bounded: a runaway poster must not grow the queue without end.
constexpr size_t kMaxQueued = 4096;

bool PostToMainQueue(uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(g_main.mutex);
        if (!g_main.bOpen || g_main.posted.size() >= kMaxQueued) return false;
        g_main.posted.push_back({nMsg, wParam, lParam});
    }
    g_main.cv.notify_all();
    return true;
}
} // namespace

void SetMainWindowPoster(tMainWindowPoster poster)
{
    std::lock_guard lock(g_mutex);
    g_poster = std::move(poster);
}

bool PostMainWindowMessage(uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    tMainWindowPoster poster;
    {
        std::lock_guard lock(g_mutex);
        if (!g_poster) {
            if (g_vRecorded.size() < kMaxQueued) g_vRecorded.push_back({nMsg, wParam, lParam});
            return true;
        }
        poster = g_poster;
    }
    return poster(nMsg, wParam, lParam);
}

std::vector<tPostedMessage> TakeRecordedMessages()
{
    std::lock_guard lock(g_mutex);
    std::vector<tPostedMessage> v;
    v.swap(g_vRecorded);
    return v;
}

void OpenMainQueue(tWndProc proc)
{
    {
        std::lock_guard lock(g_main.mutex);
        g_main.bOpen = true;
        g_main.mainId = std::this_thread::get_id();
        g_main.proc = std::move(proc);
        g_main.posted.clear();
        g_main.bQuit = false;
        g_main.nQuitCode = 0;
    }
    SetMainWindowPoster(PostToMainQueue);
}

void CloseMainQueue()
{
    {
        std::lock_guard lock(g_main.mutex);
        g_main.bOpen = false;
        g_main.posted.clear();
        for (tSentRequest* pReq : g_main.sent) pReq->bDone = true; // nResult stays 0
        g_main.sent.clear();
    }
    g_main.cv.notify_all();
    // Later posts go nowhere rather than into the pre-window record.
    SetMainWindowPoster(PostToMainQueue);
}

bool IsMainQueueOpen()
{
    std::lock_guard lock(g_main.mutex);
    return g_main.bOpen;
}

bool IsMainThread()
{
    std::lock_guard lock(g_main.mutex);
    return g_main.mainId == std::this_thread::get_id();
}

LRESULT CallMainWindowProc(uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    tWndProc proc;
    {
        std::lock_guard lock(g_main.mutex);
        proc = g_main.proc;
    }
    return proc ? proc(nMsg, wParam, lParam) : 0;
}

LRESULT SendMainWindowMessage(uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    tSentRequest req{nMsg, wParam, lParam};
    {
        std::unique_lock lock(g_main.mutex);
        if (!g_main.bOpen) return 0;
        if (g_main.mainId == std::this_thread::get_id()) {
            lock.unlock();
            return CallMainWindowProc(nMsg, wParam, lParam);
        }
        g_main.sent.push_back(&req);
    }
    g_main.cv.notify_all();
    std::unique_lock lock(g_main.mutex);
    g_main.cv.wait(lock, [&] { return req.bDone; });
    return req.nResult;
}

bool ServeSentMessages()
{
    bool bAny = false;
    for (;;) {
        tSentRequest* pReq;
        tWndProc proc;
        {
            std::lock_guard lock(g_main.mutex);
            if (g_main.sent.empty()) break;
            pReq = g_main.sent.front();
            g_main.sent.pop_front();
            proc = g_main.proc;
        }
        const uint64_t nStart = t_nServingDepth++ == 0 ? GetTicks64() : 0;
        LRESULT nResult = proc ? proc(pReq->nMsg, pReq->wParam, pReq->lParam) : 0;
        if (--t_nServingDepth == 0) t_nServingMs += GetTicks64() - nStart;
        {
            std::lock_guard lock(g_main.mutex);
            pReq->nResult = nResult;
            pReq->bDone = true;
        }
        g_main.cv.notify_all();
        bAny = true;
    }
    return bAny;
}

uint64_t GetServingTicks() { return t_nServingMs; }

bool TakePostedMessage(tPostedMessage& msg)
{
    std::lock_guard lock(g_main.mutex);
    if (g_main.posted.empty()) return false;
    msg = g_main.posted.front();
    g_main.posted.pop_front();
    return true;
}

void WaitMainQueue(uint32_t nMs)
{
    std::unique_lock lock(g_main.mutex);
    g_main.cv.wait_for(lock, std::chrono::milliseconds(nMs),
                       [] { return !g_main.posted.empty() || !g_main.sent.empty() || g_main.bQuit; });
}

void PostQuitMessage(int nExitCode)
{
    {
        std::lock_guard lock(g_main.mutex);
        g_main.bQuit = true;
        g_main.nQuitCode = nExitCode;
    }
    g_main.cv.notify_all();
}

bool TakeQuitMessage(int& nExitCode)
{
    std::lock_guard lock(g_main.mutex);
    if (!g_main.bQuit) return false;
    g_main.bQuit = false;
    nExitCode = g_main.nQuitCode;
    return true;
}

void SetMainWaitPump(std::function<void()> pump)
{
    std::lock_guard lock(g_main.mutex);
    g_main.waitPump = std::move(pump);
}

void PumpWhileWaiting()
{
    std::function<void()> pump;
    {
        std::lock_guard lock(g_main.mutex);
        if (g_main.mainId != std::this_thread::get_id()) return;
        pump = g_main.waitPump;
    }
    if (pump) pump();
    else ServeSentMessages();
}

uint32_t CreateThreadQueue()
{
    std::lock_guard lock(g_threadsMutex);
    uint32_t nId = g_nNextThreadId++;
    if (g_nNextThreadId == 0) g_nNextThreadId = 1;
    g_threads[nId] = std::make_shared<tThreadQueue>();
    return nId;
}

void BindThreadQueue(uint32_t nThreadId) { t_queue = FindQueue(nThreadId); }

void ReleaseThreadQueue(uint32_t nThreadId)
{
    std::lock_guard lock(g_threadsMutex);
    g_threads.erase(nThreadId);
}

bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<tThreadQueue> q = FindQueue(nThreadId);
    if (!q) return false;
    {
        std::lock_guard lock(q->mutex);
        if (nMsg == WM_QUIT) q->bQuit = true;
        else if (q->posted.size() < kMaxQueued) q->posted.push_back({nMsg, wParam, lParam});
        else return false;
    }
    q->cv.notify_all();
    return true;
}

bool PeekThreadMessage(tPostedMessage& msg)
{
    tThreadQueue* q = t_queue.get();
    if (!q) return false;
    std::lock_guard lock(q->mutex);
    if (q->bQuit) {
        msg = {WM_QUIT, 0, 0};
        return true;
    }
    if (q->posted.empty()) return false;
    msg = q->posted.front();
    q->posted.pop_front();
    return true;
}

bool IsQuitPosted()
{
    tThreadQueue* q = t_queue.get();
    if (!q) return false;
    std::lock_guard lock(q->mutex);
    return q->bQuit;
}

int SuspendThreadQueue(uint32_t nThreadId)
{
    std::shared_ptr<tThreadQueue> q = FindQueue(nThreadId);
    if (!q) return -1;
    std::lock_guard lock(q->mutex);
    return q->nSuspend++;
}

int ResumeThreadQueue(uint32_t nThreadId)
{
    std::shared_ptr<tThreadQueue> q = FindQueue(nThreadId);
    if (!q) return -1;
    int nBefore;
    {
        std::lock_guard lock(q->mutex);
        nBefore = q->nSuspend;
        if (q->nSuspend > 0) --q->nSuspend;
    }
    q->cv.notify_all();
    return nBefore;
}

void WaitWhileSuspended()
{
    tThreadQueue* q = t_queue.get();
    if (!q) return;
    std::unique_lock lock(q->mutex);
    q->cv.wait(lock, [q] { return q->nSuspend <= 0 || q->bQuit; });
}

} // namespace platform
