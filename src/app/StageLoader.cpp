#include "app/StageLoader.h"

#include "app/Threads.h"
#include "base/Log.h"
#include "platform/messages.h"
#include "stagedata/StageLoad.h"

namespace {

// How long one pass waits for the load's end before it looks at the
// messages again: a wait rather than a spin, so a load does not burn a core.
constexpr uint32_t kPassMs = 1;

uint32_t LoaderProc(void* pArg)
{
    // Before the read is the one place where a modal dialog's suspension and
    // a stop can take hold without leaving the running stage half-written.
    platform::WaitWhileSuspended();
    if (platform::IsQuitPosted()) return 0;
    const auto& fnLoad = *static_cast<const std::function<int()>*>(pArg);
    return static_cast<uint32_t>(fnLoad());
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

// Waits for a loader that has been told to stop, serving the requests sent
// to the window thread meanwhile (the read may ask for a box).
void WaitForLoaderEnd()
{
    while (!thLoader.WaitForEnd(kPassMs)) platform::PumpWhileWaiting();
}

} // namespace

int RunStageLoader(const std::function<int()>& fnLoad)
{
    if (!thLoader.Start(LoaderProc, const_cast<std::function<int()>*>(&fnLoad))) {
        // The closing sequence has begun: the quit is on its way.
        if (platform::IsThreadShutdown()) return 0;
        // Nothing is read, so the caller reports the stage as not loaded.
        LogReport("%s", "stage loader: the thread could not be started");
        return 1;
    }
    for (;;) {
        if (thLoader.HasEnded()) break;
        if (TakeCallerMessages()) {
            // The quit also opens the loader's suspension gate.
            platform::PostThreadMessage(thLoader.GetThreadId(), platform::WM_QUIT);
            WaitForLoaderEnd();
            thLoader.Exit();
            return 0;
        }
        thLoader.WaitForEnd(kPassMs);
    }
    thLoader.Exit(); // it has ended: this releases it
    return 1;
}

void InstallStageLoader() { SetStageLoaderRunner(RunStageLoader); }
