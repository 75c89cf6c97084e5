// Test entry: message boxes never block a headless run; they are answered
// with their default button and kept for tests that look at them.
#include "support/TestEnv.h"

#include "platform/msgbox.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Headless unless the caller chose a driver: no window or sound card needed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t nType) {
        return tw_test::RecordMessageBox(text, caption, nType);
    });
    return RUN_ALL_TESTS();
}
