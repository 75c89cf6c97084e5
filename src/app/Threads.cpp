#include "app/Threads.h"

// The four threads are defined with the other global objects (project/Globals.cpp).

std::atomic<int> bActive{0};
std::atomic<int> bRunning{0};
int bTestPlay = 0;

void SuspendWorkers()
{
    thGame.Suspend();
    thPause.Suspend();
    thRanking.Suspend();
    thLoader.Suspend();
}

void ResumeWorkers()
{
    thGame.Resume();
    thPause.Resume();
    thRanking.Resume();
    thLoader.Resume();
}

void PostStartHandshake(const cThread& thread)
{
    if (!thread.HasThread()) return;
    // The queue exists from the start, so the first post succeeds; a thread
    // that has already ended has no queue to take it and is not waited for.
    while (!platform::PostThreadMessage(thread.GetThreadId(), platform::WM_APP)) {
        if (thread.HasEnded()) return;
    }
}
