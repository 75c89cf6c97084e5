// The four worker threads and the flags the threads share.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/thread.h"

using platform::cThread;

// Defined with the other global objects, in their order (project/Globals.cpp).
extern cThread thGame;    // the frame loop
extern cThread thPause;   // nested frame loop of the modal screens inside a stage
extern cThread thRanking; // nested loop of the ranking registration
extern cThread thLoader;  // the stage-file reader

// Shared flags, set by one thread and polled by others: atomics, so that the
// threads that read them see each write without a data race.
extern std::atomic<int> bActive;   // 1 while the application is active
extern std::atomic<int> bRunning;  // set once, before thGame starts
extern int bTestPlay;              // started by the editor (show command 5); set before any thread

// Suspends (resumes) thGame, thPause, the ranking worker and the stage loader, in this order.
void SuspendWorkers();
void ResumeWorkers();

// The WM_APP handshake of a starter: posts until the new thread's queue takes it.
void PostStartHandshake(const cThread& thread);
