// Test entry: message boxes never block a headless run; they are answered
// with their default button and kept for tests that look at them.
#include "support/TestEnv.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t nType) {
        return tw_test::RecordMessageBox(text, caption, nType);
    });
    return RUN_ALL_TESTS();
}
