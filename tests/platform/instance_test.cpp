#include "platform/instance.h"

#include "platform/fs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class InstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarnwick-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_strDir = tmpl;
        m_strOld = platform::GetGameFolder();
        platform::SetGameFolder(m_strDir);
    }
    void TearDown() override
    {
        platform::SetGameFolder(m_strOld);
        std::filesystem::remove_all(m_strDir);
    }
    std::string m_strDir, m_strOld;
};

TEST_F(InstanceTest, SecondLockSeesTheOwnerAndTakesOverAfterRelease)
{
    platform::cInstanceLock first, second;
    ASSERT_EQ(first.Acquire("user_data\\Game.lock"), platform::eInstanceLock::Acquired);
    EXPECT_TRUE(std::filesystem::exists(m_strDir + "/user_data/Game.lock"));
    EXPECT_EQ(second.Acquire("user_data\\Game.lock"), platform::eInstanceLock::HeldByOther);
    EXPECT_EQ(second.GetOwnerPid(), 0); // no window yet
    first.MarkWindowExists();
    EXPECT_EQ(second.AcquireWithin(0), platform::eInstanceLock::HeldByOther);
    EXPECT_EQ(second.GetOwnerPid(), platform::GetCurrentProcessId());
    first.Release();
    EXPECT_EQ(second.AcquireWithin(100), platform::eInstanceLock::Acquired);
    EXPECT_TRUE(second.IsOwned());
}

TEST_F(InstanceTest, TerminateNeverSignalsItselfOrGroups)
{
    EXPECT_EQ(platform::TerminateProcessById(platform::GetCurrentProcessId(), 10), platform::eTerminate::Ended);
    EXPECT_EQ(platform::TerminateProcessById(0, 10), platform::eTerminate::Ended);
    EXPECT_EQ(platform::TerminateProcessById(-1, 10), platform::eTerminate::Ended);
    EXPECT_EQ(platform::TerminateProcessById(1, 10), platform::eTerminate::Ended);
}

} // namespace
