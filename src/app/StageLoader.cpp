#include "app/StageLoader.h"

#include "app/Threads.h"
#include "base/Log.h"
#include "platform/messages.h"
#include "stagedata/StageLoad.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How long one pass waits for the read's end before it looks at the messages
// again: a wait rather than the spin of a handle poll, so a load does not
// burn a core. The end of the read cuts the wait short.
constexpr uint32_t kPassMs = 1;

// One read, shared by the asking thread and the loader. The loader holds it
// too, so a loader left behind by the closing sequence never runs a
// procedure that is gone.
struct tLoadJob {
    std::function<int()> fnLoad;
    std::mutex mutex;
    std::condition_variable cv;
    bool bDone = false;

    bool WaitDone(uint32_t nMs)
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return bDone; });
    }
};

uint32_t LoaderProc(void* pArg)
{
    std::unique_ptr<std::shared_ptr<tLoadJob>> pHeld(static_cast<std::shared_ptr<tLoadJob>*>(pArg));
    tLoadJob& job = **pHeld;
    // Before the read is the one place where a modal dialog's suspension and
    // a stop can take hold without leaving the running stage half-written.
    platform::WaitWhileSuspended();
    if (!platform::IsQuitPosted()) job.fnLoad();
    {
        std::lock_guard lock(job.mutex);
        job.bDone = true;
    }
    job.cv.notify_all();
    return 0;
}

// The calling thread's messages, once round; true when WM_QUIT was taken.
bool TakeCallerMessages()
{
    if (platform::IsMainThread()) {
        // Window events, requests sent by the workers, the frame shown.
        platform::PumpWhileWaiting();
        int nCode = 0;
        bool bQuit = false;
        platform::tPostedMessage msg;
        while (!bQuit && platform::TakePostedMessage(msg)) {
            platform::CallMainWindowProc(msg.nMsg, msg.wParam, msg.lParam);
            bQuit = platform::TakeQuitMessage(nCode);
        }
        if (bQuit || platform::TakeQuitMessage(nCode)) {
            // Posted again, so that the pump this thread returns to still ends.
            platform::PostQuitMessage(nCode);
            return true;
        }
    }
    platform::tPostedMessage msg;
    while (platform::PeekThreadMessage(msg)) {
        // A worker's quit stays posted for its own loop; its other thread
        // messages have no window to go to and are dropped, as its frame loop does.
        if (msg.nMsg == platform::WM_QUIT) return true;
    }
    return false;
}

// After the read: the thread's own end (it is about to return), then its
// release. Waited for here, in real time, so that the release never sleeps
// and a headless run's clock does not depend on the loader's speed.
void ReleaseLoader()
{
    while (!thLoader.WaitForEnd(kPassMs)) {
    }
    thLoader.Exit();
}

} // namespace

int RunStageLoader(const std::function<int()>& fnLoad)
{
    auto job = std::make_shared<tLoadJob>();
    job->fnLoad = fnLoad;
    auto* pHeld = new std::shared_ptr<tLoadJob>(job);
    if (!thLoader.Start(LoaderProc, pHeld)) {
        delete pHeld;
        // The closing sequence has begun: the quit is on its way.
        if (platform::IsThreadShutdown()) return 0;
        // Nothing is read, so the caller reports the stage as not loaded.
        LogReport("%s", "stage loader: the thread could not be started");
        return 1;
    }
    for (;;) {
        if (job->WaitDone(0)) break;
        if (TakeCallerMessages()) {
            // The quit also opens the loader's suspension gate. A read under
            // way is let finish; requests sent meanwhile are still served.
            platform::PostThreadMessage(thLoader.GetThreadId(), platform::WM_QUIT);
            while (!job->WaitDone(kPassMs)) platform::PumpWhileWaiting();
            ReleaseLoader();
            return 0;
        }
        job->WaitDone(kPassMs);
    }
    ReleaseLoader();
    return 1;
}

void InstallStageLoader() { SetStageLoaderRunner(RunStageLoader); }
