// Test entry: message boxes never block a headless run; they are answered
// with their default button and kept for tests that look at them.
#include "support/TestEnv.h"

#include "platform/msgbox.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The race build, as gcc and clang each say it.
#if defined(__SANITIZE_THREAD__)
#define TW_RACE_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TW_RACE_BUILD 1
#endif
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Headless unless the caller chose a driver: no window or sound card needed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#if defined(TW_RACE_BUILD)
    // The race build: the players the tests start on a virtual X server draw
    // through the system's software GL rasteriser, whose worker threads hand
    // over through futexes the detector cannot see. Without workers it draws
    // on the calling thread, so nothing of it needs suppressing.
    setenv("LP_NUM_THREADS", "0", 0);
#endif
    platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t nType) {
        return tw_test::RecordMessageBox(text, caption, nType);
    });
    return RUN_ALL_TESTS();
}
